// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/program.h"

#include "physics/body.h"
#include "ui/auto_size_label.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/orbit_view.h"
#include "ui/message_box.h"

#include "trelmaris_version.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

TProgramWindows::TProgramWindows(const TFastPaths& paths)
{
    Orbits = std::make_unique<TfOrbits>(paths);
    fOrbits = Orbits.get();
    // The orbit view belongs to the main window. The help window stays a window of its own,
    // which may fall behind the main window while both are used.
    Draw = std::make_unique<TfDraw>(fOrbits, paths);
    fDraw = Draw.get();
    Help = std::make_unique<TfHelp>();
    fHelp = Help.get();
}

TProgramWindows::~TProgramWindows()
{
    // The windows go in reverse order; a handler that outlives them finds no window.
    Help.reset();
    fHelp = nullptr;
    Draw.reset();
    fDraw = nullptr;
    Orbits.reset();
    fOrbits = nullptr;
}

namespace {

// Roles for the controls Qt only knows as plain widgets: the painted picture and markers
// of the orbit view are graphics, the help window is a window; and the labels whose
// caption changes every frame.
QAccessibleInterface* ProgramAccessible(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (dynamic_cast<TImage*>(widget) || dynamic_cast<TShape*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (dynamic_cast<TfHelp*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (auto* label = dynamic_cast<TAutoSizeLabel*>(widget))
        return new TAutoSizeLabelAccessible(label);
    return nullptr;
}

// Exit statuses besides EXIT_SUCCESS: no window system to show the windows on, or an
// answer that could not be written (EXIT_FAILURE), and a bad command line.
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

// The keys of the platform plugins in a folder, as their metadata names them; reading it
// loads no plugin.
QStringList PlatformKeys(const QString& folder)
{
    QStringList keys;
    const QDir plugins(folder);
    for (const QString& name : plugins.entryList(QDir::Files)) {
        const QString file = plugins.filePath(name);
        if (!QLibrary::isLibrary(file))
            continue;
        const QJsonObject metaData = QPluginLoader(file).metaData();
        const QString kind = metaData.value(QLatin1String("IID")).toString();
        if (!kind.contains(QLatin1String("QPlatformIntegrationFactoryInterface")))
            continue;
        const QJsonObject plugin = metaData.value(QLatin1String("MetaData")).toObject();
        for (const QJsonValue key : plugin.value(QLatin1String("Keys")).toArray())
            keys << key.toString();
    }
    return keys;
}

// The platforms Qt can find: in the folder that -platformpluginpath or
// QT_QPA_PLATFORM_PLUGIN_PATH names, and in the platforms folder of each of its plugin
// folders.
QStringList AvailablePlatforms(const QCommandLineParser& parser)
{
    const QString pluginPath = parser.isSet(QStringLiteral("platformpluginpath"))
                                   ? parser.value(QStringLiteral("platformpluginpath"))
                                   : qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    QStringList folders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath)
            << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QStringList platforms;
    if (!pluginPath.isEmpty()) {
        platforms << PlatformKeys(pluginPath);
        folders << pluginPath;
    }
    for (const QString& folder : folders)
        platforms << PlatformKeys(folder + QStringLiteral("/platforms"));
    platforms.sort(Qt::CaseInsensitive);
    platforms.removeDuplicates();
    return platforms;
}

// Qt aborts with a core dump when no platform plugin of the name it is given exists; name
// the ones that do instead. Returns the exit status when none of the names is a platform.
std::optional<int> CheckPlatform(const QCommandLineParser& parser)
{
    const bool fromOption = parser.isSet(QStringLiteral("platform"));
    const QString platform = fromOption ? parser.value(QStringLiteral("platform"))
                                        : qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        return std::nullopt;
    const QStringList available = AvailablePlatforms(parser);
    // Qt tries the plugins of a ';' list in turn, by names in any case; a name may carry
    // options after a ':'.
    for (const QString& entry : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (available.contains(entry.section(QLatin1Char(':'), 0, 0), Qt::CaseInsensitive))
            return std::nullopt;
    }
    const QString source = fromOption ? QStringLiteral("-platform") : QStringLiteral("QT_QPA_PLATFORM");
    const QString names = available.isEmpty() ? QStringLiteral("none") : available.join(QStringLiteral(", "));
    Print(stderr, QStringLiteral("trelmaris: there is no Qt platform \"%1\" (named by %2); the "
                                 "platforms available are: %3.\n").arg(platform, source, names));
    return EXIT_FAILURE;
}

// The scales the windows can be shown at: below half size their texts can't be read, and
// past eight times a screen holds a corner of the main window. Qt takes any number,
// 0 and below included, and ignores what is no number.
constexpr double LeastScale = 0.5;
constexpr double GreatestScale = 8;

// Returns the exit status when QT_SCALE_FACTOR holds no usable scale.
std::optional<int> CheckScaleFactor()
{
    const QByteArray value = qgetenv("QT_SCALE_FACTOR");
    if (value.isEmpty())
        return std::nullopt;  // unset, as Qt reads it
    bool number = false;
    const double factor = value.toDouble(&number);
    if (number && factor >= LeastScale && factor <= GreatestScale)
        return std::nullopt;
    std::fprintf(stderr, "trelmaris: QT_SCALE_FACTOR=%s is no scale to show the windows at: "
                         "give a number from %g to %g, or leave it unset.\n",
                 value.constData(), LeastScale, GreatestScale);
    return EXIT_FAILURE;
}

// Qt aborts with a plugin error when its X11 plugin can't open the display; say plainly what
// is missing instead. Other platforms (offscreen, Wayland, ...) are left to Qt. Returns
// the exit status when there is no display to open.
std::optional<int> CheckDisplay(const QCommandLineParser& parser)
{
    const QString platform = parser.isSet(QStringLiteral("platform"))
                                 ? parser.value(QStringLiteral("platform"))
                                 : qEnvironmentVariable("QT_QPA_PLATFORM");
    // Qt tries the plugins of a ';' list in turn; a name may carry options after a ':'.
    const QString firstPlatform = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    const bool x11 = firstPlatform.isEmpty() ? qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                             : firstPlatform == QLatin1String("xcb");
    if (!x11)
        return std::nullopt;

    const bool fromOption = parser.isSet(QStringLiteral("display"));
    const QByteArray display = fromOption ? parser.value(QStringLiteral("display")).toLocal8Bit()
                                          : qgetenv("DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "trelmaris: no display to open the window on (DISPLAY is not set); "
                             "run it under xvfb-run to host the window without a screen.\n");
        return EXIT_FAILURE;
    }
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error != 0) {
        const char* reason = error == XCB_CONN_CLOSED_PARSE_ERR
                                 ? "that is not a display name, which reads like :0 or host:0"
                                 : "no X server answers there, or it refused the connection";
        std::fprintf(stderr, "trelmaris: cannot open the display \"%s\" named by %s: %s.\n",
                     display.constData(), fromOption ? "-display" : "DISPLAY", reason);
        return EXIT_FAILURE;
    }
    return std::nullopt;
}

