// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "physics/body.h"
#include "ui/frame_pacer.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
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

// The bodies the grid shows, for a spreadsheet: a header row and one row per body, each
// number the shortest text that reads back to the same double, with '.' in every locale.
// Each row begins with the step and the simulated days as the table tool gives them, and
// the columns the two share have its names, so that a script reads either. The Sun's
// period is empty, as in the grid.
std::string ResultsCsv(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
                       std::uint32_t timeStep);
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
