/*
 * Drives a text field for television through its two ways of entering text: an on-screen keyboard
 * in an overlay, and the platform's own input method with a hidden input. The field tells its host
 * by signals what to open, close or focus, and the tests play the host by calling overlayClosed(),
 * systemInputFocusChanged() and typeFromHost(). The fields of a test share one registry, which
 * knows the open keyboards and can close the top one. It has to outlive the fields, which end
 * inside the test function, before cleanup().
 */
#include <async_support/clock.h>
#include "custom_tv_text_field/keyboard_controller.h"
#include "custom_tv_text_field/tv_text_field_state.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using Type = TvInput::TextFieldType;

class TestTvTextFieldState : public QObject {
    Q_OBJECT

    std::unique_ptr<TvTextFieldRegistry> m_registry;

private slots:
    // Qt Test calls init() before each test function and each data row, so an entry left open in
    // one of them cannot show up in the next.
    void init() { m_registry = std::make_unique<TvTextFieldRegistry>(Clock::system(), nullptr); }
    void cleanup() { m_registry.reset(); }

    void onScreenKeyboardFlow()
    {
        TvTextFieldState field(*m_registry);
        // The preference for the system input method is on by default and has to be turned off
        // before openKeyboard() to reach the on-screen path.
        field.setPreferSystemIme(false);
        field.setText("abc");
        QSignalSpy overlay(&field, &TvTextFieldState::showOverlayRequested);
        QSignalSpy closeOverlay(&field, &TvTextFieldState::closeOverlayRequested);
        QSignalSpy submitted(&field, &TvTextFieldState::submitted);
        field.openKeyboard();
        QCOMPARE(overlay.count(), 1);
        QVERIFY(field.isKeyboardVisible());
        QVERIFY(m_registry->isKeyboardVisible());
        // Opening hands the field's text to the controller and places the caret behind it, at 3
        // for "abc".
        QCOMPARE(field.keyboardController()->text(), QStringLiteral("abc"));
        QCOMPARE(field.caretPosition(), 3);

        field.keyboardController()->moveCursor(-1);
        field.keyboardController()->insertText("X");
        // The controller's edits reach the field at once, not on submit. From 3 the caret moves to
        // 2, the X goes in there, giving "abXc", and the caret ends at 3.
        QCOMPARE(field.text(), QStringLiteral("abXc"));
        QCOMPARE(field.caretPosition(), 3);

        field.keyboardController()->hide(true);
        QCOMPARE(closeOverlay.count(), 1);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(submitted.first().first().toString(), QStringLiteral("abXc"));
        QVERIFY(!field.isKeyboardVisible());
        QVERIFY(!m_registry->isKeyboardVisible());
        // With the keyboard hidden, the caret is at the end of the four letters and no longer at
        // the controller's 3.
        QCOMPARE(field.caretPosition(), 4);
        // The host's report that the overlay is gone, in reply to closeOverlayRequested. The
        // keyboard is already hidden here; overlayGoneHidesWithoutSubmit() covers the report
        // arriving first.
        field.overlayClosed();
    }

    void closeTopKeyboardDoesNotSubmit()
    {
        TvTextFieldRegistry *registry = m_registry.get();
        TvTextFieldState first(*m_registry);
        TvTextFieldState second(*m_registry);
        first.setPreferSystemIme(false);
        second.setPreferSystemIme(false);
        QSignalSpy firstSubmitted(&first, &TvTextFieldState::submitted);
        QSignalSpy secondSubmitted(&second, &TvTextFieldState::submitted);
        first.openKeyboard();
        second.openKeyboard();
        QCOMPARE(registry->openCount(), 2);
        // Keyboards close in reverse order of opening: second goes and first stays up. The third
        // call finds nothing open and returns false, which tells a caller that its key press was
        // not used up.
        QVERIFY(registry->closeTopKeyboard());
        QVERIFY(!second.isKeyboardVisible());
        QVERIFY(first.isKeyboardVisible());
        QVERIFY(registry->closeTopKeyboard());
        QVERIFY(!registry->closeTopKeyboard());
        QCOMPARE(firstSubmitted.count() + secondSubmitted.count(), 0);
    }

