// Themes from outside the application: the companion plugin's themes through
// the sign-in sync (their answer's shapes, the per-server cache and its file
// names, a selection that disappears) and the theme store (the saved themes
// loaded at start, the catalogue and its checks) on a second loopback origin.
#include "rows_fixture.h"

#include "data/services/plugin_sync_service.h"
#include "data/services/plugin_themes.h"

#include <design/theme_registry.h>
#include <server_core/http_client.h>

#include "test_registry.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using D = PreferenceDeclarations;
using OJson = nlohmann::ordered_json;

// Builds a complete theme by taking the built-in "velkora" spec and replacing its id. Themes made
// here differ in nothing else, so the tests can tell them apart by id or file name alone.
OJson themeJson(const QString &id)
{
    ThemeRegistry builtIn;
    OJson spec = builtIn.resolveById(QStringLiteral("velkora"))->toJson();
    spec["id"] = id.toStdString();
    return spec;
}

// Sorted by character code, whatever order the file system gives, so the expected lists have to
// follow it: "ocean-blue.json" comes before "ocean_blue.json" because the hyphen has the lower
// code. Subfolders are left out.
QStringList fileNames(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

// A sync service that writes its theme cache into a temporary folder. The registry is shared with
// the service, so a test sees in it what a sync registered. The folder is deleted together with
// the harness.
struct ThemesHarness {
    RowsHarness h{FakeFlavour::jellyfin};
    QTemporaryDir themesDir;
    std::shared_ptr<ThemeRegistry> registry = std::make_shared<ThemeRegistry>();
    std::shared_ptr<PluginSyncService> plugin;

    ThemesHarness()
    {
        // The ping must leave the plugin available for a sync to reach its themes;
        // signInCachesThePluginsThemes later sets it to null to get the opposite case.
        h.server.contentPlugin().ping = {{"installed", true}, {"settingsSyncEnabled", true}};
        h.server.contentPlugin().resolvedProfiles.insert(QStringLiteral("desktop"), OJson::object());
        PluginSyncService::Collaborators c;
        c.preferences = h.preferences;
        c.clock = h.clock;
        c.themes = registry;
        const QString folder = themesDir.path();
        c.themesFolder = [folder]() -> QCoro::Task<QString> { co_return folder; };
        plugin = std::make_shared<PluginSyncService>(std::move(c));
    }
    // Joins the name as given, without the cleaning the service applies, so callers pass the name
    // expected on disk: "server-1" as it is, but "_escape" for the id "../../escape".
    QString cacheOf(const QString &serverId) const { return QDir(themesDir.path()).filePath(serverId); }
    // Subtracts the ids a fresh registry already knows, which leaves those registered since.
    // Sorting puts capitals first, so "Ocean Blue" precedes "ocean-blue".
    QStringList customIds() const
    {
        QStringList ids;
        for (const auto &[id, spec] : registry->availableThemes()) {
            if (!ThemeRegistry().isAvailable(id))
                ids << id;
        }
        ids.sort();
        return ids;
    }
};

} // namespace

