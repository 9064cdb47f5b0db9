// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// Number texts: the forms themselves under locales set with QLocale::setDefault, their
// digits against the C library's printf, and everything the user reads (grid cells,
// status line, step box, revolution message) under the process locale that ctest sets
// from LANG and LC_ALL, as a user's session sets it for the program.

#include "simulation/catalogue.h"
#include "test_support.h"
#include "ui/number_text.h"
#include "ui/plotting.h"
#include "ui/results_grid.h"

#include <QLocale>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>

namespace {

// Checks the number texts shown to the user in two ways. One set of tests puts a chosen locale in
// place with QLocale::setDefault and compares fixed values, or a large sweep of doubles, with
// known text or with printf. The other set leaves the system locale as default and compares
// against tables indexed by the process locale, first through the text functions and then through
// the grid, status line, step box and message box. initTestCase has to run first, because it fills
// ProcessLocale, which the data functions of the second set use to pick their expected texts. The
// default locale is state shared by all tests, so cleanup puts it back after each one.
enum class TForm { Exponent, GroupedFixed, General };

}

// Lets TForm travel through QTest's data columns, which hold their values as Qt metatypes. The
// macro specializes a Qt template, so it has to stand at global scope, after the enum and outside
// the unnamed namespace.
Q_DECLARE_METATYPE(TForm)

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest runs this after every test function and every data row. Without it, a locale set by
    // one test would still be the default in formsInProcessLocale, which expects the system's.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void exponentForm_data();
    void exponentForm();
    void groupedFixedForm_data();
    void groupedFixedForm();
    void generalForm_data();
    void generalForm();
    void periodCell_data();
    void periodCell();
    void motionCell_data();
    void motionCell();
    void digitsMatchPrintf_data();
    void digitsMatchPrintf();
    void formsFollowDefaultLocaleChanges();

    void formsInProcessLocale_data();
    void formsInProcessLocale();
    void gridInProcessLocale_data();
    void gridInProcessLocale();
    void stepTextsInProcessLocale();
    void revolutionMessageInProcessLocale_data();
    void revolutionMessageInProcessLocale();

private:
    // Qt's name of the locale the process runs in: "C", "de_DE", "fr_FR" or "en_US".
    QString ProcessLocale;
};

namespace {

// Language and territory are both spelled out, so these separators don't depend on the environment
// the test runs in.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

// Lets table-driven tests choose the function by a data value. There is no default label, so a
// compiler can warn about an enumerator that isn't handled; until it is, such a value would end up
// in GeneralText.
QString Text(TForm form, double value)
{
    switch (form) {
    case TForm::Exponent:
        return ExponentText(value);
    case TForm::GroupedFixed:
        return GroupedFixedText(value);
    case TForm::General:
        break;
    }
    return GeneralText(value);
}

// The locale the environment asks the C library for numbers: LC_ALL, else LC_NUMERIC,
// else LANG, else "C".
QByteArray RequestedLocale()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, as it does for setlocale. With
        // LC_ALL="" and LANG=de_DE.UTF-8 the result is "de_DE.UTF-8".
        if (value && *value)
            return value;
    }
    return "C";
}

// printf's text in the "C" locale, whatever locale the process runs in.
QString CPrintf(const char* format, double value)
{
    // Created on the first call and kept for the whole run, since the sweep calls this function
    // for several hundred thousand values.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    // uselocale switches only the calling thread and returns what was in force. It must be put
    // back after the snprintf, or later code in this thread would run with "C" instead of the
    // process locale.
    const locale_t previous = uselocale(c);
    // The longest text needed is the negative largest double under %.3f: a sign, 309 digits, a
    // point and three decimals, 314 characters plus the terminating null.
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    uselocale(previous);
    return QString::fromLatin1(text);
}

// An input without its expected text: that depends on the locale and is found at the same index in
// TLocaleTexts::Texts.
struct TFormCase {
    const char* Name;
    TForm Form;
    double Value;
};

