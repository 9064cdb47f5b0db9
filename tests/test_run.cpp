// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "bit_compare.h"
#include "paint_recorder.h"
#include "test_support.h"

#include "simulation/catalogue.h"
#include "ui/plotting.h"
#include "ui/results_grid.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

// Starting and stopping runs, the tick, pause and resume, driven through the buttons,
// the menu items and the timer as a user would.
class TestRun : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rejectedSelection_data();
    void rejectedSelection();
    void displayWarnings_data();
    void displayWarnings();
    void scaleAndSunSize_data();
    void scaleAndSunSize();
    void timeStepSeconds_data();
    void timeStepSeconds();
    void startFillsRunState();
    void lockingAfterStartAndStop_data();
    void lockingAfterStartAndStop();
    void secondRunStartsFromCatalogue();
    void secondRunResizesGrid();
    void stopWhilePaused();
    void pauseWithoutRun();
    void pauseAndResumeLoseNoStep();
    void intervalChangeWhilePausedDoesNotResume();
    void tickOrder();
    void gridKeptWhileInactive();
    void stopKeepsLastFrame();
    void collisionInsideTickCompletesTick();
    void timerEventDuringBoxStartsNoSecondTick();
    void earthThroughTheRealTimer();
    void heldKeyAnswersNoLaterBox_data();
    void heldKeyAnswersNoLaterBox();
    void pauseShowsTheLastTick();
    void revolutionBoxSeesItsTick();
    void readersSeeTheLastTick_data();
    void readersSeeTheLastTick();
    void framesOnlyWithNewSteps_data();
    void framesOnlyWithNewSteps();
    void pauseTakesTheTicksDueFirst();
    void noBurstAfterABox();
    void paintedWhenTheLoopComesRound_data();
    void paintedWhenTheLoopComesRound();

private:
    void Start() { QTest::mouseClick(fOrbits->btStart, Qt::LeftButton); }
    void Tick() { fOrbits->tiOrbitsTimer(fOrbits->tiOrbits); }
    // For tests that let the event loop run between their own ticks.
    void StartTickingByHand()
    {
        Start();
        fOrbits->tiOrbits->stop();
    }
    std::unique_ptr<TProgramFixture> Program;
};

namespace {

QStringList TextsOf(const std::vector<TRecordedBox>& boxes)
{
    QStringList texts;
    for (const TRecordedBox& box : boxes)
        texts << box.Title + ": " + box.Text;
    return texts;
}

int CountPixels(const QImage& picture, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            count += (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
    }
    return count;
}

// The frames a window paints, each with the step the run was at: a frame is the paints
// that follow one repaint request delivered to the window.
class TFrameSteps : public QObject {
public:
    explicit TFrameSteps(QWidget* window) : Window(window) { qApp->installEventFilter(this); }
    std::vector<std::uint32_t> Steps;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == Window)
            Requested = true;
        else if (event->type() == QEvent::Paint && std::exchange(Requested, false) &&
                 static_cast<QWidget*>(watched)->window() == Window)
            Steps.push_back(RunState().StepCount);
        return false;
    }

private:
    QWidget* Window;
    bool Requested = false;
};

} // namespace

void TestRun::init()
{
    Program = std::make_unique<TProgramFixture>();
}

void TestRun::cleanup()
{
    Program.reset();
}

void TestRun::rejectedSelection_data()
{
    QTest::addColumn<QList<unsigned>>("planets");
    QTest::addColumn<QString>("timeStep");
    QTest::addColumn<QString>("message");
    QTest::newRow("no planet") << QList<unsigned>{} << "Day" << "No planet(s) selected!";
    QTest::newRow("no planet, month") << QList<unsigned>{} << "Month" << "No planet(s) selected!";
    const QString month = "Can't calculate Mercury/Venus for 1 month time step!";
    QTest::newRow("Mercury, month") << QList<unsigned>{1} << "Month" << month;
    QTest::newRow("Venus, month") << QList<unsigned>{2} << "Month" << month;
    // Earth outermost would also earn the month warning: the rejection wins.
    QTest::newRow("Mercury and Earth, month") << QList<unsigned>{1, 3} << "Month" << month;
    QTest::newRow("Venus and Pluto, month") << QList<unsigned>{2, 9} << "Month" << month;
}

