// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "test_support.h"

#include "ui/help_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <map>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The help window and the About box, with the help texts in a folder of the test's own.
class TestHelp : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and, for a test with a _data slot, before
    // every row of its table. Each row so starts with fresh folders, both default texts and a
    // newly built program.
    void init();
    // Runs after each row too, even when a check in it failed and returned early, so a test needs
    // no clearing up of its own files.
    void cleanup();

    void windowLayout();
    void helpItemsToggleTheWindow();
    void eitherItemClosesAWindowBehindTheMain();
    void closeButtonHides();
    void fileIsReadAfreshAtEveryOpening();
    // A slot named after a test with _data added fills that test's table and isn't run as a test
    // itself. Both names have to change together, or the QFETCH calls find no data.
    void textIsReadOnlyYetCopies_data();
    void textIsReadOnlyYetCopies();
    void fileContents_data();
    void fileContents();
    void missingFileReportsItsName();
    void badFiles_data();
    void badFiles();
    void specialFilesFailWithoutWaiting_data();
    void specialFilesFailWithoutWaiting();
    void longLines_data();
    void longLines();
    void installedCopy_data();
    void installedCopy();
    void installedCopyOnlyWhereNothingIsNamedSo_data();
    void installedCopyOnlyWhereNothingIsNamedSo();
    void neitherCopyReportsTheWorkingFolders();
    void pagingKeys_data();
    void pagingKeys();
    void escapeCloses_data();
    void escapeCloses();
    void aboutBox();

private:
    // A relative name lands in the current folder, the one the tests expect the program to look in
    // first; the installed copies are written through a full path under DataFolder.
    void Write(const QString& name, const QByteArray& bytes);
    // Declared before Folder, so the members' own destruction would take Folder first. cleanup()
    // resets both by hand to get the opposite order.
    std::unique_ptr<TProgramFixture> Program;
    std::unique_ptr<TWorkingFolder> Folder;
    // The data folder an installed program has beside its bin/, where this test runs from.
    QString DataFolder;
};

