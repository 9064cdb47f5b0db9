// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "physics/body.h"
#include "ui/fast_paths.h"
#include "ui/orbit_picture.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QScrollArea;

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TfDraw : public QDialog {
    Q_OBJECT

public:
    explicit TfDraw(QWidget* parent = nullptr, const TFastPaths& paths = {});

    // What the last DrawOrbits drew, as the frame shows it: the step box (while the view
    // is shown, and on showing it), the markers or pictures, the new trace pixels.
    struct TDrawn {
        std::vector<TOrbitInfo> OrbitInfos;
        std::uint32_t StepCount = 0;  // 0: nothing drawn yet
        QString TimeUnit;
        double ScaleX = 0.0;
        double ScaleY = 0.0;
        std::int32_t SunSize = 0;
        std::vector<std::uint32_t> PlanetNumbers;
    };
    TDrawn Drawn;
    void ShowDrawn();
    // A marker or picture with its corner at the point, or hidden without one.
    void Place(QWidget* control, std::optional<QPoint> corner);

    TImage* imOrbits;
    QLineEdit* edStep;
    QLabel* imMercury;
    QLabel* imVenus;
    QLabel* imMars;
    QLabel* imEarth;
    QLabel* imJupiter;
    QLabel* imSaturn;
    QLabel* imUranus;
    QLabel* imNeptune;
    QLabel* imPluto;
    TShape* shSun5;
    TShape* shSun10;
    TShape* shMercury;
    TShape* shVenus;
    TShape* shEarth;
    TShape* shMars;
    TShape* shJupiter;
    TShape* shSaturn;
    TShape* shUranus;
    TShape* shNeptune;
    TShape* shPluto;
    QPushButton* btClose;

    std::int32_t ImageWidth = 0;
    std::int32_t ImageHeight = 0;
    std::array<TShape*, 10> shPlanets{};  // 1..9 in catalogue order
    std::array<QLabel*, 10> imPlanets{};  // 1..9 in catalogue order

    void FormCreate(QObject* Sender);
    void btCloseClick(QObject* Sender);

    // "Save picture...": Ctrl+S and the picture's context menu.
    QAction* mSavePicture = nullptr;
    void mSavePictureClick(QObject* Sender);
    // The whole picture as shown, at one image pixel per picture pixel: the traces, the
    // markers or planet pictures and the step box; not the Close button.
    QImage ShownPicture() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreatePictureMenu();
    // Smaller than designed, where the screen can't hold the window, the picture scrolls in
    // a client area of this size; at the designed size it lies on the window again.
    void LayOutFor(QSize size);
    // The picture, the markers and the planet pictures, bottom first, from one parent to
    // the other.
    void MoveControls(QWidget* from, QWidget* to);
    void FitScroller(QSize size);
    void ShowStep();

    QScrollArea* Scroller = nullptr;
};

extern TfDraw* fDraw;
