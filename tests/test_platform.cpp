// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "paint_recorder.h"

#include "ui/auto_size_label.h"
#include "ui/frame_pacer.h"
#include "ui/string_grid.h"
#include "ui/tick_timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QPaintEvent>
#include <QtTest>

#include <random>

// The parts of the platform layer that keep a fast run smooth: the timer that keeps its
// rate, the frame pacer, the grid's change notices and the self-sizing label.
class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void scheduleCountsMissedPeriods_data();
    void scheduleCountsMissedPeriods();
    void timerMakesUpSkippedPeriods();
    void stoppedTimerMakesNothingUp();
    void restartedTimerMakesNothingUp_data();
    void restartedTimerMakesNothingUp();
    void pacerPaintsEveryChangeAtScreenRate();
    void displayWorkOnceAFrameLatestWins();
    void flushAppliesWorkAtOnce();
    void gridAnnouncesChangedCells();
    void gridRepaintsChangedCellsOnly();
    void gridPaintsAsTheStyle();
    void gridOnScreenAsTheStyle();
    void gridKeepsColumnsOnResize();
    void labelFollowsItsCaption_data();
    void labelFollowsItsCaption();
};

namespace {

void BusyWait(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
    }
}

class TPaintCounter : public QWidget {
public:
    int Paints = 0;
    QRegion Painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++Paints;
        Painted += event->region();
    }
};

// Display work that counts how often it is applied and keeps what it last showed.
class TCountedWork : public TDisplayWork {
public:
    int State = 0;
    int Shown = -1;
    int Applied = 0;
    void Change(int state)
    {
        State = state;
        ScheduleDisplay(*this);
    }
    void ApplyDisplay() override
    {
        ++Applied;
        Shown = State;
    }
};

qint64 FramesIn(qint64 milliseconds)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
    return milliseconds * qRound(rate) / 1000 + 2;
}

// What happens to a timer at a time of a test's clock: an event of its period arrives,
// or it is stopped, started or given another interval.
struct TTimerStep {
    enum TKind { Event, Stop, Start, Interval } Kind;
    qint64 AtMilliseconds;
    int NewInterval = 0;
};

// Lets through only the periodic events a test sends, so that the timer's own events,
// which come by the real clock, can't change what the test counts.
class TSentEventsOnly : public QObject {
public:
    explicit TSentEventsOnly(QTimer& timer) : Timer(timer) { timer.installEventFilter(this); }
    bool Sending = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::Timer && !Sending &&
               static_cast<QTimerEvent*>(event)->timerId() == Timer.timerId();
    }

private:
    QTimer& Timer;
};

} // namespace

Q_DECLARE_METATYPE(TTimerStep)

void TestPlatform::scheduleCountsMissedPeriods_data()
{
    // Events delivered at these times (the first begins the schedule), then asked at `now`.
    constexpr qint64 ms = 1000000;
    QTest::addColumn<qint64>("period");
    QTest::addColumn<QList<qint64>>("delivered");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<bool>("behind");
    QTest::newRow("on time") << 10 * ms << QList<qint64>{0, 10 * ms, 20 * ms} << 25 * ms << false;
    QTest::newRow("late but not a period late") << 10 * ms << QList<qint64>{0, 19 * ms}
                                                << 19 * ms + 999 << false;
    QTest::newRow("one period skipped") << 10 * ms << QList<qint64>{0, 10 * ms} << 30 * ms << true;
    QTest::newRow("skipped period made up")
        << 10 * ms << QList<qint64>{0, 10 * ms, 30 * ms, 30 * ms + 1} << 30 * ms + 2 << false;
    QTest::newRow("three periods behind are made up") << 10 * ms << QList<qint64>{0} << 30 * ms
                                                      << true;
    QTest::newRow("four periods behind are dropped") << 10 * ms << QList<qint64>{0} << 40 * ms
                                                     << false;
    QTest::newRow("at 1 ms, 20 ms behind are made up") << ms << QList<qint64>{0} << 20 * ms << true;
    QTest::newRow("at 1 ms, 21 ms behind are dropped") << ms << QList<qint64>{0} << 21 * ms
                                                       << false;
}

