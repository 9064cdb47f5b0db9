// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "ui/fast_paths.h"

#include <memory>

class TfOrbits;
class TfDraw;
class TfHelp;

// The program's three windows, created in start-up order and reachable through
// fOrbits, fDraw and fHelp for as long as this object lives.
class TProgramWindows {
public:
    // The painting short cuts are on unless a benchmark asks otherwise.
    explicit TProgramWindows(const TFastPaths& paths = {});
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

private:
    std::unique_ptr<TfOrbits> Orbits;
    std::unique_ptr<TfDraw> Draw;
    std::unique_ptr<TfHelp> Help;
};

// Installs the physics' error reporter and the application icon; needs a QApplication.
void InstallProgramServices();

int RunProgram(int argc, char* argv[]);
