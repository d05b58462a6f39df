// The message formatter: one-pass substitution, integers, missing and unknown
// placeholders, plural selection, and pattern validation.
#include "l10n/message_format.h"
#include "l10n/plural_forms.h"

#include "test_registry.h"

using namespace tarvo;

// Every check here works on returned values alone, so the slots share no state and can run in any
// order. Qt Test calls a slot ending in _data first, then runs the slot of the same name once per
// row, with QFETCH reading the columns by name. Formatting is lenient: what it cannot resolve
// stays in the output as written. Validation is strict and rejects several of those same shapes,
// such as a stray closing brace or a plural over a text value, so a change to the pattern syntax
// has to be checked on both sides.
class FormatTest : public QObject
{
    Q_OBJECT

private slots:
    void insertedTextIsNotExpandedAgain()
    {
        // Replacing the arguments one after another over the whole string would turn {name} into
        // {other} and then into X, giving "Hello X, X".
        QCOMPARE(formatMessage(u"Hello {name}, {other}", u"en",
                               {MessageArg(u"name", QStringLiteral("{other}")), MessageArg(u"other", QStringLiteral("X"))}),
                 QStringLiteral("Hello {other}, X"));
        // The two values name each other, so replacing in sequence fails in either order: a first
        // ends in "{a}{a}", b first in "{b}{b}". The case above catches only one order.
        QCOMPARE(formatMessage(u"{a}{b}", u"en",
                               {MessageArg(u"a", QStringLiteral("{b}")), MessageArg(u"b", QStringLiteral("{a}"))}),
                 QStringLiteral("{b}{a}"));
        // Inside a chosen plural form too.
        QCOMPARE(formatMessage(u"{n, plural, one{{t} one} other{{t} many}}", u"en",
                               {MessageArg(u"n", 5), MessageArg(u"t", QStringLiteral("{n}"))}),
                 QStringLiteral("{n} many"));
    }

    void textIsInsertedUnchanged()
    {
        // The value mixes outer spaces, quotes, a non-ASCII letter, unbalanced braces and %1, so
        // trimming, escaping, parsing the value as a pattern or passing it through QString::arg
        // would each change the result.
        const QString odd = QStringLiteral("  \"quoted\" \u00e9 {x} } { %1 ");
        QCOMPARE(formatMessage(u"[{v}]", u"en", {MessageArg(u"v", odd)}), QStringLiteral("[") + odd + u']');
        // A null string is still a supplied value: the placeholder gives way to nothing, unlike
        // one with no argument at all, which stays in the text.
        QCOMPARE(formatMessage(u"Failed to start casting: {error}", u"en", {MessageArg(u"error", QString())}),
                 QStringLiteral("Failed to start casting: "));
    }

