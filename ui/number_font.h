// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <QFont>
#include <QString>

// The font for texts that are a fixed part and a decimal number, laid out anew every frame:
// the font told to skip shaping where that lays out every such text as shaping does, and
// otherwise told to shape. Shaping is most of a short text's layout, and in a font whose
// kerning and ligatures leave the digits and their neighbours alone it changes nothing.
// Checked on the fixed parts around every digit and every pair of digits.
QFont NumberTextFont(const QFont& font, const QString& before, const QString& after = QString());
