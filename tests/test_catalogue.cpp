// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// The planet data as the bodies receive it. Expected values are written out here rather
// than read from the tables, so a mistyped or shifted table entry shows.

#include "simulation/catalogue.h"
#include "bit_compare.h"

#include <QtTest>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TBody> MakeBody(unsigned n)
{
    return n == 0 ? MakeSunBody() : MakePlanetBody(n);
}

} // namespace

class TCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void constants();
    void initialBodies_data();
    void initialBodies();
    void colourBytes_data();
    void colourBytes();
    void displayTables_data();
    void displayTables();
};

void TCatalogueTest::constants()
{
    COMPARE_DOUBLE_BITS(AstronomicalUnit, 149599993856.0);
    // Positions and scales use the single-precision astronomical unit, widened.
    COMPARE_DOUBLE_BITS(AstronomicalUnit, double(float(1.496e11)));
    QVERIFY(AstronomicalUnit != 1.496e11);
    COMPARE_DOUBLE_BITS(KilometresPerSecond, 1000.0);
    QCOMPARE(SecondsPerDay, std::uint32_t(86400));
    QCOMPARE(PlanetTotal, 9u);
}

void TCatalogueTest::initialBodies_data()
{
    QTest::addColumn<uint>("n");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("period");
    QTest::addColumn<double>("distanceAU");
    QTest::addColumn<double>("speedKmS");
    QTest::addColumn<int>("color");

    QTest::newRow("Sun") << 0u << QByteArray("Sun") << 1.98892e30 << 1.412e18 << 0.0 << 0.0 << 0.0 << 65535;
    QTest::newRow("Mercury") << 1u << QByteArray("Mercury") << 3.3011e23 << 6.083e10 << 87.969
                             << 0.387 << 47.36 << 11823615;
    QTest::newRow("Venus") << 2u << QByteArray("Venus") << 4.8675e24 << 9.2843e11 << 224.701
                           << 0.723 << -35.02 << 65280;
    QTest::newRow("Earth") << 3u << QByteArray("Earth") << 5.9724e24 << 1.08321e12 << 365.256
                           << 1.0 << 29.78 << 16711680;
    QTest::newRow("Mars") << 4u << QByteArray("Mars") << 6.4171e23 << 1.6318e11 << 686.98
                          << 1.524 << 24.07 << 255;
    QTest::newRow("Jupiter") << 5u << QByteArray("Jupiter") << 1.89819e27 << 1.43128e15 << 4332.589
                             << 5.204 << 13.06 << 33023;
    QTest::newRow("Saturn") << 6u << QByteArray("Saturn") << 5.6834e26 << 8.2713e14 << 10759.22
                            << 9.582 << 9.68 << 16711935;
    QTest::newRow("Uranus") << 7u << QByteArray("Uranus") << 8.6813e25 << 6.833e13 << 30685.4
                            << 19.201 << -6.8 << 16776960;
    QTest::newRow("Neptune") << 8u << QByteArray("Neptune") << 1.02413e26 << 6.254e13 << 60189.0
                             << 30.047 << 5.43 << 16744576;
    QTest::newRow("Pluto") << 9u << QByteArray("Pluto") << 1.303e22 << 6.97e9 << 90560.0
                           << 39.482 << 4.67 << 16777215;
}

void TCatalogueTest::initialBodies()
{
    QFETCH(uint, n);
    QFETCH(QByteArray, name);
    QFETCH(double, mass);
    QFETCH(double, volume);
    QFETCH(double, period);
    QFETCH(double, distanceAU);
    QFETCH(double, speedKmS);
    QFETCH(int, color);

    // Metres from the single-precision unit, metres per second from km/s, both by one product.
    const TOrbitInfo expected{name.toStdString(), mass, volume, period,
                              distanceAU * 149599993856.0, 0.0, 0.0, speedKmS * 1000.0, color};
    const QString difference = Difference(MakeBody(n)->GetOrbitInfo(), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    if (n > 0) {
        QCOMPARE(std::string(PlanetNames[n]), name.toStdString());
        COMPARE_DOUBLE_BITS(PlanetDistances[n], distanceAU);
        COMPARE_DOUBLE_BITS(PlanetVelocities[n], speedKmS);
    }
}

void TCatalogueTest::colourBytes_data()
{
    QTest::addColumn<uint>("n");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("Sun") << 0u << 255 << 255 << 0;
    QTest::newRow("Mercury") << 1u << 255 << 105 << 180;
    QTest::newRow("Venus") << 2u << 0 << 255 << 0;
    QTest::newRow("Earth") << 3u << 0 << 0 << 255;
    QTest::newRow("Mars") << 4u << 255 << 0 << 0;
    QTest::newRow("Jupiter") << 5u << 255 << 128 << 0;
    QTest::newRow("Saturn") << 6u << 255 << 0 << 255;
    QTest::newRow("Uranus") << 7u << 0 << 255 << 255;
    QTest::newRow("Neptune") << 8u << 128 << 128 << 255;
    QTest::newRow("Pluto") << 9u << 255 << 255 << 255;
}

void TCatalogueTest::colourBytes()
{
    QFETCH(uint, n);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    // Red sits in the low byte; the top byte stays clear.
    const std::uint32_t color = std::uint32_t(MakeBody(n)->GetOrbitInfo().Color);
    QCOMPARE(int(color & 0xFF), red);
    QCOMPARE(int((color >> 8) & 0xFF), green);
    QCOMPARE(int((color >> 16) & 0xFF), blue);
    QCOMPARE(int(color >> 24), 0);
}

void TCatalogueTest::displayTables_data()
{
    QTest::addColumn<uint>("n");
    QTest::addColumn<int>("halfWidth");
    QTest::addColumn<int>("halfHeight");
    QTest::addColumn<int>("pixelsPerAUEqual");
    QTest::addColumn<int>("pixelsPerAUUnequal");

    QTest::newRow("Mercury") << 1u << 6 << 6 << 360 << 400;
    QTest::newRow("Venus") << 2u << 9 << 9 << 360 << 400;
    QTest::newRow("Earth") << 3u << 10 << 10 << 360 << 400;
    QTest::newRow("Mars") << 4u << 7 << 7 << 220 << 400;
    QTest::newRow("Jupiter") << 5u << 25 << 25 << 75 << 120;
    QTest::newRow("Saturn") << 6u << 30 << 21 << 36 << 75;   // the rings make it wide
    QTest::newRow("Uranus") << 7u << 15 << 15 << 20 << 36;
    QTest::newRow("Neptune") << 8u << 15 << 15 << 18 << 20;
    QTest::newRow("Pluto") << 9u << 4 << 4 << 18 << 18;
}

void TCatalogueTest::displayTables()
{
    QFETCH(uint, n);
    QFETCH(int, halfWidth);
    QFETCH(int, halfHeight);
    QFETCH(int, pixelsPerAUEqual);
    QFETCH(int, pixelsPerAUUnequal);

    QCOMPARE(ImageHalfWidths[n], halfWidth);
    QCOMPARE(ImageHalfHeights[n], halfHeight);
    QCOMPARE(PixelsPerAUEqual[n], pixelsPerAUEqual);
    QCOMPARE(PixelsPerAUUnequal[n], pixelsPerAUUnequal);
}

QTEST_MAIN(TCatalogueTest)
#include "test_catalogue.moc"
