#include "ui/string_grid.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

QFont GridFont(bool bold)
{
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(15);
    font.setBold(bold);
    // A stand-in face is narrowed to Consolas's advance (0.55 of the height), so that the
    // twelve-character cells fit their 110-pixel columns as they were laid out for.
    if (QFontInfo(font).family() != QLatin1String("Consolas")) {
        const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
        const qreal wanted = 0.55 * 15;
        if (advance > wanted)
            font.setStretch(qRound(100 * wanted / advance));
    }
    return font;
}

TStringGridModel::TStringGridModel(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent),
      Columns(static_cast<std::size_t>(columns), std::vector<TCell>(static_cast<std::size_t>(rows))),
      Rows(rows), DataFont(GridFont(false)), TitleFont(GridFont(true))
{
}

int TStringGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Rows;
}

int TStringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Columns.size());
}

QVariant TStringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool title = index.row() == 0 || index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.column(), index.row());
    case Qt::FontRole:
        return title ? TitleFont : DataFont;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        return title ? QVariant(QApplication::palette().button()) : QVariant();
    default:
        return {};
    }
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 1 || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    if (orientation == Qt::Horizontal)
        return Cell(section, 0).trimmed();
    return RowTitle(section).trimmed();
}

// A title that begins with blanks goes on from the one above it, its blanks standing for
// the words above them: "         Y" under "Position X" is "Position Y".
QString TStringGridModel::RowTitle(int row) const
{
    QString title = Cell(0, row);
    qsizetype blanks = 0;
    while (blanks < title.size() && title[blanks] == QLatin1Char(' '))
        ++blanks;
    if (blanks == 0 || blanks == title.size() || row <= 1)
        return title;
    return title.replace(0, blanks, RowTitle(row - 1).left(blanks).leftJustified(blanks));
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const
{
    if (index.row() == 0 || index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TStringGridModel::SetColumnCount(int columns)
{
    const int current = columnCount();
    if (columns < current) {
        beginRemoveColumns(QModelIndex(), columns, current - 1);
        Columns.resize(static_cast<std::size_t>(columns));
        endRemoveColumns();
    } else if (columns > current) {
        beginInsertColumns(QModelIndex(), current, columns - 1);
        Columns.resize(static_cast<std::size_t>(columns), std::vector<TCell>(static_cast<std::size_t>(Rows)));
        endInsertColumns();
    }
}

const QString& TStringGridModel::Cell(int column, int row) const
{
    static const QString none;
    if (column < 0 || column >= columnCount() || row < 0 || row >= Rows)
        return none;
    return Columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)].Text;
}

void TStringGridModel::SetCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= Rows)
        return;
    TCell& cell = Columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    if (cell.Text == text)
        return;
    cell.Text = text;
    cell.Changed = true;
    ScheduleDisplay(*this);
    // Titles change only at a run's start; the headers a screen reader asks for follow them.
    if (row == 0 && column > 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
    if (column == 0 && row > 0)
        emit headerDataChanged(Qt::Vertical, row, Rows - 1);
}

void TStringGridModel::ApplyDisplay()
{
    auto takeChanged = [this](int column, int row) {
        return std::exchange(Columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)].Changed, false);
    };
    const int columns = columnCount();
    for (int row = 0; row < Rows; ++row) {
        for (int first = 0; first < columns; ++first) {
            if (!takeChanged(first, row))
                continue;
            int last = first;
            while (last + 1 < columns && takeChanged(last + 1, row))
                ++last;
            emit dataChanged(index(row, first), index(row, last), {Qt::DisplayRole});
            first = last;
        }
    }
}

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
    const TGlyphs& face = GlyphsFor(font);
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
    if (under.style() == Qt::SolidPattern &&
        DrawFromTiles(painter, face, baseline, caption, pen.rgba(), under.color().rgba(), content))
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

