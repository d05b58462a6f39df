// The saved themes page over a folder of plugin-theme files: the folder's
// name for a server, what is listed and in which order, and deleting (the
// applied theme given back to the built-in one, a failure keeping its row).
#include "data/services/plugin_sync_service.h"
#include "data/services/plugin_themes.h"
#include "ui/screens/settings/saved_themes_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "settings_fakes.h"

#include <design/theme_registry.h>
#include <design/theme_spec.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;

namespace {

struct FolderSavedThemes : SettingsSavedThemes {
    QString folder;
    QCoro::Task<QString> themeFolder() override { co_return folder; }
};

QByteArray savedThemeText(const char *id, const char *name)
{
    ThemeRegistry builtIn;
    nlohmann::ordered_json spec = builtIn.resolveById(QStringLiteral("glass"))->toJson();
    spec["id"] = id;
    spec["displayName"] = name;
    return QByteArray::fromStdString(spec.dump());
}

void writeSavedFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestSavedThemesScreen : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;
    std::shared_ptr<ThemeRegistry> m_registry;
    std::shared_ptr<test::FakeThemeChoice> m_themes;
    std::shared_ptr<FolderSavedThemes> m_saved;
    std::unique_ptr<SettingsServices> m_services;

    std::unique_ptr<SavedThemesScreenModel> loadedModel()
    {
        auto model = std::make_unique<SavedThemesScreenModel>(*m_services);
        model->componentComplete();
        if (!QTest::qWaitFor([&] { return !model->loading(); }, 10000))
            return nullptr;
        return model;
    }
    static QStringList column(const SavedThemesScreenModel &model, const char *role)
    {
        QStringList out;
        auto *rows = static_cast<RecordListModelBase *>(model.themes());
        for (int i = 0; i < rows->rowCount(); ++i)
            out << rows->get(i).value(QString::fromLatin1(role)).toString();
        return out;
    }
    QString file(const char *name) const { return QDir(m_folder).filePath(QString::fromLatin1(name)); }

private slots:
    void init()
    {
        m_folder = m_dir.filePath(QStringLiteral("themes/media_server"));
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
        writeSavedFile(file("a.json"), savedThemeText("zed", "Zed"));
        writeSavedFile(file("b.json"), savedThemeText("twin", "twin lights"));
        writeSavedFile(file("c.JSON"), savedThemeText("twin", "Twin Lights"));
        writeSavedFile(file("d.json"), savedThemeText("glass", "Not listed"));
        writeSavedFile(file("e.json"), "[1, 2]");
        writeSavedFile(file("f.json"), "{\"id\": \"half\"}");
        writeSavedFile(file("g.txt"), savedThemeText("text", "Text file"));
        writeSavedFile(file("h.json"), savedThemeText("aurora", "aurora"));
        m_registry = std::make_shared<ThemeRegistry>();
        m_themes = std::make_shared<test::FakeThemeChoice>();
        m_saved = std::make_shared<FolderSavedThemes>();
        m_saved->folder = m_folder;
        m_services = std::make_unique<SettingsServices>(nullptr);
        m_services->themes = m_themes;
        m_services->themeRegistry = m_registry;
        m_services->savedThemes = m_saved;
    }

