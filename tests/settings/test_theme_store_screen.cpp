// The theme store screen's model against a catalogue on a loopback origin:
// the catalogue's shapes, the saved marks, theme files that cannot be used
// (nothing written), saving, applying and deleting, a failing delete, one
// save at a time, and a bundled store theme listed by the catalogue.
#include "data/services/plugin_themes.h"
#include "ui/screens/settings/theme_store_screen_model.h"
#include "settings_fakes.h"

#include <design/store_themes.h>
#include <design/theme_registry.h>
#include <design/theme_spec.h>
#include <server_core/http_client.h>

#include <fakes/await_task.h>
#include <fakes/fake_http_server.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using OJson = nlohmann::ordered_json;

namespace {

// Dumps the built-in "velkora" theme and replaces only its id and display name, so the text keeps
// every field that theme writes and a test varies nothing but the identity. The lookup result is
// dereferenced unchecked, so that id has to stay in a fresh registry.
QByteArray themeText(const char *id, const char *name)
{
    ThemeRegistry builtIn;
    OJson spec = builtIn.resolveById(QStringLiteral("velkora"))->toJson();
    spec["id"] = id;
    spec["displayName"] = name;
    return QByteArray::fromStdString(spec.dump());
}

} // namespace

// The tests name themes by row, which is the position in index.json: 0 sunrise, 1 neon_pulse, 2
// plain, 3 tarvoa-style, 4 big, 5 list, 6 half. Inserting or reordering entries there shifts the
// numbers used throughout. The origin and its routes are set up once, while init() rebuilds the
// registry, the store service and the folder before each test.
class TestThemeStoreScreen : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by the whole run and not reset in init(), so a test that counts requests to a path
    // other tests also use has to take a count beforehand and compare against that.
    FakeHttpServer m_catalogue;
    std::shared_ptr<ThemeRegistry> m_registry;
    std::shared_ptr<ThemeStoreService> m_store;
    std::shared_ptr<test::FakeThemeChoice> m_themes = std::make_shared<test::FakeThemeChoice>();
    // Refers to the list inside the fake, so m_themes has to be declared first and must keep
    // pointing at the same object; init() therefore clears the fake's fields instead of making a
    // new one.
    QStringList &m_applied = m_themes->applied;

    // Builds the model on the current store and waits up to 10 s for its catalogue to load. A
    // timeout gives null, because QVERIFY can only be used in functions returning void; callers
    // check the pointer themselves.
    std::unique_ptr<ThemeStoreScreenModel> loadedModel()
    {
        ThemeStoreScreenServices s;
        s.store = m_store;
        s.themes = m_themes;
        auto model = std::make_unique<ThemeStoreScreenModel>(std::move(s));
        // Called by hand because no QML engine creates the model here; the wait below depends on
        // the load having been started by this point.
        model->componentComplete();
        if (!QTest::qWaitFor([&] { return !model->loading(); }, 10000))
            return nullptr;
        return model;
    }
    static QVariant role(const ThemeStoreScreenModel &model, int row, const char *name)
    {
        // The cast is unchecked and holds only while entries() really is a RecordListModelBase;
        // the row is read as named values, so tests need no role numbers.
        return static_cast<RecordListModelBase *>(model.entries())->get(row).value(QString::fromLatin1(name));
    }
    // Spells out the folder layout on its own instead of asking the service: "plain" gives
    // _store/plain.json under the temporary folder. Tests use it to look for a saved file and to
    // put an obstacle in its place.
    QString storeFile(const QString &stem) const
    {
        return QDir(m_dir.path()).filePath(QStringLiteral("_store/") + stem + QStringLiteral(".json"));
    }

