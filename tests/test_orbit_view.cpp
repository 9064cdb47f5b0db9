// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "paint_recorder.h"
#include "test_support.h"

#include "simulation/catalogue.h"
#include "ui/plotting.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

// The orbit view: its window, its opening and closing, and each frame DrawOrbits draws,
// driven mostly by hand-made snapshots and, where the behaviour is about a run, by runs.
class TestOrbitView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowDesign();
    void planetControls_data();
    void planetControls();
    void stacking();
    void showOrbitsIsModal_data();
    void showOrbitsIsModal();
    void showOrbitsWhileVisible();

    void sunMarker_data();
    void sunMarker();
    void earthPosition_data();
    void earthPosition();
    void roundingTiesToEven_data();
    void roundingTiesToEven();
    void bodyColours_data();
    void bodyColours();
    void traceFrames_data();
    void traceFrames();
    void revolutionMessage_data();
    void revolutionMessage();
    void revolutionMessagesSwitchedOff_data();
    void revolutionMessagesSwitchedOff();
    void traceByOuterPlanet_data();
    void traceByOuterPlanet();
    void unplaceableCoordinates_data();
    void unplaceableCoordinates();
    void pixelOutsidePicture_data();
    void pixelOutsidePicture();
    void rejectedStartBlanksView();
    void frameRepaintsLittle_data();
    void frameRepaintsLittle();
    void partialRepaintsShowTheWholeView_data();
    void partialRepaintsShowTheWholeView();
    void movesShowAsQtShowsThem_data();
    void movesShowAsQtShowsThem();
    void stepBoxAsTheStyleDrawsIt();
    void markersDrawTheirCircle_data();
    void markersDrawTheirCircle();
    void planetPicturesAsALabelDrawsThem_data();
    void planetPicturesAsALabelDrawsThem();
    void everyTracePixelReachesTheScreen_data();
    void everyTracePixelReachesTheScreen();
    void stepBoxOnOpening();

private:
    std::unique_ptr<TProgramFixture> Program;
};

namespace {

const QPoint Centre(773, 400);
const QRgb Black = qRgb(0, 0, 0);

TOrbitInfo Snapshot(unsigned n, double x, double y)
{
    if (n == 0)
        return {"Sun", 1.98892e30, 1.412e18, 0.0, x, y, 0.0, 0.0, 0x0000FFFF};
    return {PlanetNames[n], PlanetMasses[n], PlanetVolumes[n], PlanetPeriods[n],
            x, y, 0.0, 0.0, PlanetColors[n]};
}

// One frame's snapshots as a run lists them: the Sun first, then planets in catalogue
// order. At() takes the pixel a body should land on when drawn at one pixel per metre.
struct TFrame {
    std::vector<TOrbitInfo> Infos{Snapshot(0, 0.0, 0.0)};
    std::vector<std::uint32_t> Numbers{0};

    TFrame& Sun(QPoint pixel)
    {
        Infos[0].PositionX = pixel.x() - Centre.x();
        Infos[0].PositionY = pixel.y() - Centre.y();
        return *this;
    }
    TFrame& At(unsigned n, QPoint pixel) { return Add(n, pixel.x() - Centre.x(), pixel.y() - Centre.y()); }
    TFrame& Add(unsigned n, double x, double y)
    {
        Infos.push_back(Snapshot(n, x, y));
        Numbers.push_back(n);
        return *this;
    }
};

void Draw(const TFrame& frame, std::uint32_t step, std::uint32_t timeStep = 1,
          std::int32_t sunSize = 10, double scaleX = 1.0, double scaleY = 1.0)
{
    const QString unit = timeStep == 1 ? "Day" : timeStep == 7 ? "Week" : "Month";
    DrawOrbits(frame.Infos, step, timeStep, unit, scaleX, scaleY, sunSize, frame.Numbers);
}

QRgb PixelAt(QPoint pixel)
{
    return fDraw->imOrbits->Picture().pixel(pixel);
}

int LitCount()
{
    const QImage& picture = fDraw->imOrbits->Picture();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) != Black;
    return count;
}

// What shows a planet that moves: its picture or its round marker.
QWidget* Shown(unsigned n, bool images)
{
    return images ? static_cast<QWidget*>(fDraw->imPlanets[n]) : fDraw->shPlanets[n];
}

// The corner that centres the planet's picture or marker on the pixel.
QPoint CornerFor(unsigned n, QPoint pixel, bool images)
{
    const QWidget* control = Shown(n, images);
    return pixel - QPoint(control->width() / 2, control->height() / 2);
}

void SetChecked(QAction* item, bool checked)
{
    if (item->isChecked() != checked)
        item->trigger();
}

QImage GrabView()
{
    return fDraw->screen()->grabWindow(fDraw->winId()).toImage();
}

// Pixels where the window on screen differs from the picture, outside the controls that
// lie over the picture.
int ShownDifferences()
{
    const QImage shown = GrabView();
    const QImage& picture = fDraw->imOrbits->Picture();
    QRegion covered;
    for (QObject* child : fDraw->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != fDraw->imOrbits && widget->isVisible())
            covered += widget->geometry();
    }
    int differences = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!covered.contains(QPoint(x, y)) &&
                (shown.pixel(x, y) & 0xFFFFFF) != (picture.pixel(x, y) & 0xFFFFFF))
                ++differences;
    return differences;
}

} // namespace

void TestOrbitView::init()
{
    Program = std::make_unique<TProgramFixture>();
}

void TestOrbitView::cleanup()
{
    Program.reset();
}

