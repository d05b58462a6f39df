/*
 * Runs image loading from end to end: disk cache, index, file service, request scheduler and
 * timings against a fake media server. A load asks the cache, which on a miss or a stale file
 * calls the file service; that takes a slot from the scheduler, sends the request and gives the
 * slot back. Most tests use a rig that owns these parts, while those that close the service in
 * mid-request build them one by one. Faults, holds and delays on the server pick the failure, and
 * a fake clock drives expiry and time limits. Many tests end by checking that no slot is still
 * taken.
 */
#include <QtTest>

#include "artwork_rig.h"
#include "test_registry.h"

#include "data/artwork/artwork_scheduler.h"
#include "data/artwork/artwork_timings.h"
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_disk_cache.h"
#include "data/artwork/image_file_service.h"

#include <fakes/await_task.h>
#include <fakes/fake_clock.h>
#include <fakes/fake_media_server.h>
#include <server_core/certificate_pin.h>
#include <server_core/http_client_exception.h>
#include <server_core/secret_masking.h>

#include <QSslCertificate>

#include <QImage>
#include <QTemporaryDir>

using namespace tarvo;
using namespace tarvo::test;

namespace artwork_downloads {

constexpr std::chrono::hours kTwoHours{2};

// The image file service and disk cache against a fake server, on a temporary
// folder and a clock the test moves.
struct Rig {
    // The parts keep pointers to one another and the log callback captures this, so a Rig must
    // stay where it was built.
    explicit Rig(int limit = 4, ImageFileService::Options options = {})
        : scheduler(limit, clock)
        , timings(clock, [] { return true; },
                  [this](ArtworkTimings::Level, const QString &line, const QString &) { log << line; })
        , files("TarvoTV-test/1.0", &scheduler, &timings, clock, options)
        , index(dir.path(), clock, &timings)
        , cache(dir.path(), &index, &files, clock, ImageDiskCache::Options{})
    {
        server.start();
    }

    QString image(const QString &itemId, const QString &query = QStringLiteral("maxWidth=100"))
    {
        return server.origin() + QStringLiteral("/Items/") + itemId + QStringLiteral("/Images/Primary?") + query;
    }
    // An index past the end gives an empty id instead of an assertion.
    QString itemId(int i = 0) const { return server.itemIds(QStringLiteral("Movie")).value(i); }
    QList<FakeRequest> imageRequests() { return artworkImageRequests(server); }

    // Members are built in this order and destroyed in reverse. The clock must come before the
    // parts that take it, and the log before the timings that write to it; the cache goes first,
    // while its index and file service still exist.
    std::shared_ptr<test::FakeClock> clock =
        std::make_shared<test::FakeClock>(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL));
    QTemporaryDir dir;
    FakeMediaServer server;
    ArtworkRequestScheduler scheduler;
    QStringList log;
    ArtworkTimings timings;
    ImageFileService files;
    ImageCacheIndex index;
    ImageDiskCache cache;
};

// Awaits a load that must fail and returns a copy of its error, so that a test can check it
// outside a catch block. Other exception types pass through.
HttpClientException loadError(QCoro::Task<QString> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const HttpClientException &error) {
        return error;
    }
    // Ends the whole test program: there is no error to return, and QVERIFY cannot leave a
    // function that returns a value.
    qFatal("the load did not fail");
}

} // namespace artwork_downloads

using namespace artwork_downloads;

class ImageDownloadsTest : public QObject {
    Q_OBJECT

private slots:
    // One request for concurrent misses; the cached file serves afterwards.
    void mergedMissesAndHits()
    {
        Rig rig;
        const QString url = rig.image(rig.itemId());
        auto a = rig.cache.file(url);
        // QCoro tasks start when called, so both misses are under way before the first is awaited.
        auto b = rig.cache.file(url);
        const QString path = awaitTask(std::move(a));
        QCOMPARE(awaitTask(std::move(b)), path);
        QCOMPARE(rig.imageRequests().size(), 1);
        QVERIFY(!QImage(path).isNull());
        QCOMPARE(awaitTask(rig.cache.file(url)), path);
        QCOMPARE(rig.imageRequests().size(), 1);
        // A slot that is not given back would slowly block later loads, hence this check here and
        // in other tests.
        QCOMPARE(rig.scheduler.running(), 0);
    }

