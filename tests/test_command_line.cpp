// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "closed_pipe.h"

#include "trelmaris_version.h"

#include <QProcess>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The program's command line, run as a user runs it: the built executable in its own
// process, with and without a display. Help, version and a bad command line need no
// display; Qt's own options reach Qt; a display, a platform or a scale that can't be used
// ends the start with one line of the program's, after Qt's message where Qt has one.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutWindow_data();
    void answersWithoutWindow();
    void answersThatCannotBeWritten_data();
    void answersThatCannotBeWritten();
    void unusableWindowSystem_data();
    void unusableWindowSystem();
    void silentDisplay_data();
    void silentDisplay();
    void qtOptionsReachQt_data();
    void qtOptionsReachQt();
};

namespace {

// NAME=value sets a variable for the program, NAME alone removes it. Qt's platform and the
// displays are removed unless a row sets them, so the caller's session changes nothing.
QProcessEnvironment ProgramEnvironment(const QStringList& changes)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    for (const QString& change : changes) {
        const qsizetype equals = change.indexOf(QLatin1Char('='));
        if (equals < 0)
            environment.remove(change);
        else
            environment.insert(change.left(equals), change.mid(equals + 1));
    }
    return environment;
}

void StartProgram(QProcess& program, const QStringList& arguments, const QStringList& environment)
{
    program.setProcessEnvironment(ProgramEnvironment(environment));
    program.start(QStringLiteral(TRELMARIS_PROGRAM), arguments);
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
}

const QString Usage = QStringLiteral("Usage: trelmaris [options]\n");

// Where an answer to --help or --version goes and is lost.
enum class TLostOutput { FullDisk, ClosedPipe, Closed };
// An X display that accepts connections and never answers: a listening socket that no one
// reads, where libxcb looks for display :N first (the abstract socket of
// /tmp/.X11-unix/XN). It takes the first number from 4700 on that no server holds.
class TSilentDisplay {
public:
    TSilentDisplay()
    {
        for (int number = 4700; number < 4800 && Socket < 0; ++number) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());  // sun_path[0] = 0: abstract
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                ::listen(socket, 8) == 0) {
                Socket = socket;
                Number = number;
            } else {
                ::close(socket);
            }
        }
    }
    ~TSilentDisplay()
    {
        if (Socket >= 0)
            ::close(Socket);
    }
    TSilentDisplay(const TSilentDisplay&) = delete;
    TSilentDisplay& operator=(const TSilentDisplay&) = delete;

    bool IsListening() const { return Socket >= 0; }
    QString Name() const { return QStringLiteral(":%1").arg(Number); }

private:
    int Socket = -1;
    int Number = 0;
};

} // namespace

Q_DECLARE_METATYPE(TLostOutput)

void TestCommandLine::answersWithoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");      // standard output begins with this
    QTest::addColumn<QString>("errorLine");   // the first line of standard error
    QTest::addColumn<bool>("usageFollows");   // and the usage after it

    const QString version = QStringLiteral("trelmaris " TRELMARIS_VERSION "\n");
    const QStringList none;
    const QStringList unreachable{QStringLiteral("DISPLAY=:4711")};
    const QStringList garbage{QStringLiteral("DISPLAY=garbage")};

    QTest::newRow("--help without a display") << QStringList{"--help"} << none << 0 << Usage << "" << false;
    QTest::newRow("-h with an unreachable display") << QStringList{"-h"} << unreachable << 0 << Usage << "" << false;
    QTest::newRow("--version without a display") << QStringList{"--version"} << none << 0 << version << "" << false;
    QTest::newRow("-v with a garbled display") << QStringList{"-v"} << garbage << 0 << version << "" << false;
    QTest::newRow("--help after a Qt option") << QStringList{"-platform", "xcb", "--help"} << unreachable << 0 << Usage << "" << false;

    QTest::newRow("unknown option") << QStringList{"--bogus"} << unreachable << 2 << ""
                                    << "trelmaris: Unknown option 'bogus'." << true;
    QTest::newRow("unknown single-dash word") << QStringList{"-xyz"} << none << 2 << ""
                                              << "trelmaris: Unknown option 'xyz'." << true;
    QTest::newRow("a bad option beats --help") << QStringList{"--help", "--bogus"} << none << 2 << ""
                                               << "trelmaris: Unknown option 'bogus'." << true;
    QTest::newRow("Qt option without its value") << QStringList{"-platform"} << none << 2 << ""
                                                 << "trelmaris: Missing value after '-platform'." << true;
    QTest::newRow("a file name") << QStringList{"help.txt"} << unreachable << 2 << ""
                                 << "trelmaris: Unexpected argument 'help.txt': the program takes no file or other argument."
                                 << true;
    QTest::newRow("an argument after Qt's options") << QStringList{"-style", "Fusion", "extra"} << none << 2 << ""
                                                    << "trelmaris: Unexpected argument 'extra': the program takes no file or other argument."
                                                    << true;
}

