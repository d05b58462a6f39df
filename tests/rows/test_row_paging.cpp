// Paging, the per-library rows of the music and book screens, and the genre
// and studio rows against both fake server flavours.
#include "rows_fixture.h"
#include "data/services/library_row_loader.h"
#include "data/services/row_paging.h"

#include "fakes/fake_http_adapter.h"
#include "server_core/http_client.h"
#include "server_core/server_client_base.h"

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Makes items named by prefix and index, such as old0 and old1. The default prefix differs from
// that of pagedList, so a test can tell the items a row already had from those a page brought.
AggregatedItemList pagingItems(int count, const QString &prefix = QStringLiteral("old"))
{
    AggregatedItemList out;
    for (int i = 0; i < count; ++i)
        out.push_back(AggregatedItem(prefix + QString::number(i), QStringLiteral("srv"), item(prefix + QString::number(i))));
    return out;
}

// The number of items held and the server's total are set separately, which is how a test
// describes a row with more to load: 15 items and a total of 60, for instance.
HomeRow pagingRow(const QString &id, HomeRowType type, int count, qint64 total)
{
    HomeRow row;
    row.id = id;
    row.rowType = type;
    row.items = pagingItems(count);
    row.totalCount = total;
    return row;
}

// Builds a server page with items new0, new1 and so on. Without a total the answer leaves the
// count out, and the pager has to work one out itself.
json pagedList(int count, std::optional<qint64> total, const QString &prefix = QStringLiteral("new"))
{
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(item(prefix + QString::number(i)));
    return listOf(list, total);
}

// Puts the counts beside the genre's own keys at the top level, where a count with the same name
// as an existing key would replace it. Without counts the record says nothing about its contents,
// and the loader has to ask for them.
json genreRecord(const QString &id, json counts = json::object())
{
    json genre = {{"Id", id.toStdString()}, {"Name", id.toStdString()}, {"Type", "Genre"}};
    for (auto it = counts.begin(); it != counts.end(); ++it)
        genre[it.key()] = it.value();
    return genre;
}


} // namespace