    // Two downloads of one image at once that were not merged (as when every
    // caller of the first cancelled while it stored its file, and the next
    // caller started its own): the file the first handed out is not deleted
    // by the second, and both callers get that file.
    void overlappingDownloadsKeepTheFileHandedOut()
    {
        Rig rig;
        // Requests are merged within one cache object. A second cache on the same folder, index
        // and file service gives two real downloads of one URL.
        ImageDiskCache other(rig.dir.path(), &rig.index, &rig.files, rig.clock, ImageDiskCache::Options{});
        const QString url = rig.image(rig.itemId());
        auto a = rig.cache.file(url);
        auto b = other.file(url);
        const QString first = awaitTask(std::move(a));
        const QString second = awaitTask(std::move(b));
        // Makes sure the downloads did overlap; with one request the checks below would prove
        // nothing.
        QCOMPARE(rig.imageRequests().size(), 2);
        QCOMPARE(second, first);
        QVERIFY2(QFile::exists(first), qPrintable(first));
        QVERIFY(!QImage(first).isNull());
        QCOMPARE(rig.index.length(), 1);
        // Without QDir::Hidden the index's own dot file is not listed, so this counts images: the
        // second download must leave no extra copy.
        QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
        QCOMPARE(awaitTask(rig.cache.file(url)), first);
        QCOMPARE(rig.imageRequests().size(), 2);
    }

    // Every request carries the user agent and the headers asked for; the
    // priority header stays in the process.
    void requestHeaders()
    {
        Rig rig;
        // The User-Agent given here must lose against the one the service was built with.
        ImageHeaders headers{{QStringLiteral("Authorization"), QStringLiteral("MediaBrowser Token=\"t\"")},
                             {QStringLiteral("User-Agent"), QStringLiteral("someone else")},
                             {QString::fromLatin1(kImagePriorityHeader), QStringLiteral("low")}};
        // One request goes straight to the service with headers, the other through the cache
        // without, so both ways are covered. Awaiting them in turn fixes their order in the list.
        awaitTask(rig.files.get(rig.image(rig.itemId()), headers));
        awaitTask(rig.cache.file(rig.image(rig.itemId(1))));
        const auto requests = rig.imageRequests();
        QCOMPARE(requests.size(), 2);
        for (const FakeRequest &r : requests) {
            QCOMPARE(r.header("User-Agent"), QByteArray("TarvoTV-test/1.0"));
            QVERIFY(r.header(kImagePriorityHeader).isEmpty());
        }
        QCOMPARE(requests[0].header("Authorization"), QByteArray("MediaBrowser Token=\"t\""));
        // The headers of one request must not carry over to the next.
        QVERIFY(requests[1].header("Authorization").isEmpty());
    }

    // A stale file is revalidated with its entity tag; 304 keeps it.
    void revalidation()
    {
        Rig rig;
        const QString url = rig.image(rig.itemId());
        const QString path = awaitTask(rig.cache.file(url));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        file.close();
        rig.clock->advance(kTwoHours); // past max-age=3600
        QCOMPARE(awaitTask(rig.cache.file(url)), path);
        const auto requests = rig.imageRequests();
        QCOMPARE(requests.size(), 2);
        // The entity tag was stored with the first download, so the second request can ask whether
        // the image changed instead of fetching it again.
        QVERIFY(!requests[1].header("If-None-Match").isEmpty());
        // Opened again after the close above, so this reads what is on disk now and not a buffer
        // from before.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // Fresh again for another hour: no request.
        QCOMPARE(awaitTask(rig.cache.file(url)), path);
        // The 304 answer started a new lifetime; otherwise the stale entry would cause a third
        // request.
        QCOMPARE(rig.imageRequests().size(), 2);
    }

