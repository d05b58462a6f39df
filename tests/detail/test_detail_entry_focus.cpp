// A detail page's first control takes the focus once the page is shown:
// also when the page was built before its route was shown (a pushed page)
// or the control was built after the page, then only while no control holds
// the focus.

#include "test_registry.h"
#include "quick_items.h"

#include "qml_scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;

// Runs one small QML scene per data row and checks which item ends up with the focus. Each row
// sets whether the route is shown and the button built when the scene loads, and which control is
// focused by hand before the rest happens. The test then turns both switches on, waits until the
// entry has decided, and compares the focused item's objectName with the row's expected one.
class DetailEntryFocusTest : public QObject {
    Q_OBJECT

private slots:
    void firstControlTakesTheFocus_data()
    {
        QTest::addColumn<bool>("shownAtStart");
        QTest::addColumn<bool>("builtAtStart");
        QTest::addColumn<QString>("focusedBefore"); // given the focus before the change; empty: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("shown and built") << true << true << "" << "play";
        QTest::newRow("route shown later") << false << true << "" << "play";
        QTest::newRow("button built later") << true << false << "" << "play";
        // Here the entry becomes active while its target is still null, because the test sets
        // shown before built.
        QTest::newRow("shown later, built later") << false << false << "" << "play";
        QTest::newRow("a control of the page focused, then the route shown") << false << true << "other" << "other";
        QTest::newRow("the bar focused, then the route shown") << false << true << "bar" << "bar";
        QTest::newRow("the bar focused, then the button built") << true << false << "bar" << "bar";
        QTest::newRow("built later, the page focused first") << true << false << "other" << "other";
    }
    void firstControlTakesTheFocus()
    {
        QFETCH(bool, shownAtStart);
        QFETCH(bool, builtAtStart);
        QFETCH(QString, focusedBefore);
        QFETCH(QString, expected);
        test::QmlScene scene;
        // The start flags are spliced in as QML literals, so the first bindings already see them.
        // While built is false the Loader is inactive and its item, the entry's target, is null.
        const QByteArray items =
            "FocusScope { id: around; objectName: 'around'; anchors.fill: parent; focus: true\n"
            "  property bool shown: " + QByteArray(shownAtStart ? "true" : "false") + "\n"
            "  property bool built: " + QByteArray(builtAtStart ? "true" : "false") + "\n"
            "  Item { objectName: 'bar'; width: 20; height: 20; activeFocusOnTab: true }\n"
            "  Item { id: page; objectName: 'page'; y: 50; width: 300; height: 300\n"
            "    Item { objectName: 'other'; y: 100; width: 20; height: 20; activeFocusOnTab: true }\n"
            "    Loader { id: later; active: around.built\n"
            "      sourceComponent: Item { objectName: 'play'; width: 20; height: 20; activeFocusOnTab: true } }\n"
            "  }\n"
            "  DetailEntryFocus { objectName: 'entry'; target: later.item; page: page; active: around.shown }\n"
            "}";
        QVERIFY(scene.load(items, {600, 400}, true));
        // Items get active focus only in a focused window, so the focus checks below depend on
        // this wait.
        QTRY_VERIFY(scene.window->isActive());
        QObject *around = scene.item(QStringLiteral("around"));
        QObject *entry = scene.item(QStringLiteral("entry"));
        QVERIFY(around && entry);
        const auto focused = [&] {
            QQuickItem *item = scene.window->activeFocusItem();
            return item ? item->objectName() : QString();
        };
        if (!focusedBefore.isEmpty()) {
            scene.item(focusedBefore)->forceActiveFocus();
            QCOMPARE(focused(), focusedBefore);
        }
        // A switch that is already true emits no change, so "shown and built" tests the initial
        // state alone.
        around->setProperty("shown", true);
        around->setProperty("built", true);
        // Decided once: the entry no longer waits.
        QTRY_VERIFY(!entry->property("pending").toBool());
        // Rows expecting "bar" or "other" match even before the entry decides, so this comparison
        // proves something only after the wait above.
        QCOMPARE(focused(), expected);
    }
};

TARVO_TEST_MAIN(DetailEntryFocusTest)
#include "test_detail_entry_focus.moc"
