// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "bit_compare.h"
#include "run_probe.h"
#include "simulation/catalogue.h"
#include "simulation/rules.h"
#include "simulation/run.h"

#include <QtTest>

#include <limits>

// The run's rules on the run alone: no window, no application object.
class TestSimulation : public QObject {
    Q_OBJECT

private slots:
    void rejection_data();
    void rejection();
    void rejectedStartKeepsLastRunsValues();
    void displayWarnings_data();
    void displayWarnings();
    void scaleAndSunSize_data();
    void scaleAndSunSize();
    void timeUnitAndSeconds_data();
    void timeUnitAndSeconds();
    void stepCountStopsAtItsLimit();
    void startStopStartBeginsAfresh();
    void freeingKeepsTheListsLength();
    void revolutionFrame_data();
    void revolutionFrame();
    void elapsedDaysDoNotWrap();
    void traceRules_data();
    void traceRules();
};

namespace {

using TPlanets = std::vector<unsigned>;

enum class TStep { Day = 1, Week = 7, Month = 30 };

TStartRequest Request(const TPlanets& planets, TStep step = TStep::Day)
{
    TStartRequest request;
    for (unsigned n : planets)
        request.Planets[n] = true;
    request.WeekStep = step == TStep::Week;
    request.MonthStep = step == TStep::Month;
    return request;
}

TStartOutcome Start(TRun& run, const TStartRequest& request, TStep step = TStep::Day)
{
    run.SetTimeStep(static_cast<std::uint32_t>(step));
    return run.Start(request);
}

const QString NoPlanet = QStringLiteral("No planet(s) selected!");
const QString MercuryVenus = QStringLiteral("Can't calculate Mercury/Venus for 1 month time step!");
const QString WeekWarning =
    QStringLiteral("1 week simulation time may be to high for planets selected!");
const QString MonthWarning =
    QStringLiteral("1 month simulation time may be to high for planets selected!");

} // namespace

void TestSimulation::rejection_data()
{
    QTest::addColumn<TPlanets>("planets");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("rejection");

    QTest::newRow("no planet, 1 day") << TPlanets{} << int(TStep::Day) << NoPlanet;
    // The empty selection is checked first, whatever the step.
    QTest::newRow("no planet, 1 month") << TPlanets{} << int(TStep::Month) << NoPlanet;
    QTest::newRow("Mercury alone, 1 month") << TPlanets{1} << int(TStep::Month) << MercuryVenus;
    QTest::newRow("Venus among all, 1 month")
        << TPlanets{2, 3, 4, 5, 6, 7, 8, 9} << int(TStep::Month) << MercuryVenus;
    // The rejection wins over the month warning that Earth as outermost would give.
    QTest::newRow("Mercury and Earth, 1 month") << TPlanets{1, 3} << int(TStep::Month) << MercuryVenus;
    QTest::newRow("Mercury, 1 week") << TPlanets{1} << int(TStep::Week) << QString();
    QTest::newRow("Earth to Pluto, 1 month")
        << TPlanets{3, 4, 5, 6, 7, 8, 9} << int(TStep::Month) << QString();
}

void TestSimulation::rejection()
{
    QFETCH(TPlanets, planets);
    QFETCH(int, step);
    QFETCH(QString, rejection);

    TRun run;
    const TStartOutcome outcome = Start(run, Request(planets, TStep(step)), TStep(step));
    QCOMPARE(outcome.Rejection, rejection);
    QCOMPARE(outcome.Accepted(), rejection.isEmpty());
    if (!outcome.Accepted())
        QVERIFY(outcome.Warning.isEmpty());

    // Accepted or not, the counts and lengths describe the selection.
    const TRunState& s = run.State();
    QCOMPARE(s.Running, rejection.isEmpty());
    QCOMPARE(s.PlanetCount, std::uint32_t(planets.size()));
    QCOMPARE(s.BodyCount, s.PlanetCount + 1);
    QCOMPARE(s.Bodies.size(), std::size_t(s.BodyCount));
    QCOMPARE(s.OrbitInfos.size(), std::size_t(s.BodyCount));
    std::vector<std::uint32_t> numbers{0};
    numbers.insert(numbers.end(), planets.begin(), planets.end());
    QCOMPARE(s.PlanetNumbers, numbers);
    QCOMPARE(s.Bodies[0]->GetOrbitInfo().Name, std::string("Sun"));
    for (std::size_t j = 1; j < s.Bodies.size(); ++j)
        QCOMPARE(s.Bodies[j]->GetOrbitInfo().Name, std::string(PlanetNames[numbers[j]]));
}

