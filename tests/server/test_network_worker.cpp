// Large uploads on the network adapter's worker thread: what the server
// receives, its answers and failures, the request's limits, cancellation and
// the adapter's close in the middle of an upload, and the certificate
// decision; each ends on the thread that asked. Over the real adapter against
// loopback servers.
#include "fakes/await_task.h"
#include "fakes/fake_http_server.h"
#include "server_core/http_client.h"
#include "server_core/network_adapter.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

using namespace tarvo;
using namespace tarvo::test;
using Kind = HttpClientException::Kind;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// Shares the int column with the casts of Kind, so one value tells a test whether to expect
// success or which failure.
constexpr int kSucceeds = -1;
// Given to the adapter through a callback and compared with the header that reaches the server,
// which shows that the worker sends it too.
const QByteArray kUserAgent = "TarvoTest/1.0";
const QByteArray kAuthorization = "MediaBrowser Token=\"t1\"";

// How the server takes an upload.
enum class Upload { stored, refused, answeredLate, dropped, answeredTooMuch, neverTaken };
// What happens to the request while its body goes out.
enum class Interrupt { none, cancel, close };

// Accepts connections and reads only the first bytes of each, never
// answering: an upload larger than the sockets' buffers stays unfinished.
class StalledServer {
public:
    bool listen()
    {
        // The server object is sender and context at once, so the connection ends with it and the
        // lambda cannot run after the members are gone.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Without a limit the socket would keep reading into its own buffer and the upload
                // would finish. With 64 KiB it stops, the system's buffers fill up, and the sender
                // can get no further.
                socket->setReadBufferSize(64 * 1024);
                // The sockets are children of m_server and are deleted with it; the list only
                // looks at them, and nothing removes one earlier.
                m_sockets << socket;
            }
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The first bytes of a request have arrived.
    bool uploadStarted() const
    {
        // Bytes show up here only while the event loop runs, so this has to be polled from a wait
        // that processes events.
        return std::any_of(m_sockets.begin(), m_sockets.end(), [](QTcpSocket *s) { return s->bytesAvailable() > 0; });
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
};

// Makes a body in which misplaced blocks show. The first term repeats every 256 bytes, the second
// changes every 2048: byte 0 is 0, byte 1 is 31, and byte 2048 is 1 instead of 0 again. The whole
// pattern repeats only after 512 KiB.
QByteArray uploadBody(qint64 size)
{
    // Skips filling the array with zeros, which is fine because the loop writes each byte before
    // the body is used.
    QByteArray body(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        body[i] = char((i * 31) ^ (i >> 11));
    return body;
}

// The two headers set here are the ones the upload test looks for on the server's side. The caller
// keeps its own body to compare with what arrived.
RequestOptions putRequest(const QString &path, const QByteArray &body)
{
    RequestOptions o;
    o.method = "PUT";
    o.path = path;
    o.setHeader("Authorization", kAuthorization);
    o.setHeader("Content-Type", "application/octet-stream");
    o.body = body;
    return o;
}

// Keeps the adapter beside the client so that a test can ask which path an upload took. Assigning
// an empty Uploader lets go of both.
struct Uploader {
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<NetworkAdapter> adapter;
};

// Copies the limits and then sets the base URL, so a base URL inside the limits has no effect.
Uploader uploader(const QString &base, const BaseOptions &limits = {})
{
    BaseOptions options = limits;
    options.baseUrl = base;
    // The client has to exist first, because the adapter is built on the client's clock. The
    // adapter therefore starts as null and is filled in and handed over in the next two lines.
    Uploader u{HttpClient::create(options), nullptr};
    u.adapter = std::make_shared<NetworkAdapter>(u.client->sharedClock(), [] { return kUserAgent; });
    u.client->setAdapter(u.adapter);
    return u;
}

// Gives an empty text when there is no error, so it can be used in the message of a check whatever
// the outcome.
QString failureOf(const HttpOutcome &outcome)
{
    return outcome.error ? outcome.error->exception.toString() : QString();
}

// The outcome, and the thread the waiting coroutine went on on.
QCoro::Task<HttpOutcome> outcomeOf(std::shared_ptr<HttpClient> client, RequestOptions request, QThread **resumedOn)
{
    // The thread is read after the co_await, so it is the one the coroutine was resumed on, not
    // the one it started on. Client and request are taken by value to live in the coroutine's
    // frame; the pointer refers to the caller's variable, which must outlast the task.
    HttpOutcome outcome = co_await client->fetchOutcome(std::move(request));
    *resumedOn = QThread::currentThread();
    co_return outcome;
}

} // namespace

// Each test builds its own servers, client and adapter, so workerThread() and managerCreated()
// speak of that test's upload alone.
class TestNetworkWorker : public QObject {
    Q_OBJECT

private slots:
    void largeUploadsGoOutOnTheWorker_data()
    {
        QTest::addColumn<int>("upload");
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<int>("interrupt");
        // In the three columns of limits, 0 sets no limit: the first row succeeds with a total of
        // 0.
        QTest::addColumn<int>("connectMs");
        QTest::addColumn<int>("receiveMs");
        QTest::addColumn<int>("totalMs");
        QTest::addColumn<int>("kind"); // kSucceeds or the failure's kind
        QTest::addColumn<QString>("message");
        const int none = int(Interrupt::none);
        const qint64 large = 4 * kMiB;
        const qint64 endless = 32 * kMiB; // more than the sockets hold
        QTest::newRow("a large body, stored") << int(Upload::stored) << large << none << 8000 << 30000 << 0
                                              << kSucceeds << QString();
        // At 1000 bytes the body is under the adapter's threshold, so this is the row in which no
        // worker thread may appear.
        QTest::newRow("a small body stays on this thread")
            << int(Upload::stored) << qint64(1000) << none << 8000 << 30000 << 0 << kSucceeds << QString();
        QTest::newRow("the server refuses") << int(Upload::refused) << large << none << 8000 << 30000 << 0
                                            << int(Kind::badResponse) << "Server answered 503 to PUT /upload";
        // The server waits 1500 ms and the receive limit is 300 ms, so the client gives up first,
        // with the upload already delivered.
        QTest::newRow("silence after the upload") << int(Upload::answeredLate) << large << none << 8000 << 300 << 0
                                                  << int(Kind::receiveTimeout) << "The server at 127.0.0.1 stopped answering";
        // The receive limit is off and the total is 400 ms, again shorter than the server's 1500
        // ms. Only the total can end this one, and the message gives it as 0.4 s.
        QTest::newRow("the whole exchange's limit")
            << int(Upload::answeredLate) << large << none << 8000 << 0 << 400 << int(Kind::receiveTimeout)
            << "The answer from 127.0.0.1 took longer than 0.4 s";
        QTest::newRow("the connection dropped") << int(Upload::dropped) << large << none << 8000 << 30000 << 0
                                                << int(Kind::unknown) << "Connection closed before full header";
        // The test sets a limit of 64 KiB for this row, which is 65536 / 1048576 = 0.0625 MB, and
        // the server answers with 1 MiB.
        QTest::newRow("an answer over its limit")
            << int(Upload::answeredTooMuch) << large << none << 8000 << 30000 << 0 << int(Kind::badResponse)
            << "The answer from 127.0.0.1 is larger than the 0.0625 MB a request may take";
        // The platform counts a body as sent once its connection holds it.
        QTest::newRow("an upload the server stops taking")
            << int(Upload::neverTaken) << endless << none << 8000 << 300 << 0 << int(Kind::receiveTimeout)
            << "The server at 127.0.0.1 stopped answering";
        // With all three limits off, nothing but the cancellation can end the request. The next
        // row does the same for the close.
        QTest::newRow("cancelled mid-upload") << int(Upload::neverTaken) << endless << int(Interrupt::cancel) << 0
                                              << 0 << 0 << int(Kind::cancel) << "The request was cancelled";
        // Closing the adapter gives the same kind as a cancellation, so the message is what tells
        // the two apart.
        QTest::newRow("the adapter closed mid-upload")
            << int(Upload::neverTaken) << endless << int(Interrupt::close) << 0 << 0 << 0 << int(Kind::cancel)
            << "The connection was closed";
    }
    void largeUploadsGoOutOnTheWorker()
    {
        QFETCH(int, upload);
        QFETCH(qint64, bodyBytes);
        QFETCH(int, interrupt);
        QFETCH(int, connectMs);
        QFETCH(int, receiveMs);
        QFETCH(int, totalMs);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const Upload how = Upload(upload);

        FakeHttpServer server;
        StalledServer stalled;
        // Only the server this row needs is started. For the stalled one the route below is still
        // set up, but no request reaches it.
        QVERIFY(how == Upload::neverTaken ? stalled.listen() : server.listen());
        // The handler is kept and runs later, while the test waits, so it takes its own copy of
        // the row's mode.
        server.route("PUT", QStringLiteral("/upload"), [how](const FakeRequest &) {
            // The empty 204 serves the stored upload as it is and the late one with a delay added;
            // the other modes replace it.
            FakeResponse answer = FakeResponse::empty(204);
            if (how == Upload::refused)
                answer = FakeResponse::text("down", 503);
            else if (how == Upload::answeredLate)
                answer.delayMs = 1500;
            else if (how == Upload::dropped)
                answer = FakeResponse::drop();
            else if (how == Upload::answeredTooMuch)
                answer = FakeResponse::generated(kMiB, false);
            return answer;
        });
        // The limits are fixed when the client is created, so they have to be filled in before
        // uploader() is called.
        BaseOptions limits;
        limits.connectTimeout = Milliseconds(connectMs);
        limits.receiveTimeout = Milliseconds(receiveMs);
        limits.totalTimeout = Milliseconds(totalMs);
        Uploader u = uploader(how == Upload::neverTaken ? stalled.origin() : server.origin(), limits);
        const QByteArray body = uploadBody(bodyBytes);
        RequestOptions request = putRequest(QStringLiteral("/upload"), body);
        if (how == Upload::answeredTooMuch)
            request.maxBodyBytes = 64 * 1024;
        // The request is moved into the coroutine below, so the test keeps its own reference to
        // the token to cancel with.
        const auto token = CancelToken::create();
        request.cancelToken = token;

        QThread *resumedOn = nullptr;
        // A QCoro task starts running at once, without being awaited. The upload is thus under way
        // while the block below waits for its first bytes.
        QCoro::Task<HttpOutcome> uploading = outcomeOf(u.client, std::move(request), &resumedOn);
        if (interrupt != int(Interrupt::none)) {
            // Interrupting before the first bytes arrive would test a connection attempt and not
            // an upload. The body of 32 MiB cannot have finished by then, because the server stops
            // reading.
            QTRY_VERIFY_WITH_TIMEOUT(stalled.uploadStarted(), 20000);
            if (interrupt == int(Interrupt::cancel))
                token->cancel(QStringLiteral("left the game"));
            else
                u.adapter->close(true);
        }
        // The wait is longer than the longest limit in the table, 30 s, so a stuck request should
        // end by its own limit before the test gives up.
        const HttpOutcome outcome = awaitTask(std::move(uploading), 60000);
        // Comes before the split into success and failure, so timeouts, cancellation and close are
        // held to the asking thread as well.
        QCOMPARE(resumedOn, QThread::currentThread());
        // The two paths exclude each other: a large body creates the worker and leaves the
        // platform's manager uncreated, a small one does the reverse. The threshold is read from
        // the adapter, so the expectation follows if it changes.
        const bool onWorker = bodyBytes >= NetworkAdapter::kWorkerBodyBytes;
        TARVO_COMPARE_EQ(u.adapter->workerThread() != nullptr, onWorker);
        TARVO_COMPARE_EQ(u.adapter->managerCreated(), !onWorker);
        if (kind != kSucceeds) {
            QVERIFY2(!outcome.response, "the upload should have failed");
            TARVO_COMPARE_EQ(int(outcome.error->exception.kind()), kind);
            // Tests for a part of the message, so the adapter may add details around the expected
            // words.
            QVERIFY2(outcome.error->exception.message().contains(message),
                     qPrintable(outcome.error->exception.message()));
            return;
        }
        QVERIFY2(outcome.response, qPrintable(failureOf(outcome)));
        TARVO_COMPARE_EQ(outcome.response->statusCode, 204);
        // A second request would mean that the client repeated an upload the server had already
        // stored.
        TARVO_COMPARE_EQ(int(server.requests().size()), 1);
        const FakeRequest &received = server.requests().first();
        QVERIFY(received.body == body);
        TARVO_COMPARE_EQ(received.header("Authorization"), kAuthorization);
        TARVO_COMPARE_EQ(received.header("Content-Type"), QByteArray("application/octet-stream"));
        TARVO_COMPARE_EQ(received.header("User-Agent"), kUserAgent);
    }

