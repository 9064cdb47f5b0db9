// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// What printing a table costs over the run it prints: trelmaris-table's writer against the
// same run's physics steps alone, all nine planets, 1 day, rounds taken in turn so that a
// drift in the machine's speed hits both alike. Prints the medians, their ratio and the
// process's peak resident memory.
//
// Usage: bench_table [steps per round] [every] [rounds]

#include "simulation/run.h"
#include "table/table_writer.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

TPlanetTable<bool> AllPlanets()
{
    TPlanetTable<bool> planets{};
    planets.fill(true);
    planets[0] = false;
    return planets;
}

double Seconds(TClock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// The run the table prints, stepped to its last step with nothing printed.
double StepsAlone(std::uint32_t steps, double& checksum)
{
    TRun run;
    TStartRequest request;
    request.Planets = AllPlanets();
    const TClock::time_point start = TClock::now();
    run.Start(request);
    for (std::uint32_t step = 1; step < steps; ++step)
        run.Step();
    const double elapsed = Seconds(TClock::now() - start);
    checksum += run.State().OrbitInfos.back().PositionX;
    return elapsed;
}

double Table(const TTableOptions& options, std::FILE* sink)
{
    const TClock::time_point start = TClock::now();
    if (WriteTable(options, sink, stderr, false) != TableDone)
        std::exit(1);
    return Seconds(TClock::now() - start);
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned long steps = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500000;
    const unsigned long every = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000;
    const unsigned long rounds = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 5;
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (steps < 2 || steps > 4294967295ul || every == 0 || every > 4294967295ul || rounds == 0 || !sink) {
        std::fprintf(stderr, "usage: %s [steps per round > 1] [every > 0] [rounds > 0]\n", argv[0]);
        return 2;
    }
    TTableOptions options;
    options.Planets = AllPlanets();
    options.Steps = static_cast<std::uint32_t>(steps);
    options.Every = static_cast<std::uint32_t>(every);

    std::vector<double> alone, table, ratio;
    double checksum = 0.0;
    // Round 0 warms caches and clocks and is not counted.
    for (unsigned long round = 0; round <= rounds; ++round) {
        const double a = StepsAlone(options.Steps, checksum);
        const double t = Table(options, sink);
        if (round == 0)
            continue;
        alone.push_back(a);
        table.push_back(t);
        ratio.push_back(t / a);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("run: Sun + %u planets, 1 day, %lu steps, table every %lu steps to /dev/null\n",
                PlanetTotal, steps, every);
    std::printf("rounds: %lu (plus one warm-up); hardware_concurrency: %u\n", rounds,
                std::thread::hardware_concurrency());
    std::printf("steps alone: median %.3f s, %.3f us/step\n", Median(alone), Median(alone) / steps * 1e6);
    std::printf("table:       median %.3f s, %.3f us/step\n", Median(table), Median(table) / steps * 1e6);
    std::printf("ratio table / steps alone: median %.3f (min %.3f, max %.3f)\n", Median(ratio),
                *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::printf("checksum: %.17g\n", checksum);
    return 0;
}