// The order is part of the data. Adding, removing or moving a case means doing the same in every
// row of FormTexts, or values get compared with the texts of their neighbours.
const TFormCase FormCases[] = {
    {"exponent, Earth's mass", TForm::Exponent, 5.9724e24},
    {"exponent, negative speed", TForm::Exponent, -35020.0},
    {"exponent, negative exponent", TForm::Exponent, 0.000012345678},
    {"exponent, zero", TForm::Exponent, 0.0},
    {"exponent, negative zero", TForm::Exponent, -0.0},
    {"grouped fixed, Mercury", TForm::GroupedFixed, 87.969},
    {"grouped fixed, Jupiter", TForm::GroupedFixed, 4332.589},
    {"grouped fixed, Pluto", TForm::GroupedFixed, 90560.0},
    {"grouped fixed, negative millions", TForm::GroupedFixed, -1234567.0},
    {"grouped fixed, zero", TForm::GroupedFixed, 0.0},
    {"general, Earth", TForm::General, 365.256},
    {"general, Jupiter, no grouping", TForm::General, 4332.589},
    {"general, Neptune, no decimals", TForm::General, 60189.0},
    {"general, negative", TForm::General, -0.5},
    {"general, zero", TForm::General, 0.0},
};
// Sizes the Texts arrays. A row with too many texts then fails to compile, but a row with too few
// still compiles and ends in null pointers.
constexpr std::size_t FormCaseCount = sizeof FormCases / sizeof FormCases[0];

// The texts of FormCases, in their order, for each process locale. The French group
// separator is a narrow no-break space. Under LC_ALL=C the system locale has a point and
// groups with a comma, where QLocale::c() does not group.
struct TLocaleTexts {
    // Spelled as QLocale::name() gives it, without an encoding: "de_DE", not "de_DE.UTF-8".
    const char* Locale;
    const char16_t* Texts[FormCaseCount];
};

// Two values show the rounding and the grouping: 0.000012345678 is 1.2345678E-05, which rounds to
// 1.23457E-05 at five decimals, and -1234567 is split from the right into -1, 234 and 567. The
// general form takes the locale's decimal separator but no group separator.
const TLocaleTexts FormTexts[] = {
    {"C",
     {u"5.97240E+24", u"-3.50200E+04", u"1.23457E-05", u"0.00000E+00", u"0.00000E+00",
      u"87.969", u"4,332.589", u"90,560.000", u"-1,234,567.000", u"0.000",
      u"365.256", u"4332.589", u"60189", u"-0.5", u"0"}},
    {"en_US",
     {u"5.97240E+24", u"-3.50200E+04", u"1.23457E-05", u"0.00000E+00", u"0.00000E+00",
      u"87.969", u"4,332.589", u"90,560.000", u"-1,234,567.000", u"0.000",
      u"365.256", u"4332.589", u"60189", u"-0.5", u"0"}},
    {"de_DE",
     {u"5,97240E+24", u"-3,50200E+04", u"1,23457E-05", u"0,00000E+00", u"0,00000E+00",
      u"87,969", u"4.332,589", u"90.560,000", u"-1.234.567,000", u"0,000",
      u"365,256", u"4332,589", u"60189", u"-0,5", u"0"}},
    {"fr_FR",
     {u"5,97240E+24", u"-3,50200E+04", u"1,23457E-05", u"0,00000E+00", u"0,00000E+00",
      u"87,969", u"4\u202F332,589", u"90\u202F560,000", u"-1\u202F234\u202F567,000", u"0,000",
      u"365,256", u"4332,589", u"60189", u"-0,5", u"0"}},
};

// A grid cell of the run of Venus, Earth, Jupiter and Pluto: columns 1 Sun, 2 Venus,
// 3 Earth, 4 Jupiter, 5 Pluto.
struct TCellCase {
    const char* Name;
    // Counts the columns of the run, not the planets' own numbers: Jupiter is planet 5 but sits in
    // column 4, because only the ticked planets get a column.
    int Column;
    // The rows used are 1 mass, 2 volume, 3 period, 4 and 5 position X and Y, and 7 velocity Y.
    int Row;
};

// Covers each kind of cell with the signs that matter to its layout: positive, zero and negative
// motion values, and periods with and without a group separator. The order must match the rows of
// CellTexts.
const TCellCase CellCases[] = {
    {"Sun's mass", 1, 1},
    {"Earth's mass", 3, 1},
    {"Earth's volume", 3, 2},
    {"Venus's period", 2, 3},
    {"Earth's period", 3, 3},
    {"Jupiter's period", 4, 3},
    {"Pluto's period", 5, 3},
    {"Sun's position X, zero", 1, 4},
    {"Earth's position X", 3, 4},
    {"Earth's position Y, zero", 3, 5},
    {"Venus's velocity Y, negative", 2, 7},
    {"Pluto's velocity Y", 5, 7},
};
constexpr std::size_t CellCaseCount = sizeof CellCases / sizeof CellCases[0];

