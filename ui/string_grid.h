// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// A read-only grid of texts, as a model and a view; its cells are painted by
// TGridCellDelegate (grid_cell_delegate.h).

#include "ui/frame_pacer.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QTableView>

#include <functional>
#include <vector>

// The texts of a TStringGrid, column by column. Row 0 and column 0 are title cells.
class TStringGridModel : public QAbstractTableModel, private TDisplayWork {
public:
    TStringGridModel(int columns, int rows, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The grid shows no headers: its title cells are its own row 0 and column 0. A screen
    // reader hears them as each cell's headers, never row numbers.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetColumnCount(int columns);
    const QString& Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

private:
    QString RowTitle(int row) const;

    struct TCell {
        QString Text;
        bool Changed = false;  // since the views last heard of it
    };

    // A frame's new texts reach the views together, a row's neighbouring cells as one
    // notice, so that they repaint the cells whose texts changed and no other.
    void ApplyDisplay() override;

    std::vector<std::vector<TCell>> Columns;
    int Rows;
    QFont DataFont;
    QFont TitleFont;
};

// A read-only table of texts whose row 0 and column 0 are title cells.
class TStringGrid : public QTableView {
public:
    TStringGrid(int columns, int rows, QWidget* parent);
    int columnCount() const { return Texts->columnCount(); }
    int rowCount() const { return Texts->rowCount(); }
    void setColumnCount(int columns) { Texts->SetColumnCount(columns); }
    QString Cell(int column, int row) const { return Texts->Cell(column, row); }
    void SetCell(int column, int row, const QString& text) { Texts->SetCell(column, row, text); }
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
