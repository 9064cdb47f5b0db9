// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// The results grid's numbers for other programs: the selected cells or all of them on the
// clipboard, as a spreadsheet pastes them, and the shown bodies as a CSV file.

#include "simulation/result_columns.h"
#include "simulation/rules.h"
#include "ui/main_window.h"
#include "ui/menu_items.h"
#include "ui/save_file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIODevice>
#include <QItemSelectionModel>

void TfOrbits::CreateGridActions()
{
    mGridCopy = new QAction(QStringLiteral("Copy"), this);
    mGridCopy->setShortcut(QKeySequence::Copy);
    mGridCopy->setEnabled(false);
    // The grid takes no focus: Ctrl+C is the window's, and copies the grid's selection.
    addAction(mGridCopy);
    mGridCopyAll = new QAction(QStringLiteral("Copy all"), this);
    mGridSaveCsv = new QAction(QStringLiteral("Save as CSV..."), this);

    grOrbits->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grOrbits, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Before the first run there are no numbers to save.
        mGridSaveCsv->setEnabled(!ShownOrbitInfos.empty());
        auto* menu = new QMenu(grOrbits);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addActions({mGridCopy, mGridCopyAll, mGridSaveCsv});
        menu->popup(grOrbits->viewport()->mapToGlobal(at));
    });
    connect(grOrbits->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { mGridCopy->setEnabled(grOrbits->selectionModel()->hasSelection()); });

    ConnectClick(mGridCopy, this, &TfOrbits::mGridCopyClick);
    ConnectClick(mGridCopyAll, this, &TfOrbits::mGridCopyAllClick);
    ConnectClick(mGridSaveCsv, this, &TfOrbits::mGridSaveCsvClick);
}

void TfOrbits::mGridCopyClick(QObject*)
{
    // The cells make their texts from the numbers of the last tick shown, not of the frame
    // before.
    if (grOrbits->selectionModel()->hasSelection())
        QGuiApplication::clipboard()->setText(grOrbits->SelectedText());
}

void TfOrbits::mGridCopyAllClick(QObject*)
{
    QGuiApplication::clipboard()->setText(grOrbits->AllText());
}

void TfOrbits::mGridSaveCsvClick(QObject*)
{
    // The numbers the grid's cells read.
    const QByteArray csv = QByteArray::fromStdString(
        ResultsCsv(ShownOrbitInfos, ShownStepCount, TimeStepOfUnit(ShownTimeUnit)));
    SaveAs({this, QStringLiteral("Save as CSV"), QStringLiteral("results.csv"),
            QStringLiteral("CSV files (*.csv)"), QStandardPaths::DocumentsLocation},
           [&csv](QIODevice& file) {
               return file.write(csv) == csv.size() ? QString() : file.errorString();
           });
}