private slots:
    void initTestCase()
    {
        // The origin has to be listening before init() runs, since init() builds the catalogue's
        // base address from it.
        QVERIFY(m_catalogue.listen());
        m_catalogue.route("GET", QStringLiteral("/Themes/main/index.json"), [](const FakeRequest &) {
            return FakeResponse::json({{"themes",
                                        {{{"id", "sunrise"}, {"displayName", "Sunrise"}, {"file", "sunrise.json"}},
                                         {{"id", "neon_pulse"}, {"file", "neon.json"}},
                                         {{"id", "plain"}, {"displayName", "Plain"}, {"file", "plain.json"}},
                                         {{"id", "tarvoa-style"}, {"file", "tarvoa.json"}},
                                         {{"id", "big"}, {"file", "big.json"}},
                                         {{"id", "list"}, {"file", "list.json"}},
                                         {{"id", "half"}, {"file", "half.json"}}}}});
        });
        // The file of "sunrise" declares another id; "neon_pulse" is a built-in one.
        m_catalogue.route("GET", QStringLiteral("/Themes/main/sunrise.json"),
                          [](const FakeRequest &) { return FakeResponse::text(themeText("dawn", "Dawn")); });
        m_catalogue.route("GET", QStringLiteral("/Themes/main/neon.json"),
                          [](const FakeRequest &) { return FakeResponse::text(themeText("neon_pulse", "Neon")); });
        // The one route whose file declares its entry's id, is not built in and is a complete
        // theme, which is why the tests of successful saves use row 2.
        m_catalogue.route("GET", QStringLiteral("/Themes/main/plain.json"),
                          [](const FakeRequest &) { return FakeResponse::text(themeText("plain", "Plain")); });
        m_catalogue.route("GET", QStringLiteral("/Themes/main/big.json"), [](const FakeRequest &) {
            OJson spec = OJson::parse(themeText("big", "Big").toStdString());
            // A valid theme with the matching id, padded with 600 * 1024 = 614400 characters, so
            // its size is the only thing left to refuse.
            spec["description"] = std::string(600 * 1024, 'x');
            return FakeResponse::text(QByteArray::fromStdString(spec.dump()));
        });
        // Well-formed JSON with a list at the top, so the refusal must come from the shape and not
        // from a parse error.
        m_catalogue.route("GET", QStringLiteral("/Themes/main/list.json"),
                          [](const FakeRequest &) { return FakeResponse::text("[{\"id\": \"list\"}]"); });
        // The id matches the entry and the top level is an object; only the rest of the theme is
        // absent.
        m_catalogue.route("GET", QStringLiteral("/Themes/main/half.json"),
                          [](const FakeRequest &) { return FakeResponse::text("{\"id\": \"half\"}"); });
    }

    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        // The recursive removal above takes the temporary folder itself along with its content, so
        // it is created again under the same path before the store uses it.
        QDir().mkpath(m_dir.path());
        m_applied.clear();
        m_themes->customApplied.clear();
        m_themes->appliedId.clear();
        m_registry = std::make_shared<ThemeRegistry>();
        // Makes "tarvoa-style" count as saved from the start, although no file for it exists in
        // the temporary folder; the saved mark on row 3 depends on this.
        registerBundledStoreThemes(*m_registry);
        ThemeStoreService::Collaborators c;
        c.registry = m_registry;
        const QString root = m_dir.path();
        // The coroutine reads root through the closure, not from a copy in its own frame, so the
        // stored function has to outlive any task it returns.
        c.themesFolder = [root]() -> QCoro::Task<QString> { co_return root; };
        // Entry files are relative to this base: "plain.json" is requested as
        // /Themes/main/plain.json, the path the routes are registered under.
        c.catalogueBase = m_catalogue.origin() + QStringLiteral("/Themes/main/");
        c.http = HttpClient::create();
        m_store = std::make_shared<ThemeStoreService>(std::move(c));
    }

    // What a catalogue document gives: nothing for another shape, entries
    // without an id or a file, or with a path leaving the catalogue, dropped.
    void catalogueShapes_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty object") << QByteArray("{}") << QStringList();
        QTest::newRow("a list") << QByteArray("[{\"id\": \"a\", \"file\": \"a.json\"}]") << QStringList();
        QTest::newRow("themes not a list") << QByteArray("{\"themes\": {\"id\": \"a\", \"file\": \"a.json\"}}") << QStringList();
        // Eight elements, two survivors: "a" is plain and "g" shows that a subfolder is allowed.
        // The number 7 must be skipped without an exception, and the empty id counts as absent.
        QTest::newRow("entries checked")
            << QByteArray("{\"themes\": [{\"id\": \"a\", \"file\": \"a.json\"}, {\"file\": \"b.json\"}, {\"id\": \"c\"}, {\"id\": \"\", \"file\": \"d.json\"}, 7, {\"id\": \"e\", \"file\": \"../e.json\"}, {\"id\": \"f\", \"file\": \"https://elsewhere/f.json\"}, {\"id\": \"g\", \"file\": \"x/g.json\"}]}")
            << QStringList{QStringLiteral("a"), QStringLiteral("g")};
    }
    void catalogueShapes()
    {
        QFETCH(QByteArray, index);
        QFETCH(QStringList, ids);
        QStringList found;
        for (const ThemeStoreCatalogEntry &entry : ThemeStoreService::parseCatalog(OJson::parse(index.toStdString())))
            found << entry.id;
        QCOMPARE(found, ids);
    }

    // A bundled store theme the catalogue lists is marked saved, with
    // "Saved" where its description would be; the others show their ids.
    void savedMarksAndSubtitles()
    {
        const auto model = loadedModel();
        QVERIFY(model);
        // All seven entries are listed, including those whose files turn out unusable; the
        // contents of a file matter only once it is chosen.
        QCOMPARE(model->entries()->rowCount(), 7);
        QCOMPARE(role(*model, 3, "saved").toBool(), true);
        QCOMPARE(role(*model, 3, "detail").toString(), QStringLiteral("Saved"));
        QCOMPARE(role(*model, 1, "saved").toBool(), false);
        // This entry has no displayName in the index, so its id stands in as the name as well as
        // the detail.
        QCOMPARE(role(*model, 1, "name").toString(), QStringLiteral("neon_pulse"));
        QCOMPARE(role(*model, 1, "detail").toString(), QStringLiteral("neon_pulse"));
        model->dialogFor(3);
        QCOMPARE(model->actions()->property("count").toInt(), 3); // Apply, Delete, Cancel
        model->dialogFor(1);
        QCOMPARE(model->actions()->property("count").toInt(), 3); // Save, Save & apply, Cancel
    }

    // A theme file that cannot be used ends in the invalid message with
    // nothing written, registered or applied: another id than its entry's,
    // a built-in id, too large, not an object, not a theme.
    void aThemeFileThatCannotBeUsed_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("id");
        // The id column holds what the file declares, here "dawn" and not the entry's "sunrise",
        // because a mistaken registration would appear under the declared id.
        QTest::newRow("another id") << 0 << QStringLiteral("dawn");
        QTest::newRow("a built-in id") << 1 << QStringLiteral("neon_pulse");
        QTest::newRow("600 KiB") << 4 << QStringLiteral("big");
        QTest::newRow("not an object") << 5 << QStringLiteral("list");
        QTest::newRow("not a theme") << 6 << QStringLiteral("half");
    }
    void aThemeFileThatCannotBeUsed()
    {
        QFETCH(int, row);
        QFETCH(QString, id);
        const auto model = loadedModel();
        QVERIFY(model);
        QSignalSpy messages(model.get(), &ThemeStoreScreenModel::message);
        // Choosing to apply as well as save lets the same run show that a refused file never
        // reaches the theme choice.
        model->choose(row, ThemeStoreScreenModel::SaveAndApply);
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("This theme couldn't be loaded."));
        QVERIFY(!model->busy());
        // Listing a folder that does not exist also gives an empty list, so this holds whether or
        // not _store was created.
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("_store"))).entryList(QDir::Files), QStringList());
        QVERIFY(!m_store->savedStoreThemeIds().contains(id));
        QVERIFY(m_applied.isEmpty());
    }

    // A catalogue path leaving the catalogue is refused before any request.
    void aPathLeavingTheCatalogue()
    {
        ThemeStoreCatalogEntry entry;
        entry.id = QStringLiteral("plain");
        entry.file = QStringLiteral("../plain.json");
        // The entry is handed straight to the service, bypassing parseCatalog(), which would have
        // dropped it; the fetch has to make the check itself.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitTask(m_store->fetchThemeSpec(entry)));
        // Where "../plain.json" would lead from /Themes/main/; no request there means the refusal
        // came before the network.
        QCOMPARE(m_catalogue.requestsTo(QStringLiteral("/Themes/plain.json")).size(), 0);
    }

    // Save and apply, then delete: the file under the entry's id, applied
    // and marked; deleting gives the built-in theme back.
    void saveApplyAndDelete()
    {
        const auto model = loadedModel();
        QVERIFY(model);
        QSignalSpy messages(model.get(), &ThemeStoreScreenModel::message);
        model->choose(2, ThemeStoreScreenModel::SaveAndApply);
        QTRY_COMPARE(messages.count(), 1);
        // Taking the message out empties the spy, so the later wait for a count of 1 can only be
        // met by the deletion's own message.
        QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("Saved \"Plain\"."));
        QCOMPARE(m_applied, QStringList{QStringLiteral("plain")});
        QVERIFY(QFile::exists(storeFile(QStringLiteral("plain"))));
        QCOMPARE(role(*model, 2, "saved").toBool(), true);
        // Makes the theme about to be deleted the one in use, the case in which deleting also has
        // to change the applied theme.
        m_themes->appliedId = QStringLiteral("plain");
        model->choose(2, ThemeStoreScreenModel::Delete);
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("Deleted \"Plain\" from this device."));
        QVERIFY(!QFile::exists(storeFile(QStringLiteral("plain"))));
        QCOMPARE(m_themes->customApplied, QStringList{QString()});
        QCOMPARE(role(*model, 2, "saved").toBool(), false);
    }

    // A deletion that fails is told as a failure; the theme stays saved.
    void aFailingDelete()
    {
        const auto model = loadedModel();
        QVERIFY(model);
        // Registers the theme directly, so it counts as saved without a download and without a
        // file on disk, leaving its path free for the folder made below.
        m_registry->registerStoreTheme(std::make_shared<const ThemeSpec>(ThemeSpec::fromJsonText(themeText("plain", "Plain"))));
        // Its file is a folder with something in it: it cannot be removed.
        QVERIFY(QDir().mkpath(storeFile(QStringLiteral("plain"))));
        QFile inside(storeFile(QStringLiteral("plain")) + QStringLiteral("/inside"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        QSignalSpy messages(model.get(), &ThemeStoreScreenModel::message);
        model->choose(2, ThemeStoreScreenModel::Delete);
        QTRY_COMPARE(messages.count(), 1);
        // Only the prefix is compared, as the text after it comes from the error itself.
        QVERIFY2(messages.first().at(0).toString().startsWith(QStringLiteral("Error: ")),
                 qPrintable(messages.first().at(0).toString()));
        QVERIFY(m_store->savedStoreThemeIds().contains(QStringLiteral("plain")));
        QVERIFY(m_themes->customApplied.isEmpty());
    }

    // A second save while one runs is ignored.
    void oneSaveAtATime()
    {
        const auto model = loadedModel();
        QVERIFY(model);
        QSignalSpy messages(model.get(), &ThemeStoreScreenModel::message);
        // Other tests may already have requested this file from the shared origin, so the check at
        // the end is against this count and not against zero.
        const qsizetype neonAsked = m_catalogue.requestsTo(QStringLiteral("/Themes/main/neon.json")).size();
        model->choose(2, ThemeStoreScreenModel::Save);
        // The model must be busy as soon as choose() returns, before the event loop runs again;
        // this guarantees that the second choice below arrives during the first save.
        QVERIFY(model->busy());
        QCOMPARE(role(*model, 2, "busy").toBool(), true);
        model->choose(1, ThemeStoreScreenModel::Save);
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("Saved \"Plain\"."));
        QVERIFY(!model->busy());
        QCOMPARE(m_catalogue.requestsTo(QStringLiteral("/Themes/main/neon.json")).size(), neonAsked);
        QVERIFY(m_applied.isEmpty());
    }
};

TARVO_TEST_MAIN(TestThemeStoreScreen)
#include "test_theme_store_screen.moc"
