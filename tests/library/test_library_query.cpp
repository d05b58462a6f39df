// What a library grid asks its server for, checked against the requests the
// loopback fake server recorded: item types and box sets per kind of
// library, the filters, the reduced retry after a server failure and the
// order of the user's own ratings; and the client-side rules of the query
// (grouping, letter bar, keys, run time).

#include "library_fixture.h"

#include "data/repositories/companion_plugin_items.h"
#include "data/viewmodels/library_query.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Plays two parts: in the expected table it says a parameter must not be in the request, and as
// the fallback of value_or it makes a missing parameter fail a comparison with a readable text
// instead of looking like an empty value.
const QString kAbsent = QStringLiteral("<absent>");

// The id goes into the JSON as well as into the item, so code that reads either one sees the same
// id. The JSON is taken by value, so the caller's object is not changed.
AggregatedItem titleOf(const QString &id, json raw)
{
    raw["Id"] = id.toStdString();
    return AggregatedItem(id, QStringLiteral("s"), std::move(raw));
}

// Flattens the groups to "name:count", for example "2020s:2", so that one comparison of string
// lists checks names, order and sizes together.
QStringList categoryNames(const QList<LibraryCategory> &categories)
{
    QStringList out;
    for (const auto &c : categories)
        out << QStringLiteral("%1:%2").arg(c.name).arg(c.items.size());
    return out;
}

} // namespace

// The tests that talk to the fake server each build their own LibraryRig, so neither stored
// preferences nor recorded requests carry over from one row or test to the next.
class LibraryQueryTest : public QObject {
    Q_OBJECT

