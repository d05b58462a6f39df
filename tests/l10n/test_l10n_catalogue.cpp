// The compiled-in catalogue: every message in every locale, regional fall-through,
// a sample of messages with values and plurals per message group, and QML access.
#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"

#include <QQmlComponent>
#include <qml_singletons/qml_singletons.h>
#include <QQmlEngine>
#include "test_registry.h"
#include <QtQml/qqmlextensionplugin.h>

// References the plugin class of the statically linked QML module so that the linker keeps it.
// Without it the import TarvoTV.L10n in the QML tests below could fail to resolve in a static
// build.
Q_IMPORT_QML_PLUGIN(TarvoTV_L10nPlugin)

using namespace tarvo;

namespace {

// Takes the same route as a locale tag given at run time: the name is parsed into a tag, then the
// tag is looked up. A regional name such as es_AR therefore goes through the fall-through rules as
// well. Names are plain ASCII, which Latin-1 covers.
AppLocalizations l10n(const char *name)
{
    return lookupAppLocalizations(LocaleTag::parse(QString::fromLatin1(name)));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for its namesake. The slots share no fields: each looks up its own catalogue, so their order
// does not matter.
class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    // Walks locale indexes and message ids, formats each pair with made-up values and stops at the
    // first text that is empty or still holds a brace. The values come from the argument metadata,
    // so a new message is covered without touching this test.
    void everyMessageInEveryLocale()
    {
        const int count = AppLocalizations::messageCount();
        // The floor keeps the loops below from passing on an empty or truncated catalogue, where
        // they would have little or nothing to check.
        QVERIFY(count > 3000);
        for (int locale = 0; locale < AppLocalizations::supportedLocales().size(); ++locale) {
            // Going by index reaches each supported locale directly, so tag parsing and lookup
            // play no part in this test.
            const AppLocalizations catalogue = appLocalizationsForLocaleIndex(locale);
            for (int id = 0; id < count; ++id) {
                // One value per declared argument, in declared order: a message taking a text and
                // a number gets "v" and 7. Neither value contains a brace, so a brace found in the
                // result comes from the message and not from what was put in.
                QVariantList values;
                for (int a = 0; a < AppLocalizations::messageArgumentNames(id).size(); ++a)
                    values.append(AppLocalizations::messageArgumentIsNumber(id, a) ? QVariant(7) : QVariant(QStringLiteral("v")));
                const QString text = catalogue.formatById(id, values);
                // QFAIL returns from the slot, so the first fault ends the whole walk. The failure
                // text carries locale and key, because the loop indexes alone would not tell which
                // text to look at.
                if (text.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("%1 has no text for %2").arg(catalogue.localeName(), AppLocalizations::messageKey(id))));
                // Every value found its place: nothing left in braces.
                if (text.contains(u'{') && !AppLocalizations::messageKey(id).isEmpty())
                    QFAIL(qPrintable(QStringLiteral("%1 %2 left a placeholder: %3").arg(catalogue.localeName(), AppLocalizations::messageKey(id), text)));
            }
        }
    }

    // Pins the mapping between keys and ids in both directions, which the lookups by key in the
    // other tests rest on.
    void keysAndIds()
    {
        // Id 0 belongs to "ok", so zero is a valid id and the unknown key below answers -1. Code
        // testing an id must compare with >= 0, not treat zero as absent.
        QCOMPARE(AppLocalizations::messageId(u"ok"), 0);
        QCOMPARE(AppLocalizations::messageKey(0), QStringLiteral("ok"));
        QCOMPARE(AppLocalizations::messageId(u"noSuchMessage"), -1);
        const int id = AppLocalizations::messageId(u"adminTaskTriggerWeekly");
        // The names stand in the order in which values are passed: day, then time. The generated
        // member adminTaskTriggerWeekly takes "Monday" and "3:00 AM" in that same order further
        // down.
        QCOMPARE(AppLocalizations::messageArgumentNames(id), QStringList({QStringLiteral("day"), QStringLiteral("time")}));
        // Keys that are C++ keywords keep their key; only the member is renamed.
        QVERIFY(AppLocalizations::messageId(u"auto") >= 0);
        QVERIFY(AppLocalizations::messageId(u"delete") >= 0);
        // The word small is no C++ keyword, though Windows headers are known to define a macro of
        // that name. Its member has the trailing underscore too, while the key stays unchanged.
        QVERIFY(AppLocalizations::messageId(u"small") >= 0);
        const AppLocalizations en = l10n("en");
        // Ties the renamed member to its key: delete_() and a lookup by "delete" must give the
        // same text, so the underscore cannot leak into the key.
        QCOMPARE(en.delete_(), en.formatById(AppLocalizations::messageId(u"delete"), {}));
        QVERIFY(!en.auto_().isEmpty());
        QVERIFY(!en.small_().isEmpty());
    }

