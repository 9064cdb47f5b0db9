// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Numbers for files and tables that other programs read back: the shortest text that
// reads back to the same double, with '.' as the decimal point whatever the locale.

#include <cstdint>
#include <string>

// Appends 149599993856, 1.98892e+30, -35020, 0.5; "-0", "inf" and "nan" as such.
void AppendExactText(std::string& text, double value);
std::string ExactText(double value);
// Appends a count (a step, a number of days) in plain digits.
void AppendCount(std::string& text, std::uint64_t value);
