// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "test_support.h"

#include "ui/help_window.h"
#include "ui/screen_fit.h"

#include <QCheckBox>
#include <QFile>
#include <QWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

// The three windows on the screen this test runs on (ctest runs it on several): each keeps
// its designed place and size where they fit, and is usable where they don't.
class TestScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placeOnScreen_data();
    void placeOnScreen();
    void usableArea_data();
    void usableArea();
    void designedPlaceWhereItFits_data();
    void designedPlaceWhereItFits();
    void buttonsOnTheScreen_data();
    void buttonsOnTheScreen();
    void wholePictureCanBeSeen();
    void mainWindowControlsCanBeSeen();
    void runControlsWithoutScrolling_data();
    void runControlsWithoutScrolling();
    void orbitViewBelongsToMainWindow();
    void helpTextInASmallerWindow();
    void layoutFollowsTheSizeItGot_data();
    void layoutFollowsTheSizeItGot();
    void windowLeftPartlyOffTheScreen_data();
    void windowLeftPartlyOffTheScreen();
    void windowsFollowTheirScreen_data();
    void windowsFollowTheirScreen();

private:
    QWidget* Open(const QString& window);
    std::unique_ptr<TProgramFixture> Program;
    std::unique_ptr<TWorkingFolder> Folder;
};

namespace {

QRect Available(const QScreen* screen = QGuiApplication::primaryScreen())
{
    return screen->availableGeometry();
}

// The frame the platform draws round a shown window (the offscreen platform draws one of
// 2 pixels, a bare X server none).
QMargins Frame(const QWidget* shown)
{
    return shown->windowHandle() ? shown->windowHandle()->frameMargins() : QMargins();
}

// The window's place (its frame's) and its client area's size, as they were laid out. The
// orbit view's frame is laid out to stand 8 pixels off the screen's left edge, where the
// frame of the system it was laid out for is invisible; a frame that is drawn stands at
// the edge.
QRect Designed(const QString& window, const QWidget* shown)
{
    if (window == "main window")
        return QRect(45, 101, 1250, 491 + fOrbits->menuBar()->sizeHint().height());
    if (window == "orbit view")
        return QRect(Frame(shown).isNull() ? -8 : 0, 0, 1546, 801);
    return QRect(266, 152, 1033, 532);
}

// One row for each of the three windows, by the names Open takes.
void AddWindowRows()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main window";
    QTest::newRow("orbit view") << "orbit view";
    QTest::newRow("help window") << "help window";
}

// Whether the laid-out window lies on the screen, its frame included.
bool DesignFits(const QString& window, const QWidget* shown)
{
    const QRect designed = Designed(window, shown);
    const QMargins frame = Frame(shown);
    return Available().adjusted(frame.isNull() ? -8 : 0, 0, 0, 0)
        .contains(QRect(designed.topLeft(), designed.size().grownBy(frame)));
}

// The part of a control that shows on the screen: its rectangle in global coordinates,
// cut by every widget it lies in, up to its window.
QRect Shown(const QWidget* control, const QScreen* screen = QGuiApplication::primaryScreen())
{
    QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
    for (const QWidget* up = control; !up->isWindow(); ) {
        up = up->parentWidget();
        shown &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
    }
    return shown & screen->geometry();
}

bool WhollyOnScreen(const QWidget* control, const QScreen* screen = QGuiApplication::primaryScreen())
{
    const QRect whole(control->mapToGlobal(QPoint(0, 0)), control->size());
    return Shown(control, screen) == whole && Available(screen).contains(whole);
}

// Where the orbit view scrolls, the widget its picture and markers lie on.
QScrollArea* Scroller(QWidget* window)
{
    for (QScrollArea* area : window->findChildren<QScrollArea*>(Qt::FindDirectChildrenOnly))
        return area;
    if (auto* main = qobject_cast<QMainWindow*>(window))
        return qobject_cast<QScrollArea*>(main->centralWidget());
    return nullptr;
}

} // namespace

