// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

class TfHelp : public QWidget {
    Q_OBJECT

public:
    explicit TfHelp(QWidget* parent = nullptr);

    QPlainTextEdit* memoHelp;
    QPushButton* btClose;

    void btCloseClick(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TfHelp* fHelp;

// The text of a plain text file, one line of text per line of the file, whatever the
// line ends. Throws std::runtime_error naming the file when it can't be read.
QString LoadTextLines(const QString& fileName);

extern const QString AboutText;