void TestRun::rejectedSelection()
{
    QFETCH(QList<unsigned>, planets);
    QFETCH(QString, timeStep);
    QFETCH(QString, message);
    if (timeStep == "Month")
        fOrbits->mSettingsTimeStepMonth->trigger();
    // Something to blank: a pixel and a visible marker from an earlier frame.
    fDraw->imOrbits->SetPixel(10, 10, 0x00FFFFFF);
    fDraw->shEarth->setVisible(true);
    fDraw->imEarth->setVisible(true);
    SelectPlanets(false);
    for (unsigned n : planets)
        fOrbits->cbPlanets[n]->setChecked(true);

    Start();

    QCOMPARE(TextsOf(Program->Recorder->Boxes), QStringList{"Invalid selection: " + message});
    QCOMPARE(Program->Recorder->Boxes.front().Kind, TMessageKind::Error);
    QCOMPARE(fOrbits->btStart->text(), QString("Start"));
    QCOMPARE(fOrbits->btPause->text(), QString("Pause"));
    QVERIFY(!RunState().Running);
    QVERIFY(!fOrbits->tiOrbits->isActive());
    QCOMPARE(RunState().PlanetCount, std::uint32_t(planets.size()));
    QCOMPARE(RunState().BodyCount, RunState().PlanetCount + 1);
    QCOMPARE(RunState().Bodies.size(), std::size_t(RunState().BodyCount));
    for (const auto& body : RunState().Bodies)
        QVERIFY(!body);
    QVERIFY(fOrbits->cbMercury->isEnabled());
    QVERIFY(fOrbits->mSettingsOrbits->isEnabled());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation:"));
    QCOMPARE(fOrbits->grOrbits->columnCount(), 11);
    QCOMPARE(fDraw->imOrbits->Picture().pixel(10, 10), qRgb(0, 0, 0));
    QVERIFY(!fDraw->shEarth->isVisibleTo(fDraw));
    QVERIFY(!fDraw->imEarth->isVisibleTo(fDraw));
}

void TestRun::displayWarnings_data()
{
    QTest::addColumn<QString>("timeStep");
    QTest::addColumn<unsigned>("outermost");
    QTest::addColumn<bool>("orbitsOff");
    QTest::addColumn<bool>("warningsOff");
    QTest::addColumn<QString>("warning");
    const QString week = "1 week simulation time may be to high for planets selected!";
    const QString month = "1 month simulation time may be to high for planets selected!";
    QTest::newRow("day, Mercury: never") << "Day" << 1u << false << false << "";
    QTest::newRow("week, Mercury") << "Week" << 1u << false << false << week;
    QTest::newRow("week, Mars (equal period)") << "Week" << 4u << false << false << week;
    QTest::newRow("week, Jupiter: none") << "Week" << 5u << false << false << "";
    QTest::newRow("week, Pluto: none") << "Week" << 9u << false << false << "";
    QTest::newRow("month, Earth") << "Month" << 3u << false << false << month;
    QTest::newRow("month, Saturn (equal period)") << "Month" << 6u << false << false << month;
    QTest::newRow("month, Uranus: none") << "Month" << 7u << false << false << "";
    QTest::newRow("month, Neptune: none") << "Month" << 8u << false << false << "";
    QTest::newRow("week, Mars, orbits off") << "Week" << 4u << true << false << "";
    QTest::newRow("week, Mars, warnings off") << "Week" << 4u << false << true << "";
    QTest::newRow("month, Saturn, orbits off") << "Month" << 6u << true << false << "";
    QTest::newRow("month, Saturn, warnings off") << "Month" << 6u << false << true << "";
}

void TestRun::displayWarnings()
{
    QFETCH(QString, timeStep);
    QFETCH(unsigned, outermost);
    QFETCH(bool, orbitsOff);
    QFETCH(bool, warningsOff);
    QFETCH(QString, warning);
    if (timeStep == "Week")
        fOrbits->mSettingsTimeStepWeek->trigger();
    if (timeStep == "Month")
        fOrbits->mSettingsTimeStepMonth->trigger();
    if (orbitsOff)
        fOrbits->mSettingsOrbits->trigger();
    if (warningsOff)
        fOrbits->mSettingsODrawing->trigger();
    TickOnly({outermost});

    Start();

    const QStringList expected =
        warning.isEmpty() ? QStringList{} : QStringList{"Improper orbit display: " + warning};
    QCOMPARE(TextsOf(Program->Recorder->Boxes), expected);
    if (!warning.isEmpty())
        QCOMPARE(Program->Recorder->Boxes.front().Kind, TMessageKind::Warning);
    // Advice only: the run starts either way.
    QVERIFY(RunState().Running);
    QVERIFY(fOrbits->tiOrbits->isActive());
}

void TestRun::scaleAndSunSize_data()
{
    QTest::addColumn<QList<unsigned>>("planets");
    QTest::addColumn<bool>("sameScaling");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    QTest::addColumn<int>("sunSize");
    const double au = 149599993856.0;
    QTest::newRow("Pluto alone, same scaling") << QList<unsigned>{9} << true << 18 / au << 18 / au << 5;
    QTest::newRow("Pluto alone, unequal") << QList<unsigned>{9} << false << 18 / au << 9 / au << 5;
    QTest::newRow("Mercury to Mars, unequal") << QList<unsigned>{1, 2, 3, 4} << false << 400 / au
                                              << 200 / au << 10;
    QTest::newRow("Mercury to Mars, same") << QList<unsigned>{1, 2, 3, 4} << true << 220 / au
                                           << 220 / au << 10;
    QTest::newRow("Neptune outermost") << QList<unsigned>{3, 8} << true << 18 / au << 18 / au << 5;
    QTest::newRow("Uranus outermost") << QList<unsigned>{3, 7} << true << 20 / au << 20 / au << 10;
    QTest::newRow("Jupiter, unequal") << QList<unsigned>{5} << false << 120 / au << 60 / au << 10;
}

