// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// One run of the simulation, from Start to Stop: the bodies, their snapshots, the step
// count, the time step and the plot scale, and the rules that set them.

#include "physics/body.h"
#include "simulation/catalogue.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// What Start reads of the settings.
struct TStartRequest {
    TPlanetTable<bool> Planets{};   // ticked, by catalogue number; entry 0 unused
    bool WeekStep = false;          // "1 week" carries the check mark
    bool MonthStep = false;         // "1 month" carries the check mark
    bool ShowOrbits = true;         // "Display planet orbits"
    bool OrbitWarningsOff = false;  // "Turn orbit drawing warnings off"
    bool SameScaling = true;        // "Use same horiz. and vert. scaling"
};

// What Start asks the user to see: a rejection ends Start, a warning is advice only.
struct TStartOutcome {
    QString Rejection;  // the "Invalid selection" box's text, or empty
    QString Warning;    // the "Improper orbit display" box's text, or empty
    bool Accepted() const { return Rejection.isEmpty(); }
};

struct TRunState {
    std::uint32_t PlanetCount = 0;
    std::uint32_t BodyCount = 0;
    std::uint32_t StepCount = 0;
    std::uint32_t TimeStep = 1;  // days
    std::uint32_t TimeStepSeconds = 0;
    std::int32_t SunSize = 0;
    QString TimeUnit;
    double ScaleX = 0.0;  // pixels per metre
    double ScaleY = 0.0;
    bool Running = false;
    std::vector<std::uint32_t> PlanetNumbers;  // by body index; the Sun's is 0
    std::vector<std::unique_ptr<TBody>> Bodies;
    std::vector<TOrbitInfo> OrbitInfos;
};

class TRun {
public:
    const TRunState& State() const { return S; }

    // The time step in days (1, 7 or 30) that the next Start uses.
    void SetTimeStep(std::uint32_t days) { S.TimeStep = days; }

    // Makes the bodies and checks the selection; when it is accepted, the run is live at
    // step 1 with its snapshots, scale, Sun size, time unit and time step in seconds.
    // When it is rejected, the counts and list lengths describe the rejected selection.
    TStartOutcome Start(const TStartRequest& request);
    // One time step: the count, the bodies' motion and their fresh snapshots.
    void Step();
    void Stop() { S.Running = false; }
    // The list keeps its length; its entries hold no body until the next Start.
    void FreeBodies();

private:
    friend struct TRunProbe;  // tests set up states a real run reaches only after years

    TRunState S;
};
