// The QR code encoder: symbol sizes, the finder patterns, the quiet zone of
// the drawn image and the refusal of texts no symbol holds.

#include "ui/components/chrome/qr_code.h"

#include "test_registry.h"

using namespace tarvo;

namespace {

// The 7 by 7 finder pattern with its corner at (x, y): a dark ring, a light
// ring and a dark 3 by 3 centre.
bool isFinderPattern(const QrCodeMatrix &m, int x, int y)
{
    for (int dy = 0; dy < 7; ++dy) {
        for (int dx = 0; dx < 7; ++dx) {
            const int ring = qMin(qMin(dx, dy), qMin(6 - dx, 6 - dy));
            const bool expected = ring != 1;
            if (m.dark(x + dx, y + dy) != expected)
                return false;
        }
    }
    return true;
}

} // namespace

class TestChromeQr : public QObject {
    Q_OBJECT

private slots:
    void symbolSizeFollowsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        // Byte mode at medium correction holds 14 bytes in version 1, 26 in 2, 42 in 3.
        QTest::newRow("14 bytes") << QString(14, QLatin1Char('a')) << 1;
        QTest::newRow("15 bytes") << QString(15, QLatin1Char('a')) << 2;
        QTest::newRow("address") << QStringLiteral("https://example.org") << 2;
        QTest::newRow("30 bytes") << QString(30, QLatin1Char('a')) << 3;
        // Two bytes per character in UTF-8: 8 characters are 16 bytes.
        QTest::newRow("utf-8") << QString(8, QChar(0x00E9)) << 2;
    }

    void symbolSizeFollowsTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        const QrCodeMatrix m = QrCodeMatrix::encode(text);
        QCOMPARE(m.version(), version);
        QCOMPARE(m.size(), 17 + 4 * version);
        const int n = m.size();
        QVERIFY(isFinderPattern(m, 0, 0));
        QVERIFY(isFinderPattern(m, n - 7, 0));
        QVERIFY(isFinderPattern(m, 0, n - 7));
        QVERIFY(!isFinderPattern(m, n - 7, n - 7));
        // Timing pattern between the top finders: dark on even columns.
        for (int x = 8; x < n - 8; ++x)
            QCOMPARE(m.dark(x, 6), x % 2 == 0);
        // Outside the matrix nothing is dark.
        QVERIFY(!m.dark(-1, 0) && !m.dark(n, 0) && !m.dark(0, n));
    }

    void imageKeepsTheQuietZone()
    {
        const QrCodeMatrix m = QrCodeMatrix::encode(QStringLiteral("https://example.org/a"));
        const QColor dark(0x10, 0x20, 0x30);
        const QColor light(0xf0, 0xe0, 0xd0);
        const int module = 3;
        const int quiet = 4;
        const QImage image = m.toImage(module, quiet, dark, light);
        QCOMPARE(image.width(), (m.size() + 2 * quiet) * module);
        QCOMPARE(image.height(), image.width());
        const int border = quiet * module;
        for (int i = 0; i < image.width(); ++i) {
            for (int j = 0; j < border; ++j) {
                QCOMPARE(image.pixelColor(i, j), light);
                QCOMPARE(image.pixelColor(j, i), light);
                QCOMPARE(image.pixelColor(i, image.height() - 1 - j), light);
                QCOMPARE(image.pixelColor(image.width() - 1 - j, i), light);
            }
        }
        // Every module is a solid square of its colour.
        for (int y = 0; y < m.size(); ++y) {
            for (int x = 0; x < m.size(); ++x) {
                const QColor expected = m.dark(x, y) ? dark : light;
                const int px = border + x * module;
                const int py = border + y * module;
                QCOMPARE(image.pixelColor(px, py), expected);
                QCOMPARE(image.pixelColor(px + module - 1, py + module - 1), expected);
            }
        }
        QVERIFY(m.toImage(0, quiet, dark, light).isNull());
        QVERIFY(QrCodeMatrix().toImage(module, quiet, dark, light).isNull());
    }

    void refusesWhatNoSymbolHolds()
    {
        // Version 40 at medium correction holds 2331 bytes.
        QCOMPARE(QrCodeMatrix::encode(QString(2331, QLatin1Char('x'))).size(), 177);
        QVERIFY_THROWS_EXCEPTION(QrEncodeError, QrCodeMatrix::encode(QString(2332, QLatin1Char('x'))));
        QVERIFY_THROWS_EXCEPTION(QrEncodeError, QrCodeMatrix::encode(QString()));
    }
};

TARVO_TEST_MAIN(TestChromeQr)
#include "test_chrome_qr.moc"