void TestOrbitView::windowDesign()
{
    QCOMPARE(fDraw->windowTitle(), QString("2D Trelmaris Simulation"));
    QCOMPARE(fDraw->size(), QSize(1546, 801));
    QVERIFY(fDraw->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(fDraw->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(fDraw->windowFlags() & Qt::WindowMaximizeButtonHint));

    QCOMPARE(fDraw->imOrbits->geometry(), QRect(0, 0, 1546, 800));
    QCOMPARE(fDraw->imOrbits->Picture().size(), QSize(1546, 800));
    QCOMPARE(LitCount(), 0);

    QCOMPARE(fDraw->edStep->geometry(), QRect(16, 16, 144, 31));
    QVERIFY(fDraw->edStep->isReadOnly());
    QVERIFY(!(fDraw->edStep->focusPolicy() & Qt::TabFocus));
    QCOMPARE(fDraw->edStep->font().pixelSize(), 17);
    QVERIFY(fDraw->edStep->text().isEmpty());

    QCOMPARE(fDraw->btClose->text(), QString("Close"));
    QCOMPARE(fDraw->btClose->geometry(), QRect(1432, 752, 94, 31));

    QCOMPARE(fDraw->shSun10->size(), QSize(10, 10));
    QCOMPARE(fDraw->shSun5->size(), QSize(5, 5));
    for (TShape* sun : {fDraw->shSun10, fDraw->shSun5}) {
        QVERIFY(!sun->isVisibleTo(fDraw));
        QCOMPARE(sun->BrushColor(), qRgb(255, 255, 0));
    }
}

void TestOrbitView::planetControls_data()
{
    QTest::addColumn<unsigned>("n");
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("Mercury") << 1u << QSize(12, 12);
    QTest::newRow("Venus") << 2u << QSize(18, 18);
    QTest::newRow("Earth") << 3u << QSize(20, 20);
    QTest::newRow("Mars") << 4u << QSize(15, 15);
    QTest::newRow("Jupiter") << 5u << QSize(50, 50);
    QTest::newRow("Saturn") << 6u << QSize(60, 42);
    QTest::newRow("Uranus") << 7u << QSize(30, 30);
    QTest::newRow("Neptune") << 8u << QSize(30, 30);
    QTest::newRow("Pluto") << 9u << QSize(8, 8);
}

void TestOrbitView::planetControls()
{
    QFETCH(unsigned, n);
    QFETCH(QSize, pictureSize);
    const QString name = QTest::currentDataTag();
    const std::map<QString, std::pair<QWidget*, QWidget*>> members = {
        {"Mercury", {fDraw->shMercury, fDraw->imMercury}}, {"Venus", {fDraw->shVenus, fDraw->imVenus}},
        {"Earth", {fDraw->shEarth, fDraw->imEarth}},       {"Mars", {fDraw->shMars, fDraw->imMars}},
        {"Jupiter", {fDraw->shJupiter, fDraw->imJupiter}}, {"Saturn", {fDraw->shSaturn, fDraw->imSaturn}},
        {"Uranus", {fDraw->shUranus, fDraw->imUranus}},    {"Neptune", {fDraw->shNeptune, fDraw->imNeptune}},
        {"Pluto", {fDraw->shPluto, fDraw->imPluto}},
    };
    QCOMPARE(static_cast<QWidget*>(fDraw->shPlanets[n]), members.at(name).first);
    QCOMPARE(static_cast<QWidget*>(fDraw->imPlanets[n]), members.at(name).second);
    QCOMPARE(fDraw->shPlanets[n]->accessibleName(), name);
    QCOMPARE(fDraw->imPlanets[n]->accessibleName(), name);
    QCOMPARE(fDraw->shPlanets[n]->size(), QSize(10, 10));
    QCOMPARE(fDraw->imPlanets[n]->size(), pictureSize);
    QCOMPARE(fDraw->imPlanets[n]->pixmap().size(), pictureSize);
    QVERIFY(!fDraw->shPlanets[n]->isVisibleTo(fDraw));
    QVERIFY(!fDraw->imPlanets[n]->isVisibleTo(fDraw));
}

void TestOrbitView::stacking()
{
    // Qt keeps a parent's children bottom to top.
    const QObjectList order = fDraw->children();
    auto level = [&](QObject* control) { return int(order.indexOf(control)); };
    QList<int> shapes = {level(fDraw->shSun10), level(fDraw->shSun5)};
    QList<int> pictures;
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        shapes << level(fDraw->shPlanets[n]);
        pictures << level(fDraw->imPlanets[n]);
    }
    QVERIFY(!shapes.contains(-1) && !pictures.contains(-1));
    QVERIFY(level(fDraw->imOrbits) >= 0);
    QVERIFY(level(fDraw->imOrbits) < *std::min_element(shapes.begin(), shapes.end()));
    QVERIFY(*std::max_element(shapes.begin(), shapes.end()) <
            *std::min_element(pictures.begin(), pictures.end()));
    const int topPicture = *std::max_element(pictures.begin(), pictures.end());
    QVERIFY(topPicture < level(fDraw->edStep));
    QVERIFY(topPicture < level(fDraw->btClose));
}

void TestOrbitView::showOrbitsIsModal_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Close button") << false;
    QTest::newRow("close box") << true;
}

void TestOrbitView::showOrbitsIsModal()
{
    QFETCH(bool, closeBox);
    // Earth moves on after the first frame, so its picture no longer covers that trace pixel.
    const QPoint trace(900, 500);
    Draw(TFrame().At(3, trace), 1);
    Draw(TFrame().At(3, QPoint(300, 200)), 2);
    const QImage drawn = fDraw->imOrbits->Picture().copy();

    struct TSeen {
        bool Ran = false;
        bool Modal = false;
        bool Exposed = false;
        QRgb Shown = 0;
        bool ClosedByUser = false;
    };
    // Clicks "Show orbits"; what follows runs inside the modal loop the click opens.
    auto showAndClose = [&] {
        TSeen seen;
        QTimer::singleShot(0, fDraw, [&] {
            seen.Ran = true;
            seen.Modal = fDraw->isVisible() && QApplication::activeModalWidget() == fDraw;
            seen.Exposed = QTest::qWaitForWindowExposed(fDraw);
            seen.Shown = GrabView().pixel(trace) & 0xFFFFFF;
            if (closeBox)
                fDraw->windowHandle()->close();
            else
                QTest::mouseClick(fDraw->btClose, Qt::LeftButton);
            seen.ClosedByUser = !fDraw->isVisible();
            fDraw->hide();  // never leave the loop open when closing failed
        });
        QTest::mouseClick(fOrbits->btOrbits, Qt::LeftButton);
        return seen;
    };

    for (int show = 1; show <= 2; ++show) {
        const TSeen seen = showAndClose();
        QVERIFY2(seen.Ran, "no modal loop ran");
        QVERIFY(seen.Modal);
        QVERIFY(seen.Exposed);
        QCOMPARE(seen.Shown, qRgb(0, 0, 255) & 0xFFFFFF);
        QVERIFY(seen.ClosedByUser);
        QVERIFY(!fDraw->isVisible());
        QCOMPARE(fDraw->imOrbits->Picture(), drawn);
    }
}