void TestScreens::init()
{
    Folder = std::make_unique<TWorkingFolder>();
    QVERIFY(Folder->Entered);
    QFile help("help.txt");
    QVERIFY(help.open(QIODevice::WriteOnly));
    for (int line = 1; line <= 200; ++line)
        help.write(QByteArray("Line ") + QByteArray::number(line) + " of the help text, which "
                   "runs on for long enough to need more than one row where the box is narrower "
                   "than laid out, by however little.\n");
    help.close();
    Program = std::make_unique<TProgramFixture>();
}

void TestScreens::cleanup()
{
    Program.reset();
    Folder.reset();
}

QWidget* TestScreens::Open(const QString& window)
{
    QWidget* shown = fHelp;
    if (window == "main window") {
        fOrbits->show();
        shown = fOrbits;
    } else if (window == "orbit view") {
        // Shown as Show orbits does, less the modal loop the test would wait in.
        fDraw->show();
        shown = fDraw;
    } else {
        fOrbits->mHelpHelp->trigger();
    }
    if (!QTest::qWaitForWindowExposed(shown))
        return nullptr;
    // Placed again once Qt knows the window's frame.
    QCoreApplication::processEvents();
    return shown;
}

void TestScreens::placeOnScreen_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<bool>("cut");
    const QMargins none, border(2, 2, 2, 2), titled(1, 30, 1, 1);
    const QRect wide(0, 0, 1920, 1200), laptop(0, 0, 1366, 768), scaled(0, 0, 1280, 800);
    QTest::newRow("main window on 1366x768: kept")
        << QRect(45, 101, 1250, 516) << none << laptop << QRect(45, 101, 1250, 516) << false;
    QTest::newRow("orbit view at -8 on 1920x1200: kept")
        << QRect(-8, 0, 1546, 801) << none << wide << QRect(-8, 0, 1546, 801) << false;
    QTest::newRow("orbit view at -8, framed: moved in, its frame at the edge")
        << QRect(-6, 2, 1546, 801) << border << wide << QRect(2, 2, 1546, 801) << false;
    QTest::newRow("further off the left edge than a frame: moved in, frame and all")
        << QRect(-9, 10, 300, 200) << border << wide << QRect(2, 10, 300, 200) << false;
    QTest::newRow("main window on 1280x800: moved left just enough")
        << QRect(45, 101, 1250, 516) << none << scaled << QRect(30, 101, 1250, 516) << false;
    QTest::newRow("help window on 1280x800, framed: moved left, frame inside")
        << QRect(267, 182, 1033, 532) << titled << scaled << QRect(246, 182, 1033, 532) << false;
    QTest::newRow("over the bottom edge: moved up")
        << QRect(266, 152, 1033, 532) << titled << QRect(0, 0, 1366, 600)
        << QRect(266, 67, 1033, 532) << false;
    QTest::newRow("below a top panel: moved down")
        << QRect(-8, 0, 1546, 801) << none << QRect(0, 27, 1920, 1173)
        << QRect(-8, 27, 1546, 801) << false;
    QTest::newRow("exactly as wide as the screen: kept")
        << QRect(0, 0, 1366, 700) << none << laptop << QRect(0, 0, 1366, 700) << false;
    QTest::newRow("orbit view on 1366x768: cut to it")
        << QRect(-8, 0, 1546, 801) << none << laptop << QRect(0, 0, 1366, 768) << true;
    QTest::newRow("orbit view on 1366x768, framed: cut, frame inside")
        << QRect(-6, 2, 1546, 801) << border << laptop << QRect(2, 2, 1362, 764) << true;
    QTest::newRow("orbit view on 1280x800: one row too high, cut")
        << QRect(-8, 0, 1546, 801) << none << scaled << QRect(0, 0, 1280, 800) << true;
    QTest::newRow("wider than the screen only: cut across, kept down")
        << QRect(45, 101, 1250, 516) << none << QRect(0, 0, 800, 1200)
        << QRect(0, 101, 800, 516) << true;

    // The frames openbox draws: 1 pixel at the sides, a 20-pixel title bar, 5 below; at
    // QT_SCALE_FACTOR=2 as Qt rounds them.
    const QMargins openbox(1, 20, 1, 5), openboxScaled(1, 10, 1, 3);
    const QRect projector(0, 0, 1024, 768), halved(0, 0, 960, 600);
    QTest::newRow("openbox, 1366x768: main window kept, frame at 45,101")
        << QRect(46, 121, 1250, 510) << openbox << laptop << QRect(46, 121, 1250, 510) << false;
    QTest::newRow("openbox, 1366x768: orbit view cut, title bar on the screen")
        << QRect(-7, 20, 1546, 801) << openbox << laptop << QRect(1, 20, 1364, 743) << true;
    QTest::newRow("openbox, 1920x1200: orbit view's frame moved in from -8")
        << QRect(-7, 20, 1546, 801) << openbox << wide << QRect(1, 20, 1546, 801) << false;
    QTest::newRow("openbox, 1024x768: main window's border not off the left edge")
        << QRect(0, 121, 1024, 510) << openbox << projector << QRect(1, 121, 1022, 510) << true;
    QTest::newRow("openbox, 1920x1200 at 200 %: main window's frame above the bottom")
        << QRect(1, 90, 958, 510) << openboxScaled << halved << QRect(1, 87, 958, 510) << false;
}