void TestSimulation::rejectedStartKeepsLastRunsValues()
{
    TRun run;
    QVERIFY(Start(run, Request({3, 9}), TStep::Week).Accepted());
    for (int i = 0; i < 4; ++i)
        run.Step();
    run.Stop();
    run.FreeBodies();
    const TRunState& s = run.State();
    const std::uint32_t stepCount = s.StepCount;
    const double scaleX = s.ScaleX, scaleY = s.ScaleY;
    const std::int32_t sunSize = s.SunSize;
    const QString timeUnit = s.TimeUnit;
    const std::uint32_t seconds = s.TimeStepSeconds;

    QCOMPARE(Start(run, Request({}), TStep::Day).Rejection, NoPlanet);
    QCOMPARE(s.StepCount, 5u);
    QCOMPARE(s.StepCount, stepCount);
    QVERIFY(SameBits(s.ScaleX, scaleX));
    QVERIFY(SameBits(s.ScaleY, scaleY));
    QCOMPARE(s.SunSize, sunSize);
    QCOMPARE(s.TimeUnit, timeUnit);
    QCOMPARE(s.TimeStepSeconds, seconds);
    QVERIFY(!s.Running);
}

void TestSimulation::displayWarnings_data()
{
    QTest::addColumn<unsigned>("outermost");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("showOrbits");
    QTest::addColumn<bool>("warningsOff");
    QTest::addColumn<QString>("warning");

    // The week warning while the outermost planet is Mars or closer (equality included),
    // the month warning while it is Saturn or closer; only with orbits shown and warnings on.
    const TPlanetTable<bool> weekWarns = {false, true, true, true, true, false, false, false, false, false};
    const TPlanetTable<bool> monthWarns = {false, false, false, true, true, true, true, false, false, false};
    const struct {
        TStep Step;
        const char* Name;
    } steps[] = {{TStep::Day, "1 day"}, {TStep::Week, "1 week"}, {TStep::Month, "1 month"}};
    for (const auto& step : steps) {
        for (unsigned n = 1; n <= PlanetTotal; ++n) {
            if (step.Step == TStep::Month && n <= Planet::Venus)
                continue;  // rejected
            for (int settings = 0; settings < 4; ++settings) {
                const bool showOrbits = settings & 1;
                const bool warningsOff = settings & 2;
                QString warning;
                if (showOrbits && !warningsOff) {
                    if (step.Step == TStep::Week && weekWarns[n])
                        warning = WeekWarning;
                    else if (step.Step == TStep::Month && monthWarns[n])
                        warning = MonthWarning;
                }
                QTest::addRow("%s, outermost %s, orbits %s, warnings %s", step.Name,
                              PlanetNames[n], showOrbits ? "on" : "off",
                              warningsOff ? "off" : "on")
                    << n << int(step.Step) << showOrbits << warningsOff << warning;
            }
        }
    }
}

void TestSimulation::displayWarnings()
{
    QFETCH(unsigned, outermost);
    QFETCH(int, step);
    QFETCH(bool, showOrbits);
    QFETCH(bool, warningsOff);
    QFETCH(QString, warning);

    // Earth below the outermost planet where it fits in, so that only the outermost counts.
    TPlanets planets{outermost};
    if (outermost > Planet::Earth)
        planets.insert(planets.begin(), Planet::Earth);
    TStartRequest request = Request(planets, TStep(step));
    request.ShowOrbits = showOrbits;
    request.OrbitWarningsOff = warningsOff;
    TRun run;
    const TStartOutcome outcome = Start(run, request, TStep(step));
    QVERIFY(outcome.Accepted());
    QCOMPARE(outcome.Warning, warning);
    QVERIFY(run.State().Running);  // advice only
}

void TestSimulation::scaleAndSunSize_data()
{
    QTest::addColumn<TPlanets>("planets");
    QTest::addColumn<bool>("sameScaling");
    QTest::addColumn<double>("pixelsPerAUX");
    QTest::addColumn<double>("pixelsPerAUY");
    QTest::addColumn<int>("sunSize");

    QTest::newRow("Pluto alone, same scaling") << TPlanets{9} << true << 18.0 << 18.0 << 5;
    QTest::newRow("Mercury to Mars, unequal scaling") << TPlanets{1, 2, 3, 4} << false << 400.0 << 200.0 << 10;
    QTest::newRow("Mercury to Mars, same scaling") << TPlanets{1, 2, 3, 4} << true << 220.0 << 220.0 << 10;
    QTest::newRow("outermost Jupiter, unequal") << TPlanets{3, 5} << false << 120.0 << 60.0 << 10;
    QTest::newRow("outermost Saturn, same") << TPlanets{6} << true << 36.0 << 36.0 << 10;
    QTest::newRow("outermost Uranus") << TPlanets{7} << true << 20.0 << 20.0 << 10;
    QTest::newRow("outermost Neptune") << TPlanets{1, 8} << true << 18.0 << 18.0 << 5;
    QTest::newRow("outermost Neptune, unequal") << TPlanets{8} << false << 20.0 << 10.0 << 5;
    QTest::newRow("Mercury alone, same") << TPlanets{1} << true << 360.0 << 360.0 << 10;
}

