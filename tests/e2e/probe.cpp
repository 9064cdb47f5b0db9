// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// A small helper for the end-to-end scripts: it grabs the X screen into a PNG and reads
// pixels back out of one, so that the scripts need no image package.
//
//   probe grab OUT.png [X Y W H]        the whole screen, or the given rectangle of it
//   probe grab-window OUT.png WINDOW X Y W H
//                                       a rectangle of the window's own pixels, X and Y from
//                                       its top left: what the program drew, whether or not
//                                       a compositing window manager has shown it yet
//   probe selection                     prints the text selected on the X screen (the primary
//                                       selection), so a message box's selected text is readable
//   probe clipboard                     prints the text on the clipboard
//   probe clear                         takes the selection and the clipboard and ends, so that
//                                       nothing owns them, as after a program that copied quits
//   probe decimal-point                 prints the decimal separator of the regional settings
//                                       that Qt reads from the environment, as the program does
//   probe pixel IMAGE X Y               prints "R G B" of one pixel
//   probe count IMAGE X Y W H R G B     prints how many pixels of the rectangle have the colour
//   probe differ IMAGE1 IMAGE2          prints how many pixels differ between two images of one
//                                       size (a control grabbed before and after a click)
//   probe ring IMAGE CX CY RADIUS TOL R G B
//       looks for the colour at distances RADIUS-TOL..RADIUS+TOL from (CX,CY) and prints
//       "pixels=N sectors=S/36 inside=I": S counts the ten-degree sectors that hold at least
//       one such pixel (a full circle covers all 36), I the pixels of the colour closer to
//       the centre than RADIUS-TOL (a trace drawn at the wrong radius shows there)
//
// Exit status: 0 done, 1 bad arguments or unreadable image, 2 no screen to grab or read.

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: probe grab OUT.png [X Y W H] | grab-window OUT.png WINDOW X Y W H | "
                         "selection | clipboard | clear | "
                         "decimal-point | "
                         "pixel IMAGE X Y | count IMAGE X Y W H R G B | differ IMAGE1 IMAGE2 | "
                         "ring IMAGE CX CY RADIUS TOL R G B\n");
    return 1;
}

bool ToInts(char** args, int count, int* values)
{
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        values[i] = static_cast<int>(std::strtol(args[i], &end, 10));
        if (end == args[i] || *end != '\0')
            return false;
    }
    return true;
}

bool Load(const char* file, QImage& image)
{
    image = QImage(QString::fromLocal8Bit(file)).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "probe: cannot read image %s\n", file);
        return false;
    }
    return true;
}

int Grab(int argc, char** argv)
{
    int rect[4] = {0, 0, -1, -1};
    if (argc != 3 && argc != 7)
        return Usage();
    if (argc == 7 && !ToInts(argv + 3, 4, rect))
        return Usage();
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "probe: no screen\n");
        return 2;
    }
    // Window 0 is the root window: what a person sees, every top-level window included.
    const QPixmap shot = screen->grabWindow(0, rect[0], rect[1], rect[2], rect[3]);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "probe: cannot grab the screen into %s\n", argv[2]);
        return 2;
    }
    return 0;
}

int GrabWindow(int argc, char** argv)
{
    int rect[4] = {};
    char* end = nullptr;
    const unsigned long window = argc == 8 ? std::strtoul(argv[3], &end, 0) : 0;
    if (argc != 8 || end == argv[3] || *end != '\0' || !ToInts(argv + 4, 4, rect) || rect[2] <= 0 ||
        rect[3] <= 0)
        return Usage();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "probe: no screen\n");
        xcb_disconnect(connection);
        return 2;
    }
    // GetImage on the window itself reads its own contents; on the root window it would read
    // what the compositor last put on the screen.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window), int16_t(rect[0]),
                      int16_t(rect[1]), uint16_t(rect[2]), uint16_t(rect[3]), ~0u),
        nullptr);
    int status = 2;
    const int bytes = reply ? xcb_get_image_data_length(reply) : 0;
    if (reply && (reply->depth == 24 || reply->depth == 32) && bytes == rect[2] * rect[3] * 4) {
        const QImage image(xcb_get_image_data(reply), rect[2], rect[3], rect[2] * 4, QImage::Format_RGB32);
        status = image.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 2;
    }
    if (status != 0)
        std::fprintf(stderr, "probe: cannot grab window %s into %s\n", argv[3], argv[2]);
    std::free(reply);
    xcb_disconnect(connection);
    return status;
}

