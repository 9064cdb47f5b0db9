// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "simulation/run.h"

// Writes into a run's state, for states a real run reaches only after years of steps (the
// step count's limit) or never (two bodies at one point).
struct TRunProbe {
    static TRunState& State(TRun& run) { return run.S; }
    // The run a window owns; a template, so that this header needs no window.
    template <class Window>
    static TRunState& StateOf(Window& window)
    {
        return State(window.CurrentRun);
    }
};