namespace {

// Any name but "help.txt" gives the technical item, so a table may use only the two names of the
// texts.
QAction* ItemFor(const QString& name)
{
    return name == "help.txt" ? fOrbits->mHelpHelp : fOrbits->mHelpTechnical;
}

// The report stands on the first line of an error box, with a blank line and the question whether
// to continue after it. Text without a line end comes back whole.
QString FirstLine(const TRecordedBox& box)
{
    return box.Text.section('\n', 0, 0);
}

// A FIFO, a socket or a device under the name.
void MakeSpecialFile(const QString& name, const QString& kind)
{
    // The POSIX calls below take the name as bytes in the file system's encoding, not as a
    // QString.
    const QByteArray path = QFile::encodeName(name);
    if (kind == "FIFO") {
        QCOMPARE(::mkfifo(path.constData(), 0644), 0);
    } else if (kind == "socket") {
        const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(handle >= 0);
        // Zeroed, and filled by strncpy to one byte less than its size, sun_path always ends in a
        // null byte. A name too long for it would be cut, so the short relative names of the tests
        // suit it.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        // It is bind() that creates the entry in the folder. Closing the handle afterwards leaves
        // that entry in place, a socket nobody listens on.
        QCOMPARE(::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(handle);
    } else {
        // A symbolic link stands in for a device node, which an ordinary user may not create.
        // Opened through the link, /dev/zero is a character device whose data never ends, so a
        // program that simply read it to the end would not come back.
        QVERIFY(QFile::link("/dev/zero", name));
    }
}

} // namespace

void TestHelp::init()
{
    // From a test in /build/bin this gives /build/share/trelmaris. cleanPath folds the ".." away,
    // which matters beyond looks: neitherCopyReportsTheWorkingFolders compares this very text with
    // the path shown in the box.
    DataFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/trelmaris");
    // Clears what an interrupted run may have left. It also succeeds where the folder doesn't
    // exist, so the first run passes. The folder is then made again empty: a test that wants an
    // installed copy writes it itself.
    QVERIFY(QDir(DataFolder).removeRecursively());
    QVERIFY(QDir().mkpath(DataFolder));
    // Has to come before the two Write calls, whose relative names would otherwise land in
    // whatever folder the test was started from.
    Folder = std::make_unique<TWorkingFolder>();
    QVERIFY(Folder->Entered);
    Write("help.txt", "How to use it\nTick planets.\n");
    Write("info.txt", "Technical notes\n");
    // Built last, so the program starts with its working folder entered and both texts in place.
    Program = std::make_unique<TProgramFixture>();
}

void TestHelp::cleanup()
{
    // The reverse of the order in init(): the program ends while its working folder still exists.
    Program.reset();
    Folder.reset();
    // The result goes unchecked here, since init() verifies the same removal before the next row.
    QDir(DataFolder).removeRecursively();
}

void TestHelp::Write(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    // Truncate keeps no tail of a longer earlier text: the 14 bytes of "A new version" and its
    // line end replace the 28 of the default help. Without the Text flag the line ends reach the
    // disk exactly as given, which fileContents relies on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file closes as it goes out of scope, so the bytes are written out by the time the caller
    // opens the help window.
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestHelp::windowLayout()
{
    QCOMPARE(fHelp->windowTitle(), QString("2D Trelmaris Simulation"));
    QCOMPARE(fHelp->size(), QSize(1033, 532));
    // Equal smallest and largest sizes are what makes the window one that can't be resized.
    QCOMPARE(fHelp->minimumSize(), fHelp->maximumSize());
    QCOMPARE(fHelp->pos(), QPoint(266, 152));
    QVERIFY(fHelp->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(fHelp->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(fHelp->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The right edge is at 14 + 1004 = 1018, the same as that of the Close button below, 924 + 94.
    // The text ends at 464, 24 pixels above the button.
    QCOMPARE(fHelp->memoHelp->geometry(), QRect(14, 10, 1004, 454));
    QCOMPARE(fHelp->memoHelp->font().pixelSize(), 15);
    QVERIFY(fHelp->memoHelp->isReadOnly());
    QCOMPARE(fHelp->memoHelp->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Goes with the wrapping at the widget's width: with no bar to scroll sideways, a row wider
    // than the box could not be read to its end.
    QCOMPARE(fHelp->memoHelp->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Keeps the focus on the Close button when the window opens, as pagingKeys expects; a click
    // can still move it into the text.
    QVERIFY(!(fHelp->memoHelp->focusPolicy() & Qt::TabFocus));
    QCOMPARE(fHelp->btClose->geometry(), QRect(924, 488, 94, 31));
    QCOMPARE(fHelp->btClose->text(), QString("Close"));
    QVERIFY(!fHelp->isVisible());
}

void TestHelp::helpItemsToggleTheWindow()
{
    fOrbits->mHelpHelp->trigger();
    QVERIFY(fHelp->isVisible());
    // The line end that closes the file's last line adds no empty line to the text shown.
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("How to use it\nTick planets."));

    // While it is open, either item closes it instead of switching texts.
    fOrbits->mHelpTechnical->trigger();
    QVERIFY(!fHelp->isVisible());
    // The first text is still there, so the second item only hid the window and didn't load its
    // own file on the way.
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("How to use it\nTick planets."));

    // With the window hidden again, the same item now opens it, with its own text.
    fOrbits->mHelpTechnical->trigger();
    QVERIFY(fHelp->isVisible());
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("Technical notes"));
    fOrbits->mHelpTechnical->trigger();
    QVERIFY(!fHelp->isVisible());
    QVERIFY(Program->Recorder->Boxes.empty());
}

// A covered window is still visible in Qt's sense, so the items have to go by visibility, not by
// which window is active: a click on Help hides the window rather than raising it.
void TestHelp::eitherItemClosesAWindowBehindTheMain()
{
    fOrbits->show();
    fOrbits->mHelpHelp->trigger();
    // Showing and activating go through the window system and take effect later. Without the two
    // waits the item could be triggered before the main window is really in front.
    QVERIFY(QTest::qWaitForWindowExposed(fHelp));
    fOrbits->activateWindow();
    fOrbits->raise();
    QVERIFY(QTest::qWaitForWindowActive(fOrbits));
    fOrbits->mHelpHelp->trigger();
    QVERIFY(!fHelp->isVisible());
    QVERIFY(fOrbits->isVisible());
}

void TestHelp::closeButtonHides()
{
    fOrbits->mHelpHelp->trigger();
    QTest::mouseClick(fHelp->btClose, Qt::LeftButton);
    QVERIFY(!fHelp->isVisible());
    // Closed, not destroyed: the next opening works as the first.
    fOrbits->mHelpHelp->trigger();
    QVERIFY(fHelp->isVisible());
    // Closing the window by close() has to hide it just as the button does.
    fHelp->close();
    QVERIFY(!fHelp->isVisible());
}

void TestHelp::fileIsReadAfreshAtEveryOpening()
{
    fOrbits->mHelpHelp->trigger();
    // The text box is read-only, so the keys must leave no trace in it or in the file.
    QTest::keyClicks(fHelp->memoHelp, "typed by the user");
    // This trigger closes the window, so the file changes between two openings and the third
    // trigger has to read it anew.
    fOrbits->mHelpHelp->trigger();
    Write("help.txt", "A new version\n");
    fOrbits->mHelpHelp->trigger();
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("A new version"));
    QCOMPARE(QFileInfo("help.txt").size(), qint64(14));  // nothing typed was written back
}

void TestHelp::textIsReadOnlyYetCopies_data()
{
    QTest::addColumn<bool>("clipboardText");
    QTest::addColumn<QKeySequence>("keys");
    // Nothing owning the clipboard is how a session starts, or what the program that copied
    // last leaves when it ends.
    QTest::newRow("Ctrl+V, nothing on the clipboard") << false << QKeySequence("Ctrl+V");
    QTest::newRow("Shift+Insert, nothing on the clipboard") << false << QKeySequence("Shift+Ins");
    QTest::newRow("Ctrl+V, a text on the clipboard") << true << QKeySequence("Ctrl+V");
    QTest::newRow("Shift+Insert, a text on the clipboard") << true << QKeySequence("Shift+Ins");
    QTest::newRow("a letter typed") << false << QKeySequence("X");
    // The two chords are sent one after the other: everything is selected first, so a Delete that
    // worked would empty the whole box. The Ctrl+X row does the same with cutting.
    QTest::newRow("Ctrl+A, Delete") << false << QKeySequence("Ctrl+A, Del");
    QTest::newRow("Ctrl+A, Ctrl+X") << false << QKeySequence("Ctrl+A, Ctrl+X");
}

// The help text is there to be read: nothing typed, pasted or cut changes it, and it can be
// selected, all of it or by the keys that move its caret, and copied.
void TestHelp::textIsReadOnlyYetCopies()
{
    QFETCH(bool, clipboardText);
    QFETCH(QKeySequence, keys);
    fOrbits->mHelpHelp->trigger();
    // focusWidget() is null as long as no window of the program is active, so the check after the
    // click needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(fHelp));
    // Clicks go to the viewport, the child that takes the mouse in a scrolling widget. It takes a
    // click because the text box can't be reached with Tab.
    QTest::mouseClick(fHelp->memoHelp->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fHelp->memoHelp));
    if (clipboardText)
        QGuiApplication::clipboard()->setText("pasted");
    else
        EmptyClipboard();

    QTest::keySequence(fHelp->memoHelp, keys);
    const QString shown = "How to use it\nTick planets.";
    QCOMPARE(fHelp->memoHelp->toPlainText(), shown);
    QVERIFY(fHelp->isVisible());
    // Pasting from an empty clipboard must not raise an error box either.
    QVERIFY(Program->Recorder->Boxes.empty());

    QTest::keySequence(fHelp->memoHelp, QKeySequence::SelectAll);
    QTest::keySequence(fHelp->memoHelp, QKeySequence::Copy);
    // In the rows that put "pasted" on the clipboard this also proves that Copy replaced it.
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);
    QTest::keySequence(fHelp->memoHelp, QKeySequence::MoveToStartOfDocument);
    // From the start of the text this selects the 13 characters of the first line, without its
    // line end.
    QTest::keySequence(fHelp->memoHelp, QKeySequence::SelectEndOfLine);
    QTest::keySequence(fHelp->memoHelp, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("How to use it"));
}

void TestHelp::fileContents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // Two line ends in the file, one in the text: only the last is dropped, and CRLF and CR come
    // out as LF in the rows below.
    QTest::newRow("LF lines") << QByteArray("one\ntwo\n") << "one\ntwo";
    QTest::newRow("CRLF lines") << QByteArray("one\r\ntwo\r\n") << "one\ntwo";
    QTest::newRow("CR lines") << QByteArray("one\rtwo\r") << "one\ntwo";
    QTest::newRow("no final line end") << QByteArray("one\ntwo") << "one\ntwo";
    // Three line ends in a row are the end of "one" and two empty lines, and all of them stay.
    QTest::newRow("empty lines kept") << QByteArray("one\n\n\ntwo\n") << "one\n\n\ntwo";
    // An empty file is no error: the window opens with nothing in it and no box comes up.
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("UTF-8 text") << QByteArray("Sonne \xe2\x98\x89 und Erde \xc3\xa4\n")
                                << QString::fromUtf8("Sonne \xe2\x98\x89 und Erde \xc3\xa4");
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xef\xbb\xbfHelp\n") << "Help";
    QTest::newRow("leading spaces kept") << QByteArray("    1 msec\n") << "    1 msec";
}