void TestPlatform::scheduleCountsMissedPeriods()
{
    QFETCH(qint64, period);
    QFETCH(QList<qint64>, delivered);
    QFETCH(qint64, now);
    QFETCH(bool, behind);
    TTickSchedule schedule;
    schedule.Begin(delivered.front(), period);
    for (qsizetype i = 1; i < delivered.size(); ++i)
        schedule.CountDelivered();
    QCOMPARE(schedule.Behind(now), behind);
}

// A handler that overruns three and a half periods: Qt's own timer delivers one late
// event and drops the other two; those two are made up at once, each in its own event.
void TestPlatform::timerMakesUpSkippedPeriods()
{
    constexpr int interval = 60;
    TTimer timer(nullptr);
    timer.setInterval(interval);
    int timeouts = 0;
    QElapsedTimer sinceOverrun;
    connect(&timer, &QTimer::timeout, this, [&] {
        ++timeouts;
        if (timeouts == 1) {
            BusyWait(interval * 7 / 2);
            sinceOverrun.start();
        }
    });
    timer.start();
    QTRY_VERIFY(sinceOverrun.isValid());
    QTest::qWait(interval / 2);
    QCOMPARE(timeouts, 4);
    QVERIFY(timer.isActive());
}

void TestPlatform::stoppedTimerMakesNothingUp()
{
    constexpr int interval = 20;
    TTimer timer(nullptr);
    timer.setInterval(interval);
    int timeouts = 0;
    connect(&timer, &QTimer::timeout, this, [&] {
        ++timeouts;
        BusyWait(interval * 5 / 2);
        timer.stop();
    });
    timer.start();
    QTRY_COMPARE(timeouts, 1);
    QTest::qWait(interval * 3);
    QCOMPARE(timeouts, 1);
}

void TestPlatform::restartedTimerMakesNothingUp_data()
{
    using S = TTimerStep;
    const auto event = [](qint64 at) { return S{S::Event, at}; };
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<TTimerStep>>("steps");
    QTest::addColumn<int>("timeouts");
    QTest::newRow("1 s, paused for 1.5 s")
        << 1000
        << QList<S>{event(0), event(1000), event(2000), {S::Stop, 2200}, {S::Start, 3700},
                    event(4700), event(5700), event(6700)}
        << 6;
    QTest::newRow("1 s, started 0.5 s after a stop")
        << 1000
        << QList<S>{event(0), event(1000), {S::Stop, 1700}, {S::Start, 2200}, event(3200),
                    event(4200)}
        << 4;
    QTest::newRow("100 ms, paused for 100 ms")
        << 100
        << QList<S>{event(0), event(100), event(200), {S::Stop, 220}, {S::Start, 320},
                    event(420), event(520)}
        << 5;
    QTest::newRow("100 ms, started 50 ms after a stop")
        << 100
        << QList<S>{event(0), event(100), {S::Stop, 150}, {S::Start, 200}, event(300),
                    event(400)}
        << 4;
    QTest::newRow("interval from 1 s to 100 ms")
        << 1000
        << QList<S>{event(0), event(1000), {S::Interval, 1050, 100}, event(1150), event(1250),
                    event(1350)}
        << 5;
    // Within one run a skipped period is still made up, counted from the run's start.
    QTest::newRow("100 ms, a period skipped")
        << 100 << QList<S>{event(0), event(100), event(300)} << 4;
    QTest::newRow("100 ms, a period skipped after a restart")
        << 100
        << QList<S>{event(0), event(100), {S::Stop, 150}, {S::Start, 200}, event(300),
                    event(400), event(600)}
        << 6;
}

