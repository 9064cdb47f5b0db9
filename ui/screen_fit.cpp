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

QRect UsableArea(const QScreen& screen)
{
    const bool panelsIncluded = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return UsableArea(screen.availableGeometry(), panelsIncluded);
}

TScreenFit::TScreenFit(QWidget* window, TLayOut layOut)
    : QObject(window), Window(window), LayOut(std::move(layOut)), Designed(window->size()),
      LaidOut(Designed)
{
    window->installEventFilter(this);
}

bool TScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Handle) {
        switch (event->type()) {
        case QEvent::Expose:
            // Framed now: the window manager reparents a window before it is first exposed.
            if (AwaitingFrame && Handle->isExposed()) {
                AwaitingFrame = false;
                KnownFrame = FrameMargins();
                Place(*KnownFrame);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            Placing = false;
            break;
        default:
            break;
        }
        return false;
    }
    if (watched != Window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Until the window manager has framed a window of the program, Qt can't tell where
        // a move or a resize puts the frame, and either would lose the window's place.
        AwaitingFrame = true;
        Placing = true;
        Asked.clear();
        KeptPlace = false;
        if (Handle != Window->windowHandle()) {
            Handle = Window->windowHandle();
            Handle->installEventFilter(this);
            connect(Handle, &QWindow::screenChanged, this, &TScreenFit::Follow);
            Follow(Handle->screen());
        }
        if (KnownFrame)
            Place(*KnownFrame);
        break;
    case QEvent::Move:
    case QEvent::Resize: {
        if (!Window->isVisible())
            break;
        // Placed by the window manager, framed anew or on another screen now: where the
        // window really stands is checked. Otherwise the user moved or sized it on its
        // screen, and it is laid out for its size.
        const QRect client = Window->geometry();
        QScreen* screen = ScreenOf(client);
        if (!AwaitingFrame && (Placing || FrameMargins() != FittedFrame || screen != PlacedOn)) {
            KnownFrame = FrameMargins();
            Place(*KnownFrame);
        } else if (screen) {
            const QMargins frame = KnownFrame.value_or(FrameMargins());
            LayOutFor(client.size(), Room(client, UsableArea(*screen), frame), frame);
        }
        break;
    }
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

QScreen* TScreenFit::ScreenOf(const QRect& client) const
{
    if (QScreen* screen = QGuiApplication::screenAt(client.center()))
        return screen;
    return Window->screen();
}

void TScreenFit::Place(const QMargins& frame)
{
    // Until a window is framed, Qt takes its position for the client area's as well as the
    // frame's: the client area will stand inside the frame.
    QRect client = Window->geometry();
    if (FrameMargins().isNull())
        client.translate(frame.left(), frame.top());
    QScreen* screen = ScreenOf(client);
    if (!screen)
        return;
    FittedFrame = frame;
    PlacedOn = screen;
    const QRect area = UsableArea(*screen);
    // A window cut for a smaller screen asks for its whole size again.
    QRect wanted = client;
    if (LaidOut != Designed)
        wanted.setSize(Designed);
    if (Placing && !Asked.isEmpty() && !Asked.contains(client.topLeft()))
        KeptPlace = true;
    const QRect room = Room(client, area, frame);
    const TScreenPlace place = PlaceOnScreen(wanted, frame, room);
    if (!Asked.contains(place.Client.topLeft()))
        Asked.append(place.Client.topLeft());
    // Laid out for the size the window has; for another one once it really gets it, which
    // the window manager may refuse.
    LayOutFor(client.size(), room, frame);
    if (place.Client == client)
        return;
    // A window of a fixed size keeps one: the one it is given.
    if (Window->minimumSize() == Window->maximumSize())
        Window->setFixedSize(place.Client.size());
    Window->setGeometry(place.Client);
}

// A window manager that put the window at a place of its own may not move it when asked
// (weston doesn't): the window is cut to fit from where it stands.
QRect TScreenFit::Room(const QRect& client, const QRect& area, const QMargins& frame) const
{
    const QPoint corner = client.topLeft() - QPoint(frame.left(), frame.top());
    if (!KeptPlace || !area.contains(corner))
        return area;
    return QRect(corner, area.bottomRight());
}

void TScreenFit::LayOutFor(QSize size, const QRect& room, const QMargins& frame)
{
    const bool held = !PlaceOnScreen(QRect(room.topLeft(), Designed), frame, room).Cut;
    const QSize layout = held ? Designed : size.boundedTo(Designed);
    if (layout == LaidOut)
        return;
    LaidOut = layout;
    LayOut(layout);
}

void TScreenFit::Follow(QScreen* screen)
{
    if (Screen)
        disconnect(Screen, nullptr, this, nullptr);
    Screen = screen;
    if (screen) {
        connect(screen, &QScreen::geometryChanged, this, &TScreenFit::Refit);
        connect(screen, &QScreen::availableGeometryChanged, this, &TScreenFit::Refit);
    }
    Refit();
}

void TScreenFit::Refit()
{
    if (!Window->isVisible() || AwaitingFrame)
        return;
    Asked.clear();
    KeptPlace = false;
    Place(FrameMargins());
}

QScrollArea* ScrollerFor(QWidget* content, QWidget* parent)
{
    auto* scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(content);
    return scroller;
}
