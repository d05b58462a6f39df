// The plugin pages: which plugins and packages show under a filter, a
// category and a search, the update offers, the configuration page's name
// and address; against the loopback fake server, the plugins page installs a
// release (its repository address only when it has one), enables a disabled
// plugin and disables any other, uninstalls only after a yes; the plugin page
// shows "Plugin not found", a bundled plugin without actions, the toggle's
// 404 message, the configuration page opened in the browser (the page the
// main menu shows) and no update row on TV.

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_plugin_records.h"
#include "data/admin/admin_plugins_repository.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/admin/plugins/admin_plugin_detail_screen_model.h"
#include "ui/screens/admin/plugins/admin_plugins_screen_model.h"
#include "util/device/platform_detection.h"

#include "admin_plugins_rig.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// These ids have to agree with the rig's plugins, as they are used for finding rows and for
// building expected request paths. Two are written without hyphens and two with them, and the
// paths keep each spelling as it is.
const QString kQuorvane = QStringLiteral("0d1e5f3a8c2b4e7fa9b6c5d4e3f2a1b0");
const QString kTmdb = QStringLiteral("b8715ed16c4745289ad3f72deb539cd4");
const QString kReporting = QStringLiteral("5c534381-91a3-43cb-907a-35aa02eb9d2c");
const QString kTrakt = QStringLiteral("4fe3201e-d6ae-4f2e-8917-e12bda571281");

// The id is the name in lower case. packageOf() makes its guid the same way, so a plugin and a
// package given the same name belong together in packagesByGuid() without any id being written
// out.
PluginInfo pluginOf(const char *name, const char *version, PluginStatus status, const char *description = "")
{
    PluginInfo p;
    p.name = QString::fromUtf8(name);
    p.id = p.name.toLower();
    p.version = QString::fromUtf8(version);
    p.status = status;
    p.description = QString::fromUtf8(description);
    return p;
}

VersionInfo releaseOf(const char *version)
{
    VersionInfo v;
    v.version = QString::fromUtf8(version);
    return v;
}

// The versions keep the order given, so a data row can put a lower release before or after a
// higher one. The fields not set here stay at their defaults.
PackageInfo packageOf(const char *name, const char *category, QStringList versions = {}, const char *overview = "")
{
    PackageInfo p;
    p.name = QString::fromUtf8(name);
    p.guid = p.name.toLower();
    p.category = QString::fromUtf8(category);
    p.overview = QString::fromUtf8(overview);
    for (const QString &v : versions)
        p.versions.append(releaseOf(v.toUtf8().constData()));
    return p;
}

// Names in list order. The filter tests compare with these, so they check the order of the result
// as well as its content.
QStringList namesOf(const QList<PluginInfo> &plugins)
{
    QStringList names;
    for (const PluginInfo &p : plugins)
        names << p.name;
    return names;
}

QStringList namesOf(const QList<PackageInfo> &packages)
{
    QStringList names;
    for (const PackageInfo &p : packages)
        names << p.name;
    return names;
}

} // namespace

// The first tests call the list functions directly on records made by the helpers above. The
// others each start a PluginsRig of their own, so changes to its plugins, packages or faults end
// with the test.
class TestAdminPlugins : public QObject {
    Q_OBJECT

private slots:
    // The interface layout is shared by the whole process and detailCases() changes it. It is
    // remembered once here and put back by cleanup(), which Qt Test runs after every data row, so
    // a TV row cannot affect the row or test after it, even when it fails.
    void initTestCase() { m_layout = PlatformDetection::interfaceLayout(); }
    void cleanup() { PlatformDetection::setInterfaceLayout(m_layout); }

    // ---- what the lists show ----