    // Literal expected texts, so wording, quotes and punctuation are pinned to the character.
    // Rewording an English message sampled here means changing the expectation as well.
    void englishSamplesPerGroup()
    {
        // Asked for with a region on purpose: en_US has to resolve to the plain English texts.
        const AppLocalizations en = l10n("en_US");
        QCOMPARE(en.ok(), QStringLiteral("OK"));
        QCOMPARE(en.refresh(), QStringLiteral("Refresh"));
        QCOMPARE(en.seasonNumber(12), QStringLiteral("Season 12"));
        QCOMPARE(en.episodeCount(1), QStringLiteral("1 episode"));
        // English uses its singular for exactly 1, so 0 takes the general form and reads "0
        // episodes".
        QCOMPARE(en.episodeCount(0), QStringLiteral("0 episodes"));
        QCOMPARE(en.seasonCount(2), QStringLiteral("2 Seasons"));
        QCOMPARE(en.latestLibraryName(QStringLiteral("Movies")), QStringLiteral("Recently Added Movies"));
        QCOMPARE(en.chapterNumber(3), QStringLiteral("Chapter 3"));
        QCOMPARE(en.adminTaskTriggerHours(1), QStringLiteral("1 hour"));
        QCOMPARE(en.adminTaskTriggerHours(24), QStringLiteral("24 hours"));
        QCOMPARE(en.adminTaskTriggerWeekly(QStringLiteral("Monday"), QStringLiteral("3:00 AM")), QStringLiteral("Every Monday at 3:00 AM"));
        QCOMPARE(en.adminActivityMinutesShort(5), QStringLiteral("5m"));
        // An empty value leaves the text before it untouched, including the blank after the colon.
        // The result is not trimmed.
        QCOMPARE(en.castingFailed(QString()), QStringLiteral("Failed to start casting: "));
        QCOMPARE(en.savedMediaDeleteEpisodes(1), QStringLiteral("Delete 1 episode"));
        QCOMPARE(en.savedMediaDeleteEpisodes(3), QStringLiteral("Delete 3 episodes"));
        QCOMPARE(en.spotlightPeopleCount(4), QStringLiteral("4 people"));
        // Values go in verbatim. The quotes around B are neither escaped nor altered, so they end
        // up next to the message's own quotes and the result closes with two in a row.
        QCOMPARE(en.adminUninstallPluginConfirm(QStringLiteral("A \"B\"")), QStringLiteral("Are you sure you want to uninstall \"A \"B\"\"?"));
        // Zero has a wording of its own here instead of "up to 0 unwatched at a time", while 3
        // takes the general form with the number in it.
        QCOMPARE(en.autoDownloadKeepUnwatchedSubtitle(0), QStringLiteral("Downloads every new episode"));
        QCOMPARE(en.autoDownloadKeepUnwatchedSubtitle(3), QStringLiteral("Downloads new episodes, up to 3 unwatched at a time"));
        QCOMPARE(en.adminDeleteAllDevicesConfirm(2), QStringLiteral("Remove 2 devices? Affected users will need to sign in again. Your current device is not affected."));
        QCOMPARE(en.adminRemoveDeviceConfirm(QStringLiteral("TV")), QStringLiteral("Remove device 'TV'? The user will need to sign in again on this device."));
        QCOMPARE(en.delayPlusMs(250), QStringLiteral("+100ms"));
        QCOMPARE(en.downloadNotificationSeriesEpisodes(QStringLiteral("Show"), 1), QStringLiteral("Show: 1 episode"));
        // The count chooses the wording without being shown: 2 gives the plural title and no digit
        // appears.
        QCOMPARE(en.downloadNotificationCompleteTitle(2), QStringLiteral("Downloads complete"));
        QCOMPARE(en.friendsUnreadCount(0), QStringLiteral("No unread messages"));
        QCOMPARE(en.achievementsUnlockedCount(1), QStringLiteral("1 achievement unlocked"));
        QCOMPARE(en.analyticsLibrariesCount(1), QStringLiteral("1 Library"));
        QCOMPARE(en.chapterCount(2), QStringLiteral("2 chapters"));
        QCOMPARE(en.savedMediaCount(1), QStringLiteral("1 item"));
        QCOMPARE(en.adminPluginsInstalling(QStringLiteral("Foo")), QStringLiteral("\"Foo\" is being installed..."));
        // The last character is an en dash, U+2013, which differs from a hyphen in the comparison.
        QCOMPARE(en.sessionVolumeDown(), QStringLiteral("Vol \u2013"));
        QCOMPARE(en.embyConnectNetworkError() + QStringLiteral(" (HTTP 503)"),
                 QStringLiteral("Network error while contacting Emby Connect or the selected server (HTTP 503)"));
    }

