/*
 * Runs the screensaver's content service against a fake signed-in server and checks both the
 * queries it sends and the slides it returns. Each test puts libraries and films on the server,
 * sets preferences, builds the service with a scripted source of random numbers and awaits one
 * loadBatch. The requests recorded by the server then show what was asked for, and the slide names
 * show which items survived. Preferences and faults have to be set before loadBatch. Recorded
 * requests pile up over a test, so their counts cover every batch loaded so far.
 */
#include "data/services/screensaver_content_service.h"

#include "await_task.h"
#include "signed_in_server.h"

#include <QRandomGenerator>
#include <QTest>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using tarvo::test::awaitTask;
using namespace tarvo::test;
using D = tarvo::PreferenceDeclarations;
using json = nlohmann::json;

namespace {

// An empty collectionType leaves the key out altogether, which makes an untyped view;
// viewsByContentType depends on the difference.
json contentLibrary(const QString &id, const QString &collectionType)
{
    json folder = {{"Id", id.toStdString()}, {"Name", ("Library " + id).toStdString()}, {"Type", "CollectionFolder"},
                   {"IsFolder", true}};
    if (!collectionType.isEmpty())
        folder["CollectionType"] = collectionType.toStdString();
    return folder;
}

// The slide's name is the only thing the tests have to recognise an item by, so it is built from
// the id. Every film has a backdrop tag by default, since an item without any backdrop gives no
// slide.
json contentFilm(const QString &id, const QString &parent, json extra = json::object())
{
    json film = {{"Id", id.toStdString()},           {"Name", ("Film " + id).toStdString()},
                 {"Type", "Movie"},                  {"ParentId", parent.toStdString()},
                 {"BackdropImageTags", {"bd-" + id.toStdString()}}};
    // update adds or replaces top-level keys but cannot remove one, which is why slidesOfItems
    // erases BackdropImageTags by hand.
    film.update(extra);
    return film;
}

// Films "<lib>-0".."<lib>-(n-1)" in a library of that id.
json contentLibraryWithFilms(const QString &lib, int n)
{
    // The folder goes first and its films name it as parent. For "lib-a" and n = 2 the array holds
    // lib-a, lib-a-0 and lib-a-1.
    json items = json::array({contentLibrary(lib, QStringLiteral("movies"))});
    for (int i = 0; i < n; ++i)
        items.push_back(contentFilm(lib + QLatin1Char('-') + QString::number(i), lib));
    return items;
}

} // namespace

class ScreensaverContentTest : public QObject {
    Q_OBJECT

    // The first three draws (sort key, order, start) come from the script,
    // the shuffle from a seeded generator.
    static ScreensaverContentService service(SignedInFakeServer &f, QList<quint32> script = {0, 0, 0},
                                             bool withClient = true)
    {
        ScreensaverContentService::Collaborators c;
        // A copy of the shared pointer, so the callback below owns its share of the client and
        // does not refer back to the fixture.
        const std::shared_ptr<MediaServerClient> client = f.client;
        // Leaving the callback unset is how failures() builds a service with no client.
        if (withClient)
            c.client = [client] { return client; };
        c.preferences = f.preferences;
        // The fixed seed gives the same shuffle on every run, so checks on which libraries turn up
        // in a batch do not vary.
        auto seeded = std::make_shared<QRandomGenerator>(42u);
        // Held by pointer because the lambda uses the list up while its captures are const, and
        // because copies of the callback must share one script instead of each starting again.
        auto pending = std::make_shared<QList<quint32>>(std::move(script));
        c.random = [seeded, pending](quint32 bound) {
            // A scripted draw is held below bound as a real one would be: 3 with a bound of 2
            // gives 1. bound must be at least 1, as 0 - 1 wraps round to the largest quint32.
            if (!pending->isEmpty())
                return std::min(pending->takeFirst(), bound - 1);
            return seeded->bounded(bound);
        };
        return ScreensaverContentService(std::move(c));
    }

    // Rebuilds the query of each item listing the server has received. The pattern ends at
    // "/Items", so paths that go on after it, such as those of pictures, are not counted.
    static QList<QUrlQuery> itemQueries(SignedInFakeServer &f)
    {
        QList<QUrlQuery> out;
        for (const FakeRequest &r : f.requests(QStringLiteral("/Items$"), "GET")) {
            QUrlQuery query;
            for (const auto &[key, value] : r.query)
                query.addQueryItem(key, value);
            out << query;
        }
        return out;
    }

