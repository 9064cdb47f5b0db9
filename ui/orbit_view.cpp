#include "ui/orbit_view.h"

#include "simulation/catalogue.h"
#include "ui/main_window.h"
#include "ui/handlers.h"
#include "ui/number_font.h"
#include "ui/screen_fit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QProxyStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

TfDraw* fDraw = nullptr;

QRgb ToQRgb(std::int32_t color)
{
    const auto value = static_cast<std::uint32_t>(color);
    return qRgb(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

TImage::TImage(int width, int height, QWidget* parent)
    : QWidget(parent), PictureImage(width, height, QImage::Format_RGB32)
{
    PictureImage.fill(Qt::black);
    resize(width, height);
    // The picture covers the whole control, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Orbits"));
}

void TImage::FillCanvas()
{
    PictureImage.fill(BrushColor);
    Unshown.clear();
    update();
}

void TImage::SetPixel(int x, int y, std::int32_t color)
{
    if (x < 0 || y < 0 || x >= PictureImage.width() || y >= PictureImage.height())
        return;
    reinterpret_cast<QRgb*>(PictureImage.scanLine(y))[x] = ToQRgb(color);
    // A hidden picture is painted whole when it is shown.
    if (!isVisible())
        return;
    // A trace grows by a pixel or two a step: the pixels near an unshown rectangle join it,
    // so that a frame repaints a few small areas instead of one for every pixel.
    constexpr int Reach = 8;
    constexpr std::size_t MostRectangles = 16;
    const QRect pixel(x, y, 1, 1);
    auto near = std::find_if(Unshown.begin(), Unshown.end(), [&](const QRect& area) {
        return area.adjusted(-Reach, -Reach, Reach, Reach).contains(x, y);
    });
    if (near != Unshown.end())
        *near |= pixel;
    else if (Unshown.size() < MostRectangles)
        Unshown.push_back(pixel);
    else
        Unshown.back() |= pixel;
    ScheduleDisplay(*this);
}

void TImage::ApplyDisplay()
{
    for (const QRect& area : Unshown)
        update(area);
    Unshown.clear();
}

namespace {

// A few rectangles that together cover a region, none more than twice the area of the
// region's part in it. A frame's region is a band or three for every marker that moved and
// for every piece of a trace; drawing each band is a call of its own, and the calls cost
// more than the pixels.
struct TCover {
    QRect Bounds;
    qint64 Covered;  // pixels of the region inside Bounds
};

std::vector<TCover> Covering(const QRegion& region)
{
    std::vector<TCover> covers;
    for (const QRect& rect : region) {
        const qint64 area = qint64{rect.width()} * rect.height();
        const auto joined = std::find_if(covers.begin(), covers.end(), [&](const TCover& cover) {
            const QRect bounds = cover.Bounds | rect;
            return qint64{bounds.width()} * bounds.height() <= 2 * (cover.Covered + area);
        });
        if (joined != covers.end())
            *joined = {joined->Bounds | rect, joined->Covered + area};
        else
            covers.push_back({rect, area});
    }
    return covers;
}

} // namespace

void TImage::paintEvent(QPaintEvent* event)
{
    // The painter is clipped to the region, so drawing a little around it changes nothing.
    QPainter painter(this);
    for (const TCover& cover : Covering(event->region()))
        painter.drawImage(cover.Bounds.topLeft(), PictureImage, cover.Bounds);
}

TShape::TShape(int size, std::int32_t color, const QString& name, QWidget* parent)
    : QWidget(parent), Fill(ToQRgb(color))
{
    resize(size, size);
    setAccessibleName(name);
    setVisible(false);
}

void TShape::DrawCircle(QPainter& painter) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(Fill));
    painter.drawEllipse(0, 0, width() - 1, height() - 1);
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawn without antialiasing at one device pixel a pixel, the circle is the same wherever
    // the marker stands on whole pixels: it is drawn once and copied, as markers move in every
    // frame of a run. At other scales where it lands decides its edge pixels, so it is drawn.
    const QTransform toDevice = painter.deviceTransform();
    const auto whole = [](qreal value) { return value == std::round(value); };
    if (toDevice.type() > QTransform::TxTranslate || !whole(toDevice.dx()) || !whole(toDevice.dy())) {
        DrawCircle(painter);
        return;
    }
    if (Drawn.size() != size()) {
        Drawn = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        Drawn.fill(Qt::transparent);
        QPainter onImage(&Drawn);
        DrawCircle(onImage);
    }
    painter.drawImage(0, 0, Drawn);
}

namespace {

// The step box's frame as the application's style draws it, drawn once for each size,
// state and palette and then copied: the style draws its rounded corners antialiased,
// which costs more than the box's text, and the box is repainted every frame of a run.
class TFrameCopyStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (element != PE_PanelLineEdit || !frame) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatio();
        if (Drawn.isNull() || DrawnSize != frame->rect.size() || DrawnState != frame->state ||
            DrawnPalette != frame->palette.cacheKey() || Drawn.devicePixelRatio() != ratio) {
            Drawn = QImage(frame->rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            Drawn.setDevicePixelRatio(ratio);
            Drawn.fill(Qt::transparent);
            QStyleOptionFrame atOrigin(*frame);
            atOrigin.rect.moveTo(0, 0);
            QPainter onImage(&Drawn);
            QProxyStyle::drawPrimitive(element, &atOrigin, &onImage, widget);
            DrawnSize = frame->rect.size();
            DrawnState = frame->state;
            DrawnPalette = frame->palette.cacheKey();
        }
        painter->drawImage(frame->rect.topLeft(), Drawn);
    }

private:
    mutable QImage Drawn;
    mutable QSize DrawnSize;
    mutable QStyle::State DrawnState;
    mutable qint64 DrawnPalette = 0;
};

