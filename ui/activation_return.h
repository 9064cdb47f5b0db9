// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <QPointer>
#include <QWidget>

// Made before the program shows a window modally, and gone once it has closed: the window
// that was active before it is activated again. A bare X server, and window managers that
// don't refocus, leave no window active after one closes, and the main window would show
// no tick's results until the user clicked it.
class TActivationReturn {
public:
    TActivationReturn();
    ~TActivationReturn();
    TActivationReturn(const TActivationReturn&) = delete;
    TActivationReturn& operator=(const TActivationReturn&) = delete;

private:
    QPointer<QWidget> Before;
};
