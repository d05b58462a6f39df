// The catalogue checks on small fixture catalogues: each faulty text is caught by
// its rule and by no other, and the sound twin of each passes.
#include "checks/catalogue_checks.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::l10n;

namespace {

// A sound base of six messages with no translations. Tests add texts, rules and locales to their
// own copy, so each row starts from the same state and a finding can be traced to what the row
// added.
CheckData fixtureCatalogue()
{
    CheckData data;
    // Each entry holds the key, its arguments with a flag telling whether the argument is a
    // number, and the English text. There is one plural message, two with a text value and three
    // plain ones.
    data.messages = {
        {u"greet"_qs, {{u"name"_qs, false}}, u"Hello {name}"_qs},
        {u"episodes"_qs, {{u"count"_qs, true}}, u"{count, plural, one{1 episode} other{{count} episodes}}"_qs},
        {u"save"_qs, {}, u"Save"_qs},
        {u"details"_qs, {}, u"Details"_qs},
        {u"play"_qs, {}, u"Play"_qs},
        {u"failed"_qs, {{u"error"_qs, false}}, u"Failed: {error}"_qs},
    };
    // The first list applies to all locales and the second to German alone. That is why "Details"
    // passes in German below while "Save" is reported as identical to English.
    data.sameWords = parseWordList("Jellyfin\nOK\n");
    data.localeSameWords.insert(u"de"_qs, parseWordList("Details\n"));
    // Marks play as a message with little room. The over-wide rows use this key for that reason;
    // the same long text under another key would not test the width rule.
    data.tight.insert(u"play"_qs, TightEntry{false});
    return data;
}

// Adds the texts, quoted texts and rules of a row's setup ({"texts": {locale: {key:
// text}}, "quoted": {...}, "rules": {...}}).
void applySetup(const QByteArray &json, CheckData *data)
{
    // Rows without a setup run on the bare fixture.
    if (json.isEmpty())
        return;
    const QJsonObject setup = QJsonDocument::fromJson(json).object();
    // Merges into what is already there: the locale's map is created on first use, and a key given
    // twice keeps the later text.
    const auto fill = [](const QJsonObject &locales, QHash<QString, QMap<QString, QString>> *into) {
        for (auto l = locales.begin(); l != locales.end(); ++l) {
            const QJsonObject texts = l.value().toObject();
            for (auto t = texts.begin(); t != texts.end(); ++t)
                (*into)[l.key()].insert(t.key(), t.value().toString());
        }
    };
    // An absent section reads as an empty object, so the loops do nothing and a setup may name
    // just the sections it needs.
    fill(setup.value(u"texts").toObject(), &data->texts);
    fill(setup.value(u"quoted").toObject(), &data->quoted);
    QString error;
    // The rules are turned back into bytes because parseRules() takes JSON text, which also sends
    // each row through the real parser. A setup without rules passes an empty object, and the
    // parser has to accept that.
    QVERIFY2(parseRules(QJsonDocument(setup.value(u"rules").toObject()).toJson(), data, &error), qPrintable(error));
}

} // namespace