// These tests call loadMore with the current offset, the row and a server id. It answers a pair:
// the complete item list to show, old items included, and the total that decides whether paging
// goes on.
class TestRowPaging : public QObject {
    Q_OBJECT

private slots:
    void unchangedWithoutRequest_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<HomeRowType>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("total");
        // The total says 150 more exist, yet a row that already holds 100 items is not extended.
        QTest::newRow("100 items of 250") << "favorites" << HomeRowType::favorites << 100 << qint64(250);
        // Here nothing is left. The rows below all have a total above their 15 items, so it is
        // their type or id that keeps them from paging.
        QTest::newRow("15 of 15") << "collections" << HomeRowType::collections << 15 << qint64(15);
        QTest::newRow("recently released") << "recently_released_lib" << HomeRowType::recentlyReleased << 15 << qint64(100);
        QTest::newRow("studios") << "studios" << HomeRowType::studios << 15 << qint64(40);
        QTest::newRow("merged type") << "mergedtype_Movie" << HomeRowType::latestMedia << 15 << qint64(100);
        // The id has no prefix to split off, so no library can be read from it and there is
        // nothing to ask for.
        QTest::newRow("id without prefix") << "plainrow" << HomeRowType::latestMedia << 15 << qint64(100);
        // This kind of row pages from a list held in memory. Without that list it stays as it is;
        // sinceYouWatchedFromItsCache covers the other case.
        QTest::newRow("since you watched, nothing cached") << "sinceYouWatched1" << HomeRowType::latestMedia << 15 << qint64(40);
    }
    void unchangedWithoutRequest()
    {
        QFETCH(QString, id);
        QFETCH(HomeRowType, type);
        QFETCH(int, count);
        QFETCH(qint64, total);
        RowsHarness h(FakeFlavour::emby);
        h.clearRequests();
        const HomeRow row = pagingRow(id, type, count, total);
        const auto page = h.await(h.rows->paging().loadMore(count, row, QStringLiteral("srv")));
        // The old items must come back and not an empty list, because the caller shows what
        // loadMore returns.
        QCOMPARE(ids(page.first), ids(row.items));
        QCOMPARE(page.second, total);
        // Counts the whole log rather than one path, so a request to an unexpected route fails the
        // test too.
        QCOMPARE(h.server.http().requests().size(), 0);
    }

    // The video resume row of Jellyfin carries total 0 and never pages; Emby's pages.
    void resumeRows_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("row");
        QTest::addColumn<qint64>("firstTotal");
        QTest::addColumn<int>("pageRequests");
        // The fake reports 40 for both flavours, so the 0 is set on the client side. With 15 items
        // held and a total of 0, the pager sees nothing left to fetch.
        QTest::newRow("jellyfin resume") << FakeFlavour::jellyfin << "resume" << qint64(0) << 0;
        // The audio row keeps the server's 40 on Jellyfin as well, so it does page.
        QTest::newRow("jellyfin resumeAudio") << FakeFlavour::jellyfin << "resumeAudio" << qint64(40) << 1;
        QTest::newRow("jellyfin nextUp") << FakeFlavour::jellyfin << "nextUp" << qint64(0) << 0;
        QTest::newRow("emby resume") << FakeFlavour::emby << "resume" << qint64(40) << 1;
        QTest::newRow("emby resumeAudio") << FakeFlavour::emby << "resumeAudio" << qint64(40) << 1;
        QTest::newRow("emby nextUp") << FakeFlavour::emby << "nextUp" << qint64(40) << 1;
    }
    void resumeRows()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, row);
        QFETCH(qint64, firstTotal);
        QFETCH(int, pageRequests);
        RowsHarness h(flavour);
        // One handler serves the first load and the page after it, told apart by the start index,
        // where a missing one counts as 0. The differing prefixes show afterwards which answer an
        // item came from.
        auto answer = [](const FakeRequest &r) {
            const bool page = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")) != QLatin1String("0");
            return FakeResponse::json(page ? pagedList(5, 40) : pagedList(15, 40, QStringLiteral("old")));
        };
        h.answer(QStringLiteral("resume"), RowsHarness::Answer(answer));
        h.answer(QStringLiteral("nextUp"), RowsHarness::Answer(answer));
        HomeRow loaded;
        if (row == QLatin1String("resume"))
            loaded = h.await(h.rows->loadResume(QStringLiteral("srv")));
        else if (row == QLatin1String("resumeAudio"))
            loaded = h.await(h.rows->loadResumeAudio(QStringLiteral("srv")));
        else
            loaded = h.await(h.rows->loadNextUp(QStringLiteral("srv")));
        QCOMPARE(loaded.totalCount, firstTotal);
        QCOMPARE(loaded.items.size(), std::size_t(15));
        // The flag stays false even for the audio resume row, so code that needs to recognise that
        // row cannot rely on it.
        QVERIFY(!loaded.isAudio);
        h.clearRequests();
        // Passes the loaded row on unchanged, so the total set by the loader is what decides here
        // whether a request goes out.
        const auto page = h.await(h.rows->paging().loadMore(15, loaded, QStringLiteral("srv")));
        const QString path = row == QLatin1String("nextUp") ? QStringLiteral("NextUp$") : QStringLiteral("Resume$");
        QCOMPARE(h.count(path), pageRequests);
        if (pageRequests == 0) {
            QCOMPARE(page.first.size(), std::size_t(15));
            return;
        }
        // The page brought 5 items after the 15 held, and new4 at the end proves that they were
        // appended in order.
        QCOMPARE(page.first.size(), std::size_t(20));
        QCOMPARE(page.first.back().id(), QStringLiteral("new4"));
        QCOMPARE(page.second, flavour == FakeFlavour::jellyfin && row != QLatin1String("resumeAudio") ? qint64(0) : qint64(40));
        const FakeRequest sent = h.requests(path).first();
        QCOMPARE(query(sent, QStringLiteral("StartIndex")), QStringLiteral("15"));
        QCOMPARE(query(sent, QStringLiteral("Limit")), QStringLiteral("15"));
        // Both resume rows share one path, so the media type is the only thing here that tells a
        // video page from an audio page.
        if (row != QLatin1String("nextUp"))
            QCOMPARE(query(sent, QStringLiteral("MediaTypes")),
                     row == QLatin1String("resume") ? QStringLiteral("Video") : QStringLiteral("Audio"));
    }

    void latestRefetch_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("total");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // The request asks for 30, the 15 held plus a page of 15. A full answer means that
            // more may follow, so the old total of 100 stays.
            QTest::newRow(qPrintable(n + "30 back")) << f << 30 << 30 << qint64(100);
            // Only 15 came back where 30 were asked for, so the list is exhausted. The total drops
            // to 15, which stops further paging.
            QTest::newRow(qPrintable(n + "15 back")) << f << 15 << 15 << qint64(15);
        });
    }
    void latestRefetch()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(int, answered);
        QFETCH(int, items);
        QFETCH(qint64, total);
        RowsHarness h(flavour);
        // Takes just the inner array, since this route answers with a bare list that has no place
        // for a total.
        h.answer(QStringLiteral("latest"), pagedList(answered, std::nullopt)["Items"]);
        const auto page = h.await(h.rows->paging().loadMore(15, pagingRow(QStringLiteral("latest_lib9"), HomeRowType::latestMedia, 15, 100),
                                                   QStringLiteral("srv")));
        QCOMPARE(int(page.first.size()), items);
        QCOMPARE(page.first.front().id(), QStringLiteral("new0")); // replaced, not appended
        QCOMPARE(page.second, total);
        const FakeRequest sent = h.requests(QStringLiteral("/Items/Latest$")).first();
        QCOMPARE(query(sent, QStringLiteral("Limit")), QStringLiteral("30"));
        // The library is read from the row id: "latest_lib9" without its prefix is lib9. A change
        // to the id format would break paging for rows already loaded.
        QCOMPARE(query(sent, QStringLiteral("ParentId")), QStringLiteral("lib9"));
    }

    void itemPages_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("id");
        QTest::addColumn<HomeRowType>("type");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("favourite");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QString>("startIndex");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "favourite movies")) << f << "favorites_movies" << HomeRowType::favorites << "<none>" << "Movie" << "true" << "SortName" << "15";
            // Any other text after the same prefix is taken as a library, so lib1 becomes the
            // parent and no type is set.
            QTest::newRow(qPrintable(n + "library favourites")) << f << "favorites_lib1" << HomeRowType::latestMedia << "lib1" << "<none>" << "true" << "SortName" << "15";
            // The part before the underscore names the item type in lower case, and the request
            // has to carry the server's spelling: musicalbum becomes MusicAlbum.
            QTest::newRow(qPrintable(n + "music albums")) << f << "musicalbum_lib1" << HomeRowType::latestMedia << "lib1" << "MusicAlbum" << "<none>" << "SortName" << "15";
            QTest::newRow(qPrintable(n + "movies by type")) << f << "movie_lib1" << HomeRowType::latestMedia << "lib1" << "Movie" << "<none>" << "SortName" << "15";
            QTest::newRow(qPrintable(n + "last played")) << f << "lastPlayed_lib1" << HomeRowType::latestMedia << "lib1" << "<none>" << "<none>" << "DatePlayed" << "15";
            QTest::newRow(qPrintable(n + "library collections")) << f << "collections_lib1" << HomeRowType::latestMedia << "lib1" << "BoxSet" << "<none>" << "SortName" << "15";
            QTest::newRow(qPrintable(n + "collections row")) << f << "collections" << HomeRowType::collections << "<none>" << "BoxSet" << "<none>" << "SortName" << "15";
            // The fifth part of the id, coll7, is the parent. No sort is sent, which leaves the
            // order to the server.
            QTest::newRow(qPrintable(n + "a collection's own order")) << f << "pluginDynamic:collections:srv:sec:coll7" << HomeRowType::collections << "coll7" << "<none>" << "<none>" << "<none>" << "15";
            QTest::newRow(qPrintable(n + "audio albums")) << f << "audioAlbums" << HomeRowType::audioAlbums << "<none>" << "MusicAlbum" << "<none>" << "SortName" << "15";
            // A genre is not a folder, so g5 must not appear as the parent; the request is limited
            // to films and series instead.
            QTest::newRow(qPrintable(n + "plugin genre")) << f << "pluginDynamic:genres:srv:sec:g5" << HomeRowType::genres << "<none>" << "Movie,Series" << "<none>" << "SortName" << "15";
        });
    }
    void itemPages()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, id);
        QFETCH(HomeRowType, type);
        QFETCH(QString, parent);
        QFETCH(QString, types);
        QFETCH(QString, favourite);
        QFETCH(QString, sortBy);
        QFETCH(QString, startIndex);
        RowsHarness h(flavour);
        // The answer leaves the total out on purpose, so that the pager's own sum is tested in
        // each of these rows.
        h.answer(QStringLiteral("items"), pagedList(4, std::nullopt));
        const auto page = h.await(h.rows->paging().loadMore(15, pagingRow(id, type, 15, 60), QStringLiteral("srv")));
        QCOMPARE(page.first.size(), std::size_t(19));
        QCOMPARE(page.second, qint64(19)); // no total in the answer: old plus new
        const FakeRequest sent = h.requests(QStringLiteral("/Items$")).first();
        QCOMPARE(query(sent, QStringLiteral("ParentId")), parent);
        QCOMPARE(query(sent, QStringLiteral("IncludeItemTypes")), types);
        QCOMPARE(query(sent, QStringLiteral("IsFavorite")), favourite);
        QCOMPARE(query(sent, QStringLiteral("SortBy")), sortBy);
        // The start index equals the number of items held, because these rows lose none to
        // filtering. Rows that do lose some round up, as the genre and playlist tests show.
        QCOMPARE(query(sent, QStringLiteral("StartIndex")), startIndex);
        QCOMPARE(query(sent, QStringLiteral("Limit")), QStringLiteral("15"));
    }

    void genresPageRoundsUp()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        json genres = json::array();
        // The first three genres have a film count of 0 and are dropped, which leaves 12 of the
        // 15.
        for (int i = 0; i < 15; ++i)
            genres.push_back(genreRecord(QStringLiteral("g%1").arg(i), {{"MovieCount", i < 3 ? 0 : 4}}));
        h.answer(QStringLiteral("genres"), listOf(genres, 60));
        // Stands in for the item that gives each remaining genre its picture.
        h.answer(QStringLiteral("items"), listOf(json::array({item(QStringLiteral("rep"), QStringLiteral("Movie"),
                                                                   {{"ImageTags", {{"Primary", "p"}}}})}),
                                                 4));
        // Only 13 items are held although a page has 15, as happens when an earlier page lost two
        // genres to the filter.
        const auto page = h.await(h.rows->paging().loadMore(13, pagingRow(QStringLiteral("genres"), HomeRowType::genres, 13, 100),
                                                   QStringLiteral("srv")));
        // The 12 kept genres are added to the 13 held.
        QCOMPARE(page.first.size(), std::size_t(25));
        QCOMPARE(page.second, qint64(12)); // the genres kept from this page: the row reports no further page
        const FakeRequest sent = h.requests(QStringLiteral("/Genres$")).first();
        // The offset 13 is rounded up to the next multiple of 15. Starting at 13 would fetch the
        // last two places of the first page a second time.
        QCOMPARE(query(sent, QStringLiteral("StartIndex")), QStringLiteral("15"));
        // The counts must be requested, as the empty genres are recognised by them.
        QCOMPARE(query(sent, QStringLiteral("Fields")), QStringLiteral("ItemCounts"));
    }

    void sinceYouWatchedFromItsCache()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        // The list is stored under the row's id; the pager looks it up by that id, so the two must
        // match exactly.
        h.rows->setRecommendationList(QStringLiteral("sinceYouWatched2"), pagingItems(40, QStringLiteral("rec")));
        const HomeRow row = pagingRow(QStringLiteral("sinceYouWatched2"), HomeRowType::latestMedia, 15, 40);
        h.clearRequests();
        auto page = h.await(h.rows->paging().loadMore(15, row, QStringLiteral("srv")));
        // The next 15 recommendations come out of the stored 40 without a request, which makes 30
        // with those held.
        QCOMPARE(page.first.size(), std::size_t(30));
        QCOMPARE(page.second, qint64(40));
        QCOMPARE(h.server.http().requests().size(), 0);
        // Once the cache is cleared the same row can no longer grow and keeps its 15 items,
        // although its total still says 40.
        h.rows->clearRecommendationCache();
        page = h.await(h.rows->paging().loadMore(15, row, QStringLiteral("srv")));
        QCOMPARE(page.first.size(), std::size_t(15));
    }

    void audioPlaylistPage()
    {
        RowsHarness h(FakeFlavour::emby);
        // One playlist holds audio and the other video, and the second has to be left out of this
        // row.
        h.answer(QStringLiteral("items"),
                 listOf(json::array({item(QStringLiteral("songs"), QStringLiteral("Playlist"), {{"MediaType", "Audio"}, {"ChildCount", 3}}),
                                     item(QStringLiteral("films"), QStringLiteral("Playlist"), {{"MediaType", "Video"}, {"ChildCount", 3}})}),
                        33));
        // The contents asked for by playlist id agree with each playlist's own MediaType, so the
        // outcome is the same whichever of the two is looked at.
        h.answer(QStringLiteral("playlistItems"), RowsHarness::Answer([](const FakeRequest &r) {
            const bool songs = r.path.contains(QLatin1String("/songs/"));
            return FakeResponse::json(listOf(json::array({item(QStringLiteral("x"), songs ? QStringLiteral("Audio") : QStringLiteral("Movie"),
                                                               {{"MediaType", songs ? "Audio" : "Video"}})}), 1));
        }));
        const auto page = h.await(h.rows->paging().loadMore(16, pagingRow(QStringLiteral("audioPlaylists"), HomeRowType::audioPlaylists, 16, 40),
                                                   QStringLiteral("srv")));
        QCOMPARE(page.first.back().id(), QStringLiteral("songs"));
        // Only "songs" is added to the 16 held. The total stays the server's 33, although one
        // playlist of the page was dropped.
        QCOMPARE(page.first.size(), std::size_t(17));
        QCOMPARE(page.second, qint64(33));
        // As with the genres, the start is rounded up to a whole page: 16 items held give 30, not
        // 16.
        QCOMPARE(query(h.requests(QStringLiteral("/Items$")).first(), QStringLiteral("StartIndex")), QStringLiteral("30"));
    }

    void refusedLibraryStopsPaging()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        h.answer(QStringLiteral("items"), RowsHarness::Answer([](const FakeRequest &) { return FakeResponse::text("no", 401); }));
        // This call has to come first: its 401 reaches the caller and also marks lib1 as refused,
        // which the rest of the test builds on.
        QVERIFY_THROWS_EXCEPTION(HttpClientException, h.await(h.rows->libraries().loadLibraryLastPlayed(QStringLiteral("lib1"), QStringLiteral("srv"), {})));
        h.clearRequests();
        const auto page = h.await(h.rows->paging().loadMore(15, pagingRow(QStringLiteral("lastPlayed_lib1"), HomeRowType::latestMedia, 15, 60),
                                                   QStringLiteral("srv")));
        // A total of 0 ends the paging, while the items already shown stay. Both come without a
        // request, since lib1 is known from the row id alone.
        QCOMPARE(page.second, qint64(0));
        QCOMPARE(page.first.size(), std::size_t(15));
        QCOMPARE(h.server.http().requests().size(), 0);
    }
};

