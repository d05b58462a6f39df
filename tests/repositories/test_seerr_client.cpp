// The request-service client over the companion plugin, against its loopback
// fake: the addresses and header of each call, pages from offsets, redirects,
// the mapping of refused request changes, failure texts, the plugin's
// envelope, lenient page bodies, strict plugin records and request bodies.
#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_records.h"

#include "await_task.h"
#include "compare_eq.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_seerr_service.h"
#include "repo_fixtures.h"
#include "seerr_fixture.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {



// The failure of a task as (what kind of failure, its text).
template <class T>
std::pair<QString, QString> failureOfTask(QCoro::Task<T> task)
{
    // The handler for std::exception has to stay last, because it would also take the more
    // specific types derived from it. A new kind of failure needs its own handler above it to get
    // a name other than "other".
    try {
        // Awaiting rethrows what the coroutine threw, which brings the failure into the handlers
        // below. A result is discarded, so tests that need the value await the task themselves.
        awaitTask(std::move(task));
    } catch (const SeerrRequestException &e) {
        // The first part is the full name of the kind, such as SeerrRequestErrorKind.permission;
        // the second also holds the server's message if there was one.
        return {seerrRequestErrorKindText(e.kind()), e.toString()};
    } catch (const HttpClientException &e) {
        return {QStringLiteral("http"), e.message()};
    } catch (const ArgumentError &e) {
        return {QStringLiteral("argument"), QString::fromUtf8(e.what())};
    } catch (const FormatError &e) {
        return {QStringLiteral("format"), QString::fromUtf8(e.what())};
    } catch (const std::exception &e) {
        return {QStringLiteral("other"), QString::fromUtf8(e.what())};
    }
    // "none" with an empty text means success, so a test can compare with it to assert that a call
    // passed.
    return {QStringLiteral("none"), QString()};
}

// Encodes a body the way the plugin's envelope carries it in its FileContents member.
QByteArray base64Of(const json &body) { return QByteArray::fromStdString(body.dump()).toBase64(); }

} // namespace

