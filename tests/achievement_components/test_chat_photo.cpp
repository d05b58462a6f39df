// Received chat photos: the read limit, pictures that do not decode, the
// decoder's allocation limit, and decoding at the size shown.
#include "ui/components/achievements/chat_photo.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTest>

using namespace tarvo;

namespace {

QByteArray encoded(QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

} // namespace

class TestChatPhoto : public QObject {
    Q_OBJECT

private slots:
    void fittedSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("smaller stays") << QSize(100, 50) << QSize(336, 280) << QSize(100, 50);
        QTest::newRow("tall fits the height") << QSize(1000, 2000) << QSize(336, 280) << QSize(140, 280);
        QTest::newRow("wide fits the width") << QSize(4000, 1000) << QSize(336, 280) << QSize(336, 84);
        QTest::newRow("a thin line keeps a pixel") << QSize(10000, 1) << QSize(336, 280) << QSize(336, 1);
        QTest::newRow("empty picture") << QSize(0, 0) << QSize(336, 280) << QSize();
    }
    void fittedSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        QCOMPARE(chat_photo::fittedSize(picture, box), expected);
    }

    void decodeLimits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("limitMiB");
        QTest::addColumn<QSize>("expected");
        // A JPEG is decoded scaled while it is read: a large one fits the limit.
        QTest::newRow("large JPEG at the shown size") << encoded(QSize(4000, 3000), "jpg") << 8 << QSize(336, 252);
        QTest::newRow("PNG within the limit at the shown size") << encoded(QSize(2000, 2000), "png") << 64 << QSize(280, 280);
        QTest::newRow("small PNG as it is") << encoded(QSize(120, 80), "png") << 64 << QSize(120, 80);
        // A PNG is decoded whole first: 2000 x 2000 x 4 bytes is over 8 MiB.
        QTest::newRow("PNG over the allocation limit") << encoded(QSize(2000, 2000), "png") << 8 << QSize(0, 0);
        QTest::newRow("not a picture") << QByteArray("GIF89a but not really a picture") << 64 << QSize(0, 0);
        QTest::newRow("no bytes") << QByteArray() << 64 << QSize(0, 0);
        QByteArray truncated = encoded(QSize(300, 200), "png");
        truncated.truncate(truncated.size() / 3);
        QTest::newRow("cut short") << truncated << 64 << QSize(0, 0);
    }
    void decodeLimits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, limitMiB);
        QFETCH(QSize, expected);
        const QImage image = chat_photo::decode(bytes, QSize(336, 280), 10, limitMiB);
        QCOMPARE(image.size(), expected);
        if (!image.isNull()) {
            // Corners rounded: the corner pixel is clear, the middle is not.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        }
    }

    void moreThanSixteenMebibytesIsRefused()
    {
        // A valid picture followed by padding: refused by its size alone.
        QByteArray bytes = encoded(QSize(64, 64), "png");
        QVERIFY(!chat_photo::decode(bytes, QSize(336, 280)).isNull());
        bytes.append(QByteArray(chat_photo::kMaxBytes - bytes.size(), '\0'));
        QCOMPARE(bytes.size(), chat_photo::kMaxBytes);
        QVERIFY(!chat_photo::decode(bytes, QSize(336, 280)).isNull());
        bytes.append('\0');
        QVERIFY(chat_photo::decode(bytes, QSize(336, 280)).isNull());
    }
};

TARVO_TEST_MAIN(TestChatPhoto)
#include "test_chat_photo.moc"
