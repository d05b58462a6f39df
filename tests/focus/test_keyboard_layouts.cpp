/*
 * Checks the tables of key labels and the rules that choose among them: which layout a purpose,
 * keyboard type, shift state and locale lead to, which alternates a label offers, and how wide the
 * keys are. Rows are compared as labels joined by spaces, which works because no label in them
 * contains a space; the space key is the word SPACE. Layout selection is checked by address
 * instead, so the lookups have to return references to lasting tables. Enum values travel through
 * the data columns as int and are cast back in the test body.
 */
#include "custom_tv_text_field/keyboard_layouts.h"

#include <QLocale>
#include "test_registry.h"

using namespace tarvo;
using Variant = TvInput::KeyboardLayoutVariant;

class TestKeyboardLayouts : public QObject {
    Q_OBJECT

private slots:
    // Row names count from 1 while the row column is an index from 0, so "qwerty 4" reads index 3.
    // Single characters stand for themselves; words in capitals such as SHIFT name special keys.
    void letterRows_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("labels");
        QTest::newRow("qwerty 1") << int(Variant::Qwerty) << 0 << "q w e r t y u i o p";
        QTest::newRow("qwerty 2") << int(Variant::Qwerty) << 1 << "a s d f g h j k l '";
        QTest::newRow("qwerty 3") << int(Variant::Qwerty) << 2 << "SHIFT z x c v b n m , BACKSPACE";
        QTest::newRow("qwerty 4") << int(Variant::Qwerty) << 3 << "123 @ . SPACE CURSORL CURSORR PASTE IME DONE";
        QTest::newRow("azerty 1") << int(Variant::Azerty) << 0 << "a z e r t y u i o p";
        QTest::newRow("azerty 2") << int(Variant::Azerty) << 1 << "q s d f g h j k l m";
        QTest::newRow("azerty 3") << int(Variant::Azerty) << 2 << "SHIFT w x c v b n ' , BACKSPACE";
        QTest::newRow("qwertz 1") << int(Variant::Qwertz) << 0 << "q w e r t z u i o p";
        QTest::newRow("qwertz 3") << int(Variant::Qwertz) << 2 << "SHIFT y x c v b n m , BACKSPACE";
    }
    void letterRows()
    {
        QFETCH(int, variant);
        QFETCH(int, row);
        QFETCH(QString, labels);
        const KeyboardLayout &layout = KeyboardLayouts::letters(Variant(variant));
        // The row count is checked first because at() needs a valid index, and a failing QCOMPARE
        // returns from the test before at() is reached.
        QCOMPARE(layout.size(), 4);
        QCOMPARE(layout.at(row).join(QLatin1Char(' ')), labels);
    }

    void symbolsAndNumberPad()
    {
        const KeyboardLayout &symbols = KeyboardLayouts::symbols();
        QCOMPARE(symbols.at(1).join(' '), QStringLiteral("! @ # $ % ^ & * ( )"));
        QCOMPARE(symbols.at(2).join(' '), QStringLiteral("- _ = + ; : ' ? / BACKSPACE"));
        // ABC takes the place that 123 has on the qwerty layout, first in the bottom row, so the
        // key that switches back is where the finger already is.
        QCOMPARE(symbols.at(3).first(), QStringLiteral("ABC"));
        const KeyboardLayout &pad = KeyboardLayouts::numberPad();
        QCOMPARE(pad.size(), 5);
        for (const QStringList &row : pad)
            QCOMPARE(row.size(), 3);
        QCOMPARE(pad.at(4).join(' '), QStringLiteral("CURSORL CURSORR DONE"));
        // contains() on a string list matches a whole label, so separate keys 1, 2 and 3 do not
        // trip the check for the key 123.
        for (const QStringList &row : pad)
            for (const char *absent : {"SHIFT", "PASTE", "IME", "123", "ABC"})
                QVERIFY(!row.contains(QLatin1String(absent)));
    }

    void upperCaseDerivation()
    {
        const KeyboardLayout &upper = KeyboardLayouts::upperFor(Variant::Qwertz);
        // Two calls must give the same object, not two equal ones. layoutSelection() relies on
        // this when it compares addresses.
        QCOMPARE(&upper, &KeyboardLayouts::upperFor(Variant::Qwertz));
        QCOMPARE(upper.at(0).join(' '), QStringLiteral("Q W E R T Z U I O P"));
        // The bottom row is the same in both cases: its switch keys, @ and the full stop have no
        // shifted form here.
        QCOMPARE(upper.at(3), KeyboardLayouts::letters(Variant::Qwertz).at(3));

        const KeyboardLayout &qwerty = KeyboardLayouts::upperFor(Variant::Qwerty);
        // The apostrophe turns into a double quote, but the comma stays a comma. In row index 2,
        // SHIFT is 0, z to m are 1 to 7, the comma is 8 and BACKSPACE is 9.
        QCOMPARE(qwerty.at(1).last(), QStringLiteral("\""));
        QCOMPARE(qwerty.at(2).at(8), QStringLiteral(","));
        QCOMPARE(qwerty.at(2).at(9), QStringLiteral("BACKSPACE"));
        QCOMPARE(qwerty.at(2).at(0), QStringLiteral("SHIFT"));
    }

    void layoutSelection()
    {
        using P = TvInput::InputPurpose;
        using T = TvInput::KeyboardType;
        // The order of precedence: a numeric purpose wins over an alphabetic type, and a numeric
        // type wins over the variant. Shift, the third argument, is true in both cases and changes
        // nothing; it matters once letters are chosen.
        QCOMPARE(&KeyboardLayouts::select(P::Numeric, T::Alphabetic, true, Variant::Qwerty),
                 &KeyboardLayouts::numberPad());
        QCOMPARE(&KeyboardLayouts::select(P::Text, T::Numeric, true, Variant::Azerty), &KeyboardLayouts::symbols());
        QCOMPARE(&KeyboardLayouts::select(P::Text, T::Alphabetic, true, Variant::Azerty),
                 &KeyboardLayouts::upperFor(Variant::Azerty));
        QCOMPARE(&KeyboardLayouts::select(P::Search, T::Alphabetic, false, Variant::Azerty),
                 &KeyboardLayouts::letters(Variant::Azerty));
    }

    void variantForLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("variant");
        // Canada and France both get azerty, so for French the language decides, not the country.
        QTest::newRow("French of Canada") << "fr_CA" << int(Variant::Azerty);
        QTest::newRow("French") << "fr_FR" << int(Variant::Azerty);
        QTest::newRow("German of Austria") << "de_AT" << int(Variant::Qwertz);
        QTest::newRow("Croatian") << "hr_HR" << int(Variant::Qwertz);
        QTest::newRow("Czech") << "cs_CZ" << int(Variant::Qwertz);
        QTest::newRow("Slovenian") << "sl_SI" << int(Variant::Qwertz);
        QTest::newRow("Polish") << "pl_PL" << int(Variant::Qwerty);
        QTest::newRow("English") << "en_US" << int(Variant::Qwerty);
    }
    void variantForLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, variant);
        QCOMPARE(int(KeyboardLayouts::variantForLocale(QLocale(locale))), variant);
    }
    // The answer must not come from the machine's own locale, or this check would fail on a French
    // or German system.
    void variantWithoutLocale() { QCOMPARE(KeyboardLayouts::variantForLocale(), Variant::Qwerty); }

    void alternates_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("choices");
        QTest::newRow("a") << "a" << "a à á â ä ã å æ";
        QTest::newRow("S") << "S" << "S Ś Š";
        QTest::newRow("full stop") << "." << ". ! ? , ; :";
        QTest::newRow("at") << "@" << "@ .com .net .org";
        QTest::newRow("hyphen") << "-" << QString::fromUtf8("- _ – —");
        QTest::newRow("slash") << "/" << "/ \\ |";
        // An empty column means an empty list, since joining no strings gives an empty string. A
        // label that has alternates comes first in its own list, but one without them does not get
        // a list holding just itself.
        QTest::newRow("b has none") << "b" << "";
        QTest::newRow("digit has none") << "1" << "";
        QTest::newRow("special has none") << "SHIFT" << "";
    }
    void alternates()
    {
        QFETCH(QString, label);
        QFETCH(QString, choices);
        QCOMPARE(KeyboardLayouts::alternatesFor(label).join(' '), choices);
        QCOMPARE(KeyboardLayouts::hasAlternates(label), !choices.isEmpty());
    }

    void keyGeometry()
    {
        // QCOMPARE compares doubles with a relative tolerance, so the sums of key widths need not
        // match to the last bit.
        QCOMPARE(KeyboardLayouts::unitCount(KeyboardLayouts::letters(Variant::Qwerty), false), 11.86);
        QCOMPARE(KeyboardLayouts::unitCount(KeyboardLayouts::symbols(), false), 11.86);
        QCOMPARE(KeyboardLayouts::unitCount(KeyboardLayouts::numberPad(), true), 3.2);
        // A panel 820 wide has 792 inside.
        const double unit = 792.0 / 11.86;
        QVERIFY(qAbs(unit - 66.78) < 0.01);
        // SPACE spans 2.4 units here: 2.4 * 66.78 is about 160.27. The tolerance covers the
        // rounding of the expected figure. On the number pad the same label spans a single unit.
        QVERIFY(qAbs(KeyboardLayouts::keyUnitSpan(QStringLiteral("SPACE"), false) * unit - 160.27) < 0.01);
        QCOMPARE(KeyboardLayouts::keyUnitSpan(QStringLiteral("SPACE"), true), 1.0);
        QCOMPARE(KeyboardLayouts::keyUnitSpan(QStringLiteral("DONE"), false), 1.22);
    }
};

TARVO_TEST_GUILESS_MAIN(TestKeyboardLayouts)
#include "test_keyboard_layouts.moc"