void TestRun::scaleAndSunSize()
{
    QFETCH(QList<unsigned>, planets);
    QFETCH(bool, sameScaling);
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    QFETCH(int, sunSize);
    if (!sameScaling)
        fOrbits->mSettingsScaling->trigger();
    SelectPlanets(false);
    for (unsigned n : planets)
        fOrbits->cbPlanets[n]->setChecked(true);
    Start();
    QVERIFY(SameBits(RunState().ScaleX, scaleX));
    QVERIFY(SameBits(RunState().ScaleY, scaleY));
    QCOMPARE(RunState().SunSize, sunSize);
    QCOMPARE(fDraw->shSun5->isVisibleTo(fDraw), sunSize == 5);
    QCOMPARE(fDraw->shSun10->isVisibleTo(fDraw), sunSize == 10);
}

void TestRun::timeStepSeconds_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<uint>("seconds");
    QTest::addColumn<QString>("unit");
    QTest::newRow("1 day") << "Day" << 86400u << "Day";
    QTest::newRow("1 week") << "Week" << 7u * 86400u << "Week";
    QTest::newRow("1 month") << "Month" << 30u * 86400u << "Month";
}

void TestRun::timeStepSeconds()
{
    QFETCH(QString, item);
    QFETCH(uint, seconds);
    QFETCH(QString, unit);
    if (item == "Week")
        fOrbits->mSettingsTimeStepWeek->trigger();
    if (item == "Month")
        fOrbits->mSettingsTimeStepMonth->trigger();
    TickOnly({9});
    Start();
    QCOMPARE(RunState().TimeStepSeconds, seconds);
    QCOMPARE(RunState().TimeUnit, unit);
    QCOMPARE(fOrbits->laSimulation->text(), "Simulation - " + unit + " = 1:");
    // The hidden view's step box is written as the view opens.
    QVERIFY(fDraw->edStep->text().isEmpty());
    fDraw->show();
    QCOMPARE(fDraw->edStep->text(), unit + " = 1");
}

void TestRun::startFillsRunState()
{
    TickOnly({3, 5});
    Start();
    QCOMPARE(RunState().PlanetCount, 2u);
    QCOMPARE(RunState().BodyCount, 3u);
    QCOMPARE(RunState().PlanetNumbers, (std::vector<std::uint32_t>{0, 3, 5}));
    QCOMPARE(RunState().Bodies.size(), std::size_t{3});
    QCOMPARE(RunState().OrbitInfos.size(), std::size_t{3});
    QCOMPARE(RunState().OrbitInfos[2].Name, std::string("Jupiter"));
    QCOMPARE(RunState().StepCount, 1u);
    QVERIFY(fOrbits->IsDisplayActive());
    QCOMPARE(fOrbits->btStart->text(), QString("Stop"));
    QCOMPARE(fOrbits->grOrbits->columnCount(), 4);
    QCOMPARE(fOrbits->grOrbits->Cell(1, 0), QString("Sun"));
    QCOMPARE(fOrbits->grOrbits->Cell(2, 0), QString("Earth"));
    QCOMPARE(fOrbits->grOrbits->Cell(3, 0), QString("Jupiter"));
    QCOMPARE(fOrbits->grOrbits->Cell(2, 4), QString(" 1.49600E+11"));
    QCOMPARE(fOrbits->grOrbits->Cell(2, 7), QString(" 2.97800E+04"));
    QCOMPARE(fOrbits->grOrbits->Cell(1, 1), QString(" 1.98892E+30"));
    QVERIFY(fOrbits->grOrbits->Cell(1, 3).isEmpty());
    QCOMPARE(fOrbits->grOrbits->Cell(2, 3), QString("     365.256"));
    for (int row = 4; row <= 7; ++row)
        QCOMPARE(fOrbits->grOrbits->Cell(1, row), QString("0.00000E+00"));
    QCOMPARE(fOrbits->tiOrbits->interval(), 100);
    QVERIFY(Program->Recorder->Boxes.empty());
}

void TestRun::lockingAfterStartAndStop_data()
{
    QTest::addColumn<bool>("movementOff");
    QTest::newRow("movement on") << false;
    QTest::newRow("movement off") << true;
}

void TestRun::lockingAfterStartAndStop()
{
    QFETCH(bool, movementOff);
    if (movementOff)
        fOrbits->mSettingsPlanets->trigger();
    auto locked = [] {
        return QList<QAction*>{fOrbits->mSettingsTimeStep->menuAction(), fOrbits->mSettingsOrbits,
                               fOrbits->mSettingsPlanets, fOrbits->mSettingsScaling,
                               fOrbits->mSettingsODrawing};
    };
    auto neverLocked = [] {
        return QList<QAction*>{fOrbits->mSettingsTimer->menuAction(), fOrbits->mSettingsTimer1,
                               fOrbits->mSettingsRevolutionOff, fOrbits->mSimulationExit,
                               fOrbits->mHelpHelp, fOrbits->mHelpTechnical, fOrbits->mHelpAbout,
                               fOrbits->mSettingsTimeStepDay};
    };
    TickOnly({3});
    Start();
    for (QAction* item : locked())
        QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
    QVERIFY(!fOrbits->mSettingsImages->isEnabled());
    for (QAction* item : neverLocked())
        QVERIFY2(item->isEnabled(), qPrintable(item->text()));
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        QVERIFY(!fOrbits->cbPlanets[n]->isEnabled());
    for (QPushButton* button : {fOrbits->btAll, fOrbits->btNone, fOrbits->btOrbits, fOrbits->btPause})
        QVERIFY(button->isEnabled());

    Start();  // Stop
    for (QAction* item : locked())
        QVERIFY2(item->isEnabled(), qPrintable(item->text()));
    QCOMPARE(fOrbits->mSettingsImages->isEnabled(), !movementOff);
    QVERIFY(fOrbits->mSettingsImages->isChecked());
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        QVERIFY(fOrbits->cbPlanets[n]->isEnabled());
    QCOMPARE(fOrbits->btStart->text(), QString("Start"));
    QVERIFY(!fOrbits->tiOrbits->isActive());
    QVERIFY(!RunState().Running);
    QVERIFY(!fOrbits->IsDisplayActive());
    for (const auto& body : RunState().Bodies)
        QVERIFY(!body);
}

