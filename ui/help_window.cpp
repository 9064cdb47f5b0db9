// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/help_window.h"

#include "ui/main_window.h"
#include "ui/handlers.h"
#include "ui/message_box.h"
#include "ui/screen_fit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TfHelp* fHelp = nullptr;

const QString AboutText =
    QStringLiteral("Animated simulation of the motion of the 9 planets ") +
    QStringLiteral("of our solar system around the sun.\r\n\r\n") +
    QStringLiteral("Version 1.1, by the project's contributors, 2025-2026.");

namespace {

constexpr QSize ClientSize(1033, 532);
constexpr QRect MemoGeometry(14, 10, 1004, 454);
constexpr QRect CloseGeometry(924, 488, 94, 31);

} // namespace

TfHelp::TfHelp(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("2D Trelmaris Simulation"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientSize);
    move(266, 152);

    memoHelp = new QPlainTextEdit(QStringLiteral("memoHelp"), this);
    memoHelp->setGeometry(MemoGeometry);
    // Fixed pitch, so that the tables of the technical notes line up.
    QFont textFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    textFont.setPixelSize(15);
    memoHelp->setFont(textFont);
    memoHelp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memoHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoHelp->setFocusPolicy(Qt::ClickFocus);
    // The text is there to be read, and nothing typed into it would be kept; it keeps its
    // caret for the keys that select, and copying works. (An editable text box of Qt 6.4
    // also crashes on a paste where nothing owns the clipboard or the selection.)
    memoHelp->setReadOnly(true);
    memoHelp->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memoHelp->setAccessibleName(QStringLiteral("Help text"));

    btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setGeometry(CloseGeometry);
    btClose->setAutoDefault(false);
    ConnectClick(btClose, this, &TfHelp::btCloseClick);

    new TScreenFit(this, [this](QSize size) {
        // Where the screen can't hold the window, the text box gives up the room it lacks,
        // and Close keeps its place at the bottom right corner.
        const QSize less = ClientSize - size;
        memoHelp->resize(MemoGeometry.size() - less);
        btClose->move(CloseGeometry.topLeft() - QPoint(less.width(), less.height()));
    });
}

void TfHelp::btCloseClick(QObject*)
{
    close();
}

void TfHelp::keyPressEvent(QKeyEvent* event)
{
    // The text box is no tab stop, so the keys that page through a text come here from
    // Close; the box handles them itself once clicked into. Escape closes, as in a box.
    QScrollBar* rows = memoHelp->verticalScrollBar();
    if (event->matches(QKeySequence::Cancel))
        close();
    else if (event->matches(QKeySequence::MoveToNextPage))
        rows->triggerAction(QAbstractSlider::SliderPageStepAdd);
    else if (event->matches(QKeySequence::MoveToPreviousPage))
        rows->triggerAction(QAbstractSlider::SliderPageStepSub);
    else if (event->matches(QKeySequence::MoveToEndOfDocument))
        rows->triggerAction(QAbstractSlider::SliderToMaximum);
    else if (event->matches(QKeySequence::MoveToStartOfDocument))
        rows->triggerAction(QAbstractSlider::SliderToMinimum);
    else
        QWidget::keyPressEvent(event);
}

namespace {

// Help texts run to some ten thousand bytes; a file past a mebibyte is none.
constexpr qint64 MaxTextBytes = 1024 * 1024;

[[noreturn]] void FailToOpen(const QString& fileName, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason).toStdString());
}

[[noreturn]] void FailToOpen(const QString& fileName, int error)
{
    FailToOpen(fileName, qt_error_string(error));
}

[[noreturn]] void FailTooLarge(const QString& fileName)
{
    FailToOpen(fileName, QStringLiteral("The file is too large: help texts are limited to "
                                        "1 MiB (%1 bytes)").arg(MaxTextBytes));
}

// Refuses what can't be read as a help text: anything but a plain file (a FIFO would hold
// the program up until something writes to it, a device may never end) and a file past
// the limit.
void CheckFile(const QString& fileName, const struct stat& info)
{
    // A folder in Qt's own words, as the box has always put it.
    if (S_ISDIR(info.st_mode))
        FailToOpen(fileName, QStringLiteral("file to open is a directory"));
    if (S_ISFIFO(info.st_mode))
        FailToOpen(fileName, QStringLiteral("The file is a named pipe (FIFO), not a plain file"));
    if (S_ISSOCK(info.st_mode))
        FailToOpen(fileName, QStringLiteral("The file is a socket, not a plain file"));
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        FailToOpen(fileName, QStringLiteral("The file is a device, not a plain file"));
    if (!S_ISREG(info.st_mode))
        FailToOpen(fileName, QStringLiteral("The file is not a plain file"));
    if (info.st_size > MaxTextBytes)
        FailTooLarge(fileName);
}

// Reads a plain file whole, or throws naming it. Its type is checked before it is opened,
// and opened without waiting, so that a FIFO put in its place meanwhile can't block either;
// what was opened is checked again.
QByteArray ReadFile(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        FailToOpen(fileName, errno);
    CheckFile(fileName, info);
    const int handle = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        FailToOpen(fileName, errno);
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        FailToOpen(fileName, file.errorString());
    }
    if (::fstat(handle, &info) != 0)
        FailToOpen(fileName, errno);
    CheckFile(fileName, info);
    // One byte past the limit, so that a file growing meanwhile is refused, not cut.
    const QByteArray bytes = file.read(MaxTextBytes + 1);
    if (file.error() != QFileDevice::NoError)
        FailToOpen(fileName, file.errorString());
    if (bytes.size() > MaxTextBytes)
        FailTooLarge(fileName);
    return bytes;
}

} // namespace

