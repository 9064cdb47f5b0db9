// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// Measures how long each planet takes to go once round the Sun in the program's own
// physics, at each of the three time steps, and compares it with the catalogue period.
// The figures are quoted in info.txt; nothing here is checked or timed.

#include "physics/body.h"
#include "simulation/catalogue.h"
#include "simulation/rules.h"
#include "simulation/run.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double FullTurn = 2.0 * Pi;

struct TStep {
    const char* Name;
    std::uint32_t Days;
};

constexpr TStep Steps[] = {{"1 day", 1}, {"1 week", 7}, {"1 month", 30}};

TStartRequest Request(const std::vector<unsigned>& planets, std::uint32_t stepDays)
{
    TStartRequest request;
    for (unsigned n : planets)
        request.Planets[n] = true;
    request.WeekStep = stepDays == 7;
    request.MonthStep = stepDays == 30;
    return request;
}

// Whether the program takes the planet at this step (it refuses Mercury and Venus at 1 month).
bool Allowed(unsigned planet, std::uint32_t stepDays)
{
    TRun run;
    run.SetTimeStep(stepDays);
    return run.Start(Request({planet}, stepDays)).Accepted();
}

// Follows one planet's angle around the Sun, unwrapped, until it has turned once.
class TRevolutionClock {
public:
    TRevolutionClock(const TRunState& run, std::size_t planet) : Run(run), Planet(planet)
    {
        Last = AngleNow();
    }

    // Called after step number 'steps' (counting from 1) has been computed.
    void Observe(std::uint64_t steps)
    {
        if (Result)
            return;
        const double now = AngleNow();
        double delta = now - Last;
        // atan2 jumps by a full turn where the angle passes the negative x axis.
        if (delta > Pi)
            delta -= FullTurn;
        else if (delta < -Pi)
            delta += FullTurn;
        if (std::fabs(delta) > 0.9 * Pi)
            Ambiguous = true;
        Last = now;
        const double before = std::fabs(Turned);
        Turned += delta;
        const double after = std::fabs(Turned);
        if (after >= FullTurn) {
            // Linear within the crossing step gives a fraction of a step.
            const double fraction = (FullTurn - before) / (after - before);
            Result = static_cast<double>(steps - 1) + fraction;
        }
    }

    // Steps (fractional) for one revolution, once reached.
    std::optional<double> Steps() const { return Result; }
    bool Unreliable() const { return Ambiguous; }

private:
    double AngleNow() const
    {
        const TOrbitInfo& p = Run.OrbitInfos[Planet];
        const TOrbitInfo& s = Run.OrbitInfos[0];
        return std::atan2(p.PositionY - s.PositionY, p.PositionX - s.PositionX);
    }

    const TRunState& Run;
    std::size_t Planet;
    double Last = 0.0;
    double Turned = 0.0;
    bool Ambiguous = false;
    std::optional<double> Result;
};

struct TMeasurement {
    std::optional<double> Days;
    bool Unreliable = false;
};

struct TRunResult {
    std::vector<TMeasurement> Periods;  // by catalogue number, 0 unused
    double SunDriftAU = 0.0;            // the Sun's distance from its start at the end
    double EndDay = 0.0;
};

// Runs the Sun with the given planets from the catalogue start until each planet has
// turned once, or until well past its catalogue period.
TRunResult Run(const std::vector<unsigned>& planets, std::uint32_t stepDays)
{
    TRun run;
    run.SetTimeStep(stepDays);
    run.Start(Request(planets, stepDays));
    const TRunState& state = run.State();

    std::vector<TRevolutionClock> clocks;
    double longest = 0.0;
    for (std::size_t i = 0; i < planets.size(); ++i) {
        clocks.emplace_back(state, i + 1);
        longest = std::fmax(longest, PlanetPeriods[planets[i]]);
    }

    const auto limit = static_cast<std::uint64_t>(1.5 * longest / stepDays) + 100;
    std::uint64_t steps = 0;
    auto allDone = [&] {
        for (const auto& clock : clocks)
            if (!clock.Steps())
                return false;
        return true;
    };
    while (!allDone() && steps < limit) {
        run.Step();
        ++steps;
        for (auto& clock : clocks)
            clock.Observe(steps);
    }

    TRunResult result;
    result.Periods.resize(PlanetTotal + 1);
    for (std::size_t i = 0; i < planets.size(); ++i) {
        TMeasurement& m = result.Periods[planets[i]];
        if (const auto s = clocks[i].Steps())
            m.Days = *s * stepDays;
        m.Unreliable = clocks[i].Unreliable();
    }
    const TOrbitInfo& sun = state.OrbitInfos[0];
    result.SunDriftAU = std::hypot(sun.PositionX, sun.PositionY) / AstronomicalUnit;
    result.EndDay = static_cast<double>(steps * stepDays);
    return result;
}