void TestCommandLine::answersWithoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errorLine);
    QFETCH(bool, usageFollows);

    QProcess program;
    StartProgram(program, arguments, environment);
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // no abort, no core dump
    QCOMPARE(program.exitCode(), status);

    if (output.isEmpty())
        QCOMPARE(out, QString());
    else
        QVERIFY2(out.startsWith(output), qPrintable(out));
    if (status == 0) {
        QCOMPARE(err, QString());
    } else if (usageFollows) {
        const qsizetype lineEnd = err.indexOf(QLatin1Char('\n'));
        QCOMPARE(err.left(lineEnd), errorLine);
        QVERIFY2(err.mid(lineEnd + 1).startsWith(Usage), qPrintable(err));
    } else {
        QCOMPARE(err, errorLine);  // the one line, nothing else
    }
    if (arguments.contains(QStringLiteral("--help")) && status == 0) {
        QVERIFY(out.contains(QStringLiteral("--version")));
        QVERIFY(out.contains(QStringLiteral("-platform")));
    }
}

void TestCommandLine::answersThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<TLostOutput>("output");
    QTest::addColumn<QString>("error");
    const QString full = QStringLiteral("trelmaris: the %1 could not be written: No space left on device\n");
    QTest::newRow("--help to a full disk") << "--help" << TLostOutput::FullDisk << full.arg("help");
    QTest::newRow("--version to a full disk") << "--version" << TLostOutput::FullDisk << full.arg("version");
    // The reader stopped reading; nothing to say.
    QTest::newRow("--help to a closed pipe") << "--help" << TLostOutput::ClosedPipe << "";
    QTest::newRow("--version to a closed pipe") << "--version" << TLostOutput::ClosedPipe << "";
    // Asked for and not given: the closed stream is not made /dev/null before the answer.
    const QString closed = QStringLiteral("trelmaris: the %1 could not be written: Bad file descriptor\n");
    QTest::newRow("--help to a closed standard output") << "--help" << TLostOutput::Closed << closed.arg("help");
    QTest::newRow("--version to a closed standard output") << "--version" << TLostOutput::Closed
                                                           << closed.arg("version");
}

// Help or version that doesn't reach its reader is no success.
void TestCommandLine::answersThatCannotBeWritten()
{
    QFETCH(QString, option);
    QFETCH(TLostOutput, output);
    QFETCH(QString, error);
    if (output == TLostOutput::FullDisk && !QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    TClosedPipe pipe;
    QVERIFY(pipe.IsOpen());
    QProcess program;
    switch (output) {
    case TLostOutput::FullDisk:
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        break;
    case TLostOutput::ClosedPipe:
        pipe.Attach(program);
        break;
    case TLostOutput::Closed:
        program.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
        break;
    }
    StartProgram(program, {option}, {});
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // not ended by SIGPIPE
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), error);
}

