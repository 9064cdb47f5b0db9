// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/orbit_view.h"

#include "simulation/catalogue.h"
#include "ui/activation_return.h"
#include "ui/main_window.h"
#include "ui/frame_copy_style.h"
#include "ui/handlers.h"
#include "ui/plotting.h"
#include "ui/screen_fit.h"
#include "ui/step_box.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <memory>

TfDraw* fDraw = nullptr;

namespace {

constexpr QSize ClientSize(1546, 801);
constexpr QRect CloseGeometry(1432, 752, 94, 31);

} // namespace

TfDraw::TfDraw(QWidget* parent, const TFastPaths& paths)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("2D Trelmaris Simulation"));
    // A dialog of the main window, its parent: the window manager learns whose it is (Qt
    // tells it of no owner for a plain window), keeps it over the main window, and task bars
    // count it with the main window instead of on its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    resize(ClientSize);
    move(-8, 0);

    // Created bottom to top: the picture, the markers, the planet pictures.
    imOrbits = new TImage(1546, 800, this);
    edStep = new TStepBox(this, paths.CaptionTiles);
    edStep->setGeometry(16, 16, 144, 31);
    edStep->setReadOnly(true);
    edStep->setFocusPolicy(Qt::NoFocus);
    QFont stepFont = edStep->font();
    stepFont.setPixelSize(17);
    edStep->setFont(stepFont);
    edStep->setAccessibleName(QStringLiteral("Step"));
    if (paths.FrameCopy) {
        auto* frameStyle = new TFrameCopyStyle;
        frameStyle->setParent(edStep);
        edStep->setStyle(frameStyle);
    }
    btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setGeometry(CloseGeometry);
    btClose->setAutoDefault(false);

    shMercury = new TShape(10, PlanetColors[1], QStringLiteral("Mercury"), this);
    shVenus = new TShape(10, PlanetColors[2], QStringLiteral("Venus"), this);
    shEarth = new TShape(10, PlanetColors[3], QStringLiteral("Earth"), this);
    shMars = new TShape(10, PlanetColors[4], QStringLiteral("Mars"), this);
    shJupiter = new TShape(10, PlanetColors[5], QStringLiteral("Jupiter"), this);
    shSaturn = new TShape(10, PlanetColors[6], QStringLiteral("Saturn"), this);
    shUranus = new TShape(10, PlanetColors[7], QStringLiteral("Uranus"), this);
    shNeptune = new TShape(10, PlanetColors[8], QStringLiteral("Neptune"), this);
    shPluto = new TShape(10, PlanetColors[9], QStringLiteral("Pluto"), this);
    shSun10 = new TShape(10, 0x0000FFFF, QStringLiteral("Sun"), this);
    shSun5 = new TShape(5, 0x0000FFFF, QStringLiteral("Sun"), this);

    imJupiter = PlanetPicture("jupiter.gif", QStringLiteral("Jupiter"), this);
    imSaturn = PlanetPicture("saturn.gif", QStringLiteral("Saturn"), this);
    imUranus = PlanetPicture("uranus.gif", QStringLiteral("Uranus"), this);
    imNeptune = PlanetPicture("neptune.gif", QStringLiteral("Neptune"), this);
    imPluto = PlanetPicture("pluto.gif", QStringLiteral("Pluto"), this);
    imMercury = PlanetPicture("mercury.gif", QStringLiteral("Mercury"), this);
    imVenus = PlanetPicture("venus.gif", QStringLiteral("Venus"), this);
    imEarth = PlanetPicture("earth.gif", QStringLiteral("Earth"), this);
    imMars = PlanetPicture("mars.gif", QStringLiteral("Mars"), this);

    edStep->raise();
    btClose->raise();
    btClose->setFocus();
    if (paths.BodiesOnPicture) {
        for (QObject* child : children())
            if (dynamic_cast<TShape*>(child) || qobject_cast<QLabel*>(child))
                imOrbits->DrawOver(static_cast<QWidget*>(child));
    }

    ConnectClick(btClose, this, &TfDraw::btCloseClick);
    new TScreenFit(this, [this](QSize size) { LayOutFor(size); });
    FormCreate(this);
    CreatePictureMenu();
}

