// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Every box the program shows, and the default error box for an exception that escapes
// an event handler.

#include <QString>

#include <functional>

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

// A modal box with one OK button.
void ShowMessage(const QString& title, const QString& text, TMessageKind kind);

// The default error box: the user goes on with the program or ends it.
void ReportEscapedException(const QString& message);