void TestHelp::fileContents()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    Write("help.txt", bytes);
    fOrbits->mHelpHelp->trigger();
    QVERIFY(fHelp->isVisible());
    QCOMPARE(fHelp->memoHelp->toPlainText(), shown);
    QVERIFY(!fHelp->memoHelp->toPlainText().contains(QLatin1Char('\r')));
    QVERIFY(Program->Recorder->Boxes.empty());
}

void TestHelp::missingFileReportsItsName()
{
    // Opens and closes the window once, so the box has held a text before the file goes. The check
    // for an empty text further down then shows that the failed opening doesn't leave the old one
    // behind.
    fOrbits->mHelpHelp->trigger();
    fOrbits->mHelpHelp->trigger();
    QVERIFY(QFile::remove("help.txt"));

    fOrbits->mHelpHelp->trigger();
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{1});
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Kind, TMessageKind::Error);
    QCOMPARE(box.Buttons, TMessageButtons::ContinueOrEnd);
    QVERIFY2(box.Text.contains("\"help.txt\""), qPrintable(box.Text));
    QVERIFY(!fHelp->isVisible());
    QVERIFY(fHelp->memoHelp->toPlainText().isEmpty());
    // The failure escaped the menu handler into the default error box, and the program
    // goes on: the window still answers.
    QTest::mouseClick(fOrbits->btAll, Qt::LeftButton);
    QVERIFY(fOrbits->cbPlanets[9]->isChecked());

    // Every try repeats the report; the other text still opens.
    fOrbits->mHelpHelp->trigger();
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{2});
    // Opens rather than closes, because the failed tries left the window hidden.
    fOrbits->mHelpTechnical->trigger();
    QVERIFY(fHelp->isVisible());
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{2});
}

