// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "test_support.h"

#include "simulation/catalogue.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Runs pushed to their edges: the step count at its 32-bit limit, bodies whose numbers
// stop being finite, and a collision reported on every step at the shortest interval.
class TestReliability : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepCountStopsAtItsLimit_data();
    void stepCountStopsAtItsLimit();
    void bodyBeyondNumbers_data();
    void bodyBeyondNumbers();
    void collisionEveryStepAtOneMillisecond();

private:
    void Start() { QTest::mouseClick(fOrbits->btStart, Qt::LeftButton); }
    void Tick() { fOrbits->tiOrbitsTimer(fOrbits->tiOrbits); }
    std::unique_ptr<TProgramFixture> Program;
};

namespace {

// Earth as the catalogue makes it, but placed and moving as the test needs.
std::unique_ptr<TBody> EarthAt(double x, double yVelocity)
{
    return std::make_unique<TBody>("Earth", PlanetMasses[3], PlanetVolumes[3], PlanetPeriods[3],
                                   x, yVelocity, PlanetColors[3]);
}

} // namespace

void TestReliability::init()
{
    Program = std::make_unique<TProgramFixture>();
}

void TestReliability::cleanup()
{
    Program.reset();
}

void TestReliability::stepCountStopsAtItsLimit_data()
{
    QTest::addColumn<unsigned>("planet");
    QTest::addColumn<QString>("timeStep");
    QTest::addColumn<QString>("unit");
    QTest::newRow("Earth, 1 day") << 3u << "1 day" << "Day";
    QTest::newRow("Pluto, 1 month") << 9u << "1 month" << "Month";
}

void TestReliability::stepCountStopsAtItsLimit()
{
    QFETCH(unsigned, planet);
    QFETCH(QString, timeStep);
    QFETCH(QString, unit);
    for (QAction* item : fOrbits->mSettingsTimeStep->actions())
        if (item->text() == timeStep)
            item->trigger();
    TickOnly({planet});
    Start();
    fDraw->show();
    const std::size_t boxesAtStart = Program->Recorder->Boxes.size();
    const QImage firstFrame = fDraw->imOrbits->Picture().copy();

    constexpr std::uint32_t last = std::numeric_limits<std::uint32_t>::max();
    WritableRunState().StepCount = last - 2;
    const std::uint32_t expected[] = {last - 1, last, last, last};
    double previousY = RunState().OrbitInfos[1].PositionY;
    for (std::uint32_t step : expected) {
        Tick();
        QCOMPARE(RunState().StepCount, step);
        // The bodies keep moving while the count stands still.
        QVERIFY(RunState().OrbitInfos[1].PositionY != previousY);
        previousY = RunState().OrbitInfos[1].PositionY;
    }
    const QString shown = unit + " = " + QString::number(last);
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), "Simulation - " + shown + ":");
    QCOMPARE(fDraw->edStep->text(), shown);
    // A count that came round to 0 would draw the first revolution's trace again.
    QCOMPARE(fDraw->imOrbits->Picture(), firstFrame);
    QCOMPARE(Program->Recorder->Boxes.size(), boxesAtStart);
    QVERIFY(fOrbits->tiOrbits->isActive());
}

void TestReliability::bodyBeyondNumbers_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("yVelocity");
    QTest::addColumn<QString>("earthX");
    QTest::addColumn<QString>("earthY");
    QTest::addColumn<QString>("sunX");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double au = AstronomicalUnit;
    // A not-a-number in Earth spreads to the Sun on the same step; a body infinitely or
    // hugely far pulls with no force. Sun at 1.32959E+02: its ordinary first step.
    QTest::newRow("x not a number") << nan << 29780.0 << "NAN" << "NAN" << "NAN";
    // Positive values keep the grid's sign space.
    QTest::newRow("x infinite") << inf << 29780.0 << " INF" << " 2.57299E+09" << "0.00000E+00";
    QTest::newRow("x minus infinity") << -inf << 29780.0 << "-INF" << " 2.57299E+09"
                                      << "0.00000E+00";
    QTest::newRow("x finite, too far for a pixel") << 1e300 << 29780.0 << " 1.00000E+300"
                                                   << " 2.57299E+09" << "0.00000E+00";
    QTest::newRow("speed that overflows the position") << au << 1e308 << " 1.49556E+11" << " INF"
                                                      << " 1.32959E+02";
    QTest::newRow("speed not a number") << au << nan << " 1.49556E+11" << "NAN" << " 1.32959E+02";
}

