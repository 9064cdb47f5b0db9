// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/frame_copy_style.h"

#include <QPainter>
#include <QStyleOptionFrame>

void TFrameCopyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const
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
