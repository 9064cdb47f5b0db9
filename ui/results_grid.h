// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "physics/body.h"
#include "ui/string_grid.h"

#include <QString>

#include <cstdint>
#include <vector>

// Rows 0 to 3 (name, mass, volume, period) of the first bodyCount body columns.
void FillBodyColumns(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t bodyCount);

// The status line, then rows 4 to 7 (position and velocity) of every snapshot's column:
// the main window keeps the snapshots and the step as the ones shown, and the frame shows
// them (ShowOrbitInfo).
void DisplayOrbitInfo(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
                      const QString& timeUnit);
// Brings the status line up to the step DisplayOrbitInfo last gave, and tells the grid's
// views of the numbers that changed; the grid's cells read the numbers themselves.
void ShowOrbitInfo();
// Rows 4 to 7 of the grid show the position and velocity of these snapshots, column j
// those of snapshot j - 1, as the grid is read: painted, copied or asked by a screen reader.
void ShowMotionRows(TStringGrid& grid, const std::vector<TOrbitInfo>& shown);

// Cell texts of the period row and of the position and velocity rows.
QString PeriodCellText(double period);
QString MotionCellText(double value);

