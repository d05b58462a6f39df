/*
 * Checks the on-screen keyboard's model by feeding it key phases and pointer calls, then reading
 * the text in the controller, the selection, the chips and the hidden signal. A hold is expressed
 * as a Repeat phase between Down and Up, not as time passing; the fake clock matters for the wait
 * before suggestions are requested. Tests usually walk the selection to a label with arrow keys
 * and then press Return, so a fault in movement can make tests of other behaviour fail as well.
 */
#include "custom_tv_text_field/custom_keyboard_model.h"
#include "custom_tv_text_field/keyboard_controller.h"
#include "fakes/fake_clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using tarvo::test::FakeClock;
using Phase = TvInput::KeyPhase;
using Purpose = TvInput::InputPurpose;

namespace {

// Member order matters: the model is initialised with the clock, so the clock must be declared
// before it. The controller also comes before the model and is therefore destroyed after it.
struct Fixture {
    KeyboardController controller;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    CustomKeyboardModel model{clock};

    explicit Fixture(Purpose purpose = Purpose::Text, QStringList recent = {}, bool fetcher = false)
    {
        // The properties are set before componentComplete, the order in which QML would set up the
        // element, and the keyboard is shown last.
        model.setLocaleName(QStringLiteral("en_US"));
        model.setController(&controller);
        model.setInputPurpose(purpose);
        model.setRecentSuggestions(recent);
        model.setHasSuggestionFetcher(fetcher);
        model.componentComplete();
        controller.show();
    }
    // The result of handleKey is dropped here; tests that care whether a key was consumed call the
    // model directly.
    void press(int key, const QString &text = {}) { model.handleKey(key, Phase::Down, text); }
    void repeat(int key) { model.handleKey(key, Phase::Repeat); }
    void release(int key) { model.handleKey(key, Phase::Up); }
    // Down and Up with no Repeat between them, which the model takes as a short press.
    void click(int key)
    {
        press(key);
        release(key);
    }
    // Moves the selection to the first key with this label.
    void select(const QString &label)
    {
        const KeyboardLayout &layout = model.currentLayout();
        for (int r = 0; r < layout.size(); ++r) {
            const int c = int(layout.at(r).indexOf(label));
            if (c >= 0) {
                // The row comes first, because moving to a shorter row can clamp the column. From
                // the chip row, which is row -1, the same loop leads down into the keys.
                while (model.selectedRow() < r)
                    click(Qt::Key_Down);
                while (model.selectedRow() > r)
                    click(Qt::Key_Up);
                // Walks straight towards the column and does not rely on wrapping round the row's
                // ends.
                while (model.selectedColumn() != c)
                    click(model.selectedColumn() < c ? Qt::Key_Right : Qt::Key_Left);
                return;
            }
        }
        QFAIL("label not in layout");
    }
};

} // namespace

class TestCustomKeyboardModel : public QObject {
    Q_OBJECT

private slots:
    void shortPressTypesOnRelease()
    {
        Fixture f;
        f.select("a");
        f.press(Qt::Key_Return);
        // Nothing is typed yet: until the release or a repeat comes, the press may still turn into
        // a hold.
        QCOMPARE(f.controller.text(), QString());
        f.release(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QStringLiteral("a"));
    }

    void holdOpensAlternatesAndCommitsChoice()
    {
        Fixture f;
        f.select("a");
        f.press(Qt::Key_Return);
        // The first repeat opens the popup. Its first entry is the plain letter, so index 0 means
        // "a" itself.
        f.repeat(Qt::Key_Return);
        QCOMPARE(f.model.alternates().join(' '), QStringLiteral("a à á â ä ã å æ"));
        QCOMPARE(f.model.alternateIndex(), 0);
        f.repeat(Qt::Key_Return); // still held: nothing commits
        // This release ends the hold that opened the popup and must not choose anything. The
        // choice takes a new press: Right moves to index 1, and Return types "à".
        f.release(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QString());
        f.click(Qt::Key_Right);
        f.click(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QString::fromUtf8("à"));
        QVERIFY(f.model.alternates().isEmpty());
    }

    void alternatesWrapAndAtSignInsertsWhole()
    {
        Fixture f;
        f.select("@");
        f.model.keyLongPressed(f.model.selectedRow(), f.model.selectedColumn());
        f.release(Qt::Key_Return); // the pointer path leaves the hold mark for the next release
        // Left from index 0 wraps to the last of four entries, index 3. Up steps back as Left
        // does, to index 2, whose whole text ".net" is inserted.
        f.click(Qt::Key_Left);
        QCOMPARE(f.model.alternateIndex(), 3);
        f.click(Qt::Key_Up);
        QCOMPARE(f.model.alternateIndex(), 2);
        f.click(Qt::Key_Select);
        QCOMPARE(f.controller.text(), QStringLiteral(".net"));
    }