    // The forms an answer to a large upload takes, read whole on the worker's
    // own connection.
    void answersToLargeUploads_data()
    {
        // All rows but the first hold the bytes of the answer, status line included. In rows that
        // fail, status and body are placeholders that the test does not read.
        QTest::addColumn<QByteArray>("answer"); // verbatim, then the connection ends; or a form below
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::newRow("a chunked answer") << QByteArray("chunked") << 200 << QByteArray() << kSucceeds;
        // With neither a length nor chunks, the end of the connection is what completes the body;
        // here it must not count as an error.
        QTest::newRow("an answer to the connection's end")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nall of it") << 200
            << QByteArray("all of it") << kSucceeds;
        // The 100 answer is not the result. It has to be skipped up to its blank line, after which
        // the 201 with its two bytes is read.
        QTest::newRow("an interim answer first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok")
            << 201 << QByteArray("ok") << kSucceeds;
        // The head promises 100 bytes and 9 arrive before the connection ends. That is a failure,
        // not a short answer.
        QTest::newRow("an answer cut short")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this") << 0 << QByteArray()
            << int(Kind::unknown);
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << 0 << QByteArray() << int(Kind::unknown);
        // The size in hexadecimal is 2^63 - 1, the largest qint64. Adding so much as one byte to
        // it would overflow, so the size has to be refused before it enters a sum.
        QTest::newRow("a chunk larger than any answer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\nxx") << 0
            << QByteArray() << int(Kind::unknown);
        // One header value of 80 KiB and no blank line after it: the head never completes, and the
        // request has to end in a failure rather than in an empty answer.
        QTest::newRow("a head that never ends")
            << QByteArray("HTTP/1.1 200 OK\r\nX-Long: ") + QByteArray(80 * 1024, 'a') << 0 << QByteArray()
            << int(Kind::unknown);
    }
    void answersToLargeUploads()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        FakeHttpServer server;
        QVERIFY(server.listen());
        constexpr qint64 kChunkedBytes = 300 * 1024;
        server.route("PUT", QStringLiteral("/upload"), [answer](const FakeRequest &) {
            if (answer == "chunked")
                return FakeResponse::generated(kChunkedBytes, true);
            FakeResponse verbatim;
            // Raw means that the body is sent as it stands, without a status line or headers from
            // the fake server; otherwise the malformed answers could not be produced.
            verbatim.raw = true;
            verbatim.body = answer;
            return verbatim;
        });
        BaseOptions options;
        options.connectTimeout = Milliseconds(8000);
        options.receiveTimeout = Milliseconds(30000);
        Uploader u = uploader(server.origin(), options);
        // At 2 MiB the body goes to the worker, which the checks after the wait confirm.
        const QByteArray sent = uploadBody(2 * kMiB);
        RequestOptions request = putRequest(QStringLiteral("/upload"), sent);
        // Asks for bytes because the test compares rawBody and has no use for a decoded form.
        request.responseType = ResponseType::bytes;