void TestCommandLine::unusableWindowSystem_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("qtSays");     // Qt's message holds this; empty where Qt says nothing
    QTest::addColumn<QString>("errorLine");  // the program's one line, the last of standard error

    const QString failed = QStringLiteral("trelmaris: the window system could not be started.\n");
    const QString noPlugin = QStringLiteral("Could not find the Qt platform plugin \"%1\"");
    QTest::newRow("-platform nosuch") << QStringList{"-platform", "nosuch"} << QStringList{}
                                      << noPlugin.arg("nosuch") << failed;
    QTest::newRow("QT_QPA_PLATFORM=nosuch") << QStringList{} << QStringList{"QT_QPA_PLATFORM=nosuch"}
                                            << noPlugin.arg("nosuch") << failed;
    QTest::newRow("a list of no platforms, with options")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=nosuch;alsonot:size=3"} << noPlugin.arg("alsonot")
        << failed;
    QTest::newRow("-platform nosuch over a good QT_QPA_PLATFORM")
        << QStringList{"-platform", "nosuch"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
        << noPlugin.arg("nosuch") << failed;

    const QString noDisplay = QStringLiteral("could not connect to display %1\n");
    QTest::newRow("DISPLAY unset") << QStringList{} << QStringList{} << noDisplay.arg("") << failed;
    QTest::newRow("DISPLAY empty") << QStringList{} << QStringList{"DISPLAY="} << noDisplay.arg("") << failed;
    QTest::newRow("DISPLAY=:4711, no server") << QStringList{} << QStringList{"DISPLAY=:4711"}
                                              << noDisplay.arg(":4711") << failed;
    QTest::newRow("DISPLAY=garbage") << QStringList{} << QStringList{"DISPLAY=garbage"}
                                     << noDisplay.arg("garbage") << failed;
    QTest::newRow("-display :4711 over DISPLAY") << QStringList{"-display", ":4711"}
                                                 << QStringList{"DISPLAY=garbage"} << noDisplay.arg(":4711")
                                                 << failed;
    QTest::newRow("-platform xcb, DISPLAY unset") << QStringList{"-platform", "xcb"} << QStringList{}
                                                  << noDisplay.arg("") << failed;
    QTest::newRow("QT_QPA_PLATFORM=xcb, DISPLAY=:4711")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:4711"} << noDisplay.arg(":4711")
        << failed;

    const QStringList offscreen{"-platform", "offscreen"};
    const QString noScale = QStringLiteral("trelmaris: QT_SCALE_FACTOR=%1 is no scale to show the windows at: "
                                           "give a number from 0.5 to 8, or leave it unset.\n");
    for (const char* factor : {"0", "-1", "1000", "0.4", "8.5", "two", "nan"}) {
        QTest::addRow("QT_SCALE_FACTOR=%s", factor)
            << offscreen << QStringList{"QT_SCALE_FACTOR=" + QString::fromLatin1(factor)} << QString()
            << noScale.arg(factor);
    }
    // One factor a screen, in the screens' order or by their names; Qt multiplies it by
    // QT_SCALE_FACTOR.
    const QString noScreenScale = QStringLiteral(
        "trelmaris: QT_SCREEN_SCALE_FACTORS=%1 is no scale to show the windows at: give each screen a "
        "number from 0.5 to 8, alone or after its name (2;1.5 or DP-1=2), or leave it unset.\n");
    for (const char* factors : {"1000", "1e9", "0.01", "0", "-2", "two", "nan", "1;9", "1;;x",
                                "offscreen=0.1", "a=2;b=20", "offscreen="}) {
        QTest::addRow("QT_SCREEN_SCALE_FACTORS=%s", factors)
            << offscreen << QStringList{"QT_SCREEN_SCALE_FACTORS=" + QString::fromLatin1(factors)} << QString()
            << noScreenScale.arg(factors);
    }
    const QString noProduct = QStringLiteral(
        "trelmaris: QT_SCALE_FACTOR=%1 with QT_SCREEN_SCALE_FACTORS=%2 is no scale to show the windows at: "
        "give factors whose product is from 0.5 to 8, or leave one unset.\n");
    QTest::newRow("QT_SCALE_FACTOR=4 with a screen at 4")
        << offscreen << QStringList{"QT_SCALE_FACTOR=4", "QT_SCREEN_SCALE_FACTORS=1;4"} << QString()
        << noProduct.arg("4", "1;4");
    QTest::newRow("QT_SCALE_FACTOR=0.5 with a screen at 0.5")
        << offscreen << QStringList{"QT_SCALE_FACTOR=0.5", "QT_SCREEN_SCALE_FACTORS=offscreen=0.5"} << QString()
        << noProduct.arg("0.5", "offscreen=0.5");

    // A platform that is there but can't start.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqlinuxfb.so"))
        return;
    QTest::newRow("linuxfb without its framebuffer")
        << QStringList{"-platform", "linuxfb:fb=/nonexistent"} << QStringList{}
        << "Cannot create window: no screens available" << failed;
}

