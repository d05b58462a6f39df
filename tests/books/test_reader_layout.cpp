// What the reader's pages say and how they are laid out, without a window:
// the comic page label in and out of spreads, a PDF outline flattened to
// depths (children of a node without a page still listed), and the font
// size of stored settings whose scale is out of range or not a number.

#include "data/models/reader_settings.h"
#include "ui/screens/books/book_page_sources.h"
#include "ui/screens/books/book_reader_screen_model.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvo;

class ReaderLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void comicLabel_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("spread");
        QTest::addColumn<QString>("label");
        QTest::newRow("first spread") << 0 << 10 << true << "1-2/10";
        QTest::newRow("second spread") << 2 << 10 << true << "3-4/10";
        QTest::newRow("lone last page") << 10 << 11 << true << "11/11";
        QTest::newRow("single page") << 4 << 10 << false << "5/10";
        QTest::newRow("no pages") << 0 << 0 << true << "0/0";
    }
    void comicLabel()
    {
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(bool, spread);
        QFETCH(QString, label);
        TARVO_COMPARE_EQ(BookReaderScreenModel::comicPageLabel(current, count, spread), label);
    }

    void outlineFlattens()
    {
        const QList<PdfOutlineNode> nodes{
            {QStringLiteral("Part"), 0, {{QStringLiteral("One"), 3, {}}, {QStringLiteral("Two"), 7, {{QStringLiteral("Deep"), 8, {}}}}}},
            {QStringLiteral("End"), 12, {}}};
        TARVO_COMPARE_EQ(flattenPdfOutline(nodes),
                         (QList<PdfOutlineEntry>{{1, 3, QStringLiteral("One")},
                                                 {1, 7, QStringLiteral("Two")},
                                                 {2, 8, QStringLiteral("Deep")},
                                                 {0, 12, QStringLiteral("End")}}));
    }

    void fontSizeForLayout_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("px");
        QTest::newRow("1.3") << 1.3 << 23;
        QTest::newRow("below the range") << 0.2 << 14;
        QTest::newRow("above the range") << 9.0 << 32;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 18;
    }
    void fontSizeForLayout()
    {
        QFETCH(double, scale);
        QFETCH(int, px);
        ReaderSettings stored;
        stored.fontScale = scale;
        QCOMPARE(stored.forLayout().fontSizePx(), px);
        // The stored value itself is kept.
        QVERIFY(std::isnan(scale) ? std::isnan(stored.fontScale) : stored.fontScale == scale);
    }

    void brightnessStyleKey()
    {
        // Brightness and warmth are no part of the chapters' style.
        ReaderSettings a;
        ReaderSettings b = a;
        b.brightness = 0.5;
        b.warmth = 1.0;
        TARVO_COMPARE_EQ(a.epubStyleKey(), b.epubStyleKey());
        TARVO_COMPARE_EQ(a.epubStyleKey(), QStringLiteral("original|serif|18|normal|normal|false|false"));
    }
};

TARVO_TEST_GUILESS_MAIN(ReaderLayoutTest)
#include "test_reader_layout.moc"
