// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// A read-only grid of texts, as a model and a view; its cells are painted by
// TGridCellDelegate (grid_cell_delegate.h).

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

// The cells of a TStringGrid, column by column. Row 0 and column 0 are title cells.
// A cell holds a text, or, in a row of numbers, shows the number its source gives,
// made into text when asked.
class TStringGridModel : public QAbstractTableModel {
public:
    using TNumberSource = std::function<std::optional<double>(int column, int row)>;
    using TNumberText = QString (*)(double value);

    TStringGridModel(int columns, int rows, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The grid shows no headers: its title cells are its own row 0 and column 0. A screen
    // reader hears them as each cell's headers, never row numbers.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetColumnCount(int columns);
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    // Rows first to last show the source's numbers, where it has one, in the given form;
    // elsewhere their texts.
    void SetNumberRows(int first, int last, TNumberSource source, TNumberText text);
    // Tells the views of the number cells whose number changed since they last heard,
    // a row's neighbouring cells in one notice, so that they repaint those and no other.
    void NumbersChanged();

private:
    QString RowTitle(int row) const;
    std::optional<double> Number(int column, int row) const;

    struct TCell {
        QString Text;
        std::optional<double> Told;  // the number the views last heard of
    };

    std::vector<std::vector<TCell>> Columns;
    int Rows;
    int FirstNumberRow = 0;
    int LastNumberRow = -1;
    TNumberSource Numbers;
    TNumberText NumberText = nullptr;
    QFont DataFont;
    QFont TitleFont;
};

// A read-only table of texts whose row 0 and column 0 are title cells.
class TStringGrid : public QTableView {
public:
    // cellPainter: the cells painted by TGridCellDelegate, glyphTiles with its tiles
    // (grid_cell_delegate.h); otherwise by the style.
    TStringGrid(int columns, int rows, QWidget* parent, bool cellPainter = true,
                bool glyphTiles = true);
    int columnCount() const { return Texts->columnCount(); }
    int rowCount() const { return Texts->rowCount(); }
    void setColumnCount(int columns) { Texts->SetColumnCount(columns); }
    QString Cell(int column, int row) const { return Texts->Cell(column, row); }
    void SetCell(int column, int row, const QString& text) { Texts->SetCell(column, row, text); }
    TStringGridModel& Cells() { return *Texts; }
    QFont CellFont(int column, int row) const;

    // Texts as a spreadsheet pastes them into cells: without their padding, tab-separated,
    // one line per row. The selected cells (a cell between them that is not selected
    // stays empty), or every cell with the titles.
    QString SelectedText() const;
    QString AllText() const;
protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    QString CellsText(int firstColumn, int lastColumn, int firstRow, int lastRow,
                      const std::function<bool(int column, int row)>& taken) const;

    TStringGridModel* Texts;
};

// "Consolas" where it exists, otherwise a monospaced face of the same pixel height.
QFont GridFont(bool bold);
