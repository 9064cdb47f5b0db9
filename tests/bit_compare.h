// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Bit-for-bit comparison of doubles, vectors and snapshots, with messages that show both
// values in decimal and hexadecimal form.

#include "physics/body.h"

#include <QString>
#include <QtTest>

#include <cstdio>
#include <cstring>

inline bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline QString Bits(double value)
{
    // QString::asprintf has no hexadecimal floating point; the C library has.
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (%a)", value, value);
    return QString::fromLatin1(text);
}

// Empty when the two are identical to the bit, otherwise the first field that differs.
inline QString Difference(const TOrbitInfo& actual, const TOrbitInfo& expected)
{
    if (actual.Name != expected.Name)
        return QStringLiteral("Name: \"%1\" != \"%2\"")
            .arg(QString::fromStdString(actual.Name), QString::fromStdString(expected.Name));
    const struct {
        const char* Field;
        double Actual;
        double Expected;
    } fields[] = {
        {"Mass", actual.Mass, expected.Mass},
        {"Volume", actual.Volume, expected.Volume},
        {"Period", actual.Period, expected.Period},
        {"PositionX", actual.PositionX, expected.PositionX},
        {"PositionY", actual.PositionY, expected.PositionY},
        {"VelocityX", actual.VelocityX, expected.VelocityX},
        {"VelocityY", actual.VelocityY, expected.VelocityY},
    };
    for (const auto& f : fields)
        if (!SameBits(f.Actual, f.Expected))
            return QStringLiteral("%1 of %2: %3 != %4")
                .arg(f.Field, QString::fromStdString(expected.Name), Bits(f.Actual), Bits(f.Expected));
    if (actual.Color != expected.Color)
        return QStringLiteral("Color: %1 != %2").arg(actual.Color).arg(expected.Color);
    return {};
}

inline QString Difference(const TVector& actual, const TVector& expected)
{
    if (!SameBits(actual.X, expected.X))
        return QStringLiteral("X: %1 != %2").arg(Bits(actual.X), Bits(expected.X));
    if (!SameBits(actual.Y, expected.Y))
        return QStringLiteral("Y: %1 != %2").arg(Bits(actual.Y), Bits(expected.Y));
    return {};
}

#define COMPARE_BITS(actual, expected)                                                   \
    do {                                                                                 \
        const QString difference_ = Difference((actual), (expected));                   \
        QVERIFY2(difference_.isEmpty(), qPrintable(difference_));                        \
    } while (false)

#define COMPARE_DOUBLE_BITS(actual, expected)                                            \
    do {                                                                                 \
        const double actual_ = (actual);                                                 \
        const double expected_ = (expected);                                             \
        QVERIFY2(SameBits(actual_, expected_),                                           \
                 qPrintable(QStringLiteral(#actual ": %1 != %2")                         \
                                .arg(Bits(actual_), Bits(expected_))));                  \
    } while (false)
