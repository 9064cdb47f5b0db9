// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "ui/handlers.h"

#include <QAction>
#include <QString>
#include <QWidget>

// A menu item whose check mark only its handler moves: Qt flips a checkable action
// before "triggered" fires, so the flip is undone here before the handler runs.
QAction* AddMenuItem(QWidget* menu, const QString& caption, bool checked = false,
                     bool checkable = true);

template <class Form>
void ConnectClick(QAction* item, Form* form, void (Form::*handler)(QObject*))
{
    QObject::connect(item, &QAction::triggered, form, [item, form, handler] {
        if (item->isCheckable())
            item->setChecked(!item->isChecked());
        RunUserHandler([&] { (form->*handler)(item); });
    });
}
