// Requests per second through the server client's whole transport (the HTTP
// client both client kinds build in ServerClientCore: answer decoder, six-slot
// limiter, dead-connection retry, redirect follower, authorization-and-logging
// interceptor) next to a bare QNetworkAccessManager loop, both against the
// loopback fake Jellyfin server with the same request, headers and number of
// requests in flight. The fake server runs on a thread of its own so that the
// clients' own cost shows.
//
// Both sides send through the same QNetworkAccessManager (the client's own),
// so they share its network thread and its connections to the server: where
// the system places that thread changes the speed a lot, and it must not
// favour one side.
//
// Rounds are short and many, the two sides taking turns, and the ratio is the
// median of the ratios of neighbouring rounds: on a shared or virtualised
// machine the speed of the host drifts over seconds, and a drift caught by one
// side alone must not decide the ratio.
//
// Usage: request_chain [requests-per-round] [rounds] [chain|bare]
// (a side named last runs alone, for profiling; no ratio is printed then)
#include <fakes/fake_media_server.h>
#include <fakes/threaded_fake_server.h>
#include <server_core/api_support.h>
#include <server_core/authorization.h>
#include <server_core/device_info.h>
#include <server_core/http_client.h>
#include <server_core/network_adapter.h>
#include <server_core/server_client_core.h>
#include <server_core/slot_limited_adapter.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "../support/bench_figures.h"
#include "../support/demo_server.h"

namespace {

using tarvo::bench::allocatorName;
using tarvo::bench::median;


constexpr int kConcurrency = 6; // the limiter's slots and Qt's connections per host
constexpr int kRoundTimeoutMs = 60000;

struct Target {
    QString baseUrl;
    QString userId;
    QString token;
    QString path; // a single item of the demo library
};

// Starts the fake server and signs the demo user in.
bool startServer(tarvo::test::ThreadedFakeServer &host, Target &target)
{
    const std::optional<tarvo::bench::DemoServer> demo = tarvo::bench::startDemoServer(host);
    if (!demo)
        return false;
    target.baseUrl = demo->baseUrl;
    target.userId = demo->userId;
    target.token = demo->token;
    target.path = QStringLiteral("/Users/") + demo->userId + QStringLiteral("/Items/") + demo->movieId;
    return true;
}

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
    double mainCpuMicrosPerRequest = 0; // CPU time of this (the UI) thread
    int failed = 0;
    QString firstFailure;
};

// Wall time and this thread's CPU time since start().
class RoundClock {
public:
    void start()
    {
        m_wall.start();
        m_cpuStart = threadCpuSeconds();
    }
    double wallSeconds() const { return double(m_wall.nsecsElapsed()) / 1e9; }
    double cpuSeconds() const { return threadCpuSeconds() - m_cpuStart; }

private:
    static double threadCpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }

    QElapsedTimer m_wall;
    double m_cpuStart = 0;
};

RoundResult runLoop(Round &round, QEventLoop &loop, const RoundClock &clock)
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
    return RoundResult{round.finished / clock.wallSeconds(), clock.cpuSeconds() * 1e6 / round.finished, round.failed,
                       round.firstFailure};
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

// The answer a worker has checked. Like the bare loop, which lets its reply
// go (deleteLater) after sending the next request, a worker drops its last
// answer once the next request is on its way.
struct LastAnswer {
    std::optional<tarvo::HttpOutcome> outcome;
};

QCoro::Task<void> chainWorker(std::shared_ptr<tarvo::HttpClient> http, QString path, Round *round, LastAnswer *last)
{
    while (round->takeNext()) {
        QCoro::Task<tarvo::HttpOutcome> next = http->fetchOutcome(tarvo::api::request("GET", path));
        last->outcome.reset();
        last->outcome = co_await std::move(next);
        checkAnswer(*round, *last->outcome);
    }
}

RoundResult chainRound(tarvo::ServerClientCore &client, const QString &path, int requests)
{
    QEventLoop loop;
    Round round;
    round.total = requests;
    round.loop = &loop;
    RoundClock clock;
    clock.start();
    std::vector<LastAnswer> answers(kConcurrency);
    std::vector<QCoro::Task<void>> workers;
    for (int i = 0; i < kConcurrency; ++i)
        workers.push_back(chainWorker(client.httpShared(), path, &round, &answers[std::size_t(i)]));
    return runLoop(round, loop, clock);
}

// ---- bare QNetworkAccessManager ----

class BareLoop {
public:
    BareLoop(QNetworkAccessManager &manager, const Target &target, const QByteArray &authorization,
             const QByteArray &userAgent)
        : m_manager(manager)
    {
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
        RoundClock clock;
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

    QNetworkAccessManager &m_manager;
    QNetworkRequest m_request;
    Round *m_round = nullptr;
};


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
    tarvo::test::ThreadedFakeServer server;
    Target target;
    if (!startServer(server, target)) {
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
    auto *limiter = dynamic_cast<tarvo::SlotLimitedAdapter *>(&client.http().adapter());
    auto *network = limiter ? dynamic_cast<tarvo::NetworkAdapter *>(&limiter->inner()) : nullptr;
    if (!network) {
        std::printf("the client does not send through the platform network adapter\n");
        return 1;
    }
    // The client's manager follows no redirects by itself, as the bare loop expects.
    BareLoop bare(network->manager(), target, authorization, tarvo::serverUserAgent().toUtf8());

    std::printf("GET %s on %s: %d requests per round, %d in flight, %d rounds each after one warm-up round\n",
                qPrintable(QStringLiteral("/Users/{userId}/Items/{itemId}")), qPrintable(target.baseUrl), requests,
                kConcurrency, rounds);
    std::printf("allocator (as in the application): %s\n", qPrintable(allocatorName()));

    std::vector<double> chainRates;
    std::vector<double> bareRates;
    std::vector<double> chainCpu;
    std::vector<double> bareCpu;
    const auto runs = [&only](const char *side) { return only.isEmpty() || only == QLatin1String(side); };
    // Rounds alternate so that drifts of the machine touch every side alike.
    for (int i = -1; i < rounds; ++i) {
        if (runs("bare")) {
            const RoundResult r = bare.round(requests);
            server.clearLog();
            if (!report("bare", r))
                return 1;
            if (i >= 0) {
                bareRates.push_back(r.perSecond);
                bareCpu.push_back(r.mainCpuMicrosPerRequest);
            }
        }
        if (runs("chain")) {
            const RoundResult r = chainRound(client, target.path, requests);
            server.clearLog();
            if (!report("chain", r))
                return 1;
            if (i >= 0) {
                chainRates.push_back(r.perSecond);
                chainCpu.push_back(r.mainCpuMicrosPerRequest);
            }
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
    // The chain decodes every answer on this thread; when this thread is the
    // one that is busy all the time, the ratio follows these two figures.
    std::printf("UI thread CPU per request (medians): bare %.0f us, chain %.0f us\n", median(bareCpu), median(chainCpu));
    std::vector<double> pairRatios;
    for (std::size_t i = 0; i < chainRates.size() && i < bareRates.size(); ++i)
        pairRatios.push_back(chainRates[i] / bareRates[i]);
    std::printf("ratio of the medians: %.2f\n", chainMedian / bareMedian);
    std::printf("ratio chain/bare: %.2f\n", median(pairRatios));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int requests = argc > 1 ? std::max(kConcurrency, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 31;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!only.isEmpty() && only != QLatin1String("chain") && only != QLatin1String("bare")) {
        std::printf("usage: request_chain [requests-per-round] [rounds] [chain|bare]\n");
        return 2;
    }
    return runBenchmark(requests, rounds, only);
}
