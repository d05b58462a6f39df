// How a card looks on a display with shaders (Xvfb, OpenGL): its artwork
// drawn inside the theme's rounded corners, a person's as a circle, a
// focused card's glow reaching past its ring, and label lines over their
// soft shadow. Pixels of a grabbed window.
#include "../artwork/artwork_rig.h"

#include "design/theme_registry.h"
#include "design/theme_system.h"
#include "ui/components/images/artwork_service.h"
#include "ui/components/media/card_label_line.h"
#include "ui/components/media/card_placeholder.h"
#include "ui/components/media/media_card_item.h"
#include "util/focus/focus_system.h"

#include <qml_singletons/qml_singletons.h>

#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "quick_items.h"
#include "test_registry.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QColor kBackdrop(255, 0, 255);

bool isBackdrop(QRgb pixel)
{
    return qAbs(qRed(pixel) - 255) < 8 && qGreen(pixel) < 8 && qAbs(qBlue(pixel) - 255) < 8;
}

// The rows of `image` between `top` and `bottom` (exclusive) that hold a
// pixel matching `test`, as [first, last]; {-1, -1} for none.
template <typename Test>
std::pair<int, int> rowsWith(const QImage &image, const QRect &area, Test test)
{
    std::pair<int, int> rows{-1, -1};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixel(x, y))) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
                break;
            }
        }
    }
    return rows;
}

// A window of cards made from QML on the application's module, with its
// theme and focus.
struct CardWindow {
    ThemeSystem theme;
    FocusSystem focus{QCoreApplication::instance()};
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QString error;
    CardWindow()
    {
        focus.provideTo(&engine);
        theme.provideTo(&engine);
        engine.addImportPath(QStringLiteral("qrc:/"));
    }
    // The window `qml` makes, shown; null (with `error` when it could not be
    // made) otherwise.
    QQuickWindow *show(const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        root.reset(component.create());
        if (!root) {
            error = component.errorString();
            return nullptr;
        }
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }
};

} // namespace

