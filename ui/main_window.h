#pragma once

#include "physics/body.h"
#include "simulation/catalogue.h"
#include "ui/platform.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TfOrbits : public QMainWindow {
    Q_OBJECT

public:
    explicit TfOrbits(QWidget* parent = nullptr);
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
    QTimer* tiOrbits;

    // Run state: public so that tests can read it as they read the controls.
    std::uint32_t PlanetCount = 0;
    std::uint32_t BodyCount = 0;
    std::uint32_t StepCount = 0;
    std::uint32_t TimeStep = 0;
    std::uint32_t TimeStepSeconds = 0;
    std::int32_t SunSize = 0;
    QString TimeUnit;
    double ScaleX = 0.0;
    double ScaleY = 0.0;
    bool Running = false;
    bool DisplayActive = false;
    std::vector<std::uint32_t> PlanetNumbers;
    std::vector<std::unique_ptr<TBody>> Bodies;
    std::vector<TOrbitInfo> OrbitInfos;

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

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void StartRun();
    void StopRun();
    void FreeBodies();
    void ChooseTimeStep(QAction* item, std::uint32_t days);
    void ChooseInterval(QAction* item, int milliseconds);

    // Set while a tick runs: a box opened inside a tick runs a nested event loop in which
    // further timer events arrive, and none of them may start a second tick.
    bool TickInProgress = false;
};

extern TfOrbits* fOrbits;

void SelectPlanets(bool checked);
