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
}

void TImage::ShowNewPixels()
{
    for (const QRect& area : Unshown)
        update(area);
    Unshown.clear();
}

void TImage::RepaintUnder(QWidget* control)
{
    // Qt then leaves its moves to the picture; it still repaints under a control that is
    // shown or hidden.
    control->setAttribute(Qt::WA_DontShowOnScreen);
    control->installEventFilter(this);
}

bool TImage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Move)
        return false;
    const auto* control = static_cast<QWidget*>(watched);
    const QRect was(static_cast<QMoveEvent*>(event)->oldPos() - pos(), control->size());
    const QRect is(control->pos() - pos(), control->size());
    // A step moves a body a pixel or two: where it was and is then make one area.
    if (was.intersects(is)) {
        update(was | is);
    } else {
        update(was);
        update(is);
    }
    return false;
}

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& rect : event->region())
        painter.drawImage(rect.topLeft(), PictureImage, rect);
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
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(Fill));
    painter.drawEllipse(0, 0, width() - 1, height() - 1);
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
