// The public catalogues' records read strictly (a wrong JSON type fails the
// entry), the display functions the discovery screens share, the choices of
// subjects and genres with their stored form, and the authors' grouping.

#include "data/discovery/catalogue_records.h"
#include "data/discovery/discovery_choices.h"
#include "data/discovery/discovery_requests.h"
#include <typed_preference_store/preference_store.h>
#include "preference/user_preferences.h"

#include "await_task.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using Json = nlohmann::json;
using discovery_choices::Catalogue;

namespace {

// Base address for covers in these tests. The expected cover URLs spell it out in full, so
// changing it here means changing those rows too.
const QString kCovers = QStringLiteral("http://covers.test");

// JSON written with single quotes, so that it reads in C++ string literals.
Json parsed(QString text) { return Json::parse(text.replace(QLatin1Char('\''), QLatin1Char('"')).toStdString()); }

// Builds a record directly, without fromMap, so the author is stored exactly as given: a blank
// name stays blank instead of becoming "Unknown Author". The grouping test relies on this.
LibrivoxBook audiobook(const QString &id, const QString &author)
{
    LibrivoxBook book;
    book.id = id;
    book.title = QStringLiteral("Title ") + id;
    book.author = author;
    return book;
}

} // namespace

// Most tests come in pairs: Qt Test runs name_data() first to fill the table, then calls name()
// once for each row. QFETCH finds a column by its name, so the fetch order is free, but the name
// and type must match the addColumn call. Tests without a _data partner run once with their inputs
// inline.
class CatalogueRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // An empty text or a year of 0 in a row stands for an absent optional, because the test reads
    // the optionals through value_or.
    void bookDocument_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QString>("workKey");
        QTest::addColumn<int>("year");
        QTest::newRow("full") << "{'key':'/works/OL1W','title':'  Dune ','author_name':['Frank Herbert'],'cover_i':42,'first_publish_year':1965}"
                              << "Frank Herbert" << "http://covers.test/b/id/42-M.jpg" << "/works/OL1W" << 1965;
        QTest::newRow("no authors") << "{'title':'A'}" << "Unknown Author" << "" << "" << 0;
        // Unusable elements inside a list are passed over, not rejected: the blank text and the 3
        // leave author_name with nothing, then the 1 in authors is skipped and " Ann " is trimmed.
        // A wrong type for the whole list is an error instead, see typeViolations_data.
        QTest::newRow("blank author_name falls back") << "{'title':'A','author_name':['  ',3],'authors':[1,{'name':' Ann '}]}"
                                                      << "Ann" << "" << "" << 0;
        // Presence of the number decides, not its value: 0 must still give a cover address, so a
        // reader that tests the id for truth would break this row.
        QTest::newRow("cover 0 is an id") << "{'title':'A','cover_i':0}" << "Unknown Author" << "http://covers.test/b/id/0-M.jpg" << "" << 0;
        // The fraction is cut off, not rounded; rounding 12.9 would ask for cover 13.
        QTest::newRow("cover 12.9 gives 12") << "{'title':'A','cover_i':12.9}" << "Unknown Author" << "http://covers.test/b/id/12-M.jpg" << "" << 0;
        QTest::newRow("cover_id when no cover_i") << "{'title':'A','cover_id':7}" << "Unknown Author" << "http://covers.test/b/id/7-M.jpg" << "" << 0;
        // Only a key of the /works/ form counts as a work key. An edition key leaves workKey unset
        // and does not fail the entry.
        QTest::newRow("edition key is no work") << "{'title':'A','key':'/books/OL2M'}" << "Unknown Author" << "" << "" << 0;
        QTest::newRow("empty key") << "{'title':'A','key':''}" << "Unknown Author" << "" << "" << 0;
    }
    void bookDocument()
    {
        QFETCH(QString, author);
        QFETCH(QString, cover);
        QFETCH(QString, workKey);
        QFETCH(int, year);
        QFETCH(QString, doc);
        const DiscoverBook book = DiscoverBook::fromOpenLibraryMap(parsed(doc), kCovers);
        QCOMPARE(book.author, author);
        QCOMPARE(book.coverUrl.value_or(QString()), cover);
        QCOMPARE(book.workKey.value_or(QString()), workKey);
        QCOMPARE(book.firstPublishYear.value_or(0), year);
    }

    // Each field read as a text, a list or a number fails the entry when it
    // holds another JSON type; the audiobook's id, ISBNs and integers accept any.
    void typeViolations_data()
    {
        QTest::addColumn<bool>("audiobook");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("fails");
        const char *bookFails[] = {"{'key':5}", "{'title':[]}", "{'author_name':'Ann'}", "{'authors':{}}",
                                   "{'authors':[{'name':3}]}", "{'cover_i':'12'}", "{'cover_id':true}",
                                   "{'first_publish_year':'1999'}"};
        // The JSON text doubles as the row name, so a failing row shows its own input in the test
        // output.
        for (const char *entry : bookFails)
            QTest::newRow(entry) << false << entry << true;
        const char *audioFails[] = {"{'title':1}", "{'description':{}}", "{'language':2}",
                                    "{'authors':'x'}", "{'authors':[{'first_name':1}]}", "{'genres':'x'}",
                                    "{'genres':[{'name':2}]}", "{'readers':{}}",
                                    "{'readers':[{'display_name':[]}]}", "{'url_zip_file':3}",
                                    "{'url_iarchive':[]}", "{'url_rss':false}", "{'url_librivox':{}}"};
        for (const char *entry : audioFails)
            QTest::newRow(entry) << true << entry << true;
        // The counterpart of the rejections above: a list may hold stray elements, such as 'text'
        // among genres or 7 among authors, while a text in place of the whole list fails. These
        // rows check only that nothing is thrown, not what value is read.
        const char *audioAccepts[] = {"{'id':{'a':1}}", "{'isbn':{'x':1}}", "{'copyright_year':[1]}",
                                      "{'num_sections':'x'}", "{'totaltimesecs':true}",
                                      "{'genres':['text',{'name':'Drama'}]}", "{'authors':[7]}"};
        for (const char *entry : audioAccepts)
            QTest::newRow(entry) << true << entry << false;
    }
    // The JSON is parsed before the try block, so a typing mistake in a row cannot pass for a
    // rejected entry. Only CatalogueRecordError counts as a rejection; an exception of another
    // type, such as one from the JSON library, escapes the catch.
    void typeViolations()
    {
        QFETCH(bool, audiobook);
        QFETCH(QString, entry);
        QFETCH(bool, fails);
        const Json map = parsed(entry);
        bool threw = false;
        try {
            if (audiobook)
                LibrivoxBook::fromMap(map);
            else
                DiscoverBook::fromOpenLibraryMap(map, kCovers);
        } catch (const CatalogueRecordError &) {
            threw = true;
        }
        QCOMPARE(threw, fails);
    }

    void isbns_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("isbns");
        // Duplicates are judged after the hyphens are removed: 978-0-13-468599-1 becomes
        // 9780134685991, equals the isbn13 value and is kept once.
        QTest::newRow("hyphens and isbn13 are one") << "{'isbn':'978-0-13-468599-1','isbn13':'9780134685991'}"
                                                    << QStringList{"9780134685991"};
        QTest::newRow("lower-case x") << "{'isbn':'123456789x'}" << QStringList{"123456789X"};
        QTest::newRow("five digits") << "{'isbn':'12345'}" << QStringList{};
        QTest::newRow("a list of two") << "{'isbn':['0306406152','9780306406157']}"
                                       << QStringList{"0306406152", "9780306406157"};
        // A JSON number cannot keep a leading zero, so 0306406152 arrives as the nine digits
        // 306406152 and is dropped for its length. The 13-digit number survives, and it needs more
        // than 32 bits on the way.
        QTest::newRow("a number") << "{'isbn_10':306406152, 'isbn_13':9780306406157}"
                                  << QStringList{"9780306406157"};
        QTest::newRow("empty and null") << "{'isbn':'', 'isbn10':null}" << QStringList{};
    }
    void isbns()
    {
        QFETCH(QStringList, isbns);
        QFETCH(QString, entry);
        const LibrivoxBook book = LibrivoxBook::fromMap(parsed(entry));
        QCOMPARE(book.isbns, isbns);
        // The preferred ISBN is the first in the list. value(0) yields an empty text for an empty
        // list, so the rows without a usable ISBN go through the same comparison.
        QCOMPARE(book.preferredIsbn().value_or(QString()), book.isbns.value(0));
    }

    void audiobookEntry()
    {
        // One entry mixes the forms a field may take: a number as id, integers as texts or
        // fractions, padded texts, repeats and blanks. The first author has two blank names and is
        // skipped, so Jane Austen is the one read.
        const LibrivoxBook book = LibrivoxBook::fromMap(parsed(
            "{ "
            "'id': 47, 'title': ' Emma ', 'description': '  ', 'language': ' English ', "
            "'copyright_year': '1815', 'num_sections': 55.7, 'totaltimesecs': '7500', "
            "'authors': [{'first_name':'', 'last_name':''}, {'first_name':' Jane ', 'last_name':'Austen'}], "
            "'genres': [{'name':'Romance'}, {'name':' Romance '}, {'name':''}, 3], "
            "'readers': [{'display_name':'Kara'}, {'display_name':'Kara'}, {'first_name':'Sam','last_name':' Lee'}], "
            "'url_iarchive': ' http://archive.test/details/emma_librivox/ ', 'url_zip_file': '', "
            "'url_rss': 'https://librivox.test/rss/47', 'url_librivox': 'https://librivox.test/emma' "
            "} "));
        QCOMPARE(book.id, QStringLiteral("47"));
        QCOMPARE(book.title, QStringLiteral("Emma"));
        QCOMPARE(book.author, QStringLiteral("Jane Austen"));
        // A blank description is present but empty, whereas the empty url_zip_file below counts as
        // absent. Code that tests these optionals sees the two cases differently.
        QCOMPARE(book.description, std::optional<QString>(QString()));
        QCOMPARE(book.language, std::optional<QString>(QStringLiteral("English")));
        QCOMPARE(book.copyrightYear, std::optional<int>(1815));
        QCOMPARE(book.numSections, std::optional<int>(55));
        QCOMPARE(book.totalTimeSecs, 7500);
        // Names are trimmed before repeats are dropped, so "Romance" and " Romance " become one;
        // the blank name and the 3 disappear.
        QCOMPARE(book.genres, QStringList{"Romance"});
        // A reader without a display_name is named from first and last name, each trimmed, which
        // turns "Sam" and " Lee" into "Sam Lee".
        QCOMPARE(book.readers, (QStringList{"Kara", "Sam Lee"}));
        QCOMPARE(book.archiveUrl, std::optional<QString>(QStringLiteral("http://archive.test/details/emma_librivox/")));
        QVERIFY(!book.zipFileUrl);

        // An id of 0 is a real id and becomes "0"; only a missing id gives an empty text. The year
        // must be a number as a whole: 1815 is not picked out of "about 1815".
        const LibrivoxBook bare = LibrivoxBook::fromMap(parsed("{'id':0, 'copyright_year':'about 1815'}"));
        QCOMPARE(bare.id, QStringLiteral("0"));
        QCOMPARE(bare.author, QStringLiteral("Unknown Author"));
        QVERIFY(!bare.copyrightYear);
        QCOMPARE(bare.totalTimeSecs, 0);
        QVERIFY(bare.formattedDuration().isEmpty());
        QVERIFY(LibrivoxBook::fromMap(parsed("{}")).id.isEmpty());
    }

    // The rows sit on both sides of each unit change. Smaller units are cut off, so 3599 seconds
    // is 59m; 7500 is 2 * 3600 + 300, hence 2h 5m. Hours are not folded into days, and zero gives
    // no text at all.
    void durations_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "";
        QTest::newRow("59") << qint64(59) << "59s";
        QTest::newRow("60") << qint64(60) << "1m";
        QTest::newRow("3599") << qint64(3599) << "59m";
        QTest::newRow("3600") << qint64(3600) << "1h 0m";
        QTest::newRow("7500") << qint64(7500) << "2h 5m";
        QTest::newRow("108000") << qint64(108000) << "30h 0m";
    }
    void durations()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        LibrivoxBook book;
        book.totalTimeSecs = seconds;
        QCOMPARE(book.formattedDuration(), text);
    }

    // A label comes from a table where the slug is listed and from a rule otherwise. The rule
    // turns underscores into spaces, a double one into a single space, and capitalises each word,
    // but a hyphen does not start a new word. An escaped colon also becomes a space, so
    // place%3Achile reads "Place Chile", while the table gives place%3Abrazil the shorter
    // "Brazil".
    void subjectLabels_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("label");
        QTest::newRow("table") << "sciencemathematics" << "Science & Mathematics";
        QTest::newRow("rule") << "graphic_design" << "Graphic Design";
        QTest::newRow("double underscore") << "history__art" << "History Art";
        QTest::newRow("hyphen stays lower") << "self-help" << "Self-help";
        QTest::newRow("escaped place in table") << "place%3Abrazil" << "Brazil";
        QTest::newRow("escaped place by rule") << "place%3Achile" << "Place Chile";
    }
    void subjectLabels()
    {
        QFETCH(QString, slug);
        QFETCH(QString, label);
        QCOMPARE(displayBookGenre(slug), label);
    }

    void placeholderColourIsStable()
    {
        // FNV-1a of "abc" is a published constant: the colour does not move between runs.
        QCOMPARE(stableTextHash(QStringLiteral("abc")), 0x1A47E90Bu);
        // The palette index is the hash modulo 10. 0x1A47E90B is 440920331, so "abc" takes entry
        // 1. An empty text mixes in no bytes and keeps the FNV-1a starting value 2166136261, which
        // also leads to entry 1.
        QCOMPARE(placeholderColorOf(QStringLiteral("abc")), kAudiobookPlaceholderColors[0x1A47E90Bu % 10]);
        QCOMPARE(placeholderColorOf(QString()), kAudiobookPlaceholderColors[2166136261u % 10]);
    }

    void descriptions_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("subjects");
        QTest::newRow("text") << "{'description':'A tale','subjects':[' Sea ','',3,'Ships']}" << "A tale"
                              << QStringList{"Sea", "Ships"};
        QTest::newRow("object value") << "{'description':{'value':'Boxed'}}" << "Boxed" << QStringList{};
        // Work details are read leniently, unlike the catalogue entries: a description of the
        // wrong type is passed over and first_sentence is tried, and the last row's subjects given
        // as a text yield an empty list, with no exception.
        QTest::newRow("number tries first_sentence") << "{'description':5,'first_sentence':{'value':'It was'}}"
                                                     << "It was" << QStringList{};
        QTest::newRow("none") << "{'subjects':'x'}" << "" << QStringList{};
    }
    void descriptions()
    {
        QFETCH(QString, work);
        QFETCH(QString, description);
        QFETCH(QStringList, subjects);
        const discovery_requests::WorkDetail detail =
            discovery_requests::workDetailOf(parsed(work));
        QCOMPARE(detail.description.value_or(QString()), description);
        QCOMPARE(detail.subjects, subjects);
    }

    void coverAddressesWithoutRequest()
    {
        // The endpoints are filled by position, so reordering the struct's members would silently
        // move these addresses. Only the second and fifth are set, the ones the two cover
        // functions need here.
        const BookDiscoveryEndpoints endpoints{{}, kCovers, {}, {}, QStringLiteral("http://img.test")};
        LibrivoxBook book;
        book.archiveUrl = QStringLiteral("http://archive.test/details/emma_librivox/");
        QCOMPARE(discovery_requests::archiveCoverUrl(book, endpoints).value_or(QString()),
                 QStringLiteral("http://img.test/services/img/emma_librivox"));
        // Without an item name in the path there is no image to address, so the result is empty
        // and not an address with a blank last part.
        book.archiveUrl = QStringLiteral("http://archive.test/");
        QVERIFY(!discovery_requests::archiveCoverUrl(book, endpoints));
        book.isbns = {QStringLiteral("0306406152")};
        QCOMPARE(discovery_requests::isbnCoverUrl(book, endpoints).value_or(QString()),
                 QStringLiteral("http://covers.test/b/isbn/0306406152-M.jpg?default=false"));
    }

    void subjectQueryDecodesTheSlug()
    {
        // The slug is stored percent-encoded and must be decoded before it enters the query: %3A
        // becomes a colon. The quotes keep that colon inside the value, apart from the one that
        // follows subject_key.
        QCOMPARE(discovery_requests::subjectQuery(QStringLiteral("place%3Abrazil")),
                 QStringLiteral("subject_key:\"place:brazil\""));
        QCOMPARE(discovery_requests::subjectQuery(QStringLiteral("fantasy")), QStringLiteral("subject_key:\"fantasy\""));
    }

    void sortOrders()
    {
        // Subjects are ordered by what the user reads, not by slug: place%3Abrazil is shown as
        // "Brazil" and so comes before cats, although its slug starts with p.
        QCOMPARE(discovery_choices::sorted(Catalogue::subjects,
                                           {"art__art_instruction", "juvenile_fiction", "history_of_art__art__design_styles",
                                            "place%3Aunited_states", "place%3Abrazil", "cats"}),
                 (QStringList{"history_of_art__art__design_styles", "art__art_instruction", "place%3Abrazil", "cats",
                              "juvenile_fiction", "place%3Aunited_states"}));
        QCOMPARE(discovery_choices::sorted(Catalogue::genres, {"Travel & Geography", "Tragedy", "Drama"}),
                 (QStringList{"Drama", "Tragedy", "Travel & Geography"}));
        // The sizes are pinned, so adding or removing a selectable entry means updating these two
        // numbers.
        QCOMPARE(discovery_choices::selectable(Catalogue::subjects).size(), 70);
        QCOMPARE(discovery_choices::selectable(Catalogue::genres).size(), 30);
    }

    // The stored choice: unknown entries and repeats dropped, sorted; nothing
    // usable keeps the current choice; a reordering is no change.
    void storedChoice_data()
    {
        QTest::addColumn<int>("catalogue");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<bool>("changes");
        QTest::newRow("nothing stored") << int(Catalogue::subjects) << QStringList{}
                                        << QStringList{"fantasy", "romance", "science_fiction"} << false;
        QTest::newRow("two subjects") << int(Catalogue::subjects) << QStringList{"romance", "fantasy"}
                                      << QStringList{"fantasy", "romance"} << true;
        QTest::newRow("unknown slug dropped") << int(Catalogue::subjects) << QStringList{"cats", "unicorns", "cats"}
                                              << QStringList{"cats"} << true;
        QTest::newRow("only unknown") << int(Catalogue::subjects) << QStringList{"unicorns"}
                                      << QStringList{"fantasy", "romance", "science_fiction"} << false;
        // The genre defaults begin with Science Fiction, so this stored list holds the same three
        // entries in another order. It must not count as a change.
        QTest::newRow("defaults alphabetical") << int(Catalogue::genres)
                                               << QStringList{"Fantasy Fiction", "Mystery & Detective Stories", "Science Fiction"}
                                               << QStringList{"Fantasy Fiction", "Mystery & Detective Stories", "Science Fiction"}
                                               << false;
    }
    void storedChoice()
    {
        QFETCH(bool, changes);
        QFETCH(QStringList, read);
        QFETCH(int, catalogue);
        QFETCH(QStringList, stored);
        // Each row gets a folder and store of its own, so no stored choice carries over to the
        // next. The preferences refer to the store, which is therefore declared first and
        // destroyed after them.
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("p.json")));
        store.initBlocking();
        UserPreferences preferences(store);
        const Catalogue which = Catalogue(catalogue);
        // An empty row writes nothing, which tests a missing key and not a stored empty list. The
        // write is awaited so that the value is in place before readStored looks for it.
        if (!stored.isEmpty())
            awaitTask(preferences.set(Preference<QStringList>(which == Catalogue::subjects ? discovery_choices::kSubjectsKey
                                                                                          : discovery_choices::kGenresKey,
                                                              {}),
                                      stored));
        const QStringList &current = discovery_choices::defaults(which);
        const QStringList got = discovery_choices::readStored(which, preferences, current);
        // The exact list is compared only for a real change. In the other rows the order may
        // differ from the read column, and sameChoice below decides.
        if (changes)
            QCOMPARE(got, read);
        QCOMPARE(!discovery_choices::sameChoice(current, got), changes);
    }

    void defaultsInOrder()
    {
        QCOMPARE(discovery_choices::defaults(Catalogue::subjects), (QStringList{"fantasy", "romance", "science_fiction"}));
        QCOMPARE(discovery_choices::defaults(Catalogue::genres),
                 (QStringList{"Science Fiction", "Fantasy Fiction", "Mystery & Detective Stories"}));
    }

    void pickerSelectionKeepsItsLastEntry()
    {
        // The return value tells whether the selection changed. Removing fantasy succeeds;
        // removing romance, then the only entry, is refused and leaves it selected. Setting cats a
        // second time changes nothing and returns false. New entries go to the end, so the result
        // is romance, cats.
        DiscoveryChoiceSelection selection({"fantasy", "romance"});
        QVERIFY(selection.toggle(QStringLiteral("fantasy")));
        QVERIFY(!selection.toggle(QStringLiteral("romance")));
        QVERIFY(selection.contains(QStringLiteral("romance")));
        QVERIFY(selection.set(QStringLiteral("cats"), true));
        QVERIFY(!selection.set(QStringLiteral("cats"), true));
        QCOMPARE(selection.entries(), (QStringList{"romance", "cats"}));
    }

    void authorsGroupedByExactName()
    {
        // Grouping is case-sensitive and does not trim, so four books give three authors. The
        // groups follow character codes: the space (0x20), then "J" (0x4A), then "j" (0x6A).
        const QList<LibrivoxBook> books = {audiobook("1", "jane austen"), audiobook("2", "Jane Austen"),
                                           audiobook("3", "Jane Austen"), audiobook("4", " ")};
        const QList<LibrivoxAuthor> authors = groupByAuthor(books);
        QCOMPARE(authors.size(), 3);
        QCOMPARE(authors[0].name, QStringLiteral(" "));
        QCOMPARE(authors[1].name, QStringLiteral("Jane Austen"));
        QCOMPARE(authors[1].books.size(), 2);
        QCOMPARE(authors[1].books[0].id, QStringLiteral("2"));
        QCOMPARE(authors[2].name, QStringLiteral("jane austen"));
        // The initial, unlike the grouping, ignores surrounding blanks and is upper-cased; a name
        // with nothing left gives a question mark.
        QCOMPARE(authorInitial(QStringLiteral(" ")), QStringLiteral("?"));
        QCOMPARE(authorInitial(QStringLiteral(" jane")), QStringLiteral("J"));

        QCOMPARE(booksOfAuthor(books, books[1]).size(), 2);
        // A book whose author is not in the list comes back alone, so the caller has at least the
        // book it asked about.
        const LibrivoxBook stranger = audiobook("9", "Nobody");
        QCOMPARE(booksOfAuthor(books, stranger), QList<LibrivoxBook>{stranger});
        QVERIFY(groupByAuthor({}).isEmpty());
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// it must come after the class, whose full definition the generated code uses.
TARVO_TEST_MAIN(CatalogueRecordsTest)
#include "test_catalogue_records.moc"
