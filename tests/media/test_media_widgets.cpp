// The media widgets in a window under the offscreen platform: cards with
// artwork from the fake server through the artwork pipeline, their marks,
// keys and placeholders, and a card deleted inside a hidden item; the
// marquee on a clock stepped by hand; the poster size dialog writing
// preferences; rows and the small controls.
#include "ui/components/media/word_bound_lines.h"

#include <QFontMetricsF>
#include "../artwork/artwork_rig.h"

#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "ui/components/images/artwork_service.h"
#include "ui/components/media/marquee.h"
#include "ui/components/media/media_card_item.h"
#include "ui/components/media/media_services.h"
#include "ui/components/settings/preferences_qml.h"
#include "util/device/platform_detection.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <algorithm>
#include <cstdlib>

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "quick_items.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

// A window of widgets, over a pipeline when given, with preferences of its own.
struct WidgetScene {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    std::unique_ptr<PreferencesQml> preferencesQml;
    std::unique_ptr<QQmlEngine> engine = std::make_unique<QQmlEngine>();
    std::unique_ptr<ArtworkService> artwork;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;

    WidgetScene()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        preferencesQml = std::make_unique<PreferencesQml>(preferences.get());
        provideQmlSingleton(engine.get(), preferencesQml.get());
        engine->addImportPath(QStringLiteral("qrc:/"));
    }
    bool load(ArtworkRig *rig, const QByteArray &qml, QSize size = {900, 700})
    {
        if (rig) {
            artwork = std::make_unique<ArtworkService>(&rig->stack->pipeline());
            provideQmlSingleton(engine.get(), artwork.get());
            artwork->installInto(engine.get());
        }
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nimport TarvoTV\nWindow { width: " + QByteArray::number(size.width())
                              + "; height: " + QByteArray::number(size.height()) + "; visible: true; color: 'black'\n"
                              + qml + "\n}",
                          QUrl());
        root.reset(component.create());
        if (!root)
            qWarning().noquote() << component.errorString();
        window = qobject_cast<QQuickWindow *>(root.get());
        if (!window)
            return false;
        window->requestActivate();
        return QTest::qWaitForWindowActive(window);
    }
    QQuickItem *item(const QString &name) const { return tarvo::test::findNamedItem(window->contentItem(), name); }
    ~WidgetScene()
    {
        root.reset();
        engine.reset();
    }
};

} // namespace

class MediaWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // The label's size: the largest at which every word fits its two
    // lines, and only at the smallest a cut after a whole word.
    void wordBoundLinesShrinkBeforeCutting()
    {
        QFont font;
        font.setPixelSize(12);
        font.setBold(true);
        const qreal width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Nintendo Entertainment")) + 1;
        WordBoundLines label;
        QFont large = font;
        large.setPixelSize(18);
        label.setFont(large);
        label.setMaximumLineCount(2);
        label.setMinimumPixelSize(12);
        label.setWidth(width);
        label.setText(QStringLiteral("Nintendo Entertainment System"));
        QVERIFY(label.fittedPixelSize() < 18);
        QVERIFY(!label.cut());
        QCOMPARE(label.lines().count(u'\n'), 1);
        QCOMPARE(QString(label.lines()).replace(u'\n', u' '), QStringLiteral("Nintendo Entertainment System"));
        // Too narrow even at the smallest size: cut after a whole word.
        label.setWidth(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Entertainment")) + 1);
        QCOMPARE(label.fittedPixelSize(), 12);
        QVERIFY(label.cut());
        QCOMPARE(label.lines(), QStringLiteral("Nintendo\nEntertainment") + QChar(0x2026));
    }

    void cleanup() { PlatformDetection::resetForTesting(); }

    // The pointer over one card while another has the focus: the focused
    // card keeps its focus look and expansion, whichever input came last; the
    // hovered one shows its ring beside it while the pointer was the input
    // used last, and a key takes it away until the pointer moves; on a TV the
    // pointer draws no ring. A click moves the focus to the clicked card.
    void focusedCardKeepsItsLookUnderThePointer_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("pointerLast");
        QTest::addColumn<bool>("owned");
        QTest::newRow("desktop, keys last") << false << false << false;
        QTest::newRow("desktop, pointer last") << false << true << false;
        QTest::newRow("desktop, owner's focus, keys last") << false << false << true;
        QTest::newRow("desktop, owner's focus, pointer last") << false << true << true;
        QTest::newRow("tv, pointer moved") << true << true << false;
        QTest::newRow("tv, owner's focus, pointer moved") << true << true << true;
    }
    void focusedCardKeepsItsLookUnderThePointer()
    {
        QFETCH(bool, tv);
        QFETCH(bool, pointerLast);
        QFETCH(bool, owned);
        PlatformDetection::setInterfaceLayout(tv ? InterfaceLayout::tv : InterfaceLayout::desktop);
        FocusSystem focus(nullptr);
        WidgetScene scene;
        focus.provideTo(scene.engine.get());
        focus.inputMode().attach();
        const QByteArray ownedFocus = owned ? "; isFocused: true" : "";
        QVERIFY(scene.load(nullptr, "Row { objectName: 'cards'; spacing: 40; x: 20; y: 20\n"
            "property int focusRequests: 0\n"
            "MediaCard { objectName: 'focused'; cardWidth: 150; title: 'Focused'; expandOnFocus: true" + ownedFocus + " }\n"
            "MediaCard { objectName: 'hovered'; cardWidth: 150; title: 'Hovered'; expandOnFocus: true; tapAction: () => {}"
            + (owned ? "; isFocused: false" : "") + "; onFocusRequested: parent.focusRequests++ }\n}"));
        QQuickItem *focused = scene.item(QStringLiteral("focused"));
        QQuickItem *hovered = scene.item(QStringLiteral("hovered"));
        if (!owned) {
            focused->forceActiveFocus();
            QTRY_VERIFY(focused->hasActiveFocus());
        }
        // From outside the card (the pointer may stand where an earlier
        // window left it), then over it.
        QTest::mouseMove(scene.window, QPoint(5, 600));
        QTest::mouseMove(scene.window, hovered->mapToScene(QPointF(60, 60)).toPoint());
        QTRY_VERIFY(hovered->property("hovered").toBool());
        if (pointerLast)
            focus.inputMode().pointerUsed();
        else
            focus.inputMode().keyUsed();
        const auto ring = [](QQuickItem *card) { return shown(tarvo::test::findNamedItem(card, QStringLiteral("cardFocusRing"))); };
        QTRY_VERIFY(ring(focused));
        QTRY_COMPARE(ring(hovered), !tv && pointerLast);
        QVERIFY(focused->property("focusLook").toBool());
        QVERIFY(focused->property("expanded").toBool());
        QCOMPARE(hovered->property("expanded").toBool(), !tv && pointerLast);
        // The other input: the focused card stays as it is, the hovered one
        // follows the input.
        if (pointerLast)
            focus.inputMode().keyUsed();
        else
            focus.inputMode().pointerUsed();
        QTRY_VERIFY(ring(focused));
        QVERIFY(focused->property("focusLook").toBool());
        QTRY_COMPARE(ring(hovered), !tv && !pointerLast);
        QCOMPARE(hovered->property("expanded").toBool(), !tv && !pointerLast);
        // A click asks for the focus: the owner's, or the card's own.
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, hovered->mapToScene(QPointF(60, 60)).toPoint());
        if (owned)
            QTRY_COMPARE(scene.item(QStringLiteral("cards"))->property("focusRequests").toInt(), 1);
        else
            QTRY_VERIFY(hovered->hasActiveFocus());
        focus.inputMode().detach();
    }

    void cardMarksAndArtwork()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop")));
        ArtworkRig rig;
        WidgetScene scene;
        const QByteArray image = rig.image(0, 300).toUtf8();
        QVERIFY(scene.load(&rig, "Row { spacing: 30; x: 20; y: 20\n"
            "MediaCard { objectName: 'poster'; cardWidth: 150; title: 'Film'; subtitle: '2019'; imageUrl: '" + image + "'\n"
            "  isPlayed: true; isFavorite: true; playedPercentage: 40 }\n"
            "MediaCard { objectName: 'series'; cardWidth: 150; title: 'Show'; itemType: 'Series'; unplayedCount: 120 }\n"
            "MediaCard { objectName: 'quiet'; cardWidth: 150; title: 'Quiet'; itemType: 'Series'; unplayedCount: 4;"
            " watchedIndicatorBehavior: 1 }\n"
            "MediaCard { objectName: 'request'; cardWidth: 150; title: 'Req'; isPlayed: true; seerrStatus: 5 }\n"
            "MediaCard { objectName: 'bare'; cardWidth: 150; aspectRatio: 16 / 9 }\n"
            "MediaCard { objectName: 'person'; cardWidth: 120; aspectRatio: 1; itemType: 'Person'; title: 'Ann' }\n"
            "MediaCard { objectName: 'genre'; cardWidth: 150; aspectRatio: 16 / 9; genreTile: true; title: 'Drama' }\n"
            "MediaCard { objectName: 'broken'; cardWidth: 120; title: 'Lost'; imageUrl: '"
            + rig.server.origin().toUtf8() + "/Items/none/Images/Primary' }\n}"));

        QQuickItem *poster = scene.item(QStringLiteral("poster"));
        QQuickItem *posterImage = tarvo::test::findNamedItem(poster, QStringLiteral("cardImage"));
        QVERIFY(posterImage);
        QTRY_COMPARE_WITH_TIMEOUT(posterImage->property("status").toInt(), 1, 20000); // Image.Ready
        QVERIFY(posterImage->property("decodedWidth").toInt() <= 640);
        // The offscreen platform draws in software, which draws no custom
        // geometry: the Image itself is shown, and the corners cut into the
        // image round it there too.
        QCOMPARE(scene.window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        QCOMPARE(tarvo::test::findNamedItem(posterImage, QStringLiteral("artworkImage"))->opacity(), 1.0);
        QVERIFY(!tarvo::test::findNamedItem(poster, QStringLiteral("roundedArtwork")));
        const QImage shot = scene.window->grabWindow();
        const QPointF corner = posterImage->mapToScene(QPointF(1, 1));
        QCOMPARE(shot.pixelColor(corner.toPoint()), scene.window->color());
        const QPointF middle = posterImage->mapToScene(QPointF(posterImage->width() / 2, posterImage->height() / 2));
        QVERIFY(shot.pixelColor(middle.toPoint()) != scene.window->color());
        QVERIFY(shown(tarvo::test::findNamedItem(poster, QStringLiteral("watchedBadge"))));
        QVERIFY(shown(tarvo::test::findNamedItem(poster, QStringLiteral("favoriteBadge"))));
        QQuickItem *track = tarvo::test::findNamedItem(poster, QStringLiteral("progressTrack"));
        QVERIFY(shown(track));
        QCOMPARE(track->property("value").toDouble(), 0.4);
        QVERIFY(shown(tarvo::test::findNamedItem(poster, QStringLiteral("subtitleLine"))));
        QVERIFY(!rig.imageRequests().isEmpty());

        QQuickItem *series = scene.item(QStringLiteral("series"));
        QVERIFY(shown(tarvo::test::findNamedItem(series, QStringLiteral("unplayedBadge"))));
        QCOMPARE(tarvo::test::findNamedItem(series, QStringLiteral("unplayedCount"))->property("text").toString(), QStringLiteral("99+"));
        QVERIFY(!shown(tarvo::test::findNamedItem(series, QStringLiteral("progressTrack"))));
        QVERIFY(!shown(tarvo::test::findNamedItem(scene.item(QStringLiteral("quiet")), QStringLiteral("unplayedBadge"))));
        QVERIFY(!shown(tarvo::test::findNamedItem(scene.item(QStringLiteral("request")), QStringLiteral("watchedBadge"))));

        // No title: no label lines; the card is its artwork.
        QQuickItem *bare = scene.item(QStringLiteral("bare"));
        QCOMPARE(bare->height(), tarvo::test::findNamedItem(bare, QStringLiteral("cardArtwork"))->height());
        QCOMPARE(tarvo::test::findNamedItem(bare, QStringLiteral("cardArtwork"))->height(), 150 / (16.0 / 9));

        // A genre tile: its name in capitals over a veil, spaced by its size.
        QQuickItem *genreName = nullptr;
        for (QList<QQuickItem *> items{scene.item(QStringLiteral("genre"))}; !items.isEmpty() && !genreName;) {
            QQuickItem *i = items.takeLast();
            if (i->inherits("QQuickText") && i->property("text").toString() == QLatin1String("DRAMA"))
                genreName = i;
            items.append(i->childItems());
        }
        QVERIFY(genreName);
        const QFont genreFont = genreName->property("font").value<QFont>();
        QVERIFY(genreFont.pixelSize() > 0);
        // QFont keeps the spacing in 64ths of a pixel.
        QVERIFY2(qAbs(genreFont.letterSpacing() - 0.18 * genreFont.pixelSize()) < 1.0 / 64,
                 qPrintable(QString::number(genreFont.letterSpacing())));

        // A failed image shows the placeholder with the title.
        QQuickItem *broken = scene.item(QStringLiteral("broken"));
        QTRY_COMPARE_WITH_TIMEOUT(tarvo::test::findNamedItem(broken, QStringLiteral("cardImage"))->property("status").toInt(), 3, 20000);
        const auto placeholderTitleSize = [broken] {
            QList<QQuickItem *> stack{broken};
            while (!stack.isEmpty()) {
                QQuickItem *i = stack.takeLast();
                if (i->isVisible() && i->inherits("tarvo::CardPlaceholder") && i->property("title").toString() == QLatin1String("Lost"))
                    return i->property("titlePixelSize").toInt();
                stack.append(i->childItems());
            }
            return -1;
        };
        QTRY_VERIFY(placeholderTitleSize() > 0);
    }

    // The badges in the artwork's top-left corner: the request media type,
    // the anime audio kind once known and the favourite heart, top to
    // bottom with 4 px between those shown; a badge the card does not have
    // is not made at all, and the media type alone is made without the
    // badge column.
    void cardBadgesStackOnlyWhatTheCardHas_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<bool>("favourite");
        QTest::addColumn<QString>("animeItem");
        QTest::addColumn<QString>("typeText"); // "" for no type badge
        QTest::addColumn<QString>("part");     // the badge part made, "" for none
        QTest::newRow("film") << "movie" << false << "" << "MOVIE" << "MediaCardTypeBadge.qml";
        QTest::newRow("series, favourite") << "TV" << true << "" << "SERIES" << "MediaCardBadges.qml";
        QTest::newRow("favourite only") << "" << true << "" << "" << "MediaCardBadges.qml";
        QTest::newRow("anime kind not told yet, favourite") << "" << true << "a1" << "" << "MediaCardBadges.qml";
        QTest::newRow("another type") << "person" << false << "" << "" << "";
        QTest::newRow("none") << "" << false << "" << "" << "";
    }
    void cardBadgesStackOnlyWhatTheCardHas()
    {
        QFETCH(QString, mediaType);
        QFETCH(bool, favourite);
        QFETCH(QString, animeItem);
        QFETCH(QString, typeText);
        QFETCH(QString, part);
        WidgetScene scene;
        QVERIFY(scene.load(nullptr, "MediaCard { objectName: 'card'; x: 20; y: 20; cardWidth: 150; title: 'T'; seerrMediaType: '"
                                        + mediaType.toUtf8() + "'; isFavorite: " + (favourite ? "true" : "false")
                                        + "; animeAudioItemId: '" + animeItem.toUtf8() + "' }"));
        auto *card = qobject_cast<MediaCardItem *>(scene.item(QStringLiteral("card")));
        QVERIFY(card);
        for (const char *file : {"MediaCardTypeBadge.qml", "MediaCardBadges.qml"})
            QCOMPARE(card->part(file) != nullptr, part == QLatin1String(file));
        QQuickItem *artwork = tarvo::test::findNamedItem(card, QStringLiteral("cardArtwork"));
        QQuickItem *type = tarvo::test::findNamedItem(card, QStringLiteral("mediaTypeBadge"));
        QCOMPARE(shown(type), !typeText.isEmpty());
        qreal below = 6;
        if (!typeText.isEmpty()) {
            QCOMPARE(type->property("text").toString(), typeText);
            QCOMPARE(type->mapToItem(artwork, QPointF(0, 0)), QPointF(6, 6));
            QVERIFY(type->width() > 0 && type->height() > 0);
            below += type->height() + 4;
        }
        QQuickItem *heart = tarvo::test::findNamedItem(card, QStringLiteral("favoriteBadge"));
        QCOMPARE(heart != nullptr, favourite);
        if (heart)
            QCOMPARE(heart->mapToItem(artwork, QPointF(0, 0)), QPointF(6, below));
        QCOMPARE(tarvo::test::findNamedItem(card, QStringLiteral("animeItemAudioPill")) != nullptr, !animeItem.isEmpty());

        // Taken off and given again, a badge goes and comes back in its
        // place; the media type stays where it was, alone or in the column.
        const auto typeStaysInPlace = [&] {
            if (typeText.isEmpty())
                return;
            QQuickItem *now = tarvo::test::findNamedItem(card, QStringLiteral("mediaTypeBadge"));
            QVERIFY(shown(now));
            QCOMPARE(now->property("text").toString(), typeText);
            QTRY_COMPARE(now->mapToItem(artwork, QPointF(0, 0)), QPointF(6, 6));
        };
        if (heart) {
            card->setIsFavorite(false);
            QTRY_VERIFY(!tarvo::test::findNamedItem(card, QStringLiteral("favoriteBadge")));
            typeStaysInPlace();
            card->setIsFavorite(true);
            heart = tarvo::test::findNamedItem(card, QStringLiteral("favoriteBadge"));
            QVERIFY(heart);
            QTRY_COMPARE(heart->mapToItem(artwork, QPointF(0, 0)), QPointF(6, below));
            typeStaysInPlace();
        } else if (!typeText.isEmpty()) {
            // (The lone label goes as the column comes.)
            const qreal typeHeight = type->height();
            card->setIsFavorite(true);
            heart = tarvo::test::findNamedItem(card, QStringLiteral("favoriteBadge"));
            QVERIFY(heart);
            QTRY_COMPARE(heart->mapToItem(artwork, QPointF(0, 0)), QPointF(6, 6 + typeHeight + 4));
            typeStaysInPlace();
        }
    }

    // The drawn badge label shows what a rounded rectangle around a centred
    // text item of the same look showed: the same size, and the same pixels
    // but for the glyphs' edges.
    void aDrawnBadgeLabelLooksLikeARectangleAroundItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("spacing"); // between letters
        QTest::newRow("film") << "MOVIE" << 1.0 << 0.8;
        QTest::newRow("series") << "SERIES" << 1.0 << 0.8;
        QTest::newRow("larger") << "SERIES" << 1.5 << 0.8;
        QTest::newRow("no spacing") << "SERIES" << 1.0 << 0.0;
    }
    void aDrawnBadgeLabelLooksLikeARectangleAroundItsText()
    {
        QFETCH(QString, text);
        QFETCH(qreal, scale);
        QFETCH(qreal, spacing);
        const QByteArray look = "property string word: '" + text.toUtf8() + "'\nproperty real s: " + QByteArray::number(scale)
                                + "\nproperty real spacing: " + QByteArray::number(spacing)
                                + "\nproperty color fill: Qt.rgba(0.1, 0.4, 0.9, 0.85)\n";
        WidgetScene scene;
        QVERIFY(scene.load(nullptr, look
            + "Rectangle { x: 20; y: 20; width: 200; height: 100; color: '#3a5f3a' }\n"
              "CardBadgeLabel { objectName: 'drawn'; x: 30; y: 30; text: word; color: fill; textColor: 'white'\n"
              "  radius: 4 * s; padding: 6 * s; verticalPadding: 2 * s; font.pixelSize: 10 * s; font.weight: Font.DemiBold\n"
              "  font.letterSpacing: spacing }\n"
              "Rectangle { objectName: 'items'; x: 120; y: 30; width: label.implicitWidth + 12 * s\n"
              "  height: label.implicitHeight + 4 * s; radius: 4 * s; color: fill\n"
              "  Text { id: label; anchors.centerIn: parent; text: word; color: 'white'; textFormat: Text.PlainText\n"
              "    font.pixelSize: 10 * s; font.weight: Font.DemiBold; font.letterSpacing: spacing } }"));
        QQuickItem *drawn = scene.item(QStringLiteral("drawn"));
        QQuickItem *items = scene.item(QStringLiteral("items"));
        QCOMPARE(drawn->size(), items->size());
        QTRY_VERIFY(!scene.window->grabWindow().isNull());
        const QImage shot = scene.window->grabWindow();
        int apart = 0;
        int total = 0;
        for (int y = 0; y < int(items->height()); ++y) {
            for (int x = 0; x < int(items->width()); ++x) {
                const QColor a = shot.pixelColor(30 + x, 30 + y);
                const QColor b = shot.pixelColor(120 + x, 30 + y);
                const int difference = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                                 std::abs(a.blue() - b.blue())});
                total += difference;
                if (difference > 48)
                    ++apart;
            }
        }
        const int pixels = int(items->width() * items->height());
        QVERIFY2(apart * 50 <= pixels, qPrintable(QStringLiteral("%1 of %2 pixels apart").arg(apart).arg(pixels)));
        QVERIFY2(total <= pixels * 6, qPrintable(QStringLiteral("mean difference %1").arg(double(total) / pixels)));
    }

    // Every card follows the watched-indicator setting, as it changes; a
    // card whose owner sets the behaviour keeps that one.
    void cardsFollowTheWatchedIndicatorSetting_data()
    {
        QTest::addColumn<int>("behavior"); // the setting's value index
        QTest::addColumn<QList<int>>("marks"); // played film, series with unplayed episodes, played episode, fixed
        const int none = 0, watched = 2, unplayed = 3;
        QTest::newRow("always") << 0 << QList<int>{watched, unplayed, watched, none};
        QTest::newRow("hide unwatched") << 1 << QList<int>{watched, none, watched, none};
        QTest::newRow("episodes only") << 2 << QList<int>{none, none, watched, none};
        QTest::newRow("never") << 3 << QList<int>{none, none, none, none};
    }
    void cardsFollowTheWatchedIndicatorSetting()
    {
        QFETCH(int, behavior);
        QFETCH(QList<int>, marks);
        WidgetScene scene;
        MediaServices services({});
        services.followPreferences(scene.preferences);
        provideQmlSingleton(scene.engine.get(), &services);
        QVERIFY(scene.load(nullptr, "Row { spacing: 10\n"
            "MediaCard { objectName: 'film'; cardWidth: 100; title: 'Film'; itemType: 'Movie'; isPlayed: true }\n"
            "MediaCard { objectName: 'series'; cardWidth: 100; title: 'Show'; itemType: 'Series'; unplayedCount: 3 }\n"
            "MediaCard { objectName: 'episode'; cardWidth: 100; title: 'Ep'; itemType: 'Episode'; isPlayed: true }\n"
            "MediaCard { objectName: 'fixed'; cardWidth: 100; title: 'Fixed'; itemType: 'Movie'; isPlayed: true;"
            " watchedIndicatorBehavior: 3 }\n}"));
        const QStringList names{"film", "series", "episode", "fixed"};
        const auto shownMarks = [&] {
            QList<int> out;
            for (const QString &name : names)
                out << scene.item(name)->property("cornerMark").toInt();
            return out;
        };
        QCOMPARE(shownMarks(), (QList<int>{2, 3, 2, 0})); // the default: always
        QCoro::waitFor(scene.preferences->set(PreferenceDeclarations::watchedIndicatorBehavior,
                                              pref::WatchedIndicatorBehavior(behavior)));
        QTRY_COMPARE(shownMarks(), marks);
        QCOMPARE(tarvo::test::findNamedItem(scene.item(QStringLiteral("series")), QStringLiteral("unplayedBadge")) != nullptr
                     && tarvo::test::findNamedItem(scene.item(QStringLiteral("series")), QStringLiteral("unplayedBadge"))->isVisible(),
                 marks.at(1) == 3);
        scene.root.reset();
    }

    void cardKeysAndFocus()
    {
        WidgetScene scene;
        QVERIFY(scene.load(nullptr, "property int taps: 0\nproperty int holds: 0\nproperty int plainTaps: 0\n"
            "Row { spacing: 30; x: 20; y: 20\n"
            "MediaCard { objectName: 'held'; title: 'A'; tapAction: function() { taps++ }"
            "  longPressAction: function() { holds++ } }\n"
            "MediaCard { objectName: 'plain'; title: 'B'; tapAction: function() { plainTaps++ } }\n"
            "MediaCard { objectName: 'owned'; title: 'C'; isFocused: true; tapAction: function() { plainTaps += 100 } }\n}"));
        QObject *root = scene.root.get();
        QQuickItem *held = scene.item(QStringLiteral("held"));
        held->forceActiveFocus();
        QTRY_VERIFY(held->hasActiveFocus());
        QVERIFY(shown(tarvo::test::findNamedItem(held, QStringLiteral("cardFocusRing"))));

        // With a long press: select acts on release, the context-menu key at once.
        QTest::keyPress(scene.window, Qt::Key_Return);
        QCOMPARE(root->property("taps").toInt(), 0);
        QTest::keyRelease(scene.window, Qt::Key_Return);
        QCOMPARE(root->property("taps").toInt(), 1);
        QTest::keyClick(scene.window, Qt::Key_Menu);
        QCOMPARE(root->property("holds").toInt(), 1);
        // Held 500 ms: the long press once, the release does nothing more.
        QTest::keyPress(scene.window, Qt::Key_Return);
        QTRY_COMPARE(root->property("holds").toInt(), 2);
        QTest::keyRelease(scene.window, Qt::Key_Return);
        QCOMPARE(root->property("taps").toInt(), 1);

        // Without one: select acts on key-down.
        QQuickItem *plain = scene.item(QStringLiteral("plain"));
        plain->forceActiveFocus();
        QTest::keyPress(scene.window, Qt::Key_Return);
        QCOMPARE(root->property("plainTaps").toInt(), 1);
        QTest::keyRelease(scene.window, Qt::Key_Return);
        QCOMPARE(root->property("plainTaps").toInt(), 1);
        QVERIFY(!shown(tarvo::test::findNamedItem(held, QStringLiteral("cardFocusRing"))));

        // Focus decided by the owner: the look without keys of its own.
        QQuickItem *owned = scene.item(QStringLiteral("owned"));
        QVERIFY(shown(tarvo::test::findNamedItem(owned, QStringLiteral("cardFocusRing"))));
        QVERIFY(!owned->property("activeFocusOnTab").toBool());

        // The mouse: a click taps, a secondary click is the long press, and
        // a card without a long press ignores the secondary button.
        const auto click = [&](QQuickItem *card, Qt::MouseButton button) {
            QTest::mouseClick(scene.window, button, {}, card->mapToScene(QPointF(20, 20)).toPoint());
        };
        click(held, Qt::LeftButton);
        QTRY_COMPARE(root->property("taps").toInt(), 2);
        click(held, Qt::RightButton);
        QTRY_COMPARE(root->property("holds").toInt(), 3);
        QCOMPARE(root->property("taps").toInt(), 2);
        click(plain, Qt::RightButton);
        click(plain, Qt::LeftButton);
        QTRY_COMPARE(root->property("plainTaps").toInt(), 2);
        QCOMPARE(root->property("holds").toInt(), 3);
    }

    // The pointer: a held press is the long press and no tap, a press that
    // moves on (a list being flicked) is nothing, a card without actions
    // leaves the click to what lies under it, hovering runs the hover
    // actions. The focus look, the marks and the details exist only while
    // they show.
    void cardPointerAndParts()
    {
        WidgetScene scene;
        QVERIFY(scene.load(nullptr, "property int taps: 0\nproperty int holds: 0\nproperty int under: 0\n"
            "property int enters: 0\nproperty int leaves: 0\n"
            "MouseArea { x: 20; y: 20; width: 150; height: 300; onClicked: under++ }\n"
            "MediaCard { objectName: 'quiet'; x: 20; y: 20; title: 'Q' }\n"
            "MediaCard { objectName: 'held'; x: 200; y: 20; title: 'H'; tapAction: function() { taps++ }\n"
            "  longPressAction: function() { holds++ }; hoverStartAction: function() { enters++ }\n"
            "  hoverEndAction: function() { leaves++ } }\n"
            "MediaCard { objectName: 'detailed'; x: 380; y: 20; title: 'D'; subtitle: 'hidden'\n"
            "  details: Component { Rectangle { objectName: 'cardDetails'; height: 30 } } }"));
        QObject *root = scene.root.get();
        QQuickItem *quiet = scene.item(QStringLiteral("quiet"));
        QQuickItem *held = scene.item(QStringLiteral("held"));
        const QPoint onHeld = held->mapToScene(QPointF(40, 40)).toPoint();

        QTest::mouseClick(scene.window, Qt::LeftButton, {}, quiet->mapToScene(QPointF(40, 40)).toPoint());
        QTRY_COMPARE(root->property("under").toInt(), 1);

        QTest::mousePress(scene.window, Qt::LeftButton, {}, onHeld);
        QTRY_COMPARE(root->property("holds").toInt(), 1);
        QTest::mouseRelease(scene.window, Qt::LeftButton, {}, onHeld);
        QCOMPARE(root->property("taps").toInt(), 0);

        QTest::mousePress(scene.window, Qt::LeftButton, {}, onHeld);
        QTest::mouseMove(scene.window, onHeld + QPoint(0, 40));
        QTest::mouseRelease(scene.window, Qt::LeftButton, {}, onHeld + QPoint(0, 40));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, onHeld);
        QTRY_COMPARE(root->property("taps").toInt(), 1);
        QCOMPARE(root->property("holds").toInt(), 1);

        // No focus look, marks or image for a card that shows none.
        for (const char *part : {"cardFocusRing", "progressTrack", "watchedBadge", "cardImage"})
            QVERIFY2(!tarvo::test::findNamedItem(quiet, QString::fromLatin1(part)), part);
        // (The clicks above left the pointer over the held card.)
        QTest::mouseMove(scene.window, quiet->mapToScene(QPointF(40, 40)).toPoint());
        QTRY_VERIFY(shown(tarvo::test::findNamedItem(quiet, QStringLiteral("cardFocusRing"))));
        QTRY_VERIFY(!held->property("hovered").toBool());
        const int enters = root->property("enters").toInt(), leaves = root->property("leaves").toInt();
        QCOMPARE(enters, leaves);
        QTest::mouseMove(scene.window, onHeld);
        QTRY_COMPARE(root->property("enters").toInt(), enters + 1);
        QVERIFY(held->property("hovered").toBool());
        QTRY_VERIFY(!tarvo::test::findNamedItem(quiet, QStringLiteral("cardFocusRing")));
        QTest::mouseMove(scene.window, QPoint(880, 680));
        QTRY_COMPARE(root->property("leaves").toInt(), leaves + 1);
        QVERIFY(!held->property("hovered").toBool());

        // Details replace the subtitle, under the title; the card grows by them.
        QQuickItem *detailed = scene.item(QStringLiteral("detailed"));
        QQuickItem *details = tarvo::test::findNamedItem(detailed, QStringLiteral("cardDetails"));
        QVERIFY(details);
        QVERIFY(!shown(tarvo::test::findNamedItem(detailed, QStringLiteral("subtitleLine"))));
        QQuickItem *title = tarvo::test::findNamedItem(detailed, QStringLiteral("titleLine"));
        QCOMPARE(details->y(), title->y() + title->height() + 2);
        QCOMPARE(details->width(), detailed->width());
        QCOMPARE(detailed->height(), details->y() + 30);
    }

    // A card deleted while it still lies in a hidden item (a card of a tab
    // body the user has left, deleted later by its view): taken out of its
    // parent as it goes, the card and its lines turn visible, and nothing of
    // the card may answer that once its own part is destroyed.
    void cardDeletedInsideAHiddenItem_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::newRow("title") << QByteArray("title: 'Heat'");
        QTest::newRow("title and subtitle, owner's focus, overflowing")
            << QByteArray("cardWidth: 60; isFocused: true; title: 'A title far too long for its card'; subtitle: '1995'");
        QTest::newRow("details") << QByteArray("title: 'D'; details: Component { Rectangle { height: 30 } }");
    }
    void cardDeletedInsideAHiddenItem()
    {
        QFETCH(QByteArray, card);
        WidgetScene scene;
        QVERIFY(scene.load(nullptr, "Item { objectName: 'body'; visible: false\n"
                                    "MediaCard { objectName: 'card'; " + card + " } }"));
        QPointer<QQuickItem> item = scene.item(QStringLiteral("card"));
        QVERIFY(item);
        QVERIFY(!item->isVisible());
        QVERIFY(tarvo::test::findNamedItem(item, QStringLiteral("titleLine")));
        item->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!item);
        QVERIFY(scene.item(QStringLiteral("body")));
    }

    // An active card's overflowing title runs after the pause, on the
    // engine's one clock.
    void marqueeOnTheEngineClock()
    {
        WidgetScene scene;
        MarqueeClock *clock = qmlSingleton<MarqueeClock>(scene.engine.get());
        clock->setManual(true);
        QVERIFY(scene.load(nullptr, "MarqueeText { objectName: 'marquee'; width: 100; height: 20;"
                                    " text: 'A title far too long for its hundred pixels'; dotSeparator: true }\n"
                                    "MarqueeText { objectName: 'still'; width: 100; height: 20; running: false;"
                                    " text: 'A title far too long for its hundred pixels' }"));
        QQuickItem *marquee = scene.item(QStringLiteral("marquee"));
        QTRY_VERIFY(marquee->property("overflowing").toBool());
        QCOMPARE(marquee->property("offset").toDouble(), 0.0);
        QQuickItem *ribbon = tarvo::test::findNamedItem(marquee, QStringLiteral("marqueeRibbon"));
        QQuickItem *resting = tarvo::test::findNamedItem(marquee, QStringLiteral("marqueeRestingText"));
        QVERIFY(ribbon && resting);
        // Standing still before its pass the line ends in an ellipsis, never cut mid-letter.
        const auto standsStill = [&] {
            return resting->isVisible() && resting->property("truncated").toBool() && !ribbon->isVisible();
        };
        QVERIFY(standsStill());
        clock->advance(1500);
        QCOMPARE(marquee->property("offset").toDouble(), 0.0);
        QVERIFY(standsStill());
        clock->advance(500);
        QCOMPARE(marquee->property("offset").toDouble(), 10.0); // 500 ms at 50 ms per pixel
        QCOMPARE(ribbon->x(), -10.0);
        QVERIFY(ribbon->isVisible() && !resting->isVisible());
        // Another weight of the same font is a new content: the pass starts over with its pause.
        QFont bold = marquee->property("font").value<QFont>();
        bold.setWeight(QFont::Bold);
        marquee->setProperty("font", bold);
        QCOMPARE(marquee->property("offset").toDouble(), 0.0);
        clock->advance(1500);
        QCOMPARE(marquee->property("offset").toDouble(), 0.0);
        QVERIFY(!scene.item(QStringLiteral("still"))->property("overflowing").toBool());
    }

    void posterSizeDialog()
    {
        WidgetScene scene;
        QVERIFY(scene.load(nullptr, "PosterSizeSettingsDialog { objectName: 'dialog' }"));
        QObject *dialog = nullptr;
        for (QObject *child : scene.root->findChildren<QObject *>()) {
            if (child->objectName() == QLatin1String("dialog"))
                dialog = child;
        }
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "open");
        QQuickItem *section = nullptr;
        QTRY_VERIFY((section = scene.item(QStringLiteral("posterSizeSection"))));
        QVERIFY(section->isVisible()); // thumb by default

        QMetaObject::invokeMethod(scene.item(QStringLiteral("imageType_banner")), "activate");
        QTRY_COMPARE(scene.preferences->get(PreferenceDeclarations::allGenresImageType), pref::ImageType::banner);
        QVERIFY(!section->isVisible());
        QMetaObject::invokeMethod(scene.item(QStringLiteral("imageType_poster")), "activate");
        QVERIFY(section->isVisible());
        QMetaObject::invokeMethod(scene.item(QStringLiteral("posterSize_extraLarge")), "activate");
        QTRY_COMPARE(scene.preferences->get(PreferenceDeclarations::libraryPosterSize), pref::PosterSize::extraLarge);
        QVERIFY(scene.item(QStringLiteral("posterSize_extraLarge"))->property("selected").toBool());
    }

    void rowsAndControls()
    {
        WidgetScene scene;
        QVERIFY(scene.load(nullptr,
            "property int ends: 0\n"
            "Column { width: 800\n"
            "LibraryRow { objectName: 'empty'; width: 800; title: 'Nothing' }\n"
            "HorizontalScrollSection { objectName: 'section'; width: 800; title: 'Cast'; showArrows: true\n"
            "  atEndAction: function() { ends++ }\n"
            "  flickable: list\n"
            "  ListView { id: list; width: 800; height: 40; orientation: ListView.Horizontal; model: 3\n"
            "    delegate: Rectangle { width: 100; height: 40 } } }\n"
            "TarvoPickerNowNext { objectName: 'wide'; width: 632; loading: true; nowTitle: 'News'; nextTime: '21:00 - 22:00' }\n"
            "TarvoPickerNowNext { objectName: 'narrow'; width: 631; nowTitle: 'News'; nowTime: '20:00 - 21:00' }\n}"));
        QQuickItem *empty = scene.item(QStringLiteral("empty"));
        QVERIFY(shown(tarvo::test::findNamedItem(empty, QStringLiteral("libraryRowEmpty"))));
        QCOMPARE(tarvo::test::findNamedItem(empty, QStringLiteral("libraryRowEmpty"))->property("text").toString(), QStringLiteral("No items"));

        // The list fits: the right arrow runs the end action.
        QQuickItem *section = scene.item(QStringLiteral("section"));
        QMetaObject::invokeMethod(section, "scrollBy", Q_ARG(QVariant, 480));
        QCOMPARE(scene.root->property("ends").toInt(), 1);

        // 632 wide less 32 of padding is 600: side by side; one less is stacked.
        const auto texts = [&](const QString &card) {
            QStringList out;
            for (const QString &block : {QStringLiteral("nowBlock"), QStringLiteral("nextBlock")}) {
                QQuickItem *b = tarvo::test::findNamedItem(scene.item(card), block);
                out << tarvo::test::findNamedItem(b, QStringLiteral("heading"))->property("text").toString() + QLatin1Char('|')
                           + tarvo::test::findNamedItem(b, QStringLiteral("programme"))->property("text").toString();
            }
            return out;
        };
        // The range is isolated left to right (it reads in that order in a right-to-left heading).
        QCOMPARE(texts(QStringLiteral("wide")),
                 (QStringList{"Now|Loading guide...", QStringLiteral("Next  \u206621:00 - 22:00\u2069|Loading guide...")}));
        QCOMPARE(texts(QStringLiteral("narrow")),
                 (QStringList{QStringLiteral("Now  \u206620:00 - 21:00\u2069|News"), "Next|Guide unavailable"}));
        QQuickItem *wideNow = tarvo::test::findNamedItem(scene.item(QStringLiteral("wide")), QStringLiteral("nowBlock"));
        QQuickItem *wideNext = tarvo::test::findNamedItem(scene.item(QStringLiteral("wide")), QStringLiteral("nextBlock"));
        QCOMPARE(wideNow->y(), wideNext->y());
        QQuickItem *narrowNow = tarvo::test::findNamedItem(scene.item(QStringLiteral("narrow")), QStringLiteral("nowBlock"));
        QQuickItem *narrowNext = tarvo::test::findNamedItem(scene.item(QStringLiteral("narrow")), QStringLiteral("nextBlock"));
        QVERIFY(narrowNext->y() > narrowNow->y());
    }
};

TARVO_TEST_MAIN(MediaWidgetsTest)
#include "test_media_widgets.moc"