// Qt aborts with a core dump where it finds no platform of the name, or its platform can't
// start; at a scale of 0 or below, or a thousand, it shows no window one could use. Qt's
// own message says what it knows, the program's line ends it.
void TestCommandLine::unusableWindowSystem()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, qtSays);
    QFETCH(QString, errorLine);

    QProcess program;
    StartProgram(program, arguments, environment);
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    if (qtSays.isEmpty()) {
        QCOMPARE(err, errorLine);  // the one line, nothing else
        return;
    }
    QVERIFY2(err.contains(qtSays), qPrintable(err));
    QVERIFY2(err.endsWith("\n" + errorLine) && err.count(QStringLiteral("trelmaris:")) == 1, qPrintable(err));
    // Where no platform could start, Qt names those it could, among them the one the tests
    // run on.
    if (!qtSays.startsWith(QStringLiteral("Cannot create window")))
        QVERIFY2(err.contains(QRegularExpression(R"(platform plugins are: (\w[\w-]*, )*offscreen[,.])")),
                 qPrintable(err));
}

void TestCommandLine::silentDisplay_data()
{
    QTest::addColumn<bool>("fromOption");  // -display, else DISPLAY
    QTest::newRow("DISPLAY") << false;
    QTest::newRow("-display") << true;
}

// A display that accepts the connection and never answers holds Qt's start for good; the
// program gives it a few seconds.
void TestCommandLine::silentDisplay()
{
    QFETCH(bool, fromOption);
    const TSilentDisplay display;
    QVERIFY2(display.IsListening(), "no display number was free for the silent display");

    QProcess program;
    if (fromOption)
        StartProgram(program, {"-display", display.Name()}, {"DISPLAY=:4711"});
    else
        StartProgram(program, {}, {"DISPLAY=" + display.Name()});
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
             QStringLiteral("trelmaris: the display \"%1\" named by %2 did not answer within 5 seconds.\n")
                 .arg(display.Name(), fromOption ? "-display" : "DISPLAY"));
}

void TestCommandLine::qtOptionsReachQt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");

    QTest::newRow("-platform offscreen, no display") << QStringList{"-platform", "offscreen"} << QStringList{};
    QTest::newRow("a list of platforms that ends in one there is")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=nosuch;offscreen"};
    QTest::newRow("a platform name in capitals") << QStringList{"-platform", "OFFSCREEN"} << QStringList{};
    for (const char* factor : {"", "0.5", "2", "8"}) {
        QTest::addRow("QT_SCALE_FACTOR=%s", factor)
            << QStringList{"-platform", "offscreen"} << QStringList{"QT_SCALE_FACTOR=" + QString::fromLatin1(factor)};
    }
    for (const char* factors : {"", "2", "0.5;8", "offscreen=1.5", "DP-1=2;HDMI-1=0.5;"}) {
        QTest::addRow("QT_SCREEN_SCALE_FACTORS=%s", factors)
            << QStringList{"-platform", "offscreen"}
            << QStringList{"QT_SCREEN_SCALE_FACTORS=" + QString::fromLatin1(factors)};
    }
    QTest::newRow("QT_SCALE_FACTOR=2 with a screen at 4, 8 in all")
        << QStringList{"-platform", "offscreen"} << QStringList{"QT_SCALE_FACTOR=2", "QT_SCREEN_SCALE_FACTORS=4"};
    QTest::newRow("--platform offscreen with style and direction")
        << QStringList{"--platform", "offscreen", "-style", "Fusion", "-reverse"} << QStringList{};
    QTest::newRow("-style=Fusion, QT_QPA_PLATFORM=offscreen") << QStringList{"-style=Fusion"}
                                                             << QStringList{"QT_QPA_PLATFORM=offscreen"};
    QTest::newRow("QT_QPA_PLATFORM=offscreen beside a dead DISPLAY")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=:4711"};
}

// Qt's options and platform choice pass the program's checks: the program opens its
// windows and keeps running until it is ended.
void TestCommandLine::qtOptionsReachQt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);

    QProcess program;
    StartProgram(program, arguments, environment);
    const bool ended = program.waitForFinished(1500);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(!ended, qPrintable(QStringLiteral("the program ended with status %1: %2").arg(program.exitCode()).arg(err)));
    QVERIFY2(!err.contains(QStringLiteral("trelmaris:")), qPrintable(err));
}

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
