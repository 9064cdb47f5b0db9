// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// Cost of one simulation step of the Sun and the nine planets, against the same
// arithmetic written inline over a flat array: the gap is what the body objects,
// the per-pair call and the error handling around it cost.
//
// Usage: bench_physics [steps per run] [runs]

#include "bench/median.h"
#include "simulation/catalogue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

struct TPlain {
    double Mass;
    double X, Y;
    double VX, VY;
};

std::vector<std::unique_ptr<TBody>> MakeSolarSystem()
{
    std::vector<std::unique_ptr<TBody>> bodies;
    bodies.push_back(MakeSunBody());
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        bodies.push_back(MakePlanetBody(n));
    return bodies;
}

std::vector<TPlain> MakePlainSystem()
{
    std::vector<TPlain> plain;
    for (const auto& body : MakeSolarSystem()) {
        const TOrbitInfo info = body->GetOrbitInfo();
        plain.push_back({info.Mass, info.PositionX, info.PositionY, info.VelocityX, info.VelocityY});
    }
    return plain;
}

// The same force law and update, in the same order, with nothing around it.
void PlainStep(std::vector<TPlain>& bodies, std::uint32_t seconds)
{
    const double t = static_cast<double>(seconds);
    const std::size_t n = bodies.size();
    double fx[16], fy[16];
    for (std::size_t i = 0; i < n; ++i) {
        double sx = 0.0, sy = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const double dx = bodies[j].X - bodies[i].X;
            const double dy = bodies[j].Y - bodies[i].Y;
            const double r = std::sqrt(dy * dy + dx * dx);
            const double f = ((GravitationalConstant * bodies[i].Mass) * bodies[j].Mass) / (r * r);
            const double theta = std::atan2(dy, dx);
            sx += std::cos(theta) * f;
            sy += std::sin(theta) * f;
        }
        fx[i] = sx;
        fy[i] = sy;
    }
    for (std::size_t i = 0; i < n; ++i) {
        TPlain& b = bodies[i];
        b.VX = t * (fx[i] / b.Mass) + b.VX;
        b.VY = t * (fy[i] / b.Mass) + b.VY;
        b.X = t * b.VX + b.X;
        b.Y = t * b.VY + b.Y;
    }
}

double MicrosecondsPerStep(TClock::duration elapsed, unsigned steps)
{
    return std::chrono::duration<double, std::micro>(elapsed).count() / steps;
}

bool Same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned steps = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 20000;
    const unsigned runs = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 15;
    if (steps == 0 || runs == 0) {
        std::fprintf(stderr, "usage: %s [steps per run > 0] [runs > 0]\n", argv[0]);
        return 2;
    }
    const std::uint32_t seconds = SecondsPerDay;

    std::vector<double> bodyTimes, plainTimes;
    double checksum = 0.0;
    bool identical = true;

    // Run 0 warms caches and clocks and is not counted; every run starts from the
    // catalogue state so both loops integrate the same orbits.
    for (unsigned run = 0; run <= runs; ++run) {
        auto bodies = MakeSolarSystem();
        const TClock::time_point bodyStart = TClock::now();
        for (unsigned s = 0; s < steps; ++s)
            AdvanceBodies(bodies, seconds);
        const TClock::duration bodyElapsed = TClock::now() - bodyStart;

        std::vector<TPlain> plain = MakePlainSystem();
        const TClock::time_point plainStart = TClock::now();
        for (unsigned s = 0; s < steps; ++s)
            PlainStep(plain, seconds);
        const TClock::duration plainElapsed = TClock::now() - plainStart;

        // Reading every final state keeps both loops alive and checks they agree.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const TOrbitInfo info = bodies[i]->GetOrbitInfo();
            identical = identical && Same(info.PositionX, plain[i].X) && Same(info.PositionY, plain[i].Y)
                        && Same(info.VelocityX, plain[i].VX) && Same(info.VelocityY, plain[i].VY);
            checksum += info.PositionX + info.PositionY + plain[i].X + plain[i].Y;
        }
        if (run == 0)
            continue;
        bodyTimes.push_back(MicrosecondsPerStep(bodyElapsed, steps));
        plainTimes.push_back(MicrosecondsPerStep(plainElapsed, steps));
    }

    const double body = Median(bodyTimes);
    const double plain = Median(plainTimes);
    const auto [bodyMin, bodyMax] = std::minmax_element(bodyTimes.begin(), bodyTimes.end());
    const auto [plainMin, plainMax] = std::minmax_element(plainTimes.begin(), plainTimes.end());

#ifdef NDEBUG
    const char* const assertions = "off";
#else
    const char* const assertions = "on";
#endif
#ifdef __OPTIMIZE__
    const char* const optimised = "yes";
#else
    const char* const optimised = "no";
#endif

    std::printf("bodies: Sun + %u planets, %zu pair evaluations per step, step %u s\n",
                PlanetTotal, std::size_t(PlanetTotal + 1) * PlanetTotal, seconds);
    std::printf("runs: %u of %u steps (plus one warm-up run each)\n", runs, steps);
    std::printf("optimised build: %s, assertions: %s\n", optimised, assertions);
    std::printf("hardware_concurrency: %u\n", std::thread::hardware_concurrency());
    std::printf("AdvanceBodies:   median %.3f us/step (min %.3f, max %.3f)\n", body, *bodyMin, *bodyMax);
    std::printf("inline loop:     median %.3f us/step (min %.3f, max %.3f)\n", plain, *plainMin, *plainMax);
    std::printf("ratio AdvanceBodies / inline: %.3f\n", body / plain);
    std::printf("final states bit-identical: %s\n", identical ? "yes" : "no");
    std::printf("checksum: %.17g\n", checksum);
    return 0;
}
