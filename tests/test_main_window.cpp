// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "test_support.h"

#include "ui/help_window.h"
#include "ui/results_grid.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <map>

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpState();
    void controlLayout_data();
    void controlLayout();
    void tabOrder();
    void menuTree();
    void selectPlanets_data();
    void selectPlanets();
    void settingsHandlers_data();
    void settingsHandlers();
    void gridDesign();
    void gridNumberFormsFollowLocale_data();
    void gridNumberFormsFollowLocale();
    void periodCellsAreTwelveCharacters();
    void statusLine();
    void displayActiveFollowsActivation();
    void activeAgainAfterAWindowCloses_data();
    void activeAgainAfterAWindowCloses();
    void exitClosesMainWindow();
    void menuBarTakesTheKeyboard_data();
    void menuBarTakesTheKeyboard();

private:
    std::unique_ptr<TProgramFixture> Program;
};

namespace {

// Every settings item by its caption's handler name, for table rows.
std::map<QString, QAction*> SettingsItems()
{
    return {
        {"Day", fOrbits->mSettingsTimeStepDay},      {"Week", fOrbits->mSettingsTimeStepWeek},
        {"Month", fOrbits->mSettingsTimeStepMonth},  {"1000", fOrbits->mSettingsTimer1000},
        {"100", fOrbits->mSettingsTimer100},         {"10", fOrbits->mSettingsTimer10},
        {"1", fOrbits->mSettingsTimer1},             {"Orbits", fOrbits->mSettingsOrbits},
        {"Planets", fOrbits->mSettingsPlanets},      {"Images", fOrbits->mSettingsImages},
        {"Scaling", fOrbits->mSettingsScaling},      {"RevolutionOff", fOrbits->mSettingsRevolutionOff},
        {"ODrawing", fOrbits->mSettingsODrawing},
    };
}

QStringList CheckedItems()
{
    QStringList checked;
    for (const auto& [name, item] : SettingsItems())
        if (item->isChecked())
            checked << name;
    checked.sort();
    return checked;
}

QStringList TickedPlanets()
{
    QStringList ticked;
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        if (fOrbits->cbPlanets[n]->isChecked())
            ticked << QString::fromLatin1(PlanetNames[n]);
    return ticked;
}

TOrbitInfo Snapshot(const char* name, double x, double y, double vx, double vy, double period)
{
    return TOrbitInfo{name, 1.0, 1.0, period, x, y, vx, vy, 0};
}

} // namespace

void TestMainWindow::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Program = std::make_unique<TProgramFixture>();
}

void TestMainWindow::cleanup()
{
    Program.reset();
    QLocale::setDefault(QLocale::c());
}

