// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

// The run's timer: one timeout per period, counted from its start, at the screen's pace.
//
// Where the period is shorter than the screen's refresh period, the timeouts due are
// delivered together once a frame, in order, each in full before the next: no one can see
// a step that no frame shows, and the event loop wakes sixty times a second rather than a
// thousand. Longer periods have each timeout at its own time. A timeout that held the loop
// for longer than a frame (a box waiting for the user) is not made up: the next one comes
// a period after it returned. Start, stop and a new interval begin the count afresh, so a
// pause is never made up either.
//
// A repaint of a window that shows the run, asked for a moment before the timer wakes (a
// hover, a key), waits for that wake and is painted once with the steps it brings;
// asked for at any other time it is painted as soon as the event loop comes round.
class TTimer : public QObject {
    Q_OBJECT

public:
    // The clock gives nanoseconds from any fixed origin; by default, a monotonic clock.
    using TClock = std::function<qint64()>;
    explicit TTimer(QObject* parent, TClock clock = {});
    ~TTimer() override;

    void start();
    void stop();
    void setInterval(int milliseconds);
    int interval() const { return Milliseconds; }
    bool isActive() const { return Active; }
    Qt::TimerType timerType() const { return Waker.timerType(); }

    // Delivers now the timeouts due by now that wait for the next frame.
    void TakeDueTicks();

    // The window's repaints are held for a wake that is due within a quarter of a frame.
    void HoldRepaintsNearWakes(QObject* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void timeout();

private:
    void Restart();
    void Wake();
    void Deliver(qint64 until);
    void ScheduleWake();
    bool Bursts() const;
    bool WakeDueSoon() const;
    void ReleaseHeld();

    QTimer Waker;
    QElapsedTimer Elapsed;
    TClock Clock;
    int Milliseconds = 0;
    bool Active = false;
    bool Delivering = false;
    quint64 Run = 0;        // changes with every start, stop and new interval
    qint64 Origin = 0;      // timeout n is due at Origin + n * Period
    qint64 Period = 0;
    qint64 Frame = 0;       // the screen's refresh period
    qint64 Delivered = 0;
    qint64 WakeAt = 0;
    std::vector<QPointer<QObject>> Held;  // windows whose repaint waits for the wake
};

// A user's action comes after the steps due before it: every running TTimer delivers the
// timeouts due by now (ui/handlers.h calls it before a handler the user starts).
void TakeDueTicks();