    void integersArePlainDigits_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("no grouping") << qint64(1234567) << "1234567";
        QTest::newRow("negative") << qint64(-42) << "-42";
        // This value does not fit in 32 bits, so it fails if the integer is narrowed to int on its
        // way through MessageArg.
        QTest::newRow("large negative") << qint64(-9876543210LL) << "-9876543210";
    }

    void integersArePlainDigits()
    {
        QFETCH(qint64, value);
        // Formatting through QLocale could group the digits, as German does with 1.234.567, or use
        // native digits, as Persian does. The same expected text for all six locales rules out
        // both.
        QFETCH(QString, expected);
        // The locale never changes the digits.
        for (const char16_t *locale : {u"en", u"de", u"ar", u"hi", u"fa", u"bn"})
            QCOMPARE(formatMessage(u"{n}", QStringView(locale), {MessageArg(u"n", value)}), expected);
    }

    void missingAndUnknownPlaceholders()
    {
        // A translation may leave a placeholder out.
        QCOMPARE(formatMessage(u"Pontuação", u"pt_BR", {MessageArg(u"score", 10)}), QStringLiteral("Pontuação"));
        // A placeholder without a value stays as written.
        QCOMPARE(formatMessage(u"Every {day} at {time}", u"en", {MessageArg(u"day", QStringLiteral("Monday"))}),
                 QStringLiteral("Every Monday at {time}"));
        // An empty name, a name with spaces inside the braces and a brace that is never closed are
        // not placeholders. They are copied through with their braces, even at the end of the
        // pattern.
        QCOMPARE(formatMessage(u"{} and { spaced } and {unclosed", u"en", {}),
                 QStringLiteral("{} and { spaced } and {unclosed"));
        // A closing brace outside a placeholder is ordinary text to the formatter, though
        // validation() rejects this same pattern.
        QCOMPARE(formatMessage(u"a } b", u"en", {}), QStringLiteral("a } b"));
        // A plural block over a text value is not a plural.
        QCOMPARE(formatMessage(u"{t, plural, other{x}}", u"en", {MessageArg(u"t", QStringLiteral("y"))}),
                 QStringLiteral("{t, plural, other{x}}"));
    }

    // Each row is one choice of form. Some follow the language's own plural rule; the others fix
    // where the formatter departs from it: exact counts, missing forms and forms with a written
    // figure 1.
    void pluralSelection_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        const QString en = QStringLiteral("{count, plural, one{1 episode} other{{count} episodes}}");
        QTest::newRow("en 1") << "en" << en << qint64(1) << "1 episode";
        QTest::newRow("en 0") << "en" << en << qint64(0) << "0 episodes";
        // A count of -1 takes the other form. The one form here holds a fixed "1" and would lose
        // the sign.
        QTest::newRow("en -1") << "en" << en << qint64(-1) << "-1 episodes";
        // French counts 0 as singular. Its one form writes {count} and not a fixed figure, so it
        // can serve 0 and still read "0 épisode".
        const QString fr = QStringLiteral("{count, plural, one{{count} épisode} other{{count} épisodes}}");
        QTest::newRow("fr 0 takes one") << "fr" << fr << qint64(0) << "0 épisode";
        QTest::newRow("fr 2") << "fr" << fr << qint64(2) << "2 épisodes";
        // Japanese has no singular category, so its rule alone would give other for 1. The one
        // form is taken because the count is exactly 1.
        const QString ja = QStringLiteral("{count, plural, one{1 エピソード} other{{count} エピソード}}");
        QTest::newRow("ja 1 exact") << "ja" << ja << qint64(1) << "1 エピソード";
        QTest::newRow("ja 0") << "ja" << ja << qint64(0) << "0 エピソード";
        // Russian looks at the last digits: 21 ends in 1 and takes one, 22 ends in 2 and takes
        // few, 5 takes many. 11 also ends in 1 but belongs to many, so testing the last digit
        // alone is not enough.
        const QString ru = QStringLiteral("{count, plural, one{{count} эпизод} few{{count} эпизода} many{{count} эпизодов} other{{count} эпизода}}");
        QTest::newRow("ru 21") << "ru" << ru << qint64(21) << "21 эпизод";
        QTest::newRow("ru 22") << "ru" << ru << qint64(22) << "22 эпизода";
        QTest::newRow("ru 5") << "ru" << ru << qint64(5) << "5 эпизодов";
        QTest::newRow("ru 11") << "ru" << ru << qint64(11) << "11 эпизодов";
        // Arabic uses all six categories. The zero, one and two forms leave the number out; 3
        // falls in few (last two digits 3 to 10), 11 in many (11 to 99) and 100 in other.
        const QString ar = QStringLiteral("{count, plural, zero{لا توجد حلقات} one{حلقة واحدة} two{حلقتان} few{{count} حلقات} many{{count} حلقة} other{{count} حلقة}}");
        QTest::newRow("ar 0") << "ar" << ar << qint64(0) << "لا توجد حلقات";
        QTest::newRow("ar 2") << "ar" << ar << qint64(2) << "حلقتان";
        QTest::newRow("ar 3") << "ar" << ar << qint64(3) << "3 حلقات";
        QTest::newRow("ar 11") << "ar" << ar << qint64(11) << "11 حلقة";
        QTest::newRow("ar 100") << "ar" << ar << qint64(100) << "100 حلقة";
        // Exact 0 and 2 take their forms where the text has them, whatever the rule says.
        const QString zero = QStringLiteral("{count, plural, zero{none} one{one} two{pair} other{{count}}}");
        QTest::newRow("ja exact 0") << "ja" << zero << qint64(0) << "none";
        QTest::newRow("de exact 2") << "de" << zero << qint64(2) << "pair";
        // 10 is neither 0 nor 2, so the exact forms stay out of it and the German rule gives
        // other.
        QTest::newRow("de 10") << "de" << zero << qint64(10) << "10";
        // A missing two form falls back to few, then other.
        QTest::newRow("sl 102 two->few") << "sl" << QStringLiteral("{count, plural, one{a} few{f{count}} other{o}}") << qint64(102) << "f102";
        // Slovenian puts 102 in two because it ends in 02. The count is not exactly 2, so this is
        // the rule's category and not an exact match; with neither two nor few present, other is
        // used.
        QTest::newRow("sl 102 two->other") << "sl" << QStringLiteral("{count, plural, one{a} other{o{count}}}") << qint64(102) << "o102";
        // In Latvian the zero category also covers 10, 20 and 11 to 19. Such a form must therefore
        // write {count}, and cannot be treated as the text for 0 alone.
        QTest::newRow("lv 10 zero form") << "lv" << QStringLiteral("{count, plural, zero{{count} sezonu} one{{count} sezons} other{{count} sezonas}}") << qint64(10) << "10 sezonu";
        // "=N" takes exactly that count, before the category that also serves it.
        const QString lvExact = QStringLiteral("{count, plural, =0{katru} zero{{count} sezonu} one{{count} sezons} other{{count} sezonas}}");
        // Both =0 and zero fit a count of 0, and the exact form wins. The next two rows show that
        // its presence does not disturb the choice for 10 or 21.
        QTest::newRow("lv =0 over zero") << "lv" << lvExact << qint64(0) << "katru";
        QTest::newRow("lv 10 zero beside =0") << "lv" << lvExact << qint64(10) << "10 sezonu";
        QTest::newRow("lv 21 one beside =0") << "lv" << lvExact << qint64(21) << "21 sezons";
        // The English rule would give other for 3, so this shows that =N works for counts with no
        // category of their own.
        QTest::newRow("en =3") << "en" << QStringLiteral("{count, plural, =3{three} one{1} other{{count}}}") << qint64(3) << "three";
        // A one form that writes the figure 1 is kept for the count 1 only.
        const QString pt = QStringLiteral("{count, plural, one{1 episódio} other{{count} episódios}}");
        // Portuguese puts 0 in one, which would print "1 episódio" for no episodes. Because the
        // form writes the figure itself, the formatter goes on to other.
        QTest::newRow("pt 0 not 1") << "pt" << pt << qint64(0) << "0 episódios";
        QTest::newRow("pt 1") << "pt" << pt << qint64(1) << "1 episódio";
        // The Tagalog rule puts 21 in one as well, so without the same guard 21 episodes would
        // read as "1 episode".
        QTest::newRow("tl 21 not 1") << "tl" << QStringLiteral("{count, plural, one{1 episode} other{{count} na episode}}") << qint64(21) << "21 na episode";
        // Fixed words around the plural.
        QTest::newRow("around") << "en" << QStringLiteral("Show: {count, plural, one{1 item} other{{count} items}}!") << qint64(3) << "Show: 3 items!";
    }

    void pluralSelection()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        // The count goes in as an integer under the name "count", which each pattern in the table
        // has to use.
        QCOMPARE(formatMessage(pattern, locale, {MessageArg(u"count", count)}), expected);
    }

    void nestedArgumentsInForms()
    {
        const QString pattern = QStringLiteral("Last check {when}: {count, plural, zero{nothing new} one{1 episode queued} other{{count} episodes queued}}");
        // English has no zero category, so the count of 0 reaches this form as an exact match. The
        // plain placeholder before the block is filled in by the same call.
        QCOMPARE(formatMessage(pattern, u"en", {MessageArg(u"when", QStringLiteral("today")), MessageArg(u"count", 0)}),
                 QStringLiteral("Last check today: nothing new"));
        QCOMPARE(formatMessage(pattern, u"en", {MessageArg(u"when", QStringLiteral("today")), MessageArg(u"count", 4)}),
                 QStringLiteral("Last check today: 4 episodes queued"));
    }

    void validation_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "Hello" << true;
        QTest::newRow("placeholders") << "{name} has {count}" << true;
        QTest::newRow("plural") << "{count, plural, one{1 x} other{{count} x}}" << true;
        QTest::newRow("unknown placeholder") << "{nom}" << false;
        QTest::newRow("unmatched open") << "a {name" << false;
        QTest::newRow("unmatched close") << "a } b" << false;
        // A plural needs an argument declared as a number, and "name" is declared as text below.
        QTest::newRow("plural over text") << "{name, plural, other{x}}" << false;
        // The other form is required because it is the last fallback: a count of 5 would have no
        // text in this pattern.
        QTest::newRow("no other form") << "{count, plural, one{x}}" << false;
        QTest::newRow("bad category") << "{count, plural, single{x} other{y}}" << false;
        QTest::newRow("twice") << "{count, plural, one{x} one{y} other{z}}" << false;
        QTest::newRow("select") << "{name, select, a{x} other{y}}" << false;
        // The check goes down into the forms, so a misspelt placeholder is found even if that form
        // is rarely chosen.
        QTest::newRow("unknown inside form") << "{count, plural, other{{nope}}}" << false;
        QTest::newRow("exact form") << "{count, plural, =0{none} one{x} other{y}}" << true;
        QTest::newRow("exact twice") << "{count, plural, =0{a} =0{b} other{y}}" << false;
        QTest::newRow("exact without a count") << "{count, plural, ={a} other{y}}" << false;
        QTest::newRow("unknown inside exact form") << "{count, plural, =0{{nope}} other{y}}" << false;
        // An exact form does not stand in for other, since it covers one count only.
        QTest::newRow("exact alone") << "{count, plural, =0{a}}" << false;
    }

    void validation()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, valid);
        // The flag marks an argument as a number: "count" may drive a plural, "name" may not. Rows
        // may use these two names; any other counts as unknown.
        const MessageArgSpec args[] = {{QStringLiteral("name"), false}, {QStringLiteral("count"), true}};
        QString error;
        QCOMPARE(validateMessagePattern(pattern, args, &error), valid);
        // The error text has to be filled in exactly when the pattern is rejected, so a caller can
        // show it without checking for an empty reason.
        QCOMPARE(error.isEmpty(), valid);
    }

    // Letters that join (Arabic script, in which Persian and Urdu are written
    // too, Syriac, N'Ko, Mongolian, Adlam beyond the basic plane) take no
    // letter spacing; Hebrew, Latin, Cyrillic and Devanagari keep it.
    void joiningScripts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("joins");
        QTest::newRow("Persian") << QStringLiteral("ادامه گوش دادن") << true;
        // One joining word is enough for the whole text, so a scan must not settle its answer on
        // the Latin letters at the start.
        QTest::newRow("Arabic beside Latin") << QStringLiteral("Told Aloud \u0645\u062A\u0627\u0628\u0639\u0629") << true;
        QTest::newRow("Urdu") << QStringLiteral("ترتیبات") << true;
        QTest::newRow("Syriac") << QStringLiteral("\u0710\u0712") << true;
        // These letters take two UTF-16 units each. A scan over single QChar values would see only
        // surrogates and miss the script.
        QTest::newRow("Adlam") << QStringLiteral("\U0001E900\U0001E901") << true;
        QTest::newRow("Hebrew") << QStringLiteral("המשך האזנה") << false;
        QTest::newRow("Latin") << QStringLiteral("CONTINUE LISTENING") << false;
        QTest::newRow("Russian") << QStringLiteral("ПРОДОЛЖИТЬ") << false;
        QTest::newRow("Hindi") << QStringLiteral("सुनना जारी रखें") << false;
        QTest::newRow("empty") << QString() << false;
        // This is the first half of an Adlam letter with its second half absent. It must neither
        // count as joining nor make the scan read past the end.
        QTest::newRow("a lone surrogate") << QString(QChar(0xD83A)) << false;
    }

    void joiningScripts()
    {
        QFETCH(QString, text);
        QFETCH(bool, joins);
        QCOMPARE(joinsLetters(text), joins);
    }
};

TARVO_TEST_GUILESS_MAIN(FormatTest)
#include "test_l10n_format.moc"
