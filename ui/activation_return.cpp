// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/activation_return.h"

#include <QApplication>

TActivationReturn::TActivationReturn() : Before(QApplication::activeWindow()) {}

TActivationReturn::~TActivationReturn()
{
    if (Before && Before->isVisible())
        Before->activateWindow();
}