void TestReliability::bodyBeyondNumbers()
{
    QFETCH(double, x);
    QFETCH(double, yVelocity);
    QFETCH(QString, earthX);
    QFETCH(QString, earthY);
    QFETCH(QString, sunX);
    TickOnly({3});
    Start();
    fOrbits->tiOrbits->stop();  // the test's own ticks only
    fDraw->show();
    const QImage firstFrame = fDraw->imOrbits->Picture().copy();
    QVERIFY(fDraw->imEarth->isVisibleTo(fDraw));

    WritableRunState().Bodies[1] = EarthAt(x, yVelocity);
    Tick();
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->grOrbits->Cell(2, 4), earthX);
    QCOMPARE(fOrbits->grOrbits->Cell(2, 5), earthY);
    QCOMPARE(fOrbits->grOrbits->Cell(1, 4), sunX);
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 2:"));
    QCOMPARE(fDraw->edStep->text(), QString("Day = 2"));
    // Earth has no pixel: nothing is drawn for it and its picture is hidden.
    QCOMPARE(fDraw->imOrbits->Picture(), firstFrame);
    QVERIFY(!fDraw->imEarth->isVisibleTo(fDraw));
    QCOMPARE(fDraw->shSun10->isVisibleTo(fDraw), sunX != "NAN");

    // The run goes on through further steps of such numbers without a report.
    for (int i = 0; i < 20; ++i)
        Tick();
    QVERIFY(WaitForFrame());
    QCOMPARE(RunState().StepCount, 22u);
    QCOMPARE(fDraw->edStep->text(), QString("Day = 22"));
    QVERIFY(!fDraw->imEarth->isVisibleTo(fDraw));
    QVERIFY(Program->Recorder->Boxes.empty());
    Start();  // Stop
    QVERIFY(!RunState().Running);
}

void TestReliability::collisionEveryStepAtOneMillisecond()
{
    TickOnly({3});
    fOrbits->mSettingsTimer1->trigger();
    Start();
    fDraw->show();
    // The Sun on Earth's spot and at Earth's speed: the pair fails on every step, so
    // neither is pulled and they stay together.
    WritableRunState().Bodies[0] = std::make_unique<TBody>("Sun", 1.98892e30, 1.412e18, 0.0,
                                                 AstronomicalUnit, 29780.0, 0x0000FFFF);
    constexpr std::size_t boxesWanted = 20;
    int depth = 0;
    int deepest = 0;
    int ticksWhileOpen = 0;
    Program->Recorder->OnBox = [&](const TMessageRequest&) {
        ++depth;
        deepest = std::max(deepest, depth);
        // Qt delivers no event of a timer while that timer's handler runs, but a restarted
        // timer is a new one: restarted here, only the tick's own guard keeps it out.
        fOrbits->tiOrbits->start();
        // The user reads the box for a while; the 1 ms timer fires meanwhile. (qWait
        // sleeps in slices of 10 ms and processes events between them.)
        const std::uint32_t before = RunState().StepCount;
        QTest::qWait(20);
        ticksWhileOpen += static_cast<int>(RunState().StepCount - before);
        if (Program->Recorder->Boxes.size() >= boxesWanted)
            fOrbits->tiOrbits->stop();
        --depth;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!fOrbits->tiOrbits->isActive(), 20000);

    QCOMPARE(deepest, 1);
    QCOMPARE(ticksWhileOpen, 0);
    QCOMPARE(Program->Recorder->Boxes.size(), boxesWanted);
    // Two boxes a step, and every step ran to its end after its boxes were closed.
    QCOMPARE(RunState().StepCount, std::uint32_t(1 + boxesWanted / 2));
    QVERIFY(WaitForFrame());
    QCOMPARE(fDraw->edStep->text(), "Day = " + QString::number(RunState().StepCount));
    for (const TRecordedBox& box : Program->Recorder->Boxes)
        QCOMPARE(box.Title, QString("Program error"));
    QCOMPARE(Program->Recorder->Boxes.back().Text, QString("Collision between Earth and Sun!"));
    const double expectedY = 29780.0 * 86400.0 * (RunState().StepCount - 1);
    QVERIFY(std::fabs(RunState().OrbitInfos[1].PositionY - expectedY) <= 1e-9 * expectedY);
}

QTEST_MAIN(TestReliability)
#include "test_reliability.moc"