void TestOrbitView::showOrbitsWhileVisible()
{
    fDraw->show();
    QVERIFY(QTest::qWaitForWindowExposed(fDraw));
    bool looped = false;
    QTimer::singleShot(0, fDraw, [&] {
        looped = true;
        fDraw->hide();
    });
    QTest::mouseClick(fOrbits->btOrbits, Qt::LeftButton);
    QVERIFY2(!looped, "a second modal loop ran for a visible window");
    QVERIFY(fDraw->isVisible());
    QTRY_VERIFY(looped);  // let the timer go before the window does
}

void TestOrbitView::sunMarker_data()
{
    QTest::addColumn<QList<unsigned>>("run");
    QTest::addColumn<int>("sunSize");
    QTest::addColumn<bool>("movement");
    QTest::addColumn<QPoint>("sunPixel");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QPoint>("corner");
    const QList<unsigned> direct;
    QTest::newRow("first frame of a run, Earth outermost") << QList<unsigned>{3} << 0 << true
                                                           << QPoint() << true << QPoint(768, 395);
    QTest::newRow("first frame of a run, Neptune outermost") << QList<unsigned>{3, 8} << 0 << true
                                                             << QPoint() << false << QPoint(771, 398);
    QTest::newRow("size 10") << direct << 10 << true << Centre << true << QPoint(768, 395);
    QTest::newRow("size 5") << direct << 5 << true << Centre << false << QPoint(771, 398);
    QTest::newRow("size 7 takes the small marker") << direct << 7 << true << Centre << false
                                                   << QPoint(771, 398);
    QTest::newRow("moved Sun, size 10") << direct << 10 << true << QPoint(800, 420) << true
                                        << QPoint(795, 415);
    QTest::newRow("moved Sun, size 5") << direct << 5 << true << QPoint(800, 420) << false
                                       << QPoint(798, 418);
    QTest::newRow("moved Sun, movement off: centre") << direct << 10 << false << QPoint(800, 420)
                                                     << true << QPoint(768, 395);
    QTest::newRow("moved Sun, movement off, size 5: centre") << direct << 5 << false
                                                             << QPoint(800, 420) << false
                                                             << QPoint(771, 398);
}

void TestOrbitView::sunMarker()
{
    QFETCH(QList<unsigned>, run);
    QFETCH(int, sunSize);
    QFETCH(bool, movement);
    QFETCH(QPoint, sunPixel);
    QFETCH(bool, large);
    QFETCH(QPoint, corner);
    SetChecked(fOrbits->mSettingsPlanets, movement);
    if (!run.isEmpty()) {
        SelectPlanets(false);
        for (unsigned n : run)
            fOrbits->cbPlanets[n]->setChecked(true);
        QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
        QVERIFY(RunState().Running);
    } else {
        Draw(TFrame().Sun(sunPixel).At(3, {900, 500}), 1, 1, sunSize);
        QVERIFY(WaitForFrame());
    }
    TShape* marker = large ? fDraw->shSun10 : fDraw->shSun5;
    TShape* other = large ? fDraw->shSun5 : fDraw->shSun10;
    QCOMPARE(marker->pos(), corner);
    QVERIFY(marker->isVisibleTo(fDraw));
    QVERIFY(!other->isVisibleTo(fDraw));
    // The Sun leaves no trace.
    QCOMPARE(PixelAt(run.isEmpty() ? sunPixel : Centre), Black);
}

void TestOrbitView::earthPosition_data()
{
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("images");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("pixelsPerAUY");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("corner");
    const double au = 149599993856.0;
    QTest::newRow("first frame of a run") << true << true << au << 0.0 << 360.0 << QPoint(1133, 400)
                                          << QPoint(1123, 390);
    QTest::newRow("picture") << false << true << au << 0.0 << 360.0 << QPoint(1133, 400)
                             << QPoint(1123, 390);
    QTest::newRow("marker") << false << false << au << 0.0 << 360.0 << QPoint(1133, 400)
                            << QPoint(1128, 395);
    QTest::newRow("above the Sun, half vertical scale") << false << true << au << -au << 180.0
                                                        << QPoint(1133, 220) << QPoint(1123, 210);
    QTest::newRow("left of and below the Sun") << false << false << -au << au / 2 << 360.0
                                               << QPoint(413, 580) << QPoint(408, 575);
}

void TestOrbitView::earthPosition()
{
    QFETCH(bool, run);
    QFETCH(bool, images);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, pixelsPerAUY);
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, corner);
    SetChecked(fOrbits->mSettingsImages, images);
    if (run) {
        TickOnly({3});
        QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    } else {
        Draw(TFrame().Add(3, x, y), 1, 1, 10, 360 / 149599993856.0, pixelsPerAUY / 149599993856.0);
        QVERIFY(WaitForFrame());
    }
    QCOMPARE(PixelAt(pixel), qRgb(0, 0, 255));
    QCOMPARE(LitCount(), 1);
    QCOMPARE(Shown(3, images)->pos(), corner);
    QVERIFY(Shown(3, images)->isVisibleTo(fDraw));
    QVERIFY(!Shown(3, !images)->isVisibleTo(fDraw));
}

void TestOrbitView::roundingTiesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("offset");
    QTest::newRow("0.5 to 0") << 0.5 << 1.0 << 0;
    QTest::newRow("1.5 to 2") << 1.5 << 1.0 << 2;
    QTest::newRow("2.5 to 2") << 2.5 << 1.0 << 2;
    QTest::newRow("-0.5 to 0") << -0.5 << 1.0 << 0;
    QTest::newRow("-1.5 to -2") << -1.5 << 1.0 << -2;
    QTest::newRow("scaled to exactly 0.5") << 1.0 << 0.5 << 0;
    QTest::newRow("scaled to exactly 1.5") << 3.0 << 0.5 << 2;
    QTest::newRow("scaled to exactly -0.5") << -1.0 << 0.5 << 0;
    QTest::newRow("just below a half") << 0.49999999999999994 << 1.0 << 0;
    QTest::newRow("0.6 to 1") << 0.6 << 1.0 << 1;
    QTest::newRow("-0.6 to -1") << -0.6 << 1.0 << -1;
}