class MediaCardLookTest : public QObject {
    Q_OBJECT

private slots:
    void roundedArtworkAndGlow()
    {
        ArtworkRig rig;
        ThemeSystem theme;
        theme.registry().setActiveById(QStringLiteral("neon_pulse")); // card radius 10, a pink glow
        FocusSystem focus(QCoreApplication::instance());
        ArtworkService artwork(&rig.stack->pipeline());
        QQmlEngine engine;
        focus.provideTo(&engine);
        theme.provideTo(&engine);
        provideQmlSingleton(&engine, &artwork);
        artwork.installInto(&engine);
        engine.addImportPath(QStringLiteral("qrc:/"));

        const QByteArray image = rig.image(0, 300).toUtf8();
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport TarvoTV\nWindow { width: 700; height: 420; visible: true; color: '"
                              + kBackdrop.name().toUtf8() + "'\n"
                              "MediaCard { objectName: 'poster'; x: 40; y: 40; cardWidth: 150; title: 'Film'; imageUrl: '"
                              + image + "' }\n"
                              "MediaCard { objectName: 'person'; x: 260; y: 40; cardWidth: 150; aspectRatio: 1;"
                              " itemType: 'Person'; imageUrl: '" + image + "' }\n"
                              "MediaCard { objectName: 'focused'; x: 480; y: 40; cardWidth: 150; title: 'Focus';"
                              " isFocused: true; imageUrl: '" + image + "' }\n}",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software);
        for (const char *name : {"poster", "person", "focused"}) {
            QTRY_VERIFY_WITH_TIMEOUT(
                findNamedItem(findNamedItem(window->contentItem(), QString::fromLatin1(name)), QStringLiteral("roundedArtwork")),
                20000);
        }

        // The artwork of the first card spans 40..190 by 40..265.
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = window->grabWindow(), !isBackdrop(shot.pixel(115, 60))), 10000);
        QVERIFY2(isBackdrop(shot.pixel(41, 41)), "the top-left corner is cut off");
        QVERIFY2(isBackdrop(shot.pixel(188, 263)), "the bottom-right corner is cut off");
        QVERIFY(!isBackdrop(shot.pixel(52, 41)));  // past the corner's curve along the top edge
        QVERIFY(!isBackdrop(shot.pixel(41, 150))); // the left edge itself

        // A person: a circle of 150 at (260, 40).
        QVERIFY(isBackdrop(shot.pixel(272, 52)));
        QVERIFY(!isBackdrop(shot.pixel(335, 115)));
        QVERIFY(!isBackdrop(shot.pixel(335, 46)));

        // The focused card's glow reaches past its ring (5 outside, 3 wide);
        // an unfocused card has none there.
        QVERIFY(!isBackdrop(shot.pixel(480 - 7, 150)));
        QVERIFY(isBackdrop(shot.pixel(40 - 7, 150)));
    }

    // The label image: the text on one line, cut with an ellipsis when it
    // does not fit, over a shadow that stays within reach of the glyphs.
    void labelRaster_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("shadowAbove");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("fits") << "Film" << 150.0 << true << "Film" << false;
        QTest::newRow("cut") << "A title far too long for a card of this width" << 150.0 << false << "" << true;
        QTest::newRow("line breaks drawn as spaces") << "Two\nlines" << 150.0 << true << "Two lines" << false;
        QTest::newRow("empty") << "" << 150.0 << true << "" << false;
        QTest::newRow("no width") << "Film" << 0.0 << true << "" << false;
    }
    void labelRaster()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(bool, shadowAbove);
        QFETCH(QString, shown);
        QFETCH(bool, truncated);
        QFont font;
        font.setPixelSize(13);
        const cards::LabelRaster raster = cards::rasterLabel(text, font, Qt::white, QSizeF(width, 23.6), 6,
                                                             shadowAbove, 2);
        QCOMPARE(raster.truncated, truncated);
        if (truncated) {
            QVERIFY(raster.shown.endsWith(QChar(0x2026)));
            QVERIFY(QFontMetricsF(font).horizontalAdvance(raster.shown) <= width);
        } else {
            QCOMPARE(raster.shown, shown);
        }
        if (raster.shown.isEmpty()) {
            QVERIFY(raster.image.isNull());
            return;
        }
        QCOMPARE(raster.image.size(),
                 QSize(int(std::ceil(raster.rect.width() * 2)), int(std::ceil(raster.rect.height() * 2))));
        // The shadow reaches past the text on both sides.
        const qreal advance = QFontMetricsF(font).horizontalAdvance(raster.shown);
        QVERIFY(raster.rect.left() < -5 && raster.rect.right() > advance + 5);
        QVERIFY(shadowAbove ? raster.rect.top() < 0 : raster.rect.top() >= 0);
        // The border of the image is clear: the blur fits inside it.
        int edge = 0, strongest = 0;
        for (int x = 0; x < raster.image.width(); ++x)
            edge = std::max({edge, qAlpha(raster.image.pixel(x, 0)), qAlpha(raster.image.pixel(x, raster.image.height() - 1))});
        for (int y = 0; y < raster.image.height(); ++y) {
            for (int x = 0; x < raster.image.width(); ++x)
                strongest = std::max(strongest, qAlpha(raster.image.pixel(x, y)));
        }
        QVERIFY2(edge <= (shadowAbove ? 2 : 40), qPrintable(QString::number(edge)));
        QCOMPARE(strongest, 255);
    }

    // A line only wider or narrower than the one its image was drawn for
    // keeps that image exactly where it is the image the new width draws:
    // the whole text still fits, or it is cut at the same place. Widths
    // swept in small steps, as a widening card passes them.
    void labelRasterHoldsAtWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("to");
        QTest::addColumn<bool>("someHold");
        QTest::newRow("fits, widening") << "Winter Orchard" << 128.0 << 341.33 << true;
        QTest::newRow("fits, narrowing until cut") << "Winter Orchard" << 341.33 << 40.0 << true;
        QTest::newRow("cut, widening until whole")
            << "The Last Lighthouse Keeper of the North" << 128.0 << 341.33 << true;
        QTest::newRow("cut, narrowing") << "The Last Lighthouse Keeper of the North" << 200.0 << 60.0 << true;
        QTest::newRow("right to left: drawn anew") << QString::fromUtf8("\u05e1\u05e8\u05d8 \u05d7\u05d3\u05e9") << 128.0
                                                    << 341.33 << false;
        QTest::newRow("line breaks") << "Two\nlines" << 90.0 << 20.0 << true;
    }
    void labelRasterHoldsAtWidth()
    {
        QFETCH(QString, text);
        QFETCH(qreal, from);
        QFETCH(qreal, to);
        QFETCH(bool, someHold);
        QFont font;
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        const QSizeF box(from, 23.6);
        cards::LabelRaster kept = cards::rasterLabel(text, font, Qt::white, box, 6, false, 1.5);
        qreal keptWidth = from;
        int held = 0, drawn = 0;
        const qreal step = (to - from) / 97;
        for (int i = 1; i <= 97; ++i) {
            const qreal width = from + step * i;
            const cards::LabelRaster fresh = cards::rasterLabel(text, font, Qt::white, QSizeF(width, 23.6), 6, false, 1.5);
            if (cards::labelRasterHoldsAt(kept, text, font, keptWidth, width)) {
                ++held;
                const QString at = QStringLiteral("width %1 (kept from %2)").arg(width).arg(keptWidth);
                QVERIFY2(fresh.image == kept.image, qPrintable(at));
                QVERIFY2(fresh.rect == kept.rect, qPrintable(at));
                QVERIFY2(fresh.shown == kept.shown && fresh.truncated == kept.truncated, qPrintable(at));
            } else {
                ++drawn;
                kept = fresh;
                keptWidth = width;
            }
        }
        QCOMPARE(held > 0, someHold);
        QVERIFY(drawn > 0 || to > from); // a narrowing sweep meets a new cut
    }

    // On screen: a line whose card widens and narrows shows in every step
    // what a line made at that width shows.
    void widenedLabelDrawsAsANewOne()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport TarvoTV\nWindow { width: 420; height: 120; visible: true;"
                          " color: '#404040'\n"
                          "property real lineWidth: 128\n"
                          "CardLabelLine { objectName: 'moving'; x: 10; y: 10; width: lineWidth; height: 24;"
                          " topPadding: 6; shadowAbove: false; color: 'white';"
                          " text: 'The Last Lighthouse Keeper'; font.pixelSize: 13 }\n"
                          "Loader { id: fresh; x: 10; y: 60; active: false; sourceComponent: CardLabelLine {"
                          " width: lineWidth; height: 24; topPadding: 6; shadowAbove: false; color: 'white';"
                          " text: 'The Last Lighthouse Keeper'; font.pixelSize: 13 } }\n"
                          "function renew() { fresh.active = false; fresh.active = true }\n}",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QList<qreal> widths{128, 131.7, 140.25, 163.9, 180.5, 201.13, 250, 320.6, 341.33, 300.2, 212.8, 177.4,
                                  150.05, 129.9, 128};
        for (qreal width : widths) {
            window->setProperty("lineWidth", width);
            QMetaObject::invokeMethod(window, "renew");
            const QRect moving(0, 0, 420, 50), fresh(0, 50, 420, 50);
            const auto drawn = [](const QImage &part) {
                for (int y = 0; y < part.height(); ++y) {
                    for (int x = 0; x < part.width(); ++x) {
                        if (qGray(part.pixel(x, y)) > 200)
                            return true;
                    }
                }
                return false;
            };
            // Both lines drawn (the fresh one may wait a frame for its image).
            const bool same = QTest::qWaitFor([&] {
                const QImage shot = window->grabWindow();
                const QImage a = shot.copy(moving), b = shot.copy(fresh);
                return drawn(a) && a == b;
            }, 5000);
            QVERIFY2(same, qPrintable(QStringLiteral("width %1").arg(width)));
        }
    }

    // A placeholder hidden under its card's artwork (by itself or by a
    // parent) paints no gradient while its card widens and narrows; shown
    // again, it looks as a placeholder made at the size it has then.
    void hiddenPlaceholderDrawsOnceShown_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::newRow("itself hidden") << "moving";
        QTest::newRow("its parent hidden") << "holder";
    }
    void hiddenPlaceholderDrawsOnceShown()
    {
        QFETCH(QString, hidden);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport TarvoTV\nWindow { width: 760; height: 200; visible: true;"
                          " color: '#404040'\n"
                          "property real boxWidth: 128\n"
                          "Item { objectName: 'holder'; x: 10; y: 10; width: 360; height: 180\n"
                          "CardPlaceholder { objectName: 'moving'; width: boxWidth; height: 180; radius: 8;"
                          " startColor: '#803040'; middleColor: '#305080'; endColor: '#20a060';"
                          " title: 'Harbour Lights'; titleColor: 'white' } }\n"
                          "Loader { objectName: 'fresh'; x: 390; y: 10; active: false; sourceComponent: CardPlaceholder {"
                          " width: boxWidth; height: 180; radius: 8;"
                          " startColor: '#803040'; middleColor: '#305080'; endColor: '#20a060';"
                          " title: 'Harbour Lights'; titleColor: 'white' } }\n}",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
        QQuickItem *target = tarvo::test::findNamedItem(window->contentItem(), hidden);
        QVERIFY(target);
        const QRect moving(10, 10, 360, 180), made(390, 10, 360, 180);
        const auto painted = [](const QImage &part) {
            for (int y = 0; y < part.height(); ++y) {
                for (int x = 0; x < part.width(); ++x) {
                    if (part.pixel(x, y) != qRgb(0x40, 0x40, 0x40))
                        return true;
                }
            }
            return false;
        };
        QTRY_VERIFY(painted(window->grabWindow().copy(moving)));

        target->setVisible(false);
        window->grabWindow();
        const int before = cards::placeholderGradientsDrawn();
        for (qreal width : {131.7, 163.9, 201.13, 250.0, 320.6, 341.33, 300.2, 212.8}) {
            window->setProperty("boxWidth", width);
            QVERIFY(!painted(window->grabWindow().copy(moving)));
        }
        QCOMPARE(cards::placeholderGradientsDrawn(), before);

        target->setVisible(true);
        tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("fresh"))->setProperty("active", true);
        const bool same = QTest::qWaitFor([&] {
            const QImage shot = window->grabWindow();
            const QImage a = shot.copy(moving), b = shot.copy(made);
            return painted(b) && a == b;
        }, 5000);
        QVERIFY(same);
    }
    // The placeholder's title: the largest size from 14 down to 6 at which
    // its words fit the box both ways, centred in it; the smallest when
    // none does.
    void placeholderTitleFit_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<int>("smallest");
        QTest::addColumn<int>("largest");
        QTest::newRow("short: full size") << "Film" << QSizeF(126, 200) << 14 << 14;
        QTest::newRow("long word: shrunk to its width") << "Supercalifragilistic" << QSizeF(126, 200) << 6 << 13;
        QTest::newRow("many words: shrunk to the height")
            << "One two three four five six seven eight nine ten eleven twelve" << QSizeF(126, 40) << 6 << 13;
        QTest::newRow("never fits: the smallest") << "Supercalifragilisticexpialidocious" << QSizeF(20, 10) << 6 << 6;
        QTest::newRow("empty") << "" << QSizeF(126, 200) << 0 << 0;
        QTest::newRow("no box") << "Film" << QSizeF(0, 0) << 0 << 0;
    }
    void placeholderTitleFit()
    {
        QFETCH(QString, title);
        QFETCH(QSizeF, box);
        QFETCH(int, smallest);
        QFETCH(int, largest);
        QFont font;
        font.setPixelSize(14);
        font.setWeight(QFont::Bold);
        const cards::TitleRaster raster = cards::rasterPlaceholderTitle(title, font, 6, Qt::white, box, 2);
        QVERIFY2(raster.pixelSize >= smallest && raster.pixelSize <= largest, qPrintable(QString::number(raster.pixelSize)));
        if (largest == 0) {
            QVERIFY(raster.image.isNull());
            return;
        }
        QCOMPARE(raster.image.size(),
                 QSize(int(std::ceil(raster.rect.width() * 2)), int(std::ceil(raster.rect.height() * 2))));
        // Centred: as much room on each side, within a pixel and the one of overhang.
        if (smallest > 6 || largest > 6) {
            QVERIFY(raster.rect.left() >= -1 && raster.rect.right() <= box.width() + 1);
            QVERIFY(raster.rect.top() >= -1 && raster.rect.bottom() <= box.height() + 1);
            QVERIFY(qAbs(raster.rect.left() - (box.width() - raster.rect.right())) <= 2);
            QVERIFY(qAbs(raster.rect.top() - (box.height() - raster.rect.bottom())) <= 2);
        }
    }

    // Over a light backdrop the label shows its shadow around the glyphs as
    // far above as below them (no offset), fading out within a few pixels.
    // An active card scrolls a line only when it does not fit.
    // A mark's ground drawn as one image looks as it did drawn as the
    // scene graph's rectangles (the badge shadow's two layers, the box with
    // its border, the bar's track and played part): the same pixels, with
    // the same glyph above, give or take the edges' smoothing (a tenth of
    // the scale at the most, a step of two on the average).
    void marksLookAsTheirRectangles_data()
    {
        QTest::addColumn<QByteArray>("rectangles");
        QTest::addColumn<QByteArray>("mark");
        const auto round = [](const QByteArray &fill, const QByteArray &ring, const QByteArray &glyph) {
            return "Item { width: 22; height: 22\n"
                   "  Item { anchors.fill: parent\n"
                   "    Rectangle { x: -1; y: 0.5; width: 24; height: 24; radius: 12; color: '#33000000' }\n"
                   "    Rectangle { y: 1.5; width: 22; height: 22; radius: 11; color: '#66000000' } }\n"
                   "  Rectangle { anchors.fill: parent; radius: 11; color: " + fill + "; border.width: 1.5;"
                   " border.color: " + ring + " }\n"
                   "  SfSymbol { anchors.centerIn: parent; icon: '" + glyph + "'; color: " + ring + "; size: "
                   + (glyph == "check" ? "13.64" : "12.76") + " } }";
        };
        QTest::newRow("watched") << round("Theme.colors.badgeWatched", "Theme.colors.onBadge", "check")
                                 << QByteArray("MediaWatchedBadge { size: 22 }");
        QTest::newRow("favourite") << round("Theme.colors.recordingActive", "'white'", "favorite")
                                   << QByteArray("MediaFavoriteBadge { size: 22 }");
        const auto pill = [](const QByteArray &text) {
            return "Item { width: Math.max(22, label.implicitWidth + 12); height: 22\n"
                   "  Item { anchors.fill: parent\n"
                   "    Rectangle { x: -1; y: 0.5; width: parent.width + 2; height: 24; radius: Theme.radius(11) + 1;"
                   " color: '#33000000' }\n"
                   "    Rectangle { y: 1.5; width: parent.width; height: 22; radius: Theme.radius(11);"
                   " color: '#66000000' } }\n"
                   "  Rectangle { anchors.fill: parent; radius: Theme.radius(11); color: Theme.colors.badgeUnplayed;"
                   " border.width: 1.5; border.color: Theme.colors.onBadge }\n"
                   "  Text { id: label; anchors.centerIn: parent; text: '" + text + "'; color: Theme.colors.onBadge;"
                   " font.pointSize: 11.5 * 72 / 96; font.weight: Font.Bold; lineHeight: 1.2 } }";
        };
        QTest::newRow("unplayed") << pill("4") << QByteArray("MediaUnplayedBadge { count: 4 }");
        QTest::newRow("many unplayed") << pill("99+") << QByteArray("MediaUnplayedBadge { count: 120 }");
        const QByteArray bar = "Rectangle { width: 138; height: 6; radius: 3;"
                               " color: Theme.withOpacity(Theme.colors.scrim, 0.54)\n"
                               "  Rectangle { width: parent.width * 0.4; height: 6; radius: 3; color: Theme.colors.accent } }";
        QTest::newRow("progress")
            << bar
            << QByteArray("CardMark { width: 138; height: 6; radius: 3; color: Theme.withOpacity(Theme.colors.scrim, 0.54);"
                          " valueColor: Theme.colors.accent; value: 0.4 }");
    }
    void marksLookAsTheirRectangles()
    {
        QFETCH(QByteArray, rectangles);
        QFETCH(QByteArray, mark);
        CardWindow scene;
        QQuickWindow *window = scene.show("import QtQuick\nimport TarvoTV\nimport TarvoTV.Design\n"
                                          "Window { width: 400; height: 120; visible: true; color: '#3a5f8a'\n"
                                          "  Item { x: 20; y: 30\n" + rectangles + " }\n"
                                          "  Item { x: 220; y: 30\n" + mark + " }\n}");
        QVERIFY2(window, qPrintable(scene.error));
        QQuickItem *before = window->contentItem()->childItems().at(0)->childItems().at(0);
        QQuickItem *after = window->contentItem()->childItems().at(1)->childItems().at(0);
        QCOMPARE(after->size(), before->size());
        // The box and the shadow's reach around it.
        const QRect area = QRect(QPoint(0, 0), before->size().toSize()).adjusted(-3, -3, 3, 5);
        double mean = 0;
        int worst = 0;
        const auto compare = [&] {
            const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
            const QImage a = shot.copy(area.translated(20, 30));
            const QImage b = shot.copy(area.translated(220, 30));
            double sum = 0;
            worst = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    const int d = std::max({qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                            qAbs(qBlue(p) - qBlue(q))});
                    sum += d;
                    worst = std::max(worst, d);
                }
            }
            mean = sum / (a.width() * a.height());
            return mean < 2.5 && worst <= 32;
        };
        QTRY_VERIFY2(compare(), qPrintable(QStringLiteral("mean %1, worst %2").arg(mean).arg(worst)));
        qInfo("mean %.2f worst %d", mean, worst);
    }

    void labelShadowOnScreen()
    {
        CardWindow scene;
        QQuickWindow *window = scene.show("import QtQuick\nimport TarvoTV\nWindow { width: 520; height: 200; visible: true;"
                                          " color: '#c8c8c8'\n"
                                          "MediaCard { objectName: 'plain'; x: 40; y: 20; cardWidth: 150; aspectRatio: 3;"
                                          " title: 'Wide Shadow'; titleColor: 'white' }\n"
                                          "MediaCard { objectName: 'short'; x: 200; y: 20; cardWidth: 150; aspectRatio: 3;"
                                          " title: 'Short'; isFocused: true }\n"
                                          "MediaCard { objectName: 'long'; x: 360; y: 20; cardWidth: 150; aspectRatio: 3;"
                                          " title: 'A title far too long for a card'; isFocused: true }\n}");
        QVERIFY2(window, qPrintable(scene.error));
        QQuickItem *line = findNamedItem(findNamedItem(window->contentItem(), QStringLiteral("plain")),
                                         QStringLiteral("titleLine"));
        QVERIFY(line);
        const QRect box = line->mapRectToScene(QRectF(0, 0, line->width(), line->height())).toAlignedRect();

        const QRgb backdrop = qRgb(200, 200, 200);
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = window->grabWindow(),
                                  rowsWith(shot, box, [](QRgb p) { return qGray(p) > 245; }).first >= 0), 10000);
        const auto text = rowsWith(shot, box, [](QRgb p) { return qGray(p) > 245; });
        QVERIFY(text.first > box.top() + 2 && text.second < box.bottom() - 2);
        // The darkest pixel of a row of the line's reach.
        const QRect reach = box.adjusted(-6, 0, 0, 12); // short of the next card's shadow
        const auto darkest = [&](int y) {
            int gray = 255;
            for (int x = reach.left(); x <= reach.right(); ++x)
                gray = std::min(gray, qGray(shot.pixel(x, y)));
            return gray;
        };
        // Shaded right above and below the glyphs alike: no offset.
        const int above = darkest(text.first - 2), below = darkest(text.second + 2);
        QVERIFY2(above < qGray(backdrop) - 10 && below < qGray(backdrop) - 10,
                 qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
        QVERIFY2(qAbs(above - below) < 25, qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
        // Well away from the glyphs the backdrop is untouched.
        for (int x = reach.left(); x <= reach.right(); ++x)
            QVERIFY(qAbs(qGray(shot.pixel(x, box.bottom() + 12)) - qGray(backdrop)) <= 1);

        QQuickItem *shortLine = findNamedItem(findNamedItem(window->contentItem(), QStringLiteral("short")),
                                              QStringLiteral("titleLine"));
        QQuickItem *longLine = findNamedItem(findNamedItem(window->contentItem(), QStringLiteral("long")),
                                             QStringLiteral("titleLine"));
        QTRY_VERIFY(longLine->property("running").toBool());
        QVERIFY(!shortLine->property("running").toBool());
    }

    // A focused card whose width is animated towards a settled width: while
    // it is on its way its lines are judged at the settled width and no
    // marquee runs (none is made to be dropped when the widened line fits);
    // once there, a line that does not fit scrolls.
    void marqueeWaitsForTheSettledWidth_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cutSettled"); // the line does not fit the settled width
        const QString medium = QStringLiteral("A title of a middling length");
        const QString longer = QStringLiteral("A title far too long for any card, even once it has widened all the way");
        QTest::newRow("widening to a width it fits") << 100.0 << 400.0 << medium << false;
        QTest::newRow("widening, too long even then") << 100.0 << 400.0 << longer << true;
        QTest::newRow("narrowing to a width it does not fit") << 400.0 << 100.0 << medium << true;
    }
    void marqueeWaitsForTheSettledWidth()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, title);
        QFETCH(bool, cutSettled);
        CardWindow scene;
        QQuickWindow *window = scene.show("import QtQuick\nimport TarvoTV\nWindow { width: 520; height: 200; visible: true\n"
                                          "MediaCard { objectName: 'card'; x: 20; y: 20; aspectRatio: 3; isFocused: true;"
                                          " cardWidth: " + QByteArray::number(from) + "; settledWidth: " + QByteArray::number(to)
                                              + "; title: '" + title.toUtf8() + "' }\n}");
        QVERIFY2(window, qPrintable(scene.error));
        auto *card = qobject_cast<MediaCardItem *>(findNamedItem(window->contentItem(), QStringLiteral("card")));
        QVERIFY(card);
        QQuickItem *line = findNamedItem(card, QStringLiteral("titleLine"));
        QVERIFY(line);
        // On its way, through a few widths.
        for (const double share : {0.0, 0.3, 0.7}) {
            card->setProperty("cardWidth", from + (to - from) * share);
            QTRY_COMPARE(line->property("truncated").toBool(), cutSettled);
            QVERIFY(!line->property("settled").toBool());
            QVERIFY(!line->property("running").toBool());
            QVERIFY(!card->part("MediaCardMarquee.qml"));
        }
        // There.
        card->setProperty("cardWidth", to);
        QTRY_VERIFY(line->property("settled").toBool());
        QTRY_COMPARE(line->property("running").toBool(), cutSettled);
        QCOMPARE(line->property("truncated").toBool(), cutSettled);
        QCOMPARE(card->part("MediaCardMarquee.qml") != nullptr, cutSettled);
    }
};

TARVO_TEST_MAIN(MediaCardLookTest)
#include "test_media_card_look.moc"