QtMessageHandler QtHandler = nullptr;

// A platform plugin that is found but can't start (no screen, no graphics device) ends the
// program with Qt's fatal message, an abort and a core dump; until the main window is up,
// end it with EXIT_FAILURE after Qt's notes and one line of the program's own.
void EndFailedStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        QtHandler(type, context, message);
        return;
    }
    Print(stderr, QStringLiteral("trelmaris: the window system could not be started: %1\n")
                      .arg(message.section(QLatin1Char('\n'), 0, 0)));
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void InstallProgramServices()
{
    QAccessible::installFactory(ProgramAccessible);  // Qt installs a factory only once
    SetErrorReporter([](const std::string& title, const std::string& text) {
        ShowMessage(QString::fromStdString(title), QString::fromStdString(text),
                    TMessageKind::Error);
    });
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/trelmaris.png")));
}

int RunProgram(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("trelmaris"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRELMARIS_VERSION));
    // Help, version and a bad command line are answered before the application object,
    // which needs a display; it then takes Qt's own options out of argv.
    {
        QCommandLineParser parser;
        if (const std::optional<int> status = ReadCommandLine(argc, argv, parser))
            return *status;
        if (const std::optional<int> status = CheckPlatform(parser))
            return *status;
        if (const std::optional<int> status = CheckScaleFactor())
            return *status;
        if (const std::optional<int> status = CheckDisplay(parser))
            return *status;
    }
    QtHandler = qInstallMessageHandler(EndFailedStart);
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("trelmaris"));
    // Closing the main window ends the program; the other windows never do.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallProgramServices();
    TProgramWindows windows;
    fOrbits->show();
    qInstallMessageHandler(QtHandler);
    return QApplication::exec();
}