// These loaders return a whole HomeRow, with an id made of a row name and the library, such as
// "favorites_lib". The pager later takes such ids apart again, so the two formats must stay in
// step.
class TestLibraryRows : public QObject {
    Q_OBJECT

private slots:
    // Book rows that come back empty ask once more without types, without folders.
    void bookFallback_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("requests");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "favourites of books")) << f << "favorites" << QStringList{"Book", "AudioBook"} << QStringList{"b", "ab"} << 2;
            // Music does not get the second query: the row stays empty after one request.
            QTest::newRow(qPrintable(n + "favourites of audio")) << f << "favorites" << QStringList{"Audio"} << QStringList{} << 1;
            // The second answer also holds an audio book, but only "Book" was asked for, so the
            // loader narrows the untyped answer to the wanted types.
            QTest::newRow(qPrintable(n + "last played books")) << f << "lastPlayed" << QStringList{"Book"} << QStringList{"b"} << 2;
            QTest::newRow(qPrintable(n + "books by type")) << f << "byType" << QStringList{"Book"} << QStringList{"b"} << 2;
        });
    }
    void bookFallback()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, row);
        QFETCH(QStringList, types);
        QFETCH(QStringList, expected);
        QFETCH(int, requests);
        RowsHarness h(flavour);
        // Answers nothing while a type filter is sent and a mixed list without one, so items can
        // only come from the second query. The fake does not apply the excluded types either: the
        // folder "f" is still sent, and the loader has to remove it itself.
        h.answer(QStringLiteral("items"), RowsHarness::Answer([](const FakeRequest &r) {
            if (r.queryValue(QStringLiteral("IncludeItemTypes")))
                return FakeResponse::json(listOf(json::array(), 0));
            return FakeResponse::json(listOf(json::array({item(QStringLiteral("f"), QStringLiteral("Folder")),
                                                          item(QStringLiteral("b"), QStringLiteral("Book")),
                                                          item(QStringLiteral("ab"), QStringLiteral("AudioBook"))}),
                                             3));
        }));
        HomeRow loaded;
        QString id;
        if (row == QLatin1String("favorites")) {
            loaded = h.await(h.rows->libraries().loadLibraryFavorites(QStringLiteral("lib"), QStringLiteral("srv"), types));
            id = QStringLiteral("favorites_lib");
        } else if (row == QLatin1String("lastPlayed")) {
            loaded = h.await(h.rows->libraries().loadLibraryLastPlayed(QStringLiteral("lib"), QStringLiteral("srv"), types));
            id = QStringLiteral("lastPlayed_lib");
        } else {
            loaded = h.await(h.rows->libraries().loadLibraryItemsByType(QStringLiteral("lib"), QStringLiteral("srv"), types,
                                                            QStringLiteral("SortName"), QStringLiteral("Books")));
            // The id is built from the item type in lower case, so "Book" gives "book_lib". The
            // title passed in has no part in it.
            id = QStringLiteral("book_lib");
        }
        QCOMPARE(loaded.id, id);
        QCOMPARE(loaded.rowType, HomeRowType::latestMedia);
        QCOMPARE(ids(loaded.items), expected);
        // The total counts the items that are left, 1 or 2, and not the 3 the server reported
        // before filtering.
        QCOMPARE(loaded.totalCount, qint64(expected.size()));
        const QList<FakeRequest> sent = h.requests(QStringLiteral("/Items$"));
        QCOMPARE(int(sent.size()), requests);
        if (requests == 2)
            QCOMPARE(query(sent.last(), QStringLiteral("ExcludeItemTypes")), QStringLiteral("Folder,CollectionFolder,UserView"));
    }

    void albumArtistsAndAuthors_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        forBothFlavours([](FakeFlavour f, const QString &n) { QTest::newRow(qPrintable(n.trimmed())) << f; });
    }
    void albumArtistsAndAuthors()
    {
        QFETCH(FakeFlavour, flavour);
        RowsHarness h(flavour);
        const HomeRow artists = h.await(h.rows->libraries().loadLibraryItemsByType(QStringLiteral("lib"), QStringLiteral("srv"),
                                                                       {QStringLiteral("AlbumArtist")}, QStringLiteral("SortName"),
                                                                       QStringLiteral("Album Artists")));
        QCOMPARE(artists.id, QStringLiteral("albumartist_lib"));
        QCOMPARE(h.count(QStringLiteral("/Artists/AlbumArtists$")), 1); // an empty answer is not retried
        // Album artists are asked for on their own route; a generic item query would show up here.
        QCOMPARE(h.count(QStringLiteral("/Items$")), 0);

        // No count is given, so the fault stays in place and a retry would fail as well. The end
        // anchor leaves the album artist route out of it.
        h.server.http().addFault("GET", QStringLiteral("/Artists$"), FakeResponse::text("down", 500));
        const HomeRow authors = h.await(h.rows->libraries().loadBookAuthors(QStringLiteral("lib"), QStringLiteral("srv")));
        QCOMPARE(authors.id, QStringLiteral("bookAuthors_lib"));
        QCOMPARE(authors.rowType, HomeRowType::audioArtists);
        QCOMPARE(authors.title, QStringLiteral("Authors"));
        // The loader turns the failure into an empty row that still has its id and title. The
        // other loaders tested here let such an error through to the caller, as
        // refusedLibraryStopsPaging shows.
        QVERIFY(authors.items.empty());
    }

    void booksInProgress_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("resumable");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<qint64>("total");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // Typed item query delivers: three books, and no further fallback is needed.
            QTest::newRow(qPrintable(n + "resumable books")) << f << true << QStringList{"r1", "r2", "r3"} << qint64(3);
            // The typed query is empty too, so the items come from a query without types.
            QTest::newRow(qPrintable(n + "folder-free fallback")) << f << false << QStringList{"ab1", "ab2"} << qint64(2);
        });
    }
    void booksInProgress()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, resumable);
        QFETCH(QStringList, expected);
        QFETCH(qint64, total);
        RowsHarness h(flavour);
        // The resume route answers with nothing, which leaves the item queries as the only source
        // of books.
        h.answer(QStringLiteral("resume"), listOf(json::array(), 0));
        h.answer(QStringLiteral("items"), RowsHarness::Answer([resumable](const FakeRequest &r) {
            // The presence of a type filter tells the two item queries apart, and the flag decides
            // whether the typed one finds anything.
            if (r.queryValue(QStringLiteral("IncludeItemTypes"))) {
                json list = json::array();
                if (resumable)
                    for (const char *id : {"r1", "r2", "r3"})
                        list.push_back(item(QString::fromLatin1(id), QStringLiteral("Book")));
                return FakeResponse::json(listOf(list, qint64(list.size())));
            }
            // The film lies between the two audio books, so the test sees both that it is removed
            // and that the order of the rest is kept. The 30 reported here must give way to the 2
            // that remain.
            return FakeResponse::json(listOf(json::array({item(QStringLiteral("ab1"), QStringLiteral("AudioBook")),
                                                          item(QStringLiteral("m"), QStringLiteral("Movie")),
                                                          item(QStringLiteral("ab2"), QStringLiteral("AudioBook"))}),
                                             30));
        }));
        const HomeRow row = h.await(h.rows->libraries().loadBookResume(QStringLiteral("lib"), QStringLiteral("srv"),
                                                           {QStringLiteral("Book"), QStringLiteral("AudioBook")},
                                                           QStringLiteral("Continue Reading")));
        QCOMPARE(row.id, QStringLiteral("bookResume_lib"));
        QCOMPARE(row.rowType, HomeRowType::resume);
        QCOMPARE(ids(row.items), expected);
        QCOMPARE(row.totalCount, total);
        // The first item query asks for started items only. The check takes the first request
        // because the fallback may follow it.
        QCOMPARE(query(h.requests(QStringLiteral("/Items$")).first(), QStringLiteral("Filters")), QStringLiteral("IsResumable"));
    }
};

