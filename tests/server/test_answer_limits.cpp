// What a server can make the client hold or wait for: a body over the
// request's limit (declared, chunked, endless) is cut with a clear error as
// soon as it passes the limit, and a body that trickles in without end is cut
// by the whole answer's deadline although it never falls silent; a client
// dropped as its answer arrives leaves the reply to the event loop. Over the
// real network adapter against the loopback fake.
#include "fakes/await_task.h"
#include "fakes/fake_http_server.h"
#include "server_core/http_client.h"
#include "server_core/network_adapter.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

using namespace tarvo;
using namespace tarvo::test;
using Kind = HttpClientException::Kind;

namespace {

struct DroppedInAnswer {
    bool answered = false;
    bool replyAlive = false;
    bool managerAlive = false;
};

// Awaits one answer with the only reference to its client, drops the client
// as soon as the answer is there, and looks whether the reply survived.
QCoro::Task<void> fetchAndDrop(std::shared_ptr<HttpClient> client, RequestOptions request,
                               const QPointer<QNetworkReply> *reply, const QPointer<QNetworkAccessManager> *manager,
                               DroppedInAnswer *seen)
{
    const HttpOutcome outcome = co_await client->fetchOutcome(std::move(request));
    client.reset();
    seen->answered = outcome.ok();
    seen->replyAlive = !reply->isNull();
    seen->managerAlive = !manager->isNull();
}

// A fake server on a thread of its own: it goes on sending however busy the
// test's thread is.
class ServerOnItsThread {
public:
    ServerOnItsThread()
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        run([this] { m_server = std::make_unique<FakeHttpServer>(); });
    }
    ~ServerOnItsThread()
    {
        run([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    template <typename F>
    void run(F &&f)
    {
        QMetaObject::invokeMethod(&m_anchor, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }
    FakeHttpServer &server() { return *m_server; }

private:
    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<FakeHttpServer> m_server;
};

} // namespace

class TestAnswerLimits : public QObject {
    Q_OBJECT

private slots:
    void oversizedAndEndlessAnswersAreCut_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<int>("trickleMs");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const QString tooLarge = QStringLiteral("The answer from 127.0.0.1 is larger than the 8 MB a request may take");
        const QString tooLong = QStringLiteral("The answer from 127.0.0.1 took longer than 1.5 s");
        QTest::newRow("1 GiB with its length") << (qint64(1) << 30) << false << 0 << int(Kind::badResponse) << tooLarge;
        QTest::newRow("1 GiB in chunks") << (qint64(1) << 30) << true << 0 << int(Kind::badResponse) << tooLarge;
        QTest::newRow("endless chunks") << qint64(-1) << true << 0 << int(Kind::badResponse) << tooLarge;
        QTest::newRow("slow and endless") << qint64(-1) << true << 20 << int(Kind::receiveTimeout) << tooLong;
    }
    void oversizedAndEndlessAnswersAreCut()
    {
        QFETCH(qint64, length);
        QFETCH(bool, chunked);
        QFETCH(int, trickleMs);
        QFETCH(int, kind);
        QFETCH(QString, message);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.route("GET", QStringLiteral("/answer"), [=](const FakeRequest &) {
            return trickleMs > 0 ? FakeResponse::trickle(trickleMs) : FakeResponse::generated(length, chunked);
        });
        BaseOptions options;
        options.baseUrl = server.origin();
        options.receiveTimeout = Milliseconds(1000); // never reached by the trickle
        options.totalTimeout = Milliseconds(1500);
        const std::shared_ptr<HttpClient> client = HttpClient::create(options);
        RequestOptions request;
        request.path = QStringLiteral("/answer");
        request.responseType = ResponseType::plain;
        if (trickleMs == 0)
            request.totalTimeout = Milliseconds(0); // only the size stops these

        QElapsedTimer clock;
        clock.start();
        const HttpOutcome outcome = awaitTask(client->fetchOutcome(request));
        QVERIFY(!outcome.response);
        TARVO_COMPARE_EQ(int(outcome.error->exception.kind()), kind);
        TARVO_COMPARE_EQ(outcome.error->exception.message(), message);
        QVERIFY2(clock.elapsed() < 60'000, qPrintable(QString::number(clock.elapsed())));
        // Cut near the limit: what was sent beyond it sat in socket buffers at most.
        QVERIFY2(server.generatedBytesSent() < kDefaultBodyLimit + 48 * 1024 * 1024,
                 qPrintable(QString::number(server.generatedBytesSent())));
    }

    // A server faster than this thread, which spends most of its time on
    // other work (drawing): the endless answer is still cut near the limit,
    // not held in the platform's buffers for as long as the server sends.
    void anEndlessAnswerIsCutWhileThisThreadIsBusy()
    {
        ServerOnItsThread host;
        QString origin;
        host.run([&] {
            if (host.server().listen())
                origin = host.server().origin();
            host.server().route("GET", QStringLiteral("/answer"),
                                [](const FakeRequest &) { return FakeResponse::generated(-1, true); });
        });
        QVERIFY(!origin.isEmpty());
        QTimer busy;
        connect(&busy, &QTimer::timeout, this, [] {
            QElapsedTimer spent;
            spent.start();
            while (spent.elapsed() < 15) {
            }
        });
        busy.start(0);
        BaseOptions options;
        options.baseUrl = origin;
        const std::shared_ptr<HttpClient> client = HttpClient::create(options);
        RequestOptions request;
        request.path = QStringLiteral("/answer");
        request.responseType = ResponseType::plain;
        request.totalTimeout = Milliseconds(0);
        const HttpOutcome outcome = awaitTask(client->fetchOutcome(request));
        busy.stop();
        QVERIFY(!outcome.response);
        TARVO_COMPARE_EQ(int(outcome.error->exception.kind()), int(Kind::badResponse));
        qint64 sent = 0;
        host.run([&] { sent = host.server().generatedBytesSent(); });
        QVERIFY2(sent < kDefaultBodyLimit + 48 * 1024 * 1024, qPrintable(QString::number(sent)));
    }

    // The limit is the request's: a larger one lets a large answer through,
    // and a bytes answer gets the larger default.
    void limitsFollowTheRequest_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("passes");
        const qint64 mb = 1024 * 1024;
        QTest::newRow("text at the default") << int(ResponseType::plain) << qint64(-1) << 8 * mb << true;
        QTest::newRow("text over the default") << int(ResponseType::plain) << qint64(-1) << 8 * mb + 1 << false;
        QTest::newRow("bytes over the text default") << int(ResponseType::bytes) << qint64(-1) << 9 * mb << true;
        QTest::newRow("a list's larger limit") << int(ResponseType::plain) << kItemListBodyLimit << 20 * mb << true;
        QTest::newRow("a small limit") << int(ResponseType::plain) << qint64(1000) << qint64(1001) << false;
    }
    void limitsFollowTheRequest()
    {
        QFETCH(int, type);
        QFETCH(qint64, limit);
        QFETCH(qint64, length);
        QFETCH(bool, passes);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.route("GET", QStringLiteral("/answer"),
                     [=](const FakeRequest &) { return FakeResponse::generated(length, true); });
        BaseOptions options;
        options.baseUrl = server.origin();
        const std::shared_ptr<HttpClient> client = HttpClient::create(options);
        RequestOptions request;
        request.path = QStringLiteral("/answer");
        request.responseType = ResponseType(type);
        if (limit > 0)
            request.maxBodyBytes = limit;
        const HttpOutcome outcome = awaitTask(client->fetchOutcome(request));
        QCOMPARE(bool(outcome.response), passes);
        if (passes)
            TARVO_COMPARE_EQ(qint64(outcome.response->rawBody.size()), length);
        else
            QVERIFY(outcome.error->exception.message().contains(QLatin1String("is larger than")));
    }

    // The waiting code runs inside the reply's own signal (an answer cut at
    // its limit is aborted, and abort() sends finished before it returns). A
    // client dropped there must leave the reply, and the manager owning it,
    // until the event loop is back: the platform still runs in the reply.
    void aClientDroppedInItsAnswerLeavesTheReplyToTheEventLoop_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("answered");
        QTest::newRow("a whole answer") << qint64(1000) << false << true;
        QTest::newRow("its length over the limit") << (qint64(1) << 20) << false << false;
        QTest::newRow("chunks over the limit") << (qint64(1) << 20) << true << false;
    }
    void aClientDroppedInItsAnswerLeavesTheReplyToTheEventLoop()
    {
        QFETCH(qint64, length);
        QFETCH(bool, chunked);
        QFETCH(bool, answered);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.route("GET", QStringLiteral("/answer"),
                     [=](const FakeRequest &) { return FakeResponse::generated(length, chunked); });
        BaseOptions options;
        options.baseUrl = server.origin();
        auto client = HttpClient::create(options);
        auto adapter = std::make_shared<NetworkAdapter>(client->sharedClock());
        const QPointer<QNetworkAccessManager> manager = &adapter->manager();
        QPointer<QNetworkReply> reply;
        connect(manager, &QNetworkAccessManager::finished, this, [&reply](QNetworkReply *r) { reply = r; });
        client->setAdapter(std::move(adapter));
        RequestOptions request;
        request.path = QStringLiteral("/answer");
        request.responseType = ResponseType::bytes;
        request.maxBodyBytes = 64 * 1024;

        DroppedInAnswer seen;
        awaitTask(fetchAndDrop(std::move(client), std::move(request), &reply, &manager, &seen));
        QCOMPARE(seen.answered, answered);
        QVERIFY(seen.replyAlive);
        QVERIFY(seen.managerAlive);
        // And nothing is left behind once the loop has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(manager.isNull());
        QVERIFY(reply.isNull());
    }
};

TARVO_TEST_GUILESS_MAIN(TestAnswerLimits)
#include "test_answer_limits.moc"
