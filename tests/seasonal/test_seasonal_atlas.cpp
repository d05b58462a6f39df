// The sprite atlas of the seasonal overlay: its layout at each pixel ratio,
// every sprite painted inside its own cell and nothing in the margins, the
// flip frames' squash, the vector artworks' documents, and one painting per
// change of ratio.

#include "ui/components/seasonal/seasonal_effects_layer.h"
#include "ui/components/seasonal/seasonal_sprite_atlas.h"

#include "test_registry.h"

#include <QSvgRenderer>
#include <QTest>

using namespace tarvo;

namespace {

// rects holds four numbers per sprite: left, top, right and bottom, the last two one past the
// final pixel. A QRect made from two corner points includes both, so one is taken off each. A cell
// from 2 to 42 becomes pixels 2 to 41, which is 40 wide.
QRect cellOf(const SeasonalSpriteSheet &sheet, int i)
{
    const std::size_t k = 4 * std::size_t(i);
    return QRect(QPoint(int(sheet.rects[k]), int(sheet.rects[k + 1])),
                 QPoint(int(sheet.rects[k + 2]) - 1, int(sheet.rects[k + 3]) - 1));
}

// The columns of a cell with a visible pixel.
int inkedColumns(const QImage &image, const QRect &cell)
{
    int columns = 0;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            // Alpha of 8 or less counts as blank, so a faint antialiased fringe does not widen the
            // result. The break counts a column once, however many of its pixels show.
            if (qAlpha(image.pixel(x, y)) > 8) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

} // namespace

class TestSeasonalAtlas : public QObject {
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("sprite");
        QTest::addColumn<QRect>("rect");
        // The figures follow from a grid six cells wide and six high, with 2 pixels around each
        // cell, so the pitch is the cell plus 4. At ratio 1 the side is 6 * 36 = 216. Sprite 31
        // sits in row 5, column 1, so it starts at 36 + 2 = 38 across and 5 * 36 + 2 = 182 down.
        QTest::newRow("1") << 1.0 << 32 << 216 << 31 << QRect(QPoint(38, 182), QPoint(69, 213));
        QTest::newRow("1.25") << 1.25 << 40 << 264 << 0 << QRect(2, 2, 40, 40);
        QTest::newRow("1.5") << 1.5 << 48 << 312 << 7 << QRect(QPoint(54, 54), QPoint(101, 101));
        QTest::newRow("2") << 2.0 << 64 << 408 << 6 << QRect(2, 70, 64, 64);
    }
    void layout()
    {
        QFETCH(double, ratio);
        QFETCH(int, cell);
        QFETCH(int, sprite);
        const SeasonalSpriteSheet sheet = SeasonalSpriteAtlas::layout(ratio);
        QCOMPARE(sheet.cellSize, double(cell));
        QTEST(cellOf(sheet, sprite), "rect");
        // The sheet inside a built atlas has to agree with the one layout() gives for the same
        // ratio.
        const SeasonalSpriteAtlas atlas = SeasonalSpriteAtlas::build(ratio);
        QTEST(atlas.image().width(), "side");
        QTEST(atlas.image().height(), "side");
        QCOMPARE(atlas.sheet().cellSize, double(cell));
    }