void TestHelp::badFiles_data()
{
    // How badFiles() reads a row: an empty reason means the file must open, and then an empty
    // shown asks only that some text appears. With folder set the bytes are ignored.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");
    const QString tooLarge = "The file is too large: help texts are limited to 1 MiB (1048576 bytes)";
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += char(i);
    // With its line end a line is 1024 bytes, so 200 of them make 204800 bytes, 1024 make exactly
    // 1048576, the limit, and one more 'x' makes 1048577, which is refused.
    const QByteArray line = QByteArray(1023, 'x') + '\n';
    QTest::newRow("a folder named help.txt") << QByteArray() << true
                                             << "file to open is a directory" << "";
    // Shown as far as it decodes; what doesn't decode shows as replacement characters.
    QTest::newRow("binary: every byte value") << everyByte << false << "" << "";
    // The last byte before the line end begins a two-byte sequence that the line end can't
    // complete. It turns into one replacement character, and the line end still counts as one.
    QTest::newRow("invalid UTF-8") << QByteArray("Erde \xff und \xc3\n") << false << ""
                                   << QString::fromUtf8("Erde \xef\xbf\xbd und \xef\xbf\xbd");
    QTest::newRow("200 KB of lines") << line.repeated(200) << false << "" << "";
    QTest::newRow("1 MiB of lines, at the limit") << line.repeated(1024) << false << "" << "";
    QTest::newRow("one byte over the limit") << line.repeated(1024) + 'x' << false << tooLarge << "";
    QTest::newRow("50 MB of lines") << line.repeated(50 * 1024) << false << tooLarge << "";

    // Characters the text box would take seconds to lay out, within the limit.
    const QByteArray acute = "\xcc\x81";        // U+0301, a combining mark
    const QByteArray joiner = "\xe2\x80\x8d";  // U+200D
    // %1 takes the line number, counted from 1. badFiles() compares only the beginning of the
    // box's text, so each reason has to match up to its end but not what follows.
    const QString tooLong = "Line %1 holds a character of more than 32 code points, a letter "
                            "with its combining marks or a joined sequence: help texts are "
                            "limited to 32 per character";
    // A mark takes two bytes, so the file has 1 + 2 * 524000 = 1048001 bytes. That is below the
    // size limit, so the refusal has to come from the limit per character.
    QTest::newRow("one letter and 524 000 combining marks")
        << 'a' + acute.repeated(524000) << false << tooLong.arg(1) << "";
    // The letter and its 32 marks are 33 code points, one too many. The two short lines before it
    // check that the report counts lines.
    QTest::newRow("a letter of 32 marks on line 3")
        << "Sun\nMoon\nEarth a" + acute.repeated(32) << false << tooLong.arg(3) << "";
    QTest::newRow("a line of zero-width joiners") << "a" + joiner.repeated(5000) << false
                                                  << tooLong.arg(1) << "";
    // Thai marks join their letter, SARA AM (U+0E33) among them.
    QTest::newRow("a Thai letter under 33 marks")
        << "\xe0\xb8\x81" + QByteArray("\xe0\xb8\xb4").repeated(33) << false << tooLong.arg(1) << "";
    QTest::newRow("a Thai letter before 33 SARA AM")
        << "\xe0\xb8\x81" + QByteArray("\xe0\xb8\xb3").repeated(33) << false << tooLong.arg(1) << "";
    // The other side of that limit: a letter and 31 marks are exactly 32 code points, so the text
    // opens and must show unchanged, all 200 letters of it.
    const QByteArray zalgo = ("a" + acute.repeated(31)).repeated(200);
    QTest::newRow("letters of 31 marks") << zalgo << false << "" << QString::fromUtf8(zalgo);
    // Man, woman, girl and boy, each with a skin tone, joined: 11 code points.
    const QByteArray family = "\xf0\x9f\x91\xa8\xf0\x9f\x8f\xbb" + joiner +
                              "\xf0\x9f\x91\xa9\xf0\x9f\x8f\xbc" + joiner +
                              "\xf0\x9f\x91\xa7\xf0\x9f\x8f\xbd" + joiner +
                              "\xf0\x9f\x91\xa6\xf0\x9f\x8f\xbe";
    QTest::newRow("emoji families") << (family + ' ').repeated(100) << false << ""
                                    << QString::fromUtf8((family + ' ').repeated(100));
    const QString tooManyLines = "The text has more than 100000 lines: help texts are limited "
                                 "to 100000 lines";
    // 99999 line ends and a last line without one make 100000 lines, just allowed; the next row
    // has one line end more and is refused.
    QTest::newRow("100 000 lines") << QByteArray(99999, '\n') + "last" << false << "" << "";
    QTest::newRow("100 001 lines") << QByteArray(100000, '\n') + "last" << false << tooManyLines << "";
    // Exactly 1048576 bytes, so the size limit lets it pass and the line limit is the one that
    // reports.
    QTest::newRow("1 MiB of empty lines") << QByteArray(1024 * 1024, '\n') << false << tooManyLines << "";
}

