// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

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

// Keeps a window on its screen, frame and all: each time it is shown, it is placed as
// PlaceOnScreen says, and placed again once the window manager has framed it. A window
// that must be cut is handed its new client size to lay itself out for (a scroll area,
// smaller controls) and to take; it is moved here.
class TScreenFit : public QObject {
public:
    using TCut = std::function<void(QSize)>;
    TScreenFit(QWidget* window, TCut cut);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins FrameMargins() const;
    void Fit(const QMargins& frame);

    QWidget* Window;
    TCut Cut;
    QPointer<QWindow> Handle;
    QMargins FittedFrame;
    bool AwaitingFrame = false;
};

// A scroll area without a frame showing the content at its own size, for a window cut to
// its screen.
QScrollArea* ScrollerFor(QWidget* content, QWidget* parent);
