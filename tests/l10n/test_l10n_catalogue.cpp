// The compiled-in catalogue: every message in every locale, regional fall-through,
// a sample of messages with values and plurals per message group, and QML access.
#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TarvoTV_L10nPlugin)

using namespace tarvo;

namespace {

AppLocalizations l10n(const char *name)
{
    return lookupAppLocalizations(LocaleTag::parse(QString::fromLatin1(name)));
}

} // namespace

class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void everyMessageInEveryLocale()
    {
        const int count = AppLocalizations::messageCount();
        QVERIFY(count > 3000);
        for (int locale = 0; locale < AppLocalizations::supportedLocales().size(); ++locale) {
            const AppLocalizations catalogue = appLocalizationsForLocaleIndex(locale);
            for (int id = 0; id < count; ++id) {
                QVariantList values;
                for (int a = 0; a < AppLocalizations::messageArgumentNames(id).size(); ++a)
                    values.append(AppLocalizations::messageArgumentIsNumber(id, a) ? QVariant(7) : QVariant(QStringLiteral("v")));
                const QString text = catalogue.formatById(id, values);
                if (text.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("%1 has no text for %2").arg(catalogue.localeName(), AppLocalizations::messageKey(id))));
                // Every value found its place: nothing left in braces.
                if (text.contains(u'{') && !AppLocalizations::messageKey(id).isEmpty())
                    QFAIL(qPrintable(QStringLiteral("%1 %2 left a placeholder: %3").arg(catalogue.localeName(), AppLocalizations::messageKey(id), text)));
            }
        }
    }

    void keysAndIds()
    {
        QCOMPARE(AppLocalizations::messageId(u"ok"), 0);
        QCOMPARE(AppLocalizations::messageKey(0), QStringLiteral("ok"));
        QCOMPARE(AppLocalizations::messageId(u"noSuchMessage"), -1);
        const int id = AppLocalizations::messageId(u"adminTaskTriggerWeekly");
        QCOMPARE(AppLocalizations::messageArgumentNames(id), QStringList({QStringLiteral("day"), QStringLiteral("time")}));
        // Keys that are C++ keywords keep their key; only the member is renamed.
        QVERIFY(AppLocalizations::messageId(u"auto") >= 0);
        QVERIFY(AppLocalizations::messageId(u"delete") >= 0);
        QVERIFY(AppLocalizations::messageId(u"small") >= 0);
        const AppLocalizations en = l10n("en");
        QCOMPARE(en.delete_(), en.formatById(AppLocalizations::messageId(u"delete"), {}));
        QVERIFY(!en.auto_().isEmpty());
        QVERIFY(!en.small_().isEmpty());
    }

    void englishSamplesPerGroup()
    {
        const AppLocalizations en = l10n("en_US");
        QCOMPARE(en.ok(), QStringLiteral("OK"));
        QCOMPARE(en.refresh(), QStringLiteral("Refresh"));
        QCOMPARE(en.seasonNumber(12), QStringLiteral("Season 12"));
        QCOMPARE(en.episodeCount(1), QStringLiteral("1 episode"));
        QCOMPARE(en.episodeCount(0), QStringLiteral("0 episodes"));
        QCOMPARE(en.seasonCount(2), QStringLiteral("2 Seasons"));
        QCOMPARE(en.latestLibraryName(QStringLiteral("Movies")), QStringLiteral("Recently Added Movies"));
        QCOMPARE(en.chapterNumber(3), QStringLiteral("Chapter 3"));
        QCOMPARE(en.adminTaskTriggerHours(1), QStringLiteral("1 hour"));
        QCOMPARE(en.adminTaskTriggerHours(24), QStringLiteral("24 hours"));
        QCOMPARE(en.adminTaskTriggerWeekly(QStringLiteral("Monday"), QStringLiteral("3:00 AM")), QStringLiteral("Every Monday at 3:00 AM"));
        QCOMPARE(en.adminActivityMinutesShort(5), QStringLiteral("5m"));
        QCOMPARE(en.castingFailed(QString()), QStringLiteral("Failed to start casting: "));
        QCOMPARE(en.savedMediaDeleteEpisodes(1), QStringLiteral("Delete 1 episode"));
        QCOMPARE(en.savedMediaDeleteEpisodes(3), QStringLiteral("Delete 3 episodes"));
        QCOMPARE(en.spotlightPeopleCount(4), QStringLiteral("4 people"));
        QCOMPARE(en.adminUninstallPluginConfirm(QStringLiteral("A \"B\"")), QStringLiteral("Are you sure you want to uninstall \"A \"B\"\"?"));
        QCOMPARE(en.autoDownloadKeepUnwatchedSubtitle(0), QStringLiteral("Downloads every new episode"));
        QCOMPARE(en.autoDownloadKeepUnwatchedSubtitle(3), QStringLiteral("Downloads new episodes, up to 3 unwatched at a time"));
        QCOMPARE(en.adminDeleteAllDevicesConfirm(2), QStringLiteral("Remove 2 devices? Affected users will need to sign in again. Your current device is not affected."));
        QCOMPARE(en.adminRemoveDeviceConfirm(QStringLiteral("TV")), QStringLiteral("Remove device 'TV'? The user will need to sign in again on this device."));
        QCOMPARE(en.delayPlusMs(250), QStringLiteral("+100ms"));
        QCOMPARE(en.downloadNotificationSeriesEpisodes(QStringLiteral("Show"), 1), QStringLiteral("Show: 1 episode"));
        QCOMPARE(en.downloadNotificationCompleteTitle(2), QStringLiteral("Downloads complete"));
        QCOMPARE(en.friendsUnreadCount(0), QStringLiteral("No unread messages"));
        QCOMPARE(en.achievementsUnlockedCount(1), QStringLiteral("1 achievement unlocked"));
        QCOMPARE(en.analyticsLibrariesCount(1), QStringLiteral("1 Library"));
        QCOMPARE(en.chapterCount(2), QStringLiteral("2 chapters"));
        QCOMPARE(en.savedMediaCount(1), QStringLiteral("1 item"));
        QCOMPARE(en.adminPluginsInstalling(QStringLiteral("Foo")), QStringLiteral("\"Foo\" is being installed..."));
        QCOMPARE(en.sessionVolumeDown(), QStringLiteral("Vol \u2013"));
        QCOMPARE(en.embyConnectNetworkError() + QStringLiteral(" (HTTP 503)"),
                 QStringLiteral("Network error while contacting Emby Connect or the selected server (HTTP 503)"));
    }

    void regionalFallThrough()
    {
        const AppLocalizations gb = l10n("en_GB");
        QCOMPARE(gb.favorites(), QStringLiteral("Favourites"));
        QCOMPARE(gb.favorite(), QStringLiteral("Favourite"));
        QCOMPARE(gb.ok(), l10n("en").ok());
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
            const AppLocalizations base = l10n(QByteArray(regional).split('_').first().constData());
            QCOMPARE(r.version(), base.version());
            QCOMPARE(r.close(), base.close());
        }
    }

    void qmlSingleton()
    {
        L10n *l10nObject = L10n::instance();
        l10nObject->setCatalogue(l10n("en"));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport TarvoTV.L10n\nQtObject {\n"
                          "  property string ok: L10n.tr.ok\n"
                          "  property string episodes: L10n.tr.format(\"episodeCount\", [3])\n"
                          "  property string locale: L10n.localeName\n}\n",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("ok").toString(), QStringLiteral("OK"));
        QCOMPARE(object->property("episodes").toString(), QStringLiteral("3 episodes"));
        l10nObject->setCatalogue(l10n("zh_Hant"));
        QCOMPARE(object->property("ok").toString(), QStringLiteral("好的"));
        QCOMPARE(object->property("locale").toString(), QStringLiteral("zh_Hant"));
        QCOMPARE(object->property("episodes").toString(), l10n("zh_Hant").episodeCount(3));
        l10nObject->setCatalogue(l10n("en"));
    }
};

QTEST_GUILESS_MAIN(CatalogueTest)
#include "test_l10n_catalogue.moc"
