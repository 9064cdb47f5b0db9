// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/glyph_tiles.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

TGlyphFace::TGlyphFace(const QFont& font) : Font(font), Raw(QRawFont::fromFont(font))
{
    const QFontMetricsF metrics(font);
    Ascent = metrics.ascent();
    Height = static_cast<int>(metrics.ascent() + metrics.descent());
    QString ascii;
    for (char16_t c = 0; c < 128; ++c)
        ascii += QChar(c);
    const QList<quint32> indexes = Raw.glyphIndexesForString(ascii);
    const QList<QPointF> advances = Raw.advancesForGlyphIndexes(indexes);
    qreal overhang = 0, widest = 0;
    for (int c = 0; c < 128 && c < indexes.size() && c < advances.size(); ++c) {
        Index[static_cast<std::size_t>(c)] = indexes[c];
        Advance[static_cast<std::size_t>(c)] = advances[c];
        const qreal across = advances[c].x() * 64;
        Advance64[static_cast<std::size_t>(c)] =
            across == std::floor(across) && across >= 0 && across < 1 << 20 ? static_cast<int>(across) : -1;
        if (c >= 32 && c < 127 && indexes[c] != 0) {
            const QRectF ink = Raw.boundingRect(indexes[c]);
            overhang = std::max({overhang, -ink.left(), ink.right() - advances[c].x()});
            widest = std::max(widest, advances[c].x());
        }
    }
    // Room for the ink past the advance and its antialiased edge, on both sides.
    const int reach = static_cast<int>(std::ceil(overhang)) + 2;
    TileLeft = reach;
    TileWidth = 2 * reach + static_cast<int>(std::ceil(widest)) + 1;
    TileTop = static_cast<int>(std::ceil(Raw.ascent())) + 2;
    TileHeight = TileTop + static_cast<int>(std::ceil(Raw.descent())) + 3;
}

std::vector<qreal> PenPositions(const TGlyphFace& face, const QString& text)
{
    std::vector<qreal> pens;
    pens.reserve(static_cast<std::size_t>(text.size()) + 1);
    qreal pen = 0;
    for (const QChar c : text) {
        const auto code = static_cast<std::size_t>(c.unicode());
        // Anything but printable ASCII goes the long way, through the shaper.
        if (code < 32 || code >= 127 || face.Index[code] == 0)
            return {};
        pens.push_back(pen);
        pen += face.Advance[code].x();
    }
    pens.push_back(pen);
    return pens;
}

bool DrawGlyphs(QPainter* painter, const TGlyphFace& face, QPointF baseline, const QString& text)
{
    const std::vector<qreal> pens = PenPositions(face, text);
    if (!face.Raw.isValid() || pens.empty())
        return false;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        indexes.append(face.Index[static_cast<std::size_t>(text[i].unicode())]);
        positions.append(QPointF(pens[static_cast<std::size_t>(i)], 0));
    }
    QGlyphRun run;
    run.setRawFont(face.Raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter->drawGlyphRun(baseline, run);
    return true;
}

namespace {

// The pens of the text as the shaper places it in the face, in sixty-fourths of a pixel;
// empty unless it gives the face's own glyph for each character, on one baseline.
std::vector<qint64> ShapedPens(const TGlyphFace& face, const QString& text)
{
    QTextLayout layout(text, face.Font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].rawFont() != face.Raw)
        return {};
    const QList<quint32> indexes = runs[0].glyphIndexes();
    const QList<QPointF> positions = runs[0].positions();
    if (indexes.size() != text.size() || positions.size() != text.size())
        return {};
    std::vector<qint64> pens;
    pens.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        const qreal across = positions[i].x() * 64;
        if (code < 32 || code >= 127 || indexes[i] != face.Index[code] ||
            positions[i].y() != positions[0].y() ||
            across != std::floor(across) || across < 0)
            return {};
        pens.push_back(static_cast<qint64>(across));
    }
    return pens;
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

const std::vector<qint64>& TShapedPens::For(const TGlyphFace& face, const QString& caption)
{
    QString pattern = caption;
    for (QChar& c : pattern)
        if (IsDigit(c))
            c = QLatin1Char('0');
    const bool sameFace = !Pattern.isNull() && face.Font == Font;
    if (sameFace && pattern == Pattern)
        return Pens;
    if (!sameFace) {
        Font = face.Font;
        // Every ordered pair of digits, side by side, against as many zeros.
        QString pairs, zeros;
        for (char first = '0'; first <= '9'; ++first)
            for (char second = '0'; second <= '9'; ++second)
                pairs += QLatin1Char(first) + QString(QLatin1Char(second));
        zeros.fill(QLatin1Char('0'), pairs.size());
        const std::vector<qint64> paired = ShapedPens(face, pairs);
        DigitPairsAlike = !paired.empty() && paired == ShapedPens(face, zeros);
    }
    Pattern = pattern;
    Pens = DigitsInterchangeable(face, pattern) ? ShapedPens(face, pattern) : std::vector<qint64>();
    return Pens;
}

