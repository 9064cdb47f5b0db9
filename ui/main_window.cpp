// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/main_window.h"

#include "ui/menu_bar_key.h"
#include "ui/menu_items.h"
#include "ui/message_box.h"
#include "ui/screen_fit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

TfOrbits* fOrbits = nullptr;

namespace {

constexpr int ClientWidth = 1250;
constexpr int ClientHeight = 491;

// Captions are never cut: where the platform's font is wider than the one the layout was
// drawn for, a control grows to the right (there is room before the next one).
void FitCaption(QWidget* control)
{
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

QFont PixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font(base);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TfOrbits::TfOrbits(const TFastPaths& paths)
{
    setWindowTitle(QStringLiteral("2D Trelmaris Simulation"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    CreateMenu();
    CreateControls(paths);
    resize(ClientWidth, ClientHeight + mMenu->sizeHint().height());
    move(45, 101);
    new TScreenFit(this, [this](QSize size) { LayOutFor(size); });
    FormCreate(this);
    // A box a tick opens shows over the very step it opened at, not the frame before.
    SetShowBeforeBox([this] {
        if (FrameRequested)
            ShowFrame();
    });
}

TfOrbits::~TfOrbits()
{
    SetShowBeforeBox({});
}

// Cut to its screen, the window keeps the run controls in view without scrolling: the grid
// scrolls on its own in the room left to it, the planet columns close up with All and None
// beside them, and Start, Pause and Show orbits keep their distances from the right edge
// and the bottom. Below the smallest area that layout needs, the whole client area
// scrolls, laid out for that area. At its whole size again, everything is back in place.
void TfOrbits::LayOutFor(QSize size)
{
    QWidget* const columns[6][2] = {{cbMercury, cbJupiter}, {cbVenus, cbSaturn}, {cbEarth, cbUranus},
                                    {cbMars, cbNeptune},    {nullptr, cbPluto},  {btAll, btNone}};
    // Five planet columns and the column of All and None, 200 pixels apart where they fit,
    // and at least as far as the widest box and a gap; the grid, its top at 205, keeps room
    // for its title row and two more (80 pixels), with the room below it as laid out
    // (from its bottom at 409 down).
    int widest = 0;
    for (QWidget* const* column : columns)
        for (int row = 0; row < 2; ++row)
            if (qobject_cast<QCheckBox*>(column[row]))
                widest = std::max(widest, column[row]->width());
    const QSize smallest(250 + 5 * (widest + 6), 205 + 80 + ClientHeight - 409);
    const QSize designed(ClientWidth, ClientHeight);
    auto* scroller = qobject_cast<QScrollArea*>(centralWidget());
    QWidget* client = scroller ? scroller->widget() : centralWidget();
    const QSize area(size.width(), size.height() - mMenu->sizeHint().height());
    const bool cut = area.width() < ClientWidth || area.height() < ClientHeight;
    const QSize laid = cut ? area.expandedTo(smallest) : designed;
    const int across = std::min(0, laid.width() - ClientWidth);
    const int down = std::min(0, laid.height() - ClientHeight);
    const int column = std::min(200, (laid.width() - 250) / 5);
    for (int i = 0; i < 6; ++i)
        for (QWidget* control : columns[i])
            if (control)
                control->move(20 + i * column, control->y());

    if (cut && !GridScroller) {
        GridScroller = ScrollerFor(grOrbits, client);
        GridScroller->setFocusPolicy(Qt::NoFocus);
        GridScroller->move(20, 205);
        GridScroller->show();
    } else if (!cut && GridScroller) {
        GridScroller->takeWidget();
        grOrbits->setParent(client);
        grOrbits->move(20, 205);
        grOrbits->show();
        delete GridScroller;
        GridScroller = nullptr;
    }
    if (GridScroller) {
        // Cut across, the grid's scroll bar takes room below it, before the buttons.
        const int bar = across < 0 ? GridScroller->horizontalScrollBar()->sizeHint().height() : 0;
        GridScroller->resize(grOrbits->width() + across, grOrbits->height() + down + bar);
    }
    btStart->move(904 + across, 440 + down);
    btPause->move(1016 + across, 440 + down);
    btOrbits->move(1140 + across, 440 + down);

    const bool scrolls = laid.width() > area.width() || laid.height() > area.height();
    if (scrolls) {
        client->resize(laid);
        if (!scroller) {
            takeCentralWidget();
            setCentralWidget(ScrollerFor(client, this));
        }
    } else if (scroller) {
        scroller->takeWidget();
        takeCentralWidget();
        setCentralWidget(client);
        client->show();
        delete scroller;
    }
}

void TfOrbits::CreateMenu()
{
    mMenu = menuBar();
    mSimulation = mMenu->addMenu(QStringLiteral("Simulation"));
    mSimulationExit = AddMenuItem(mSimulation, QStringLiteral("Exit"), false, false);

    mSettings = mMenu->addMenu(QStringLiteral("Settings"));
    mSettingsTimeStep = mSettings->addMenu(QStringLiteral("Simulation time step"));
    mSettingsTimeStepDay = AddMenuItem(mSettingsTimeStep, QStringLiteral("1 day"), true);
    mSettingsTimeStepWeek = AddMenuItem(mSettingsTimeStep, QStringLiteral("1 week"));
    mSettingsTimeStepMonth = AddMenuItem(mSettingsTimeStep, QStringLiteral("1 month"));
    mSettingsTimer = mSettings->addMenu(QStringLiteral("Timer interval"));
    mSettingsTimer1000 = AddMenuItem(mSettingsTimer, QStringLiteral("    1 sec"));
    mSettingsTimer100 = AddMenuItem(mSettingsTimer, QStringLiteral("100 msec"));
    mSettingsTimer10 = AddMenuItem(mSettingsTimer, QStringLiteral("  10 msec"), true);
    mSettingsTimer1 = AddMenuItem(mSettingsTimer, QStringLiteral("    1 msec"));
    MenuItem1 = mSettings->addSeparator();
    mSettingsOrbits = AddMenuItem(mSettings, QStringLiteral("Display planet orbits"), true);
    mSettingsPlanets = AddMenuItem(mSettings, QStringLiteral("Display planet movement"), true);
    mSettingsImages = AddMenuItem(mSettings, QStringLiteral("Use sized planet images"), true);
    mSettingsScaling =
        AddMenuItem(mSettings, QStringLiteral("Use same horiz. and vert. scaling"), true);
    MenuItem2 = mSettings->addSeparator();
    mSettingsRevolutionOff = AddMenuItem(mSettings, QStringLiteral("Turn revolution messages off"));
    mSettingsODrawing = AddMenuItem(mSettings, QStringLiteral("Turn orbit drawing warnings off"));

    mHelp = mMenu->addMenu(QStringLiteral("Help"));
    mHelpHelp = AddMenuItem(mHelp, QStringLiteral("Application help"), false, false);
    mHelpTechnical = AddMenuItem(mHelp, QStringLiteral("Technical info"), false, false);
    mHelpAbout = AddMenuItem(mHelp, QStringLiteral("About"), false, false);
    AddMenuBarKey(mMenu);

    ConnectClick(mSimulationExit, this, &TfOrbits::mSimulationExitClick);
    ConnectClick(mSettingsTimeStepDay, this, &TfOrbits::mSettingsTimeStepDayClick);
    ConnectClick(mSettingsTimeStepWeek, this, &TfOrbits::mSettingsTimeStepWeekClick);
    ConnectClick(mSettingsTimeStepMonth, this, &TfOrbits::mSettingsTimeStepMonthClick);
    ConnectClick(mSettingsTimer1000, this, &TfOrbits::mSettingsTimer1000Click);
    ConnectClick(mSettingsTimer100, this, &TfOrbits::mSettingsTimer100Click);
    ConnectClick(mSettingsTimer10, this, &TfOrbits::mSettingsTimer10Click);
    ConnectClick(mSettingsTimer1, this, &TfOrbits::mSettingsTimer1Click);
    ConnectClick(mSettingsOrbits, this, &TfOrbits::mSettingsOrbitsClick);
    ConnectClick(mSettingsPlanets, this, &TfOrbits::mSettingsPlanetsClick);
    ConnectClick(mSettingsImages, this, &TfOrbits::mSettingsImagesClick);
    ConnectClick(mSettingsScaling, this, &TfOrbits::mSettingsScalingClick);
    ConnectClick(mSettingsRevolutionOff, this, &TfOrbits::mSettingsRevolutionOffClick);
    ConnectClick(mSettingsODrawing, this, &TfOrbits::mSettingsODrawingClick);
    ConnectClick(mHelpHelp, this, &TfOrbits::mHelpHelpClick);
    ConnectClick(mHelpTechnical, this, &TfOrbits::mHelpTechnicalClick);
    ConnectClick(mHelpAbout, this, &TfOrbits::mHelpAboutClick);
}

void TfOrbits::CreateControls(const TFastPaths& paths)
{
    auto* client = new QWidget(this);
    setCentralWidget(client);

    const QFont labelFont = PixelFont(font(), 17, true);
    const QFont boxFont = PixelFont(font(), 17, false);

    auto label = [&](const QString& caption, int left, int top, int width, int height) {
        auto* control = new TAutoSizeLabel(caption, client, paths.CaptionTiles);
        control->setFont(labelFont);
        control->setGeometry(left, top, width, height);
        FitCaption(control);
        return control;
    };
    auto checkBox = [&](const QString& caption, int left, int top, int width, bool ticked) {
        auto* control = new QCheckBox(caption, client);
        control->setFont(boxFont);
        control->setGeometry(left, top, width, 27);
        control->setChecked(ticked);
        FitCaption(control);
        return control;
    };
    auto button = [&](const QString& caption, int left, int top, int width, int height) {
        auto* control = new QPushButton(caption, client);
        control->setGeometry(left, top, width, height);
        control->setAutoDefault(false);
        return control;
    };

    Label1 = label(QStringLiteral("Planets:"), 20, 24, 62, 23);
    cbMercury = checkBox(QStringLiteral(" Mercury"), 20, 64, 91, true);
    cbVenus = checkBox(QStringLiteral(" Venus"), 220, 64, 76, true);
    cbEarth = checkBox(QStringLiteral(" Earth"), 420, 64, 69, true);
    cbMars = checkBox(QStringLiteral("Mars"), 620, 64, 61, true);
    btAll = button(QStringLiteral("All"), 1020, 64, 75, 27);
    cbJupiter = checkBox(QStringLiteral(" Jupiter"), 20, 112, 80, false);
    cbSaturn = checkBox(QStringLiteral(" Saturn"), 220, 112, 79, false);
    cbUranus = checkBox(QStringLiteral("Uranus"), 420, 112, 78, false);
    cbNeptune = checkBox(QStringLiteral(" Neptune"), 620, 112, 96, false);
    cbPluto = checkBox(QStringLiteral(" Pluto"), 820, 112, 69, false);
    btNone = button(QStringLiteral("None"), 1020, 112, 75, 27);
    laSimulation = label(QStringLiteral("Simulation:"), 20, 168, 92, 23);

    grOrbits = new TStringGrid(11, 8, client, paths.CellPainter, paths.GlyphTiles);
    ShowMotionRows(*grOrbits, ShownOrbitInfos);
    grOrbits->setGeometry(20, 205, 1214, 204);
    grOrbits->setAccessibleName(QStringLiteral("Results"));
    CreateGridActions();
    const char* rowTitles[] = {"", "Mass", "Volume", "Orbit period", "Position X",
                               "         Y", "Velocity X", "         Y"};
    for (int row = 1; row < 8; ++row)
        grOrbits->SetCell(0, row, QString::fromLatin1(rowTitles[row]));
    grOrbits->SetCell(1, 0, QStringLiteral("Sun"));
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        grOrbits->SetCell(static_cast<int>(n) + 1, 0, QString::fromLatin1(PlanetNames[n]));

    btStart = button(QStringLiteral("Start"), 904, 440, 94, 31);
    btPause = button(QStringLiteral("Pause"), 1016, 440, 94, 31);
    btOrbits = button(QStringLiteral("Show orbits"), 1140, 440, 94, 31);

    QWidget* tabOrder[] = {cbMercury, cbVenus, cbEarth, cbMars, cbJupiter, cbSaturn, cbUranus,
                           cbNeptune, cbPluto, btStart, btAll, btNone, btOrbits, btPause};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    tiOrbits = new TTimer(this);

    ConnectClick(btAll, this, &TfOrbits::btAllClick);
    ConnectClick(btNone, this, &TfOrbits::btNoneClick);
    ConnectClick(btStart, this, &TfOrbits::btStartClick);
    ConnectClick(btPause, this, &TfOrbits::btPauseClick);
    ConnectClick(btOrbits, this, &TfOrbits::btOrbitsClick);
    ConnectTimer(tiOrbits, this, &TfOrbits::tiOrbitsTimer);
}

void TfOrbits::FormCreate(QObject*)
{
    CurrentRun = TRun();
    cbPlanets = {nullptr, cbMercury, cbVenus, cbEarth, cbMars, cbJupiter,
                 cbSaturn, cbUranus, cbNeptune, cbPluto};
    // The check mark stands on "  10 msec" all the same; 10 ms only comes by choosing it
    // after another interval.
    tiOrbits->stop();
    tiOrbits->setInterval(100);
    DisplayActive = false;
}

// The grid shows what the last active tick gave, and the first tick after activation
// brings it up to date.
void TfOrbits::FormActivate(QObject*)
{
    DisplayActive = true;
}

void TfOrbits::FormDeactivate(QObject*)
{
    DisplayActive = false;
}

void TfOrbits::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            RunUserHandler([this] { FormActivate(this); });
        else
            RunUserHandler([this] { FormDeactivate(this); });
    }
    QMainWindow::changeEvent(event);
}

void TfOrbits::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, even while another window is open.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TfOrbits::mSimulationExitClick(QObject*)
{
    close();
}

void TfOrbits::btAllClick(QObject*)
{
    SelectPlanets(true);
}

void TfOrbits::btNoneClick(QObject*)
{
    SelectPlanets(false);
}

void SelectPlanets(bool checked)
{
    for (unsigned i = 1; i <= PlanetTotal; ++i)
        fOrbits->cbPlanets[i]->setChecked(checked);
}