// A planet picture that paints its pixmap straight onto itself: the label's own painting
// asks the style for a frame and an alignment first, and nine pictures move in every frame
// of a run. The label is the pixmap's size, so both put the same pixels.
class TPlanetPicture : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, pixmap());
    }
};

QLabel* PlanetPicture(const char* file, const QString& name, QWidget* parent)
{
    auto* picture = new TPlanetPicture(parent);
    const QPixmap pixmap(QStringLiteral(":/planets/") + QLatin1String(file));
    picture->setPixmap(pixmap);
    picture->setAlignment(Qt::AlignCenter);
    picture->resize(pixmap.size());
    picture->setAccessibleName(name);
    picture->setVisible(false);
    return picture;
}

constexpr QSize ClientSize(1546, 801);
constexpr QRect CloseGeometry(1432, 752, 94, 31);

} // namespace

TfDraw::TfDraw(QWidget* parent) : QDialog(parent)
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
    edStep = new QLineEdit(this);
    edStep->setGeometry(16, 16, 144, 31);
    edStep->setReadOnly(true);
    edStep->setFocusPolicy(Qt::NoFocus);
    QFont stepFont = edStep->font();
    stepFont.setPixelSize(17);
    edStep->setFont(stepFont);
    edStep->setAccessibleName(QStringLiteral("Step"));
    auto* frameStyle = new TFrameCopyStyle;
    frameStyle->setParent(edStep);
    edStep->setStyle(frameStyle);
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

    ConnectClick(btClose, this, &TfDraw::btCloseClick);
    new TScreenFit(this, [this](QSize size) { CutToScreen(size); });
    FormCreate(this);
    CreatePictureMenu();
}

void TfDraw::CutToScreen(QSize size)
{
    if (!Scroller) {
        auto* canvas = new QWidget;
        canvas->resize(imOrbits->size());
        // The picture and everything on it, bottom first, so that each keeps its level;
        // the step box and Close stay over the window.
        const QObjectList controls = children();
        for (QObject* child : controls) {
            auto* control = qobject_cast<QWidget*>(child);
            if (!control || control == edStep || control == btClose)
                continue;
            const bool hidden = control->isHidden();
            control->setParent(canvas);
            control->setVisible(!hidden);
        }
        Scroller = ScrollerFor(canvas, this);
        Scroller->lower();
        Scroller->show();
    }
    resize(size);
    // The Sun in the middle of what shows.
    for (QScrollBar* bar : {Scroller->horizontalScrollBar(), Scroller->verticalScrollBar()})
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
}

void TfDraw::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Cut to its screen, the window shows what it can of the picture, and Close keeps its
    // place at the bottom right corner.
    if (Scroller) {
        Scroller->setGeometry(rect());
        btClose->move(width() - (ClientSize.width() - CloseGeometry.x()),
                      height() - (ClientSize.height() - CloseGeometry.y()));
    }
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

void TfDraw::ShowStep(const QString& timeUnit, std::uint32_t stepCount)
{
    StepUnit = timeUnit;
    StepCount = stepCount;
    StepShown = false;
    // A hidden box is left alone: laying out its text costs more than a whole step.
    if (isVisible())
        ScheduleDisplay(*this);
}

void TfDraw::Place(QWidget* control, std::optional<QPoint> corner)
{
    const auto placed = std::find_if(Placements.begin(), Placements.end(),
                                     [control](const TPlacement& p) { return p.Control == control; });
    if (placed != Placements.end())
        placed->Corner = corner;
    else
        Placements.push_back({control, corner});
    ScheduleDisplay(*this);
}

void TfDraw::ApplyStep()
{
    if (StepShown)
        return;
    StepShown = true;
    // The box lays out a new number every frame of a run; its font is chosen for the unit's
    // texts once.
    if (StepUnit != FontUnit) {
        edStep->setFont(NumberTextFont(edStep->font(), StepUnit + QStringLiteral(" = ")));
        FontUnit = StepUnit;
    }
    edStep->setText(StepUnit + QStringLiteral(" = ") + QString::number(StepCount));
}

void TfDraw::ApplyDisplay()
{
    if (isVisible())
        ApplyStep();
    for (const TPlacement& placement : Placements) {
        if (!placement.Corner) {
            placement.Control->setVisible(false);
            continue;
        }
        if (placement.Control->pos() != *placement.Corner)
            placement.Control->move(*placement.Corner);
        placement.Control->setVisible(true);
    }
    Placements.clear();
}

void TfDraw::showEvent(QShowEvent* event)
{
    // The view opens on the last frame drawn, step box included; the pacer has applied the
    // rest of the work waiting.
    ApplyStep();
    QDialog::showEvent(event);
}

void TfDraw::btCloseClick(QObject*)
{
    close();
}

void TfOrbits::btOrbitsClick(QObject*)
{
    if (!fDraw->isVisible())
        fDraw->exec();
}
