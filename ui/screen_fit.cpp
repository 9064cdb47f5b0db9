// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// How far a frameless window may stand off the screen's left edge: the orbit view is
// designed with its outer frame at -8, where the frame's edge is, its client area at 0.
constexpr int LeftOverhang = 8;

// Room kept for panels the platform doesn't report, on each side: a top bar, a dock or a
// task bar is at most this thick at the usual sizes.
constexpr int PanelRoom = 48;

// The frame of the program's windows as the window manager draws it, once it has framed
// one: a window shown for the first time is placed for it before it is framed itself.
std::optional<QMargins> KnownFrame;

struct TSpan {
    int Start;
    int Length;
    bool Cut;
};

// One axis: the client area's span, the frame's margins before and after it, and the
// available span.
TSpan FitSpan(int start, int length, int before, int after, int first, int room, int overhang)
{
    const int end = first + room;
    if (start - before >= first - overhang && start + length + after <= end)
        return {start, length, false};
    if (before + length + after > room)
        return {first + before, std::max(1, room - before - after), true};
    return {std::clamp(start, first + before, end - after - length), length, false};
}

} // namespace

TScreenPlace PlaceOnScreen(const QRect& client, const QMargins& frame, const QRect& available)
{
    const int overhang = frame.isNull() ? LeftOverhang : 0;
    const TSpan x = FitSpan(client.x(), client.width(), frame.left(), frame.right(),
                            available.x(), available.width(), overhang);
    const TSpan y = FitSpan(client.y(), client.height(), frame.top(), frame.bottom(),
                            available.y(), available.height(), 0);
    return {QRect(x.Start, y.Start, x.Length, y.Length), x.Cut || y.Cut};
}

QRect UsableArea(const QRect& available, bool panelsIncluded)
{
    if (!panelsIncluded)
        return available;
    return available.marginsRemoved(QMargins(PanelRoom, PanelRoom, PanelRoom, PanelRoom));
}

TScreenFit::TScreenFit(QWidget* window, TCut cut) : QObject(window), Window(window), Cut(std::move(cut))
{
    window->installEventFilter(this);
}

bool TScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Handle && event->type() == QEvent::Expose) {
        // Framed now: the window manager reparents a window before it is first exposed.
        if (AwaitingFrame && Handle->isExposed()) {
            AwaitingFrame = false;
            KnownFrame = FrameMargins();
            Fit(*KnownFrame);
        }
        return false;
    }
    if (watched != Window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (Handle != Window->windowHandle()) {
            Handle = Window->windowHandle();
            Handle->installEventFilter(this);
        }
        // Until the window manager has framed a window of the program, Qt can't tell where
        // a move or a resize puts the frame, and either would lose the window's place.
        AwaitingFrame = true;
        if (KnownFrame)
            Fit(*KnownFrame);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // A window manager that frames a window after showing it, or frames it anew.
        if (!AwaitingFrame && Window->isVisible() && FrameMargins() != FittedFrame) {
            KnownFrame = FrameMargins();
            Fit(*KnownFrame);
        }
        break;
    default:
        break;
    }
    return false;
}

QMargins TScreenFit::FrameMargins() const
{
    // The window's own answer is fresh; the widget's may date from before the frame.
    if (const QWindow* handle = Window->windowHandle())
        return handle->frameMargins();
    const QRect client = Window->geometry();
    const QRect frame = Window->frameGeometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

void TScreenFit::Fit(const QMargins& frame)
{
    // Until a window is framed, Qt takes its position for the client area's as well as the
    // frame's: the client area will stand inside the frame.
    QRect client = Window->geometry();
    if (FrameMargins().isNull())
        client.translate(frame.left(), frame.top());
    QScreen* screen = QGuiApplication::screenAt(client.center());
    if (!screen)
        screen = Window->screen();
    if (!screen)
        return;
    FittedFrame = frame;
    const bool panelsIncluded = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const QRect area = UsableArea(screen->availableGeometry(), panelsIncluded);
    const TScreenPlace place = PlaceOnScreen(client, frame, area);
    if (place.Client == client)
        return;
    if (place.Cut)
        Cut(place.Client.size());
    Window->setGeometry(place.Client);
}

QScrollArea* ScrollerFor(QWidget* content, QWidget* parent)
{
    auto* scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(content);
    return scroller;
}
