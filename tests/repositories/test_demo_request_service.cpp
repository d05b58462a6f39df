// The demo server's request service read through the repository as the
// application reads it: its request and issue lists parse into their records
// with cards to show, a film of it belongs to a collection that holds a title
// nobody has yet, and a film and a series download server each offer
// profiles and folders to an advanced request; the discover page's public
// settings, genre sliders, watchlist and recently added titles answer.

#include "data/repositories/seerr_repository.h"

#include "demo/demo_services.h"
#include "fakes/await_task.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_media_server.h"
#include "repo_fixtures.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace tarvo;
using namespace tarvo::test;

// Runs against one signed-in repository that initTestCase builds for the whole class. The slots
// only read through it and pass nothing to each other, so one can be run alone or moved without
// changing the rest.
class TestDemoRequestService : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order of declaration: the repository goes before the store
    // it was built on, and the demo services go before the two servers they were given. Keep that
    // order when adding a member.
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<DemoServices> m_demo;
    std::unique_ptr<PreferenceStore> m_store;
    std::shared_ptr<SeerrRepository> m_repo;

private slots:
    // Qt Test calls this once before the other slots and skips them if a check in here fails.
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        m_admin = std::make_unique<FakeAdminServer>(*m_server);
        // Built on both servers before start, so the services are in place when the first request
        // arrives.
        m_demo = std::make_unique<DemoServices>(*m_server, *m_admin, QString());
        QVERIFY(m_server->start());
        const QString user = m_server->demoUserId();
        std::shared_ptr<MediaServerClient> client = makeClient(ServerType::jellyfin, m_server->baseUrl());
        // The token is issued for this same user, and the repository's user callback below returns
        // the same id. The three have to agree for the reads to count as those of one signed-in
        // user.
        client->setUserId(user);
        client->setAccessToken(m_server->issueToken(user));
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("prefs.json")));
        m_store->initBlocking();
        m_repo = std::make_shared<SeerrRepository>(
            *m_store, [user] { return std::optional<QString>(user); }, client,
            [](const VelkoraProxyConfig &config) { return makeSeerrProxyHttpClient(config); },
            std::make_shared<FakeClock>());
        // Completed here, so the slots below find the repository ready and need no set-up of their
        // own.
        awaitTask(m_repo->ensureInitialized());
    }

    void requestsAndIssuesListAsTheirRecords()
    {
        const SeerrRequestListResponse requests = awaitTask(m_repo->getRequests(10, std::nullopt));
        QVERIFY(requests.pageInfo.has_value());
        QVERIFY(requests.pageInfo->pageSize > 0);
        // A failed QVERIFY leaves the slot, so results[0] below is never reached on an empty list.
        QVERIFY(!requests.results.empty());
        QVERIFY(requests.results[0].media.has_value() && requests.results[0].requestedBy.has_value());
        const SeerrIssueListResponse issues = awaitTask(m_repo->getIssues(std::nullopt, 0));
        QVERIFY(issues.pageInfo.has_value());
        QVERIFY(!issues.results.empty());
        QVERIFY(!issues.results[0].comments.empty());
    }

    void aFilmsCollectionHoldsAMissingTitle()
    {
        const SeerrMovieDetails film = awaitTask(m_repo->getMovieDetails(5004));
        QVERIFY(film.collection.has_value());
        // The id comes from the film's own record, not from a constant, so the link from film to
        // collection is tested along with both answers.
        const SeerrCollection collection = awaitTask(m_repo->getCollectionDetails(film.collection->id));
        QVERIFY(collection.name.has_value());
        QCOMPARE(collection.parts.size(), std::size_t(3));
        // A part without mediaInfo is one the service has no record of, which is what missing
        // means here.
        const auto missing = std::count_if(collection.parts.cbegin(), collection.parts.cend(),
                                           [](const SeerrDiscoverItem &part) { return !part.mediaInfo.has_value(); });
        QVERIFY(missing >= 1);
        // Together with the check above, one or two of the three parts must be missing. A
        // collection with none missing would have nothing left to request, and one with all three
        // missing would not hold a known film.
        QVERIFY(missing < qsizetype(collection.parts.size()));
    }

    // What the discover page asks besides its title rows: the public
    // settings, both genre sliders with their tiles' backdrops, a watchlist
    // and the titles the library received, each a film the service knows.
    void theDiscoverPageHasEveryRowItAsksFor()
    {
        const nlohmann::json settings = awaitTask(m_repo->getPublicSettings());
        QVERIFY(settings.is_object());
        // The default is false, so an absent key fails just like a false one.
        QCOMPARE(settings.value("movie4kEnabled", false), true);
        // The first pass reads the film genres and the second the series genres, under the same
        // conditions.
        for (const bool series : {false, true}) {
            const std::vector<SeerrGenre> genres =
                awaitTask(series ? m_repo->getGenreSliderTv() : m_repo->getGenreSliderMovies());
            QVERIFY(genres.size() >= 4);
            for (const SeerrGenre &genre : genres) {
                QVERIFY(genre.id > 0 && !genre.name.isEmpty());
                QVERIFY(!genre.backdrops.empty());
            }
        }
        QVERIFY(!awaitTask(m_repo->getWatchlist(1)).results.empty());
        const std::vector<SeerrMedia> added = awaitTask(m_repo->getRecentlyAdded(20));
        QVERIFY(!added.empty());
        // The id is optional; this check has to stand before it is dereferenced below.
        QVERIFY(added[0].tmdbId.has_value());
        // Asks for the details of the first added title, so its id must be one that the service
        // can describe as a film and not merely a number in the list.
        const SeerrMovieDetails film = awaitTask(m_repo->getMovieDetails(*added[0].tmdbId));
        QVERIFY(!film.title.isEmpty());
    }

    // Qt Test pairs this with the slot of the same name and runs that slot once per row.
    void downloadServersOfferProfilesAndFolders_data()
    {
        QTest::addColumn<bool>("series");
        QTest::newRow("films") << false;
        QTest::newRow("series") << true;
    }
    void downloadServersOfferProfilesAndFolders()
    {
        QFETCH(bool, series);
        const std::vector<SeerrServiceServer> servers =
            awaitTask(series ? m_repo->getSonarrServers() : m_repo->getRadarrServers());
        // One server exactly, which also makes servers[0] valid in the rest of the slot.
        QCOMPARE(servers.size(), std::size_t(1));
        QVERIFY(servers[0].isDefault && !servers[0].name.isEmpty());
        const SeerrServiceServerDetails details = awaitTask(series ? m_repo->getSonarrServerDetails(servers[0].id)
                                                                   : m_repo->getRadarrServerDetails(servers[0].id));
        // The details must describe the server that was asked for, since they are fetched by its
        // id.
        QCOMPARE(details.server.id, servers[0].id);
        QVERIFY(details.profiles.size() >= 2);
        QVERIFY(!details.rootFolders.empty());
        // The active profile id from the server list has to name one of the profiles in the
        // details; an id outside that list fails here.
        QVERIFY(std::any_of(details.profiles.cbegin(), details.profiles.cend(),
                            [&](const SeerrQualityProfile &p) { return p.id == servers[0].activeProfileId; }));
        // The series server carries language profiles and the film server has none, so the row's
        // own flag is the expected value.
        QCOMPARE(details.languageProfiles.has_value(), series);
    }
};

TARVO_TEST_GUILESS_MAIN(TestDemoRequestService)
#include "test_demo_request_service.moc"