class TestPluginThemes : public QObject {
    Q_OBJECT

private slots:
    void stems_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("cached");
        QTest::addColumn<QString>("store");
        // Capitals are lowered and the blank turns into an underscore, while the next row keeps
        // its hyphen. The two ids therefore get separate files.
        QTest::newRow("blank and capitals") << "Ocean Blue" << "ocean_blue" << "ocean_blue";
        QTest::newRow("hyphen kept") << "ocean-blue" << "ocean-blue" << "ocean-blue";
        // A run of replaced characters gives one underscore, not one for each character.
        QTest::newRow("symbols only") << "***" << "_" << "_";
        // The one row where the two functions disagree: a blank id falls back to "theme" in the
        // plugin cache and to "_" in the store.
        QTest::newRow("blank") << "   " << "theme" << "_";
        // The leading "../../" is one run of dots and slashes and becomes a single "_"; the slash
        // before x becomes another. No separator is left that could lead out of the folder.
        QTest::newRow("a path") << "../../etc/x" << "_etc_x" << "_etc_x";
        QTest::newRow("same stem") << "My Theme!" << "my_theme_" << "my_theme_";
    }
    void stems()
    {
        QFETCH(QString, id);
        QFETCH(QString, cached);
        QFETCH(QString, store);
        QCOMPARE(plugin_themes::cachedThemeStem(id), cached);
        QCOMPARE(plugin_themes::storeThemeStem(id), store);
    }

    void payloadShapes_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("themes");
        const OJson a = themeJson(QStringLiteral("a"));
        // The 3 is skipped because it is no object. The same theme given twice counts twice, so
        // duplicates are not merged at this stage.
        QTest::newRow("a list") << QString::fromStdString(OJson::array({a, a, 3}).dump()) << 2;
        QTest::newRow("under themes") << QString::fromStdString(OJson{{"themes", {a}}}.dump()) << 1;
        QTest::newRow("under items") << QString::fromStdString(OJson{{"items", {a}}}.dump()) << 1;
        // With neither "themes" nor "items" present, the object's own values are taken. Two of
        // them are objects and the 1 under "n" is dropped, which gives 2.
        QTest::newRow("keyed by id") << QString::fromStdString(OJson{{"a", a}, {"b", a}, {"n", 1}}.dump()) << 2;
        // Valid JSON that can hold no themes gives an empty result and no exception.
        QTest::newRow("a text") << "\"themes\"" << 0;
        QTest::newRow("a number") << "7" << 0;
    }
    void payloadShapes()
    {
        QFETCH(QString, payload);
        QFETCH(int, themes);
        QCOMPARE(int(plugin_themes::themeObjects(OJson::parse(payload.toStdString())).size()), themes);
    }

    void signInCachesThePluginsThemes()
    {
        ThemesHarness t;
        t.h.server.contentPlugin().themes = OJson::array({themeJson(QStringLiteral("Ocean Blue")), themeJson(QStringLiteral("ocean-blue"))});
        const QString folder = t.cacheOf(QStringLiteral("server-1"));
        QDir().mkpath(folder);
        // A theme cached by an earlier sync that the plugin no longer offers: the sync has to
        // remove this file but leave the text file beside it.
        plugin_themes::writeThemeFile(QDir(folder).filePath(QStringLiteral("old.json")), themeJson(QStringLiteral("old")).dump().c_str());
        plugin_themes::writeThemeFile(QDir(folder).filePath(QStringLiteral("notes.txt")), "kept");
        // Selects the theme that is about to disappear. This has to happen before the sync, which
        // is what notices that the selection has no theme any more.
        t.h.await(t.h.preferences->set(D::customThemeId, QStringLiteral("old")));
        t.h.await(t.plugin->syncOnLogin(t.h.client, QStringLiteral("server-1")));
        QCOMPARE(t.customIds(), (QStringList{"Ocean Blue", "ocean-blue"}));
        // Both new themes were written under their stems, "Ocean Blue" as ocean_blue.json, and
        // old.json is gone.
        QCOMPARE(fileNames(folder), (QStringList{"notes.txt", "ocean-blue.json", "ocean_blue.json"}));
        // The selected theme is gone from the plugin: the selection is forgotten.
        QTRY_COMPARE(t.h.preferences->get(D::customThemeId), QString());

        // No plugin at the next start: the cached themes are there from the first moment.
        auto offline = std::make_shared<ThemeRegistry>();
        // Supplies a fresh server, client and preferences. Its own service is not used: the one
        // built below reads the first harness's folder, so t has to stay alive until the end.
        ThemesHarness later;
        later.registry = offline;
        PluginSyncService::Collaborators c;
        c.preferences = later.h.preferences;
        c.clock = later.h.clock;
        c.themes = offline;
        const QString root = t.themesDir.path();
        c.themesFolder = [root]() -> QCoro::Task<QString> { co_return root; };
        PluginSyncService again(std::move(c));
        // A null ping means a missing route, so nothing can be fetched and the themes found
        // afterwards can only come from the cached files.
        later.h.server.contentPlugin().ping = json();
        later.h.await(again.syncOnLogin(later.h.client, QStringLiteral("server-1")));
        // Both ids are back as they were written, capitals and blank included, although the file
        // names have lost them: the id is read from the file's content.
        QVERIFY(offline->isAvailable(QStringLiteral("ocean-blue")));
        QVERIFY(offline->isAvailable(QStringLiteral("Ocean Blue")));
    }

    void serverIdsNameNoPath()
    {
        ThemesHarness t;
        t.h.server.contentPlugin().themes = OJson::array({themeJson(QStringLiteral("x"))});
        t.h.await(t.plugin->syncOnLogin(t.h.client, QStringLiteral("../../escape")));
        // The id "../../escape" is cleaned like a theme id: its leading dots and slashes shrink to
        // one underscore, and the cache stays inside the themes folder.
        QCOMPARE(fileNames(t.cacheOf(QStringLiteral("_escape"))), QStringList{"x.json"});
        QVERIFY(!QFileInfo::exists(QDir(t.themesDir.path()).filePath(QStringLiteral("../escape"))));
    }

    void storeThemesLoadAndSave()
    {
        QTemporaryDir dir;
        // Store themes live in this subfolder of the themes folder, beside the per-server caches.
        const QString store = QDir(dir.path()).filePath(QStringLiteral("_store"));
        QDir().mkpath(store);
        plugin_themes::writeThemeFile(QDir(store).filePath(QStringLiteral("glass.json")), themeJson(QStringLiteral("glass")).dump().c_str());
        // An unreadable file must not stop the load: sunset is still registered, and the broken
        // file stays on disk, as the later file list shows.
        plugin_themes::writeThemeFile(QDir(store).filePath(QStringLiteral("broken.json")), "{ not json");
        plugin_themes::writeThemeFile(QDir(store).filePath(QStringLiteral("sunset.json")), themeJson(QStringLiteral("sunset")).dump().c_str());
        auto registry = std::make_shared<ThemeRegistry>();
        ThemeStoreService::Collaborators c;
        c.registry = registry;
        const QString root = dir.path();
        c.themesFolder = [root]() -> QCoro::Task<QString> { co_return root; };
        ThemeStoreService themes(std::move(c));
        awaitTask(themes.loadAndRegister());
        // A readable file is not enough to count as saved: glass.json holds a full spec as well,
        // yet its id is not reported. Its file is left in place.
        QCOMPARE(themes.savedStoreThemeIds(), QSet<QString>{QStringLiteral("sunset")});

        // Two ids of one stem share a file: the later save replaces it.
        awaitTask(themes.saveStoreTheme(std::make_shared<const ThemeSpec>(ThemeSpec::fromJson(themeJson(QStringLiteral("My Theme!"))))));
        // "My Theme!" and "my_theme_" both give the stem "my_theme_", so after two saves there is
        // one new file in the list, not two.
        awaitTask(themes.saveStoreTheme(std::make_shared<const ThemeSpec>(ThemeSpec::fromJson(themeJson(QStringLiteral("my_theme_"))))));
        QCOMPARE(fileNames(store), (QStringList{"broken.json", "glass.json", "my_theme_.json", "sunset.json"}));
        awaitTask(themes.deleteStoreTheme(QStringLiteral("sunset")));
        // Deleting an id that was never saved has to finish quietly; an exception from the task
        // would fail the test.
        awaitTask(themes.deleteStoreTheme(QStringLiteral("never saved")));
        QVERIFY(!themes.savedStoreThemeIds().contains(QStringLiteral("sunset")));
        QVERIFY(!QFileInfo::exists(QDir(store).filePath(QStringLiteral("sunset.json"))));
    }

    void catalogueEntries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("listed");
        QTest::newRow("a file below") << "themes/sunset.json" << true;
        QTest::newRow("up and out") << "../secret.json" << false;
        // One step down and two up ends above the catalogue's base, so looking only at the start
        // of the path would not catch it.
        QTest::newRow("up in the middle") << "themes/../../x.json" << false;
        QTest::newRow("from the root") << "/etc/passwd" << false;
        QTest::newRow("another scheme") << "file:///etc/passwd" << false;
        // A reference that starts with two slashes keeps the base's scheme but replaces its host,
        // although it looks like a plain path.
        QTest::newRow("another host") << "//evil.example/x.json" << false;
        QTest::newRow("empty") << "" << false;
    }
    void catalogueEntries()
    {
        QFETCH(QString, file);
        QFETCH(bool, listed);
        // The second entry has a good file but no id and is dropped in every row, so the count
        // depends on the first entry alone: 1 or 0.
        const OJson index{{"themes", {{{"id", "sunset"}, {"file", file.toStdString()}}, {{"displayName", "No id"}, {"file", "a.json"}}}}};
        const QList<ThemeStoreCatalogEntry> entries = ThemeStoreService::parseCatalog(index);
        QCOMPARE(entries.size(), listed ? 1 : 0);
        if (listed)
            QCOMPARE(entries.front().displayName, QStringLiteral("sunset")); // the id stands in for a missing name
        // A "themes" value that is not a list yields an empty catalogue instead of an error.
        QVERIFY(ThemeStoreService::parseCatalog(OJson{{"themes", "none"}}).isEmpty());
    }

    void catalogueFilesAreChecked()
    {
        FakeHttpServer catalogue;
        QVERIFY(catalogue.listen());
        const QByteArray sunset = QByteArray::fromStdString(themeJson(QStringLiteral("sunset")).dump());
        // Taken over the very bytes the route below serves. Dumping the theme again with other
        // formatting would give another digest.
        const QByteArray hash = QCryptographicHash::hash(sunset, QCryptographicHash::Sha256).toHex();
        // Three entries for three outcomes: a matching digest, a digest of the right length that
        // does not match the same file, and no digest at all, where only the content can be
        // refused.
        catalogue.route("GET", QStringLiteral("/Themes/main/index.json"), [hash](const FakeRequest &) {
            return FakeResponse::json({{"themes",
                                        {{{"id", "sunset"}, {"file", "sunset.json"}, {"sha256", hash.toStdString()}},
                                         {{"id", "tampered"}, {"file", "sunset.json"}, {"sha256", std::string(64, '0')}},
                                         {{"id", "list"}, {"file", "list.json"}}}}});
        });
        catalogue.route("GET", QStringLiteral("/Themes/main/sunset.json"),
                        [sunset](const FakeRequest &) { return FakeResponse::text(sunset, 200, "text/plain"); });
        // Valid JSON, but a list and not a theme object. Its entry has no digest, so the refusal
        // must come from reading the spec.
        catalogue.route("GET", QStringLiteral("/Themes/main/list.json"),
                        [](const FakeRequest &) { return FakeResponse::text("[1, 2]", 200, "text/plain"); });
        ThemeStoreService::Collaborators c;
        // The base ends in a slash, so that an entry's relative file name lands beside index.json.
        c.catalogueBase = catalogue.origin() + QStringLiteral("/Themes/main/");
        c.http = HttpClient::create();
        ThemeStoreService themes(std::move(c));
        const QList<ThemeStoreCatalogEntry> entries = awaitTask(themes.fetchCatalog());
        // All three are listed: the catalogue is read without fetching the files, and digest and
        // content are checked only when a theme is asked for.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(awaitTask(themes.fetchThemeSpec(entries[0]))->id, QStringLiteral("sunset"));
        for (int i : {1, 2}) {
            bool refused = false;
            // A refused theme arrives as an exception out of awaitTask. It is caught for each
            // entry, so the first refusal does not end the loop before the second entry is tried.
            try {
                awaitTask(themes.fetchThemeSpec(entries[i]));
            } catch (const std::exception &) {
                refused = true;
            }
            QVERIFY2(refused, qPrintable(entries[i].id));
        }
    }
};

TARVO_TEST_MAIN(TestPluginThemes)
#include "test_plugin_themes.moc"