    // Every sprite shows inside its cell; the margins and the unused cells
    // stay transparent.
    void spritesStayInTheirCells_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
    }
    void spritesStayInTheirCells()
    {
        QFETCH(double, ratio);
        const SeasonalSpriteAtlas atlas = SeasonalSpriteAtlas::build(ratio);
        const QImage &image = atlas.image();
        // A copy to rub out: each cell is cleared once it has been checked, so what is left at the
        // end lies outside the sprites' cells.
        QImage outside = image.copy();
        for (int i = 0; i < SeasonalSpriteSheet::spriteCount; ++i) {
            const QRect cell = cellOf(atlas.sheet(), i);
            QVERIFY2(inkedColumns(image, cell) > 0, qPrintable(QStringLiteral("sprite %1 is empty").arg(i)));
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    outside.setPixel(x, y, 0);
        }
        // Stricter than inkedColumns(): here any alpha above zero fails, so even a faint fringe
        // that spills over a cell's edge is caught.
        for (int y = 0; y < outside.height(); ++y)
            for (int x = 0; x < outside.width(); ++x)
                QVERIFY2(qAlpha(outside.pixel(x, y)) == 0, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    }

    // Frame 0 of each flip family is squashed to a sliver, never to nothing;
    // the frames widen to the face-on frame 5.
    void flipFramesSquash_data()
    {
        QTest::addColumn<int>("base");
        // Each family takes six sprites in a row, so the bases lie six apart: 5 to 10, 11 to 16
        // and 17 to 22.
        QTest::newRow("strip") << 5;
        QTest::newRow("disc") << 11;
        QTest::newRow("petal") << 17;
    }
    void flipFramesSquash()
    {
        QFETCH(int, base);
        // Ratio 2 gives cells of 64 pixels, so the narrow frames have more columns to differ by.
        const SeasonalSpriteAtlas atlas = SeasonalSpriteAtlas::build(2);
        int previous = 0;
        for (int f = 0; f <= 5; ++f) {
            const int width = inkedColumns(atlas.image(), cellOf(atlas.sheet(), base + f));
            // Equal widths pass, since neighbouring frames can cover the same number of whole
            // columns; a frame narrower than the one before fails.
            QVERIFY2(width > 0 && width >= previous, qPrintable(QStringLiteral("frame %1: %2").arg(f).arg(width)));
            previous = width;
        }
        const int edgeOn = inkedColumns(atlas.image(), cellOf(atlas.sheet(), base));
        // After the loop previous holds the width of frame 5, and frame 0 must stay under a
        // quarter of it. With 40 columns face-on, 9 would pass and 10 would fail, as 10 * 4 is not
        // below 40.
        QVERIFY2(edgeOn * 4 < previous, qPrintable(QStringLiteral("%1 of %2").arg(edgeOn).arg(previous)));
    }

    // The tinted sprites are white; the artworks keep their colours.
    void tintedSpritesAreWhite()
    {
        const SeasonalSpriteAtlas atlas = SeasonalSpriteAtlas::build(1);
        // At ratio 1 this cell spans 2 to 33 across and 146 to 177 down; center() rounds down to
        // pixel (17, 161).
        const QPoint starCentre = cellOf(atlas.sheet(), 24).center();
        QCOMPARE(atlas.image().pixel(starCentre), qRgba(255, 255, 255, 255));
        const QPoint glowCentre = cellOf(atlas.sheet(), 4).center();
        QVERIFY(qAlpha(atlas.image().pixel(glowCentre)) > 200);
        // The offset counts pixels in a cell of 32, so it fits ratio 1 and would have to grow with
        // the ratio.
        const QPoint ghostMouth = cellOf(atlas.sheet(), 30).topLeft() + QPoint(16, 15);
        const QRgb mouth = atlas.image().pixel(ghostMouth);
        QVERIFY2(qBlue(mouth) < 128 && qRed(mouth) < 128, qPrintable(QString::number(mouth, 16)));
    }

    void artworksParse_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<double>("viewBox");
        QTest::addColumn<int>("layers");
        QTest::addColumn<quint32>("lastColor");
        QTest::newRow("blossom") << 0 << 455.069 << 2 << 0xFFFFFFFFu;
        QTest::newRow("bee") << 1 << 512.0 << 8 << 0xFF000000u;
        QTest::newRow("ghost") << 2 << 512.002 << 9 << 0xFFD6D9DBu;
        QTest::newRow("wrapped sweet") << 3 << 64.0 << 9 << 0xFFFFE6E8u;
    }
    void artworksParse()
    {
        QFETCH(int, which);
        // Indexed by the which column, so the order here must match the numbers in
        // artworksParse_data().
        const SeasonalArtwork *arts[] = {&SeasonalArtwork::blossom(), &SeasonalArtwork::bee(), &SeasonalArtwork::ghost(),
                                         &SeasonalArtwork::wrappedSweet()};
        const SeasonalArtwork &art = *arts[which];
        QTEST(art.viewBox, "viewBox");
        QTEST(int(art.layers.size()), "layers");
        // last() needs a layer to return. The size check above leaves the test on a mismatch, so
        // an empty list does not get this far.
        QTEST(quint32(art.layers.last().argb), "lastColor");
        QSvgRenderer renderer(art.svgDocument());
        QVERIFY(renderer.isValid());
        // Read back through Qt's SVG parser, the document must still carry the artwork's own
        // width, fractions such as 455.069 included.
        QCOMPARE(renderer.viewBoxF().width(), art.viewBox);
    }

    // Painted once per pixel ratio; the same ratio again paints nothing.
    void oneBuildPerRatio()
    {
        SeasonalAtlasCache cache;
        bool rebuilt = false;
        cache.forRatio(1, &rebuilt);
        QVERIFY(rebuilt);
        // rebuilt is still true from the first call, so forRatio() has to write false itself for
        // the next check to pass.
        cache.forRatio(1, &rebuilt);
        QVERIFY(!rebuilt);
        QCOMPARE(cache.builds(), 1);
        QCOMPARE(cache.forRatio(2).image().width(), 408);
        cache.forRatio(2);
        QCOMPARE(cache.builds(), 2);
        // The cache does not keep the earlier painting: going from 1 to 2 and back to 1 paints
        // three times.
        cache.forRatio(1);
        QCOMPARE(cache.builds(), 3);
        QCOMPARE(cache.atlas().image().width(), 216);
    }
};

TARVO_TEST_MAIN(TestSeasonalAtlas)
#include "test_seasonal_atlas.moc"
