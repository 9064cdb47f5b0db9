// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <algorithm>
#include <vector>

// The middle figure of several runs: one run disturbed by the machine moves it little.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}
