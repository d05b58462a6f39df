/*
 * Checks the sizing, rounding, path, header and log rules for artwork, and the in-memory image
 * cache, by comparing results with fixed expected values. Most tests come in pairs: QtTest runs
 * the slot ending in _data first to build a table, then calls the slot of the same name once per
 * row, where QFETCH reads that row's values. The two names must therefore change together, and a
 * private slot added without such a suffix becomes a test itself. The sizing and text tests share
 * no state between rows. The two cache tests at the end are sequences instead, where each step
 * relies on what earlier inserts, lookups and releases left behind.
 */
#include <QtTest>

#include "test_registry.h"

#include "data/artwork/artwork_rounding.h"
#include "data/artwork/artwork_rules.h"
#include "data/artwork/image_lru.h"

#include <cmath>
#include <limits>

using namespace tarvo;

// QtTest stores row values by meta type, so the optional and rounding types used as columns are
// declared here, at global scope and ahead of the first addColumn or QFETCH that names them.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(tarvo::ArtworkRounding)
Q_DECLARE_METATYPE(std::optional<tarvo::ArtworkRounding>)

class ArtworkRulesTest : public QObject {
    Q_OBJECT

private slots:
    void requestWidth_data()
    {
        // Values are streamed into a row in the order the columns are added, and QFETCH later
        // looks each one up by this name and type. Reordering columns means reordering every row
        // below.
        QTest::addColumn<bool>("poster");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("expected");
        // 150 at ratio 1.5 is 225 physical pixels, which goes up to the next request width, 280,
        // rather than down to 140. Asking for a few fixed widths lets slightly different layouts
        // share one request.
        QTest::newRow("poster 150 @1.5") << true << 150.0 << 1.5 << 280;
        // Without the cap on the ratio this would be 450 pixels and could not fit in 420; capped
        // at 2 it is 300, and 420 is the next width up.
        QTest::newRow("poster 150 @3 capped at 2") << true << 150.0 << 3.0 << 420;
        // A width that lands exactly on a request width stays there instead of moving up to the
        // next one.
        QTest::newRow("poster 140 @1") << true << 140.0 << 1.0 << 140;
        QTest::newRow("poster 0") << true << 0.0 << 1.0 << 140;
        QTest::newRow("landscape 300 @1") << false << 300.0 << 1.0 << 480;
        QTest::newRow("landscape 0") << false << 0.0 << 1.0 << 240;
        // One pixel past 480 is enough to move to 720, the counterpart of the exact fit above.
        QTest::newRow("landscape 481 physical") << false << 481.0 << 1.0 << 720;
    }
    void requestWidth()
    {
        QFETCH(bool, poster);
        QFETCH(double, width);
        QFETCH(double, ratio);
        QFETCH(int, expected);
        QCOMPARE(artworkRequestWidth(poster ? ArtworkShape::Poster : ArtworkShape::Landscape, width, ratio), expected);
    }

    void physicalPixels()
    {
        // A fraction of a pixel counts as a whole one, so 100.2 becomes 101.
        QCOMPARE(artworkPhysicalPixels(100.2, 1.0), 101);
        // A ratio below 1 does not shrink the result: 100 at 0.5 stays 100, not 50.
        QCOMPARE(artworkPhysicalPixels(100, 0.5), 100);
        // Plain rounding up would turn this floating-point residue into 4, so a tiny excess over a
        // whole number has to be ignored.
        QCOMPARE(artworkPhysicalPixels(0.1 * 3 * 10, 1.0), 3); // 3.0000000000000004
    }

