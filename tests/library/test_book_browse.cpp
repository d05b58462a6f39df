// The book library's view model: the item kinds, the derivation of shelves
// and counts from the answers, series, authors by scope, the composition of
// each scope, the card texts, and whole loads against the loopback fake
// server (a mixed library, an audiobook library, a failing row).

#include "data/services/row_data_source.h"
#include "data/viewmodels/book_browse_view_model.h"
#include "ui/screens/browse/book_browse_screen_model.h"
#include "l10n/app_localizations.h"
#include "server_core/media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// The value is also written out inside row ids such as "book_blib" and "allTitles_blib" in the
// derivation tests, so changing it here means changing those literals too.
const QString kLib = QStringLiteral("blib");

// The name defaults to the id, so expectations can be written as ids. Keys in extra replace the
// defaults: entry("p1", "MusicArtist", {{"Name", "Ann"}}) keeps the id p1 but is called Ann.
AggregatedItem entry(const std::string &id, const std::string &type, json extra = json::object())
{
    json raw{{"Id", id}, {"Name", id}, {"Type", type}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        raw[it.key()] = it.value();
    return AggregatedItem(QString::fromStdString(id), QStringLiteral("srv"), raw);
}

// The type stays "Book" and only the container marks a comic. A count by item type therefore takes
// a comic for a book, which the load tests rely on.
AggregatedItem comic(const std::string &id) { return entry(id, "Book", {{"Container", "cbz"}}); }

// A negative total means the row is complete, so its total becomes the number of items. A larger
// total stands for a server that holds more than it sent, as with 3 items and a total of 40.
HomeRow rowOf(const QString &id, AggregatedItemList items, qint64 total = -1)
{
    HomeRow row;
    row.id = id;
    row.items = std::move(items);
    // The size comes from row.items because the parameter has been moved from by now and its
    // content can no longer be relied on.
    row.totalCount = total < 0 ? qint64(row.items.size()) : total;
    return row;
}

// The order is kept, so comparing the result checks the sorting of a shelf as well as its content.
QStringList itemIdsOf(const AggregatedItemList &items)
{
    QStringList out;
    for (const AggregatedItem &item : items)
        out << item.id();
    return out;
}

// Cuts each row id at its first underscore, so "allTitles_blib" becomes "allTitles". An id without
// an underscore, such as "genres", stays whole.
QStringList shelfIds(const QList<HomeRow> &rows)
{
    QStringList out;
    for (const HomeRow &row : rows)
        out << row.id.section(QLatin1Char('_'), 0, 0);
    return out;
}

// Expectations built from these texts follow a change of wording. The literal "3 items" in the
// card texts does not.
AppLocalizations l10n() { return currentAppLocalizations(); }

// With nullopt the folder has no CollectionType key at all, which is not the same as an empty one.
// Below the folder lie four items of type Book, one of them a comic, and one audiobook.
json bookLibrary(const std::optional<std::string> &collectionType)
{
    json items = json::array();
    json folder{{"Id", kLib.toStdString()}, {"Name", "Shelf"}, {"Type", "CollectionFolder"}, {"IsFolder", true}};
    if (collectionType)
        folder["CollectionType"] = *collectionType;
    items.push_back(folder);
    const auto add = [&](const std::string &id, const std::string &type, json extra) {
        json raw{{"Id", id}, {"Name", id}, {"SortName", id}, {"Type", type}, {"ParentId", kLib.toStdString()},
                 {"DateCreated", "2025-01-01T00:00:00Z"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            raw[it.key()] = it.value();
        items.push_back(raw);
    };
    // The series names of this book and the next differ only in outer blanks, so trimmed they form
    // one series of two. "Solo" has a single member and forms none, which is why the mixed load
    // expects a series count of 1.
    add("Dune", "Book", {{"SeriesName", "Dune "}, {"People", json::array({{{"Name", "Frank"}, {"Type", "Author"}}})}});
    add("Messiah", "Book", {{"SeriesName", " Dune"}});
    add("Lonely", "Book", {{"SeriesName", "Solo"}});
    add("Strip", "Book", {{"Container", "cbz"}});
    // Ticks are units of 100 ns, so 36000000000 of them are 3600 seconds. This is the only
    // audiobook, and it names neither a series nor an author, so in the audiobook scope it brings
    // up no shelf for either.
    add("Told", "AudioBook", {{"RunTimeTicks", 36000000000LL}, {"UserData", {{"PlayedPercentage", 50.0}}}});
    return items;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row, with QFETCH reading the
// columns by name and type.
class BookBrowseTest : public QObject {
    Q_OBJECT

private slots:
    // The rows fix the precedence: a comic container or type beats everything, then the item type
    // decides. MediaType "Audio" does not turn a Book into an audiobook.
    void itemKinds_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("kind");
        QTest::newRow("a book") << QByteArray(R"({"Type":"Book"})") << "book";
        QTest::newRow("a book with audio media is a book") << QByteArray(R"({"Type":"Book","MediaType":"Audio"})") << "book";
        QTest::newRow("an audiobook") << QByteArray(R"({"Type":"AudioBook"})") << "audiobook";
        QTest::newRow("a track in a book library") << QByteArray(R"({"Type":"Audio"})") << "audiobook";
        QTest::newRow("a comic archive") << QByteArray(R"({"Type":"Book","Container":"cbr"})") << "comic";
        QTest::newRow("a comic before an audiobook") << QByteArray(R"({"Type":"AudioBook","Container":"cbz"})") << "comic";
        QTest::newRow("a comic by its type") << QByteArray(R"({"Type":"Comic"})") << "comic";
    }
    void itemKinds()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, kind);
        const AggregatedItem item(QStringLiteral("x"), QStringLiteral("s"), json::parse(raw.toStdString()));
        const bool comic = book_browse::isComicItem(item), audio = book_browse::isAudiobookItem(item),
                   book = book_browse::isBookItem(item);
        // Exactly one predicate may hold. The comparison below could not show an overlap, because
        // its conditional stops at the first match: an item that is both comic and audiobook would
        // pass as a comic.
        QCOMPARE(int(comic) + int(audio) + int(book), 1);
        QCOMPARE(comic ? "comic" : audio ? "audiobook" : "book", kind);
    }

    // Left and Right on the scope filter: the scope beside, or -1 when the
    // key stops at an end (or the selected scope is not offered).
    void scopeFilterKeys_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // Index 3 is the last of four, so Left gives 2 and Right stops with -1.
        QTest::newRow("comics of four") << 3 << 4 << 2 << -1;
        QTest::newRow("all of four") << 0 << 4 << -1 << 1;
        QTest::newRow("one scope") << 0 << 1 << -1 << -1;
        // Plain arithmetic would turn a selection of -1 into index 0 on Right, which is a valid
        // scope. The row requires -1 in both directions instead.
        QTest::newRow("not offered") << -1 << 3 << -1 << -1;
    }
    void scopeFilterKeys()
    {
        QFETCH(int, selected);
        QFETCH(int, count);
        QFETCH(int, left);
        QFETCH(int, right);
        QCOMPARE(BookBrowseScreenModel::scopeKeyTarget(selected, count, -1), left);
        QCOMPARE(BookBrowseScreenModel::scopeKeyTarget(selected, count, 1), right);
    }

    // Where a card leads, by its type.
    void cardLocations_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("location");
        // The name has to be percent-encoded: a bare ampersand would end the query value, and the
        // search would run for "Maps " alone.
        QTest::newRow("a series: the search for its name") << QByteArray(R"({"Id":"bookSeries:Maps","Type":"BookSeries","Name":"Maps & Co"})") << "/search?query=Maps%20%26%20Co";
        QTest::newRow("a collection") << QByteArray(R"({"Id":"c","Type":"BoxSet"})") << "/collection/c";
        // The folder flag is looked at before the type. Without that order this item would open in
        // the reader, because its type is Book.
        QTest::newRow("a folder") << QByteArray(R"({"Id":"f","Type":"Book","IsFolder":true})") << "/folder/f?serverId=srv";
        QTest::newRow("a book: the reader") << QByteArray(R"({"Id":"b","Type":"Book"})") << "/player/book/b?serverId=srv";
        QTest::newRow("a comic: the reader") << QByteArray(R"({"Id":"k","Type":"Comic"})") << "/player/book/k?serverId=srv";
        QTest::newRow("an audiobook: its page") << QByteArray(R"({"Id":"a","Type":"AudioBook"})") << "/item/a?serverId=srv";
    }
    void cardLocations()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, location);
        const json map = json::parse(raw.toStdString());
        // Each row must carry an Id, since operator[] on a const json object requires the key to
        // exist.
        const AggregatedItem item(QString::fromStdString(map["Id"].get<std::string>()), QStringLiteral("srv"), map);
        QCOMPARE(BookBrowseScreenModel::locationOf(item), location);
    }

    // Minutes are cut, not rounded: 3599 seconds give "59m" and 59 seconds give "0m". Hours appear
    // from 60 minutes on, always with their minutes, and there is no unit for days, so 26 hours
    // stay "26h 0m".
    void bookDuration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 min 59 s") << qint64(59 * 60 + 59) << "59m";
        QTest::newRow("61 min") << qint64(61 * 60) << "1h 1m";
        QTest::newRow("120 min") << qint64(120 * 60) << "2h 0m";
        QTest::newRow("26 h") << qint64(26 * 3600) << "26h 0m";
        QTest::newRow("59 s") << qint64(59) << "0m";
        QTest::newRow("nothing") << qint64(0) << "0m";
    }
    void bookDuration()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(book_browse::formatBookDuration(std::chrono::seconds(seconds)), text);
    }

    // A comic among the latest books and in all titles counts once and shows
    // once; books missing from all books come from the latest; the kind
    // counts take the larger of the server's and the shelf's number.
    void derivation()
    {
        // The answers overlap and contradict each other on purpose: c1 comes in three of them, a
        // printed book sits among the audiobooks, and the counts disagree with the rows. Each
        // expectation below depends on one of these conflicts.
        book_browse::BookAnswers a;
        a.latestBooks = rowOf("book_blib", {entry("b1", "Book"), comic("c1")});
        a.allBooks = rowOf("book_blib", {comic("c1")}); // no printed book: the latest books stand in
        a.allAudiobooks = rowOf("audiobook_blib", {entry("a1", "AudioBook")});
        // The item x has the type Book and must be dropped from the audiobook shelf, even though
        // the server listed it there.
        a.latestAudiobooks = rowOf("audiobook_blib", {entry("a1", "AudioBook"), entry("x", "Book")});
        a.allTitles = rowOf("book_blib", {comic("c1"), entry("b1", "Book"), comic("c2")}, 40);
        // The shelf ends up with one book, so the larger of 0 and 1 gives 1. For audiobooks the
        // larger of 7 and 1 gives 7.
        a.bookCount = 0;       // the server's typed count and its scan found none
        a.audiobookCount = 7;  // more than the shelf shows
        // The genre count is taken from the two items and not from the total of 100, unlike the
        // count of all titles, which does take the row's total.
        a.genres = rowOf("genres", {entry("g1", "Genre"), entry("g2", "Genre")}, 100);
        const book_browse::BookShelves s = book_browse::deriveShelves(a, kLib, false, "srv", l10n());
        QCOMPARE(itemIdsOf(s.latestBooksRow->items), QStringList{"b1"});
        QCOMPARE(itemIdsOf(s.allBooksRow->items), QStringList{"b1"});
        QCOMPARE(itemIdsOf(s.latestAudiobooksRow->items), QStringList{"a1"});
        QCOMPARE(s.comicCount, 2);
        QCOMPARE(itemIdsOf(s.latestComicsRow->items), QStringList{"c1"});
        QCOMPARE(itemIdsOf(s.allComicsRow->items), (QStringList{"c1", "c2"}));
        QCOMPARE(s.bookCount, 1);
        QCOMPARE(s.audiobookCount, 7);
        // The titles answer holds c1, b1 and c2 in that order and lacks a1. The shelf for
        // everything therefore adds the audiobooks and does not keep the order of the answer.
        QCOMPARE(itemIdsOf(s.allRow->items), (QStringList{"a1", "b1", "c1", "c2"}));
        QCOMPARE(s.allRow->id, QStringLiteral("allTitles_blib"));
        QCOMPARE(s.totalCount, 40);
        QCOMPARE(s.genreCount, 2);
        QCOMPARE(s.heroItem->id(), QStringLiteral("b1"));
        QVERIFY(book_browse::isMixedLibrary(s, false));
        // The shelves are the same as in the check above. The second argument alone is enough to
        // make the library count as not mixed.
        QVERIFY(!book_browse::isMixedLibrary(s, true));
        QCOMPARE(book_browse::availableScopes(s),
                 (QList<BookScope>{BookScope::all, BookScope::books, BookScope::audiobooks, BookScope::comics}));
        // Without printed books the book count is 0 whatever the server counted.
        a.latestBooks = rowOf("book_blib", {});
        a.allBooks = rowOf("book_blib", {});
        // The titles answer still holds b1, and 12 would win the comparison of counts. Zero is
        // expected all the same, because only the two book rows decide whether there are printed
        // books.
        a.bookCount = 12;
        QCOMPARE(book_browse::deriveShelves(a, kLib, false, "srv", l10n()).bookCount, 0);
    }

    // Authors the books name and the artist list lacks are added once each,
    // matched without regard to case; then the total is the list's length.
    void authorsShelf()
    {
        book_browse::BookAnswers a;
        a.authors = rowOf("bookAuthors_blib", {entry("p1", "MusicArtist", {{"Name", "Ann"}})}, 30);
        // Three cases in one list: "ann" is already on the artist list as "Ann", Zed is an author
        // by Role instead of Type, and Bob is an actor and must be left out.
        const json people = json::array({{{"Name", "ann"}, {"Type", "Author"}},
                                         {{"Name", "Zed"}, {"Role", "Author"}, {"Id", "z9"}},
                                         {{"Name", "Bob"}, {"Type", "Actor"}}});
        a.allBooks = rowOf("book_blib", {entry("b1", "Book", {{"People", people}})});
        // The same author comes again from a second row, in other letter case and without an id.
        // The entry z9 must stay the only one for that name.
        a.allTitles = rowOf("book_blib", {entry("b2", "Book", {{"People", json::array({{{"Name", "zed"}, {"Type", "Author"}}})}})});
        book_browse::BookShelves s = book_browse::deriveShelves(a, kLib, false, "srv", l10n());
        QCOMPARE(itemIdsOf(s.authorsRow->items), (QStringList{"p1", "z9"}));
        // Someone added from a book gets the type Person, while the artists the server listed came
        // in as MusicArtist.
        QCOMPARE(s.authorsRow->items[1].rawData().value("Type", ""), "Person");
        // The list's length of 2 replaces the server's 30 here because the books named authors.
        QCOMPARE(s.authorBaseCount, 2);
        // The names are stored in lower case, so a lookup has to fold its key first. The scoped
        // authors shelf compares against this set.
        QVERIFY(s.bookAuthorNames.contains("zed"));
        QVERIFY(!s.bookAuthorNames.contains("bob"));
        // No author named anywhere: the server's total stays.
        a.allBooks = rowOf("book_blib", {entry("b1", "Book")});
        a.allTitles = rowOf("book_blib", {});
        QCOMPARE(book_browse::deriveShelves(a, kLib, false, "srv", l10n()).authorBaseCount, 30);
    }

    void authorsByScope_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("authors"); // "-" for no shelf
        QTest::newRow("all: every author") << int(BookScope::all) << QStringList{"ann", "audio", "nobody"};
        QTest::newRow("books: the books' authors") << int(BookScope::books) << QStringList{"ann"};
        // The artist called "nobody" is in neither set. Such authors go to the audiobooks, so that
        // every author on the list can be reached from at least one scope besides "all".
        QTest::newRow("audiobooks: theirs and those no book claims")
            << int(BookScope::audiobooks) << QStringList{"audio", "nobody"};
        QTest::newRow("comics: none") << int(BookScope::comics) << QStringList{"-"};
    }
    void authorsByScope()
    {
        QFETCH(int, scope);
        QFETCH(QStringList, authors);
        book_browse::BookShelves s;
        // The two sets are matched differently: "Ann" is found by her name in lower case in
        // bookAuthorNames, "audio" by its id in audiobookAuthorIds.
        s.authorsRow = rowOf("bookAuthors_blib", {entry("ann", "MusicArtist", {{"Name", "Ann"}}), entry("audio", "MusicArtist"),
                                                  entry("nobody", "MusicArtist")},
                             50);
        s.authorBaseCount = 50;
        s.bookAuthorNames = {"ann"};
        s.audiobookAuthorIds = {"audio"};
        const std::optional<HomeRow> row = book_browse::scopedAuthorsRow(s, BookScope(scope));
        // The dash keeps a missing shelf apart from a shelf without items, which would give an
        // empty list.
        QCOMPARE(row ? itemIdsOf(row->items) : QStringList{"-"}, authors);
    }

    void series_data()
    {
        QTest::addColumn<QStringList>("names"); // each member's series name
        QTest::addColumn<QStringList>("series");
        QTest::newRow("blanks at the ends join") << QStringList{"Dune ", " Dune"} << QStringList{"Dune"};
        QTest::newRow("one member is no series") << QStringList{"Solo", "Dune", "Dune"} << QStringList{"Dune"};
        // Upper-case letters sort before lower-case ones by character code, so "Zeta" comes before
        // "alpha". An order that ignores case would turn the two around.
        QTest::newRow("case-sensitive order") << QStringList{"alpha", "Zeta", "alpha", "Zeta"} << QStringList{"Zeta", "alpha"};
        // All three names are blank once trimmed. Grouped like other names, they would form a
        // series of three members with no title.
        QTest::newRow("empty names") << QStringList{"", "  ", ""} << QStringList{};
    }
    void series()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, series);
        AggregatedItemList source;
        // Each member has its own image tag, t0, t1 and so on, so the series card has a member's
        // picture to take over.
        for (int i = 0; i < names.size(); ++i)
            source.push_back(entry("m" + std::to_string(i), "Book",
                                   {{"SeriesName", names[i].toStdString()}, {"ImageTags", {{"Primary", "t" + std::to_string(i)}}}}));
        // No value comes back when no name has two members. The list of shown names then stays
        // empty, as the row with blank names expects.
        const std::optional<HomeRow> row = book_browse::seriesRow(source, BookScope::all, kLib, l10n());
        QStringList shown;
        if (row) {
            for (const AggregatedItem &item : row->items)
                shown << item.name();
        }
        QCOMPARE(shown, series);
        if (row) {
            const AggregatedItem &first = row->items.front();
            // The id is built from the trimmed name, for example "bookSeries:Dune" for the members
            // "Dune " and " Dune".
            QCOMPARE(first.id(), QStringLiteral("bookSeries:") + first.name());
            QCOMPARE(first.rawData().value("Type", ""), "BookSeries");
            QVERIFY(first.rawData().value("ChildCount", 0) >= 2);
            QVERIFY(first.rawData().contains("PrimaryImageTag"));
            QCOMPARE(book_browse::subtitleOf(first, l10n()), l10n().bookSeriesItemCount(int(first.rawData().value("ChildCount", 0))));
        }
    }

    void cardTexts_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("a collection") << QByteArray(R"({"Type":"BoxSet","ChildCount":3})") << "3 items";
        // An artist's card has no second line, even when the data holds an album artist that a
        // book's card would show.
        QTest::newRow("an artist") << QByteArray(R"({"Type":"MusicArtist","AlbumArtist":"X"})") << "";
        // The name comes back character for character, tags included: subtitleOf does no escaping,
        // so how the text is drawn is up to whatever displays it.
        QTest::newRow("the author first") << QByteArray(R"({"Type":"Book","People":[{"Name":"<b>Evil</b>","Role":"Author"}],"AlbumArtist":"A"})") << "<b>Evil</b>";
        QTest::newRow("then the album artist") << QByteArray(R"({"Type":"AudioBook","AlbumArtist":"A","SeriesName":"S"})") << "A";
        QTest::newRow("then the series") << QByteArray(R"({"Type":"Book","SeriesName":"S","Artists":["R"]})") << "S";
        QTest::newRow("then an artist") << QByteArray(R"({"Type":"Book","Artists":["R"]})") << "R";
    }
    void cardTexts()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, subtitle);
        QCOMPARE(book_browse::subtitleOf(AggregatedItem("x", "s", json::parse(raw.toStdString())), l10n()), subtitle);
    }

    void remainingTime_data()
    {
        // 600000000 ticks of 100 ns are 60 seconds, or 60000 ms, and half played leaves 30000 ms.
        // A finished item gives 0, while an item without a running time gives no value, written
        // here as -1.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<qint64>("remainingMs"); // -1: none
        QTest::newRow("no running time") << QByteArray(R"({"Type":"AudioBook"})") << qint64(-1);
        QTest::newRow("not started") << QByteArray(R"({"RunTimeTicks":600000000})") << qint64(60000);
        QTest::newRow("at 0 percent") << QByteArray(R"({"RunTimeTicks":600000000,"UserData":{"PlayedPercentage":0}})") << qint64(60000);
        QTest::newRow("half way") << QByteArray(R"({"RunTimeTicks":600000000,"UserData":{"PlayedPercentage":50}})") << qint64(30000);
        QTest::newRow("at 100 percent") << QByteArray(R"({"RunTimeTicks":600000000,"UserData":{"PlayedPercentage":100}})") << qint64(0);
    }
    void remainingTime()
    {
        QFETCH(QByteArray, raw);
        QFETCH(qint64, remainingMs);
        const auto left = book_browse::remainingFor(AggregatedItem("x", "s", json::parse(raw.toStdString())));
        QCOMPARE(left ? std::chrono::duration_cast<std::chrono::milliseconds>(*left).count() : -1, remainingMs);
    }

    // The typed count first; when it finds nothing, the 500-item scan of
    // every non-folder item counts the kind.
    void kindCountFallsBackToTheScan()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        rig.server.putItems(bookLibrary(std::string("books")));
        QCOMPARE(awaitTask(book_browse::countOf(rig.client, kLib, {QStringLiteral("Book")})), 4);
        // The last argument limits the empty answer to one request. The typed count gets it, and
        // the scan that follows reaches the real library and finds four.
        rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::json(json{{"Items", json::array()}, {"TotalRecordCount", 0}}), 1);
        // Forgets the requests of the first count, so that the list below holds only the typed
        // count and the scan.
        rig.server.http().clearRequests();
        QCOMPARE(awaitTask(book_browse::countOf(rig.client, kLib, {QStringLiteral("Book")})), 4);
        const QList<FakeRequest> sent = rig.requests(QStringLiteral("/Items$"));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].queryValue("Limit").value_or(""), QStringLiteral("500"));
        // Folders are left out by the request itself, so they take up none of the 500 places.
        QVERIFY(sent[1].queryValue("ExcludeItemTypes").value_or("").contains("CollectionFolder"));
    }

    // Whole loads against the fake: which shelves each scope shows.
    void mixedLibraryLoads()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        // The folder states no collection type, so the "books" given to the view model is what the
        // load has to go by.
        rig.server.putItems(bookLibrary(std::nullopt));
        auto rows = RowDataSource::create({rig.client, rig.preferences});
        BookBrowseViewModel vm({rig.client, rows}, QStringLiteral("books"), kLib);
        // The view model counts as loading from its construction on, before load() has been
        // called.
        QVERIFY(vm.isLoading());
        awaitTask(vm.load());
        QVERIFY(!vm.isLoading());
        QVERIFY(vm.isMixedLibrary());
        QCOMPARE(vm.shelves().bookCount, 4); // the server counts the comic among its books
        QCOMPARE(vm.shelves().audiobookCount, 1);
        QCOMPARE(vm.shelves().comicCount, 1);
        QCOMPARE(vm.seriesCount(), 1);
        // In the scope for everything, the full shelves of the single kinds are absent and one
        // shelf of all titles closes the page. The order is part of the expectation.
        QCOMPARE(shelfIds(vm.rows()), (QStringList{"latestBooks", "latestAudiobooks", "latestComics", "bookSeries", "bookAuthors",
                                                    "genres", "allTitles"}));
        QCOMPARE(vm.rows().last().title, l10n().allTitles());
        QVERIFY(vm.rowCanMixFormats(vm.rows().last()));
        // Reading the first item requires every row to have one, so this also depends on the page
        // leaving out empty shelves.
        for (const HomeRow &row : vm.rows())
            QCOMPARE(row.items.front().serverId(), rig.client->baseUrl());
        // The spy is created after the load, so it counts only the signals of the scope changes
        // below.
        QSignalSpy changed(&vm, &BookBrowseViewModel::changed);
        vm.setScope(BookScope::comics);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(shelfIds(vm.rows()), (QStringList{"latestComics", "allComics"}));
        // A comic has the item type Book on the server, so the full list behind this shelf has to
        // be asked for by that type.
        QCOMPARE(vm.seeAllTypesFor(vm.rows().first()), QStringList{"Book"});
        // The comics scope shows no authors shelf, yet the author count stays that of the whole
        // library.
        QCOMPARE(vm.authorCount(), vm.shelves().authorBaseCount);
        vm.setScope(BookScope::comics);
        QCOMPARE(changed.size(), 1); // the same scope again changes nothing
        vm.setScope(BookScope::audiobooks);
        QCOMPARE(shelfIds(vm.rows()), (QStringList{"latestAudiobooks", "allAudiobooks"}));
        QVERIFY(!vm.rowCanMixFormats(vm.rows().last()));
        // A reload without the comics falls back to every title.
        vm.setScope(BookScope::comics);
        // "Strip" is the only comic. After the reload the chosen scope would have nothing to show,
        // so the view model has to leave it.
        QVERIFY(rig.server.removeItem(QStringLiteral("Strip")));
        awaitTask(vm.load());
        QCOMPARE(vm.scope(), BookScope::all);
    }

    // The folder's own collection type wins over an absent one from the route.
    void audiobookLibraryFromItsFolder()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        rig.server.putItems(bookLibrary(std::string("audiobooks")));
        auto rows = RowDataSource::create({rig.client, rig.preferences});
        BookBrowseViewModel vm({rig.client, rows}, std::nullopt, kLib);
        awaitTask(vm.load());
        QVERIFY(vm.isAudiobookLibrary());
        QVERIFY(!vm.isMixedLibrary());
        // The library still contains four items of type Book. An audiobook library shows none of
        // them and, as checked below, counts none.
        QVERIFY(!vm.shelves().latestBooksRow);
        QVERIFY(!vm.shelves().allBooksRow);
        QVERIFY(!vm.shelves().latestComicsRow);
        QCOMPARE(vm.shelves().bookCount, 0);
        QVERIFY(vm.shelves().lastPlayedRow.has_value());
        QCOMPARE(vm.scopedTypes(), (QStringList{"AudioBook", "Audio"}));
        QCOMPARE(shelfIds(vm.rows()).first(), QStringLiteral("latestAudiobooks"));
        // "Told" is the only audiobook, and the printed books do not stand in for the hero.
        QCOMPARE(vm.shelves().heroItem->id(), QStringLiteral("Told"));
    }

    // One row request failing leaves a first visit without shelves.
    void aFailingRowLeavesTheFirstVisitEmpty()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        rig.server.putItems(bookLibrary(std::string("books")));
        // Only the genres request fails; the other answers arrive as usual. The shelves must stay
        // empty all the same, because a load is taken over whole or not at all on a first visit.
        rig.server.http().addFault("GET", QStringLiteral("/Genres$"), FakeResponse::json(json{{"message", "no"}}, 400));
        auto rows = RowDataSource::create({rig.client, rig.preferences});
        BookBrowseViewModel vm({rig.client, rows}, QStringLiteral("books"), kLib);
        awaitTask(vm.load());
        // A failed load has to end the loading state as well, or the page would go on waiting.
        QVERIFY(!vm.isLoading());
        QVERIFY(vm.rows().isEmpty());
        QCOMPARE(vm.shelves().bookCount, 0);
        QVERIFY(!vm.shelves().heroItem);
    }
};

// The include of the .moc file has to stay: the Q_OBJECT class is declared in a source file, and
// its meta-object code is compiled in through that line.
TARVO_TEST_GUILESS_MAIN(BookBrowseTest)
#include "test_book_browse.moc"
