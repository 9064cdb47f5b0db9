// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/grid_cell_delegate.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>

#include <cmath>

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    // The cell less its grid lines, as the view places a cell when it draws the grid.
    const QRect content = option.rect.adjusted(0, 0, -1, -1);
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        QStyleOptionViewItem cell(option);
        cell.rect = content;
        QStyledItemDelegate::paint(painter, cell, index);
    } else {
        PaintText(painter, option, content, index);
    }
    PaintGridLines(painter, option, content);
}

void TGridCellDelegate::PaintText(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QRect& content, const QModelIndex& index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(content, background.value<QBrush>());
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                               : QPalette::Inactive;
    // Placed as the style places a one-line layout: its whole-pixel height centred in
    // the cell less the margins, the baseline on the whole pixel at or above one ascent
    // below its top.
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    const TGlyphFace& face = FaceFor(font);
    const QRect text = content.adjusted(margin, 0, -margin, 0);
    const int top = text.y() + (text.height() - face.Height) / 2;
    const QPoint baseline(text.x(), static_cast<int>(std::floor(top + face.Ascent)));
    const QColor pen = option.palette.color(group, QPalette::Text);
    const QString caption = index.data(Qt::DisplayRole).toString();
    // Under the text lies the cell's background, or the view's where it has none. A text
    // too long for its cell runs into the margin, as the style lets it.
    const auto* view = qobject_cast<const QAbstractScrollArea*>(widget);
    const QBrush under = background.isValid() ? background.value<QBrush>()
                         : view && view->viewport()->autoFillBackground()
                             ? view->viewport()->palette().brush(view->viewport()->backgroundRole())
                             : QBrush();
    if (UseTiles && under.style() == Qt::SolidPattern &&
        Tiles.Draw(painter, face, baseline, caption, pen.rgba(), under.color().rgba(), content))
        return;
    painter->save();
    painter->setFont(font);
    painter->setPen(pen);
    painter->setClipRect(content, Qt::IntersectClip);
    if (!DrawGlyphs(painter, face, baseline, caption))
        painter->drawText(baseline, caption);
    painter->restore();
}

void TGridCellDelegate::PaintGridLines(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QRect& content) const
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QColor line = QColor::fromRgba(
        static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)));
    painter->fillRect(QRect(content.right() + 1, option.rect.top(), 1, option.rect.height()), line);
    painter->fillRect(QRect(option.rect.left(), content.bottom() + 1, content.width(), 1), line);
}

const TGlyphFace& TGridCellDelegate::FaceFor(const QFont& font) const
{
    for (const auto& face : Faces)
        if (face->Font == font)
            return *face;
    Faces.push_back(std::make_unique<TGlyphFace>(font));
    return *Faces.back();
}
