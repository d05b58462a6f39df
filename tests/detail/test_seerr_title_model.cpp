// The request service's model of one title against the loopback fake of the
// plugin's proxy, in virtual time: how a reference resolves, the status
// polling, the actions and their failures, and overlapping loads.

#include "data/repositories/seerr_proxy_client.h"
#include "data/repositories/seerr_repository.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "preference/seerr_preferences.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_seerr_service.h"
#include "seerr_dialog_rig.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

// The dialogs' rig, with a title's answers served without loading it.
struct SeerrTitleRig : SeerrDialogRig {
    // Scripts the three answers a film load asks for: the details and two empty related lists. A
    // second call with the same id replaces all three, which is how tests change a title's status
    // between polls. A test that wants related entries must therefore write them after this call.
    void movie(qint64 id, json mediaInfo = nullptr, json extra = json::object())
    {
        json details = FakeSeerrService::movieDetails(id, "Film " + std::to_string(id), "");
        // A null argument leaves the key out altogether, which gives a title without a
        // request-service entry.
        if (!mediaInfo.is_null())
            details["mediaInfo"] = mediaInfo;
        // Merged last, so a top-level key in extra replaces the one set above, mediaInfo included.
        details.update(extra);
        // Scripted answers are keyed by the verb and the bare path, while the patterns given to
        // asked() match the recorded path, such as /Api/movie/603.
        const QString path = QStringLiteral("GET movie/%1").arg(id);
        service.answers[path] = details;
        service.answers[path + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(json::array());
        service.answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(json::array());
    }
    // Does for a series what movie() does for a film: the paths start with tv/ and the details
    // hold the title under name.
    void series(qint64 id, json mediaInfo = nullptr)
    {
        json details = {{"id", id}, {"name", "Series " + std::to_string(id)}};
        if (!mediaInfo.is_null())
            details["mediaInfo"] = mediaInfo;
        const QString path = QStringLiteral("GET tv/%1").arg(id);
        service.answers[path] = details;
        service.answers[path + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(json::array());
        service.answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(json::array());
    }
    const SeerrMediaDetailState &state() const { return model->state(); }
    // The pattern is a regular expression. Callers end it with $ when the count must keep
    // movie/603 apart from movie/603/similar and movie/603/recommendations.
    int asked(const QString &pattern, const QByteArray &method = {}) const { return service.count(pattern, method); }
};

QString seerrErrorText(const SeerrMediaDetailState &state)
{
    // A null exception pointer must not be rethrown, so this check comes first. The empty text it
    // gives is what the data rows expect of a load without an error.
    if (!state.error)
        return {};
    // The text inside an exception pointer can be reached only by rethrowing it. Anything not
    // derived from std::exception passes on to the calling test.
    try {
        std::rethrow_exception(state.error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Builds the mediaInfo part of a title's details. The status picks the polling the tests expect: 1
// and 5 none, 2 every 30 s, and 3 with a download every 15 s. The 4K status stays at 1, so only
// the HD side varies.
json seerrMediaInfo(int status, json downloads = nullptr)
{
    json info = {{"id", 900}, {"status", status}, {"status4k", 1}, {"requests", json::array()}};
    if (!downloads.is_null())
        info["downloadStatus"] = downloads;
    return info;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests that need the service build their own rig, once per row, so no
// answers, counts or clock time carry over.
class SeerrTitleModelTest : public QObject {
    Q_OBJECT

private slots:
    // A TMDB reference names the kind it loads; a person's reference and a
    // text that is no number are refused.
    void references_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("error");
        // The values streamed into a row must have the column's exact type, hence the qint64(...)
        // around the plain numbers in the rows. Zero stands for "this kind was not loaded".
        QTest::addColumn<qint64>("movieId");
        QTest::addColumn<qint64>("seriesId");
        QTest::newRow("series reference") << "tmdb:tv:1399" << "tv" << QString() << qint64(0) << qint64(1399);
        QTest::newRow("bare prefix") << "tmdb:603" << "movie" << QString() << qint64(603) << qint64(0);
        QTest::newRow("bare number") << "603" << "movie" << QString() << qint64(603) << qint64(0);
        // Only a reference that names a person is refused. The same word as the separate type
        // argument falls through to a film.
        QTest::newRow("another kind loads a film") << "603" << "person" << QString() << qint64(603) << qint64(0);
        // The type argument says movie here, so the refusal has to come from the kind inside the
        // reference.
        QTest::newRow("a person") << "tmdb:person:5" << "movie" << "Invalid media ID" << qint64(0) << qint64(0);
        QTest::newRow("no number") << "abc" << "movie" << "Invalid media ID" << qint64(0) << qint64(0);
    }
    void references()
    {
        QFETCH(QString, reference);
        QFETCH(QString, type);
        QFETCH(QString, error);
        QFETCH(qint64, movieId);
        QFETCH(qint64, seriesId);
        SeerrTitleRig rig;
        // Film 5 is served although no row expects it. If the model took just the number from
        // tmdb:person:5, that film would load and the row would fail on the id, instead of failing
        // by luck on an unanswered path.
        rig.movie(603);
        rig.movie(5);
        rig.series(1399);
        rig.load(reference, type);
        QVERIFY(!rig.state().isLoading);
        QCOMPARE(seerrErrorText(rig.state()), error);
        // Both ids are compared in every row, so loading the right title together with one of the
        // other kind also fails.
        QCOMPARE(rig.state().movie ? rig.state().movie->id : 0, movieId);
        QCOMPARE(rig.state().tv ? rig.state().tv->id : 0, seriesId);
        if (error.isEmpty()) {
            QVERIFY(rig.state().currentUser);
            // The related lists arrive after the load has ended, so they are waited for instead of
            // checked once.
            QTRY_VERIFY(rig.model->relatedLoaded());
        } else {
            // A refused reference must fail before anything is sent; the pattern covers the
            // details and list paths of both kinds.
            QCOMPARE(rig.asked(QStringLiteral("/Api/(movie|tv)/")), 0);
        }
    }

    // An IMDb id is searched, then the title; the result of the asked kind
    // wins, else the first one.
    void imdbIds_data()
    {
        QTest::addColumn<json>("byId");
        QTest::addColumn<json>("byTitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("movieId");
        QTest::addColumn<qint64>("seriesId");
        // Tells the two lookups apart: 1 when the id search was enough or no title was given, 2
        // when the title was searched as well.
        QTest::addColumn<int>("searches");
        const json none = FakeSeerrService::discoverPage(json::array());
        // The series stands first on purpose. The rows ask for a film, so getting 603 shows that
        // the kind decides before the position does.
        const json mixed = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(77, "tv", "Other"), FakeSeerrService::discoverEntry(603, "movie", "M")}));
        const json seriesOnly = FakeSeerrService::discoverPage(json::array({FakeSeerrService::discoverEntry(77, "tv", "Other")}));
        QTest::newRow("found by id") << mixed << none << QString() << QString() << qint64(603) << qint64(0) << 1;
        QTest::newRow("found by title") << none << mixed << "The Film" << QString() << qint64(603) << qint64(0) << 2;
        QTest::newRow("no hit of the kind: the first result")
            << seriesOnly << none << QString() << QString() << qint64(0) << qint64(77) << 1;
        // The title search would have found the film, but without a title it is never sent: one
        // search, then the failure.
        QTest::newRow("nothing, no title") << none << mixed << QString() << "Media not found on Seerr" << qint64(0)
                                           << qint64(0) << 1;
        QTest::newRow("nothing at all") << none << none << "The Film" << "Media not found on Seerr" << qint64(0)
                                        << qint64(0) << 2;
    }
    void imdbIds()
    {
        QFETCH(json, byId);
        QFETCH(json, byTitle);
        QFETCH(QString, title);
        QFETCH(QString, error);
        QFETCH(qint64, movieId);
        QFETCH(qint64, seriesId);
        QFETCH(int, searches);
        SeerrTitleRig rig;
        rig.movie(603);
        rig.series(77);
        // Search answers are keyed by the query text, so the id search and the title search can
        // give different results within one load.
        rig.service.searches[QStringLiteral("tt0133093")] = byId;
        rig.service.searches[QStringLiteral("The Film")] = byTitle;
        // An empty column value becomes an absent title, so these rows cover a caller that has no
        // title and not one that passes an empty one.
        rig.load(QStringLiteral("tt0133093"), QStringLiteral("movie"),
                 title.isEmpty() ? std::nullopt : std::optional<QString>(title));
        QCOMPARE(seerrErrorText(rig.state()), error);
        QCOMPARE(rig.state().movie ? rig.state().movie->id : 0, movieId);
        QCOMPARE(rig.state().tv ? rig.state().tv->id : 0, seriesId);
        QCOMPARE(rig.asked(QStringLiteral("/Api/search$")), searches);
    }

    // The page shows once the details are in; the related lists come
    // together afterwards, blocklisted titles left out. A failed details
    // call is tried once more by title search, without related lists.
    void detailsFirstThenRelated()
    {
        SeerrTitleRig rig;
        rig.movie(603);
        // Set after movie(), which writes empty pages. The last argument is the entry's status:
        // the entry with 6 has to disappear from the list, while the one with 5 below stays.
        rig.service.answers[QStringLiteral("GET movie/603/similar")] = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(1, "movie", "Kept"),
                         FakeSeerrService::discoverEntry(2, "movie", "Blocked", "", 6)}));
        rig.service.answers[QStringLiteral("GET movie/603/recommendations")] =
            FakeSeerrService::discoverPage(json::array({FakeSeerrService::discoverEntry(3, "movie", "Pick", "", 5)}));
        // The holds must be in place before the load starts, or the lists could be answered before
        // the test looks at the state in between.
        const auto similar = rig.service.http().hold("GET", QStringLiteral("/movie/603/similar$"));
        const auto recommended = rig.service.http().hold("GET", QStringLiteral("/movie/603/recommendations$"));
        // Both lists are held, so this await can finish only because the load does not wait for
        // them.
        awaitTask(rig.model->load(QStringLiteral("603"), QStringLiteral("movie"), std::nullopt));
        QCOMPARE(rig.state().displayTitle(), QStringLiteral("Film 603"));
        QVERIFY(!rig.model->relatedLoaded());
        QVERIFY(rig.model->relatedPending());
        // Both requests are out before either answers.
        QTRY_COMPARE(similar->arrived() + recommended->arrived(), 2);
        // Only one of the two lists is let go. It must not show alone, because the state takes
        // both in one change.
        similar->releaseAll();
        // The fake answers over a real loopback connection, which the virtual clock does not
        // drive. A check that nothing happens needs a short real wait to give a wrong result time
        // to appear.
        QTest::qWait(50);
        QVERIFY(rig.state().similar.empty());
        recommended->releaseAll();
        QTRY_VERIFY(rig.model->relatedLoaded());
        QVERIFY(!rig.model->relatedPending());
        QCOMPARE(rig.state().similar.size(), size_t(1));
        QCOMPARE(rig.state().similar.front().id, qint64(1));
        QCOMPARE(rig.state().recommendations.size(), size_t(1));
    }

