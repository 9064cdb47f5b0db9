// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <QString>

// Number texts with the decimal and thousands separators of the user's regional settings
// (the default QLocale, so that tests can switch locales with QLocale::setDefault). The
// digits never depend on the C library's locale.

// Six significant digits: 5.97240E+24, -3.50200E+04; zero of either sign is 0.00000E+00.
QString ExponentText(double value);
// Three decimals with grouped integer digits: 4,332.589.
QString GroupedFixedText(double value);
// Up to 15 significant digits, no grouping, no trailing zeros: 365.256, 60189.
QString GeneralText(double value);