// The step number at which the program's revolution message appears (its step counter
// starts at 1 on Start).
std::uint32_t MessageStep(double period, std::uint32_t stepDays)
{
    std::uint32_t k = 1;
    while (!RevolutionDue(period, ElapsedDays(k, stepDays), stepDays))
        ++k;
    return k;
}

// The two-body period that the start values imply (Kepler's third law with the
// semi-major axis from the start distance and speed): what an exact integration gives.
double KeplerDays(unsigned n)
{
    const double mu = GravitationalConstant * (MakeSunBody()->GetOrbitInfo().Mass + PlanetMasses[n]);
    const double r = PlanetDistances[n] * AstronomicalUnit;
    const double v = PlanetVelocities[n] * KilometresPerSecond;
    const double a = 1.0 / (2.0 / r - v * v / mu);
    return FullTurn * std::sqrt(a * a * a / mu) / SecondsPerDay;
}

bool AnyUnreliable = false;

void PrintPeriod(const TMeasurement& m, double catalogue)
{
    AnyUnreliable = AnyUnreliable || m.Unreliable;
    if (!m.Days) {
        std::printf(" %11s %8s", "-", "-");
        return;
    }
    const double deviation = (*m.Days - catalogue) / catalogue * 100.0;
    std::printf(" %11.3f %+7.3f%s", *m.Days, deviation, m.Unreliable ? "?" : " ");
}

} // namespace

int main()
{
    std::printf("Simulated sidereal periods: time for one full turn of the planet's angle\n");
    std::printf("around the Sun, from the catalogue start, in the program's own physics.\n");
    std::printf("\"Alone\": the Sun and that planet only.  \"All\": the Sun and all nine\n");
    std::printf("planets together (at 1 month Earth to Pluto, as the program refuses\n");
    std::printf("Mercury and Venus at that step).  Deviation = (simulated - catalogue) /\n");
    std::printf("catalogue in percent.  \"Msg step\": the step number (\"Day = N\", \"Week = N\",\n");
    std::printf("\"Month = N\") at which the revolution message appears.\n");

    std::printf("\nTwo-body period implied by the start values (Kepler's third law):\n\n");
    std::printf("%-8s %11s %11s %8s\n", "Planet", "Catalogue", "Kepler", "Dev %");
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        const double kepler = KeplerDays(n);
        std::printf("%-8s %11.3f %11.3f %+8.3f\n", PlanetNames[n], PlanetPeriods[n], kepler,
                    (kepler - PlanetPeriods[n]) / PlanetPeriods[n] * 100.0);
    }

    for (const TStep& step : Steps) {
        std::vector<unsigned> everyone;
        for (unsigned n = 1; n <= PlanetTotal; ++n)
            if (Allowed(n, step.Days))
                everyone.push_back(n);
        const TRunResult all = Run(everyone, step.Days);

        std::printf("\nTime step %s (%u s), periods in days:\n\n", step.Name,
                    static_cast<unsigned>(step.Days * SecondsPerDay));
        std::printf("%-8s %11s %11s %8s %11s %8s %9s\n", "Planet", "Catalogue", "Alone",
                    "Dev %", "All", "Dev %", "Msg step");
        for (unsigned n = 1; n <= PlanetTotal; ++n) {
            std::printf("%-8s %11.3f", PlanetNames[n], PlanetPeriods[n]);
            if (!Allowed(n, step.Days)) {
                std::printf(" %11s %8s %11s %8s %9s\n", "refused", "", "refused", "", "-");
                continue;
            }
            PrintPeriod(Run({n}, step.Days).Periods[n], PlanetPeriods[n]);
            PrintPeriod(all.Periods[n], PlanetPeriods[n]);
            std::printf(" %9llu\n",
                        static_cast<unsigned long long>(MessageStep(PlanetPeriods[n], step.Days)));
        }
        std::printf("(All: after %.0f days the Sun is %.3f AU from where it started.)\n",
                    all.EndDay, all.SunDriftAU);
    }
    // A planet that moves nearly half a turn in one step could be counted the wrong way.
    if (AnyUnreliable) {
        std::printf("\nA \"?\" after a deviation marks a run in which the planet moved more than\n");
        std::printf("0.9 half-turns round the Sun in one step: its turn count may be wrong.\n");
    }
    return 0;
}
