// The theme store screen as the whole application runs it against a theme
// catalogue on a loopback origin of its own: reached by keys through the
// settings panel's Personalization and General Style, a catalogue that did
// not load is refreshed, a theme saved and applied, then deleted (a built-in
// theme back), and a theme file that does not parse told as such.
// TARVO_E2E_LAYOUT picks the layout (desktop by default).
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/downloads/storage_path_service.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include <design/theme_registry.h>
#include <design/theme_spec.h>

#include "fakes/fake_http_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "settings_keys.h"

#include <QDir>
#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

#include <atomic>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;

class ThemeStoreEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    FakeHttpServer m_catalogue;
    std::shared_ptr<std::atomic<bool>> m_catalogueUp = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    std::unique_ptr<SettingsKeys> m_keys;

    QString focusedName() const { return m_keys->focusedName(); }
    QQuickItem *named(const QString &name) const { return m_keys->named(name); }
    void press(Qt::Key key) { m_keys->press(key); }
    bool pressDownUntil(const QString &name, int limit) { return m_keys->pressDownUntil(name, limit); }
    QString snackText() const { return snackBarText(m_window); }
    QString storeFile(const QString &stem) const
    {
        const QString root = awaitTask(m_app->registry().get<StoragePathService>()->getOfflineRoot());
        return QDir(root).filePath(QStringLiteral("themes/_store/") + stem + QStringLiteral(".json"));
    }
    ThemeRegistry &themes() const { return *m_app->registry().get<ThemeRegistry>(); }
    void shot(const QString &name) { saveShot(m_window, "TARVO_SHOTS", m_form + QStringLiteral("_theme_store_") + name); }

    // Through the settings panel by keys: Personalization, General Style,
    // then its Theme Store row.
    bool openThemeStore()
    {
        return m_keys->openFromGeneralStyle(QStringLiteral("themeStoreTile"))
               && QTest::qWaitFor([this] { return named(QStringLiteral("themeStoreScreen")) != nullptr; }, 5000);
    }
    // Opens the focused entry's dialog, waits for its first action (`first`)
    // to hold the focus once it has opened, and chooses the action `kind`.
    bool chooseAction(int first, int kind)
    {
        QTest::qWait(200);
        press(Qt::Key_Return);
        const QString firstAction = QStringLiteral("savedMediaMenuAction_") + QString::number(first);
        if (!QTest::qWaitFor([&] { return focusedName() == firstAction; }, 5000))
            return false;
        QTest::qWait(400); // the dialog's opening is over
        if (!pressDownUntil(QStringLiteral("savedMediaMenuAction_") + QString::number(kind), 4))
            return false;
        press(Qt::Key_Return);
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        QVERIFY(m_catalogue.listen());
        ThemeRegistry builtIn;
        nlohmann::ordered_json sunset = builtIn.resolveById(QStringLiteral("neon_pulse"))->toJson();
        sunset["id"] = "Sunset Glow!";
        sunset["displayName"] = "Sunset <b>Glow</b>";
        const QByteArray sunsetText = QByteArray::fromStdString(sunset.dump());
        const auto up = m_catalogueUp;
        m_catalogue.route("GET", QStringLiteral("/Themes/main/index.json"), [up](const FakeRequest &) {
            if (!*up)
                return FakeResponse::text("unavailable", 503);
            return FakeResponse::json(
                {{"themes",
                  {{{"id", "Sunset Glow!"},
                    {"displayName", "Sunset <b>Glow</b>"},
                    {"file", "themes/sunset.json"},
                    {"description", "<i>Warm</i> evening colours"}},
                   {{"id", "broken"}, {"displayName", "Broken"}, {"file", "themes/broken.json"}}}}});
        });
        m_catalogue.route("GET", QStringLiteral("/Themes/main/themes/sunset.json"),
                          [sunsetText](const FakeRequest &) { return FakeResponse::text(sunsetText); });
        m_catalogue.route("GET", QStringLiteral("/Themes/main/themes/broken.json"),
                          [](const FakeRequest &) { return FakeResponse::text("{\"id\": "); });

        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        options.themeCatalogueBase = m_catalogue.origin() + QStringLiteral("/Themes/main/");
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        {
            // The saved themes live in this run's own folder.
            PreferenceStore store(options.dependencies.preferenceFile);
            store.initBlocking();
            awaitTask(store.setString(QStringLiteral("download_custom_path"), m_dir.filePath(QStringLiteral("offline"))));
            store.flushBlocking();
        }
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
        m_keys = std::make_unique<SettingsKeys>(*m_app, m_window, m_form);
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // The catalogue is down at first: the failure under the description and
    // the focus on the refresh button; once it is up, refresh lists it.
    void aFailedCatalogueIsRefreshed()
    {
        QVERIFY2(openThemeStore(), qPrintable(focusedName()));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("theme_store_refresh"), 15000);
        QQuickItem *notice = named(QStringLiteral("themeStoreNotice"));
        QVERIFY(notice);
        QCOMPARE(notice->property("text").toString(),
                 QStringLiteral("Couldn't load the Theme Store. Check your connection and try again."));
        shot(QStringLiteral("failed"));

        *m_catalogueUp = true;
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("theme_store_first_item"), 15000);
        QTRY_VERIFY(!named(QStringLiteral("themeStoreNotice")));
        QQuickItem *first = named(QStringLiteral("theme_store_first_item"));
        QCOMPARE(first->property("title").toString(), QStringLiteral("Sunset <b>Glow</b>"));
        QCOMPARE(first->property("subtitle").toString(), QStringLiteral("<i>Warm</i> evening colours"));
        QVERIFY(named(QStringLiteral("themeStoreEntry_1")));
        shot(QStringLiteral("catalogue"));
    }

    // Save & apply: the file under its stem, the theme active and chosen,
    // the entry marked saved; its dialog then offers Delete (not Apply),
    // which deletes the file and brings the built-in theme back.
    void saveApplyAndDelete()
    {
        QCOMPARE(focusedName(), QStringLiteral("theme_store_first_item"));
        QVERIFY2(chooseAction(2, 3), qPrintable(focusedName())); // Save & apply
        QTRY_COMPARE_WITH_TIMEOUT(themes().active()->id, QStringLiteral("Sunset Glow!"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(snackText(), QStringLiteral("Saved \"Sunset <b>Glow</b>\"."), 10000);
        QVERIFY(QFile::exists(storeFile(QStringLiteral("sunset_glow_"))));
        QCOMPARE(m_app->registry().get<UserPreferences>()->get(D::customThemeId), QStringLiteral("Sunset Glow!"));
        QTRY_VERIFY(named(QStringLiteral("theme_store_first_item"))->property("saved").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("theme_store_first_item"), 5000);
        shot(QStringLiteral("saved"));

        QTest::qWait(200);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedMediaMenu")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaMenuAction_1"), 5000); // Delete first
        QVERIFY(!named(QStringLiteral("savedMediaMenuAction_0"))); // applied: no Apply
        shot(QStringLiteral("dialog"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(snackText(), QStringLiteral("Deleted \"Sunset <b>Glow</b>\" from this device."), 10000);
        QVERIFY(!QFile::exists(storeFile(QStringLiteral("sunset_glow_"))));
        QTRY_VERIFY_WITH_TIMEOUT(themes().active()->id != QLatin1String("Sunset Glow!"), 10000);
        QCOMPARE(m_app->registry().get<UserPreferences>()->get(D::customThemeId), QString());
        QTRY_VERIFY(!named(QStringLiteral("theme_store_first_item"))->property("saved").toBool());
    }

    // A theme file that does not parse: told, nothing saved; Back walks out
    // to General Style with the focus on its Theme Store row.
    void aBrokenThemeIsToldAndBackLeaves()
    {
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("theme_store_first_item"), 5000);
        QVERIFY2(pressDownUntil(QStringLiteral("themeStoreEntry_1"), 3), qPrintable(focusedName()));
        QVERIFY2(chooseAction(2, 2), qPrintable(focusedName())); // Save
        QTRY_COMPARE_WITH_TIMEOUT(snackText(), QStringLiteral("This theme couldn't be loaded."), 10000);
        QVERIFY(!QFile::exists(storeFile(QStringLiteral("broken"))));
        QVERIFY(!named(QStringLiteral("themeStoreEntry_1"))->property("saved").toBool());
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("themeStoreScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("themeStoreTile"), 5000);
    }
};

TARVO_TEST_MAIN(ThemeStoreEndToEndTest)
#include "test_theme_store_e2e.moc"