void TestOrbitView::roundingTiesToEven()
{
    QFETCH(double, value);
    QFETCH(double, scale);
    QFETCH(int, offset);
    const QPoint pixel = Centre + QPoint(offset, offset);
    QCOMPARE(PixelPosition(value, value, scale, scale), std::optional<QPoint>(pixel));
    SetChecked(fOrbits->mSettingsImages, false);
    Draw(TFrame().Add(3, value, value), 1, 1, 10, scale, scale);
    QCOMPARE(PixelAt(pixel), qRgb(0, 0, 255));
    QVERIFY(WaitForFrame());
    QCOMPARE(fDraw->shEarth->pos(), pixel - QPoint(5, 5));
}

void TestOrbitView::bodyColours_data()
{
    QTest::addColumn<unsigned>("n");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("Mercury") << 1u << qRgb(255, 105, 180);
    QTest::newRow("Venus") << 2u << qRgb(0, 255, 0);
    QTest::newRow("Earth") << 3u << qRgb(0, 0, 255);
    QTest::newRow("Mars") << 4u << qRgb(255, 0, 0);
    QTest::newRow("Jupiter") << 5u << qRgb(255, 128, 0);
    QTest::newRow("Saturn") << 6u << qRgb(255, 0, 255);
    QTest::newRow("Uranus") << 7u << qRgb(0, 255, 255);
    QTest::newRow("Neptune") << 8u << qRgb(128, 128, 255);
    QTest::newRow("Pluto") << 9u << qRgb(255, 255, 255);
}

void TestOrbitView::bodyColours()
{
    QFETCH(unsigned, n);
    QFETCH(QRgb, colour);
    const QPoint pixel(900, 500);
    Draw(TFrame().At(n, pixel), 1);
    QCOMPARE(PixelAt(pixel), colour);
    QCOMPARE(fDraw->shPlanets[n]->BrushColor(), colour);
}

void TestOrbitView::traceFrames_data()
{
    QTest::addColumn<unsigned>("n");
    QTest::addColumn<uint>("timeStep");
    QTest::addColumn<uint>("first");
    QTest::addColumn<uint>("last");
    QTest::addColumn<uint>("lastTraced");
    QTest::newRow("Earth, 1 day") << 3u << 1u << 1u << 380u << 374u;
    QTest::newRow("Mercury, 1 week") << 1u << 7u << 1u << 20u << 12u;
    QTest::newRow("Jupiter, 30 days") << 5u << 30u << 1u << 155u << 148u;
    QTest::newRow("Pluto, 1 day") << 9u << 1u << 87838u << 87848u << 87843u;
    // Elapsed days past 2^32 must not wrap round to a traced value.
    QTest::newRow("Earth, 30 days, past 2^32 days") << 3u << 30u << 143165575u << 143165580u << 0u;
}

void TestOrbitView::traceFrames()
{
    QFETCH(unsigned, n);
    QFETCH(uint, timeStep);
    QFETCH(uint, first);
    QFETCH(uint, last);
    QFETCH(uint, lastTraced);
    auto pixelOf = [&](uint frame) {
        const int i = static_cast<int>(frame - first);
        return QPoint(20 + i % 1500, 60 + i / 1500);
    };
    for (uint frame = first; frame <= last; ++frame)
        Draw(TFrame().At(n, pixelOf(frame)), frame, timeStep);
    QList<uint> traced, expected;
    for (uint frame = first; frame <= last; ++frame) {
        if (PixelAt(pixelOf(frame)) != Black)
            traced << frame;
        if (frame <= lastTraced)
            expected << frame;
    }
    QCOMPARE(traced, expected);
}

void TestOrbitView::revolutionMessage_data()
{
    QTest::addColumn<unsigned>("n");
    QTest::addColumn<uint>("timeStep");
    QTest::addColumn<QList<uint>>("frames");
    QTest::addColumn<uint>("messageFrame");
    QTest::addColumn<QString>("text");
    const QString text = "Sun revolution accomplished for %1 after %2 days";
    QTest::newRow("Earth, 1 day") << 3u << 1u << QList<uint>{365, 366, 367} << 366u
                                  << text.arg("Earth", "365.256");
    QTest::newRow("Mercury, 1 day") << 1u << 1u << QList<uint>{87, 88, 89} << 88u
                                    << text.arg("Mercury", "87.969");
    QTest::newRow("Jupiter, 30 days") << 5u << 30u << QList<uint>{144, 145, 146} << 145u
                                      << text.arg("Jupiter", "4332.589");
    QTest::newRow("Neptune, 1 week") << 8u << 7u << QList<uint>{8598, 8599, 8600} << 8599u
                                     << text.arg("Neptune", "60189");
    QTest::newRow("Pluto, 1 day") << 9u << 1u << QList<uint>{90559, 90560, 90561} << 90560u
                                  << text.arg("Pluto", "90560");
}

void TestOrbitView::revolutionMessage()
{
    QFETCH(unsigned, n);
    QFETCH(uint, timeStep);
    QFETCH(QList<uint>, frames);
    QFETCH(uint, messageFrame);
    QFETCH(QString, text);
    QList<uint> messageFrames;
    std::size_t boxes = 0;
    // The step box counts along while the view is shown, the box's frame included.
    fDraw->show();
    QStringList stepsBehindBox;
    Program->Recorder->OnBox = [&](const TMessageRequest&) { stepsBehindBox << fDraw->edStep->text(); };
    for (uint frame : frames) {
        Draw(TFrame().At(n, {900, 500}), frame, timeStep);
        QVERIFY(WaitForFrame());
        QCOMPARE(fDraw->edStep->text().section(' ', 2), QString::number(frame));
        if (Program->Recorder->Boxes.size() > boxes)
            messageFrames << frame;
        boxes = Program->Recorder->Boxes.size();
    }
    QCOMPARE(messageFrames, QList<uint>{messageFrame});
    QCOMPARE(stepsBehindBox.size(), 1);
    QCOMPARE(stepsBehindBox.front().section(' ', 2), QString::number(messageFrame));
    QCOMPARE(Program->Recorder->Texts(), QStringList{text});
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Title, QString("2D Trelmaris Simulation"));
    QCOMPARE(box.Kind, TMessageKind::None);
    QCOMPARE(box.Buttons, TMessageButtons::Ok);
}

