// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "simulation/catalogue.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstdint>

// The planet pictures are drawn over the black sky without masking, so each must be an
// opaque GIF of exactly the size the catalogue centres it by. The window's icon is the
// 24-bit one; the desktop's icons are round with clear corners, in the icon theme's sizes.
class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void planetPicture_data();
    void planetPicture();
    void icon();
    void themeIcon_data();
    void themeIcon();
    void scalableIcon();
    void metadataLicence();
};

namespace {

struct TGifLayout {
    QString error;             // empty when the block structure was walked to the trailer
    int globalEntries = 0;     // 0 without a global colour table
    int images = 0;
    bool localTable = false;
    bool transparency = false; // a Graphic Control Extension sets the transparent colour flag
};

// Walks the GIF blocks (header, screen descriptor, extensions, images, trailer) by their lengths.
TGifLayout ReadGifLayout(const QByteArray& data)
{
    TGifLayout layout;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    const qsizetype size = data.size();
    qsizetype at = 0;
    auto need = [&](qsizetype n) {
        if (at + n > size) {
            layout.error = QStringLiteral("truncated at byte %1").arg(at);
            return false;
        }
        return true;
    };
    // Sub-blocks: a length byte, that many bytes, until a zero length.
    auto skipSubBlocks = [&]() {
        for (;;) {
            if (!need(1))
                return false;
            const int length = bytes[at++];
            if (length == 0)
                return true;
            if (!need(length))
                return false;
            at += length;
        }
    };

    if (!need(13))
        return layout;
    if (data.left(6) != "GIF89a") {
        layout.error = QStringLiteral("header is not GIF89a");
        return layout;
    }
    const std::uint8_t screenFlags = bytes[10];
    at = 13;
    if (screenFlags & 0x80) {
        layout.globalEntries = 2 << (screenFlags & 0x07);
        if (!need(3 * layout.globalEntries))
            return layout;
        at += 3 * layout.globalEntries;
    }
    for (;;) {
        if (!need(1))
            return layout;
        const std::uint8_t introducer = bytes[at++];
        if (introducer == 0x3B)
            return layout;
        if (introducer == 0x21) {
            if (!need(1))
                return layout;
            const std::uint8_t label = bytes[at++];
            if (label == 0xF9) {
                if (!need(2))
                    return layout;
                if (bytes[at] >= 1 && (bytes[at + 1] & 0x01))
                    layout.transparency = true;
            }
            if (!skipSubBlocks())
                return layout;
        } else if (introducer == 0x2C) {
            if (!need(9))
                return layout;
            const std::uint8_t imageFlags = bytes[at + 8];
            at += 9;
            ++layout.images;
            if (imageFlags & 0x80) {
                layout.localTable = true;
                const int entries = 2 << (imageFlags & 0x07);
                if (!need(3 * entries))
                    return layout;
                at += 3 * entries;
            }
            if (!need(1))
                return layout;
            ++at; // the LZW minimum code size
            if (!skipSubBlocks())
                return layout;
        } else {
            layout.error = QStringLiteral("unknown block 0x%1 at byte %2").arg(introducer, 2, 16, QChar('0')).arg(at - 1);
            return layout;
        }
    }
}

QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Width, height, bit depth and colour type from a PNG's IHDR chunk; an empty list when the
// data doesn't start with a PNG signature and IHDR.
QList<int> ReadPngHeader(const QByteArray& data)
{
    if (data.size() < 33 || data.left(8) != QByteArray("\x89PNG\r\n\x1a\n", 8) || data.mid(12, 4) != "IHDR")
        return {};
    const auto* ihdr = reinterpret_cast<const std::uint8_t*>(data.constData()) + 16;
    auto bigEndian = [](const std::uint8_t* p) {
        return int((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]);
    };
    return {bigEndian(ihdr), bigEndian(ihdr + 4), ihdr[8], ihdr[9]};
}

QByteArray ReadThemeFile(const QString& path)
{
    QFile file(QStringLiteral(TRELMARIS_ASSETS_DIR "/icons/hicolor/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool IsBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

} // namespace

void TestAssets::planetPicture_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("Mercury") << 1 << ":/planets/mercury.gif" << 12 << 12;
    QTest::newRow("Venus") << 2 << ":/planets/venus.gif" << 18 << 18;
    QTest::newRow("Earth") << 3 << ":/planets/earth.gif" << 20 << 20;
    QTest::newRow("Mars") << 4 << ":/planets/mars.gif" << 15 << 15;
    QTest::newRow("Jupiter") << 5 << ":/planets/jupiter.gif" << 50 << 50;
    QTest::newRow("Saturn") << 6 << ":/planets/saturn.gif" << 60 << 42;
    QTest::newRow("Uranus") << 7 << ":/planets/uranus.gif" << 30 << 30;
    QTest::newRow("Neptune") << 8 << ":/planets/neptune.gif" << 30 << 30;
    QTest::newRow("Pluto") << 9 << ":/planets/pluto.gif" << 8 << 8;
}

void TestAssets::planetPicture()
{
    QFETCH(int, number);
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(int, height);

    const QByteArray data = ReadResource(path);
    QVERIFY2(!data.isEmpty(), qPrintable(path + " is missing from the resources"));
    const TGifLayout layout = ReadGifLayout(data);
    QVERIFY2(layout.error.isEmpty(), qPrintable(layout.error));
    QCOMPARE(layout.globalEntries, 256);
    QVERIFY(!layout.localTable);
    QVERIFY(!layout.transparency);
    QCOMPARE(layout.images, 1);

    QImage image;
    QVERIFY(image.loadFromData(data, "GIF"));
    QCOMPARE(image.width(), width);
    QCOMPARE(image.height(), height);
    QCOMPARE(image.width() / 2, ImageHalfWidths[number]);
    QCOMPARE(image.height() / 2, ImageHalfHeights[number]);

    if (image.hasAlphaChannel()) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 255);
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1), QPoint(width - 1, height - 1)})
        QVERIFY2(IsBlack(image.pixel(corner)), qPrintable(QStringLiteral("corner %1,%2").arg(corner.x()).arg(corner.y())));
    QVERIFY(!IsBlack(image.pixel(width / 2, height / 2)));
}

