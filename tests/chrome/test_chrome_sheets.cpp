/*
 * Drives sheets, dialog guards and the back chain by hand in a bare window, with no QML view
 * behind them, and checks which of them takes a back press and where the focus ends up. Each test
 * gives a page control the focus, opens a sheet or a guard, moves the focus inside and then closes
 * it. The tests play the view's part too: they call start, closeAnimationFinished, opened and
 * closed themselves, in the order a view would. The page must have the focus before opening,
 * because that is the item expected back afterwards.
 */
#include "chrome_fixture.h"

#include "ui/navigation/app_router.h"
#include "ui/navigation/back_handling.h"
#include "ui/navigation/global_shortcut_scope.h"
#include "ui/components/chrome/overlay_sheets.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

KeyInput backKey(KeyInput::Kind kind = KeyInput::Kind::Down)
{
    KeyInput in;
    in.key = Qt::Key_Escape;
    in.kind = kind;
    return in;
}

// Items hang off the window's content item or off the dialog, so they go when the window does. The
// dialog is a plain item and not a focus scope, which lets activeFocusItem() report the button
// inside it directly.
struct Scene {
    QQuickWindow window;
    QQuickItem *page = nullptr;
    QQuickItem *dialog = nullptr;
    QQuickItem *dialogButton = nullptr;
    bool exposed = false;

    Scene()
    {
        window.resize(400, 300);
        page = makeItem(window.contentItem(), 10);
        dialog = new QQuickItem(window.contentItem());
        dialog->setSize({200, 100});
        dialogButton = makeItem(dialog, 120);
        window.show();
        window.requestActivate();
        // A QVERIFY here would leave only the constructor, so the outcome is stored and each test
        // checks it before relying on focus.
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    // Static so that a test can add further controls. Items are 40 wide: one at x 60 stands clear
    // of the page control, which covers 10 to 50.
    static QQuickItem *makeItem(QQuickItem *parent, double x)
    {
        auto *item = new QQuickItem(parent);
        item->setPosition({x, 10});
        item->setSize({40, 40});
        item->setActiveFocusOnTab(true);
        return item;
    }
};

} // namespace

class TestChromeSheets : public QObject {
    Q_OBJECT

private slots:
    // The suppressor is reset through a static call and belongs to no test's objects. Qt Test runs
    // this after every test function and data row, so a press suppressed in one cannot affect the
    // next.
    void cleanup() { DialogBackSuppressor::reset(); }

    void backClosesTheSheetBeforeInlineHandlersAndRestoresFocus()
    {
        Scene scene;
        QVERIFY(scene.exposed);
        scene.page->forceActiveFocus();
        AppRouter router;
        BackChain chain;
        GlobalShortcutScope scope(router, chain);
        router.go(QStringLiteral("/home"));
        int inline_ = 0;
        chain.add(BackChain::Stage::Inline, [&](const BackRequest &) {
            ++inline_;
            return BackAnswer::Handled;
        });

        OverlaySheetController sheets(nullptr);
        sheets.attachTo(chain);
        // The lambda refers to the scene, so the scene must outlive the controller; declaring it
        // first ensures that.
        sheets.setFocusProvider([&] { return scene.window.activeFocusItem(); });
        OverlaySheetState *sheet = sheets.show(nullptr, {});
        QSignalSpy finished(sheet, &OverlaySheetState::finished);
        sheet->start();
        QVERIFY(sheets.hasOpenSheet());
        scene.dialogButton->forceActiveFocus(); // focus inside the sheet

        QVERIFY(scope.handleKey(backKey()));
        QVERIFY(sheet->closing());
        QCOMPARE(inline_, 0);
        // A second press during the closing animation is absorbed by it.
        QVERIFY(sheets.closeTopSheet());
        QVERIFY(scope.handleKey(backKey()));
        QCOMPARE(inline_, 0);
        // Back only starts the closing. The sheet counts as open, and finished stays unsent, until
        // the end of the animation is reported.
        sheet->closeAnimationFinished();
        QCOMPARE(finished.count(), 1);
        // A sheet closed by back carries an invalid variant as its result. The count is checked
        // first because value(0) on an empty spy would also give an invalid one.
        QVERIFY(!finished.value(0).value(0).isValid());
        QVERIFY(!sheets.hasOpenSheet());
        QCOMPARE(scene.window.activeFocusItem(), scene.page);

        // With no sheet left the same key reaches the inline handler, which shows that the zero
        // counts above came from the sheet taking the press.
        QVERIFY(scope.handleKey(backKey()));
        QCOMPARE(inline_, 1);
    }

    void closeAllSheetsRestoresNoFocus()
    {
        Scene scene;
        QVERIFY(scene.exposed);
        scene.page->forceActiveFocus();
        OverlaySheetController sheets(nullptr);
        sheets.setFocusProvider([&] { return scene.window.activeFocusItem(); });
        OverlaySheetState *first = sheets.show(nullptr, {});
        first->start();
        OverlaySheetState *second = sheets.show(nullptr, {});
        second->start();
        // This sheet is already closing, with a result and a wish to restore focus, when
        // closeAllSheets arrives. The wish is dropped but the result stays, even after the later
        // close with an empty variant.
        first->close(QStringLiteral("kept"), true);
        scene.dialogButton->forceActiveFocus();
        bool done = false;
        sheets.closeAllSheets([&] { done = true; });
        QVERIFY(!first->restoreFocus());
        QVERIFY(second->closing() && !second->restoreFocus());
        // A later request to restore does not bring restoring back.
        first->close(QVariant(), true);
        QVERIFY(!first->restoreFocus());
        QSignalSpy firstResult(first, &OverlaySheetState::finished);
        // The callback waits for the last sheet, whatever the order they finish in: one animation
        // is still running here, so done stays false.
        second->closeAnimationFinished();
        QVERIFY(!done);
        first->closeAnimationFinished();
        QVERIFY(done);
        QCOMPARE(firstResult.value(0).value(0).toString(), QStringLiteral("kept"));
        QCOMPARE(scene.window.activeFocusItem(), scene.dialogButton);
    }

