// The theme store screen's model against a catalogue on a loopback origin:
// the saved marks, a theme file naming another id, a reserved id, one save
// at a time, and a bundled store theme listed by the catalogue.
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

QByteArray themeText(const char *id, const char *name)
{
    ThemeRegistry builtIn;
    OJson spec = builtIn.resolveById(QStringLiteral("velkora"))->toJson();
    spec["id"] = id;
    spec["displayName"] = name;
    return QByteArray::fromStdString(spec.dump());
}

} // namespace

class TestThemeStoreScreen : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeHttpServer m_catalogue;
    std::shared_ptr<ThemeRegistry> m_registry;
    std::shared_ptr<ThemeStoreService> m_store;
    std::shared_ptr<test::FakeThemeChoice> m_themes = std::make_shared<test::FakeThemeChoice>();
    QStringList &m_applied = m_themes->applied;

    std::unique_ptr<ThemeStoreScreenModel> loadedModel()
    {
        ThemeStoreScreenServices s;
        s.store = m_store;
        s.themes = m_themes;
        auto model = std::make_unique<ThemeStoreScreenModel>(std::move(s));
        model->componentComplete();
        if (!QTest::qWaitFor([&] { return !model->loading(); }, 10000))
            return nullptr;
        return model;
    }
    static QVariant role(const ThemeStoreScreenModel &model, int row, const char *name)
    {
        return static_cast<RecordListModelBase *>(model.entries())->get(row).value(QString::fromLatin1(name));
    }
    QString storeFile(const QString &stem) const
    {
        return QDir(m_dir.path()).filePath(QStringLiteral("_store/") + stem + QStringLiteral(".json"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_catalogue.listen());
        m_catalogue.route("GET", QStringLiteral("/Themes/main/index.json"), [](const FakeRequest &) {
            return FakeResponse::json({{"themes",
                                        {{{"id", "sunrise"}, {"displayName", "Sunrise"}, {"file", "sunrise.json"}},
                                         {{"id", "neon"}, {"file", "neon.json"}},
                                         {{"id", "plain"}, {"displayName", "Plain"}, {"file", "plain.json"}},
                                         {{"id", "tarvoa-style"}, {"file", "tarvoa.json"}}}}});
        });
        // The file of "sunrise" declares another id; "neon" a built-in one.
        m_catalogue.route("GET", QStringLiteral("/Themes/main/sunrise.json"),
                          [](const FakeRequest &) { return FakeResponse::text(themeText("dawn", "Dawn")); });
        m_catalogue.route("GET", QStringLiteral("/Themes/main/neon.json"),
                          [](const FakeRequest &) { return FakeResponse::text(themeText("neon_pulse", "Neon")); });
        m_catalogue.route("GET", QStringLiteral("/Themes/main/plain.json"),
                          [](const FakeRequest &) { return FakeResponse::text(themeText("plain", "Plain")); });
    }

    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_applied.clear();
        m_registry = std::make_shared<ThemeRegistry>();
        registerBundledStoreThemes(*m_registry);
        ThemeStoreService::Collaborators c;
        c.registry = m_registry;
        const QString root = m_dir.path();
        c.themesFolder = [root]() -> QCoro::Task<QString> { co_return root; };
        c.catalogueBase = m_catalogue.origin() + QStringLiteral("/Themes/main/");
        c.http = HttpClient::create();
        m_store = std::make_shared<ThemeStoreService>(std::move(c));
    }

    // A bundled store theme the catalogue lists is marked saved, with
    // "Saved" where its description would be; the others show their ids.
    void savedMarksAndSubtitles()
    {
        const auto model = loadedModel();
        QVERIFY(model);
        QCOMPARE(model->entries()->rowCount(), 4);
        QCOMPARE(role(*model, 3, "saved").toBool(), true);
        QCOMPARE(role(*model, 3, "detail").toString(), QStringLiteral("Saved"));
        QCOMPARE(role(*model, 1, "saved").toBool(), false);
        QCOMPARE(role(*model, 1, "name").toString(), QStringLiteral("neon"));
        QCOMPARE(role(*model, 1, "detail").toString(), QStringLiteral("neon"));
        model->dialogFor(3);
        QCOMPARE(model->actions()->property("count").toInt(), 3); // Apply, Delete, Cancel
        model->dialogFor(1);
        QCOMPARE(model->actions()->property("count").toInt(), 3); // Save, Save & apply, Cancel
    }

    // Save and apply of a file that names another id: saved and applied
    // under the file's id, the entry not marked; its Delete uses the entry's
    // id and leaves the saved file alone.
    void aFileOfAnotherId()
    {
        const auto model = loadedModel();
        QVERIFY(model);
        QSignalSpy messages(model.get(), &ThemeStoreScreenModel::message);
        model->choose(0, ThemeStoreScreenModel::SaveAndApply);
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("Saved \"Dawn\"."));
        QCOMPARE(m_applied, QStringList{QStringLiteral("dawn")});
        QVERIFY(QFile::exists(storeFile(QStringLiteral("dawn"))));
        QCOMPARE(role(*model, 0, "saved").toBool(), false);
        model->choose(0, ThemeStoreScreenModel::Delete);
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("Deleted \"Sunrise\" from this device."));
        QVERIFY(QFile::exists(storeFile(QStringLiteral("dawn"))));
        QVERIFY(m_store->savedStoreThemeIds().contains(QStringLiteral("dawn")));
    }

    // A built-in id is refused after its file was written; a second save
    // while one runs is ignored.
    void aReservedIdAndOneSaveAtATime()
    {
        const auto model = loadedModel();
        QVERIFY(model);
        QSignalSpy messages(model.get(), &ThemeStoreScreenModel::message);
        model->choose(1, ThemeStoreScreenModel::Save);
        QVERIFY(model->busy());
        model->choose(2, ThemeStoreScreenModel::Save);
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("This theme couldn't be loaded."));
        QVERIFY(QFile::exists(storeFile(QStringLiteral("neon_pulse"))));
        QVERIFY(!model->busy());
        QCOMPARE(m_catalogue.requestsTo(QStringLiteral("/Themes/main/plain.json")).size(), 0);
        QVERIFY(!QFile::exists(storeFile(QStringLiteral("plain"))));
        QCOMPARE(role(*model, 2, "saved").toBool(), false);
    }
};

TARVO_TEST_MAIN(TestThemeStoreScreen)
#include "test_theme_store_screen.moc"
