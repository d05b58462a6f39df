// What the reader's pages say and how they are laid out, without a window:
// the comic page label in and out of spreads, the comic zoom a pinch leaves,
// a PDF outline flattened to depths (children of a node without a page still
// listed), the PDF's column of pages and which of them is current as it
// scrolls, and the font size of stored settings whose scale is out of range
// or not a number.

#include "data/models/reader_settings.h"
#include "ui/screens/books/book_page_sources.h"
#include "ui/screens/books/book_reader_screen_model.h"
#include "ui/screens/books/pdf_page_layout.h"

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
        TARVO_COMPARE_EQ(ComicReaderState::pageLabel(current, count, spread), label);
    }

    void comicZoomFromScales_data()
    {
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<double>("scaleY");
        QTest::addColumn<double>("zoom");
        QTest::newRow("uniform") << 2.5 << 2.5 << 2.5;
        QTest::newRow("the larger axis") << 1.5 << 3.0 << 3.0;
        QTest::newRow("below the lower limit") << 0.5 << 0.8 << 1.0;
        QTest::newRow("above the upper limit") << 7.0 << 2.0 << 5.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.2 << 1.2;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0 << 1.0;
    }
    void comicZoomFromScales()
    {
        QFETCH(double, scaleX);
        QFETCH(double, scaleY);
        QFETCH(double, zoom);
        QCOMPARE(ComicReaderState::zoomFromScales(scaleX, scaleY), zoom);
    }

    // Three pages, the middle one lying on its side: at zoom 1 the biggest
    // page fits whole inside the view less the margins, the upright ones are
    // centred, and the zoom widens the column (the view scrolls sideways
    // then) or narrows it.
    void pdfColumn_data()
    {
        QTest::addColumn<double>("viewHeight");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QList<QRectF>>("rects");
        QTest::addColumn<QSizeF>("content");
        QTest::newRow("as wide as the view") << 1000.0 << 1.0
                                             << QList<QRectF>{{58, 8, 100, 200}, {8, 216, 200, 100}, {58, 324, 100, 200}}
                                             << QSizeF(216, 532);
        QTest::newRow("zoomed twice") << 1000.0 << 2.0
                                      << QList<QRectF>{{108, 8, 200, 400}, {8, 416, 400, 200}, {108, 624, 200, 400}}
                                      << QSizeF(416, 1032);
        QTest::newRow("as high as a low view") << 108.0 << 1.0
                                               << QList<QRectF>{{85, 8, 46, 92}, {62, 108, 92, 46}, {85, 162, 46, 92}}
                                               << QSizeF(216, 262);
        QTest::newRow("zoomed out") << 1000.0 << 0.5
                                    << QList<QRectF>{{83, 8, 50, 100}, {58, 116, 100, 50}, {83, 174, 50, 100}}
                                    << QSizeF(216, 282);
        QTest::newRow("no height yet: the width") << 0.0 << 1.0
                                                  << QList<QRectF>{{58, 8, 100, 200}, {8, 216, 200, 100}, {58, 324, 100, 200}}
                                                  << QSizeF(216, 532);
    }
    void pdfColumn()
    {
        QFETCH(double, viewHeight);
        QFETCH(double, zoom);
        QFETCH(QList<QRectF>, rects);
        QFETCH(QSizeF, content);
        const PdfPageLayout layout({{100, 200}, {200, 100}, {100, 200}}, QSizeF(216, viewHeight), zoom);
        TARVO_COMPARE_EQ(layout.pageRects(), rects);
        QCOMPARE(QSizeF(layout.contentWidth(), layout.contentHeight()), content);
        QVERIFY(layout.pageRect(0).isEmpty() && layout.pageRect(4).isEmpty());
    }

    void pdfNothingToLayOut()
    {
        QVERIFY(PdfPageLayout({}, QSizeF(400, 400), 1).isEmpty());
        QVERIFY(PdfPageLayout({{100, 200}}, QSizeF(16, 400), 1).isEmpty()); // no room inside the margins
        QVERIFY(PdfPageLayout({{0, 0}}, QSizeF(400, 400), 1).isEmpty());
        QCOMPARE(PdfPageLayout().currentPage(100), 1);
    }

    // The current page is the one that fills the most of the view; the
    // earlier one on a tie, and the last once the view is at the end, even
    // when a bigger page shows more.
    void pdfCurrentPage_data()
    {
        QTest::addColumn<QList<QSizeF>>("pages");
        QTest::addColumn<double>("viewHeight");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("page");
        const QList<QSizeF> three{{100, 200}, {200, 100}, {100, 200}}; // tops 8, 216, 324; height 532
        QTest::newRow("top") << three << 250.0 << 0.0 << 1;
        QTest::newRow("first still shows most") << three << 250.0 << 100.0 << 1;
        QTest::newRow("second shows most") << three << 250.0 << 120.0 << 2;
        QTest::newRow("third shows most") << three << 250.0 << 250.0 << 3;
        QTest::newRow("a tie goes to the earlier") << three << 250.0 << 87.0 << 1;
        QTest::newRow("past the end bounded") << three << 250.0 << 900.0 << 3;
        QTest::newRow("above the top bounded") << three << 250.0 << -50.0 << 1;
        const QList<QSizeF> shortLast{{100, 200}, {100, 200}, {200, 50}}; // tops 8, 216, 424; height 482
        QTest::newRow("end: the short last page") << shortLast << 300.0 << 182.0 << 3;
        QTest::newRow("near the end: the bigger page") << shortLast << 300.0 << 180.0 << 2;
        QTest::newRow("a view taller than the pages") << shortLast << 900.0 << 0.0 << 1;
    }
    void pdfCurrentPage()
    {
        QFETCH(QList<QSizeF>, pages);
        QFETCH(double, viewHeight);
        QFETCH(double, offset);
        QFETCH(int, page);
        const PdfPageLayout layout(pages, QSizeF(216, viewHeight), 1);
        QCOMPARE(layout.currentPage(offset), page);
    }

    void pdfOffsets()
    {
        const PdfPageLayout layout({{100, 200}, {200, 100}, {100, 200}}, QSizeF(216, 250), 1);
        QCOMPARE(layout.maxOffset(), 282.0);
        QCOMPARE(layout.offsetFor(1, 0), 0.0);
        QCOMPARE(layout.offsetFor(2, 0), 208.0);   // the page's top margin at the view's top
        QCOMPARE(layout.offsetFor(2, 0.5), 258.0); // half way into it
        QCOMPARE(layout.offsetFor(3, 0), 282.0);   // no further than the end
        QCOMPARE(layout.offsetFor(9, 0), 282.0);   // a page past the end: the last
        QCOMPARE(layout.shareAt(2, 258), 0.5);
        QCOMPARE(layout.shareAt(2, 0), 0.0);
        QCOMPARE(layout.shareAt(1, 9999), 1.0);
        QCOMPARE(PdfPageLayout({{100, 200}}, QSizeF(216, 900), 1).maxOffset(), 0.0);
        // A height of the column as a place in a page, and back.
        QCOMPARE(layout.placeAt(108), std::make_pair(1, 0.5));
        QCOMPARE(layout.placeAt(212), std::make_pair(2, -0.04)); // in the margin above page 2
        QCOMPARE(layout.placeAt(624), std::make_pair(3, 1.5));   // below the end: the last page
        QCOMPARE(layout.heightAt(2, -0.04), 212.0);
        QCOMPARE(layout.heightAt(3, 1.5), 624.0);
    }

    // The pages reaching into the view or within the reach above and below
    // it (a page touching the edge of that band only is left out).
    void pdfPagesNear_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("reach");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Pages at 8-208, 216-316, 324-524; a view of 250.
        QTest::newRow("the view at the top") << 0.0 << 0.0 << 1 << 2;
        QTest::newRow("a reach down to the third") << 0.0 << 75.0 << 1 << 3;
        QTest::newRow("a band ending on a top") << 0.0 << 74.0 << 1 << 2;
        QTest::newRow("a band starting on a bottom") << 208.0 << 0.0 << 2 << 3;
        QTest::newRow("a reach up from the end") << 282.0 << 70.0 << 2 << 3;
        QTest::newRow("a reach up to the first") << 282.0 << 75.0 << 1 << 3;
        QTest::newRow("past the end: none") << 800.0 << 0.0 << 4 << 3;
    }
    void pdfPagesNear()
    {
        QFETCH(double, offset);
        QFETCH(double, reach);
        QFETCH(int, first);
        QFETCH(int, last);
        const PdfPageLayout layout({{100, 200}, {200, 100}, {100, 200}}, QSizeF(216, 250), 1);
        QCOMPARE(layout.pagesNear(offset, reach), std::make_pair(first, last));
        const auto none = PdfPageLayout().pagesNear(0, 100);
        QVERIFY(none.first > none.second);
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
