// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// The start-up the benchmarks of the program's windows share: the application object, the
// program's services, every message box answered at once, and the program's windows with
// the main window shown.

#include "bench/answer_boxes.h"
#include "ui/main_window.h"
#include "ui/program.h"

#include <QApplication>

#include <optional>

class TBenchProgram {
public:
    TBenchProgram(int& argc, char** argv, const TFastPaths& paths = {}) : Application(argc, argv)
    {
        QApplication::setQuitOnLastWindowClosed(false);
        InstallProgramServices();
        AnswerBoxesAtOnce(Boxes);
        Windows.emplace(paths);
        fOrbits->show();
    }
    ~TBenchProgram() { Close(); }
    TBenchProgram(const TBenchProgram&) = delete;
    TBenchProgram& operator=(const TBenchProgram&) = delete;

    // Closes the windows; boxes are no longer answered.
    void Close()
    {
        Windows.reset();
        SetMessageHandler({});
    }
    unsigned Boxes = 0;  // answered so far

private:
    QApplication Application;
    std::optional<TProgramWindows> Windows;
};