void TestRun::secondRunStartsFromCatalogue()
{
    TickOnly({3});
    Start();
    for (int i = 0; i < 5; ++i)
        Tick();
    QCOMPARE(RunState().StepCount, 6u);
    Start();  // Stop
    QCOMPARE(RunState().StepCount, 6u);
    Start();
    QCOMPARE(RunState().StepCount, 1u);
    const TOrbitInfo earth = MakePlanetBody(3)->GetOrbitInfo();
    QVERIFY(SameBits(RunState().OrbitInfos[1].PositionX, earth.PositionX));
    QVERIFY(SameBits(RunState().OrbitInfos[1].PositionY, 0.0));
    QVERIFY(SameBits(RunState().OrbitInfos[1].VelocityY, earth.VelocityY));
    QVERIFY(SameBits(RunState().OrbitInfos[0].PositionX, 0.0));
}

void TestRun::secondRunResizesGrid()
{
    SelectPlanets(true);
    Start();
    Start();
    QCOMPARE(fOrbits->grOrbits->columnCount(), 11);
    TickOnly({3});
    Start();
    QCOMPARE(fOrbits->grOrbits->columnCount(), 3);
    Start();
    TickOnly({3, 8, 9});
    Start();
    QCOMPARE(fOrbits->grOrbits->columnCount(), 5);
    QCOMPARE(fOrbits->grOrbits->Cell(4, 0), QString("Pluto"));
    for (int row = 0; row <= 7; ++row)
        QVERIFY(!fOrbits->grOrbits->Cell(4, row).isEmpty());
}

void TestRun::stopWhilePaused()
{
    TickOnly({3});
    Start();
    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    QCOMPARE(fOrbits->btPause->text(), QString("Resume"));
    Start();  // Stop
    QCOMPARE(fOrbits->btPause->text(), QString("Pause"));
    QVERIFY(!RunState().Running);
    Start();
    QVERIFY(fOrbits->tiOrbits->isActive());
    QCOMPARE(fOrbits->btPause->text(), QString("Pause"));
}

void TestRun::pauseWithoutRun()
{
    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    QCOMPARE(fOrbits->btPause->text(), QString("Pause"));
    QVERIFY(!fOrbits->tiOrbits->isActive());
    TickOnly({});
    Start();  // rejected
    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    QCOMPARE(fOrbits->btPause->text(), QString("Pause"));
    QVERIFY(!fOrbits->tiOrbits->isActive());
}

void TestRun::pauseAndResumeLoseNoStep()
{
    TickOnly({3, 5});
    Start();
    Tick();
    Tick();
    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    QVERIFY(!fOrbits->tiOrbits->isActive());
    const std::vector<TOrbitInfo> atPause = RunState().OrbitInfos;
    QTest::qWait(150);  // longer than the interval: no tick may run
    QCOMPARE(RunState().StepCount, 3u);
    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    QCOMPARE(fOrbits->btPause->text(), QString("Pause"));
    QVERIFY(fOrbits->tiOrbits->isActive());
    fOrbits->tiOrbits->stop();
    Tick();
    QCOMPARE(RunState().StepCount, 4u);

    // The same four states as an uninterrupted run of the physics.
    std::vector<std::unique_ptr<TBody>> reference;
    reference.push_back(MakeSunBody());
    reference.push_back(MakePlanetBody(3));
    reference.push_back(MakePlanetBody(5));
    for (int step = 0; step < 3; ++step)
        AdvanceBodies(reference, 86400);
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const TOrbitInfo expected = reference[i]->GetOrbitInfo();
        QVERIFY(SameBits(RunState().OrbitInfos[i].PositionX, expected.PositionX));
        QVERIFY(SameBits(RunState().OrbitInfos[i].VelocityY, expected.VelocityY));
        QVERIFY(!SameBits(atPause[i].PositionY, expected.PositionY) || i == 0);
    }
}

void TestRun::intervalChangeWhilePausedDoesNotResume()
{
    TickOnly({3});
    Start();
    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    fOrbits->mSettingsTimer1000->trigger();
    QVERIFY(!fOrbits->tiOrbits->isActive());
    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    QVERIFY(fOrbits->tiOrbits->isActive());
    QCOMPARE(fOrbits->tiOrbits->interval(), 1000);
}

