// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/menu_bar_key.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>

void AddMenuBarKey(QMenuBar* menuBar)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), menuBar->window());
    QObject::connect(key, &QShortcut::activated, menuBar, [menuBar] {
        // Qt has no call for it: the menu bar takes the keyboard when its window sees Alt
        // pressed and released alone, so that is what the window is shown.
        QWidget* window = menuBar->window();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
    });
}
