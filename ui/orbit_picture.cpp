// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/orbit_picture.h"

#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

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
    if (isVisible())
        Gather(QRect(x, y, 1, 1));
}

void TImage::Gather(const QRect& area)
{
    // A trace grows by a pixel or two a step, and a body moves as far: what lies near an
    // unshown rectangle joins it, so that a frame repaints a few areas instead of one for
    // every pixel and every move, each of which Qt would split further where they overlap.
    constexpr std::size_t MostRectangles = 16;
    auto near = std::find_if(Unshown.begin(), Unshown.end(),
                             [&](const QRect& unshown) { return Near(unshown, area); });
    if (near != Unshown.end())
        *near |= area;
    else if (Unshown.size() < MostRectangles)
        Unshown.push_back(area);
    else
        Unshown.back() |= area;
}

bool TImage::Near(const QRect& one, const QRect& other)
{
    constexpr int Reach = 8;
    return one.adjusted(-Reach, -Reach, Reach, Reach).intersects(other);
}

void TImage::HoldMoves()
{
    MovesHeld = true;
}

void TImage::ShowNewPixels()
{
    MovesHeld = false;
    // Areas that grew into each other's reach become one.
    for (auto one = Unshown.begin(); one != Unshown.end(); ++one)
        for (auto other = one + 1; other != Unshown.end();) {
            if (Near(*one, *other)) {
                *one |= *other;
                Unshown.erase(other);
                other = one + 1;
            } else {
                ++other;
            }
        }
    for (const QRect& area : Unshown)
        update(area);
    Unshown.clear();
}

void TImage::DrawOver(QWidget* control)
{
    const auto* shape = dynamic_cast<const TShape*>(control);
    const auto* label = qobject_cast<const QLabel*>(control);
    Over.push_back({control, shape, label ? label->pixmap() : QPixmap()});
    // Qt neither paints the control nor reckons what its moves uncover; the picture does.
    control->setUpdatesEnabled(false);
    control->setAttribute(Qt::WA_DontShowOnScreen);
    control->installEventFilter(this);
}

bool TImage::eventFilter(QObject* watched, QEvent* event)
{
    const auto* control = static_cast<QWidget*>(watched);
    const QRect is(control->pos() - pos(), control->size());
    switch (event->type()) {
    case QEvent::Move:
        Repaint(QRect(static_cast<QMoveEvent*>(event)->oldPos() - pos(), control->size()), is);
        break;
    case QEvent::Show:
    case QEvent::Hide:
        Repaint(is, is);
        break;
    default:
        break;
    }
    return false;
}

void TImage::Repaint(const QRect& was, const QRect& is)
{
    if (MovesHeld) {
        Gather(was);
        Gather(is);
    } else if (was.intersects(is)) {
        // A body moves a pixel or two: where it was and is then make one area.
        update(was | is);
    } else {
        update(was);
        update(is);
    }
}

void TImage::paintEvent(QPaintEvent* event)
{
    // One rectangle of the region at a time, clipped to it: the painter then copies and
    // blends whole rows, where a clip of many rectangles has it go pixel by pixel.
    QPainter painter(this);
    const QRegion& region = event->region();
    for (const QRect& rect : region) {
        if (region.rectCount() > 1)
            painter.setClipRect(rect);
        painter.drawImage(rect.topLeft(), PictureImage, rect);
        if (!Over.empty())
            DrawControlsOver(painter, rect);
    }
}

void TImage::DrawControlsOver(QPainter& painter, const QRect& area) const
{
    // Bottom first, as Qt would stack them; the painter is already clipped to what is
    // repainted.
    for (const QObject* child : parentWidget()->children()) {
        const auto over = std::find_if(Over.begin(), Over.end(),
                                       [child](const TOver& entry) { return entry.Control == child; });
        if (over == Over.end() || over->Control->isHidden())
            continue;
        const QRect place(over->Control->pos() - pos(), over->Control->size());
        if (!place.intersects(area))
            continue;
        if (over->Shape)
            over->Shape->Draw(painter, place.topLeft());
        else
            painter.drawPixmap(place.topLeft(), over->Pixmap);
    }
}

TShape::TShape(int size, std::int32_t color, const QString& name, QWidget* parent)
    : QWidget(parent), Fill(ToQRgb(color))
{
    resize(size, size);
    setAccessibleName(name);
    setVisible(false);
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter, QPoint());
}

void TShape::Draw(QPainter& painter, QPoint corner) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(Fill));
    painter.drawEllipse(corner.x(), corner.y(), width() - 1, height() - 1);
}

QLabel* PlanetPicture(const char* file, const QString& name, QWidget* parent)
{
    auto* picture = new QLabel(parent);
    const QPixmap pixmap(QStringLiteral(":/planets/") + QLatin1String(file));
    picture->setPixmap(pixmap);
    picture->setAlignment(Qt::AlignCenter);
    picture->resize(pixmap.size());
    picture->setAccessibleName(name);
    picture->setVisible(false);
    return picture;
}
