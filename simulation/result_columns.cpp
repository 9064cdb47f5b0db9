// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "simulation/result_columns.h"

#include "simulation/exact_text.h"
#include "simulation/rules.h"

namespace {

const char* ColumnName(TResultColumn column)
{
    switch (column) {
    case TResultColumn::Step: return "step";
    case TResultColumn::ElapsedDays: return "elapsed_days";
    case TResultColumn::Body: return "body";
    case TResultColumn::Mass: return "mass";
    case TResultColumn::Volume: return "volume";
    case TResultColumn::PeriodDays: return "period_days";
    case TResultColumn::PositionX: return "position_x";
    case TResultColumn::PositionY: return "position_y";
    case TResultColumn::VelocityX: return "velocity_x";
    case TResultColumn::VelocityY: return "velocity_y";
    }
    return "";
}

void AppendField(std::string& text, TResultColumn column, std::uint64_t step,
                 std::uint64_t elapsedDays, const TOrbitInfo& body)
{
    switch (column) {
    case TResultColumn::Step: AppendCount(text, step); break;
    case TResultColumn::ElapsedDays: AppendCount(text, elapsedDays); break;
    case TResultColumn::Body: text += body.Name; break;
    case TResultColumn::Mass: AppendExactText(text, body.Mass); break;
    case TResultColumn::Volume: AppendExactText(text, body.Volume); break;
    case TResultColumn::PeriodDays:
        // The Sun has no period, and its grid cell stays empty.
        if (body.Period != 0.0)
            AppendExactText(text, body.Period);
        break;
    case TResultColumn::PositionX: AppendExactText(text, body.PositionX); break;
    case TResultColumn::PositionY: AppendExactText(text, body.PositionY); break;
    case TResultColumn::VelocityX: AppendExactText(text, body.VelocityX); break;
    case TResultColumn::VelocityY: AppendExactText(text, body.VelocityY); break;
    }
}

// One line: each column's field, then the line break.
template <class TField>
void AppendLine(std::string& text, TColumnList columns, char separator, TField field)
{
    bool first = true;
    for (TResultColumn column : columns) {
        if (!first)
            text += separator;
        field(column);
        first = false;
    }
    text += '\n';
}

} // namespace

void AppendHeader(std::string& text, TColumnList columns, char separator)
{
    AppendLine(text, columns, separator,
               [&text](TResultColumn column) { text += ColumnName(column); });
}

std::string HeaderText(TColumnList columns, char separator)
{
    std::string text;
    AppendHeader(text, columns, separator);
    return text;
}

void AppendRow(std::string& text, TColumnList columns, char separator, std::uint64_t step,
               std::uint64_t elapsedDays, const TOrbitInfo& body)
{
    AppendLine(text, columns, separator, [&](TResultColumn column) {
        AppendField(text, column, step, elapsedDays, body);
    });
}

std::string ResultsCsv(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
                       std::uint32_t timeStep)
{
    std::string csv = HeaderText(GridCsvColumns, ',');
    const std::uint64_t elapsedDays = SimulatedDays(stepCount, timeStep);
    for (const TOrbitInfo& s : orbitInfos)
        AppendRow(csv, GridCsvColumns, ',', stepCount, elapsedDays, s);
    return csv;
}