void TfDraw::LayOutFor(QSize size)
{
    const bool cut = size != ClientSize;
    if (cut && !Scroller) {
        auto* canvas = new QWidget;
        canvas->resize(imOrbits->size());
        // The picture and everything on it, bottom first, so that each keeps its level;
        // the step box and Close stay over the window.
        MoveControls(this, canvas);
        Scroller = ScrollerFor(canvas, this);
        Scroller->lower();
        Scroller->show();
    } else if (!cut && Scroller) {
        const std::unique_ptr<QWidget> canvas(Scroller->takeWidget());
        MoveControls(canvas.get(), this);
        edStep->raise();
        btClose->raise();
        delete Scroller;
        Scroller = nullptr;
        btClose->setGeometry(CloseGeometry);
    }
    if (!Scroller)
        return;
    FitScroller(size);
    // The Sun in the middle of what shows.
    for (QScrollBar* bar : {Scroller->horizontalScrollBar(), Scroller->verticalScrollBar()})
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
}

// Cut to its screen, the window shows what it can of the picture, and Close keeps its
// place at the bottom right corner.
void TfDraw::FitScroller(QSize size)
{
    Scroller->setGeometry(QRect(QPoint(), size));
    btClose->move(size.width() - (ClientSize.width() - CloseGeometry.x()),
                  size.height() - (ClientSize.height() - CloseGeometry.y()));
}

void TfDraw::MoveControls(QWidget* from, QWidget* to)
{
    const QObjectList controls = from->children();
    for (QObject* child : controls) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control == edStep || control == btClose || control == Scroller)
            continue;
        const bool hidden = control->isHidden();
        control->setParent(to);
        control->setVisible(!hidden);
    }
}

void TfDraw::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (Scroller)
        FitScroller(size());
}

void TfDraw::FormCreate(QObject*)
{
    shPlanets = {nullptr, shMercury, shVenus, shEarth, shMars, shJupiter,
                 shSaturn, shUranus, shNeptune, shPluto};
    imPlanets = {nullptr, imMercury, imVenus, imEarth, imMars, imJupiter,
                 imSaturn, imUranus, imNeptune, imPluto};
    ImageWidth = imOrbits->width();
    ImageHeight = imOrbits->height();
    imOrbits->SetBrushColor(0x00000000);
    imOrbits->FillCanvas();
}

void TfDraw::ShowDrawn()
{
    // A hidden box is left alone: laying out its text costs more than a whole step.
    if (isVisible())
        ShowStep();
    imOrbits->HoldMoves();
    PlaceBodies(Drawn.OrbitInfos, Drawn.ScaleX, Drawn.ScaleY, Drawn.SunSize, Drawn.PlanetNumbers);
    imOrbits->ShowNewPixels();
}

void TfDraw::ShowStep()
{
    // Empty until the first frame.
    if (Drawn.StepCount == 0)
        return;
    const QString text = Drawn.TimeUnit + QStringLiteral(" = ") + QString::number(Drawn.StepCount);
    if (edStep->text() == text)
        return;
    edStep->setText(text);
}

void TfDraw::Place(QWidget* control, std::optional<QPoint> corner)
{
    if (!corner) {
        control->setVisible(false);
        return;
    }
    if (control->pos() != *corner)
        control->move(*corner);
    control->setVisible(true);
}

void TfDraw::showEvent(QShowEvent* event)
{
    // The view opens on the last frame drawn, step box included.
    ShowStep();
    QDialog::showEvent(event);
}

void TfDraw::btCloseClick(QObject*)
{
    close();
}

void TfOrbits::btOrbitsClick(QObject*)
{
    if (fDraw->isVisible())
        return;
    const TActivationReturn back;
    fDraw->exec();
}
