// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "physics/body.h"
#include "ui/frame_pacer.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Rows 0 to 3 (name, mass, volume, period) of the first bodyCount body columns.
void FillBodyColumns(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t bodyCount);

// The status line, then rows 4 to 7 (position and velocity) of every snapshot's column;
// written into the window at the next frame.
void DisplayOrbitInfo(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
                      const QString& timeUnit);

// Cell texts of the period row and of the position and velocity rows.
QString PeriodCellText(double period);
QString MotionCellText(double value);

// What the last DisplayOrbitInfo gave, until the frame writes it: a tick keeps the
// numbers, and their texts are made once a frame instead of once a tick.
class TResultsDisplay : private TDisplayWork {
public:
    void Keep(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
              const QString& timeUnit);

private:
    void ApplyDisplay() override;

    std::vector<std::array<double, 4>> Motion;  // position X, Y, velocity X, Y by body index
    std::uint32_t StepCount = 0;
    QString TimeUnit;
};