void TestScreens::placeOnScreen()
{
    QFETCH(QRect, client);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    QFETCH(bool, cut);
    const TScreenPlace place = PlaceOnScreen(client, frame, available);
    QCOMPARE(place.Client, placed);
    QCOMPARE(place.Cut, cut);
}

void TestScreens::usableArea_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("panelsIncluded");
    QTest::addColumn<QRect>("usable");
    QTest::newRow("X11, panels left out already") << QRect(0, 27, 1366, 741) << false
                                                  << QRect(0, 27, 1366, 741);
    QTest::newRow("Wayland, the whole screen: room kept on each side")
        << QRect(0, 0, 1366, 768) << true << QRect(48, 48, 1270, 672);
}

void TestScreens::usableArea()
{
    QFETCH(QRect, available);
    QFETCH(bool, panelsIncluded);
    QFETCH(QRect, usable);
    QCOMPARE(UsableArea(available, panelsIncluded), usable);
}

void TestScreens::designedPlaceWhereItFits_data()
{
    AddWindowRows();
}

void TestScreens::designedPlaceWhereItFits()
{
    QFETCH(QString, window);
    QWidget* shown = Open(window);
    QVERIFY(shown);
    const QRect designed = Designed(window, shown);
    qInfo("%s on %dx%d: at %d,%d, %dx%d", qPrintable(window), Available().width(),
          Available().height(), shown->x(), shown->y(), shown->width(), shown->height());
    if (DesignFits(window, shown)) {
        QCOMPARE(shown->pos(), designed.topLeft());
        QCOMPARE(shown->size(), designed.size());
        QVERIFY(!Scroller(shown));
        if (window == "orbit view")
            QCOMPARE(fDraw->imOrbits->parentWidget(), static_cast<QWidget*>(fDraw));
        return;
    }
    QVERIFY2(Available().contains(shown->frameGeometry()),
             qPrintable(QString("frame %1,%2 %3x%4").arg(shown->frameGeometry().x())
                            .arg(shown->frameGeometry().y()).arg(shown->frameGeometry().width())
                            .arg(shown->frameGeometry().height())));
    // Only what doesn't fit changes: a window smaller than the screen keeps its size.
    if (designed.width() <= Available().width() && designed.height() <= Available().height()) {
        QCOMPARE(shown->size(), designed.size());
        QVERIFY(!Scroller(shown));
    } else {
        QVERIFY(shown->width() < designed.width() || shown->height() < designed.height());
    }
}

void TestScreens::buttonsOnTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window: Start") << "main window";
    QTest::newRow("orbit view: Close") << "orbit view";
    QTest::newRow("help window: Close") << "help window";
}

void TestScreens::buttonsOnTheScreen()
{
    QFETCH(QString, window);
    QWidget* shown = Open(window);
    QVERIFY(shown);
    QPushButton* button = fHelp->btClose;
    if (window == "main window")
        button = fOrbits->btStart;
    else if (window == "orbit view")
        button = fDraw->btClose;
    QVERIFY(WhollyOnScreen(button));
    // Nothing lies over it: a click there reaches it.
    const QPoint middle = button->mapTo(shown, button->rect().center());
    QCOMPARE(shown->childAt(middle), static_cast<QWidget*>(button));
    QTest::mouseClick(shown->childAt(middle), Qt::LeftButton);
    if (window == "main window")
        QCOMPARE(fOrbits->btStart->text(), QString("Stop"));
    else
        QVERIFY(!shown->isVisible());
}

