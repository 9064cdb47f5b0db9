#include "simulation/catalogue.h"

#include <QFile>
#include <QImage>
#include <QtTest>

#include <cstdint>

// The planet pictures are drawn over the black sky without masking, so each must be an
// opaque GIF of exactly the size the catalogue centres it by.
class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void planetPicture_data();
    void planetPicture();
    void icon();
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
    // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
    QVERIFY(data.size() >= 33);
    QCOMPARE(data.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    QCOMPARE(data.mid(12, 4), QByteArray("IHDR"));
    const auto* ihdr = reinterpret_cast<const std::uint8_t*>(data.constData()) + 16;
    auto bigEndian = [](const std::uint8_t* p) {
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    };
    QCOMPARE(bigEndian(ihdr), 128u);
    QCOMPARE(bigEndian(ihdr + 4), 128u);
    QCOMPARE(int(ihdr[8]), 8); // bits per channel
    QCOMPARE(int(ihdr[9]), 2); // truecolour without alpha

    QImage image;
    QVERIFY(image.loadFromData(data, "PNG"));
    QCOMPARE(image.size(), QSize(128, 128));
    QVERIFY(!image.hasAlphaChannel());
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
