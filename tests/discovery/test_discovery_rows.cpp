// The discovery tab's data against loopback catalogues: the requests of a
// subject and a genre row, failed rows and their retry, one load per row at
// a time, the cover resolver's batches and its map across genre changes,
// the per-host limit, the answer limit, the unset addresses, the choice
// applied and stored, and a discovered book's description sources on a
// fake clock.

#include "data/discovery/discovery_http.h"
#include "data/discovery/discovery_requests.h"
#include "data/viewmodels/book_discover_view_model.h"
#include <typed_preference_store/preference_store.h>
#include "preference/user_preferences.h"

#include "await_task.h"
#include "catalogue_fixture.h"
#include "fakes/fake_book_catalogues.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_http_server.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using namespace std::chrono_literals;

namespace {

constexpr int kWait = 20000;

// Subject rows and cover lookups use the same path; only a cover lookup sends "fields". Counting
// by path alone would mix the two.
bool isSubjectSearch(const FakeRequest &r)
{
    return r.path == QLatin1String("/search.json") && !r.queryValue(QStringLiteral("fields"));
}
// The counterpart of isSubjectSearch: a request to /search.json satisfies exactly one of them.
bool isCoverSearch(const FakeRequest &r)
{
    return r.path == QLatin1String("/search.json") && r.queryValue(QStringLiteral("fields"));
}
bool isFeed(const FakeRequest &r) { return r.path.startsWith(QLatin1String("/api/feed/audiobooks")); }

// A feed answer with ids numbered from 1: feedOf(2, "x") gives x1 and x2. The books have an id and
// a title and nothing else, so the model has no author, archive page or ISBN to work with.
nlohmann::json feedOf(int count, const QString &prefix)
{
    nlohmann::json books = nlohmann::json::array();
    for (int i = 1; i <= count; ++i)
        books.push_back({{"id", (prefix + QString::number(i)).toStdString()},
                         {"title", (prefix + QStringLiteral(" title ") + QString::number(i)).toStdString()}});
    // The JSON library reads a braced list of pairs that start with a string as an object, so this
    // is an object with the one key "books".
    return {{"books", books}};
}

} // namespace

class DiscoveryRowsTest : public QObject {
    Q_OBJECT

    CatalogueFixture m_fixture;
    // Owned by the fixture; valid only between init() and cleanup().
    FakeHttpServer *m_server = nullptr;
    std::shared_ptr<UserPreferences> m_preferences;

    BookDiscoveryEndpoints endpoints() const { return m_fixture.endpoints(); }
    // Builds a model that is not started yet, so a test can place its faults, holds and stored
    // choice before the first request goes out. The addresses are a parameter so that a test can
    // leave them unset.
    std::unique_ptr<BookDiscoverViewModel> tab(bool audiobooks, BookDiscoveryEndpoints where)
    {
        BookDiscoverViewModel::Collaborators c;
        c.endpoints = std::move(where);
        c.preferences = m_preferences;
        c.userAgent = "TarvoTV-test/1";
        return std::make_unique<BookDiscoverViewModel>(std::move(c), audiobooks);
    }
    std::unique_ptr<BookDiscoverViewModel> tab(bool audiobooks) { return tab(audiobooks, endpoints()); }
    // Filters the server's log and keeps its order. It returns copies, so the result does not grow
    // when more requests arrive.
    QList<FakeRequest> requestsWhere(bool (*which)(const FakeRequest &)) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : m_server->requests())
            if (which(r))
                out.append(r);
        return out;
    }
    // Waits for the write to finish, so a model started afterwards finds the choice stored.
    void store(const QString &key, const QStringList &list)
    {
        awaitTask(m_preferences->set(Preference<QStringList>(key, {}), list));
    }