    // Only the views a test adds are left.
    static void removeContentFolders(SignedInFakeServer &f)
    {
        // The ids are collected first and removed afterwards, so the library does not change while
        // it is being walked.
        QStringList folders;
        for (const json &item : f.server.library()["Items"]) {
            if (item.value("Type", "") == "CollectionFolder")
                folders << QString::fromStdString(item.value("Id", ""));
        }
        for (const QString &id : std::as_const(folders))
            f.server.removeItem(id);
    }

    // The preference is one comma-separated string. Selected ids take the place of the user's
    // views; an empty string brings the views back.
    static void selectLibraries(SignedInFakeServer &f, const QString &ids)
    {
        awaitTask(f.preferences->set(D::screensaverLibraryIds, ids));
    }

private slots:
    // Each script lists the draws in the order the service makes them: sort key, order, start. {1,
    // 1, 1} means CommunityRating, Ascending and 1 * 30 = 30, and a third draw of 3 gives 90.
    void queryShape_data()
    {
        QTest::addColumn<QList<quint32>>("script");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QString>("sortOrder");
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<QString>("types");
        QTest::newRow("date, descending, 0, both") << QList<quint32>{0, 0, 0} << "both" << "DateCreated" << "Descending" << 0
                                                    << "Movie,Series";
        QTest::newRow("rating, ascending, 30, movies") << QList<quint32>{1, 1, 1} << "movies" << "CommunityRating"
                                                        << "Ascending" << 30 << "Movie";
        QTest::newRow("60, series") << QList<quint32>{0, 1, 2} << "tvshows" << "DateCreated" << "Ascending" << 60
                                     << "Series";
        // A content type the service does not know is treated as both, so the query asks for films
        // and series.
        QTest::newRow("90, other text") << QList<quint32>{1, 0, 3} << "anything" << "CommunityRating" << "Descending" << 90
                                         << "Movie,Series";
    }
    void queryShape()
    {
        QFETCH(QList<quint32>, script);
        QFETCH(QString, contentType);
        QFETCH(QString, sortBy);
        QFETCH(QString, sortOrder);
        QFETCH(int, startIndex);
        QFETCH(QString, types);
        SignedInFakeServer f(FakeFlavour::jellyfin);
        // With 120 films even the largest start used here, 90, still lies inside the library.
        f.server.putItems(contentLibraryWithFilms(QStringLiteral("lib-a"), 120));
        selectLibraries(f, QStringLiteral("lib-a"));
        awaitTask(f.preferences->set(D::screensaverContentType, contentType));
        ScreensaverContentService s = service(f, script);
        awaitTask(s.loadBatch());
        const QList<QUrlQuery> queries = itemQueries(f);
        QVERIFY(!queries.isEmpty());
        // Only the first query carries the drawn start. One that finds nothing may be followed by
        // another at 0, as smallLibraryRetriesAtZero shows.
        const QUrlQuery &q = queries.first();
        QCOMPARE(q.queryItemValue("ParentId"), QStringLiteral("lib-a"));
        QCOMPARE(q.queryItemValue("Limit"), QStringLiteral("60"));
        QCOMPARE(q.queryItemValue("SortBy"), sortBy);
        QCOMPARE(q.queryItemValue("SortOrder"), sortOrder);
        QCOMPARE(q.queryItemValue("StartIndex"), QString::number(startIndex));
        QCOMPARE(q.queryItemValue("IncludeItemTypes"), types);
        QCOMPARE(q.queryItemValue("Recursive"), QStringLiteral("true"));
        QCOMPARE(q.queryItemValue("Fields"), QStringLiteral("ImageTags,BackdropImageTags,OfficialRating,Genres"));
        QCOMPARE(q.queryItemValue("EnableImageTypes"), QStringLiteral("Backdrop,Logo"));
        QCOMPARE(q.queryItemValue("EnableTotalRecordCount"), QStringLiteral("false"));
        // With the rating preferences untouched, the two filters must be absent and not merely
        // empty.
        QVERIFY(!q.hasQueryItem("MaxOfficialRating"));
        QVERIFY(!q.hasQueryItem("HasParentalRating"));
    }

