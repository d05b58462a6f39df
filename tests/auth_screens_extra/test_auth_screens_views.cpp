// The PIN dialog and the Emby Connect form driven by keys in a window
// (offscreen): digits, back keys, keypad arrows and the TV field arrows.
#include "auth_screens_world.h"

#include "ui/components/pin/pin_entry_state.h"
#include "ui/components/pin/pin_prompts.h"
#include "util/device/platform_detection.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <qml_singletons/qml_singletons.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include "quick_items.h"
#include "test_registry.h"
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

// Walks up from the focused item, because the focus may sit on an inner text input and not on the
// named field itself. The item counts as within itself, and with no focused item the answer is
// false.
bool hasFocusWithin(QQuickItem *item, QQuickWindow *window)
{
    for (QQuickItem *f = window->activeFocusItem(); f; f = f->parentItem()) {
        if (f == item)
            return true;
    }
    return false;
}

} // namespace

// Each test loads the scene into a fresh engine with load(), sends keys to its window and checks
// where the focus lands; cleanup() then tears both down.
class TestAuthScreensViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine so that it is destroyed before it.
    std::unique_ptr<QObject> m_root;

    // Returns null, with the QML errors logged when creation failed, or when the window is not
    // exposed in time. The world is optional because the diagnostics test runs without sign-in
    // services. The window stays owned by m_root.
    QQuickWindow *load(const QString &screen, const test::AuthScreensWorld *world = nullptr)
    {
        m_engine = std::make_unique<QQmlEngine>();
        // Done before the scene is created and its screen chosen, so the QML finds the services
        // when it asks for them.
        if (world)
            world->provideTo(m_engine.get());
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(m_engine.get(), QUrl::fromLocalFile(QStringLiteral(AUTH_TEST_DATA "/AuthScene.qml")));
        m_root.reset(component.create());
        if (!m_root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        m_root->setProperty("screen", screen);
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        window->requestActivate();
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

private slots:
    // QtTest runs this after each test function, also after a failed one. The scene goes before
    // its engine, and the layout is reset because it is process-wide and would leak into the next
    // test.
    void cleanup()
    {
        m_root.reset();
        m_engine.reset();
        PlatformDetection::setInterfaceLayout(InterfaceLayout::desktop);
    }

    void pinDialogKeys()
    {
        QQuickWindow *window = load(QStringLiteral("diagnostics/WebDiagnosticsScreen"));
        QVERIFY(window);
        QStringList verified;
        PinEntryCallbacks callbacks;
        // Records each PIN it is asked about, so the test can tell how often the check ran as well
        // as its result.
        callbacks.onVerify = [&](const QString &pin) {
            verified << pin;
            return pin == "2580";
        };
        PinEntryState state(PinEntryState::Verify, callbacks);
        QSignalSpy finished(&state, &PinEntryState::finished);

        // Key 1 has focus; arrows walk the keypad, Return presses the key.
        qmlSingleton<PinPrompts>(m_engine.get())->show(&state);
        // Polls because the focus may arrive only after the event loop has run; the first half
        // guards against no item having focus yet.
        QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->objectName() == "pinKey_1");
        QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(window->activeFocusItem()->objectName(), QString("pinKey_2"));
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(state.enteredCount(), 1);
        // Moving does not enter anything: three steps down from 2 end on 0, and the entry still
        // holds the single digit pressed above.
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(window->activeFocusItem()->objectName(), QString("pinKey_0"));
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(window->activeFocusItem()->objectName(), QString("pinCancel"));

        // Keyboard digits: main row and keypad; the fourth completes.
        QTest::keyClick(window, Qt::Key_5);
        // Typed digits count even though the focus is on the cancel key. The 2 pressed on the
        // keypad followed by 5, 8 and 0 gives 2580.
        QTest::keyClick(window, Qt::Key_8, Qt::KeypadModifier);
        QTest::keyClick(window, Qt::Key_0);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished.at(0).at(0).toBool());
        // A single entry shows that the check waits for the fourth digit instead of running on
        // each one.
        QCOMPARE(verified, QStringList({"2580"}));

        // Backspace of the keyboard closes with false; it deletes nothing.
        qmlSingleton<PinPrompts>(m_engine.get())->show(&state);
        QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->objectName() == "pinKey_1");
        // One digit is entered first, so that a Backspace that merely deleted it would leave the
        // dialog open and fail the count below.
        QTest::keyClick(window, Qt::Key_1);
        QTest::keyClick(window, Qt::Key_Backspace);
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(!finished.at(1).at(0).toBool());
        // Focus went back to where it was.
        QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->objectName() == "backToServerSelect");
    }

    void embyConnectTvArrows()
    {
        // Set before load(), so the screen is created in its TV form.
        PlatformDetection::setInterfaceLayout(InterfaceLayout::tv);
        test::AuthScreensWorld world;
        QVERIFY(world.start());
        QQuickWindow *window = load(QStringLiteral("emby_connect/EmbyConnectScreen"), &world);
        QVERIFY(window);
        QQuickItem *page = m_root->property("page").value<QQuickItem *>();
        QQuickItem *account = tarvo::test::findNamedItem(page, "accountField");
        QQuickItem *password = tarvo::test::findNamedItem(page, "passwordField");
        QVERIFY(account && password);
        // The heading carries the Emby mark.
        QQuickItem *mark = tarvo::test::findNamedItem(page, "embyConnectMark");
        QVERIFY(mark && mark->property("emby").toBool() && mark->isVisible());
        // The account field takes the focus on its own, before a key is pressed.
        QTRY_VERIFY(hasFocusWithin(account, window));
        QTest::keyClick(window, Qt::Key_Down);
        QVERIFY(hasFocusWithin(password, window));
        QTest::keyClick(window, Qt::Key_Up);
        QVERIFY(hasFocusWithin(account, window));

        // Sign in by typing into the fields and pressing the button.
        account->setProperty("text", "amy@example.org");
        password->setProperty("text", QString::fromLatin1(test::kWorldPassword));
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down); // left to the ordinary traversal
        QQuickItem *signIn = tarvo::test::findNamedItem(page, "signInButton");
        // Focuses the button directly, so the test does not depend on where the second Down
        // landed.
        signIn->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Return);
        // The world links one server, so the sign-in goes on to a session without a choice from a
        // list. The longer limit covers the chain of requests.
        QTRY_VERIFY_WITH_TIMEOUT(world.sessions->hasSession(), 20000);
    }
};

TARVO_TEST_MAIN(TestAuthScreensViews)
#include "test_auth_screens_views.moc"
