// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/number_font.h"

#include <QGlyphRun>
#include <QTextLayout>

namespace {

QList<QGlyphRun> LaidOut(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

bool SameGlyphs(const QList<QGlyphRun>& some, const QList<QGlyphRun>& others)
{
    if (some.size() != others.size())
        return false;
    for (qsizetype i = 0; i < some.size(); ++i)
        if (some[i].glyphIndexes() != others[i].glyphIndexes() ||
            some[i].positions() != others[i].positions())
            return false;
    return true;
}

} // namespace

QFont NumberTextFont(const QFont& font, const QString& before, const QString& after)
{
    // The font may come from an earlier choice.
    QFont shaped = font, unshaped = font;
    shaped.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping));
    unshaped.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    // Each digit between the fixed parts, then every pair of digits; the texts side by side
    // add pairs of their own, which can only make the check stricter.
    QString sample;
    for (char digit = '0'; digit <= '9'; ++digit)
        sample += before + QLatin1Char(digit) + after;
    sample += before;
    for (char first = '0'; first <= '9'; ++first)
        for (char second = '0'; second <= '9'; ++second) {
            sample += QLatin1Char(first);
            sample += QLatin1Char(second);
        }
    sample += after;
    return SameGlyphs(LaidOut(sample, shaped), LaidOut(sample, unshaped)) ? unshaped : shaped;
}
