// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// Cost of one whole timer tick of a run of all nine planets, without painting: the step,
// the snapshots, the snapshots kept for the grid and the trace pixels, as the program's
// timer handler does them; and the display work of a frame, which brings the widgets up
// to the last tick (TfOrbits::ShowFrame). The parts of a tick are then timed one by one on a run of the same
// planets, called in the same order, to show where a tick's time goes.
//
// Every sixteen ticks, as many as one frame of a 60 Hz screen holds at the 1 ms timer,
// the frame's display work is done and timed, and the windows are then painted outside
// the timed part. Headless unless QT_QPA_PLATFORM says otherwise; on a real display
// (xcb) the widgets cost more, and bench/sustained_run.sh runs it there too.
//
// Usage: bench_tick [ticks per run] [runs]

#include "bench/bench_program.h"
#include "bench/median.h"
#include "simulation/run.h"
#include "ui/orbit_view.h"
#include "ui/plotting.h"
#include "ui/results_grid.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Microseconds(TClock::duration elapsed)
{
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

// Every run starts a fresh run of the program, so each covers the same steps 1..N.
void StartFresh()
{
    if (fOrbits->Run().State().Running)
        fOrbits->btStartClick(fOrbits->btStart);  // Stop
    fOrbits->btStartClick(fOrbits->btStart);      // Start
    // The ticks are called directly; the real timer must not add any.
    fOrbits->tiOrbits->stop();
    // Carries out the repaints the start asked for, so that no run inherits them.
    QApplication::processEvents();
}

constexpr unsigned TicksPerFrame = 16;

void SettlePainting()
{
    QApplication::processEvents();
}

// At the end of a frame's ticks: the display work, timed, then the paint the screen's
// refresh would do, not timed.
void EndOfFrame(unsigned tick, TClock::duration& frameWork, unsigned& frames)
{
    if ((tick + 1) % TicksPerFrame != 0)
        return;
    const TClock::time_point start = TClock::now();
    fOrbits->ShowFrame();
    frameWork += TClock::now() - start;
    ++frames;
    for (QWidget* window : {static_cast<QWidget*>(fOrbits), static_cast<QWidget*>(fDraw)})
        if (window->isVisible())
            window->repaint();
}

struct TTicks {
    double Tick = 0;   // microseconds a tick
    double Frame = 0;  // microseconds of a frame's display work
};

TTicks TimeTicks(unsigned ticks, bool displayActive)
{
    StartFresh();
    if (displayActive)
        fOrbits->FormActivate(fOrbits);
    else
        fOrbits->FormDeactivate(fOrbits);
    TClock::duration elapsed{}, frameWork{};
    unsigned frames = 0;
    for (unsigned t = 0; t < ticks; ++t) {
        const TClock::time_point start = TClock::now();
        fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);
        elapsed += TClock::now() - start;
        EndOfFrame(t, frameWork, frames);
    }
    SettlePainting();
    return {Microseconds(elapsed) / ticks, frames ? Microseconds(frameWork) / frames : 0.0};
}

struct TParts {
    double Step = 0, Grid = 0, Plotting = 0;
    double Sum() const { return Step + Grid + Plotting; }
};

// The tick's body, part by part, with the grid refreshed every tick. The run is one of
// its own with the window's settings, so that its step can be timed apart from the rest.
TParts TimeParts(unsigned ticks)
{
    StartFresh();
    TRun run;
    TStartRequest request;
    request.Planets.fill(true);
    run.Start(request);
    const TRunState& r = run.State();
    TClock::duration step{}, grid{}, plotting{}, frameWork{};
    unsigned frames = 0;
    for (unsigned t = 0; t < ticks; ++t) {
        const TClock::time_point t0 = TClock::now();
        run.Step();
        const TClock::time_point t1 = TClock::now();
        DisplayOrbitInfo(r.OrbitInfos, r.StepCount, r.TimeUnit);
        const TClock::time_point t2 = TClock::now();
        DrawOrbits(r.OrbitInfos, r.StepCount, r.TimeStep, r.TimeUnit, r.ScaleX, r.ScaleY,
                   r.SunSize, r.PlanetNumbers);
        const TClock::time_point t3 = TClock::now();
        step += t1 - t0;
        grid += t2 - t1;
        plotting += t3 - t2;
        EndOfFrame(t, frameWork, frames);
    }
    SettlePainting();
    return {Microseconds(step) / ticks, Microseconds(grid) / ticks, Microseconds(plotting) / ticks};
}