void TestOrbitView::revolutionMessagesSwitchedOff_data()
{
    QTest::addColumn<QList<uint>>("offFrames");
    QTest::addColumn<bool>("message");
    QTest::newRow("on throughout") << QList<uint>{} << true;
    QTest::newRow("off for Earth's step only") << QList<uint>{366} << false;
    QTest::newRow("off from the step before") << QList<uint>{365, 366} << false;
    QTest::newRow("off until the step before") << QList<uint>{365} << true;
    QTest::newRow("off from the step after") << QList<uint>{367, 368} << true;
}

void TestOrbitView::revolutionMessagesSwitchedOff()
{
    QFETCH(QList<uint>, offFrames);
    QFETCH(bool, message);
    TickOnly({3});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    while (RunState().StepCount < 364)
        fOrbits->tiOrbitsTimer(nullptr);
    QVERIFY(Program->Recorder->Boxes.empty());
    std::uint32_t messageFrame = 0;
    Program->Recorder->OnBox = [&](const TMessageRequest&) { messageFrame = RunState().StepCount; };
    for (uint frame = 365; frame <= 368; ++frame) {
        // The item stays usable during a run, so the user may flip it between ticks.
        SetChecked(fOrbits->mSettingsRevolutionOff, offFrames.contains(frame));
        fOrbits->tiOrbitsTimer(nullptr);
        QCOMPARE(RunState().StepCount, frame);
    }
    QCOMPARE(Program->Recorder->Texts(),
             message ? QStringList{"Sun revolution accomplished for Earth after 365.256 days"}
                     : QStringList{});
    QCOMPARE(messageFrame, message ? 366u : 0u);
}

void TestOrbitView::traceByOuterPlanet_data()
{
    QTest::addColumn<uint>("outermost");
    QTest::addColumn<bool>("orbits");
    QTest::addColumn<bool>("movement");
    QTest::addColumn<QList<unsigned>>("traced");
    QTest::newRow("Mars outermost: all") << 4u << true << true << QList<unsigned>{1, 2, 3, 4};
    QTest::newRow("Jupiter outermost: none for Mercury, Venus") << 5u << true << true
                                                                << QList<unsigned>{3, 4, 5};
    QTest::newRow("Saturn outermost: none for Mercury, Venus") << 6u << true << true
                                                               << QList<unsigned>{3, 4, 5, 6};
    QTest::newRow("Uranus outermost: none for the inner planets") << 7u << true << true
                                                                  << QList<unsigned>{5, 6, 7};
    QTest::newRow("Neptune outermost: none for the inner planets") << 8u << true << true
                                                                   << QList<unsigned>{5, 6, 7, 8};
    QTest::newRow("Pluto outermost: none for the inner planets") << 9u << true << true
                                                                 << QList<unsigned>{5, 6, 7, 8, 9};
    QTest::newRow("Neptune outermost, movement off: all") << 8u << true << false
                                                          << QList<unsigned>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("Jupiter outermost, movement off: all") << 5u << true << false
                                                          << QList<unsigned>{1, 2, 3, 4, 5};
    QTest::newRow("Mars outermost, orbits off: none") << 4u << false << true << QList<unsigned>{};
    QTest::newRow("orbits and movement off: none") << 8u << false << false << QList<unsigned>{};
}

void TestOrbitView::traceByOuterPlanet()
{
    QFETCH(uint, outermost);
    QFETCH(bool, orbits);
    QFETCH(bool, movement);
    QFETCH(QList<unsigned>, traced);
    SetChecked(fOrbits->mSettingsOrbits, orbits);
    SetChecked(fOrbits->mSettingsPlanets, movement);
    auto pixelOf = [](unsigned n) { return QPoint(773 + 60 * int(n), 400 + 30 * int(n)); };
    const QPoint sun(700, 300);
    TFrame frame;
    frame.Sun(sun);
    for (unsigned n = 1; n <= outermost; ++n)
        frame.At(n, pixelOf(n));
    std::vector<QPoint> untouched;
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        untouched.push_back(fDraw->imPlanets[n]->pos());

    Draw(frame, 1);
    QVERIFY(WaitForFrame());

    QList<unsigned> lit;
    for (unsigned n = 1; n <= outermost; ++n)
        if (PixelAt(pixelOf(n)) != Black)
            lit << n;
    QCOMPARE(lit, traced);
    QCOMPARE(LitCount(), int(traced.size()));
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        const bool moves = movement && n <= outermost;
        QCOMPARE(fDraw->imPlanets[n]->isVisibleTo(fDraw), moves);
        QVERIFY(!fDraw->shPlanets[n]->isVisibleTo(fDraw));
        if (moves)
            QCOMPARE(fDraw->imPlanets[n]->pos(), CornerFor(n, pixelOf(n), true));
        else
            QCOMPARE(fDraw->imPlanets[n]->pos(), untouched[n - 1]);
    }
    QCOMPARE(fDraw->shSun10->pos(), (movement ? sun : Centre) - QPoint(5, 5));
    QVERIFY(fDraw->shSun10->isVisibleTo(fDraw));
}

void TestOrbitView::unplaceableCoordinates_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("images");
    QTest::addColumn<bool>("placed");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double limit = 1073741824.0;  // 2^30
    QTest::newRow("x not a number") << nan << 0.0 << 1.0 << true << false;
    QTest::newRow("y not a number, marker") << 0.0 << nan << 1.0 << false << false;
    QTest::newRow("x infinite") << inf << 0.0 << 1.0 << true << false;
    QTest::newRow("y minus infinity, marker") << 0.0 << -inf << 1.0 << false << false;
    QTest::newRow("scaled to infinity") << 1e300 << 0.0 << 1e10 << true << false;
    QTest::newRow("x rounds beyond 2^30") << limit + 0.6 << 0.0 << 1.0 << true << false;
    QTest::newRow("y rounds beyond -2^30, marker") << 0.0 << -limit - 0.6 << 1.0 << false << false;
    QTest::newRow("x rounds to 2^30: placed") << limit + 0.4 << 0.0 << 1.0 << true << true;
    QTest::newRow("y rounds to -2^30: placed") << 0.0 << -limit - 0.4 << 1.0 << false << true;
}

