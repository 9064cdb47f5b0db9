// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Reads back the shortest round-trip texts of the table and the CSV, exactly and whatever
// the locale; anything else ends the test run with the text it could not read.

#include <QByteArray>
#include <QtGlobal>

#include <charconv>

inline double ReadExact(const QByteArray& text)
{
    double value = 0.0;
    const auto end = std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (end.ec != std::errc() || end.ptr != text.constData() + text.size())
        qFatal("not a number: %s", text.constData());
    return value;
}
