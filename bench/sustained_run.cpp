// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// A sustained run of the program's own windows on a real display: all nine planets at the
// "    1 msec" timer interval, driven by the real QTimer in the real event loop, with every
// repaint carried out and flushed to the X server. Reports steps per second, the process's
// CPU time per step and its peak resident memory; with the view open, also the frames it
// painted: how many a second, how evenly spaced, and whether each showed a new step.
//
// Usage: sustained_run view|grid [seconds measured] [timer interval in ms: 1 (default) or 10]
//                      [--markers] [--without NAME,...]
//   view: the orbit view is open (modal, as "Show orbits" opens it); the main window is
//         inactive, so the grid is not refreshed.
//   grid: the orbit view stays closed and the main window active; the grid is refreshed
//         every tick while the plotting draws into the hidden view.
//   --markers: the planets move as markers, not as their pictures (Settings > "Use sized
//         planet images" off).
//   --without: the painting short cuts (ui/fast_paths.h) that are turned off, by name:
//         cells, tiles, captions, framecopy, bodies.
// Needs DISPLAY; bench/sustained_run.sh hosts it on Xvfb.

#include "bench/bench_program.h"
#include "bench/process_usage.h"
#include "ui/fast_paths.h"
#include "ui/orbit_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int WarmUpMilliseconds = 2000;

struct TSample {
    qint64 WallNanoseconds = 0;
    double Cpu = 0.0;
    std::uint32_t Steps = 0;
    long Waits = 0;  // the main thread's voluntary context switches so far
};

// The frames the orbit view paints, seen from its events: a repaint request delivered to
// the view paints all its changed controls in one pass, and the first paint after it
// starts a frame. Each frame notes its time and the step the run was at.
class TFrameLog : public QObject {
public:
    struct TFrame {
        qint64 Nanoseconds;
        std::uint32_t Step;
    };

    explicit TFrameLog(const QElapsedTimer& clock) : Clock(clock) {}
    void Begin() { Frames.clear(); Logging = true; }
    void End() { Logging = false; }

    void Print(double seconds) const
    {
        std::vector<double> gaps;
        unsigned unchanged = 0;
        for (std::size_t i = 1; i < Frames.size(); ++i) {
            gaps.push_back(double(Frames[i].Nanoseconds - Frames[i - 1].Nanoseconds) * 1e-6);
            unchanged += Frames[i].Step == Frames[i - 1].Step ? 1 : 0;
        }
        double mean = 0, squares = 0, longest = 0;
        unsigned over25 = 0;
        for (double gap : gaps) {
            mean += gap;
            longest = std::max(longest, gap);
            over25 += gap > 25 ? 1 : 0;
        }
        mean /= std::max<std::size_t>(gaps.size(), 1);
        for (double gap : gaps)
            squares += (gap - mean) * (gap - mean);
        const double deviation = std::sqrt(squares / std::max<std::size_t>(gaps.size(), 1));
        std::printf("frames per second: %.2f (%zu frames)\n", Frames.size() / seconds, Frames.size());
        std::printf("frame gaps: mean %.2f ms, standard deviation %.2f ms, max %.2f ms, "
                    "%u over 25 ms\n", mean, deviation, longest, over25);
        std::printf("frames without a new step: %u\n", unchanged);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!Logging)
            return false;
        if (event->type() == QEvent::UpdateRequest && watched == fDraw)
            Requested = true;
        else if (event->type() == QEvent::Paint && Requested &&
                 static_cast<QWidget*>(watched)->window() == fDraw) {
            Requested = false;
            Frames.push_back({Clock.nsecsElapsed(), fOrbits->Run().State().StepCount});
        }
        return false;
    }

private:
    const QElapsedTimer& Clock;
    std::vector<TFrame> Frames;
    bool Requested = false;
    bool Logging = false;
};

