// The items sub-interface of both kinds: query building, the Jellyfin
// progress and search requests, list shapes, the genre cache, extras and
// segments, edits with fallback forms, and filter values.
#include "fakes/fake_http_adapter.h"
#include "client_fixture.h"

#include "server_core/api/items_api.h"
#include "server_core/common_apis.h"
#include "server_core/errors.h"
#include "server_core/models/query_filter_values.h"

#include "fakes/await_task.h"

#include "request_probe.h"
#include "test_registry.h"
#include <QUrlQuery>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using tarvo::test::awaitTask;
using nlohmann::json;

namespace {



// Gives tasks that were started but not awaited a chance to run, so a test can look at the
// requests they have sent so far. Handling one event can post another, hence five passes; each
// stops when the queue is empty or after about 5 ms.
void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

// The slots share no state: each builds its own ClientFixture, calls the API through awaitTask and
// then checks the last recorded request, the number of requests or the returned JSON. The handler
// given to the fake adapter decides the answer and stays in force until another setHandler call,
// so within a slot the order of handler changes and calls matters. QStringList comparisons of the
// query keys also check their order and letter case.
class TestItems : public QObject {
    Q_OBJECT

private slots:
    // Covers how an ItemsQuery becomes a path and query string. A default query adds no keys at
    // all, so any key seen later comes from a field the test has set.
    void getItemsQueries()
    {
        auto j = ClientFixture::make(J);
        awaitTask(j.client->itemsApi().getItems({}));
        QCOMPARE(path(j.last()), QStringLiteral("/Users/u1/Items"));
        QVERIFY(j.last().query.isEmpty());

        // The last argument false gives a client without a user. serverWide makes the call work
        // anyway by using /Items, where the user-bound form would need an id in the path;
        // serverWide itself adds no key.
        auto anonymous = ClientFixture::make(J, QStringLiteral("http://127.0.0.1:8096"), false);
        ItemsQuery wide;
        wide.serverWide = true;
        wide.parentId = "p";
        wide.limit = 1;
        awaitTask(anonymous.client->itemsApi().getItems(wide));
        QCOMPARE(path(anonymous.last()), QStringLiteral("/Items"));
        QCOMPARE(keys(anonymous.last()), (QStringList{"ParentId", "Limit"}));

        // Empty lists are not treated alike: ids sends an empty Ids value, while genres is left
        // out. Ratings and tags are joined with a pipe, since a value may contain a comma itself:
        // the tags "a, b" and "c" become "a, b|c" and remain two values. Years cannot contain one
        // and are joined with commas.
        ItemsQuery lists;
        lists.ids = QStringList{};
        lists.genres = QStringList{};
        lists.officialRatings = QStringList{"PG", "PG-13"};
        lists.years = QList<int>{1999, 2001};
        lists.tags = QStringList{"a, b", "c"};
        awaitTask(j.client->itemsApi().getItems(lists));
        QCOMPARE(keys(j.last()), (QStringList{"Ids", "OfficialRatings", "Years", "Tags"}));
        QCOMPARE(q(j.last(), "Ids"), QString());
        QCOMPARE(q(j.last(), "OfficialRatings"), QStringLiteral("PG|PG-13"));
        QCOMPARE(q(j.last(), "Years"), QStringLiteral("1999,2001"));
        QCOMPARE(q(j.last(), "Tags"), QStringLiteral("a, b|c"));

        // The same field has a different spelling on each kind, IsHd on Jellyfin and IsHD on Emby.
        // The comparison is case-sensitive, so a shared constant for both would fail here.
        ItemsQuery hd;
        hd.isHd = true;
        awaitTask(j.client->itemsApi().getItems(hd));
        QCOMPARE(keys(j.last()), QStringList{"IsHd"});
        auto e = ClientFixture::make(E);
        awaitTask(e.client->itemsApi().getItems(hd));
        QCOMPARE(keys(e.last()), QStringList{"IsHD"});
    }

