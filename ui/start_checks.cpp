// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/start_checks.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exit statuses besides EXIT_SUCCESS: a start that can't go on, or an answer that could not
// be written (EXIT_FAILURE), and a bad command line.
constexpr int BadUsage = 2;

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Prints the help or the version, which the caller asked for: a failed write (a full disk)
// is said on standard error, and a closed pipe ends the program quietly, both with
// EXIT_FAILURE.
int PrintAnswer(const char* what, const QString& text)
{
    std::signal(SIGPIPE, SIG_IGN);
    const QByteArray bytes = text.toLocal8Bit();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == std::size_t(bytes.size()) &&
        std::fflush(stdout) == 0)
        return EXIT_SUCCESS;
    const int error = errno;
    if (error != EPIPE)
        std::fprintf(stderr, "trelmaris: the %s could not be written: %s\n", what,
                     error != 0 ? std::strerror(error) : "write error");
    return EXIT_FAILURE;
}

// The options Qt documents for windowed programs. QGuiApplication, QApplication and the X11
// plugin take them out of the arguments when the application object is made; the program
// only lets them past its own check for unknown options.
struct TQtOption {
    const char* Name;
    const char* ValueName;  // nullptr for a switch
};
constexpr TQtOption QtOptions[] = {
    {"platform", "name"}, {"platformpluginpath", "path"}, {"platformtheme", "name"},
    {"plugin", "plugin"}, {"qmljsdebugger", "port"}, {"qwindowgeometry", "geometry"},
    {"qwindowicon", "icon"}, {"qwindowtitle", "title"}, {"reverse", nullptr},
    {"session", "session"}, {"display", "display"}, {"geometry", "geometry"},
    {"style", "style"}, {"stylesheet", "file"}, {"widgetcount", nullptr},
};

// What the command line asks for before any window: the options checked, help and version
// printed. Returns the exit status when the program ends here.
std::optional<int> ReadCommandLine(int argc, char* argv[], QCommandLineParser& parser)
{
    // Without an application object the parser doesn't know the program's name.
    auto usage = [&parser] {
        return parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("trelmaris"));
    };
    parser.setApplicationDescription(QStringLiteral(
        "Animated simulation of the planets moving round the Sun under Newtonian gravity.\n"
        "Without options it opens the main window. Qt's options for windowed programs\n"
        "(-platform, -display, -style, -reverse, ...) are accepted as well."));
    // Qt's options are single-dash words ("-platform offscreen"), not bundled letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    for (const TQtOption& qtOption : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qtOption.Name), QString(),
                                  QString::fromLatin1(qtOption.ValueName ? qtOption.ValueName : ""));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1': the program takes no file or other argument.")
                    .arg(parser.positionalArguments().constFirst());
    if (!error.isEmpty()) {
        Print(stderr, QStringLiteral("trelmaris: %1\n").arg(error) + usage());
        return BadUsage;
    }
    if (parser.isSet(help))
        return PrintAnswer("help", usage());
    if (parser.isSet(version))
        return PrintAnswer("version", QStringLiteral("trelmaris %1\n")
                                          .arg(QCoreApplication::applicationVersion()));
    return std::nullopt;
}

// Opens each of descriptors 0-2 that is closed on /dev/null. Otherwise the next file or
// connection opened takes a standard stream's place: the X connection becomes standard
// error, and Qt's first warning goes into it.
std::optional<int> OpenStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor, this one: those below it are open.
        if (::open("/dev/null", O_RDWR) != stream) {
            std::fprintf(stderr, "trelmaris: /dev/null could not be opened for a closed standard "
                                 "stream: %s\n", std::strerror(errno));
            return EXIT_FAILURE;
        }
    }
    return std::nullopt;
}

// The scales the windows can be shown at: below half size their texts can't be read, and
// past eight times a screen holds a corner of the main window. Qt takes any number,
// 0 and below included, and ignores what is no number.
constexpr double LeastScale = 0.5;
constexpr double GreatestScale = 8;

bool UsableScale(double factor)
{
    return factor >= LeastScale && factor <= GreatestScale;  // false for NaN
}

// The bounds are written as the variables take them, with a '.' in every locale.
std::optional<int> RefuseScale(const QString& setting, const QString& advice)
{
    Print(stderr, QStringLiteral("trelmaris: %1 is no scale to show the windows at: %2.\n")
                      .arg(setting, advice.arg(QString::number(LeastScale), QString::number(GreatestScale))));
    return EXIT_FAILURE;
}