        QThread *resumedOn = nullptr;
        const HttpOutcome outcome = awaitTask(outcomeOf(u.client, std::move(request), &resumedOn), 60000);
        QCOMPARE(resumedOn, QThread::currentThread());
        QVERIFY(u.adapter->workerThread());
        QVERIFY(!u.adapter->managerCreated());
        // (The client tries again after an answer that is not HTTP.)
        QVERIFY(!server.requests().isEmpty());
        // There may be several requests here, and each must carry the whole body: a second attempt
        // may not go out empty or start in the middle.
        for (const FakeRequest &received : server.requests())
            QVERIFY(received.body == sent);
        if (kind != kSucceeds) {
            QVERIFY2(!outcome.response, "the upload should have failed");
            TARVO_COMPARE_EQ(int(outcome.error->exception.kind()), kind);
            return;
        }
        QVERIFY2(outcome.response, qPrintable(failureOf(outcome)));
        TARVO_COMPARE_EQ(outcome.response->statusCode, status);
        // The fake server makes up the content of this answer, so only its size is compared; the
        // other rows compare the bytes.
        if (answer == "chunked")
            TARVO_COMPARE_EQ(outcome.response->rawBody.size(), kChunkedBytes);
        else
            TARVO_COMPARE_EQ(outcome.response->rawBody, body);
    }