void TestOrbitView::unplaceableCoordinates()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, scale);
    QFETCH(bool, images);
    QFETCH(bool, placed);
    SetChecked(fOrbits->mSettingsImages, images);
    const QPoint before(900, 500);
    fDraw->show();
    Draw(TFrame().At(3, before), 1);
    QVERIFY(WaitForFrame());
    QVERIFY(Shown(3, images)->isVisibleTo(fDraw));
    QVERIFY(fDraw->shSun10->isVisibleTo(fDraw));

    TFrame frame;
    frame.Infos[0].PositionX = x;
    frame.Infos[0].PositionY = y;
    frame.Add(3, x, y);
    Draw(frame, 2, 1, 10, scale, scale);
    QVERIFY(WaitForFrame());

    QCOMPARE(fDraw->edStep->text(), QString("Day = 2"));
    QCOMPARE(LitCount(), 1);
    QCOMPARE(PixelAt(before), qRgb(0, 0, 255));
    QCOMPARE(Shown(3, images)->isVisibleTo(fDraw), placed);
    QCOMPARE(fDraw->shSun10->isVisibleTo(fDraw), placed);
    if (placed) {
        const QPoint pixel(773 + int(std::nearbyint(x)), 400 + int(std::nearbyint(y)));
        QCOMPARE(Shown(3, images)->pos(), CornerFor(3, pixel, images));
    }
}

void TestOrbitView::pixelOutsidePicture_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    QTest::newRow("left of it") << QPoint(-1, 400) << false;
    QTest::newRow("right of it") << QPoint(1546, 400) << false;
    QTest::newRow("above it") << QPoint(773, -1) << false;
    QTest::newRow("below it, in the window's last row") << QPoint(773, 800) << false;
    QTest::newRow("top left corner") << QPoint(0, 0) << true;
    QTest::newRow("bottom right corner") << QPoint(1545, 799) << true;
}

void TestOrbitView::pixelOutsidePicture()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    Draw(TFrame().At(3, pixel), 1);
    QVERIFY(WaitForFrame());
    QCOMPARE(LitCount(), inside ? 1 : 0);
    if (inside)
        QCOMPARE(PixelAt(pixel), qRgb(0, 0, 255));
    // The planet is still shown where it is: only the trace pixel is dropped.
    QCOMPARE(fDraw->imEarth->pos(), CornerFor(3, pixel, true));
    QVERIFY(fDraw->imEarth->isVisibleTo(fDraw));
}

void TestOrbitView::rejectedStartBlanksView()
{
    // A run leaves traces and its planets' pictures; the markers are shown by hand, since a
    // run shows only one of the two kinds.
    SelectPlanets(true);
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    fOrbits->tiOrbitsTimer(nullptr);
    fOrbits->tiOrbitsTimer(nullptr);
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);  // Stop
    QVERIFY(LitCount() > 0);
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        QVERIFY(fDraw->imPlanets[n]->isVisibleTo(fDraw));
        fDraw->shPlanets[n]->show();
    }

    TickOnly({});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);

    QCOMPARE(Program->Recorder->Texts(), QStringList{"No planet(s) selected!"});
    QCOMPARE(LitCount(), 0);
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        QVERIFY(!fDraw->shPlanets[n]->isVisibleTo(fDraw));
        QVERIFY(!fDraw->imPlanets[n]->isVisibleTo(fDraw));
    }
}

void TestOrbitView::frameRepaintsLittle_data()
{
    QTest::addColumn<bool>("movement");
    QTest::addColumn<bool>("images");
    QTest::newRow("picture moves") << true << true;
    QTest::newRow("marker moves") << true << false;
    QTest::newRow("movement off") << false << true;
}

void TestOrbitView::frameRepaintsLittle()
{
    QFETCH(bool, movement);
    QFETCH(bool, images);
    SetChecked(fOrbits->mSettingsPlanets, movement);
    SetChecked(fOrbits->mSettingsImages, images);
    fDraw->show();
    QVERIFY(QTest::qWaitForWindowExposed(fDraw));
    TPaintRecorder recorder;
    fDraw->imOrbits->installEventFilter(&recorder);

    const QPoint first(900, 500), second(1000, 600);
    Draw(TFrame().At(3, first), 1);
    QTRY_VERIFY(recorder.Painted.contains(first));
    const QRect from = Shown(3, images)->geometry();
    recorder.Painted = QRegion();

    Draw(TFrame().At(3, second), 2);
    QTRY_VERIFY(recorder.Painted.contains(second));
    // The new pixel, the step box and, when the planet moved, where it was and is now.
    QRegion allowed = QRegion(second.x(), second.y(), 1, 1) + fDraw->edStep->geometry();
    if (movement)
        allowed += QRegion(from) + Shown(3, images)->geometry();
    QCOMPARE(recorder.Painted - allowed, QRegion());

    // What a partial repaint put on screen is the picture, and a full repaint of the
    // picture, with the planet on it, puts the same there.
    QCOMPARE(ShownDifferences(), 0);
    QImage rendered(fDraw->imOrbits->size(), QImage::Format_RGB32);
    fDraw->imOrbits->render(&rendered);
    QPainter overControls(&rendered);
    const QImage shown = GrabView().convertToFormat(QImage::Format_RGB32);
    for (QWidget* control : {static_cast<QWidget*>(fDraw->edStep), static_cast<QWidget*>(fDraw->btClose)})
        overControls.drawImage(control->geometry(), shown, control->geometry());
    overControls.end();
    QCOMPARE(rendered, shown.copy(fDraw->imOrbits->geometry()));
    fDraw->hide();
}

void TestOrbitView::partialRepaintsShowTheWholeView_data()
{
    QTest::addColumn<bool>("images");
    QTest::newRow("markers") << false;
    QTest::newRow("pictures") << true;
}