    // Covers both ends of the fallback: a search hit that replaces the failed details, and a
    // search without hits, after which the load reports an error.
    void failedDetailsFallBackToSearch()
    {
        SeerrTitleRig rig;
        // A scripted failure is the HTTP status and the response body, under the same kind of key
        // as the answers.
        rig.service.failures[QStringLiteral("GET tv/1399")] = {500, json{{"message", "down"}}};
        // The first hit is another series, so ending up with 1399 shows that the hit is matched by
        // id and not taken by position.
        rig.service.searches[QStringLiteral("Thrones")] = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(5, "tv", "Other"), FakeSeerrService::discoverEntry(1399, "tv", "Thrones")}));
        rig.load(QStringLiteral("tmdb:tv:1399"), QStringLiteral("tv"), QStringLiteral("Thrones"));
        QVERIFY(!rig.state().error);
        QVERIFY(rig.state().tv);
        QCOMPARE(rig.state().tv->id, qint64(1399));
        QCOMPARE(rig.state().displayTitle(), QStringLiteral("Thrones"));
        QVERIFY(!rig.state().onUserWatchlist);
        QTest::qWait(50);
        QVERIFY(!rig.model->relatedLoaded());
        QVERIFY(!rig.model->relatedPending()); // none asked: nothing to wait for
        QCOMPARE(rig.asked(QStringLiteral("/similar$")), 0);

        // Without any search hit the details call's failure is the load's.
        SeerrTitleRig bare;
        bare.service.failures[QStringLiteral("GET movie/9")] = {500, json{{"message", "down"}}};
        // Answers the search path itself with an empty page, so the title query and the id query
        // both come back without hits.
        bare.service.answers[QStringLiteral("GET search")] = FakeSeerrService::discoverPage(json::array());
        bare.load(QStringLiteral("9"), QStringLiteral("movie"), QStringLiteral("Nine"));
        QVERIFY(bare.state().error);
        QVERIFY(!bare.state().movie);
        QCOMPARE(bare.asked(QStringLiteral("/Api/search$")), 2); // the title, then the id
    }

    // A search entry standing in for details that failed gives what it
    // carries: the names by kind, the artwork, overview, votes and media entry.
    void aSearchEntryStandsInForTheDetails_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<json>("entry");
        QTest::addColumn<json>("expected"); // keys of the details as written
        // The entry has both names; for a film the title wins over the name.
        QTest::newRow("film with a title") << "movie" << json{{"mediaType", "movie"}, {"title", "Film T"}, {"name", "Other"}}
                                           << json{{"mediaType", "movie"}, {"title", "Film T"}};
        // Without a title the name is used, and it is written under title, the key film details
        // use. The entry has no mediaType either, so the kind comes from the load.
        QTest::newRow("film with a name only") << "movie" << json{{"name", "Only Name"}}
                                               << json{{"mediaType", "movie"}, {"title", "Only Name"}};
        QTest::newRow("series with both") << "tv" << json{{"mediaType", "tv"}, {"name", "Show"}, {"title", "Shown"}}
                                          << json{{"mediaType", "tv"}, {"name", "Show"}, {"title", "Shown"}};
        // The reverse case: a series without a name takes its title for the name and keeps the
        // title too.
        QTest::newRow("series with a title only") << "tv" << json{{"title", "T"}}
                                                  << json{{"mediaType", "tv"}, {"name", "T"}, {"title", "T"}};
    }
    void aSearchEntryStandsInForTheDetails()
    {
        QFETCH(QString, kind);
        QFETCH(json, entry);
        QFETCH(json, expected);
        // Merged into the entry and into the expected keys alike, so these values must come
        // through unchanged for both kinds.
        const json carried = {{"posterPath", "/p.jpg"}, {"backdropPath", "/b.jpg"}, {"overview", "Told"},
                              {"voteAverage", 7.5},     {"voteCount", 12}};
        entry.update(carried);
        entry["id"] = 77;
        entry["mediaInfo"] = {{"status", 3}};
        expected.update(carried);
        expected["id"] = 77;
        SeerrTitleRig rig;
        rig.service.failures[QStringLiteral("GET %1/77").arg(kind)] = {500, json{{"message", "down"}}};
        rig.service.searches[QStringLiteral("Lookup")] = FakeSeerrService::discoverPage(json::array({entry}));
        rig.load(QStringLiteral("77"), kind, QStringLiteral("Lookup"));
        QVERIFY(!rig.state().error);
        const json written = json::parse(kind == u"tv" ? rig.state().tv->toJson().dump() : rig.state().movie->toJson().dump());
        // Only the expected keys are compared; further keys in the written details do not matter.
        // A missing key makes at() throw, which fails the row as well.
        for (const auto &[key, value] : expected.items())
            QVERIFY2(written.at(key) == value, (key + ": " + written.at(key).dump()).c_str());
        QCOMPARE(written.at("mediaInfo").at("status"), json(3));
    }

    // Pending polls every 30 s, a download every 15 s, available stops; a
    // poll while the application is in the background sends nothing and
    // keeps the timer.
    void statusPolling()
    {
        SeerrTitleRig rig;
        rig.movie(603, seerrMediaInfo(2));
        rig.load(QStringLiteral("603"), QStringLiteral("movie"));
        QCOMPARE(rig.model->statusPollInterval(), std::optional<std::chrono::milliseconds>(30s));
        // The $ leaves out the similar and recommendations requests, so the count is the first
        // load plus one for each poll that was sent.
        const QString details = QStringLiteral("/Api/movie/603$");
        QCOMPARE(rig.asked(details), 1);

        // The timer still fires at 30 s, but nothing is sent: the count stays at 1 and the
        // interval stays set, so polling goes on once the application is back in front.
        rig.background = true;
        rig.clock->advance(30s);
        QTest::qWait(50);
        QCOMPARE(rig.asked(details), 1);
        QCOMPARE(rig.model->statusPollInterval(), std::optional<std::chrono::milliseconds>(30s));

        rig.background = false;
        // The new answer has to be scripted before the clock moves, because advancing is what
        // triggers the poll that reads it.
        rig.movie(603, seerrMediaInfo(3, json::array({{{"size", 1000}, {"sizeLeft", 600}}})));
        rig.clock->advance(30s);
        QTRY_COMPARE(rig.asked(details), 2);
        // Advancing the clock only gets the request sent. The interval changes when the answer has
        // come back over the loopback, so it is waited for.
        QTRY_COMPARE(rig.model->statusPollInterval(), std::optional<std::chrono::milliseconds>(15s));
        QVERIFY(rig.state().hdDownload());
        // 1000 in total with 600 left means 400 done, and 400 of 1000 is 40 percent.
        QCOMPARE(rig.state().hdDownload()->percent(), 40);

        rig.movie(603, seerrMediaInfo(5));
        rig.clock->advance(15s);
        QTRY_COMPARE(rig.asked(details), 3);
        QTRY_VERIFY(!rig.model->statusPollInterval());
        // 60 s would hold two pending polls or four download polls, so a timer that was left
        // running would raise the count.
        rig.clock->advance(60s);
        QTest::qWait(50);
        QCOMPARE(rig.asked(details), 3);
    }

    // Request actions: one at a time, a refusal's kind and text, a reload
    // with the success text after success.
    void requestActions()
    {
        SeerrTitleRig rig;
        rig.movie(603, seerrMediaInfo(1));
        rig.load(QStringLiteral("603"), QStringLiteral("movie"));
        QVERIFY(!rig.model->statusPollInterval());

        // The body is empty, so both the kind and the text "duplicate" must come from the status
        // code 409.
        rig.service.failures[QStringLiteral("POST request")] = {409, json::object()};
        const SeerrMediaDetailViewModel::RequestChoices plain;
        awaitTask(rig.model->submitRequest(plain));
        QCOMPARE(rig.state().requestError, std::optional<QString>(QStringLiteral("duplicate")));
        QCOMPARE(rig.state().requestErrorKind, std::optional<SeerrRequestErrorKind>(SeerrRequestErrorKind::duplicate));
        QVERIFY(!rig.state().isRequesting);

        rig.service.failures.clear();
        rig.service.answers[QStringLiteral("POST request")] = {{"id", 11}, {"status", 1}, {"type", "movie"}};
        // The model still shows status 1 at this point. Scripting 2 now means that the check for 2
        // further down can pass only after a reload.
        rig.movie(603, seerrMediaInfo(2));
        // Keeps the first request unanswered, so the second submission meets one that is still
        // running.
        const auto held = rig.service.http().hold("POST", QStringLiteral("/Api/request$"));
        const SeerrMediaDetailViewModel::RequestChoices choices{.is4k = false, .serverId = 1, .profileId = 4};
        // Not awaited yet. The task runs up to its first wait at once, so isRequesting can be
        // checked on the next line without going through the event loop.
        auto first = rig.model->submitRequest(choices);
        QVERIFY(rig.state().isRequesting);
        QVERIFY(!rig.state().requestError); // the new action cleared the last failure
        const SeerrMediaDetailViewModel::RequestChoices uhd{.is4k = true};
        // This await returns while the first request is still held, so the ignored submission ends
        // at once and is not queued behind it.
        awaitTask(rig.model->submitRequest(uhd)); // ignored while one runs
        QTRY_COMPARE(held->arrived(), 1);
        held->releaseAll();
        awaitTask(std::move(first));
        QCOMPARE(rig.asked(QStringLiteral("/Api/request$"), "POST"), 2); // the refused one and this one
        const json sent = rig.service.requests(QStringLiteral("/Api/request$")).constLast().json();
        // The fallback values differ from the expected ones, so a key missing from the body fails
        // its check instead of passing unnoticed.
        QCOMPARE(sent.value("mediaId", 0), 603);
        QCOMPARE(sent.value("is4k", true), false);
        QCOMPARE(sent.value("serverId", 0), 1);
        QCOMPARE(rig.state().requestSuccess, std::optional<QString>(QStringLiteral("Request submitted")));
        QCOMPARE(rig.state().hd().status, qint64(2)); // reloaded
        // There was no polling before the request; the reload brought the pending status and with
        // it the 30 s timer.
        QCOMPARE(rig.model->statusPollInterval(), std::optional<std::chrono::milliseconds>(30s));

        // The next change of the state (a poll) clears the success text.
        rig.clock->advance(30s);
        QTRY_VERIFY(!rig.state().requestSuccess);
    }

    // The ids are sent in the order given: 21 is deleted, 22 fails, and 23 is never sent. The
    // deletion of 21 is not undone, and the page is not reloaded after the failure.
    void cancelStopsAtTheFirstFailure()
    {
        SeerrTitleRig rig;
        rig.movie(603, seerrMediaInfo(2));
        rig.load(QStringLiteral("603"), QStringLiteral("movie"));
        rig.service.failures[QStringLiteral("DELETE request/22")] = {500, json{{"message", "no"}}};
        const int detailsBefore = rig.asked(QStringLiteral("/Api/movie/603$"));
        const QList<qint64> ids{21, 22, 23};
        awaitTask(rig.model->cancelRequests(ids));
        QCOMPARE(rig.asked(QStringLiteral("/Api/request/21$"), "DELETE"), 1);
        QCOMPARE(rig.asked(QStringLiteral("/Api/request/23$"), "DELETE"), 0);
        QCOMPARE(rig.asked(QStringLiteral("/Api/movie/603$")), detailsBefore); // no reload
        QVERIFY(rig.state().requestError);
        // A plain 500 gives an error text but no kind, unlike the 409 of a duplicate request.
        QVERIFY(!rig.state().requestErrorKind);
        QVERIFY(!rig.state().isRequesting);
    }

    // The watchlist flips at once and comes back with the failure's text.
    void watchlistAndIssue()
    {
        SeerrTitleRig rig;
        rig.movie(603, seerrMediaInfo(5));
        rig.load(QStringLiteral("603"), QStringLiteral("movie"));
        rig.service.failures[QStringLiteral("POST watchlist")] = {500, json{{"message", "no"}}};
        // Kept unawaited so that the next two checks see the state between the flip and the
        // server's answer.
        auto toggle = rig.model->toggleWatchlist();
        QVERIFY(rig.state().onUserWatchlist);
        QVERIFY(rig.state().isTogglingWatchlist);
        // The failure does not come out of the task as an exception; it puts the flag back and
        // leaves its text in watchlistError.
        awaitTask(std::move(toggle));
        QVERIFY(!rig.state().onUserWatchlist);
        QVERIFY(rig.state().watchlistError);

        QVERIFY(rig.model->canReportIssue());
        rig.service.answers[QStringLiteral("POST issue")] = {{"id", 4}, {"issueType", 1}, {"status", 1}};
        const SeerrMediaDetailViewModel::IssueReport report{.issueType = 1, .message = QStringLiteral("No sound")};
        QVERIFY(awaitTask(rig.model->submitIssue(report)));
        QCOMPARE(rig.state().requestSuccess, std::optional<QString>(QStringLiteral("Issue reported")));

        // A title without a request-service entry takes no report.
        SeerrTitleRig bare;
        bare.movie(604);
        bare.load(QStringLiteral("604"), QStringLiteral("movie"));
        QVERIFY(!bare.model->canReportIssue());
        const SeerrMediaDetailViewModel::IssueReport plain{.issueType = 1};
        // The task gives false without sending anything, so the refusal is the model's own and
        // does not depend on the caller asking canReportIssue() first.
        QVERIFY(!awaitTask(bare.model->submitIssue(plain)));
        QCOMPARE(bare.asked(QStringLiteral("/Api/issue$")), 0);
        QVERIFY(!bare.state().requestSuccess);
    }

    // Permissions follow the mask, the request bits the title's kind, and
    // 4K the public settings.
    void permissions_data()
    {
        QTest::addColumn<qint64>("mask");
        QTest::addColumn<bool>("series");
        QTest::addColumn<json>("settings");
        QTest::addColumn<bool>("canRequest");
        QTest::addColumn<bool>("canRequest4k");
        QTest::addColumn<bool>("canManage");
        // Empty settings do not withhold 4K: with the switches absent, the permission mask alone
        // decides.
        const json none = json::object();
        QTest::newRow("admin film") << qint64(2) << false << none << true << true << true;
        QTest::newRow("films only, a film") << qint64(262144) << false << none << true << false << false;
        QTest::newRow("films only, a series") << qint64(262144) << true << none << false << false << false;
        QTest::newRow("series only, a series") << qint64(524288) << true << none << true << false << false;
        QTest::newRow("request, a series") << qint64(32) << true << none << true << false << false;
        // Managing requests does not include the right to make one.
        QTest::newRow("manager") << qint64(16) << false << none << false << false << true;
        // The setting outranks the mask: even the admin loses 4K, while ordinary requests stay
        // allowed. The next row shows that the film switch leaves series alone.
        QTest::newRow("4K off for films") << qint64(2) << false << json{{"movie4kEnabled", false}} << true << false << true;
        QTest::newRow("4K off for films, a series") << qint64(2) << true << json{{"movie4kEnabled", false}} << true << true
                                                    << true;
        QTest::newRow("4K off for series") << qint64(2048 | 4096 | 32) << true << json{{"series4kEnabled", false}}
                                           << true << false << false;
    }
    void permissions()
    {
        QFETCH(qint64, mask);
        QFETCH(bool, series);
        QFETCH(json, settings);
        QFETCH(bool, canRequest);
        QFETCH(bool, canRequest4k);
        QFETCH(bool, canManage);
        SeerrTitleRig rig;
        rig.service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, mask);
        rig.service.answers[QStringLiteral("GET settings/public")] = settings;
        rig.movie(603);
        rig.series(1399);
        rig.load(series ? QStringLiteral("1399") : QStringLiteral("603"), series ? QStringLiteral("tv") : QStringLiteral("movie"));
        // The settings come in their own request. That it was counted does not mean the model has
        // read the answer, so the 4K result on the next line is waited for too.
        QTRY_COMPARE(rig.asked(QStringLiteral("/settings/public$")), 1);
        QTRY_COMPARE(rig.model->canRequest4k(), canRequest4k);
        QCOMPARE(rig.model->canRequest(), canRequest);
        QCOMPARE(rig.model->canManageRequests(), canManage);
    }

    // The rows go down the order of preference: a YouTube trailer, a trailer from another site,
    // any YouTube video, then the first entry. In the first row the winner is last in the list, so
    // position does not explain the result.
    void bestTrailer_data()
    {
        QTest::addColumn<json>("videos");
        QTest::addColumn<QString>("chosen");
        const auto video = [](const char *name, const char *site, const char *type) {
            return json{{"name", name}, {"site", site}, {"type", type}, {"key", name}};
        };
        QTest::newRow("a YouTube trailer wins")
            << json::array({video("a", "Vimeo", "Trailer"), video("b", "YouTube", "Teaser"), video("c", "YouTube", "Trailer")})
            << "c";
        QTest::newRow("then a trailer elsewhere")
            << json::array({video("a", "Vimeo", "Trailer"), video("b", "YouTube", "Teaser")}) << "a";
        QTest::newRow("then any YouTube video")
            << json::array({video("a", "YouTube", "Teaser"), video("b", "Vimeo", "Featurette")}) << "a";
        QTest::newRow("else the first") << json::array({video("a", "Vimeo", "Featurette")}) << "a";
        QTest::newRow("no videos") << json::array() << QString();
    }
    // Needs neither rig nor service, since the choice depends only on the details held in the
    // state.
    void bestTrailer()
    {
        QFETCH(json, videos);
        QFETCH(QString, chosen);
        SeerrMediaDetailState state;
        json details = FakeSeerrService::movieDetails(1, "F", "");
        details["relatedVideos"] = videos;
        state.movie = SeerrMovieDetails::fromJson(details);
        const std::optional<SeerrVideo> best = state.bestTrailer();
        QCOMPARE(best ? best->name.value_or(QString()) : QString(), chosen);
    }

    // An older load's answer that arrives after a newer load's is dropped,
    // and so are its related lists.
    void overlappingLoads()
    {
        SeerrTitleRig rig;
        rig.movie(603);
        rig.movie(604);
        // Gives the older title a related entry that would be visible in the newer title's page if
        // its lists got through.
        rig.service.answers[QStringLiteral("GET movie/603/similar")] =
            FakeSeerrService::discoverPage(json::array({FakeSeerrService::discoverEntry(1, "movie", "Of 603")}));
        // Only the older details are held, so the load of 604 can run to its end while 603 is
        // still out.
        const auto older = rig.service.http().hold("GET", QStringLiteral("/Api/movie/603$"));
        const QString older603 = QStringLiteral("603");
        const QString movieKind = QStringLiteral("movie");
        auto first = rig.model->load(older603, movieKind);
        // The older request has to be on its way before the newer load starts, or the two would
        // not overlap in the intended order.
        QTRY_COMPARE(older->arrived(), 1);
        rig.load(QStringLiteral("604"), QStringLiteral("movie"));
        QCOMPARE(rig.state().titleId(), qint64(604));
        older->releaseAll();
        // The overtaken load still ends normally; its answer is dropped without an error.
        awaitTask(std::move(first));
        QTRY_VERIFY(rig.model->relatedLoaded());
        QTest::qWait(50);
        QCOMPARE(rig.state().titleId(), qint64(604));
        QVERIFY(rig.state().similar.empty());
        // The lists of the overtaken title are not even asked for, so there is nothing to discard
        // later.
        QCOMPARE(rig.asked(QStringLiteral("/movie/603/similar$")), 0);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included here, after the class definition.
TARVO_TEST_MAIN(SeerrTitleModelTest)
#include "test_seerr_title_model.moc"