struct TResult {
    TTicks GridOn, GridOff;
    TParts Parts;
};

TResult Measure(unsigned ticks, unsigned runs)
{
    std::vector<double> on, off, onFrame, offFrame, step, grid, plotting;
    // Run 0 warms caches, fonts and allocations and is not counted.
    for (unsigned run = 0; run <= runs; ++run) {
        const TTicks a = TimeTicks(ticks, true);
        const TTicks b = TimeTicks(ticks, false);
        const TParts p = TimeParts(ticks);
        if (run == 0)
            continue;
        on.push_back(a.Tick);
        onFrame.push_back(a.Frame);
        off.push_back(b.Tick);
        offFrame.push_back(b.Frame);
        step.push_back(p.Step);
        grid.push_back(p.Grid);
        plotting.push_back(p.Plotting);
    }
    return {{Median(on), Median(onFrame)},
            {Median(off), Median(offFrame)},
            {Median(step), Median(grid), Median(plotting)}};
}

void Print(const char* title, const TResult& r)
{
    const TParts& p = r.Parts;
    const double sum = p.Sum();
    std::printf("%s\n", title);
    std::printf("  tick, grid refreshed (DisplayActive true):      %8.2f us\n", r.GridOn.Tick);
    std::printf("  tick, grid not refreshed (DisplayActive false): %8.2f us\n", r.GridOff.Tick);
    std::printf("  display work of a frame of %u ticks, grid refreshed:     %8.2f us (%.2f us a tick)\n",
                TicksPerFrame, r.GridOn.Frame, r.GridOn.Frame / TicksPerFrame);
    std::printf("  display work of a frame of %u ticks, grid not refreshed: %8.2f us (%.2f us a tick)\n",
                TicksPerFrame, r.GridOff.Frame, r.GridOff.Frame / TicksPerFrame);
    std::printf("  parts of a tick with the grid refreshed, called directly:\n");
    std::printf("    step, snapshots   %8.2f us  %5.1f %%\n", p.Step, 100 * p.Step / sum);
    std::printf("    DisplayOrbitInfo  %8.2f us  %5.1f %%\n", p.Grid, 100 * p.Grid / sum);
    std::printf("    DrawOrbits        %8.2f us  %5.1f %%\n", p.Plotting, 100 * p.Plotting / sum);
    std::printf("    sum               %8.2f us\n", sum);
}

} // namespace

int main(int argc, char** argv)
{
    // Headless on a screen the windows fit on, unless told otherwise; set before Qt reads it.
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TRELMARIS_DESIGN_SCREEN, 0);
    const unsigned ticks = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 5000;
    const unsigned runs = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 11;
    if (ticks == 0 || runs == 0) {
        std::fprintf(stderr, "usage: %s [ticks per run > 0] [runs > 0]\n", argv[0]);
        return 2;
    }

    TBenchProgram program(argc, argv);
    QApplication::processEvents();
    SelectPlanets(true);
    fOrbits->mSettingsTimer1->trigger();

    // As while the orbit view is not open: its controls take the frame but are hidden.
    const TResult hidden = Measure(ticks, runs);
    // As while it is open: every trace pixel and marker move marks a region to repaint.
    fDraw->show();
    QApplication::processEvents();
    const TResult shown = Measure(ticks, runs);
    fDraw->hide();
    if (fOrbits->Run().State().Running)
        fOrbits->btStartClick(fOrbits->btStart);
    QApplication::processEvents();
    program.Close();

#ifdef __OPTIMIZE__
    const char* const optimised = "yes";
#else
    const char* const optimised = "no";
#endif
    std::printf("bodies: Sun + 9 planets, time step 1 day, platform %s\n",
                qPrintable(QApplication::platformName()));
    std::printf("runs: %u of %u ticks from Start (plus one warm-up run each), median shown\n",
                runs, ticks);
    std::printf("optimised build: %s\n", optimised);
    std::printf("hardware_concurrency: %u\n", std::thread::hardware_concurrency());
    Print("orbit view hidden:", hidden);
    Print("orbit view shown:", shown);
    std::printf("boxes answered: %u\n", program.Boxes);
    return 0;
}
