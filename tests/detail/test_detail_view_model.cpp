// The detail page's view model against a loopback fake server: the load
// paths and their failures, the staged secondary loads per item type, the
// parental gate, the user-data overlay, and the similar-items fallback.

#include "data/repositories/seerr_repository.h"
#include "data/repositories/tmdb_repository.h"
#include "data/services/upcoming_episode_service.h"
#include "data/text/error_description.h"
#include "detail_fixture.h"
#include "fakes/fake_seerr_service.h"
#include "l10n/app_localizations.h"
#include "server_core/api/items_api.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Labels for the request paths a page asks, read back through rig.asked(). The group and never
// columns of secondaryLoadsPerType use these labels as plain text, so a rename here must be made
// there too: a stale label in a never list would match nothing and the check would pass unnoticed.
// The item pattern has two forms, the user-scoped path with an optional /emby prefix and the bare
// path with a 32-digit hex id.
const QList<std::pair<QString, QString>> kSecondaryRoutes{
    {"item", "^(/emby)?/Users/[^/]+/Items/[^/]+$|^/Items/[0-9a-f]{32}$"},
    {"seasons", "/Shows/[^/]+/Seasons$"},
    {"nextUp", "/Shows/NextUp$"},
    {"episodes", "/Shows/[^/]+/Episodes$"},
    {"features", "/SpecialFeatures$"},
    {"similar", "/Similar$"},
    {"ancestors", "/Ancestors$"},
};

// The companion plugin's next episode of the series with movie-database id
// 1399, airing in `days` days (in the past when negative).
void answerNextEpisode(DetailRig &rig, int season, int episode, int days)
{
    // The key has to equal the Tmdb provider id or the number in the tmdb:tv reference of the page
    // under test. The date is counted from now in UTC, so a row such as 30 or -30 days stays in
    // the future or the past whenever the test runs.
    rig.server.contentPlugin().nextEpisodes.insert(
        QStringLiteral("1399"),
        json{{"success", true}, {"seasonNumber", season}, {"episodeNumber", episode},
             {"airDate", QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODate).toStdString()}});
}

// The next episodes of series as the rig's companion plugin answers them.
std::shared_ptr<UpcomingEpisodeService> upcomingThroughThePlugin(DetailRig &rig)
{
    // Sharing the rig's client sends the service's questions to the rig's fake server, where
    // rig.count() can see them.
    UpcomingEpisodeService::Collaborators c;
    c.client = rig.client;
    c.preferences = rig.preferences;
    return UpcomingEpisodeService::create(std::move(c));
}