void TestMainWindow::startUpState()
{
    QCOMPARE(TickedPlanets(), QStringList({"Mercury", "Venus", "Earth", "Mars"}));
    QCOMPARE(CheckedItems(), QStringList({"10", "Day", "Images", "Orbits", "Planets", "Scaling"}));
    QCOMPARE(RunState().TimeStep, 1u);
    QVERIFY(!fOrbits->tiOrbits->isActive());
    QCOMPARE(fOrbits->tiOrbits->interval(), 100);
    QCOMPARE(fOrbits->tiOrbits->timerType(), Qt::PreciseTimer);
    QVERIFY(!RunState().Running);
    QVERIFY(!fOrbits->IsDisplayActive());
    QVERIFY(RunState().Bodies.empty());
    QVERIFY(RunState().OrbitInfos.empty());
    QVERIFY(RunState().PlanetNumbers.empty());
    QCOMPARE(RunState().PlanetCount, 0u);
    QCOMPARE(RunState().StepCount, 0u);
    QCOMPARE(fOrbits->btStart->text(), QString("Start"));
    QCOMPARE(fOrbits->btPause->text(), QString("Pause"));
    QCOMPARE(fOrbits->windowTitle(), QString("2D Trelmaris Simulation"));
    QCOMPARE(fOrbits->pos(), QPoint(45, 101));
    QVERIFY(!(fOrbits->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(fOrbits->windowFlags() & Qt::WindowMinimizeButtonHint);

    fOrbits->show();
    QVERIFY(QTest::qWaitForWindowExposed(fOrbits));
    QCOMPARE(fOrbits->centralWidget()->size(), QSize(1250, 491));
    QVERIFY(!fDraw->isVisible());
    QVERIFY(!fHelp->isVisible());
}

void TestMainWindow::controlLayout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    auto row = [](const char* name, int l, int t, int w, int h, const char* caption) {
        QTest::newRow(name) << QString(name) << QRect(l, t, w, h) << QString(caption);
    };
    row("Label1", 20, 24, 62, 23, "Planets:");
    row("cbMercury", 20, 64, 91, 27, " Mercury");
    row("cbVenus", 220, 64, 76, 27, " Venus");
    row("cbEarth", 420, 64, 69, 27, " Earth");
    row("cbMars", 620, 64, 61, 27, "Mars");
    row("btAll", 1020, 64, 75, 27, "All");
    row("cbJupiter", 20, 112, 80, 27, " Jupiter");
    row("cbSaturn", 220, 112, 79, 27, " Saturn");
    row("cbUranus", 420, 112, 78, 27, "Uranus");
    row("cbNeptune", 620, 112, 96, 27, " Neptune");
    row("cbPluto", 820, 112, 69, 27, " Pluto");
    row("btNone", 1020, 112, 75, 27, "None");
    row("grOrbits", 20, 205, 1214, 204, "");
    row("btStart", 904, 440, 94, 31, "Start");
    row("btPause", 1016, 440, 94, 31, "Pause");
    row("btOrbits", 1140, 440, 94, 31, "Show orbits");
}

void TestMainWindow::controlLayout()
{
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    const std::map<QString, QWidget*> controls = {
        {"Label1", fOrbits->Label1},     {"cbMercury", fOrbits->cbMercury},
        {"cbVenus", fOrbits->cbVenus},   {"cbEarth", fOrbits->cbEarth},
        {"cbMars", fOrbits->cbMars},     {"btAll", fOrbits->btAll},
        {"cbJupiter", fOrbits->cbJupiter}, {"cbSaturn", fOrbits->cbSaturn},
        {"cbUranus", fOrbits->cbUranus}, {"cbNeptune", fOrbits->cbNeptune},
        {"cbPluto", fOrbits->cbPluto},   {"btNone", fOrbits->btNone},
        {"grOrbits", fOrbits->grOrbits}, {"btStart", fOrbits->btStart},
        {"btPause", fOrbits->btPause},   {"btOrbits", fOrbits->btOrbits},
    };
    QWidget* widget = controls.at(control);
    QCOMPARE(widget->pos(), geometry.topLeft());
    QCOMPARE(widget->height(), geometry.height());
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget)) {
        // Wider only where the platform's font needs more room for the caption.
        QVERIFY(widget->width() >= geometry.width());
        QVERIFY(widget->width() == geometry.width() || widget->width() == widget->sizeHint().width());
        QVERIFY(widget->width() >= widget->sizeHint().width());
    } else {
        QCOMPARE(widget->width(), geometry.width());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        QCOMPARE(button->text(), caption);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), caption);
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pixelSize(), 17);
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        QCOMPARE(box->font().pixelSize(), 17);
}

void TestMainWindow::tabOrder()
{
    const QList<QWidget*> expected = {
        fOrbits->cbMercury, fOrbits->cbVenus, fOrbits->cbEarth, fOrbits->cbMars,
        fOrbits->cbJupiter, fOrbits->cbSaturn, fOrbits->cbUranus, fOrbits->cbNeptune,
        fOrbits->cbPluto, fOrbits->btStart, fOrbits->btAll, fOrbits->btNone,
        fOrbits->btOrbits, fOrbits->btPause};
    QList<QWidget*> order;
    QWidget* widget = fOrbits->cbMercury;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget;
        widget = widget->nextInFocusChain();
    } while (widget != fOrbits->cbMercury);
    QCOMPARE(order, expected);
    QCOMPARE(fOrbits->grOrbits->focusPolicy(), Qt::NoFocus);
}

