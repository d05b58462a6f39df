// Transport: interceptor chain, slot limiter, dead-connection retry, redirect
// follower, JSON decoding and request options, over the in-process adapter.
#include "fakes/fake_http_adapter.h"
#include "server_core/http_client.h"
#include "server_core/secret_masking.h"
#include "server_core/server_log.h"
#include "server_core/server_transport.h"
#include "server_core/slot_limited_adapter.h"

#include "fakes/await_task.h"

#include <QCoroTask>
#include "test_registry.h"
#include <QUrlQuery>

#include <nlohmann/json.hpp>

using namespace tarvo;
using Kind = HttpClientException::Kind;

namespace {

// Exercises the HTTP client from the request options down to the adapter, without a network. A
// request passes the interceptors, waits in the limiter for one of six slots and ends in the fake
// adapter, which records it and answers through the handler a test installs. Tests then check two
// ends: the outcome the caller gets, and the requests the fake saw, whose number tells whether
// something was resent, followed or held back. Handlers may hold their replies, and then the test
// itself must release them and turn the event loop before waiting for the tasks.
struct LogLine {
    QString channel;
    ServerLogLevel level;
    QString message;
    QString error;
};

// Collects log lines while it lives. The sink is global and captures this, so keep one capture at
// a time and do not copy or move it; the destructor removes the sink before lines goes away.
struct LogCapture {
    QList<LogLine> lines;
    LogCapture()
    {
        ServerLog::setSink([this](const QString &c, ServerLogLevel l, const QString &m, const QString &e) {
            lines.append({c, l, m, e});
        });
    }
    ~LogCapture() { ServerLog::clearSink(); }
    int count(ServerLogLevel level) const
    {
        int n = 0;
        // The comparison gives 0 or 1, so the sum is the number of lines at that level.
        for (const auto &l : lines)
            n += l.level == level;
        return n;
    }
};

// Keeps the fake and the limiter reachable beside the client, so that tests can count requests and
// free slots. All three are shared pointers, so returning a Setup by value leaves the objects
// where they are.
struct Setup {
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<FakeHttpAdapter> fake;
    std::shared_ptr<SlotLimitedAdapter> limiter;
};

// A client with the server transport, its network adapter swapped for the fake.
Setup makeClient(const QString &base = QStringLiteral("http://127.0.0.1:8096"), bool withRedirects = true)
{
    Setup s;
    BaseOptions options;
    options.baseUrl = base;
    s.client = HttpClient::create(options);
    // Comes before setAdapter, so that the fake is what stays in place whatever adapter the
    // configuration leaves behind.
    configureServerDio(*s.client);
    s.fake = std::make_shared<FakeHttpAdapter>();
    // The limiter wraps the fake, so a request that is still waiting for a slot does not show up
    // in fake->requests().
    s.limiter = std::make_shared<SlotLimitedAdapter>(s.fake);
    s.client->setAdapter(s.limiter);
    // The interceptor gets a reference to the client, not a share in it; Setup keeps the client
    // alive.
    if (withRedirects)
        s.client->addInterceptor(redirectInterceptor(*s.client));
    return s;
}

RequestOptions request(const QByteArray &method, const QString &path)
{
    RequestOptions o;
    o.method = method;
    o.path = path;
    return o;
}

// Builds a reply with a Location header and no body. An empty location still sends the header,
// which one of the redirect cases depends on.
FakeHttpAdapter::Reply redirectReply(int status, const QByteArray &location)
{
    FakeHttpAdapter::Reply r;
    r.status = status;
    r.headers = {{"Location", location}};
    return r;
}

// Waits for the outcome and reports a failure as a value, so tests can look at the error without
// catching anything.
HttpOutcome run(Setup &s, RequestOptions o) { return tarvo::test::awaitTask(s.client->fetchOutcome(std::move(o))); }

// Lets coroutines that were woken through the event loop move on. Each round ends after 5 ms or as
// soon as no events are left, so this is no fixed delay.
void spin(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Writes its name and the stage to a shared trace and otherwise lets everything pass: nullopt
// continues the request, and next hands the error on. It does not own the trace, which must live
// as long as requests run.
class Recorder : public Interceptor {
public:
    Recorder(QString name, QStringList *trace) : m_name(std::move(name)), m_trace(trace) {}
    std::optional<HttpResponse> onRequest(RequestOptions &o) override
    {
        *m_trace << m_name + QStringLiteral(":request");
        // Leaves a mark on the request itself, so a test can see that changes made by an
        // interceptor reach the adapter.
        o.setHeader("X-Seen-" + m_name.toLatin1(), "1");
        return std::nullopt;
    }
    void onResponse(HttpResponse &) override { *m_trace << m_name + QStringLiteral(":response"); }
    QCoro::Task<ErrorDecision> onError(HttpError e) override
    {
        *m_trace << m_name + QStringLiteral(":error");
        co_return ErrorDecision::next(std::move(e));
    }

private:
    QString m_name;
    QStringList *m_trace;
};

// Turns any failure into a success with a made-up answer. Status 299 and the rescued field do not
// come from the fake, so they show where the response was made.
class Resolver : public Interceptor {
public:
    QCoro::Task<ErrorDecision> onError(HttpError e) override
    {
        HttpResponse r;
        r.statusCode = 299;
        r.request = e.request;
        r.setData(nlohmann::json{{"rescued", true}});
        co_return ErrorDecision::resolve(std::move(r));
    }
};

// Ends error handling at once: the failure stays as it is, but the interceptors added later do not
// hear of it.
class Rejecter : public Interceptor {
public:
    QCoro::Task<ErrorDecision> onError(HttpError e) override { co_return ErrorDecision::reject(std::move(e)); }
};

} // namespace

class TestTransport : public QObject {
    Q_OBJECT

private slots:
    // Interceptors run in the order they were added, for responses and errors too; the way back is
    // not reversed. A 500 takes the error path, so no response entry appears for it.
    void interceptorsRunInOrder()
    {
        auto s = makeClient();
        QStringList trace;
        s.client->addInterceptor(std::make_shared<Recorder>(QStringLiteral("a"), &trace));
        s.client->addInterceptor(std::make_shared<Recorder>(QStringLiteral("b"), &trace));
        auto ok = run(s, request("GET", QStringLiteral("/System/Info")));
        QVERIFY(ok.ok());
        QCOMPARE(trace, (QStringList{"a:request", "b:request", "a:response", "b:response"}));
        QCOMPARE(s.fake->requests().last().header("X-Seen-b"), QByteArray("1"));

        // Clears the entries of the first request, since the comparison below covers the whole
        // trace.
        trace.clear();
        s.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json({{"Error", 1}}, 500); });
        auto failed = run(s, request("GET", QStringLiteral("/System/Info")));
        QVERIFY(!failed.ok());
        QCOMPARE(trace, (QStringList{"a:request", "b:request", "a:error", "b:error"}));
        QCOMPARE(failed.error->exception.kind(), Kind::badResponse);
        QCOMPARE(failed.error->exception.statusCode(), std::optional<int>(500));
        QVERIFY(failed.error->exception.responseBody()->contains("Error"));
    }

    // Covers the two ways to cut an error chain short, each on its own client, because the
    // rejecter on the first would stay in the way of the resolver.
    void errorHandlersResolveAndReject()
    {
        auto s = makeClient();
        QStringList trace;
        s.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json({}, 404); });
        s.client->addInterceptor(std::make_shared<Rejecter>());
        s.client->addInterceptor(std::make_shared<Recorder>(QStringLiteral("late"), &trace));
        auto rejected = run(s, request("GET", QStringLiteral("/x")));
        QVERIFY(!rejected.ok());
        QVERIFY(!trace.contains(QStringLiteral("late:error")));

        auto t = makeClient();
        t.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json({}, 404); });
        t.client->addInterceptor(std::make_shared<Resolver>());
        auto resolved = run(t, request("GET", QStringLiteral("/x")));
        QVERIFY(resolved.ok());
        QCOMPARE(resolved.response->data()["rescued"].get<bool>(), true);

        // fetch throws the exception of a failure.
        bool thrown = false;
        try {
            tarvo::test::awaitTask(s.client->fetch(request("GET", QStringLiteral("/x"))));
        } catch (const HttpClientException &e) {
            // Stays false for another status as well as when nothing is thrown, so the check below
            // covers both.
            thrown = e.statusCode() == 404;
        }
        QVERIFY(thrown);
    }

    // The lower-case method goes out as POST, and the base with its trailing slash joins the path
    // without a double slash.
    void requestOptionsAndQuery()
    {
        auto s = makeClient(QStringLiteral("http://127.0.0.1:8096/emby/"));
        RequestOptions o = request("post", QStringLiteral("/Items/a b/PlaybackInfo"));
        o.query.add(QStringLiteral("Genres"), QStringLiteral("Sci-Fi|Drama, Old"));
        o.query.add(QStringLiteral("Limit"), 5);
        o.query.add(QStringLiteral("Recursive"), true);
        // Plus and ampersand have a meaning of their own in a query, so they must travel as %2B
        // and %26; left bare, the value would end at the ampersand.
        o.query.add(QStringLiteral("Tag"), QStringLiteral("a+b&c"));
        // ordered_json keeps Z before A, whereas plain json would sort the keys, so the byte
        // comparison shows that the body is written in the given order.
        o.setJsonBody(nlohmann::ordered_json{{"Z", 1}, {"A", 2}});
        auto ok = run(s, o);
        QVERIFY(ok.ok());
        const RequestOptions &sent = s.fake->requests().last();
        QCOMPARE(sent.method, QByteArray("POST"));
        const QUrl url = sent.uri();
        QCOMPARE(url.path(), QStringLiteral("/emby/Items/a b/PlaybackInfo"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("Genres"), QUrl::FullyDecoded), QStringLiteral("Sci-Fi|Drama, Old"));
        QCOMPARE(query.queryItemValue(QStringLiteral("Tag"), QUrl::FullyDecoded), QStringLiteral("a+b&c"));
        QVERIFY(url.query(QUrl::FullyEncoded).endsWith(QStringLiteral("&Limit=5&Recursive=true&Tag=a%2Bb%26c")));
        QCOMPARE(*sent.body, QByteArray("{\"Z\":1,\"A\":2}"));
        QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
    }

    // The URI is kept between calls and worked out again after any of its parts changed.
    void uriFollowsChangesToTheRequest()
    {
        RequestOptions o = request("get", QStringLiteral("/Items"));
        o.baseUrl = QStringLiteral("http://127.0.0.1:8096/jf/");
        QCOMPARE(o.uri().toString(), QStringLiteral("http://127.0.0.1:8096/jf/Items"));
        // Taken after the URI has been worked out once. The changes to o below must not show in
        // this copy, which the last check confirms.
        const RequestOptions copy = o;
        o.query.add(QStringLiteral("Limit"), 5);
        QCOMPARE(o.uri().toString(), QStringLiteral("http://127.0.0.1:8096/jf/Items?Limit=5"));
        o.query.set(QStringLiteral("Limit"), QStringLiteral("6"));
        QCOMPARE(o.uri().toString(), QStringLiteral("http://127.0.0.1:8096/jf/Items?Limit=6"));
        o.path = QStringLiteral("/Users");
        QCOMPARE(o.uri().toString(), QStringLiteral("http://127.0.0.1:8096/jf/Users?Limit=6"));
        o.baseUrl = QStringLiteral("https://media.test");
        QCOMPARE(o.uri().toString(), QStringLiteral("https://media.test/Users?Limit=6"));
        // A full URL as path replaces the base altogether. Its own query comes first and the added
        // parameters follow: a=1, then Limit=6.
        o.path = QStringLiteral("http://other.test/x?a=1");
        QCOMPARE(o.uri().toString(), QStringLiteral("http://other.test/x?a=1&Limit=6"));
        QCOMPARE(copy.uri().toString(), QStringLiteral("http://127.0.0.1:8096/jf/Items"));
    }

    // Held replies keep their slots, so the test decides when one comes free and can see who gets
    // it.
    void sevenRequestsShareSixSlots()
    {
        auto s = makeClient();
        s.fake->setHandler([](const RequestOptions &) {
            auto r = FakeHttpAdapter::json({{"ok", true}});
            r.hold = true;
            return r;
        });
        // Tasks start when they are created, so the requests are under way before anything waits
        // for them.
        std::vector<QCoro::Task<HttpOutcome>> tasks;
        for (int i = 0; i < 7; ++i) {
            RequestOptions o = request("GET", QStringLiteral("/Items"));
            o.query.add(QStringLiteral("n"), i);
            tasks.push_back(s.client->fetchOutcome(o));
        }
        // Free slots are taken inside the calls; the seventh waits.
        QCOMPARE(s.fake->requests().size(), 6);
        spin();
        QCOMPARE(s.fake->requests().size(), 6);
        QCOMPARE(s.limiter->waiting(), 1);
        // A second request in the queue, needed to show that waiting requests are served in the
        // order they came.
        tasks.push_back(s.client->fetchOutcome(request("GET", QStringLiteral("/Late"))));
        spin();
        QCOMPARE(s.fake->requests().size(), 6);

        // The argument picks one held reply and is not a number of replies: a single slot comes
        // free, and the request with n=6, first in the queue, takes it.
        s.fake->release(2);
        spin();
        QCOMPARE(s.fake->requests().size(), 7);
        QCOMPARE(s.fake->requests().last().query.value(QStringLiteral("n")), std::optional<QString>("6"));
        s.fake->release(0);
        spin();
        QCOMPARE(s.fake->requests().size(), 8);
        QCOMPARE(s.fake->requests().last().path, QStringLiteral("/Late"));
        // Lets all remaining replies go; a task whose reply is still held would never finish in
        // the loop below.
        while (s.fake->heldCount() > 0) {
            s.fake->release();
            spin();
        }
        for (auto &t : tasks)
            QVERIFY(tarvo::test::awaitTask(std::move(t)).ok());
        QCOMPARE(s.limiter->freeSlots(), 6);
    }

    // Fills all six slots with requests that fail. A slot kept after a failure would show in the
    // last count.
    void failuresGiveTheirSlotsBack()
    {
        auto s = makeClient();
        s.fake->setHandler([](const RequestOptions &) {
            auto r = FakeHttpAdapter::failure(Kind::connectionError, TransportCause::socket, "refused");
            return r;
        });
        std::vector<QCoro::Task<HttpOutcome>> tasks;
        for (int i = 0; i < 6; ++i)
            tasks.push_back(s.client->fetchOutcome(request("GET", QStringLiteral("/x"))));
        for (auto &t : tasks)
            QCOMPARE(tarvo::test::awaitTask(std::move(t)).error->exception.kind(), Kind::connectionError);
        QCOMPARE(s.limiter->freeSlots(), 6);
    }

    // Of eight requests, six hold slots and two wait. Closing lets the six finish with their
    // answers and fails the two, as well as any request made later.
    void closedAdapterFailsNewAndQueuedRequests()
    {
        auto s = makeClient();
        s.fake->setHandler([](const RequestOptions &) {
            auto r = FakeHttpAdapter::json({});
            r.hold = true;
            return r;
        });
        std::vector<QCoro::Task<HttpOutcome>> tasks;
        for (int i = 0; i < 8; ++i)
            tasks.push_back(s.client->fetchOutcome(request("GET", QStringLiteral("/x"))));
        spin();
        s.client->close();
        while (s.fake->heldCount() > 0) {
            s.fake->release();
            spin();
        }
        // Other kinds of failure are counted in neither number, so they would show as a sum below
        // eight.
        int ok = 0, closed = 0;
        for (auto &t : tasks) {
            auto out = tarvo::test::awaitTask(std::move(t));
            if (out.ok())
                ++ok;
            else if (out.error->exception.message() == QLatin1String(kAdapterClosedMessage))
                ++closed;
        }
        QCOMPARE(ok, 6);
        QCOMPARE(closed, 2);
        auto later = run(s, request("GET", QStringLiteral("/x")));
        QCOMPARE(later.error->exception.message(), QString::fromLatin1(kAdapterClosedMessage));
    }

    // Each row gives the number of failures before the fake answers. With two failures a GET still
    // makes two requests, since it is repeated once at most; POST and DELETE are not repeated,
    // because the server may have acted on them before the connection died.
    void deadConnectionRetriesGetOnce_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("expectedRequests");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("warnings");
        QTest::newRow("get recovers") << QByteArray("GET") << 1 << 2 << true << 1;
        QTest::newRow("get fails twice") << QByteArray("GET") << 2 << 2 << false << 1;
        QTest::newRow("post not resent") << QByteArray("POST") << 1 << 1 << false << 0;
        QTest::newRow("delete not resent") << QByteArray("DELETE") << 1 << 1 << false << 0;
    }

    void deadConnectionRetriesGetOnce()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, failures);
        QFETCH(int, expectedRequests);
        QFETCH(bool, succeeds);
        QFETCH(int, warnings);
        LogCapture log;
        auto s = makeClient();
        int calls = 0;
        s.fake->setHandler([&](const RequestOptions &) {
            // With failures at 1, the first call sees 0 and fails, and the second sees 1 and gets
            // the answer.
            if (calls++ < failures)
                return FakeHttpAdapter::failure(Kind::unknown, TransportCause::socket, "Connection closed");
            return FakeHttpAdapter::json({{"ok", true}});
        });
        auto out = run(s, request(method, QStringLiteral("/Items")));
        QCOMPARE(s.fake->requests().size(), expectedRequests);
        QCOMPARE(out.ok(), succeeds);
        QCOMPARE(log.count(ServerLogLevel::warning), warnings);
        if (warnings) {
            QVERIFY(log.lines.first().message.startsWith(
                QStringLiteral("Connection died before answering, asking again: GET http://127.0.0.1:8096/Items")));
            // The repeated request carries a mark in its extras that tells it from a first
            // attempt.
            QVERIFY(s.fake->requests().last().extra.value(QString::fromLatin1(kExtraConnectionRetry)).toBool());
        }
    }

    // A repeat needs both the unknown kind and a socket cause. The first row has the cause but
    // another kind, the last has the kind but no cause, and neither is sent again.
    void otherFailuresAreNotResent_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("cause");
        QTest::newRow("refused") << int(Kind::connectionError) << int(TransportCause::socket);
        QTest::newRow("timeout") << int(Kind::connectionTimeout) << int(TransportCause::none);
        QTest::newRow("receive timeout") << int(Kind::receiveTimeout) << int(TransportCause::none);
        QTest::newRow("cancel") << int(Kind::cancel) << int(TransportCause::none);
        QTest::newRow("unknown without socket cause") << int(Kind::unknown) << int(TransportCause::none);
    }

    void otherFailuresAreNotResent()
    {
        QFETCH(int, kind);
        QFETCH(int, cause);
        auto s = makeClient();
        s.fake->setHandler([&](const RequestOptions &) {
            return FakeHttpAdapter::failure(Kind(kind), TransportCause(cause), "failed");
        });
        auto out = run(s, request("GET", QStringLiteral("/Items")));
        QVERIFY(!out.ok());
        QCOMPARE(int(out.error->exception.kind()), kind);
        QCOMPARE(s.fake->requests().size(), 1);
    }

    // Many HTTP clients turn a POST into a GET on 301 and 302; here these two must act like 307
    // and 308.
    void redirectsKeepMethodAndBody_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("301") << 301;
        QTest::newRow("302") << 302;
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }

    void redirectsKeepMethodAndBody()
    {
        QFETCH(int, status);
        auto s = makeClient();
        s.fake->setHandler([&](const RequestOptions &o) {
            // The location is relative and has a query of its own. The second request must have
            // that query first and the original parameters after it: from=old&Limit=3.
            if (o.uri().path() == QLatin1String("/old"))
                return redirectReply(status, "/new?from=old");
            return FakeHttpAdapter::json({{"at", o.uri().path().toStdString()}});
        });
        RequestOptions o = request("POST", QStringLiteral("/old"));
        o.query.add(QStringLiteral("Limit"), 3);
        o.setHeader("Authorization", "MediaBrowser Token=\"t\"");
        o.setJsonBody(nlohmann::json{{"Name", "x"}});
        auto out = run(s, o);
        QVERIFY(out.ok());
        QCOMPARE(s.fake->requests().size(), 2);
        const RequestOptions &second = s.fake->requests().last();
        QCOMPARE(second.method, QByteArray("POST"));
        QCOMPARE(*second.body, QByteArray("{\"Name\":\"x\"}"));
        QCOMPARE(second.uri().path(), QStringLiteral("/new"));
        QCOMPARE(second.uri().query(), QStringLiteral("from=old&Limit=3"));
        // The hop stays on the same origin, so the credentials go along.
        QCOMPARE(second.header("Authorization"), QByteArray("MediaBrowser Token=\"t\""));
        QCOMPARE(second.extra.value(QString::fromLatin1(kExtraRedirectDepth)).toInt(), 1);
    }

    // Every answer points one hop further. Hops 1 to 5 are followed, which makes six requests with
    // the first, and the sixth answer reaches the caller as a plain 302 error for /hop/5.
    void redirectChainStopsAfterFive()
    {
        auto s = makeClient();
        s.fake->setHandler([&](const RequestOptions &o) {
            // Cuts off the five characters of "/hop/", so "/hop/3" gives 3 and the answer points
            // to "/hop/4".
            const int hop = o.uri().path().mid(5).toInt();
            return redirectReply(302, "/hop/" + QByteArray::number(hop + 1));
        });
        auto out = run(s, request("GET", QStringLiteral("/hop/0")));
        QVERIFY(!out.ok());
        QCOMPARE(s.fake->requests().size(), 6);
        QCOMPARE(out.error->exception.kind(), Kind::badResponse);
        QCOMPARE(out.error->exception.statusCode(), std::optional<int>(302));
        QCOMPARE(out.error->request.uri().path(), QStringLiteral("/hop/5"));
    }

    // Three redirects that are not followed: one without a target, a 303, and one that would leave
    // https for plain http.
    void unusableRedirectsReachTheCaller_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::newRow("empty location") << 302 << QByteArray("");
        QTest::newRow("303") << 303 << QByteArray("/elsewhere");
        QTest::newRow("https to http") << 301 << QByteArray("http://127.0.0.1:8096/plain");
    }

    void unusableRedirectsReachTheCaller()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        // The base has to be https, or the last row would not be a step down to http.
        auto s = makeClient(QStringLiteral("https://127.0.0.1:8920"));
        s.fake->setHandler([&](const RequestOptions &) { return redirectReply(status, location); });
        auto out = run(s, request("GET", QStringLiteral("/System/Info")));
        QVERIFY(!out.ok());
        QCOMPARE(s.fake->requests().size(), 1);
        QCOMPARE(out.error->exception.kind(), Kind::badResponse);
        QCOMPARE(out.error->exception.statusCode(), std::optional<int>(status));
    }

    void crossOriginHopDropsCredentials()
    {
        auto s = makeClient();
        // This header sits in the client's base options and not in the request, so a hop that
        // picked the base headers up again would bring it back.
        s.client->options().headers.append(std::pair<QByteArray, QByteArray>("X-Emby-Token", "base-secret"));
        s.fake->setHandler([&](const RequestOptions &o) {
            if (o.uri().host() == QLatin1String("127.0.0.1") && o.uri().path() == QLatin1String("/a"))
                return redirectReply(307, "http://localhost:9999/b");
            // The second hop is relative and so stays on the new host; what was dropped on the way
            // there must not return.
            if (o.uri().path() == QLatin1String("/b"))
                return redirectReply(307, "/c");
            return FakeHttpAdapter::json({});
        });
        RequestOptions o = request("GET", QStringLiteral("/a"));
        o.setHeader("Authorization", "MediaBrowser Token=\"secret\"");
        o.query.add(QStringLiteral("api_key"), QStringLiteral("secret"));
        o.query.add(QStringLiteral("Limit"), 1);
        auto out = run(s, o);
        QVERIFY(out.ok());
        QCOMPARE(s.fake->requests().size(), 3);
        QVERIFY(s.fake->requests()[0].hasHeader("Authorization"));
        QVERIFY(s.fake->requests()[0].hasHeader("X-Emby-Token"));
        // Requests 1 and 2 are the hops to /b and /c. Harmless parameters such as Limit stay while
        // api_key goes.
        for (int i = 1; i < 3; ++i) {
            const RequestOptions &hop = s.fake->requests()[i];
            QVERIFY(!hop.hasHeader("Authorization"));
            QVERIFY(!hop.hasHeader("X-Emby-Token"));
            QVERIFY(!hop.uri().query().contains(QStringLiteral("api_key")));
            QVERIFY(hop.uri().query().contains(QStringLiteral("Limit=1")));
        }
    }

    // The limit is 51200 bytes and belongs to the background side. The size counts whether it was
    // announced in Content-Length or only known once the body had arrived.
    void jsonDecodedOffThreadFromThreshold_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("background");
        QTest::newRow("51200 declared") << 51200 << true << true;
        QTest::newRow("51199 declared") << 51199 << true << false;
        QTest::newRow("51200 received") << 51200 << false << true;
        QTest::newRow("small") << 100 << false << false;
    }

    void jsonDecodedOffThreadFromThreshold()
    {
        QFETCH(int, size);
        QFETCH(bool, declared);
        QFETCH(bool, background);
        auto s = makeClient();
        QList<bool> seen;
        // The observer is told for each decoding whether it ran in the background; the exact list
        // below also shows that the body was decoded just once.
        s.client->decoder().setObserver([&seen](bool bg) { seen << bg; });
        // {"Name":"xxxx...","Count":7} padded to the exact size.
        const QByteArray head = "{\"Count\":7,\"Name\":\"";
        const QByteArray tail = "\"}";
        // Head and tail take 19 and 2 bytes, so a size of 100 leaves 79 bytes of filler and 51200
        // leaves 51179.
        QByteArray body = head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
        QCOMPARE(body.size(), size);
        s.fake->setHandler([&](const RequestOptions &) {
            auto r = FakeHttpAdapter::text(body, 200, "application/json");
            if (declared)
                r.headers.append({"Content-Length", QByteArray::number(body.size())});
            return r;
        });
        auto out = run(s, request("GET", QStringLiteral("/Items")));
        QVERIFY(out.ok());
        QCOMPARE(seen, QList<bool>{background});
        QCOMPARE(out.response->data()["Count"].get<int>(), 7);
        // The number must stay an integer and not turn into a double, on either decoding path.
        QVERIFY(out.response->data()["Count"].is_number_integer());
    }

    // The status is 200, yet a cut-off body gives a badResponse error that names the method and
    // path, and the request is not sent again.
    void malformedJsonIsAClearError()
    {
        auto s = makeClient();
        s.fake->setHandler([](const RequestOptions &) {
            return FakeHttpAdapter::text("{\"Items\": [1, 2", 200, "application/json");
        });
        auto out = run(s, request("GET", QStringLiteral("/Items")));
        QVERIFY(!out.ok());
        QCOMPARE(out.error->exception.kind(), Kind::badResponse);
        QVERIFY(out.error->exception.message().startsWith(QStringLiteral("Malformed JSON in the answer to GET /Items")));
        QCOMPARE(s.fake->requests().size(), 1);

        // A text answer to a JSON request stays text.
        s.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::text("hello", 200, "text/plain"); });
        auto text = run(s, request("GET", QStringLiteral("/x")));
        QVERIFY(text.ok());
        // The decoded data is still a JSON value, here one that holds a string.
        QCOMPARE(text.response->data().get<std::string>(), std::string("hello"));
    }

    // The token is cancelled before the request starts, so nothing reaches the fake and no slot
    // stays taken.
    void cancelledRequestsFailWithCancel()
    {
        auto s = makeClient();
        auto token = CancelToken::create();
        token->cancel(QStringLiteral("user left"));
        RequestOptions o = request("GET", QStringLiteral("/Items"));
        o.cancelToken = token;
        auto out = run(s, o);
        QCOMPARE(out.error->exception.kind(), Kind::cancel);
        QCOMPARE(s.fake->requests().size(), 0);
        QCOMPARE(s.limiter->freeSlots(), 6);
    }

    // Masking keeps the parameter and puts *** in place of its value, for text that people read;
    // stripping takes out name and value together.
    void secretsAreMasked_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("api_key") << "http://h/Items/1/Images/Primary?maxWidth=300&api_key=abc"
                                 << "http://h/Items/1/Images/Primary?maxWidth=300&api_key=***"
                                 << "http://h/Items/1/Images/Primary?maxWidth=300";
        // When the only parameter is stripped, the question mark goes too.
        QTest::newRow("ApiKey only") << "http://h/Velkora/x?ApiKey=abc"
                                     << "http://h/Velkora/x?ApiKey=***"
                                     << "http://h/Velkora/x";
        QTest::newRow("quick connect") << "http://h/QuickConnect/Authorize?code=123456&userId=u"
                                       << "http://h/QuickConnect/Authorize?code=***&userId=u"
                                       << "http://h/QuickConnect/Authorize?userId=u";
        QTest::newRow("no query") << "http://h/System/Info" << "http://h/System/Info" << "http://h/System/Info";
        // A password before the host is covered as well: masking keeps the colon and hides what
        // follows, while stripping removes both and leaves the user name.
        QTest::newRow("password in the user part") << "http://bob:hunter2@h/System/Info?Limit=1"
                                                   << "http://bob:***@h/System/Info?Limit=1"
                                                   << "http://bob@h/System/Info?Limit=1";
        // The secret ends at the fragment, which must come through unchanged in both forms.
        QTest::newRow("fragment after the query") << "http://h/web/index.html?api_key=abc#!/details"
                                                  << "http://h/web/index.html?api_key=***#!/details"
                                                  << "http://h/web/index.html#!/details";
        QTest::newRow("authorization and user token") << "http://h/x?X-Emby-Authorization=a&UserToken=b&Limit=2"
                                                      << "http://h/x?X-Emby-Authorization=***&UserToken=***&Limit=2"
                                                      << "http://h/x?Limit=2";
        QTest::newRow("password change") << "http://h/Users/u/Password?CurrentPw=old&NewPw=new"
                                         << "http://h/Users/u/Password?CurrentPw=***&NewPw=***"
                                         << "http://h/Users/u/Password";
    }

    void secretsAreMasked()
    {
        QFETCH(QString, url);
        QFETCH(QString, masked);
        QFETCH(QString, stripped);
        QCOMPARE(maskSecretsInUrl(url), masked);
        QCOMPARE(stripSecretsFromUrl(url), stripped);
    }
};

// The test class with its Q_OBJECT lives in this .cpp, so the moc output has to be included after
// it; without that the meta-object code would be missing at link time.
TARVO_TEST_GUILESS_MAIN(TestTransport)
#include "test_transport.moc"
