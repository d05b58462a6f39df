// The standard and library rows against both fake server flavours: latest and
// recently released rows per library kind, the merged sorted rows over the
// visible libraries, library tiles, playlists and favourite channels.
#include "rows_fixture.h"
#include "data/services/library_row_loader.h"

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;


namespace {

// An episode that carries its series' id, name and image tag, which is what a row needs to fold it
// into a series without another request. The ids of the episodes follow n, those of the series
// follow the second number.
json episodeOf(int n, int series)
{
    const QString sid = QStringLiteral("series%1").arg(series);
    return item(QStringLiteral("ep%1").arg(n), QStringLiteral("Episode"),
                {{"SeriesId", sid.toStdString()}, {"SeriesName", QStringLiteral("Show %1").arg(series).toStdString()},
                 {"SeriesPrimaryImageTag", "tag"}, {"IndexNumber", n}});
}

// A library as the server lists it. Its name equals its id, which keeps expected lists short. An
// empty type is sent as an empty text, not left out, and stands for a library of no particular
// kind.
json view(const QString &id, const QString &type)
{
    return json{{"Id", id.toStdString()}, {"Name", id.toStdString()}, {"CollectionType", type.toStdString()},
                {"Type", "CollectionFolder"}};
}


} // namespace

// Each test sets the fake server's answers first, then loads one row and checks both the row and
// the request that was sent for it. Tables built with forBothFlavours() run every case against
// both kinds of server.
class TestStandardRows : public QObject {
    Q_OBJECT

private slots:
    void latestRows_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("collectionType"); // "-" for none
        QTest::addColumn<QString>("content");        // episodes of 4 series, movies, a season among movies
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("folded");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // The 60 episodes are dealt out to four series in turn, 15 to each. They fold into
            // four items, and the total counts the series, not the episodes.
            QTest::newRow(qPrintable(n + "tv: 60 episodes of 4 series")) << f << "tvshows" << "episodes" << 60 << "60" << 4 << qint64(4) << true;
            // The collection type is matched without regard to case, and "shows" counts as
            // television just as "tvshows" does. Both get the larger limit of 60, as many episodes
            // may fold into few series.
            QTest::newRow(qPrintable(n + "Shows in capitals")) << f << "Shows" << "episodes" << 60 << "60" << 4 << qint64(4) << true;
            // The fake returns more than was asked for, so the row has to cut the 20 films to 15
            // itself. A list that fills the limit reports a total of 100, while the 14 films of
            // the next case stay below it and report exactly 14.
            QTest::newRow(qPrintable(n + "movies: 20")) << f << "movies" << "movies" << 20 << "15" << 15 << qint64(100) << false;
            QTest::newRow(qPrintable(n + "movies: 14")) << f << "movies" << "movies" << 14 << "15" << 14 << qint64(14) << false;
            // Without a collection type the season is folded into its series, and in a film
            // library it stays a season. The count is 5 in both cases, as the other four items are
            // films and nothing merges with them.
            QTest::newRow(qPrintable(n + "no type, a season")) << f << "-" << "season" << 5 << "15" << 5 << qint64(5) << true;
            QTest::newRow(qPrintable(n + "movies, a season")) << f << "movies" << "season" << 5 << "15" << 5 << qint64(5) << false;
        });
    }
    void latestRows()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, collectionType);
        QFETCH(QString, content);
        QFETCH(int, count);
        QFETCH(QString, limit);
        QFETCH(int, items);
        QFETCH(qint64, total);
        QFETCH(bool, folded);
        RowsHarness h(flavour);
        json list = json::array();
        for (int i = 0; i < count; ++i) {
            // Episodes 0, 4, 8 and so on belong to series 0. Episodes of one series are never next
            // to each other, so folding has to work across the whole list.
            if (content == QLatin1String("episodes"))
                list.push_back(episodeOf(i, i % 4));
            else if (content == QLatin1String("season") && i == 0)
                list.push_back(item(QStringLiteral("season1"), QStringLiteral("Season"),
                                    {{"SeriesId", "seriesX"}, {"SeriesName", "Show X"}}));
            else
                list.push_back(item(QStringLiteral("m%1").arg(i)));
        }
        h.answer(QStringLiteral("latest"), list); // a bare list, as the server answers
        // The "-" of the table becomes a missing type, which is a different case from an empty
        // text.
        const std::optional<QString> type = collectionType == QLatin1String("-") ? std::nullopt
                                                                                  : std::optional<QString>(collectionType);
        const HomeRow row = h.await(h.rows->loadLatestMedia(QStringLiteral("lib1"), QStringLiteral("Shelf"),
                                                            QStringLiteral("srv"), type));
        QCOMPARE(row.id, QStringLiteral("latest_lib1"));
        QCOMPARE(row.title, QStringLiteral("Recently Added Shelf"));
        QCOMPARE(row.rowType, HomeRowType::latestMedia);
        QCOMPARE(int(row.items.size()), items);
        QCOMPARE(row.totalCount, total);
        // The season is the first item of its list, so looking at the first item of the row is
        // enough to tell whether folding took place.
        QCOMPARE(row.items.front().rawType() == "Series", folded);
        QVERIFY(!row.isAudio);
        const FakeRequest sent = h.requests(QStringLiteral("/Items/Latest$")).first();
        QCOMPARE(query(sent, QStringLiteral("Limit")), limit);
        QCOMPARE(query(sent, QStringLiteral("ParentId")), QStringLiteral("lib1"));
        QCOMPARE(query(sent, QStringLiteral("Fields")), RowFields::standard());
    }

    void recentlyReleasedTypes_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("collectionType");
        QTest::addColumn<QString>("seriesType");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<bool>("audio");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // The preferred series type decides what is asked for in television libraries only.
            // The later cases also set "series", and still ask for films, albums or books.
            QTest::newRow(qPrintable(n + "tvshows series")) << f << "tvshows" << "series" << "Series" << "60" << true << false;
            QTest::newRow(qPrintable(n + "SHOWS episode")) << f << "SHOWS" << "episode" << "Episode" << "60" << true << false;
            QTest::newRow(qPrintable(n + "tvshows season")) << f << "tvshows" << "season" << "Season" << "60" << true << false;
            QTest::newRow(qPrintable(n + "movies")) << f << "movies" << "series" << "Movie" << "15" << true << false;
            // Music alone makes an audio row. The audiobooks case below also asks for items of
            // type Audio, and its row is still not marked as audio.
            QTest::newRow(qPrintable(n + "music")) << f << "music" << "series" << "MusicAlbum" << "15" << true << true;
            QTest::newRow(qPrintable(n + "books")) << f << "books" << "series" << "Book,AudioBook" << "15" << true << false;
            QTest::newRow(qPrintable(n + "audiobooks")) << f << "audiobooks" << "series" << "AudioBook,Audio" << "15" << true << false;
            QTest::newRow(qPrintable(n + "homevideos")) << f << "homevideos" << "series" << "<none>" << "15" << false << false;
        });
    }
    void recentlyReleasedTypes()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, collectionType);
        QFETCH(QString, seriesType);
        QFETCH(QString, types);
        QFETCH(QString, limit);
        QFETCH(bool, recursive);
        QFETCH(bool, audio);
        RowsHarness h(flavour);
        // The name from the table is turned into the enumerator and dereferenced at once, so a new
        // case must use an existing enumerator name.
        h.await(h.preferences->set(PreferenceDeclarations::recentlyReleasedSeriesType,
                                   *enumFromName<pref::RecentlyReleasedSeriesType>(seriesType)));
        const HomeRow row = h.await(h.rows->loadRecentlyReleased(QStringLiteral("lib1"), QStringLiteral("Shelf"),
                                                                 QStringLiteral("srv"), collectionType));
        QCOMPARE(row.id, QStringLiteral("recently_released_lib1"));
        QCOMPARE(row.title, QStringLiteral("Recently Released Shelf"));
        QCOMPARE(row.rowType, HomeRowType::recentlyReleased);
        QCOMPARE(row.isAudio, audio);
        // No items are prepared for this test, as it checks only the row's heading and the request
        // that the library's kind leads to.
        const FakeRequest sent = h.requests(QStringLiteral("/Items$")).first();
        QCOMPARE(query(sent, QStringLiteral("IncludeItemTypes")), types);
        QCOMPARE(query(sent, QStringLiteral("Limit")), limit);
        // A parameter that is missing and one that says "false" both count as not recursive.
        QCOMPARE(query(sent, QStringLiteral("Recursive")) == QLatin1String("true"), recursive);
        QCOMPARE(query(sent, QStringLiteral("ParentId")), QStringLiteral("lib1"));
        QCOMPARE(query(sent, QStringLiteral("SortBy")), QStringLiteral("PremiereDate"));
    }

    // Favourites over two visible libraries of three (one hidden from My Media).
    void mergedRows_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QString>("sortOrder");
        QTest::addColumn<bool>("totals");
        QTest::addColumn<bool>("secondFails");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("requests");
        // The two libraries hold 10 and 8 items and the row keeps 15 of the 18. In descending
        // order these are all eight of "b" and then "a9" down to "a3", so the cut must come after
        // the merge: cutting first could lose the right items.
        QStringList descending;
        for (const char *n : {"b7", "b6", "b5", "b4", "b3", "b2", "b1", "b0", "a9", "a8", "a7", "a6", "a5", "a4", "a3"})
            descending << QString::fromLatin1(n);
        // With no order to merge by, the lists are simply joined, library after library: all ten
        // of "a" and the first five of "b".
        QStringList random;
        for (int i = 0; i < 10; ++i)
            random << QStringLiteral("a%1").arg(i);
        for (int i = 0; i < 5; ++i)
            random << QStringLiteral("b%1").arg(i);
        QStringList firstOnly;
        for (int i = 0; i < 10; ++i)
            firstOnly << QStringLiteral("a%1").arg(i);
        forBothFlavours([&](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "SortName descending")) << f << true << "SortName" << "Descending" << true << false << descending << qint64(18) << 2;
            QTest::newRow(qPrintable(n + "Random keeps library order")) << f << true << "Random" << "Ascending" << true << false << random << qint64(18) << 2;
            // The server sends no totals here, and the row has to count the items it received. The
            // sum is again 10 + 8 = 18, not the 15 shown.
            QTest::newRow(qPrintable(n + "no totals")) << f << true << "Random" << "Ascending" << false << false << random << qint64(18) << 2;
            // A library that fails does not spoil the row, which then shows the ten items of the
            // other one. Three requests are expected: one for the first library and two for the
            // second, as a failed request is tried once more.
            QTest::newRow(qPrintable(n + "second library fails")) << f << true << "SortName" << "Ascending" << true << true << firstOnly << qint64(10) << 3;
            // With nothing hidden one request without a parent covers the whole server. Its answer
            // keeps the server's order, "w0" before "w1", although descending was asked for:
            // sorting is the server's task unless lists are merged.
            QTest::newRow(qPrintable(n + "nothing hidden")) << f << false << "SortName" << "Descending" << true << false << QStringList{"w0", "w1"} << qint64(2) << 1;
        });
    }
    void mergedRows()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, hidden);
        QFETCH(QString, sortBy);
        QFETCH(QString, sortOrder);
        QFETCH(bool, totals);
        QFETCH(bool, secondFails);
        QFETCH(QStringList, expected);
        QFETCH(qint64, total);
        QFETCH(int, requests);
        RowsHarness h(flavour, true);
        // The television library must not be asked for films, while the one with an empty type
        // must be, since it can hold anything. With "L3" hidden this leaves "L1" and "L2".
        h.answer(QStringLiteral("views"), listOf(json::array({view(QStringLiteral("L1"), QStringLiteral("movies")),
                                                              view(QStringLiteral("L2"), QString()),
                                                              view(QStringLiteral("L3"), QStringLiteral("movies")),
                                                              view(QStringLiteral("TV"), QStringLiteral("tvshows"))}),
                                                 4));
        if (hidden)
            h.hideLibraries({QStringLiteral("L3")});
        // One handler answers all item requests and tells them apart by their parent. No parent
        // means the request over the whole server, which gives the two "w" items.
        h.answer(QStringLiteral("items"), RowsHarness::Answer([totals, secondFails](const FakeRequest &r) {
            const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
            if (parent.isEmpty())
                return FakeResponse::json(listOf(json::array({item(QStringLiteral("w0")), item(QStringLiteral("w1"))}), 2));
            if (parent == QLatin1String("L2") && secondFails)
                return FakeResponse::text("broken", 500);
            // The sort names are the ids in capitals, "A0" to "A9" and "B0" to "B7". With one
            // digit each, their order as text is also their order as numbers.
            const int n = parent == QLatin1String("L1") ? 10 : 8;
            const QString prefix = parent == QLatin1String("L1") ? QStringLiteral("a") : QStringLiteral("b");
            json list = json::array();
            for (int i = 0; i < n; ++i)
                list.push_back(item(prefix + QString::number(i), QStringLiteral("Movie"),
                                    {{"SortName", (prefix.toUpper() + QString::number(i)).toStdString()}}));
            return FakeResponse::json(totals ? listOf(list, n) : listOf(list));
        }));
        const HomeRow row = h.await(h.rows->libraries().loadFavorites(QStringLiteral("srv"), QStringList{QStringLiteral("Movie")},
                                                          QStringLiteral("favorites_movies"), sortBy, sortOrder,
                                                          QStringLiteral("Favourite films")));
        QCOMPARE(ids(row.items), expected);
        QCOMPARE(row.totalCount, total);
        QCOMPARE(row.id, QStringLiteral("favorites_movies"));
        QCOMPARE(row.rowType, HomeRowType::favorites);
        const QList<FakeRequest> sent = h.requests(QStringLiteral("/Items$"));
        QCOMPARE(int(sent.size()), requests);
        QStringList parents;
        for (const auto &r : sent) {
            parents << query(r, QStringLiteral("ParentId"));
            QCOMPARE(query(r, QStringLiteral("IsFavorite")), QStringLiteral("true"));
            QCOMPARE(query(r, QStringLiteral("SortBy")), sortBy);
        }
        // The repeated request for the failing library would list "L2" twice. Once repeats are
        // removed, every case with a hidden library expects the same two parents.
        parents.removeDuplicates();
        QCOMPARE(parents, hidden ? QStringList({"L1", "L2"}) : QStringList({"<none>"}));
    }

    void mergeComparator_data()
    {
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("expected");
        // The item without a running time counts as 0 and so comes before 100 and 900.
        QTest::newRow("runtime, missing counts 0") << "Runtime" << "Ascending" << QStringList{"none", "short", "long"};
        // Only the first field of the list is needed to decide here. One rating is the text "6.5"
        // and the other the number 8.1, and both must compare as numbers. The order is written in
        // small letters and must still be understood.
        QTest::newRow("rating descending, text parsed") << "CommunityRating,SortName" << "descending" << QStringList{"long", "short", "none"};
        // The item "none" has no sort name. Its plain name takes that place and puts it between
        // "Aa" and "zz".
        QTest::newRow("sort name falls back to name") << "SortName" << "Ascending" << QStringList{"long", "none", "short"};
        QTest::newRow("date created texts") << "DateCreated" << "Ascending" << QStringList{"none", "short", "long"};
    }
    void mergeComparator()
    {
        QFETCH(QString, sortBy);
        QFETCH(QString, order);
        QFETCH(QStringList, expected);
        // The starting order, short, long, none, matches none of the expected results, so a
        // comparator that changes nothing fails in every case.
        AggregatedItemList items{
            AggregatedItem(QStringLiteral("short"), QStringLiteral("s"), item(QStringLiteral("short"), QStringLiteral("Movie"),
                {{"RunTimeTicks", 100}, {"CommunityRating", "6.5"}, {"SortName", "zz"}, {"DateCreated", "2024-01-01"}})),
            AggregatedItem(QStringLiteral("long"), QStringLiteral("s"), item(QStringLiteral("long"), QStringLiteral("Movie"),
                {{"RunTimeTicks", 900}, {"CommunityRating", 8.1}, {"SortName", "Aa"}, {"DateCreated", "2025-01-01"}})),
            AggregatedItem(QStringLiteral("none"), QStringLiteral("s"), item(QStringLiteral("none"))),
        };
        const auto less = LibraryRowLoader::mergeComparatorFor(sortBy, order);
        QVERIFY(less);
        std::stable_sort(items.begin(), items.end(), *less);
        QCOMPARE(ids(items), expected);
        // For these orders there is no comparator at all, which the caller must check before using
        // it. The merged row then keeps the libraries' order, as the Random cases of mergedRows()
        // show.
        QVERIFY(!LibraryRowLoader::mergeComparatorFor(QStringLiteral("Random"), order));
        QVERIFY(!LibraryRowLoader::mergeComparatorFor(QStringLiteral("DatePlayed"), order));
    }

    void favouriteChannelsByNumber_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QStringList>("expected");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // Channel numbers compare part by part: 10.2 comes before 10.10 because 2 is less than
            // 10. Read as decimals, 10.10 would be 10.1 and come first. The channel without a
            // number goes last.
            QTest::newRow(qPrintable(n + "number")) << f << "number" << QStringList{"nine", "ten-two", "ten-ten", "plain"};
            // Every channel in this row is a favourite, so putting favourites first decides
            // nothing and the number settles the order.
            QTest::newRow(qPrintable(n + "favourites first")) << f << "favoritesFirst" << QStringList{"nine", "ten-two", "ten-ten", "plain"};
            QTest::newRow(qPrintable(n + "name")) << f << "name" << QStringList{"nine", "plain", "ten-ten", "ten-two"};
        });
    }
    void favouriteChannelsByNumber()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, sortBy);
        QFETCH(QStringList, expected);
        RowsHarness h(flavour);
        h.await(h.preferences->set(PreferenceDeclarations::liveTvChannelSortBy, *enumFromName<pref::ChannelSortBy>(sortBy)));
        // A null number leaves the field out of the channel altogether, which gives the case of a
        // channel without a number.
        auto channel = [](const char *id, json number, bool favourite) {
            json c = item(QString::fromLatin1(id), QStringLiteral("TvChannel"), {{"UserData", {{"IsFavorite", favourite}}}});
            if (!number.is_null())
                c["ChannelNumber"] = number;
            return c;
        };
        // The answer holds a channel that is not a favourite, and its number 1 would put it first.
        // The row has to drop it even though the request asked for favourites only. The blanks
        // around "10.10" must not disturb the comparison.
        h.answer(QStringLiteral("channels"), listOf(json::array({channel("ten-two", "10.2", true), channel("plain", nullptr, true),
                                                                 channel("nine", "9", true), channel("other", "1", false),
                                                                 channel("ten-ten", " 10.10 ", true)}),
                                                    5));
        const HomeRow row = h.await(h.rows->libraries().loadFavoritesChannels(QStringLiteral("srv")));
        QCOMPARE(ids(row.items), expected);
        // The total counts the four favourites that are left, not the five channels the server
        // reported.
        QCOMPARE(row.totalCount, qint64(4));
        QCOMPARE(row.id, QStringLiteral("liveTvFavorites"));
        QCOMPARE(row.title, QStringLiteral("Favorite Channels"));
        QCOMPARE(query(h.requests(QStringLiteral("/LiveTv/Channels$")).first(), QStringLiteral("Fields")),
                 QStringLiteral("ImageTags,UserData"));
        // The server is asked for the favourites, not for every channel.
        QCOMPARE(query(h.requests(QStringLiteral("/LiveTv/Channels$")).first(), QStringLiteral("IsFavorite")),
                 QStringLiteral("true"));
    }

    // The active-recordings row lists the recordings the server is making now.
    void activeRecordings()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        // The two recordings differ in their status, and only the one in progress may appear in
        // the row.
        h.server.liveTv().recordings = json::array({{{"Id", "r1"}, {"Name", "Now"}, {"Type", "Recording"}, {"Status", "InProgress"}},
                                                    {{"Id", "r2"}, {"Name", "Done"}, {"Type", "Recording"}, {"Status", "Completed"}}});
        const HomeRow row = h.await(h.rows->libraries().loadActiveRecordings(QStringLiteral("srv")));
        QCOMPARE(ids(row.items), QStringList{"r1"});
        QCOMPARE(row.id, QStringLiteral("activeRecordings"));
        QCOMPARE(row.rowType, HomeRowType::activeRecordings);
        QCOMPARE(query(h.requests(QStringLiteral("/LiveTv/Recordings$")).first(), QStringLiteral("IsInProgress")),
                 QStringLiteral("true"));
    }

    void libraryTilesAndKidsMode_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("kids");
        QTest::addColumn<QStringList>("expected");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "all")) << f << false << QStringList{"L1", "TV", "Live", "Plain"};
            // Kids mode takes away the live television tile and nothing else. The hidden library
            // is missing in both cases, so hiding does not depend on the mode.
            QTest::newRow(qPrintable(n + "kids")) << f << true << QStringList{"L1", "TV", "Plain"};
        });
    }
    void libraryTilesAndKidsMode()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, kids);
        QFETCH(QStringList, expected);
        RowsHarness h(flavour, true);
        // The type is written "LiveTV" here, so kids mode has to recognise it whatever its case.
        // The library with an empty type must keep its tile.
        h.answer(QStringLiteral("views"), listOf(json::array({view(QStringLiteral("L1"), QStringLiteral("movies")),
                                                              view(QStringLiteral("TV"), QStringLiteral("tvshows")),
                                                              view(QStringLiteral("Live"), QStringLiteral("LiveTV")),
                                                              view(QStringLiteral("Plain"), QString()),
                                                              view(QStringLiteral("Hidden"), QStringLiteral("movies"))}),
                                                 5));
        h.hideLibraries({QStringLiteral("Hidden")});
        h.await(h.preferences->set(PreferenceDeclarations::kidsModeEnabled, kids));
        const HomeRow row = h.await(h.rows->libraries().loadLibraryTiles(QStringLiteral("srv"), HomeRowType::libraryTilesSmall));
        // The row takes its id from the row type that was passed in, while the title is a fixed
        // one.
        QCOMPARE(row.id, QStringLiteral("libraryTilesSmall"));
        QCOMPARE(row.title, QStringLiteral("My Media"));
        QCOMPARE(ids(row.items), expected);
    }

    void playlists_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QStringList>("expected");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "video")) << f << false << QStringList{"video"};
            QTest::newRow(qPrintable(n + "audio")) << f << true << QStringList{"music"};
        });
    }
    void playlists()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, audio);
        QFETCH(QStringList, expected);
        RowsHarness h(flavour);
        // The same list serves both cases. The playlist without children and the film must be left
        // out of either row, and the other two playlists are told apart by their kind of media.
        h.answer(QStringLiteral("items"),
                 listOf(json::array({item(QStringLiteral("video"), QStringLiteral("Playlist"), {{"MediaType", "Video"}, {"ChildCount", 3}}),
                                     item(QStringLiteral("empty"), QStringLiteral("Playlist"), {{"MediaType", "Video"}, {"ChildCount", 0}}),
                                     item(QStringLiteral("music"), QStringLiteral("Playlist"), {{"MediaType", "Audio"}, {"ChildCount", 4}}),
                                     item(QStringLiteral("film"))}),
                        9));
        // Answers a request for a playlist's contents by the id in its path: an audio track for
        // "music", a film for any other. The contents thus agree with the media type the playlist
        // itself states.
        h.answer(QStringLiteral("playlistItems"), RowsHarness::Answer([](const FakeRequest &r) {
            const bool music = r.path.contains(QLatin1String("/music/"));
            return FakeResponse::json(listOf(json::array({item(QStringLiteral("x"), music ? QStringLiteral("Audio") : QStringLiteral("Movie"),
                                                               {{"MediaType", music ? "Audio" : "Video"}})}), 1));
        }));
        // Only the audio call passes a sort field and order. Both rows must nevertheless ask for
        // the same fields, as the last check shows.
        const HomeRow row = audio ? h.await(h.rows->libraries().loadAudioPlaylists(QStringLiteral("srv"), QStringLiteral("SortName"),
                                                                       QStringLiteral("Ascending")))
                                  : h.await(h.rows->libraries().loadPlaylists(QStringLiteral("srv")));
        QCOMPARE(ids(row.items), expected);
        QCOMPARE(row.totalCount, qint64(9)); // the server's count before filtering
        QCOMPARE(row.isAudio, audio);
        QCOMPARE(row.id, audio ? QStringLiteral("audioPlaylists") : QStringLiteral("playlists"));
        QCOMPARE(query(h.requests(QStringLiteral("/Items$")).first(), QStringLiteral("Fields")), RowFields::playlist());
    }

    void liveTvPresence_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<int>("total");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "none")) << f << 0;
            QTest::newRow(qPrintable(n + "some")) << f << 12;
        });
    }
    void liveTvPresence()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(int, total);
        RowsHarness h(flavour);
        // The list is empty in both cases and only the total differs. With a total of 12 the
        // answer must be true, so it has to come from the total and not from the items received.
        h.answer(QStringLiteral("channels"), listOf(json::array(), total));
        QCOMPARE(h.await(h.rows->libraries().hasLiveTvChannels()), total > 0);
        const FakeRequest sent = h.requests(QStringLiteral("/LiveTv/Channels$")).first();
        // One channel is the most that is asked for, since the question is only whether there are
        // any and a full list would be a waste.
        QCOMPARE(query(sent, QStringLiteral("Limit")), QStringLiteral("1"));
    }
};

TARVO_TEST_MAIN(TestStandardRows)
#include "test_standard_rows.moc"
