// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/program.h"

#include "physics/body.h"
#include "ui/auto_size_label.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/orbit_view.h"
#include "ui/message_box.h"
#include "ui/start_checks.h"

#include "trelmaris_version.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>

#include <optional>

TProgramWindows::TProgramWindows(const TFastPaths& paths)
{
    Orbits = std::make_unique<TfOrbits>(paths);
    fOrbits = Orbits.get();
    // The orbit view belongs to the main window. The help window stays a window of its own,
    // which may fall behind the main window while both are used.
    Draw = std::make_unique<TfDraw>(fOrbits, paths);
    fDraw = Draw.get();
    // The windows that show the run paint a user's repaint with the steps about to come.
    for (QWidget* window : {static_cast<QWidget*>(fOrbits), static_cast<QWidget*>(fDraw)})
        fOrbits->tiOrbits->HoldRepaintsNearWakes(window);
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
    if (const std::optional<int> status = CheckStart(argc, argv))
        return *status;
    BeginWindowSystemStart();
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("trelmaris"));
    // Closing the main window ends the program; the other windows never do.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallProgramServices();
    TProgramWindows windows;
    fOrbits->show();
    EndWindowSystemStart();
    return QApplication::exec();
}