bool TShapedPens::DigitsInterchangeable(const TGlyphFace& face, const QString& pattern)
{
    for (qsizetype start = 0; start < pattern.size(); ++start) {
        if (pattern[start] != QLatin1Char('0'))
            continue;
        qsizetype end = start;
        while (end < pattern.size() && pattern[end] == QLatin1Char('0'))
            ++end;
        if (end - start > 1 && !DigitPairsAlike)
            return false;
        // Each digit between the run's neighbours stands where '0' does, and so do they.
        const QString before = start > 0 ? QString(pattern[start - 1]) : QString();
        const QString after = end < pattern.size() ? QString(pattern[end]) : QString();
        const std::vector<qint64> zero = ShapedPens(face, before + QLatin1Char('0') + after);
        if (zero.empty())
            return false;
        for (char digit = '1'; digit <= '9'; ++digit)
            if (ShapedPens(face, before + QLatin1Char(digit) + after) != zero)
                return false;
        start = end;
    }
    return true;
}

bool TGlyphTiles::Draw(QPainter* painter, const TGlyphFace& face, QPoint baseline,
                       const QString& text, QRgb pen, QRgb background, const QRect& area,
                       const std::vector<qint64>* pens)
{
    if (!Place(painter, face, baseline, text, pen, background, pens))
        return false;
    CopyPlaced(painter, area);
    return true;
}

bool TGlyphTiles::Place(QPainter* painter, const TGlyphFace& face, QPoint baseline,
                        const QString& text, QRgb pen, QRgb background,
                        const std::vector<qint64>* pens)
{
    // The tiles go straight into the image the painter paints on, within the region the
    // paint covers, where the background is already down.
    Placed.clear();
    const QTransform& device = painter->deviceTransform();
    if (painter->hasClipping() || device.type() > QTransform::TxTranslate ||
        device.dx() != std::floor(device.dx()) || device.dy() != std::floor(device.dy()))
        return false;
    QPaintEngine* engine = painter->paintEngine();
    QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image)
        return false;
    const QImage& image = *static_cast<QImage*>(target);
    if (QImage::toPixelFormat(image.format()).bitsPerPixel() != 32 || image.devicePixelRatio() != 1 ||
        qAlpha(background) != 255 || !face.Raw.isValid())
        return false;
    if (pens && pens->size() != static_cast<std::size_t>(text.size()))
        return false;

    // Where each glyph's tile lies on the image; no two may change one column. Pens lie on
    // sixty-fourths of a pixel, as the glyphs' advances do; anything but printable ASCII
    // goes the long way, through the shaper.
    TTileSet& tiles = TileSetFor(face, pen, background, image.format());
    const QPoint origin = QPoint(static_cast<int>(device.dx()), static_cast<int>(device.dy())) + baseline;
    int changedUpTo = std::numeric_limits<int>::min();
    qint64 pen64 = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        if (code < 32 || code >= 127 || face.Index[code] == 0 || face.Advance64[code] < 0)
            return false;
        if (pens)
            pen64 = (*pens)[static_cast<std::size_t>(i)];
        const int whole = static_cast<int>(pen64 >> 6);
        const TTile& tile = TileFor(tiles, code, static_cast<int>(pen64 & 63));
        pen64 += face.Advance64[code];
        if (!tile.Whole)
            return false;
        if (!tile.Bits)
            continue;
        const QPoint corner = origin + QPoint(whole, 0) + tile.Corner;
        if (corner.x() <= changedUpTo)
            return false;
        changedUpTo = corner.x() + tile.Width - 1;
        Placed.push_back({&tile, corner});
    }
    return true;
}

void TGlyphTiles::CopyPlaced(QPainter* painter, const QRect& area)
{
    QPaintEngine* engine = painter->paintEngine();
    QImage& image = *static_cast<QImage*>(engine->paintDevice());
    const QTransform& device = painter->deviceTransform();
    const QRect bounds =
        area.translated(static_cast<int>(device.dx()), static_cast<int>(device.dy())) & image.rect();
    const QRegion painted = engine->systemClip();
    if (painted.isEmpty())
        CopyTiles(image, bounds);
    else if (painted.rectCount() == 1)
        CopyTiles(image, painted.boundingRect() & bounds);
    else
        for (const QRect& visible : painted & bounds)
            CopyTiles(image, visible);
    Placed.clear();
}