// A frame repaints only where something changed, drawing the picture there in a few pieces;
// what it leaves on screen is what a full repaint shows. Earth moves down and right past
// Mars, which stands still in the corner the move leaves out: a piece of picture drawn
// there would hide it.
void TestOrbitView::partialRepaintsShowTheWholeView()
{
    QFETCH(bool, images);
    SetChecked(fOrbits->mSettingsPlanets, true);
    SetChecked(fOrbits->mSettingsImages, images);
    fDraw->show();
    QVERIFY(QTest::qWaitForWindowExposed(fDraw));
    TPaintRecorder recorder;
    fDraw->imOrbits->installEventFilter(&recorder);

    const QPoint start(900, 500);
    const QSize earth = Shown(3, images)->size();
    const QSize mars = Shown(4, images)->size();
    const QPoint earthCorner = CornerFor(3, start, images);
    // Mars's bottom left pixel just right of Earth's first place, in its top row.
    const QPoint marsCorner = earthCorner + QPoint(earth.width(), 1 - mars.height());
    const QPoint marsPixel = marsCorner + QPoint(mars.width() / 2, mars.height() / 2);
    for (std::uint32_t step = 1; step <= 4; ++step) {
        const QPoint earthPixel = start + QPoint(3, 3) * int(step - 1);
        recorder.Painted = QRegion();
        Draw(TFrame().At(3, earthPixel).At(4, marsPixel).At(5, {300, 200}), step);
        QTRY_VERIFY(recorder.Painted.contains(earthPixel));
        QCOMPARE(Shown(4, images)->pos(), marsCorner);
        QCOMPARE(GrabView().convertToFormat(QImage::Format_RGB32),
                 fDraw->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    fDraw->hide();
}

void TestOrbitView::movesShowAsQtShowsThem_data()
{
    QTest::addColumn<bool>("images");
    QTest::newRow("markers") << false;
    QTest::newRow("pictures") << true;
}

// The picture draws the markers and planet pictures and repaints where they were and are,
// instead of Qt: the screen shows, frame by frame, what it shows when Qt paints and moves
// them as child controls. Earth passes over Mars a
// pixel or two a step, jumps, leaves the picture, can't be placed (hidden), comes back; the
// Sun drifts under both.
void TestOrbitView::movesShowAsQtShowsThem()
{
    QFETCH(bool, images);
    const QPoint mars(905, 505);
    const std::optional<QPoint> earthPath[] = {
        QPoint(900, 500), QPoint(901, 501), QPoint(903, 502), QPoint(906, 506), QPoint(909, 508),
        QPoint(1200, 300), QPoint(-60, -60), std::nullopt, QPoint(910, 509), std::nullopt,
        QPoint(910, 509), QPoint(912, 507)};
    auto shownFrames = [&] {
        SetChecked(fOrbits->mSettingsPlanets, true);
        SetChecked(fOrbits->mSettingsImages, images);
        fDraw->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(fDraw)); }();
        TPaintRecorder recorder;
        fDraw->imOrbits->installEventFilter(&recorder);
        QList<QImage> shown;
        std::uint32_t step = 1;
        for (const std::optional<QPoint>& earth : earthPath) {
            recorder.Painted = QRegion();
            TFrame frame;
            frame.Sun(Centre + QPoint(int(step) / 3, 0));
            if (earth)
                frame.At(3, *earth);
            else
                frame.Add(3, std::numeric_limits<double>::quiet_NaN(), 0.0);
            Draw(frame.At(4, mars), step++);
            // Each frame repaints at least the Sun's or Mars's marker or picture.
            [&] { QTRY_VERIFY(!recorder.Painted.isEmpty()); }();
            QTest::qWait(20);
            shown << GrabView().convertToFormat(QImage::Format_RGB32);
        }
        fDraw->hide();
        return shown;
    };
    const QList<QImage> withShortCut = shownFrames();
    TFastPaths stock;
    stock.BodiesOnPicture = false;
    Program.reset();
    Program = std::make_unique<TProgramFixture>(QLocale(QLocale::English, QLocale::UnitedStates), stock);
    const QList<QImage> withQt = shownFrames();
    QCOMPARE(withShortCut.size(), withQt.size());
    for (qsizetype i = 0; i < withQt.size(); ++i)
        QVERIFY2(withShortCut[i] == withQt[i], qPrintable(QString("frame %1").arg(i + 1)));
}

// The step box's frame is drawn once and copied; the box looks as a plain edit box of the
// style does, over any picture, whatever its unit and number.
void TestOrbitView::stepBoxAsTheStyleDrawsIt()
{
    QWidget plainView;
    plainView.resize(fDraw->size());
    TImage plainPicture(1546, 800, &plainView);
    auto* plain = new QLineEdit(&plainView);
    plain->setGeometry(fDraw->edStep->geometry());
    plain->setReadOnly(true);
    plain->setFocusPolicy(Qt::NoFocus);
    QFont font = plain->font();
    font.setPixelSize(17);
    plain->setFont(font);
    const QRect box = fDraw->edStep->geometry().adjusted(-2, -2, 2, 2);
    fDraw->show();
    const QString texts[] = {"Day = 1", "Week = 52", "Week = 4294967295", "Month = 12345"};
    const std::int32_t pictures[] = {0x00000000, 0x00FFFFFF, 0x00FF8030};
    for (const std::int32_t colour : pictures) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); x += (y % 3) + 1) {
                fDraw->imOrbits->SetPixel(x, y, colour);
                plainPicture.SetPixel(x, y, colour);
            }
        for (const QString& text : texts) {
            const QString unit = text.section(' ', 0, 0);
            Draw(TFrame().At(3, {900, 500}), text.section(' ', 2).toUInt(),
                 unit == "Day" ? 1 : unit == "Week" ? 7 : 30);
            QVERIFY(WaitForFrame());
            QCOMPARE(fDraw->edStep->text(), text);
            plain->setText(text);
            QCOMPARE(fDraw->grab(box).toImage(), plainView.grab(box).toImage());
        }
    }
}

void TestOrbitView::markersDrawTheirCircle_data()
{
    QTest::addColumn<QString>("marker");
    QTest::newRow("Sun, 10 pixels") << "shSun10";
    QTest::newRow("Sun, 5 pixels") << "shSun5";
    QTest::newRow("Earth") << "shEarth";
    QTest::newRow("Pluto") << "shPluto";
}

