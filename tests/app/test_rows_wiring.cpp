// The home row services as the composition root registers them, against the
// loopback fake server's demo library: the session's row loaders load the
// library tiles, a latest row and paging, scoped by the user's hidden
// libraries; the home rows survive in their cache file; the media bar keeps
// its selection in the spotlight entry and answers early from it.

#include "auth/services/media_server_client_factory.h"
#include "data/repositories/media_bar_repository.h"
#include "data/services/blocked_content_gate.h"
#include "data/services/custom_external_lists_service.h"
#include "data/services/library_scope_service.h"
#include "data/services/recent_searches_store.h"
#include "data/services/upcoming_episode_service.h"
#include "data/services/recommendation_cache.h"
#include "data/services/row_cache_stores.h"
#include "data/services/row_data_source.h"
#include "data/services/library_row_loader.h"
#include "data/services/recommendation_row_loader.h"
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "di/configure_dependencies.h"
#include <async_support/clock.h>
#include "di/modules/app_module.h"
#include "di/modules/server_module.h"
#include "preference/user_preferences.h"
#include "server_core/api/users_api.h"
#include "server_core/media_server_client.h"
#include "server_core/models/server_user.h"
#include "typed_preference_store/preference_store.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"

#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include "test_registry.h"
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

// The composition root's registry signed in to the fake server's demo user,
// after the session switch that registers the user's services.
struct SignedInRegistry {
    QTemporaryDir dir;
    ServiceRegistry registry;
    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;

    bool start()
    {
        DependencyOptions options;
        options.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        awaitTask(configureDependencies(registry, options));
        registerWindowServices(registry, Clock::system());
        if (!server.start())
            return false;
        client = registry.get<MediaServerClientFactory>()->getClient(server.baseUrl(), server.serverId(), ServerType::jellyfin);
        client->setAccessToken(server.issueToken(server.demoUserId()));
        client->setUserId(server.demoUserId());
        setActiveServerClient(registry, client, false);
        resetUserScopedSingletons(registry);
        return true;
    }
};

