// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/step_box.h"

#include <QPainter>
#include <QStyleOptionFrame>

#include <cmath>

TStepBox::TStepBox(QWidget* parent, bool glyphTiles) : QLineEdit(parent), UseTiles(glyphTiles)
{
}

void TStepBox::paintEvent(QPaintEvent* event)
{
    if (!PaintFromTiles())
        QLineEdit::paintEvent(event);
}

bool TStepBox::PaintFromTiles()
{
    // A plain line that fits, left and centred in the height, with no selection, cursor,
    // margins or placeholder: the step box as a run shows it.
    const QString caption = text();
    if (!UseTiles || caption.isEmpty() || hasSelectedText() || hasFocus() || !isReadOnly() ||
        echoMode() != Normal || alignment() != (Qt::AlignLeft | Qt::AlignVCenter) ||
        layoutDirection() != Qt::LeftToRight || !isEnabled() || !textMargins().isNull())
        return false;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QBrush base = panel.palette.brush(QPalette::Base);
    const qreal advance = Tiles.Advance(font(), caption);
    if (base.style() != Qt::SolidPattern || advance < 0)
        return false;
    // Where QLineEdit puts its line: a font's height centred in the contents, two pixels in
    // from each side. A text longer than that is scrolled.
    constexpr int Margin = 2;
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const int height = fontMetrics().height();
    const QRect line(contents.x() + Margin, contents.y() + (contents.height() - height + 1) / 2,
                     contents.width() - 2 * Margin, height);
    if (static_cast<int>(std::lround(advance)) + 1 > line.width())
        return false;
    QPainter painter(this);
    if (!Tiles.Place(&painter, font(), line.x(), line.y(), caption, palette().text().color().rgba(),
                     base.color().rgba()))
        return false;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    Tiles.CopyPlaced(&painter, contents);
    return true;
}
