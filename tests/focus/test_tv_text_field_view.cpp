/*
 * Drives a QML scene holding a text field in a shown window, using key presses, and checks where
 * the text, the focus and the Back keys end up. init() builds a fresh registry and view for each
 * test and leaves the focus on the item named "host", from which Return opens the keyboard. Tests
 * then read the field through properties of the scene's root. Text is compared right after a key,
 * while opening, closing and focus moves are polled because they may finish later in the event
 * loop.
 */
#include <async_support/clock.h>
#include "custom_tv_text_field/custom_keyboard_model.h"
#include "custom_tv_text_field/tv_text_field_state.h"
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include "test_registry.h"

using namespace tarvo;

class TestTvTextFieldView : public QObject {
    Q_OBJECT

    std::unique_ptr<TvTextFieldRegistry> m_keyboards;
    // Declared after the registry and so destroyed before it: the view's engine is given a raw
    // pointer to the registry.
    std::unique_ptr<QQuickView> m_view;

    QQuickItem *root() const { return m_view->rootObject(); }
    // Looked up anew on each call, so no pointer into the scene is kept from one test to the next.
    QObject *field() const { return root()->property("field").value<QObject *>(); }
    QString fieldText() const { return field()->property("text").toString(); }
    QQuickItem *focused() const { return m_view->activeFocusItem(); }
    void key(Qt::Key k, const QString &text = {}) { QTest::keyClick(m_view.get(), k, Qt::NoModifier); Q_UNUSED(text) }
    // Counts moves from "q", rows first: (1, 5) goes down to "a" and then five right to "h", and
    // (0, 2) reaches "e". A second call without reopening the keyboard would count from the last
    // key pressed instead.
    void typeOnKeyboard(int rowDown, int columnRight)
    {
        // The selection starts on "q" whenever the keyboard opens anew.
        for (int i = 0; i < rowDown; ++i)
            key(Qt::Key_Down);
        for (int i = 0; i < columnRight; ++i)
            key(Qt::Key_Right);
        key(Qt::Key_Return);
    }

private slots:
    void init()
    {
        m_keyboards = std::make_unique<TvTextFieldRegistry>(Clock::system(), nullptr);
        m_view = std::make_unique<QQuickView>();
        // The singleton and the import path must be in place before setSource(), which loads the
        // local file and resolves its imports.
        provideQmlSingleton(m_view->engine(), m_keyboards.get());
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(FOCUS_TEST_DATA "/TextFieldScene.qml")));
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
        m_view->show();
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Without an active window no item has active focus, and focused() below would be null.
        QTRY_VERIFY(m_view->isActive());
        QCOMPARE(focused()->objectName(), QStringLiteral("host"));
    }
    void cleanup()
    {
        // The view and its engine go first, while the registry they point to still exists.
        m_view.reset();
        m_keyboards.reset();
    }

    void typeAndSubmitOnScreenKeyboard()
    {
        key(Qt::Key_Return);
        QTRY_VERIFY(field()->property("isKeyboardVisible").toBool());
        QVERIFY(focused()->objectName() != QStringLiteral("host"));

        typeOnKeyboard(1, 5); // h
        QCOMPARE(fieldText(), QStringLiteral("h"));
        QTest::keyClick(m_view.get(), 'i'); // a hardware key types at the caret
        QCOMPARE(fieldText(), QStringLiteral("hi"));
        key(Qt::Key_Backspace);
        QCOMPARE(fieldText(), QStringLiteral("h"));
        // The Backspace deleted a letter and must not also reach the scene as a Back key.
        QCOMPARE(root()->property("backKeysSeen").toInt(), 0);

        // DONE: bottom row, last key (Left wraps from the first key).
        key(Qt::Key_Down);
        // These moves count on the selection still standing on "h"; the hardware "i" and the
        // Backspace have not moved it.
        key(Qt::Key_Down);
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        key(Qt::Key_Return);
        QCOMPARE(root()->property("submittedText").toString(), QStringLiteral("h"));
        QTRY_VERIFY(!field()->property("isKeyboardVisible").toBool());
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("host"));
        QVERIFY(!m_keyboards->isKeyboardVisible());
    }

    // The keyboard is made when it first opens, not with the field, and the
    // same one opens the next time.
    void keyboardIsMadeWhenFirstOpened()
    {
        QVERIFY(!field()->property("keyboard").value<QObject *>());
        QVERIFY(!m_view->findChild<CustomKeyboardModel *>());
        key(Qt::Key_Return);
        QTRY_VERIFY(field()->property("isKeyboardVisible").toBool());
        QObject *const made = field()->property("keyboard").value<QObject *>();
        QVERIFY(made);
        QCOMPARE(m_view->findChildren<CustomKeyboardModel *>().size(), 1);
        // Closing must only hide the keyboard: the next Return has to give the same pointer, with
        // still one model in the view.
        key(Qt::Key_Escape);
        QTRY_VERIFY(!field()->property("isKeyboardVisible").toBool());
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("host"));
        key(Qt::Key_Return);
        QTRY_VERIFY(field()->property("isKeyboardVisible").toBool());
        QCOMPARE(field()->property("keyboard").value<QObject *>(), made);
        QCOMPARE(m_view->findChildren<CustomKeyboardModel *>().size(), 1);
    }

    void escapeClosesWithoutSubmitting()
    {
        key(Qt::Key_Return);
        QTRY_VERIFY(field()->property("isKeyboardVisible").toBool());
        typeOnKeyboard(0, 2); // e
        QCOMPARE(fieldText(), QStringLiteral("e"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!field()->property("isKeyboardVisible").toBool());
        QCOMPARE(root()->property("submittedText").toString(), QStringLiteral("<none>"));
        QCOMPARE(root()->property("backKeysSeen").toInt(), 0);
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("host"));
        QCOMPARE(fieldText(), QStringLiteral("e"));
    }

    void closeTopKeyboardFromBackHandling()
    {
        key(Qt::Key_Return);
        QTRY_VERIFY(m_keyboards->isKeyboardVisible());
        QVERIFY(m_keyboards->closeTopKeyboard());
        QTRY_VERIFY(!field()->property("isKeyboardVisible").toBool());
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("host"));
        // With no keyboard left open the call returns false, which tells a Back handler that the
        // key was not used up.
        QVERIFY(!m_keyboards->closeTopKeyboard());
    }

    void systemInputPathKeepsBackspaceInside()
    {
        // Set before Return, so that the field already opens on the platform's input path.
        root()->setProperty("preferIme", true);
        key(Qt::Key_Return);
        QTRY_VERIFY(field()->property("isKeyboardVisible").toBool());
        // The class is checked by name, which needs no private Qt Quick header. The letters below
        // go to whatever has focus, so the text input must have it first.
        QTRY_VERIFY(qobject_cast<QQuickItem *>(focused()) && focused()->inherits("QQuickTextInput"));
        QTest::keyClick(m_view.get(), 'o');
        QTest::keyClick(m_view.get(), 'k');
        QCOMPARE(fieldText(), QStringLiteral("ok"));
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace); // nothing left to delete: still stays inside
        QCOMPARE(fieldText(), QString());
        QCOMPARE(root()->property("backKeysSeen").toInt(), 0);
        // Down leaves the platform path and goes on to the host.
        key(Qt::Key_Down);
        QTRY_VERIFY(!field()->property("isKeyboardVisible").toBool());
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("host"));
    }
};

TARVO_TEST_MAIN(TestTvTextFieldView)
#include "test_tv_text_field_view.moc"
