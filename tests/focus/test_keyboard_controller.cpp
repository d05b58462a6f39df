#include "custom_tv_text_field/keyboard_controller.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;

namespace {
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");       // one code point, two units
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"); // two code points
const QString kAcute = QString::fromUtf8("e\xCC\x81");              // e + combining acute
} // namespace

class TestKeyboardController : public QObject {
    Q_OBJECT

private slots:
    void backspaceSteps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("plain") << "abc" << "ab";
        QTest::newRow("emoji") << ("a" + kEmoji) << "a";
        QTest::newRow("flag") << ("a" + kFlag) << "a";
        QTest::newRow("combining mark") << ("x" + kAcute) << "x";
        QTest::newRow("single") << "a" << "";
    }
    void backspaceSteps()
    {
        QFETCH(QString, text);
        QFETCH(QString, after);
        KeyboardController controller;
        controller.setText(text);
        controller.backspace();
        QCOMPARE(controller.text(), after);
        QCOMPARE(controller.cursorPosition(), int(after.size()));
    }

    void cursorCrossesClusters()
    {
        KeyboardController controller;
        controller.setText("a" + kEmoji + kAcute + "b");
        controller.moveCursor(-1);
        QCOMPARE(controller.cursorPosition(), 1 + 2 + 2);
        controller.moveCursor(-5); // only the sign counts
        QCOMPARE(controller.cursorPosition(), 1 + 2);
        controller.moveCursor(-1);
        QCOMPARE(controller.cursorPosition(), 1);
        controller.moveCursor(0); // zero moves right
        QCOMPARE(controller.cursorPosition(), 3);
        controller.insertText("z");
        QCOMPARE(controller.text(), "a" + kEmoji + "z" + kAcute + "b");
        QCOMPARE(controller.cursorPosition(), 4);
    }

    void emojiAtTheEndIsCrossedWhole()
    {
        KeyboardController controller;
        controller.setText("ab" + kEmoji);
        controller.moveCursor(-1);
        QCOMPARE(controller.cursorPosition(), 2);
        controller.moveCursor(1);
        QCOMPARE(controller.cursorPosition(), 4);
    }

    void noOpsNotifyNobody()
    {
        KeyboardController controller;
        QSignalSpy changed(&controller, &KeyboardController::changed);
        QSignalSpy edited(&controller, &KeyboardController::textEdited);
        controller.backspace();
        controller.insertText(QString());
        controller.clear();
        controller.moveCursor(-1);
        controller.moveCursor(1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(edited.count(), 0);

        controller.setText("abc");
        QCOMPARE(controller.cursorPosition(), 3);
        QCOMPARE(edited.last().first().toString(), QStringLiteral("abc"));
        changed.clear();
        controller.moveCursor(1);
        QCOMPARE(changed.count(), 0);
        controller.moveCursor(-1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(edited.count(), 1); // caret moves do not edit
    }

    void listenersRunBeforeCallbacks()
    {
        KeyboardController controller;
        QStringList order;
        connect(&controller, &KeyboardController::changed, this,
                [&] { order << (controller.isVisible() ? "changed:visible" : "changed:hidden"); });
        connect(&controller, &KeyboardController::textEdited, this, [&] { order << "edited"; });
        connect(&controller, &KeyboardController::hidden, this,
                [&](bool submit) { order << (submit ? "hidden:submit" : "hidden:cancel"); });
        controller.show();
        controller.insertText("a");
        controller.hide(false);
        QCOMPARE(order, QStringList({"changed:visible", "changed:visible", "edited", "changed:hidden", "hidden:cancel"}));
    }

    void clearAndSpace()
    {
        KeyboardController controller;
        controller.setText("ab");
        controller.moveCursor(-1);
        controller.addSpace();
        QCOMPARE(controller.text(), QStringLiteral("a b"));
        QSignalSpy edited(&controller, &KeyboardController::textEdited);
        controller.clear();
        QCOMPARE(controller.text(), QString());
        QCOMPARE(controller.cursorPosition(), 0);
        QCOMPARE(edited.count(), 1);
    }
};

TARVO_TEST_GUILESS_MAIN(TestKeyboardController)
#include "test_keyboard_controller.moc"