// Each test, and each data row, builds its own SignedInSeerr, so faults, answers and recorded
// requests never reach the next one. Targets and bodies are compared as raw bytes, which makes
// escaping and key order part of what is checked.
class TestSeerrClient : public QObject {
    Q_OBJECT

private slots:
    // The call number selects a case of the switch in addressesAndPages, so a new row needs a case
    // of its own there.
    void addressesAndPages_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QByteArray>("target");
        // The blank becomes %20 and the apostrophe %27. The comparison is made on the target
        // before decoding, so another escaping of the same text would fail.
        QTest::newRow("search escapes as a URI component") << 0 << QByteArray("/Velkora/Seerr/Api/search?query=a%20b%27c&page=1");
        // The page is the whole part of offset divided by size, plus one: 40 / 20 + 1 = 3. One
        // less, 39, still falls on page 2.
        QTest::newRow("offset 40 of 20 is page 3") << 1 << QByteArray("/Velkora/Seerr/Api/discover/tv?page=3");
        QTest::newRow("offset 39 of 20 is page 2") << 2 << QByteArray("/Velkora/Seerr/Api/discover/tv?page=2");
        QTest::newRow("trending") << 3 << QByteArray("/Velkora/Seerr/Api/discover/trending?page=1");
        // The request list takes skip and take as they are, with no conversion to a page number.
        QTest::newRow("requests") << 4 << QByteArray("/Velkora/Seerr/Api/request?skip=10&take=5&filter=pending&requestedBy=7");
        QTest::newRow("approve") << 5 << QByteArray("/Velkora/Seerr/Api/request/8/approve");
        // The pipe in 0|3 is escaped to %7C while the comma between genres stays. The rating 7 is
        // written as 7.0, and for series the companyId goes out as network and the date as
        // firstAirDateGte.
        QTest::newRow("discover filters in order") << 7
                                                   << QByteArray("/Velkora/Seerr/Api/discover/tv?page=2&sortBy=popularity.desc&genre=18,80&network=49&status=0%7C3&voteAverageGte=7.0&withRuntimeLte=60&firstAirDateGte=2020-01-01");
        // The calendar is a route of the plugin itself, so its address has no Api part.
        QTest::newRow("plugin calendar") << 6 << QByteArray("/Velkora/Seerr/Radarr/Calendar?start=2026-01-01&end=2026-01-08");
    }
    void addressesAndPages()
    {
        QFETCH(int, call);
        QFETCH(QByteArray, target);
        SignedInSeerr f;
        // An object without members is enough for the request list, because missing page members
        // are read leniently.
        f.service.answers["GET request"] = json::object();
        switch (call) {
        case 0: awaitTask(f.repo->search(QStringLiteral("a b'c"))); break;
        case 1: awaitTask(f.repo->getTrendingTv(20, 40)); break;
        case 2: awaitTask(f.repo->getTrendingTv(20, 39)); break;
        case 3: awaitTask(f.repo->getTrending(20)); break;
        // The arguments are take 5, user 7, the filter, a value left unset, and skip 10. The unset
        // one must leave no trace in the query.
        case 4: awaitTask(f.repo->getRequests(5, 7, QStringLiteral("pending"), std::nullopt, 10)); break;
        case 5: awaitTask(f.repo->approveRequest(8)); break;
        case 6: awaitTask(f.repo->getRadarrCalendar(QDate(2026, 1, 1), QDate(2026, 1, 8))); break;
        case 7: {
            SeerrDiscoverFilters filters;
            filters.genreIds = QStringLiteral("18,80");
            filters.companyId = QStringLiteral("49");
            filters.seriesStatuses = QStringLiteral("0|3");
            filters.voteAverageGte = 7;
            filters.runtimeLte = 60;
            filters.dateGte = QStringLiteral("2020-01-01");
            awaitTask(f.repo->discoverTv(2, QStringLiteral("popularity.desc"), filters));
            break;
        }
        }
        TARVO_COMPARE_EQ(f.last().target, target);
        // Looks at every request the fake recorded, not just the last, so a helper call without
        // the header would fail here too.
        for (const FakeRequest &request : f.service.http().requests())
            TARVO_COMPARE_EQ(request.header("Authorization"), f.expectedHeader());
        if (call == 5)
            TARVO_COMPARE_EQ(f.last().header("Content-Type"), QByteArray("application/json"));
    }

    // The page number comes from dividing by the page size, so a size of 0 has no answer and is
    // refused as an argument error. The unchanged request count shows that the refusal happens
    // before anything is sent.
    void aPageSizeBelowOneFailsBeforeAnyRequest()
    {
        SignedInSeerr f;
        // Counted after the fixture is built, so requests made while setting it up do not disturb
        // the comparison.
        const int before = f.service.http().requests().size();
        TARVO_COMPARE_EQ(failureOfTask(f.repo->getTrending(0, 0)).first, QStringLiteral("argument"));
        TARVO_COMPARE_EQ(failureOfTask(f.repo->getTrendingMovies(0, 40)).first, QStringLiteral("argument"));
        TARVO_COMPARE_EQ(failureOfTask(f.repo->search(QStringLiteral("x"), 0)).first, QStringLiteral("argument"));
        TARVO_COMPARE_EQ(f.service.http().requests().size(), before);
    }

    void redirectsAreFollowedWithoutCredentialsElsewhere()
    {
        SignedInSeerr f;
        f.service.answers["GET movie/2"] = json{{"id", 2}, {"title", "Moved"}};
        // The target is relative, so the redirect stays on the same server and the second request
        // must still carry the header.
        f.service.http().addFault("GET", QStringLiteral("Api/movie/1$"),
                                  FakeResponse::redirect(302, "/Velkora/Seerr/Api/movie/2"));
        TARVO_COMPARE_EQ(awaitTask(f.repo->getMovieDetails(1)).title, QStringLiteral("Moved"));
        TARVO_COMPARE_EQ(f.last().path, QStringLiteral("/Velkora/Seerr/Api/movie/2"));
        TARVO_COMPARE_EQ(f.last().header("Authorization"), f.expectedHeader());

        // A second server has another port and so another origin. The redirect to it is followed
        // and its body is read, but the Authorization header must stay behind.
        FakeHttpServer elsewhere;
        QVERIFY(elsewhere.listen());
        elsewhere.route("GET", QStringLiteral("/movie/3"),
                        [](const FakeRequest &) { return FakeResponse::json(json{{"id", 3}, {"title", "Elsewhere"}}); });
        f.service.http().addFault("GET", QStringLiteral("Api/movie/3$"),
                                  FakeResponse::redirect(302, (elsewhere.origin() + QStringLiteral("/movie/3")).toUtf8()));
        TARVO_COMPARE_EQ(awaitTask(f.repo->getMovieDetails(3)).title, QStringLiteral("Elsewhere"));
        // Checked first, because front() below needs at least one request.
        QCOMPARE(elsewhere.requests().size(), 1);
        QVERIFY(elsewhere.requests().front().header("Authorization").isEmpty());
    }

    void refusedRequestChanges_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // HTTP counts 202 as a success, but for a request change it means nothing was left to
        // request, so it has to be recognised before the usual success check.
        QTest::newRow("202 although a success") << 202 << QByteArray("{}") << "SeerrRequestErrorKind.noSeasonsAvailable"
                                                << "SeerrRequestException(noSeasonsAvailable)";
        // A 401 needs a message to count as a permission error; without one it stays a plain HTTP
        // failure. A 403 with an empty body is a permission error all the same, as a later row
        // shows.
        QTest::newRow("401 without a message is generic") << 401 << QByteArray() << "http" << "createRequest: HTTP 401";
        QTest::newRow("401 with a message") << 401 << QByteArray("{\"message\":\"Not yours\"}")
                                            << "SeerrRequestErrorKind.permission" << "SeerrRequestException(permission: Not yours)";
        // The message holds both words, so this row fixes the order: quota is looked for before
        // blocklist. The capitals show that case is ignored.
        QTest::newRow("403 quota wins over blocklist")
            << 403 << QByteArray("{\"message\":\"QUOTA reached; blocklist too\"}") << "SeerrRequestErrorKind.quotaExceeded"
            << "SeerrRequestException(quotaExceeded: QUOTA reached; blocklist too)";
        QTest::newRow("403 blocklist") << 403 << QByteArray("{\"message\":\"on the blocklist\"}")
                                       << "SeerrRequestErrorKind.blocklisted" << "SeerrRequestException(blocklisted: on the blocklist)";
        // The older spelling counts as well, here as part of a longer word.
        QTest::newRow("403 blacklist in capitals") << 403 << QByteArray("{\"message\":\"BLACKLISTED\"}")
                                                   << "SeerrRequestErrorKind.blocklisted" << "SeerrRequestException(blocklisted: BLACKLISTED)";
        QTest::newRow("403 empty") << 403 << QByteArray() << "SeerrRequestErrorKind.permission" << "SeerrRequestException(permission)";
        QTest::newRow("409") << 409 << QByteArray("{\"message\":\"Already requested\"}") << "SeerrRequestErrorKind.duplicate"
                             << "SeerrRequestException(duplicate: Already requested)";
        QTest::newRow("500 generic") << 500 << QByteArray("{\"message\":\"down\"}") << "http" << "createRequest: HTTP 500 - down";
        // The counterpart to the refusals: an ordinary success must give neither a kind nor a
        // text.
        QTest::newRow("201 passes") << 201 << QByteArray("{\"id\":5,\"status\":1,\"type\":\"movie\"}") << "none" << "";
    }
    void refusedRequestChanges()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        SignedInSeerr f;
        // The body is passed on as raw text, which allows empty bodies that a JSON answer could
        // not express.
        f.service.http().addFault("POST", QStringLiteral("Api/request$"), FakeResponse::text(body, status, "application/json"));
        const auto failure = failureOfTask(f.repo->createRequest(42, QStringLiteral("movie"), false));
        TARVO_COMPARE_EQ(failure.first, kind);
        TARVO_COMPARE_EQ(failure.second, text);
        // The other request changes map alike.
        f.service.http().addFault("DELETE", QStringLiteral("Api/request/4$"), FakeResponse::text(body, status, "application/json"));
        // Deleting is compared for the rows that map to a request error kind, and by kind alone.
        if (kind.startsWith(QLatin1String("SeerrRequestErrorKind")))
            TARVO_COMPARE_EQ(failureOfTask(f.repo->deleteRequest(4)).first, kind);
    }

    // The fake's named faults, each met by the call that meets it in use.
    void namedFaults_data()
    {
        // The fault number selects the case in namedFaults. Here the bodies come from the fake's
        // own helpers, so the texts also pin the wording of those helpers.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("no seasons left") << 0 << "SeerrRequestErrorKind.noSeasonsAvailable" << "SeerrRequestException(noSeasonsAvailable)";
        QTest::newRow("refused without a message") << 1 << "http" << "createRequest: HTTP 401";
        QTest::newRow("over the quota") << 2 << "SeerrRequestErrorKind.quotaExceeded" << "SeerrRequestException(quotaExceeded: Movie Quota exceeded.)";
        QTest::newRow("blocklisted") << 3 << "SeerrRequestErrorKind.blocklisted" << "SeerrRequestException(blocklisted: This title is on the blocklist.)";
        QTest::newRow("duplicate") << 4 << "SeerrRequestErrorKind.duplicate" << "SeerrRequestException(duplicate: Request for this media already exists.)";
        QTest::newRow("server error") << 5 << "http" << "createRequest: HTTP 500 - down";
    }
    void namedFaults()
    {
        QFETCH(int, fault);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        SignedInSeerr f;
        // The same key is used to set the fault, to clear it and to store the later answer, so the
        // three must not drift apart.
        const QString key = QStringLiteral("POST request");
        switch (fault) {
        case 0: f.service.answerNoSeasonsLeft(key); break;
        case 1: f.service.refuseWithoutMessage(key); break;
        case 2: f.service.refuseOverQuota(key); break;
        case 3: f.service.refuseBlocklisted(key); break;
        case 4: f.service.refuseAsDuplicate(key); break;
        case 5: f.service.failWithServerError(key); break;
        }
        const auto failure = failureOfTask(f.repo->createRequest(42, QStringLiteral("movie"), false));
        TARVO_COMPARE_EQ(failure.first, kind);
        TARVO_COMPARE_EQ(failure.second, text);
        // Cleared, the operation answers as usual again.
        f.service.clearFault(key);
        // Stored once the fault is gone, so the second call on the same fixture shows that neither
        // the fake nor the repo holds on to the failure.
        f.service.answers[key] = json{{"id", 5}, {"status", 1}, {"type", "movie"}};
        TARVO_COMPARE_EQ(failureOfTask(f.repo->createRequest(42, QStringLiteral("movie"), false)).first, QStringLiteral("none"));
    }

    // A page answered without a body reads as an empty page; a list where
    // the page's object belongs fails.
    void pageFaults()
    {
        SignedInSeerr f;
        f.service.answerWithoutBody(QStringLiteral("GET request"));
        const SeerrRequestListResponse empty = awaitTask(f.repo->getRequests(5, std::nullopt));
        // The page information is unset, not filled with zeros, so a caller can tell a missing
        // page from an empty one.
        QVERIFY(!empty.pageInfo && empty.results.empty());
        f.service.answerWithList(QStringLiteral("GET request"));
        // The text begins with the name of the operation, which is what tells this failure apart
        // from the same one in getIssues.
        TARVO_COMPARE_EQ(failureOfTask(f.repo->getRequests(5, std::nullopt)).second,
                         QStringLiteral("getRequests: unexpected response body"));
    }

    void failureTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // The two lengths lie on either side of the limit of 200. The longer text keeps 200
        // characters and gains three dots; the shorter one must come through without them.
        const std::string long201(201, 'm');
        const std::string exact200(200, 'e');
        QTest::newRow("201 characters cut to 200")
            << 500 << QByteArray::fromStdString(json{{"message", long201}}.dump())
            << QStringLiteral("getRequest: HTTP 500 - ") + QString(200, QLatin1Char('m')) + QStringLiteral("...");
        QTest::newRow("200 characters whole") << 500 << QByteArray::fromStdString(json{{"message", exact200}}.dump())
                                              << QStringLiteral("getRequest: HTTP 500 - ") + QString(200, QLatin1Char('e'));
        // Without a message the code is used, and a number is turned into text.
        QTest::newRow("a code") << 400 << QByteArray("{\"code\":42}") << "getRequest: HTTP 400 - 42";
        // A blank message is present, so the search ends there and "x" is not used. In the next
        // row the message is null, which counts as absent, so the search goes on to the error
        // member and finds "busy".
        QTest::newRow("blank message ends the search") << 404 << QByteArray("{\"message\":\"   \",\"error\":\"x\"}") << "getRequest: HTTP 404";
        QTest::newRow("error member") << 503 << QByteArray("{\"message\":null,\"error\":\"busy\"}") << "getRequest: HTTP 503 - busy";
        // The edge of success: 300 is a failure and 299 in the next row still passes. The body has
        // nothing to quote, so the text ends after the status.
        QTest::newRow("300 fails") << 300 << QByteArray("{}") << "getRequest: HTTP 300";
        // An empty text marks a row that must succeed; failureTexts derives the expected kind from
        // it.
        QTest::newRow("299 passes") << 299 << QByteArray("{\"id\":1,\"status\":1,\"type\":\"movie\"}") << "";
    }
    void failureTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        SignedInSeerr f;
        f.service.http().addFault("GET", QStringLiteral("Api/request/1$"), FakeResponse::text(body, status, "application/json"));
        const auto failure = failureOfTask(f.repo->getRequest(1));
        TARVO_COMPARE_EQ(failure.second, text);
        // No row has a column for the kind: a text means a plain HTTP failure and no text means
        // none. Reading a request has no special mapping like the one for changing it.
        TARVO_COMPARE_EQ(failure.first, text.isEmpty() ? QStringLiteral("none") : QStringLiteral("http"));
    }

    void envelopeAndPageBodies()
    {
        SignedInSeerr f;
        // From here on the fake wraps its answers, so the title below can be read only if the
        // client unwraps them.
        f.service.envelope = true;
        f.service.answers["GET movie/5"] = json{{"id", 5}, {"title", "Wrapped"}};
        TARVO_COMPARE_EQ(awaitTask(f.repo->getMovieDetails(5)).title, QStringLiteral("Wrapped"));
        // A broken envelope is handed on as it came: here the envelope map
        // reads as a user with nothing but its id.
        f.service.http().addFault("GET", QStringLiteral("Api/auth/me$"),
                                  FakeResponse::json(json{{"FileContents", "not base64 !!"}, {"id", 4}}));
        const SeerrUser user = awaitTask(f.repo->getCurrentUser());
        TARVO_COMPARE_EQ(user.id, 4);
        // The plugin's own routes are never unwrapped.
        f.service.http().addFault(
            "GET", QStringLiteral("/Status$"),
            FakeResponse::json(json{{"FileContents", base64Of(json{{"enabled", true}, {"authenticated", true}}).toStdString()}}));
        // The wrapped body says true for both members. Reading false for both therefore shows that
        // the envelope was left closed and that absent members fall back to false.
        const VelkoraStatusResponse status = awaitTask(f.repo->checkVelkoraStatus());
        QVERIFY(!status.enabled && !status.authenticated);

        // Wrapping is switched off so that the following bodies arrive exactly as written.
        f.service.envelope = false;
        // The final 1 limits the fault to one request, which lets the next fault on the same path
        // take effect. A body of blanks is treated like no body at all.
        f.service.http().addFault("GET", QStringLiteral("Api/request$"), FakeResponse::text("  ", 200, "text/plain"), 1);
        const SeerrRequestListResponse empty = awaitTask(f.repo->getRequests(5, std::nullopt));
        QVERIFY(!empty.pageInfo && empty.results.empty());
        // This is valid JSON but a list, so it fails where blanks passed. The text/plain type does
        // not keep it from being parsed.
        f.service.http().addFault("GET", QStringLiteral("Api/request$"), FakeResponse::text("[1]", 200, "text/plain"), 1);
        TARVO_COMPARE_EQ(failureOfTask(f.repo->getRequests(5, std::nullopt)).second,
                         QStringLiteral("getRequests: unexpected response body"));
        // Even an empty list is refused, so the shape of the body decides and not whether there is
        // anything in it.
        f.service.answers["GET issue"] = json::array();
        TARVO_COMPARE_EQ(failureOfTask(f.repo->getIssues(std::nullopt, 0)).second,
                         QStringLiteral("getIssues: unexpected response body"));
    }

    void pluginRecordsReadStrictly()
    {
        SignedInSeerr f;
        // Fractions are cut, not rounded: 16.7 becomes 16 and 1700000100.9 becomes 1700000100,
        // where rounding would give 17 and 1700000101.
        f.service.http().addFault("GET", QStringLiteral("/Status$"),
                                  FakeResponse::json(json{{"enabled", true}, {"authenticated", true}, {"permissions", 16.7},
                                                          {"sessionCreated", 1700000000}, {"lastValidated", 1700000100.9}}),
                                  1);
        const VelkoraStatusResponse status = awaitTask(f.repo->checkVelkoraStatus());
        TARVO_COMPARE_EQ(status.permissions, 16);
        TARVO_COMPARE_EQ(status.lastValidated, std::optional<qint64>(1700000100));
        // Writing the record back keeps a fixed key order and puts null for members that were not
        // sent.
        TARVO_COMPARE_EQ(status.toJson().dump(),
                         std::string("{\"enabled\":true,\"authenticated\":true,\"url\":null,\"seerrUserId\":null,\"displayName\":null,"
                                     "\"avatar\":null,\"permissions\":16,\"sessionCreated\":1700000000,\"lastValidated\":1700000100}"));
        // Strict means the type has to fit: text where a boolean belongs is a format error and not
        // a false.
        f.service.http().addFault("GET", QStringLiteral("/Status$"),
                                  FakeResponse::json(json{{"enabled", "yes"}}), 1);
        TARVO_COMPARE_EQ(failureOfTask(f.repo->checkVelkoraStatus()).first, QStringLiteral("format"));
        // The login record is just as strict: the id as the text "7" is refused although it could
        // be read as a number.
        f.service.loginAnswer = {{"success", true}, {"seerrUserId", "7"}};
        TARVO_COMPARE_EQ(failureOfTask(f.repo->loginWithQuorvane(QStringLiteral("ada"), QStringLiteral("secret"))).first,
                         QStringLiteral("format"));
    }

    // The bodies differ in the seasons member. A list is sent as given, no list becomes "all", and
    // allSeasons wins over a list that is also present. A movie leaves the key out even when the
    // options hold a list.
    void requestBodiesKeepTheirKeyOrder_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<bool>("allSeasons");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("tv with seasons") << "tv" << false << true
                                         << QByteArray("{\"mediaId\":42,\"mediaType\":\"tv\",\"is4k\":true,\"profileId\":4,\"rootFolder\":\"/tv\",\"serverId\":1,\"seasons\":[1,2]}");
        QTest::newRow("tv without a list") << "tv" << false << false
                                           << QByteArray("{\"mediaId\":42,\"mediaType\":\"tv\",\"is4k\":true,\"profileId\":4,\"rootFolder\":\"/tv\",\"serverId\":1,\"seasons\":\"all\"}");
        QTest::newRow("tv, all seasons") << "tv" << true << true
                                         << QByteArray("{\"mediaId\":42,\"mediaType\":\"tv\",\"is4k\":true,\"profileId\":4,\"rootFolder\":\"/tv\",\"serverId\":1,\"seasons\":\"all\"}");
        QTest::newRow("movie never has seasons") << "movie" << false << true
                                                 << QByteArray("{\"mediaId\":42,\"mediaType\":\"movie\",\"is4k\":true,\"profileId\":4,\"rootFolder\":\"/tv\",\"serverId\":1}");
    }
    void requestBodiesKeepTheirKeyOrder()
    {
        QFETCH(QString, mediaType);
        QFETCH(bool, allSeasons);
        QFETCH(bool, withList);
        QFETCH(QByteArray, body);
        SignedInSeerr f;
        // The reply echoes the media type so that it parses as a request; without a usable reply
        // the await below would throw before the body is compared.
        f.service.answers["POST request"] = json{{"id", 1}, {"status", 1}, {"type", mediaType.toStdString()}};
        f.service.answers["POST issue"] = json{{"id", 2}, {"issueType", 1}, {"status", 1}};
        // In order: profile 4, root folder, server 1, the flag for all seasons, and no season list
        // yet. The 4K choice is not among them; it is an argument of createRequest.
        SeerrRequestOptions options{4, QStringLiteral("/tv"), 1, allSeasons, {}};
        // The list is left unset, not empty, when a row has none, and that is the case that sends
        // "all".
        if (withList)
            options.seasons = QList<int>{1, 2};
        awaitTask(f.repo->createRequest(42, mediaType, true, options));
        TARVO_COMPARE_EQ(f.last().body, body);
        TARVO_COMPARE_EQ(f.last().header("Content-Type"), QByteArray("application/json"));
        // The arguments give the media id before the message, but the body has to carry the
        // message first.
        awaitTask(f.repo->createIssue(1, 9, QStringLiteral("No sound"), 2, 3));
        TARVO_COMPARE_EQ(f.last().body,
                         QByteArray("{\"issueType\":1,\"message\":\"No sound\",\"mediaId\":9,\"problemSeason\":2,\"problemEpisode\":3}"));
    }

    void watchlistEntriesTakeTheirIdFromATmdbIdOnly()
    {
        SignedInSeerr f;
        // Three cases of an entry: a tmdbId beside another id, a tmdbId of null, and both media
        // and mediaInfo present.
        f.service.answers["GET discover/watchlist"] = {
            {"page", 1},
            {"results", json::array({{{"id", 1}, {"tmdbId", 5}, {"media", {{"status", 5}}}},
                                     {{"id", 2}, {"tmdbId", nullptr}},
                                     {{"id", 3}, {"media", {{"status", 2}}}, {"mediaInfo", {{"status", 3}}}}})}};
        const SeerrDiscoverPage page = awaitTask(f.repo->getWatchlist(1));
        TARVO_COMPARE_EQ(page.results.size(), std::size_t(3));
        // The tmdbId 5 replaces the entry's own id 1. The second entry has null there and keeps
        // its id 2.
        TARVO_COMPARE_EQ(page.results[0].id, 5);
        // The watchlist names the record media, and its status has to arrive in mediaInfo.
        TARVO_COMPARE_EQ(page.results[0].mediaInfo->status, std::optional<qint64>(5));
        TARVO_COMPARE_EQ(page.results[1].id, 2);
        // With both records present mediaInfo wins, so the status is 3 and not the 2 from media.
        TARVO_COMPARE_EQ(page.results[2].mediaInfo->status, std::optional<qint64>(3));
        // A page without results reads as an empty one.
        f.service.answers["GET discover/watchlist"] = {{"page", 1}};
        QVERIFY(awaitTask(f.repo->getWatchlist(1)).results.empty());
        // An entry that is no object fails the whole page; it is not skipped.
        f.service.answers["GET discover/watchlist"] = {{"results", json::array({5})}};
        TARVO_COMPARE_EQ(failureOfTask(f.repo->getWatchlist(1)).first, QStringLiteral("format"));
    }
};

TARVO_TEST_GUILESS_MAIN(TestSeerrClient)
#include "test_seerr_client.moc"