    void backspaceRepeatsAndPlainKeysDoNot()
    {
        Fixture f;
        f.controller.setText("abcd");
        f.select("BACKSPACE");
        // Backspace acts on the press, unlike letters, and once more for each repeat: "abcd"
        // becomes "abc", then "ab", then "a". The release deletes nothing further.
        f.press(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QStringLiteral("abc"));
        f.repeat(Qt::Key_Return);
        f.repeat(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QStringLiteral("a"));
        f.release(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QStringLiteral("a"));

        f.select("q");
        f.press(Qt::Key_Return);
        // A letter without alternates ignores the repeats and is typed once, on release.
        f.repeat(Qt::Key_Return);
        f.repeat(Qt::Key_Return);
        f.release(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QStringLiteral("aq"));
    }

    void selectWithoutRepeatTypesOnRelease()
    {
        Fixture f;
        f.select("e");
        // Some remotes send no repeats. Without one the press counts as short, so the letter is
        // typed and no popup opens.
        f.press(Qt::Key_Select);
        f.release(Qt::Key_Select);
        QCOMPARE(f.controller.text(), QStringLiteral("e"));
        QVERIFY(f.model.alternates().isEmpty());
    }

    void movement()
    {
        Fixture f;
        f.select("p");
        f.click(Qt::Key_Right); // wraps within the row
        QCOMPARE(f.model.selectedKey(), QStringLiteral("q"));
        f.select("BACKSPACE");
        // BACKSPACE is the last of ten keys. The row below is shorter, so column 9 becomes that
        // row's last key, DONE.
        QCOMPARE(f.model.selectedColumn(), 9);
        f.click(Qt::Key_Down); // column kept, clamped to the shorter row
        QCOMPARE(f.model.selectedKey(), QStringLiteral("DONE"));
        f.click(Qt::Key_Down); // bottom row stays
        QCOMPARE(f.model.selectedRow(), 3);
        f.select("q");
        f.click(Qt::Key_Up); // no chips: row 0 stays
        QCOMPARE(f.model.selectedRow(), 0);
    }

    void chipRowNavigation()
    {
        Fixture f(Purpose::Url);
        QCOMPARE(f.model.chips().size(), 9);
        f.select("o");
        f.click(Qt::Key_Up);
        // The chips count as row -1. Coming up from "o", the ninth key, still selects the first
        // chip, not the one above.
        QCOMPARE(f.model.selectedRow(), -1);
        QCOMPARE(f.model.selectedChip(), 0);
        f.click(Qt::Key_Left); // wraps to the last chip
        QCOMPARE(f.model.selectedChip(), 8);
        f.click(Qt::Key_Up); // nothing above the chips
        QCOMPARE(f.model.selectedRow(), -1);
        f.click(Qt::Key_Return); // "/" inserted at the cursor
        QCOMPARE(f.controller.text(), QStringLiteral("/"));
        f.click(Qt::Key_Down); // back to row 0, column kept
        // The chip selection is kept apart from the column, so moving among the chips has not
        // disturbed the way back to "o".
        QCOMPARE(f.model.selectedKey(), QStringLiteral("o"));
    }

    void shiftAndSymbols()
    {
        Fixture f;
        f.select("SHIFT");
        f.click(Qt::Key_Return);
        QVERIFY(f.model.shift());
        // With shift on, the layout's labels are capitals themselves, so the search has to be for
        // "Z"; "z" would not be found.
        f.select("Z");
        f.click(Qt::Key_Return);
        f.click(Qt::Key_Return); // shift is a lock
        QCOMPARE(f.controller.text(), QStringLiteral("ZZ"));
        f.select("123");
        f.click(Qt::Key_Return);
        QCOMPARE(f.model.activeType(), TvInput::KeyboardType::Numeric);
        // Changing to the symbols drops the shift lock and puts the selection on the first key,
        // which is why Return types "1" without any movement. Going back by ABC starts at the
        // first key too, now a small "q".
        QVERIFY(!f.model.shift());
        QCOMPARE(f.model.selectedRow(), 0);
        QCOMPARE(f.model.selectedColumn(), 0);
        f.click(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QStringLiteral("ZZ1"));
        f.select("ABC");
        f.click(Qt::Key_Return);
        QCOMPARE(f.model.selectedKey(), QStringLiteral("q"));
    }