int Selection(int argc, char** argv, QClipboard::Mode mode)
{
    if (argc != 2)
        return Usage();
    QGuiApplication application(argc, argv);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        std::fprintf(stderr, "probe: this screen has no selection\n");
        return 2;
    }
    std::printf("%s\n", clipboard->text(mode).toLocal8Bit().constData());
    return 0;
}

// The X server gives a selection back to no one when its owner's connection closes.
int Clear(int argc, char** argv)
{
    if (argc != 2)
        return Usage();
    QGuiApplication application(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        std::fprintf(stderr, "probe: this screen has no selection\n");
        return 2;
    }
    clipboard->setText(QString(), QClipboard::Selection);
    clipboard->setText(QString(), QClipboard::Clipboard);
    return 0;
}

int DecimalPoint(int argc, char** argv)
{
    if (argc != 2)
        return Usage();
    QCoreApplication application(argc, argv);
    std::printf("%s\n", QLocale().decimalPoint().toUtf8().constData());
    return 0;
}

int Pixel(int argc, char** argv)
{
    int at[2];
    QImage image;
    if (argc != 5 || !ToInts(argv + 3, 2, at))
        return Usage();
    if (!Load(argv[2], image))
        return 1;
    if (!image.rect().contains(at[0], at[1])) {
        std::fprintf(stderr, "probe: %d,%d lies outside the %dx%d image\n", at[0], at[1],
                     image.width(), image.height());
        return 1;
    }
    const QRgb rgb = image.pixel(at[0], at[1]);
    std::printf("%d %d %d\n", qRed(rgb), qGreen(rgb), qBlue(rgb));
    return 0;
}

int Count(int argc, char** argv)
{
    int v[7];
    QImage image;
    if (argc != 10 || !ToInts(argv + 3, 7, v))
        return Usage();
    if (!Load(argv[2], image))
        return 1;
    const QRgb wanted = qRgb(v[4], v[5], v[6]);
    const QRect area = QRect(v[0], v[1], v[2], v[3]).intersected(image.rect());
    long count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    std::printf("%ld\n", count);
    return 0;
}

int Differ(int argc, char** argv)
{
    QImage first, second;
    if (argc != 4)
        return Usage();
    if (!Load(argv[2], first) || !Load(argv[3], second))
        return 1;
    if (first.size() != second.size()) {
        std::fprintf(stderr, "probe: the images differ in size\n");
        return 1;
    }
    long count = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            count += (first.pixel(x, y) & 0xFFFFFF) != (second.pixel(x, y) & 0xFFFFFF);
    std::printf("%ld\n", count);
    return 0;
}

int Ring(int argc, char** argv)
{
    int v[7];
    QImage image;
    if (argc != 10 || !ToInts(argv + 3, 7, v))
        return Usage();
    if (!Load(argv[2], image))
        return 1;
    const int cx = v[0], cy = v[1], radius = v[2], tolerance = v[3];
    const QRgb wanted = qRgb(v[4], v[5], v[6]) & 0xFFFFFF;
    long onRing = 0, inside = 0;
    std::set<int> sectors;
    const int reach = radius + tolerance;
    for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
            if (!image.rect().contains(x, y) || (image.pixel(x, y) & 0xFFFFFF) != wanted)
                continue;
            const double distance = std::hypot(x - cx, y - cy);
            if (distance < radius - tolerance) {
                ++inside;
            } else if (distance <= reach) {
                ++onRing;
                const double degrees = std::atan2(y - cy, x - cx) * 180.0 / M_PI + 180.0;
                sectors.insert(static_cast<int>(degrees / 10.0) % 36);
            }
        }
    }
    std::printf("pixels=%ld sectors=%zu/36 inside=%ld\n", onRing, sectors.size(), inside);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const QByteArray command(argv[1]);
    if (command == "grab")
        return Grab(argc, argv);
    if (command == "grab-window")
        return GrabWindow(argc, argv);
    if (command == "selection")
        return Selection(argc, argv, QClipboard::Selection);
    if (command == "clipboard")
        return Selection(argc, argv, QClipboard::Clipboard);
    if (command == "clear")
        return Clear(argc, argv);
    if (command == "decimal-point")
        return DecimalPoint(argc, argv);
    if (command == "pixel")
        return Pixel(argc, argv);
    if (command == "count")
        return Count(argc, argv);
    if (command == "differ")
        return Differ(argc, argv);
    if (command == "ring")
        return Ring(argc, argv);
    return Usage();
}
