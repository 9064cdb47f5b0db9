// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Every box the program shows, and the default error box for an exception that escapes
// an event handler.

#include <QString>

#include <functional>

class QDialog;

enum class TMessageKind { None, Information, Warning, Error };
enum class TMessageButtons { Ok, ContinueOrEnd };
enum class TMessageAnswer { Ok, Continue, End };

struct TMessageRequest {
    QString Title;
    QString Text;
    TMessageKind Kind = TMessageKind::None;
    TMessageButtons Buttons = TMessageButtons::Ok;
};

// Every box the program shows passes through here. Tests install a handler that answers
// at once; an empty handler restores the real modal boxes.
using TMessageHandler = std::function<TMessageAnswer(const TMessageRequest&)>;
void SetMessageHandler(TMessageHandler handler);
TMessageAnswer ShowMessageBox(const TMessageRequest& request);

// A box waits for the user in the middle of whatever opened it, so the windows behind it
// are brought up to that moment first: the main window gives here what does it, and an
// empty function when it goes.
void SetShowBeforeBox(std::function<void()> show);

// While it lives, a box that falls due while `dialog` is open waits until the dialog closes,
// in the middle of whatever opened it, and then shows: the keys the user types into the
// dialog are the dialog's, and a box that came up over it would take them unseen.
class TBoxesWaitFor {
public:
    explicit TBoxesWaitFor(QDialog& dialog);
    ~TBoxesWaitFor();
    TBoxesWaitFor(const TBoxesWaitFor&) = delete;
    TBoxesWaitFor& operator=(const TBoxesWaitFor&) = delete;

private:
    QDialog& Dialog;
};

// A modal box with one OK button.
void ShowMessage(const QString& title, const QString& text, TMessageKind kind);

// The default error box: the user goes on with the program or ends it.
void ReportEscapedException(const QString& message);
