// Fetching a book's file: the first candidate that answers 2xx, the failure
// of the last one named without its query, local files, the one-byte probe
// and what it reads from the answer's head, and the caps on a transfer (a
// trickling answer is cut at the time limit, not kept alive by its bytes).

#include "data/books/book_fetcher.h"

#include "await_task.h"
#include "compare_eq.h"
#include "fakes/fake_http_server.h"
#include "test_registry.h"

#include "server_core/http_client_exception.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using namespace std::chrono_literals;

namespace {

// Gives the text of the exception a download ends with, or an empty string when it succeeds. A row
// that expects a sentence therefore also fails if the download went through. What is thrown must
// derive from std::exception; anything else passes on to the caller.
QString downloadFailure(const BookFetcher &fetcher, const QList<QUrl> &candidates)
{
    try {
        awaitTask(fetcher.downloadBytes(candidates, {}));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Takes the response by value, so the caller's object stays as it was. The header is appended, not
// replaced: one of the same name already present would remain beside it.
FakeResponse withHeader(FakeResponse response, const QByteArray &name, const QByteArray &value)
{
    response.headers.append({name, value});
    return response;
}

} // namespace

// One fake server serves the whole class, and its request log runs on from test to test. A test
// that counts or inspects requests clears the log first.
class BookFetchTest : public QObject {
    Q_OBJECT

    FakeHttpServer m_server;
    QString url(const QString &path) const { return m_server.origin() + path; }
    // Paths on the fake server, other addresses as written.
    QList<QUrl> addresses(const QStringList &paths) const
    {
        QList<QUrl> out;
        for (const QString &path : paths)
            out.append(QUrl(path.startsWith(u'/') ? url(path) : path));
        return out;
    }

private slots:
    void initTestCase()
    {
        // Must come before any address is built, because the addresses start with the origin of
        // the listening server. A failure here makes Qt Test skip the test functions.
        QVERIFY(m_server.listen());
        // Makes a handler for one status. The code is captured by value because the handler runs
        // long after this call has returned; 404 gives status 404 with the body "refused 404".
        const auto status = [](int code) {
            return [code](const FakeRequest &) { return FakeResponse::text("refused " + QByteArray::number(code), code); };
        };
        m_server.route("GET", "/missing", status(404));
        m_server.route("GET", "/broken", status(500));
        m_server.route("GET", "/forbidden", status(403));
        m_server.route("GET", "/book", [](const FakeRequest &) {
            return FakeResponse::text("the book", 200, "application/octet-stream");
        });
        m_server.route("GET", "/trickle", [](const FakeRequest &) { return FakeResponse::trickle(20); });
        // The two headers disagree on purpose: the file name says txt, the type says pdf. The
        // probe is expected to answer pdf, so a name with an extension the reader cannot open must
        // not end the search.
        m_server.route("GET", "/typed", [](const FakeRequest &) {
            return withHeader(FakeResponse::text("%PDF-1.7", 200, "application/pdf"), "Content-Disposition",
                              "attachment; filename=\"notes.txt\"");
        });
        // Only the exact range "bytes=0-0" gets the 206 and its single byte. Another range, or
        // none, is refused with 400, so a probe that asked wrongly would find nothing here.
        m_server.route("GET", "/ranged", [](const FakeRequest &r) {
            const bool ranged = r.header("range") == "bytes=0-0";
            return FakeResponse::text(ranged ? "P" : "whole", ranged ? 206 : 400, "application/epub+zip");
        });
        // A server that ignores the range and sends an endless file.
        m_server.route("GET", "/unranged", [](const FakeRequest &) {
            return withHeader(FakeResponse::generated(512LL * 1024 * 1024, false), "Content-Disposition",
                              "attachment; filename=\"vol.cbz\"");
        });
    }

    void download_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("failure"); // empty: "the book"
        QTest::newRow("404 then 200") << QStringList{"/missing", "/book"} << "";
        // Both candidates fail, and the message must name the second: the 500 of /broken is
        // dropped, the 403 is reported, and "?ApiKey=secret" must not show. %1 stands for the
        // server's origin, filled in when the row is run.
        QTest::newRow("500 then 403") << QStringList{"/broken", "/forbidden?ApiKey=secret"}
                                      << "HTTP 403 while downloading book data from %1/forbidden";
        // A local file that is not there counts like a refusal: the next candidate is still tried.
        QTest::newRow("missing file then 200") << QStringList{"file:///nowhere/book.epub", "/book"} << "";
        QTest::newRow("only a missing file") << QStringList{"file:///nowhere/book.epub?x=1"}
                                             << "Missing local file for book data: file:///nowhere/book.epub";
        // With an empty list there is no address to name, so the general sentence is expected.
        QTest::newRow("no candidate") << QStringList{} << "Failed to download book data";
    }
    void download()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, failure);
        const QList<QUrl> candidates = addresses(paths);
        const BookFetcher fetcher;
        if (failure.isEmpty()) {
            TARVO_COMPARE_EQ(awaitTask(fetcher.downloadBytes(candidates, {})), QByteArray("the book"));
            return;
        }
        // The origin is filled in only where the text has a %1, because QString::arg warns when
        // there is no marker to replace. The local-file and no-candidate sentences are compared as
        // written.
        TARVO_COMPARE_EQ(downloadFailure(fetcher, candidates),
                         failure.contains(u"%1") ? failure.arg(m_server.origin()) : failure);
    }

    void downloadReadsLocalFilesAndSendsHeaders()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("b.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF local");
        // Closing flushes the buffered bytes to disk; without it the fetcher could read an empty
        // or short file.
        file.close();
        const BookFetcher fetcher;
        TARVO_COMPARE_EQ(awaitTask(fetcher.downloadBytes({QUrl::fromLocalFile(file.fileName())}, {})),
                         QByteArray("%PDF local"));
        // Forgets the requests of earlier tests, so that last() below can only be the one made by
        // this download.
        m_server.clearRequests();
        awaitTask(fetcher.downloadBytes({QUrl(url("/book"))}, {{"X-Emby-Token", "tok"}}));
        QCOMPARE(m_server.requests().last().header("X-Emby-Token"), QByteArray("tok"));
    }

    void refusedConnectionEndsAtOnce()
    {
        // Finds a port that refuses connections: the system picks a free one, its number goes into
        // the address, then the listener is closed. The number must be read before close(), after
        // which serverPort() gives 0.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl dead(QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort()));
        closed.close();
        m_server.clearRequests();
        const BookFetcher fetcher;
        // The second candidate would answer 200, yet the exception is expected. A failed
        // connection ends the download, unlike a 4xx or 5xx answer or a missing local file, which
        // lead on to the next candidate.
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(fetcher.downloadBytes({dead, QUrl(url("/book"))}, {})));
        // Shows that the working candidate was not even asked; the exception alone would not prove
        // it.
        QCOMPARE(m_server.requests().size(), 0);
    }

    void trickleIsCutAtTheLimit()
    {
        BookFetchLimits limits;
        // Short enough to keep the test quick. The check below allows ten times as much, 15 s
        // against 1.5 s, so a slow machine does not fail it while a transfer kept alive by its
        // bytes still does.
        limits.downloadLimit = 1500ms;
        const BookFetcher fetcher(limits);
        QElapsedTimer timer;
        timer.start();
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(fetcher.downloadBytes({QUrl(url("/trickle"))}, {})));
        QVERIFY2(timer.elapsed() < 15000, "cut near its limit, not kept alive by the trickle");
    }

    void downloadCapsBytes()
    {
        BookFetchLimits limits;
        // 1 MiB against the 512 MiB that /unranged offers: the transfer must end with an
        // exception, not with a shortened file.
        limits.maxBytes = 1024 * 1024;
        const BookFetcher fetcher(limits);
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(fetcher.downloadBytes({QUrl(url("/unranged"))}, {})));
    }

    void probe_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("answer"); // empty: none
        QTest::newRow("disposition txt, type pdf") << QStringList{"/typed"} << "pdf";
        QTest::newRow("refused, then a ranged answer") << QStringList{"/missing", "/ranged"} << "epub";
        // The name in the header is enough. The body behind it is 512 MiB, and the time check in
        // probe() guards against waiting for it.
        QTest::newRow("range ignored: head only") << QStringList{"/unranged"} << "cbz";
        QTest::newRow("a local file's name") << QStringList{"file:///books/x.CBR"} << "cbr";
        // A local file is judged by its name, and txt is not a format the reader opens, so the
        // answer is none.
        QTest::newRow("a local file of another kind") << QStringList{"file:///books/x.txt"} << "";
        // Neither the path "/book" nor the type application/octet-stream tells a format.
        QTest::newRow("nothing revealed") << QStringList{"/book"} << "";
        QTest::newRow("no candidate") << QStringList{} << "";
    }
    void probe()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, answer);
        const QList<QUrl> candidates = addresses(paths);
        m_server.clearRequests();
        const BookFetcher fetcher;
        QElapsedTimer timer;
        timer.start();
        // The caller's own Range, "bytes=5-", is passed on purpose: the checks below expect it
        // replaced by "bytes=0-0", while the token goes out unchanged.
        const std::optional<QString> found =
            awaitTask(fetcher.probeExtension(candidates, {{"Range", "bytes=5-"}, {"X-Emby-Token", "tok"}}));
        // No answer is compared as an empty string, which is how the rows write it.
        TARVO_COMPARE_EQ(found.value_or(QString()), answer);
        QVERIFY(timer.elapsed() < 10000);
        // Covers refused candidates too: for "/missing" then "/ranged" both requests must carry
        // the one-byte range and the token. Rows with local files or no candidate leave the log
        // empty and skip the loop.
        for (const FakeRequest &request : m_server.requests()) {
            QCOMPARE(request.header("range"), QByteArray("bytes=0-0"));
            QCOMPARE(request.header("X-Emby-Token"), QByteArray("tok"));
        }
    }
};

TARVO_TEST_MAIN(BookFetchTest)
#include "test_book_fetch.moc"
