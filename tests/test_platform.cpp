// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "paint_recorder.h"

#include "ui/auto_size_label.h"
#include "ui/glyph_tiles.h"
#include "ui/string_grid.h"
#include "ui/tick_timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QPaintEvent>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <utility>

// The parts of the platform layer that keep a fast run smooth: the timer that keeps its
// rate and steps at frames, the grid's change notices and the self-sizing label.
class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void timerTicksAtItsPeriods_data();
    void timerTicksAtItsPeriods();
    void stoppedTimerMakesNothingUp();
    void fastTicksComeTogetherOnceAFrame();
    void repaintHeldForAWakeDueSoon_data();
    void repaintHeldForAWakeDueSoon();
    void gridAnnouncesChangedCells();
    void gridRepaintsChangedCellsOnly();
    void gridPaintsAsTheStyle();
    void gridOnScreenAsTheStyle();
    void gridKeepsColumnsOnResize();
    void labelFollowsItsCaption_data();
    void labelFollowsItsCaption();
    void captionFromTilesAsShaped_data();
    void captionFromTilesAsShaped();
    void labelOnScreenAsQLabel();
};

namespace {

void BusyWait(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
    }
}

qint64 FramesIn(qint64 milliseconds)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
    return milliseconds * qRound(rate) / 1000 + 2;
}

// What happens to a timer at a time of a test's clock: the event loop comes round and the
// ticks due are taken, or it is stopped, started or given another interval; or the next
// tick holds the loop for a while, as a box does that waits for the user.
struct TTimerStep {
    enum TKind { Due, Stop, Start, Interval, Box } Kind;
    qint64 AtMicroseconds;
    qint64 Value = 0;  // the new interval in ms; how long the box stays open, in us
};

} // namespace

Q_DECLARE_METATYPE(TTimerStep)

