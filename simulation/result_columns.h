// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// The columns in which the grid's CSV and the table tool write a run's bodies, defined
// once, so that the columns the two share have the same names and texts and a script
// reads either. Numbers are the shortest text that reads back to the same double, with '.'
// in every locale.

#include "physics/body.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class TResultColumn {
    Step,         // the step, as the status line counts it
    ElapsedDays,  // simulated days, (step - 1) time steps
    Body,         // the Sun or the planet's name
    Mass,         // kg
    Volume,       // km³
    PeriodDays,   // days; empty for the Sun, as in the grid
    PositionX,    // m
    PositionY,
    VelocityX,    // m/s
    VelocityY,
};

// A list of columns, in the order they are written.
class TColumnList {
public:
    template <std::size_t N>
    constexpr TColumnList(const TResultColumn (&columns)[N]) : First(columns), Count(N)
    {
    }
    const TResultColumn* begin() const { return First; }
    const TResultColumn* end() const { return First + Count; }

private:
    const TResultColumn* First;
    std::size_t Count;
};

// The grid's CSV: every quantity the grid shows.
inline constexpr TResultColumn GridCsvColumns[] = {
    TResultColumn::Step,      TResultColumn::ElapsedDays, TResultColumn::Body,
    TResultColumn::Mass,      TResultColumn::Volume,      TResultColumn::PeriodDays,
    TResultColumn::PositionX, TResultColumn::PositionY,   TResultColumn::VelocityX,
    TResultColumn::VelocityY};
// The table tool's rows: the quantities that change from step to step.
inline constexpr TResultColumn TableColumns[] = {
    TResultColumn::Step,      TResultColumn::ElapsedDays, TResultColumn::Body,
    TResultColumn::PositionX, TResultColumn::PositionY,   TResultColumn::VelocityX,
    TResultColumn::VelocityY};
// The table tool's revolution events: the planet and the step of its message.
inline constexpr TResultColumn EventColumns[] = {TResultColumn::Step, TResultColumn::Body,
                                                 TResultColumn::PeriodDays};

// The header line: "step,elapsed_days,body,...", ended by a line break.
void AppendHeader(std::string& text, TColumnList columns, char separator);
std::string HeaderText(TColumnList columns, char separator);
// One body's row at a step, ended by a line break.
void AppendRow(std::string& text, TColumnList columns, char separator, std::uint64_t step,
               std::uint64_t elapsedDays, const TOrbitInfo& body);

// The grid's bodies as a CSV file: the header and one row per body.
std::string ResultsCsv(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
                       std::uint32_t timeStep);