    void hostedInDialogClosesHostOnSubmitOnly()
    {
        TvTextFieldState field(*m_registry);
        field.setPreferSystemIme(false);
        field.setHostedInDialog(true);
        QSignalSpy closeHost(&field, &TvTextFieldState::closeHostDialogRequested);
        field.openKeyboard();
        // Hiding with false is a cancel, so the surrounding dialog stays for another try. The
        // field must then open again, and a submit closes the dialog too.
        field.keyboardController()->hide(false);
        QCOMPARE(closeHost.count(), 0);
        field.openKeyboard();
        field.keyboardController()->hide(true);
        QCOMPARE(closeHost.count(), 1);
    }

    void overlayGoneHidesWithoutSubmit()
    {
        TvTextFieldState field(*m_registry);
        field.setPreferSystemIme(false);
        QSignalSpy submitted(&field, &TvTextFieldState::submitted);
        QSignalSpy restore(&field, &TvTextFieldState::restoreFocusRequested);
        field.openKeyboard();
        // The overlay vanishes without hide() having been called. The field must treat that as a
        // cancel: no submission, but one request to give the focus back.
        field.overlayClosed();
        QVERIFY(!field.isKeyboardVisible());
        QCOMPARE(submitted.count(), 0);
        QCOMPARE(restore.count(), 1);
    }

    void systemImePath()
    {
        TvTextFieldState field(*m_registry);
        QSignalSpy focusRequests(&field, &TvTextFieldState::systemInputFocusRequested);
        QSignalSpy released(&field, &TvTextFieldState::systemInputReleased);
        field.openKeyboard(); // preferSystemIme defaults to true
        QVERIFY(field.isSystemImeActive());
        QVERIFY(!field.overlayShowing());
        QVERIFY(field.isKeyboardVisible());
        // Three focus requests are expected after one openKeyboard(). QTRY_COMPARE runs the event
        // loop until the count matches, so requests that arrive later are counted too. Focus is
        // reported as gained after that.
        QTRY_COMPARE(focusRequests.count(), 3);
        field.systemInputFocusChanged(true);

        // Backspace the input did not use stays inside; Up leaves and travels on.
        QVERIFY(field.handleSystemInputKey(Qt::Key_Backspace, int(TvInput::KeyPhase::Down)));
        QVERIFY(!field.handleSystemInputKey(Qt::Key_Up, int(TvInput::KeyPhase::Down)));
        QVERIFY(!field.isSystemImeActive());
        QCOMPARE(released.count(), 1);
        QCOMPARE(released.first().first().toBool(), true);
        // The same Backspace that was held back before now passes through, because Up has ended
        // the input method.
        QVERIFY(!field.handleSystemInputKey(Qt::Key_Backspace, int(TvInput::KeyPhase::Down)));
    }

    void imeKeyAndSubmit()
    {
        TvTextFieldState field(*m_registry);
        field.setPreferSystemIme(false);
        QSignalSpy submitted(&field, &TvTextFieldState::submitted);
        field.openKeyboard();
        // Switching over hides the on-screen keyboard but is not a submission, unlike hide(true).
        field.keyboardController()->requestSystemKeyboard();
        QVERIFY(field.isSystemImeActive());
        QVERIFY(!field.onScreenKeyboardVisible());
        QCOMPARE(submitted.count(), 0);
        // The submitted text comes in as the argument and is what the signal carries. The entry
        // closes afterwards, since this field does not keep it on submit.
        field.submitSystemIme(QStringLiteral("typed"));
        QCOMPARE(submitted.first().first().toString(), QStringLiteral("typed"));
        QVERIFY(!field.isKeyboardVisible());
        // Losing focus leaves the path; turning the preference off does too.
        field.switchToSystemKeyboard();
        // Focus has to be gained before it can be lost, so both reports are needed to reach the
        // point where the field leaves the input method.
        field.systemInputFocusChanged(true);
        field.systemInputFocusChanged(false);
        QVERIFY(!field.isSystemImeActive());
        // The preference must be on again before openKeyboard() takes the platform path; turning
        // it off while that path is active ends it.
        field.setPreferSystemIme(true);
        field.openKeyboard();
        field.setPreferSystemIme(false);
        QVERIFY(!field.isSystemImeActive());
    }

