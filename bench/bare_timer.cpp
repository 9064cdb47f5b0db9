// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// The floor under the sustained run: the same step of the Sun and the nine planets on
// the same "    1 msec" precise timer, in a bare event loop with no window, no widget and
// no display. What the program costs a step beyond this is what its windows cost.
//
// Usage: bare_timer [seconds measured]

#include "bench/process_usage.h"
#include "simulation/run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int WarmUpMilliseconds = 2000;

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds measured > 0]\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);

    TRun run;
    TStartRequest request;
    request.Planets.fill(true);
    run.Start(request);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&run] { run.Step(); });

    QElapsedTimer clock;
    double wall = 0.0, cpu = 0.0;
    std::uint32_t steps = 0;
    QTimer::singleShot(WarmUpMilliseconds, Qt::PreciseTimer, [&] {
        clock.start();
        cpu = CpuSeconds();
        steps = run.State().StepCount;
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, [&] {
            wall = double(clock.nsecsElapsed()) * 1e-9;
            cpu = CpuSeconds() - cpu;
            steps = run.State().StepCount - steps;
            QCoreApplication::quit();
        });
    });
    timer.start();
    QCoreApplication::exec();

    std::printf("bare timer: %.1f steps per second, CPU per step: %.1f us\n", steps / wall,
                1e6 * cpu / steps);
    return 0;
}