// Whatever "help.txt" holds, the program shows it or reports it in the default error box
// naming the file, and goes on.
void TestHelp::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, folder);
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    // init() wrote a plain file under this name, and mkdir fails where the name is taken.
    QVERIFY(QFile::remove("help.txt"));
    if (folder)
        QVERIFY(QDir().mkdir("help.txt"));
    else
        Write("help.txt", bytes);

    fOrbits->mHelpHelp->trigger();
    if (reason.isEmpty()) {
        QVERIFY(Program->Recorder->Boxes.empty());
        QVERIFY(fHelp->isVisible());
        if (!shown.isEmpty())
            QCOMPARE(fHelp->memoHelp->toPlainText(), shown);
        // Covers the rows that give no expected text: the window must not come up empty.
        QVERIFY(!fHelp->memoHelp->toPlainText().isEmpty());
        return;
    }
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{1});
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Kind, TMessageKind::Error);
    QCOMPARE(box.Buttons, TMessageButtons::ContinueOrEnd);
    QVERIFY2(box.Text.startsWith("Cannot open file \"help.txt\". " + reason), qPrintable(box.Text));
    QVERIFY(!fHelp->isVisible());
    QVERIFY(fHelp->memoHelp->toPlainText().isEmpty());
    // The other text still opens.
    fOrbits->mHelpTechnical->trigger();
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("Technical notes"));
}

void TestHelp::specialFilesFailWithoutWaiting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Both names, because each menu item opens its own file.
    for (const char* name : {"help.txt", "info.txt"}) {
        QTest::addRow("%s: a FIFO", name) << name << "FIFO"
                                          << "The file is a named pipe (FIFO), not a plain file";
        QTest::addRow("%s: a socket", name) << name << "socket"
                                            << "The file is a socket, not a plain file";
        QTest::addRow("%s: a device", name) << name << "device"
                                            << "The file is a device, not a plain file";
    }
}