const TGridCellDelegate::TGlyphs& TGridCellDelegate::GlyphsFor(const QFont& font) const
{
    for (const auto& face : Faces)
        if (face->Font == font)
            return *face;
    TGlyphs face;
    face.Font = font;
    face.Raw = QRawFont::fromFont(font);
    const QFontMetricsF metrics(font);
    face.Ascent = metrics.ascent();
    face.Height = static_cast<int>(metrics.ascent() + metrics.descent());
    QString ascii;
    for (char16_t c = 0; c < 128; ++c)
        ascii += QChar(c);
    const QList<quint32> indexes = face.Raw.glyphIndexesForString(ascii);
    const QList<QPointF> advances = face.Raw.advancesForGlyphIndexes(indexes);
    qreal overhang = 0, widest = 0;
    for (int c = 0; c < 128 && c < indexes.size() && c < advances.size(); ++c) {
        face.Index[static_cast<std::size_t>(c)] = indexes[c];
        face.Advance[static_cast<std::size_t>(c)] = advances[c];
        if (c >= 32 && c < 127 && indexes[c] != 0) {
            const QRectF ink = face.Raw.boundingRect(indexes[c]);
            overhang = std::max({overhang, -ink.left(), ink.right() - advances[c].x()});
            widest = std::max(widest, advances[c].x());
        }
    }
    // Room for the ink past the advance and its antialiased edge, on both sides.
    const int reach = static_cast<int>(std::ceil(overhang)) + 2;
    face.TileLeft = reach;
    face.TileWidth = 2 * reach + static_cast<int>(std::ceil(widest)) + 1;
    face.TileTop = static_cast<int>(std::ceil(face.Raw.ascent())) + 2;
    face.TileHeight = face.TileTop + static_cast<int>(std::ceil(face.Raw.descent())) + 3;
    Faces.push_back(std::make_unique<TGlyphs>(face));
    return *Faces.back();
}

std::vector<qreal> TGridCellDelegate::PenPositions(const TGlyphs& face, const QString& text)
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

bool TGridCellDelegate::DrawGlyphs(QPainter* painter, const TGlyphs& face, QPointF baseline,
                                   const QString& text) const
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

bool TGridCellDelegate::DrawFromTiles(QPainter* painter, const TGlyphs& face, QPoint baseline,
                                      const QString& text, QRgb pen, QRgb background,
                                      const QRect& area) const
{
    // The tiles go straight into the image the painter paints on, within the region the
    // paint covers, where the background is already down.
    const QTransform& device = painter->deviceTransform();
    if (painter->hasClipping() || device.type() > QTransform::TxTranslate ||
        device.dx() != std::floor(device.dx()) || device.dy() != std::floor(device.dy()))
        return false;
    QPaintEngine* engine = painter->paintEngine();
    QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image)
        return false;
    QImage& image = *static_cast<QImage*>(target);
    const std::vector<qreal> pens = PenPositions(face, text);
    if (QImage::toPixelFormat(image.format()).bitsPerPixel() != 32 || image.devicePixelRatio() != 1 ||
        qAlpha(background) != 255 || !face.Raw.isValid() || pens.empty())
        return false;

    // Where each glyph's tile lies on the image; no two may change one column.
    struct TPlaced {
        const TTile* Tile;
        QPoint Corner;
    };
    std::vector<TPlaced> placed;
    placed.reserve(static_cast<std::size_t>(text.size()));
    TTileSet& tiles = TileSetFor(face, pen, background, image.format());
    const QPoint offset(static_cast<int>(device.dx()), static_cast<int>(device.dy()));
    int changedUpTo = std::numeric_limits<int>::min();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Pens lie on sixty-fourths of a pixel, as the glyphs' advances do.
        const qreal penX = pens[static_cast<std::size_t>(i)];
        const qreal whole = std::floor(penX);
        const int sixtyFourths = static_cast<int>(std::lround((penX - whole) * 64));
        if (sixtyFourths / 64.0 != penX - whole)
            return false;
        const TTile& tile = TileFor(tiles, text[i].unicode(), sixtyFourths);
        if (!tile.Whole)
            return false;
        if (tile.Pixels.isNull())
            continue;
        const QPoint corner = offset + baseline + QPoint(static_cast<int>(whole), 0) + tile.Corner;
        if (corner.x() <= changedUpTo)
            return false;
        changedUpTo = corner.x() + tile.Pixels.width() - 1;
        placed.push_back({&tile, corner});
    }

    const QRegion painted = engine->systemClip().isEmpty() ? QRegion(image.rect()) : engine->systemClip();
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRect& visible : painted & area.translated(offset) & image.rect()) {
        for (const TPlaced& glyph : placed) {
            const TTile& tile = *glyph.Tile;
            const QRect changed = QRect(glyph.Corner, tile.Pixels.size()) & visible;
            if (changed.isEmpty())
                continue;
            // No other glyph changes these columns: the tile's rows go in whole.
            const uchar* const tileBits = tile.Pixels.constBits();
            const qsizetype tileStride = tile.Pixels.bytesPerLine();
            const auto rowBytes = sizeof(quint32) * static_cast<std::size_t>(changed.width());
            for (int y = changed.top(); y <= changed.bottom(); ++y)
                std::memcpy(bits + y * stride + sizeof(quint32) * static_cast<std::size_t>(changed.left()),
                            tileBits + (y - glyph.Corner.y()) * tileStride +
                                sizeof(quint32) * static_cast<std::size_t>(changed.left() - glyph.Corner.x()),
                            rowBytes);
        }
    }
    return true;
}