void TestRun::tickOrder()
{
    TickOnly({3});
    StartTickingByHand();
    fDraw->show();
    Tick();
    QCOMPARE(RunState().StepCount, 2u);
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 2:"));
    QCOMPARE(fDraw->edStep->text(), QString("Day = 2"));
    // Every snapshot shows the moment after the step: the Sun has already been pulled.
    QVERIFY(RunState().OrbitInfos[0].VelocityX > 0.0);
    QVERIFY(RunState().OrbitInfos[0].PositionX > 0.0);
    for (int i = 0; i < 8; ++i)
        Tick();
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 10:"));
    QCOMPARE(fDraw->edStep->text(), QString("Day = 10"));
}

void TestRun::gridKeptWhileInactive()
{
    TickOnly({3});
    StartTickingByHand();
    fDraw->show();
    Tick();
    // After deactivation, as the window hears of it, the frame shows the last active tick
    // before the grid stands still.
    QVERIFY(!fOrbits->isActiveWindow());
    QEvent deactivation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(fOrbits, &deactivation);
    QVERIFY(!fOrbits->IsDisplayActive());
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 2:"));
    const QString position = fOrbits->grOrbits->Cell(2, 5);
    QCOMPARE(position, MotionCellText(RunState().OrbitInfos[1].PositionY));
    Tick();
    Tick();
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 2:"));
    QCOMPARE(fOrbits->grOrbits->Cell(2, 5), position);
    QCOMPARE(fDraw->edStep->text(), QString("Day = 4"));
    // Activation brings nothing up to date by itself; the next tick does.
    fOrbits->FormActivate(fOrbits);
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 2:"));
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 2:"));
    Tick();
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 5:"));
    QCOMPARE(fOrbits->grOrbits->Cell(2, 5), MotionCellText(RunState().OrbitInfos[1].PositionY));
    QVERIFY(fOrbits->grOrbits->Cell(2, 5) != position);
}

void TestRun::stopKeepsLastFrame()
{
    TickOnly({3});
    StartTickingByHand();
    Tick();
    Tick();
    const QImage picture = fDraw->imOrbits->Picture().copy();
    Start();  // Stop
    // The last tick is on show at once, and stays there.
    const TOrbitInfo& earth = RunState().OrbitInfos[1];
    const QPoint corner = *PixelPosition(earth.PositionX, earth.PositionY, RunState().ScaleX,
                                         RunState().ScaleY) - QPoint(10, 10);
    for (int look = 0; look < 2; ++look) {
        QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 3:"));
        QCOMPARE(fOrbits->grOrbits->Cell(2, 5), MotionCellText(earth.PositionY));
        QCOMPARE(fDraw->imOrbits->Picture(), picture);
        QCOMPARE(fDraw->imEarth->pos(), corner);
        QVERIFY(WaitForFrame());
    }
    QCOMPARE(RunState().OrbitInfos.size(), std::size_t{2});
    QCOMPARE(RunState().StepCount, 3u);
}

void TestRun::collisionInsideTickCompletesTick()
{
    TickOnly({3});
    StartTickingByHand();
    fDraw->show();
    Tick();
    // Put Earth on the Sun's spot: both bodies report, and the tick still completes.
    const double sunX = RunState().OrbitInfos[0].PositionX;
    WritableRunState().Bodies[1] = std::make_unique<TBody>(
        "Earth", PlanetMasses[3], PlanetVolumes[3], PlanetPeriods[3], sunX, 29780.0, PlanetColors[3]);
    // The boxes come in the middle of the step, before this tick shows anything: behind
    // them stands the tick before, not an older frame.
    QStringList behindBoxes;
    Program->Recorder->OnBox = [&](const TMessageRequest&) {
        behindBoxes << fOrbits->laSimulation->text() + " " + fDraw->edStep->text();
    };
    Tick();
    QCOMPARE(TextsOf(Program->Recorder->Boxes),
             QStringList({"Program error: Collision between Sun and Earth!",
                          "Program error: Collision between Earth and Sun!"}));
    QCOMPARE(behindBoxes, QStringList(2, "Simulation - Day = 2: Day = 2"));
    QCOMPARE(RunState().StepCount, 3u);
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Day = 3:"));
    QCOMPARE(fDraw->edStep->text(), QString("Day = 3"));
    // Earth moved by one step of its own speed.
    QVERIFY(SameBits(RunState().OrbitInfos[1].PositionY, 86400.0 * 29780.0 + 0.0));
}

void TestRun::timerEventDuringBoxStartsNoSecondTick()
{
    TickOnly({3});
    fOrbits->mSettingsTimer1->trigger();
    Start();
    WritableRunState().Bodies[0] = std::make_unique<TBody>("Sun", 1.98892e30, 1.412e18, 0.0,
                                                 149599993856.0, 0.0, 0x0000FFFF);
    int nestedTicks = 0;
    Program->Recorder->OnBox = [&](const TMessageRequest&) {
        // The box's nested loop delivers timer events while the user reads.
        const std::uint32_t before = RunState().StepCount;
        QTest::qWait(20);
        nestedTicks += static_cast<int>(RunState().StepCount - before);
        fOrbits->tiOrbits->stop();
    };
    Tick();
    QCOMPARE(nestedTicks, 0);
    QCOMPARE(RunState().StepCount, 2u);
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{2});
}

