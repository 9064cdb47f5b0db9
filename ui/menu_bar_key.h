// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

class QMenuBar;

// F10 gives the keyboard to the window's menu bar as a tap of Alt does: the first menu
// highlighted, not yet open; Down or Return opens it, Escape or F10 again leaves it.
void AddMenuBarKey(QMenuBar* menuBar);
