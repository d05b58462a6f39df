// Content analytics: how one item is counted (tables of the edge cases),
// token texts, the summary's fallbacks and the insight paging against the
// loopback fake, progress with and without a cached result, the cache
// document read back and an unusable one ignored.

#include "data/admin/media_analytics.h"
#include "l10n/app_localizations.h"

#include "fakes/fake_admin_server.h"
#include "signed_in_server.h"

#include <server_core/media_server_client.h>
#include <server_core/models/admin.h>
#include <typed_preference_store/preference_store.h>

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include "admin_fixtures.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Writes the counts as "key=value" pairs with a blank between them, for example "epub=1 pdf=1",
// and as an empty text when nothing was counted. The pairs keep the order of entries(), so a
// comparison checks the order as well as the numbers.
QString countsText(const OrderedCounts &counts)
{
    QStringList parts;
    for (const auto &[key, value] : counts.entries())
        parts << QStringLiteral("%1=%2").arg(key).arg(value);
    return parts.join(QLatin1Char(' '));
}

// A movie library of `count` items served page by page.
struct PagedLibrary {
    // The routes read this when a request comes in, so a test can change it later and the library
    // grows or shrinks without a new install().
    int count = 0;
    // Both handlers capture this, so the object has to stay in place for as long as the server may
    // be asked.
    void install(FakeMediaServer &server)
    {
        server.http().route("GET", QStringLiteral("/Users/{userId}/Items"), [this](const FakeRequest &r) {
            // Without the parameters the page starts at 0 and holds 100 items.
            const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
            const int limit = r.queryValue(QStringLiteral("Limit")).value_or(QStringLiteral("100")).toInt();
            json items = json::array();
            // Stops at the end of the library or of the page, whichever comes first. With 2345
            // items, a start of 2000 and a limit of 1000 it serves 2000 to 2344, which is 345
            // items.
            for (int i = start; i < count && i < start + limit; ++i)
                items.push_back({{"Id", std::to_string(i)},
                                 {"Genres", json::array({i % 2 ? "Drama" : "Comedy"})},
                                 {"RunTimeTicks", 60'000'000'000LL},
                                 {"MediaSources", json::array({{{"Container", "mkv"},
                                                                {"MediaStreams", json::array({{{"Type", "Video"}, {"Codec", "h264"}}})}}})}});
            // The total is the size of the whole library and not of this page. The scanner needs
            // it to know when to stop.
            return FakeResponse::json(json{{"Items", items}, {"TotalRecordCount", count}});
        });
        // Answers the count queries: no items, just a total, which is zero for any type but Movie.
        server.http().route("GET", QStringLiteral("/Items"), [this](const FakeRequest &r) {
            const QString types = r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString());
            return FakeResponse::json(json{{"Items", json::array()},
                                           {"TotalRecordCount", types == QLatin1String("Movie") ? count : 0}});
        });
    }
};

// One movie library. Its item id comes back as the ParentId of the page requests.
QList<VirtualFolderInfo> movieFolder()
{
    VirtualFolderInfo folder;
    folder.name = QStringLiteral("Films");
    folder.collectionType = QStringLiteral("movies");
    folder.itemId = QStringLiteral("lib-movies");
    return {folder};
}

// Takes the list by value, so the coroutine holds its own copy and does not depend on the caller's
// temporary.
QCoro::Task<QList<VirtualFolderInfo>> foldersOf(QList<VirtualFolderInfo> folders) { co_return folders; }

// Carries the awaited result out to a plain variable that a test can poll. The variable has to
// live until the coroutine has finished.
QCoro::Task<void> summaryInto(std::shared_ptr<MediaServerClient> client, std::optional<MediaCountSummary> *out)
{
    *out = co_await MediaAnalyticsScanner::loadSummary(std::move(client));
}

// Matches the item route of any user, and nothing below it.
const QString kUserItems = QStringLiteral("^/Users/[^/]+/Items$");

} // namespace

