// The companion plugin as the whole application asks it, after a sign-in by
// keys on the loopback fake server: the sign-in's availability check switches
// the request service on, and the home screen's view model then loads a
// request-service row through the plugin's proxy, the plugin's seasonal row
// and a plugin collection section. One application per process.
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/services/plugin_sync_service.h"
#include "data/viewmodels/home_view_model.h"
#include "preference/home_section_config.h"
#include "preference/preference_enum_types.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_home_plugin.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "quick_items.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;
using T = pref::HomeSectionType;
using json = nlohmann::json;

class HomePluginEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSeerrService> m_requests;
    std::unique_ptr<FakeHomePlugin> m_homePlugin;
    GuestAtHome m_session;

    ServiceRegistry &registry() { return m_session.registry(); }

    static const HomeRow *rowOf(const HomeRowList &rows, const QString &id)
    {
        for (const HomeRowPtr &row : rows) {
            if (row->id == id)
                return row.get();
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        // The plugin is installed with its request-service proxy; the user is
        // signed in to the request service through it.
        m_server->contentPlugin().ping = {{"Installed", true}, {"settingsSyncEnabled", true}, {"seerrEnabled", true},
                                          {"recommendationsSupported", true}, {"version", "1.4.0"}};
        FakeMediaServer *server = m_server.get();
        m_requests = std::make_unique<FakeSeerrService>(
            m_server->http(), [server](const FakeRequest &r) { return !server->userForRequest(r).isEmpty(); });
        m_requests->authenticated = true;
        m_requests->answers[QStringLiteral("GET discover/trending")] =
            json{{"page", 1},
                 {"totalPages", 1},
                 {"results", {{{"id", 949}, {"title", "Heat"}, {"mediaType", "movie"}, {"backdropPath", "/b.jpg"},
                               {"voteAverage", 8.3}, {"releaseDate", "1995-12-15"}}}}};
        m_homePlugin = std::make_unique<FakeHomePlugin>(*m_server);
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        m_homePlugin->seasonalRow = {{"holiday", "halloween"},
                                     {"items", {{{"Id", film.toStdString()}, {"Name", "A film"}, {"Type", "Movie"}}}}};

        QVERIFY(m_session.start(m_server->origin()));
    }

    void cleanupTestCase() { m_session.stop(); }

    void signInAsksThePluginAndTheRowsFollow()
    {
        const auto plugin = registry().get<PluginSyncService>();
        QTRY_VERIFY_WITH_TIMEOUT(plugin->seerrAvailable(), 20000);
        QVERIFY(plugin->pluginAvailable());
        QVERIFY(plugin->recommendationsSupported());
        QCOMPARE(plugin->pluginVersion(), std::optional<QString>(QStringLiteral("1.4.0")));
        QVERIFY(!m_server->http().requestsTo(QStringLiteral("/Velkora/Ping")).isEmpty());

        const auto preferences = registry().get<UserPreferences>();
        const QString films = QStringLiteral("7058485de9c4974d49dd77d6c86786a5"); // the demo films
        const HomeSectionConfig collection = HomeSectionConfig::pluginDynamic(
            pref::HomeSectionPluginSource::collections, std::nullopt, QStringLiteral("films"), films, QStringLiteral("Films"), true, 2);
        awaitTask(preferences->setHomeSectionsConfig(
            {HomeSectionConfig::builtin(T::seerrTrending, true, 0), HomeSectionConfig::builtin(T::seasonal, true, 1), collection}));
        awaitTask(preferences->set(D::seasonalRowEnabled, true));
        awaitTask(preferences->set(D::displayCollectionsRows, true));

        const auto home = registry().get<HomeViewModel>();
        // The home screen may be loading already: a load asked meanwhile runs
        // as its rerun, after the awaited call returned.
        awaitTask(home->load(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading() && rowOf(home->rows(), collection.stableId()), 30000);
        const HomeRowList rows = home->rows();
        const HomeRow *trending = rowOf(rows, QStringLiteral("seerr_trending"));
        QVERIFY(trending);
        QCOMPARE(trending->items.size(), std::size_t(1));
        QCOMPARE(trending->items.front().id(), QStringLiteral("949"));
        QCOMPARE(trending->items.front().serverId(), QStringLiteral("seerr"));
        const HomeRow *seasonal = rowOf(rows, QStringLiteral("seasonal"));
        QVERIFY(seasonal);
        QCOMPARE(seasonal->items.front().id(), m_server->itemIds(QStringLiteral("Movie")).value(0));
        QCOMPARE(m_homePlugin->seasonalRequests(), 1);
        const HomeRow *films_ = rowOf(rows, collection.stableId());
        QVERIFY(films_);
        QCOMPARE(films_->title, QStringLiteral("Films"));
        QVERIFY(!films_->items.empty());
        QVERIFY(m_requests->count(QStringLiteral("^/Velkora/Seerr/Api/discover/trending$")) >= 1);

        // The user switches the request service off: its rows go with the next load.
        QSignalSpy changed(plugin.get(), &PluginSyncService::changed);
        awaitTask(preferences->set(D::seerrEnabled, false));
        QVERIFY(changed.count() >= 1);
        QVERIFY(!plugin->seerrAvailable());
        awaitTask(home->refresh(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading() && !rowOf(home->rows(), QStringLiteral("seerr_trending")), 30000);
    }
};

TARVO_TEST_MAIN(HomePluginEndToEndTest)
#include "test_home_plugin_e2e.moc"
