// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "ui/glyph_tiles.h"

#include <QStyledItemDelegate>

#include <memory>
#include <vector>

// Paints a plain text cell of a TStringGrid the way the style does, with one text layout
// where the style takes three; selected or focused cells are left to the style. Each cell
// also draws the grid lines on its right and below, as the view draws them.
class TGridCellDelegate : public QStyledItemDelegate {
public:
    // glyphTiles: the glyphs copied as tiles (glyph_tiles.h); otherwise one glyph run a cell.
    TGridCellDelegate(bool glyphTiles, QObject* parent)
        : QStyledItemDelegate(parent), UseTiles(glyphTiles)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void PaintText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& content,
                   const QModelIndex& index) const;
    void PaintGridLines(QPainter* painter, const QStyleOptionViewItem& option,
                        const QRect& content) const;
    const TGlyphFace& FaceFor(const QFont& font) const;

    bool UseTiles;
    mutable std::vector<std::unique_ptr<TGlyphFace>> Faces;
    mutable TGlyphTiles Tiles;
};
