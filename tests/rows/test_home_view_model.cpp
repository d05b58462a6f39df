// The home view model against a loopback fake server of either kind: which
// sections show, their placeholders, bounded loading and the coalesced
// rerun, the progress row, paging, the in-place refresh and the overlays.

#include "home_fixture.h"
#include "../repositories/repo_fixtures.h"
#include "data/repositories/aggregated_sort.h"
#include "data/viewmodels/home_row_updates.h"
#include "data/viewmodels/home_sections.h"
#include "data/repositories/multi_server_repository.h"

#include "data/services/row_cache_stores.h"
#include "preference/preference_enums.h"
#include "util/device/platform_detection.h"

#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;
using T = pref::HomeSectionType;

namespace {

// Three resume items and two next-up items, one of them shared with resume.
void answerHomeProgress(HomeHarness &h)
{
    // The two lists overlap on A and differ on B and C, so a test can tell which answer a card
    // came from: B is known to resume alone, C to next up alone.
    h.answer(QStringLiteral("resume"),
             listOf({playedItem("A", "2026-05-30T10:00:00.0000000Z"), playedItem("B", "2026-05-31T09:00:00Z")}, 2));
    // Next-up cards are given an empty last-played time, so C has no date by which it could be
    // ordered among the resume items.
    h.answer(QStringLiteral("nextUp"), listOf({playedItem("A", ""), playedItem("C", "")}, 2));
}

} // namespace

// Qt Test runs init and cleanup around every data row, not just once per function. The tests that
// load rows build their own harness, so answers, preferences and stored rows don't carry over; the
// interface layout is process-wide and has to be put back by hand.
class TestHomeViewModel : public QObject {
    Q_OBJECT
    InterfaceLayout m_layout = InterfaceLayout::automatic;

private slots:
    // The layout is read before the test body runs. Because cleanup also runs when a QVERIFY
    // returns early, a failing visibilityRules cannot leave the TV layout set for the tests after
    // it.
    void init() { m_layout = PlatformDetection::interfaceLayout(); }
    void cleanup() { PlatformDetection::setInterfaceLayout(m_layout); }

    // With nothing configured the three built-in sections load; merged, one
    // progress row leads with the next-up card, then resume latest first.
    // Merging on, but the resume row not among the sections: next up keeps
    // its own row, loaded and refreshed in place.
    void nextUpStaysWhenMergingHasNoResumeRow()
    {
        HomeHarness h(FakeFlavour::jellyfin);
        h.configure({section(T::nextUp, 0), section(T::latestMedia, 1)});
        // The preference is set and awaited before load(), since the merge decision shapes the
        // very first list of placeholders checked below.
        h.await(h.preferences->set(D::mergeContinueWatchingNextUp, true));
        answerHomeProgress(h);
        h.answer(QStringLiteral("latest"), json::array({item("new1")}));
        h.load();
        QVERIFY(!h.published.isEmpty());
        // The first published list is the placeholders, before any answer is in, so this checks
        // the decision to keep next up and not just the final rows.
        QCOMPARE(h.published.first(), (QStringList{"nextUp", "latestMedia"}));
        QVERIFY(h.row(QStringLiteral("nextUp")));
        // The resume answer is registered too. If merging took place after all, B would turn up
        // among these cards; A and C in the server's order show the row was left as it came.
        QCOMPARE(ids(h.row(QStringLiteral("nextUp"))->items), (QStringList{"A", "C"}));
        QVERIFY(!h.row(QStringLiteral("resume")));
    }