// A marker copies its circle where it can; it shows what drawing the circle shows at every
// scale and place.
void TestOrbitView::markersDrawTheirCircle()
{
    QFETCH(QString, marker);
    const std::map<QString, TShape*> markers{{"shSun10", fDraw->shSun10}, {"shSun5", fDraw->shSun5},
                                             {"shEarth", fDraw->shEarth}, {"shPluto", fDraw->shPluto}};
    TShape* shape = markers.at(marker);
    const QColor background(0x12, 0x34, 0x56);
    const struct {
        qreal Ratio;
        QPointF At;
    } places[] = {{1, {0, 0}}, {1, {3, 2}}, {1, {7, 1}}, {2, {0, 0}}, {1.5, {0, 0}}, {1, {5, 0}}};
    for (const auto& place : places) {
        const QSize size = (shape->size() + QSize(4, 4)) * place.Ratio;
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(place.Ratio);
        drawn.fill(background);
        QImage expected = drawn;
        for (int copy = 0; copy < 2; ++copy) {
            QPainter painter(&drawn);
            painter.translate(place.At);
            shape->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        QPainter painter(&expected);
        painter.translate(place.At);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(shape->BrushColor()));
        painter.drawEllipse(0, 0, shape->width() - 1, shape->height() - 1);
        painter.end();
        QVERIFY2(drawn == expected,
                 qPrintable(QString("at scale %1, moved by %2, %3").arg(place.Ratio).arg(place.At.x()).arg(place.At.y())));
    }
}

void TestOrbitView::planetPicturesAsALabelDrawsThem_data()
{
    QTest::addColumn<unsigned>("n");
    QTest::addColumn<qreal>("ratio");
    for (unsigned n = 1; n <= 9; ++n)
        for (const qreal ratio : {1.0, 2.0})
            QTest::addRow("%s at %g", PlanetNames[n], ratio) << n << ratio;
}

void TestOrbitView::planetPicturesAsALabelDrawsThem()
{
    QFETCH(unsigned, n);
    QFETCH(qreal, ratio);
    QLabel* picture = fDraw->imPlanets[n];
    QLabel plain;
    plain.setPixmap(picture->pixmap());
    plain.setAlignment(Qt::AlignCenter);
    plain.resize(picture->size());
    auto drawn = [&](QLabel& label) {
        QImage image(label.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(QColor(0x12, 0x34, 0x56));
        label.render(&image);
        return image;
    };
    QCOMPARE(drawn(*picture), drawn(plain));
}

// A trace is the sum of every step: at "    1 msec" a frame holds sixteen steps, and each
// one's pixel is set, and reaches the screen, whether the view is open or opened later.
void TestOrbitView::everyTracePixelReachesTheScreen_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("view open during the run") << true;
    QTest::newRow("view opened after the run") << false;
}

void TestOrbitView::everyTracePixelReachesTheScreen()
{
    QFETCH(bool, open);
    TickOnly({3, 4});
    fOrbits->mSettingsTimer1->trigger();
    if (open) {
        fDraw->show();
        QVERIFY(QTest::qWaitForWindowExposed(fDraw));
    }
    // Connected after the window's own handler: stops the timer once Mars has drawn its
    // 400th frame.
    connect(fOrbits->tiOrbits, &TTimer::timeout, this, [] {
        if (RunState().StepCount >= 400)
            fOrbits->tiOrbits->stop();
    });
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!fOrbits->tiOrbits->isActive(), 20000);
    QCOMPARE(RunState().StepCount, 400u);

    // The same run worked out apart: Earth's pixels up to frame 374, Mars's all 400.
    std::vector<std::unique_ptr<TBody>> bodies;
    bodies.push_back(MakeSunBody());
    bodies.push_back(MakePlanetBody(3));
    bodies.push_back(MakePlanetBody(4));
    std::map<std::pair<int, int>, QRgb> expected;
    for (std::uint32_t frame = 1; frame <= 400; ++frame) {
        if (frame > 1)
            AdvanceBodies(bodies, 86400);
        for (unsigned planet : {1u, 2u}) {
            const TOrbitInfo s = bodies[planet]->GetOrbitInfo();
            if (planet == 1 && frame > 374)
                continue;
            const QPoint pixel = *PixelPosition(s.PositionX, s.PositionY, RunState().ScaleX, RunState().ScaleY);
            expected[{pixel.x(), pixel.y()}] = ToQRgb(s.Color);
        }
    }
    const QImage& picture = fDraw->imOrbits->Picture();
    std::map<std::pair<int, int>, QRgb> lit;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != Black)
                lit[{x, y}] = picture.pixel(x, y);
    QCOMPARE(lit.size(), expected.size());
    QVERIFY(lit == expected);

    if (!open) {
        fDraw->show();
        QVERIFY(QTest::qWaitForWindowExposed(fDraw));
    }
    QVERIFY(WaitForFrame());
    QTest::qWait(50);
    QCOMPARE(ShownDifferences(), 0);
}

// The step box is left alone while the view is hidden, and shows the step the moment the
// view opens: in its first frame, to a screen reader as to the eye.
void TestOrbitView::stepBoxOnOpening()
{
    TickOnly({3});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    fOrbits->tiOrbits->stop();
    int changes = 0;
    connect(fDraw->edStep, &QLineEdit::textChanged, this, [&] { ++changes; });
    for (int i = 0; i < 40; ++i)
        fOrbits->tiOrbitsTimer(nullptr);
    QVERIFY(WaitForFrame());
    QCOMPARE(changes, 0);
    QVERIFY(fDraw->edStep->text().isEmpty());

    // The box's text as it is first painted.
    class TFirstPaint : public QObject {
    public:
        QString Text;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && Text.isNull())
                Text = static_cast<QLineEdit*>(watched)->text();
            return false;
        }
    } firstPaint;
    fDraw->edStep->installEventFilter(&firstPaint);
    QString seen, heard;
    QTimer::singleShot(0, fDraw, [&] {
        seen = fDraw->edStep->text();
        heard = QAccessible::queryAccessibleInterface(fDraw->edStep)->text(QAccessible::Value);
        QTest::qWait(30);
        // Ticks while the view is open show at the next frame.
        fOrbits->tiOrbitsTimer(nullptr);
        if (WaitForFrame())
            seen += " then " + fDraw->edStep->text();
        fDraw->btClose->click();
    });
    QTest::mouseClick(fOrbits->btOrbits, Qt::LeftButton);
    QCOMPARE(seen, QString("Day = 41 then Day = 42"));
    QCOMPARE(heard, QString("Day = 41"));
    QCOMPARE(firstPaint.Text, QString("Day = 41"));
}

QTEST_MAIN(TestOrbitView)
#include "test_orbit_view.moc"