    // Only a term with visible characters counts as a search. Two blanks are passed on unchanged
    // but get no special connect timeout, "night" gets 30000 ms on Jellyfin, and the same term on
    // Emby leaves the timeout unset.
    void jellyfinSearchRequest()
    {
        auto j = ClientFixture::make(J);
        ItemsQuery blank;
        blank.searchTerm = "  ";
        awaitTask(j.client->itemsApi().getItems(blank));
        QCOMPARE(q(j.last(), "SearchTerm"), QStringLiteral("  "));
        QVERIFY(!j.last().connectTimeout);
        ItemsQuery words;
        words.searchTerm = "night";
        awaitTask(j.client->itemsApi().getItems(words));
        QCOMPARE(j.last().connectTimeout, std::optional(Milliseconds(30000)));
        auto e = ClientFixture::make(E);
        awaitTask(e.client->itemsApi().getItems(words));
        QVERIFY(!e.last().connectTimeout);
    }

    // The mixed row has a space after the comma and a trailing comma, and both vanish along with
    // ItemCounts. The untouched row keeps its inner space, so a list without ItemCounts must go
    // out exactly as the caller wrote it.
    void embyFieldFilter_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("sent"); // null: no "Fields" key
        QTest::newRow("only ItemCounts") << "ItemCounts" << QString();
        QTest::newRow("mixed") << "PrimaryImageAspectRatio, ItemCounts," << "PrimaryImageAspectRatio";
        QTest::newRow("untouched") << "Overview, Genres" << "Overview, Genres";
    }

    // Whether the key exists is checked apart from its value, because an absent key and an empty
    // one could look the same when read back. If ItemCounts was the sole entry, the key has to
    // disappear instead of being sent empty.
    void embyFieldFilter()
    {
        QFETCH(QString, fields);
        QFETCH(QString, sent);
        auto e = ClientFixture::make(E);
        ItemsQuery query;
        query.fields = fields;
        awaitTask(e.client->itemsApi().getItems(query));
        QCOMPARE(e.last().query.contains(QStringLiteral("Fields")), !sent.isNull());
        if (!sent.isNull())
            QCOMPARE(q(e.last(), "Fields"), sent);
    }

