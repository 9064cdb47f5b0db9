// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "physics/body.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One step of the orbit view: each planet's trace pixel and the revolution messages. The
// step box and the markers or pictures follow at the frame (PlaceBodies, TfDraw::ShowStep).
void DrawOrbits(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
                std::uint32_t timeStep, const QString& timeUnit, double scaleX, double scaleY,
                std::int32_t sunSize, const std::vector<std::uint32_t>& planetNumbers);

// The Sun marker and each planet's marker or picture at the snapshots' places.
void PlaceBodies(const std::vector<TOrbitInfo>& orbitInfos, double scaleX, double scaleY,
                 std::int32_t sunSize, const std::vector<std::uint32_t>& planetNumbers);

// The pixel of a position at the given scales, rounded to nearest with ties to even, or
// nothing when a coordinate is not a number or lies beyond 2^30 pixels of the centre:
// such a body can't be shown anywhere in the window.
std::optional<QPoint> PixelPosition(double x, double y, double scaleX, double scaleY);