// Where the orbit view is cut to its screen, scrolling brings every corner of the picture
// into view, with the markers on the picture where the plotting put them, and the step box
// and Close over it.
void TestScreens::wholePictureCanBeSeen()
{
    QWidget* shown = Open("orbit view");
    QVERIFY(shown);
    QScrollArea* area = Scroller(shown);
    if (DesignFits("orbit view", shown)) {
        QVERIFY(!area);
        return;
    }
    QVERIFY(area);
    QWidget* canvas = fDraw->imOrbits->parentWidget();
    QCOMPARE(area->widget(), canvas);
    QCOMPARE(fDraw->imOrbits->pos(), QPoint(0, 0));
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        QCOMPARE(fDraw->shPlanets[n]->parentWidget(), canvas);
        QCOMPARE(fDraw->imPlanets[n]->parentWidget(), canvas);
    }
    QCOMPARE(fDraw->shSun10->parentWidget(), canvas);
    // The Sun's place, the picture's middle, shows first.
    const QPoint middle = fDraw->imOrbits->mapTo(area->viewport(), QPoint(773, 400));
    QVERIFY(area->viewport()->rect().contains(middle));

    const QPoint corners[] = {{0, 0}, {1545, 0}, {0, 799}, {1545, 799}};
    for (const QPoint& corner : corners) {
        area->ensureVisible(corner.x(), corner.y(), 1, 1);
        const QPoint inView = fDraw->imOrbits->mapTo(area->viewport(), corner);
        QVERIFY2(area->viewport()->rect().contains(inView),
                 qPrintable(QString("picture corner %1,%2").arg(corner.x()).arg(corner.y())));
        QVERIFY(Available().contains(area->viewport()->mapToGlobal(inView)));
    }
    for (QWidget* over : {static_cast<QWidget*>(fDraw->edStep), static_cast<QWidget*>(fDraw->btClose)})
        QCOMPARE(shown->childAt(over->geometry().center()), over);
    QCOMPARE(fDraw->edStep->pos(), QPoint(16, 16));

    // A saved picture is the whole picture still, with the step box in its corner and a
    // marker wherever it is, shown or scrolled out of sight.
    fDraw->edStep->setText("Day = 1");
    fDraw->shEarth->move(1500, 780);
    fDraw->shEarth->show();
    const QImage saved = fDraw->ShownPicture();
    QCOMPARE(saved.size(), QSize(1546, 800));
    QCOMPARE(saved.pixel(1505, 785), fDraw->shEarth->BrushColor());
    QCOMPARE(saved.pixel(20, 20), fDraw->edStep->palette().color(QPalette::Base).rgb());
}

// However the main window is cut, its menu bar and every one of its controls can be seen,
// the grid by scrolling it.
void TestScreens::mainWindowControlsCanBeSeen()
{
    QWidget* shown = Open("main window");
    QVERIFY(shown);
    QVERIFY(WhollyOnScreen(fOrbits->menuBar()));
    QVERIFY(!Scroller(shown));
    auto* gridArea = qobject_cast<QScrollArea*>(fOrbits->grOrbits->parentWidget()->parentWidget());
    if (shown->width() == 1250) {
        QVERIFY(!gridArea);
        QVERIFY(WhollyOnScreen(fOrbits->grOrbits));
        return;
    }
    QVERIFY(gridArea);
    QCOMPARE(fOrbits->grOrbits->size(), QSize(1214, 204));
    QVERIFY(WhollyOnScreen(gridArea));
    QVERIFY(WhollyOnScreen(fOrbits->laSimulation));
    // Scrolled to its end, the grid shows its last column and row whole.
    gridArea->ensureVisible(1213, 203, 1, 1);
    const QRect last(fOrbits->grOrbits->mapTo(gridArea->viewport(), QPoint(1213 - 100, 203 - 20)),
                     QSize(101, 21));
    QVERIFY(gridArea->viewport()->rect().contains(last));
}