    // The third draw of 3 starts at 90, past the end of 40 films, so the first page is empty. The
    // service must ask again from 0, or a small library would often show nothing.
    void smallLibraryRetriesAtZero()
    {
        SignedInFakeServer f(FakeFlavour::jellyfin);
        f.server.putItems(contentLibraryWithFilms(QStringLiteral("lib-a"), 40));
        selectLibraries(f, QStringLiteral("lib-a"));
        ScreensaverContentService s = service(f, {0, 0, 3});
        const QList<ScreensaverItem> batch = awaitTask(s.loadBatch());
        const QList<QUrlQuery> queries = itemQueries(f);
        QCOMPARE(queries.size(), 2);
        QCOMPARE(queries[0].queryItemValue("StartIndex"), QStringLiteral("90"));
        QCOMPARE(queries[1].queryItemValue("StartIndex"), QStringLiteral("0"));
        QCOMPARE(batch.size(), 40);
    }

    void threeLibrariesGiveOneBatchOfSixty()
    {
        SignedInFakeServer f(FakeFlavour::jellyfin);
        for (const char *lib : {"lib-a", "lib-b", "lib-c"})
            f.server.putItems(contentLibraryWithFilms(QString::fromLatin1(lib), 60));
        // Blanks and empty pieces of the list are dropped.
        selectLibraries(f, QStringLiteral(" lib-a, ,lib-b,,lib-c "));
        ScreensaverContentService s = service(f);
        const QList<ScreensaverItem> batch = awaitTask(s.loadBatch());
        // One query for each named library: the blank and the empty piece of the list must not
        // cause queries of their own.
        QCOMPARE(itemQueries(f).size(), 3);
        QCOMPARE(batch.size(), 60);
        QSet<QString> libraries;
        QSet<QString> names;
        for (const ScreensaverItem &slide : batch) {
            // For "Film lib-a-7" the first section drops "Film" and the second keeps the first two
            // pieces between dashes, which gives "lib-a".
            libraries << slide.name.section(QLatin1Char(' '), 1).section(QLatin1Char('-'), 0, 1);
            names << slide.name;
        }
        // Sixty different names in sixty slides: no film is drawn twice.
        QCOMPARE(names.size(), 60);
        // Cutting to 60 before shuffling could fill the batch from a single library.
        QCOMPARE(libraries.size(), 3); // drawn from the shuffled 180
    }

    // Five films go in and three slides come out. "bare" has no backdrop of its own or from a
    // parent, and "drama-horror" has the excluded genre next to an allowed one, which is enough to
    // drop it.
    void slidesOfItems()
    {
        SignedInFakeServer f(FakeFlavour::jellyfin);
        json items = json::array({contentLibrary(QStringLiteral("lib-a"), QStringLiteral("movies"))});
        items.push_back(contentFilm(QStringLiteral("own"), QStringLiteral("lib-a"),
                                    {{"ImageTags", {{"Logo", "logo-tag"}}}}));
        // Has only a parent's backdrop, so its picture address must be built from the parent's id
        // and tag instead of its own.
        json parentOnly = contentFilm(QStringLiteral("child"), QStringLiteral("lib-a"),
                                      {{"ParentBackdropItemId", "parent-x"}, {"ParentBackdropImageTags", {"pbd"}}});
        parentOnly.erase("BackdropImageTags");
        items.push_back(parentOnly);
        json bare = contentFilm(QStringLiteral("bare"), QStringLiteral("lib-a"));
        bare.erase("BackdropImageTags");
        items.push_back(bare);
        items.push_back(contentFilm(QStringLiteral("drama-horror"), QStringLiteral("lib-a"),
                                    {{"Genres", {"Drama", "Horror"}}}));
        // Genres are compared with case: "horror" does not match the excluded "Horror", so this
        // film stays.
        items.push_back(contentFilm(QStringLiteral("lower-horror"), QStringLiteral("lib-a"), {{"Genres", {"horror"}}}));
        f.server.putItems(items);
        selectLibraries(f, QStringLiteral("lib-a"));
        awaitTask(f.preferences->set(D::screensaverExcludedGenres, QStringLiteral("Horror")));
        ScreensaverContentService s = service(f);
        const QList<ScreensaverItem> batch = awaitTask(s.loadBatch());
        // The batch is shuffled; the map sorts by name, so the keys can be compared with a fixed
        // list.
        QMap<QString, ScreensaverItem> byName;
        for (const ScreensaverItem &slide : batch)
            byName.insert(slide.name, slide);
        QCOMPARE(byName.keys(), QStringList({"Film child", "Film lower-horror", "Film own"}));
        const ScreensaverItem own = byName.value("Film own");
        QVERIFY2(own.backdropUrl.contains("/Items/own/Images/Backdrop"), qPrintable(own.backdropUrl));
        QVERIFY(own.backdropUrl.contains("maxWidth=1920"));
        // logoUrl is optional, so it is tested before it is read; the && stops at an empty one.
        QVERIFY(own.logoUrl && own.logoUrl->contains("/Items/own/Images/Logo") && own.logoUrl->contains("maxWidth=800"));
        const ScreensaverItem child = byName.value("Film child");
        QVERIFY2(child.backdropUrl.contains("/Items/parent-x/Images/Backdrop"), qPrintable(child.backdropUrl));
        QVERIFY(child.backdropUrl.contains("pbd"));
        QVERIFY(!child.logoUrl);
    }