// A help file that is no plain file is reported at once, naming it and what it is, and the
// run goes on behind the box.
void TestHelp::specialFilesFailWithoutWaiting()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QVERIFY(QFile::remove(name));
    MakeSpecialFile(name, kind);

    TickOnly({3});
    fOrbits->mSettingsTimer1->trigger();
    fOrbits->mSettingsRevolutionOff->trigger();
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    // Stays false if no box comes up at all, so the check at the end fails in that case too.
    bool runWentOn = false;
    // Called while the box is up. It notes the step count, then lets events run for up to five
    // seconds until the count changes; a run held up by the box would leave it as it was.
    Program->Recorder->OnBox = [&](const TMessageRequest&) {
        const std::uint32_t step = RunState().StepCount;
        runWentOn = QTest::qWaitFor([&] { return RunState().StepCount != step; }, 5000);
    };
    // A program waiting on the FIFO for a writer gets one after all, and shows what it
    // wrote instead of the box.
    std::atomic<bool> answered{false};
    std::thread writer;
    if (kind == "FIFO") {
        const QByteArray path = QFile::encodeName(name);
        writer = std::thread([&answered, path] {
            // At most 500 tries, 10 ms apart, so the thread gives up after about five seconds even
            // if it is never told to stop.
            for (int i = 0; i < 500 && !answered; ++i) {
                // Opening a FIFO for writing with O_NONBLOCK fails at once while nobody reads it.
                // It therefore succeeds only when the program has opened the FIFO to read, the
                // very thing the test wants to catch.
                const int handle = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (handle >= 0) {
                    [[maybe_unused]] const auto written = ::write(handle, "written\n", 8);
                    ::close(handle);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    // Returns once the item's handler is through. A handler stuck opening the FIFO would be freed
    // by the writer, so the test fails with a message instead of hanging.
    ItemFor(name)->trigger();
    // Set before the join, so the writer leaves at its next look, about 10 ms on, instead of using
    // up its tries.
    answered = true;
    // Has to come before any check: a failed QVERIFY returns from the function, and destroying a
    // std::thread that is still joinable ends the whole process. For the socket and the device no
    // thread was started, so there is nothing to join.
    if (writer.joinable())
        writer.join();

    // On failure the message gives the text shown, which is "written" if the program did wait on
    // the FIFO.
    QVERIFY2(!fHelp->isVisible(), qPrintable(fHelp->memoHelp->toPlainText()));
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{1});
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Kind, TMessageKind::Error);
    QCOMPARE(FirstLine(box), "Cannot open file \"" + name + "\". " + reason);
    QVERIFY(runWentOn);
    QVERIFY(fHelp->memoHelp->toPlainText().isEmpty());
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
}

void TestHelp::longLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("wordsWhole");
    QByteArray words;
    // The phrase has 27 characters, so it is repeated 112 times, to 3024. It ends in a space, and
    // whatever is appended starts a new word.
    while (words.size() < 3000)
        words += "planets move round the Sun ";
    QTest::newRow("a paragraph of words") << words << true;
    // The address is a run of 220 characters without a space, longer than ordinary words, yet the
    // text must keep breaking between words. The run of 5000 below must not.
    QTest::newRow("a paragraph with a long address")
        << words + "https://example.org/" + QByteArray(200, 'x') + ' ' + words << true;
    QTest::newRow("one line of 1 MiB less a byte, no space")
        << QByteArray(1024 * 1024 - 1, 'x') << false;
    QTest::newRow("a paragraph with a run of 5000 letters")
        << words + QByteArray(5000, 'x') + ' ' + words << false;
    // Joiners that are no place to break, though some are spaces to QChar.
    const QByteArray word = QByteArray(999, 'x');
    // Each of the 20 words comes with its joiner, 20000 characters in all. If the joiner were
    // taken for a break, the longest run would seem to be 999.
    for (const char32_t joiner : {U'\u00A0', U'\u202F', U'\u2007', U'\u2060'})
        QTest::addRow("words of 999 letters joined by U+%04X", unsigned(joiner))
            << (word + QStringView(QChar::fromUcs4(joiner)).toUtf8()).repeated(20) << false;
    // No word is longer than three letters, yet the line of 8000 characters has no place to break.
    // What counts is the run between breaks, not the length of the words.
    QTest::newRow("words of 3 letters joined by no-break spaces")
        << QByteArray("Sun\xc2\xa0").repeated(2000) << false;
    // Qt breaks Korean at spaces only, and Thai where its dictionary finds words; a run of
    // Thai letters counts as one word.
    QTest::newRow("a line of 2000 Hangul syllables") << QByteArray("\xea\xb0\x80").repeated(2000) << false;
    QTest::newRow("Korean words") << QByteArray("\xea\xb0\x80\xea\xb0\x81 ").repeated(2000) << true;
    QTest::newRow("a run of 2000 Thai letters") << QByteArray("\xe0\xb8\x81").repeated(2000) << false;
}

// Rows break between words as ever; a text holding a run far longer than any word shows
// whole, its rows breaking anywhere, which Qt lays out in a time that grows with the
// text, not with its square.
void TestHelp::longLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, wordsWhole);
    Write("help.txt", bytes);
    fOrbits->mHelpHelp->trigger();
    QVERIFY(fHelp->isVisible());
    // The rows are checked further down, so the window has to be on screen first, with its text
    // laid out at its real width.
    QVERIFY(QTest::qWaitForWindowExposed(fHelp));
    QVERIFY(Program->Recorder->Boxes.empty());
    // Comparing lengths is enough to show that nothing was cut, and works because no row of the
    // table ends in a line end, which would be dropped.
    QCOMPARE(fHelp->memoHelp->toPlainText().size(), QString::fromUtf8(bytes).size());
    // The first mode splits a word only where it doesn't fit in a row by itself; the second breaks
    // after any character.
    QCOMPARE(fHelp->memoHelp->wordWrapMode(), wordsWhole ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                         : QTextOption::WrapAnywhere);
    if (!wordsWhole)
        return;
    // The texts checked here have no line end, so the first block holds all of it.
    const QTextBlock block = fHelp->memoHelp->document()->firstBlock();
    const QTextLayout* rows = block.layout();
    // Makes sure the loop has rows to look at; the text on a single row would pass it unchecked.
    QVERIFY(rows->lineCount() > 10);
    const QString text = block.text();
    // The last row is left out, since it ends with the text and not at a break.
    for (int i = 0; i + 1 < rows->lineCount(); ++i) {
        const QTextLine row = rows->lineAt(i);
        // One past the row's last character, so text[end - 1] is the character the row ends in.
        const qsizetype end = row.textStart() + row.textLength();
        // A row ends after a space, or inside a word too long for any row.
        const qsizetype wordStart = text.lastIndexOf(' ', end - 1) + 1;
        // The end of the word the row breaks in. Together with wordStart it measures the whole
        // word: a break inside the 220-character address passes, one inside "planets" gives 7 and
        // fails.
        const qsizetype wordEnd = text.indexOf(' ', end);
        QVERIFY2(text[end - 1] == ' ' || wordEnd - wordStart > 100,
                 qPrintable(QString("row %1 ends in \"%2\"").arg(i).arg(text.mid(end - 8, 16))));
    }
}