private slots:
    void init()
    {
        QVERIFY(m_fixture.start());
        m_server = m_fixture.server.get();
        m_preferences = m_fixture.preferences;
    }
    // This object's share of the preferences and its pointer to the server are dropped before the
    // fixture stops. The models are locals of the tests and are already destroyed.
    void cleanup()
    {
        m_preferences.reset();
        m_server = nullptr;
        m_fixture.stop();
    }

    void subjectRowsAskTheCatalogue()
    {
        // Stored keys are percent-encoded. The choice keeps that form and the stored order, while
        // the search has to carry the decoded "place:brazil".
        store(QStringLiteral("book_discover_subjects"), {"place%3Abrazil", "fantasy"});
        auto model = tab(false);
        model->start();
        // Both conditions are awaited because the choice compared next has to be the stored one.
        QTRY_VERIFY_WITH_TIMEOUT(model->subjects().ready() && !model->subjects().bootstrapping(), kWait);
        QCOMPARE(model->subjects().choice(), (QStringList{"place%3Abrazil", "fantasy"}));
        QCOMPARE(model->subjects().rowOf(QStringLiteral("fantasy")).size(), FakeBookCatalogues::kBooksPerSubject);
        const QList<FakeRequest> searches = requestsWhere(isSubjectSearch);
        QCOMPARE(searches.size(), 2);
        // Rows load side by side, so the two searches may arrive in either order; the queries are
        // collected and looked up instead of compared by position.
        QStringList qs;
        for (const FakeRequest &r : searches) {
            qs << r.queryValue(QStringLiteral("q")).value_or(QString());
            QCOMPARE(r.queryValue(QStringLiteral("sort")), QStringLiteral("trending"));
            QCOMPARE(r.queryValue(QStringLiteral("limit")), QStringLiteral("24"));
            QCOMPARE(r.queryValue(QStringLiteral("page")), QStringLiteral("1"));
            QCOMPARE(r.header("User-Agent"), QByteArray("TarvoTV-test/1"));
            // The catalogue is asked without credentials.
            QVERIFY(r.header("Authorization").isEmpty());
        }
        QVERIFY(qs.contains(QStringLiteral("subject_key:\"place:brazil\"")));
        QVERIFY(qs.contains(QStringLiteral("subject_key:\"fantasy\"")));
        // Only this tab's catalogue loads.
        QVERIFY(requestsWhere(isFeed).isEmpty());
        const DiscoverBook first = model->subjects().rowOf(QStringLiteral("fantasy")).first();
        // The model builds the picture's address from the cover id in the answer, here 1, in the
        // size marked M.
        QCOMPARE(first.coverUrl.value_or(QString()), m_server->origin() + QStringLiteral("/b/id/1-M.jpg"));
    }

    // An unescaped "&" would end the value early: the server would read the genre as "Mystery "
    // and take the rest for another parameter. The decoded value and the raw target are therefore
    // both checked.
    void genreWithAmpersandIsOneValue()
    {
        auto model = tab(true);
        model->start();
        QTRY_VERIFY_WITH_TIMEOUT(model->genres().ready(), kWait);
        QStringList genres;
        for (const FakeRequest &r : requestsWhere(isFeed)) {
            genres << r.queryValue(QStringLiteral("genre")).value_or(QString());
            QCOMPARE(r.queryValue(QStringLiteral("format")), QStringLiteral("json"));
            QCOMPARE(r.queryValue(QStringLiteral("sort_field")), QStringLiteral("popularity"));
            QCOMPARE(r.queryValue(QStringLiteral("sort_order")), QStringLiteral("desc"));
            // The raw target matters only for a genre that has an ampersand; the others pass by
            // the first half.
            QVERIFY(!genres.last().contains(QLatin1Char('&')) || r.target.contains("%26"));
        }
        QVERIFY(genres.contains(QStringLiteral("Mystery & Detective Stories")));
        QCOMPARE(genres.size(), 3);
    }

    // A failing answer fails only its row; Retry loads it again.
    void failedRowAndRetry_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << QByteArray("{}");
        QTest::newRow("a JSON list") << 200 << QByteArray("[1,2]");
        QTest::newRow("docs not a list") << 200 << QByteArray(R"({"docs":{}})");
        // One book with a field of the wrong type fails the whole row; the book is not skipped on
        // its own.
        QTest::newRow("a cover id as text") << 200 << QByteArray(R"({"docs":[{"title":"A","cover_i":"1"}]})");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>");
    }
    void failedRowAndRetry()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        FakeHttpServer::Fault fault;
        fault.method = "GET";
        fault.path = QRegularExpression(QStringLiteral("^/search.json$"));
        fault.response = FakeResponse::text(body, status, "application/json");
        // The fault is used up by the first load, so the retry gets the catalogue's normal answer.
        fault.times = 1;
        // Limits the fault to the romance search. The other default rows use the same path and
        // must load normally, which shows that failures stay apart.
        fault.when = [](const FakeRequest &r) { return r.queryValue(QStringLiteral("q")) == QStringLiteral("subject_key:\"romance\""); };
        m_server->addFault(fault);
        auto model = tab(false);
        model->start();
        // ready() means that no row is still waiting for its first answer, not that all of them
        // succeeded.
        QTRY_VERIFY_WITH_TIMEOUT(model->subjects().ready(), kWait);
        QVERIFY(model->subjects().isFailed(QStringLiteral("romance")));
        QVERIFY(model->subjects().rowOf(QStringLiteral("romance")).isEmpty());
        QVERIFY(!model->subjects().isFailed(QStringLiteral("fantasy")));
        QCOMPARE(model->subjects().rowOf(QStringLiteral("fantasy")).size(), FakeBookCatalogues::kBooksPerSubject);

        model->retrySubject(QStringLiteral("romance"));
        // Checked without a turn of the event loop: the retry marks the row as loading and clears
        // its failure at once, so the screen does not show both states.
        QVERIFY(model->subjects().isLoading(QStringLiteral("romance")));
        QVERIFY(!model->subjects().isFailed(QStringLiteral("romance")));
        QTRY_VERIFY_WITH_TIMEOUT(!model->subjects().isLoading(QStringLiteral("romance")), kWait);
        QVERIFY(!model->subjects().isFailed(QStringLiteral("romance")));
        QCOMPARE(model->subjects().rowOf(QStringLiteral("romance")).size(), FakeBookCatalogues::kBooksPerSubject);
    }

    void secondLoadWhileLoadingSendsNothing()
    {
        // Placed before start(), so the three default searches stay open for as long as the test
        // needs.
        std::shared_ptr<FakeHold> hold = m_server->hold("GET", QStringLiteral("^/search.json$"));
        auto model = tab(false);
        model->start();
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 3, kWait);
        // The row's first load is still held, so both calls must be ignored. If they were sent,
        // the count at the end would be 5 instead of 3.
        model->retrySubject(QStringLiteral("fantasy"));
        model->retrySubject(QStringLiteral("fantasy"));
        QTest::qWait(50); // a request sent now would have arrived by the time the held ones are answered
        hold->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(model->subjects().ready(), kWait);
        QCOMPARE(requestsWhere(isSubjectSearch).size(), 3);
    }

    // Twelve books with neither archive page nor ISBN: a batch of 8, then 4.
    void coverSearchesInBatchesOfEight()
    {
        // The id prefix is the genre's first three letters, so Drama's books are Dra1 to Dra12.
        m_server->route("GET", QStringLiteral("/api/feed/audiobooks"), [](const FakeRequest &r) {
            return FakeResponse::json(feedOf(12, r.queryValue(QStringLiteral("genre")).value_or(QString()).left(3)));
        });
        store(QStringLiteral("book_discover_audiobook_genres"), {"Drama"});
        // Holds the cover searches alone; the genre row itself loads freely and starts them.
        std::shared_ptr<FakeHold> hold = m_server->holdWhen(
            "GET", QStringLiteral("^/search.json$"), [](const FakeRequest &r) { return isCoverSearch(r); });
        auto model = tab(true);
        model->start();
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 8, kWait);
        // Gives a ninth search time to arrive, so that the second check means the batch really
        // stops at 8.
        QTest::qWait(100);
        QCOMPARE(hold->arrived(), 8);
        QVERIFY(!model->covers().resolved(QStringLiteral("Dra1")));
        // Lets the first 8 go. The 4 that follow are caught by the same hold, hence the second
        // release; arrived() counts on from 8 to 12.
        hold->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 12, kWait);
        hold->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(model->covers().resolved(QStringLiteral("Dra12")), kWait);
        // Each book has an entry, whether or not a cover was found for it.
        QCOMPARE(model->covers().covers().size(), 12);
        const QList<FakeRequest> searches = requestsWhere(isCoverSearch);
        // The feed gave no author, so the placeholder name goes into the search after the title.
        QCOMPARE(searches.first().queryValue(QStringLiteral("q")), QStringLiteral("Dra title 1 Unknown Author"));
        QCOMPARE(searches.first().queryValue(QStringLiteral("limit")), QStringLiteral("1"));
    }

    // Covers are kept by book id and not by genre row, so a book that stays on the tab needs no
    // second lookup.
    void coversOutliveAGenreChange()
    {
        auto model = tab(true);
        model->start();
        QTRY_VERIFY_WITH_TIMEOUT(model->genres().ready(), kWait);
        // Books 1 and 2 need no search; 4 has no cover in the catalogue.
        QTRY_VERIFY_WITH_TIMEOUT(model->covers().resolved(QStringLiteral("sciencefiction5")), kWait);
        QCOMPARE(model->covers().coverOf(QStringLiteral("sciencefiction1")).value_or(QString()),
                 m_server->origin() + QStringLiteral("/services/img/sciencefiction1"));
        QCOMPARE(model->covers().coverOf(QStringLiteral("sciencefiction2")).value_or(QString()),
                 m_server->origin() + QStringLiteral("/b/isbn/9780134685991-M.jpg?default=false"));
        // Resolved without a cover is a state of its own: the search was made and found nothing,
        // so it need not be made again.
        QVERIFY(model->covers().resolved(QStringLiteral("sciencefiction4")));
        QVERIFY(!model->covers().coverOf(QStringLiteral("sciencefiction4")));
        // The last default row has to be finished before the counts are taken. A search still open
        // from the first load would otherwise be counted as one caused by the change.
        QTRY_VERIFY_WITH_TIMEOUT(model->covers().resolved(QStringLiteral("mysterydetectivestories5")), kWait);
        const int known = int(model->covers().covers().size());
        const int searches = int(requestsWhere(isCoverSearch).size());

        QVERIFY(model->applyGenres({"Science Fiction", "Drama"}));
        // Drama has no row yet, so the tab is not ready right after the change; the cover map
        // keeps its size at that moment.
        QVERIFY(!model->genres().ready());
        QCOMPARE(model->covers().covers().size(), known);
        QTRY_VERIFY_WITH_TIMEOUT(model->genres().ready(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(model->covers().resolved(QStringLiteral("drama5")), kWait);
        // Science Fiction's books were not searched again.
        QCOMPARE(int(requestsWhere(isCoverSearch).size()), searches + 3);
        // The stored order differs from the order passed in: Drama comes first although it was
        // given last.
        QCOMPARE(m_preferences->get(Preference<QStringList>(QStringLiteral("book_discover_audiobook_genres"), {})),
                 (QStringList{"Drama", "Science Fiction"}));
    }

    void applyingWithoutAChangeSendsNothing()
    {
        auto model = tab(false);
        model->start();
        QTRY_VERIFY_WITH_TIMEOUT(model->subjects().ready(), kWait);
        const qsizetype before = m_server->requests().size();
        // The default subjects in another order are the same choice, so nothing is applied.
        QVERIFY(!model->applySubjects({"science_fiction", "fantasy", "romance"}));
        // An empty choice is turned down, which keeps at least one row on the tab.
        QVERIFY(!model->applySubjects({}));
        QVERIFY(model->subjects().ready());
        // Lets a request sent by mistake reach the server before the log is compared.
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), before);
        // The defaults are not written to the preferences just because they were shown; the key
        // stays empty until a real change.
        QVERIFY(m_preferences->get(Preference<QStringList>(QStringLiteral("book_discover_subjects"), {})).isEmpty());

        QVERIFY(model->applySubjects({"cats"}));
        QTRY_VERIFY_WITH_TIMEOUT(model->subjects().ready(), kWait);
        QCOMPARE(model->subjects().choice(), QStringList{"cats"});
        QCOMPARE(m_preferences->get(Preference<QStringList>(QStringLiteral("book_discover_subjects"), {})),
                 QStringList{"cats"});
    }

    // Up to 70 rows at once, but at most 6 requests to one host.
    void atMostSixRequestsPerHost()
    {
        // The delay keeps requests open long enough to overlap. With instant answers the peak
        // might stay below the limit and the check for 6 would mean little.
        m_server->setLatency(30);
        auto model = tab(false);
        model->start();
        QTRY_VERIFY_WITH_TIMEOUT(model->subjects().ready(), kWait);
        QStringList all = discovery_choices::selectable(discovery_choices::Catalogue::subjects).mid(0, 20);
        QVERIFY(model->applySubjects(all));
        QTRY_VERIFY_WITH_TIMEOUT(model->subjects().ready(), kWait);
        // Equal to 6 and not merely at most 6: the limit holds and is also used in full.
        QCOMPARE(model->peakRequestsPerHost(), 6);
        // The rows that had to wait for a free place are loaded later, not dropped: all 20 end up
        // filled.
        for (const QString &slug : model->subjects().choice())
            QCOMPARE(model->subjects().rowOf(slug).size(), FakeBookCatalogues::kBooksPerSubject);
    }

    void answersOverTheLimitFailTheRow()
    {
        m_server->addFault("GET", QStringLiteral("^/search.json$"),
                           FakeResponse::text(QByteArray(5 * 1024 * 1024, ' '), 200, "application/json"), 1);
        // A single subject means a single search, so the oversized answer prepared above can only
        // meet this row.
        store(QStringLiteral("book_discover_subjects"), {"cats"});
        auto model = tab(false);
        model->start();
        QTRY_VERIFY_WITH_TIMEOUT(model->subjects().ready(), kWait);
        QVERIFY(model->subjects().isFailed(QStringLiteral("cats")));
    }

    void anUnsetAddressFailsRowsUnsent()
    {
        auto model = tab(false, BookDiscoveryEndpoints{});
        model->start();
        // Rows that cannot be asked for still settle, as failed, so the tab does not load for
        // ever.
        QTRY_VERIFY_WITH_TIMEOUT(model->subjects().ready(), kWait);
        for (const QString &slug : model->subjects().choice())
            QVERIFY(model->subjects().isFailed(slug));
        QVERIFY(m_server->requests().isEmpty());
    }

    void closingAbortsWhatIsInFlight()
    {
        std::shared_ptr<FakeHold> hold = m_server->hold("GET", QStringLiteral("^/search.json$"));
        auto model = tab(false);
        // Connected before start(), so it also records the signals of the loading phase.
        QSignalSpy changes(model.get(), &BookDiscoverViewModel::changed);
        model->start();
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 3, kWait);
        model->close();
        // Taken after close(), so a signal sent by the closing itself is allowed. What counts is
        // that the late answers below add none.
        const qsizetype seen = changes.size();
        hold->releaseAll();
        QTest::qWait(100);
        QCOMPARE(changes.size(), seen);
        model.reset();
    }

    // Genre rows share audiobooks: the detail and authors screens get each once.
    void loadedAudiobooksOncePerId()
    {
        m_server->route("GET", QStringLiteral("/api/feed/audiobooks"), [](const FakeRequest &r) {
            const QString genre = r.queryValue(QStringLiteral("genre")).value_or(QString());
            nlohmann::json feed = feedOf(2, QStringLiteral("x"));
            // Index 1 is x2. Its title names the genre that was asked for, which tells the two
            // copies of the same id apart.
            feed["books"][1]["title"] = (QStringLiteral("Seen in ") + genre).toStdString();
            return FakeResponse::json(feed);
        });
        store(QStringLiteral("book_discover_audiobook_genres"), {"Drama", "Poetry"});
        auto model = tab(true);
        model->start();
        QTRY_VERIFY_WITH_TIMEOUT(model->genres().ready(), kWait);
        const QList<LibrivoxBook> books = model->loadedAudiobooks();
        // Two rows of two books share their ids, so 2 are left of 4. x1 keeps the first place, and
        // for x2 the copy from the later row, Poetry, is the one that stays.
        QCOMPARE(books.size(), 2);
        QCOMPARE(books[0].id, QStringLiteral("x1"));
        QCOMPARE(books[1].title, QStringLiteral("Seen in Poetry"));
    }

    // A discovered book's description: the edition's within 1,600 ms of the
    // work, else the volume search's, else the work's own.
    void detailDescriptionSources_data()
    {
        QTest::addColumn<QString>("edition");  // "late" answers after 1,601 ms, "blank" with white space
        QTest::addColumn<bool>("volumeFound");
        QTest::addColumn<QString>("shown");
        QTest::newRow("edition wins") << "ok" << true << "An edition's description of OL1W.";
        QTest::newRow("late edition ignored") << "late" << true << "A volume search description.";
        QTest::newRow("blank edition counts as none") << "blank" << true << "A volume search description.";
        QTest::newRow("work's own last") << "blank" << false << "The work record of OL1W.";
    }
    void detailDescriptionSources()
    {
        QFETCH(QString, edition);
        QFETCH(bool, volumeFound);
        QFETCH(QString, shown);
        // The time allowed for the edition runs on this clock, so it passes only when the test
        // advances it and does not depend on how fast the machine is.
        auto clock = std::make_shared<FakeClock>();
        std::shared_ptr<FakeHold> held;
        // The request for the editions is left without an answer until the end of the test.
        if (edition == QLatin1String("late"))
            held = m_server->hold("GET", QStringLiteral("editions.json$"));
        if (edition == QLatin1String("blank"))
            m_server->route("GET", QStringLiteral("/works/{work}/editions.json"), [](const FakeRequest &) {
                return FakeResponse::json({{"entries", {{{"description", "   "}}}}});
            });
        // An empty result list leaves the work's own text as the last source.
        if (!volumeFound)
            m_server->route("GET", QStringLiteral("/books/v1/volumes"),
                            [](const FakeRequest &) { return FakeResponse::json({{"items", nlohmann::json::array()}}); });
        DiscoverBook book;
        book.title = QStringLiteral("Dune");
        book.author = QStringLiteral("Frank Herbert");
        book.workKey = QStringLiteral("/works/OL1W");
        // The coroutine starts running when it is called. Its task is kept here so that the test
        // can act in the middle of the load and await the result further down.
        QCoro::Task<std::optional<discovery_requests::WorkDetail>> load =
            discovery_requests::loadWorkDetail(endpoints(), book, clock);
        // The order matters: time may be advanced only once the load waits on the clock. Advancing
        // earlier would move the time before the wait has begun, and the load would then wait for
        // a moment that does not come.
        if (held) {
            QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo(QStringLiteral("/books/v1/volumes")).isEmpty(), kWait);
            // The work's answer is in: the wait for the edition runs.
            QTRY_COMPARE_WITH_TIMEOUT(clock->pending(), 1, kWait);
            // One millisecond past the limit of 1,600.
            clock->advance(1601);
        }
        const std::optional<discovery_requests::WorkDetail> detail = awaitTask(std::move(load));
        QVERIFY(detail);
        QCOMPARE(detail->description.value_or(QString()), shown);
        // The full list; cutting it to 24 is left to the page.
        QCOMPARE(detail->subjects.size(), 30);
        // value(0) gives an empty request if none was sent, so the comparisons fail instead of
        // reading past the list. They hold in every row: the volume search goes out even when the
        // edition's text wins.
        const FakeRequest volume = m_server->requestsTo(QStringLiteral("/books/v1/volumes")).value(0);
        QCOMPARE(volume.queryValue(QStringLiteral("q")), QStringLiteral("intitle:Dune inauthor:Frank Herbert"));
        QCOMPARE(volume.queryValue(QStringLiteral("maxResults")), QStringLiteral("5"));
        // Answers the held request before cleanup() stops the server.
        if (held)
            held->releaseAll();
    }

    void detailWithoutWorkOrWithAFailedWork()
    {
        auto clock = std::make_shared<FakeClock>();
        DiscoverBook book;
        book.title = QStringLiteral("Loose");
        // Without a work key there is nothing to look up: the result is empty and nothing is sent,
        // although the title alone would do for a volume search.
        QVERIFY(!awaitTask(discovery_requests::loadWorkDetail(endpoints(), book, clock)));
        QVERIFY(m_server->requests().isEmpty());

        // The pattern matches the work's record only, so editions and volumes could still answer.
        // The detail is nevertheless absent as a whole, since it cannot do without the record.
        m_server->addFault("GET", QStringLiteral("^/works/OL1W.json$"), FakeResponse::text("{}", 500));
        book.workKey = QStringLiteral("/works/OL1W");
        QVERIFY(!awaitTask(discovery_requests::loadWorkDetail(endpoints(), book, clock)));
    }
};

TARVO_TEST_MAIN(DiscoveryRowsTest)
#include "test_discovery_rows.moc"
