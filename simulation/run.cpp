// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "simulation/run.h"

#include "simulation/rules.h"

#include <limits>

namespace {

QString SelectionError(const TRunState& s, const TStartRequest& request)
{
    if (s.PlanetCount == 0)
        return QStringLiteral("No planet(s) selected");
    if (request.MonthStep && (request.Planets[Planet::Mercury] || request.Planets[Planet::Venus]))
        return QStringLiteral("Can't calculate Mercury/Venus for 1 month time step");
    return {};
}

// Advice that the step is too coarse to draw the outermost planet's orbit.
QString DisplayWarning(double outermostPeriod, const TStartRequest& request)
{
    if (!request.ShowOrbits || request.OrbitWarningsOff)
        return {};
    if (request.WeekStep && outermostPeriod <= PlanetPeriods[Planet::Mars])
        return QStringLiteral("1 week simulation time may be to high for planets selected!");
    if (request.MonthStep && outermostPeriod <= PlanetPeriods[Planet::Saturn])
        return QStringLiteral("1 month simulation time may be to high for planets selected!");
    return {};
}

} // namespace

TStartOutcome TRun::Start(const TStartRequest& request)
{
    S.BodyCount = 1;
    S.PlanetCount = 0;
    S.Running = false;
    S.Bodies.resize(1);
    S.PlanetNumbers.resize(1);
    S.Bodies[0] = MakeSunBody();
    S.PlanetNumbers[0] = 0;
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        if (!request.Planets[n])
            continue;
        ++S.PlanetCount;
        S.BodyCount = S.PlanetCount + 1;
        S.Bodies.resize(S.BodyCount);
        S.PlanetNumbers.resize(S.PlanetCount + 1);
        S.Bodies[S.PlanetCount] = MakePlanetBody(n);
        S.PlanetNumbers[S.PlanetCount] = n;
    }
    S.OrbitInfos.resize(S.BodyCount);

    TStartOutcome outcome;
    const QString error = SelectionError(S, request);
    if (!error.isEmpty()) {
        outcome.Rejection = error + QLatin1Char('!');
        return outcome;
    }

    S.StepCount = 1;
    S.Running = true;
    for (std::uint32_t j = 0; j < S.BodyCount; ++j)
        S.OrbitInfos[j] = S.Bodies[j]->GetOrbitInfo();
    const TOrbitInfo& outermost = S.OrbitInfos[S.PlanetCount];
    outcome.Warning = DisplayWarning(outermost.Period, request);

    const TPlotScale scale = PlotScale(S.PlanetNumbers[S.PlanetCount], request.SameScaling);
    S.ScaleX = scale.X;
    S.ScaleY = scale.Y;
    S.SunSize = SunMarkerSize(outermost.Name);
    S.TimeUnit = TimeUnitName(S.TimeStep);
    S.TimeStepSeconds = S.TimeStep * SecondsPerDay;
    return outcome;
}

void TRun::Step()
{
    // At its 32-bit maximum the count stays put: wrapping to 0 would make the plotting
    // draw first-revolution traces and messages again. The physics goes on regardless.
    if (S.StepCount < std::numeric_limits<std::uint32_t>::max())
        ++S.StepCount;
    AdvanceBodies(S.Bodies, S.TimeStepSeconds);
    for (std::uint32_t i = 0; i < S.BodyCount; ++i)
        S.OrbitInfos[i] = S.Bodies[i]->GetOrbitInfo();
}

void TRun::FreeBodies()
{
    for (auto& body : S.Bodies)
        body.reset();
}