void TestSimulation::scaleAndSunSize()
{
    QFETCH(TPlanets, planets);
    QFETCH(bool, sameScaling);
    QFETCH(double, pixelsPerAUX);
    QFETCH(double, pixelsPerAUY);
    QFETCH(int, sunSize);

    TStartRequest request = Request(planets);
    request.SameScaling = sameScaling;
    TRun run;
    QVERIFY(Start(run, request).Accepted());
    const TRunState& s = run.State();
    QVERIFY2(SameBits(s.ScaleX, pixelsPerAUX / 149599993856.0), qPrintable(Bits(s.ScaleX)));
    QVERIFY2(SameBits(s.ScaleY, pixelsPerAUY / 149599993856.0), qPrintable(Bits(s.ScaleY)));
    QCOMPARE(s.SunSize, sunSize);
}

void TestSimulation::timeUnitAndSeconds_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<std::uint32_t>("seconds");

    QTest::newRow("1 day") << int(TStep::Day) << "Day" << 86400u;
    QTest::newRow("1 week") << int(TStep::Week) << "Week" << 7u * 86400u;
    QTest::newRow("1 month") << int(TStep::Month) << "Month" << 30u * 86400u;
}

void TestSimulation::timeUnitAndSeconds()
{
    QFETCH(int, step);
    QFETCH(QString, unit);
    QFETCH(std::uint32_t, seconds);

    TRun run;
    QVERIFY(Start(run, Request({Planet::Saturn}, TStep(step)), TStep(step)).Accepted());
    QCOMPARE(run.State().TimeUnit, unit);
    QCOMPARE(run.State().TimeStepSeconds, seconds);
    QCOMPARE(run.State().TimeStep, std::uint32_t(step));
    // The exported grid reads the time step back from the unit the status line shows.
    QCOMPARE(TimeStepOfUnit(unit), std::uint32_t(step));

    // A step of Saturn alone moves it by its speed times the step in seconds along y.
    run.Step();
    QCOMPARE(run.State().StepCount, 2u);
    const double expectedY = PlanetVelocities[Planet::Saturn] * 1000.0 * seconds;
    QVERIFY(std::fabs(run.State().OrbitInfos[1].PositionY - expectedY) <= 1e-6 * expectedY);

    // The time step set between runs counts only from the next Start.
    run.SetTimeStep(step == 1 ? 7 : 1);
    QCOMPARE(run.State().TimeStepSeconds, seconds);
    QCOMPARE(run.State().TimeUnit, unit);
}

void TestSimulation::stepCountStopsAtItsLimit()
{
    constexpr std::uint32_t last = std::numeric_limits<std::uint32_t>::max();
    TRun run;
    QVERIFY(Start(run, Request({Planet::Earth})).Accepted());
    TRunProbe::State(run).StepCount = last - 1;
    double previousY = run.State().OrbitInfos[1].PositionY;
    for (int i = 0; i < 3; ++i) {
        run.Step();
        QCOMPARE(run.State().StepCount, last);
        // The bodies go on moving at the limit.
        QVERIFY(run.State().OrbitInfos[1].PositionY != previousY);
        previousY = run.State().OrbitInfos[1].PositionY;
    }
}

void TestSimulation::startStopStartBeginsAfresh()
{
    TRun run;
    QVERIFY(Start(run, Request({Planet::Earth, Planet::Jupiter})).Accepted());
    for (int i = 0; i < 9; ++i)
        run.Step();
    const TOrbitInfo earthAfterTen = run.State().OrbitInfos[1];
    run.Stop();
    QVERIFY(!run.State().Running);
    // Stop keeps the last frame's snapshots and step number.
    QCOMPARE(run.State().StepCount, 10u);
    QCOMPARE(Difference(run.State().OrbitInfos[1], earthAfterTen), QString());
    run.FreeBodies();

    QVERIFY(Start(run, Request({Planet::Earth, Planet::Jupiter})).Accepted());
    const TRunState& s = run.State();
    QCOMPARE(s.StepCount, 1u);
    QCOMPARE(Difference(s.OrbitInfos[1], MakePlanetBody(Planet::Earth)->GetOrbitInfo()), QString());
    QCOMPARE(Difference(s.OrbitInfos[0], MakeSunBody()->GetOrbitInfo()), QString());
    QCOMPARE(Difference(s.Bodies[1]->GetOrbitInfo(), s.OrbitInfos[1]), QString());
}