    // Loads the first page of a grid made as the row says and returns its request.
    static FakeRequest firstPage(LibraryRig &rig, const LibraryBrowseRoute &route)
    {
        auto grid = rig.grid(route);
        awaitTask(grid->load());
        const QList<FakeRequest> pages = rig.pageRequests();
        // QVERIFY cannot be used here, because on failure it returns without a value and this
        // function has to return a request. qFatal ends the run before first() is called on an
        // empty list.
        if (pages.isEmpty())
            qFatal("no page was asked for");
        return pages.first();
    }

private slots:
    // A row names just the parameters it is about. Whatever else the request carries goes
    // unchecked, so a new default parameter breaks no row unless that row lists it.
    void pageQuery_data()
    {
        QTest::addColumn<QString>("collectionType");
        QTest::addColumn<QString>("route");         // "library", "genre" or "studio"
        // Becomes the groupItemsIntoCollections preference before the grid is made.
        QTest::addColumn<bool>("collections");
        QTest::addColumn<QStringList>("qualities");
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<QVariantMap>("expected");  // parameter -> value, or kAbsent

        // With collections off, box sets are both left out of the included types and excluded by
        // name. This row also pins the paging and image defaults, which the other rows mostly
        // leave alone.
        QTest::newRow("movies, collections off")
            << "movies" << "library" << false << QStringList() << QStringList()
            << QVariantMap{{"IncludeItemTypes", "Movie"}, {"ExcludeItemTypes", "BoxSet"}, {"CollapseBoxSetItems", kAbsent},
                           {"ParentId", "lib"}, {"Recursive", "true"}, {"SortBy", "SortName"}, {"SortOrder", "Ascending"},
                           {"StartIndex", "0"}, {"Limit", "75"}, {"ImageTypeLimit", "1"},
                           {"EnableImageTypes", "Primary,Backdrop,Thumb,Banner"}, {"IsHd", kAbsent}};
        // Turning collections on swaps the exclusion for an inclusion: BoxSet joins the types,
        // ExcludeItemTypes disappears and the server is asked to collapse members into their set.
        QTest::newRow("movies, collections on")
            << "movies" << "library" << true << QStringList() << QStringList()
            << QVariantMap{{"IncludeItemTypes", "Movie,BoxSet"}, {"ExcludeItemTypes", kAbsent},
                           {"CollapseBoxSetItems", "true"}};
        // The box set exclusion belongs to movies: a series library sends neither of the two box
        // set parameters when collections are off.
        QTest::newRow("series, collections off")
            << "tvshows" << "library" << false << QStringList() << QStringList()
            << QVariantMap{{"IncludeItemTypes", "Series"}, {"ExcludeItemTypes", kAbsent}, {"CollapseBoxSetItems", kAbsent}};
        // There is no parameter for SD itself; it is expressed as IsHd=false.
        QTest::newRow("SD only") << "movies" << "library" << false << QStringList{"sd"} << QStringList()
                                 << QVariantMap{{"IsHd", "false"}, {"Is4K", kAbsent}};
        // SD alone would send IsHd=false and HD alone IsHd=true. Chosen together they cancel out,
        // so the parameter has to be dropped rather than sent with either value.
        QTest::newRow("SD and HD") << "movies" << "library" << false << QStringList{"sd", "hd"} << QStringList()
                                   << QVariantMap{{"IsHd", kAbsent}};
        // 4K has a parameter of its own, so here nothing cancels and both are sent as true.
        QTest::newRow("HD and 4K") << "movies" << "library" << false << QStringList{"hd", "uhd"} << QStringList()
                                   << QVariantMap{{"IsHd", "true"}, {"Is4K", "true"}};
        // Stored years are text and may hold anything. The entry that is not a number is dropped
        // and the rest still filters, so the two stored values leave "1999".
        QTest::newRow("a year that is not a year")
            << "movies" << "library" << false << QStringList() << QStringList{"1999", "last year"}
            << QVariantMap{{"Years", "1999"}};
        QTest::newRow("books") << "books" << "library" << false << QStringList() << QStringList()
                               << QVariantMap{{"IncludeItemTypes", "Book,Audio,AudioBook"}, {"SortBy", "SortName"},
                                              {"Recursive", "true"}};
        // Home videos are browsed level by level: the query is not recursive, sends no type filter
        // so that folders come through, and sorts by IsFolder before the name.
        QTest::newRow("home videos") << "homevideos" << "library" << false << QStringList() << QStringList()
                                     << QVariantMap{{"Recursive", "false"}, {"IncludeItemTypes", kAbsent},
                                                    {"SortBy", "IsFolder,SortName"}};
        // Collections are on in this row, yet no BoxSet is asked for, since the preference does
        // not touch a query for albums. The genre narrows the library and does not replace it, so
        // GenreIds and ParentId are both sent.
        QTest::newRow("genre of a music library")
            << "music" << "genre" << true << QStringList() << QStringList()
            << QVariantMap{{"IncludeItemTypes", "MusicAlbum"}, {"CollapseBoxSetItems", kAbsent},
                           {"ExcludeItemTypes", "Playlist,Episode,Season,Folder"}, {"GenreIds", "g1"}, {"ParentId", "lib"}};
        // The route has no library id, so ParentId must be absent and not sent as an empty value.
        QTest::newRow("studio") << "" << "studio" << false << QStringList() << QStringList()
                                << QVariantMap{{"Studios", "Acme"}, {"IncludeItemTypes", "Movie,Series"},
                                               {"ExcludeItemTypes", "Playlist,Episode,Season,Folder"},
                                               {"ParentId", kAbsent}};
    }

