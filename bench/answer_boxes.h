// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "ui/message_box.h"

// Answers every message box at once, as a user clicking OK without delay, and counts them.
inline void AnswerBoxesAtOnce(unsigned& boxes)
{
    SetMessageHandler([&boxes](const TMessageRequest& request) {
        ++boxes;
        return request.Buttons == TMessageButtons::Ok ? TMessageAnswer::Ok
                                                      : TMessageAnswer::Continue;
    });
}