    // Both columns are finished strings, computed while the table is built, so one slot can
    // compare calls to many different members. The row name states locale and case, and is what a
    // failure prints.
    void translatedSamples_data()
    {
        // Columns have to exist before the first row is added, and their names must match the
        // QFETCH names in translatedSamples().
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const QString &actual, const QString &expected) {
            QTest::newRow(name) << actual << expected;
        };
        // Counts and plural forms.
        row("ar episodes 0", l10n("ar").episodeCount(0), QStringLiteral("لا توجد حلقات"));
        row("cy episodes 0", l10n("cy").episodeCount(0), QStringLiteral("0 o benodau"));
        row("lv episodes 0", l10n("lv").episodeCount(0), QStringLiteral("0 epizožu"));
        // French counts 0 as singular, hence "0 épisode", whereas the German row for 0 seasons
        // expects the plural "Staffeln". A rule of the form count == 1 would get this row wrong.
        row("fr episodes 0", l10n("fr").episodeCount(0), QStringLiteral("0 épisode"));
        row("ja episodes 0", l10n("ja").episodeCount(0), QStringLiteral("0 エピソード"));
        row("ru episodes 1", l10n("ru").episodeCount(1), QStringLiteral("1 эпизод"));
        // The Hebrew form for two names the pair in words, so no digit is expected in the text.
        row("he episodes 2", l10n("he").episodeCount(2), QStringLiteral("שני פרקים"));
        row("sl episodes 2", l10n("sl").episodeCount(2), QStringLiteral("2 epizodi"));
        row("cy episodes 2", l10n("cy").episodeCount(2), QStringLiteral("2 bennod"));
        // Russian chooses by the last digits. 21 ends in 1 and reads like 1, 22 ends in 2 and
        // takes the few form, but 11 is an exception and takes the many form.
        row("ru episodes 21", l10n("ru").episodeCount(21), QStringLiteral("21 эпизод"));
        row("ru episodes 22", l10n("ru").episodeCount(22), QStringLiteral("22 эпизода"));
        row("ru episodes 11", l10n("ru").episodeCount(11), QStringLiteral("11 эпизодов"));
        // In Polish 22 falls into few and 25 into many, so a pair from the same decade tells the
        // two forms apart.
        row("pl episodes 22", l10n("pl").episodeCount(22), QStringLiteral("22 odcinki"));
        row("pl episodes 25", l10n("pl").episodeCount(25), QStringLiteral("25 odcinków"));
        row("pt_PT episodes", l10n("pt_PT").episodeCount(3), QStringLiteral("3 Episódios"));
        // yue_HK has a text of its own here, the English one, so it does not fall through to the
        // Chinese text that the next row expects from yue.
        row("yue_HK episodes", l10n("yue_HK").episodeCount(3), QStringLiteral("3 episodes"));
        row("yue episodes", l10n("yue").episodeCount(3), QStringLiteral("3 集"));
        // Arabic puts 11 to 99 in many and 100 in other, and the noun ends differently in the two
        // rows.
        row("ar seasons 11", l10n("ar").seasonCount(11), QStringLiteral("11 موسمًا"));
        row("ar seasons 100", l10n("ar").seasonCount(100), QStringLiteral("100 موسم"));
        // Latvian treats 10 to 20 like zero, 21 like one and 22 as other. That gives three endings
        // for the three counts here.
        row("lv seasons 10", l10n("lv").seasonCount(10), QStringLiteral("10 sezonu"));
        row("lv seasons 21", l10n("lv").seasonCount(21), QStringLiteral("21 sezona"));
        row("lv seasons 22", l10n("lv").seasonCount(22), QStringLiteral("22 sezonas"));
        row("de seasons 0", l10n("de").seasonCount(0), QStringLiteral("0 Staffeln"));
        row("he seasons 2", l10n("he").seasonCount(2), QStringLiteral("שתי עונות"));
        // The Bengali digit for 1 is part of the translated text, while an inserted 4 appears as
        // an ASCII digit. Numbers put into a message are not converted to the script of the
        // locale.
        row("bn seasons 1", l10n("bn").seasonCount(1), QStringLiteral("১টি সিজন"));
        row("bn seasons 4", l10n("bn").seasonCount(4), QStringLiteral("4টি সিজন"));
        row("pl spotlight episodes 5", l10n("pl").spotlightEpisodesCount(5), QStringLiteral("5 odcinków"));
        row("de spotlight episodes", l10n("de").spotlightEpisodesCount(3), QStringLiteral("3 episodes"));
        row("ro people 2", l10n("ro").spotlightPeopleCount(2), QStringLiteral("2 persoane"));
        // Romanian inserts "de" from 20 on but not for 2. The next row shows that 0 follows the
        // form without "de".
        row("ro people 20", l10n("ro").spotlightPeopleCount(20), QStringLiteral("20 de persoane"));
        row("ro delete episodes 0", l10n("ro").savedMediaDeleteEpisodes(0), QStringLiteral("Șterge 0 episoade"));
        row("pl log matches 1", l10n("pl").adminLogViewerMatches(1), QStringLiteral("1 dopasowanie"));
        row("en log matches 1", l10n("en").adminLogViewerMatches(1), QStringLiteral("1 match"));
        row("hr requested movies 3", l10n("hr").requestedMoviesCount(3), QStringLiteral("Zatražena 3 filma"));
        row("sr items 5", l10n("sr").itemsCount(5), QStringLiteral("5 ставки"));
        // Compares the first 15 characters, which stop inside the noun: "Usunąć 5 urządz". The row
        // proves the translation and the inserted count, not the ending of the noun or the
        // sentences after it.
        row("pl devices 5", l10n("pl").adminDeleteAllDevicesConfirm(5).left(15), QStringLiteral("Usunąć 5 urządz"));
        // Placeholders in locale order.
        row("hu season", l10n("hu").seasonNumber(12), QStringLiteral("12. évad"));
        row("zh_Hant season", l10n("zh_Hant").seasonNumber(12), QStringLiteral("第 12 季"));
        row("yue season", l10n("yue").seasonNumber(12), QStringLiteral("第 12 季"));
        row("hu chapter", l10n("hu").chapterNumber(3), QStringLiteral("3. fejezet"));
        row("zh chapter", l10n("zh").chapterNumber(3), QStringLiteral("第 3 章"));
        // The library name comes first in French and last in English. Values are tied to their
        // names, so a translation may place them where its grammar needs them.
        row("fr latest", l10n("fr").latestLibraryName(QStringLiteral("Movies")), QStringLiteral("Movies, ajouts récents"));
        row("de ends at", l10n("de").endsAt(QStringLiteral("21:30")), QStringLiteral("Endet um 21:30"));
        row("ja ends at", l10n("ja").endsAt(QStringLiteral("21:30")), QStringLiteral("21:30 に終了"));
        row("yue_CN ends at", l10n("yue_CN").endsAt(QStringLiteral("21:30")), QStringLiteral("结束于21:30"));
        // 2048 appears without a thousands separator, here as well as in French, where only the
        // unit differs.
        row("zh MB", l10n("zh").mbValue(2048), QStringLiteral("2048 MB"));
        row("fr MB", l10n("fr").mbValue(2048), QStringLiteral("2048 Mo"));
        row("pt bitrate", l10n("pt").bitrateValueMbps(40), QStringLiteral("40Mbps"));
        row("zh casting", l10n("zh").castingFailed(QStringLiteral("x")), QStringLiteral("无法开始投屏：x"));
        row("de reset core", l10n("de").emulatorCoreResetSettings(QStringLiteral("N64")), QStringLiteral("N64 Einstellungen auf Standard zurücksetzen"));
        row("pt_BR score", l10n("pt_BR").achievementsScore(250), QStringLiteral("Pontuação: 250"));
        row("pl score", l10n("pl").achievementsScore(250), QStringLiteral("250 pkt"));
        row("pt_BR segment", l10n("pt_BR").settingsMediaSegmentTypeAction(QStringLiteral("Intro")), QStringLiteral("Ação para tipo de segmento de mídia: Intro"));
        // The arguments are remaining 2, then total 10, yet the Korean sentence names the total
        // first. Filling placeholders by position in the text would swap the two numbers.
        row("ko quota", l10n("ko").movieQuotaRemaining(2, 10), QStringLiteral("영화 요청 10건 중 2건 남음"));
        row("de image updated", l10n("de").adminMetadataImageUpdated(QStringLiteral("Primary")), QStringLiteral("Primary Bild aktualisiert"));
        row("ko batch", l10n("ko").downloadingBatchProgress(2, 5, QStringLiteral("A")), QStringLiteral("5개 중 2개 다운로드 중 — A"));
        row("en batch", l10n("en").downloadingBatchProgress(2, 5, QStringLiteral("A")), QStringLiteral("Downloading 2/5 — A"));
        // Regional texts and regional fall-through.
        row("es_MX theme music", l10n("es_MX").themeMusic(), QStringLiteral("Tema musical"));
        row("es theme music", l10n("es").themeMusic(), QStringLiteral("Música de tema"));
        // No Mexican text exists for this message, so the Spanish one is expected, unlike the
        // theme music row above, where es_MX and es differ.
        row("es_MX not overridden", l10n("es_MX").cancelRecording(), QStringLiteral("¿Cancelar grabación?"));
        row("es_AR falls to es", l10n("es_AR").remoteNoSessions(), QStringLiteral("No hay sesiones controlables"));
        row("es_419 medium", l10n("es_419").medium(), QStringLiteral("Medio"));
        row("yue_HK stop recording", l10n("yue_HK").stopRecordingName(QStringLiteral("X")), QStringLiteral("Stop recording \"X\"?"));
        row("yue stop recording", l10n("yue").stopRecordingName(QStringLiteral("X")), QStringLiteral("確定要停止錄影「X」？"));
        // British English uses the single character U+2026, while the next row expects three full
        // stops from en.
        row("en_GB ellipsis", l10n("en_GB").adminTaskCancelling(), QStringLiteral("Cancelling\u2026"));
        row("en ellipsis", l10n("en").adminTaskCancelling(), QStringLiteral("Cancelling..."));
        row("en_GB personalisation", l10n("en_GB").settingsPersonalization(), QStringLiteral("Personalisation"));
        row("pt_PT switch user", l10n("pt_PT").switchUser(), QStringLiteral("Trocar utilizador"));
        row("pt_BR switch user", l10n("pt_BR").switchUser(), QStringLiteral("Trocar usuário"));
        // The Traditional Chinese locale has no text of its own for this message and shows that of
        // zh, written in simplified characters.
        row("zh_Hant via zh", l10n("zh_Hant").adminDrawerTrickplay(), QStringLiteral("Trickplay 预览图"));
        row("seasonal row", l10n("ja").seasonalRow(), QStringLiteral("Seasonal Row"));
        row("yue_CN disabled", l10n("yue_CN").disabled(), QStringLiteral("残疾人"));
    }

    void translatedSamples()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Covers both sides of an override: texts a region changes, and texts it must take over from
    // its language. The loop at the end checks the second side for ten regional locales.
    void regionalFallThrough()
    {
        const AppLocalizations gb = l10n("en_GB");
        QCOMPARE(gb.favorites(), QStringLiteral("Favourites"));
        QCOMPARE(gb.favorite(), QStringLiteral("Favourite"));
        QCOMPARE(gb.ok(), l10n("en").ok());
        // The catalogue reports the locale asked for, even though many of its texts, such as ok
        // above, are those of en.
        QCOMPARE(gb.localeName(), QStringLiteral("en_GB"));

        QCOMPARE(l10n("es_MX").add(), QStringLiteral("Agregar"));
        QCOMPARE(l10n("es_AR").add(), QStringLiteral("Agregar"));
        QCOMPARE(l10n("es_MX").cast(), QStringLiteral("Elenco"));
        QCOMPARE(l10n("yue_HK").seasonNumber(12), QStringLiteral("Season 12"));
        QCOMPARE(l10n("yue_CN").chapterNumber(3), QStringLiteral("第3章"));
        QCOMPARE(l10n("zh_Hant").ok(), QStringLiteral("好的"));
        QCOMPARE(l10n("pt_PT").settings(), QStringLiteral("Definições"));
        // A message that a regional locale does not override is its language's.
        for (const char *regional : {"en_GB", "es_419", "es_AR", "es_DO", "es_MX", "pt_BR", "pt_PT", "yue_CN", "yue_HK", "zh_Hant"}) {
            const AppLocalizations r = l10n(regional);
            // Cuts the name at the underscore, so "pt_BR" is compared with "pt". The pointer from
            // constData() is valid until the end of this statement, which is long enough for the
            // call but not for keeping it.
            const AppLocalizations base = l10n(QByteArray(regional).split('_').first().constData());
            // These two messages serve as samples because none of the ten locales words them
            // differently. Giving one of them a regional text would call for another sample here.
            QCOMPARE(r.version(), base.version());
            QCOMPARE(r.close(), base.close());
        }
    }

    // Checks that QML reaches the catalogue through the singleton and that its bindings follow a
    // change of locale while the object lives.
    void qmlSingleton()
    {
        // Declared before the engine so that it is destroyed after it: locals go in reverse order,
        // and the engine works with a bare pointer to this object.
        auto l10nObject = std::make_unique<L10n>(nullptr);
        l10nObject->setCatalogue(l10n("en"));
        QQmlEngine engine;
        // Has to happen before the component is created, since creating it evaluates bindings that
        // use the singleton.
        provideQmlSingleton(&engine, l10nObject.get());
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The three properties are bindings, not values read once. They cover a text read as a
        // property, a text formatted by key with a list of values, and the name of the locale.
        component.setData("import QtQml\nimport TarvoTV.L10n\nQtObject {\n"
                          "  property string ok: L10n.tr.ok\n"
                          "  property string episodes: L10n.tr.format(\"episodeCount\", [3])\n"
                          "  property string locale: L10n.localeName\n}\n",
                          QUrl());
        // create() returns null when the document does not load, and the next line then shows the
        // component's own errors. The caller owns the result, hence the unique_ptr.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("ok").toString(), QStringLiteral("OK"));
        QCOMPARE(object->property("episodes").toString(), QStringLiteral("3 episodes"));
        // The object is not created again. The three checks below hold only if the change of
        // catalogue makes the bindings run anew, including the one that goes through a call to
        // format().
        l10nObject->setCatalogue(l10n("zh_Hant"));
        QCOMPARE(object->property("ok").toString(), QStringLiteral("好的"));
        QCOMPARE(object->property("locale").toString(), QStringLiteral("zh_Hant"));
        QCOMPARE(object->property("episodes").toString(), l10n("zh_Hant").episodeCount(3));
        l10nObject->setCatalogue(l10n("en"));
    }

    // Every message without values reads as its key's property from QML, in
    // the catalogue's words; a message with values, an unknown key and the
    // names of the texts object's own members read as before.
    void qmlTextsOfEveryPlainMessage_data()
    {
        QTest::addColumn<QString>("locale");
        // The locale serves as row name and as value, so a failure names the language directly.
        for (const char *locale : {"en", "de", "ar", "ja", "es_MX", "ml"})
            QTest::newRow(locale) << QString::fromLatin1(locale);
    }
    void qmlTextsOfEveryPlainMessage()
    {
        QFETCH(QString, locale);
        const AppLocalizations catalogue = l10n(locale.toLatin1().constData());
        auto l10nObject = std::make_unique<L10n>(nullptr);
        l10nObject->setCatalogue(catalogue);
        QQmlEngine engine;
        provideQmlSingleton(&engine, l10nObject.get());
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // textOf() reads by a key known only at run time, which lets one document serve the whole
        // loop. Bracket access takes the key as a string, "delete" included.
        component.setData("import QtQml\nimport TarvoTV.L10n\nQtObject {\n"
                          "  function textOf(key) { return L10n.tr[key] }\n"
                          "  property string formatKind: typeof L10n.tr.format\n"
                          "  property string clearText: L10n.tr.clear\n"
                          "  property string deleteText: L10n.tr[\"delete\"]\n}\n",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        int plain = 0;
        for (int id = 0; id < AppLocalizations::messageCount(); ++id) {
            const QString key = AppLocalizations::messageKey(id);
            // On the texts object this name is the formatting method, as formatKind confirms
            // below, so a message with that key could not be read as a property.
            if (key == QLatin1String("format"))
                continue;
            QVariant read;
            // Untyped parameters and results of a QML function are QVariant on the C++ side, so
            // the argument and the result must be declared as such for the call to match.
            QVERIFY(QMetaObject::invokeMethod(object.get(), "textOf", Q_RETURN_ARG(QVariant, read), Q_ARG(QVariant, key)));
            // A message that needs values has no plain text to show. Reading it must give
            // undefined or null, which arrive as an invalid or a null QVariant, and callers use
            // format() instead.
            if (!AppLocalizations::messageArgumentNames(id).isEmpty()) {
                QVERIFY2(!read.isValid() || read.isNull(), qPrintable(key));
                continue;
            }
            ++plain;
            QCOMPARE(read.toString(), catalogue.formatById(id, {}));
            // Asks the same object from C++ as well, so the QML property and value() cannot drift
            // apart.
            QCOMPARE(static_cast<L10nTexts *>(l10nObject->tr())->value(key).toString(), catalogue.formatById(id, {}));
        }
        // Counts the messages really compared. Without the floor, the loop would also pass if
        // nearly all of them were skipped as messages with values.
        QVERIFY(plain > 3000);
        QCOMPARE(object->property("formatKind").toString(), QStringLiteral("function"));
        QCOMPARE(object->property("clearText").toString(), catalogue.clear());
        QCOMPARE(object->property("deleteText").toString(), catalogue.formatById(AppLocalizations::messageId(u"delete"), {}));
        QVariant unknown;
        QVERIFY(QMetaObject::invokeMethod(object.get(), "textOf", Q_RETURN_ARG(QVariant, unknown),
                                          Q_ARG(QVariant, QStringLiteral("noSuchMessage"))));
        QVERIFY(!unknown.isValid() || unknown.isNull());
        QVERIFY(!static_cast<L10nTexts *>(l10nObject->tr())->value(QStringLiteral("noSuchMessage")).isValid());
        // A known key whose message needs a count is as absent from value() as an unknown key. The
        // C++ side must give an invalid QVariant, where the QML side may also give null.
        QVERIFY(!static_cast<L10nTexts *>(l10nObject->tr())->value(QStringLiteral("episodeCount")).isValid());
    }
};

// The QML documents above build plain QtObjects, so no window is needed. The include that follows
// brings in the moc output, which a Q_OBJECT class defined in a .cpp file requires at its end.
TARVO_TEST_GUILESS_MAIN(CatalogueTest)
#include "test_l10n_catalogue.moc"
