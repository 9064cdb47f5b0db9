// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// The command line of trelmaris-table: what to run and how to print it.

#include "simulation/catalogue.h"

#include <QString>
#include <QStringList>

#include <cstdint>

enum class TTableFormat { Csv, Tsv };

struct TTableOptions {
    // As the main window ticks them at start: Mercury to Mars.
    TPlanetTable<bool> Planets{false, true, true, true, true};
    std::uint32_t TimeStep = 1;  // days
    std::uint32_t Steps = 0;     // the last step printed; 0 until given
    std::uint32_t Every = 1;
    TTableFormat Format = TTableFormat::Csv;
    bool Events = false;
};

enum class TTableAction { Run, Help, Version, Error };

struct TTableCommand {
    TTableAction Action = TTableAction::Error;
    TTableOptions Options;
    QString Error;  // one line, for Error
};

// arguments as main receives them, the program's name first.
TTableCommand ParseTableCommand(const QStringList& arguments);

QString TableUsage();
QString TableVersion();