// Pause and Resume, Stop and Start: the run goes on at one timeout per period, with no
// burst for the time the timer was off. The clock and the events are the test's own.
void TestPlatform::restartedTimerMakesNothingUp()
{
    QFETCH(int, interval);
    QFETCH(QList<TTimerStep>, steps);
    QFETCH(int, timeouts);
    qint64 now = 0;
    TTimer timer(nullptr, [&now] { return now; });
    TSentEventsOnly gate(timer);
    timer.setInterval(interval);
    int counted = 0;
    connect(&timer, &QTimer::timeout, this, [&] { ++counted; });
    timer.start();
    for (const TTimerStep& step : steps) {
        now = step.AtMilliseconds * 1000000;
        switch (step.Kind) {
        case TTimerStep::Event: {
            gate.Sending = true;
            QTimerEvent periodic(timer.timerId());
            QCoreApplication::sendEvent(&timer, &periodic);
            gate.Sending = false;
            break;
        }
        case TTimerStep::Stop: timer.stop(); break;
        case TTimerStep::Start: timer.start(); break;
        case TTimerStep::Interval: timer.setInterval(step.NewInterval); break;
        }
        // A period made up comes in an event of its own, as soon as the loop runs.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    QCOMPARE(counted, timeouts);
}

void TestPlatform::pacerPaintsEveryChangeAtScreenRate()
{
    TFramePacer pacer;
    TPaintCounter window;
    window.resize(200, 100);
    pacer.Pace(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.Paints > 0);

    const int before = window.Paints;
    QElapsedTimer clock;
    clock.start();
    constexpr int changes = 200;
    for (int i = 0; i < changes; ++i) {
        window.update(i % 200, 0, 1, 1);
        QCoreApplication::processEvents();
    }
    const qint64 frames = FramesIn(clock.elapsed());
    QVERIFY2(window.Paints - before <= frames,
             qPrintable(QString("%1 paints for %2 changes in %3 ms")
                            .arg(window.Paints - before).arg(changes).arg(clock.elapsed())));
    // A change made just after a paint is held back, not lost.
    window.Painted = QRegion();
    window.update(150, 50, 1, 1);
    QTRY_VERIFY(window.Painted.contains(QPoint(150, 50)));
}

// Ticks at a millisecond change the work far more often than frames come; it is applied
// once a frame, and what it shows in the end is the last change.
void TestPlatform::displayWorkOnceAFrameLatestWins()
{
    TFramePacer pacer;
    TCountedWork work;
    QElapsedTimer clock;
    clock.start();
    constexpr int changes = 300;
    for (int i = 1; i <= changes; ++i) {
        work.Change(i);
        QTest::qWait(1);
    }
    const qint64 frames = FramesIn(clock.elapsed());
    QTRY_VERIFY(!DisplayPending());
    QCOMPARE(work.Shown, changes);
    QVERIFY2(work.Applied <= frames, qPrintable(QString("%1 applications for %2 changes in %3 ms")
                                                    .arg(work.Applied).arg(changes).arg(clock.elapsed())));
    // Nothing changed, nothing applied.
    const int applied = work.Applied;
    QTest::qWait(50);
    QCOMPARE(work.Applied, applied);
}

void TestPlatform::flushAppliesWorkAtOnce()
{
    TCountedWork first, second;
    {
        TFramePacer pacer;
        first.Change(1);
        second.Change(2);
        second.Change(3);
        QVERIFY(DisplayPending());
        QCOMPARE(first.Applied, 0);
        FlushDisplay();
        QVERIFY(!DisplayPending());
        QCOMPARE(first.Shown, 1);
        QCOMPARE(second.Shown, 3);
        QCOMPARE(second.Applied, 1);

        // Work that goes away before its frame is not applied.
        auto gone = std::make_unique<TCountedWork>();
        gone->Change(4);
        gone.reset();
        QVERIFY(!DisplayPending());
        first.Change(5);
    }
    // A pacer that ends drops its work; without one, work is applied at once.
    QCOMPARE(first.Shown, 1);
    first.Change(6);
    QCOMPARE(first.Shown, 6);
}

void TestPlatform::gridAnnouncesChangedCells()
{
    TFramePacer pacer;
    TStringGrid grid(4, 5, nullptr);
    QList<QPair<QModelIndex, QModelIndex>> notices;
    connect(grid.model(), &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex& to) { notices.append({from, to}); });
    grid.SetCell(1, 2, "a");
    grid.SetCell(2, 2, "b");
    grid.SetCell(3, 4, "c");
    grid.SetCell(2, 1, "d");
    grid.SetCell(2, 1, "d");  // unchanged: no notice of its own
    // The texts are there at once; the views hear of them with the next frame, each row's
    // neighbouring cells in one notice.
    QCOMPARE(grid.Cell(3, 4), QString("c"));
    QCOMPARE(grid.model()->index(4, 3).data().toString(), QString("c"));
    QVERIFY(notices.isEmpty());
    QTRY_VERIFY(!DisplayPending());
    auto cell = [&](int column, int row) { return grid.model()->index(row, column); };
    const QList<QPair<QModelIndex, QModelIndex>> expected = {
        {cell(2, 1), cell(2, 1)}, {cell(1, 2), cell(2, 2)}, {cell(3, 4), cell(3, 4)}};
    QCOMPARE(notices, expected);

    notices.clear();
    grid.SetCell(2, 1, "d");
    QVERIFY(!DisplayPending());
    grid.SetCell(1, 2, "e");
    grid.SetCell(1, 2, "a");  // back to what the views know: still one notice for the cell
    FlushDisplay();
    QCOMPARE(notices, (QList<QPair<QModelIndex, QModelIndex>>{{cell(1, 2), cell(1, 2)}}));
}