void TestSimulation::freeingKeepsTheListsLength()
{
    TRun run;
    QVERIFY(Start(run, Request({1, 2, 3})).Accepted());
    run.Stop();
    run.FreeBodies();
    const TRunState& s = run.State();
    QCOMPARE(s.Bodies.size(), std::size_t{4});
    for (const auto& body : s.Bodies)
        QVERIFY(!body);
    QCOMPARE(s.OrbitInfos.size(), std::size_t{4});
    QCOMPARE(s.OrbitInfos[3].Name, std::string("Earth"));
    // A second free finds nothing left to free.
    run.FreeBodies();
    QCOMPARE(s.Bodies.size(), std::size_t{4});
}

void TestSimulation::revolutionFrame_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<std::uint32_t>("timeStep");
    QTest::addColumn<std::uint32_t>("frame");

    // The first frame whose elapsed days reach the period.
    QTest::newRow("Earth, 1 day") << 365.256 << 1u << 366u;
    QTest::newRow("Jupiter, 1 month") << 4332.589 << 30u << 145u;
    QTest::newRow("Pluto, 1 day") << 90560.0 << 1u << 90560u;
    QTest::newRow("Mars, 1 week") << 686.98 << 7u << 99u;
    QTest::newRow("a period of whole steps, 1 week") << 700.0 << 7u << 100u;
}

void TestSimulation::revolutionFrame()
{
    QFETCH(double, period);
    QFETCH(std::uint32_t, timeStep);
    QFETCH(std::uint32_t, frame);

    for (std::uint32_t k = frame - 3; k <= frame + 3; ++k)
        QVERIFY2(RevolutionDue(period, ElapsedDays(k, timeStep), timeStep) == (k == frame),
                 qPrintable(QString::number(k)));
}

void TestSimulation::elapsedDaysDoNotWrap()
{
    constexpr std::uint32_t last = std::numeric_limits<std::uint32_t>::max();
    QCOMPARE(ElapsedDays(last, 30), 30.0 * 4294967295.0);
    QVERIFY(!RevolutionDue(365.256, ElapsedDays(last, 1), 1));
    // The exported tables' days: none at the start, one step fewer than the plotting's.
    QCOMPARE(SimulatedDays(1, 30), std::uint64_t(0));
    QCOMPARE(SimulatedDays(366, 1), std::uint64_t(365));
    QCOMPARE(SimulatedDays(last, 30), std::uint64_t(30) * 4294967294u);
}

void TestSimulation::traceRules_data()
{
    QTest::addColumn<unsigned>("planet");
    QTest::addColumn<unsigned>("outermost");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<bool>("showOrbits");
    QTest::addColumn<bool>("showMovement");
    QTest::addColumn<bool>("drawn");

    QTest::newRow("Earth, outermost Mars") << 3u << 4u << 1.0 << true << true << true;
    QTest::newRow("orbits off") << 3u << 4u << 1.0 << false << true << false;
    QTest::newRow("Venus, outermost Jupiter") << 2u << 5u << 1.0 << true << true << false;
    QTest::newRow("Earth, outermost Jupiter") << 3u << 5u << 1.0 << true << true << true;
    QTest::newRow("Mars, outermost Uranus") << 4u << 7u << 1.0 << true << true << false;
    QTest::newRow("Jupiter, outermost Pluto") << 5u << 9u << 1.0 << true << true << true;
    QTest::newRow("Mercury, outermost Pluto, movement off") << 1u << 9u << 1.0 << true << false << true;
    // A trace runs to 1.025 periods, Pluto's to 0.97.
    QTest::newRow("Earth before 1.025 periods") << 3u << 3u << 374.0 << true << true << true;
    QTest::newRow("Earth at 1.025 periods") << 3u << 3u << 375.0 << true << true << false;
    QTest::newRow("Pluto before 0.97 periods") << 9u << 9u << 87843.0 << true << true << true;
    QTest::newRow("Pluto at 0.97 periods") << 9u << 9u << 87844.0 << true << true << false;
}

void TestSimulation::traceRules()
{
    QFETCH(unsigned, planet);
    QFETCH(unsigned, outermost);
    QFETCH(double, elapsed);
    QFETCH(bool, showOrbits);
    QFETCH(bool, showMovement);
    QFETCH(bool, drawn);

    const TOrbitInfo info = MakePlanetBody(planet)->GetOrbitInfo();
    QCOMPARE(TraceDrawn(info, PlanetPeriods[outermost], elapsed, showOrbits, showMovement), drawn);
}

QTEST_APPLESS_MAIN(TestSimulation)
#include "test_simulation.moc"