// Genre rows take two steps, the genre list and then one item query per genre for count and
// pictures. Studio rows search the studio list page by page for the chosen ones.
class TestGenreStudioRows : public QObject {
    Q_OBJECT

private slots:
    void genres_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QStringList>("filter");
        QTest::addColumn<QString>("types");
        QTest::addColumn<int>("zeroCounts");
        QTest::addColumn<qint64>("total");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // An empty filter stands for four default types. With no genre dropped the row reports
            // 100, neither the 90 of the server nor the 15 it holds, so paging stays open.
            QTest::newRow(qPrintable(n + "no filter, all kept")) << f << QStringList{} << "Movie,Series,Audio,MusicAlbum" << 0 << qint64(100);
            // The filter is trimmed, "Series" counts once and "Book" is left out. The result
            // starts with "Movie" although "Series" came first, so the order does not follow the
            // input. With three genres dropped the total is the 12 kept, and the row does not page
            // on.
            QTest::newRow(qPrintable(n + "trimmed and repeated, 3 dropped")) << f << QStringList{"Series", " Movie ", "Series", "Book"} << "Movie,Series" << 3 << qint64(12);
        });
    }
    void genres()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QStringList, filter);
        QFETCH(QString, types);
        QFETCH(int, zeroCounts);
        QFETCH(qint64, total);
        RowsHarness h(flavour);
        json genres = json::array();
        for (int i = 0; i < 15; ++i) {
            // A genre goes only when its counts are there and are zero.
            json counts = i < zeroCounts ? json{{"MovieCount", 0}, {"SeriesCount", 0}} : json{{"MovieCount", 2}};
            // The last genre carries no counts, which must not be read as zero: it is kept and its
            // item query supplies the number.
            if (i == 14)
                counts = json::object(); // no counts at all: asked for
            genres.push_back(genreRecord(QStringLiteral("g%1").arg(i), counts));
        }
        h.answer(QStringLiteral("genres"), listOf(genres, 90));
        // Names the item after the genre it was asked for, so a picture attached to the wrong
        // genre would show in the checks below.
        h.answer(QStringLiteral("items"), RowsHarness::Answer([](const FakeRequest &r) {
            const QString genre = r.queryValue(QStringLiteral("GenreIds")).value_or(QString());
            return FakeResponse::json(listOf(json::array({item(genre + QStringLiteral("-rep"), QStringLiteral("Movie"),
                                                               {{"ImageTags", {{"Primary", "p"}, {"Thumb", "t"}}},
                                                                {"BackdropImageTags", {"b1"}}})}),
                                             7));
        }));
        const HomeRow row = h.await(h.rows->paging().loadGenres(QStringLiteral("srv"), filter));
        QCOMPARE(row.id, QStringLiteral("genres"));
        QCOMPARE(row.title, QStringLiteral("Genres"));
        QCOMPARE(row.totalCount, total);
        QCOMPARE(int(row.items.size()), 15 - zeroCounts);
        // With three genres dropped the first one left is g3, so the list keeps the order of the
        // server.
        QCOMPARE(row.items.front().id(), QStringLiteral("g%1").arg(zeroCounts));
        const Json &card = row.items.front().rawData();
        // The count comes from the total of the item query, 7, and replaces the 2 that the genre
        // record claimed.
        QCOMPARE(card["ChildCount"].get<int>(), 7);
        QCOMPARE(jsonread::str(card, "PrimaryImageItemId"), QStringLiteral("g%1-rep").arg(zeroCounts));
        QCOMPARE(jsonread::str(card, "ParentThumbImageTag"), QStringLiteral("t"));
        QCOMPARE(query(h.requests(QStringLiteral("/Genres$")).first(), QStringLiteral("IncludeItemTypes")), types);
        // One item query per kept genre, never for the zero-count ones.
        const QList<FakeRequest> sent = h.requests(QStringLiteral("/Items$"));
        QCOMPARE(int(sent.size()), 15 - zeroCounts);
        // Several item queries may be under way at once, so which one arrives first is not fixed.
        // That does no harm, because these parameters are the same for every genre.
        QCOMPARE(query(sent.first(), QStringLiteral("SortBy")), QStringLiteral("Random"));
        QCOMPARE(query(sent.first(), QStringLiteral("ExcludeItemTypes")), QStringLiteral("Episode"));
        QCOMPARE(query(sent.first(), QStringLiteral("Limit")), QStringLiteral("10"));
    }

    void genresDropEmptyAndFailedEnrichment()
    {
        RowsHarness h(FakeFlavour::emby);
        // None of the four records has counts, so each one needs its item query before the loader
        // can decide about it.
        h.answer(QStringLiteral("genres"), listOf(json::array({genreRecord(QStringLiteral("a")), genreRecord(QStringLiteral("empty")),
                                                               genreRecord(QStringLiteral("broken")), genreRecord(QStringLiteral("z"))}),
                                                  4));
        h.answer(QStringLiteral("items"), RowsHarness::Answer([](const FakeRequest &r) {
            const QString genre = r.queryValue(QStringLiteral("GenreIds")).value_or(QString());
            if (genre == QLatin1String("empty"))
                return FakeResponse::json(listOf(json::array(), 0));
            if (genre == QLatin1String("broken"))
                return FakeResponse::text("no", 404);
            return FakeResponse::json(listOf(json::array({item(genre + QStringLiteral("1")), item(genre + QStringLiteral("2"))}), 2));
        }));
        // "empty" goes because its query finds nothing, and "broken" because its query fails. One
        // failed query must not bring down the row or disturb the order of the others, so "a" and
        // "z" remain and the total is 2.
        const HomeRow row = h.await(h.rows->paging().loadGenres(QStringLiteral("srv"), {QStringLiteral("Movie")}));
        QCOMPARE(ids(row.items), (QStringList{"a", "z"}));
        QCOMPARE(row.totalCount, qint64(2));
    }

    void genresRetry_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("fails");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // A 400 is retried here as well as a 5xx, since a server may reject the requested
            // field itself. Only the 404 counts as final.
            QTest::newRow(qPrintable(n + "400 retried without fields")) << f << 400 << 2 << false;
            QTest::newRow(qPrintable(n + "503 retried without fields")) << f << 503 << 2 << false;
            QTest::newRow(qPrintable(n + "404 fails")) << f << 404 << 1 << true;
        });
    }
    void genresRetry()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(int, status);
        QFETCH(int, requests);
        QFETCH(bool, fails);
        RowsHarness h(flavour);
        // The count of 1 lets the second request through to the fake's own route, so the retried
        // rows can succeed.
        h.server.http().addFault("GET", QStringLiteral("/Genres$"), FakeResponse::text("bad", status), 1);
        // Started rather than awaited, because the 404 row is expected to end in an error that is
        // examined afterwards.
        auto result = start(h.rows->paging().loadGenres(QStringLiteral("srv"), {}));
        QTRY_VERIFY(result->done);
        QCOMPARE(bool(result->error), fails);
        const QList<FakeRequest> sent = h.requests(QStringLiteral("/Genres$"));
        QCOMPARE(int(sent.size()), requests);
        // Unlike the item queries, which fall back to a shorter list, this retry leaves the
        // parameter out altogether.
        if (requests == 2)
            QCOMPARE(query(sent.last(), QStringLiteral("Fields")), QStringLiteral("<none>"));
    }

    void refusedParentGenresAnswerEmpty()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        h.server.http().addFault("GET", QStringLiteral("/Genres$"), FakeResponse::text("forbidden", 403));
        // Both halves are needed: the refusal must reach the caller once, and it must be recorded
        // for the parent "books".
        QVERIFY_THROWS_EXCEPTION(HttpClientException, h.await(h.rows->paging().loadGenres(QStringLiteral("srv"), {}, QStringLiteral("books"))));
        h.clearRequests();
        // The fault is still active, so any request made here would throw. An empty row therefore
        // shows that the recorded refusal was used.
        const HomeRow row = h.await(h.rows->paging().loadGenres(QStringLiteral("srv"), {}, QStringLiteral("books")));
        QVERIFY(row.items.empty());
        QCOMPARE(row.totalCount, qint64(0));
        QCOMPARE(h.server.http().requests().size(), 0);
    }

    // Enrichment runs at most six genres at a time: with every answer held,
    // the seventh query starts only when one is released.
    void genreEnrichmentBounded()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        auto adapter = std::make_shared<FakeHttpAdapter>();
        // The genre list is answered at once and every other request is held, so the held ones are
        // exactly the item queries.
        adapter->setHandler([](const RequestOptions &options) {
            if (options.path.endsWith(QLatin1String("/Genres"))) {
                json genres = json::array();
                for (int i = 0; i < 10; ++i)
                    genres.push_back(genreRecord(QStringLiteral("g%1").arg(i)));
                return FakeHttpAdapter::json(listOf(genres, 10));
            }
            FakeHttpAdapter::Reply reply = FakeHttpAdapter::json(listOf(json::array({item(QStringLiteral("i"))}), 1));
            reply.hold = true;
            return reply;
        });
        // Installed after the harness is set up, so the adapter sees only the requests of this
        // test. The cast reaches the HTTP client through the base class.
        static_cast<ServerClientBase &>(*h.client).http().setAdapter(adapter);
        auto result = start(h.rows->paging().loadGenres(QStringLiteral("srv"), {}));
        for (int released = 0; released < 10; ++released) {
            // At first 6 are held. After 4 releases all 10 have been started and 6 still wait;
            // from then on the number falls by one each round, down to 1.
            QTRY_COMPARE(adapter->heldCount(), std::min(6, 10 - released));
            // One is taken off for the genre list. The rest must equal those released plus those
            // waiting, for example 2 + 6 = 8, so a seventh query running at the same time would be
            // noticed.
            QCOMPARE(int(adapter->requests().size()) - 1, released + std::min(6, 10 - released));
            adapter->release();
        }
        QTRY_VERIFY(result->done);
        QVERIFY(!result->error);
        QCOMPARE(result->value->items.size(), std::size_t(10));
    }

    void studios_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("pageOfB"); // 0: B missing
        QTest::addColumn<bool>("shortSecondPage");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("pages");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // Trimming, dropping the blank entry and removing the repeated "A" leave A and B. A is
            // found on the first page but B only on the third, so the search has to go on.
            QTest::newRow(qPrintable(n + "A first page, B third")) << f << " A , ,B,A" << 3 << false << QStringList{"A", "B"} << 3;
            // The second page has 120 of 200 entries and is therefore the last. B is never reached
            // and is left out without an error.
            QTest::newRow(qPrintable(n + "short second page")) << f << "B,A" << 3 << true << QStringList{"A"} << 2;
            // With no choice made there is nothing to search for: one small request, and its
            // studios are taken as they come.
            QTest::newRow(qPrintable(n + "none chosen")) << f << "" << 0 << false << QStringList{"s0", "s1"} << 1;
        });
    }
    void studios()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, chosen);
        QFETCH(int, pageOfB);
        QFETCH(bool, shortSecondPage);
        QFETCH(QStringList, expected);
        QFETCH(int, pages);
        RowsHarness h(flavour);
        h.answer(QStringLiteral("studios"), RowsHarness::Answer([=](const FakeRequest &r) {
            const int startIndex = r.queryValue(QStringLiteral("StartIndex")).value_or("0").toInt();
            const int limit = r.queryValue(QStringLiteral("Limit")).value_or("0").toInt();
            // Pages have 200 entries, so a start of 400 gives 400 / 200 + 1 = 3.
            const int page = startIndex / 200 + 1;
            int size = limit;
            // A limit of 15 marks the request made when nothing is chosen; it gets two studios.
            if (limit == 15)
                size = 2;
            else if (page == 2 && shortSecondPage)
                size = 120;
            json list = json::array();
            for (int i = 0; i < size; ++i) {
                QString id = QStringLiteral("s%1").arg(startIndex + i);
                // A is planted only in full-size pages, so that it cannot turn up in the row
                // without a choice.
                if (page == 1 && i == 5 && limit == 200)
                    id = QStringLiteral("A");
                if (page == pageOfB && i == 7)
                    id = QStringLiteral("B");
                list.push_back(item(id, QStringLiteral("Studio")));
            }
            // The total is 900 in each answer, even after the short page. A search that trusted it
            // would ask for a third page there, so the page's length has to decide.
            return FakeResponse::json(listOf(list, 900));
        }));
        const HomeRow row = h.await(h.rows->paging().loadStudios(QStringLiteral("srv"), chosen, QStringLiteral("SortName"),
                                                        QStringLiteral("Ascending"), QStringLiteral("Studios")));
        QCOMPARE(ids(row.items), expected);
        // Counts the studios in the row, not the 900 on the server, so nothing invites further
        // paging.
        QCOMPARE(row.totalCount, qint64(expected.size()));
        QCOMPARE(row.id, QStringLiteral("studios"));
        const QList<FakeRequest> sent = h.requests(QStringLiteral("/Studios$"));
        // With A and B both found the search ends after three pages, although the total would
        // allow five.
        QCOMPARE(int(sent.size()), pages);
        QCOMPARE(query(sent.first(), QStringLiteral("Limit")), chosen.isEmpty() ? QStringLiteral("15") : QStringLiteral("200"));
        QCOMPARE(query(sent.last(), QStringLiteral("StartIndex")), QString::number((pages - 1) * 200));
    }
};

