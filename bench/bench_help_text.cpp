// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// Time from "Application help" to the help window on show with its text laid out, or to
// the box that refuses it, for texts up to the 1 MiB the program reads: the shipped text,
// long lines, words joined by no-break spaces and joiners, Korean and Thai without spaces,
// and what a hostile file can hold within the limit (characters of many combining marks
// or joiners, bidi controls, emoji sequences, tabs, empty lines).
// For the texts with a figure in the last two columns a baseline opens the text the same
// way with the text box's wrapping left at Qt's default, which looks for a place to break
// a row before it breaks one anywhere; the program wraps anywhere in a text with a run far
// longer than a word, so the two differ there and nowhere else.
//
// Every figure includes reading and decoding the file, the layout of every row (the
// scroll bar's range needs them all) and showing the window; the text is laid out twice,
// once when set and once when the shown box gets its scroll bar.
//
// Usage: bench_help_text [runs (3)] [part of a text's name]; the baseline runs once per
// text, as it can take minutes. With a name, only the texts whose names hold it are timed.

#include "bench/answer_boxes.h"
#include "bench/median.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

struct TText {
    const char* Name;
    QByteArray Bytes;
    bool Baseline = false;  // also timed with Qt's default wrapping
};

// As many copies of the piece as fit in the limit, after the head.
QByteArray Filled(const QByteArray& piece, const QByteArray& head = QByteArray())
{
    const int limit = 1024 * 1024;
    return head + piece.repeated((limit - head.size()) / piece.size());
}

QByteArray Utf8(char32_t c)
{
    return QStringView(QChar::fromUcs4(c)).toUtf8();
}

std::vector<TText> Texts()
{
    const int limit = 1024 * 1024;
    QByteArray words;
    while (words.size() < limit - 64)
        words += "planets move round the Sun ";
    const QByteArray row = QByteArray(79, 'x') + '\n';
    QFile shipped(QStringLiteral(TRELMARIS_HELP_TEXT));
    const QByteArray help = shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
    const QByteArray nbsp = Utf8(U'\u00A0');
    const QByteArray acute = Utf8(U'\u0301');
    const QByteArray joiner = Utf8(U'\u200D');
    const QByteArray woman = Utf8(U'\U0001F469');
    const QByteArray family = Utf8(U'\U0001F468') + joiner + woman + joiner + Utf8(U'\U0001F467') +
                              joiner + Utf8(U'\U0001F466');
    return {
        {"help.txt as shipped", help, true},
        {"1 MiB of 80-column lines", row.repeated(limit / row.size()), true},
        {"one line of 1 MiB of words", words, true},
        {"one line of 1 MiB less a byte, no space", QByteArray(limit - 1, 'x'), true},
        {"words of 999 letters joined by U+00A0", Filled(QByteArray(999, 'x') + nbsp), true},
        {"words of 999 letters joined by U+202F", Filled(QByteArray(999, 'x') + Utf8(U'\u202F')), true},
        {"words of 999 letters joined by U+2007", Filled(QByteArray(999, 'x') + Utf8(U'\u2007')), true},
        {"words of 999 letters joined by U+2060", Filled(QByteArray(999, 'x') + Utf8(U'\u2060')), true},
        {"words of 999 letters joined by \" ,\"", Filled(QByteArray(999, 'x') + " ,"), true},
        {"words of 3 letters joined by U+00A0", Filled("Sun" + nbsp + "and" + nbsp), true},
        {"words of 1000 letters between spaces", Filled(QByteArray(1000, 'x') + ' '), true},
        {"one letter and 524 000 combining marks", 'a' + acute.repeated(524000)},
        {"letters of 31 marks, one line", Filled('a' + acute.repeated(31))},
        {"letters of 31 marks, 80-column lines", Filled(('a' + acute.repeated(31)).repeated(80) + '\n')},
        {"letters of 31 marks, words", Filled(('a' + acute.repeated(31)).repeated(5) + ' ')},
        {"letters of 32 marks, one line", Filled('a' + acute.repeated(32))},
        {"letters of 4096 marks, one line", Filled('a' + acute.repeated(4096))},
        {"Devanagari consonants of 31 viramas", Filled(Utf8(U'\u0915') + Utf8(U'\u094D').repeated(31))},
        {"Devanagari conjuncts, one line", Filled(Utf8(U'\u0915') + Utf8(U'\u094D'))},
        {"letters of 3 marks, words", Filled("a" + acute + acute + acute + 'e' + acute + ' ')},
        {"one line of zero-width joiners", Filled(joiner, "a")},
        {"women joined by ZWJ, one line", Filled(woman + joiner)},
        {"families of four, one line", Filled(family)},
        {"families of four, words", Filled(family + ' ')},
        {"flags, one line", Filled(Utf8(U'\U0001F1E9') + Utf8(U'\U0001F1EA'))},
        {"nested right-to-left embeddings", Filled(Utf8(U'\u202B') + 'a')},
        {"right-to-left isolates", Filled(Utf8(U'\u2067') + 'a')},
        {"bidi overrides, words", Filled(Utf8(U'\u202E') + "abc " + Utf8(U'\u202C') + "def ")},
        {"Hebrew and Latin words, one line", Filled(Utf8(U'\u05D0') + Utf8(U'\u05D1') + " ab ")},
        {"one line of Hangul leading jamo", Filled(Utf8(U'\u1100'))},
        {"one line of Hangul syllables", Filled(Utf8(U'\uAC00')), true},
        {"one line of Hangul syllables and Latin letters", Filled(Utf8(U'\uAC00') + 'a'), true},
        {"one line of Thai letters", Filled(Utf8(U'\u0E01')), true},
        {"one line of zero-width spaces", Filled(Utf8(U'\u200B'), "a")},
        {"one line of zero-width no-break spaces", Filled(Utf8(U'\uFEFF'), "a")},
        {"one line of Chinese", Filled(Utf8(U'\u4E2D') + Utf8(U'\u6587'))},
        {"one line of 1 MiB of tabs", Filled("\t")},
        {"99 999 empty lines", QByteArray(99999, '\n')},
        {"1 MiB of empty lines", Filled("\n")},
    };
}