void TestHelp::installedCopy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inWorkingFolder");
    QTest::addColumn<QString>("shown");
    // The two copies differ in their text, so what the window shows tells which file was opened.
    QTest::newRow("help.txt only installed") << "help.txt" << false << "Installed help";
    QTest::newRow("info.txt only installed") << "info.txt" << false << "Installed help";
    QTest::newRow("help.txt in both: the working folder's") << "help.txt" << true << "Own help";
    QTest::newRow("info.txt in both: the working folder's") << "info.txt" << true << "Own help";
}

// Started from a folder without the texts, the installed program shows the copies in its
// data folder.
void TestHelp::installedCopy()
{
    QFETCH(QString, name);
    QFETCH(bool, inWorkingFolder);
    QFETCH(QString, shown);
    // The installed copy is there in every row, also where the working folder has its own, which
    // must then win.
    Write(DataFolder + "/" + name, "Installed help\n");
    if (inWorkingFolder)
        Write(name, "Own help\n");
    else
        QVERIFY(QFile::remove(name));
    ItemFor(name)->trigger();
    QVERIFY(Program->Recorder->Boxes.empty());
    QVERIFY(fHelp->isVisible());
    QCOMPARE(fHelp->memoHelp->toPlainText(), shown);
}

void TestHelp::installedCopyOnlyWhereNothingIsNamedSo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << "folder" << "file to open is a directory";
    QTest::newRow("a FIFO") << "FIFO" << "The file is a named pipe (FIFO), not a plain file";
    QTest::newRow("an oversized file") << "oversized"
        << "The file is too large: help texts are limited to 1 MiB (1048576 bytes)";
    // The link itself is an entry in the folder although its target is missing, so the program has
    // to report it and not turn to the installed copy.
    QTest::newRow("a link to nothing") << "dangling link" << "No such file or directory";
    // Left out for root, whom permission bits don't keep from reading, so that the file would
    // open.
    if (::geteuid() != 0)  // root reads any file
        QTest::newRow("an unreadable file") << "unreadable" << "Permission denied";
}

// Whatever the working folder holds under the name is what the program opens, or reports.
void TestHelp::installedCopyOnlyWhereNothingIsNamedSo()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // A good installed copy in every row: a program that fell back on it would show the window and
    // raise no box.
    Write(DataFolder + "/help.txt", "Installed help\n");
    QVERIFY(QFile::remove("help.txt"));
    if (kind == "folder") {
        QVERIFY(QDir().mkdir("help.txt"));
    } else if (kind == "FIFO") {
        MakeSpecialFile("help.txt", kind);
    } else if (kind == "oversized") {
        Write("help.txt", QByteArray(1024 * 1024 + 1, 'x'));
    } else if (kind == "dangling link") {
        // The first argument is the target, the second the name of the link. Nothing in the fresh
        // working folder is called nowhere.txt.
        QVERIFY(QFile::link("nowhere.txt", "help.txt"));
    } else {
        Write("help.txt", "Own help\n");
        // Leaves the owner the right to write but not to read, so opening the file for reading is
        // refused.
        QVERIFY(QFile::setPermissions("help.txt", QFileDevice::WriteOwner));
    }
    fOrbits->mHelpHelp->trigger();
    QVERIFY(!fHelp->isVisible());
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{1});
    QCOMPARE(FirstLine(Program->Recorder->Boxes.front()), "Cannot open file \"help.txt\". " + reason);
}