    void decodeWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<std::optional<double>>("layoutHeight");
        QTest::addColumn<std::optional<double>>("aspect");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("expected");
        // An optional without a value stands for a layout height or aspect ratio that is not
        // given, leaving the width alone to decide.
        const std::optional<double> none;
        // 225 physical pixels go up to 240. Together with the row that takes 250 to 260, this fits
        // rounding up in steps of 20, finer than the request widths.
        QTest::newRow("150 @1.5") << 150.0 << 1.5 << none << none << 64 << 1920 << 240;
        // The ratio is capped at 2 here too: 300, where an uncapped ratio would give 450.
        QTest::newRow("150 @3") << 150.0 << 3.0 << none << none << 64 << 1920 << 300;
        // The bounds have the last word after rounding, since 64 is not a multiple of 20: clamping
        // first and rounding afterwards would end at 80. The same holds for the 1024 maximum in
        // the last row.
        QTest::newRow("icon to minimum") << 20.0 << 1.0 << none << none << 64 << 1920 << 64;
        QTest::newRow("to maximum") << 5000.0 << 2.0 << none << none << 64 << 1920 << 1920;
        QTest::newRow("zero") << 0.0 << 1.0 << none << none << 64 << 1920 << 64;
        // A box 900 high filled by a 16:9 image needs 900 * 16 / 9 = 1600 pixels across, more than
        // the 1280 of the box, so the height decides. The height is spelled optional<double>(900)
        // because plain optional(900) would deduce int and not match the column type.
        QTest::newRow("tall backdrop box") << 1280.0 << 1.0 << std::optional<double>(900) << std::optional(16.0 / 9)
                                           << 64 << 1920 << 1600;
        // An unbounded layout height says nothing about the size needed, so it is ignored and the
        // width of 1280 stands, instead of the result running up to the maximum.
        QTest::newRow("infinite layout height")
            << 1280.0 << 1.0 << std::optional(std::numeric_limits<double>::infinity()) << std::optional(16.0 / 9)
            << 64 << 1920 << 1280;
        // An aspect ratio of zero is ignored in the same way, and the result falls back to the
        // width.
        QTest::newRow("aspect 0") << 1280.0 << 1.0 << std::optional<double>(900) << std::optional(0.0) << 64 << 1920
                                  << 1280;
        QTest::newRow("bounded cell 200 @1.25") << 200.0 << 1.25 << none << none << 64 << 1024 << 260;
        QTest::newRow("cacheWidthFor 100 @2") << 100.0 << 2.0 << none << none << 64 << 1024 << 200;
        QTest::newRow("cacheWidthFor 1000 @2") << 1000.0 << 2.0 << none << none << 64 << 1024 << 1024;
    }
    void decodeWidth()
    {
        QFETCH(double, width);
        QFETCH(double, ratio);
        QFETCH(std::optional<double>, layoutHeight);
        QFETCH(std::optional<double>, aspect);
        QFETCH(int, minWidth);
        QFETCH(int, maxWidth);
        QFETCH(int, expected);
        DecodeWidthOptions options;
        options.layoutHeight = layoutHeight;
        options.sourceAspectRatio = aspect;
        options.minWidth = minWidth;
        options.maxWidth = maxWidth;
        QCOMPARE(artworkDecodeWidth(width, ratio, options), expected);
    }

    // 200 lies between the bounds 64 and 1920, so neither of them shapes this result.
    void decodeHeight() { QCOMPARE(artworkDecodeHeight(100, 2.0, 1.0, 64, 1920), 200); }

    void boundedDecode_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<std::optional<int>>("maxWidth");
        QTest::addColumn<std::optional<int>>("maxHeight");
        QTest::addColumn<QSize>("expected");
        const std::optional<int> none;
        // 240 / 600 is a scale of 0.4, which takes the height from 900 to 360.
        QTest::newRow("width bound keeps aspect") << QSize(600, 900) << std::optional(240) << none << QSize(240, 360);
        QTest::newRow("height bound") << QSize(1920, 1080) << none << std::optional(540) << QSize(960, 540);
        // The width bound asks for a scale of 0.5 and the height bound for 0.25. The smaller one
        // is applied to both axes, so the result meets both bounds and keeps its shape.
        QTest::newRow("tighter axis wins") << QSize(1000, 1000) << std::optional(500) << std::optional(250)
                                           << QSize(250, 250);
        // An expected QSize() is the invalid size, -1 by -1, and not an empty image. It is the
        // answer when there is nothing to scale down: a source already within its bound, no bound
        // at all, or a source whose size is unknown.
        QTest::newRow("never enlarged") << QSize(100, 150) << std::optional(240) << none << QSize();
        QTest::newRow("no bound") << QSize(100, 150) << none << none << QSize();
        QTest::newRow("unknown size") << QSize() << std::optional(240) << none << QSize();
    }
    void boundedDecode()
    {
        QFETCH(QSize, source);
        QFETCH(std::optional<int>, maxWidth);
        QFETCH(std::optional<int>, maxHeight);
        QFETCH(QSize, expected);
        QCOMPARE(boundedDecodeSize(source, maxWidth, maxHeight), expected);
    }

    void rounding_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<std::optional<ArtworkRounding>>("expected");
        const std::optional<ArtworkRounding> none;
        QTest::newRow("card") << 10.0 << QSizeF(150, 225) << std::optional(ArtworkRounding{10, 150, 225});
        // A radius larger than the box allows is cut to half the shorter side: 999 on a 150 by 150
        // box becomes 75, which makes a circle.
        QTest::newRow("person: a circle") << 999.0 << QSizeF(150, 150) << std::optional(ArtworkRounding{75, 150, 150});
        // Radius and box are each rounded to whole numbers, 10.4 to 10, 149.6 to 150 and 224.5 to
        // 225, so layouts that differ by a fraction of a pixel give equal roundings.
        QTest::newRow("whole pixels") << 10.4 << QSizeF(149.6, 224.5) << std::optional(ArtworkRounding{10, 150, 225});
        QTest::newRow("no radius") << 0.0 << QSizeF(150, 225) << none;
        // NaN compares false with everything, so a test such as "radius <= 0" would let it
        // through; it has to end up as no rounding.
        QTest::newRow("radius not a number") << std::nan("") << QSizeF(150, 225) << none;
        QTest::newRow("no box yet") << 10.0 << QSizeF(150, 0) << none;
    }
    void rounding()
    {
        QFETCH(double, radius);
        QFETCH(QSizeF, box);
        QFETCH(std::optional<ArtworkRounding>, expected);
        QCOMPARE(artworkRounding(radius, box.width(), box.height()), expected);
    }

    // Corners cut into an image filled with one colour: `cut` pixels become
    // transparent, `kept` ones keep the colour; pixels outside the crop are
    // never shown and stay as they were. An image opaque throughout before
    // the cut is marked so; one with a see-through pixel of its own (`hole`,
    // when not null) is not.
    void roundedCorners_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("format");
        QTest::addColumn<ArtworkRounding>("rounding");
        QTest::addColumn<QList<QPoint>>("cut");
        QTest::addColumn<QList<QPoint>>("kept");
        QTest::addColumn<QPoint>("hole");
        const int rgb = QImage::Format_RGB32;
        // Decoded at twice the box: a radius of 10 is 20 image pixels.
        QTest::newRow("poster shown whole") << QSize(200, 300) << rgb << ArtworkRounding{10, 100, 150}
            << QList<QPoint>{{0, 0}, {3, 3}, {199, 0}, {0, 299}, {199, 299}, {5, 5}}
            << QList<QPoint>{{7, 7}, {20, 0}, {0, 20}, {100, 150}, {199, 150}} << QPoint();
        // A square box shows the middle of this image, columns 100 to 199, so the corners are cut
        // there and not at the image's own corners: (0, 0) and (299, 99) keep their colour. Column
        // 99, just left of the crop, is expected to be cut at the top as well.
        QTest::newRow("wide image cropped") << QSize(300, 100) << rgb << ArtworkRounding{10, 100, 100}
            << QList<QPoint>{{100, 0}, {99, 0}, {199, 99}, {100, 99}}
            << QList<QPoint>{{150, 0}, {100, 50}, {0, 0}, {299, 99}, {50, 50}} << QPoint();
        // Radius 30 on a box of 60 is 60 pixels in this image, half its side. Pixel (10, 10) is
        // about 70 from the centre and is cut; (25, 25) is about 49 away and stays.
        QTest::newRow("circle") << QSize(120, 120) << rgb << ArtworkRounding{30, 60, 60}
            << QList<QPoint>{{0, 0}, {10, 10}, {119, 119}, {0, 119}}
            << QList<QPoint>{{60, 5}, {5, 60}, {60, 60}, {114, 60}, {25, 25}} << QPoint();
        QTest::newRow("with an alpha channel") << QSize(100, 150) << int(QImage::Format_ARGB32)
            << ArtworkRounding{10, 100, 150} << QList<QPoint>{{0, 0}, {99, 149}} << QList<QPoint>{{10, 0}, {50, 75}}
            << QPoint();
        QTest::newRow("with a see-through pixel") << QSize(100, 150) << int(QImage::Format_ARGB32)
            << ArtworkRounding{10, 100, 150} << QList<QPoint>{{0, 0}, {99, 149}} << QList<QPoint>{{10, 0}, {50, 75}}
            << QPoint(60, 90);
    }
    void roundedCorners()
    {
        QFETCH(QSize, image);
        QFETCH(int, format);
        QFETCH(ArtworkRounding, rounding);
        QFETCH(QList<QPoint>, cut);
        QFETCH(QList<QPoint>, kept);
        QFETCH(QPoint, hole);
        const QColor colour(200, 100, 50);
        QImage source(image, QImage::Format(format));
        source.fill(colour);
        // QPoint() is (0, 0) and counts as null, so a hole can be placed anywhere but the top left
        // pixel.
        if (!hole.isNull())
            source.setPixelColor(hole, QColor(200, 100, 50, 128));
        const QImage rounded = withRoundedCorners(source, rounding);
        // The mark tells an image whose transparency comes only from the cut from one that had
        // some before. The format cannot tell them apart, because the result is premultiplied ARGB
        // either way.
        QCOMPARE(cutFromOpaqueImage(rounded), hole.isNull());
        QVERIFY(!cutFromOpaqueImage(source));
        QCOMPARE(rounded.size(), image);
        QCOMPARE(rounded.format(), QImage::Format_ARGB32_Premultiplied);
        for (const QPoint &at : cut)
            QVERIFY2(rounded.pixel(at) == 0, qPrintable(QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y())));
        for (const QPoint &at : kept)
            QVERIFY2(rounded.pixel(at) == colour.rgb(), qPrintable(QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y())));
        // The curve is smoothed, and every pixel stays premultiplied.
        int partial = 0;
        // pixel() returns the stored value for a premultiplied format, so channels can be held
        // against alpha directly. At alpha 128 a red of 200 must be stored as about 100; a channel
        // above its alpha would mean that only the alpha was lowered, which paints bright fringes
        // along the curve.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = rounded.pixel(x, y);
                partial += qAlpha(pixel) > 0 && qAlpha(pixel) < 255;
                QVERIFY(qRed(pixel) <= qAlpha(pixel) && qGreen(pixel) <= qAlpha(pixel) && qBlue(pixel) <= qAlpha(pixel));
            }
        }
        // A hard-edged cut leaves pixels either fully opaque or fully clear and would count none
        // here.
        QVERIFY(partial > 0);
        QCOMPARE(source.pixel(0, 0), colour.rgb()); // the caller's copy is untouched
    }

    void localPaths_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("local");
        QTest::newRow("https") << "https://host/Items/1/Images/Primary" << false;
        QTest::newRow("http") << "http://127.0.0.1:8096/x" << false;
        QTest::newRow("empty is network") << "" << false;
        QTest::newRow("windows path") << "C:\\Users\\me\\poster.jpg" << true;
        QTest::newRow("unix path") << "/home/me/.local/share/poster.jpg" << true;
        // The match has to cover the scheme with its separator, not just the leading letters, and
        // the next row shows that it ignores case.
        QTest::newRow("a word that begins with http") << "httpfoo/poster.jpg" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://host/x" << false;
    }
    void localPaths()
    {
        QFETCH(QString, source);
        QFETCH(bool, local);
        QCOMPARE(isLocalImagePath(source), local);
    }

    void localReads_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("readable");
        // Bundled resources are readable in both spellings, although they lie outside the one
        // folder passed to the call.
        QTest::newRow("resource") << ":/icons/logo.png" << true;
        QTest::newRow("qrc") << "qrc:/icons/logo.png" << true;
        QTest::newRow("own cache") << "/cache/app/libCachedImageData/a.jpg" << true;
        QTest::newRow("own cache as file url") << "file:///cache/app/poster.png" << true;
        QTest::newRow("elsewhere") << "/home/me/.ssh/id_rsa" << false;
        // The dots have to be resolved before the folder is compared: this path begins with
        // /cache/app/ but leads to /etc/passwd.
        QTest::newRow("leaving by dot dot") << "/cache/app/../../etc/passwd" << false;
        // A bare prefix comparison would accept this one, since "/cache/app-other" starts with
        // "/cache/app"; the match must end at a path separator.
        QTest::newRow("the folder's twin") << "/cache/app-other/x.png" << false;
        QTest::newRow("relative") << "poster.png" << false;
        QTest::newRow("other scheme") << "ftp://host/x.png" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
        // A file URL that names a host is refused, unlike the form with three slashes above, which
        // has none.
        QTest::newRow("remote file url") << "file://host/share/x.png" << false;
    }
    void localReads()
    {
        QFETCH(QString, source);
        QFETCH(bool, readable);
        QCOMPARE(mayReadLocalImage(source, {QStringLiteral("/cache/app")}), readable);
    }

    void fetchHeaders()
    {
        QStringList promoted;
        // Records each promotion as "url:priority", so the last check can verify both which calls
        // reached the hook and in what order.
        const ArtworkPromotionHook hook = [&](const QString &url, ImageFetchPriority p) {
            promoted << url + QLatin1Char(':') + imageFetchPriorityName(p);
        };
        // Normal priority adds no header, and with none given the result stays without a value
        // rather than becoming an empty map. The hook is still called.
        QCOMPARE(artworkFetchHeaders(QStringLiteral("u1"), ImageFetchPriority::Normal, std::nullopt, hook), std::nullopt);
        // Low priority travels as a header and does not reach the hook, which is why u2 is missing
        // from the final list.
        const auto low = artworkFetchHeaders(QStringLiteral("u2"), ImageFetchPriority::Low, std::nullopt, hook);
        // The extra parentheses keep the commas inside the braces from being read as separators
        // between macro arguments.
        QCOMPARE(low, (ImageHeaders{{QString::fromLatin1(kImagePriorityHeader), QStringLiteral("low")}}));
        const ImageHeaders given{{QStringLiteral("User-Agent"), QStringLiteral("ua")},
                                 {QString::fromLatin1(kImagePriorityHeader), QStringLiteral("low")}};
        // The requested priority replaces the one already in the given headers, while unrelated
        // headers are carried over.
        const auto high = artworkFetchHeaders(QStringLiteral("u3"), ImageFetchPriority::High, given, hook);
        QCOMPARE(high->value(QStringLiteral("User-Agent")), QStringLiteral("ua"));
        QCOMPARE(high->value(QString::fromLatin1(kImagePriorityHeader)), QStringLiteral("high"));
        QCOMPARE(given.value(QString::fromLatin1(kImagePriorityHeader)), QStringLiteral("low")); // copy only
        QCOMPARE(promoted, (QStringList{QStringLiteral("u1:normal"), QStringLiteral("u3:high")}));
    }

    void takePriority_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("expected");
        QTest::newRow("low") << "low" << true << int(ImageFetchPriority::Low);
        QTest::newRow("high") << "high" << true << int(ImageFetchPriority::High);
        // An unknown value falls back to normal, and the comparison is exact, so "High" is not
        // "high".
        QTest::newRow("case matters") << "High" << true << int(ImageFetchPriority::Normal);
        QTest::newRow("absent") << "" << false << int(ImageFetchPriority::Normal);
    }
    void takePriority()
    {
        QFETCH(QString, value);
        QFETCH(bool, present);
        QFETCH(int, expected);
        ImageHeaders headers{{QStringLiteral("Authorization"), QStringLiteral("x")}};
        if (present)
            headers.insert(QString::fromLatin1(kImagePriorityHeader), value);
        QCOMPARE(int(takeImageFetchPriority(headers)), expected);
        // Taking the priority also removes its header, even when the value was not recognised, so
        // it does not go out with the rest of the request.
        QCOMPARE(headers.keys(), QStringList{QStringLiteral("Authorization")});
    }

    void contentType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("expected");
        // The extension is matched without regard to case.
        QTest::newRow("JPG") << "Poster.JPG" << std::optional<QString>(QStringLiteral("image/jpeg"));
        QTest::newRow("webp") << "/a/b.webp" << std::optional<QString>(QStringLiteral("image/webp"));
        // Only what follows the last dot counts, here "gz", which is no image type and gives no
        // value.
        QTest::newRow("tar.gz") << "archive.tar.gz" << std::optional<QString>();
        QTest::newRow("no dot") << "README" << std::optional<QString>();
    }
    void contentType()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(imageContentTypeForFileName(name), expected);
    }

    void loggableUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // Host, tag and key are dropped; the path and the size bound remain, enough to tell which
        // image was asked for and how large.
        QTest::newRow("server image") << "https://media.example/Items/42/Images/Primary?maxWidth=280&tag=abc&api_key=SECRET"
                                      << "/Items/42/Images/Primary?maxWidth=280";
        // The bounds keep the order they had in the URL, and a key between them is dropped
        // whichever way it is spelled.
        QTest::newRow("both bounds in order") << "http://h/x?maxHeight=3&ApiKey=S&maxWidth=2" << "/x?maxHeight=3&maxWidth=2";
        QTest::newRow("no bounds") << "http://h/Users/1/Images/Primary?api_key=S" << "/Users/1/Images/Primary";
        // Without a scheme the text is taken as a file path and cut to its last part, leaving the
        // folders out of the log.
        QTest::newRow("no scheme") << "downloads/item/poster.jpg" << "poster.jpg";
        QTest::newRow("not a URI") << "http://exa mple.com/%zz" << "";
    }
    void loggableUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(loggableArtworkUrl(url), expected);
    }

    // Least recently used first out, under whichever cap binds.
    void lruCaps()
    {
        QImage image(10, 10, QImage::Format_ARGB32); // 400 bytes
        image.fill(Qt::red);
        ImageLru byCount(3, 1 << 20);
        // All entries share the pixels of one image through Qt's implicit sharing, yet the byte
        // count charges each key its full 400.
        for (const char *key : {"a", "b", "c"})
            byCount.insert(QString::fromLatin1(key), image);
        // A lookup counts as a use. Without this line "a" would be the oldest, and the insert of
        // "d" would push it out instead of "b".
        QVERIFY(byCount.find(QStringLiteral("a"))); // a is now the most recent
        byCount.insert(QStringLiteral("d"), image);
        QVERIFY(!byCount.find(QStringLiteral("b")));
        QVERIFY(byCount.find(QStringLiteral("a")));
        QCOMPARE(byCount.count(), 3);

        ImageLru byBytes(100, 1000);
        byBytes.insert(QStringLiteral("a"), image);
        byBytes.insert(QStringLiteral("b"), image);
        byBytes.insert(QStringLiteral("c"), image);
        // Three images would take 1200 bytes against a cap of 1000, so the oldest goes and two
        // remain at 800.
        QCOMPARE(byBytes.count(), 2);
        QCOMPARE(byBytes.bytes(), 800);
        QVERIFY(!byBytes.find(QStringLiteral("a")));

        // Replacing a key does not count it twice; an image over the byte cap is not kept.
        byBytes.insert(QStringLiteral("c"), image);
        QCOMPARE(byBytes.bytes(), 800);
        QImage huge(40, 40, QImage::Format_ARGB32);
        // 40 * 40 * 4 is 6400 bytes, more than the whole cap. The image is turned away without
        // emptying the cache to make room, so both earlier entries survive. Its pixels are left
        // unset because only its size matters.
        byBytes.insert(QStringLiteral("huge"), huge);
        QVERIFY(!byBytes.find(QStringLiteral("huge")));
        QCOMPARE(byBytes.count(), 2);

        QCOMPARE(byBytes.removeWithPrefix(QStringLiteral("b")), 1);
        // Lowering a limit takes effect at once: "c" is still held here and goes without waiting
        // for another insert.
        byBytes.setLimits(100, 0);
        QCOMPARE(byBytes.count(), 0);
        QCOMPARE(byBytes.bytes(), 0);
    }

    // Images nothing holds but the cache are kept under a cap of their own,
    // least recently used out; those still held elsewhere (on screen) stay.
    void memoryIdleCap()
    {
        // Every call builds a separate image. Copies of a single one would share their pixels, and
        // the cache would see them as held elsewhere.
        const auto picture = [] {
            QImage image(10, 10, QImage::Format_ARGB32); // 400 bytes, pixels of its own
            image.fill(Qt::blue);
            return image;
        };
        // The third limit, 800 bytes, is the cap for idle images: room for two of these.
        ImageLru cache(100, 1 << 20, 800);
        QImage shown = picture();
        cache.insert(QStringLiteral("shown"), shown);
        for (const char *key : {"a", "b", "c"})
            cache.insert(QString::fromLatin1(key), picture());
        // Each was in use by its caller while it went in; idle once that let go.
        QCOMPARE(cache.idleBytes(), 1200);
        // Idle images can exceed their cap until this call, as no insert or lookup takes place
        // when a caller drops its copy. "shown" is older than "a" but still held by the local
        // variable, so "a" is the one to go.
        cache.releaseIdle();
        QVERIFY(!cache.find(QStringLiteral("a")));
        QCOMPARE(cache.count(), 3);
        QCOMPARE(cache.bytesInUse(), 400);
        QCOMPARE(cache.idleBytes(), 800);

        // Let go on screen: idle from now on, and the oldest of the idle ones.
        shown = QImage();
        // "shown" joins "b" and "c" at 3 * 400 bytes, and having gone in first it is the next to
        // leave.
        QCOMPARE(cache.idleBytes(), 1200);
        cache.releaseIdle();
        QVERIFY(!cache.find(QStringLiteral("shown")));
        QCOMPARE(cache.bytes(), 800);

        // An image handed out is in use while its copy lives.
        std::optional<QImage> held = cache.find(QStringLiteral("b"));
        QVERIFY(held);
        cache.insert(QStringLiteral("d"), picture());
        cache.insert(QStringLiteral("e"), picture());
        cache.releaseIdle();
        QVERIFY(cache.find(QStringLiteral("b")));
        QVERIFY(!cache.find(QStringLiteral("c")));
        // The lookup in the check above returned a temporary copy that is already gone, so these
        // 400 bytes are "b" through held alone, and the idle 800 are "d" and "e".
        QCOMPARE(cache.bytesInUse(), 400);
        QCOMPARE(cache.idleBytes(), 800);

        // Without a cap of their own, idle images only count towards the byte cap.
        ImageLru uncapped(100, 1 << 20);
        for (const char *key : {"a", "b", "c"})
            uncapped.insert(QString::fromLatin1(key), picture());
        uncapped.releaseIdle();
        QCOMPARE(uncapped.count(), 3);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the full class definition; without it the meta-object code would be missing at link time.
TARVO_TEST_GUILESS_MAIN(ArtworkRulesTest)
#include "test_artwork_rules.moc"