struct TLocaleCells {
    const char* Locale;
    const char16_t* Texts[CellCaseCount];
};

// The leading spaces are part of what is tested. Periods are padded on the left to 12 characters,
// so 224.701 gets five spaces. A positive value in exponent form gets one space where a negative
// one has its sign, which makes both 12 wide, while zero gets none and stays at 11.
const TLocaleCells CellTexts[] = {
    {"C",
     {u" 1.98892E+30", u" 5.97240E+24", u" 1.08321E+12", u"     224.701", u"     365.256",
      u"   4,332.589", u"  90,560.000", u"0.00000E+00", u" 1.49600E+11", u"0.00000E+00",
      u"-3.50200E+04", u" 4.67000E+03"}},
    {"en_US",
     {u" 1.98892E+30", u" 5.97240E+24", u" 1.08321E+12", u"     224.701", u"     365.256",
      u"   4,332.589", u"  90,560.000", u"0.00000E+00", u" 1.49600E+11", u"0.00000E+00",
      u"-3.50200E+04", u" 4.67000E+03"}},
    {"de_DE",
     {u" 1,98892E+30", u" 5,97240E+24", u" 1,08321E+12", u"     224,701", u"     365,256",
      u"   4.332,589", u"  90.560,000", u"0,00000E+00", u" 1,49600E+11", u"0,00000E+00",
      u"-3,50200E+04", u" 4,67000E+03"}},
    {"fr_FR",
     {u" 1,98892E+30", u" 5,97240E+24", u" 1,08321E+12", u"     224,701", u"     365,256",
      u"   4\u202F332,589", u"  90\u202F560,000", u"0,00000E+00", u" 1,49600E+11",
      u"0,00000E+00", u"-3,50200E+04", u" 4,67000E+03"}},
};

// The row of a table for the locale, or none.
template <class Table>
const auto* RowFor(const Table& table, const QString& locale)
{
    // The result points into the table itself, so it stays valid as long as the table does; both
    // tables last for the whole run.
    for (const auto& row : table)
        if (locale == QLatin1String(row.Locale))
            return &row;
    // The cast gives this return the same pointer type as the one in the loop. A plain nullptr has
    // a type of its own, and the deduced return type would not compile.
    return static_cast<decltype(&table[0])>(nullptr);
}

} // namespace

// The application object has set the C library's locale from the environment. A locale
// that isn't installed leaves it in "C" without a word, and every test here would then
// pass without meeting the locale it is meant for: that is a failure, not a skip.
void TestNumberText::initTestCase()
{
    const QByteArray requested = RequestedLocale();
    // A null second argument only asks for the current name. It is copied into a QByteArray
    // because a later setlocale call may overwrite the C library's string.
    const QByteArray numeric = std::setlocale(LC_NUMERIC, nullptr);
    // If LC_ALL=de_DE.UTF-8 isn't installed, numeric is still "C" and differs from the request. A
    // failure in initTestCase keeps QTest from running the other tests.
    QVERIFY2(numeric == requested,
             qPrintable(QString("the environment asks for the locale %1, but the C library runs in "
                                "%2: %1 is not installed. The build generates it into "
                                "build/locales; point LOCPATH there.")
                            .arg(requested, numeric)));
    // Qt and the C library each have their own locale data, so equal locale names don't prove
    // equal separators. The C library's text is in the locale's encoding, hence fromLocal8Bit.
    const QString cPoint = QString::fromLocal8Bit(std::localeconv()->decimal_point);
    QCOMPARE(cPoint, QLocale::system().decimalPoint());
    ProcessLocale = QLocale::system().name();
    // Both tables are checked here, so the data functions can count on finding a row for
    // ProcessLocale.
    QVERIFY2(RowFor(FormTexts, ProcessLocale) && RowFor(CellTexts, ProcessLocale),
             qPrintable(QString("no texts are tabled for the locale %1; run this under one of "
                                "C, de_DE.UTF-8, fr_FR.UTF-8 or en_US.UTF-8, as ctest does")
                            .arg(ProcessLocale)));
    qInfo("process locale %s, decimal separator '%s' for Qt and the C library",
          numeric.constData(), qPrintable(cPoint));
}

