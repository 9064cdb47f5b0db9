// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "ui/glyph_tiles.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QString>

// A label as wide as its caption, never narrower, whatever the caption becomes.
//
// Its caption may change every frame, far more often than a screen reader can speak:
// a reader reads the caption on show whenever it asks, but is told of a change only
// by Announce.
//
// With glyph tiles, a plain caption is put together from tiles of its glyphs, where
// QLabel has the style lay it out and draw it, glyph by glyph, every time: the pixels are
// the same.
class TAutoSizeLabel : public QLabel {
public:
    TAutoSizeLabel(const QString& caption, QWidget* parent, bool glyphTiles = false);
    void SetCaption(const QString& caption);
    void Announce();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool SameWidthAsMeasured(const QString& caption) const;
    void Measure();
    bool PaintFromTiles();

    QString Measured;
    bool DigitsShareAdvance = false;
    bool UseTiles;
    TCaptionTiles Tiles;
};

// What a screen reader reads of a TAutoSizeLabel: its caption on show. (The widget's
// accessible name holds the caption last announced, which keeps QLabel from telling of
// every change.)
class TAutoSizeLabelAccessible : public QAccessibleWidget {
public:
    explicit TAutoSizeLabelAccessible(TAutoSizeLabel* label);
    QString text(QAccessible::Text kind) const override;
};