void WriteHelpText(const QByteArray& bytes)
{
    QFile file(QStringLiteral("help.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::exit(1);
}

// Waits for the window to show, scrolls to the text's end and returns the time since start.
double ShownAndLaidOut(TClock::time_point start)
{
    QApplication::processEvents();
    QScrollBar* rows = fHelp->memoHelp->verticalScrollBar();
    rows->setValue(rows->maximum());
    QApplication::processEvents();
    const double elapsed = Milliseconds(TClock::now() - start);
    fHelp->close();
    QApplication::processEvents();
    return elapsed;
}

// Opens the text as the menu item does.
double OpenInProgram(const QByteArray& bytes)
{
    WriteHelpText(bytes);
    const TClock::time_point start = TClock::now();
    fOrbits->mHelpHelp->trigger();
    return ShownAndLaidOut(start);
}

// The same, the way the program opened a help text before it chose the wrapping: the text
// box keeps Qt's default.
double OpenInBaseline(const QByteArray& bytes)
{
    WriteHelpText(bytes);
    const TClock::time_point start = TClock::now();
    fHelp->memoHelp->clear();
    fHelp->memoHelp->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    fHelp->memoHelp->setPlainText(LoadTextLines(QStringLiteral("help.txt")));
    fHelp->show();
    return ShownAndLaidOut(start);
}

QtMessageHandler PreviousHandler = nullptr;

// The offscreen platform's notes on what it can't do (raise a window) and the font
// fallback's on fonts without a script's tables are no figures.
void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")) &&
        !message.trimmed().startsWith(QLatin1String("OpenType support missing")))
        PreviousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Headless on a screen the windows fit on, unless told otherwise; set before Qt reads it.
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TRELMARIS_DESIGN_SCREEN, 0);
    const unsigned runs = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 3;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (runs == 0) {
        std::fprintf(stderr, "usage: %s [runs > 0] [part of a text's name]\n", argv[0]);
        return 2;
    }
    PreviousHandler = qInstallMessageHandler(DropPlatformNotes);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallProgramServices();
    unsigned boxes = 0;
    AnswerBoxesAtOnce(boxes);
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;

    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    std::printf("%-46s %10s %8s %12s %8s\n", "text", "program", "", "Qt default", "ratio");
    TProgramWindows windows;
    OpenInProgram("warm-up\n");
    unsigned refused = 0;
    for (const TText& text : Texts()) {
        if (!QString::fromUtf8(text.Name).contains(only))
            continue;
        std::vector<double> times;
        const unsigned boxesBefore = boxes;
        for (unsigned run = 0; run < runs; ++run)
            times.push_back(OpenInProgram(text.Bytes));
        const bool shown = boxes == boxesBefore;
        const double program = Median(times);
        std::printf("%-46s %7.0f ms %-8s", text.Name, program, shown ? "shown" : "refused");
        if (text.Baseline) {
            const double baseline = OpenInBaseline(text.Bytes);
            std::printf(" %9.0f ms %7.1fx", baseline, baseline / program);
        }
        std::printf("\n");
        std::fflush(stdout);
        refused += shown ? 0 : 1;
        // A text the program shows must open the same way every time.
        if (!shown && boxes - boxesBefore != runs)
            return 1;
    }
    std::printf("%u text(s) refused\n", refused);
    return 0;
}
