// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// The orbit view's picture and what moves over it: the drawing picture, the markers and the
// planet pictures.

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <vector>

class TShape;

// Turns a colour laid out $00BBGGRR (red in the low byte) into Qt's form.
QRgb ToQRgb(std::int32_t color);

// An image control holding a drawing picture. Drawing repaints only what it changed:
// a pixel is set in the picture at once and shown with the next frame (ShowNewPixels).
class TImage : public QWidget {
public:
    TImage(int width, int height, QWidget* parent);
    const QImage& Picture() const { return PictureImage; }
    void SetBrushColor(std::int32_t color) { BrushColor = ToQRgb(color); }
    void FillCanvas();
    // A pixel outside the picture is dropped.
    void SetPixel(int x, int y, std::int32_t color);
    // Repaints the pixels set since it was last called, and where the controls over it
    // moved since HoldMoves.
    void ShowNewPixels();
    // The repaints of the controls' moves wait for ShowNewPixels, to be gathered with the
    // frame's new pixels.
    void HoldMoves();
    // A marker or planet picture lying over the picture, a sibling above it: the picture
    // draws it, in its siblings' stacking order, and repaints where it was and is when it
    // moves, shows or hides. It stays a control with its name, place and visibility, but Qt
    // no longer paints it: painting ten small children a frame, each with its own painter
    // and Qt's reckoning of what a moved child uncovers, costs several times their pixels.
    void DrawOver(QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Gather(const QRect& area);
    void Repaint(const QRect& was, const QRect& is);
    static bool Near(const QRect& one, const QRect& other);
    void DrawControlsOver(QPainter& painter, const QRect& area) const;

    // What a control drawn over the picture looks like: a marker's shape or a picture's
    // pixmap.
    struct TOver {
        const QWidget* Control;
        const TShape* Shape;
        QPixmap Pixmap;
    };
    std::vector<TOver> Over;

    QImage PictureImage;
    QRgb BrushColor = 0xFF000000;
    // The pixels set and the places moved from and to since the last frame, gathered into
    // a few rectangles.
    std::vector<QRect> Unshown;
    bool MovesHeld = false;
};

// A filled circle outlined by a one-pixel black line.
class TShape : public QWidget {
public:
    TShape(int size, std::int32_t color, const QString& name, QWidget* parent);
    QRgb BrushColor() const { return Fill; }
    // The marker with its corner at the point.
    void Draw(QPainter& painter, QPoint corner) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb Fill;
};

// A planet picture from the resources, hidden until it is placed.
QLabel* PlanetPicture(const char* file, const QString& name, QWidget* parent);
