// The item page's cards, buttons and chips under the pointer: one that
// opens or slides under a resting pointer does not look active (a second
// focus frame beside the control the keys are on) until the pointer moves;
// a key pressed while it is hovered ends the hover's count the same way.

#include "ui/screens/detail/spotlight/spotlight_grid_cell_item.h"
#include "ui/screens/detail/spotlight/spotlight_summary_card_item.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"

#include "test_registry.h"
#include "qml_scene.h"

#include <QTest>

#include <algorithm>

using namespace tarvo;

class DetailRestingPointerTest : public QObject {
    Q_OBJECT

private slots:
    void restingPointerLightsNoCard_data()
    {
        QTest::addColumn<QByteArray>("item");
        // Where the pointer rests: each row's own place, so that no row
        // starts where the last one left the pointer.
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("grid cell") << QByteArray("SpotlightGridCellItem { objectName: 'card'; x: 400; y: 20;"
                                                 " width: 150; height: 260; title: 'Season 1' }")
                                   << QPoint(120, 120);
        QTest::newRow("summary card") << QByteArray("SpotlightSummaryCardItem { objectName: 'card'; x: 400; y: 20;"
                                                    " width: 300; height: 170; title: 'Seasons'; summary: '2 seasons' }")
                                      << QPoint(160, 300);
    }
    void restingPointerLightsNoCard()
    {
        QFETCH(QByteArray, item);
        QFETCH(QPoint, pointer);
        FocusSystem focus(nullptr);
        test::QmlScene scene;
        focus.provideTo(&scene.engine);
        focus.inputMode().attach();
        QVERIFY(scene.load(item, {800, 600}, true));
        auto *card = qobject_cast<SpotlightCardItem *>(scene.item(QStringLiteral("card")));
        QVERIFY(card);
        // The pointer rests where the card comes; a key is used meanwhile.
        QTest::mouseMove(scene.window, pointer);
        focus.inputMode().keyUsed();
        QVERIFY(!focus.inputMode().pointerIsLive());
        card->setPosition(QPointF(pointer) - QPointF(50, 50));
        QTRY_VERIFY(card->hovered());
        QVERIFY(!card->active());
        // The pointer moves: the card under it is lit.
        QTest::mouseMove(scene.window, pointer + QPoint(1, 1));
        QTRY_VERIFY(card->active());
        // A key takes the pointer's light away, the next move gives it back.
        focus.inputMode().keyUsed();
        QTRY_VERIFY(!card->active());
        QTest::mouseMove(scene.window, pointer + QPoint(2, 2));
        QTRY_VERIFY(card->active());
        // Leaving it puts it out.
        QTest::mouseMove(scene.window, QPoint(790, 590) - pointer / 4);
        QTRY_VERIFY(!card->active());
        focus.inputMode().detach();
    }

    // The item page's buttons, pills and chips: one that the page scrolls
    // (or a dialog opens) under a resting pointer is not lit beside the
    // control the keys are on, until the pointer moves over it.
    void restingPointerLightsNoButton_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QPoint>("pointer");
        // What tells its light, "lit" when empty.
        QTest::addColumn<QByteArray>("light");
        QTest::newRow("round button") << QByteArray("NouveauActionButton { objectName: 'button'; icon: 'replay'; label: 'Restart' }")
                                      << QPoint(130, 140) << QByteArray();
        QTest::newRow("primary pill") << QByteArray("NouveauActionButton { objectName: 'button'; pill: true; icon: 'play_arrow';"
                                                    " label: 'Play' }")
                                      << QPoint(170, 260) << QByteArray();
        QTest::newRow("person pill") << QByteArray("NouveauPersonAction { objectName: 'button'; icon: 'favorite'; label: 'Favorite' }")
                                     << QPoint(210, 380) << QByteArray();
        QTest::newRow("request genre chip") << QByteArray("SeerrBrowseChip { objectName: 'button'; label: 'Drama' }")
                                            << QPoint(250, 330) << QByteArray("highlighted");
        QTest::newRow("request collection banner")
            << QByteArray("SeerrCollectionBanner { objectName: 'button'; width: 300; name: 'The Saga' }") << QPoint(90, 420)
            << QByteArray();
    }
    void restingPointerLightsNoButton()
    {
        QFETCH(QByteArray, item);
        QFETCH(QPoint, pointer);
        QFETCH(QByteArray, light);
        const char *lit = light.isEmpty() ? "lit" : light.constData();
        FocusSystem focus(nullptr);
        test::QmlScene scene;
        focus.provideTo(&scene.engine);
        focus.inputMode().attach();
        QVERIFY(scene.load(item, {800, 600}, true));
        QQuickItem *button = scene.item(QStringLiteral("button"));
        QVERIFY(button);
        button->setPosition(QPointF(500, 20));
        QTest::mouseMove(scene.window, pointer);
        focus.inputMode().keyUsed();
        // The button comes under the resting pointer.
        button->setPosition(QPointF(pointer) - QPointF(10, 10));
        // Its pointer area or handler has seen the pointer over it.
        const auto pointerOver = [button] {
            const QList<QObject *> parts = button->findChildren<QObject *>();
            return std::any_of(parts.begin(), parts.end(), [](const QObject *part) {
                return part->property("containsMouse").toBool()
                       || (part->inherits("QQuickHoverHandler") && part->property("hovered").toBool());
            });
        };
        QTRY_VERIFY(pointerOver());
        QVERIFY(!button->property(lit).toBool());
        QTest::mouseMove(scene.window, pointer + QPoint(1, 1));
        QTRY_VERIFY(button->property(lit).toBool());
        // A key ends the pointer's light; the person pill took the focus
        // from the moving pointer and keeps its light as the focused one.
        focus.inputMode().keyUsed();
        QTRY_COMPARE(button->property(lit).toBool(), button->hasActiveFocus());
        focus.inputMode().detach();
    }
};

TARVO_TEST_MAIN(DetailRestingPointerTest)
#include "test_detail_resting_pointer.moc"