void TestNumberText::exponentForm_data()
{
    // The values streamed into each row must follow these columns in order and in exact type, and
    // QFETCH must name the same type.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Earth's mass") << English << 5.9724e24 << "5.97240E+24";
    // The value is 1.49599993856E+11, so rounding to five decimals carries through the nines to
    // 1.49600.
    QTest::newRow("one AU") << English << 149599993856.0 << "1.49600E+11";
    QTest::newRow("negative, no space") << English << -35020.0 << "-3.50200E+04";
    QTest::newRow("small value") << English << 0.000012345678 << "1.23457E-05";
    QTest::newRow("zero") << English << 0.0 << "0.00000E+00";
    QTest::newRow("negative zero") << English << -0.0 << "0.00000E+00";
    QTest::newRow("three-digit exponent") << English << 1.5e100 << "1.50000E+100";
    QTest::newRow("German separator") << German << 5.9724e24 << "5,97240E+24";
    QTest::newRow("German negative") << German << -35020.0 << "-3,50200E+04";
    // Integers of this size are exact doubles, so these are true ties. 1234565 is 1.23456|5 and
    // the 6 is even, so it stays; in the next row 1234575 is 1.23457|5 and the odd 7 goes up to 8.
    QTest::newRow("tie rounds to even, down") << English << 1234565.0 << "1.23456E+06";
    QTest::newRow("tie rounds to even, up") << English << 1234575.0 << "1.23458E+06";
    // 9.99999|5 rounds up to 10.00000, so the mantissa has to be written as 1 again and the
    // exponent raised from 6 to 7.
    QTest::newRow("rounds up into the next power") << English << 9999995.0 << "1.00000E+07";
    QTest::newRow("smallest subnormal") << English << std::numeric_limits<double>::denorm_min()
                                        << "4.94066E-324";
    QTest::newRow("largest double") << English << std::numeric_limits<double>::max()
                                    << "1.79769E+308";
    QTest::newRow("not a number") << English << std::nan("") << "NAN";
    QTest::newRow("infinite") << English << -std::numeric_limits<double>::infinity() << "-INF";
}

void TestNumberText::exponentForm()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The text functions take no locale argument; the default locale is the only way to choose
    // their separators, so it must be set before the call.
    QLocale::setDefault(locale);
    QCOMPARE(ExponentText(value), expected);
}

void TestNumberText::groupedFixedForm_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Mercury") << English << 87.969 << "87.969";
    QTest::newRow("Mars, padded decimals") << English << 686.98 << "686.980";
    QTest::newRow("Jupiter, grouped") << English << 4332.589 << "4,332.589";
    QTest::newRow("Pluto") << English << 90560.0 << "90,560.000";
    QTest::newRow("millions") << English << 1234567.0 << "1,234,567.000";
    QTest::newRow("negative grouped") << English << -4332.589 << "-4,332.589";
    QTest::newRow("German Jupiter") << German << 4332.589 << "4.332,589";
    QTest::newRow("German Pluto") << German << 90560.0 << "90.560,000";
    QTest::newRow("no separator in C") << QLocale::c() << 90560.0 << "90560.000";
    // The integer part has 309 digits, giving 103 groups of three and 102 separators. With the
    // point and three decimals the text is 415 characters long, which a short fixed buffer would
    // not hold. All digits are the exact value, not zeros after the seventeenth.
    QTest::newRow("largest double, 103 groups")
        << English << std::numeric_limits<double>::max()
        << "179,769,313,486,231,570,814,527,423,731,704,356,798,070,567,525,844,996,598,917,"
           "476,803,157,260,780,028,538,760,589,558,632,766,878,171,540,458,953,514,382,464,"
           "234,321,326,889,464,182,768,467,546,703,537,516,986,049,910,576,551,282,076,245,"
           "490,090,389,328,944,075,868,508,455,133,942,304,583,236,903,222,948,165,808,559,"
           "332,123,348,274,797,826,204,144,723,168,738,177,180,919,299,881,250,404,026,184,"
           "124,858,368.000";
}