void TestMainWindow::menuTree()
{
    // Each menu's entries as caption, with "-" for a separator and "*" for a check mark.
    auto entries = [](QMenu* menu) {
        QStringList list;
        for (QAction* item : menu->actions())
            list << (item->isSeparator() ? QString("-")
                                         : item->text() + (item->isChecked() ? "*" : ""));
        return list;
    };
    QStringList bar;
    for (QAction* menu : fOrbits->mMenu->actions())
        bar << menu->text();
    QCOMPARE(bar, QStringList({"Simulation", "Settings", "Help"}));
    QCOMPARE(entries(fOrbits->mSimulation), QStringList({"Exit"}));
    QCOMPARE(entries(fOrbits->mSettings),
             QStringList({"Simulation time step", "Timer interval", "-", "Display planet orbits*",
                          "Display planet movement*", "Use sized planet images*",
                          "Use same horiz. and vert. scaling*", "-", "Turn revolution messages off",
                          "Turn orbit drawing warnings off"}));
    QCOMPARE(entries(fOrbits->mSettingsTimeStep), QStringList({"1 day*", "1 week", "1 month"}));
    QCOMPARE(entries(fOrbits->mSettingsTimer),
             QStringList({"    1 sec", "100 msec", "  10 msec*", "    1 msec"}));
    QCOMPARE(entries(fOrbits->mHelp), QStringList({"Application help", "Technical info", "About"}));
    for (QMenu* menu : fOrbits->findChildren<QMenu*>())
        for (QAction* item : menu->actions()) {
            QVERIFY2(item->isEnabled(), qPrintable(item->text()));
            QVERIFY2(item->shortcut().isEmpty(), qPrintable(item->text()));
        }
    QVERIFY(fOrbits->MenuItem1->isSeparator());
    QVERIFY(fOrbits->MenuItem2->isSeparator());
}

void TestMainWindow::selectPlanets_data()
{
    QTest::addColumn<bool>("startTicked");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("expected");
    QTest::newRow("All from the defaults") << false << true << true;
    QTest::newRow("All with every box ticked") << true << true << true;
    QTest::newRow("None from the defaults") << false << false << false;
    QTest::newRow("None with no box ticked") << true << false << false;
}

void TestMainWindow::selectPlanets()
{
    QFETCH(bool, startTicked);
    QFETCH(bool, all);
    QFETCH(bool, expected);
    if (startTicked)
        SelectPlanets(all);
    QTest::mouseClick(all ? fOrbits->btAll : fOrbits->btNone, Qt::LeftButton);
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        QCOMPARE(fOrbits->cbPlanets[n]->isChecked(), expected);
}

void TestMainWindow::settingsHandlers_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<uint>("timeStep");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("imagesEnabled");
    const QStringList defaults = {"10", "Day", "Images", "Orbits", "Planets", "Scaling"};
    auto with = [&](QStringList replace, const QString& from, const QString& to) {
        replace.removeAll(from);
        if (!to.isEmpty())
            replace << to;
        replace.sort();
        return replace;
    };
    QTest::newRow("1 day again changes nothing") << QStringList{"Day"} << defaults << 1u << 100 << true;
    QTest::newRow("1 week") << QStringList{"Week"} << with(defaults, "Day", "Week") << 7u << 100 << true;
    QTest::newRow("1 month") << QStringList{"Month"} << with(defaults, "Day", "Month") << 30u << 100 << true;
    QTest::newRow("1 week then 1 day") << QStringList{"Week", "Day"} << defaults << 1u << 100 << true;
    QTest::newRow("10 msec at start keeps 100 ms") << QStringList{"10"} << defaults << 1u << 100 << true;
    QTest::newRow("100 msec") << QStringList{"100"} << with(defaults, "10", "100") << 1u << 100 << true;
    QTest::newRow("100 msec then 10 msec") << QStringList{"100", "10"} << defaults << 1u << 10 << true;
    QTest::newRow("1 sec") << QStringList{"1000"} << with(defaults, "10", "1000") << 1u << 1000 << true;
    QTest::newRow("1 msec") << QStringList{"1"} << with(defaults, "10", "1") << 1u << 1 << true;
    QTest::newRow("1 msec twice") << QStringList{"1", "1"} << with(defaults, "10", "1") << 1u << 1 << true;
    QTest::newRow("orbits off") << QStringList{"Orbits"} << with(defaults, "Orbits", "") << 1u << 100 << true;
    QTest::newRow("orbits twice") << QStringList{"Orbits", "Orbits"} << defaults << 1u << 100 << true;
    QTest::newRow("movement off greys images") << QStringList{"Planets"} << with(defaults, "Planets", "")
                                               << 1u << 100 << false;
    QTest::newRow("movement back on") << QStringList{"Planets", "Planets"} << defaults << 1u << 100 << true;
    QTest::newRow("images off") << QStringList{"Images"} << with(defaults, "Images", "") << 1u << 100 << true;
    QTest::newRow("images off, movement off") << QStringList{"Images", "Planets"}
                                              << with(with(defaults, "Images", ""), "Planets", "")
                                              << 1u << 100 << false;
    QTest::newRow("scaling off") << QStringList{"Scaling"} << with(defaults, "Scaling", "") << 1u << 100 << true;
    QTest::newRow("revolution messages off") << QStringList{"RevolutionOff"}
                                             << with(defaults, "", "RevolutionOff") << 1u << 100 << true;
    QTest::newRow("drawing warnings off") << QStringList{"ODrawing"} << with(defaults, "", "ODrawing")
                                          << 1u << 100 << true;
    QTest::newRow("drawing warnings twice") << QStringList{"ODrawing", "ODrawing"} << defaults << 1u << 100 << true;
}

