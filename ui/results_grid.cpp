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
    fOrbits->ResultsDisplay.Keep(orbitInfos, stepCount, timeUnit);
}

void TResultsDisplay::Keep(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
                           const QString& timeUnit)
{
    Motion.resize(orbitInfos.size());
    for (std::size_t i = 0; i < orbitInfos.size(); ++i) {
        const TOrbitInfo& s = orbitInfos[i];
        Motion[i] = {s.PositionX, s.PositionY, s.VelocityX, s.VelocityY};
    }
    StepCount = stepCount;
    TimeUnit = timeUnit;
    ScheduleDisplay(*this);
}

void TResultsDisplay::ApplyDisplay()
{
    fOrbits->laSimulation->SetCaption(QStringLiteral("Simulation - ") + TimeUnit +
                                      QStringLiteral(" = ") + QString::number(StepCount) +
                                      QLatin1Char(':'));
    TStringGrid* grid = fOrbits->grOrbits;
    for (std::size_t i = 0; i < Motion.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        for (int k = 0; k < 4; ++k)
            grid->SetCell(column, 4 + k, MotionCellText(Motion[i][static_cast<std::size_t>(k)]));
    }
}
