// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// The Settings menu: check marks, the time step and the timer interval. Nothing here
// starts, stops or redraws anything; each setting counts when its reader next runs.

#include "ui/main_window.h"

void TfOrbits::ChooseTimeStep(QAction* item, std::uint32_t days)
{
    if (item->isChecked())
        return;
    for (QAction* step : {mSettingsTimeStepDay, mSettingsTimeStepWeek, mSettingsTimeStepMonth})
        step->setChecked(step == item);
    CurrentRun.SetTimeStep(days);
}

void TfOrbits::ChooseInterval(QAction* item, int milliseconds)
{
    if (item->isChecked())
        return;
    for (QAction* interval : {mSettingsTimer1000, mSettingsTimer100, mSettingsTimer10, mSettingsTimer1})
        interval->setChecked(interval == item);
    // A running timer goes on at the new interval.
    tiOrbits->setInterval(milliseconds);
}

void TfOrbits::mSettingsTimeStepDayClick(QObject*) { ChooseTimeStep(mSettingsTimeStepDay, 1); }
void TfOrbits::mSettingsTimeStepWeekClick(QObject*) { ChooseTimeStep(mSettingsTimeStepWeek, 7); }
void TfOrbits::mSettingsTimeStepMonthClick(QObject*) { ChooseTimeStep(mSettingsTimeStepMonth, 30); }

void TfOrbits::mSettingsTimer1000Click(QObject*) { ChooseInterval(mSettingsTimer1000, 1000); }
void TfOrbits::mSettingsTimer100Click(QObject*) { ChooseInterval(mSettingsTimer100, 100); }
void TfOrbits::mSettingsTimer10Click(QObject*) { ChooseInterval(mSettingsTimer10, 10); }
void TfOrbits::mSettingsTimer1Click(QObject*) { ChooseInterval(mSettingsTimer1, 1); }

void TfOrbits::mSettingsOrbitsClick(QObject*) { mSettingsOrbits->setChecked(!mSettingsOrbits->isChecked()); }
void TfOrbits::mSettingsImagesClick(QObject*) { mSettingsImages->setChecked(!mSettingsImages->isChecked()); }
void TfOrbits::mSettingsScalingClick(QObject*) { mSettingsScaling->setChecked(!mSettingsScaling->isChecked()); }
void TfOrbits::mSettingsRevolutionOffClick(QObject*)
{
    mSettingsRevolutionOff->setChecked(!mSettingsRevolutionOff->isChecked());
}
void TfOrbits::mSettingsODrawingClick(QObject*)
{
    mSettingsODrawing->setChecked(!mSettingsODrawing->isChecked());
}

void TfOrbits::mSettingsPlanetsClick(QObject*)
{
    mSettingsPlanets->setChecked(!mSettingsPlanets->isChecked());
    // "Use sized planet images" keeps its mark but is greyed while movement is off.
    mSettingsImages->setEnabled(mSettingsPlanets->isChecked());
}
