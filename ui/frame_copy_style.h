// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <QImage>
#include <QProxyStyle>

// The step box's frame as the application's style draws it, drawn once for each size,
// state and palette and then copied: the style draws its rounded corners antialiased,
// which costs more than the box's text, and the box is repainted every frame of a run.
class TFrameCopyStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    mutable QImage Drawn;
    mutable QSize DrawnSize;
    mutable QStyle::State DrawnState;
    mutable qint64 DrawnPalette = 0;
};