// Where neither folder has the text, the box is the one it always was; where only the
// installed copy can't be read, the box names that one.
void TestHelp::neitherCopyReportsTheWorkingFolders()
{
    // init() leaves the data folder empty, so after this neither folder has the text.
    QVERIFY(QFile::remove("help.txt"));
    fOrbits->mHelpHelp->trigger();
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{1});
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Text, QString("Cannot open file \"help.txt\". No such file or directory\n\n"
                               "Continue with the program, or end it?"));
    QCOMPARE(box.Kind, TMessageKind::Error);
    QCOMPARE(box.Buttons, TMessageButtons::ContinueOrEnd);

    // A folder under the name is a copy that can't be read whoever runs the test, root included.
    QVERIFY(QDir().mkdir(DataFolder + "/help.txt"));
    fOrbits->mHelpHelp->trigger();
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{2});
    // The newest box is the last one. Its path must be the full one, to tell it from the file in
    // the working folder.
    QCOMPARE(FirstLine(Program->Recorder->Boxes.back()),
             "Cannot open file \"" + DataFolder + "/help.txt\". file to open is a directory");
    QVERIFY(!fHelp->isVisible());
}

void TestHelp::pagingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("fromEnd");
    QTest::addColumn<QString>("lands");
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << false << "one page on";
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << int(Qt::NoModifier) << true << "one page back";
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << false << "end";
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << true << "start";
}

// The text box is no tab stop, so these keys reach the window from its Close button and
// page through the text there.
void TestHelp::pagingKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, fromEnd);
    QFETCH(QString, lands);
    QByteArray text;
    for (int line = 1; line <= 300; ++line)
        text += "Line " + QByteArray::number(line) + "\n";
    Write("help.txt", text);
    fOrbits->mHelpHelp->trigger();
    QVERIFY(QTest::qWaitForWindowActive(fHelp));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fHelp->btClose));
    QScrollBar* bar = fHelp->memoHelp->verticalScrollBar();
    // With more than two pages to scroll, one page from either end stops well short of the other,
    // so a page move can't be mistaken for a jump to the end or the start.
    QVERIFY(bar->maximum() > 2 * bar->pageStep());
    // Starts at the end the key moves away from; from the other one it would have nowhere to go.
    bar->setValue(fromEnd ? bar->maximum() : 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A page is as many rows as show; at the end the last row shows whole, a part of a
    // row more or less.
    const int page = bar->pageStep();
    // The accepted range for each landing place. With a page of 24 rows and a maximum of 276, say,
    // Page Up from the end may land on 251 to 253, while Ctrl+End must hit 276 exactly.
    const std::map<QString, std::pair<int, int>> expected = {
        {"one page on", {page - 1, page + 1}},
        {"one page back", {bar->maximum() - page - 1, bar->maximum() - page + 1}},
        {"end", {bar->maximum(), bar->maximum()}},
        {"start", {0, 0}}};
    // at() throws for a name the map doesn't hold, so a misspelt landing place in the table can't
    // pass unnoticed.
    const auto [low, high] = expected.at(lands);
    QVERIFY2(bar->value() >= low && bar->value() <= high,
             qPrintable(QString("at %1 of %2, expected %3..%4").arg(bar->value()).arg(bar->maximum())
                            .arg(low).arg(high)));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fHelp->btClose));
    QVERIFY(fHelp->isVisible());
}

void TestHelp::escapeCloses_data()
{
    QTest::addColumn<bool>("inTextBox");
    QTest::newRow("from Close") << false;
    QTest::newRow("from the text box, clicked into") << true;
}

void TestHelp::escapeCloses()
{
    QFETCH(bool, inTextBox);
    fOrbits->mHelpHelp->trigger();
    QVERIFY(QTest::qWaitForWindowActive(fHelp));
    if (inTextBox) {
        QTest::mouseClick(fHelp->memoHelp->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fHelp->memoHelp));
    }
    // Sent to whichever widget has the focus. In the second row that is the text box, which must
    // not keep the key to itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!fHelp->isVisible());
    // Closed as by Close: the next opening reads the file again.
    fOrbits->mHelpHelp->trigger();
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("How to use it\nTick planets."));
}

void TestHelp::aboutBox()
{
    fOrbits->mHelpAbout->trigger();
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{1});
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Title, QString("About \"Trelmaris\""));
    QCOMPARE(box.Kind, TMessageKind::Information);
    QCOMPARE(box.Buttons, TMessageButtons::Ok);
    // The paragraph break is CR LF here. What follows this lead is taken as the version line and
    // must hold no further line end.
    const QString lead = "Animated simulation of the motion of the 9 planets "
                         "of our solar system around the sun.\r\n\r\n";
    QVERIFY(box.Text.startsWith(lead));
    const QString version = box.Text.mid(lead.size());
    QVERIFY(version.startsWith("Version 1.1"));
    QVERIFY(version.endsWith("."));
    QVERIFY(!version.contains('\n'));
    // Two numbers of four digits joined by a hyphen, anywhere in the line, so the check doesn't
    // depend on the numbers themselves.
    QVERIFY(version.contains(QRegularExpression("\\d{4}-\\d{4}")));
    QVERIFY(!fHelp->isVisible());
}

// Supplies main(), which creates the application object before the test object, as widgets need
// one. The .moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestHelp)
#include "test_help.moc"
