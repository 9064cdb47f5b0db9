// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/save_file.h"

#include "ui/message_box.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QSettings>

namespace {

TSaveFileHandler& SaveFileHandler()
{
    static TSaveFileHandler handler;
    return handler;
}

// The folder of the last file the user chose; the program remembers it only while it runs.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

// Never the working folder: an installed program runs in one the user can't write to.
QString StartFolder(QStandardPaths::StandardLocation kind)
{
    for (const QString& folder : {LastFolder(), QStandardPaths::writableLocation(kind)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

QString AskSaveFileName(const TSaveFileRequest& request)
{
    if (SaveFileHandler())
        return SaveFileHandler()(request);
    // The dialog keeps its history and layout in the user's QtProject.conf when it closes,
    // whatever it is told. The program saves no settings: the user's settings lead under
    // /dev/null, where no file can be made even by root, so the dialog reads none and its
    // writing fails quietly.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    return QFileDialog::getSaveFileName(request.Parent, request.Caption,
                                        QDir(StartFolder(request.Folder)).filePath(request.Suggested),
                                        request.Filter);
}

// Puts contents in place of the file, or leaves the file as it was and no temporary file
// beside it; returns why it failed. QSaveFile::commit() alone can't be trusted: it commits
// a file cut short on a full disk, where its buffered write stopped after the bytes that
// fitted without an error. Unbuffered, every write says how much it took, and the write of
// the rest then fails with the reason.
QString WriteWhole(const QString& fileName, const QByteArray& contents)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    for (qint64 done = 0; done < contents.size();) {
        const qint64 written = file.write(contents.constData() + done, contents.size() - done);
        if (written <= 0)
            return file.errorString();  // uncommitted, the temporary file goes with `file`
        done += written;
    }
    return file.commit() ? QString() : file.errorString();
}

} // namespace

void SetSaveFileHandler(TSaveFileHandler handler)
{
    SaveFileHandler() = std::move(handler);
}

void SaveAs(const TSaveFileRequest& request, const std::function<QString(QIODevice&)>& write)
{
    const QString fileName = AskSaveFileName(request);
    if (fileName.isEmpty())
        return;
    LastFolder() = QFileInfo(fileName).absolutePath();
    // The whole file is made first, so that a writer's failure touches no file at all.
    QBuffer contents;
    contents.open(QIODevice::WriteOnly);
    QString error = write(contents);
    if (error.isEmpty())
        error = WriteWhole(fileName, contents.data());
    if (error.isEmpty())
        return;
    ShowMessage(request.Caption,
                QStringLiteral("The file \"%1\" could not be written: %2")
                    .arg(QDir::toNativeSeparators(fileName), error),
                TMessageKind::Error);
}