namespace {

struct TRunControl {
    const char* Name;
    QPoint Designed;
};

// The main window's planet boxes and buttons, as laid out.
constexpr TRunControl RunControls[] = {
    {"cbMercury", {20, 64}},  {"cbVenus", {220, 64}},   {"cbEarth", {420, 64}},
    {"cbMars", {620, 64}},    {"btAll", {1020, 64}},    {"cbJupiter", {20, 112}},
    {"cbSaturn", {220, 112}}, {"cbUranus", {420, 112}}, {"cbNeptune", {620, 112}},
    {"cbPluto", {820, 112}},  {"btNone", {1020, 112}},  {"btStart", {904, 440}},
    {"btPause", {1016, 440}}, {"btOrbits", {1140, 440}}};

QWidget* RunControl(int index)
{
    QWidget* const controls[] = {
        fOrbits->cbMercury, fOrbits->cbVenus,  fOrbits->cbEarth,   fOrbits->cbMars,
        fOrbits->btAll,     fOrbits->cbJupiter, fOrbits->cbSaturn, fOrbits->cbUranus,
        fOrbits->cbNeptune, fOrbits->cbPluto,  fOrbits->btNone,    fOrbits->btStart,
        fOrbits->btPause,   fOrbits->btOrbits};
    return controls[index];
}

} // namespace

void TestScreens::runControlsWithoutScrolling_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(std::size(RunControls)); ++i)
        QTest::newRow(RunControls[i].Name) << i;
}

// The planet boxes and the run's buttons lie wholly on the screen, clear of one another,
// with nothing over them and nothing to scroll; where the window fits they stand as laid
// out.
void TestScreens::runControlsWithoutScrolling()
{
    QFETCH(int, index);
    QWidget* shown = Open("main window");
    QVERIFY(shown);
    QWidget* control = RunControl(index);
    if (DesignFits("main window", shown))
        QCOMPARE(control->pos(), RunControls[index].Designed);
    QVERIFY2(WhollyOnScreen(control), qPrintable(QString("at %1,%2 of the window %3x%4")
                                                     .arg(control->x()).arg(control->y())
                                                     .arg(shown->width()).arg(shown->height())));
    for (int other = 0; other < static_cast<int>(std::size(RunControls)); ++other)
        QVERIFY2(other == index || !RunControl(other)->geometry().intersects(control->geometry()),
                 RunControls[other].Name);
    const QPoint middle = control->mapTo(shown, control->rect().center());
    QCOMPARE(shown->childAt(middle), control);
    // A click there reaches it: a box changes its tick, a button answers. Pause answers
    // during a run, Show orbits with the view, which is closed from its modal loop.
    auto* box = qobject_cast<QCheckBox*>(control);
    const bool ticked = box && box->isChecked();
    if (control == fOrbits->btPause)
        fOrbits->btStart->click();
    bool viewShown = false;
    if (control == fOrbits->btOrbits) {
        QTimer::singleShot(0, fDraw, [&viewShown] {
            viewShown = fDraw->isVisible();
            fDraw->close();
        });
    }
    QTest::mouseClick(control, Qt::LeftButton, {}, control->mapFrom(shown, middle));
    if (box)
        QCOMPARE(box->isChecked(), !ticked);
    else if (control == fOrbits->btAll || control == fOrbits->btNone)
        QCOMPARE(fOrbits->cbPluto->isChecked(), control == fOrbits->btAll);
    else if (control == fOrbits->btStart)
        QCOMPARE(fOrbits->btStart->text(), QString("Stop"));
    else if (control == fOrbits->btPause)
        QCOMPARE(fOrbits->btPause->text(), QString("Resume"));
    else
        QVERIFY(viewShown);
}

void TestScreens::orbitViewBelongsToMainWindow()
{
    QVERIFY(Open("main window"));
    QWidget* view = Open("orbit view");
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), static_cast<QWidget*>(fOrbits));
    QVERIFY(view->windowHandle());
    QCOMPARE(view->windowHandle()->transientParent(), fOrbits->windowHandle());
    QVERIFY(view->isModal());
    // The help window may fall behind the main window: it belongs to no window.
    QWidget* help = Open("help window");
    QVERIFY(help);
    QVERIFY(!help->parentWidget());
    QVERIFY(!help->windowHandle()->transientParent());
}