    // Separates two failures: an answer of the wrong shape and a call that cannot be built. The
    // first needs a request, the second must throw before one is sent.
    void failuresOfShape()
    {
        auto j = ClientFixture::make(J);
        // An array is valid JSON, so parsing succeeds and it is the check for an object in
        // getItems that has to raise FormatError.
        j.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json(json::array()); });
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(j.client->itemsApi().getItems({})));
        auto none = ClientFixture::make(E, QStringLiteral("http://127.0.0.1:8096"), false);
        QVERIFY_THROWS_EXCEPTION(StateError, awaitTask(none.client->itemsApi().getItems({})));
        // A count of zero proves that the missing user was noticed before anything reached the
        // adapter.
        QCOMPARE(none.count(), 0);
    }

    // Next-up and resume requests on Jellyfin are partly fixed by the client, so several caller
    // settings are replaced or dropped. The three parts show next-up, audio resume without a user,
    // and resume for a user whose id needs escaping.
    void jellyfinProgressRequests()
    {
        auto j = ClientFixture::make(J);
        // The total of 40 contradicts the empty list on purpose. getNextUp has to return 0, which
        // shows that the server's figure is not passed through.
        j.fake->setHandler([](const RequestOptions &) { return status(200, {{"Items", json::array()}, {"TotalRecordCount", 40}}); });
        // Fields is set to "Overview" but a fixed list is sent, and neither the image types nor
        // the parent id appears among the keys. Of the values set here, only the limit affects the
        // request.
        NextUpQuery next;
        next.limit = 10;
        next.fields = "Overview";
        next.enableImageTypes = "Primary";
        next.parentId = "ignored";
        auto answer = awaitTask(j.client->itemsApi().getNextUp(next));
        QCOMPARE(answer["TotalRecordCount"].get<int>(), 0);
        QCOMPARE(path(j.last()), QStringLiteral("/Shows/NextUp"));
        QCOMPARE(keys(j.last()), (QStringList{"UserId", "Limit", "Fields", "EnableUserData", "EnableTotalRecordCount", "EnableRewatching"}));
        QCOMPARE(q(j.last(), "Fields"), QStringLiteral("ProviderIds,ProductionYear,PrimaryImageAspectRatio"));
        QCOMPARE(q(j.last(), "EnableRewatching"), QStringLiteral("false"));
        QCOMPARE(j.last().receiveTimeout, std::optional(Milliseconds(30000)));
        QCOMPARE(j.last().connectTimeout, std::optional(Milliseconds(30000)));

        // Audio resume keeps the caller's fields and image types, unlike next-up above. Without a
        // user the path is /UserItems/Resume and no UserId key is added, and the server's total of
        // 7 is returned as it came even though the answer has no Items.
        ResumeQuery audio;
        audio.limit = 5;
        audio.mediaTypes = "Audio";
        audio.fields = "Overview";
        audio.enableImageTypes = "Primary";
        auto untouched = ClientFixture::make(J, QStringLiteral("http://127.0.0.1:8096"), false);
        untouched.fake->setHandler([](const RequestOptions &) { return status(200, {{"TotalRecordCount", 7}}); });
        auto audioAnswer = awaitTask(untouched.client->itemsApi().getResumeItems(audio));
        QCOMPARE(audioAnswer["TotalRecordCount"].get<int>(), 7);
        QCOMPARE(path(untouched.last()), QStringLiteral("/UserItems/Resume"));
        QCOMPARE(keys(untouched.last()), (QStringList{"MediaTypes", "Limit", "Fields", "EnableImageTypes"}));

        ResumeQuery books;
        books.limit = 5;
        books.includeItemTypes = QStringList{"Book"};
        // The slash in the id must be encoded as %2F. Left as it is, "u/1" would split into two
        // path segments and address another route. The fully encoded path is compared because a
        // decoded one would hide the difference.
        j.client->setUserId(QStringLiteral("u/1"));
        awaitTask(j.client->itemsApi().getResumeItems(books));
        QCOMPARE(j.last().uri().path(QUrl::FullyEncoded), QStringLiteral("/Users/u%2F1/Items/Resume"));
        // No media type was set, so Video is filled in, even though the requested item type is
        // Book.
        QCOMPARE(q(j.last(), "MediaTypes"), QStringLiteral("Video"));
        QCOMPARE(q(j.last(), "IncludeItemTypes"), QStringLiteral("Book"));
    }

    // Checks which keys Emby gets for the calls behind the home rows and where Jellyfin differs
    // for the same calls.
    void embyHomeRowQueries()
    {
        auto e = ClientFixture::make(E);
        NextUpQuery next;
        next.limit = 5;
        // A cutoff is set but adds no key on Emby: the expected list holds just the user, the
        // limit and LegacyNextUp.
        next.nextUpDateCutoff = QDateTime::currentDateTimeUtc();
        awaitTask(e.client->itemsApi().getNextUp(next));
        QCOMPARE(keys(e.last()), (QStringList{"UserId", "Limit", "LegacyNextUp"}));
        // Naming a series turns LegacyNextUp off; it belongs to the request across all series.
        next.seriesId = "s1";
        awaitTask(e.client->itemsApi().getNextUp(next));
        QVERIFY(!e.last().query.contains(QStringLiteral("LegacyNextUp")));

        // The user id is a query key for episodes on Jellyfin only. A helper adding it for both
        // kinds would break the Emby check.
        awaitTask(e.client->itemsApi().getEpisodes("s1"));
        QVERIFY(!e.last().query.contains(QStringLiteral("UserId")));
        auto j = ClientFixture::make(J);
        awaitTask(j.client->itemsApi().getEpisodes("s1"));
        QCOMPARE(keys(j.last()), QStringList{"UserId"});

        // Emby gets a bare item request, while Jellyfin gets the default field list although the
        // caller named no fields.
        awaitTask(e.client->itemsApi().getItem("i1"));
        QVERIFY(e.last().query.isEmpty());
        awaitTask(j.client->itemsApi().getItem("i1"));
        QCOMPARE(q(j.last(), "Fields"), QString::fromLatin1(ItemsApiBase::kDefaultItemFields));
    }

    // Latest items arrive as a bare array, and callers expect the same shape as other lists. The
    // array is therefore wrapped: three entries become Items with a TotalRecordCount of 3, on both
    // kinds.
    void latestAndRecent()
    {
        for (ServerType type : {J, E}) {
            auto f = ClientFixture::make(type);
            f.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json(json::array({{{"Id", "a"}}, {{"Id", "b"}}, {{"Id", "c"}}})); });
            LatestQuery latest;
            latest.limit = 16;
            auto answer = awaitTask(f.client->itemsApi().getLatestItems(latest));
            QCOMPARE(answer["Items"].size(), std::size_t(3));
            QCOMPARE(answer["TotalRecordCount"].get<int>(), 3);
        }
        auto e = ClientFixture::make(E);
        // This answer carries no array to wrap, so getLatestItems must throw and not report an
        // empty row. The handler remains set for the recently released call further down, which
        // accepts the same answer.
        e.fake->setHandler([](const RequestOptions &) { return status(200); });
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(e.client->itemsApi().getLatestItems(LatestQuery{5})));
        auto j = ClientFixture::make(J);
        // An empty user id counts as no user here: the path is /Items/Latest, without a blank
        // segment where the id would go.
        j.client->setUserId(QStringLiteral(""));
        awaitTask(j.client->itemsApi().getLatestItems(LatestQuery{5}));
        QCOMPARE(path(j.last()), QStringLiteral("/Items/Latest"));

        RecentlyReleasedQuery recent;
        recent.limit = 5;
        awaitTask(e.client->itemsApi().getRecentlyReleasedItems(recent));
        QVERIFY(!e.last().query.contains(QStringLiteral("Recursive")));
        // The trailing Z marks the date as UTC. A local time without an offset would move the
        // cutoff by the time zone difference.
        QVERIFY(q(e.last(), "MaxPremiereDate").endsWith(QLatin1Char('Z')));
    }

    // Follows one cache through its life by counting requests: joining a pending call, age,
    // eviction by number and failure. The counts build on each other, so inserting a call shifts
    // the numbers after it.
    void genresAreCachedOnJellyfin()
    {
        auto j = ClientFixture::make(J);
        j.fake->setHandler([](const RequestOptions &) {
            auto r = status(200, {{"Items", json::array()}});
            // The held reply keeps the first call pending while the second begins. Both tasks must
            // share it, so after the events are drained the adapter has seen one request, not two.
            r.hold = true;
            return r;
        });
        GenresQuery query;
        query.limit = 10;
        query.sortBy = "SortName";
        auto first = j.client->itemsApi().getGenres(query);
        auto second = j.client->itemsApi().getGenres(query);
        drainEvents();
        QCOMPARE(j.count(), 1);
        QCOMPARE(j.last().receiveTimeout, std::optional(Milliseconds(60000)));
        QCOMPARE(j.last().connectTimeout, std::optional(Milliseconds(30000)));
        j.fake->release();
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        // Replaced before the next calls so that replies come at once and the awaited calls below
        // do not depend on another release().
        j.fake->setHandler([](const RequestOptions &) { return status(200, {{"Items", json::array()}}); });

        // At 60 seconds the stored answer is still used and the count stays at 1. Another 61
        // seconds make 121 in total, and the answer is fetched again, giving 2. The fake clock
        // does this without waiting.
        j.clock->advance(std::chrono::seconds(60));
        awaitTask(j.client->itemsApi().getGenres(query));
        QCOMPARE(j.count(), 1);
        j.clock->advance(std::chrono::seconds(61));
        awaitTask(j.client->itemsApi().getGenres(query));
        QCOMPARE(j.count(), 2);

        // Limits 101 to 108 make eight distinct queries, so the limit must be part of the cache
        // key. They add eight requests to the two before, which makes 10. The clock stands still
        // here, so the refetch that follows cannot be due to age.
        for (int i = 1; i <= 8; ++i) {
            GenresQuery other = query;
            other.limit = 100 + i;
            awaitTask(j.client->itemsApi().getGenres(other));
        }
        QCOMPARE(j.count(), 10);
        awaitTask(j.client->itemsApi().getGenres(query)); // evicted by the eight newer queries
        QCOMPARE(j.count(), 11);

        // A failure must not be stored. The call answered with 500 is request 12, and the same
        // query then goes to the server again as request 13 and succeeds.
        GenresQuery failing;
        failing.parentId = "broken";
        j.fake->setHandler([](const RequestOptions &) { return status(500); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(j.client->itemsApi().getGenres(failing)));
        j.fake->setHandler([](const RequestOptions &) { return status(200, {{"Items", json::array()}}); });
        awaitTask(j.client->itemsApi().getGenres(failing));
        QCOMPARE(j.count(), 13);

        // As with genres in an items query, an empty type list is left out instead of being sent
        // as an empty value.
        GenresQuery empty;
        empty.includeItemTypes = QStringList{};
        awaitTask(j.client->itemsApi().getGenres(empty));
        QVERIFY(!j.last().query.contains(QStringLiteral("IncludeItemTypes")));
    }

    // Genres, studios, artists and persons each have their own rules on which caller settings
    // survive, and they differ by kind.
    void facetLists()
    {
        auto e = ClientFixture::make(E);
        GenresQuery genres;
        // The ItemCounts filter of the Emby items request applies to genres as well.
        genres.fields = "ItemCounts,PrimaryImageAspectRatio";
        awaitTask(e.client->itemsApi().getGenres(genres));
        awaitTask(e.client->itemsApi().getGenres(genres));
        QCOMPARE(e.count(), 2); // no cache on Emby
        QCOMPARE(q(e.last(), "Fields"), QStringLiteral("PrimaryImageAspectRatio"));

        auto j = ClientFixture::make(J);
        // Both settings are overridden: recursive goes out as true although the caller said false,
        // and the parent id is dropped.
        StudiosQuery studios;
        studios.recursive = false;
        studios.parentId = "p";
        awaitTask(j.client->itemsApi().getStudios(studios));
        QCOMPARE(keys(j.last()), QStringList{"Recursive"});
        QCOMPARE(q(j.last(), "Recursive"), QStringLiteral("true"));
        ArtistsQuery artists;
        // The caller's field is replaced by a fixed pair, not added to it.
        artists.fields = "Overview";
        awaitTask(j.client->itemsApi().getArtists(artists));
        QCOMPARE(q(j.last(), "Fields"), QStringLiteral("PrimaryImageAspectRatio,SortName"));
        // One query object serves both kinds; only Jellyfin is told to skip the total count.
        PersonsQuery persons{QStringLiteral("Overview"), 5, QStringLiteral("sam")};
        awaitTask(j.client->itemsApi().getPersons(persons));
        QCOMPARE(q(j.last(), "EnableTotalRecordCount"), QStringLiteral("false"));
        awaitTask(e.client->itemsApi().getPersons(persons));
        QVERIFY(!e.last().query.contains(QStringLiteral("EnableTotalRecordCount")));
    }

    // Optional extras mostly degrade to an empty result, but the two kinds do not agree on when.
    // The checks keep those differences apart.
    void extras()
    {
        auto j = ClientFixture::make(J);
        // For an id of this form Jellyfin builds the empty answer itself, with the nested lists a
        // caller expects, and sends nothing. Emby does send a request for the same id.
        auto theme = awaitTask(j.client->itemsApi().getThemeMedia("tmdb:movie:603"));
        QCOMPARE(j.count(), 0);
        QVERIFY(theme["ThemeSongsResult"]["Items"].empty());
        auto e = ClientFixture::make(E);
        awaitTask(e.client->itemsApi().getThemeMedia("tmdb:movie:603"));
        QCOMPARE(e.count(), 1);

        // The fixture is a temporary, which lives until the end of the full expression, so the
        // client outlasts the awaited call. With no user the result is an empty Lyrics list and no
        // StateError.
        auto lyrics = awaitTask(ClientFixture::make(E, QStringLiteral("http://h"), false).client->itemsApi().getLyrics("i1"));
        QVERIFY(lyrics == json({{"Lyrics", json::array()}}));

        // The 3 among the entries is not an object and is skipped, leaving two of three. One bad
        // entry must not spoil the whole list.
        j.fake->setHandler([](const RequestOptions &) { return status(200, {{"Items", {{{"Id", "a"}}, 3, {{"Id", "b"}}}}}); });
        QCOMPARE(awaitTask(j.client->itemsApi().getIntros("i1")).size(), std::size_t(2));

        // With the same status 500, Emby returns empty lists, whereas Jellyfin passes the failure
        // on as an exception.
        j.fake->setHandler([](const RequestOptions &) { return status(500); });
        e.fake->setHandler([](const RequestOptions &) { return status(500); });
        QVERIFY(awaitTask(e.client->itemsApi().getSpecialFeatures("i1")).empty());
        QVERIFY(awaitTask(e.client->itemsApi().getAncestors("i1")).empty());
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(j.client->itemsApi().getSpecialFeatures("i1")));
        j.fake->setHandler([](const RequestOptions &) { return status(200); });
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(j.client->itemsApi().getAncestors("i1")));
    }

    // Each row pairs an item's JSON with the expected segments written as "Type start-end", joined
    // by semicolons. An empty string means that no segment may come out.
    void embySegmentsFromChapters_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("segments");
        // Ticks per second, a tick being 100 ns. The intro end of 90 seconds is thus 900000000
        // ticks.
        const qint64 s = 10'000'000;
        auto ticks = [](qint64 v) { return QString::number(v); };
        // The credits marker gives only a start, so the outro runs to the item's run time: 3000 to
        // 3600 seconds.
        QTest::newRow("intro and credits")
            << QStringLiteral("{\"RunTimeTicks\":%1,\"Chapters\":[{\"StartPositionTicks\":0,\"MarkerType\":\"IntroStart\"},"
                              "{\"StartPositionTicks\":%2,\"MarkerType\":\"IntroEnd\"},{\"StartPositionTicks\":%3,\"MarkerType\":\"CreditsStart\"}]}")
                   .arg(ticks(3600 * s), ticks(90 * s), ticks(3000 * s))
            << QStringLiteral("Intro 0-%1;Outro %2-%3").arg(ticks(90 * s), ticks(3000 * s), ticks(3600 * s));
        // Without an IntroEnd marker the next chapter with a later start ends the intro. The one
        // also at 30 seconds would give an empty segment and is passed over, so the intro ends at
        // 120 seconds. The marker text also shows that blanks and letter case are ignored.
        QTest::newRow("intro end from next chapter")
            << QStringLiteral("{\"Chapters\":[{\"StartPositionTicks\":0},{\"StartPositionTicks\":%1,\"MarkerType\":\" introstart \"},"
                              "{\"StartPositionTicks\":%1},{\"StartPositionTicks\":%2}]}")
                   .arg(ticks(30 * s), ticks(120 * s))
            << QStringLiteral("Intro %1-%2").arg(ticks(30 * s), ticks(120 * s));
        // Markers may be numbers: 1 and 2 act as intro start and end, giving 5-9. The values 4 and
        // -1 yield nothing.
        QTest::newRow("numeric markers") << "{\"Chapters\":[{\"StartPositionTicks\":5,\"MarkerType\":1},{\"StartPositionTicks\":9,\"MarkerType\":2},"
                                            "{\"StartPositionTicks\":1,\"MarkerType\":4},{\"StartPositionTicks\":2,\"MarkerType\":-1}]}"
                                         << "Intro 5-9";
        // This row and the next two cover segments without a usable length: an intro from 9 to 9,
        // credits starting exactly at the run time of 100, and credits with no run time to end at.
        QTest::newRow("end not after start") << "{\"Chapters\":[{\"StartPositionTicks\":9,\"MarkerType\":1},{\"StartPositionTicks\":9,\"MarkerType\":2}]}" << "";
        QTest::newRow("credits at run time") << "{\"RunTimeTicks\":100,\"Chapters\":[{\"StartPositionTicks\":100,\"MarkerType\":3}]}" << "";
        QTest::newRow("no run time") << "{\"Chapters\":[{\"StartPositionTicks\":100,\"MarkerType\":3}]}" << "";
        // Starts at 1 and 3 precede the end at 7. The first one is kept, so the result is 1-7 and
        // not 3-7.
        QTest::newRow("first intro counts") << "{\"Chapters\":[{\"StartPositionTicks\":1,\"MarkerType\":1},{\"StartPositionTicks\":3,\"MarkerType\":1},"
                                               "{\"StartPositionTicks\":7,\"MarkerType\":2}]}"
                                            << "Intro 1-7";
    }

    // Emby segments are derived from the item's chapters, so the request has to ask for that
    // field. The result is flattened into text to compare type, bounds and order in one step.
    void embySegmentsFromChapters()
    {
        QFETCH(QString, item);
        QFETCH(QString, segments);
        auto e = ClientFixture::make(E);
        const json answer = json::parse(item.toStdString());
        e.fake->setHandler([answer](const RequestOptions &) { return FakeHttpAdapter::json(answer); });
        const json result = awaitTask(e.client->itemsApi().getMediaSegments("i1"));
        QCOMPARE(q(e.last(), "Fields"), QStringLiteral("Chapters"));
        QStringList parts;
        for (const auto &seg : result)
            parts << QStringLiteral("%1 %2-%3").arg(QString::fromStdString(seg["Type"].get<std::string>()))
                         .arg(seg["StartTicks"].get<qint64>()).arg(seg["EndTicks"].get<qint64>());
        QCOMPARE(parts.join(QLatin1Char(';')), segments);
        // rfind with position 0 can match only at the start, so this tests the prefix. The guard
        // is needed because indexing an empty constant array is undefined.
        if (!result.empty())
            QCOMPARE(result[0]["Id"].get<std::string>().rfind("emby-", 0), std::size_t(0));
    }

    // Playback should go on without segments, so Emby without a user gives an empty list where
    // getItems would throw. On Jellyfin the entries come from Items, and one with nothing but a
    // type is still returned.
    void segmentsWhenTheItemIsMissing()
    {
        auto e = ClientFixture::make(E, QStringLiteral("http://h"), false);
        QVERIFY(awaitTask(e.client->itemsApi().getMediaSegments("i1")).empty());
        auto j = ClientFixture::make(J);
        j.fake->setHandler([](const RequestOptions &) { return status(200, {{"Items", {{{"Type", "Intro"}}}}}); });
        QCOMPARE(awaitTask(j.client->itemsApi().getMediaSegments("i1")).size(), std::size_t(1));
    }

    // Edits are tried in several request forms, moving on when the server refuses one. The
    // handlers take their statuses from a list, so the list sets both the order of answers and how
    // many tries are expected.
    void collectionForms()
    {
        auto f = ClientFixture::make(J);
        // A 400 leads to the second form, which carries the ids under the lower-case key "ids".
        QList<int> statuses{400, 204};
        f.fake->setHandler([&](const RequestOptions &) { return status(statuses.takeFirst()); });
        awaitTask(f.client->itemsApi().addToCollection("c1", {"a", "b"}));
        QCOMPARE(f.count(), 2);
        QCOMPARE(keys(f.last()), QStringList{"ids"});

        auto g = ClientFixture::make(E);
        // A 500 is not a refusal of the form, so the call throws after one request. Repeating it
        // in another form could apply the edit twice.
        g.fake->setHandler([](const RequestOptions &) { return status(500); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(g.client->itemsApi().addToCollection("c1", {"a"})));
        QCOMPARE(g.count(), 1);

        auto h = ClientFixture::make(E);
        // After two 404 answers the third form moves the ids into the body, as an array under one
        // key and as comma-joined text under the other, and leaves the query empty.
        QList<int> refusals{404, 404, 204};
        h.fake->setHandler([&](const RequestOptions &) { return status(refusals.takeFirst()); });
        awaitTask(h.client->itemsApi().addToCollection("c1", {"a", "b"}));
        QCOMPARE(h.count(), 3);
        QVERIFY(h.last().query.isEmpty());
        QVERIFY(body(h.last()) == json({{"Ids", {"a", "b"}}, {"ids", "a,b"}}));

        auto c = ClientFixture::make(J);
        // A 415 also triggers the next form. Its success has an empty body although the type says
        // JSON, and createCollection must turn that into an empty object instead of a parse error.
        QList<FakeHttpAdapter::Reply> replies{status(415), FakeHttpAdapter::text("", 200, "application/json")};
        c.fake->setHandler([&](const RequestOptions &) { return replies.takeFirst(); });
        auto created = awaitTask(c.client->itemsApi().createCollection("Set"));
        QVERIFY(created == json::object());
        QCOMPARE(c.count(), 2);
        QCOMPARE(keys(c.last()), (QStringList{"name", "Name"}));
        QVERIFY(body(c.last()) == json({{"Name", "Set"}}));
    }

    void playlistEdits()
    {
        auto f = ClientFixture::make(J);
        // Index 0 is a real position, the top of the list, and must appear in the path. A check
        // that takes zero as unset would lose it.
        awaitTask(f.client->itemsApi().movePlaylistItem("pl", "e1", 0));
        QVERIFY(path(f.last()).endsWith(QStringLiteral("/Move/0")));
        awaitTask(f.client->itemsApi().addToPlaylist("pl", {"a", "b", "c"}));
        QCOMPARE(q(f.last(), "Ids"), QStringLiteral("a,b,c"));
        // The ids travel in the query alone; a body would mean that another form was used.
        QVERIFY(!f.last().body);
        f.fake->setHandler([](const RequestOptions &) { return status(200); });
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(f.client->itemsApi().searchRemoteSubtitles("i1", "eng")));
    }

    // Filter values are merged from two requests. The handler tells them apart by the end of the
    // path and gives each a different part of the result.
    void queryFilters()
    {
        auto f = ClientFixture::make(E);
        f.fake->setHandler([](const RequestOptions &o) {
            if (o.uri().path().endsWith(QLatin1String("Filters")))
                return status(200, {{"Years", {2001}}, {"Genres", {"Drama"}}});
            return status(200, {{"Genres", {{{"Name", "Action"}}, {{"Name", "Drama"}}}}, {"Tags", {"t"}},
                                {"SubtitleLanguages", {{{"Value", "eng"}}}}});
        });
        // Both answers have genres, and the one from the Filters path wins: Drama alone, without
        // Action. Years come from that answer too, tags and subtitle languages from the other. The
        // empty type list adds no key.
        auto values = awaitTask(f.client->itemsApi().getQueryFilters(QStringList{}, QStringLiteral("p")));
        QCOMPARE(values.genres, QStringList{"Drama"});
        QCOMPARE(values.years, QList<int>{2001});
        QCOMPARE(values.tags, QStringList{"t"});
        QCOMPARE(values.subtitleLanguages.size(), 1);
        QCOMPARE(f.count(), 2);
        QCOMPARE(keys(f.last()), (QStringList{"UserId", "ParentId"}));

        // When both requests end in 404 the result is empty, so a server lacking them still works.
        // A missing user is different and throws StateError.
        f.fake->setHandler([](const RequestOptions &) { return status(404); });
        QVERIFY(awaitTask(f.client->itemsApi().getQueryFilters(std::nullopt, std::nullopt)).isEmpty());
        auto none = ClientFixture::make(J, QStringLiteral("http://h"), false);
        QVERIFY_THROWS_EXCEPTION(StateError, awaitTask(none.client->itemsApi().getQueryFilters(std::nullopt, std::nullopt)));
    }
};

TARVO_TEST_GUILESS_MAIN(TestItems)
#include "test_items.moc"
