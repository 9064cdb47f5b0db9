// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Texts of printable ASCII in one face, painted without the shaper: the face's glyphs found
// once, and each glyph drawn once as a tile that is then copied into the image a painter
// paints on. Used by the grid's cells (grid_cell_delegate.h), the status line
// (auto_size_label.h) and the step box (step_box.h); nothing else needs it.

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <array>
#include <deque>
#include <memory>
#include <vector>

class QPainter;

// The glyphs of one face for the ASCII characters, found once: the cells hold numbers in a
// monospaced face, which need no shaping.
struct TGlyphFace {
    explicit TGlyphFace(const QFont& font);

    QFont Font;
    QRawFont Raw;
    std::array<quint32, 128> Index{};
    std::array<QPointF, 128> Advance{};
    // The same across, in sixty-fourths of a pixel; -1 where it is no whole number of them.
    std::array<int, 128> Advance64{};
    qreal Ascent = 0;
    int Height = 0;  // of a line, in whole pixels
    // A tile holds any one glyph whole: its pen lies TileLeft columns from the left and its
    // baseline TileTop rows from the top.
    int TileLeft = 0, TileTop = 0, TileWidth = 0, TileHeight = 0;
};

// The pen positions of a text's glyphs, one more for its end; empty when it is not
// printable ASCII of the face.
std::vector<qreal> PenPositions(const TGlyphFace& face, const QString& text);

// The text as one run of the face's glyphs; false when PenPositions finds it empty.
bool DrawGlyphs(QPainter* painter, const TGlyphFace& face, QPointF baseline, const QString& text);

// Where the shaper puts the glyphs of a caption that changes only in its digits (a step
// count), kerning included: the caption is shaped once for each pattern (its digits all
// '0'), which holds for any digits where each has the same advance and kerns with its
// neighbours as '0' does. The pens are in sixty-fourths of a pixel from the caption's
// start, one a character; empty where the pattern does not hold, or the shaper gives a
// character other than the face's own glyph.
class TShapedPens {
public:
    const std::vector<qint64>& For(const TGlyphFace& face, const QString& caption);

private:
    bool DigitsInterchangeable(const TGlyphFace& face, const QString& pattern);

    QFont Font;                    // of the face the pens are for
    bool DigitPairsAlike = false;  // in that face, any two digits side by side kern as "00"
    QString Pattern;
    std::vector<qint64> Pens;
};

class TGlyphTiles {
public:
    // A text put together from tiles, pixel for pixel as drawing its glyphs in turn puts
    // it: where no two glyphs change one column, each pixel is one glyph's or the
    // background's. False where that does not hold, or the painter does not paint whole
    // pixels of a 32-bit image without scaling or clipping of its own. The glyphs follow
    // one another by their advances, or stand at the pens given (TShapedPens).
    bool Draw(QPainter* painter, const TGlyphFace& face, QPoint baseline, const QString& text,
              QRgb pen, QRgb background, const QRect& area,
              const std::vector<qint64>* pens = nullptr);
    // Draw in two: where the tiles go, and then, once the background is down, the tiles.
    bool Place(QPainter* painter, const TGlyphFace& face, QPoint baseline, const QString& text,
               QRgb pen, QRgb background, const std::vector<qint64>* pens = nullptr);
    void CopyPlaced(QPainter* painter, const QRect& area);

private:
    // One glyph drawn on a background at one fraction of a pixel past its pen: the part
    // of it that differs from the background, and where that part lies from the pen.
    struct TTile {
        QImage Pixels;
        QPoint Corner;  // of Pixels, from the pen on the baseline
        bool Whole = true;  // the glyph fitted the picture it was drawn on
        // Pixels' own figures, read once: a cell copies a dozen tiles every frame.
        const uchar* Bits = nullptr;
        qsizetype Stride = 0;
        int Width = 0, Height = 0;
    };
    // A tile placed on the image.
    struct TPlaced {
        const TTile* Tile;
        QPoint Corner;
    };
    // The tiles of one face in one set of colours, each made when it is first needed,
    // found by character and sixty-fourth of a pixel.
    struct TTileSet {
        const TGlyphFace* Face;
        QRgb Pen, Background;
        QImage::Format Format;
        std::vector<std::array<qint16, 64>> Index = std::vector<std::array<qint16, 64>>(128, EmptyRow());
        std::deque<TTile> Tiles;  // in place as more are made
        static std::array<qint16, 64> EmptyRow()
        {
            std::array<qint16, 64> row;
            row.fill(-1);
            return row;
        }
    };
    TTileSet& TileSetFor(const TGlyphFace& face, QRgb pen, QRgb background, QImage::Format format);
    static const TTile& TileFor(TTileSet& set, char16_t character, int sixtyFourths)
    {
        const qint16 slot = set.Index[character][static_cast<std::size_t>(sixtyFourths)];
        return slot >= 0 ? set.Tiles[static_cast<std::size_t>(slot)] : MakeTile(set, character, sixtyFourths);
    }
    static const TTile& MakeTile(TTileSet& set, char16_t character, int sixtyFourths);
    // Copies the placed tiles' pixels that lie in the rectangle.
    void CopyTiles(QImage& image, const QRect& visible) const;

    std::vector<TTileSet> TileSets;
    std::vector<TPlaced> Placed;  // the text being drawn, kept for its room
};

// A one-line caption of a control, changing only in its digits, put together from tiles
// where a widget would shape and draw it every time: the face of the font it is last
// given, the shaper's pens for it, and the tiles.
class TCaptionTiles {
public:
    // The caption as a text line whose top is at `top`, from `left` across, puts it: its
    // baseline on the whole pixel nearest one ascent below the top. False where it cannot
    // be put together from tiles (TGlyphTiles::Place, TShapedPens); then nothing is drawn.
    // Once placed, the tiles are copied within the area where the background is down.
    bool Place(QPainter* painter, const QFont& font, int left, qreal top, const QString& caption,
               QRgb pen, QRgb background);
    void CopyPlaced(QPainter* painter, const QRect& area);
    // How far across the caption runs, as shaped; negative where it has no pens.
    qreal Advance(const QFont& font, const QString& caption);

private:
    const std::vector<qint64>& PensFor(const QFont& font, const QString& caption);

    std::unique_ptr<TGlyphFace> Face;
    TShapedPens Pens;
    TGlyphTiles Tiles;
};