// Where the help window is cut to its screen, the text box gives up the room, and its
// rows wrap at its new width.
void TestScreens::helpTextInASmallerWindow()
{
    QWidget* shown = Open("help window");
    QVERIFY(shown);
    QVERIFY(WhollyOnScreen(fHelp->memoHelp));
    if (DesignFits("help window", shown) || fHelp->width() == 1033) {
        QCOMPARE(fHelp->memoHelp->geometry(), QRect(14, 10, 1004, 454));
        return;
    }
    QCOMPARE(fHelp->minimumSize(), fHelp->maximumSize());
    QCOMPARE(fHelp->memoHelp->x(), 14);
    QCOMPARE(fHelp->width() - fHelp->memoHelp->geometry().right(), 1033 - (14 + 1004) + 1);
    const QTextBlock first = fHelp->memoHelp->document()->firstBlock();
    QVERIFY(first.layout()->lineCount() > 1);
    QVERIFY(first.layout()->lineAt(0).naturalTextWidth() <= fHelp->memoHelp->viewport()->width());
}

namespace {

// Where one of the main window's run controls can't be used, what is wrong with it: off
// the screen, under another widget, or over another control. Empty where all can be.
QString RunControlsFault(const QScreen* screen = QGuiApplication::primaryScreen())
{
    const int count = static_cast<int>(std::size(RunControls));
    for (int index = 0; index < count; ++index) {
        const QWidget* control = RunControl(index);
        const QString name = QString::fromLatin1(RunControls[index].Name);
        if (!WhollyOnScreen(control, screen))
            return QString("%1 at %2,%3 of the window %4x%5, not wholly on the screen")
                .arg(name).arg(control->x()).arg(control->y()).arg(fOrbits->width())
                .arg(fOrbits->height());
        if (fOrbits->childAt(control->mapTo(fOrbits, control->rect().center())) != control)
            return name + " lies under another widget";
        for (int other = 0; other < count; ++other)
            if (other != index && RunControl(other)->geometry().intersects(control->geometry()))
                return name + " overlaps " + RunControls[other].Name;
    }
    return {};
}

bool AtDesignedPlaces()
{
    for (int index = 0; index < static_cast<int>(std::size(RunControls)); ++index)
        if (RunControl(index)->pos() != RunControls[index].Designed)
            return false;
    return true;
}

// The button that closes a window, or starts a run in the main window.
QPushButton* MainButton(const QString& window)
{
    if (window == "main window")
        return fOrbits->btStart;
    if (window == "orbit view")
        return fDraw->btClose;
    return fHelp->btClose;
}

// A click where the user wouldn't notice, in a corner of the window, through the window
// as the user's clicks come: from then on its moves and sizes are the user's, not the
// window manager's placing it.
void TouchedByTheUser(QWidget* shown)
{
    QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, {}, QPoint(2, shown->height() - 2));
}

} // namespace

void TestScreens::layoutFollowsTheSizeItGot_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("shrunk to the screen before it is shown, as mutter and metacity do")
        << "window manager";
    QTest::newRow("made smaller by the user") << "user";
}

// The main window is laid out for the size it really has: cut where the screen can't hold
// it, whoever made it smaller, and as designed where the screen can, whatever its size
// there and wherever it stands.
void TestScreens::layoutFollowsTheSizeItGot()
{
    QFETCH(QString, change);
    if (change == "window manager")
        fOrbits->resize(fOrbits->size().boundedTo(Available().size() - QSize(10, 10)));
    QWidget* shown = Open("main window");
    QVERIFY(shown);
    if (change == "user") {
        TouchedByTheUser(shown);
        const QSize smaller = QSize(900, 400).boundedTo(shown->size());
        shown->windowHandle()->resize(smaller);
        QTRY_COMPARE(shown->size(), smaller);
    }
    qInfo("main window on %dx%d: %dx%d", Available().width(), Available().height(),
          shown->width(), shown->height());
    const QSize whole = Designed("main window", shown).size().grownBy(Frame(shown));
    if (whole.width() <= Available().width() && whole.height() <= Available().height()) {
        QVERIFY(AtDesignedPlaces());
        QCOMPARE(fOrbits->grOrbits->parentWidget(), fOrbits->centralWidget());
        return;
    }
    QTRY_VERIFY2(RunControlsFault().isEmpty(), qPrintable(RunControlsFault()));
}

