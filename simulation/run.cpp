// Starting and stopping a run, the tick, pause and resume.

#include "simulation/catalogue.h"
#include "ui/main_window.h"
#include "ui/orbit_view.h"
#include "ui/plotting.h"
#include "ui/results_grid.h"

#include <limits>

void TfOrbits::btStartClick(QObject*)
{
    btPause->setText(QStringLiteral("Pause"));
    if (btStart->text() == QLatin1String("Start"))
        StartRun();
    else
        StopRun();
    if (!Running)
        FreeBodies();
}

void TfOrbits::StartRun()
{
    QString errorText;

    fDraw->imOrbits->SetBrushColor(0x00000000);
    fDraw->imOrbits->FillCanvas();
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        fDraw->shPlanets[n]->setVisible(false);
        fDraw->imPlanets[n]->setVisible(false);
    }

    BodyCount = 1;
    PlanetCount = 0;
    Running = false;
    Bodies.resize(1);
    PlanetNumbers.resize(1);
    Bodies[0] = MakeSunBody();
    PlanetNumbers[0] = 0;
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        if (!cbPlanets[n]->isChecked())
            continue;
        ++PlanetCount;
        BodyCount = PlanetCount + 1;
        Bodies.resize(BodyCount);
        PlanetNumbers.resize(PlanetCount + 1);
        Bodies[PlanetCount] = MakePlanetBody(n);
        PlanetNumbers[PlanetCount] = n;
    }
    OrbitInfos.resize(BodyCount);

    if (PlanetCount == 0)
        errorText = QStringLiteral("No planet(s) selected");
    else if (mSettingsTimeStepMonth->isChecked() && (cbMercury->isChecked() || cbVenus->isChecked()))
        errorText = QStringLiteral("Can't calculate Mercury/Venus for 1 month time step");
    if (!errorText.isEmpty()) {
        ShowMessage(QStringLiteral("Invalid selection"), errorText + QLatin1Char('!'),
                    TMessageKind::Error);
        return;
    }

    StepCount = 1;
    Running = true;
    DisplayActive = true;
    grOrbits->setColumnCount(static_cast<int>(BodyCount) + 1);
    for (std::uint32_t j = 0; j < BodyCount; ++j)
        OrbitInfos[j] = Bodies[j]->GetOrbitInfo();

    if (mSettingsOrbits->isChecked() && !mSettingsODrawing->isChecked()) {
        const double outerPeriod = OrbitInfos[PlanetCount].Period;
        if (mSettingsTimeStepWeek->isChecked() && outerPeriod <= PlanetPeriods[4])
            ShowMessage(QStringLiteral("Improper orbit display"),
                        QStringLiteral("1 week simulation time may be to high for planets selected!"),
                        TMessageKind::Warning);
        else if (mSettingsTimeStepMonth->isChecked() && outerPeriod <= PlanetPeriods[6])
            ShowMessage(QStringLiteral("Improper orbit display"),
                        QStringLiteral("1 month simulation time may be to high for planets selected!"),
                        TMessageKind::Warning);
    }

    FillBodyColumns(OrbitInfos, BodyCount);

    const std::uint32_t outermost = PlanetNumbers[PlanetCount];
    if (mSettingsScaling->isChecked()) {
        ScaleX = PixelsPerAUEqual[outermost];
        ScaleY = ScaleX;
    } else {
        ScaleX = PixelsPerAUUnequal[outermost];
        ScaleY = ScaleX * 0.5;
    }
    ScaleX = ScaleX / AstronomicalUnit;
    ScaleY = ScaleY / AstronomicalUnit;

    fDraw->shSun10->setVisible(false);
    fDraw->shSun5->setVisible(false);
    const std::string& outerName = OrbitInfos[PlanetCount].Name;
    SunSize = (outerName == "Neptune" || outerName == "Pluto") ? 5 : 10;
    TimeUnit = TimeStep == 1 ? QStringLiteral("Day")
             : TimeStep == 7 ? QStringLiteral("Week")
                             : QStringLiteral("Month");
    TimeStepSeconds = TimeStep * SecondsPerDay;

    DisplayOrbitInfo(OrbitInfos, StepCount, TimeUnit);
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        cbPlanets[n]->setEnabled(false);
    for (QAction* item : {mSettingsTimeStep->menuAction(), mSettingsOrbits, mSettingsPlanets,
                          mSettingsImages, mSettingsScaling, mSettingsODrawing})
        item->setEnabled(false);
    DrawOrbits(OrbitInfos, StepCount, TimeStep, TimeUnit, ScaleX, ScaleY, SunSize, PlanetNumbers);
    btStart->setText(QStringLiteral("Stop"));
    tiOrbits->start();
}

void TfOrbits::StopRun()
{
    tiOrbits->stop();
    Running = false;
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

void TfOrbits::FreeBodies()
{
    // The list keeps its length; its entries hold no body until the next Start.
    for (auto& body : Bodies)
        body.reset();
}

void TfOrbits::tiOrbitsTimer(QObject*)
{
    // A timer event that arrives while a box opened by the tick waits for the user is
    // dropped: the run goes on with the next event once the tick is complete.
    if (TickInProgress)
        return;
    struct TickScope {
        bool& Flag;
        explicit TickScope(bool& flag) : Flag(flag) { Flag = true; }
        ~TickScope() { Flag = false; }
    } scope(TickInProgress);

    // At its 32-bit maximum the count stays put: wrapping to 0 would make the plotting
    // draw first-revolution traces and messages again. The physics goes on regardless.
    if (StepCount < std::numeric_limits<std::uint32_t>::max())
        ++StepCount;
    AdvanceBodies(Bodies, TimeStepSeconds);
    for (std::uint32_t i = 0; i < BodyCount; ++i)
        OrbitInfos[i] = Bodies[i]->GetOrbitInfo();
    if (DisplayActive)
        DisplayOrbitInfo(OrbitInfos, StepCount, TimeUnit);
    DrawOrbits(OrbitInfos, StepCount, TimeStep, TimeUnit, ScaleX, ScaleY, SunSize, PlanetNumbers);
}

void TfOrbits::btPauseClick(QObject*)
{
    if (!Running)
        return;
    if (btPause->text() == QLatin1String("Pause")) {
        tiOrbits->stop();
        btPause->setText(QStringLiteral("Resume"));
    } else {
        tiOrbits->start();
        btPause->setText(QStringLiteral("Pause"));
    }
}