    void pageQuery()
    {
        QFETCH(QString, collectionType);
        QFETCH(QString, route);
        QFETCH(bool, collections);
        QFETCH(QStringList, qualities);
        QFETCH(QStringList, years);
        QFETCH(QVariantMap, expected);

        LibraryRig rig;
        // The items are of type Movie in every row, even for books or music, because the checks
        // read the request and not the items that come back.
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), collectionType, QStringLiteral("Movie"), 3));
        // The preferences are set and awaited before the grid exists, so its first request already
        // reflects them.
        awaitTask(rig.preferences->set(PreferenceDeclarations::groupItemsIntoCollections, collections));
        LibraryBrowseRoute r;
        if (route == QLatin1String("library")) {
            r.libraryId = QStringLiteral("lib");
        } else if (route == QLatin1String("genre")) {
            r.libraryId = QStringLiteral("lib");
            r.genreId = QStringLiteral("g1");
            r.filterTitle = QStringLiteral("Jazz");
        } else {
            // Taken for whatever is neither "library" nor "genre". The library id stays empty,
            // which is what makes the query span the server.
            r.studioName = QStringLiteral("Acme");
            r.filterTitle = QStringLiteral("Acme");
        }
        // The filters must be stored under the key the grid itself will look up, or the quality
        // and year rows would load unfiltered. For the library route that is "lib", for the genre
        // route "g1".
        const QString key = libraryPreferenceKey(LibraryKind{std::nullopt, std::nullopt, r.genreId, r.studioName}, r.libraryId);
        awaitTask(rig.preferences->set(UserPreferences::libraryVideoQualityFilters(key), qualities));
        awaitTask(rig.preferences->set(UserPreferences::libraryYearFilters(key), years));

        const FakeRequest page = firstPage(rig, r);
        // A failed check returns from the test function, so the first wrong parameter hides later
        // ones in the same row. QVariantMap iterates in key order, not in the order the row was
        // written.
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const std::optional<QString> sent = page.queryValue(it.key());
            if (it.value().toString() == kAbsent)
                QVERIFY2(!sent, qPrintable(it.key() + QLatin1String(" was sent: ") + sent.value_or(QString())));
            else
                QCOMPARE(sent.value_or(kAbsent), it.value().toString());
        }
        // Compared by its beginning because the rest of the list is not the same for every route.
        QVERIFY(page.queryValue(QStringLiteral("Fields")).value_or(QString()).startsWith(
            QStringLiteral("PrimaryImageAspectRatio,SortName,Type,IsFolder,UserData")));
        // A studio spans the server and merges copies: its fields carry the provider ids.
        QCOMPARE(page.queryValue(QStringLiteral("Fields")).value_or(QString()).endsWith(QStringLiteral(",ProviderIds")),
                 route == QLatin1String("studio"));
    }

    void collectionsPreferenceReloads()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 3));
        LibraryBrowseRoute r;
        r.libraryId = QStringLiteral("lib");
        auto grid = rig.grid(r);
        awaitTask(grid->load());
        // Drops the requests of the first load, so the count of 1 below can only come from the
        // reload.
        rig.forget();
        // Nothing calls load() after this: the grid has to notice the change by itself, which is
        // why it must still be alive here.
        awaitTask(rig.preferences->set(PreferenceDeclarations::groupItemsIntoCollections, true));
        // Awaiting the preference only covers storing it. The reload runs on its own, so its
        // request has to be polled for.
        QTRY_COMPARE(rig.pageRequests().size(), 1);
        QCOMPARE(rig.pageRequests().first().queryValue(QStringLiteral("IncludeItemTypes")),
                 std::optional<QString>(QStringLiteral("Movie,BoxSet")));
    }

    void serverFailureIsRetriedReduced()
    {
        LibraryRig rig;
        // 100 items are more than one page of 75, which the counts at the end depend on.
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("homevideos"), QStringLiteral("Video"), 100));
        // The last argument limits the fault to one request: the first try gets the 500 and the
        // retry is answered normally.
        rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::text("boom", 500), 1);
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        QCOMPARE(grid->state(), LibraryBrowseState::ready);
        const QList<FakeRequest> pages = rig.pageRequests();
        // The failed try is recorded too, so pages[0] is the full query and pages[1] the reduced
        // one. A count of 2 also shows that the retry happens once.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].queryValue(QStringLiteral("SortBy")), std::optional<QString>(QStringLiteral("IsFolder,SortName")));
        QCOMPARE(pages[0].queryValue(QStringLiteral("EnableTotalRecordCount")), std::nullopt);
        // The retry drops IsFolder from the sort and asks the server not to count, keeping the
        // query as plain as possible while the grid still ends up ready.
        QCOMPARE(pages[1].queryValue(QStringLiteral("SortBy")), std::optional<QString>(QStringLiteral("SortName")));
        QCOMPARE(pages[1].queryValue(QStringLiteral("EnableTotalRecordCount")), std::optional<QString>(QStringLiteral("false")));
        // Without a total the full page promises one more.
        QCOMPARE(grid->loadedCount(), 75);
        // 75 loaded plus 1, not the 100 items the server holds. The extra one keeps the grid
        // willing to load further.
        QCOMPARE(grid->totalCount(), 76);
    }

    // The ratings are 8 for lib-00001 and lib-00002 and 5 for lib-00000. The direction turns the
    // ratings round but not the tie: lib-00001 comes before lib-00002 both ways, although the
    // plugin lists lib-00002 first.
    void myRatingOrder_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("descending") << "descending" << QStringList{"lib-00001", "lib-00002", "lib-00000"};
        QTest::newRow("ascending") << "ascending" << QStringList{"lib-00000", "lib-00001", "lib-00002"};
    }

    void myRatingOrder()
    {
        QFETCH(QString, direction);
        QFETCH(QStringList, ids);
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 4));
        // The companion plugin's answer; an entry without a number is passed over.
        rig.server.contentPlugin().myRatings = {
            {"Items", json::array({json{{"ItemId", "lib-00002"}, {"Rating", 8}}, json{{"ItemId", "lib-00001"}, {"Rating", 8.0}},
                                   json{{"ItemId", "lib-00000"}, {"Rating", 5}}, json{{"ItemId", "lib-00003"}, {"Rating", "9"}},
                                   json{{"Rating", 10}}})}};
        // The callback below captures this shared pointer, so the plugin object lives as long as
        // the rig keeps the callback.
        const auto plugin = std::make_shared<CompanionPluginItems>(rig.client);
        rig.myRatings = [plugin] { return plugin->myUserRatings(); };
        awaitTask(rig.preferences->set(UserPreferences::librarySortBy(QStringLiteral("lib")), pref::LibrarySortBy::myRating));
        // The direction in the row must be an existing enumerator name, as the result is
        // dereferenced without a check.
        awaitTask(rig.preferences->set(UserPreferences::librarySortDirection(QStringLiteral("lib")),
                                       *enumFromName<pref::SortDirection>(direction)));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        QVERIFY(grid->sortOptions().contains(pref::LibrarySortBy::myRating));
        QCOMPARE(idsOf(grid->loadedItems()), ids);
        // The library has four titles. lib-00003 has its rating as the text "9", which is not a
        // number, so it is left out of the total as well as of the list.
        QCOMPARE(grid->totalCount(), 3);
        const QList<FakeRequest> pages = rig.pageRequests();
        QCOMPARE(pages.size(), 1);
        // The rated titles are fetched by id in one request. Paging and sorting parameters are
        // absent because the order comes from the ratings, which the client applies.
        QVERIFY(pages[0].queryValue(QStringLiteral("Ids")).has_value());
        QCOMPARE(pages[0].queryValue(QStringLiteral("StartIndex")), std::nullopt);
        QCOMPARE(pages[0].queryValue(QStringLiteral("SortBy")), std::nullopt);
        awaitTask(grid->loadMore()); // the whole list came at once
        QCOMPARE(rig.pageRequests().size(), 1);
    }

    void myRatingsUnreachableFallBack()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 4));
        // No plugin on the server: its ratings route is missing.
        const auto plugin = std::make_shared<CompanionPluginItems>(rig.client);
        rig.myRatings = [plugin] { return plugin->myUserRatings(); };
        // Captured by reference, so flipping it further down reaches the grid that already holds
        // the callback.
        bool offered = true;
        rig.myRatingsOffered = [&offered] { return offered; };
        awaitTask(rig.preferences->set(UserPreferences::librarySortBy(QStringLiteral("lib")), pref::LibrarySortBy::myRating));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        // The stored order is still myRating, but without ratings the grid loads the library
        // normally: all four titles arrive and StartIndex shows it was an ordinary paged request.
        QCOMPARE(grid->loadedCount(), 4);
        QCOMPARE(rig.pageRequests().first().queryValue(QStringLiteral("StartIndex")), std::optional<QString>(QStringLiteral("0")));
        // The order is offered only while the plugin reports itself there.
        QVERIFY(grid->sortOptions().contains(pref::LibrarySortBy::myRating));
        offered = false;
        // No reload happens in between, so the list of orders is worked out anew on each call.
        QVERIFY(!grid->sortOptions().contains(pref::LibrarySortBy::myRating));
    }

    void filtersPersistAndReload()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 10));
        LibraryBrowseRoute r;
        r.libraryId = QStringLiteral("lib");
        r.favoritesOnly = true;
        auto grid = rig.grid(r);
        awaitTask(grid->load());
        QVERIFY(!grid->choices()->hasActiveFilters()); // favourites forced by the route don't count
        // The toggle returns a task that stores the filter, and reloadAfter loads once it is done,
        // so the new request carries the new value.
        awaitTask(grid->reloadAfter(grid->choices()->toggleValueFilter(LibraryFilterGroup::genres, QStringLiteral("Nothing Matches"))));
        QVERIFY(grid->choices()->hasActiveFilters());
        // Finding nothing is a normal outcome: the state is ready with 0 items, not an error.
        QCOMPARE(grid->state(), LibraryBrowseState::ready);
        QCOMPARE(grid->loadedCount(), 0); // an empty result keeps the filters
        QCOMPARE(rig.preferences->get(UserPreferences::libraryGenreFilters(QStringLiteral("lib"))),
                 QStringList{QStringLiteral("Nothing Matches")});
        // The route's favourites restriction is combined with the genre filter, not replaced by
        // it.
        QCOMPARE(rig.pageRequests().last().queryValue(QStringLiteral("IsFavorite")), std::optional<QString>(QStringLiteral("true")));
        awaitTask(grid->reloadAfter(grid->choices()->clearFilters()));
        QVERIFY(!grid->choices()->hasActiveFilters());
        // Clearing removes what the user chose but not what the route demands, so the favourites
        // filter stays on.
        QVERIFY(grid->choices()->favoriteFilter());
        QVERIFY(rig.preferences->get(UserPreferences::libraryGenreFilters(QStringLiteral("lib"))).isEmpty());
        QCOMPARE(rig.pageRequests().last().queryValue(QStringLiteral("Genres")), std::nullopt);
    }

    void grouping_data()
    {
        QTest::addColumn<QString>("groupBy");
        QTest::addColumn<QStringList>("categories");
        // 2021 and 2020 share a decade, 1995 has its own, and "c" has no year. Decades run from
        // newest to oldest with Unknown last.
        QTest::newRow("decade") << "decade" << QStringList{"2020s:2", "1990s:1", "Unknown:1"};
        // "a" has two genres and is counted under both, so the counts add up to 5 for 4 items. "d"
        // has none and goes to Other.
        QTest::newRow("genres") << "genres" << QStringList{"Action:2", "Drama:2", "Other:1"};
        // The rating " PG " is trimmed before grouping, or its group would carry the spaces in its
        // name.
        QTest::newRow("ratings") << "parentalRatings" << QStringList{"PG:1", "R:2", "Unrated:1"};
        // The empty studio name of "b" counts as no studio, so it joins "d" under Unknown, which
        // stays behind the sorted names.
        QTest::newRow("studio") << "studio" << QStringList{"Acme:1", "Zeta:1", "Unknown:2"};
    }

    void grouping()
    {
        QFETCH(QString, groupBy);
        QFETCH(QStringList, categories);
        // The three brace levels under Studios build an array holding one object, the shape the
        // server uses for named references.
        const AggregatedItemList items{
            titleOf("a", json{{"ProductionYear", 2021}, {"Genres", {"Drama", "Action"}}, {"OfficialRating", "R"},
                              {"Studios", {{{"Name", "Zeta"}}}}}),
            titleOf("b", json{{"ProductionYear", 1995}, {"Genres", {"Drama"}}, {"OfficialRating", " PG "},
                              {"Studios", {{{"Name", ""}}}}}),
            titleOf("c", json{{"Genres", {"Action"}}, {"OfficialRating", "R"}, {"Studios", {{{"Name", "Acme"}}}}}),
            titleOf("d", json{{"ProductionYear", 2020}})};
        QCOMPARE(categoryNames(groupLibraryItems(items, *enumFromName<pref::LibraryGroupBy>(groupBy))), categories);
    }

    void letterBarAndRuntime_data()
    {
        QTest::addColumn<QString>("collectionType");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<bool>("shown");
        QTest::newRow("movies by name") << "movies" << "" << "name" << true;
        QTest::newRow("movies by date added") << "movies" << "" << "dateAdded" << false;
        // Unlike movies, a music library keeps its letter bar when sorted by date; the next row
        // shows that restricting it to Audio removes the bar even when sorted by name.
        QTest::newRow("music by date added") << "music" << "" << "dateAdded" << true;
        QTest::newRow("songs by name") << "music" << "Audio" << "name" << false;
        QTest::newRow("books by album") << "books" << "" << "album" << true;
    }

    void letterBarAndRuntime()
    {
        QFETCH(QString, collectionType);
        QFETCH(QString, types);
        QFETCH(QString, sortBy);
        QFETCH(bool, shown);
        LibraryKind kind;
        kind.collectionType = collectionType;
        // Splitting an empty string gives a list with one empty entry, which is not the same as
        // having no type restriction, so the field is left unset.
        if (!types.isEmpty())
            kind.includeItemTypes = types.split(QLatin1Char(','));
        const auto sort = *enumFromName<pref::LibrarySortBy>(sortBy);
        QCOMPARE(libraryShowsLetterBar(kind, sort, true), shown);
        // A false third argument hides the bar whatever the kind and the sort order say.
        QVERIFY(!libraryShowsLetterBar(kind, sort, false));
        // The input is in minutes. At 60 the hour part appears and the minutes stay even when
        // zero; they are not padded, so 65 gives "1h 5m".
        QCOMPARE(libraryRuntimeText(60), QStringLiteral("1h 0m"));
        QCOMPARE(libraryRuntimeText(59), QStringLiteral("59m"));
        QCOMPARE(libraryRuntimeText(65), QStringLiteral("1h 5m"));
    }

    // The keys decide which grids share stored settings. Item types are appended to the library
    // id, so a typed view keeps settings apart from the plain library, while a genre id takes the
    // library's place.
    void preferenceKeys()
    {
        LibraryKind typed;
        typed.includeItemTypes = QStringList{QStringLiteral("Movie"), QStringLiteral("Series")};
        QCOMPARE(libraryPreferenceKey(typed, QStringLiteral("lib")), QStringLiteral("lib_Movie_Series"));
        LibraryKind genre;
        genre.genreId = QStringLiteral("g1");
        QCOMPARE(libraryPreferenceKey(genre, QStringLiteral("lib")), QStringLiteral("g1"));
        // Image settings follow the library even inside a genre, so the two look alike. Only
        // without a library id does the genre id serve as the key.
        QCOMPARE(libraryImagePreferenceKey(genre, QStringLiteral("lib")), QStringLiteral("lib"));
        QCOMPARE(libraryImagePreferenceKey(genre, QString()), QStringLiteral("g1"));
    }
};

// The test class is defined in a .cpp file, so the moc output for its Q_OBJECT has to be included
// at the end, after the class.
TARVO_TEST_GUILESS_MAIN(LibraryQueryTest)
#include "test_library_query.moc"