void TestRun::earthThroughTheRealTimer()
{
    TickOnly({3});
    fOrbits->mSettingsTimer1->trigger();
    std::uint32_t messageFrame = 0;
    Program->Recorder->OnBox = [&](const TMessageRequest&) { messageFrame = RunState().StepCount; };
    // Connected after the window's own handler, so it sees each tick's finished frame.
    QImage at374;
    connect(fOrbits->tiOrbits, &TTimer::timeout, this, [&] {
        if (WritableRunState().StepCount == 374)
            at374 = fDraw->imOrbits->Picture().copy();
        if (RunState().StepCount >= 375)
            fOrbits->tiOrbits->stop();
    });

    Start();
    QTRY_VERIFY_WITH_TIMEOUT(!fOrbits->tiOrbits->isActive(), 20000);

    QCOMPARE(RunState().StepCount, 375u);
    QCOMPARE(TextsOf(Program->Recorder->Boxes),
             QStringList{"2D Trelmaris Simulation: "
                         "Sun revolution accomplished for Earth after 365.256 days"});
    QCOMPARE(Program->Recorder->Boxes.front().Kind, TMessageKind::None);
    QCOMPARE(messageFrame, 366u);
    QVERIFY(CountPixels(at374, ToQRgb(PlanetColors[3])) > 300);
    QCOMPARE(fDraw->imOrbits->Picture(), at374);
}

void TestRun::heldKeyAnswersNoLaterBox_data()
{
    // The X server repeats a held key as a release and a press at one time; Qt marks the
    // pair as a repeat when it reads both together, and otherwise passes on a plain press.
    QTest::addColumn<bool>("marked");
    QTest::addColumn<quint64>("millisecondsApart");
    QTest::newRow("repeats marked as such") << true << quint64{40};
    QTest::newRow("repeats passed on as presses") << false << quint64{40};
    // Keys sent to a window may all carry the time 0; the marks tell their repeats.
    QTest::newRow("keys without a time") << true << quint64{0};
}

// Return answers Earth's real box and stays down, repeating into whatever has the keyboard,
// as when the tool that sent it never lets it go. Mars's box comes at its step all the same
// and waits through the repeats for a key pressed while it is open.
void TestRun::heldKeyAnswersNoLaterBox()
{
    QFETCH(bool, marked);
    QFETCH(quint64, millisecondsApart);
    TickOnly({3, 4});
    fOrbits->mSettingsTimer1->trigger();
    SetMessageHandler({});
    quint64 time = millisecondsApart * 25;
    const auto sendReturn = [&time](QWidget* to, QEvent::Type type, bool repeat) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
        key.setTimestamp(time);
        QApplication::sendEvent(to, &key);
    };
    constexpr int repeats = 20;
    QStringList seen;  // each box's text and the step it came at
    QPointer<QMessageBox> current;
    int repeatsInto = 0;
    int freshPresses = 0;
    QTimer hand;
    hand.setInterval(1);
    connect(&hand, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QWidget* keys = box->focusWidget() ? box->focusWidget() : box;
        time += millisecondsApart;
        if (box != current) {
            current = box;
            seen << box->text() + " at " + QString::number(RunState().StepCount);
            if (seen.size() == 1) {
                sendReturn(keys, QEvent::KeyPress, false);
                return;
            }
        }
        if (repeatsInto < repeats) {
            ++repeatsInto;
            sendReturn(keys, QEvent::KeyRelease, marked);
            sendReturn(keys, QEvent::KeyPress, marked);
            return;
        }
        // A box that a new press did not answer is closed, so that the test goes on.
        if (++freshPresses > 1) {
            box->done(QMessageBox::Ok);
            return;
        }
        sendReturn(keys, QEvent::KeyRelease, false);
        time += millisecondsApart;
        sendReturn(keys, QEvent::KeyPress, false);
        fOrbits->tiOrbits->stop();
    });
    hand.start();

    Start();
    QTRY_VERIFY_WITH_TIMEOUT(!fOrbits->tiOrbits->isActive() || RunState().StepCount > 1000, 20000);
    fOrbits->tiOrbits->stop();
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(seen, QStringList({"Sun revolution accomplished for Earth after 365.256 days at 366",
                                "Sun revolution accomplished for Mars after 686.98 days at 687"}));
    QCOMPARE(repeatsInto, repeats);
    QCOMPARE(freshPresses, 1);
}