    // Qt Test pairs this with the function of the same name without _data and runs that once per
    // row. A QFETCH there must use the same column name and type as declared here.
    void emptyConfigurationLoadsTheBuiltInSections_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QStringList>("placeholders");
        QTest::addColumn<QStringList>("progress");
        forBothFlavours([](FakeFlavour f, const QString &name) {
            // Merged, next up gets no placeholder because its cards go into the resume row. C
            // comes first as the next-up card, then B (31 May) before A (30 May). A is in both
            // answers but appears once.
            QTest::newRow(qPrintable(name + "merged")) << f << true << QStringList{"resume", "latestMedia"}
                                                       << QStringList{"C", "B", "A"};
            // Apart, the resume row keeps the order of the server's answer, A before B, although B
            // was played later.
            QTest::newRow(qPrintable(name + "apart")) << f << false << QStringList{"resume", "nextUp", "latestMedia"}
                                                      << QStringList{"A", "B"};
        });
    }
    void emptyConfigurationLoadsTheBuiltInSections()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, merge);
        QFETCH(QStringList, placeholders);
        QFETCH(QStringList, progress);
        HomeHarness h(flavour);
        h.configure({});
        // Both values are set explicitly, so neither data row leans on the preference's default.
        h.await(h.preferences->set(D::mergeContinueWatchingNextUp, merge));
        answerHomeProgress(h);
        h.answer(QStringLiteral("latest"), json::array({item("new1"), item("new2")}));
        h.load();

        QVERIFY(!h.published.isEmpty());
        QCOMPARE(h.published.first(), placeholders);
        QCOMPARE(ids(h.row(QStringLiteral("resume"))->items), progress);
        // The index follows the expected order: A is at 2 when merged and at 0 when apart.
        // Checking the position as well as the id shows which of the two copies of A survived the
        // merge.
        QCOMPARE(h.row(QStringLiteral("resume"))->items[progress.indexOf("A")].rawData()["UserData"]["PlaybackPositionTicks"],
                 json(100)); // the resume copy of A
        // The next-up row must exist exactly when merging is off; a leftover empty row in the
        // merged case would fail here too.
        QCOMPARE(h.row(QStringLiteral("nextUp")) != nullptr, !merge);
        // Latest rows have ids built from their server and library, so the row is searched for by
        // its type instead of a fixed id.
        bool latest = false;
        for (const HomeRowPtr &row : h.home->rows())
            latest = latest || (row->rowType == HomeRowType::latestMedia && !row->items.empty());
        QVERIFY(latest);
        QVERIFY(!h.home->isLoading());
    }

    // Two servers signed in (Jellyfin and Emby) with multi-server libraries
    // on: the progress row holds both servers' titles in one order of their
    // last-played times (written with and without fractions), and each
    // server's libraries bring their latest rows.
    void twoSignedInServersShareTheRows()
    {
        Fleet fleet;
        fleet.add(FakeFlavour::jellyfin, QStringLiteral("server1"), QStringLiteral("Server 1"));
        fleet.add(FakeFlavour::emby, QStringLiteral("server2"), QStringLiteral("Server 2"));
        // Registers one answer under several paths, so a test needn't depend on which of two
        // resume endpoints gets called. The handler captures the items by value because it runs
        // long after this helper has returned.
        const auto answer = [](FakeHttpServer &http, const QStringList &paths, const json &items) {
            for (const QString &path : paths)
                http.route("GET", path, [items](const FakeRequest &) { return FakeResponse::json(listOf(items)); });
        };
        // The two dates lie on either side of the other server's C (2 January). Joining the lists
        // server by server would give A, B, C, so the expected A, C, B can only come from ordering
        // across servers.
        answer(fleet.http(0), {QStringLiteral("/UserItems/Resume"), QStringLiteral("/Users/{userId}/Items/Resume")},
               json::array({playedItem(QStringLiteral("A"), QStringLiteral("2026-01-03T00:00:00.0000000Z")),
                            playedItem(QStringLiteral("B"), QStringLiteral("2026-01-01T00:00:00.0000000Z"))}));
        answer(fleet.http(1), {QStringLiteral("/Users/{UserId}/Items/Resume")},
               json::array({playedItem(QStringLiteral("C"), QStringLiteral("2026-01-02T10:00:00Z"))}));
        // Both next-up lists are empty, which leaves the progress row with resume items alone and
        // its order decided purely by the played times.
        answer(fleet.http(0), {QStringLiteral("/Shows/NextUp")}, json::array());
        answer(fleet.http(1), {QStringLiteral("/Shows/NextUp")}, json::array());
        std::shared_ptr<MultiServerRepository> multi;
        // The callback can replace collaborators of the view model while it is being set up. It
        // receives the harness so that the repository reads the same preferences the test changes
        // below.
        HomeHarness h(FakeFlavour::jellyfin, [&](HomeHarness &harness, HomeViewModel::Collaborators &c) {
            multi = std::make_shared<MultiServerRepository>(fleet.directory, *harness.preferences);
            multi->setServerTimeLimit(std::chrono::milliseconds(5000));
            c.multiServer = multi;
        });
        // Passing in the multi-server repository is not enough by itself for this test; the
        // preference is switched on before the load as well.
        h.await(h.preferences->set(D::enableMultiServerLibraries, true));
        h.configure({section(T::resume, 0), section(T::latestMedia, 1)});
        h.load();

        const HomeRow *progress = h.row(QStringLiteral("resume"));
        QVERIFY(progress);
        QCOMPARE(ids(progress->items), (QStringList{"A", "C", "B"}));
        // The items keep the id of the server they came from after the merge, which is what lets a
        // card in a mixed row be traced back to its own server.
        QCOMPARE(progress->items[1].serverId(), fleet.id(1));
        QCOMPARE(progress->items[0].serverId(), fleet.id(0));
        // Each server's libraries have their own latest row, of that server's items.
        QSet<QString> latestServers;
        for (const HomeRowPtr &row : h.home->rows()) {
            if (row->rowType != HomeRowType::latestMedia)
                continue;
            QVERIFY(!row->items.empty());
            // Every item is compared with the server id inside the row's id, so a latest row that
            // mixed items of both servers would fail even if its first item matched.
            for (const AggregatedItem &item : row->items)
                QVERIFY2(row->id.startsWith(QStringLiteral("latest_") + item.serverId() + u'_'), qPrintable(row->id));
            latestServers.insert(row->items.front().serverId());
        }
        // The loop above would pass with no latest rows at all. Comparing the set of servers makes
        // sure that both of them brought at least one.
        QCOMPARE(latestServers, (QSet<QString>{fleet.id(0), fleet.id(1)}));
    }

    // An empty id in this table means the section has no placeholder. The test then returns before
    // it looks at the row type, so the type given in those rows is just filler.
    void placeholdersAndRowIds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("rowType");
        // Enums are stored as int and cast back in the test, which keeps the columns to types Qt
        // Test can already store and print.
        const auto add = [](const char *name, T type, const char *id, HomeRowType rowType) {
            QTest::newRow(name) << int(type) << QString::fromLatin1(id) << int(rowType);
        };
        add("library tiles", T::libraryTilesSmall, "libraryTiles", HomeRowType::libraryTiles);
        // Mind the crossed names: the libraryButtons section makes the row libraryTilesSmall,
        // while the libraryTilesSmall section above makes the row libraryTiles.
        add("library buttons", T::libraryButtons, "libraryTilesSmall", HomeRowType::libraryTilesSmall);
        // This section has an id of its own but shares the row type latestMedia with the real
        // latest rows, which matters for the ownership check at the end of the test.
        add("since you watched 3", T::sinceYouWatched3, "sinceYouWatched3", HomeRowType::latestMedia);
        add("favourite films", T::favoriteMovies, "favorites_movies", HomeRowType::favorites);
        add("favourite music videos", T::favoriteMusicVideos, "favorites_musicvideos", HomeRowType::favorites);
        add("request-service trending", T::seerrTrending, "seerr_trending", HomeRowType::pluginDynamic);
        add("chart", T::tmdbTrendingAllWeekly, "tmdb_trending_all_weekly", HomeRowType::pluginDynamic);
        add("calendar", T::radarrCalendar, "radarr_calendar", HomeRowType::pluginDynamic);
        add("shortcuts", T::seerrShortcuts, "seerr_shortcuts", HomeRowType::pluginDynamic);
        add("media bar", T::mediaBar, "", HomeRowType::mediaBar);
        add("books", T::resumeBook, "", HomeRowType::mediaBar);
    }
    void placeholdersAndRowIds()
    {
        QFETCH(int, type);
        QFETCH(QString, id);
        QFETCH(int, rowType);
        HomeHarness h(FakeFlavour::jellyfin);
        const std::optional<HomeRow> placeholder = h.home->sections().placeholderForSection(T(type));
        QCOMPARE(placeholder.has_value(), !id.isEmpty());
        if (!placeholder)
            return;
        QCOMPARE(placeholder->id, id);
        QCOMPARE(int(placeholder->rowType), rowType);
        // The shortcuts row is the one type in this table that starts out as not loading; the
        // other placeholders are marked as loading from the start.
        QCOMPARE(placeholder->isLoading, T(type) != T::seerrShortcuts);
        // The section owns its placeholder, and no other section does.
        QVERIFY(h.home->sections().rowBelongsToConfig(*placeholder, section(T(type), 0)));
        // The since-you-watched placeholder has the row type latestMedia, so either answer is
        // accepted for it. For the other types in the table, being claimed by latestMedia is a
        // failure.
        QVERIFY(!h.home->sections().rowBelongsToConfig(*placeholder, section(T::latestMedia, 0)) || T(type) == T::sinceYouWatched3);
    }

    // Four favourite sections with every answer held: two requests at a time;
    // three loads asked meanwhile give one rerun with the combined flags.
    void twoSectionsAtATimeAndOneRerun()
    {
        HomeHarness h(FakeFlavour::jellyfin);
        h.configure({section(T::favoriteMovies, 0), section(T::favoriteSeries, 1), section(T::favoriteEpisodes, 2),
                     section(T::favoritePeople, 3)});
        h.await(h.preferences->set(D::displayFavoritesRows, true));
        h.answer(QStringLiteral("items"), listOf(json::array({item("fav")}), 1));
        // Held requests count as arrived but get no answer until released by index, which lets the
        // test freeze the load at a known point.
        auto hold = h.server.http().hold("GET", QStringLiteral("/Items$"));
        // startStep starts the load without waiting for it; awaiting here would block forever,
        // since the answers are still held.
        auto first = startStep(h.home->load(false, true));
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 2, 15000);
        // All four placeholders show although just two requests are out, so the limit applies to
        // the fetching and not to what is shown.
        QCOMPARE(h.ids(), (QStringList{"favorites_movies", "favorites_series", "favorites_episodes", "favorites_people"}));

        // The second argument asks to preserve shown rows, the first to force. Over the three
        // calls, force is combined with "or" (b asks for it) and preserve with "and" (c does not),
        // which gives a forced rerun that doesn't preserve.
        const auto a = startStep(h.home->load(false, true));
        const auto b = startStep(h.home->load(true, true));
        const auto c = startStep(h.home->load(false, false));
        // The three calls finish at once while the first load is still stuck. A caller that
        // arrives during a load leaves its flags behind and does not wait for the result.
        QVERIFY(a->done && b->done && c->done);
        // The force flag from b must not touch the running load; it takes effect in the rerun,
        // where the count is checked again.
        QCOMPARE(h.forcedMediaBarLoads(), 0);

        // Answering one request frees one slot, so exactly one more arrives: 3 in total, not 4.
        hold->release(0);
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 3, 15000);
        QCOMPARE(h.count(QStringLiteral("/Items$")), 3);
        hold->release(1);
        hold->release(2);
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 4, 15000);
        // This is the last answer of the first run. The two requests that follow, numbers 5 and 6,
        // therefore belong to the rerun.
        hold->release(3);
        // The rerun does not preserve (one caller did not ask to), so it starts from placeholders.
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 6, 15000);
        QVERIFY(h.home->isLoading());
        for (const HomeRowPtr &row : h.home->rows())
            QVERIFY(row->isLoading);
        QVERIFY(h.forcedMediaBarLoads() >= 1);
        // This answers requests 5 and 6, which lets 7 and 8 through; those are released in turn
        // below.
        hold->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(hold->arrived() == 8, 15000);
        hold->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 15000);
        // Four sections loaded twice make 8 requests. A rerun for each of the three callers would
        // have made 16.
        QCOMPARE(h.count(QStringLiteral("/Items$")), 8);
        QVERIFY(!h.home->isLoading());
        QCOMPARE(h.home->rows().size(), std::size_t(4));
    }

    // Offline only the sections that can load from the device show, under a
    // cache key of their own; the rules of the display settings apply first.
    void visibilityRules_data()
    {
        // Thirteen sections are configured below and six are visible online. Offline, live TV and
        // playlists drop out as well, which leaves four. The order is that of the configuration in
        // both cases.
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QList<int>>("visible");
        QTest::newRow("online") << false << QList<int>{int(T::resume), int(T::liveTv), int(T::playlists), int(T::imdbTop250Movies),
                                                        int(T::sinceYouWatched1), int(T::latestMedia)};
        QTest::newRow("offline") << true << QList<int>{int(T::resume), int(T::imdbTop250Movies), int(T::sinceYouWatched1),
                                                        int(T::latestMedia)};
    }
    void visibilityRules()
    {
        QFETCH(bool, offline);
        QFETCH(QList<int>, visible);
        HomeHarness h(FakeFlavour::emby);
        h.configure({section(T::resume, 0), section(T::liveTv, 1), section(T::playlists, 2), section(T::seerrTrending, 3),
                     section(T::tmdbPopularMovies, 4), section(T::imdbTop250Movies, 5), section(T::imdbTop250TvShows, 6),
                     section(T::sinceYouWatched1, 7), section(T::sinceYouWatched2, 8), section(T::collections, 9),
                     section(T::radarrCalendar, 10), section(T::seasonal, 11), section(T::latestMedia, 12)});
        // Only these two display settings are turned on. Collections is configured as well but
        // stays hidden, even online.
        h.await(h.preferences->set(D::displayPlaylistsRows, true));
        h.await(h.preferences->set(D::imdbTop250MoviesEnabled, true));
        // The key is taken before the offline flag is set, to have something to compare with: the
        // online row must give the same key again, the offline row a different one.
        const QString onlineKey = h.home->homeCacheKey();
        h.offline = offline;
        QList<int> shown;
        for (const HomeSectionConfig &config : h.home->visibleSections())
            shown << int(config.type);
        QCOMPARE(shown, visible);
        QCOMPARE(h.home->homeCacheKey() == onlineKey, !offline);
        QVERIFY(h.home->homeCacheKey().contains(offline ? QLatin1String("|offline:true") : QLatin1String("|offline:false")));
        // A TV is never offline.
        PlatformDetection::setInterfaceLayout(InterfaceLayout::tv);
        // In the offline data row h.offline is still true at this point, so it is the layout alone
        // that turns the answer around.
        QVERIFY(!h.home->isOffline());
    }

    // A companion-plugin section becomes one row through the row loader,
    // under the section's own id and display text, in its configured place;
    // one without a section name shows nothing.
    void pluginSectionsLoadTheirRow_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        forBothFlavours([](FakeFlavour f, const QString &name) { QTest::newRow(qPrintable(name)) << f; });
    }
    void pluginSectionsLoadTheirRow()
    {
        QFETCH(FakeFlavour, flavour);
        HomeHarness h(flavour);
        using Source = pref::HomeSectionPluginSource;
        // The third argument is the section name and "pl1" is the playlist, which comes back as
        // ParentId in the request. The display text becomes the row's title.
        const HomeSectionConfig trip = HomeSectionConfig::pluginDynamic(
            Source::playlists, std::nullopt, QStringLiteral("trip"), QStringLiteral("pl1"), QStringLiteral("Road trip"), true, 0);
        // It differs from the section above in having no section name, and that alone must keep it
        // from showing, even though it is enabled and has a playlist and a text.
        const HomeSectionConfig nameless = HomeSectionConfig::pluginDynamic(
            Source::playlists, std::nullopt, std::nullopt, QStringLiteral("pl2"), QStringLiteral("Nameless"), true, 1);
        h.configure({trip, nameless, section(T::latestMedia, 2)});
        h.await(h.preferences->set(D::displayPlaylistsRows, true));
        h.await(h.preferences->set(D::playlistsRowSortBy, pref::LibrarySortBy::name));
        // Items are returned for pl1 and an empty list for any other parent, so a and b in the row
        // prove that the right playlist was asked for.
        h.answer(QStringLiteral("items"), [](const FakeRequest &r) {
            if (query(r, QStringLiteral("ParentId")) == QLatin1String("pl1"))
                return FakeResponse::json(listOf({item(QStringLiteral("a")), item(QStringLiteral("b"))}, 2));
            return FakeResponse::json(listOf(json::array()));
        });
        h.load();
        // value() returns an empty default when the index is out of range, so if nothing was
        // published the comparison fails instead of crashing the test.
        QCOMPARE(h.published.value(0).value(0), trip.stableId()); // its placeholder first
        QCOMPARE(h.ids().value(0), trip.stableId());
        const HomeRow *row = h.row(trip.stableId());
        QCOMPARE(row->title, QStringLiteral("Road trip"));
        QCOMPARE(ids(row->items), (QStringList{"a", "b"}));
        QCOMPARE(row->items.front().serverId(), h.client->baseUrl());
        QVERIFY(!h.ids().contains(nameless.stableId()));
        QVERIFY(h.requests(QStringLiteral("/Items$")).size() >= 1);
    }

    // A kind of built-in section shows once, at its first place; plugin
    // sections are never taken for one another or for a built-in one.
    void repeatedSectionsShowOnce()
    {
        HomeHarness h(FakeFlavour::jellyfin);
        using Source = pref::HomeSectionPluginSource;
        // The two plugin sections share source, collection and text, and differ in name and order.
        // Both must survive, so matching on the collection or the text would be too coarse.
        const auto plugin = [](const char *name, int order) {
            return HomeSectionConfig::pluginDynamic(Source::collections, std::nullopt, QString::fromLatin1(name),
                                                    QStringLiteral("c1"), QStringLiteral("Same"), true, order);
        };
        // Of these nine, two are dropped: the second latestMedia and the second libraryTilesSmall.
        // The second mediaBar stays, after libraryButtons, so repeats of that type are not
        // removed.
        h.configure({section(T::latestMedia, 0), section(T::mediaBar, 1), section(T::libraryTilesSmall, 2),
                     section(T::latestMedia, 3), section(T::libraryButtons, 4), section(T::mediaBar, 5),
                     section(T::libraryTilesSmall, 6), plugin("one", 7), plugin("two", 8)});
        h.await(h.preferences->set(D::displayCollectionsRows, true));
        QStringList shown;
        // Built-in sections are listed by number and plugin sections by name, so the two kinds
        // cannot be mistaken for each other in the comparison.
        for (const HomeSectionConfig &config : h.home->visibleSections())
            shown << (config.kind == pref::HomeSectionKind::builtin ? QString::number(int(config.type))
                                                                   : config.pluginSection.value_or(QString()));
        QCOMPARE(shown, (QStringList{QString::number(int(T::latestMedia)), QString::number(int(T::mediaBar)),
                                     QString::number(int(T::libraryTilesSmall)), QString::number(int(T::libraryButtons)),
                                     QString::number(int(T::mediaBar)), "one", "two"}));
    }

    // A section whose request fails leaves its placeholder's row saying why
    // (no items, not loading) while the others load; on a preserving load
    // its shown rows stay.
    void failingSectionLeavesTheOthers()
    {
        HomeHarness h(FakeFlavour::jellyfin);
        h.configure({section(T::favoriteMovies, 0), section(T::collections, 1), section(T::favoriteSeries, 2)});
        h.await(h.preferences->set(D::displayFavoritesRows, true));
        h.await(h.preferences->set(D::displayCollectionsRows, true));
        h.answer(QStringLiteral("items"), [](const FakeRequest &r) {
            // One child count is a number and the other a text, "0". The empty set must be
            // recognised in the text form too, or it would show up in the row.
            if (r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString()).contains(QLatin1String("BoxSet")))
                return FakeResponse::json(listOf({item("set", "BoxSet", {{"ChildCount", 2}}), item("empty", "BoxSet", {{"ChildCount", "0"}})}, 2));
            return FakeResponse::json(listOf(json::array({item("fav")}), 1));
        });
        h.load();
        QCOMPARE(h.ids(), (QStringList{"favorites_movies", "collections", "favorites_series"}));
        QCOMPARE(ids(h.row(QStringLiteral("collections"))->items), QStringList{"set"}); // the empty set is left out

        // From here on every items request gets status 500, until the faults are cleared near the
        // end of the test.
        h.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::json(json{{"error", "boom"}}, 500));
        // Preserving: the failed sections keep the rows already shown. The next load does not
        // preserve, so it begins from placeholders, and those are what carry the failure text.
        h.load(false, true);
        QCOMPARE(h.ids(), (QStringList{"favorites_movies", "collections", "favorites_series"}));
        h.load(false, false);
        QCOMPARE(h.ids(), (QStringList{"favorites_movies", "collections", "favorites_series"}));
        for (const QString &id : h.ids()) {
            QVERIFY2(!h.row(id)->failure.isEmpty(), qPrintable(id));
            QVERIFY(h.row(id)->items.empty());
            QVERIFY(!h.row(id)->isLoading);
        }
        QVERIFY(!h.home->isLoading());
        // Loaded again, the rows have items and no failure.
        h.server.http().clearFaults();
        // This load doesn't preserve either, so the items seen afterwards must come from new
        // answers and not from rows that were kept.
        h.load(false, false);
        QCOMPARE(h.ids(), (QStringList{"favorites_movies", "collections", "favorites_series"}));
        QVERIFY(h.row(QStringLiteral("collections"))->failure.isEmpty());
        QCOMPARE(ids(h.row(QStringLiteral("collections"))->items), QStringList{"set"});
    }

    // The progress row from the feed: next-up cards before resume cards; no
    // snapshot of it is stored (nothing would read it back), and a snapshot
    // an earlier version left is dropped by a favourite.
    void progressRowFollowsTheFeed()
    {
        HomeHarness h(FakeFlavour::jellyfin);
        h.configure({section(T::resume, 0), section(T::latestMedia, 1)});
        answerHomeProgress(h);
        QVERIFY(h.home->liveProgressEnabled());
        // Reads the raw store on each call rather than going through the cache object, so it sees
        // what is really stored at that moment.
        const auto stored = [&h] { return h.store->getString(ProgressCacheStore::storageKey()); };
        h.load();
        QCOMPARE(ids(h.row(QStringLiteral("resume"))->items), (QStringList{"C", "B", "A"}));
        QCOMPARE(h.row(QStringLiteral("resume"))->title, currentAppLocalizations().continueWatching());
        QVERIFY(!stored().has_value());
        // The view model writes no snapshot itself, so one is planted by hand. Checking that it
        // arrived matters: without that, the later check that it is gone would pass for nothing.
        h.await(h.progressCache->write(h.home->progressCacheKey(), ProgressSnapshot{h.row(QStringLiteral("resume"))->items, false}));
        QVERIFY(stored().has_value());

        MemberListChanges::saved(*h.client, QStringLiteral("B"), MemberListKind::favorite, true);
        // B is at index 1 of C, B, A. The row is looked up again after the change because an
        // update may put a new row object in place of the old one.
        const AggregatedItem &b = h.row(QStringLiteral("resume"))->items[1];
        QCOMPARE(b.rawData()["UserData"]["IsFavorite"], json(true));
        // The row is checked right after the change, but the removal from the store is given time,
        // as it need not be finished when saved() returns.
        QTRY_VERIFY_WITH_TIMEOUT(!stored().has_value(), 15000);

        // Another user's change is not this view model's.
        const HomeRowList before = h.home->rows();
        // The server is the same and C is in the shown row, so the user id is the one thing that
        // can make the view model ignore this change.
        MemberListChange other{h.client->baseUrl(), QStringLiteral("someone-else"), QStringLiteral("C"),
                               MemberListKind::favorite, true};
        emit MemberListChanges::events().changed(other);
        QVERIFY(h.home->rows() == before);
    }

    // Paging a row asks once for the next page, however often it is asked;
    // a page that brings nothing new ends paging.
    void pagingExtendsARowOnce()
    {
        HomeHarness h(FakeFlavour::emby);
        h.configure({section(T::favoriteMovies, 0)});
        h.await(h.preferences->set(D::displayFavoritesRows, true));
        h.answer(QStringLiteral("items"), [](const FakeRequest &r) {
            // Serves pages of 15 out of 20: start 0 gives f0 to f14, start 15 gives f15 to f19.
            // The total of 20 in the answer is what tells the row there is more.
            const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
            json items = json::array();
            for (int i = start; i < std::min(start + 15, 20); ++i)
                items.push_back(item(QStringLiteral("f%1").arg(i)));
            return FakeResponse::json(listOf(items, 20));
        });
        h.load();
        QCOMPARE(h.row(QStringLiteral("favorites_movies"))->items.size(), std::size_t(15));
        QVERIFY(h.row(QStringLiteral("favorites_movies"))->hasMore());
        // Clearing the log here keeps the first page's request out of the counts below.
        h.clearRequests();
        auto one = startStep(h.home->loadMoreForRow(0));
        auto two = startStep(h.home->loadMoreForRow(0));
        // The second call returns at once while the first is still running, so quick repeated
        // scrolling cannot fetch the same page twice.
        QVERIFY(two->done);
        QTRY_VERIFY_WITH_TIMEOUT(one->done, 15000);
        QCOMPARE(h.count(QStringLiteral("/Items$")), 1);
        QCOMPARE(h.row(QStringLiteral("favorites_movies"))->items.size(), std::size_t(20));
        QVERIFY(!h.row(QStringLiteral("favorites_movies"))->hasMore());
        // With all 20 items present the row has no more to load, so this call ends without a
        // request and the count stays at 1.
        h.await(h.home->loadMoreForRow(0));
        QCOMPARE(h.count(QStringLiteral("/Items$")), 1);
    }

    // Apart, the progress rows refresh in place: a changed row keeps its
    // place, an emptied one goes.
    void inPlaceRefreshAfterAWatchedChange()
    {
        HomeHarness h(FakeFlavour::jellyfin);
        h.configure({section(T::resume, 0), section(T::nextUp, 1), section(T::favoriteMovies, 2)});
        h.await(h.preferences->set(D::mergeContinueWatchingNextUp, false));
        h.await(h.preferences->set(D::displayFavoritesRows, true));
        answerHomeProgress(h);
        h.answer(QStringLiteral("items"), listOf(json::array({item("fav")}), 1));
        h.load();
        QCOMPARE(h.ids(), (QStringList{"resume", "nextUp", "favorites_movies"}));
        // The shared pointer is kept to compare identity later: equal content in a newly built row
        // would not be enough.
        const HomeRowPtr favourites = h.home->rows()[2];

        // The new answers replace the earlier ones: resume shrinks from two items to B, and next
        // up becomes empty, which covers a changed row and a vanished one in a single refresh.
        h.answer(QStringLiteral("resume"), listOf(json::array({playedItem("B", "2026-05-31T09:00:00Z")}), 1));
        h.answer(QStringLiteral("nextUp"), listOf(json::array(), 0));
        h.await(h.home->refreshResumeAndNextUp());
        // With next up gone, the favourites row moves from index 2 to index 1.
        QCOMPARE(h.ids(), (QStringList{"resume", "favorites_movies"}));
        QCOMPARE(ids(h.row(QStringLiteral("resume"))->items), QStringList{"B"});
        QCOMPARE(h.home->rows()[1], favourites); // untouched rows are the same objects
    }

    // Watched marks from the shared user-data cache reach every row showing
    // the item as they are published, and rows loaded afterwards with the
    // server's older state (Recently Added after a play) show them too.
    void userDataOverlay()
    {
        HomeHarness h(FakeFlavour::jellyfin);
        h.configure({section(T::favoriteMovies, 0), section(T::favoriteSeries, 1)});
        h.await(h.preferences->set(D::displayFavoritesRows, true));
        h.answer(QStringLiteral("items"), [](const FakeRequest &r) {
            // Films and series get different items, so the change to m2 concerns the first row and
            // must leave the second alone.
            if (r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString()) == QLatin1String("Movie"))
                return FakeResponse::json(listOf({item("m1"), item("m2")}, 2));
            return FakeResponse::json(listOf(json::array({item("s1", "Series")}), 1));
        });
        h.load();
        const HomeRowList before = h.home->rows();
        // The spy is created after the load, so it counts just the signals caused by the published
        // user data.
        QSignalSpy rowsChanged(h.home.get(), &HomeViewModel::rowsChanged);
        h.userData->publish(QStringLiteral("m2"), json{{"Played", true}});
        QCOMPARE(rowsChanged.size(), 1);
        QVERIFY(h.home->rows() != before);
        QCOMPARE(h.row(QStringLiteral("favorites_movies"))->items[1].rawData()["UserData"]["Played"], json(true));
        // The series row must still be the same object, since it doesn't show m2.
        QCOMPARE(h.home->rows()[1], before[1]);
        // Nothing new: no change of the rows.
        h.userData->publish(QStringLiteral("m2"), json{{"Played", true}});
        // The same mark is published again and then applied by hand. Neither finds a difference,
        // so the signal count stays at 1 and views are not redrawn for nothing.
        h.home->applyUserDataChanges();
        QCOMPARE(rowsChanged.size(), 1);

        // The rows loaded again from the server, which still says unplayed.
        h.await(h.home->refresh(false));
        QCOMPARE(h.row(QStringLiteral("favorites_movies"))->items[1].rawData()["UserData"]["Played"], json(true));
        // m1 shows that the overlay is limited to the item it was published for. The defaults in
        // value() let the check pass when the item has no user data at all.
        const json first = h.row(QStringLiteral("favorites_movies"))->items[0].rawData();
        QVERIFY(!first.value("UserData", json::object()).value("Played", false));
    }

    void appendNewArrivalsKeepsTheShownOrder()
    {
        const auto played = [](const char *id, const char *when) {
            return AggregatedItem(QString::fromLatin1(id), QStringLiteral("s"), playedItem(QString::fromLatin1(id), QString::fromLatin1(when)));
        };
        // b is already shown, so its newer time does not move it. The new items follow, latest
        // first: d at 00:00:00.5+01:00 on 5 January is 23:00 UTC on the 4th, still after c on the
        // 2nd. The second c is a duplicate and is dropped. Sorting the whole list would have put d
        // before a.
        const AggregatedItemList merged = HomeRowUpdates::appendNewArrivals(
            {played("a", "2026-01-01T00:00:00Z"), played("b", "2026-01-03T00:00:00Z")},
            {played("b", "2026-02-01T00:00:00Z"), played("c", "2026-01-02T00:00:00Z"), played("d", "2026-01-05T00:00:00.5+01:00"),
             played("c", "")});
        QCOMPARE(ids(merged), (QStringList{"a", "b", "d", "c"}));
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header; without it the meta-object code would be missing at link time.
TARVO_TEST_MAIN(TestHomeViewModel)
#include "test_home_view_model.moc"