void TestPlatform::gridRepaintsChangedCellsOnly()
{
    TFramePacer pacer;
    TStringGrid grid(11, 8, nullptr);
    grid.setGeometry(0, 0, 1214, 204);
    for (int column = 0; column < 11; ++column)
        for (int row = 0; row < 8; ++row)
            grid.SetCell(column, row, QString::number(column * 8 + row));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTRY_VERIFY(!DisplayPending());
    TPaintRecorder recorder;
    grid.viewport()->installEventFilter(&recorder);
    QTest::qWait(50);
    recorder.Painted = QRegion();

    for (int column = 1; column < 11; ++column)
        grid.SetCell(column, 4, QString::number(column * 8 + 4));  // the same texts
    grid.SetCell(3, 5, "new");
    grid.SetCell(4, 5, "texts");
    grid.SetCell(7, 6, "here");
    auto area = [&](int column, int row) { return grid.visualRect(grid.model()->index(row, column)); };
    QTRY_VERIFY(recorder.Painted.contains(area(7, 6)) && !DisplayPending());
    QTest::qWait(50);
    // The changed cells are repainted, with at most the grid lines round them; no other
    // cell is touched.
    for (int column = 0; column < 11; ++column)
        for (int row = 0; row < 8; ++row) {
            const bool changed = (row == 5 && (column == 3 || column == 4)) || (row == 6 && column == 7);
            const QRegion painted = recorder.Painted.intersected(area(column, row));
            QVERIFY2(changed ? painted == QRegion(area(column, row)) : painted.isEmpty(),
                     qPrintable(QString("cell %1, %2").arg(column).arg(row)));
        }
    const QRegion lines = QRegion(area(3, 5).united(area(4, 5)).adjusted(-1, -1, 1, 1)) +
                          area(7, 6).adjusted(-1, -1, 1, 1);
    QCOMPARE(recorder.Painted - lines, QRegion());
}

