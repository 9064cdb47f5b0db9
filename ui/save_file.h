// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Saving what the user asks to keep: the standard "save as" dialog, behind one seam so
// that tests can answer it, and the writing of the chosen file.

#include <QStandardPaths>
#include <QString>

#include <functional>

class QIODevice;
class QWidget;

struct TSaveFileRequest {
    QWidget* Parent = nullptr;
    QString Caption;
    QString Suggested;  // the file name the dialog offers
    QString Filter;     // "PNG images (*.png)"
    // The user's folder for this kind of file, where the dialog first opens.
    QStandardPaths::StandardLocation Folder = QStandardPaths::DocumentsLocation;
};

// Every save dialog the program shows passes through here. Tests install a handler that
// answers at once; an empty handler restores the real dialog.
using TSaveFileHandler = std::function<QString(const TSaveFileRequest&)>;
void SetSaveFileHandler(TSaveFileHandler handler);

// Asks for a file name and writes the file through write, which returns why it failed or
// an empty text. The dialog opens in the folder of the last file chosen in this run, at
// first in the request's folder (the home folder where that is missing); a box that falls
// due while it is open waits until it closes. The file takes the name as the user typed
// it, and is replaced only once all of it is written; a failure leaves whatever was there
// and no part of the new file, and is told in an error box, titled as the dialog, that
// names the file and says why. Nothing happens when the user cancels.
void SaveAs(const TSaveFileRequest& request, const std::function<QString(QIODevice&)>& write);
