// Locale lookup: the script, country and language rules, deprecated codes, the
// language override and the English answer for an unsupported language.
#include "l10n/app_localizations.h"

#include <QLocale>
#include "test_registry.h"

using namespace tarvo;

// Tags are taken through parsing, normalising and lookup, and the language setting and system
// locale through the choice built on top of them. Most slots pass their input in directly;
// processOverride() is the exception, since it changes the setting for the whole process and has
// to put it back.
class LookupTest : public QObject
{
    Q_OBJECT

private slots:
    void supportedLocales()
    {
        const QStringList &all = AppLocalizations::supportedLocales();
        // These figures and positions are fixed on purpose: adding or removing a locale means
        // updating them here. There are fewer languages than locales because regional forms such
        // as en and en_GB share one.
        QCOMPARE(all.size(), 68);
        QCOMPARE(all.first(), QStringLiteral("af"));
        QCOMPARE(all.at(12), QStringLiteral("en_GB"));
        QCOMPARE(all.last(), QStringLiteral("zh_Hant"));
        QCOMPARE(AppLocalizations::supportedLanguages().size(), 58);
        // The list and the lookup by index must keep the same order, or an index taken from one
        // would name another locale in the other.
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(appLocalizationsForLocaleIndex(i).localeName(), all[i]);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zh-Hant-TW") << "zh" << "Hant" << "TW" << "zh_Hant";
        QTest::newRow("zh-Hant") << "zh" << "Hant" << "" << "zh_Hant";
        // The script decides before the country: Hant gives zh_Hant even with CN.
        QTest::newRow("zh-Hant-CN") << "zh" << "Hant" << "CN" << "zh_Hant";
        // Without a script the country does not imply one, so TW alone ends at the plain language
        // entry.
        QTest::newRow("zh-TW") << "zh" << "" << "TW" << "zh";
        QTest::newRow("zh-Hans-CN") << "zh" << "Hans" << "CN" << "zh";
        QTest::newRow("en") << "en" << "" << "" << "en";
        QTest::newRow("en-US") << "en" << "" << "US" << "en";
        QTest::newRow("en-GB") << "en" << "" << "GB" << "en_GB";
        // A country with no entry of its own is dropped and the language answers, as for es-CO,
        // pt-AO and yue-MO below.
        QTest::newRow("en-AU") << "en" << "" << "AU" << "en";
        QTest::newRow("es-ES") << "es" << "" << "ES" << "es";
        QTest::newRow("es-CO") << "es" << "" << "CO" << "es";
        QTest::newRow("es-419") << "es" << "" << "419" << "es_419";
        QTest::newRow("es-AR") << "es" << "" << "AR" << "es_AR";
        QTest::newRow("es-DO") << "es" << "" << "DO" << "es_DO";
        QTest::newRow("es-MX") << "es" << "" << "MX" << "es_MX";
        QTest::newRow("pt") << "pt" << "" << "" << "pt";
        QTest::newRow("pt-BR") << "pt" << "" << "BR" << "pt_BR";
        QTest::newRow("pt-PT") << "pt" << "" << "PT" << "pt_PT";
        QTest::newRow("pt-AO") << "pt" << "" << "AO" << "pt";
        QTest::newRow("yue-CN") << "yue" << "" << "CN" << "yue_CN";
        QTest::newRow("yue-HK") << "yue" << "" << "HK" << "yue_HK";
        QTest::newRow("yue-MO") << "yue" << "" << "MO" << "yue";
        QTest::newRow("de-AT") << "de" << "" << "AT" << "de";
        // A script with no entry of its own does not make the tag unsupported; it falls back to
        // the language.
        QTest::newRow("sr-Latn") << "sr" << "Latn" << "" << "sr";
        // The old language code is replaced before the search, so "in" finds the entry for id.
        QTest::newRow("in-ID deprecated") << "in" << "" << "ID" << "id";
        QTest::newRow("iw deprecated") << "iw" << "" << "" << "he";
        QTest::newRow("iw-IL deprecated") << "iw" << "" << "IL" << "he";
        QTest::newRow("mo deprecated") << "mo" << "" << "" << "ro";
        // An unmatched script must not stop the search early, or this tag would end at en instead
        // of en_GB.
        QTest::newRow("en-GB script ignored") << "en" << "Latn" << "GB" << "en_GB";
    }