    // What is not a 200 answer with an image body is a load error, and a good
    // cached file stays.
    void badAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("truncate");
        QTest::newRow("202") << 202 << QByteArray("accepted") << false;
        QTest::newRow("404") << 404 << QByteArray("not found") << false;
        QTest::newRow("not an image") << 200 << QByteArray("<html>login</html>") << false;
        QTest::newRow("empty") << 200 << QByteArray() << false;
        QTest::newRow("truncated image") << 200 << QByteArray() << true;
    }
    void badAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, truncate);
        Rig rig;
        const QString url = rig.image(rig.itemId());
        // Puts a good file into the cache first, then lets it go stale, so that the bad answer
        // comes in reply to a revalidation.
        const QString good = awaitTask(rig.cache.file(url));
        rig.clock->advance(kTwoHours);
        // The type says image/png in every row, even for the HTML page, so the header alone cannot
        // show that the body is bad.
        FakeResponse answer = FakeResponse::text(body, status, "image/png");
        // Cuts a real PNG in half behind a header that promises 100000 bytes. A raw answer carries
        // its own status line and headers.
        if (truncate) {
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QBuffer buffer(&answer.body);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            answer.raw = true; // a Content-Length the connection never delivers
            answer.body = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n"
                          + answer.body.left(answer.body.size() / 2);
        }
        rig.server.http().addFault("GET", QStringLiteral("/Images/"), answer);
        const HttpClientException error = loadError(rig.cache.file(url));
        // The error keeps the status of the answer, even 200 when the body was at fault. For the
        // cut connection no status is expected.
        if (!truncate)
            QCOMPARE(error.statusCode(), std::optional<int>(status));
        // The body column is empty in the truncated row too, hence the first condition. The URL in
        // the message is masked.
        if (!truncate && body.isEmpty())
            QCOMPARE(error.message(), QStringLiteral("Empty image at ") + maskSecretsInUrl(url));
        QVERIFY(QFile::exists(good));
        // A failed revalidation keeps the file but must not renew it, or the bad answer would hide
        // the next check.
        QCOMPARE(rig.cache.freshFile(url), std::nullopt);
        rig.server.http().clearFaults();
        rig.clock->advance(kTwoHours);
        QCOMPARE(awaitTask(rig.cache.file(url)), good); // still the same file, revalidated
        QCOMPARE(rig.scheduler.running(), 0);
    }

    // A body over the cap fails however it arrives: in pieces, or with its
    // last piece in the same read as the end of the answer.
    void oversizedImageIsRefused_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("pieces") << false;
        QTest::newRow("one write, then closed") << true;
    }
    void oversizedImageIsRefused()
    {
        QFETCH(bool, raw);
        // The third option is the largest body allowed: 1000 bytes, against an answer of 1001.
        Rig rig(1, ImageFileService::Options{20'000, 20'000, 1000});
        FakeResponse answer = FakeResponse::text(QByteArray(1001, 'x'), 200, "image/png");
        if (raw) {
            // There is no Content-Length here, so the size is not known in advance and the closing
            // connection marks the end. The last bytes and the end can then arrive together, which
            // must not slip past the limit.
            answer.raw = true;
            answer.body = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n" + answer.body;
        }
        rig.server.http().addFault("GET", QStringLiteral("/Images/"), answer);
        const QString url = rig.image(rig.itemId());
        const HttpClientException error = loadError(rig.cache.file(url));
        // The status was 200, so the kind is what tells this refusal from a failed connection.
        QCOMPARE(error.kind(), HttpClientException::Kind::badResponse);
        QCOMPARE(error.message(), QStringLiteral("Image from %1 is too large").arg(maskSecretsInUrl(url)));
        QCOMPARE(rig.cache.freshFile(url), std::nullopt);
        QCOMPARE(rig.scheduler.running(), 0);
    }

    // A request the service ends itself (cancelled, too large, out of time,
    // the service closed) reads nothing more from its aborted reply.
    void endedRequestsReadNothingMore_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("kind");
        QTest::newRow("cancelled while the answer is held")
            << QStringLiteral("cancel") << int(HttpClientException::Kind::cancel);
        QTest::newRow("too large, in pieces") << QStringLiteral("large") << int(HttpClientException::Kind::badResponse);
        QTest::newRow("no answer within the time limit")
            << QStringLiteral("timeout") << int(HttpClientException::Kind::receiveTimeout);
        QTest::newRow("the service closed while the answer is held")
            << QStringLiteral("close") << int(HttpClientException::Kind::cancel);
    }
    void endedRequestsReadNothingMore()
    {
        QFETCH(QString, ending);
        QFETCH(int, kind);
        // Qt only warns when a closed device is read and the load would still end as expected.
        // This turns the warning into a failure.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("device not open")));
        auto clock = std::make_shared<test::FakeClock>(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL));
        FakeMediaServer server;
        QVERIFY(server.start());
        ArtworkRequestScheduler scheduler(1, clock);
        ArtworkTimings timings(clock, [] { return true; }, [](ArtworkTimings::Level, const QString &, const QString &) {});
        ImageFileService::Options options;
        if (ending == QLatin1String("timeout"))
            options.headerTimeoutMs = 200;
        // The body is 256 KiB against a limit of 1000 bytes, so it goes over the limit with more
        // data still to come.
        if (ending == QLatin1String("large")) {
            options.maxBodyBytes = 1000;
            server.http().addFault("GET", QStringLiteral("/Images/"),
                                   FakeResponse::text(QByteArray(256 * 1024, 'x'), 200, "image/png"));
        }
        // Owned by pointer, so that the "close" case can destroy the service in the middle of a
        // request.
        auto files = std::make_unique<ImageFileService>("TarvoTV-test/1.0", &scheduler, &timings, clock, options);
        std::shared_ptr<FakeHold> held;
        // The held answer keeps the request open for as long as the case needs, in the timeout
        // case until the limit ends it.
        if (ending != QLatin1String("large"))
            held = server.http().hold("GET", QStringLiteral("/Images/"));
        const QString url = server.origin() + QStringLiteral("/Items/") + server.itemIds(QStringLiteral("Movie")).value(0)
                            + QStringLiteral("/Images/Primary?maxWidth=100");
        auto cancel = std::make_shared<ArtworkCancel>();
        QCoro::Task<ImageDownload> loading = files->get(url, {}, cancel);
        // Waits until the server has the request; ending it earlier would test a request that was
        // never sent.
        if (held)
            QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        if (ending == QLatin1String("cancel"))
            cancel->cancel();
        // Destroys the service while the task is suspended. The task belongs to the test and must
        // still finish, with an error.
        if (ending == QLatin1String("close"))
            files.reset();
        if (ending == QLatin1String("timeout")) {
            // The headers' limit runs on the clock.
            clock->advance(options.headerTimeoutMs - 1);
            // At 199 of 200 ms the load must still be waiting; events are handled so that a timer
            // firing too early would show. One more millisecond ends it.
            QCoreApplication::processEvents();
            QVERIFY(!loading.isReady());
            clock->advance(1);
        }
        // Kept outside the try block, so that a load that wrongly succeeds is caught by the check
        // below.
        std::optional<HttpClientException> failure;
        try {
            awaitTask(std::move(loading));
        } catch (const HttpClientException &error) {
            failure = error;
        }
        QVERIFY(failure);
        QCOMPARE(int(failure->kind()), kind);
        // The slot may be given back a little after the error, so this polls.
        if (files)
            QTRY_COMPARE(scheduler.running(), 0);
    }

    // 404 frees the slot before the error reaches the caller, and the next
    // image proceeds.
    void errorFreesSlotFirst()
    {
        Rig rig(1);
        // The last argument limits the fault to one request, so the second image gets a normal
        // answer.
        rig.server.http().addFault("GET", QStringLiteral("/Images/"), FakeResponse::text("no", 404), 1);
        // No valid count, so the check below also fails if the catch block is never reached.
        int runningAtError = -1;
        // The coroutine reaches rig and runningAtError through the captures of this lambda object,
        // which must outlive it. A named local does; a temporary could be gone before the
        // coroutine resumes.
        auto failing = [&]() -> QCoro::Task<QString> {
            try {
                co_return co_await rig.cache.file(rig.image(rig.itemId()));
            } catch (const HttpClientException &) {
                runningAtError = rig.scheduler.running();
                // Thrown on so that loadError() still sees the failure.
                throw;
            }
        };
        QCOMPARE(loadError(failing()).statusCode(), std::optional<int>(404));
        QCOMPARE(runningAtError, 0);
        // With a single slot, this load would wait forever if the failed one had kept it.
        QVERIFY(!awaitTask(rig.cache.file(rig.image(rig.itemId(1)))).isEmpty());
    }

    // Header time-out and stall fail without a second attempt; a dropped
    // connection is tried once more.
    void timeLimitsAndRetry_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("kind");
        QTest::newRow("header time-out") << "delay" << 1 << false << "headerTimeout";
        QTest::newRow("stall") << "stall" << 1 << false << "stall";
        QTest::newRow("reset, then success") << "drop once" << 2 << true << "";
        // Qt itself may send once more on a connection it found closed.
        QTest::newRow("reset twice") << "drop" << 2 << false << "socket";
    }
    void timeLimitsAndRetry()
    {
        QFETCH(QString, fault);
        QFETCH(int, requests);
        QFETCH(bool, succeeds);
        QFETCH(QString, kind);
        // Header limit and stall limit of 400 ms each, and a body limit of 1 MiB that no answer
        // here reaches.
        Rig rig(1, ImageFileService::Options{400, 400, 1 << 20});
        FakeResponse answer;
        int times = -1;
        // The answer comes after 3000 ms, long after the header limit. In the stall case headers
        // and 100 of 5000 bytes arrive, then nothing more, so the other limit has to act.
        if (fault == QLatin1String("delay")) {
            answer = FakeResponse::text("late", 200);
            answer.delayMs = 3000;
        } else if (fault == QLatin1String("stall")) {
            answer = FakeResponse::text(QByteArray(5000, 'x'), 200, "image/png");
            answer.stallAfterBytes = 100;
        } else {
            answer = FakeResponse::drop();
            // One drop lets the second attempt succeed; -1 keeps the fault on, so the second
            // attempt is dropped as well.
            times = fault == QLatin1String("drop once") ? 1 : -1;
        }
        rig.server.http().addFault("GET", QStringLiteral("/Images/"), answer, times);
        // The token in the URL is bait: neither the error texts nor the log may show it.
        const QString url = rig.image(rig.itemId(), QStringLiteral("api_key=SECRET&maxWidth=100"));
        if (succeeds) {
            QVERIFY(!QImage(awaitTask(rig.cache.file(url))).isNull());
        } else {
            QCoro::Task<QString> loading = rig.cache.file(url);
            // The comma expression moves the clock by 40 ms at each poll, so about ten polls reach
            // the limit of 400 ms. The outer brackets make it one macro argument.
            if (fault == QLatin1String("delay") || fault == QLatin1String("stall")) {
                // The header and stall limits run on the rig's clock, which
                // moves a little at every look.
                QTRY_VERIFY_WITH_TIMEOUT((rig.clock->advance(40), loading.isReady()), 20000);
            }
            const HttpClientException error = loadError(std::move(loading));
            QVERIFY(!error.message().contains(QLatin1String("SECRET")));
            QVERIFY(!QString::fromUtf8(error.what()).contains(QLatin1String("SECRET")));
        }
        if (fault == QLatin1String("drop"))
            QVERIFY(rig.imageRequests().size() >= requests);
        else
            QCOMPARE(rig.imageRequests().size(), requests);
        QCOMPARE(rig.scheduler.running(), 0);
        // Writes the summary now instead of waiting for its interval.
        rig.timings.flushNow();
        const QStringList summaries = rig.log.filter(QStringLiteral("art 5s"));
        QCOMPARE(summaries.size(), 1);
        // The summary counts failed loads, not attempts: "reset twice" sends at least two requests
        // but must show socket:1. A load saved by its second attempt shows no reason at all.
        QVERIFY2(kind.isEmpty() ? !summaries[0].contains(QLatin1String("why="))
                                : summaries[0].contains(QStringLiteral("why=%1:1").arg(kind)),
                 qPrintable(summaries[0]));
        QVERIFY(!rig.log.join(QLatin1Char('\n')).contains(QLatin1String("SECRET")));
    }

    // The cache keys and the index file never hold an access token.
    void secretsStayOut()
    {
        Rig rig;
        const QString url = rig.image(rig.itemId(), QStringLiteral("maxWidth=100&api_key=SECRET"));
        awaitTask(rig.cache.file(url));
        // Forces the delayed write, so that there is a file to look at.
        awaitTask(rig.index.flush());
        QFile file(rig.index.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Shows that the entry for this URL is in the file; without it, the check for the token
        // would also pass on an empty index.
        QVERIFY(text.contains("maxWidth=100"));
        QVERIFY(!text.contains("SECRET"));
    }

    // A request cancelled while it waits for a slot leaves the queue.
    void cancelWhileWaiting()
    {
        Rig rig(1);
        // Keeps the first load in the single slot long enough for the second to queue up behind
        // it.
        rig.server.http().setLatency(200);
        auto running = rig.cache.file(rig.image(rig.itemId()));
        auto cancel = std::make_shared<ArtworkCancel>();
        auto waiting = rig.cache.file(rig.image(rig.itemId(1)), {}, cancel);
        QTRY_COMPARE(rig.scheduler.waiting(), 1);
        cancel->cancel();
        // Checked with no event loop in between: cancel() must take the request out of the queue
        // at once.
        QCOMPARE(rig.scheduler.waiting(), 0);
        QCOMPARE(loadError(std::move(waiting)).kind(), HttpClientException::Kind::cancel);
        awaitTask(std::move(running));
        // The cancelled load never reached the server.
        QCOMPARE(rig.imageRequests().size(), 1);
        QCOMPARE(rig.scheduler.running(), 0);
    }

    // The service closes (one application shut down before the next starts
    // in the same process) while a request waits: admitted by the scheduler
    // but not yet resumed, or with its answer held, cancelled after the close
    // or not. Each ends as cancelled, touching nothing of the closed service.
    void closedWhileARequestWaits_data()
    {
        QTest::addColumn<bool>("answerHeld");
        QTest::addColumn<bool>("cancelAfterClose");
        QTest::newRow("admitted as the service closed") << false << false;
        QTest::newRow("answer held as the service closed") << true << false;
        QTest::newRow("answer held, cancelled after the close") << true << true;
    }
    void closedWhileARequestWaits()
    {
        QFETCH(bool, answerHeld);
        QFETCH(bool, cancelAfterClose);
        auto clock = std::make_shared<test::FakeClock>(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL));
        FakeMediaServer server;
        QVERIFY(server.start());
        ArtworkRequestScheduler scheduler(1, clock);
        // Timings and service are owned by pointer, so that both can be destroyed while the
        // request is pending.
        auto timings = std::make_unique<ArtworkTimings>(
            clock, [] { return true; }, [](ArtworkTimings::Level, const QString &, const QString &) {});
        auto files = std::make_unique<ImageFileService>("TarvoTV-test/1.0", &scheduler, timings.get(), clock,
                                                        ImageFileService::Options{});
        const QString url = server.origin() + QStringLiteral("/Items/") + server.itemIds(QStringLiteral("Movie")).value(0)
                            + QStringLiteral("/Images/Primary?maxWidth=100");
        std::shared_ptr<FakeHold> held;
        std::optional<std::uint64_t> taken;
        // Either the server holds the answer, or the only slot is taken under another name so that
        // the request has to queue. In the second case taken keeps the id for the release below.
        if (answerHeld)
            held = server.http().hold("GET", QStringLiteral("/Images/"));
        else
            taken = scheduler.acquire(QStringLiteral("other"), ImageFetchPriority::High, [](const ArtworkAdmission &) {});
        auto cancel = std::make_shared<ArtworkCancel>();
        QCoro::Task<ImageDownload> loading = files->get(url, {}, cancel);
        if (answerHeld) {
            QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        } else {
            QTRY_COMPARE(scheduler.waiting(), 1);
            scheduler.release(*taken); // admits the request; it resumes from the event loop
        }
        // No events are handled since the release, so the request is admitted but has not resumed.
        // The service goes before the timings, to which it holds a pointer.
        files.reset();
        timings.reset();
        // The task still shares this cancel object; setting it now must not call into the
        // destroyed service.
        if (cancelAfterClose)
            cancel->cancel();
        std::optional<HttpClientException> failure;
        try {
            awaitTask(std::move(loading));
        } catch (const HttpClientException &error) {
            failure = error;
        }
        QVERIFY(failure);
        QCOMPARE(failure->kind(), HttpClientException::Kind::cancel);
        // An admitted request that had not resumed must not be sent any more, so the server saw
        // none. A held one had already arrived.
        QCOMPARE(artworkImageRequests(server).size(), answerHeld ? 1 : 0);
    }

    // A download whose cache and index go while it waits for the index to
    // open (a session ended, a window closed) ends as cancelled.
    void cacheGoneWhileTheIndexOpens()
    {
        // On the heap, so that the whole rig can be destroyed while the load, which the test owns,
        // is still pending.
        auto rig = std::make_unique<Rig>();
        auto firstOpen = rig->index.open();
        auto loading = rig->cache.file(rig->image(rig->itemId()));
        // Both openers close: the waiting download is released, then all goes.
        auto closing = rig->index.close();
        auto closed = rig->index.close();
        rig.reset();
        QCOMPARE(loadError(std::move(loading)).kind(), HttpClientException::Kind::cancel);
    }

    // Images of a server whose self-signed certificate the user confirmed load
    // as its API requests do; any other trust fails as a certificate error.
    void selfSignedServerImages_data()
    {
        QTest::addColumn<QString>("trust");
        QTest::addColumn<bool>("loads");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("confirmed for this server") << QStringLiteral("this") << true;
        QTest::newRow("confirmed for another port") << QStringLiteral("other port") << false;
        QTest::newRow("another certificate") << QStringLiteral("other pin") << false;
    }
    void selfSignedServerImages()
    {
        QFETCH(QString, trust);
        QFETCH(bool, loads);
        // A new certificate for each row, so its fingerprint is not known in advance and must be
        // read from the object.
        const auto certificate = SelfSignedCertificate::generate();
        if (!certificate)
            QSKIP("no openssl program to make a certificate");
        FakeMediaServer server;
        QVERIFY(server.startTls(*certificate));
        const QByteArray pin = certificate->sha256Hex();
        const QUrl origin(server.origin());
        // Same host and certificate, but a neighbouring port: one lower, or 2 if the server runs
        // on port 1. A confirmation counts for one origin, not for the whole host.
        QUrl base = origin;
        if (trust == QLatin1String("other port"))
            base.setPort(origin.port() == 1 ? 2 : origin.port() - 1);
        // As long as a real SHA-256 in hex and made of valid digits, so it is refused for its
        // value and not for its form.
        const QByteArray trusted = trust == QLatin1String("other pin") ? QByteArray(64, 'a') : pin;

        ImageFileService::Options options;
        // In the "none" row the callback stays unset, and the self-signed certificate must then be
        // refused.
        if (!trust.isEmpty()) {
            // Captures copies, since the service keeps the callback and calls it later, during the
            // TLS handshake.
            options.trustCertificate = [base, trusted](const QUrl &url, const QSslCertificate &presented) {
                return pinnedCertificateTrusted(url, base.toString(), trusted, presented);
            };
        }
        // The service also works with no scheduler, timings or clock; nothing in this test needs
        // slots or time limits.
        ImageFileService files("TarvoTV-test/1.0", nullptr, nullptr, {}, options);
        const QString url = server.origin() + QStringLiteral("/Items/") + server.itemIds(QStringLiteral("Movie")).value(0)
                            + QStringLiteral("/Images/Primary?maxWidth=100");
        try {
            const ImageDownload download = awaitTask(files.get(url, {}));
            // Fails the rows that should have been refused but loaded; the catch block checks the
            // opposite case.
            QVERIFY(loads);
            QCOMPARE(download.status, 200);
            QVERIFY(!QImage::fromData(download.body).isNull());
        } catch (const HttpClientException &error) {
            QVERIFY2(!loads, qPrintable(error.message()));
            QCOMPARE(error.kind(), HttpClientException::Kind::badCertificate);
        }
    }
};

TARVO_TEST_GUILESS_MAIN(ImageDownloadsTest)
#include "test_image_downloads.moc"
