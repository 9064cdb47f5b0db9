// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/number_text.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The default locale's separators. QLocale builds them as new strings on every request,
// and for the system locale asks the system each time; the grid needs them forty times a
// tick, so they are looked up again only when the default locale has changed. Noticing
// that costs one copy of the default locale's shared handle and a comparison.
struct TSeparators {
    QLocale Locale;
    QString DecimalPoint;
    QString Group;  // empty where numbers are written without grouping
};

TSeparators SeparatorsOf(const QLocale& locale)
{
    const bool grouped = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
    return {locale, locale.decimalPoint(), grouped ? locale.groupSeparator() : QString()};
}

const TSeparators& Separators()
{
    thread_local TSeparators cached = SeparatorsOf(QLocale());
    const QLocale current;
    if (current != cached.Locale)
        cached = SeparatorsOf(current);
    return cached;
}

// Room for the fixed form of the largest double: 309 integer digits, a sign, the point
// and three decimals.
constexpr int FixedTextSize = std::numeric_limits<double>::max_exponent10 + 8;

// to_chars writes as printf does in the "C" locale, whatever locale the C library runs
// in (the application object sets it from LANG and LC_ALL). Its point becomes the
// locale's decimal separator, and with a group separator given the integer digits are
// grouped in threes. The text is measured first and written into one allocation.
QString Localised(const char* first, const char* last, const QString& decimalPoint,
                  const QString& group = QString())
{
    const char* digits = *first == '-' ? first + 1 : first;
    const char* integerEnd = std::find_if(digits, last, [](char c) { return c < '0' || c > '9'; });
    const char* point = std::find(integerEnd, last, '.');
    const auto groups = group.isEmpty() ? 0 : (integerEnd - digits - 1) / 3;
    auto size = (last - first) + groups * group.size();
    if (point != last)
        size += decimalPoint.size() - 1;

    QString result(static_cast<qsizetype>(size), Qt::Uninitialized);
    QChar* out = result.data();
    auto copy = [&out](const char* from, const char* to) {
        while (from < to)
            *out++ = QLatin1Char(*from++);
    };
    auto insert = [&out](const QString& text) {
        out = std::copy(text.cbegin(), text.cend(), out);
    };
    copy(first, digits);
    for (const char* c = digits; c < integerEnd; ++c) {
        *out++ = QLatin1Char(*c);
        const auto remaining = integerEnd - c - 1;
        if (groups > 0 && remaining > 0 && remaining % 3 == 0)
            insert(group);
    }
    copy(integerEnd, point);
    if (point != last) {
        insert(decimalPoint);
        copy(point + 1, last);
    }
    return result;
}

QString NonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

QString ExponentText(double value)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    if (value == 0.0)
        value = 0.0;  // a negative zero prints as zero
    // As printf's "%.5E": "-1.23456e-308" at the longest.
    char text[32];
    char* end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 5).ptr;
    *std::find(text, end, 'e') = 'E';
    return Localised(text, end, Separators().DecimalPoint);
}

QString GroupedFixedText(double value)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // As printf's "%.3f".
    char text[FixedTextSize];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    const TSeparators& separators = Separators();
    return Localised(text, end, separators.DecimalPoint, separators.Group);
}

QString GeneralText(double value)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // As printf's "%.15g": "-1.23456789012345e-308" at the longest.
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    return Localised(text, end, Separators().DecimalPoint);
}