void TestMainWindow::settingsHandlers()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, checked);
    QFETCH(uint, timeStep);
    QFETCH(int, interval);
    QFETCH(bool, imagesEnabled);
    const auto items = SettingsItems();
    for (const QString& click : clicks)
        items.at(click)->trigger();
    QCOMPARE(CheckedItems(), checked);
    QCOMPARE(RunState().TimeStep, timeStep);
    QCOMPARE(fOrbits->tiOrbits->interval(), interval);
    QCOMPARE(fOrbits->mSettingsImages->isEnabled(), imagesEnabled);
    // Settings never start the timer or touch the run.
    QVERIFY(!fOrbits->tiOrbits->isActive());
    QCOMPARE(RunState().TimeStepSeconds, 0u);
    QVERIFY(RunState().TimeUnit.isEmpty());
}

void TestMainWindow::gridDesign()
{
    TStringGrid* grid = fOrbits->grOrbits;
    QCOMPARE(grid->columnCount(), 11);
    QCOMPARE(grid->rowCount(), 8);
    const QStringList rowTitles = {"", "Mass", "Volume", "Orbit period", "Position X",
                                   "         Y", "Velocity X", "         Y"};
    for (int row = 0; row < 8; ++row)
        QCOMPARE(grid->Cell(0, row), rowTitles[row]);
    const QStringList columnTitles = {"Sun", "Mercury", "Venus", "Earth", "Mars", "Jupiter",
                                      "Saturn", "Uranus", "Neptune", "Pluto"};
    for (int column = 1; column <= 10; ++column) {
        QCOMPARE(grid->Cell(column, 0), columnTitles[column - 1]);
        QCOMPARE(grid->columnWidth(column), 110);
        for (int row = 1; row < 8; ++row)
            QVERIFY(grid->Cell(column, row).isEmpty());
    }
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation:"));
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    const QFont data = grid->CellFont(1, 1);
    QCOMPARE(data.pixelSize(), 15);
    const QFontMetricsF metrics(GridFont(false));
    QCOMPARE(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
    // Twelve characters, the longest cell text, fit a column.
    QVERIFY(metrics.horizontalAdvance(QString(12, '0')) < 106);
    QVERIFY(QFontMetricsF(GridFont(true)).horizontalAdvance("Orbit period") < 106);
    QVERIFY(!data.bold());
    QVERIFY(grid->CellFont(0, 1).bold());
    QVERIFY(grid->CellFont(1, 0).bold());
    QCOMPARE(grid->CellFont(0, 1).pixelSize(), 15);
}

void TestMainWindow::gridNumberFormsFollowLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("mass");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("velocity");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << " 1.89819E+27"
                             << "   4,332.589" << "-3.50200E+04";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << " 1,89819E+27"
                            << "   4.332,589" << "-3,50200E+04";
}

