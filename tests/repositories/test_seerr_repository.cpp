// The request-service repository against a loopback fake of the companion
// plugin's request-service routes: link state and its re-reads, sign-in paths
// and the keys they write, the badge count cache, answer mapping and failures,
// watchlist announcements, and the stop of a stale instance.
#include "data/repositories/seerr_repository.h"
#include "data/services/user_data_sync.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_seerr_service.h"
#include "repo_fixtures.h"
#include "seerr_fixture.h"

#include <typed_preference_store/preference_store.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The arguments can be evaluated again to build the failure text, so pass expressions without side
// effects. An expected object has to be wrapped as json({...}): the preprocessor splits macro
// arguments at commas inside bare braces, but not at those inside parentheses.
#define JSON_COMPARE(actual, expected)                                                                              \
    QVERIFY2((actual) == (expected), ((actual).dump() + " != " + json(expected).dump()).c_str())

// Runs the task to its end and returns the text of the Exception it throws. A task that succeeds
// yields a marker text, so the caller's comparison fails and shows it, while an exception of
// another type is not caught here. Exception comes first so that callers name only it and T is
// deduced from the task.
template <class Exception, class T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const Exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no failure>");
}

// Same as failureOf, but for HttpClientException, whose text is taken from message() and not from
// what().
template <class T>
QString httpFailureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const HttpClientException &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

class TestSeerrRepository : public QObject {
    Q_OBJECT

private slots:
    // Two fixtures cover the two missing halves of a session: f has no user, g has a user but no
    // access token. Both end with zero requests on the fake, so the checks must come before the
    // network is touched.
    void withoutUserOrTokenNothingIsAsked()
    {
        SeerrFixture f;
        f.currentUser.reset();
        // The user id is the last part of the key. Without a user the key ends in the bare
        // underscore, where user u1 gets seerr_enabled_u1.
        QCOMPARE(f.repo->userKey(QStringLiteral("enabled")), QStringLiteral("seerr_enabled_"));
        awaitTask(f.repo->ensureInitialized());
        QVERIFY(!f.repo->isSignedIn() && !f.repo->isPluginSeerrEnabled());
        // ensureInitialized returns normally without a user, but configuring raises, because the
        // keys it would write belong to a user.
        QCOMPARE(failureOf<StateError>(f.repo->configureWithVelkora(f.service.baseUrl(), f.service.token)),
                 QStringLiteral("No active user"));
        QCOMPARE(f.service.http().requests().size(), 0);

        SeerrFixture g;
        // Initialisation still completes without a token and leaves the repository signed out. The
        // later calls then raise, each with its own text.
        g.serverClient->setAccessToken(std::nullopt);
        awaitTask(g.repo->ensureInitialized());
        QVERIFY(!g.repo->isSignedIn());
        QCOMPARE(failureOf<StateError>(g.repo->getRequestCount()), QStringLiteral("Seerr HTTP client not initialized"));
        QCOMPARE(failureOf<StateError>(g.repo->loginWithQuorvane(QStringLiteral("ada"), QStringLiteral("secret"))),
                 QStringLiteral("Velkora plugin proxy unavailable (no active Jellyfin session)"));
        QCOMPARE(g.service.http().requests().size(), 0);
    }

