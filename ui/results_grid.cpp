// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/results_grid.h"

#include "simulation/rules.h"
#include "ui/main_window.h"
#include "ui/number_text.h"

QString PeriodCellText(double period)
{
    const QString text = GroupedFixedText(period);
    return QLatin1Char(' ') + text.rightJustified(11, QLatin1Char(' '));
}

QString MotionCellText(double value)
{
    const QString text = ExponentText(value);
    return value > 0 ? QLatin1Char(' ') + text : text;
}

void FillBodyColumns(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t bodyCount)
{
    TStringGrid* grid = fOrbits->grOrbits;
    for (std::uint32_t i = 0; i < bodyCount; ++i) {
        const TOrbitInfo& s = orbitInfos[i];
        const int column = static_cast<int>(i) + 1;
        grid->SetCell(column, 0, QString::fromStdString(s.Name));
        grid->SetCell(column, 1, QLatin1Char(' ') + ExponentText(s.Mass));
        grid->SetCell(column, 2, QLatin1Char(' ') + ExponentText(s.Volume));
        // The Sun has no period, and its cell is never written.
        if (s.Period != 0.0)
            grid->SetCell(column, 3, PeriodCellText(s.Period));
    }
}

void DisplayOrbitInfo(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
                      const QString& timeUnit)
{
    fOrbits->ShownOrbitInfos = orbitInfos;
    fOrbits->ShownStepCount = stepCount;
    fOrbits->ShownTimeUnit = timeUnit;
    fOrbits->RequestFrame();
}

void ShowOrbitInfo()
{
    if (fOrbits->ShownStepCount == 0)
        return;
    fOrbits->laSimulation->SetCaption(QStringLiteral("Simulation - ") + fOrbits->ShownTimeUnit +
                                      QStringLiteral(" = ") +
                                      QString::number(fOrbits->ShownStepCount) + QLatin1Char(':'));
    fOrbits->grOrbits->Cells().NumbersChanged();
}

void ShowMotionRows(TStringGrid& grid, const std::vector<TOrbitInfo>& shown)
{
    auto number = [&shown](int column, int row) -> std::optional<double> {
        const auto body = static_cast<std::size_t>(column - 1);
        if (body >= shown.size())
            return std::nullopt;
        const TOrbitInfo& s = shown[body];
        const double values[] = {s.PositionX, s.PositionY, s.VelocityX, s.VelocityY};
        return values[row - 4];
    };
    grid.Cells().SetNumberRows(4, 7, number, MotionCellText);
}
