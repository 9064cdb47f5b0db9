// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// A run printed as a table: the same run class and rules as the window, with the rows
// streamed out as they come, so that memory stays flat however long the run.

#include "table/table_options.h"

#include <cstdio>

enum TTableStatus { TableDone = 0, TableWriteFailed = 1, TableRejected = 2 };

// Writes the table (or the events) to out; the program's rejection texts, a failure to
// write and, when progress is true, a progress bar go to err.
TTableStatus WriteTable(const TTableOptions& options, std::FILE* out, std::FILE* err, bool progress);
