// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "simulation/exact_text.h"

#include <charconv>

void AppendExactText(std::string& text, double value)
{
    // to_chars without a precision is the shortest round trip, and it ignores the locale.
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end.ptr);
}

std::string ExactText(double value)
{
    std::string text;
    AppendExactText(text, value);
    return text;
}

void AppendCount(std::string& text, std::uint64_t value)
{
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
