// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

TFramePacer* RunningPacer = nullptr;

} // namespace

TDisplayWork::~TDisplayWork()
{
    if (Scheduled && RunningPacer)
        RunningPacer->Withdraw(*this);
}

void ScheduleDisplay(TDisplayWork& work)
{
    if (RunningPacer)
        RunningPacer->Schedule(work);
    else
        work.ApplyDisplay();
}

void FlushDisplay()
{
    if (RunningPacer)
        RunningPacer->Flush();
}

bool DisplayPending()
{
    return RunningPacer && RunningPacer->Pending();
}

TFramePacer::TFramePacer()
{
    RunningPacer = this;
    Clock.start();
    FrameDue.setSingleShot(true);
    FrameDue.setTimerType(Qt::PreciseTimer);
    connect(&FrameDue, &QTimer::timeout, this, &TFramePacer::StartFrame);
}

TFramePacer::~TFramePacer()
{
    // Work still waiting is dropped with the windows it was for.
    for (TDisplayWork* work : Work)
        if (work)
            work->Scheduled = false;
    RunningPacer = nullptr;
}

void TFramePacer::Pace(QWidget* window)
{
    Windows.push_back({window});
    window->installEventFilter(this);
}

void TFramePacer::Schedule(TDisplayWork& work)
{
    if (work.Scheduled)
        return;
    work.Scheduled = true;
    Work.push_back(&work);
    // Work scheduled by other work is applied in the pass that is running.
    if (!Flushing)
        WakeForFrame();
}

void TFramePacer::Withdraw(TDisplayWork& work)
{
    // A pass that is running keeps its places; it clears the list at its end.
    if (Flushing)
        std::replace(Work.begin(), Work.end(), &work, static_cast<TDisplayWork*>(nullptr));
    else
        Work.erase(std::remove(Work.begin(), Work.end(), &work), Work.end());
    work.Scheduled = false;
}

void TFramePacer::Flush()
{
    if (Flushing)
        return;
    const QScopedValueRollback<bool> flushing(Flushing, true);
    for (std::size_t i = 0; i < Work.size(); ++i) {
        TDisplayWork* work = std::exchange(Work[i], nullptr);
        if (!work)
            continue;
        work->Scheduled = false;
        work->ApplyDisplay();
    }
    Work.clear();
    if (std::none_of(Windows.begin(), Windows.end(), [](const TPaced& p) { return p.Held; }))
        FrameDue.stop();
}

qint64 TFramePacer::FrameNanoseconds() const
{
    const QWidget* window = Windows.empty() ? nullptr : Windows.front().Window.data();
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    const qreal rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
    return static_cast<qint64>(1e9 / rate);
}

void TFramePacer::WakeForFrame()
{
    if (FrameDue.isActive())
        return;
    // A screen of another rate starts a schedule of its own at the last frame.
    const qint64 period = FrameNanoseconds();
    if (period != Period) {
        Origin += LastFrame * Period;
        LastFrame = 0;
        Period = period;
    }
    // The first frame due from now on, and never a second one at the same time.
    const qint64 now = Clock.nsecsElapsed();
    NextFrame = std::max(LastFrame + 1, (now - Origin) / Period + 1);
    // The event loop wakes up to a millisecond after a timer is due; the wait is rounded
    // down, so that a frame comes within a millisecond either side of its time.
    const qint64 wait = Origin + NextFrame * Period - now;
    FrameDue.start(static_cast<int>(std::max<qint64>(wait, 0) / 1000000));
}

void TFramePacer::StartFrame()
{
    FrameDue.stop();
    LastFrame = NextFrame;
    Flush();
    // A control the work has shown asks for its repaint through a posted event of its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    // The windows paint now rather than when the event loop comes round to their repaint
    // requests: one held back is sent again, and one the work just made is delivered.
    const QScopedValueRollback<bool> painting(Painting, true);
    for (TPaced& paced : Windows) {
        if (!paced.Window)
            continue;
        if (std::exchange(paced.Held, false)) {
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(paced.Window, &request);
        }
        QCoreApplication::sendPostedEvents(paced.Window, QEvent::UpdateRequest);
    }
}

bool TFramePacer::eventFilter(QObject* watched, QEvent* event)
{
    // A window opens on the last tick's state, and what the screen uncovers, which is
    // painted at once rather than at a frame, shows it too.
    if (event->type() == QEvent::Show) {
        const auto* window = qobject_cast<QWidget*>(watched);
        if (window && window->windowHandle())
            window->windowHandle()->installEventFilter(this);
        Flush();
        return false;
    }
    if (event->type() == QEvent::Expose) {
        Flush();
        return false;
    }
    if (event->type() != QEvent::UpdateRequest || Painting)
        return false;
    const auto paced = std::find_if(Windows.begin(), Windows.end(),
                                    [watched](const TPaced& p) { return p.Window == watched; });
    if (paced == Windows.end())
        return false;
    paced->Held = true;
    WakeForFrame();
    return true;
}