void TestNumberText::groupedFixedForm()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QLocale::setDefault(locale);
    QCOMPARE(GroupedFixedText(value), expected);
}

void TestNumberText::generalForm_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // These rows pin down that the general form writes no padding zeros (686.98, not 686.980), no
    // group separators, and no decimal point for a whole number.
    QTest::newRow("Earth") << English << 365.256 << "365.256";
    QTest::newRow("Mars") << English << 686.98 << "686.98";
    QTest::newRow("Jupiter, no grouping") << English << 4332.589 << "4332.589";
    QTest::newRow("Saturn") << English << 10759.22 << "10759.22";
    QTest::newRow("Neptune, no decimals") << English << 60189.0 << "60189";
    QTest::newRow("Pluto") << English << 90560.0 << "90560";
    QTest::newRow("German Earth") << German << 365.256 << "365,256";
    QTest::newRow("German Pluto, no grouping") << German << 90560.0 << "90560";
}

void TestNumberText::generalForm()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QLocale::setDefault(locale);
    QCOMPARE(GeneralText(value), expected);
}

void TestNumberText::periodCell_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Mercury") << 87.969 << "      87.969";
    QTest::newRow("Jupiter") << 4332.589 << "   4,332.589";
    QTest::newRow("Pluto") << 90560.0 << "  90,560.000";
    // The number alone takes 15 characters, more than the usual 12 of the cell. The cell grows
    // instead of cutting digits, and one leading space is still kept.
    QTest::newRow("longer than the field") << 123456789.0 << " 123,456,789.000";
}

void TestNumberText::periodCell()
{
    QFETCH(double, period);
    QFETCH(QString, expected);
    QLocale::setDefault(English);
    QCOMPARE(PeriodCellText(period), expected);
}

void TestNumberText::motionCell_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // The space stands where a minus sign would be, so positive and negative values line up. It
    // goes only to values above zero: both zeros and NaN go without.
    QTest::newRow("positive gets a space") << 149599993856.0 << " 1.49600E+11";
    QTest::newRow("zero gets none") << 0.0 << "0.00000E+00";
    QTest::newRow("negative zero gets none") << -0.0 << "0.00000E+00";
    QTest::newRow("negative gets none") << -35020.0 << "-3.50200E+04";
    QTest::newRow("not a number gets none") << std::nan("") << "NAN";
}

void TestNumberText::motionCell()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QLocale::setDefault(English);
    QCOMPARE(MotionCellText(value), expected);
}

void TestNumberText::digitsMatchPrintf_data()
{
    // Each row pairs a form with the printf conversion that must give the same characters.
    QTest::addColumn<TForm>("form");
    QTest::addColumn<QString>("format");
    QTest::newRow("exponent, %.5E") << TForm::Exponent << "%.5E";
    QTest::newRow("grouped fixed, %.3f") << TForm::GroupedFixed << "%.3f";
    QTest::newRow("general, %.15g") << TForm::General << "%.15g";
}

