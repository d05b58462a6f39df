// The companion plugin's settings sync and messages as the whole application
// runs them against the loopback fake server: the first sign-in by keys waits
// for the sync, and home opens with the server's home rows; the toolbar's
// messages entry opens the administrator's message, which is still read after
// a restart; the request service's entry carries the name the plugin gives
// it. TARVO_E2E_LAYOUT picks the layout (desktop by default).
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/server_messages_service.h"
#include "data/viewmodels/home_view_model.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"
#include "server_core/media_server_client.h"

#include <design/theme_registry.h>

#include <typed_preference_store/preference_store.h>

#include "fakes/fake_media_server.h"
#include "quick_items.h"

#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;
using json = nlohmann::json;

class PluginSyncEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<TarvoApplication> m_app;

    QString m_form;

    std::unique_ptr<TarvoApplication> startAtHome(QQuickWindow **window)
    {
        const ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        auto app = std::make_unique<TarvoApplication>(options);
        *window = startApplicationWindow(*app);
        if (!*window || !resizeToForm(*window, m_form) || !signInGuestAtHome(*app, *window))
            return nullptr;
        return app;
    }

private slots:
    void initTestCase()
    {
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        FakeContentPlugin &plugin = m_server->contentPlugin();
        plugin.ping = {{"installed", true}, {"settingsSyncEnabled", true}, {"messagesSupported", true}, {"seerrEnabled", true}};
        // The request service under the name the plugin gives it.
        plugin.seerrConfig = {{"enabled", true}, {"userEnabled", true}, {"displayName", "  Request <b>Desk</b> "}};
        // The server's profile of this device: library tiles only, and the card focus grows.
        // A theme of the plugin's, which the server's profile selects.
        ThemeRegistry builtIn;
        nlohmann::ordered_json night = builtIn.resolveById(QStringLiteral("neon_pulse"))->toJson();
        night["id"] = "plugin_night";
        plugin.themes = json::array({json::parse(night.dump())});
        // Each device kind's profile alike.
        for (const char *profile : {"desktop", "tv", "mobile"}) {
            plugin.resolvedProfiles.insert(QString::fromLatin1(profile),
                                           {{"cardFocusExpansion", true},
                                            {"customThemeId", "plugin_night"},
                                            {"showServerMessagesButton", true},
                                            {"homeSections", {{{"type", "smalllibrarytiles"}, {"enabled", true}, {"order", 0}}}}});
        }
        plugin.messages = json::array({{{"id", "m1"},
                                        {"title", "<b>Maintenance</b> tonight"},
                                        {"body", "The server restarts at <i>22:00</i>."},
                                        {"delivery", "inbox"}}});
    }

    void firstSignInTakesTheServersSettingsAndMessages()
    {
        QQuickWindow *window = nullptr;
        m_app = startAtHome(&window);
        QVERIFY(m_app);
        ServiceRegistry &registry = m_app->registry();
        const auto preferences = registry.get<UserPreferences>();
        // The first sign-in waited for the sync: home opens on the server's settings.
        QVERIFY(preferences->get(D::pluginSyncEnabled));
        QVERIFY(preferences->get(D::cardFocusExpansion));
        const auto home = registry.get<HomeViewModel>();
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading() && !home->rows().empty(), 30000);
        QCOMPARE(home->rows().size(), std::size_t(1));
        QCOMPARE(home->rows().front()->id, QStringLiteral("libraryTiles"));
        QTRY_COMPARE_WITH_TIMEOUT(registry.get<ThemeRegistry>()->active()->id, QStringLiteral("plugin_night"), 10000);
        saveShot(window, "TARVO_SHOTS", m_form + QStringLiteral("_plugin_home"));
        // The request service's entry carries the plugin's name for it (trimmed, as plain text).
        QVERIFY(registry.get<PluginSyncService>()->seerrAvailable());
        QCOMPARE(registry.get<PluginSyncService>()->seerrLabel(), QStringLiteral("Request <b>Desk</b>"));
        if (m_form != QLatin1String("phone")) {
            QQuickItem *seerr = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((seerr = findVisibleNamedItem(window->contentItem(), QStringLiteral("toolbar_seerr"))),
                                     20000);
            QTRY_COMPARE_WITH_TIMEOUT(seerr->property("label").toString(), QStringLiteral("Request <b>Desk</b>"), 10000);
        }

        // Settings the plugin sends later take full effect at once: a bar
        // position moves the bar itself (the toolbar gives way to the sidebar
        // on the page shown), and back.
        if (m_form == QLatin1String("desktop")) {
            const auto plugin = registry.get<PluginSyncService>();
            const auto client = registry.get<MediaServerClient>();
            awaitTask(plugin->applyServerSettings(client, QStringLiteral("desktop"), {{"navbarPosition", "left"}}));
            QCOMPARE(int(preferences->get(D::navbarPosition)), int(pref::NavbarPosition::left));
            QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(window->contentItem(), QStringLiteral("sidebar-home")), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(window->contentItem(), QStringLiteral("toolbar_home")), 10000);
            saveShot(window, "TARVO_SHOTS", m_form + QStringLiteral("_plugin_sidebar"));
            awaitTask(plugin->applyServerSettings(client, QStringLiteral("desktop"), {{"navbarPosition", "top"}}));
            QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(window->contentItem(), QStringLiteral("toolbar_home")), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(window->contentItem(), QStringLiteral("sidebar-home")), 10000);
        }

        // The toolbar's messages entry, by keys: the dialog shows the message.
        const auto messages = registry.get<ServerMessagesService>();
        QTRY_COMPARE_WITH_TIMEOUT(messages->unreadCount(), 1, 20000);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = findVisibleNamedItem(window->contentItem(), QStringLiteral("toolbar_messages"))),
                                 20000);
        entry->forceActiveFocus();
        QTRY_VERIFY(entry->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Return);
        // The card takes the focus; the select key opens it and marks it read.
        QTRY_VERIFY_WITH_TIMEOUT(window->activeFocusItem()
                                     && QString::fromLatin1(window->activeFocusItem()->metaObject()->className())
                                            .contains(QLatin1String("MessageCard")),
                                 10000);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(messages->unreadCount(), 0, 10000);
        saveShot(window, "TARVO_SHOTS", m_form + QStringLiteral("_plugin_messages"));
        QTest::keyClick(window, Qt::Key_Escape);
        registry.get<PreferenceStore>()->flushBlocking();
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
    }

    // The application shut down and started again in this process, as the
    // next run: the guest, the picker's first user now, signs in again, and
    // the toolbar's messages entry opens the message, still read.
    void theMessageIsStillReadAfterARestart()
    {
        QVERIFY(m_app);
        m_app->shutdown();
        m_app.reset();
        m_app = std::make_unique<TarvoApplication>(applicationOptions(m_dir, m_server->origin()));
        QQuickWindow *window = startApplicationWindow(*m_app);
        QVERIFY(window);
        QVERIFY(resizeToForm(window, m_form));
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(window), QStringLiteral("userCard_0"), 20000);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->navigation().router().path(), QStringLiteral("/home"), 30000);
        const auto messages = m_app->registry().get<ServerMessagesService>();
        QTRY_COMPARE_WITH_TIMEOUT(messages->messages().size(), qsizetype(1), 20000);
        QCOMPARE(messages->unreadCount(), 0);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = findVisibleNamedItem(window->contentItem(), QStringLiteral("toolbar_messages"))),
                                 20000);
        const auto cardFocused = [window] {
            return window->activeFocusItem()
                   && QString::fromLatin1(window->activeFocusItem()->metaObject()->className())
                          .contains(QLatin1String("MessageCard"));
        };
        // Home may still place its first focus while the entry takes it: the
        // select key goes to the entry once it kept the focus a moment.
        for (int attempt = 0; attempt < 4 && !cardFocused(); ++attempt) {
            entry->forceActiveFocus();
            QTRY_VERIFY(entry->hasActiveFocus());
            QTest::qWait(300);
            if (!entry->hasActiveFocus())
                continue;
            QTest::keyClick(window, Qt::Key_Return);
            (void)QTest::qWaitFor(cardFocused, 5000);
        }
        QVERIFY(cardFocused());
        QCOMPARE(messages->unreadCount(), 0);
        saveShot(window, "TARVO_SHOTS", m_form + QStringLiteral("_plugin_messages_after_restart"));
        QTest::keyClick(window, Qt::Key_Escape);
    }
};

TARVO_TEST_MAIN(PluginSyncEndToEndTest)
#include "test_plugin_sync_e2e.moc"
