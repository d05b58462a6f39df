// The spotlight strip's summary cards and its section views' grid cells
// under the pointer: a card that opens or slides under a resting pointer
// does not look active (a second focus frame beside the card the keys are
// on) until the pointer moves; a key pressed while it is hovered ends the
// hover's count the same way.

#include "ui/screens/detail/spotlight/spotlight_grid_cell_item.h"
#include "ui/screens/detail/spotlight/spotlight_summary_card_item.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"

#include "test_registry.h"
#include "qml_scene.h"

#include <QTest>

using namespace tarvo;

class SpotlightCardHoverTest : public QObject {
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
};

TARVO_TEST_MAIN(SpotlightCardHoverTest)
#include "test_spotlight_card_hover.moc"