// In the C locale's settings (a point, no grouping) each form is printf's text in the "C"
// locale character for character, whatever locale the process runs in: over doubles of
// every exponent, exact ties at the last digit kept, and the extremes.
void TestNumberText::digitsMatchPrintf()
{
    QFETCH(TForm, form);
    QFETCH(QString, format);
    QLocale::setDefault(QLocale::c());

    // Hand-picked edges. %.15g changes to an exponent below 1e-4 and from 1e15 on, so 1e-4 is
    // still written plainly while 0.99999e-4 and 1e15 are not. The neighbours of 0.0005 lie just
    // above and just below half of the last decimal of %.3f, so one gives 0.001 and the other
    // 0.000.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  1e-4,
                                  0.99999e-4,
                                  1e15,
                                  1e16,
                                  123456789012345678.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::nextafter(0.0005, 1.0),
                                  std::nextafter(0.0005, 0.0)};
    // Exact ties: odd sixteenths at the fourth decimal (0.0625), seven-digit integers
    // ending in 5 at the sixth significant digit, sixteen-digit ones at the fifteenth.
    for (int k = 1; k < 40000; k += 2)
        values.push_back(k / 16.0);
    // For example, 1000005 is 1.00000|5 at five decimals, halfway between two texts.
    for (double n = 1000005; n < 1200000; n += 10)
        values.push_back(n);
    // These values are below 2^53, so each one, and each step of 10, is exact in a double. Beyond
    // that limit the added 5 could be rounded away and the tie lost.
    for (double n = 1e15 + 5; n < 1e15 + 200000; n += 10)
        values.push_back(n);
    // The fixed seed repeats the same values on every run, so a mismatch can be reproduced.
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // Multiplies the mantissa by a power of 16 between 16^-30 and 16^30, which is 2^-120 to 2^120:
    // magnitudes of ordinary use, on top of the full range covered by the next loop.
    for (int i = 0; i < 100000; ++i)
        values.push_back(std::ldexp(mantissa(random), exponent(random) * 4));
    // Random bit patterns spread evenly over the exponents, so very large and very small doubles
    // come up as often as ordinary ones. Patterns for infinity and NaN are left out.
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double value;
        // memcpy reads the bits as a double without breaking the aliasing rules, as a pointer cast
        // would.
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
    }

    const QByteArray cFormat = format.toLatin1();
    for (double value : values) {
        // Every value is tried with both signs, so the lists above needn't be symmetrical.
        for (double signedValue : {value, -value}) {
            // The exponent form writes a negative zero as zero.
            const bool zero = form == TForm::Exponent && signedValue == 0.0;
            // The comparison with 0.0 is also true for -0.0, for which printf would write
            // -0.00000E+00. The other two forms are expected to keep the sign, as printf does:
            // -0.000 and -0.
            const double printed = zero ? 0.0 : signedValue;
            const QString expected = CPrintf(cFormat.constData(), printed);
            const QString actual = Text(form, signedValue);
            if (actual != expected)
                QFAIL(qPrintable(QString("%1: %2 instead of %3")
                                     .arg(CPrintf("%.17g", signedValue), actual, expected)));
        }
    }
}

// The separators are looked up once and kept; a new default locale must still be seen
// at the very next call, back and forth.
void TestNumberText::formsFollowDefaultLocaleChanges()
{
    const QLocale french(QLocale::French, QLocale::France);
    // Repeating the round also tests the change from the C locale back to English, which a single
    // pass would not reach.
    for (int round = 0; round < 3; ++round) {
        QLocale::setDefault(English);
        QCOMPARE(GroupedFixedText(4332.589), QString("4,332.589"));
        QCOMPARE(ExponentText(-35020.0), QString("-3.50200E+04"));
        QLocale::setDefault(German);
        QCOMPARE(GroupedFixedText(4332.589), QString("4.332,589"));
        QCOMPARE(GeneralText(365.256), QString("365,256"));
        QLocale::setDefault(french);
        QCOMPARE(GroupedFixedText(4332.589), QStringLiteral("4\u202F332,589"));
        // The same locale without grouping is a change too.
        QLocale plain = french;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(plain);
        QCOMPARE(GroupedFixedText(4332.589), QString("4332,589"));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(GroupedFixedText(4332.589), QString("4332.589"));
    }
}

// What the program shows: the default locale is the system's, read from the environment.
void TestNumberText::formsInProcessLocale_data()
{
    QTest::addColumn<TForm>("form");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    const TLocaleTexts* texts = RowFor(FormTexts, ProcessLocale);
    QVERIFY(texts);
    // One index reads both tables, pairing each case with its text. The locale goes into the row
    // name, so a failure shows which process locale it belongs to.
    for (std::size_t i = 0; i < FormCaseCount; ++i)
        QTest::addRow("%s, %s", texts->Locale, FormCases[i].Name)
            << FormCases[i].Form << FormCases[i].Value << QString::fromUtf16(texts->Texts[i]);
}

void TestNumberText::formsInProcessLocale()
{
    QFETCH(TForm, form);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // Makes sure the default locale really is the system's. If an earlier test had left its own in
    // place, the comparison below would say nothing about the process locale.
    QCOMPARE(QLocale(), QLocale::system());
    QCOMPARE(Text(form, value), expected);
}

void TestNumberText::gridInProcessLocale_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    const TLocaleCells* texts = RowFor(CellTexts, ProcessLocale);
    QVERIFY(texts);
    for (std::size_t i = 0; i < CellCaseCount; ++i)
        QTest::addRow("%s, %s", texts->Locale, CellCases[i].Name)
            << CellCases[i].Column << CellCases[i].Row << QString::fromUtf16(texts->Texts[i]);
}