// Some tests call the counting and text functions directly with small documents. The others run
// the scanner or the summary against the loopback server, where the request log shows what was
// asked and the changed signal shows what a screen would have seen.
class TestMediaAnalytics : public QObject {
    Q_OBJECT

private slots:
    // An empty expected text means that nothing may be counted in that column, so each row also
    // checks that no stray token appears.
    void countItem_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("containers");
        QTest::addColumn<QString>("videoCodecs");
        QTest::addColumn<QString>("audioCodecs");
        // A container may list several names. Only the first is counted, so "MKV,webm" gives mkv=1
        // and no webm.
        QTest::newRow("two formats: the first, lower-cased")
            << "movies" << QByteArray(R"({"MediaSources":[{"Container":"MKV,webm"}]})") << "mkv=1" << "" << "";
        // The video stream's codec is a single blank and counts as missing, so the VideoCodec of
        // the source steps in as hevc. The audio stream has a codec of its own and is counted from
        // there.
        QTest::newRow("an empty codec is ignored; the source's codec then counts")
            << "movies"
            << QByteArray(R"({"MediaSources":[{"VideoCodec":"HEVC","MediaStreams":[{"Type":"Video","Codec":" "},{"Type":"Audio","Codec":"AAC"}]}]})")
            << "" << "hevc=1" << "aac=1";
        // For books the format is taken from the extension of each source's path. The container,
        // zip in both, is left out.
        QTest::newRow("book: file formats, no container token")
            << "books"
            << QByteArray(R"({"MediaSources":[{"Path":"/b/One.EPUB","Container":"zip"},{"Path":"/b/One.pdf","Container":"zip"}]})")
            << "epub=1 pdf=1" << "" << "";
        // Counted per source and not per item: one film with two mkv versions gives mkv=2.
        QTest::newRow("movie: a container per source")
            << "movies" << QByteArray(R"({"MediaSources":[{"Container":"mkv"},{"Container":"mkv"}]})") << "mkv=2" << ""
            << "";
        // Without MediaSources the item itself is read as if it were its only source.
        QTest::newRow("no sources: the item's container and streams")
            << "movies" << QByteArray(R"({"Container":"mp4","MediaStreams":[{"Type":"Video","Codec":"AV1"}]})")
            << "mp4=1" << "av1=1" << "";
        // The path and the container both say cbz, yet the book is counted once.
        QTest::newRow("book path of the item itself")
            << "books" << QByteArray(R"({"Path":"/b/x.cbz","Container":"cbz"})") << "cbz=1" << "" << "";
    }
    void countItem()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, item);
        QFETCH(QString, containers);
        QFETCH(QString, videoCodecs);
        QFETCH(QString, audioCodecs);
        LibraryInsights insights;
        // Starts from empty insights, so the texts below show the effect of this one item.
        analytics::countItem(insights, json::parse(item.toStdString()), type);
        QCOMPARE(countsText(insights.containers), containers);
        QCOMPARE(countsText(insights.videoCodecs), videoCodecs);
        QCOMPARE(countsText(insights.audioCodecs), audioCodecs);
    }

    void displayCounting()
    {
        // Two items go into the same insights, to show how values that differ in letter case are
        // merged.
        LibraryInsights insights;
        analytics::countItem(insights,
                             json::parse(R"({"Genres":["Science Fiction"," ",3],"OfficialRating":" pg-13 ","ProductionYear":1999,
                                            "RunTimeTicks":72000000000,"People":[{"Name":"Ann","Type":"Writer"},{"Name":"Bo","Type":"Actor"}]})"),
                             QStringLiteral("movies"));
        analytics::countItem(insights,
                             json::parse(R"({"Genres":["science fiction"],"RunTimeTicks":71990000000,"ProductionYear":0})"),
                             QStringLiteral("movies"));
        // The blank genre is dropped and the number 3 is counted as the text "3". The second
        // item's "science fiction" joins the entry of the first, which keeps its spelling.
        QCOMPARE(countsText(insights.genres), QStringLiteral("Science Fiction=2 3=1"));
        // The rating is trimmed and put in capitals: " pg-13 " becomes PG-13.
        QCOMPARE(countsText(insights.ratings), QStringLiteral("PG-13=1"));
        // The second item's year of 0 counts as no year.
        QCOMPARE(countsText(insights.years), QStringLiteral("1999=1"));
        // 72,000,000,000 ticks are 7200 seconds, exactly 120 minutes, and open the top bucket.
        // 71,990,000,000 are 7199 seconds, just short of it, and must not be rounded up.
        QCOMPARE(countsText(insights.runtimeBuckets), QStringLiteral("120m+=1 90-119m=1"));
        // The writer is counted and the actor is not.
        QCOMPARE(countsText(insights.contributors), QStringLiteral("Ann=1"));
        LibraryInsights music;
        analytics::countItem(music, json::parse(R"({"Artists":["A"],"AlbumArtists":[{"Name":"B"}],"OfficialRating":"X"})"),
                             QStringLiteral("music"));
        // In a music library both the artists, given as plain names, and the album artists, given
        // as objects, count as contributors. Ratings are not gathered there.
        QCOMPARE(countsText(music.contributors), QStringLiteral("A=1 B=1"));
        QVERIFY(music.ratings.isEmpty());
    }

    // The cases follow the steps a token goes through: a fixed table first, then capitals for a
    // short code, then separate words for a longer one.
    void tokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("shown");
        QTest::newRow("table") << "dv" << "Dolby Vision";
        // Blanks and capitals are removed before the table is searched, so " HEVC " is found.
        QTest::newRow("table, folded") << " HEVC " << "HEVC";
        QTest::newRow("short code") << "xvid" << "XVID";
        // Underscores, hyphens and blanks part the words. The two blanks in a row do not produce
        // an empty word.
        QTest::newRow("words") << "dolby_true-hd  x" << "Dolby True Hd X";
        QTest::newRow("empty") << "" << "Unknown";
    }
    void tokens()
    {
        QFETCH(QString, token);
        QFETCH(QString, shown);
        QCOMPARE(analytics::prettyToken(token, englishTexts()), shown);
    }

    void helpers()
    {
        // A dot at the very start marks a hidden name and not an extension, and a dot at the very
        // end has nothing after it. Both give no value, not an empty text.
        QCOMPARE(analytics::fileExtension(json(".hidden")), std::optional<QString>());
        QCOMPARE(analytics::fileExtension(json("C:\\b\\name.")), std::optional<QString>());
        QCOMPARE(analytics::fileExtension(json("C:\\b\\Name.Azw3")), std::optional<QString>(QStringLiteral("azw3")));
        // What follows the slash is cut off before the rest is trimmed and lower-cased.
        QCOMPARE(analytics::normalizeToken(json(" Dolby / TrueHD")), std::optional<QString>(QStringLiteral("dolby")));
        // A box set library has no metrics to show, while a library of unknown type gets ten.
        QCOMPARE(analytics::metricsForLibrary(QStringLiteral("BoxSets")).size(), 0);
        QCOMPARE(analytics::metricsForLibrary(std::nullopt).size(), 10);
        QList<LibraryMediaAnalytics> libraries(3);
        libraries[0].name = QStringLiteral("beta");
        libraries[1].name = QStringLiteral("Alpha");
        libraries[2].name = QStringLiteral("Zed");
        // Zed is the one library with items, so it moves from last place to first. The other two
        // tie at zero and are ordered by name, which puts Alpha ahead of beta.
        libraries[2].counts.add(QStringLiteral("movies"), 4);
        analytics::sortLibraries(libraries);
        QCOMPARE(libraries[0].name, QStringLiteral("Zed"));
        QCOMPARE(libraries[1].name, QStringLiteral("Alpha"));
    }

    void summaryFallbacks_data()
    {
        QTest::addColumn<bool>("countsFail");
        QTest::addColumn<int>("countRequests");
        // The fake's document lacks audiobooks, collections, photos and videos.
        QTest::newRow("missing fields counted one by one") << false << 4;
        // Four of the eleven totals are missing from the fake's document, so normally four are
        // asked for one by one. Without the document that becomes eleven.
        QTest::newRow("failed document: eleven counts") << true << 11;
    }
    void summaryFallbacks()
    {
        QFETCH(bool, countsFail);
        QFETCH(int, countRequests);
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        if (countsFail)
            fake.server.http().addFault("GET", QStringLiteral("^/Items/Counts$"), FakeResponse::text("down", 500));
        std::optional<MediaCountSummary> summary;
        QCoro::Task<void> running = summaryInto(fake.client, &summary);
        // The coroutine goes on while the event loop runs, and the optional is filled once the
        // whole summary is ready.
        QTRY_VERIFY_WITH_TIMEOUT(summary.has_value(), 10000);
        QCOMPARE(summary->totals.entries().size(), 11);
        // The pattern ends after Items, so the request for the counts document itself is not among
        // these.
        const QList<FakeRequest> counted = fake.requests(QStringLiteral("^/Items$"), "GET");
        QCOMPARE(counted.size(), countRequests);
        // A count needs the total alone, so the page is kept as small as possible.
        for (const FakeRequest &r : counted)
            QCOMPARE(r.queryValue(QStringLiteral("Limit")), QStringLiteral("1"));
        const qint64 movies = fake.server.itemIds(QStringLiteral("Movie")).size();
        // Guards the next comparison, which would pass on two zeros without proving anything.
        QVERIFY(movies > 0);
        QCOMPARE(summary->countFor(QStringLiteral("movies")), movies);
        // An unknown kind gives zero and no failure.
        QCOMPARE(summary->countFor(QStringLiteral("nothing")), 0);
    }

    // Pages hold 1000 items. At exactly 1000 the total shows that the first page was enough, so no
    // empty second page is fetched. An empty library still costs one request, since its size is
    // not known before.
    void insightPaging_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("starts");
        QTest::newRow("2345 in three pages") << 2345 << QStringList{"0", "1000", "2000"};
        QTest::newRow("exactly 1000: one page") << 1000 << QStringList{"0"};
        QTest::newRow("empty library") << 0 << QStringList{"0"};
    }
    void insightPaging()
    {
        QFETCH(int, items);
        QFETCH(QStringList, starts);
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        PagedLibrary library{items};
        library.install(fake.server);
        // The scanner gets a way to reach the client, a way to list the libraries and the store
        // for its cache. The library list is supplied here, so the scan depends on the item routes
        // alone.
        MediaAnalyticsScanner scanner({[&fake] { return fake.client; }, [] { return foldersOf(movieFolder()); },
                                       fake.store.get()});
        QList<double> progress;
        // Connected before the scan starts, so the first progress step is recorded too.
        connect(&scanner, &MediaAnalyticsScanner::changed, this, [&] { progress.append(scanner.progress()); });
        scanner.rescan();
        QTRY_VERIFY_WITH_TIMEOUT(!scanner.isScanning(), 20000);
        QVERIFY(!scanner.error());
        QVERIFY(scanner.detail());
        QStringList asked;
        for (const FakeRequest &r : fake.requests(kUserItems, "GET")) {
            asked << r.queryValue(QStringLiteral("StartIndex")).value_or(QString());
            QCOMPARE(r.queryValue(QStringLiteral("Limit")), QStringLiteral("1000"));
            QCOMPARE(r.queryValue(QStringLiteral("ParentId")), QStringLiteral("lib-movies"));
        }
        // Compares the order as well as the number of pages, so a page fetched twice or skipped
        // would show.
        QCOMPARE(asked, starts);
        const LibraryMediaAnalytics &films = scanner.detail()->libraries.at(0);
        // The counts come from the count queries and the insights from the pages, so the two agree
        // only if no item was lost or counted twice.
        QCOMPARE(films.counts.value(QStringLiteral("movies")), items);
        QCOMPARE(films.insights.genres.sum(), items);
        QCOMPARE(films.insights.videoCodecs.value(QStringLiteral("h264")), items);
        QCOMPARE(films.insights.runtimeBuckets.value(QStringLiteral("90-119m")), items);
        QCOMPARE(scanner.detail()->technicalProfile.sampledItems, items);
        // The steps are the same for one page, three pages or an empty library, so paging does not
        // add any change signals of its own here.
        QCOMPARE(progress, (QList<double>{0.05, 0.15, 0.25, 0.95, 1.0}));
    }

    void cacheShownFirstThenReplaced()
    {
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        PagedLibrary library{12};
        library.install(fake.server);
        // Scanners made here share one client and one store, which is how the second finds what
        // the first has saved.
        const auto scannerOf = [&fake](QObject *parent) {
            return new MediaAnalyticsScanner(
                {[&fake] { return fake.client; }, [] { return foldersOf(movieFolder()); }, fake.store.get()}, parent);
        };
        MediaAnalyticsScanner *first = scannerOf(this);
        first->rescan();
        QTRY_VERIFY_WITH_TIMEOUT(!first->isScanning() && first->detail(), 20000);
        const QString key = analytics::cacheKey(fake.client->baseUrl(), fake.server.demoUserId());
        // The result may be shown before it has been written, so the test waits for the key to
        // appear in the store.
        QTRY_VERIFY_WITH_TIMEOUT(fake.store->getString(key).has_value(), 10000);
        const std::optional<MediaAnalyticsDetail> stored = analytics::decodeDetail(*fake.store->getString(key));
        QVERIFY(stored);
        // Compared first as encoded text, which prints well on a failure, and then as values.
        QCOMPARE(analytics::encodeDetail(*stored), analytics::encodeDetail(*first->detail()));
        QVERIFY(*stored == *first->detail());
        delete first;

        // The library grows between the two scans, so the cached 12 and the fresh 20 can be told
        // apart.
        library.count = 20;
        MediaAnalyticsScanner *second = scannerOf(this);
        QList<double> progress;
        QList<qint64> shown;
        connect(second, &MediaAnalyticsScanner::changed, this, [&] {
            progress.append(second->progress());
            // Records -1 for a change without any result, so a blank moment between the cached and
            // the new detail would be visible.
            shown.append(second->detail() ? second->detail()->libraries.at(0).counts.value(QStringLiteral("movies")) : -1);
        });
        second->rescan();
        QTRY_VERIFY_WITH_TIMEOUT(!second->isScanning(), 20000);
        // With a cached result there are two changes, both at full progress: the cache is shown,
        // then it is replaced. The steps in between are kept quiet.
        QCOMPARE(progress, (QList<double>{1.0, 1.0}));
        QCOMPARE(shown, (QList<qint64>{12, 20}));
        delete second;

        // With the cache, a failed library read leaves the cached result and no error.
        MediaAnalyticsScanner failing({[&fake] { return fake.client; },
                                       []() -> QCoro::Task<QList<VirtualFolderInfo>> {
                                           // The co_return that is never reached makes this lambda
                                           // a coroutine. The exception is therefore stored in the
                                           // task and surfaces where the scanner awaits it, not at
                                           // the call.
                                           throw std::runtime_error("no libraries");
                                           co_return {};
                                       },
                                       fake.store.get()});
        failing.rescan();
        QTRY_VERIFY_WITH_TIMEOUT(!failing.isScanning(), 20000);
        QVERIFY(!failing.error());
        QVERIFY(failing.detail());
        // Dropping clears the result held in memory, which the failed scan had left in place.
        failing.drop();
        QVERIFY(!failing.detail());
    }

    // One value of the wrong kind rejects the whole document, because a half-read cache would show
    // wrong numbers. Missing parts are accepted and stay empty.
    void unusableCache_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("usable");
        QTest::newRow("a count as text") << R"({"libraries":[{"name":"A","counts":{"movies":"3"}}]})" << false;
        QTest::newRow("libraries no array") << R"({"libraries":{}})" << false;
        QTest::newRow("summary no object") << R"({"summary":[]})" << false;
        QTest::newRow("element no object") << R"({"libraries":[1]})" << false;
        QTest::newRow("not JSON") << "{" << false;
        // The library has neither a name nor a type, and its count of 2.7 is cut down to 2.
        QTest::newRow("missing parts are empty") << R"({"libraries":[{"counts":{"movies":2.7}}]})" << true;
    }
    void unusableCache()
    {
        QFETCH(QString, document);
        QFETCH(bool, usable);
        const std::optional<MediaAnalyticsDetail> detail = analytics::decodeDetail(document);
        QCOMPARE(detail.has_value(), usable);
        // Rejected documents end with the check above, as there is nothing to look into.
        if (detail) {
            QCOMPARE(detail->libraries.at(0).counts.value(QStringLiteral("movies")), 2);
            QCOMPARE(detail->libraries.at(0).collectionType, std::optional<QString>());
        }
    }

    void unusableCacheStartsFromProgress()
    {
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        PagedLibrary library{3};
        library.install(fake.server);
        const QString key = analytics::cacheKey(fake.client->baseUrl(), fake.server.demoUserId());
        // Blocks until the document is written, so that the scan is sure to find it. Its count is
        // a text, which makes it unusable.
        QCoro::waitFor(fake.store->setString(key, QStringLiteral(R"({"libraries":[{"counts":{"movies":"x"}}]})")));
        MediaAnalyticsScanner scanner({[&fake] { return fake.client; }, [] { return foldersOf(movieFolder()); },
                                       fake.store.get()});
        QList<double> progress;
        connect(&scanner, &MediaAnalyticsScanner::changed, this, [&] { progress.append(scanner.progress()); });
        scanner.rescan();
        // Checked right after the call: the first change has to be sent before rescan() returns,
        // since value(0) would otherwise give 0. A usable cache would have started at 1.0.
        QCOMPARE(progress.value(0), 0.05);
        QTRY_VERIFY_WITH_TIMEOUT(!scanner.isScanning(), 20000);
    }
};

TARVO_TEST_GUILESS_MAIN(TestMediaAnalytics)
#include "test_media_analytics.moc"