    // Keys that reach the host before text entry is open: each typed
    // letter is kept, in order, and the first one opens the platform path
    // (whose hidden input then takes the keys); a space stays the host's
    // select key until then, a space in a word is text. Keys without text,
    // and keys while the on-screen keyboard is up, are never taken.
    void keysTypedOnTheHostAreKept_data()
    {
        QTest::addColumn<bool>("onScreenKeyboard");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("entryOpen");
        using L = QList<int>;
        // The key code does not tell upper from lower case, so the letters come from the texts:
        // "H" and "a". By the third key the entry is open, which makes the space text, and the
        // result is "Ha L".
        QTest::newRow("a word, then a space and a word")
            << false << L{Qt::Key_H, Qt::Key_A, Qt::Key_Space, Qt::Key_L}
            << QStringList{"H", "a", " ", "L"} << QStringLiteral("Ha L") << true;
        QTest::newRow("a space first selects") << false << L{Qt::Key_Space} << QStringList{" "} << QString() << false;
        // Return and Backspace carry the control characters \r and \b as their text, so a text
        // that is not empty is not enough to count as typing.
        QTest::newRow("arrows, Return and Back") << false << L{Qt::Key_Down, Qt::Key_Return, Qt::Key_Backspace}
                                                 << QStringList{"", "\r", "\b"} << QString() << false;
        // entryOpen is true here because openKeyboard() ran before the key, not because the key
        // was taken.
        QTest::newRow("on-screen keyboard up") << true << L{Qt::Key_H} << QStringList{"H"} << QString() << true;
    }
    void keysTypedOnTheHostAreKept()
    {
        QFETCH(bool, onScreenKeyboard);
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, texts);
        QFETCH(QString, text);
        QFETCH(bool, entryOpen);
        TvTextFieldState field(*m_registry);
        QSignalSpy focusRequests(&field, &TvTextFieldState::systemInputFocusRequested);
        if (onScreenKeyboard) {
            field.setPreferSystemIme(false);
            field.openKeyboard();
        }
        for (int i = 0; i < keys.size(); ++i) {
            const bool taken = field.typeFromHost(keys[i], texts[i]);
            // The expectation is derived from the final text, so it is the same for the whole row.
            // A row must therefore have either every key taken or none.
            QCOMPARE(taken, !text.isEmpty());
        }
        QCOMPARE(field.text(), text);
        QCOMPARE(field.isKeyboardVisible(), entryOpen);
        QCOMPARE(field.isSystemImeActive(), entryOpen && !onScreenKeyboard);
        if (field.isSystemImeActive())
            QTRY_VERIFY(focusRequests.count() > 0);
    }

    // A field that keeps its entry on submit (a password the page judges):
    // the platform path stays open through the submission; while the text
    // is read-only nothing edits it, and the keys that reach the host before
    // the hidden input has the focus do what they do there: Backspace
    // deletes the last letter, Return submits again.
    void entryKeptOnSubmit()
    {
        TvTextFieldState field(*m_registry);
        field.setKeepsEntryOnSubmit(true);
        QSignalSpy submitted(&field, &TvTextFieldState::submitted);
        // Qt's letter codes run from Key_A to Key_Z without gaps, so 'n' - 'a' = 13 leads to
        // Key_N. The text keeps the lower case letter.
        for (const char c : QByteArrayLiteral("nope"))
            QVERIFY(field.typeFromHost(Qt::Key_A + (c - 'a'), QString(QLatin1Char(c))));
        QVERIFY(field.isSystemImeActive());
        field.submitSystemIme(field.text());
        QCOMPARE(submitted.count(), 1);
        QVERIFY(field.isSystemImeActive());
        QVERIFY(m_registry->isKeyboardVisible());

        // Read-only stands for the time in which the page judges the entry. Backspace is still
        // taken, so the host does not go back on it, but it deletes nothing; a letter is refused.
        field.setReadOnly(true);
        QVERIFY(field.typeFromHost(Qt::Key_Backspace, QStringLiteral("\b")));
        QVERIFY(!field.typeFromHost(Qt::Key_X, QStringLiteral("x")));
        QCOMPARE(field.text(), QStringLiteral("nope"));

        field.setReadOnly(false);
        QVERIFY(field.typeFromHost(Qt::Key_Backspace, QStringLiteral("\b")));
        QCOMPARE(field.text(), QStringLiteral("nop"));
        // Return is taken here because the entry is open. On a closed field the same key is left
        // to the host, as the arrows row above shows.
        QVERIFY(field.typeFromHost(Qt::Key_Return, QStringLiteral("\r")));
        QCOMPARE(submitted.count(), 2);
        QCOMPARE(submitted.last().first().toString(), QStringLiteral("nop"));
        QVERIFY(field.isSystemImeActive());
        // Backspace on an empty text stays the field's: it never goes back.
        for (int i = 0; i < 4; ++i)
            QVERIFY(field.typeFromHost(Qt::Key_Backspace, QStringLiteral("\b")));
        // Three of the four presses remove "nop"; the fourth found nothing to delete and still
        // returned true.
        QCOMPARE(field.text(), QString());
    }

    void disposalClearsVisibility()
    {
        // Allocated by hand so that the field can be destroyed while its keyboard is open and the
        // registry can be asked afterwards. An entry left behind would make closeTopKeyboard()
        // reach for a destroyed object.
        auto *field = new TvTextFieldState(*m_registry);
        field->setPreferSystemIme(false);
        field->openKeyboard();
        QVERIFY(m_registry->isKeyboardVisible());
        delete field;
        QVERIFY(!m_registry->isKeyboardVisible());
        QVERIFY(!m_registry->closeTopKeyboard());
    }

    void validation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The text has seven characters, but without the outer spaces three are left, fewer than
        // the six required.
        QTest::newRow("short password, trimmed") << int(Type::Password) << "  abc  " << "Minimum password length should be 6";
        QTest::newRow("password") << int(Type::Password) << "abcdef" << "";
        // A blank email passes: the format is checked once there is something to check.
        QTest::newRow("blank email") << int(Type::Email) << "   " << "";
        QTest::newRow("email") << int(Type::Email) << "me.you+x@host.org" << "";
        QTest::newRow("email tail not inspected") << int(Type::Email) << "a@b.c d" << "";
        QTest::newRow("bad email") << int(Type::Email) << "me@host" << "Email is invalid";
        // Sign, decimals and exponent are accepted. The next row uses Phone to show that it
        // follows the same number rule.
        QTest::newRow("number") << int(Type::Number) << "-12.5e3" << "";
        QTest::newRow("bad number") << int(Type::Phone) << "12a" << "Invalid number";
        QTest::newRow("user name") << int(Type::Username) << "a b" << "Username should not contain space";
        QTest::newRow("url") << int(Type::Url) << "https://example.org/x" << "";
        QTest::newRow("bad url") << int(Type::Url) << "not a url" << "Invalid URL";
        QTest::newRow("other") << int(Type::Other) << "anything" << "";
    }
    void validation()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TvTextFieldState field(*m_registry);
        field.setTextFieldType(Type(type));
        field.setText(text);
        // validate() returns the message, empty when the text passes, and the same message must
        // then be readable through errorText().
        QCOMPARE(field.validate(), message.isEmpty() ? QString() : message);
        QCOMPARE(field.errorText(), message.isEmpty() ? QString() : message);
    }
};

TARVO_TEST_GUILESS_MAIN(TestTvTextFieldState)
#include "test_tv_text_field_state.moc"