// The grid as Start fills it, clicked as a user would.
void TestNumberText::gridInProcessLocale()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, expected);
    TProgramFixture program(QLocale::system());
    // Venus, Earth, Jupiter and Pluto by planet number, the run that the columns of CellCases
    // assume. A different choice here would shift those columns.
    TickOnly({2, 3, 5, 9});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    // The Sun, the four ticked planets and column 0 in front of them.
    QCOMPARE(fOrbits->grOrbits->columnCount(), 6);
    QCOMPARE(fOrbits->grOrbits->Cell(column, row), expected);
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 1:"));
}

// Step numbers are plain digits in every locale, never grouped.
void TestNumberText::stepTextsInProcessLocale()
{
    TProgramFixture program(QLocale::system());
    const std::vector<TOrbitInfo> infos = {MakeSunBody()->GetOrbitInfo(),
                                           MakePlanetBody(3)->GetOrbitInfo()};
    // Seven digits, so that any grouping would show: an English locale would give 1,234,567.
    DisplayOrbitInfo(infos, 1234567, "Week");
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Week = 1234567:"));
    DrawOrbits(infos, 1234567, 7, "Week", 1e-9, 1e-9, 10, {0, 3});
    // The step box is written when the view is on show.
    fDraw->show();
    QVERIFY(WaitForFrame());
    QCOMPARE(fDraw->edStep->text(), QString("Week = 1234567"));
    // The step is far beyond the one that completes Earth's revolution, and no message box is
    // expected for it.
    QVERIFY(program.Recorder->Boxes.empty());
}

void TestNumberText::revolutionMessageInProcessLocale_data()
{
    // The column is unsigned, so the rows need the u suffix: a plain 3 would be an int and not
    // match the column's type.
    QTest::addColumn<unsigned>("n");
    QTest::addColumn<QString>("period");
    // Written out by locale name instead of asking QLocale, so the expected text doesn't come from
    // the same source as the text under test.
    const QString point = ProcessLocale == "de_DE" || ProcessLocale == "fr_FR" ? "," : ".";
    const QByteArray locale = ProcessLocale.toLatin1();
    QTest::addRow("%s, Earth", locale.constData()) << 3u << "365" + point + "256";
    QTest::addRow("%s, Jupiter, no grouping", locale.constData()) << 5u << "4332" + point + "589";
    QTest::addRow("%s, Neptune, no decimals", locale.constData()) << 8u << "60189";
}

// The box, with its title, as the plotting asks for it at the step that completes the
// revolution.
void TestNumberText::revolutionMessageInProcessLocale()
{
    QFETCH(unsigned, n);
    QFETCH(QString, period);
    TProgramFixture program(QLocale::system());
    const std::vector<TOrbitInfo> infos = {MakeSunBody()->GetOrbitInfo(),
                                           MakePlanetBody(n)->GetOrbitInfo()};
    // The first whole day on which the period has passed: 365.256 gives step 366 and 4332.589
    // gives 4333, while Neptune's 60189 is already whole and stays as it is.
    const auto step = static_cast<std::uint32_t>(std::ceil(PlanetPeriods[n]));
    DrawOrbits(infos, step, 1, "Day", 1e-9, 1e-9, 10, {0, n});
    // Exactly one box, and checked first: QCOMPARE leaves the function on failure, so front()
    // below is never called on an empty list.
    QCOMPARE(program.Recorder->Boxes.size(), std::size_t{1});
    const TRecordedBox& box = program.Recorder->Boxes.front();
    QCOMPARE(box.Title, QString("2D Trelmaris Simulation"));
    QCOMPARE(box.Text, "Sun revolution accomplished for " + QString::fromUtf8(PlanetNames[n]) +
                           " after " + period + " days");
    QCOMPARE(box.Kind, TMessageKind::None);
    fDraw->show();
    QVERIFY(WaitForFrame());
    QCOMPARE(fDraw->edStep->text(), "Day = " + QString::number(step));
}

// Creates the application object before any test runs, which is what sets the C library's locale
// that initTestCase examines. The moc include after it is needed because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(TestNumberText)
#include "test_number_text.moc"
