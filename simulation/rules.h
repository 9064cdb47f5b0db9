// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// The run's rules that need no run: plot scale, Sun marker, time unit, and when the
// plotting draws a trace pixel or announces a revolution.

#include "physics/body.h"

#include <QString>

#include <cstdint>
#include <string>

struct TPlotScale {
    double X = 0.0;  // pixels per metre
    double Y = 0.0;
};

// The scale that fits the outermost planet's orbit into the orbit view; with unequal
// scaling the vertical one is half the horizontal.
TPlotScale PlotScale(unsigned outermostPlanet, bool sameScaling);

// The Sun marker's diameter in pixels: the small one where the outer planets shrink the scale.
std::int32_t SunMarkerSize(const std::string& outermostName);

// "Day", "Week" or "Month" for a time step of 1, 7 or 30 days.
QString TimeUnitName(std::uint32_t timeStep);
// The time step in days that TimeUnitName names.
std::uint32_t TimeStepOfUnit(const QString& timeUnit);

// Simulated days at a step number, in 64 bits: a 32-bit product would wrap in a long run
// and bring traces and messages back.
double ElapsedDays(std::uint32_t stepCount, std::uint32_t timeStep);
// The days simulated up to a step as the status line counts them (from 1, the start):
// one time step fewer than ElapsedDays, in 64 bits, as the exported tables give them.
std::uint64_t SimulatedDays(std::uint32_t stepCount, std::uint32_t timeStep);

// Whether the frame at `elapsedDays` is the one that completes the planet's first revolution.
bool RevolutionDue(double period, double elapsedDays, std::uint32_t timeStep);

// Whether a planet leaves a trace pixel in this frame (where it can be placed at all):
// only during its first revolution, and the inner planets not when the outer ones set
// the scale while the planets move.
bool TraceDrawn(const TOrbitInfo& planet, double outermostPeriod, double elapsedDays,
                bool showOrbits, bool showMovement);