void TestPlatform::timerTicksAtItsPeriods_data()
{
    using S = TTimerStep;
    const auto due = [](qint64 milliseconds) { return S{S::Due, milliseconds * 1000}; };
    const auto box = [](qint64 milliseconds) { return S{S::Box, 0, milliseconds * 1000}; };
    const auto times = [](std::initializer_list<qint64> milliseconds) {
        QList<qint64> microseconds;
        for (qint64 m : milliseconds)
            microseconds << m * 1000;
        return microseconds;
    };
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<TTimerStep>>("steps");
    QTest::addColumn<QList<qint64>>("ticks");  // the test clock's time at each tick, in us
    QTest::newRow("1 s, on time") << 1000 << QList<S>{due(999), due(1000), due(1500), due(2000)}
                                  << times({1000, 2000});
    QTest::newRow("1 s, paused for 1.5 s")
        << 1000
        << QList<S>{due(1000), due(2000), {S::Stop, 2200'000}, {S::Start, 3700'000}, due(4000),
                    due(4700), due(5700)}
        << times({1000, 2000, 4700, 5700});
    QTest::newRow("100 ms, started 50 ms after a stop")
        << 100 << QList<S>{due(100), {S::Stop, 150'000}, {S::Start, 200'000}, due(250), due(300)}
        << times({100, 300});
    QTest::newRow("interval from 1 s to 100 ms")
        << 1000 << QList<S>{due(1000), {S::Interval, 1050'000, 100}, due(1100), due(1150), due(1250)}
        << times({1000, 1150, 1250});
    // The loop came round late: one step, not two at once.
    QTest::newRow("100 ms, a period late")
        << 100 << QList<S>{due(100), due(300), due(350), due(400)} << times({100, 300, 400});
    // Time spent in a box is never made up: the tick after it comes a period after it closed.
    QTest::newRow("100 ms, a box open 250 ms")
        << 100 << QList<S>{box(250), due(100), due(400), due(449), due(450), due(500), due(550)}
        << times({100, 450, 550});
    QTest::newRow("1 s, a box answered after 2 s")
        << 1000 << QList<S>{due(1000), box(2000), due(2000), due(4500), due(4999), due(5000), due(6000)}
        << times({1000, 2000, 5000, 6000});
    QTest::newRow("1 s, a box answered within its period")
        << 1000 << QList<S>{due(1000), box(400), due(2000), due(3000), due(3400)}
        << times({1000, 2000, 3400});
    // At the fastest interval the steps a frame holds come together, one tick each.
    QTest::newRow("1 ms, a frame's ticks at once")
        << 1 << QList<S>{due(16), due(17)}
        << times({16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 17});
    QTest::newRow("1 ms, a box holds the rest of its frame's ticks")
        << 1 << QList<S>{due(2), box(500), due(5), due(505), due(506)}
        << times({2, 2, 5, 506});
}

// The timer's own clock and wake-ups stay out of it: the test moves its clock and takes
// the ticks due as the event loop or a user's action would, and sees when each came.
void TestPlatform::timerTicksAtItsPeriods()
{
    QFETCH(int, interval);
    QFETCH(QList<TTimerStep>, steps);
    QFETCH(QList<qint64>, ticks);
    qint64 now = 0;
    TTimer timer(nullptr, [&now] { return now * 1000; });
    timer.setInterval(interval);
    QList<qint64> seen;
    qint64 box = 0;
    bool inTick = false;
    connect(&timer, &TTimer::timeout, this, [&] {
        QVERIFY(!inTick);
        seen << now;
        if (box == 0)
            return;
        const QScopedValueRollback<bool> ticking(inTick, true);
        const qint64 open = std::exchange(box, 0);
        // The box's nested loop comes round while the user reads: no tick starts in it.
        now += open / 2;
        timer.TakeDueTicks();
        now += open - open / 2;
    });
    // A box is opened by the tick that comes next.
    timer.start();
    for (const TTimerStep& step : steps) {
        if (step.Kind == TTimerStep::Box) {
            box = step.Value;
            continue;
        }
        now = step.AtMicroseconds;
        switch (step.Kind) {
        case TTimerStep::Due: timer.TakeDueTicks(); break;
        case TTimerStep::Stop: timer.stop(); break;
        case TTimerStep::Start: timer.start(); break;
        case TTimerStep::Interval: timer.setInterval(int(step.Value)); break;
        case TTimerStep::Box: break;
        }
    }
    QCOMPARE(seen, ticks);
}

void TestPlatform::stoppedTimerMakesNothingUp()
{
    constexpr int interval = 20;
    TTimer timer(nullptr);
    timer.setInterval(interval);
    int timeouts = 0;
    connect(&timer, &TTimer::timeout, this, [&] {
        ++timeouts;
        BusyWait(interval * 5 / 2);
        timer.stop();
    });
    timer.start();
    QTRY_COMPARE(timeouts, 1);
    QTest::qWait(interval * 3);
    QCOMPARE(timeouts, 1);
}

// At 1 ms the event loop wakes once a frame and the ticks due come together, in order;
// between the ticks of one wake the loop doesn't come round. At the slower intervals each
// tick comes on its own.
void TestPlatform::fastTicksComeTogetherOnceAFrame()
{
    TTimer timer(nullptr);
    timer.setInterval(1);
    int ticks = 0, wakes = 0;
    bool loopCameRound = true;
    connect(&timer, &TTimer::timeout, this, [&] {
        ++ticks;
        if (!std::exchange(loopCameRound, false))
            return;
        ++wakes;
        QMetaObject::invokeMethod(this, [&] { loopCameRound = true; }, Qt::QueuedConnection);
    });
    QElapsedTimer clock;
    clock.start();
    timer.start();
    QTest::qWait(300);
    timer.stop();
    const qint64 frames = FramesIn(clock.elapsed());
    QVERIFY2(ticks >= 100 && wakes <= frames,
             qPrintable(QString("%1 ticks in %2 wakes of the loop, %3 ms").arg(ticks).arg(wakes).arg(clock.elapsed())));
}

void TestPlatform::repaintHeldForAWakeDueSoon_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<qint64>("askedAt");  // when the repaint is asked for, in us
    QTest::addColumn<bool>("held");
    QTest::newRow("tick due in 2 ms: painted with it") << true << qint64(998'000) << true;
    QTest::newRow("tick due in 10 ms: painted at once") << true << qint64(990'000) << false;
    QTest::newRow("tick due, the loop late: painted at once") << true << qint64(1001'000) << false;
    QTest::newRow("timer stopped: painted at once") << false << qint64(998'000) << false;
}

// A repaint the user causes a moment before the timer wakes waits for that wake and is
// painted after its ticks, once; at any other time it is painted when the loop comes round.
// The timer runs at 1 s on the test's clock, so its own wake stays out of the test.
void TestPlatform::repaintHeldForAWakeDueSoon()
{
    QFETCH(bool, running);
    QFETCH(qint64, askedAt);
    QFETCH(bool, held);
    qint64 now = 0;
    TTimer timer(nullptr, [&now] { return now * 1000; });
    timer.setInterval(1000);
    QWidget window;
    window.resize(200, 100);
    timer.HoldRepaintsNearWakes(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    QStringList order;
    TPaintRecorder recorder;
    window.installEventFilter(&recorder);
    connect(&timer, &TTimer::timeout, this, [&] {
        order << QString("tick at %1 ms").arg(now / 1000);
        window.update();
    });
    if (running)
        timer.start();
    now = askedAt;
    window.update();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(recorder.Painted.isEmpty(), held);
    if (!held)
        return;
    now = 1000'000;
    timer.TakeDueTicks();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        if (!recorder.Painted.isEmpty() && order.size() == 1)
            order << "painted";
    }
    QCOMPARE(order, QStringList({"tick at 1000 ms", "painted"}));
}

void TestPlatform::gridAnnouncesChangedCells()
{
    TStringGrid grid(4, 6, nullptr);
    // Rows 4 and 5 show numbers, the source's, each made into text when read.
    std::map<std::pair<int, int>, double> numbers;
    grid.Cells().SetNumberRows(
        4, 5,
        [&numbers](int column, int row) -> std::optional<double> {
            const auto found = numbers.find({column, row});
            return found == numbers.end() ? std::nullopt : std::optional<double>(found->second);
        },
        [](double value) { return QString::number(value); });
    QList<QPair<QModelIndex, QModelIndex>> notices;
    connect(grid.model(), &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex& to) { notices.append({from, to}); });
    auto cell = [&](int column, int row) { return grid.model()->index(row, column); };
    using TNotices = QList<QPair<QModelIndex, QModelIndex>>;

    // A text is there at once, and the views hear of it at once.
    grid.SetCell(1, 2, "a");
    grid.SetCell(1, 2, "a");  // unchanged: no notice of its own
    QCOMPARE(grid.Cell(1, 2), QString("a"));
    QCOMPARE(notices, (TNotices{{cell(1, 2), cell(1, 2)}}));

    // A number is read as it is now; the views hear of the changed ones when told, each
    // row's neighbouring cells in one notice.
    notices.clear();
    numbers[{1, 4}] = 1.5;
    numbers[{2, 4}] = 2.5;
    numbers[{3, 5}] = -0.0;
    QCOMPARE(grid.Cell(2, 4), QString("2.5"));
    QCOMPARE(grid.model()->index(5, 3).data().toString(), QString("0"));
    QVERIFY(notices.isEmpty());
    grid.Cells().NumbersChanged();
    QCOMPARE(notices, (TNotices{{cell(1, 4), cell(2, 4)}, {cell(3, 5), cell(3, 5)}}));

    // Unchanged, or changed and changed back: no notice. Compared bit for bit, so that
    // a NaN is no change and a zero for a negative zero is one.
    notices.clear();
    numbers[{2, 4}] = 7.0;
    numbers[{2, 4}] = 2.5;
    numbers[{1, 4}] = std::nan("");
    grid.Cells().NumbersChanged();
    notices.clear();
    numbers[{1, 4}] = std::nan("");
    numbers[{3, 5}] = 0.0;
    grid.Cells().NumbersChanged();
    QCOMPARE(notices, (TNotices{{cell(3, 5), cell(3, 5)}}));
    // A number gone leaves the cell's text, and the views hear of it.
    notices.clear();
    numbers.erase({3, 5});
    grid.Cells().NumbersChanged();
    QCOMPARE(notices, (TNotices{{cell(3, 5), cell(3, 5)}}));
    QCOMPARE(grid.Cell(3, 5), QString());
}

void TestPlatform::gridRepaintsChangedCellsOnly()
{
    TStringGrid grid(11, 8, nullptr);
    grid.setGeometry(0, 0, 1214, 204);
    for (int column = 0; column < 11; ++column)
        for (int row = 0; row < 8; ++row)
            grid.SetCell(column, row, QString::number(column * 8 + row));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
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
    QTRY_VERIFY(recorder.Painted.contains(area(7, 6)));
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

void TestPlatform::captionFromTilesAsShaped_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("fromTiles");
    QTest::newRow("the status line")
        << true
        << QStringList{"Simulation:", "Simulation - Day = 1:", "Simulation - Day = 4332:",
                       "Simulation - Minute = 1234567890:", "Simulation - Day = 7:"}
        << true;
    // Kerned: set by the advances alone, "e" would stand a pixel to the right.
    QTest::newRow("the status line, kerned") << true << QStringList{"Simulation - Week = 1098:"} << true;
    QTest::newRow("the step box's face") << false << QStringList{"Day = 1", "Day = 87", "Hour = 11"} << true;
    // Kerned so close that two glyphs change one column: left to the painter.
    QTest::newRow("glyphs kerned into each other") << true << QStringList{"Simulation - Year = 9:"} << false;
}

// A caption put together from glyph tiles at the shaper's pens is pixel for pixel the
// caption the painter draws, whatever its digits; the pens are found again when the
// digits change the caption's pattern.
void TestPlatform::captionFromTilesAsShaped()
{
    QFETCH(bool, bold);
    QFETCH(QStringList, captions);
    QFETCH(bool, fromTiles);
    QFont font = QApplication::font();
    font.setPixelSize(17);
    font.setBold(bold);
    const TGlyphFace face(font);
    TShapedPens pens;
    TGlyphTiles tiles;
    const QRgb ink = qRgb(0, 0, 0), paper = qRgb(239, 239, 239);
    const QPoint baseline(5, 24);
    for (const QString& caption : captions) {
        QImage drawn(420, 32, QImage::Format_RGB32), tiled(drawn.size(), drawn.format());
        drawn.fill(paper);
        tiled.fill(paper);
        {
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.setPen(QColor(ink));
            painter.drawText(baseline, caption);
        }
        const std::vector<qint64>& at = pens.For(face, caption);
        QCOMPARE(at.size(), std::size_t(caption.size()));
        QPainter painter(&tiled);
        const bool placed = tiles.Draw(&painter, face, baseline, caption, ink, paper, tiled.rect(), &at);
        painter.end();
        QVERIFY2(placed == fromTiles, qPrintable(caption));
        if (placed)
            QVERIFY2(tiled == drawn, qPrintable(caption));
    }
    // What the shaper does not give one glyph a character for is not placed.
    QVERIFY(pens.For(face, "Tag = 5 \u00fc").empty());
}

// The status line with its caption from tiles shows on the screen as a plain QLabel shows
// it, placed in its height (its own, 23, and others that round the other way), in the
// window's colours, as its caption changes.
void TestPlatform::labelOnScreenAsQLabel()
{
    const QStringList captions{"Simulation:", "Simulation - Day = 1:", "Simulation - Week = 1098:",
                               "Simulation - Year = 19:"};
    auto onScreen = [&](bool glyphTiles, int height) {
        QWidget window;
        window.resize(480, 40);
        QFont font = window.font();
        font.setPixelSize(17);
        font.setBold(true);
        TAutoSizeLabel label(captions[0], &window, glyphTiles);
        label.setFont(font);
        label.setGeometry(20, 8, 92, height);
        window.show();
        QList<QImage> shown;
        if (!QTest::qWaitForWindowExposed(&window))
            return shown;
        for (const QString& caption : captions) {
            label.SetCaption(caption);
            QTest::qWait(30);
            shown << window.screen()->grabWindow(window.winId()).toImage();
        }
        return shown;
    };
    for (int height : {23, 22, 24, 25}) {
        const QList<QImage> tiled = onScreen(true, height);
        const QList<QImage> plain = onScreen(false, height);
        QCOMPARE(tiled.size(), captions.size());
        for (qsizetype i = 0; i < captions.size(); ++i)
            QVERIFY2(tiled[i] == plain[i], qPrintable(QString("%1, %2 high").arg(captions[i]).arg(height)));
    }
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
