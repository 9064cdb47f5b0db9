// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// Start and Stop, the tick, Pause and Resume: the window's side of a run. The run's own
// rules are in simulation/run.h; these handlers read the controls, call the run, show its
// boxes and bring the controls up to date.

#include "simulation/catalogue.h"
#include "ui/handlers.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/orbit_view.h"
#include "ui/plotting.h"
#include "ui/results_grid.h"

#include <QScopedValueRollback>

#include <utility>

void TfOrbits::btStartClick(QObject*)
{
    btPause->setText(QStringLiteral("Pause"));
    if (btStart->text() == QLatin1String("Start"))
        StartRun();
    else
        StopRun();
    if (!CurrentRun.State().Running)
        CurrentRun.FreeBodies();
}

TStartRequest TfOrbits::ReadStartRequest() const
{
    TStartRequest request;
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        request.Planets[n] = cbPlanets[n]->isChecked();
    request.WeekStep = mSettingsTimeStepWeek->isChecked();
    request.MonthStep = mSettingsTimeStepMonth->isChecked();
    request.ShowOrbits = mSettingsOrbits->isChecked();
    request.OrbitWarningsOff = mSettingsODrawing->isChecked();
    request.SameScaling = mSettingsScaling->isChecked();
    return request;
}

void TfOrbits::StartRun()
{
    // A rejected Start blanks the view too: the blanking comes before the checks.
    fDraw->imOrbits->SetBrushColor(0x00000000);
    fDraw->imOrbits->FillCanvas();
    fDraw->Drawn.OrbitInfos.clear();
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        fDraw->Place(fDraw->shPlanets[n], std::nullopt);
        fDraw->Place(fDraw->imPlanets[n], std::nullopt);
    }

    const TStartOutcome outcome = CurrentRun.Start(ReadStartRequest());
    if (!outcome.Accepted()) {
        ShowMessage(QStringLiteral("Invalid selection"), outcome.Rejection, TMessageKind::Error);
        return;
    }

    const TRunState& run = CurrentRun.State();
    DisplayActive = true;
    grOrbits->setColumnCount(static_cast<int>(run.BodyCount) + 1);
    if (!outcome.Warning.isEmpty())
        ShowMessage(QStringLiteral("Improper orbit display"), outcome.Warning, TMessageKind::Warning);
    FillBodyColumns(run.OrbitInfos, run.BodyCount);
    fDraw->Place(fDraw->shSun10, std::nullopt);
    fDraw->Place(fDraw->shSun5, std::nullopt);
    DisplayOrbitInfo(run.OrbitInfos, run.StepCount, run.TimeUnit);
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        cbPlanets[n]->setEnabled(false);
    for (QAction* item : {mSettingsTimeStep->menuAction(), mSettingsOrbits, mSettingsPlanets,
                          mSettingsImages, mSettingsScaling, mSettingsODrawing})
        item->setEnabled(false);
    DrawOrbits(run.OrbitInfos, run.StepCount, run.TimeStep, run.TimeUnit, run.ScaleX,
               run.ScaleY, run.SunSize, run.PlanetNumbers);
    ShowFrame();
    btStart->setText(QStringLiteral("Stop"));
    tiOrbits->start();
}

void TfOrbits::StopRun()
{
    tiOrbits->stop();
    // The windows show the step the run ended at, and a screen reader hears it.
    ShowFrame();
    laSimulation->Announce();
    CurrentRun.Stop();
    DisplayActive = false;
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        cbPlanets[n]->setEnabled(true);
    mSettingsTimeStep->menuAction()->setEnabled(true);
    mSettingsOrbits->setEnabled(true);
    mSettingsPlanets->setEnabled(true);
    mSettingsImages->setEnabled(mSettingsPlanets->isChecked());
    mSettingsScaling->setEnabled(true);
    mSettingsODrawing->setEnabled(true);
    btStart->setText(QStringLiteral("Start"));
}

void TfOrbits::tiOrbitsTimer(QObject*)
{
    // A timer event that arrives while a box opened by the tick waits for the user is
    // dropped: the run goes on with the next event once the tick is complete.
    if (TickInProgress)
        return;
    const QScopedValueRollback<bool> inTick(TickInProgress, true);

    CurrentRun.Step();
    const TRunState& run = CurrentRun.State();
    if (DisplayActive)
        DisplayOrbitInfo(run.OrbitInfos, run.StepCount, run.TimeUnit);
    DrawOrbits(run.OrbitInfos, run.StepCount, run.TimeStep, run.TimeUnit, run.ScaleX,
               run.ScaleY, run.SunSize, run.PlanetNumbers);
}

void TfOrbits::RequestFrame()
{
    if (std::exchange(FrameRequested, true))
        return;
    // Posted: it runs when the event loop comes round, after the ticks due together.
    QMetaObject::invokeMethod(
        this, [this] { RunHandler([this] { if (FrameRequested) ShowFrame(); }); },
        Qt::QueuedConnection);
}

void TfOrbits::ShowFrame()
{
    FrameRequested = false;
    ShowOrbitInfo();
    fDraw->ShowDrawn();
}

void TfOrbits::btPauseClick(QObject*)
{
    if (!CurrentRun.State().Running)
        return;
    if (btPause->text() == QLatin1String("Pause")) {
        tiOrbits->stop();
        // The windows show the step the run halted at, and a screen reader hears it.
        ShowFrame();
        laSimulation->Announce();
        btPause->setText(QStringLiteral("Resume"));
    } else {
        tiOrbits->start();
        btPause->setText(QStringLiteral("Pause"));
    }
}