    // The expected names are in sorted order because ratings() sorts what it got. "Film empty" has
    // an empty rating and "Film unrated" has no rating key.
    void ratings_data()
    {
        QTest::addColumn<QString>("maxRating");
        QTest::addColumn<bool>("require");
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("sentMax");
        QTest::addColumn<QStringList>("names");
        const QStringList all{"Film empty", "Film pg", "Film r", "Film unrated"};
        QTest::newRow("any") << "any" << false << "" << "" << all;
        // Even the film rated R comes back, so the service passes the limit on and drops nothing
        // for it by itself.
        QTest::newRow("12") << "12" << false << "" << "12" << all; // the server filters
        // An empty rating counts as none, so both "Film empty" and "Film unrated" go.
        QTest::newRow("require a rating") << "any" << true << "" << "" << QStringList{"Film pg", "Film r"};
        // Blocked ratings are not part of the query; the service takes those items out of the
        // answer. Items without a rating stay.
        QTest::newRow("blocked rating") << "any" << false << "R" << "" << QStringList{"Film empty", "Film pg", "Film unrated"};
    }
    void ratings()
    {
        QFETCH(QString, maxRating);
        QFETCH(bool, require);
        QFETCH(QString, blocked);
        QFETCH(QString, sentMax);
        QFETCH(QStringList, names);
        SignedInFakeServer f(FakeFlavour::jellyfin);
        json items = json::array({contentLibrary(QStringLiteral("lib-a"), QStringLiteral("movies"))});
        items.push_back(contentFilm(QStringLiteral("pg"), QStringLiteral("lib-a"), {{"OfficialRating", "PG"}}));
        items.push_back(contentFilm(QStringLiteral("r"), QStringLiteral("lib-a"), {{"OfficialRating", "R"}}));
        items.push_back(contentFilm(QStringLiteral("empty"), QStringLiteral("lib-a"), {{"OfficialRating", ""}}));
        items.push_back(contentFilm(QStringLiteral("unrated"), QStringLiteral("lib-a")));
        f.server.putItems(items);
        selectLibraries(f, QStringLiteral("lib-a"));
        awaitTask(f.preferences->set(D::screensaverMaxAgeRating, maxRating));
        awaitTask(f.preferences->set(D::screensaverRequireRating, require));
        awaitTask(f.preferences->set(D::blockedParentalRatings, blocked));
        ScreensaverContentService s = service(f);
        const QList<ScreensaverItem> batch = awaitTask(s.loadBatch());
        const QUrlQuery q = itemQueries(f).first();
        // queryItemValue gives an empty string for a missing key too, so the key's presence is
        // checked separately.
        QCOMPARE(q.hasQueryItem("MaxOfficialRating"), !sentMax.isEmpty());
        QCOMPARE(q.queryItemValue("MaxOfficialRating"), sentMax);
        // QString() compares equal to the empty string that a missing key gives, so this row value
        // means the filter was not sent.
        QCOMPARE(q.queryItemValue("HasParentalRating"), require ? QStringLiteral("true") : QString());
        QStringList got;
        for (const ScreensaverItem &slide : batch)
            got << slide.name;
        got.sort();
        QCOMPARE(got, names);
    }