// Ticks at a millisecond come faster than frames; whoever reads the windows once the run
// is paused reads the tick it stopped at, at once, without a frame to wait for.
void TestRun::pauseShowsTheLastTick()
{
    TickOnly({3, 5});
    fOrbits->mSettingsTimer1->trigger();
    Start();
    fDraw->show();
    QTest::qWait(60);
    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    const std::uint32_t step = RunState().StepCount;
    QVERIFY(step > 3);
    const TOrbitInfo& jupiter = RunState().OrbitInfos[2];
    QCOMPARE(fOrbits->laSimulation->text(), "Simulation - Day = " + QString::number(step) + ":");
    QCOMPARE(fOrbits->grOrbits->Cell(3, 4), MotionCellText(jupiter.PositionX));
    QCOMPARE(fOrbits->grOrbits->Cell(3, 7), MotionCellText(jupiter.VelocityY));
    QCOMPARE(fDraw->edStep->text(), "Day = " + QString::number(step));
    const QPoint pixel = *PixelPosition(jupiter.PositionX, jupiter.PositionY, RunState().ScaleX,
                                        RunState().ScaleY);
    QCOMPARE(fDraw->imJupiter->pos(), pixel - QPoint(ImageHalfWidths[5], ImageHalfHeights[5]));
    QVERIFY(!fOrbits->FramePending());
    QTest::qWait(30);
    QCOMPARE(RunState().StepCount, step);
    QCOMPARE(fOrbits->laSimulation->text(), "Simulation - Day = " + QString::number(step) + ":");
}

// A box waits in the middle of its tick: behind it the windows show the tick up to the box,
// the grid and status line of this very step included, not the last frame painted.
void TestRun::revolutionBoxSeesItsTick()
{
    TickOnly({3});
    StartTickingByHand();
    fDraw->show();
    while (RunState().StepCount < 365)
        Tick();
    QStringList behindBox;
    QPoint earthBehindBox;
    Program->Recorder->OnBox = [&](const TMessageRequest&) {
        behindBox << fOrbits->laSimulation->text() << fOrbits->grOrbits->Cell(2, 4)
                  << fDraw->edStep->text();
        earthBehindBox = fDraw->imEarth->pos();
    };
    Tick();
    QCOMPARE(Program->Recorder->Texts(),
             QStringList{"Sun revolution accomplished for Earth after 365.256 days"});
    const TOrbitInfo& earth = RunState().OrbitInfos[1];
    QCOMPARE(behindBox, QStringList({"Simulation - Day = 366:", MotionCellText(earth.PositionX),
                                     "Day = 366"}));
    const QPoint pixel = *PixelPosition(earth.PositionX, earth.PositionY, RunState().ScaleX,
                                        RunState().ScaleY);
    QCOMPARE(earthBehindBox, pixel - QPoint(10, 10));
}

QTEST_MAIN(TestRun)
#include "test_run.moc"

void TestRun::readersSeeTheLastTick_data()
{
    QTest::addColumn<QString>("reader");
    for (const char* reader : {"box", "Pause", "Pause by a screen reader", "Stop", "Copy", "Copy all"})
        QTest::newRow(reader) << QString(reader);
}

// Ticks keep what they give the windows for the next frame; whatever reads the windows
// before that frame reads the last tick all the same.
void TestRun::readersSeeTheLastTick()
{
    QFETCH(QString, reader);
    TickOnly({3});
    StartTickingByHand();
    QVERIFY(WaitForFrame());
    for (int i = 0; i < 3; ++i)
        Tick();
    QVERIFY(fOrbits->FramePending());
    const QString status = "Simulation - Day = " + QString::number(RunState().StepCount) + ":";
    const QString earthX = MotionCellText(RunState().OrbitInfos[1].PositionX);
    auto shown = [] { return fOrbits->laSimulation->text() + " | " + fOrbits->grOrbits->Cell(2, 4); };

    QString read;
    if (reader == "box") {
        Program->Recorder->OnBox = [&](const TMessageRequest&) { read = shown(); };
        ShowMessage("Reader", "reads the windows", TMessageKind::Information);
    } else if (reader == "Pause") {
        QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
        read = shown();
    } else if (reader == "Pause by a screen reader") {
        // The press lands a moment later, once the button has shown itself pressed; a
        // tick comes in just before it, and the windows are read as soon as it is done.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(fOrbits->btPause);
        QVERIFY(face && face->actionInterface());
        QString expected;
        const QMetaObject::Connection tick =
            connect(fOrbits->btPause, &QAbstractButton::released, this, [this] { Tick(); });
        const QMetaObject::Connection look = connect(fOrbits->btPause, &QAbstractButton::clicked, this, [&] {
            read = shown();
            expected = "Simulation - Day = " + QString::number(RunState().StepCount) + ": | " +
                       MotionCellText(RunState().OrbitInfos[1].PositionX);
        });
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(fOrbits->btPause->text(), QString("Resume"));
        disconnect(tick);
        disconnect(look);
        QCOMPARE(read, expected);
        return;
    } else if (reader == "Stop") {
        QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
        QCOMPARE(fOrbits->btStart->text(), QString("Start"));
        read = shown();
    } else {
        QAbstractItemModel* grid = fOrbits->grOrbits->model();
        fOrbits->grOrbits->selectionModel()->select(grid->index(4, 2), QItemSelectionModel::ClearAndSelect);
        (reader == "Copy" ? fOrbits->mGridCopy : fOrbits->mGridCopyAll)->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        read = status + " | " + (reader == "Copy" ? copied : copied.section('\n', 4, 4).section('\t', 2, 2));
        QCOMPARE(read.section(" | ", 1), earthX.trimmed());
        return;
    }
    QCOMPARE(read, status + " | " + earthX);
}

void TestRun::framesOnlyWithNewSteps_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("watched");  // ms
    QTest::newRow("  10 msec") << 10 << 300;
    QTest::newRow(" 100 msec") << 100 << 450;
}