void TestAssets::icon()
{
    const QByteArray data = ReadResource(":/trelmaris.png");
    // 128 x 128, 8 bits per channel, truecolour without alpha.
    QCOMPARE(ReadPngHeader(data), QList<int>({128, 128, 8, 2}));

    QImage image;
    QVERIFY(image.loadFromData(data, "PNG"));
    QCOMPARE(image.size(), QSize(128, 128));
    QVERIFY(!image.hasAlphaChannel());
}

void TestAssets::themeIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : {48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestAssets::themeIcon()
{
    QFETCH(int, size);
    const QString path = QStringLiteral("%1x%1/apps/trelmaris.png").arg(size);
    const QByteArray data = ReadThemeFile(path);
    QVERIFY2(!data.isEmpty(), qPrintable(path + " is missing"));
    // The theme is looked up by the folder's size, so the picture must have it; colour
    // type 6 is truecolour with alpha.
    QCOMPARE(ReadPngHeader(data), QList<int>({size, size, 8, 6}));

    QImage image;
    QVERIFY(image.loadFromData(data, "PNG"));
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());

    // A disc of sky just inside the square: clear outside, opaque inside, soft at its edge.
    const double centre = size / 2.0;
    const double radius = size * 63.0 / 128.0;
    int clear = 0;
    int soft = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            if (distance < radius - 1)
                QVERIFY2(alpha == 255, qPrintable(QStringLiteral("pixel %1,%2 inside the disc has alpha %3").arg(x).arg(y).arg(alpha)));
            else if (distance > radius + 1)
                QVERIFY2(alpha == 0, qPrintable(QStringLiteral("pixel %1,%2 outside the disc has alpha %3").arg(x).arg(y).arg(alpha)));
            clear += alpha == 0;
            soft += alpha > 0 && alpha < 255;
        }
    }
    QVERIFY2(soft > size, "the disc's edge is not antialiased");
    QVERIFY(clear > size * size / 5);

    // The Sun in the middle: a bright yellow.
    const QRgb sun = image.pixel(size / 2, size / 2);
    QVERIFY2(qRed(sun) > 240 && qGreen(sun) > 200 && qBlue(sun) < qGreen(sun),
             qPrintable(QStringLiteral("the centre is %1").arg(sun, 8, 16, QChar('0'))));
}

void TestAssets::scalableIcon()
{
    const QByteArray data = ReadThemeFile(QStringLiteral("scalable/apps/trelmaris.svg"));
    QVERIFY2(!data.isEmpty(), "scalable/apps/trelmaris.svg is missing");
    QXmlStreamReader svg(data);
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name(), QLatin1String("svg"));
    QCOMPARE(svg.namespaceUri(), QLatin1String("http://www.w3.org/2000/svg"));
    QCOMPARE(svg.attributes().value("viewBox"), QLatin1String("0 0 128 128"));
    QCOMPARE(svg.attributes().value("width"), svg.attributes().value("height"));
    // The same picture: the sky, the Sun, three orbits and three planets.
    int circles = 0;
    int ellipses = 0;
    while (!svg.atEnd()) {
        if (svg.readNext() == QXmlStreamReader::StartElement) {
            circles += svg.name() == QLatin1String("circle");
            ellipses += svg.name() == QLatin1String("ellipse");
        }
    }
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QCOMPARE(ellipses, 3);
    QVERIFY(circles >= 1 + 1 + 3);
}

// The AppStream data's licence, as the file says it, as the data declares it and as
// debian/copyright has it for the file: one answer.
void TestAssets::metadataLicence()
{
    auto read = [](const char* path) {
        QFile file(QStringLiteral(TRELMARIS_ASSETS_DIR "/../") + QLatin1String(path));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString metainfo = read("assets/trelmaris.metainfo.xml.in");
    const QString declared = QRegularExpression(QStringLiteral("<metadata_license>([^<]+)<"))
                                 .match(metainfo).captured(1);
    QVERIFY(!declared.isEmpty());
    QCOMPARE(QRegularExpression(QStringLiteral("SPDX-License-Identifier: (\\S+)"))
                 .match(metainfo).captured(1), declared);
    QCOMPARE(QRegularExpression(QStringLiteral("\nFiles: assets/trelmaris\\.metainfo\\.xml\\.in\n"
                                               "(?:\\S.*\n)*?License: (\\S+)"))
                 .match(read("debian/copyright")).captured(1), declared);
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