    void anchoredPlacement()
    {
        const QSizeF overlay(800, 600);
        // An anchor with enough room becomes the sheet's top-left corner unchanged.
        QCOMPARE(OverlaySheetController::anchoredPosition({100, 100}, {200, 100}, overlay), QPointF(100, 100));
        // Near the bottom-right corner: to the left of and above the anchor.
        QCOMPARE(OverlaySheetController::anchoredPosition({780, 590}, {200, 100}, overlay), QPointF(580, 488));
        // Never closer than 12 to an edge.
        QCOMPARE(OverlaySheetController::anchoredPosition({0, 0}, {200, 100}, overlay), QPointF(12, 12));
        // The margin of 12 counts on both sides: 800 - 24 = 776 and 600 - 24 = 576. It also
        // explains the 488 above: 590 - 100 gives 490, but the lowest top edge allowed is 600 - 12
        // - 100 = 488.
        QCOMPARE(OverlaySheetController::anchoredMaxSize(overlay), QSizeF(776, 576));
    }

    void dialogGuardKeepsOnePressFromClosingTwoThings()
    {
        Scene scene;
        QVERIFY(scene.exposed);
        scene.page->forceActiveFocus();
        AppRouter router;
        BackChain chain;
        GlobalShortcutScope scope(router, chain);
        router.go(QStringLiteral("/home"));
        // Two entries deep, so a pop that got through would show as a depth of 1.
        router.push(QStringLiteral("/search"));

        DialogFocusGuard guard(chain);
        guard.setContainer(scene.dialog);
        QSignalSpy close(&guard, &DialogFocusGuard::closeRequested);
        guard.opened();
        QCOMPARE(guard.rememberedFocus(), scene.page);
        scene.dialogButton->forceActiveFocus();

        // Focus inside: the global chain leaves the key to the dialog.
        QVERIFY(!scope.handleKey(backKey()));
        // The second argument is the kind of key event: 0 asks for the close, 2 is swallowed
        // without asking again, and 1 is left unhandled.
        QVERIFY(guard.handleKey(Qt::Key_Escape, 0));
        QCOMPARE(close.count(), 1);
        QVERIFY(guard.handleKey(Qt::Key_Escape, 2)); // key-up swallowed
        QVERIFY(!guard.handleKey(Qt::Key_Escape, 1));
        QVERIFY(!guard.handleKey(Qt::Key_Left, 0));
        // The platform's pop for the same press closes nothing else.
        QVERIFY(scope.handlePlatformPop());
        QCOMPARE(router.depth(), 2);
        guard.closed();
        QCOMPARE(scene.window.activeFocusItem(), scene.page);

        // Focus outside an open dialog: the chain closes it.
        guard.opened();
        scene.page->forceActiveFocus();
        QVERIFY(scope.handleKey(backKey()));
        // The spy counts across both openings, so 2 means one request from each: neither the
        // key-up nor the platform's pop added another.
        QCOMPARE(close.count(), 2);
        guard.closed();
    }

    // The control that opened a dialog is disabled while what the dialog
    // confirmed runs: the focus goes back to it once it is enabled again,
    // unless something else took the focus meanwhile.
    void dialogGivesTheFocusBackOnceItsOpenerCanTakeIt_data()
    {
        // Both rows run the same steps and differ only in whether another control takes the focus
        // before the opener is enabled again.
        QTest::addColumn<bool>("focusMovedMeanwhile");
        QTest::newRow("focus left where the dialog closed") << false;
        QTest::newRow("focus taken elsewhere meanwhile") << true;
    }
    void dialogGivesTheFocusBackOnceItsOpenerCanTakeIt()
    {
        QFETCH(bool, focusMovedMeanwhile);
        Scene scene;
        QVERIFY(scene.exposed);
        QQuickItem *other = Scene::makeItem(scene.window.contentItem(), 60);
        scene.page->forceActiveFocus();
        BackChain chain;
        DialogFocusGuard guard(chain);
        guard.setContainer(scene.dialog);
        guard.opened();
        scene.dialogButton->forceActiveFocus();
        // Disabled before closed() is called, so the guard finds an opener that cannot take the
        // focus and has to wait for it.
        scene.page->setEnabled(false); // the confirmed action starts
        scene.dialog->setVisible(false);
        guard.closed();
        QVERIFY(scene.window.activeFocusItem() != scene.page);
        if (focusMovedMeanwhile)
            other->forceActiveFocus();
        scene.page->setEnabled(true);
        // Compared without running the event loop, so the focus has to move within setEnabled
        // itself. The first row expects the page control, the second the control that took the
        // focus meanwhile.
        QCOMPARE(scene.window.activeFocusItem(), focusMovedMeanwhile ? other : scene.page);
        // Waiting ends with the wait: a later change moves nothing.
        other->forceActiveFocus();
        scene.page->setEnabled(false);
        scene.page->setEnabled(true);
        QCOMPARE(scene.window.activeFocusItem(), other);
    }
};

TARVO_TEST_MAIN(TestChromeSheets)
#include "test_chrome_sheets.moc"
