// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Shared fixture for the window tests: the program's windows as start-up makes them,
// with every message box answered at once and kept for inspection.

#include "run_probe.h"
#include "ui/main_window.h"
#include "ui/orbit_view.h"
#include "ui/message_box.h"
#include "ui/program.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

struct TRecordedBox {
    QString Title;
    QString Text;
    TMessageKind Kind;
    TMessageButtons Buttons;
};

class TMessageRecorder {
public:
    TMessageRecorder()
    {
        SetMessageHandler([this](const TMessageRequest& request) {
            Boxes.push_back({request.Title, request.Text, request.Kind, request.Buttons});
            if (OnBox)
                OnBox(request);
            return request.Buttons == TMessageButtons::Ok ? TMessageAnswer::Ok
                                                          : TMessageAnswer::Continue;
        });
    }
    ~TMessageRecorder() { SetMessageHandler({}); }
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;

    QStringList Texts() const
    {
        QStringList texts;
        for (const TRecordedBox& box : Boxes)
            texts << box.Text;
        return texts;
    }

    std::vector<TRecordedBox> Boxes;
    // Runs while a box is "open", as a user's events would in its nested loop.
    std::function<void(const TMessageRequest&)> OnBox;
};

// Windows made afresh for every test, so each starts from the start-up state. Number
// texts follow the given settings, English unless a test asks for others, whatever
// locale the process runs in: the texts the tests expect are written that way. A test of
// a painting short cut makes the windows without it too.
class TProgramFixture {
public:
    explicit TProgramFixture(
        const QLocale& numbers = QLocale(QLocale::English, QLocale::UnitedStates),
        const TFastPaths& paths = {})
    {
        QLocale::setDefault(numbers);
        InstallProgramServices();
        Recorder = std::make_unique<TMessageRecorder>();
        Windows = std::make_unique<TProgramWindows>(paths);
    }
    ~TProgramFixture()
    {
        Windows.reset();
        Recorder.reset();
    }

    std::unique_ptr<TMessageRecorder> Recorder;
    std::unique_ptr<TProgramWindows> Windows;
};

// The main window's run state, read as the tests read the controls.
inline const TRunState& RunState()
{
    return fOrbits->Run().State();
}

// The main window's run state, to set up states a real run never reaches in a test.
inline TRunState& WritableRunState()
{
    return TRunProbe::StateOf(*fOrbits);
}

// Lets the event loop run until the windows show what the program last gave them, as they
// do for anyone who looks once the loop is idle: a tick's windows follow at its frame.
inline bool WaitForFrame()
{
    return QTest::qWaitFor([] { return !fOrbits->FramePending(); }, 1000);
}

// Ticks exactly the planets given by catalogue number.
inline void TickOnly(std::initializer_list<unsigned> planets)
{
    SelectPlanets(false);
    for (unsigned n : planets)
        fOrbits->cbPlanets[n]->setChecked(true);
}

// A temporary folder as the working folder, where a test writes the help texts; the
// working folder before comes back when it goes.
class TWorkingFolder {
public:
    TWorkingFolder() : Previous(QDir::currentPath())
    {
        Entered = Folder.isValid() && QDir::setCurrent(Folder.path());
    }
    ~TWorkingFolder() { QDir::setCurrent(Previous); }
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;
    bool Entered = false;

private:
    QString Previous;
    QTemporaryDir Folder;
};

// The clipboard and the selection as a display has them where nothing owns them: Qt gives
// them as data of no format, not as none, and a paste of it crashes Qt 6.4's editable text
// boxes.
inline void EmptyClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(new QMimeData, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setMimeData(new QMimeData, QClipboard::Selection);
}
