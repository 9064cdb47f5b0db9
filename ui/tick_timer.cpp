// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/tick_timer.h"

#include <QTimerEvent>

void TTickSchedule::Begin(qint64 now, qint64 period)
{
    Origin = now;
    Period = std::max<qint64>(period, 1);
    Delivered = 0;
}

bool TTickSchedule::Behind(qint64 now)
{
    const qint64 due = (now - Origin) / Period;
    const qint64 limit = std::max(MaxBacklogPeriods, MaxBacklogNanoseconds / Period);
    if (due - Delivered > limit) {
        Begin(now, Period);
        return false;
    }
    return due > Delivered;
}

TTimer::TTimer(QObject* parent, TClock clock) : QTimer(parent), Clock(std::move(clock))
{
    setTimerType(Qt::PreciseTimer);
    if (!Clock) {
        Elapsed.start();
        Clock = [this] { return Elapsed.nsecsElapsed(); };
    }
}

void TTimer::start()
{
    Restart();
    QTimer::start();
}

void TTimer::start(int milliseconds)
{
    Restart();
    QTimer::start(milliseconds);
}

void TTimer::stop()
{
    Restart();
    QTimer::stop();
}

void TTimer::setInterval(int milliseconds)
{
    Restart();
    QTimer::setInterval(milliseconds);
}

// Qt reuses the ids of stopped timers, so the id can't tell a new run from the old one:
// every call that starts or ends a run forgets the old run's count and its catch-up.
void TTimer::Restart()
{
    Scheduled = false;
    if (CatchUpId != 0) {
        QObject::killTimer(CatchUpId);
        CatchUpId = 0;
    }
}

void TTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == CatchUpId) {
        QObject::killTimer(CatchUpId);
        CatchUpId = 0;
        if (!isActive())
            return;
        Schedule.CountDelivered();
        QTimerEvent periodic(timerId());
        Deliver(&periodic);
        return;
    }
    if (event->timerId() != timerId()) {
        QTimer::timerEvent(event);
        return;
    }
    if (!Scheduled) {
        Scheduled = true;
        Schedule.Begin(Clock(), qint64{interval()} * 1000000);
    } else {
        Schedule.CountDelivered();
    }
    Deliver(event);
}

void TTimer::Deliver(QTimerEvent* event)
{
    QTimer::timerEvent(event);
    // The handler may have stopped or restarted the timer.
    if (CatchUpId == 0 && isActive() && Scheduled && Schedule.Behind(Clock()))
        CatchUpId = QObject::startTimer(0);
}