    void lookup()
    {
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, country);
        QFETCH(QString, expected);
        // The tag is built from its fields and not parsed, so a failure here points to the lookup
        // and not to LocaleTag::parse().
        const LocaleTag tag{language, script, country};
        QVERIFY(AppLocalizations::isSupported(tag));
        QCOMPARE(lookupAppLocalizations(tag).localeName(), expected);
    }

    void unsupported_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("no") << "no";
        QTest::newRow("nn") << "nn";
        // No related language is tried for a code that is not in the list.
        QTest::newRow("fil") << "fil";
        // The code is normalised to yi first, and that is still unsupported, so the error below
        // has to name yi and not ji.
        QTest::newRow("ji deprecated to yi") << "ji";
        QTest::newRow("xx") << "xx";
        QTest::newRow("empty") << "";
    }

    void unsupported()
    {
        QFETCH(QString, tag);
        const LocaleTag locale = LocaleTag::parse(tag);
        // The three ways of asking must agree: isSupported() says no, the try form returns nothing
        // and the plain form throws.
        QVERIFY(!AppLocalizations::isSupported(locale));
        QVERIFY(!tryLookupAppLocalizations(locale).has_value());
        try {
            lookupAppLocalizations(locale);
            // Reached only if nothing was thrown; QFAIL then records the failure and leaves the
            // slot.
            QFAIL("no error raised");
        } catch (const UnsupportedLocaleError &e) {
            const QString message = QString::fromStdString(e.what());
            // Only the start of the message is compared, so the wording after it may change
            // freely. The locale named is the normalised one.
            QVERIFY2(message.startsWith(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". ").arg(locale.normalized().toString())),
                     qPrintable(message));
        }
        // Code outside the UI gets English instead.
        QCOMPARE(currentAppLocalizations(QStringLiteral("system"), QLocale(QLocale::NorwegianNynorsk)).localeName(),
                 QStringLiteral("en"));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("country");
        QTest::newRow("plain") << "de" << "de" << "" << "";
        QTest::newRow("underscore") << "en_GB" << "en" << "" << "GB";
        QTest::newRow("dash") << "pt-BR" << "pt" << "" << "BR";
        QTest::newRow("script") << "zh-Hant" << "zh" << "Hant" << "";
        QTest::newRow("script and region") << "zh_Hant_TW" << "zh" << "Hant" << "TW";
        // Three digits in the region position count as a country, just as two letters do.
        QTest::newRow("numeric region") << "es-419" << "es" << "" << "419";
        // Parts after the region are dropped, leaving ca and ES.
        QTest::newRow("variant ignored") << "ca-ES-valencia" << "ca" << "" << "ES";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, country);
        const LocaleTag tag = LocaleTag::parse(text);
        QCOMPARE(tag.language, language);
        QCOMPARE(tag.script, script);
        QCOMPARE(tag.country, country);
    }

    void deprecatedRegions()
    {
        // Retired country codes are replaced by their successors through normalized(), as DD by DE
        // here and ZR by CD below.
        QCOMPARE(LocaleTag::parse(u"de-DD").normalized().country, QStringLiteral("DE"));
        QCOMPARE(LocaleTag::parse(u"my-BU").normalized().country, QStringLiteral("MM"));
        QCOMPARE(LocaleTag::parse(u"fr-FX").normalized().country, QStringLiteral("FR"));
        QCOMPARE(LocaleTag::parse(u"sw-ZR").normalized().country, QStringLiteral("CD"));
    }

    void languageOverride_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // empty: no override
        QTest::newRow("system") << "system" << "";
        // Dash and underscore are both accepted, and the resulting locale name uses the
        // underscore.
        QTest::newRow("dash form") << "pt-BR" << "pt_BR";
        QTest::newRow("underscore form") << "pt_BR" << "pt_BR";
        QTest::newRow("script dash") << "zh-Hant" << "zh_Hant";
        QTest::newRow("script underscore") << "zh_Hant" << "zh_Hant";
        QTest::newRow("region number") << "es-419" << "es_419";
        QTest::newRow("language") << "de" << "de";
        // The setting is matched by case, so this value counts as no override at all.
        QTest::newRow("wrong case") << "PT_br" << "";
        // Lookup would reduce en-US to en, but an override must name a listed locale itself; no
        // region is dropped to find one.
        QTest::newRow("not in the list") << "en-US" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("garbage") << "klingon" << "";
    }

    void languageOverride()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const std::optional<LocaleTag> tag = overrideLocale(value);
        QCOMPARE(tag.has_value(), !expected.isEmpty());
        // With an override the system locale does not matter; without one it decides.
        const QLocale system(QLocale::Japanese, QLocale::Japan);
        // Japanese is not the expected result of any row, so "ja" here can only have come from the
        // system locale.
        const QString chosen = currentAppLocalizations(value, system).localeName();
        QCOMPARE(chosen, expected.isEmpty() ? QStringLiteral("ja") : expected);
    }

    void processOverride()
    {
        // The namespace is needed because this class has a slot of the same name, which would be
        // found first. The check also expects that no earlier slot has left another value behind.
        QCOMPARE(tarvo::languageOverride(), QStringLiteral("system"));
        setLanguageOverride(QStringLiteral("fr"));
        QCOMPARE(currentAppLocalizations().localeName(), QStringLiteral("fr"));
        setLanguageOverride(QStringLiteral("en_GB"));
        QCOMPARE(currentAppLocalizations().localeName(), QStringLiteral("en_GB"));
        // Puts the starting value back for whatever runs later in the process.
        setLanguageOverride(QStringLiteral("system"));
        // The system locale depends on the machine, so the result is compared with the explicit
        // call and not with a fixed name.
        QCOMPARE(currentAppLocalizations().localeName(),
                 currentAppLocalizations(QStringLiteral("system"), QLocale::system()).localeName());
    }

    void systemLocales_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "de";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en_GB";
        QTest::newRow("es_MX") << QLocale(QLocale::Spanish, QLocale::Mexico) << "es_MX";
        // Qt's Latin America territory has to arrive as the region 419 for this to match.
        QTest::newRow("es_419") << QLocale(QLocale::Spanish, QLocale::LatinAmerica) << "es_419";
        // The script Qt implies for the territory is not the locale's own:
        // zh_TW and zh_HK take the language rule.
        QTest::newRow("zh_TW") << QLocale(QStringLiteral("zh_TW")) << "zh";
        QTest::newRow("zh_HK") << QLocale(QLocale::Chinese, QLocale::HongKong) << "zh";
        // The script is given explicitly and is not the usual one for Serbia, yet with no entry
        // for it the language still answers.
        QTest::newRow("sr_Latn_RS, script not implied") << QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)
                                                        << "sr";
        QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << "zh";
        QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << "pt_BR";
        QTest::newRow("pt_AO") << QLocale(QLocale::Portuguese, QLocale::Angola) << "pt";
        QTest::newRow("sr_RS") << QLocale(QLocale::Serbian, QLocale::Serbia) << "sr";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "en";
        QTest::newRow("unsupported nn_NO gives English") << QLocale(QLocale::NorwegianNynorsk, QLocale::Norway) << "en";
        QTest::newRow("yue_HK") << QLocale(QLocale::Cantonese, QLocale::HongKong) << "yue_HK";
        // The C locale names no real language, so it ends at English like an unsupported one.
        QTest::newRow("C") << QLocale::c() << "en";
    }

    void systemLocales()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, expected);
        // The value "system" means no override, which leaves the choice to the QLocale from the
        // row.
        QCOMPARE(currentAppLocalizations(QStringLiteral("system"), system).localeName(), expected);
    }
};

TARVO_TEST_GUILESS_MAIN(LookupTest)
#include "test_l10n_lookup.moc"
