// The nouveau rails' cards and the segmented selector: the resting-focus
// emphasis on the fake clock (focus sweeping faster than 120 ms sets none),
// the landscape card's details part (its focus, its keys handed back to the
// rail, mirrored right to left), the selector's segments by keys, and what a
// screen reader reads of each.

#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/image_lru.h"
#include "fakes/fake_clock.h"
#include "ui/components/images/artwork_service.h"
#include "ui/components/images/artwork_source.h"
#include "ui/screens/detail/nouveau/nouveau_blank_trim.h"
#include "ui/screens/detail/nouveau/nouveau_cards.h"
#include "ui/screens/detail/nouveau/nouveau_people_card.h"
#include "ui/screens/detail/nouveau/nouveau_segmented_selector.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"

#include "test_registry.h"
#include "quick_items.h"

#include "qml_scene.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGGeometry>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;

namespace {

// A scene from QML text, in a window under the offscreen platform.
// The cards are focused by keys: the window is made active.
struct Scene : test::QmlScene {
    bool load(const QByteArray &items) { return QmlScene::load(items, {800, 600}, true); }
};

// Runs a script of steps on an emphasis: F focus, B blur, H hover, L
// leave, S start focused, a number waits that many milliseconds.
void runScript(NouveauCardEmphasis &emphasis, FakeClock &clock, const QString &script)
{
    bool focused = false;
    bool hovered = false;
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step == u"S") {
            focused = true;
            emphasis.start(true);
        } else if (step == u"F" || step == u"B") {
            focused = step == u"F";
            emphasis.update(focused, hovered);
        } else if (step == u"H" || step == u"L") {
            hovered = step == u"H";
            emphasis.update(focused, hovered);
        } else {
            clock.advance(step.toInt());
        }
    }
}

} // namespace

class NouveauCardsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::setActive(true); }

    // The emphasis shows after 120 ms of resting focus, at once on hover;
    // hover leaving keeps it while focused, hides it otherwise.
    void emphasis_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("pending");
        QTest::newRow("focus rests 120 ms") << "F 120" << true << false;
        QTest::newRow("focus for 119 ms") << "F 119" << false << true;
        QTest::newRow("focus leaves before 120 ms") << "F 100 B 100" << false << false;
        QTest::newRow("focus back restarts the wait") << "F 100 B F 100" << false << true;
        QTest::newRow("focused at creation") << "S 120" << true << false;
        QTest::newRow("hover at once") << "H" << true << false;
        QTest::newRow("hover leaves, not focused") << "H 50 L" << false << false;
        QTest::newRow("hover leaves, focused: kept") << "F H L 10" << true << false;
        QTest::newRow("hover cancels the wait") << "F 60 H L B 200" << false << false;
        QTest::newRow("focus leaves while hovered: kept") << "F 120 H B" << true << false;
        QTest::newRow("focus and hover gone") << "F 120 B" << false << false;
    }
    void emphasis()
    {
        QFETCH(QString, script);
        QFETCH(bool, shown);
        QFETCH(bool, pending);
        FakeClock clock;
        auto shared = std::shared_ptr<Clock>(&clock, [](Clock *) {});
        int changes = 0;
        NouveauCardEmphasis emphasis([&changes] { ++changes; });
        emphasis.setClock(shared);
        runScript(emphasis, clock, script);
        QCOMPARE(emphasis.shown(), shown);
        QCOMPARE(emphasis.pending(), pending);
        if (shown)
            QVERIFY(changes > 0);
    }

    // Focus sweeping along a rail of posters one card per 80 ms zooms none
    // of the cards it passes; the card where it rests gets the overlay and
    // the stronger zoom 120 ms later.
    void sweepingFocusEmphasisesOnlyTheRestingCard()
    {
        auto clock = std::make_shared<FakeClock>();
        std::vector<std::unique_ptr<NouveauPosterCardItem>> cards;
        for (int i = 0; i < 5; ++i) {
            cards.push_back(std::make_unique<NouveauPosterCardItem>());
            cards.back()->setClock(clock);
            cards.back()->setTitle(QStringLiteral("Film %1").arg(i));
        }
        QList<int> emphasised;
        for (int i = 0; i < 5; ++i) {
            QObject::connect(cards[i].get(), &NouveauPosterCardItem::emphasisChanged, cards[i].get(),
                             [&, i] {
                                 if (cards[i]->emphasised())
                                     emphasised << i;
                             });
        }
        for (int i = 0; i < 5; ++i) {
            if (i > 0)
                cards[i - 1]->setFocused(false);
            cards[i]->setFocused(true);
            QCOMPARE(cards[i]->imageScale(), 1.016); // active at once
            clock->advance(80);
        }
        QVERIFY(emphasised.isEmpty());
        clock->advance(40);
        QCOMPARE(emphasised, QList<int>{4});
        QCOMPARE(cards[4]->imageScale(), 1.034);
        QCOMPARE(cards[3]->imageScale(), 1.0);
    }

    // The poster's and rail card's texts are trimmed; an overlay needs a
    // title; the progress bar shows only strictly between 0 and 1; a
    // screen reader reads "title, subtitle" as a button.
    void cardTextsAndProgress_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<bool>("bar");
        QTest::newRow("both") << "  Heat " << " 1995" << 0.4 << "Heat, 1995" << true << true;
        QTest::newRow("blank title") << "  " << "1995" << 0.0 << "1995" << false << false;
        QTest::newRow("watched through") << "Heat" << "" << 1.0 << "Heat" << true << false;
        QTest::newRow("past the end") << "Heat" << "" << 1.5 << "Heat" << true << false;
        QTest::newRow("not a number") << "Heat" << "" << qQNaN() << "Heat" << true << false;
        QTest::newRow("infinite") << "Heat" << "" << qInf() << "Heat" << true << false;
    }
    void cardTextsAndProgress()
    {
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(double, progress);
        QFETCH(QString, name);
        QFETCH(bool, overlay);
        QFETCH(bool, bar);
        Scene scene;
        QVERIFY(scene.load("NouveauPosterCardBase { objectName: 'poster'; width: 150; height: 225 }\n"
                           "NouveauMediaRailCardBase { objectName: 'rail'; y: 300; width: 320; height: 238 }"));
        auto *poster = qobject_cast<NouveauPosterCardItem *>(scene.item(QStringLiteral("poster")));
        auto *rail = qobject_cast<NouveauMediaRailCardItem *>(scene.item(QStringLiteral("rail")));
        QVERIFY(poster && rail);
        for (NouveauCardItem *card : {static_cast<NouveauCardItem *>(poster), static_cast<NouveauCardItem *>(rail)}) {
            card->setTitle(title);
            card->setSubtitle(subtitle);
            card->setProgress(progress);
            card->setFocused(true);
            QCOMPARE(card->showsProgress(), bar);
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(card);
            QVERIFY(a);
            QCOMPARE(a->role(), QAccessible::Button);
            QCOMPARE(a->text(QAccessible::Name), name);
        }
        QCOMPARE(poster->hasOverlay(), overlay);
    }

    // A card that the keys scroll under a resting pointer is not hovered
    // (no shadow, zoom or badge on each card passing under it) until the
    // pointer moves again; then it is, as a card the pointer enters, until
    // a key is pressed.
    void restingPointerHoversNoCard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("lit");
        // Where the pointer meets the card, in its coordinates.
        QTest::addColumn<QPointF>("at");
        QTest::newRow("landscape artwork") << "card" << QByteArray("artworkActive") << QPointF(100, 100);
        QTest::newRow("landscape details") << "part" << QByteArray("active") << QPointF(100, 250);
        QTest::newRow("poster") << "poster" << QByteArray("active") << QPointF(60, 60);
    }
    void restingPointerHoversNoCard()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, lit);
        QFETCH(QPointF, at);
        FocusSystem focus(nullptr);
        Scene scene;
        focus.provideTo(&scene.engine);
        focus.inputMode().attach();
        QVERIFY(scene.load("NouveauLandscapeMediaCardBase { id: card; objectName: 'card'; x: 300; y: 20; width: 360; height: 300;"
                           " title: 'Pilot'; details: part\n"
                           "  NouveauLandscapeDetailsPart { id: part; objectName: 'part'; y: 210; width: 360; height: 80;"
                           " title: 'Pilot' } }\n"
                           "NouveauPosterCardBase { objectName: 'poster'; x: 20; y: 20; width: 150; height: 225; title: 'Heat' }"));
        auto *target = qobject_cast<DrawnItem *>(scene.item(name));
        QQuickItem *moved = name == u"part" ? target->parentItem() : target;
        QVERIFY(target && moved);
        const QPoint pointer(780, 580);
        QTest::mouseMove(scene.window, pointer);
        focus.inputMode().keyUsed();
        QVERIFY(!focus.inputMode().pointerIsLive());
        // The card slides under the pointer.
        moved->setPosition(QPointF(pointer) - at);
        QTRY_VERIFY(target->hovered());
        QVERIFY(!target->property(lit).toBool());
        QVERIFY(!target->property("pointerOver").isValid() || !target->property("pointerOver").toBool());
        QTest::mouseMove(scene.window, pointer + QPoint(1, 1));
        QTRY_VERIFY(target->property(lit).toBool());
        // A key ends the hover's count until the pointer moves again.
        focus.inputMode().keyUsed();
        QTRY_VERIFY(!target->property(lit).toBool());
        QTest::mouseMove(scene.window, pointer + QPoint(2, 2));
        QTRY_VERIFY(target->property(lit).toBool());
        focus.inputMode().detach();
    }

    // The landscape card: the details part takes the focus when it is
    // shown, which takes the focused look (and the emphasis) from the
    // artwork; back on the artwork the emphasis waits its 120 ms again. A
    // part that is not shown refuses the focus.
    void landscapeDetailsFocus()
    {
        Scene scene;
        QVERIFY(scene.load("NouveauLandscapeMediaCardBase { id: card; objectName: 'card'; x: 300; y: 200; width: 360; height: 300;"
                           " title: 'Pilot'; details: part\n"
                           "  NouveauLandscapeDetailsPart { id: part; objectName: 'part'; y: 210; width: 360; height: 80;"
                           " title: 'Pilot'; overview: ' The first one. ' } }"));
        auto *card = qobject_cast<NouveauLandscapeMediaCardItem *>(scene.item(QStringLiteral("card")));
        auto *part = qobject_cast<NouveauLandscapeDetailsPart *>(scene.item(QStringLiteral("part")));
        QVERIFY(card && part);
        auto clock = std::make_shared<FakeClock>();
        card->setClock(clock);
        QSignalSpy reports(part, &NouveauLandscapeDetailsPart::detailsFocusChanged);

        card->setFocused(true);
        QVERIFY(card->artworkFocused());
        clock->advance(120);
        QVERIFY(card->emphasised() && card->showsPlayBadge());

        QVERIFY(card->requestDetailsFocus());
        QVERIFY(part->hasActiveFocus());
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().first().toBool(), true);
        card->setDetailsFocused(true); // as the rail records the report
        QVERIFY(!card->artworkFocused());
        QVERIFY(!card->emphasised());
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(part);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Button);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Pilot"));
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("The first one."));

        card->setDetailsFocused(false);
        QVERIFY(card->artworkFocused() && !card->emphasised() && card->emphasisPending());
        clock->advance(120);
        QVERIFY(card->emphasised());

        part->setVisible(false);
        QVERIFY(!card->requestDetailsFocus());
        card->setDetails(nullptr);
        QVERIFY(!card->requestDetailsFocus());
    }

    // The details part's keys: Up and Down are the rail's and taken only
    // when it moved the focus; Left and Right go to the previous and next
    // card (swapped right to left) and pass on where the rail gave none.
    void landscapeDetailsKeys_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<bool>("edges"); // no previous or next card
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("called");
        QTest::newRow("up moved") << false << true << false << int(Qt::Key_Up) << true << "up";
        QTest::newRow("up not moved") << false << false << false << int(Qt::Key_Up) << false << "up";
        QTest::newRow("down moved") << false << true << false << int(Qt::Key_Down) << true << "down";
        QTest::newRow("down not moved") << false << false << false << int(Qt::Key_Down) << false << "down";
        QTest::newRow("left") << false << true << false << int(Qt::Key_Left) << true << "previous";
        QTest::newRow("right") << false << true << false << int(Qt::Key_Right) << true << "next";
        QTest::newRow("left, right to left") << true << true << false << int(Qt::Key_Left) << true << "next";
        QTest::newRow("right, right to left") << true << true << false << int(Qt::Key_Right) << true << "previous";
        QTest::newRow("left on the first") << false << true << true << int(Qt::Key_Left) << false << "";
        QTest::newRow("right on the last") << false << true << true << int(Qt::Key_Right) << false << "";
    }
    void landscapeDetailsKeys()
    {
        QFETCH(bool, mirrored);
        QFETCH(bool, moves);
        QFETCH(bool, edges);
        QFETCH(int, key);
        QFETCH(bool, accepted);
        QFETCH(QString, called);
        Scene scene;
        QVERIFY(scene.load(QByteArray("Item { id: owner; objectName: 'owner'; anchors.fill: parent; property string called: ''\n"
                                      " property bool moves: ") + (moves ? "true" : "false") + "\n"
                           " property bool edges: " + (edges ? "true" : "false") + "\n"
                           " property int passed: 0\n"
                           " Keys.onPressed: passed++\n"
                           " LayoutMirroring.enabled: " + (mirrored ? "true" : "false") + "\n"
                           " LayoutMirroring.childrenInherit: true\n"
                           " NouveauLandscapeDetailsPart { objectName: 'part'; width: 360; height: 80; title: 'Pilot'\n"
                           "  upAction: () => { owner.called = 'up'; return owner.moves }\n"
                           "  downAction: () => { owner.called = 'down'; return owner.moves }\n"
                           "  previousAction: owner.edges ? null : () => { owner.called = 'previous' }\n"
                           "  nextAction: owner.edges ? null : () => { owner.called = 'next' } } }"));
        QQuickItem *owner = scene.item(QStringLiteral("owner"));
        QQuickItem *part = scene.item(QStringLiteral("part"));
        QVERIFY(owner && part);
        part->forceActiveFocus();
        QTRY_VERIFY(part->hasActiveFocus());
        QTest::keyClick(scene.window, Qt::Key(key));
        QCOMPARE(owner->property("called").toString(), called);
        QCOMPARE(owner->property("passed").toInt(), accepted ? 0 : 1);
    }

    // The selector: focus moving along it selects each segment it reaches;
    // Left on the first segment is kept unless the leading edge is released;
    // Right on the last is kept; right to left the keys swap; Up is taken
    // only when the owner moved the focus; select on the selected segment
    // chooses nothing.
    void selectorKeys_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("release");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("focusAfter");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<bool>("passed");
        QTest::newRow("right steps and selects") << false << false << 0 << int(Qt::Key_Right) << 1 << "2" << false;
        QTest::newRow("left steps back") << false << false << 1 << int(Qt::Key_Left) << 0 << "1" << false;
        QTest::newRow("left on the first, kept") << false << false << 0 << int(Qt::Key_Left) << 0 << "1" << false;
        QTest::newRow("left on the first, released") << false << true << 0 << int(Qt::Key_Left) << 0 << "1" << true;
        QTest::newRow("right on the last, kept") << false << true << 2 << int(Qt::Key_Right) << 2 << "3" << false;
        QTest::newRow("right to left: left steps on") << true << false << 0 << int(Qt::Key_Left) << 1 << "2" << false;
        QTest::newRow("right to left: right on the first")
            << true << true << 0 << int(Qt::Key_Right) << 0 << "1" << true;
        QTest::newRow("up not moved passes") << false << false << 1 << int(Qt::Key_Up) << 1 << "2" << true;
        QTest::newRow("down moved is taken") << false << false << 1 << int(Qt::Key_Down) << -1 << "2" << false;
    }
    void selectorKeys()
    {
        QFETCH(bool, mirrored);
        QFETCH(bool, release);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, focusAfter);
        QFETCH(QString, selectedAfter);
        QFETCH(bool, passed);
        Scene scene;
        QVERIFY(scene.load(QByteArray("Item { id: owner; objectName: 'owner'; anchors.fill: parent; property int passed: 0\n"
                                      " property int chosen: 0\n"
                                      " Keys.onPressed: passed++\n"
                                      " LayoutMirroring.enabled: ") + (mirrored ? "true" : "false") + "\n"
                           " LayoutMirroring.childrenInherit: true\n"
                           " Item { id: below; objectName: 'below'; y: 200; width: 10; height: 10 }\n"
                           " NouveauSegmentedSelector { id: selector; objectName: 'selector'; values: [1, 2, 3]; selected: 1\n"
                           "  labelFor: (v) => 'Season ' + v\n"
                           "  releaseLeftEdge: " + (release ? "true" : "false") + "\n"
                           "  navigateUp: () => false\n"
                           "  navigateDown: () => { below.forceActiveFocus(); return true }\n"
                           "  onValueSelected: (v) => { owner.chosen++; selector.selected = v } } }"));
        QQuickItem *owner = scene.item(QStringLiteral("owner"));
        QQuickItem *selector = scene.item(QStringLiteral("selector"));
        QVERIFY(owner && selector);
        auto *first = qobject_cast<NouveauSegmentItem *>(scene.item(QStringLiteral("nouveauSegment_1")));
        QVERIFY(first);
        QCOMPARE(first->count(), 3);
        QVERIFY(QMetaObject::invokeMethod(selector, "requestFocusAt", Q_ARG(QVariant, QVariant(start + 1))));
        auto *startSegment = qobject_cast<NouveauSegmentItem *>(
            scene.item(QStringLiteral("nouveauSegment_%1").arg(start + 1)));
        QTRY_VERIFY(startSegment->hasActiveFocus());
        QCOMPARE(selector->property("selected").toInt(), start + 1); // the focus selected it
        const int chosenBefore = owner->property("chosen").toInt();

        QTest::keyClick(scene.window, Qt::Key(key));
        if (focusAfter >= 0)
            QTRY_VERIFY(scene.item(QStringLiteral("nouveauSegment_%1").arg(focusAfter + 1))->hasActiveFocus());
        else
            QTRY_VERIFY(scene.item(QStringLiteral("below"))->hasActiveFocus());
        QCOMPARE(selector->property("selected").toString(), selectedAfter);
        QCOMPARE(owner->property("passed").toInt(), passed ? 1 : 0);

        // Select on the selected segment chooses nothing again.
        if (focusAfter >= 0) {
            const int chosen = owner->property("chosen").toInt();
            QTest::keyClick(scene.window, Qt::Key_Return);
            QCOMPARE(owner->property("chosen").toInt(), chosen);
        }
        QVERIFY(owner->property("chosen").toInt() >= chosenBefore);
    }

    // A card's caption at rest stands at the start side of the layout,
    // whatever its own direction: a Latin chapter name at the right under a
    // right-to-left layout, an Arabic one at the right in either.
    void captionStandsAtTheStartSide_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("atRight");
        QTest::newRow("latin") << false << "Chapter 1" << false;
        QTest::newRow("latin, right to left") << true << "Chapter 1" << true;
        QTest::newRow("arabic, right to left") << true << QString::fromUtf8("\u0627\u0644\u0641\u0635\u0644") << true;
        QTest::newRow("arabic in its own direction") << false << QString::fromUtf8("\u0627\u0644\u0641\u0635\u0644") << true;
    }
    void captionStandsAtTheStartSide()
    {
        QFETCH(bool, mirrored);
        QFETCH(QString, text);
        QFETCH(bool, atRight);
        Scene scene;
        QVERIFY(scene.load(QByteArray("Rectangle { anchors.fill: parent; color: 'black'\n"
                                      " LayoutMirroring.enabled: ") + (mirrored ? "true" : "false") + "\n"
                           " LayoutMirroring.childrenInherit: true\n"
                           " NouveauOverflowText { objectName: 'caption'; x: 100; y: 100; width: 400; height: 24;"
                           " color: 'white'; horizontalPadding: 8; font.pixelSize: 16; text: '" + text.toUtf8() + "' } }"));
        QQuickItem *caption = scene.item(QStringLiteral("caption"));
        QVERIFY(caption);
        // The columns of the caption's box that hold ink.
        int first = -1, last = -1;
        const auto ink = [&] {
            const QImage frame = scene.window->grabWindow();
            first = last = -1;
            for (int x = 100; x < 500; ++x) {
                for (int y = 100; y < 124; ++y) {
                    if (qGray(frame.pixel(x, y)) > 128) {
                        first = first < 0 ? x : first;
                        last = x;
                        break;
                    }
                }
            }
            return first >= 0;
        };
        QTRY_VERIFY(ink());
        const QString where = QStringLiteral("ink at %1..%2 of 100..500").arg(first).arg(last);
        if (atRight)
            QVERIFY2(last >= 500 - 8 - 6 && first > 300, qPrintable(where)); // the padding, and a glyph's side bearing
        else
            QVERIFY2(first <= 100 + 8 + 6 && last < 300, qPrintable(where));
    }

    // The views over the items load and are wired: the landscape card's
    // details part takes the focus from a request, the selector makes one
    // segment per value, a focused poster shows its overlay once the focus
    // has rested. With TARVO_E2E_SHOTS set the scene is saved as a PNG.
    void viewsLoad()
    {
        Scene scene;
        QVERIFY(scene.load(
            "Rectangle { anchors.fill: parent; color: '#101014' }\n"
            "Row { x: 20; y: 20; spacing: 24\n"
            " NouveauPosterCard { objectName: 'poster'; width: 150; height: 225; focused: true; favorite: true;"
            "  watched: true; progress: 0.4; title: 'A poster title far too long for its card'; subtitle: '2019' }\n"
            " NouveauMediaRailCard { objectName: 'rail'; width: 260; focused: true; progress: 0.6;"
            "  title: 'A chapter whose name runs past its card'; subtitle: '12:40'; placeholderLabel: 'The Opening' }\n"
            " NouveauLandscapeMediaCard { objectName: 'landscape'; width: 300; title: 'Pilot'; itemType: 'Episode';"
            "  episodeNumber: 1; nextUp: true; playedPercentage: 35; focused: true;"
            "  overview: 'The first episode, where every card learns to wait.' } }\n"
            "NouveauSegmentedSelector { objectName: 'selector'; x: 20; y: 420; values: [1, 2, 3, 4]; selected: 2;"
            " labelFor: (v) => 'Season ' + v; onValueSelected: (v) => selected = v }"));
        auto *poster = qobject_cast<NouveauPosterCardItem *>(scene.item(QStringLiteral("poster")));
        auto *landscape = qobject_cast<NouveauLandscapeMediaCardItem *>(scene.item(QStringLiteral("landscape")));
        QVERIFY(poster && landscape && landscape->details());
        QTRY_VERIFY(poster->emphasised());
        QTRY_VERIFY(landscape->emphasised());
        QVERIFY(scene.item(QStringLiteral("nouveauSegment_4")));
        QQuickItem *selector = scene.item(QStringLiteral("selector"));
        QVERIFY(QMetaObject::invokeMethod(selector, "requestFocusAt", Q_ARG(QVariant, QVariant(3))));
        QTRY_COMPARE(selector->property("selected").toInt(), 3);
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty()) {
            QTest::qWait(600); // the emphasis's animations, for the picture only
            scene.window->grabWindow().save(folder + QStringLiteral("/nouveau-cards.png"));
        }
        QVERIFY(landscape->requestDetailsFocus());
        QTRY_VERIFY(landscape->details()->hasActiveFocus());
        if (!folder.isEmpty()) {
            QTest::qWait(400);
            scene.window->grabWindow().save(folder + QStringLiteral("/nouveau-cards-details.png"));
        }
    }

    // The landscape card's picture with its shade and border (their blank
    // parts trimmed): the shade darkens the bottom of the picture and leaves
    // its upper part as it is, and the grown picture of the resting focus
    // never shows outside its box.
    void landscapeCardShadeAndGrownPicture()
    {
        Scene scene;
        QVERIFY(scene.load("color: '#808080'\n"
                           "NouveauLandscapeMediaCard { objectName: 'card'; x: 100; y: 100; width: 320;"
                           " artworkHeight: 180; itemType: 'Episode'; title: 'Pilot' }"));
        // The card's picture in the memory cache, under the address its
        // artwork asks for.
        const QString address = QStringLiteral("http://server.invalid/Items/e1/Images/Primary?tag=a");
        ArtworkSource asked;
        asked.setSource(address);
        asked.setDisplayWidth(320);
        asked.setDisplayHeight(180);
        asked.setAuthorization(true);
        asked.setCornerRadius(16);
        asked.componentComplete();
        QTRY_VERIFY(asked.url().startsWith(u"image://art/"));
        const std::optional<ArtworkRequest> request = parseArtworkImageId(asked.url().mid(12));
        QVERIFY(request);
        QImage still(request->width.value_or(320), 180, QImage::Format_ARGB32_Premultiplied);
        still.fill(QColor(230, 40, 40));
        ArtworkService *artwork = ArtworkService::of(scene.item(QStringLiteral("card")));
        QVERIFY(artwork);
        artwork->pipeline().memory().insert(ArtworkPipeline::memoryKey(*request), still);
        scene.item(QStringLiteral("card"))->setProperty("imageUrl", address);
        auto *card = qobject_cast<NouveauLandscapeMediaCardItem *>(scene.item(QStringLiteral("card")));
        QQuickItem *shade = scene.item(QStringLiteral("nouveauCardShade"));
        QVERIFY(card && shade && scene.item(QStringLiteral("nouveauCardBorder")));
        QQuickItem *box = shade->parentItem();
        QCOMPARE(box->height(), 180.0);

        const auto red = [](QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 60; };
        // The picture shows; the shade leaves its upper part as it is and
        // darkens its bottom.
        QTRY_VERIFY(red(scene.window->grabWindow().pixel(260, 150)));
        QImage frame = scene.window->grabWindow();
        QVERIFY(qRed(frame.pixel(260, 130)) > 200);
        QVERIFY(qRed(frame.pixel(260, 200)) > 200);
        QVERIFY(qRed(frame.pixel(260, 277)) < 130);
        QVERIFY(red(frame.pixel(260, 277)));

        // The resting focus grows the picture inside its box: the rounded
        // picture zooms within its own corners (the box clips nothing), the
        // plain one of the software renderer grows in its clipped box.
        QQuickItem *picture = scene.item(QStringLiteral("artworkImage"))->parentItem();
        QVERIFY(picture);
        const bool rounded = picture->property("cornersApart").toBool();
        QCOMPARE(box->clip(), !rounded);
        const auto growth = [picture, rounded] {
            return rounded ? picture->property("zoom").toReal() : picture->scale();
        };
        card->setFocused(true);
        QTRY_VERIFY(card->emphasised());
        QTRY_COMPARE(growth(), 1.018);
        QCOMPARE(rounded ? picture->scale() : picture->property("zoom").toReal(), 1.0);
        QTRY_COMPARE(box->parentItem()->scale(), 1.016); // the focused box's own growth
        frame = scene.window->grabWindow();
        QVERIFY(red(frame.pixel(260, 150)));
        for (const QPoint outside : {QPoint(95, 190), QPoint(424, 190)})
            QVERIFY2(!red(frame.pixel(outside)), qPrintable(QStringLiteral("picture at %1,%2").arg(outside.x()).arg(outside.y())));
        card->setFocused(false);
        QTRY_COMPARE(growth(), 1.0);
    }

    // A strip of coloured corners keeps, still as a strip, the triangles that
    // draw something (its runs joined by repeated corners), its vertices as
    // they were; anything else, or a strip all of whose triangles draw, is
    // left alone.
    void blankTrim_data()
    {
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<QList<int>>("alphas");
        QTest::addColumn<QList<int>>("expected"); // the strip's corners; empty: untouched
        // A shade transparent over its upper part (two corners per stop).
        QTest::newRow("shade") << true << false << QList<int>{0, 0, 0, 0, 158, 158} << QList<int>{2, 3, 4, 5};
        // A strip whose last triangle only is blank.
        QTest::newRow("blank end") << true << false << QList<int>{255, 255, 0, 0, 0} << QList<int>{0, 1, 2, 3};
        // A blank triangle between two that draw: the two parts joined.
        QTest::newRow("blank middle") << true << false << QList<int>{255, 255, 255, 0, 0, 0, 255}
                                      << QList<int>{0, 1, 2, 3, 4, 4, 4, 4, 5, 6};
        // Indexed, with a join (a repeated corner) between two parts.
        QTest::newRow("join") << true << true << QList<int>{0, 0, 0, 200, 200, 200} << QList<int>{3, 4, 5};
        QTest::newRow("all drawn") << true << false << QList<int>{255, 255, 255, 255} << QList<int>{};
        QTest::newRow("no colours") << false << false << QList<int>{0, 0, 0, 0} << QList<int>{};
    }
    void blankTrim()
    {
        QFETCH(bool, coloured);
        QFETCH(bool, indexed);
        QFETCH(QList<int>, alphas);
        QFETCH(QList<int>, expected);
        const int n = int(alphas.size());
        const QList<int> strip = indexed ? QList<int>{0, 1, 2, 2, 3, 3, 4, 5} : QList<int>{};
        QSGGeometry geometry(coloured ? QSGGeometry::defaultAttributes_ColoredPoint2D() : QSGGeometry::defaultAttributes_Point2D(),
                             n, int(strip.size()));
        geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        if (coloured) {
            for (int i = 0; i < n; ++i)
                geometry.vertexDataAsColoredPoint2D()[i].set(i, i * 2, 0, 0, 0, uchar(alphas[i]));
        } else {
            for (int i = 0; i < n; ++i)
                geometry.vertexDataAsPoint2D()[i].set(i, i * 2);
        }
        for (int i = 0; i < strip.size(); ++i)
            geometry.indexDataAsUShort()[i] = quint16(strip[i]);
        const QByteArray before(static_cast<const char *>(geometry.vertexData()), n * geometry.sizeOfVertex());

        QCOMPARE(NouveauBlankTrim::trim(geometry), !expected.isEmpty());
        QCOMPARE(QByteArray(static_cast<const char *>(geometry.vertexData()), n * geometry.sizeOfVertex()), before);
        if (expected.isEmpty()) {
            QCOMPARE(geometry.drawingMode(), uint(QSGGeometry::DrawTriangleStrip));
            return;
        }
        QCOMPARE(geometry.drawingMode(), uint(QSGGeometry::DrawTriangleStrip));
        QList<int> corners;
        for (int i = 0; i < geometry.indexCount(); ++i)
            corners << geometry.indexDataAsUShort()[i];
        QCOMPARE(corners, expected);
        // Trimmed once: nothing more to do.
        QVERIFY(!NouveauBlankTrim::trim(geometry));
    }

    // A shape trimmed while blank draws its new colours once they change:
    // the trim never keeps a shape's old triangles for its new look.
    void trimmedShapeTakesItsNewColours_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<bool>("antialiasing");
        QTest::newRow("square") << 0 << false;
        QTest::newRow("rounded") << 12 << true;
        QTest::newRow("rounded, aliased") << 12 << false;
    }
    void trimmedShapeTakesItsNewColours()
    {
        QFETCH(int, radius);
        QFETCH(bool, antialiasing);
        Scene scene;
        QVERIFY(scene.load(QStringLiteral("color: '#000000'\n"
                                          "NouveauBlankTrim { width: 200; height: 200;"
                                          " Rectangle { objectName: 'box'; x: 20; y: 20; width: 160; height: 160;"
                                          " color: 'transparent'; border.width: 8; border.color: 'transparent';"
                                          " radius: %1; antialiasing: %2 } }")
                               .arg(radius)
                               .arg(antialiasing ? "true" : "false")
                               .toUtf8()));
        QQuickItem *box = scene.item(QStringLiteral("box"));
        QVERIFY(box);
        if (!QSGRendererInterface::isApiRhiBased(scene.window->rendererInterface()->graphicsApi()))
            QSKIP("the trim acts under a hardware renderer only (its own entry runs this on a display)");
        const QPoint inside(100, 100), onBorder(24, 100);
        QImage frame = scene.window->grabWindow();
        QCOMPARE(frame.pixelColor(inside), QColor(Qt::black));
        QCOMPARE(frame.pixelColor(onBorder), QColor(Qt::black));
        box->setProperty("color", QColor(Qt::blue));
        QTRY_COMPARE(scene.window->grabWindow().pixelColor(inside), QColor(Qt::blue));
        QObject *border = box->property("border").value<QObject *>();
        QVERIFY(border);
        border->setProperty("color", QColor(Qt::red));
        QTRY_COMPARE(scene.window->grabWindow().pixelColor(onBorder), QColor(Qt::red));
        // Blank again, then seen again.
        box->setProperty("color", QColor(Qt::transparent));
        border->setProperty("color", QColor(Qt::transparent));
        QTRY_COMPARE(scene.window->grabWindow().pixelColor(inside), QColor(Qt::black));
        QTRY_COMPARE(scene.window->grabWindow().pixelColor(onBorder), QColor(Qt::black));
        border->setProperty("color", QColor(Qt::green));
        QTRY_COMPARE(scene.window->grabWindow().pixelColor(onBorder), QColor(Qt::green));
        QCOMPARE(scene.window->grabWindow().pixelColor(inside), QColor(Qt::black));
    }

    // Each segment is a button named by its label and read as selected
    // when it is the chosen one.
    void selectorAccessibility()
    {
        Scene scene;
        QVERIFY(scene.load("NouveauSegmentedSelector { values: [1, 2]; selected: 2; labelFor: (v) => 'Season ' + v }"));
        for (int value : {1, 2}) {
            QQuickItem *segment = scene.item(QStringLiteral("nouveauSegment_%1").arg(value));
            QVERIFY(segment);
            QVERIFY(!segment->activeFocusOnTab());
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(segment);
            QVERIFY(a);
            QCOMPARE(a->role(), QAccessible::Button);
            QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Season %1").arg(value));
            QCOMPARE(a->state().checked, value == 2);
        }
    }
    // The portrait card's parts: the ring at the top in the middle, the
    // disc 3 px inside it (2 on a phone), the name 16 px below (10) and
    // the role 6 px below the name's lines (4).
    void peopleCardLayout_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QRectF>("portrait");
        QTest::addColumn<QRectF>("disc");
        QTest::addColumn<double>("nameTop");
        QTest::addColumn<double>("roleTop");
        QTest::newRow("tv") << false << QRectF(10, 0, 120, 120) << QRectF(13, 3, 114, 114) << 136.0 << 178.0;
        QTest::newRow("phone") << true << QRectF(10, 0, 120, 120) << QRectF(12, 2, 116, 116) << 130.0 << 170.0;
    }
    void peopleCardLayout()
    {
        QFETCH(bool, phone);
        QFETCH(QRectF, portrait);
        QFETCH(QRectF, disc);
        QFETCH(double, nameTop);
        QFETCH(double, roleTop);
        const NouveauPeopleCardLayout at = nouveauPeopleCardLayout(140, 120, phone, 36);
        QCOMPARE(at.portrait, portrait);
        QCOMPARE(at.disc, disc);
        QCOMPARE(at.nameTop, nameTop);
        QCOMPARE(at.roleTop, roleTop);
    }

    // A portrait card reads as a button named "name, role"; the row's focus
    // thickens its ring and grows it (not on a phone), both settling after
    // the animation; a picture the memory cache holds, cut round for the
    // disc, is drawn at once, and another address drops it.
    void peopleCard()
    {
        Scene scene;
        QVERIFY(scene.load("color: 'black'\n"
                           "NouveauPeopleCardLook { id: look; iconGlyph: 'P' }\n"
                           "NouveauPeopleCardItem { objectName: 'tv'; x: 300; y: 200; width: 140; height: 200; avatarSize: 120; look: look;"
                           " title: ' Ada Lane '; subtitle: 'Keeper' }\n"
                           "NouveauPeopleCardItem { objectName: 'phone'; x: 500; y: 200; width: 140; height: 200; avatarSize: 120;"
                           " phone: true; look: look; title: 'Bo' }"));
        auto *tv = qobject_cast<NouveauPeopleCardItem *>(scene.item(QStringLiteral("tv")));
        auto *phone = qobject_cast<NouveauPeopleCardItem *>(scene.item(QStringLiteral("phone")));
        QVERIFY(tv && phone);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(tv);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Button);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Ada Lane, Keeper"));
        QCOMPARE(tv->ringWidth(), 1.0);
        QCOMPARE(tv->scale(), 1.0);
        // Drawn: the name below the portrait is bright on the black window,
        // and so is the focused ring at the portrait's top.
        const auto bright = [&](QRect box) {
            const QImage frame = scene.window->grabWindow();
            int count = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    count += qGray(frame.pixel(x, y)) > 60;
            return count;
        };
        QTRY_VERIFY(bright(QRect(300, 336, 140, 20)) > 20);
        QCOMPARE(bright(QRect(300, 200, 140, 3)), 0);

        for (NouveauPeopleCardItem *card : {tv, phone})
            card->setFocused(true);
        QTRY_COMPARE(tv->ringWidth(), 2.0);
        QTRY_COMPARE(tv->scale(), 1.025);
        QTRY_VERIFY(bright(QRect(300, 200, 140, 3)) > 0);
        QTRY_COMPARE(phone->ringWidth(), 2.0);
        QCOMPARE(phone->scale(), 1.0);
        tv->setFocused(false);
        QTRY_COMPARE(tv->ringWidth(), 1.0);
        QTRY_COMPARE(tv->scale(), 1.0);

        QVERIFY(!tv->pictureShown());
        const QString address = QStringLiteral("http://server.invalid/Items/p1/Images/Primary?tag=a");
        const std::optional<ArtworkRequest> request = nouveauPeoplePictureRequest(address, 140, 120, false, 1);
        QVERIFY(request && request->rounding);
        QCOMPARE(request->rounding->radius, 57);
        QCOMPARE(request->rounding->boxWidth, 114);
        QCOMPARE(request->width, std::optional<int>(120));
        QVERIFY(request->withAuthorization);
        QVERIFY(!nouveauPeoplePictureRequest(QString(), 140, 120, false, 1));
        ArtworkService *artwork = ArtworkService::of(tv);
        QVERIFY(artwork);
        QImage picture(120, 180, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        artwork->pipeline().memory().insert(ArtworkPipeline::memoryKey(*request), picture);
        tv->setProperty("imageUrl", address);
        QVERIFY(tv->pictureShown());
        tv->setProperty("imageUrl", QString());
        QVERIFY(!tv->pictureShown());
    }
};

TARVO_TEST_MAIN(NouveauCardsTest)
#include "test_nouveau_cards.moc"