    void cursorKeysAndDone()
    {
        Fixture f;
        QSignalSpy hidden(&f.controller, &KeyboardController::hidden);
        f.controller.setText("ac");
        // The cursor stands after "ac"; one step left puts it between the letters, so "b" is
        // inserted there and not appended.
        f.select("CURSORL");
        f.click(Qt::Key_Return);
        f.select("b");
        f.click(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QStringLiteral("abc"));
        f.select("DONE");
        f.click(Qt::Key_Return);
        QCOMPARE(hidden.count(), 1);
        // The signal's argument tells how the keyboard was closed: true for DONE, false when
        // Escape dismisses it.
        QCOMPARE(hidden.first().first().toBool(), true);
    }

    void escapeClosesPopupThenKeyboard()
    {
        Fixture f;
        QSignalSpy hidden(&f.controller, &KeyboardController::hidden);
        f.select("e");
        f.press(Qt::Key_Return);
        f.repeat(Qt::Key_Return);
        f.release(Qt::Key_Return);
        QVERIFY(!f.model.alternates().isEmpty());
        QVERIFY(f.model.handleKey(Qt::Key_Backspace, Phase::Down)); // swallowed by the popup
        // The popup takes the first Escape for itself. The keyboard stays open, as the count of 0
        // shows, and needs a second Escape.
        f.click(Qt::Key_Escape);
        QVERIFY(f.model.alternates().isEmpty());
        QCOMPARE(hidden.count(), 0);
        QVERIFY(f.model.handleKey(Qt::Key_Escape, Phase::Down));
        QVERIFY(f.model.handleKey(Qt::Key_Escape, Phase::Up)); // the release is consumed too
        QCOMPARE(hidden.count(), 1);
        QCOMPARE(hidden.first().first().toBool(), false);
    }

    void hardwareTyping()
    {
        Fixture f;
        // Keys from a real keyboard type on the press, whatever is selected on screen. Their
        // release is not consumed, as the last check shows.
        QVERIFY(f.model.handleKey(Qt::Key_H, Phase::Down, QStringLiteral("h")));
        // The character is taken from the event's text, so a letter with no known key code can
        // still be typed.
        QVERIFY(f.model.handleKey(Qt::Key_unknown, Phase::Down, QString::fromUtf8("é")));
        // Tab and Delete also carry text, but it is a control character. They must be left
        // unhandled and must not end up in the field.
        QVERIFY(!f.model.handleKey(Qt::Key_Tab, Phase::Down, QStringLiteral("\t")));
        QVERIFY(!f.model.handleKey(Qt::Key_Delete, Phase::Down, QStringLiteral("\x7f")));
        // Deletes the "é" and leaves "h". A repeat works like a press here.
        QVERIFY(f.model.handleKey(Qt::Key_Backspace, Phase::Repeat));
        QCOMPARE(f.controller.text(), QStringLiteral("h"));
        QVERIFY(!f.model.handleKey(Qt::Key_H, Phase::Up));
    }

    void pasteNormalisesLineBreaks()
    {
        Fixture f;
        // A Windows line break is two characters but has to become one space, and the break at the
        // end must leave no space behind.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\n"));
        f.select("PASTE");
        f.click(Qt::Key_Return);
        QCOMPARE(f.controller.text(), QStringLiteral("a b"));
    }

    void pointerEntryPoints()
    {
        Fixture f;
        QSignalSpy hidden(&f.controller, &KeyboardController::hidden);
        f.controller.setText("hello");
        // A long press on Backspace clears the whole text, where a tap would delete one character.
        // Row 2, column 9 is its place in the letter layout.
        f.model.keyLongPressed(2, 9); // BACKSPACE empties the text
        QCOMPARE(f.controller.text(), QString());
        f.model.keyLongPressed(0, 0); // q has no alternates
        QVERIFY(f.model.alternates().isEmpty());
        // The text is exactly "e" afterwards, so the long press on "q" typed nothing either.
        f.model.keyTapped(0, 2);
        QCOMPARE(f.controller.text(), QStringLiteral("e"));
        f.model.tapOutside();
        // Tapping outside closes the keyboard with true, like DONE and unlike Escape.
        QCOMPARE(hidden.first().first().toBool(), true);
    }

    void recentChipsOfUserName()
    {
        // Names are trimmed, and repeats differing only in case are dropped: " Alice " and "alice"
        // give one chip, spelled as the first.
        Fixture f(Purpose::Username, {QStringLiteral(" Alice "), QStringLiteral("alice"), QStringLiteral("Bob")});
        QCOMPARE(f.model.chipLabels(), QStringList({"Alice", "Bob"}));
        // Typing narrows the chips without regard to case, so "bo" keeps Bob. Once the whole name
        // is typed the chip has nothing left to offer and goes away.
        f.controller.setText("bo");
        QCOMPARE(f.model.chipLabels(), QStringList({"Bob"}));
        f.controller.setText("bob");
        QVERIFY(f.model.chips().isEmpty());
    }

