// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "ui/glyph_tiles.h"

#include <QLineEdit>

// The orbit view's step box: a read-only line that shows "<unit> = <step>", a new text
// every frame of a run. With glyph tiles, the text is put together from tiles of its
// glyphs where QLineEdit shapes it once more to measure it and draws it glyph by glyph:
// the pixels are the same. Selected text, a cursor, or anything else QLineEdit paints.
class TStepBox : public QLineEdit {
public:
    TStepBox(QWidget* parent, bool glyphTiles);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool PaintFromTiles();

    bool UseTiles;
    TCaptionTiles Tiles;
};
