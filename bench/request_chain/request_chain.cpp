// Requests per second through the server client's whole transport (the HTTP
// client both client kinds build in ServerClientCore: answer decoder, six-slot
// limiter, dead-connection retry, redirect follower, authorization-and-logging
// interceptor) next to a bare QNetworkAccessManager loop, both against the
// loopback fake Jellyfin server with the same request, headers and number of
// requests in flight. The fake server runs on a thread of its own so that the
// clients' own cost shows.
//
// Usage: request_chain [requests-per-round] [rounds] [chain|bare]
// (a side named last runs alone, for profiling; no ratio is printed then)
#include <fakes/fake_media_server.h>
#include <server_core/api_support.h>
#include <server_core/authorization.h>
#include <server_core/device_info.h>
#include <server_core/http_client.h>
#include <server_core/server_client_core.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using tarvo::test::FakeMediaServer;

constexpr int kConcurrency = 6; // the limiter's slots and Qt's connections per host
constexpr int kRoundTimeoutMs = 60000;

struct Target {
    QString baseUrl;
    QString userId;
    QString token;
    QString path; // a single item of the demo library
};

// The fake server lives on its own thread; every call into it goes there.
class ServerThread {
public:
    ServerThread()
    {
        m_thread.setObjectName(QStringLiteral("fake-server"));
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
    }
    ~ServerThread()
    {
        run([this]() { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    template <typename F>
    void run(F &&f)
    {
        QMetaObject::invokeMethod(&m_anchor, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    bool start(Target &target)
    {
        bool ok = false;
        run([&]() {
            m_server = std::make_unique<FakeMediaServer>();
            if (!m_server->start(0))
                return;
            const QStringList movies = m_server->itemIds(QStringLiteral("Movie"));
            if (movies.isEmpty())
                return;
            target.baseUrl = m_server->baseUrl();
            target.userId = m_server->demoUserId();
            target.token = m_server->issueToken(target.userId);
            target.path = QStringLiteral("/Users/") + target.userId + QStringLiteral("/Items/") + movies.first();
            ok = true;
        });
        return ok;
    }

    // The request log would grow with every round.
    void clearLog()
    {
        run([this]() { m_server->http().clearRequests(); });
    }

private:
    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<FakeMediaServer> m_server;
};

// One round: a fixed number of requests, kConcurrency of them in flight.
struct Round {
    int total = 0;
    int issued = 0;
    int finished = 0;
    int failed = 0;
    QString firstFailure;
    QEventLoop *loop = nullptr;

    bool takeNext()
    {
        if (issued >= total)
            return false;
        ++issued;
        return true;
    }
    void noteDone(bool ok, const QString &failure)
    {
        ++finished;
        if (!ok) {
            ++failed;
            if (firstFailure.isEmpty())
                firstFailure = failure;
        }
        if (finished == total && loop)
            loop->quit();
    }
};

struct RoundResult {
    double perSecond = 0;
    int failed = 0;
    QString firstFailure;
};

RoundResult runLoop(Round &round, QEventLoop &loop, const QElapsedTimer &clock)
{
    bool timedOut = false;
    if (round.finished < round.total) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, [&]() {
            timedOut = true;
            loop.quit();
        });
        guard.start(kRoundTimeoutMs);
        loop.exec();
    }
    if (timedOut) {
        // Requests are still in flight and refer to this round: nothing sane is left to do.
        std::printf("a round did not finish within %d s (%d of %d answered)\n", kRoundTimeoutMs / 1000, round.finished,
                    round.total);
        std::fflush(stdout);
        std::_Exit(1);
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    return RoundResult{round.finished / seconds, round.failed, round.firstFailure};
}

// ---- through the server client ----

void checkAnswer(Round &round, const tarvo::HttpOutcome &outcome)
{
    if (!outcome.response) {
        round.noteDone(false, outcome.error ? outcome.error->exception.toString() : QStringLiteral("no answer"));
        return;
    }
    const bool ok = outcome.response->statusCode == 200 && outcome.response->data().is_object();
    round.noteDone(ok, ok ? QString() : QStringLiteral("unexpected answer %1").arg(outcome.response->statusCode));
}

QCoro::Task<void> chainWorker(std::shared_ptr<tarvo::HttpClient> http, QString path, Round *round)
{
    while (round->takeNext()) {
        tarvo::HttpOutcome outcome = co_await http->fetchOutcome(tarvo::api::request("GET", path));
        checkAnswer(*round, outcome);
    }
}

RoundResult chainRound(tarvo::ServerClientCore &client, const QString &path, int requests)
{
    QEventLoop loop;
    Round round;
    round.total = requests;
    round.loop = &loop;
    QElapsedTimer clock;
    clock.start();
    std::vector<QCoro::Task<void>> workers;
    for (int i = 0; i < kConcurrency; ++i)
        workers.push_back(chainWorker(client.httpShared(), path, &round));
    return runLoop(round, loop, clock);
}

// ---- bare QNetworkAccessManager ----

class BareLoop {
public:
    BareLoop(const Target &target, const QByteArray &authorization, const QByteArray &userAgent)
    {
        m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_request = QNetworkRequest(QUrl(target.baseUrl + target.path));
        m_request.setRawHeader("Authorization", authorization);
        m_request.setRawHeader("User-Agent", userAgent);
    }

    RoundResult round(int requests)
    {
        QEventLoop loop;
        Round round;
        round.total = requests;
        round.loop = &loop;
        m_round = &round;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kConcurrency; ++i)
            issue();
        RoundResult result = runLoop(round, loop, clock);
        m_round = nullptr;
        return result;
    }

private:
    void issue()
    {
        if (!m_round || !m_round->takeNext())
            return;
        QNetworkReply *reply = m_manager.get(m_request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply]() { onFinished(reply); });
    }

    void onFinished(QNetworkReply *reply)
    {
        const QByteArray body = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status == 200 && !body.isEmpty();
        reply->deleteLater();
        if (!m_round)
            return;
        m_round->noteDone(ok, ok ? QString() : reply->errorString());
        issue();
    }

    QNetworkAccessManager m_manager;
    QNetworkRequest m_request;
    Round *m_round = nullptr;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

QString rates(const std::vector<double> &values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v, 'f', 0);
    return parts.join(QLatin1Char(' '));
}

bool report(const char *what, const RoundResult &r)
{
    if (r.failed) {
        std::printf("%s: %d requests failed, first: %s\n", what, r.failed, qPrintable(r.firstFailure));
        return false;
    }
    return true;
}

int runBenchmark(int requests, int rounds, const QString &only)
{
#if !defined(__OPTIMIZE__)
    std::printf("note: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release for figures worth comparing\n");
#endif
    ServerThread server;
    Target target;
    if (!server.start(target)) {
        std::printf("the fake server could not be started on 127.0.0.1\n");
        return 1;
    }

    const tarvo::DeviceInfo device{QStringLiteral("bench-device-0001"), QStringLiteral("Bench"),
                                   QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")};
    // Built as the Jellyfin client builds it (receive timeout 30 s), signed in.
    tarvo::ServerClientCore client(tarvo::ServerType::jellyfin, target.baseUrl, device, tarvo::Milliseconds(30000));
    client.state()->accessToken = target.token;
    client.state()->userId = target.userId;

    // The bare loop sends what the client sends.
    const QByteArray authorization =
        tarvo::buildServerAuthorizationHeader(device, QString::fromLatin1(tarvo::kJellyfinAuthScheme), target.token).toUtf8();
    BareLoop bare(target, authorization, tarvo::serverUserAgent().toUtf8());

    std::printf("GET %s on %s: %d requests per round, %d in flight, %d rounds each after one warm-up round\n",
                qPrintable(QStringLiteral("/Users/{userId}/Items/{itemId}")), qPrintable(target.baseUrl), requests,
                kConcurrency, rounds);

    std::vector<double> chainRates;
    std::vector<double> bareRates;
    const auto runs = [&only](const char *side) { return only.isEmpty() || only == QLatin1String(side); };
    // Rounds alternate so that drifts of the machine touch every side alike.
    for (int i = -1; i < rounds; ++i) {
        if (runs("bare")) {
            const RoundResult r = bare.round(requests);
            server.clearLog();
            if (!report("bare", r))
                return 1;
            if (i >= 0)
                bareRates.push_back(r.perSecond);
        }
        if (runs("chain")) {
            const RoundResult r = chainRound(client, target.path, requests);
            server.clearLog();
            if (!report("chain", r))
                return 1;
            if (i >= 0)
                chainRates.push_back(r.perSecond);
        }
    }
    client.dispose();
    if (!only.isEmpty()) {
        const auto &r = only == QLatin1String("bare") ? bareRates : chainRates;
        std::printf("%s alone: median %.0f requests/s  [%s]\n", qPrintable(only), median(r), qPrintable(rates(r)));
        return 0;
    }

    const double chainMedian = median(chainRates);
    const double bareMedian = median(bareRates);
    std::printf("bare QNetworkAccessManager: median %.0f requests/s  [%s]\n", bareMedian, qPrintable(rates(bareRates)));
    std::printf("server client chain:        median %.0f requests/s  [%s]\n", chainMedian, qPrintable(rates(chainRates)));
    std::printf("ratio chain/bare: %.2f\n", chainMedian / bareMedian);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int requests = argc > 1 ? std::max(kConcurrency, std::atoi(argv[1])) : 1500;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!only.isEmpty() && only != QLatin1String("chain") && only != QLatin1String("bare")) {
        std::printf("usage: request_chain [requests-per-round] [rounds] [chain|bare]\n");
        return 2;
    }
    return runBenchmark(requests, rounds, only);
}