    void searchChipSubmits()
    {
        Fixture f(Purpose::Search, {QStringLiteral("Dune"), QStringLiteral("dune"), QString(), QStringLiteral("Alien")});
        QSignalSpy hidden(&f.controller, &KeyboardController::hidden);
        QCOMPARE(f.model.chipLabels(), QStringList({"Dune", "Alien"}));
        // Picking a search chip replaces the text and closes the keyboard with true, so no further
        // DONE is needed. The empty entry was dropped, which makes Alien index 1.
        f.model.chipTapped(1);
        QCOMPARE(f.controller.text(), QStringLiteral("Alien"));
        QCOMPARE(hidden.first().first().toBool(), true);
    }

    void searchSuggestionsAreDebounced()
    {
        Fixture f(Purpose::Search, {}, true);
        QSignalSpy requests(&f.model, &CustomKeyboardModel::suggestionsRequested);
        f.controller.insertText("a");
        f.clock->advance(CustomKeyboardModel::kSuggestionDebounceMs - 1);
        f.controller.insertText("b"); // the wait starts again
        // Almost two full waits have passed since "a", but the second letter restarted the count,
        // so nothing has been asked yet. The next millisecond completes the wait, and a single
        // request goes out for "ab".
        f.clock->advance(CustomKeyboardModel::kSuggestionDebounceMs - 1);
        QCOMPARE(requests.count(), 0);
        f.clock->advance(1);
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.first().at(0).toString(), QStringLiteral("ab"));
        // The request carries a generation number, and the answer must bring the same one back to
        // be accepted.
        const int generation = requests.first().at(1).toInt();
        // "AB" is what has been typed already, "Abba" repeats "abba" and " " is blank, so these
        // are dropped. Five of the remaining six are shown, and "abg" is cut off.
        f.model.provideSuggestions(generation, {"AB", "abba", "Abba", " ", "abc", "abd", "abe", "abf", "abg"});
        QCOMPARE(f.model.chipLabels(), QStringList({"abba", "abc", "abd", "abe", "abf"}));
        // A stale answer is dropped.
        f.model.provideSuggestions(generation - 1, {"zzz"});
        QCOMPARE(f.model.chipLabels().first(), QStringLiteral("abba"));
        // A failure of the current request empties the chips; the earlier suggestions are not
        // kept.
        f.model.failSuggestions(generation);
        QVERIFY(f.model.chips().isEmpty());
        f.controller.clear(); // empty text resets at once
        // The generation rises without the clock moving, so an answer still on its way would now
        // count as stale.
        QCOMPARE(f.model.suggestionGeneration(), generation + 1);
    }

    void emailChipsInsertAtCursor()
    {
        Fixture f(Purpose::Email);
        QCOMPARE(f.model.chips().size(), 6);
        QCOMPARE(f.model.chipLabels().mid(4), QStringList({".com", "."}));
        f.controller.setText("me");
        // The chip's text goes in at the cursor, which is at the end, so "me" is kept and
        // completed.
        f.model.chipTapped(0);
        QCOMPARE(f.controller.text(), QStringLiteral("me@gmail.com"));
    }

    void numberPad()
    {
        Fixture f(Purpose::Numeric);
        QVERIFY(f.model.usesNumberPad());
        QVERIFY(f.model.chips().isEmpty());
        // The pad's width in key units need not be whole. QCOMPARE allows for rounding when it
        // compares doubles.
        QCOMPARE(f.model.unitCount(), 3.2);
        QSignalSpy hidden(&f.controller, &KeyboardController::hidden);
        f.controller.setText("12");
        f.select("CURSORL");
        f.click(Qt::Key_Return);
        QCOMPARE(f.controller.cursorPosition(), 1);
        f.select("DONE");
        f.click(Qt::Key_Return);
        QCOMPARE(hidden.first().first().toBool(), true);
        // The full stop of the pad still offers its alternates.
        QVERIFY(f.model.keyHasAlternates(QStringLiteral(".")));
    }

    void localeChangesVariantAndResetsSelection()
    {
        Fixture f;
        // Moves the selection off the first key, so that the reset can be seen: the first key is
        // "a" once the layout is Azerty.
        f.select("k");
        f.model.setLocaleName(QStringLiteral("fr_FR"));
        QCOMPARE(f.model.layoutVariant(), TvInput::KeyboardLayoutVariant::Azerty);
        QCOMPARE(f.model.selectedKey(), QStringLiteral("a"));
    }
};

// The test class is declared in this source file, so its moc output has to be included after it.
TARVO_TEST_MAIN(TestCustomKeyboardModel)
#include "test_custom_keyboard_model.moc"