// Turns off the short cuts named, comma-separated; false on a name it does not know.
bool TurnOff(const char* names, TFastPaths& paths)
{
    const std::pair<const char*, bool TFastPaths::*> switches[] = {
        {"cells", &TFastPaths::CellPainter},
        {"tiles", &TFastPaths::GlyphTiles},
        {"captions", &TFastPaths::CaptionTiles},
        {"framecopy", &TFastPaths::FrameCopy},
        {"bodies", &TFastPaths::BodiesOnPicture}};
    for (const QString& name : QString::fromLocal8Bit(names).split(QLatin1Char(','))) {
        const auto named = std::find_if(std::begin(switches), std::end(switches),
                                        [&](const auto& entry) { return name == QLatin1String(entry.first); });
        if (named == std::end(switches))
            return false;
        paths.*(named->second) = false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool viewOpen = argc > 1 && std::strcmp(argv[1], "view") == 0;
    const bool gridMode = argc > 1 && std::strcmp(argv[1], "grid") == 0;
    int seconds = 20, interval = 1, numbers = 0;
    bool markers = false, understood = viewOpen || gridMode;
    QStringList turnedOff;
    TFastPaths paths;
    for (int i = 2; i < argc && understood; ++i) {
        if (std::strcmp(argv[i], "--markers") == 0) {
            markers = true;
        } else if (std::strcmp(argv[i], "--without") == 0 && i + 1 < argc) {
            understood = TurnOff(argv[++i], paths);
            turnedOff << QString::fromLocal8Bit(argv[i]);
        } else if (numbers++ == 0) {
            seconds = std::atoi(argv[i]);
            understood = seconds > 0;
        } else {
            interval = std::atoi(argv[i]);
            understood = interval == 1 || interval == 10;
        }
    }
    if (!understood) {
        std::fprintf(stderr,
                     "usage: %s view|grid [seconds measured > 0] [1|10] [--markers] [--without NAME,...]\n"
                     "  names: cells, tiles, captions, framecopy, bodies\n",
                     argv[0]);
        return 2;
    }

    TSample first, last;
    int activeSamples = 0, samples = 0;
    QElapsedTimer clock;
    TBenchProgram program(argc, argv, paths);
    TFrameLog frames(clock);
    QApplication::instance()->installEventFilter(&frames);
    fOrbits->activateWindow();
    clock.start();
    while (!fOrbits->isActiveWindow() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    auto sample = [&clock] {
        return TSample{clock.nsecsElapsed(), CpuSeconds(), fOrbits->Run().State().StepCount,
                       MainThreadWaits()};
    };
    // Whether the grid is being refreshed, looked at ten times a second.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++samples;
        activeSamples += fOrbits->IsDisplayActive() ? 1 : 0;
    });

    QTimer::singleShot(0, [&] {
        // As a user does it: All, Settings > Timer interval > "    1 msec", Start. The
        // check mark stands on "  10 msec" from the start, but 10 ms only comes by
        // choosing it after another interval.
        fOrbits->btAll->click();
        fOrbits->mSettingsTimer1->trigger();
        if (interval == 10)
            fOrbits->mSettingsTimer10->trigger();
        if (markers)
            fOrbits->mSettingsImages->trigger();
        fOrbits->btStart->click();
        QTimer::singleShot(WarmUpMilliseconds, Qt::PreciseTimer, [&] {
            first = sample();
            frames.Begin();
            watch.start(100);
            QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, [&] {
                last = sample();
                frames.End();
                watch.stop();
                fOrbits->btStart->click();  // Stop
                if (fDraw->isVisible())
                    fDraw->btClose->click();
                QCoreApplication::quit();
            });
        });
        if (viewOpen)
            fOrbits->btOrbits->click();  // opens the view modally until the end
    });
    QApplication::exec();
    program.Close();

    const double wall = double(last.WallNanoseconds - first.WallNanoseconds) * 1e-9;
    const std::uint32_t steps = last.Steps - first.Steps;
    const double cpu = last.Cpu - first.Cpu;
    std::printf("configuration: %s\n", viewOpen ? "orbit view open (grid not refreshed)"
                                                : "orbit view closed, main window active (grid refreshed)");
    std::printf("planets shown as: %s; short cuts turned off: %s\n", markers ? "markers" : "pictures",
                turnedOff.isEmpty() ? "none" : qPrintable(turnedOff.join(QLatin1Char(','))));
    std::printf("platform: %s, hardware_concurrency: %u\n",
                qPrintable(QApplication::platformName()), std::thread::hardware_concurrency());
    std::printf("measured: %.2f s after %.1f s of warm-up, steps %u to %u\n", wall,
                WarmUpMilliseconds / 1000.0, first.Steps, last.Steps);
    std::printf("timer interval: %d ms, screen refresh: %.2f Hz\n", interval,
                QGuiApplication::primaryScreen()->refreshRate());
    std::printf("grid refreshed in %d of %d samples\n", activeSamples, samples);
    std::printf("steps per second: %.1f\n", steps / wall);
    std::printf("CPU per step: %.1f us (CPU %.2f s, %.1f %% of one core)\n", 1e6 * cpu / steps, cpu,
                100 * cpu / wall);
    std::printf("main thread's voluntary context switches per second: %.1f\n",
                double(last.Waits - first.Waits) / wall);
    if (viewOpen)
        frames.Print(wall);
    const long peak = StatusKilobytes("VmHWM");
    std::printf("peak RSS (VmHWM): %.1f MB (%.1f MiB), VmRSS at end %.1f MiB\n", peak * 1.024e-3,
                peak / 1024.0, StatusKilobytes("VmRSS") / 1024.0);
    std::printf("boxes answered: %u\n", program.Boxes);
    return 0;
}