// Two sources decide which libraries count: the folders the user's policy permits and those the
// user has hidden in the home configuration. An empty optional means "no restriction" and is not
// the same as an empty list.
class TestLibraryScope : public QObject {
    Q_OBJECT

private slots:
    void scope_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("policy"); // JSON of the policy's folder keys
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("itemTypes");
        QTest::addColumn<QStringList>("retained"); // retainPermitted of [B, A, C]
        QTest::addColumn<QStringList>("visible");  // "<none>" for none
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // Everything is permitted, so all three ids stay in the order given. For films, B is
            // out as a series library and C because it is hidden; Plain stays, as a library
            // without a collection type fits any of these searches.
            QTest::newRow(qPrintable(n + "all folders")) << f << R"({"EnableAllFolders": true})" << QStringList{"C"}
                                                         << QStringList{"Movie"} << QStringList{"B", "A", "C"} << QStringList{"A", "Plain"};
            // The blocked list wins over the enabled one, so B goes, and the empty id is ignored.
            // A is a film library and still remains for "Audio", so that type does not rule it
            // out.
            QTest::newRow(qPrintable(n + "A and B, B blocked")) << f << R"({"EnableAllFolders": false, "EnabledFolders": ["A", "B", ""], "BlockedMediaFolders": ["B"]})"
                                                                << QStringList{"C"} << QStringList{"Audio"} << QStringList{"A"} << QStringList{"A"};
            // An empty list of enabled folders is read as no restriction, not as access to
            // nothing, so all three ids are retained.
            QTest::newRow(qPrintable(n + "no folder enabled")) << f << R"({"EnableAllFolders": false, "EnabledFolders": []})"
                                                               << QStringList{"C"} << QStringList{"Series"} << QStringList{"B", "A", "C"} << QStringList{"B", "Plain"};
            // With nothing hidden there is no list of visible libraries at all, even though the
            // policy permits only A.
            QTest::newRow(qPrintable(n + "nothing hidden")) << f << R"({"EnableAllFolders": false, "EnabledFolders": ["A"]})"
                                                            << QStringList{} << QStringList{"Movie"} << QStringList{"A"} << QStringList{"<none>"};
            // B is permitted but does not fit films, so nothing is left. The answer is then no
            // list rather than an empty one.
            QTest::newRow(qPrintable(n + "everything filtered")) << f << R"({"EnableAllFolders": false, "EnabledFolders": ["B"]})"
                                                                 << QStringList{"C"} << QStringList{"Movie"} << QStringList{"B"} << QStringList{"<none>"};
        });
    }
    void scope()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, policy);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, itemTypes);
        QFETCH(QStringList, retained);
        QFETCH(QStringList, visible);
        RowsHarness h(flavour, true);
        const json policyJson = json::parse(policy.toStdString());
        const QString userId = h.server.demoUserId();
        json excludes = json::array();
        for (const QString &id : hidden)
            excludes.push_back(id.toStdString());
        // Serves the same user under both routes, so the test does not depend on whether the
        // client asks for the current user or by id.
        auto userRoute = [policyJson, userId, excludes](const FakeRequest &) {
            return FakeResponse::json(json{{"Id", userId.toStdString()}, {"Name", "demo"}, {"Policy", policyJson},
                                           {"Configuration", {{"MyMediaExcludes", excludes}}}});
        };
        h.server.http().route("GET", QStringLiteral("/Users/Me"), userRoute);
        // The two fakes name the path placeholder differently, and the route has to be given as
        // each one writes it.
        h.server.http().route("GET", flavour == FakeFlavour::emby ? QStringLiteral("/Users/{Id}") : QStringLiteral("/Users/{userId}"), userRoute);
        auto view = [](const char *id, const char *type) {
            return json{{"Id", id}, {"Name", id}, {"CollectionType", type}, {"Type", "CollectionFolder"}};
        };
        h.answer(QStringLiteral("views"), listOf(json::array({view("A", "movies"), view("B", "tvshows"), view("C", "movies"),
                                                              view("Plain", "")}),
                                                 4));
        // The argument is deliberately not in alphabetical or server order, so a result that had
        // been sorted would fail.
        QCOMPARE(h.await(h.scope->retainPermitted({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")})), retained);
        const auto ids = h.await(h.scope->visibleLibraryIds(itemTypes));
        // The marker makes an absent list comparable and keeps it distinct from an empty one.
        QCOMPARE(ids ? *ids : QStringList{QStringLiteral("<none>")}, visible);
        // The policy is asked once per instance: a server that fails now changes nothing.
        const auto permitted = h.await(h.scope->permittedLibraryIds());
        // The anchors allow exactly one segment after /Users/, which covers both user routes and
        // leaves longer paths under it working.
        h.server.http().addFault("GET", QStringLiteral("^/Users/[^/]+$"), FakeResponse::text("down", 500));
        QCOMPARE(h.await(h.scope->permittedLibraryIds()), permitted);
        h.server.http().clearFaults();
    }

    // A policy that cannot be read must not hide the user's libraries, so the failure counts as no
    // restriction.
    void failedPolicyPermitsAll()
    {
        RowsHarness h(FakeFlavour::emby, true);
        h.server.http().addFault("GET", QStringLiteral("^/Users/[^/]+$"), FakeResponse::text("down", 500));
        QVERIFY(!h.await(h.scope->permittedLibraryIds()));
        h.server.http().clearFaults();
        QVERIFY(!h.await(h.scope->permittedLibraryIds()));
        // The id is unknown to the server and is kept all the same: without a restriction the list
        // is passed through and not checked against the existing libraries.
        QCOMPARE(h.await(h.scope->retainPermitted({QStringLiteral("x")})), QStringList{QStringLiteral("x")});
    }
};

// Each class is registered on its own, and a class added to this file needs its own line here. The
// moc include at the end covers all of them.
TARVO_TEST_MAIN(TestRowPaging)
TARVO_TEST_MAIN(TestLibraryRows)
TARVO_TEST_MAIN(TestGenreStudioRows)
TARVO_TEST_MAIN(TestLibraryScope)
#include "test_row_paging.moc"