    void updateOffers_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("newest"); // empty: none
        QTest::addColumn<bool>("installable");
        // Versions are compared part by part as numbers: 10 is more than 9, so 1.10 beats 1.9.5.
        // Compared as text, "1.1" would sort below "1.9" and the wrong release would be offered.
        QTest::newRow("numbers, not characters") << "1.2" << QStringList{"1.10", "1.9.5"} << "1.10" << true;
        // A missing part counts as zero, so 2.0.0 equals the installed 2.0 and is no update.
        QTest::newRow("none newer") << "2.0" << QStringList{"1.9", "2.0.0"} << "" << false;
        // Without an installed version there is nothing to compare with, so even 3.0 is not
        // offered.
        QTest::newRow("empty version never updates") << "" << QStringList{"3.0"} << "" << false;
        // Compared and matched trimmed.
        QTest::newRow("blanks around the release") << "1.0" << QStringList{" 2.0 "} << "2.0" << true;
    }
    void updateOffers()
    {
        QFETCH(QString, installed);
        QFETCH(QStringList, offered);
        PluginInfo plugin = pluginOf("Reports", "", PluginStatus::active);
        plugin.version = installed;
        // The plugin and the package are both called "Reports", so both get the id "reports" and
        // the lookup finds the pair.
        const QHash<QString, PackageInfo> byGuid = packagesByGuid({packageOf("Reports", "", offered)});
        const PluginUpdateOffer offer = pluginUpdateOffer(plugin, byGuid);
        // An empty string in the column stands for "no newer version", which the offer itself
        // expresses as an empty optional.
        QTEST(offer.newestVersion.value_or(QString()), "newest");
        QTEST(offer.available() && offer.installable(), "installable");
        // No package with the plugin's id: nothing.
        QVERIFY(!pluginUpdateOffer(plugin, packagesByGuid({})).available());
    }

    void installedFilters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        using F = InstalledPluginFilter;
        QTest::newRow("all") << int(F::all) << "" << QStringList{"Alpha", "Beta", "Gamma", "Delta", "Eps"};
        // Eps is superseded and Gamma disabled; neither counts as active, which leaves Alpha
        // alone.
        QTest::newRow("active") << int(F::active) << "" << QStringList{"Alpha"};
        // A deleted plugin is still there until the server restarts, so Delta is listed next to
        // Beta, whose status is restart itself.
        QTest::newRow("restart keeps the removed") << int(F::restart) << "" << QStringList{"Beta", "Delta"};
        // "SUBTITLE" is in no name. It matches Gamma through its description "Subtitles from a
        // service", whatever the letter case.
        QTest::newRow("search in the description") << int(F::all) << "SUBTITLE" << QStringList{"Gamma"};
        // Filter and search must both agree: the filter leaves Beta and Delta, and "del" then
        // leaves Delta.
        QTest::newRow("filter and search") << int(F::restart) << "del" << QStringList{"Delta"};
    }
    void installedFilters()
    {
        QFETCH(int, filter);
        QFETCH(QString, query);
        // One plugin for each status that the rows need. Their order is also the expected order,
        // since filtering does not sort.
        const QList<PluginInfo> plugins = {pluginOf("Alpha", "1", PluginStatus::active),
                                           pluginOf("Beta", "1", PluginStatus::restart),
                                           pluginOf("Gamma", "1", PluginStatus::disabled, "Subtitles from a service"),
                                           pluginOf("Delta", "1", PluginStatus::deleted),
                                           pluginOf("Eps", "1", PluginStatus::superseded)};
        QTEST(namesOf(visibleInstalledPlugins(plugins, InstalledPluginFilter(filter), query)), "shown");
    }

    void catalogue_data()
    {
        QTest::addColumn<QString>("category"); // empty: all
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << "" << "" << QStringList{"Subs", "Art", "Logos", "Misc"};
        QTest::newRow("category") << "Metadata" << "" << QStringList{"Art", "Logos"};
        // The chosen category narrows the list to Art and Logos first, and the search then keeps
        // Logos.
        QTest::newRow("category, then search") << "Metadata" << "LOGO" << QStringList{"Logos"};
        // Art is found by its overview, as its name and category do not contain the word.
        QTest::newRow("search in the overview") << "" << "banners" << QStringList{"Art"};
    }
    void catalogue()
    {
        QFETCH(QString, category);
        QFETCH(QString, query);
        const QList<PackageInfo> packages = {packageOf("Subs", "Subtitles"), packageOf("Art", "Metadata", {}, "Banners"),
                                             packageOf("Logos", "Metadata"), packageOf("Misc", "")};
        // The choices are sorted, each named once although two packages share "Metadata", and the
        // empty category of Misc makes no entry.
        QCOMPARE(packageCategories(packages), (QStringList{"Metadata", "Subtitles"}));
        // No choice is passed as an empty optional. An optional holding an empty string would be a
        // different request: a category whose name is empty.
        const std::optional<QString> chosen = category.isEmpty() ? std::nullopt : std::optional<QString>(category);
        QTEST(namesOf(visibleCatalogPackages(packages, chosen, query)), "shown");
    }

    void configurationPage_data()
    {
        QTest::addColumn<QString>("pages"); // "plugin:name:menu;..."
        QTest::addColumn<QString>("name");   // empty: none
        // Two things are checked at once: "abc" and "ABC" are the same plugin to the lookup for
        // "aBc", and the page marked for the main menu is taken although it comes second.
        QTest::newRow("the main menu's page wins") << "abc:First:0;ABC:Second:1" << "Second";
        QTest::newRow("else the first") << "abc:First:0;abc:Second:0" << "First";
        // A page marked for the menu does not count when it belongs to another plugin, so the
        // result is none.
        QTest::newRow("another plugin's only") << "xyz:Other:1" << "";
        // The page belongs to the plugin and is in the menu, but its name is empty after trimming.
        // There is no address to build from that, so it gives none.
        QTest::newRow("a blank name") << "abc: :1" << "";
    }
    void configurationPage()
    {
        QFETCH(QString, pages);
        QList<ConfigurationPageInfo> list;
        // Each entry is split into plugin id, page name and menu mark. The record takes them in
        // another order: name first, then the id, then the mark as a bool.
        for (const QString &entry : pages.split(u';')) {
            const QStringList parts = entry.split(u':');
            list.append(ConfigurationPageInfo{parts[1].trimmed(), parts[0], parts[2] == QLatin1String("1")});
        }
        QTEST(configurationPageName(list, QStringLiteral("aBc")).value_or(QString()), "name");
        // The blank and the "&" are percent-encoded; a bare "&" would end the name value and begin
        // another parameter. One slash at the end of the server address is dropped before "/web"
        // is added.
        QCOMPARE(pluginSettingsAddress(QStringLiteral("http://h:8096/"), QStringLiteral("Play & Report")),
                 QStringLiteral("http://h:8096/web/#/configurationpage?name=Play%20%26%20Report"));
        // Of two slashes at the end just one is dropped, so the other remains before "/web".
        QCOMPARE(pluginSettingsAddress(QStringLiteral("http://h/jf//"), QStringLiteral("x")),
                 QStringLiteral("http://h/jf//web/#/configurationpage?name=x"));
    }

    // ---- the plugins page against the fake server ----

    void installedTiles()
    {
        PluginsRig rig;
        WithAdminServices<AdminPluginsScreenModel> page(rig.parts(), &rig.snackBars);
        // Watches the list model from before its rows arrive, so the loading, the filters and the
        // search below are all checked for correct row signals.
        QAbstractItemModelTester tester(page.installed());
        QTRY_COMPARE_WITH_TIMEOUT(page.installedRows().count(), 4, 10000);
        // Installed plugins and the catalogue arrive separately. The update texts need both, so
        // the four rows alone are not enough to go on.
        QTRY_VERIFY_WITH_TIMEOUT(!page.catalogLoading(), 10000);
        // A reference to the page's live rows: lookups after the next waits see updated values,
        // whereas a row copied out keeps what it held at that moment.
        const auto &rows = page.installedRows();
        const AdminInstalledPluginRow reporting = rows.at(rig.rowOf(rows, kReporting));
        // The row exists before its update text may be filled in, so the lookup is repeated on
        // every try instead of reading a copied row.
        QTRY_COMPARE_WITH_TIMEOUT(rows.at(rig.rowOf(rows, kReporting)).updateText, QStringLiteral("Update available: v15.0.0.0"), 5000);
        QCOMPARE(rows.at(rig.rowOf(rows, kReporting)).updateLabel, QStringLiteral("Install update (v15.0.0.0)"));
        QCOMPARE(rows.at(rig.rowOf(rows, kTrakt)).toggleLabel, QStringLiteral("Enable"));
        // The label names what the button will do, not the state: a disabled plugin offers
        // "Enable" and an active one "Disable".
        QCOMPARE(rows.at(rig.rowOf(rows, kQuorvane)).toggleLabel, QStringLiteral("Disable"));
        // The bundled plugin: no uninstall; its image from the server, without the token.
        const AdminInstalledPluginRow tmdb = rows.at(rig.rowOf(rows, kTmdb));
        QVERIFY(!tmdb.canUninstall);
        QVERIFY(tmdb.imageUrl.endsWith(QStringLiteral("/Plugins/") + kTmdb + QStringLiteral("/10.10.7.0/Image")));
        QVERIFY(!tmdb.imageUrl.contains(QLatin1String("ApiKey")) && !tmdb.imageUrl.contains(QLatin1String("api_key")));
        // A plugin without an image of its own gets an empty address, so nothing is requested for
        // it.
        QVERIFY(rows.at(rig.rowOf(rows, kQuorvane)).imageUrl.isEmpty());

        // The restart filter: none yet, then the plugin enabled again waits for it.
        page.setFilter(AdminPluginsScreenModel::Filter::Restart);
        // None of the four waits for a restart at the start. The filter works on rows already
        // loaded, which is why the result is compared without waiting.
        QCOMPARE(page.installedRows().count(), 0);
        QCOMPARE(page.installedEmptyText(), QStringLiteral("No plugins require a server restart"));
        page.setFilter(AdminPluginsScreenModel::Filter::All);
        page.setQuery(QStringLiteral("ZZZ"));
        // The one query narrows both the installed list and the catalogue, and each has its own
        // wording when nothing is left. With a query entered, the text speaks of the search and no
        // longer of the filter.
        QCOMPARE(page.installedEmptyText(), QStringLiteral("No plugins match your search"));
        QCOMPARE(page.catalogEmptyText(), QStringLiteral("No packages match your search"));
    }

    // Enable for the disabled plugin, Disable for any other; both reload the list.
    void toggles_data()
    {
        QTest::addColumn<QString>("pluginId");
        QTest::addColumn<QString>("request");
        QTest::addColumn<std::string>("status");
        // The request path holds the plugin's version after its id, so a toggle is aimed at one
        // installed version. Enabling leaves the fake's plugin at "Restart", not at "Active".
        QTest::newRow("disabled: enable") << kTrakt << "/Plugins/" + kTrakt + "/25.0.0.0/Enable" << std::string("Restart");
        QTest::newRow("active: disable") << kQuorvane << "/Plugins/" + kQuorvane + "/1.2.3.4/Disable" << std::string("Disabled");
    }
    void toggles()
    {
        QFETCH(QString, pluginId);
        QFETCH(QString, request);
        QFETCH(std::string, status);
        PluginsRig rig;
        WithAdminServices<AdminPluginsScreenModel> page(rig.parts(), &rig.snackBars);
        QTRY_COMPARE_WITH_TIMEOUT(page.installedRows().count(), 4, 10000);
        // Taken after the first load, so a higher number later can only mean that the toggle made
        // the page read the list again.
        const int lists = rig.fake.count(QStringLiteral("^/Plugins$"), "GET");
        page.toggle(rig.rowOf(page.installedRows(), pluginId));
        QTRY_COMPARE_WITH_TIMEOUT(rig.fake.count(QStringLiteral("^/Plugins/.+/(Enable|Disable)$"), "POST"), 1, 10000);
        QCOMPARE(rig.fake.requests(QStringLiteral("^/Plugins/.+/(Enable|Disable)$"), "POST").first().path, request);
        QCOMPARE((*rig.plugin(pluginId))["Status"].get<std::string>(), status);
        QTRY_VERIFY_WITH_TIMEOUT(rig.fake.count(QStringLiteral("^/Plugins$"), "GET") > lists, 10000);
        // A toggle that works is shown by the reloaded list alone, without a message.
        QVERIFY(!rig.snackBars.showing());
    }

    void installs()
    {
        PluginsRig rig;
        // A release without a repository address sends none.
        rig.admin.packages()[3]["versions"][0]["repositoryUrl"] = "";
        WithAdminServices<AdminPluginsScreenModel> page(rig.parts(), &rig.snackBars);
        QTRY_COMPARE_WITH_TIMEOUT(page.catalogRows().count(), 4, 10000);
        // The four packages of the catalogue fall into three categories, sorted by name.
        QCOMPARE(page.categories(), (QStringList{"General", "Metadata", "Subtitles"}));
        page.chooseCategory(QStringLiteral("Metadata"));
        QCOMPARE(page.catalogRows().count(), 2);
        QCOMPARE(page.catalogRows().at(1).name, QStringLiteral("Fanart"));
        QCOMPARE(page.catalogRows().at(1).footer, QStringLiteral("jellyfin · v12.0.0.0"));
        // The row number counts in the list as shown, so 1 is Fanart within "Metadata" and not the
        // second package of the whole catalogue.
        page.install(1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("\"Fanart\" is being installed..."), 10000);
        FakeRequest sent = rig.fake.requests(QStringLiteral("^/Packages/Installed/"), "POST").last();
        QCOMPARE(sent.path, QStringLiteral("/Packages/Installed/Fanart"));
        // The empty repository address must leave the parameter out altogether; sent empty, it
        // would appear here as a third key.
        QCOMPARE(sent.queryKeys(), (QStringList{"assemblyGuid", "version"}));
        QCOMPARE(sent.queryValue(QStringLiteral("version")).value_or(QString()), QStringLiteral("12.0.0.0"));
        // The new plugin shows, waiting for the restart.
        QTRY_COMPARE_WITH_TIMEOUT(page.installedRows().count(), 5, 10000);
        // Four plugins were there, so the new one stands at row 4.
        QCOMPARE(page.installedRows().at(4).pendingText, QStringLiteral("Changes pending restart"));

        // The update of an installed plugin carries its release's repository.
        rig.snackBars.clear();
        // The row number here counts in the installed list, which the category chosen for the
        // catalogue does not narrow.
        page.installUpdate(rig.rowOf(page.installedRows(), kReporting));
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Updating \"Playback Reporting\" to v15.0.0.0..."), 10000);
        sent = rig.fake.requests(QStringLiteral("^/Packages/Installed/"), "POST").last();
        // Same request as for a new package, this time with the release's own repository address
        // as the third parameter. The guid sent is the plugin's id.
        QCOMPARE(sent.queryKeys(), (QStringList{"assemblyGuid", "version", "repositoryUrl"}));
        QCOMPARE(sent.queryValue(QStringLiteral("assemblyGuid")).value_or(QString()), kReporting);

        // A refused install keeps the lists and says why.
        rig.snackBars.clear();
        // Fails a single install with a JSON answer. The page has to take the "message" value out
        // of it, as the expected text shows the sentence without the JSON around it.
        rig.fake.server.http().addFault("POST", QStringLiteral("^/Packages/Installed/"),
                                        FakeResponse::json({{"message", "Repository unreachable"}}, 500), 1);
        page.install(0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Failed to install package: Repository unreachable"), 10000);
    }

    void uninstallAsksFirst()
    {
        PluginsRig rig;
        WithAdminServices<AdminPluginsScreenModel> page(rig.parts(), &rig.snackBars);
        QTRY_COMPARE_WITH_TIMEOUT(page.installedRows().count(), 4, 10000);
        // The bundled plugin cannot be removed: no question.
        page.requestUninstall(rig.rowOf(page.installedRows(), kTmdb));
        QVERIFY(page.confirmMessage().isEmpty());
        page.requestUninstall(rig.rowOf(page.installedRows(), kTrakt));
        QCOMPARE(page.confirmMessage(), QStringLiteral("Are you sure you want to uninstall \"Trakt\"?"));
        page.cancelUninstall();
        // After the cancel no plugin is remembered, so this yes has nothing to act on. The short
        // wait gives a request time to arrive before the count.
        page.confirmUninstall();
        QTest::qWait(100);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Plugins/"), "DELETE"), 0);
        page.requestUninstall(rig.rowOf(page.installedRows(), kTrakt));
        page.confirmUninstall();
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("\"Trakt\" will be removed after server restart"), 10000);
        // As with a toggle, the version is part of the path.
        QCOMPARE(rig.fake.requests(QStringLiteral("^/Plugins/"), "DELETE").first().path, "/Plugins/" + kTrakt + "/25.0.0.0");
        QTRY_COMPARE_WITH_TIMEOUT(page.installedRows().count(), 3, 10000);

        // Confirmed after the page closed: nothing is sent.
        auto closing = std::make_unique<WithAdminServices<AdminPluginsScreenModel>>(rig.parts(), &rig.snackBars);
        QTRY_COMPARE_WITH_TIMEOUT(closing->installedRows().count(), 3, 10000);
        closing->requestUninstall(rig.rowOf(closing->installedRows(), kQuorvane));
        closing.reset();
        QTest::qWait(100);
        // The one DELETE is the removal of Trakt above; the open question about the other plugin
        // has sent nothing.
        QCOMPARE(rig.fake.count(QStringLiteral("^/Plugins/"), "DELETE"), 1);
    }

    // ---- the plugin page ----

    void detailOfOnePlugin()
    {
        PluginsRig rig;
        WithAdminServices<AdminPluginDetailScreenModel> page(rig.parts(), &rig.snackBars);
        page.setPluginId(kReporting);
        // The plugin and its releases come from different answers, and both are needed for the
        // checks below.
        QTRY_VERIFY_WITH_TIMEOUT(page.found() && page.releaseRows().count() == 2, 10000);
        QCOMPARE(page.name(), QStringLiteral("Playback Reporting"));
        QCOMPARE(page.versionText(), QStringLiteral("Version 14.0.0.0"));
        QCOMPARE(page.description(), QStringLiteral("Collects and shows what was played, by user and by device."));
        QVERIFY(page.hasActions() && page.pluginEnabled() && page.switchActive());
        QCOMPARE(page.updateLabel(), QStringLiteral("Install update (v15.0.0.0)"));
        // Positions in the detail rows are fixed: the status is at 0, the developer at 2 and the
        // repository at 3.
        QCOMPARE(page.detailRows().at(0).value, QStringLiteral("Active"));
        QCOMPARE(page.detailRows().at(2).value, QStringLiteral("jellyfin"));
        QCOMPARE(page.detailRows().at(3).value, QStringLiteral("Jellyfin Stable"));
        QVERIFY(!page.releaseRows().at(0).installed && page.releaseRows().at(1).installed);
        // A release without notes gets this sentence instead of an empty row.
        QCOMPARE(page.releaseRows().at(1).changelog, QStringLiteral("No changelog available."));
        QCOMPARE(page.bannerText(), QString());

        // The configuration page of the plugin, by its server name.
        page.openSettings();
        // The rig records the addresses to open instead of starting a browser. The page first asks
        // the server for its configuration pages, so the address arrives after a wait.
        QTRY_COMPARE_WITH_TIMEOUT(rig.opened.size(), 1, 10000);
        QCOMPARE(rig.opened.first(), rig.client->baseUrl() + QStringLiteral("/web/#/configurationpage?name=playbackreporting"));
        const FakeRequest lookup = rig.fake.requests(QStringLiteral("^/web/ConfigurationPages$"), "GET").first();
        QVERIFY(!QString::fromUtf8(lookup.target).contains(QLatin1String("ApiKey")));

        // The browser refusing: the address is named.
        rig.browserTakes = false;
        page.openSettings();
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QLatin1String("Could not open http")), 10000);

        // Disabled: the switch shows off and the page shows what the server says.
        page.toggle();
        // Compared right after the call: the switch already shows the wanted state while the
        // request is running. pluginEnabled() follows the server's list, which is why the next
        // line waits for it.
        QVERIFY(page.busy() && !page.switchActive());
        QTRY_VERIFY_WITH_TIMEOUT(!page.busy() && !page.pluginEnabled(), 10000);
    }

    void detailCases_data()
    {
        QTest::addColumn<QString>("pluginId");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("actions");
        QTest::addColumn<QString>("repository");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("update");
        // Expected for the bundled plugin: no actions, "Bundled" in place of a repository, and a
        // banner for its superseded status.
        QTest::newRow("bundled") << kTmdb << false << false << "Bundled" << "This plugin has been superseded by a newer version." << "";
        QTest::newRow("TV: no update row") << kReporting << true << true << "Jellyfin Stable" << "" << "";
        QTest::newRow("disabled, up to date") << kTrakt << false << true << "Jellyfin Stable" << "" << "";
    }
    void detailCases()
    {
        QFETCH(QString, pluginId);
        QFETCH(bool, tv);
        // Set before the page is built, so the page sees this layout from its start.
        PlatformDetection::setInterfaceLayout(tv ? InterfaceLayout::tv : InterfaceLayout::desktop);
        PluginsRig rig;
        WithAdminServices<AdminPluginDetailScreenModel> page(rig.parts(), &rig.snackBars);
        page.setPluginId(pluginId);
        QTRY_VERIFY_WITH_TIMEOUT(page.found() && page.detailRows().count() == 4, 10000);
        // The bundled plugin is let through without releases, as waiting for them could run into
        // the timeout. For the others the releases must be in, or an empty update text would prove
        // nothing.
        QTRY_VERIFY_WITH_TIMEOUT(pluginId == kTmdb || page.releaseRows().count() > 0, 10000);
        QTEST(page.hasActions(), "actions");
        QTEST(page.detailRows().at(3).value, "repository");
        QTEST(page.bannerText(), "banner");
        QTEST(page.updateLabel(), "update");
    }

    void detailFailures()
    {
        PluginsRig rig;
        {
            // In a block of its own, so this page is gone before the fake's data changes for the
            // next one.
            WithAdminServices<AdminPluginDetailScreenModel> page(rig.parts(), &rig.snackBars);
            page.setPluginId(QStringLiteral("nothing-like-it"));
            QTRY_VERIFY_WITH_TIMEOUT(page.notFound(), 10000);
            QVERIFY(!page.found());
        }
        // A version the server does not know: the 404 message after every candidate.
        (*rig.plugin(kQuorvane))["Version"] = "1.2.3.4-beta";
        // The hub is shared by the pages and keeps the plugin list that the first page loaded.
        // Without this the second page could be given the old version and the wait below would run
        // out.
        rig.hub->installedPlugins().invalidate();
        WithAdminServices<AdminPluginDetailScreenModel> page(rig.parts(), &rig.snackBars);
        page.setPluginId(kQuorvane);
        QTRY_VERIFY_WITH_TIMEOUT(page.found() && page.versionText() == QLatin1String("Version 1.2.3.4-beta"), 10000);
        // Two refusals, because two spellings of this version are tried before the page gives up.
        // With one, the second try would reach the fake's own handling; the count of two POSTs
        // below confirms both were made.
        rig.fake.server.http().addFault("POST", QStringLiteral("^/Plugins/.+/Disable$"), FakeResponse::text("gone", 404), 2);
        page.toggle();
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(),
                                  QStringLiteral("Failed to toggle plugin. The server could not find this plugin version. "
                                                 "Try refreshing plugins, then retry."),
                                  10000);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Plugins/.+/Disable$"), "POST"), 2);
        // The failure has to release the page again, or the switch would stay locked after the
        // message.
        QVERIFY(!page.busy());

        // No token: the settings page cannot be opened, nothing is asked.
        rig.snackBars.clear();
        // The token is taken away after the page has loaded, so what fails is the opening of the
        // settings and not the loading of the plugin.
        rig.client->setAccessToken(std::nullopt);
        page.openSettings();
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Unable to open settings: missing auth token."), 5000);
        QVERIFY(rig.opened.isEmpty());
        // The missing token is noticed before the lookup of configuration pages, so the server
        // hears nothing of the attempt.
        QCOMPARE(rig.fake.count(QStringLiteral("^/web/ConfigurationPages$")), 0);
    }

private:
    // The layout found at the start; cleanup() writes it back.
    InterfaceLayout m_layout = InterfaceLayout::desktop;
};

// As Q_OBJECT is used in this .cpp file, the moc output is included below, after the class it
// describes.
TARVO_TEST_GUILESS_MAIN(TestAdminPlugins)
#include "test_admin_plugins.moc"
