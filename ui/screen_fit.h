// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

class QScreen;
class QScrollArea;
class QWidget;
class QWindow;

// Where a window's client area goes on a screen.
struct TScreenPlace {
    QRect Client;
    // Smaller than the window's own size, which the screen can't hold.
    bool Cut = false;
};

// A window stays where it stands wherever its frame lies inside the screen's available
// area. Without a frame (a bare X server) its client area may stand up to 8 pixels off the
// left edge, as the orbit view's designed place at -8 puts it: laid out for frames whose
// border is invisible there. Otherwise it moves just far enough to come inside, frame and
// all, and where it is larger than the area it is cut to it.
TScreenPlace PlaceOnScreen(const QRect& client, const QMargins& frame, const QRect& available);

// The part of a screen's available area a window may take. Where the platform can't tell
// the panels from the rest (Wayland gives the whole screen), a margin is kept for them.
QRect UsableArea(const QRect& available, bool panelsIncluded);
QRect UsableArea(const QScreen& screen);

// Keeps a window on its screen, frame and all, laid out for the room it really gets there.
// Each time it is shown, and whenever its screen changes (another monitor, a new
// resolution or scale), it is placed as PlaceOnScreen says, at its whole size where a
// screen that held it no longer cut it; once the window manager has framed and placed
// it, where it really stands is checked again, and a window the window manager keeps
// partly off the screen is cut to fit from where it stands. Its layout follows the size
// it really has: the designed one wherever the screen holds the whole window, however
// the user sizes it there, and one for its size where the screen or the window manager
// made it smaller.
class TScreenFit : public QObject {
public:
    // Lays the window out for the client size it has; its designed size, which is the
    // window's size when the fit is made, brings the designed layout back. The window is
    // sized here, a window of a fixed size too.
    using TLayOut = std::function<void(QSize)>;
    TScreenFit(QWidget* window, TLayOut layOut);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins FrameMargins() const;
    QScreen* ScreenOf(const QRect& client) const;
    void Place(const QMargins& frame);
    QRect Room(const QRect& client, const QRect& area, const QMargins& frame) const;
    void LayOutFor(QSize size, const QRect& room, const QMargins& frame);
    void Follow(QScreen* screen);
    void Refit();

    QWidget* Window;
    TLayOut LayOut;
    QSize Designed;
    QSize LaidOut;
    QPointer<QWindow> Handle;
    QPointer<QScreen> Screen;     // the window's screen, whose changes are followed
    QPointer<QScreen> PlacedOn;   // the screen the window was last placed on
    QMargins FittedFrame;
    bool AwaitingFrame = false;
    // From showing the window until the user first clicks or types in it, a move or a
    // resize is the window manager's placing it, not the user's.
    bool Placing = false;
    // The places asked for the client area since then, and whether the window manager put
    // the window at another one of its own.
    QList<QPoint> Asked;
    bool KeptPlace = false;
};

// A scroll area without a frame showing the content at its own size, for a window cut to
// its screen.
QScrollArea* ScrollerFor(QWidget* content, QWidget* parent);