// Most tests here follow one pattern: take the fixture, add to it, build a checker from the
// finished data and compare its findings. The checker is built last, after the data is complete.
class CatalogueChecksTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows come mostly in pairs, a text that breaks one rule and a close twin that breaks none.
    // When a rule is changed, both rows of a pair show whether it became too strict or too lax.
    void findings_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QString>("expected"); // the one rule that fails, empty when none
        // The lambda takes setup last so that rows without one can leave it out. The values are
        // still streamed in column order, with setup before expected, because Qt Test matches them
        // by position and type.
        const auto row = [](const char *name, const char *locale, const char *key, const QString &text,
                            const char *expected, const QByteArray &setup = {}) {
            QTest::newRow(name) << QString::fromLatin1(locale) << QString::fromLatin1(key) << text << setup
                                << QString::fromLatin1(expected);
        };
        row("dropped name", "de", "greet", u"Hallo"_qs, "placeholders");
        row("name kept", "de", "greet", u"Hallo {name}"_qs, "");
        // Russian needs few for counts such as 2 or 22. With that form absent the text is
        // incomplete, even though other is present.
        row("ru without few", "ru", "episodes",
            u"{count, plural, one{{count} эпизод} many{{count} эпизодов} other{{count} эпизода}}"_qs, "plural forms");
        row("ru complete", "ru", "episodes",
            u"{count, plural, one{{count} эпизод} few{{count} эпизода} many{{count} эпизодов} other{{count} эпизода}}"_qs,
            "");
        // German has no few category, so the form could not be chosen for any count and is
        // reported.
        row("few form in de", "de", "episodes",
            u"{count, plural, one{{count} Folge} few{{count} Folgen} other{{count} Folgen}}"_qs, "plural forms");
        // The words zero and two are accepted in German, where they are no plural categories, as
        // texts for exactly 0 and 2. The few form in the row above has no such reading.
        row("de exact zero and two", "de", "episodes",
            u"{count, plural, zero{Keine Folgen} one{1 Folge} two{Zwei Folgen} other{{count} Folgen}}"_qs, "");
        // French reaches many at whole millions, so a French text with just one and other is
        // incomplete.
        row("fr without many", "fr", "episodes", u"{count, plural, one{{count} épisode} other{{count} épisodes}}"_qs,
            "plural forms");
        row("fr with many", "fr", "episodes",
            u"{count, plural, one{{count} épisode} many{{count} d’épisodes} other{{count} épisodes}}"_qs, "");
        // Russian uses the one form for 21 and 31 too. A fixed "1 эпизод" would then be shown for
        // 21 episodes, so the form must contain {count}. The English text may state the digit, as
        // its one form serves 1 alone.
        row("ru one form with the digit", "ru", "episodes",
            u"{count, plural, one{1 эпизод} few{{count} эпизода} many{{count} эпизодов} other{{count} эпизода}}"_qs,
            "plural count");
        // The same text as above, now allowed by a rule for this key and locale. The next row
        // allows it in another way, by listing the text as quoted.
        row("ru one digit stated", "ru", "episodes",
            u"{count, plural, one{1 эпизод} few{{count} эпизода} many{{count} эпизодов} other{{count} эпизода}}"_qs, "",
            R"({"rules": {"texts": [{"key": "episodes", "locale": "ru", "digit": true}]}})");
        row("quoted one form with the digit", "ru", "episodes",
            u"{count, plural, one{1 эпизод} few{{count} эпизода} many{{count} эпизодов} other{{count} эпизода}}"_qs, "",
            R"({"quoted": {"ru": {"episodes": "{count, plural, one{1 эпизод} few{{count} эпизода} many{{count} эпизодов} other{{count} эпизода}}"}}})");
        // The Latvian zero form also serves 10 to 20, so "Nav epizožu", which shows no number,
        // would appear for 10 episodes.
        row("lv zero form without the count", "lv", "episodes",
            u"{count, plural, zero{Nav epizožu} one{{count} epizode} other{{count} epizodes}}"_qs, "plural count");
        // Here =0 takes the count 0 by itself, and the zero form with its number is left for
        // counts such as 10.
        row("lv exact zero beside a zero form with the count", "lv", "episodes",
            u"{count, plural, =0{Nav epizožu} zero{{count} epizožu} one{{count} epizode} other{{count} epizodes}}"_qs, "");
        // The exact case covers 0 alone. Counts such as 10 still need the zero form, so leaving it
        // out is reported as a missing form.
        row("lv exact zero is not the zero category", "lv", "episodes",
            u"{count, plural, =0{Nav epizožu} one{{count} epizode} other{{count} epizodes}}"_qs, "plural forms");
        row("de equal to English", "de", "save", u"Save"_qs, "identity");
        row("de word the language shares", "de", "details", u"Details"_qs, "");
        row("English text stated for the locale", "de", "save", u"Save"_qs, "",
            R"({"rules": {"texts": [{"key": "save", "locale": "de", "english": true}]}})");
        // States that save reads in English in all locales but Serbian. The next three rows use it
        // for a text of its own, for the English text and for the excepted locale.
        const QByteArray englishEverywhere =
            R"({"rules": {"texts": [{"key": "save", "locales": "all", "except": ["sr"], "english": true}]}})";
        row("own text where every locale shows English", "fr", "save", u"Enregistrer"_qs, "stated", englishEverywhere);
        row("English where every locale shows it", "fr", "save", u"Save"_qs, "", englishEverywhere);
        row("excepted locale with its own text", "sr", "save", u"Сачувај"_qs, "", englishEverywhere);
        // The text added by the row is sound; the finding comes from another key. pt_PT has no
        // text for save, so it would show "Guardar" from pt where the rule demands English.
        row("regional falling back to its language's own text", "pt_PT", "details", u"Detalhes"_qs, "stated",
            R"({"texts": {"pt": {"save": "Guardar"}},
                "rules": {"texts": [{"key": "save", "locales": "all", "english": true}]}})");
        // An explicit English text in pt_PT hides the one from pt and satisfies the rule. Being
        // equal to English is no identity finding here, because the rule asks for it.
        row("regional showing English over its language's text", "pt_PT", "save", u"Save"_qs, "",
            R"({"texts": {"pt": {"save": "Guardar"}},
                "rules": {"texts": [{"key": "save", "locales": "all", "english": true}]}})");
        // A quoted text takes precedence over the rule that all locales show English.
        row("quoted text kept where every locale shows English", "fr", "save", u"Sauver"_qs, "",
            R"({"quoted": {"fr": {"save": "Sauver"}},
                "rules": {"texts": [{"key": "save", "locales": "all", "english": true}]}})");
        row("own text where the locale shows English", "de", "save", u"Speichern"_qs, "stated",
            R"({"rules": {"texts": [{"key": "save", "locale": "de", "english": true}]}})");
        // A quoted text must match to the character, so an ordinary blank in place of U+00A0
        // counts as a change. Within the raw string the escape is left to the JSON parser; in the
        // plain literal of the next row the compiler resolves it.
        row("quoted no-break space turned into a blank", "fr", "failed", u"Échec : {error}"_qs, "quoted",
            QStringLiteral(R"({"quoted": {"fr": {"failed": "Échec\u00a0: {error}"}}})").toUtf8());
        row("quoted no-break space kept", "fr", "failed", u"Échec\u00a0: {error}"_qs, "",
            QStringLiteral(R"({"quoted": {"fr": {"failed": "Échec\u00a0: {error}"}}})").toUtf8());
        // The list is marked complete and names play alone, so a text for save is one too many.
        // The setup supplies the declared play, which leaves save as the sole deviation.
        row("undeclared override where the list is complete", "en_GB", "save", u"Save it"_qs, "regional",
            R"({"rules": {"regional": [{"locale": "en_GB", "overrides": ["play"], "complete": true}]},
                "texts": {"en_GB": {"play": "Play it"}}})");
        row("declared override", "en_GB", "save", u"Save it"_qs, "",
            R"({"rules": {"regional": [{"locale": "en_GB", "overrides": ["save"], "complete": true}]}})");
        // Both regions differ from es, and that is allowed. What is reported is that es_AR differs
        // from es_MX for a key where the two are stated to be equal.
        row("es_AR differing from es_MX where stated equal", "es_AR", "save", u"Guardá"_qs, "regional",
            R"({"texts": {"es": {"save": "Guardar"}, "es_MX": {"save": "Guardar cambios"}},
                "rules": {"sameAs": [{"locale": "es_AR", "as": "es_MX", "keys": ["save"]}]}})");
        row("es_AR equal to es_MX", "es_AR", "save", u"Guardar cambios"_qs, "",
            R"({"texts": {"es": {"save": "Guardar"}, "es_MX": {"save": "Guardar cambios"}},
                "rules": {"sameAs": [{"locale": "es_AR", "as": "es_MX", "keys": ["save"]}]}})");
        row("Latin-only ru text", "ru", "save", u"Sohranit"_qs, "script");
        // Apart from the value, this text is one Latin word from the shared list. It passes in a
        // Cyrillic locale, while the Latin-only text above does not.
        row("ru name from the allow-list", "ru", "greet", u"Jellyfin {name}"_qs, "");
        row("over-wide button label", "de", "play", u"Wiedergabe aller ausgewählten Medien starten"_qs, "width");
        // Nine letters against the four of "Play" still pass, so a label may be longer than the
        // English one to some extent.
        row("short label under eight characters", "de", "play", u"Abspielen"_qs, "");
        row("quoted over-wide label", "de", "play", u"Wiedergabe aller ausgewählten Medien starten"_qs, "",
            R"({"quoted": {"de": {"play": "Wiedergabe aller ausgewählten Medien starten"}}})");
        // The first strongly directional character sets the direction of a line. Opening with a
        // Latin word would lay out the Hebrew text from left to right.
        row("he opening with a Latin word", "he", "greet", u"Jellyfin שלום {name}"_qs, "direction");
        // The value may begin with a Latin letter at run time, so opening with a placeholder is
        // reported as well.
        row("he opening with a value", "he", "greet", u"{name} שלום"_qs, "direction");
        // U+200F is an invisible right-to-left mark. Standing first, it settles the direction
        // before the Latin word comes.
        row("he with RLM", "he", "greet", u"\u200fJellyfin שלום {name}"_qs, "");
        // U+2068 opens an isolate that U+2069 must close; left open, it would reach past the
        // value.
        row("unpaired isolate", "he", "greet", u"שלום \u2068{name}"_qs, "direction");
        row("paired isolate", "he", "greet", u"שלום \u2068{name}\u2069"_qs, "");
        // This embedding is properly closed and is reported all the same. Values are to be set
        // apart with isolates, as in the row above.
        row("embedding", "ar", "greet", u"مرحبا \u202b{name}\u202c"_qs, "direction");
        row("stated order", "de", "greet", u"Hallo {name}"_qs, "",
            R"({"rules": {"texts": [{"key": "greet", "locale": "de", "order": ["name"], "requires": ["Hallo"]}]}})");
        row("stated word missing", "de", "greet", u"Servus {name}"_qs, "stated",
            R"({"rules": {"texts": [{"key": "greet", "locale": "de", "requires": ["Hallo"]}]}})");
        row("stated lower-case start", "de", "save", u"Speichern"_qs, "stated",
            R"({"rules": {"texts": [{"key": "save", "locale": "de", "lowercaseStart": true}]}})");
        // The rule demands three forms although the English text has no plural. A plain "Spremi"
        // offers none of them.
        row("stated forms where English has none", "hr", "save", u"Spremi"_qs, "plural forms",
            R"({"rules": {"texts": [{"key": "save", "locale": "hr", "forms": ["one", "few", "other"]}]}})");
    }

    // The row's text goes in after the setup, so it replaces a setup text for the same locale and
    // key. The checker then goes over the whole locale, and a finding on another key counts too.
    void findings()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QByteArray, setup);
        QFETCH(QString, expected);
        CheckData data = fixtureCatalogue();
        applySetup(setup, &data);
        data.texts[locale].insert(key, text);
        // The font is needed to measure labels for the width rows. It comes from the running
        // application, which therefore has to be a QGuiApplication.
        const CatalogueChecker checker(data, QGuiApplication::font());
        QStringList failed;
        QStringList details;
        for (const CheckFinding &finding : checker.checkLocale(locale)) {
            // Findings that merely report, such as a missing glossary term, do not decide a row.
            if (!CatalogueChecker::isFailure(finding))
                continue;
            const QString rule = checkRuleName(finding.rule);
            // A rule counts once however many texts or forms break it, because the rows name rules
            // and not the number of findings.
            if (!failed.contains(rule))
                failed.append(rule);
            details.append(finding.key + QStringLiteral(": ") + rule + QStringLiteral(": ") + finding.detail);
        }
        // An empty expectation has to become an empty list. A list holding one empty string would
        // not equal the empty list of a row without failures.
        const QStringList wanted = expected.isEmpty() ? QStringList() : QStringList{expected};
        // The lists must be equal, so a second broken rule fails the row just as a missing one
        // does. The details show key, rule and reason of each failure.
        QVERIFY2(failed == wanted, qPrintable(details.join(QStringLiteral("; "))));
    }

    // A complete locale lacking a text is named with the message: one of its
    // own, else a rule stating the English text; a regional complete locale
    // lacks only the overrides it declares; an incomplete locale lacks nothing
    // but the messages it is listed to translate.
    void completeLocaleLacksAText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QStringList>("lacking");
        // Translates five of the six messages, so play is the single gap.
        const QByteArray germanButPlay =
            R"({"texts": {"de": {"greet": "Hallo {name}", "episodes": "{count, plural, one{1 Folge} other{{count} Folgen}}",
                                 "save": "Speichern", "details": "Details", "failed": "Fehler: {error}"}}})";
        QTest::newRow("complete without a text") << "de" << germanButPlay << QStringList{u"play"_qs};
        QTest::newRow("stated English instead")
            << "de"
            << QByteArray(R"({"texts": {"de": {"greet": "Hallo {name}", "episodes": "{count, plural, one{1 Folge} other{{count} Folgen}}",
                                    "save": "Speichern", "details": "Details", "failed": "Fehler: {error}"}},
                   "rules": {"texts": [{"key": "play", "locales": "all", "english": true}]}})")
            << QStringList{};
        // nl is not among the complete locales set in the test, so the five messages it lacks are
        // not reported.
        QTest::newRow("incomplete locale") << "nl" << QByteArray(R"({"texts": {"nl": {"save": "Opslaan"}}})") << QStringList{};
        // A message every locale shows in English but the listed ones: each
        // listed locale has a text, its own or its language's.
        const QByteArray onlySomeTranslate =
            R"("rules": {"texts": [{"key": "play", "locales": "all", "except": ["de", "pt_BR"], "english": true,
                                    "translatedOnlyIn": true}]})";
        // The rules fragment has no braces of its own; each row adds them together with its texts.
        // pt_BR is listed as a translator of play but has neither its own text nor one from pt, so
        // play is lacking.
        QTest::newRow("listed translator showing the English text")
            << "pt_BR" << QByteArray("{" + onlySomeTranslate + R"(, "texts": {"pt_BR": {"save": "Salvar"}}})")
            << QStringList{u"play"_qs};
        // The text of pt is enough for pt_BR, since that is what the region would show.
        QTest::newRow("listed translator with its language's text")
            << "pt_BR" << QByteArray("{" + onlySomeTranslate + R"(, "texts": {"pt": {"play": "Reproduzir"}}})")
            << QStringList{};
        QTest::newRow("listed translator with a text of its own")
            << "pt_BR" << QByteArray("{" + onlySomeTranslate + R"(, "texts": {"pt_BR": {"play": "Reproduzir"}}})")
            << QStringList{};
        // Without translatedOnlyIn, the exception merely permits a text of its own. The English
        // text in pt_BR is then no gap, in contrast to the first row with the listed translators.
        QTest::newRow("excepted from English, not a translated-only list")
            << "pt_BR"
            << QByteArray(R"({"rules": {"texts": [{"key": "play", "locales": "all", "except": ["pt_BR"], "english": true}]},
                   "texts": {"pt_BR": {"save": "Salvar"}}})")
            << QStringList{};
        QTest::newRow("a locale not listed shows the English text")
            << "nl" << QByteArray("{" + onlySomeTranslate + R"(, "texts": {"nl": {"save": "Opslaan"}}})")
            << QStringList{};
        // en_GB counts as complete, yet only play is lacking. The messages it does not declare as
        // overrides come from en.
        QTest::newRow("regional lacking a declared override")
            << "en_GB"
            << QByteArray(R"({"rules": {"regional": [{"locale": "en_GB", "overrides": ["save", "play"]}]},
                   "texts": {"en_GB": {"save": "Save it"}}})")
            << QStringList{u"play"_qs};
    }
    void completeLocaleLacksAText()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, setup);
        QFETCH(QStringList, lacking);
        CheckData data = fixtureCatalogue();
        // Decides which locales must have all their texts. German and British English rows depend
        // on this list, and nl and pt_BR rows on not being in it.
        data.completeLocales = {u"en"_qs, u"de"_qs, u"en_GB"_qs};
        applySetup(setup, &data);
        const CatalogueChecker checker(data);
        QStringList found;
        for (const CheckFinding &finding : checker.checkLocale(locale)) {
            // Other rules are ignored here, so the texts in the setups need not satisfy them. A
            // missing text has to count as a failure, not just as a report.
            if (finding.rule == CheckRule::Missing) {
                QVERIFY(CatalogueChecker::isFailure(finding));
                found.append(finding.key);
            }
        }
        QCOMPARE(found, lacking);
    }

    // A term of the language's glossary missing from a text is reported, and fails
    // nothing.
    void glossaryReportsOnly()
    {
        CheckData data = fixtureCatalogue();
        // The term accepts either German word. "Teil" is neither of them, so the text below is
        // reported.
        data.glossary[u"de"_qs].append({u"episode"_qs, {u"Folge"_qs, u"Episode"_qs}});
        data.texts[u"de"_qs].insert(u"episodes"_qs, u"{count, plural, one{1 Teil} other{{count} Teile}}"_qs);
        const CatalogueChecker checker(data);
        const QList<CheckFinding> findings = checker.checkLocale(u"de"_qs);
        // One finding is expected for the message, not one for each plural form. The check also
        // guards front() below, since a failed QCOMPARE leaves the slot.
        QCOMPARE(findings.size(), 1);
        QCOMPARE(findings.front().rule, CheckRule::Glossary);
        QVERIFY(!CatalogueChecker::isFailure(findings.front()));
        data.texts[u"de"_qs].insert(u"episodes"_qs, u"{count, plural, one{1 Folge} other{{count} Folgen}}"_qs);
        // A fresh checker for the changed data. "Folge" in one form and "Folgen" in the other
        // satisfy the glossary, and no other rule objects.
        QVERIFY(CatalogueChecker(data).checkLocale(u"de"_qs).isEmpty());
    }

    // Faulty check data stops with its fault named instead of checking less.
    void faultyData_data()
    {
        // The second column holds the start of the message, not all of it, so text that follows,
        // such as a JSON parser's own explanation, may vary.
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QString>("fault");
        QTest::newRow("not JSON") << QByteArray("{\"texts\": [") << u"rules: "_qs;
        // Valid JSON of the wrong shape gets its own message, separate from text that does not
        // parse.
        QTest::newRow("not an object") << QByteArray("[]") << u"rules: not an object"_qs;
        QTest::newRow("record without a locale") << QByteArray(R"({"texts": [{"key": "save", "english": true}]})")
                                                 << u"rules: a text record without key or locale"_qs;
        // The message names both the key and the unknown locale, so a mistyped exception can be
        // found in a long list of rules.
        QTest::newRow("unknown locale excepted")
            << QByteArray(R"({"texts": [{"key": "save", "locales": "all", "except": ["xx"], "english": true}]})")
            << u"rules: save excepts the unknown locale xx"_qs;
        // An exception makes sense beside "all". With an explicit list of locales it is refused,
        // as the locale could simply be left out of the list.
        QTest::newRow("except without all locales")
            << QByteArray(R"({"texts": [{"key": "save", "locales": ["de"], "except": ["fr"], "english": true}]})")
            << u"rules: save has \"except\""_qs;
    }

    void faultyData()
    {
        QFETCH(QByteArray, rules);
        QFETCH(QString, fault);
        CheckData data = fixtureCatalogue();
        QString error;
        QVERIFY(!parseRules(rules, &data, &error));
        QVERIFY2(error.startsWith(fault), qPrintable(error));
    }

    // The error must contain the path, so a run started in the wrong place shows where it looked.
    void missingFolder()
    {
        CheckData data;
        QString error;
        QVERIFY(!loadCheckData(u"/nonexistent/l10n"_qs, &data, &error));
        QVERIFY2(error.contains(u"/nonexistent/l10n"_qs), qPrintable(error));
    }

    // ICU 72's whole-count categories, which the plural rule expects.
    void reachedCategories_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("en") << u"en"_qs << QStringList{u"one"_qs, u"other"_qs};
        // The many form of French starts to matter at 1,000,000, so looking at small counts alone
        // would miss it.
        QTest::newRow("fr reaches many at a million") << u"fr"_qs << QStringList{u"one"_qs, u"many"_qs, u"other"_qs};
        // Whole numbers in Polish are one, few or many; other is left to fractions. A text for
        // whole counts can therefore do without it as far as this set goes.
        QTest::newRow("pl never reaches other") << u"pl"_qs << QStringList{u"one"_qs, u"few"_qs, u"many"_qs};
        QTest::newRow("ar") << u"ar"_qs
                            << QStringList{u"zero"_qs, u"one"_qs, u"two"_qs, u"few"_qs, u"many"_qs, u"other"_qs};
        QTest::newRow("ja") << u"ja"_qs << QStringList{u"other"_qs};
    }

    void reachedCategories()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, categories);
        const CheckData data = fixtureCatalogue();
        const CatalogueChecker checker(data);
        // A bit mask in which bit c stands for the plural category with the value c.
        const unsigned reached = checker.reachedCategories(locale);
        QStringList names;
        // Names are collected in the order of the category values, so rows must list them from
        // zero to other in that order or the comparison fails.
        for (int c = 0; c < kPluralCategoryCount; ++c) {
            if (reached & (1u << c))
                names.append(pluralCategoryName(PluralCategory(c)).toString());
        }
        QCOMPARE(names, categories);
    }
};

// The tests run under a QGuiApplication because findings() asks it for the font.
TARVO_TEST_REGISTER(CatalogueChecksTest, &::tarvo::test::makeTestApp<QGuiApplication>)
#include "test_l10n_checks.moc"