void TestScreens::windowLeftPartlyOffTheScreen_data()
{
    AddWindowRows();
}

// A window manager that places a window itself (weston) may leave it partly off the
// screen, and not move it when asked: the window comes to lie on the screen, frame and
// all, its button there to be clicked.
void TestScreens::windowLeftPartlyOffTheScreen()
{
    QFETCH(QString, window);
    QWidget* shown = Open(window);
    QVERIFY(shown);
    // Its frame 20 pixels further right and 30 further down than the screen holds, at
    // least 20 and 30 in from the screen's corner.
    const QRect designed = Designed(window, shown);
    const QSize frame = designed.size().grownBy(Frame(shown));
    const QPoint beyond = Available().topLeft() +
        QPoint(std::max(20, Available().width() - frame.width() + 20),
               std::max(30, Available().height() - frame.height() + 30));
    shown->windowHandle()->setFramePosition(beyond);
    // There, give or take the rounding of a scaled frame.
    QTRY_VERIFY((shown->frameGeometry().topLeft() - beyond).manhattanLength() <= 4);
    QTRY_VERIFY2(Available().contains(shown->frameGeometry()),
                 qPrintable(QString("frame %1,%2 %3x%4 on %5x%6").arg(shown->frameGeometry().x())
                                .arg(shown->frameGeometry().y()).arg(shown->frameGeometry().width())
                                .arg(shown->frameGeometry().height()).arg(Available().width())
                                .arg(Available().height())));
    QPushButton* button = MainButton(window);
    QTRY_VERIFY(WhollyOnScreen(button));
    QCOMPARE(shown->childAt(button->mapTo(shown, button->rect().center())), button);
}

void TestScreens::windowsFollowTheirScreen_data()
{
    AddWindowRows();
}

// Dragged from a screen that holds it to a smaller one beside it, a window is cut to the
// smaller screen and usable there; back on the larger one, it has its designed size and
// layout again.
void TestScreens::windowsFollowTheirScreen()
{
    QFETCH(QString, window);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        QSKIP("one screen only");
    QScreen* const large = screens[0];
    QScreen* const small = screens[1];
    QWidget* shown = Open(window);
    QVERIFY(shown);
    const QRect designed = Designed(window, shown);
    QCOMPARE(shown->pos(), designed.topLeft());
    TouchedByTheUser(shown);

    const QPoint onSmall = small->geometry().topLeft() + QPoint(40, 60);
    shown->windowHandle()->setPosition(onSmall);
    QTRY_COMPARE(shown->screen(), small);
    QTRY_VERIFY2(Available(small).contains(shown->frameGeometry()),
                 qPrintable(QString("frame %1,%2 %3x%4").arg(shown->frameGeometry().x())
                                .arg(shown->frameGeometry().y()).arg(shown->frameGeometry().width())
                                .arg(shown->frameGeometry().height())));
    QVERIFY(shown->width() < designed.width());
    QPushButton* button = MainButton(window);
    QTRY_VERIFY(WhollyOnScreen(button, small));
    QCOMPARE(shown->childAt(button->mapTo(shown, button->rect().center())), button);
    if (window == "main window")
        QTRY_VERIFY2(RunControlsFault(small).isEmpty(), qPrintable(RunControlsFault(small)));

    shown->windowHandle()->setPosition(large->geometry().topLeft() + designed.topLeft() +
                                       QPoint(Frame(shown).left(), Frame(shown).top()));
    QTRY_COMPARE(shown->size(), designed.size());
    QTRY_VERIFY(!Scroller(shown));
    if (window == "main window") {
        QVERIFY(AtDesignedPlaces());
        QCOMPARE(fOrbits->grOrbits->parentWidget(), fOrbits->centralWidget());
    } else if (window == "orbit view") {
        QCOMPARE(fDraw->imOrbits->parentWidget(), static_cast<QWidget*>(fDraw));
        QCOMPARE(fDraw->btClose->pos(), QPoint(1432, 752));
    } else {
        QCOMPARE(fHelp->memoHelp->geometry(), QRect(14, 10, 1004, 454));
    }
}

QTEST_MAIN(TestScreens)
#include "test_screens.moc"
