// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/string_grid.h"

#include "ui/grid_cell_delegate.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStringList>

#include <algorithm>
#include <cstring>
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

QString TStringGridModel::Cell(int column, int row) const
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= Rows)
        return {};
    if (const std::optional<double> number = Number(column, row))
        return NumberText(*number);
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
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
    // Titles change only at a run's start; the headers a screen reader asks for follow them.
    if (row == 0 && column > 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
    if (column == 0 && row > 0)
        emit headerDataChanged(Qt::Vertical, row, Rows - 1);
}

void TStringGridModel::SetNumberRows(int first, int last, TNumberSource source, TNumberText text)
{
    FirstNumberRow = first;
    LastNumberRow = last;
    Numbers = std::move(source);
    NumberText = text;
}

std::optional<double> TStringGridModel::Number(int column, int row) const
{
    if (row < FirstNumberRow || row > LastNumberRow || column == 0)
        return std::nullopt;
    return Numbers(column, row);
}

void TStringGridModel::NumbersChanged()
{
    // Compared bit for bit: a NaN is the same as itself, and -0 is not 0.
    auto same = [](const std::optional<double>& a, const std::optional<double>& b) {
        return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
    };
    auto takeChanged = [&](int column, int row) {
        TCell& cell = Columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        const std::optional<double> number = Number(column, row);
        if (same(cell.Told, number))
            return false;
        cell.Told = number;
        return true;
    };
    const int columns = columnCount();
    for (int row = FirstNumberRow; row <= LastNumberRow; ++row) {
        for (int first = 1; first < columns; ++first) {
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

TStringGrid::TStringGrid(int columns, int rows, QWidget* parent, bool cellPainter, bool glyphTiles)
    : QTableView(parent), Texts(new TStringGridModel(columns, rows, this))
{
    setModel(Texts);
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
    if (cellPainter) {
        setItemDelegate(new TGridCellDelegate(glyphTiles, this));
        setShowGrid(false);
    }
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
