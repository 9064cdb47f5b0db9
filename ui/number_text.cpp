#include "ui/number_text.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// snprintf writes with a point in the "C" locale the program runs its C library in;
// only the separators are taken from the regional settings.
QString Localised(const char* text, const QString& groupSeparator)
{
    const QLocale locale;
    const QString decimalPoint = locale.decimalPoint();
    const char* point = std::strchr(text, '.');
    const char* integerEnd = point ? point : text + std::strlen(text);
    QString result;
    result.reserve(24);
    const char* digits = text;
    if (*digits == '-')
        result += QLatin1Char(*digits++);
    for (const char* c = digits; c < integerEnd; ++c) {
        result += QLatin1Char(*c);
        const auto remaining = integerEnd - c - 1;
        if (!groupSeparator.isEmpty() && remaining > 0 && remaining % 3 == 0)
            result += groupSeparator;
    }
    if (point) {
        result += decimalPoint;
        result += QLatin1String(point + 1);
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
    // to_chars rounds exactly as printf's "%.5E" does, at a fraction of its cost; the grid
    // writes forty of these every tick.
    char text[32];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, 5);
    *end.ptr = '\0';
    *std::strchr(text, 'e') = 'E';
    QString result = QString::fromLatin1(text, end.ptr - text);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        result.replace(QLatin1Char('.'), point);
    return result;
}

QString GroupedFixedText(double value)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    char text[400];
    std::snprintf(text, sizeof text, "%.3f", value);
    const QLocale locale;
    const bool grouped = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
    return Localised(text, grouped ? locale.groupSeparator() : QString());
}

QString GeneralText(double value)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return Localised(text, QString());
}
