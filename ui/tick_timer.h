// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// Counts a periodic timer's periods from its first event, so that periods the event loop
// skipped can be made up: Qt rounds every wait up to a whole millisecond and drops an
// event that comes a period late, which at a 1 ms interval costs one event in fifteen.
class TTickSchedule {
public:
    // A backlog longer than both of these is dropped rather than made up in a burst:
    // a stall of a few milliseconds is made up, a long one is not.
    static constexpr qint64 MaxBacklogPeriods = 3;
    static constexpr qint64 MaxBacklogNanoseconds = 20'000'000;

    void Begin(qint64 now, qint64 period);
    void CountDelivered() { ++Delivered; }
    // Whether a period has passed that no event was delivered for.
    bool Behind(qint64 now);

private:
    qint64 Origin = 0;
    qint64 Period = 1;
    qint64 Delivered = 0;
};

// A periodic timer that keeps its rate: one timeout per period on average, each in an
// event of its own, where a plain QTimer loses the periods its loop overran.
//
// Only periods of one continuous run are made up: start, stop and setInterval begin the
// count afresh, so that a pause is never taken for periods the loop skipped. They hide
// QTimer's functions of the same names, which are not virtual: call them on a TTimer.
class TTimer : public QTimer {
public:
    // The clock gives nanoseconds from any fixed origin; by default, a monotonic clock.
    using TClock = std::function<qint64()>;
    explicit TTimer(QObject* parent, TClock clock = {});

    void start();
    void start(int milliseconds);
    void stop();
    void setInterval(int milliseconds);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Restart();
    void Deliver(QTimerEvent* event);

    QElapsedTimer Elapsed;
    TClock Clock;
    TTickSchedule Schedule;
    bool Scheduled = false;  // the schedule counts from this run's first event
    int CatchUpId = 0;
};