void TestMainWindow::gridNumberFormsFollowLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, mass);
    QFETCH(QString, period);
    QFETCH(QString, velocity);
    QLocale::setDefault(locale);
    std::vector<TOrbitInfo> infos = {MakeSunBody()->GetOrbitInfo(), MakePlanetBody(5)->GetOrbitInfo()};
    infos[1].VelocityY = -35020.0;
    FillBodyColumns(infos, 2);
    DisplayOrbitInfo(infos, 1, "Day");
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->grOrbits->Cell(2, 1), mass);
    QCOMPARE(fOrbits->grOrbits->Cell(2, 3), period);
    QCOMPARE(fOrbits->grOrbits->Cell(2, 7), velocity);
}

void TestMainWindow::periodCellsAreTwelveCharacters()
{
    std::vector<TOrbitInfo> infos = {MakeSunBody()->GetOrbitInfo()};
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        infos.push_back(MakePlanetBody(n)->GetOrbitInfo());
    FillBodyColumns(infos, 10);
    QVERIFY(fOrbits->grOrbits->Cell(1, 3).isEmpty());
    for (int column = 2; column <= 10; ++column)
        QCOMPARE(fOrbits->grOrbits->Cell(column, 3).size(), 12);
    QCOMPARE(fOrbits->grOrbits->Cell(2, 3), QString("      87.969"));
    QCOMPARE(fOrbits->grOrbits->Cell(6, 3), QString("   4,332.589"));
    QCOMPARE(fOrbits->grOrbits->Cell(10, 3), QString("  90,560.000"));
}

void TestMainWindow::statusLine()
{
    const std::vector<TOrbitInfo> infos = {Snapshot("Sun", 0, -0.0, 0, 0, 0),
                                           Snapshot("Earth", 1.5e11, -2.0, 0, 29780.0, 365.256)};
    DisplayOrbitInfo(infos, 10, "Week");
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - Week = 10:"));
    QVERIFY(fOrbits->laSimulation->width() >= fOrbits->laSimulation->sizeHint().width());
    QCOMPARE(fOrbits->grOrbits->Cell(1, 4), QString("0.00000E+00"));
    QCOMPARE(fOrbits->grOrbits->Cell(1, 5), QString("0.00000E+00"));
    QCOMPARE(fOrbits->grOrbits->Cell(2, 4), QString(" 1.50000E+11"));
    QCOMPARE(fOrbits->grOrbits->Cell(2, 5), QString("-2.00000E+00"));
    QCOMPARE(fOrbits->grOrbits->Cell(2, 6), QString("0.00000E+00"));
    QCOMPARE(fOrbits->grOrbits->Cell(2, 7), QString(" 2.97800E+04"));
    // Columns without a snapshot are left alone.
    QVERIFY(fOrbits->grOrbits->Cell(3, 4).isEmpty());
}

void TestMainWindow::displayActiveFollowsActivation()
{
    fOrbits->show();
    QVERIFY(QTest::qWaitForWindowActive(fOrbits));
    QVERIFY(fOrbits->IsDisplayActive());

    fHelp->show();
    fHelp->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fHelp));
    QTRY_VERIFY(!fOrbits->IsDisplayActive());

    fHelp->close();
    fOrbits->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fOrbits));
    QTRY_VERIFY(fOrbits->IsDisplayActive());
}

void TestMainWindow::activeAgainAfterAWindowCloses_data()
{
    QTest::addColumn<QString>("closing");
    QTest::newRow("the orbit view, by Close") << "view";
    QTest::newRow("a box over the main window") << "box";
    QTest::newRow("a box over the orbit view") << "box over view";
}

