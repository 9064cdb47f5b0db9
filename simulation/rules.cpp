// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "simulation/rules.h"

#include "simulation/catalogue.h"

#include <initializer_list>
#include <string_view>

namespace {

// A trace runs a little past one catalogue period, so that it closes; Pluto's simulated
// orbit is shorter than its catalogue period, and its trace stops before it overlaps.
constexpr double TraceFactor = 1.025;
constexpr double PlutoTraceFactor = 0.97;

// The trace rule compares every planet's name with several of the catalogue's at every
// step: as views, their lengths are counted once and most pairs differ in length.
bool IsPlanet(const std::string& name, unsigned planet)
{
    static const TPlanetTable<std::string_view> names = [] {
        TPlanetTable<std::string_view> views;
        for (std::size_t n = 0; n < views.size(); ++n)
            views[n] = PlanetNames[n];
        return views;
    }();
    return std::string_view(name) == names[planet];
}

bool IsOneOf(const std::string& name, std::initializer_list<unsigned> planets)
{
    for (unsigned n : planets)
        if (IsPlanet(name, n))
            return true;
    return false;
}

} // namespace

TPlotScale PlotScale(unsigned outermostPlanet, bool sameScaling)
{
    TPlotScale scale;
    if (sameScaling) {
        scale.X = PixelsPerAUEqual[outermostPlanet];
        scale.Y = scale.X;
    } else {
        scale.X = PixelsPerAUUnequal[outermostPlanet];
        scale.Y = scale.X * 0.5;
    }
    scale.X = scale.X / AstronomicalUnit;
    scale.Y = scale.Y / AstronomicalUnit;
    return scale;
}

std::int32_t SunMarkerSize(const std::string& outermostName)
{
    return IsOneOf(outermostName, {Planet::Neptune, Planet::Pluto}) ? 5 : 10;
}

QString TimeUnitName(std::uint32_t timeStep)
{
    return timeStep == 1 ? QStringLiteral("Day")
         : timeStep == 7 ? QStringLiteral("Week")
                         : QStringLiteral("Month");
}

std::uint32_t TimeStepOfUnit(const QString& timeUnit)
{
    return timeUnit == QLatin1String("Day") ? 1 : timeUnit == QLatin1String("Week") ? 7 : 30;
}

double ElapsedDays(std::uint32_t stepCount, std::uint32_t timeStep)
{
    return static_cast<double>(std::uint64_t{stepCount} * timeStep);
}

std::uint64_t SimulatedDays(std::uint32_t stepCount, std::uint32_t timeStep)
{
    return (std::uint64_t{stepCount} - 1) * timeStep;
}

bool RevolutionDue(double period, double elapsedDays, std::uint32_t timeStep)
{
    return period <= elapsedDays && elapsedDays < period + timeStep;
}

bool TraceDrawn(const TOrbitInfo& planet, double outermostPeriod, double elapsedDays,
                bool showOrbits, bool showMovement)
{
    if (!showOrbits)
        return false;
    if (showMovement) {
        if (outermostPeriod >= PlanetPeriods[Planet::Uranus]) {
            if (IsOneOf(planet.Name, {Planet::Mercury, Planet::Venus, Planet::Earth, Planet::Mars}))
                return false;
        } else if (outermostPeriod >= PlanetPeriods[Planet::Jupiter]) {
            if (IsOneOf(planet.Name, {Planet::Mercury, Planet::Venus}))
                return false;
        }
    }
    const double factor = IsPlanet(planet.Name, Planet::Pluto) ? PlutoTraceFactor : TraceFactor;
    return elapsedDays < planet.Period * factor;
}
