/*
 * Checks the route strings that Destinations builds, and three yes-or-no questions it answers
 * about a path, against literal strings in data-driven tests. The rows of builders_data call the
 * builders while the table is being filled, so builders itself only compares two finished strings.
 * pathTests hands one path to three predicates. No router takes part, so the expected literals are
 * the whole contract between the builders and whoever parses the routes.
 */
#include "ui/navigation/destinations.h"

#include "test_registry.h"

using tarvo::Destinations;

class TestDestinations : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with builders by the _data suffix and runs that slot once per row. The
    // builder calls are evaluated here, before the first comparison, so a crash in one of them
    // ends the whole table and not a single row.
    void builders_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");

        // Season 1 becomes Season+1 here, but the space encoding is not uniform: the search and
        // photo rows expect %20 in a query value. Check the literal for each builder instead of
        // assuming one rule.
        QTest::newRow("item with everything")
            << Destinations::item("X", {QStringLiteral("S1"), true, QStringLiteral("Season 1")})
            << "/item/X?serverId=S1&autoPlay=true&seasonContext=Season+1";
        // A server id that is present but empty still writes its key, whereas the bare row below,
        // with no options, writes no query at all. A false autoPlay is left out rather than
        // written as false.
        QTest::newRow("item with empty server id")
            << Destinations::item("X", {QString(), false, {}}) << "/item/X?serverId=";
        QTest::newRow("item bare") << Destinations::item("X") << "/item/X";
        // The slash, question mark and hash must be escaped. Left raw, they would add a path
        // segment and start a query and a fragment, so the id would select another route.
        QTest::newRow("item id cannot change the route")
            << Destinations::item("a/b?c#d") << "/item/a%2Fb%3Fc%23d";
        // The comma between types stays literal as the separator, and only the space inside a type
        // is escaped.
        QTest::newRow("library types")
            << Destinations::library("L", {false, {"Movie", "Music Video"}, {}})
            << "/library/L?types=Movie,Music%20Video";
        // An empty type list drops the key. The server id writes its space as plus, although the
        // types of the same builder use %20.
        QTest::newRow("library no types")
            << Destinations::library("L", {true, {}, "s 1"}) << "/library/L?favorites=1&serverId=s+1";
        QTest::newRow("studio") << Destinations::studio("A&B Films") << "/studio/A%26B%20Films";
        QTest::newRow("genre")
            << Destinations::genre("Sci Fi", "g1", {QStringLiteral("p1"), QStringLiteral("Movie")})
            << "/genre/Sci%20Fi?genreId=g1&parentId=p1&includeType=Movie";
        QTest::newRow("genre only id") << Destinations::genre("Drama", "g2") << "/genre/Drama?genreId=g2";
        // The last flag is written only when it is false, as hw=0 in the next row; the two flags
        // before it are written only when true. This row therefore leaves all three out.
        QTest::newRow("game player core only")
            << Destinations::gamePlayerOf("L", "G", {"snes", {}, {}, {}, false, false, true})
            << "/game-player/L/G?core=snes";
        QTest::newRow("game player fresh, no hardware")
            << Destinations::gamePlayerOf("L", "G", {"snes", {}, {}, {}, true, false, false})
            << "/game-player/L/G?core=snes&fresh=1&hw=0";
        QTest::newRow("game player all")
            << Destinations::gamePlayerOf("L", "G", {"psx", "a b.bin", QStringLiteral("scph"), "My Game", true, true, false})
            << "/game-player/L/G?core=psx&romFile=a+b.bin&bios=scph&name=My+Game&fresh=1&backend=emulatorjs&hw=0";
        // An empty bios is dropped like an absent one, unlike the empty server id of an item,
        // which keeps its key.
        QTest::newRow("game player empty bios")
            << Destinations::gamePlayerOf("L", "G", {"nes", {}, QString(), {}, false, false, true})
            << "/game-player/L/G?core=nes";
        // The media type is trimmed first, so two blanks count as none and the key disappears; the
        // next row turns " tv " into tv.
        QTest::newRow("seerr media blank type") << Destinations::seerrMedia("603", "  ") << "/seerr/media/603";
        QTest::newRow("seerr media type and title")
            << Destinations::seerrMedia("603", " tv ", "The Show") << "/seerr/media/603?mediaType=tv&title=The+Show";
        // Colons are legal in a path segment and stay unescaped, so this id arrives in the route
        // unchanged.
        QTest::newRow("seerr media title only")
            << Destinations::seerrMedia("tmdb:movie:603", "", "Matrix") << "/seerr/media/tmdb:movie:603?title=Matrix";
        // The empty media type leaves a bare key without an equals sign. The filter type is the
        // third argument but comes last in the query.
        QTest::newRow("seerr browse")
            << Destinations::seerrBrowseWith("12", "Sci-Fi & Fantasy", "genre", "")
            << "/seerr/browse?filterId=12&filterName=Sci-Fi+%26+Fantasy&mediaType&filterType=genre";
        // The link's own question mark and equals sign are escaped, so they stay inside the url
        // value and do not split the outer query.
        QTest::newRow("trailer") << Destinations::trailer("https://x/y?v=1")
                                 << "/player/trailer?url=https%3A%2F%2Fx%2Fy%3Fv%3D1";
        QTest::newRow("trailer empty") << Destinations::trailer("") << "/player/trailer";
        QTest::newRow("trailer video id") << Destinations::trailer("", "abcDEF12345") << "/player/trailer?videoId=abcDEF12345";
        // The video id is the second argument but is written first.
        QTest::newRow("trailer id and link") << Destinations::trailer("https://x/y", "a&b")
                                             << "/player/trailer?videoId=a%26b&url=https%3A%2F%2Fx%2Fy";
        QTest::newRow("folder with server") << Destinations::folder("F", "s/1") << "/folder/F?serverId=s%2F1";
        QTest::newRow("folder") << Destinations::folder("F") << "/folder/F";
        QTest::newRow("live tv channel") << Destinations::liveTvChannel("c 1") << "/live-tv/player?channelId=c+1";
        QTest::newRow("book library") << Destinations::bookLibrary("B", "books") << "/books/B?collectionType=books";
        QTest::newRow("book library no type") << Destinations::bookLibrary("B", "") << "/books/B";
        QTest::newRow("book") << Destinations::book("I", "S") << "/player/book/I?serverId=S";
        QTest::newRow("search") << Destinations::searchWith("star wars") << "/search?query=star%20wars";
        QTest::newRow("game system")
            << Destinations::gameSystemOf("L 1", "snes", "Super NES") << "/games/L%201/system/snes?name=Super+NES";
        QTest::newRow("game system unnamed") << Destinations::gameSystemOf("L", "nes", "") << "/games/L/system/nes";
        QTest::newRow("game detail") << Destinations::gameDetailOf("L", "G") << "/game/L/G";
        QTest::newRow("admin log file") << Destinations::adminLogFile("log 1.txt") << "/admin/logs/log%201.txt";
        QTest::newRow("admin user") << Destinations::adminUser("42") << "/admin/users/42";
        QTest::newRow("library genres") << Destinations::libraryGenresOf("L") << "/library/L/genres";
        QTest::newRow("photo") << Destinations::photo("P") << "/player/photo/P";

        QTest::newRow("photo of a server") << Destinations::photo("P", "S 1") << "/player/photo/P?serverId=S%201";
        QTest::newRow("itemOrPhoto photo") << Destinations::itemOrPhoto("P", "Photo", "", "S") << "/player/photo/P?serverId=S";
        // A channel's own id becomes channelId, and the server id is dropped because the live TV
        // route carries none.
        QTest::newRow("itemOrPhoto channel")
            << Destinations::itemOrPhoto("C", "TvChannel", "", "S") << "/live-tv/player?channelId=C";
        // The channel wins over the programme: C is opened and the programme's id P does not
        // appear in the route.
        QTest::newRow("itemOrPhoto programme with channel")
            << Destinations::itemOrPhoto("P", "Program", "C", "S") << "/live-tv/player?channelId=C";
        // With no channel to tune to, a programme falls back to its item page.
        QTest::newRow("itemOrPhoto programme without channel")
            << Destinations::itemOrPhoto("P", "LiveTvProgram", "", "S") << "/item/P?serverId=S";
        QTest::newRow("itemOrPhoto folder")
            << Destinations::itemOrPhoto("F", "CollectionFolder", "", "S") << "/folder/F?serverId=S";
        // The empty server id is passed on as present, which gives the same trailing serverId= as
        // the item row near the top.
        QTest::newRow("itemOrPhoto movie") << Destinations::itemOrPhoto("M", "Movie", "", "") << "/item/M?serverId=";
    }

    void builders()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void pathTests_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("player");
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("video") << "/player/video" << true << true;
        // Being a player route does not imply reading the back key: audio and live TV are players
        // that answer false to the second question.
        QTest::newRow("audio") << "/player/audio" << true << false;
        QTest::newRow("live tv player") << "/live-tv/player" << true << false;
        // The live TV player is matched as an exact path, so a longer one is no player; the next
        // row shows that /player without its slash is none either.
        QTest::newRow("below live tv player") << "/live-tv/player/x" << false << false;
        QTest::newRow("player without slash") << "/player" << false << false;
        QTest::newRow("game player") << "/game-player/L/G" << true << true;
        // Guards against a loose prefix test that would take /game/ for /game-player/.
        QTest::newRow("game detail") << "/game/L/G" << false << false;
        QTest::newRow("home") << "/home" << false << false;
        QTest::newRow("setup wizard") << "/setup" << false << false;
    }

    void pathTests()
    {
        QFETCH(QString, path);
        QFETCH(bool, player);
        QFETCH(bool, readsBack);
        QCOMPARE(Destinations::isPlayerRoute(path), player);
        QCOMPARE(Destinations::routeReadsBackKey(path), readsBack);
        // This expectation needs no column: it is true for the /setup row alone and false for the
        // others.
        QCOMPARE(Destinations::rootReadsBackKey(path), path == u"/setup");
    }
};

TARVO_TEST_GUILESS_MAIN(TestDestinations)
#include "test_destinations.moc"
