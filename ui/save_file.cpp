// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/save_file.h"

#include "ui/message_box.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QSettings>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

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

// The account's home folder in the user database: where a shell's `~` leads when HOME is
// unset.
QString AccountHome()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString();
    return QFile::decodeName(found->pw_dir);
}

// HOME's folder, else the account's; the root folder where neither is there. Never the
// working folder: an installed program runs in one the user can't write to.
QString HomeFolder()
{
    for (const QString& folder : {qEnvironmentVariable("HOME"), AccountHome()})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    return QDir::rootPath();
}

// The desktop's names for the user's folders are in a file of the user's, which Qt opens
// and reads to its end. Anything but a file with something in it is left unread: a FIFO
// would keep the program waiting for a writer for good, and a file of /proc, which says
// it is empty, may wait for the kernel.
bool UserFolderNamesReadable()
{
    const QFileInfo names(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/user-dirs.dirs"));
    return !names.exists() || (names.isFile() && names.size() > 0);
}

QString StartFolder(QStandardPaths::StandardLocation kind)
{
    QStringList folders{LastFolder()};
    if (UserFolderNamesReadable())
        folders << QStandardPaths::writableLocation(kind);
    for (const QString& folder : folders)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return HomeFolder();
}

// Icons and kinds of file by their names alone. Qt's own read the first bytes of every
// listed file whose name says nothing, in the window's thread: one in /proc (a link to it
// in the home folder is enough) can keep the window waiting for good.
class TIconsByName : public QFileIconProvider {
public:
    TIconsByName() { setOptions(DontUseCustomDirectoryIcons); }

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return icon(Folder);
        const QIcon themed = QIcon::fromTheme(TypeByName(info).iconName());
        return themed.isNull() ? icon(File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);  // a folder, a device, a FIFO: nothing read
        const QMimeType type = TypeByName(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType TypeByName(const QFileInfo& info) const
    {
        return Types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase Types;
};

// Qt's own save dialog, the same on every desktop, which takes a name as the user typed it.
class TSaveDialog : public QFileDialog {
public:
    TSaveDialog(const TSaveFileRequest& request, QFileIconProvider& icons)
        : QFileDialog(request.Parent, request.Caption, StartFolder(request.Folder), request.Filter)
    {
        setOptions(DontUseNativeDialog | DontConfirmOverwrite);
        setIconProvider(&icons);
        setAcceptMode(AcceptSave);
        selectFile(request.Suggested);
    }

    QString ChosenFile() const { return TypedFile.isEmpty() ? selectedFiles().value(0) : TypedFile; }

protected:
    void accept() override
    {
        // Qt's dialog reads double quotes in the name as a list of names, "one" "two", and
        // takes the first: `say "hi".png` would be saved as "hi". A save has one name.
        auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = nameField ? nameField->text() : QString();
        const bool quoted = typed.contains(u'"');
        const QString name = quoted ? directory().absoluteFilePath(typed) : selectedFiles().value(0);
        const QFileInfo file(name);
        if (quoted && file.isDir()) {
            setDirectory(name);
            nameField->clear();
            return;
        }
        if (file.exists() && !file.isDir() && !std::exchange(ReplaceAgreed, false))
            return AskToReplace(file);
        if (!quoted)
            return QFileDialog::accept();
        TypedFile = name;
        QDialog::accept();
    }

private:
    // Qt's question, asked without an event loop of its own: a box that falls due meanwhile
    // waits in the dialog's loop, which a Yes then closes at once.
    void AskToReplace(const QFileInfo& file)
    {
        auto* question = new QMessageBox(
            QMessageBox::Warning, windowTitle(),
            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
            QMessageBox::Yes | QMessageBox::No, this);
        question->setDefaultButton(QMessageBox::No);
        question->setAttribute(Qt::WA_DeleteOnClose);
        connect(question, &QDialog::finished, this, [this, question] {
            if (question->clickedButton() != question->button(QMessageBox::Yes))
                return;
            ReplaceAgreed = true;
            accept();
        });
        question->open();
    }

    QString TypedFile;
    bool ReplaceAgreed = false;
};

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
    TIconsByName icons;  // outlives the dialog, which asks it to the end
    TSaveDialog dialog(request, icons);
    const TBoxesWaitFor boxesWait(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenFile() : QString();
}

// The permissions of the file replaced, or those the user's umask gives a new file.
mode_t PermissionsFor(const QByteArray& target)
{
    struct stat old {};
    if (::stat(target.constData(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t umask = ::umask(0);
    ::umask(umask);
    return 0666 & ~umask;
}

// Puts contents in place of the file, or leaves the file as it was and nothing beside it;
// returns why it failed. The new file is written whole beside the old one, under a short
// name of its own, and renamed over it, which replaces a file at once. (QSaveFile names its
// temporary file after the file, 7 bytes longer, and can't replace a name that long; and it
// commits a file cut short on a full disk, where its buffered write failed unseen.)
QString WriteWhole(const QString& fileName, const QByteArray& contents)
{
    // Through a link, the file it leads to is replaced; the link stays.
    const QFileInfo chosen(fileName);
    const QString canonical = chosen.canonicalFilePath();
    const QByteArray target = QFile::encodeName(
        !chosen.isSymLink() ? chosen.absoluteFilePath()
                            : (canonical.isEmpty() ? chosen.symLinkTarget() : canonical));
    QByteArray part = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath()) + "/.XXXXXX";
    const int fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    int error = 0;
    for (qsizetype done = 0; error == 0 && done < contents.size();) {
        const ssize_t written = ::write(fd, contents.constData() + done, size_t(contents.size() - done));
        if (written > 0)
            done += written;
        else if (written == 0 || errno != EINTR)
            error = written == 0 ? ENOSPC : errno;
    }
    if (error == 0 && ::fchmod(fd, PermissionsFor(target)) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(part.constData(), target.constData()) != 0)
        error = errno;
    if (error == 0)
        return QString();
    ::unlink(part.constData());
    return qt_error_string(error);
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