    void statusIsReadAgainOnlyAfterThirtySecondsWhileSignedOut()
    {
        SeerrFixture f;
        // Lets getRequestCount succeed, since it is called below only for its effect on the status
        // read.
        f.service.answers["GET request/count"] = json{{"pending", 1}};
        awaitTask(f.repo->ensureInitialized());
        QVERIFY(f.repo->isPluginSeerrEnabled());
        QVERIFY(!f.repo->isSignedIn());
        QCOMPARE(f.statusReads(), 1);
        // 20 s after the first read is still inside the window, so neither the status nor the
        // client is renewed. The 11 s added below make 31 s, just past the limit.
        f.clock->advance(20'000);
        awaitTask(f.repo->getRequestCount());
        QCOMPARE(f.statusReads(), 1);
        QCOMPARE(f.clientsBuilt, 1);
        f.clock->advance(11'000);
        awaitTask(f.repo->getRequestCount());
        QCOMPARE(f.statusReads(), 2);
        // A new status read comes with a new client, so both counters move together.
        QCOMPARE(f.clientsBuilt, 2);
        // Signed in: the status is not read again, however late.
        f.service.authenticated = true;
        // The argument true forces a read although no time has passed since the second one. This
        // is the third read, which the check after the ten minutes counts.
        awaitTask(f.repo->ensureInitialized(true));
        QVERIFY(f.repo->isSignedIn());
        f.clock->advance(600'000);
        awaitTask(f.repo->getRequestCount());
        QCOMPARE(f.statusReads(), 3);
        // Another user in the session: a new client and a new status read.
        f.currentUser = QStringLiteral("u2");
        // Not forced, and the old user was signed in, so the change of user alone causes the
        // fourth read.
        awaitTask(f.repo->ensureInitialized());
        QCOMPARE(f.statusReads(), 4);
        QCOMPARE(f.clientsBuilt, 4);
        // Covers the requests of both users and of all four clients: each one carries the media
        // server's authorisation header.
        for (const auto &r : f.service.http().requests())
            QCOMPARE(r.header("Authorization"), QByteArray("MediaBrowser Client=\"TarvoTV\", Device=\"Test PC\", DeviceId=\"dev-1\", "
                                                           "Version=\"0.1.0\", Token=\"media-token\""));
    }

    void concurrentInitialisationsRunOneAfterAnother()
    {
        SeerrFixture f;
        // Both tasks are started before either is awaited. The second has to wait for the first
        // and then find its result fresh, as the fake clock stands still; otherwise the status
        // would be read twice.
        auto a = f.repo->ensureInitialized();
        auto b = f.repo->ensureInitialized();
        awaitTask(std::move(a));
        awaitTask(std::move(b));
        QCOMPARE(f.statusReads(), 1);
        // A failed status read still settles both flags.
        f.service.statusCode = 500;
        // Forced, because the earlier result is still fresh and would hide the failure. The error
        // does not reach the caller: awaiting succeeds and both flags read false.
        awaitTask(f.repo->ensureInitialized(true));
        QVERIFY(!f.repo->isSignedIn() && !f.repo->isPluginSeerrEnabled());
    }

    void singleSignOnTriesThePasswordThenQuickConnect()
    {
        SeerrFixture f;
        // Stored as false beforehand, so that the true found after the sign-in can only come from
        // the sign-in itself.
        awaitTask(f.store->setBool(QStringLiteral("seerr_enabled_u1"), false));
        awaitTask(f.repo->bootstrapVelkoraSso(f.service.baseUrl(), f.service.token, QStringLiteral("secret"),
                                              QStringLiteral("ada")));
        // With a password that is accepted one login request is enough, and no quick connect
        // attempt follows it.
        const auto logins = f.service.requests(QStringLiteral("/Login$"));
        QCOMPARE(logins.size(), 1);
        JSON_COMPARE(logins[0].json(), json({{"username", "ada"}, {"password", "secret"}, {"authType", "jellyfin"}}));
        QVERIFY(f.repo->isSignedIn());
        QCOMPARE(f.flag(QStringLiteral("velkora_mode")), std::optional<bool>(true));
        QCOMPARE(f.flag(QStringLiteral("enabled")), std::optional<bool>(true));
        QCOMPARE(f.flag(QStringLiteral("last_connection_success")), std::optional<bool>(true));
        // The user id 7 is stored as text. A display name the plugin does not give is stored as an
        // empty string, which differs from a key that was never written.
        QCOMPARE(f.text(QStringLiteral("velkora_user_id")), std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(f.text(QStringLiteral("velkora_display_name")), std::optional<QString>(QString()));
        QCOMPARE(f.text(QStringLiteral("auth_method")), std::optional<QString>(QStringLiteral("velkora")));

        // Logging out blanks the user id and sets enabled to false, but keeps the keys: the
        // optional still holds a value.
        awaitTask(f.repo->logoutVelkora());
        QVERIFY(!f.repo->isSignedIn());
        QCOMPARE(f.flag(QStringLiteral("enabled")), std::optional<bool>(false));
        QCOMPARE(f.text(QStringLiteral("velkora_user_id")), std::optional<QString>(QString()));

        // Without a password: quick connect, refused for good.
        awaitTask(f.repo->bootstrapVelkoraSso(f.service.baseUrl(), f.service.token, std::nullopt, QStringLiteral("ada")));
        QVERIFY(!f.repo->isSignedIn());
        QCOMPARE(f.flag(QStringLiteral("enabled")), std::optional<bool>(false)); // enabled but not signed in: kept
        JSON_COMPARE(f.service.requests(QStringLiteral("/Login$")).last().json(),
                 json({{"username", "ada"}, {"authType", "quickconnect"}}));
        // After the refusal another attempt returns false without asking the plugin. The login
        // count stays at 2: one with the password, one quick connect.
        QCOMPARE(awaitTask(f.repo->tryQuickConnectSignIn(QStringLiteral("ada"))), false);
        QCOMPARE(f.service.count(QStringLiteral("/Login$")), 2);

        // A wrong password fails with the plugin's text and changes nothing.
        QCOMPARE(failureOf<GeneralError>(f.repo->loginWithQuorvane(QStringLiteral("ada"), QStringLiteral("nope"))),
                 QStringLiteral("Invalid credentials"));
        QVERIFY(!f.repo->isSignedIn());
    }

    void quickConnectSuccessSignsIn()
    {
        SeerrFixture f;
        f.service.quickConnectAnswer = {{"success", true}, {"displayName", "Ada"}, {"seerrUserId", 9}};
        // The link has to be configured first, as the quick connect attempt itself is given no
        // address or token.
        awaitTask(f.repo->configureWithVelkora(f.service.baseUrl(), f.service.token));
        // An empty user name is left out of the login body altogether, as the comparison at the
        // end of this test shows.
        QVERIFY(awaitTask(f.repo->tryQuickConnectSignIn(QString())));
        QVERIFY(f.repo->isSignedIn());
        QCOMPARE(f.text(QStringLiteral("velkora_display_name")), std::optional<QString>(QStringLiteral("Ada")));
        JSON_COMPARE(f.service.requests(QStringLiteral("/Login$")).last().json(), json({{"authType", "quickconnect"}}));
    }

    // Each permission value is a single bit. With 3 pending requests and 2 open issues, 2 allows
    // both counts (3 + 2 = 5, two reads), 16 only the requests, 1048576 only the issues, and 32
    // neither, so nothing is counted or read.
    void badgeCount_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("countReads");
        QTest::newRow("administrator") << 2 << 5 << 2;
        QTest::newRow("manage requests") << 16 << 3 << 1;
        QTest::newRow("manage issues") << 1048576 << 2 << 1;
        QTest::newRow("request only") << 32 << 0 << 0;
    }
    void badgeCount()
    {
        QFETCH(int, permissions);
        QFETCH(int, expected);
        QFETCH(int, countReads);
        SeerrFixture f;
        f.service.answers["GET auth/me"] = json{{"id", 7}, {"permissions", permissions}};
        f.service.answers["GET request/count"] = json{{"pending", 3}};
        f.service.answers["GET issue/count"] = json{{"open", 2}};
        QCOMPARE(awaitTask(f.repo->getActionableBadgeCount()), expected);
        // The pattern matches request/count as well as issue/count, so this is the sum of both
        // kinds of read.
        const int asked = f.service.count(QStringLiteral("count$"));
        QCOMPARE(asked, countReads);
        // At 59 s the kept count still serves, so the permissions have been read only once in two
        // calls.
        f.clock->advance(59'000);
        QCOMPARE(awaitTask(f.repo->getActionableBadgeCount()), expected);
        QCOMPARE(f.service.count(QStringLiteral("auth/me$")), 1);
        // The clock does not move here, so the second read of the permissions is due to the
        // invalidation and not to age.
        f.repo->invalidateBadgeCount();
        f.service.answers["GET request/count"] = json{{"pending", 4}};
        awaitTask(f.repo->getActionableBadgeCount());
        QCOMPARE(f.service.count(QStringLiteral("auth/me$")), 2);
    }

    // A failed lookup gives 0 instead of raising, and that 0 is cached like a real count: the
    // second call does not ask the failing route again.
    void failedBadgeLookupsCountZeroAndAreKept()
    {
        SeerrFixture f;
        f.service.failures["GET auth/me"] = {500, json{{"message", "down"}}};
        QCOMPARE(awaitTask(f.repo->getActionableBadgeCount()), 0);
        QCOMPARE(awaitTask(f.repo->getActionableBadgeCount()), 0);
        QCOMPARE(f.service.count(QStringLiteral("auth/me$")), 1);
    }

    void answersAreMappedAndFailuresNamed()
    {
        SeerrFixture f;
        // The message is 250 characters between blanks. It is trimmed, cut to 200 and given three
        // dots, as the comparison below builds it.
        f.service.failures["GET request"] = {500, json{{"message", "  " + std::string(250, 'x') + "  "}}};
        // Without a "message" the text comes from "error".
        f.service.failures["GET issue"] = {503, json{{"error", "busy"}}};
        // Only the first of the four entries survives. One with an empty code, one that is no
        // object and one without a code are dropped without failing the whole list.
        f.service.answers["GET languages"] =
            json::array({{{"iso_639_1", "en"}, {"english_name", "English"}}, {{"iso_639_1", ""}}, 5, {{"name", "x"}}});
        // A series that carries "title" but no "name" still gets its title.
        f.service.answers["GET tv/11"] = {{"id", 11}, {"title", "Only a title"}, {"posterPath", "/p.jpg"}};
        f.service.answers["GET movie/12"] = {{"id", 12}, {"title", "Film"}, {"onUserWatchlist", true}};
        f.service.answers["GET search"] = {{"results", json::array()}};
        f.service.answers["GET discover/trending"] = {{"results", json::array()}};
        // Watchlist entries give their id as "tmdbId" and have no "id"; the page must still report
        // 5.
        f.service.answers["GET discover/watchlist"] = {{"results", json::array({{{"tmdbId", 5}, {"media", {{"status", 5}}}}})}};

        const QString requestFailure = httpFailureOf(f.repo->getRequests(10, std::nullopt));
        QCOMPARE(requestFailure, QStringLiteral("getRequests: HTTP 500 - ") + QString(200, QLatin1Char('x')) + "...");
        QCOMPARE(httpFailureOf(f.repo->getIssues(QStringLiteral("open"), 20)),
                 QStringLiteral("getIssues: HTTP 503 - busy"));
        const auto issues = f.service.requests(QStringLiteral("Api/issue$")).front();
        QCOMPARE(issues.queryValue(QStringLiteral("take")), std::optional<QString>(QStringLiteral("20")));

        const auto languages = awaitTask(f.repo->getLanguages());
        QCOMPARE(languages.size(), std::size_t(1));
        QCOMPARE(languages[0].isoCode, QStringLiteral("en"));
        QCOMPARE(languages[0].languageName, QStringLiteral("English"));

        auto summary = awaitTask(f.repo->getMediaSummary(11, QStringLiteral("tv")));
        QVERIFY(summary);
        QCOMPARE(summary->title, QStringLiteral("Only a title"));
        QCOMPARE(summary->posterPath, std::optional<QString>(QStringLiteral("/p.jpg")));
        // The second call for the same title is served from the cache, so the fake sees a single
        // read.
        awaitTask(f.repo->getMediaSummary(11, QStringLiteral("tv")));
        QCOMPARE(f.service.count(QStringLiteral("tv/11$")), 1);
        // Nothing is set up for movie 99. The failure becomes an empty summary, not an exception.
        QVERIFY(!awaitTask(f.repo->getMediaSummary(99, QStringLiteral("movie"))));
        QVERIFY(!awaitTask(f.repo->getMediaSummary(99, QStringLiteral("movie"))));
        QCOMPARE(f.service.count(QStringLiteral("movie/99$")), 2); // failures are not cached

        // The second half of the pair comes from "onUserWatchlist" in the same answer.
        const auto details = awaitTask(f.repo->getMovieDetailsWithWatchlist(12));
        QCOMPARE(details.first.title, QStringLiteral("Film"));
        QVERIFY(details.second);
        const SeerrDiscoverPage page = awaitTask(f.repo->getWatchlist(1));
        QCOMPARE(page.results.at(0).id, 5);
        QCOMPARE(page.results.at(0).mediaInfo->status, std::optional<qint64>(5));

        awaitTask(f.repo->search(QStringLiteral("it's (a) *hit*!")));
        // Compares the raw target, because a decoded query value would not show whether the quote,
        // brackets, star and exclamation mark were percent-encoded, or that a blank is sent as
        // %20.
        QVERIFY(f.service.requests(QStringLiteral("Api/search$")).front().target.contains(
            "query=it%27s%20%28a%29%20%2Ahit%2A%21&page=1"));
        // Size and offset are turned into a page number counted from 1: 40 / 20 + 1 = 3.
        awaitTask(f.repo->getTrending(20, 40));
        QCOMPARE(f.service.requests(QStringLiteral("discover/trending$")).front().queryValue(QStringLiteral("page")),
                 std::optional<QString>(QStringLiteral("3")));
        QCOMPARE(failureOf<ArgumentError>(f.repo->getTrending(0, 0)), QStringLiteral("The page size must be at least 1"));
        // The status is checked against the known names before a request is made, so a text
        // holding path segments never reaches another route.
        QCOMPARE(failureOf<ArgumentError>(f.repo->setIssueStatus(3, QStringLiteral("../../Logout"))),
                 QStringLiteral("Unknown issue status"));
        QCOMPARE(f.service.count(QStringLiteral("Logout")), 0);
    }

    void requestsCarryTheirChoices()
    {
        SeerrFixture f;
        f.service.answers["POST request"] = json{{"id", 1}, {"status", 1}, {"type", "tv"}};
        // Options that are not set are left out of the body instead of being sent as null. A list
        // of seasons goes out as an array, while the flag set in the next call sends the word
        // "all".
        awaitTask(f.repo->createRequest(42, QStringLiteral("tv"), false, SeerrRequestOptions{{}, {}, {}, false, QList<int>{1, 2}}));
        awaitTask(f.repo->createRequest(43, QStringLiteral("tv"), true, SeerrRequestOptions{4, QStringLiteral("/tv"), 1, true, {}}));
        // Without options a movie request holds just the three basic fields and no seasons.
        awaitTask(f.repo->createRequest(44, QStringLiteral("movie"), false));
        const auto sent = f.service.requests(QStringLiteral("Api/request$"));
        QCOMPARE(sent.size(), 3);
        JSON_COMPARE(sent[0].json(), json({{"mediaId", 42}, {"mediaType", "tv"}, {"is4k", false}, {"seasons", {1, 2}}}));
        JSON_COMPARE(sent[1].json(), json({{"mediaId", 43}, {"mediaType", "tv"}, {"is4k", true}, {"profileId", 4},
                                       {"rootFolder", "/tv"}, {"serverId", 1}, {"seasons", "all"}}));
        JSON_COMPARE(sent[2].json(), json({{"mediaId", 44}, {"mediaType", "movie"}, {"is4k", false}}));
        awaitTask(f.repo->approveRequest(8));
        QCOMPARE(f.service.count(QStringLiteral("Api/request/8/approve$"), "POST"), 1);
    }

    void watchlistChangesAreAnnouncedForTheSameUserOnly()
    {
        SeerrFixture f;
        // Must be connected before the first change, since a spy records only the signals sent
        // while it exists.
        QSignalSpy spy(&MemberListChanges::events(), &MemberListChanges::changed);
        awaitTask(f.repo->addToWatchlist(QStringLiteral("movie"), 42));
        QCOMPARE(spy.count(), 1);
        // The item id joins media type and number, so a movie and a series with the same number
        // stay distinct.
        const auto change = spy.at(0).at(0).value<MemberListChange>();
        QCOMPARE(change.itemId, QStringLiteral("movie:42"));
        QCOMPARE(change.kind, MemberListKind::watchlist);
        QVERIFY(change.added);

        // The delay of 150 ms keeps the removal under way while the user changes below. The lambda
        // is called on the spot, because the delay has to be set before the answer is handed over.
        f.service.http().addFault("DELETE", QStringLiteral("watchlist/42$"), [] {
            FakeResponse r = FakeResponse::empty(204);
            r.delayMs = 150;
            return r;
        }());
        // Started but not yet awaited: the user has to change between the request and its answer.
        // The removal still reaches the fake, but the count of announcements stays at 1.
        auto removal = f.repo->removeFromWatchlist(QStringLiteral("movie"), 42);
        f.serverClient->setUserId(QStringLiteral("someone-else"));
        awaitTask(std::move(removal));
        QCOMPARE(spy.count(), 1);
        // The path holds just the number, so the media type has to travel in the query.
        QCOMPARE(f.service.requests(QStringLiteral("watchlist/42$")).front().queryValue(QStringLiteral("mediaType")),
                 std::optional<QString>(QStringLiteral("movie")));
    }

    void staleInstanceAsksNothingMore()
    {
        SeerrFixture f;
        // Signs in first, so that the flags have a set state to be cleared from.
        f.service.authenticated = true;
        awaitTask(f.repo->ensureInitialized());
        QVERIFY(f.repo->isSignedIn());
        // Taken before the instance turns stale; each call after that must leave the number
        // unchanged.
        const int before = f.service.http().requests().size();
        f.current = false;
        // Even a forced initialisation sends nothing now, and it clears both flags.
        awaitTask(f.repo->ensureInitialized(true));
        QVERIFY(!f.repo->isSignedIn() && !f.repo->isPluginSeerrEnabled());
        // A stale instance answers with empty values instead of raising, unlike one that lacks a
        // token.
        QCOMPARE(awaitTask(f.repo->getRequestCount()).total, 0);
        QVERIFY(awaitTask(f.repo->getRecentlyAdded(5)).empty());
        QCOMPARE(awaitTask(f.repo->tryQuickConnectSignIn(QStringLiteral("ada"))), false);
        awaitTask(f.repo->logoutVelkora());
        QCOMPARE(f.service.http().requests().size(), before);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it.
TARVO_TEST_GUILESS_MAIN(TestSeerrRepository)
#include "test_seerr_repository.moc"