// Returns the exit status when QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS holds no usable
// scale. The second gives each screen a factor, in the screens' order or by their names
// ("1;2", "DP-1=1;HDMI-1=2"), and Qt multiplies it by the first.
std::optional<int> CheckScaleFactors()
{
    const QByteArray global = qgetenv("QT_SCALE_FACTOR");
    double globalFactor = 1;  // unset or empty, as Qt reads it
    if (!global.isEmpty()) {
        bool number = false;
        globalFactor = global.toDouble(&number);
        if (!number || !UsableScale(globalFactor))
            return RefuseScale("QT_SCALE_FACTOR=" + QString::fromLocal8Bit(global),
                               QStringLiteral("give a number from %1 to %2, or leave it unset"));
    }
    const QByteArray screens = qgetenv("QT_SCREEN_SCALE_FACTORS");
    for (const QByteArray& entry : screens.split(';')) {
        if (entry.isEmpty())
            continue;
        const qsizetype equals = entry.lastIndexOf('=');
        bool number = false;
        const double factor = (equals > 0 ? entry.mid(equals + 1) : entry).toDouble(&number);
        const QString setting = "QT_SCREEN_SCALE_FACTORS=" + QString::fromLocal8Bit(screens);
        if (!number || !UsableScale(factor))
            return RefuseScale(setting, QStringLiteral("give each screen a number from %1 to %2, "
                                                       "alone or after its name (2;1.5 or DP-1=2), or leave it unset"));
        if (!UsableScale(globalFactor * factor))
            return RefuseScale("QT_SCALE_FACTOR=" + QString::fromLocal8Bit(global) + " with " + setting,
                               QStringLiteral("give factors whose product is from %1 to %2, or leave one unset"));
    }
    return std::nullopt;
}

// Where the session has no bus, Qt's D-Bus library launches one for the X display
// (dbus-launch), which writes under ~/.dbus and outlives the program. The library looks
// for the session's bus in DBUS_SESSION_BUS_ADDRESS, then for the socket
// $XDG_RUNTIME_DIR/bus of the user's own; where neither is there, it is given "disabled:",
// the address that turns the session bus off in GLib and is of no kind the library can
// connect to, so it launches nothing. No bus means no screen reader listening on one.
void LeaveSessionBusUnlaunched()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (!runtime.isEmpty() && ::lstat((runtime + "/bus").constData(), &bus) == 0 &&
        S_ISSOCK(bus.st_mode) && bus.st_uid == ::getuid())
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// How long an X server may take to answer a connection. One across a network answers well
// within it; Qt waits for one that accepted the connection and never answers without end.
constexpr std::chrono::seconds DisplayAnswerLimit{5};

// Whether the X server answers a connection (with its setup or a refusal) within the
// limit. What the answer says is Qt's to report.
bool DisplayAnswers(const QByteArray& display)
{
    const auto answered = std::make_shared<std::promise<void>>();
    std::future<void> answer = answered->get_future();
    // Left waiting on a server that never answers: the program ends without it.
    std::thread([display, answered] {
        xcb_disconnect(xcb_connect(display.constData(), nullptr));
        answered->set_value();
    }).detach();
    return answer.wait_for(DisplayAnswerLimit) == std::future_status::ready;
}

// Returns the exit status when the X display that Qt is going to open does not answer.
// Other platforms (offscreen, Wayland, ...) are left to Qt.
std::optional<int> CheckDisplayAnswers(const QCommandLineParser& parser)
{
    const QString platform = parser.isSet(QStringLiteral("platform"))
                                 ? parser.value(QStringLiteral("platform"))
                                 : qEnvironmentVariable("QT_QPA_PLATFORM");
    // Qt tries the plugins of a ';' list in turn; a name may carry options after a ':'.
    const QString firstPlatform = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    const bool x11 = firstPlatform.isEmpty() ? qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                             : firstPlatform == QLatin1String("xcb");
    const bool fromOption = parser.isSet(QStringLiteral("display"));
    const QByteArray display = fromOption ? parser.value(QStringLiteral("display")).toLocal8Bit()
                                          : qgetenv("DISPLAY");
    if (!x11 || display.isEmpty() || DisplayAnswers(display))
        return std::nullopt;
    Print(stderr, QStringLiteral("trelmaris: the display \"%1\" named by %2 did not answer within %3 seconds.\n")
                      .arg(QString::fromLocal8Bit(display),
                           fromOption ? QStringLiteral("-display") : QStringLiteral("DISPLAY"),
                           QString::number(DisplayAnswerLimit.count())));
    return EXIT_FAILURE;
}

QtMessageHandler QtHandler = nullptr;

// Qt's messages as Qt prints them; after a fatal one, which would abort, the program's line.
void EndFailedStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtHandler(type, context, message);
    if (type != QtFatalMsg)
        return;
    std::fputs("trelmaris: the window system could not be started.\n", stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

std::optional<int> CheckStart(int argc, char* argv[])
{
    QCommandLineParser parser;
    if (const std::optional<int> status = ReadCommandLine(argc, argv, parser))
        return status;
    if (const std::optional<int> status = OpenStandardStreams())
        return status;
    if (const std::optional<int> status = CheckScaleFactors())
        return status;
    LeaveSessionBusUnlaunched();
    return CheckDisplayAnswers(parser);
}

void BeginWindowSystemStart()
{
    QtHandler = qInstallMessageHandler(EndFailedStart);
}

void EndWindowSystemStart()
{
    qInstallMessageHandler(QtHandler);
}