TGridCellDelegate::TTileSet& TGridCellDelegate::TileSetFor(const TGlyphs& face, QRgb pen,
                                                           QRgb background,
                                                           QImage::Format format) const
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

const TGridCellDelegate::TTile& TGridCellDelegate::TileFor(TTileSet& set, char16_t character,
                                                           int sixtyFourths)
{
    qint16& slot = set.Index[character][static_cast<std::size_t>(sixtyFourths)];
    if (slot >= 0)
        return set.Tiles[static_cast<std::size_t>(slot)];
    const TGlyphs& face = *set.Face;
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
    }
    slot = static_cast<qint16>(set.Tiles.size());
    set.Tiles.push_back(tile);
    return set.Tiles.back();
}

TStringGrid::TStringGrid(int columns, int rows, QWidget* parent)
    : QTableView(parent), Texts(new TStringGridModel(columns, rows, this))
{
    setModel(Texts);
    setItemDelegate(new TGridCellDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(110);
    horizontalHeader()->setMinimumSectionSize(1);
    // All eight rows fit without a scroll bar.
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A block of cells, to copy; a click still selects one.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // The cells draw the grid's lines: the view strokes each line across the whole width
    // of what it repaints, which costs more than the cells' texts.
    setShowGrid(false);
    setFont(GridFont(false));
}

void TStringGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles)
{
    // Qt repaints a block of cells a pixel beyond its last row and column, into cells that
    // did not change. Here the block is repainted as its cells are, grid lines included:
    // the blocks of neighbouring rows then join into one rectangle, which the painter
    // clips to far faster than to a stack of strips. The rest of what the view does for a
    // block concerns editors and size hints, which this grid has none of, and the notice
    // to assistive technology.
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (isVisible())
        viewport()->update(visualRect(topLeft).united(visualRect(bottomRight)));
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setFirstColumn(topLeft.column());
        event.setLastRow(bottomRight.row());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
}

QFont TStringGrid::CellFont(int column, int row) const
{
    return Texts->data(Texts->index(row, column), Qt::FontRole).value<QFont>();
}

QString TStringGrid::CellsText(int firstColumn, int lastColumn, int firstRow, int lastRow,
                               const std::function<bool(int column, int row)>& taken) const
{
    QStringList lines;
    for (int row = firstRow; row <= lastRow; ++row) {
        QStringList cells;
        for (int column = firstColumn; column <= lastColumn; ++column)
            cells << (taken(column, row) ? Cell(column, row).trimmed() : QString());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

QString TStringGrid::SelectedText() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    int firstColumn = columnCount(), lastColumn = -1, firstRow = rowCount(), lastRow = -1;
    for (const QModelIndex& index : selected) {
        firstColumn = std::min(firstColumn, index.column());
        lastColumn = std::max(lastColumn, index.column());
        firstRow = std::min(firstRow, index.row());
        lastRow = std::max(lastRow, index.row());
    }
    return CellsText(firstColumn, lastColumn, firstRow, lastRow, [this](int column, int row) {
        return selectionModel()->isSelected(Texts->index(row, column));
    });
}

QString TStringGrid::AllText() const
{
    return CellsText(0, columnCount() - 1, 0, rowCount() - 1, [](int, int) { return true; });
}
