// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Connects a control's event to its window's handler. An exception that escapes the
// handler is shown in the default error box instead of ending the program.

#include "ui/message_box.h"
#include "ui/tick_timer.h"

#include <QAbstractButton>

#include <exception>

template <class Handler>
void RunHandler(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportEscapedException(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportEscapedException(QStringLiteral("Unknown error"));
    }
}

// A handler the user starts (a click, a menu item, a key, a screen reader's press, the
// window's activation) comes after the steps due before its moment: the run's timer
// delivers them first, where they would otherwise wait for the next frame.
template <class Handler>
void RunUserHandler(Handler&& handler) noexcept
{
    RunHandler([&] {
        TakeDueTicks();
        handler();
    });
}

template <class Form>
void ConnectClick(QAbstractButton* button, Form* form, void (Form::*handler)(QObject*))
{
    QObject::connect(button, &QAbstractButton::clicked, form, [button, form, handler] {
        RunUserHandler([&] { (form->*handler)(button); });
    });
}

template <class Form>
void ConnectTimer(TTimer* timer, Form* form, void (Form::*handler)(QObject*))
{
    QObject::connect(timer, &TTimer::timeout, form, [timer, form, handler] {
        RunHandler([&] { (form->*handler)(timer); });
    });
}