    // A large upload goes out on the worker's own connection (which asks the
    // server to close it after the answer) only where the platform would use
    // no proxy: also with the system's proxy settings on, which the browser
    // engine turns on; through a proxy the platform sends it.
    void largeUploadsKeepTheProxyRules_data()
    {
        QTest::addColumn<bool>("applicationProxy");
        QTest::newRow("the system's settings, no proxy for the address") << false;
        QTest::newRow("an application proxy") << true;
    }
    void largeUploadsKeepTheProxyRules()
    {
        QFETCH(bool, applicationProxy);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.route("PUT", QStringLiteral("/upload"), [](const FakeRequest &) { return FakeResponse::empty(204); });
        // Proxy settings belong to the whole process. The guard is set before they change and also
        // runs when a check returns early; otherwise later tests would be sent to a proxy that no
        // longer exists.
        const auto restore = qScopeGuard([] {
            QNetworkProxyFactory::setUseSystemConfiguration(false);
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        });
        // The fake server plays the proxy itself, so what it records is the request as a proxy
        // gets it.
        if (applicationProxy)
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.port()));
        else
            QNetworkProxyFactory::setUseSystemConfiguration(true);
        BaseOptions options;
        options.connectTimeout = Milliseconds(8000);
        options.receiveTimeout = Milliseconds(30000);
        // Through the proxy, an address only the proxy reaches.
        const QString base = applicationProxy ? QStringLiteral("http://uploads.tarvo.invalid") : server.origin();
        Uploader u = uploader(base, options);
        const QByteArray body = uploadBody(2 * kMiB);
        QThread *resumedOn = nullptr;
        // The outcome is dropped on purpose: this test is about the form in which the request
        // arrived.
        awaitTask(outcomeOf(u.client, putRequest(QStringLiteral("/upload"), body), &resumedOn), 60000);
        // The worker thread exists in both rows, so it cannot tell the routes apart. The target
        // and the Connection header below do that.
        QVERIFY(u.adapter->workerThread());
        QVERIFY(!server.requests().isEmpty());
        const FakeRequest &received = server.requests().first();
        QVERIFY(received.body == body);
        // A client writes the full URL in the request line when it talks to a proxy, and only the
        // path when it talks to the server.
        if (applicationProxy) {
            QVERIFY2(received.target.startsWith("http://uploads.tarvo.invalid/upload"), received.target.constData());
        } else {
            TARVO_COMPARE_EQ(received.target, QByteArray("/upload"));
            // Asking to close is the mark of the worker's own connection, which shows that the
            // system's settings alone did not push the upload onto the platform's path.
            TARVO_COMPARE_EQ(received.header("Connection").toLower(), QByteArray("close"));
        }
    }

    // The certificate decision on the worker is the adapter's: a certificate
    // that fails verification passes only as the pin of the base URL's server.
    void pinnedCertificatesOnTheWorker_data()
    {
        QTest::addColumn<int>("pin"); // 0 none, 1 the server's, 2 another certificate's
        QTest::addColumn<bool>("otherHost");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no pin") << 0 << false << false;
        QTest::newRow("its pin") << 1 << false << true;
        // A pin of the right form that does not match must be no better than none: having a pin
        // does not switch the verification off.
        QTest::newRow("another certificate's pin") << 2 << false << false;
        // The same server and certificate, reached by another host name than the base URL's. The
        // pin matches and must still not count.
        QTest::newRow("its pin, to another host") << 1 << true << false;
    }
    void pinnedCertificatesOnTheWorker()
    {
        QFETCH(int, pin);
        QFETCH(bool, otherHost);
        QFETCH(bool, accepted);
        // Makes a new self-signed certificate for each row, so it fails normal verification and
        // the pin decides. Where it cannot be made, the test is skipped and does not fail.
        const auto certificate = SelfSignedCertificate::generate();
        if (!certificate)
            QSKIP("openssl is not available to make a test certificate");
        FakeHttpServer server;
        QVERIFY(server.listenTls(QSslCertificate(certificate->certificatePem, QSsl::Pem),
                                 QSslKey(certificate->keyPem, QSsl::Rsa, QSsl::Pem)));
        server.route("PUT", QStringLiteral("/upload"), [](const FakeRequest &) { return FakeResponse::empty(204); });
        BaseOptions options;
        options.connectTimeout = Milliseconds(8000);
        options.receiveTimeout = Milliseconds(30000);
        // A SHA-256 has 32 bytes, so its hexadecimal form has 64 characters; the wrong pin repeats
        // one letter to that length. An empty array means no pin.
        options.pinnedCertificateSha256 = pin == 1 ? certificate->sha256Hex() : pin == 2 ? QByteArray(64, 'a') : QByteArray();
        Uploader u = uploader(server.origin(), options);
        const QByteArray body = uploadBody(2 * kMiB);
        // A full URL given as the path takes the place of the base URL. The port stays the same,
        // so the host name is the only difference.
        const QString path = otherHost ? QStringLiteral("https://localhost:%1/upload").arg(server.port())
                                       : QStringLiteral("/upload");

        QThread *resumedOn = nullptr;
        const HttpOutcome outcome = awaitTask(outcomeOf(u.client, putRequest(path, body), &resumedOn), 60000);
        QCOMPARE(resumedOn, QThread::currentThread());
        QVERIFY(u.adapter->workerThread());
        QVERIFY(!u.adapter->managerCreated());
        if (!accepted) {
            QVERIFY2(!outcome.response, "the certificate should have been refused");
            TARVO_COMPARE_EQ(int(outcome.error->exception.kind()), int(Kind::badCertificate));
            QVERIFY(outcome.error->exception.message().startsWith(QLatin1String("The server's certificate was not accepted")));
            // The refusal has to come before the request goes out: the server must see neither the
            // body nor the Authorization header.
            QVERIFY(server.requests().isEmpty());
            return;
        }
        QVERIFY2(outcome.response, qPrintable(failureOf(outcome)));
        TARVO_COMPARE_EQ(int(server.requests().size()), 1);
        QVERIFY(server.requests().first().body == body);
    }

    // The worker's thread ends with its adapter.
    void theWorkerEndsWithItsAdapter()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.route("PUT", QStringLiteral("/upload"), [](const FakeRequest &) { return FakeResponse::empty(204); });
        Uploader u = uploader(server.origin());
        // The upload comes first because a large body is what brings the worker thread into being;
        // a failed upload would leave nothing worth watching.
        QVERIFY(awaitTask(u.client->fetchOutcome(putRequest(QStringLiteral("/upload"), uploadBody(2 * kMiB)))).ok());
        // A QPointer turns null when its object is deleted, so it can be tested after the adapter
        // is gone, when a plain pointer would dangle.
        const QPointer<const QThread> thread = u.adapter->workerThread();
        QVERIFY(thread && thread->isRunning());
        // Lets go of the client and the adapter together. No event loop runs before the next
        // check, so the thread has to be stopped and deleted within this line; a deletion put off
        // until later would fail.
        u = {};
        QVERIFY(thread.isNull());
    }
};

TARVO_TEST_GUILESS_MAIN(TestNetworkWorker)
#include "test_network_worker.moc"