QString LoadTextLines(const QString& fileName)
{
    QString text = QString::fromUtf8(ReadFile(fileName));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The break that ends the last line starts no new one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

namespace {

// Qt's wrapping looks for a place to break a row before it breaks one anywhere, and for a
// run between two such places wider than a row it scans the rest of the run at every row:
// a line of 1 MiB without one takes minutes. Rows break anywhere in a text holding a run
// far longer than any word a person writes; every other text keeps its words whole.
constexpr qsizetype LongestWord = 1000;

// Hangul jamo, compatibility jamo, jamo extended A, syllables and jamo extended B.
bool IsHangul(char16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF);
}

// The places are those of Unicode's line breaking rules (UAX #14), where not every space is
// one: a no-break space (U+00A0, U+202F, U+2007) or a word joiner is none. Qt 6.4 also breaks
// at the other spaces where the rules keep them (" ,"); counting the rules' places only, a run
// is never taken for shorter than Qt sees it. Qt lays Korean out as a language that breaks at
// spaces, its syllables and letters as Latin letters, where the rules' default breaks between
// any two syllables.
bool HasLongWord(QString text)
{
    for (QChar& c : text)
        if (IsHangul(c.unicode()))
            c = QLatin1Char('a');
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
        if (next - last > LongestWord)
            return true;
        last = next;
    }
    return false;
}

// Qt finds the places to break Thai with a dictionary whose search takes time growing with
// the square of a run it finds no word in: a line of 1 MiB of one letter takes seconds. The
// text's characters and breaks are found in a copy whose Thai letters are Latin ones and
// whose Thai marks are a Latin mark, which make the same characters; a run of Thai letters
// counts as one word, as it does where Qt has no dictionary.
QString WithoutThaiWords(QString text)
{
    for (QChar& c : text) {
        if (c.script() != QChar::Script_Thai)
            continue;
        // SARA AM spaces as a letter, yet joins the letter before it as a mark does.
        const bool mark = c.isMark() || c.unicode() == 0x0E33;
        c = mark ? QChar(0x0301) : QChar(QLatin1Char('a'));
    }
    return text;
}

// Each line is a block of the text box's document, and a million short lines take seconds
// to set in it; help texts run to a few hundred.
constexpr qsizetype MaxLines = 100000;

// Shaping places each combining mark of a character against the marks before it: a letter
// under half a million marks takes seconds to lay out, and letters of a few thousand marks
// each take longer still over the same bytes. No script needs more than a few code points
// for one character (an emoji family with skin tones has 11).
constexpr qsizetype LongestCharacter = 32;

qsizetype CodePoints(QStringView text)
{
    qsizetype lowSurrogates = 0;
    for (const QChar c : text)
        lowSurrogates += c.isLowSurrogate() ? 1 : 0;
    return text.size() - lowSurrogates;
}

// Refuses, as one too large, a text the text box would take seconds to lay out: one of too
// many lines, or with a character of too many code points, whose line it names.
void CheckLayoutCost(const QString& fileName, const QString& text)
{
    if (text.count(QLatin1Char('\n')) >= MaxLines)
        FailToOpen(fileName, QStringLiteral("The text has more than %1 lines: help texts are "
                                            "limited to %1 lines").arg(MaxLines));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype last = 0;
    for (qsizetype next = characters.toNextBoundary(); next >= 0; next = characters.toNextBoundary()) {
        const QStringView character = QStringView(text).mid(last, next - last);
        if (character.size() > LongestCharacter && CodePoints(character) > LongestCharacter) {
            const qsizetype line = QStringView(text).left(last).count(QLatin1Char('\n')) + 1;
            FailToOpen(fileName, QStringLiteral("Line %1 holds a character of more than %2 code "
                                                "points, a letter with its combining marks or a "
                                                "joined sequence: help texts are limited to %2 "
                                                "per character").arg(line).arg(LongestCharacter));
        }
        last = next;
    }
}

bool NothingNamed(const QString& fileName)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(fileName).constData(), &info) != 0 && errno == ENOENT;
}

// The working folder's file; where it has nothing of that name at all, the copy installed
// with the program, in <prefix>/share/trelmaris beside <prefix>/bin. A program in a build
// tree has no such folder, so it never reads an installed copy.
QString HelpFileName(const QString& fileName)
{
    if (!NothingNamed(fileName))
        return fileName;
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                              QStringLiteral("/../share/trelmaris/") + fileName);
    return NothingNamed(installed) ? fileName : installed;
}

void OpenHelpText(const QString& fileName)
{
    if (fHelp->isVisible()) {
        fHelp->close();
        return;
    }
    fHelp->memoHelp->clear();
    const QString name = HelpFileName(fileName);
    const QString text = LoadTextLines(name);
    const QString breaking = WithoutThaiWords(text);
    CheckLayoutCost(name, breaking);
    fHelp->memoHelp->setWordWrapMode(HasLongWord(breaking) ? QTextOption::WrapAnywhere
                                                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    fHelp->memoHelp->setPlainText(text);
    fHelp->show();
    fHelp->raise();
    fHelp->activateWindow();
}

} // namespace

void TfOrbits::mHelpHelpClick(QObject*)
{
    OpenHelpText(QStringLiteral("help.txt"));
}

void TfOrbits::mHelpTechnicalClick(QObject*)
{
    OpenHelpText(QStringLiteral("info.txt"));
}

void TfOrbits::mHelpAboutClick(QObject*)
{
    ShowMessage(QStringLiteral("About \"Trelmaris\""), AboutText, TMessageKind::Information);
}
