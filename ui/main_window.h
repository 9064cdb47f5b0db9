// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "simulation/catalogue.h"
#include "simulation/run.h"
#include "ui/auto_size_label.h"
#include "ui/fast_paths.h"
#include "ui/results_grid.h"
#include "ui/string_grid.h"
#include "ui/tick_timer.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <vector>

class QScrollArea;

class TfOrbits : public QMainWindow {
    Q_OBJECT

public:
    explicit TfOrbits(const TFastPaths& paths = {});
    ~TfOrbits() override;

    // Controls (owned by the window through Qt's parent ownership).
    QMenuBar* mMenu;
    QMenu* mSimulation;
    QAction* mSimulationExit;
    QMenu* mSettings;
    QAction* MenuItem1;
    QAction* MenuItem2;
    QMenu* mSettingsTimeStep;
    QAction* mSettingsTimeStepDay;
    QAction* mSettingsTimeStepWeek;
    QAction* mSettingsTimeStepMonth;
    QMenu* mSettingsTimer;
    QAction* mSettingsTimer1000;
    QAction* mSettingsTimer100;
    QAction* mSettingsTimer10;
    QAction* mSettingsTimer1;
    QAction* mSettingsOrbits;
    QAction* mSettingsPlanets;
    QAction* mSettingsImages;
    QAction* mSettingsScaling;
    QAction* mSettingsRevolutionOff;
    QAction* mSettingsODrawing;
    QMenu* mHelp;
    QAction* mHelpHelp;
    QAction* mHelpTechnical;
    QAction* mHelpAbout;
    TAutoSizeLabel* laSimulation;
    QLabel* Label1;
    QCheckBox* cbMercury;
    QCheckBox* cbVenus;
    QCheckBox* cbEarth;
    QCheckBox* cbMars;
    QCheckBox* cbJupiter;
    QCheckBox* cbSaturn;
    QCheckBox* cbUranus;
    QCheckBox* cbNeptune;
    QCheckBox* cbPluto;
    TStringGrid* grOrbits;
    QPushButton* btAll;
    QPushButton* btNone;
    QPushButton* btStart;
    QPushButton* btPause;
    QPushButton* btOrbits;
    TTimer* tiOrbits;

    std::array<QCheckBox*, 10> cbPlanets{};  // 1..9 in catalogue order

    void FormCreate(QObject* Sender);
    void FormActivate(QObject* Sender);
    void FormDeactivate(QObject* Sender);
    void mSimulationExitClick(QObject* Sender);
    void mSettingsTimeStepDayClick(QObject* Sender);
    void mSettingsTimeStepWeekClick(QObject* Sender);
    void mSettingsTimeStepMonthClick(QObject* Sender);
    void mSettingsTimer1000Click(QObject* Sender);
    void mSettingsTimer100Click(QObject* Sender);
    void mSettingsTimer10Click(QObject* Sender);
    void mSettingsTimer1Click(QObject* Sender);
    void mSettingsOrbitsClick(QObject* Sender);
    void mSettingsPlanetsClick(QObject* Sender);
    void mSettingsImagesClick(QObject* Sender);
    void mSettingsScalingClick(QObject* Sender);
    void mSettingsRevolutionOffClick(QObject* Sender);
    void mSettingsODrawingClick(QObject* Sender);
    void mHelpHelpClick(QObject* Sender);
    void mHelpTechnicalClick(QObject* Sender);
    void mHelpAboutClick(QObject* Sender);
    void btAllClick(QObject* Sender);
    void btNoneClick(QObject* Sender);
    void btStartClick(QObject* Sender);
    void btPauseClick(QObject* Sender);
    void btOrbitsClick(QObject* Sender);
    void tiOrbitsTimer(QObject* Sender);

    // The results grid's numbers: Ctrl+C and the grid's context menu.
    QAction* mGridCopy;
    QAction* mGridCopyAll;
    QAction* mGridSaveCsv;
    void mGridCopyClick(QObject* Sender);
    void mGridCopyAllClick(QObject* Sender);
    void mGridSaveCsvClick(QObject* Sender);
    const TRun& Run() const { return CurrentRun; }
    bool IsDisplayActive() const { return DisplayActive; }

    // The windows brought up to the run: the status line and grid to the step they show,
    // the orbit view to the step last drawn. At the frame after a tick, once the ticks due
    // together are done, and at once where the user must see the very step: Start, Pause,
    // Stop, and a box a tick opens.
    void ShowFrame();
    // The next frame: when the event loop comes round, after the ticks due together.
    void RequestFrame();
    bool FramePending() const { return FrameRequested; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls(const TFastPaths& paths);
    void CreateMenu();
    void CreateGridActions();
    // The controls laid out for a client area of this size, menu bar included: as
    // designed at the designed size, and smaller, where the screen can't hold the window,
    // in a layout that keeps every one of them in view.
    void LayOutFor(QSize size);
    TStartRequest ReadStartRequest() const;
    void StartRun();
    void StopRun();
    void ChooseTimeStep(QAction* item, std::uint32_t days);
    void ChooseInterval(QAction* item, int milliseconds);

    friend void DisplayOrbitInfo(const std::vector<TOrbitInfo>& orbitInfos,
                                 std::uint32_t stepCount, const QString& timeUnit);
    friend void ShowOrbitInfo();
    friend struct TRunProbe;

    // The snapshots whose numbers the grid shows, and the status line's step and time unit,
    // as DisplayOrbitInfo last wrote them; empty before the first run. The grid's position
    // and velocity cells read these numbers when asked, and the CSV is made from them, not
    // from the run, which is ahead of the grid while the window is inactive, and whose time
    // step the menu may change once it has stopped.
    std::vector<TOrbitInfo> ShownOrbitInfos;  // tests set up states a real run reaches only after years
    std::uint32_t ShownStepCount = 0;
    QString ShownTimeUnit;

    // The results grid's own scroll area, once the window is cut to its screen.
    QScrollArea* GridScroller = nullptr;

    TRun CurrentRun;
    // Whether the tick refreshes the grid and the status line: while the window is active.
    bool DisplayActive = false;
    // Set while a tick runs: a box opened inside a tick runs a nested event loop in which
    // further timer events arrive, and none of them may start a second tick.
    bool TickInProgress = false;
    bool FrameRequested = false;
};

extern TfOrbits* fOrbits;

void SelectPlanets(bool checked);