// At "  10 msec" and slower, each frame the orbit view paints shows a step the frame
// before did not: the frame clock takes no frame without something new to show.
void TestRun::framesOnlyWithNewSteps()
{
    QFETCH(int, interval);
    QFETCH(int, watched);
    TickOnly({3, 5});
    // The check mark stands on "  10 msec" from the start; 10 ms comes by choosing it again.
    fOrbits->mSettingsTimer1->trigger();
    (interval == 10 ? fOrbits->mSettingsTimer10 : fOrbits->mSettingsTimer100)->trigger();
    QCOMPARE(fOrbits->tiOrbits->interval(), interval);
    Start();
    // Opening and activation repaint the view by themselves; the frames after them count.
    fDraw->show();
    fDraw->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fDraw));
    QTest::qWait(50);
    const TFrameSteps frames(fDraw);
    QTest::qWait(watched);
    QVERIFY2(frames.Steps.size() >= 3, qPrintable(QString::number(frames.Steps.size())));
    for (std::size_t i = 1; i < frames.Steps.size(); ++i)
        QVERIFY2(frames.Steps[i] > frames.Steps[i - 1],
                 qPrintable(QString("frame %1 shows step %2 again").arg(i).arg(frames.Steps[i])));
}

// At "    1 msec" the ticks due wait for the next frame; a click takes them first, so that
// the run halts at the step of the click, not at the frame before it.
void TestRun::pauseTakesTheTicksDueFirst()
{
    TickOnly({3, 5});
    fOrbits->mSettingsTimer1->trigger();
    Start();
    QTest::qWait(50);
    // Eight milliseconds in which the event loop doesn't come round, then the click.
    const std::uint32_t before = RunState().StepCount;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 8) {
    }
    fOrbits->btPause->click();
    const std::uint32_t paused = RunState().StepCount;
    QVERIFY2(paused >= before + 6, qPrintable(QString("step %1 before, %2 at the click").arg(before).arg(paused)));
    QCOMPARE(fOrbits->laSimulation->text(), "Simulation - Day = " + QString::number(paused) + ":");
    QTest::qWait(30);
    QCOMPARE(RunState().StepCount, paused);
}

// Time spent in a box is never made up: after a revolution box at "100 msec" the steps
// come a period apart again, the first a period after the box closed.
void TestRun::noBurstAfterABox()
{
    TickOnly({1});
    fOrbits->mSettingsTimeStepWeek->trigger();
    fOrbits->mSettingsODrawing->trigger();
    fOrbits->mSettingsTimer100->trigger();
    QElapsedTimer clock;
    clock.start();
    qint64 closed = 0;
    bool boxTick = false;
    // A box the user answers after a quarter of a second; its loop runs meanwhile.
    Program->Recorder->OnBox = [&](const TMessageRequest&) {
        QTest::qWait(250);
        closed = clock.elapsed();
        boxTick = true;
    };
    QList<qint64> after;  // the times of the steps after the box's own
    connect(fOrbits->tiOrbits, &TTimer::timeout, this, [&] {
        if (closed == 0 || std::exchange(boxTick, false))
            return;
        after << clock.elapsed();
        if (after.size() == 3)
            fOrbits->tiOrbits->stop();
    });
    Start();
    QTRY_VERIFY_WITH_TIMEOUT(!fOrbits->tiOrbits->isActive(), 10000);
    QCOMPARE(Program->Recorder->Texts(),
             QStringList{"Sun revolution accomplished for Mercury after 87.969 days"});
    QCOMPARE(after.size(), 3);
    QStringList times{QString::number(closed)};
    for (qint64 at : after)
        times << QString::number(at);
    after.prepend(closed);
    for (qsizetype i = 1; i < after.size(); ++i)
        QVERIFY2(after[i] - after[i - 1] >= 50,
                 qPrintable("the box closed, then the steps, at (ms): " + times.join(", ")));
}

void TestRun::paintedWhenTheLoopComesRound_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("a press on Start") << "Start";
    QTest::newRow("a press on the view's Close") << "Close";
    QTest::newRow("a tick at 100 msec") << "tick";
}

// What the user causes, and a tick at an interval of a frame or longer, is painted as soon
// as the event loop comes round, not held for a frame of the screen.
void TestRun::paintedWhenTheLoopComesRound()
{
    QFETCH(QString, cause);
    TickOnly({3});
    QWidget* window = fOrbits;
    QWidget* painted = fOrbits->btStart;
    if (cause != "Start") {
        fDraw->show();
        window = fDraw;
        painted = cause == "Close" ? static_cast<QWidget*>(fDraw->btClose) : fDraw->edStep;
    }
    if (cause == "tick") {
        fOrbits->mSettingsTimer100->trigger();
        StartTickingByHand();
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::qWait(50);
    TPaintRecorder recorder;
    painted->installEventFilter(&recorder);
    if (cause == "tick")
        Tick();
    else
        QTest::mousePress(painted, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QVERIFY(!recorder.Painted.isEmpty());
    if (cause == "tick")
        QCOMPARE(fDraw->edStep->text(), QString("Day = 2"));
    else
        QTest::mouseRelease(painted, Qt::LeftButton);
}
