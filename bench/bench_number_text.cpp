// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// Cost of one number text, against the bare locale-free conversion of its digits in the
// same run: the gap is the separators and the string. Also what noticing a change of the
// default locale costs on every call, what asking QLocale for the separators on every
// call would cost instead, the first text after a change, and the forty position and
// velocity texts the grid writes every tick.
//
// Runs in the locale of the environment, as the program does:
//   LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LOCPATH=build/locales build/bench/bench_number_text
//
// Usage: bench_number_text [calls per run] [runs]

#include "bench/median.h"
#include "ui/number_text.h"
#include "ui/results_grid.h"

#include <QCoreApplication>
#include <QLocale>

#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Keeps results alive so that the compiler can't drop the work.
volatile qsizetype Sink = 0;

// Median nanoseconds per call of work(i), over runs of `calls` calls after a warm-up run.
template <class Work>
double NanosecondsPerCall(unsigned calls, unsigned runs, Work work)
{
    std::vector<double> figures;
    for (unsigned run = 0; run <= runs; ++run) {
        const auto start = TClock::now();
        for (unsigned i = 0; i < calls; ++i)
            work(i);
        const double ns = std::chrono::duration<double, std::nano>(TClock::now() - start).count();
        if (run > 0)
            figures.push_back(ns / calls);
    }
    return Median(figures);
}

// Positions and speeds of the size a run shows, a different one every call.
double Value(unsigned i)
{
    return (i % 2 ? -1.0 : 1.0) * (1.49599e11 + 7919.0 * i);
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned calls = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 200000;
    const unsigned runs = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 11;
    if (calls == 0 || runs == 0) {
        std::fprintf(stderr, "usage: %s [calls per run > 0] [runs > 0]\n", argv[0]);
        return 2;
    }
    // Sets the C library's locale from the environment, as the program's QApplication does.
    QCoreApplication application(argc, argv);

    const double digits = NanosecondsPerCall(calls, runs, [](unsigned i) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, Value(i),
                                       std::chars_format::scientific, 5);
        Sink += end.ptr - text;
    });
    const double exponent = NanosecondsPerCall(calls, runs, [](unsigned i) {
        Sink += ExponentText(Value(i)).size();
    });
    const double fixed = NanosecondsPerCall(calls, runs, [](unsigned i) {
        Sink += GroupedFixedText(4332.589 + i).size();
    });
    const double general = NanosecondsPerCall(calls, runs, [](unsigned i) {
        Sink += GeneralText(365.256 + i).size();
    });
    const QLocale seen;
    const double check = NanosecondsPerCall(calls, runs, [&seen](unsigned) {
        Sink += QLocale() != seen;
    });
    const double separators = NanosecondsPerCall(calls, runs, [](unsigned) {
        const QLocale locale;
        Sink += locale.decimalPoint().size() + locale.groupSeparator().size();
    });
    const double tick = NanosecondsPerCall(calls / 40, runs, [](unsigned i) {
        for (unsigned cell = 0; cell < 40; ++cell)
            Sink += MotionCellText(Value(i * 40 + cell)).size();
    });

    // Every call after a change of the default locale, and the change alone.
    const QLocale system = QLocale::system();
    const QLocale other = system.language() == QLocale::German
                              ? QLocale(QLocale::French, QLocale::France)
                              : QLocale(QLocale::German, QLocale::Germany);
    const double change = NanosecondsPerCall(calls / 10, runs, [&](unsigned i) {
        QLocale::setDefault(i % 2 ? other : system);
    });
    const double afterChange = NanosecondsPerCall(calls / 10, runs, [&](unsigned i) {
        QLocale::setDefault(i % 2 ? other : system);
        Sink += ExponentText(Value(i)).size();
    });
    QLocale::setDefault(system);

#ifdef __OPTIMIZE__
    const char* const optimised = "yes";
#else
    const char* const optimised = "no";
#endif
    std::printf("process locale: %s (Qt: %s)\n", std::setlocale(LC_NUMERIC, nullptr),
                qPrintable(system.name()));
    std::printf("runs: %u of %u calls (plus one warm-up run each), median shown\n", runs, calls);
    std::printf("optimised build: %s\n", optimised);
    std::printf("hardware_concurrency: %u\n", std::thread::hardware_concurrency());
    std::printf("per call, ns, and as a multiple of the bare digits:\n");
    auto row = [digits](const char* what, double ns) {
        std::printf("  %-52s %8.1f  %6.2f\n", what, ns, ns / digits);
    };
    row("digits only: to_chars, scientific, 5 decimals", digits);
    row("ExponentText", exponent);
    row("GroupedFixedText", fixed);
    row("GeneralText", general);
    row("noticing a change: QLocale() and a comparison", check);
    row("what that saves: QLocale's two separators per call", separators);
    row("QLocale::setDefault alone", change);
    row("QLocale::setDefault, then ExponentText", afterChange);
    std::printf("grid texts of one tick (40 MotionCellText): %.2f us\n", tick / 1000.0);
    return 0;
}