// The grid's own cell painting looks exactly as the style's with the view's grid lines,
// title cells included.
void TestPlatform::gridPaintsAsTheStyle()
{
    TStringGrid grid(11, 8, nullptr);
    grid.setGeometry(0, 0, 1214, 204);
    const QStringList texts = {"Orbit period", " 5.97240E+24", "-3.50200E+04", "      87.969",
                               "NAN", "Sun", "         Y", "4.332,589", ""};
    for (int column = 0; column < 11; ++column)
        for (int row = 0; row < 8; ++row)
            grid.SetCell(column, row, texts[(column * 8 + row) % texts.size()]);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage own = grid.grab().toImage();
    grid.setShowGrid(true);
    grid.setItemDelegate(new QStyledItemDelegate(&grid));
    const QImage styled = grid.grab().toImage();
    QCOMPARE(own, styled);
}

// On screen a cell's text is put together from tiles of its glyphs: the same pixels again,
// for every kind of text a cell holds.
void TestPlatform::gridOnScreenAsTheStyle()
{
    TStringGrid own(11, 8, nullptr);
    TStringGrid styled(11, 8, nullptr);
    styled.setShowGrid(true);
    styled.setItemDelegate(new QStyledItemDelegate(&styled));
    const QString pieces[] = {" 1.49600E+11", "-3.50200E+04", "0.00000E+00", " 9.99999E+99",
                              " 1.00000E+300", "NAN", " INF", "-INF", "      87.969",
                              "  90,560.000", "Sun", "Orbit period", "         Y", "4.332,589", ""};
    std::mt19937 random(1234);
    for (int column = 0; column < 11; ++column)
        for (int row = 0; row < 8; ++row) {
            QString text = pieces[random() % std::size(pieces)];
            if (text.size() > 3 && random() % 2)
                text[int(random() % text.size())] = QChar('0' + int(random() % 10));
            own.SetCell(column, row, text);
            styled.SetCell(column, row, text);
        }
    auto onScreen = [](QWidget& grid) {
        grid.setGeometry(0, 0, 1214, 204);
        grid.show();
        if (!QTest::qWaitForWindowExposed(&grid))
            return QImage();
        QTest::qWait(50);
        const QImage shown = grid.screen()->grabWindow(grid.winId()).toImage();
        grid.hide();
        return shown;
    };
    const QImage ownShown = onScreen(own);
    QVERIFY(!ownShown.isNull());
    const QImage styledShown = onScreen(styled);
    QCOMPARE(ownShown, styledShown);
}

void TestPlatform::gridKeepsColumnsOnResize()
{
    TStringGrid grid(4, 2, nullptr);
    grid.SetCell(1, 1, "kept");
    grid.SetCell(3, 1, "dropped");
    grid.setColumnCount(2);
    QCOMPARE(grid.columnCount(), 2);
    QCOMPARE(grid.Cell(1, 1), QString("kept"));
    // Writing outside the grid changes nothing and reads back empty.
    grid.SetCell(3, 1, "outside");
    QVERIFY(grid.Cell(3, 1).isEmpty());
    grid.setColumnCount(4);
    QVERIFY(grid.Cell(3, 1).isEmpty());
    QCoreApplication::processEvents();  // a notice for a removed column must not be sent
}

void TestPlatform::labelFollowsItsCaption_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("digits change") << QStringList{"Day = 1:", "Day = 7:", "Day = 9:"};
    QTest::newRow("grows by a digit") << QStringList{"Day = 9:", "Day = 10:", "Day = 100000:"};
    QTest::newRow("a wider word") << QStringList{"Day = 10:", "Month = 10:"};
    QTest::newRow("wide letters in place of digits") << QStringList{"Day = 11:", "Day = WW:"};
}

void TestPlatform::labelFollowsItsCaption()
{
    QFETCH(QStringList, captions);
    QWidget window;
    TAutoSizeLabel label(QString(), &window);
    label.resize(1, 23);
    for (const QString& caption : captions) {
        label.SetCaption(caption);
        QCOMPARE(label.text(), caption);
        QVERIFY2(label.width() >= label.sizeHint().width(), qPrintable(caption));
        QCOMPARE(label.height(), 23);
    }
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
