#include "ui/number_text.h"
#include "ui/results_grid.h"

#include <QLocale>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <random>
#include <limits>

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void exponentForm_data();
    void exponentForm();
    void exponentFormMatchesPrintf();
    void groupedFixedForm_data();
    void groupedFixedForm();
    void generalForm_data();
    void generalForm();
    void periodCell_data();
    void periodCell();
    void motionCell_data();
    void motionCell();
};

namespace {
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);
}

void TestNumberText::exponentForm_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Earth's mass") << English << 5.9724e24 << "5.97240E+24";
    QTest::newRow("one AU") << English << 149599993856.0 << "1.49600E+11";
    QTest::newRow("negative, no space") << English << -35020.0 << "-3.50200E+04";
    QTest::newRow("small value") << English << 0.000012345678 << "1.23457E-05";
    QTest::newRow("zero") << English << 0.0 << "0.00000E+00";
    QTest::newRow("negative zero") << English << -0.0 << "0.00000E+00";
    QTest::newRow("three-digit exponent") << English << 1.5e100 << "1.50000E+100";
    QTest::newRow("German separator") << German << 5.9724e24 << "5,97240E+24";
    QTest::newRow("German negative") << German << -35020.0 << "-3,50200E+04";
    QTest::newRow("tie rounds to even, down") << English << 1234565.0 << "1.23456E+06";
    QTest::newRow("tie rounds to even, up") << English << 1234575.0 << "1.23458E+06";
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
    QLocale::setDefault(locale);
    QCOMPARE(ExponentText(value), expected);
}

// The exponent form is the C library's "%.5E" digit for digit, over positions and speeds
// of every size a run produces.
void TestNumberText::exponentFormMatchesPrintf()
{
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 200000; ++i) {
        const double value = std::ldexp(mantissa(random), exponent(random) * 4);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.5E", value == 0.0 ? 0.0 : value);
        if (ExponentText(value) != QLatin1String(expected))
            QFAIL(qPrintable(QString("%1: %2 instead of %3")
                                 .arg(value, 0, 'g', 17).arg(ExponentText(value), expected)));
    }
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

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