    // The folder is named by the server id when it has one, else by its
    // address cleaned: lower case, "_" for each run of other characters.
    void theServersFolderName_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<QString>("folder");
        QTest::newRow("address with capitals, scheme and port")
            << QStringLiteral("HTTPS://Media.Example.COM:8920/Jelly") << QString() << QStringLiteral("https_media_example_com_8920_jelly");
        QTest::newRow("blank id") << QStringLiteral("http://Box:8096") << QStringLiteral("   ") << QStringLiteral("http_box_8096");
        QTest::newRow("id trimmed") << QStringLiteral("http://box") << QStringLiteral(" a1b2 ") << QStringLiteral("a1b2");
        QTest::newRow("id leaving the folder") << QStringLiteral("http://box") << QStringLiteral("../up")
                                               << QStringLiteral("_up");
    }
    void theServersFolderName()
    {
        QFETCH(QString, address);
        QFETCH(QString, serverId);
        QFETCH(QString, folder);
        const std::optional<QString> id = serverId.isNull() ? std::nullopt : std::optional<QString>(serverId);
        QCOMPARE(PluginSyncService::themeFolderName(address, id), folder);
    }

    // Themes by lower-cased name, two files of one id both listed; built-in
    // ids, other shapes, broken themes and other files left out; the
    // applied one marked.
    void whatIsListed()
    {
        m_themes->appliedId = QStringLiteral("zed");
        const auto model = loadedModel();
        QVERIFY(model);
        QCOMPARE(column(*model, "name"),
                 (QStringList{QStringLiteral("aurora"), QStringLiteral("twin lights"), QStringLiteral("Twin Lights"),
                              QStringLiteral("Zed")}));
        QCOMPARE(column(*model, "detail"),
                 (QStringList{QStringLiteral("aurora"), QStringLiteral("twin"), QStringLiteral("twin"),
                              QStringLiteral("zed • Currently active")}));
        QCOMPARE(model->statusMessage(), QString());
        QCOMPARE(model->dialogFor(3), QStringLiteral("Zed"));
        QCOMPARE(model->actions()->property("count").toInt(), 2); // applied: Delete, Cancel
        QCOMPARE(model->dialogFor(0), QStringLiteral("aurora"));
        QCOMPARE(model->actions()->property("count").toInt(), 3); // Apply, Delete, Cancel
        model->choose(0, SavedThemesScreenModel::Apply);
        QTRY_COMPARE(m_themes->applied, QStringList{QStringLiteral("aurora")});
    }

    // No folder for the server: nothing listed, no message.
    void noFolder()
    {
        m_saved->folder.clear();
        const auto model = loadedModel();
        QVERIFY(model);
        QCOMPARE(model->themes()->rowCount(), 0);
        QCOMPARE(model->statusMessage(), QString());
    }

    // Deleting one of two files of an id: both rows go, only the chosen file
    // leaves the disk, the theme is unregistered; the applied theme gives
    // way to the built-in one, another only re-reads the preferences.
    void deleting_data()
    {
        QTest::addColumn<QString>("applied");
        QTest::addColumn<int>("backToBuiltIn");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("the applied theme") << QStringLiteral("twin") << 1 << 0;
        QTest::newRow("another theme") << QStringLiteral("zed") << 0 << 1;
    }
    void deleting()
    {
        QFETCH(QString, applied);
        QFETCH(int, backToBuiltIn);
        QFETCH(int, refreshes);
        m_themes->appliedId = applied;
        m_themes->customApplyTakesATurn = true;
        m_registry->replaceCustomThemes({plugin_themes::themeOf(nlohmann::ordered_json::parse(savedThemeText("twin", "Twin").toStdString()))});
        QVERIFY(m_registry->isAvailable(QStringLiteral("twin")));
        const auto model = loadedModel();
        QVERIFY(model);
        QCOMPARE(model->deleteQuestion(2), QStringLiteral("Remove \"Twin Lights\" from this device cache?"));
        model->deleteTheme(2);
        // Another theme's deletion may be over at once (the file removed on
        // the worker before the call awaits it); the applied one's waits for
        // the built-in theme to be applied, so a second deletion meets it
        // running.
        QVERIFY(model->busy() || !backToBuiltIn);
        if (model->busy())
            model->deleteTheme(0); // ignored while one runs
        QTRY_VERIFY(!model->busy());
        QCOMPARE(model->statusMessage(), QStringLiteral("Deleted \"Twin Lights\" from this device."));
        QCOMPARE(column(*model, "name"), (QStringList{QStringLiteral("aurora"), QStringLiteral("Zed")}));
        QVERIFY(!QFile::exists(file("c.JSON")));
        QVERIFY(QFile::exists(file("b.json")));
        QVERIFY(QFile::exists(file("h.json")));
        QVERIFY(!m_registry->isAvailable(QStringLiteral("twin")));
        QCOMPARE(m_themes->customApplied.size(), backToBuiltIn);
        if (backToBuiltIn)
            QCOMPARE(m_themes->customApplied.first(), QString());
        QCOMPARE(m_themes->refreshes, refreshes);
    }

    // A file that cannot be removed: the failure named, the row kept, the
    // theme still registered.
    void aFailedDeletionKeepsTheRow()
    {
        m_registry->replaceCustomThemes({plugin_themes::themeOf(nlohmann::ordered_json::parse(savedThemeText("zed", "Zed").toStdString()))});
        const auto model = loadedModel();
        QVERIFY(model);
        // The file turns into a folder with something in it.
        QVERIFY(QFile::remove(file("a.json")));
        QVERIFY(QDir().mkpath(file("a.json")));
        writeSavedFile(file("a.json/inside"), "x");
        model->deleteTheme(3);
        QTRY_VERIFY(!model->busy());
        QCOMPARE(model->statusMessage(), QStringLiteral("Could not delete \"Zed\"."));
        QCOMPARE(column(*model, "name").size(), 4);
        QVERIFY(m_registry->isAvailable(QStringLiteral("zed")));
        QVERIFY(m_themes->customApplied.isEmpty());
    }
};

TARVO_TEST_MAIN(TestSavedThemesScreen)
#include "test_saved_themes_screen.moc"