// Whatever the window manager does, or with none at all, the window that was active before
// the orbit view or a box opened is active again once it has closed, and the main window's
// grid and status line take the run's steps again.
void TestMainWindow::activeAgainAfterAWindowCloses()
{
    QFETCH(QString, closing);
    SetMessageHandler({});
    // The offscreen platform activates a window some events after showing it; its
    // qWaitForWindowActive waits for the window to be exposed only.
    fOrbits->show();
    QTRY_VERIFY(fOrbits->isActiveWindow());
    // The box or the view, once it is the active window (or it has had the time to become
    // one), is closed by its button.
    const auto closeWhenActive = [](QWidget* window) {
        static_cast<void>(QTest::qWaitFor([window] { return window->isActiveWindow(); }));
        if (auto* box = qobject_cast<QMessageBox*>(window))
            box->button(QMessageBox::Ok)->click();
        else
            fDraw->btClose->click();
    };
    const auto showBox = [] { ShowMessage("Box", "A box.", TMessageKind::Information); };
    const auto activeBox = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); };
    bool viewActiveAgain = false;
    if (closing == "box") {
        QTimer::singleShot(0, fOrbits, [&] { closeWhenActive(activeBox()); });
        showBox();
    } else {
        QTimer::singleShot(0, fDraw, [&] {
            if (closing == "box over view") {
                QTRY_VERIFY(fDraw->isActiveWindow());
                QTimer::singleShot(0, fDraw, [&] { closeWhenActive(activeBox()); });
                showBox();
                viewActiveAgain = QTest::qWaitFor([] { return fDraw->isActiveWindow(); });
            }
            closeWhenActive(fDraw);
        });
        fOrbits->btOrbits->click();
        QVERIFY(!fDraw->isVisible());
        if (closing == "box over view")
            QVERIFY(viewActiveAgain);
    }
    QTRY_VERIFY(fOrbits->isActiveWindow());
    QVERIFY(fOrbits->IsDisplayActive());
}

void TestMainWindow::exitClosesMainWindow()
{
    fOrbits->show();
    QVERIFY(QTest::qWaitForWindowExposed(fOrbits));
    fOrbits->mSimulationExit->trigger();
    QVERIFY(!fOrbits->isVisible());
}

void TestMainWindow::menuBarTakesTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("open");
    QTest::newRow("F10, then Down") << int(Qt::Key_F10) << int(Qt::NoModifier) << int(Qt::Key_Down);
    QTest::newRow("F10, then Return") << int(Qt::Key_F10) << int(Qt::NoModifier) << int(Qt::Key_Return);
    QTest::newRow("Alt, then Down") << int(Qt::Key_Alt) << int(Qt::AltModifier) << int(Qt::Key_Down);
}

// F10, as Alt: "Simulation" highlighted and not open; Down or Return opens it with "Exit"
// highlighted; Escape closes it, a second Escape gives the keyboard back, as does the key
// pressed again.
void TestMainWindow::menuBarTakesTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, open);
    fOrbits->show();
    QVERIFY(QTest::qWaitForWindowActive(fOrbits));
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);

    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(fOrbits->mMenu->activeAction(), fOrbits->mSimulation->menuAction());
    QVERIFY(fOrbits->mMenu->hasFocus());
    QVERIFY(!fOrbits->mSimulation->isVisible());

    QTest::keyClick(fOrbits->mMenu, Qt::Key(open));
    QTRY_VERIFY(fOrbits->mSimulation->isVisible());
    QCOMPARE(fOrbits->mSimulation->activeAction(), fOrbits->mSimulationExit);
    QTest::keyClick(fOrbits->mSimulation, Qt::Key_Escape);
    QTRY_VERIFY(!fOrbits->mSimulation->isVisible());
    QCOMPARE(fOrbits->mMenu->activeAction(), fOrbits->mSimulation->menuAction());
    QTest::keyClick(fOrbits->mMenu, Qt::Key_Escape);
    QCOMPARE(fOrbits->mMenu->activeAction(), nullptr);
    QCOMPARE(QApplication::focusWidget(), focused);

    // The key again gives the keyboard back.
    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(fOrbits->mMenu->hasFocus());
    QTest::keyClick(fOrbits->mMenu, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(fOrbits->mMenu->activeAction(), nullptr);
    QCOMPARE(QApplication::focusWidget(), focused);
    QVERIFY(fOrbits->isVisible());
    QVERIFY(Program->Recorder->Boxes.empty());
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