    // The untyped view is asked for with all three settings, as its content is not known. The
    // music view is in none of the lists.
    void viewsByContentType_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QStringList>("parents");
        QTest::newRow("movies") << "movies" << QStringList{"v-movies", "v-untyped"};
        QTest::newRow("tvshows") << "tvshows" << QStringList{"v-shows", "v-untyped"};
        QTest::newRow("both") << "both" << QStringList{"v-movies", "v-shows", "v-untyped"};
    }
    void viewsByContentType()
    {
        QFETCH(QString, contentType);
        QFETCH(QStringList, parents);
        SignedInFakeServer f(FakeFlavour::jellyfin);
        // The server's own folders would be views as well, and their ids would turn up among the
        // parents asked for.
        removeContentFolders(f);
        f.server.putItems(json::array({contentLibrary(QStringLiteral("v-movies"), QStringLiteral("movies")),
                                       contentLibrary(QStringLiteral("v-shows"), QStringLiteral("tvshows")),
                                       contentLibrary(QStringLiteral("v-music"), QStringLiteral("music")),
                                       contentLibrary(QStringLiteral("v-untyped"), QString())}));
        awaitTask(f.preferences->set(D::screensaverContentType, contentType));
        ScreensaverContentService s = service(f);
        awaitTask(s.loadBatch());
        QStringList asked;
        for (const QUrlQuery &q : itemQueries(f))
            asked << q.queryItemValue("ParentId");
        asked.sort();
        QCOMPARE(asked, parents);
    }

    // The only view is music, which fits no content type. Instead of giving up, the service sends
    // a single query without ParentId, which covers the whole server.
    void noFittingViewQueriesTheWholeLibrary()
    {
        SignedInFakeServer f(FakeFlavour::jellyfin);
        removeContentFolders(f);
        f.server.putItems(json::array({contentLibrary(QStringLiteral("v-music"), QStringLiteral("music"))}));
        ScreensaverContentService s = service(f);
        awaitTask(s.loadBatch());
        const QList<QUrlQuery> queries = itemQueries(f);
        QCOMPARE(queries.size(), 1);
        QVERIFY(!queries.first().hasQueryItem("ParentId"));
    }

    void failures()
    {
        SignedInFakeServer f(FakeFlavour::jellyfin);
        for (const char *lib : {"lib-a", "lib-b"})
            f.server.putItems(contentLibraryWithFilms(QString::fromLatin1(lib), 5));
        // No client: nothing asked, nothing shown.
        {
            // This case has to run first: the count below includes all requests so far, so an
            // earlier batch would make it more than 0.
            ScreensaverContentService s = service(f, {0, 0, 0}, false);
            QVERIFY(awaitTask(s.loadBatch()).isEmpty());
            QCOMPARE(itemQueries(f).size(), 0);
        }
        // A failing source is left out; the other still counts.
        selectLibraries(f, QStringLiteral("lib-a,lib-b"));
        FakeHttpServer::Fault down;
        down.method = "GET";
        down.path = QRegularExpression(QStringLiteral("/Items$"));
        down.response = FakeResponse::text("down", 500);
        // Both libraries are listed through the same path, so the fault is narrowed to lib-a by
        // the ParentId of the request.
        down.when = [](const FakeRequest &r) { return r.queryValue(QStringLiteral("ParentId")) == QLatin1String("lib-a"); };
        f.server.http().addFault(std::move(down));
        {
            ScreensaverContentService s = service(f);
            const QList<ScreensaverItem> batch = awaitTask(s.loadBatch());
            // Five films of lib-b and none of lib-a: the error of one source neither empties the
            // batch nor escapes from loadBatch.
            QCOMPARE(batch.size(), 5);
            for (const ScreensaverItem &slide : batch)
                QVERIFY(slide.name.startsWith("Film lib-b"));
        }
        // A failing list of views: an empty batch.
        f.server.http().clearFaults();
        // The selection must be cleared too. While libraries are named, the service does not need
        // the views, and the fault on them would not be met.
        selectLibraries(f, QString());
        f.server.http().addFault("GET", QStringLiteral("/UserViews"), FakeResponse::text("down", 500));
        {
            ScreensaverContentService s = service(f);
            // Item listings work again at this point, so an empty batch also shows that a failed
            // list of views does not fall back to the whole library, as a list with no fitting
            // view does.
            QVERIFY(awaitTask(s.loadBatch()).isEmpty());
        }
    }
};

TARVO_TEST_GUILESS_MAIN(ScreensaverContentTest)
#include "test_screensaver_content.moc"