void TGlyphTiles::CopyTiles(QImage& image, const QRect& visible) const
{
    if (visible.isEmpty())
        return;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const TPlaced& glyph : Placed) {
        const TTile& tile = *glyph.Tile;
        const int left = std::max(glyph.Corner.x(), visible.left());
        const int right = std::min(glyph.Corner.x() + tile.Width - 1, visible.right());
        const int top = std::max(glyph.Corner.y(), visible.top());
        const int bottom = std::min(glyph.Corner.y() + tile.Height - 1, visible.bottom());
        if (left > right || top > bottom)
            continue;
        // No other glyph changes these columns: the tile's rows go in whole.
        const auto rowBytes = sizeof(quint32) * static_cast<std::size_t>(right - left + 1);
        const uchar* from = tile.Bits + (top - glyph.Corner.y()) * tile.Stride +
                            sizeof(quint32) * static_cast<std::size_t>(left - glyph.Corner.x());
        uchar* to = bits + top * stride + sizeof(quint32) * static_cast<std::size_t>(left);
        for (int y = top; y <= bottom; ++y, from += tile.Stride, to += stride)
            std::memcpy(to, from, rowBytes);
    }
}

TGlyphTiles::TTileSet& TGlyphTiles::TileSetFor(const TGlyphFace& face, QRgb pen, QRgb background,
                                               QImage::Format format)
{
    for (TTileSet& set : TileSets)
        if (set.Face == &face && set.Pen == pen && set.Background == background && set.Format == format)
            return set;
    // Colours change with the palette and with the window's activation: a few sets at
    // a time.
    if (TileSets.size() >= 8)
        TileSets.clear();
    TTileSet set;
    set.Face = &face;
    set.Pen = pen;
    set.Background = background;
    set.Format = format;
    TileSets.push_back(std::move(set));
    return TileSets.back();
}

const TGlyphTiles::TTile& TGlyphTiles::MakeTile(TTileSet& set, char16_t character, int sixtyFourths)
{
    qint16& slot = set.Index[character][static_cast<std::size_t>(sixtyFourths)];
    const TGlyphFace& face = *set.Face;
    QImage drawn(face.TileWidth, face.TileHeight, set.Format);
    drawn.fill(QColor::fromRgba(set.Background));
    const quint32 under = reinterpret_cast<const quint32*>(drawn.constScanLine(0))[0];
    {
        QPainter painter(&drawn);
        painter.setPen(QColor::fromRgba(set.Pen));
        QGlyphRun run;
        run.setRawFont(face.Raw);
        run.setGlyphIndexes({face.Index[character]});
        run.setPositions({QPointF()});
        painter.drawGlyphRun(QPointF(face.TileLeft + sixtyFourths / 64.0, face.TileTop), run);
    }
    QRect changed;
    TTile tile;
    for (int row = 0; row < face.TileHeight; ++row) {
        const auto* pixels = reinterpret_cast<const quint32*>(drawn.constScanLine(row));
        for (int column = 0; column < face.TileWidth; ++column) {
            if (pixels[column] == under)
                continue;
            changed |= QRect(column, row, 1, 1);
            if (row == 0 || row == face.TileHeight - 1 || column == 0 || column == face.TileWidth - 1)
                tile.Whole = false;
        }
    }
    if (!changed.isEmpty()) {
        tile.Pixels = drawn.copy(changed);
        tile.Corner = changed.topLeft() - QPoint(face.TileLeft, face.TileTop);
        tile.Bits = tile.Pixels.constBits();
        tile.Stride = tile.Pixels.bytesPerLine();
        tile.Width = tile.Pixels.width();
        tile.Height = tile.Pixels.height();
    }
    slot = static_cast<qint16>(set.Tiles.size());
    set.Tiles.push_back(tile);
    return set.Tiles.back();
}

const std::vector<qint64>& TCaptionTiles::PensFor(const QFont& font, const QString& caption)
{
    if (!Face || Face->Font != font)
        Face = std::make_unique<TGlyphFace>(font);
    return Pens.For(*Face, caption);
}

qreal TCaptionTiles::Advance(const QFont& font, const QString& caption)
{
    const std::vector<qint64>& pens = PensFor(font, caption);
    if (pens.empty() || Face->Advance64[caption.back().unicode()] < 0)
        return -1;
    return (pens.back() + Face->Advance64[caption.back().unicode()]) / 64.0;
}

bool TCaptionTiles::Place(QPainter* painter, const QFont& font, int left, qreal top,
                          const QString& caption, QRgb pen, QRgb background)
{
    const std::vector<qint64>& pens = PensFor(font, caption);
    if (pens.empty())
        return false;
    const QPoint baseline(left, static_cast<int>(std::floor(top + Face->Ascent + 0.5)));
    return Tiles.Place(painter, *Face, baseline, caption, pen, background, &pens);
}

void TCaptionTiles::CopyPlaced(QPainter* painter, const QRect& area)
{
    Tiles.CopyPlaced(painter, area);
}