// Every label of `first` was asked before every label of `then`.
bool allBefore(const QStringList &asked, const QStringList &first, const QStringList &then)
{
    // -1 and asked.size() stand for "not found", which lets the last line demand that both groups
    // turned up at least once.
    qsizetype lastFirst = -1;
    qsizetype firstThen = asked.size();
    for (qsizetype i = 0; i < asked.size(); ++i) {
        // A repeated label moves this index forward, so asking an earlier group again after the
        // later one has begun makes the result false.
        if (first.contains(asked[i]))
            lastFirst = std::max(lastFirst, i);
        if (then.contains(asked[i]))
            firstThen = std::min(firstThen, i);
    }
    // With asked = item, seasons, nextUp, features, first = seasons, nextUp and then = features,
    // lastFirst is 2 and firstThen is 3, which passes. Had features come before nextUp, the two
    // would be 3 and 2.
    return lastFirst >= 0 && firstThen < asked.size() && lastFirst < firstThen;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own DetailRig, so stored items, preferences and the
// request log start fresh. Awaiting load() covers the item itself; the sections are filled by
// loads that go on afterwards, which is why their results are polled with the QTRY macros while
// the page state is compared at once.
class DetailViewModelTest : public QObject {
    Q_OBJECT

private slots:
    void secondaryLoadsPerType_data()
    {
        // Column names and types must match the QFETCH lines of the test, which look them up by
        // name at run time.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("groups"); // "a+b|c+d": each group asked before the next
        QTest::addColumn<QStringList>("never");
        QTest::addColumn<bool>("emby");
        // Read as: seasons and nextUp are both asked before features, and features before similar
        // and ancestors. Inside a group the order is free.
        QTest::newRow("series") << "Series" << QStringList{"seasons+nextUp", "features", "similar+ancestors"}
                                << QStringList{"episodes"} << false;
        QTest::newRow("series on emby") << "Series" << QStringList{"seasons+nextUp", "features", "similar+ancestors"}
                                        << QStringList{"episodes"} << true;
        // An episode turns the order round: similar comes before features here, while the other
        // types ask features first.
        QTest::newRow("episode") << "Episode" << QStringList{"episodes", "similar", "features"}
                                 << QStringList{"ancestors", "seasons"} << false;
        QTest::newRow("movie") << "Movie" << QStringList{"features", "similar+ancestors"} << QStringList{"episodes"}
                               << false;
        QTest::newRow("music video") << "MusicVideo" << QStringList{"features", "similar"} << QStringList{"ancestors"}
                                     << false;
    }
    void secondaryLoadsPerType()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, never);
        QFETCH(bool, emby);
        DetailRig rig(emby ? FakeFlavour::emby : FakeFlavour::jellyfin);
        rig.server.http().setLatency(20);
        QString id = rig.first(type);
        // The fixture may hold no item of this type, in which case a minimal one is stored. Its id
        // has 32 hex digits so that it also fits the item pattern above.
        if (id.isEmpty()) {
            id = QStringLiteral("c0ffee00c0ffee00c0ffee00c0ffee00");
            rig.server.putItems(json::array({{{"Id", id.toStdString()}, {"Name", "Clip"}, {"Type", type.toStdString()}}}));
        }
        auto page = rig.page(id);
        awaitTask(page->load());
        QCOMPARE(page->state(), ItemDetailState::ready);
        QCOMPARE(page->itemType(), type);
        const QStringList last = groups.last().split('+');
        // Only the last group is waited for, as the earlier ones must have been asked by then. The
        // log is read anew on each poll.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(last.begin(), last.end(),
                                             [&](const QString &l) { return rig.asked(kSecondaryRoutes).contains(l); }),
                                 10000);
        // A request in the log is not yet an answer on the page, so the similar section is awaited
        // as well before the log is judged.
        QTRY_VERIFY_WITH_TIMEOUT(page->sections().similarLoaded(), 10000);
        // One snapshot serves the order checks and the never checks, so later requests cannot make
        // them disagree.
        const QStringList asked = rig.asked(kSecondaryRoutes);
        // Comparing neighbours is enough: three groups give two comparisons, first with second and
        // second with third. The whole log is printed on failure.
        for (qsizetype g = 0; g + 1 < groups.size(); ++g)
            QVERIFY2(allBefore(asked, groups[g].split('+'), groups[g + 1].split('+')), qPrintable(asked.join(' ')));
        for (const QString &label : never)
            QVERIFY2(!asked.contains(label), qPrintable(asked.join(' ')));
        if (type == QLatin1String("Series")) {
            QVERIFY(page->series().seasonsLoaded());
            QCOMPARE(page->series().seasons().size(), 2);
        }
        // The page was opened without a season, so the effective one has to come from the
        // episode's own SeasonId.
        if (type == QLatin1String("Episode")) {
            QVERIFY(page->series().episodesLoaded());
            QCOMPARE(page->series().effectiveSeasonId(), rig.server.storedItem(id)["SeasonId"].get<std::string>().c_str());
        }
    }

    // A season without its series' logo tag asks the series once per load;
    // an episode carrying the tag asks nothing.
    void seriesLogoOfASeason()
    {
        DetailRig rig(FakeFlavour::jellyfin);
        const QString seasonId = rig.first(QStringLiteral("Season"));
        // This is an edited copy; the server sees the missing tag and the new series logo once
        // putItems stores both below.
        json season = rig.server.storedItem(seasonId);
        season.erase("ParentLogoImageTag");
        const QString seriesId = QString::fromStdString(season["SeriesId"].get<std::string>());
        json series = rig.server.storedItem(seriesId);
        series["ImageTags"]["Logo"] = "series-logo";
        rig.server.putItems(json::array({season, series}));
        auto page = rig.page(seasonId);
        awaitTask(page->load());
        // The tag comes from a second request that can finish after load(), hence the polling.
        QTRY_COMPARE_WITH_TIMEOUT(page->series().seriesLogoTag(), std::optional<QString>(QStringLiteral("series-logo")), 10000);
        // Matching the end of the path counts reads of the series itself and leaves out paths such
        // as its season or episode lists, where the id stands in the middle.
        const auto asksForSeries = [&] {
            int asks = 0;
            for (const FakeRequest &r : rig.server.http().requests())
                asks += r.path.endsWith(seriesId) ? 1 : 0;
            return asks;
        };
        // Waiting for the episodes gives a second question about the series time to show up before
        // the count is taken.
        QTRY_VERIFY_WITH_TIMEOUT(page->series().episodesLoaded(), 10000);
        QCOMPARE(asksForSeries(), 1);

        json episode = rig.server.storedItem(rig.first(QStringLiteral("Episode")));
        episode["ParentLogoImageTag"] = "parent-logo";
        rig.server.putItems(json::array({episode}));
        auto episodePage = rig.page(QString::fromStdString(episode["Id"].get<std::string>()));
        awaitTask(episodePage->load());
        // Compared without polling: a tag carried by the episode must be there as soon as load()
        // is done.
        QCOMPARE(episodePage->series().seriesLogoTag(), std::optional<QString>(QStringLiteral("parent-logo")));
    }

    void disposingStopsTheNextPair()
    {
        DetailRig rig;
        auto page = rig.page(rig.first("Movie"));
        // The hold takes one request, the page's own. The later request from the test has to get
        // through, or the test would wait for itself.
        auto features = rig.server.http().hold("GET", "/SpecialFeatures$", 1);
        awaitTask(page->load());
        // The page must really be waiting for its extras when it is destroyed; dropping it earlier
        // would test a page that had not asked yet.
        QTRY_COMPARE_WITH_TIMEOUT(features->arrived(), 1, 10000);
        page.reset();
        features->releaseAll();
        // A request of our own asked after the release returns after the held
        // answer reached the page that is gone: nothing more was asked.
        awaitTask(rig.client->itemsApi().getSpecialFeatures(rig.first("Movie")));
        // Two requests: the one held for the page and the one made by the test.
        QCOMPARE(rig.count("/SpecialFeatures$"), 2);
        // For a movie, similar and ancestors follow the extras, so a page that carried on after
        // its end would show up here.
        QCOMPARE(rig.count("/Similar$|/Ancestors$"), 0);
    }

    void failingOrSlowLoadersLeaveOnlyTheirSection()
    {
        DetailRig rig;
        rig.server.http().addFault("GET", "/SpecialFeatures$", FakeResponse::text("boom", 500));
        // This answer is held through all the checks, so the page can get past it only by giving
        // up.
        auto nextUp = rig.server.http().hold("GET", "/Shows/NextUp$");
        ItemDetailCollaborators c = rig.collaborators();
        // Far below the 10000 ms the test waits, so the timeout is sure to strike first.
        c.nextUpTimeout = std::chrono::milliseconds(300);
        // Built directly because the shortened timeout has to be in the collaborators the page is
        // given.
        ItemDetailViewModel page(c, {rig.first("Series"), std::nullopt, std::nullopt, std::nullopt});
        awaitTask(page.load());
        QTRY_VERIFY_WITH_TIMEOUT(page.sections().similarLoaded(), 10000);
        QCOMPARE(page.state(), ItemDetailState::ready);
        // The timed-out and the failed section stay empty, while the seasons, asked alongside the
        // held request, are filled and the page remains ready.
        QVERIFY(!page.sections().nextUp());
        QVERIFY(page.sections().features().isEmpty());
        QVERIFY(page.series().seasonsLoaded());
        QVERIFY(!page.series().seasons().isEmpty());
        nextUp->releaseAll();
    }

    void lyricsAndExtras_data()
    {
        QTest::addColumn<bool>("timed");
        QTest::newRow("timed lyrics") << true;
        QTest::newRow("plain lyrics") << false;
    }
    void lyricsAndExtras()
    {
        QFETCH(bool, timed);
        DetailRig rig;
        const QString song = QStringLiteral("50a650a650a650a650a650a650a650a6");
        rig.server.putItems(json::array({{{"Id", song.toStdString()}, {"Name", "Song"}, {"Type", "Audio"}}}));
        // The rows differ only in the second line's start: non-zero when timed, 0 when plain. Two
        // lines that both start at 0 must not count as synced, although each has a Start field.
        rig.server.detail().lyrics[song] = {{"Lyrics", {{{"Start", 0}, {"Text", "one"}}, {{"Start", timed ? 20000000 : 0}, {"Text", "two"}}}}};
        auto page = rig.page(song);
        awaitTask(page->load());
        QTRY_COMPARE_WITH_TIMEOUT(int(page->sections().lyrics().lines.size()), 2, 10000);
        QCOMPARE(page->sections().lyrics().isSynced, timed);

        // Extras that list the film itself leave it out.
        const QString film = rig.first("Movie");
        // The film comes first in its own extras, so a page that passed the list on unfiltered
        // would show two entries instead of the one expected below.
        rig.server.detail().specialFeatures[film] = json::array(
            {{{"Id", film.toStdString()}, {"Name", "Itself"}, {"Type", "Movie"}},
             {{"Id", "e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1"}, {"Name", "Making of"}, {"Type", "Video"}, {"ExtraType", "BehindTheScenes"}}});
        auto filmPage = rig.page(film);
        awaitTask(filmPage->load());
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(filmPage->sections().features()), QStringList{"e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1"}, 10000);
    }

    void blockedItemLoadsNothingMore()
    {
        DetailRig rig;
        // The blocked rating is stored before the page loads, so the very first answer already has
        // to be stopped.
        awaitTask(rig.preferences->set(UserPreferences::blockedParentalRatings, QStringLiteral("R")));
        rig.withGate();
        QString rated;
        // The last movie rated R wins. The fixture must hold at least one; otherwise the id stays
        // empty and the page could not end up blocked.
        for (const QString &movie : rig.server.itemIds("Movie"))
            if (rig.server.storedItem(movie)["OfficialRating"] == "R")
                rated = movie;
        auto page = rig.page(rated);
        awaitTask(page->load());
        QCOMPARE(page->state(), ItemDetailState::blocked);
        // Being blocked means more than a state: the item is withheld from the caller, and the
        // section loads do not start.
        QVERIFY(!page->item());
        QCOMPARE(rig.count("/SpecialFeatures$|/Similar$|/Ancestors$"), 0);
    }

    void reloadAsksTheGateAgain()
    {
        DetailRig rig;
        rig.withGate();
        const QString id = rig.first("Movie");
        auto page = rig.page(id);
        awaitTask(page->load());
        QCOMPARE(page->state(), ItemDetailState::ready);
        // The rating is blocked after the page opened: a re-read after a change blocks it.
        const std::string rating = rig.server.storedItem(id)["OfficialRating"].get<std::string>();
        // The page is already ready at this point and is not told of the new preference; the next
        // read of the item has to find it.
        awaitTask(rig.preferences->set(UserPreferences::blockedParentalRatings, QString::fromStdString(rating)));
        // Toggling the favourite makes the page read its item again, and that read goes through
        // the gate. The page therefore moves from ready to blocked and lets go of the item it was
        // showing.
        awaitTask(page->actions().toggleFavorite());
        QCOMPARE(page->state(), ItemDetailState::blocked);
        QVERIFY(!page->item());
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("expected"); // empty: the 404 sentence
        // Well formed but not stored, so the failure comes from the server's answer. The two tmdb
        // rows fail on the reference itself: one has letters where the number belongs, the other
        // an empty number.
        QTest::newRow("unknown id") << "0123456789abcdef0123456789abcdef" << QString();
        QTest::newRow("person reference not a number") << "tmdb:abc" << "Invalid TMDB ID";
        QTest::newRow("malformed reference") << "tmdb:film:" << "Invalid TMDB ID";
        // This item exists, but its Name is the number 42 where text is needed, so the failure
        // lies in reading the answer, not in finding the item.
        QTest::newRow("wrong field type") << "badbadbadbadbadbadbadbadbadbad00" << "";
    }
    void badInput()
    {
        QFETCH(QString, itemId);
        QFETCH(QString, expected);
        DetailRig rig;
        // Stored for every row, though only the last row opens it.
        rig.server.putItems(json::array({{{"Id", "badbadbadbadbadbadbadbadbadbad00"}, {"Name", 42}, {"Type", "Movie"}}}));
        auto page = rig.page(itemId);
        // Created before load() so that the change to the error state is recorded.
        QSignalSpy states(page.get(), &ItemDetailViewModel::stateChanged);
        awaitTask(page->load());
        QCOMPARE(page->state(), ItemDetailState::error);
        QVERIFY(page->error());
        // Every row must show the text the shared error description gives; the rows with a fixed
        // sentence are then also checked word for word.
        QCOMPARE(page->errorText(), describeError(page->error(), currentAppLocalizations()));
        if (!expected.isEmpty())
            QCOMPARE(page->errorText(), expected);
        QVERIFY(!page->errorText().isEmpty());
        QVERIFY(states.count() >= 1);
        // Nothing further is loaded after a failed load.
        QCOMPARE(rig.count("/Similar$|/SpecialFeatures$"), 0);
    }

    void requestOnlyReferenceNeverAsksTheServer()
    {
        // No request service is set up in this test, unlike in requestOnlyTitles. The page must
        // end in an error and must not try the media server with a reference it cannot resolve.
        DetailRig rig;
        auto page = rig.page(QStringLiteral("tmdb:tv:1399"));
        awaitTask(page->load());
        QVERIFY(page->isSeerrOnly());
        QCOMPARE(page->state(), ItemDetailState::error);
        // The pattern has no end anchor, so any path containing /Items counts.
        QCOMPARE(rig.count("/Items"), 0);
    }

    // A request-only title opens from the request service alone, a series
    // with its next episode from the plugin; a title the server holds sends
    // the page to the library copy instead.
    void requestOnlyTitles_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("route");
        QTest::addColumn<json>("details");
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("upcomingSeason"); // 0: none
        const json film = {{"id", 949}, {"title", "Heat"}, {"overview", "A heist."}, {"releaseDate", "1995-12-15"},
                           {"posterPath", "/p.jpg"}};
        QTest::newRow("film") << "tmdb:movie:949" << "GET movie/949" << film << QString() << "Movie" << 0;
        QTest::newRow("series with its next episode")
            << "tmdb:tv:1399" << "GET tv/1399"
            << json{{"id", 1399}, {"name", "Thrones"}, {"firstAirDate", "2011-04-17"},
                    {"seasons", {{{"id", 1}, {"seasonNumber", 1}, {"name", "Season 1"}, {"episodeCount", 10}}}}}
            << QString() << "Series" << 8;
        // The same film with a library id added to its media info, so the redirect can only come
        // from that addition. Type stays empty because the test returns before comparing it.
        json held = film;
        held["mediaInfo"] = {{"status", 5}, {"jellyfinMediaId", "abc123"}};
        QTest::newRow("held by the library") << "tmdb:movie:949" << "GET movie/949" << held << "abc123" << QString() << 0;
    }
    void requestOnlyTitles()
    {
        QFETCH(QString, reference);
        QFETCH(QString, route);
        QFETCH(json, details);
        QFETCH(QString, redirect);
        QFETCH(QString, type);
        QFETCH(int, upcomingSeason);
        DetailRig rig;
        FakeSeerrService service;
        service.authenticated = true;
        // The route doubles as the key of the canned answer, so it must name the same kind and
        // number as the reference: tmdb:movie:949 goes with GET movie/949.
        service.answers[route] = details;
        // Set for every row; only the series row, with season 8 in its last column, looks for it.
        answerNextEpisode(rig, 8, 3, 30);
        // A client separate from the rig's, aimed at the request service, so its traffic stays out
        // of the rig's request log and the /Items count below speaks for the media server alone.
        auto seerrClient = std::make_shared<JellyfinMediaServerClient>(
            service.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                          QStringLiteral("0.1.0")});
        seerrClient->setAccessToken(service.token);
        seerrClient->setUserId(QStringLiteral("u1"));
        // The user id given here matches the one set on the client.
        const auto repository = std::make_shared<SeerrRepository>(
            *rig.store, [] { return std::optional<QString>(QStringLiteral("u1")); }, seerrClient);
        ItemDetailCollaborators c = rig.collaborators();
        // The page asks for the repository through a coroutine; this one finishes at once and
        // holds its own share of the repository.
        c.seerr = [repository]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return repository; };
        c.seerrPreferences = rig.seerrPreferences();
        c.upcoming = upcomingThroughThePlugin(rig);
        auto page = std::make_unique<ItemDetailViewModel>(c, ItemDetailRoute{reference, std::nullopt, std::nullopt, std::nullopt});
        awaitTask(page->load());
        QVERIFY(page->isSeerrOnly());
        QCOMPARE(rig.count("/Items"), 0); // the media server's item routes are never asked
        // For a title the library holds, the page gives only the id to go to and no item, so none
        // of the checks below apply.
        if (!redirect.isEmpty()) {
            QCOMPARE(page->redirectItemIdText(), redirect);
            QVERIFY(!page->item());
            return;
        }
        QCOMPARE(page->state(), ItemDetailState::ready);
        QCOMPARE(page->item()->serverId(), QStringLiteral("seerr"));
        // The service names a film by title and a series by name, so the expected text is taken
        // from whichever field the row has.
        QCOMPARE(page->item()->name(), QString::fromStdString(details.contains("title") ? details["title"] : details["name"]));
        // rawType() is read by pointer and length, without relying on a closing zero.
        QCOMPARE(QString::fromUtf8(page->item()->rawType().data(), qsizetype(page->item()->rawType().size())), type);
        // The number 949 from the service must come back as the text "949" among the provider ids,
        // as for a library item.
        QCOMPARE(page->item()->providerIds().value(QStringLiteral("Tmdb")), QString::number(details["id"].get<int>()));
        if (upcomingSeason == 0)
            return;
        // The season list comes from the service's details and holds season 1 alone; the plugin's
        // episode of season 8 is kept apart and does not add to it.
        QCOMPARE(page->series().seasons().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(page->series().upcomingEpisode().has_value(), 10000);
        QCOMPARE(int(page->series().upcomingEpisode()->seasonNumber), upcomingSeason);
        QCOMPARE(int(page->series().upcomingEpisode()->episodeNumber), 3);
    }

    // A library series shows its next episode only while it has not aired.
    void upcomingEpisodeOfALibrarySeries_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("shown");
        QTest::newRow("airs next month") << 30 << true;
        QTest::newRow("aired last month") << -30 << false;
    }
    void upcomingEpisodeOfALibrarySeries()
    {
        QFETCH(int, days);
        QFETCH(bool, shown);
        DetailRig rig;
        const QString series = QStringLiteral("5e1e5e1e5e1e5e1e5e1e5e1e5e1e5e1e");
        // The provider id 1399 is the link to the plugin's answer set up on the next line.
        rig.server.putItems(json::array(
            {{{"Id", series.toStdString()}, {"Name", "Thrones"}, {"Type", "Series"}, {"ProviderIds", {{"Tmdb", "1399"}}}}}));
        answerNextEpisode(rig, 2, 5, days);
        ItemDetailCollaborators c = rig.collaborators();
        c.upcoming = upcomingThroughThePlugin(rig);
        auto page = std::make_unique<ItemDetailViewModel>(c, ItemDetailRoute{series, std::nullopt, std::nullopt, std::nullopt});
        awaitTask(page->load());
        QCOMPARE(page->state(), ItemDetailState::ready);
        // Both rows must reach the plugin. Without this, the row for an aired episode would also
        // pass if the page had never asked.
        QTRY_COMPARE_WITH_TIMEOUT(rig.count("/Velkora/Tmdb/NextEpisode$"), 1, 10000);
        if (shown) {
            QTRY_VERIFY_WITH_TIMEOUT(page->series().upcomingEpisode().has_value(), 10000);
            QCOMPARE(int(page->series().upcomingEpisode()->seasonNumber), 2);
            QCOMPARE(int(page->series().upcomingEpisode()->episodeNumber), 5);
        } else {
            // An absence cannot be polled for, so the similar section is awaited first to give the
            // answer time to arrive.
            QTRY_VERIFY_WITH_TIMEOUT(page->sections().similarLoaded(), 10000);
            QVERIFY(!page->series().upcomingEpisode());
        }
    }

    // The production companies behind a page's studio logos are asked of
    // the companion plugin once per page, and only with the plugin and a
    // movie database id; a series asks for the "tv" kind.
    void productionCompaniesAskedOnce_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("withId");
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<int>("asked");
        // The two rows expecting 0 each take away one condition, the provider id or the plugin,
        // and leave the other in place.
        QTest::newRow("film") << "Movie" << true << true << 1;
        QTest::newRow("series") << "Series" << true << true << 1;
        QTest::newRow("no movie database id") << "Movie" << false << true << 0;
        QTest::newRow("no plugin") << "Movie" << true << false << 0;
    }
    void productionCompaniesAskedOnce()
    {
        QFETCH(QString, type);
        QFETCH(bool, withId);
        QFETCH(bool, plugin);
        QFETCH(int, asked);
        DetailRig rig;
        const QString id = QStringLiteral("c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0");
        json item = {{"Id", id.toStdString()}, {"Name", "Harbour"}, {"Type", type.toStdString()},
                     {"Studios", json::array({{{"Name", "Acme Films"}}})}};
        if (withId)
            item["ProviderIds"] = {{"Tmdb", "603"}};
        rig.server.putItems(json::array({item}));
        QStringList kinds;
        // Each request adds one entry, an empty one if it has no type, so the length of kinds is
        // the number of questions and its content tells which kind was asked for.
        rig.server.http().route("GET", QStringLiteral("/Velkora/Tmdb/ProductionCompanies"), [&kinds](const FakeRequest &r) {
            kinds << r.queryValue(QStringLiteral("type")).value_or(QString());
            return FakeResponse::json({{"success", true},
                                       {"companies", json::array({{{"id", 3}, {"name", "Acme Films Ltd."}, {"hasLogo", true}}})}});
        });
        ItemDetailCollaborators c = rig.collaborators();
        c.tmdb = std::make_shared<TmdbRepository>(rig.client);
        // The page learns of the plugin through this callback, so the row's flag decides whether
        // it may ask.
        c.plugin.available = [plugin] { return plugin; };
        auto page = std::make_unique<ItemDetailViewModel>(c, ItemDetailRoute{id, std::nullopt, std::nullopt, std::nullopt});
        awaitTask(page->load());
        QCOMPARE(page->state(), ItemDetailState::ready);
        awaitTask(page->loadProductionCompanies());
        // The second call must be met from what the first one brought; a repeated request would
        // make kinds one longer than expected.
        awaitTask(page->loadProductionCompanies());
        QCOMPARE(kinds.size(), asked);
        if (asked == 0) {
            QVERIFY(page->productionCompanies().isEmpty());
            return;
        }
        QCOMPARE(kinds.first(), type == u"Series" ? QStringLiteral("tv") : QStringLiteral("movie"));
        QCOMPARE(page->productionCompanies().size(), 1);
        QCOMPARE(page->productionCompanies().first().name, QStringLiteral("Acme Films Ltd."));
    }

    void newerLoadWins()
    {
        DetailRig rig;
        auto page = rig.page(rig.first("Movie"));
        // Holds one item request, that of the older load. The newer load's request is the second
        // and passes.
        auto first = rig.server.http().hold("GET", "/Items/", 1);
        auto older = page->load();
        // The older request must be the one caught, so the newer load may start only after it has
        // arrived.
        QTRY_COMPARE_WITH_TIMEOUT(first->arrived(), 1, 10000);
        awaitTask(page->load(QStringLiteral("source-2")));
        QCOMPARE(page->state(), ItemDetailState::ready);
        const auto item = page->item();
        first->releaseAll();
        // Waiting for the older task to end proves that its late answer has been dealt with before
        // the item is compared.
        awaitTask(std::move(older));
        // The older answer arrived last and wrote nothing.
        QCOMPARE(page->item()->sharedRawData(), item->sharedRawData());
    }

    void similarFallsBackWithoutBypass()
    {
        DetailRig rig;
        awaitTask(rig.preferences->set(UserPreferences::recommendationSystemSource, pref::RecommendationSystemSource::server));
        // The count of 1 limits the fault to the first request, so the retry gets a real answer.
        rig.server.http().addFault("GET", "/Similar$", FakeResponse::text("boom", 500), 1);
        auto page = rig.page(rig.first("Movie"));
        awaitTask(page->load());
        QTRY_VERIFY_WITH_TIMEOUT(page->sections().similarLoaded(), 10000);
        QList<FakeRequest> similar;
        for (const FakeRequest &r : rig.server.http().requests())
            if (r.path.endsWith(QLatin1String("/Similar")))
                similar << r;
        // The failed request asks with the bypass parameter and a limit of 20; the second drops
        // the bypass. The source must then name the server, and the list must not be empty.
        QCOMPARE(similar.size(), 2);
        QCOMPARE(similar[0].queryValue("bypass").value_or(QString()), QStringLiteral("velkora"));
        QCOMPARE(similar[0].queryValue("Limit").value_or(QString()), QStringLiteral("20"));
        QVERIFY(!similar[1].queryValue("bypass"));
        QCOMPARE(page->sections().similarSource(), SimilarSource::jellyfin);
        QVERIFY(!page->sections().similarItems().isEmpty());
    }

    void episodeOutsideItsSeasonContext()
    {
        DetailRig rig;
        const QString series = rig.first("Series");
        QString episode;
        QString otherSeason;
        // Takes the first episode of the series; the isEmpty() test keeps later ones from
        // replacing it.
        for (const QString &id : rig.server.itemIds("Episode")) {
            const json e = rig.server.storedItem(id);
            if (e["SeriesId"] == series.toStdString() && episode.isEmpty())
                episode = id;
        }
        const std::string ownSeason = rig.server.storedItem(episode)["SeasonId"];
        // Any other season of the same series will do. The fixture series needs at least two
        // seasons for this to find one.
        for (const QString &id : rig.server.itemIds("Season"))
            if (rig.server.storedItem(id)["ParentId"] == series.toStdString() && id.toStdString() != ownSeason)
                otherSeason = id;
        // The page is opened as if reached from a season the episode does not belong to.
        auto page = rig.page(episode, otherSeason);
        awaitTask(page->load());
        QTRY_VERIFY_WITH_TIMEOUT(page->series().episodesLoaded(), 10000);
        QCOMPARE(page->series().effectiveSeasonId(), QString::fromStdString(ownSeason));
        QVERIFY(idsOf(page->series().episodes()).contains(episode));
        // Two questions: one for the season given, whose list lacks the episode, and one for the
        // episode's own season, which becomes the effective one.
        QCOMPARE(rig.count("/Episodes$"), 2);
    }

    void userDataOverlayAndResync()
    {
        DetailRig rig;
        const QString series = rig.first("Series");
        auto page = rig.page(series);
        awaitTask(page->load());
        QTRY_VERIFY_WITH_TIMEOUT(page->series().seasonsLoaded(), 10000);
        const QString season = page->series().seasons().first().id();
        QSignalSpy changed(page.get(), &ItemDetailViewModel::changed);
        // The change is published past the page, as another screen would do it. The overlay must
        // show it on the season at once, hence no polling on the next line.
        rig.userData.publish(season, json{{"IsFavorite", true}});
        QVERIFY(page->series().seasons().first().isFavorite());
        QVERIFY(changed.count() >= 1);
        // A change elsewhere also makes the page re-read its items once, each id once.
        rig.server.http().clearRequests();
        // The log was just cleared, so the count below covers this re-read alone.
        awaitTask(page->syncUserDataIfStale());
        QCOMPARE(rig.count("/Items$"), 1);
        QStringList ids;
        for (const FakeRequest &r : rig.server.http().requests())
            if (r.path.endsWith(QLatin1String("/Items")))
                ids = r.queryValue("Ids").value_or(QString()).split(',');
        // The page's own item leads the list of ids. On the next line a set as long as the list
        // shows that no id occurs twice.
        QCOMPARE(ids.first(), series);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        // Nothing has changed since the last re-read, so this call must send nothing and the count
        // stays at 1.
        awaitTask(page->syncUserDataIfStale());
        QCOMPARE(rig.count("/Items$"), 1);
    }

    void selectedTracksPersistPerItem()
    {
        DetailRig rig;
        const QString id = rig.first("Movie");
        // Saved before the page loads, because load() is what brings the stored choice into the
        // page. No subtitle was saved, so that choice stays unset.
        awaitTask(rig.preferences->setItemAudioStreamIndex(id, 2));
        auto page = rig.page(id);
        awaitTask(page->load());
        QCOMPARE(page->streamChoices().selectedAudioIndex(), std::optional<qint64>(2));
        QVERIFY(!page->streamChoices().selectedSubtitleIndex());
        QSignalSpy changed(page.get(), &ItemDetailViewModel::changed);
        // Choosing the track already chosen is no change and must not notify.
        page->streamChoices().setSelectedAudioIndex(2);
        QCOMPARE(changed.count(), 0);
        page->streamChoices().setSelectedAudioIndex(std::nullopt);
        QCOMPARE(changed.count(), 1);
        // Clearing the choice is stored as -2, which keeps it apart from the index of a track.
        // Saving goes on after the setter returns, so the value is polled.
        QTRY_COMPARE(rig.preferences->getItemAudioStreamIndex(id), qint64(-2));
    }

    // Changes inside a batch, nested or not, reach listeners once as the
    // outer batch ends; a batch with no change says nothing.
    void batchTellsItsChangesOnce()
    {
        DetailRig rig;
        auto page = rig.page(rig.first("Movie"));
        QSignalSpy changed(page.get(), &ItemDetailViewModel::changed);
        QSignalSpy state(page.get(), &ItemDetailViewModel::stateChanged);
        {
            // The batch lasts as long as this object, so the braces decide when listeners are
            // told.
            const ItemDetailViewModel::NotificationBatch outer(*page);
            {
                const ItemDetailViewModel::NotificationBatch inner(*page);
                awaitTask(page->load());
                page->streamChoices().setSelectedAudioIndex(3);
            }
            // Made after the inner batch has ended but inside the outer one: the end of the inner
            // batch must neither notify nor lift the hold.
            page->streamChoices().setSelectedSubtitleIndex(1);
            QCOMPARE(changed.count(), 0);
            QCOMPARE(state.count(), 0);
        }
        // The load and both track choices come out as one signal of each kind. Nothing between the
        // end of the batch and these checks runs the event loop, so section loads still under way
        // cannot add to the counts; a wait placed here could.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state.count(), 1);
        QCOMPARE(page->state(), ItemDetailState::ready);
        {
            // Opened and closed with nothing in between, so the count from before must stand.
            const ItemDetailViewModel::NotificationBatch quiet(*page);
        }
        QCOMPARE(changed.count(), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc file has to be
// included after it; without that include its meta-object code would be missing at link time.
TARVO_TEST_MAIN(DetailViewModelTest)
#include "test_detail_view_model.moc"
