// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// The windows change at most once per refresh of the screen. At the fastest timer a run
// steps a thousand times a second; a screen shows sixty frames, and changing and painting
// the widgets for the other nine hundred and forty would cost more than the simulation.
// What a tick leaves for the windows is kept by its owner as state and applied when the
// next frame is due, the latest state winning; the windows are then painted once.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

// A piece of the display that keeps its latest state and brings its widgets up to it
// when asked.
class TDisplayWork {
public:
    TDisplayWork() = default;
    TDisplayWork(const TDisplayWork&) = delete;
    TDisplayWork& operator=(const TDisplayWork&) = delete;
    virtual void ApplyDisplay() = 0;

protected:
    ~TDisplayWork();

private:
    friend class TFramePacer;
    bool Scheduled = false;
};

// Asks for the work to be applied at the next frame; at once when no pacer runs.
void ScheduleDisplay(TDisplayWork& work);
// Applies all scheduled work now, so that whatever reads the windows next sees the last
// tick's state. The pacer does it before each frame and when a paced window opens or is
// uncovered; the handlers the user starts and the message boxes call it (ui/handlers.h,
// ui/message_box.cpp).
void FlushDisplay();
bool DisplayPending();

// The program's frame clock. Frames fall due on a fixed schedule, one every refresh period
// of the screen counted from one origin, so that a late frame doesn't move the next one;
// a frame is only taken when there is something to show. At each frame the scheduled
// display work is applied and the windows it paces are painted; their repaints wait for
// the frame. One at a time.
class TFramePacer : public QObject {
public:
    TFramePacer();
    ~TFramePacer() override;

    // Repaints the window only at frames, the display work applied first.
    void Pace(QWidget* window);

    void Schedule(TDisplayWork& work);
    void Withdraw(TDisplayWork& work);
    void Flush();
    bool Pending() const { return !Work.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TPaced {
        QPointer<QWidget> Window;
        bool Held = false;  // a repaint waits for the next frame
    };

    qint64 FrameNanoseconds() const;
    void WakeForFrame();
    void StartFrame();

    std::vector<TDisplayWork*> Work;  // in the order scheduled; withdrawn entries are null
    std::vector<TPaced> Windows;
    QElapsedTimer Clock;
    // Frame k is due at Origin + k * Period on the clock.
    qint64 Origin = 0;
    qint64 Period = 0;
    qint64 LastFrame = 0;  // the last frame taken
    qint64 NextFrame = 0;  // the frame FrameDue waits for
    QTimer FrameDue;
    bool Flushing = false;
    bool Painting = false;  // the windows' repaints go through
};
