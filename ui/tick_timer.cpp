// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/tick_timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr qint64 Millisecond = 1'000'000;

std::vector<TTimer*>& Timers()
{
    static std::vector<TTimer*> timers;
    return timers;
}

qint64 ScreenFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
    return static_cast<qint64>(1e9 / rate);
}

} // namespace

TTimer::TTimer(QObject* parent, TClock clock) : QObject(parent), Clock(std::move(clock))
{
    if (!Clock) {
        Elapsed.start();
        Clock = [this] { return Elapsed.nsecsElapsed(); };
    }
    Waker.setSingleShot(true);
    Waker.setTimerType(Qt::PreciseTimer);
    connect(&Waker, &QTimer::timeout, this, &TTimer::Wake);
    Timers().push_back(this);
}

TTimer::~TTimer()
{
    ReleaseHeld();
    Timers().erase(std::remove(Timers().begin(), Timers().end(), this), Timers().end());
}

void TTimer::start()
{
    Active = true;
    Restart();
}

void TTimer::stop()
{
    Active = false;
    Restart();
}

void TTimer::setInterval(int milliseconds)
{
    Milliseconds = milliseconds;
    Restart();
}

void TTimer::Restart()
{
    ReleaseHeld();
    ++Run;
    Origin = Clock();
    Period = std::max<qint64>(Milliseconds, 1) * Millisecond;
    Frame = ScreenFrame();
    Delivered = 0;
    ScheduleWake();
}

bool TTimer::Bursts() const
{
    return Period < Frame;
}

void TTimer::TakeDueTicks()
{
    if (!Active || Delivering)
        return;
    ReleaseHeld();
    Deliver(Clock());
    ScheduleWake();
}

void TTimer::Wake()
{
    ReleaseHeld();
    // The wait was rounded down to a whole millisecond: what is due by the time aimed at
    // comes now.
    Deliver(std::max(Clock(), WakeAt));
    ScheduleWake();
}

void TTimer::Deliver(qint64 until)
{
    // A timeout that opened a box runs a nested event loop; nothing more is delivered
    // until it returns.
    if (!Active || Delivering)
        return;
    const QScopedValueRollback<bool> delivering(Delivering, true);
    const quint64 run = Run;
    const qint64 due = (until - Origin) / Period;
    // What a stall of more than two frames left behind is dropped, not made up in a burst.
    Delivered = std::max(Delivered, due - std::max<qint64>(1, 2 * Frame / Period));
    while (Delivered < due) {
        ++Delivered;
        const qint64 before = Clock();
        emit timeout();
        if (Run != run)
            return;  // stopped, started again or given a new interval
        const qint64 after = Clock();
        if (after - before > Frame) {
            Origin = after;
            Delivered = 0;
            return;
        }
    }
}

void TTimer::ScheduleWake()
{
    if (!Active || Delivering) {
        Waker.stop();
        return;
    }
    qint64 at = Origin + (Delivered + 1) * Period;
    // The frame at or after the next timeout; frames are counted from the same origin.
    if (Bursts())
        at = Origin + (at - Origin + Frame - 1) / Frame * Frame;
    WakeAt = at;
    // The event loop wakes up to a millisecond after a timer is due; the wait is rounded
    // down, so that a wake comes within a millisecond either side of its time.
    Waker.start(static_cast<int>(std::max<qint64>(at - Clock(), 0) / Millisecond));
}

void TTimer::HoldRepaintsNearWakes(QObject* window)
{
    window->installEventFilter(this);
}

bool TTimer::WakeDueSoon() const
{
    // A wake that is late (the loop was busy) or a timeout that runs (a box waits in it)
    // holds nothing: there is no wake to wait for then.
    if (!Active || Delivering || !Waker.isActive())
        return false;
    const qint64 toWake = WakeAt - Clock();
    return toWake > 0 && toWake <= Frame / 4;
}

bool TTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest || !WakeDueSoon())
        return false;
    if (std::find(Held.begin(), Held.end(), watched) == Held.end())
        Held.emplace_back(watched);
    return true;
}

void TTimer::ReleaseHeld()
{
    // Posted behind the frame that the timeouts about to come ask for: the window is then
    // painted once, with their steps. Qt asks for no other repaint of it until this one.
    for (const QPointer<QObject>& window : std::exchange(Held, {}))
        if (window)
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void TakeDueTicks()
{
    // A timeout may make or end a timer; the list is read afresh each time.
    for (std::size_t i = 0; i < Timers().size(); ++i)
        Timers()[i]->TakeDueTicks();
}