class TestRowsWiring : public QObject {
    Q_OBJECT

private slots:
    void sessionRowsReachTheServer()
    {
        SignedInRegistry app;
        QVERIFY(app.start());
        ServiceRegistry &registry = app.registry;
        QTemporaryDir &dir = app.dir;
        FakeMediaServer &server = app.server;
        const std::shared_ptr<MediaServerClient> client = app.client;

        auto rows = registry.get<RowDataSource>();
        QCOMPARE(rows->client().get(), client.get());
        const QString serverId = client->baseUrl();

        // The libraries, then the newest of the shows folded into series cards.
        const HomeRow tiles = awaitTask(rows->libraries().loadLibraryTiles(serverId, HomeRowType::libraryTiles));
        QCOMPARE(tiles.items.size(), std::size_t(2));
        QString shows;
        QString movies;
        for (const AggregatedItem &library : tiles.items) {
            const QString type = jsonread::str(library.rawData(), "CollectionType");
            (type == QLatin1String("tvshows") ? shows : movies) = library.id();
        }
        QVERIFY(!shows.isEmpty() && !movies.isEmpty());
        const HomeRow latest = awaitTask(rows->loadLatestMedia(shows, QStringLiteral("Shows"), serverId, QStringLiteral("tvshows")));
        QVERIFY(!latest.items.empty());
        for (const AggregatedItem &card : latest.items)
            QCOMPARE(card.rawType(), std::string_view("Series"));
        QCOMPARE(latest.items.front().serverId(), serverId);

        // Favourite films scoped to the visible film library once the shows are hidden.
        UserConfiguration configuration = awaitTask(client->usersApi().getUserConfiguration());
        awaitTask(client->usersApi().updateUserConfiguration(configuration.copyWith(std::nullopt, std::nullopt, QStringList{shows})));
        resetUserScopedSingletons(registry);
        rows = registry.get<RowDataSource>();
        server.http().clearRequests();
        awaitTask(rows->libraries().loadFavorites(serverId, QStringList{QStringLiteral("Movie")}, QStringLiteral("favorites_movies"),
                                      QStringLiteral("SortName"), QStringLiteral("Ascending"), QStringLiteral("Favourites")));
        QStringList parents;
        for (const FakeRequest &r : server.http().requests()) {
            if (r.path.endsWith(QLatin1String("/Items")))
                parents << r.queryValue(QStringLiteral("ParentId")).value_or(QString());
        }
        QCOMPARE(parents, QStringList{movies});
        QCOMPARE(awaitTask(registry.get<LibraryScopeService>()->visibleLibraryIds({QStringLiteral("Movie")})),
                 std::optional<QStringList>(QStringList{movies}));

        // Movies page on from the first page.
        const HomeRow films = awaitTask(rows->libraries().loadLibraryItemsByType(movies, serverId, {QStringLiteral("Movie")},
                                                                     QStringLiteral("SortName"), QStringLiteral("Films")));
        QCOMPARE(films.id, QStringLiteral("movie_") + movies);
        QVERIFY(!films.items.empty());

        // The home rows survive in their file, under a key ending in the field-shape token.
        const QString key = serverId + QStringLiteral("|fields:") + RowFields::shapeToken();
        HomeRowCacheStore cache(dir.filePath(QStringLiteral("home_rows_cache.json")));
        awaitTask(cache.write(key, {tiles, latest, films}));
        const auto restored = awaitTask(cache.read(key));
        QVERIFY(restored);
        QCOMPARE(restored->size(), std::size_t(3));
        QCOMPARE(restored->at(1).items.size(), latest.items.size());

        // The media bar stores its selection in the spotlight entry and answers early from it.
        auto preferences = registry.get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::mediaBarMode(), QStringLiteral("velkora")));
        auto bar = registry.get<MediaBarRepository>();
        awaitTask(bar->loadItems([](const MediaBarReady &) {}));
        QTRY_VERIFY(registry.get<PreferenceStore>()->getString(SpotlightCacheStore::preferenceKey()).has_value());
        int early = 0;
        awaitTask(bar->loadItems([&early](const MediaBarReady &) { ++early; }));
        QVERIFY(early >= 1);
        registry.get<PreferenceStore>()->flushBlocking();
    }

    // The home screen's view model as the session registers it: the demo
    // library's rows load from the fake server, the finished rows reach the
    // home rows file, and a session switch brings a fresh view model.
    void homeRowsThroughTheRegistry()
    {
        SignedInRegistry app;
        QVERIFY(app.start());
        ServiceRegistry &registry = app.registry;
        auto preferences = registry.get<UserPreferences>();
        QList<HomeSectionConfig> sections;
        int order = 0;
        for (const pref::HomeSectionType type : {pref::HomeSectionType::libraryTilesSmall, pref::HomeSectionType::resume,
                                                 pref::HomeSectionType::latestMedia}) {
            sections.append(HomeSectionConfig::builtin(type, true, order++));
        }
        for (int t = 0; t <= int(pref::HomeSectionType::none); ++t) {
            const auto type = pref::HomeSectionType(t);
            if (type != pref::HomeSectionType::libraryTilesSmall && type != pref::HomeSectionType::resume
                && type != pref::HomeSectionType::latestMedia)
                sections.append(HomeSectionConfig::builtin(type, false, order++));
        }
        awaitTask(preferences->setHomeSectionsConfig(sections));

        auto home = registry.get<HomeViewModel>();
        QCOMPARE(home->mediaBarViewModel().get(), registry.get<MediaBarViewModel>().get());
        awaitTask(home->load(), 60000);
        QVERIFY(!home->isLoading());
        const HomeRowList rows = home->rows();
        QVERIFY(!rows.empty());
        QCOMPARE(rows.front()->id, QStringLiteral("libraryTiles"));
        QCOMPARE(rows.front()->items.size(), std::size_t(2));
        bool latest = false;
        for (const HomeRowPtr &row : rows) {
            QVERIFY(!row->isLoading);
            latest = latest || (row->rowType == HomeRowType::latestMedia && !row->items.empty());
            for (const AggregatedItem &item : row->items)
                QCOMPARE(item.serverId(), app.client->baseUrl());
        }
        QVERIFY(latest);
        QVERIFY(registry.isCreated<MediaBarViewModel>());

        resetUserScopedSingletons(registry);
        auto next = registry.get<HomeViewModel>();
        QVERIFY(next.get() != home.get());
        QVERIFY(next->rows().empty());
        // The new instance shows the cached rows of the same session key at once.
        awaitTask(next->load(), 60000);
        QCOMPARE(next->rows().front()->id, QStringLiteral("libraryTiles"));
    }

    // Films like a demo film, scored by the session's row loader; its searches
    // are cached for the process and forgotten at the next session switch.
    void recommendationsLastUntilTheSessionSwitch()
    {
        SignedInRegistry app;
        QVERIFY(app.start());
        ServiceRegistry &registry = app.registry;
        const std::shared_ptr<MediaServerClient> client = app.client;

        auto rows = registry.get<RowDataSource>();
        const QString serverId = client->baseUrl();
        RowItemsRequest request;
        request.includeItemTypes = QStringList{QStringLiteral("Movie")};
        request.fields = RowFields::standard() + QStringLiteral(",Tags,People");
        Json answer = awaitTask(rows->getItemsWithFallback(request));
        const AggregatedItemList films = rows->parseItems(answer, serverId);
        QVERIFY(films.size() >= 2);
        const AggregatedItemList similar = awaitTask(rows->recommendations().getRecommendations(films.front(), true, 20, serverId));
        QVERIFY(!similar.empty());
        for (const AggregatedItem &item : similar) {
            QVERIFY(item.id() != films.front().id());
            QCOMPARE(item.serverId(), serverId);
        }
        auto cache = registry.get<RecommendationCache>();
        QVERIFY(cache->searchCount() > 0);

        resetUserScopedSingletons(registry);
        QCOMPARE(cache->searchCount(), 0);
        QCOMPARE(registry.get<RecommendationCache>().get(), cache.get());

        // The content services of the session, as registered.
        auto preferences = registry.get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::blockedParentalRatings, QStringLiteral("R")));
        auto gate = registry.get<BlockedContentGate>();
        const AggregatedItem rated(QStringLiteral("x"), serverId, nlohmann::json{{"Id", "x"}, {"Type", "Movie"}, {"OfficialRating", "R"}});
        QVERIFY(awaitTask(gate->isBlocked(rated)));
        QVERIFY(!awaitTask(registry.get<UpcomingEpisodeService>()->resolveUpcomingEpisode({}, QStringLiteral("s"))));
        auto searches = registry.get<RecentSearchesStore>();
        awaitTask(searches->add(QStringLiteral(" Heat ")));
        QCOMPARE(searches->recent(), QStringList{"Heat"});
        const auto lists = registry.get<CustomExternalListsService>();
        QVERIFY(lists->cacheFile(HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::custom, std::nullopt,
                                                                  QStringLiteral("row"), QStringLiteral("{}"), std::nullopt))
                    .endsWith(QLatin1String("/custom_chart_row.json")));
        resetUserScopedSingletons(registry);
        QVERIFY(registry.get<BlockedContentGate>().get() != gate.get());
    }
};

TARVO_TEST_MAIN(TestRowsWiring)
#include "test_rows_wiring.moc"
