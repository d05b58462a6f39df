// The cost of starting an item through the playback core: playItems to its
// end and the start report's delivery (the item ready on an engine that is
// ready at once; the report goes out through the manager's report outbox,
// after playItems has ended)
// through the playback manager with the real Jellyfin stream resolver and
// session reporter, next to a bare QNetworkAccessManager loop that sends the
// same playback-information POST and start report, one after the other, and
// decodes the answer. Both talk to the loopback fake server, which runs on a
// thread of its own so that the client's own cost shows.
//
// The bare loop replays exactly what the core sent: request targets, headers
// and bodies are taken from the server's log of a warm-up start. Starts of the
// two sides alternate, so that a drift of the machine touches both alike; the
// ratio is of the medians of single starts.
//
// Usage: start_overhead [starts-per-side]
#include "di/adapters/stream_plugins.h"
#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "playback_core/playback_reports.h"

#include <fakes/fake_media_server.h>
#include <fakes/fake_player_backend.h>
#include <fakes/threaded_fake_server.h>
#include <server_core/device_info.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "../support/bench_figures.h"
#include "../support/demo_server.h"

namespace {

using tarvo::bench::allocatorName;
using tarvo::bench::median;

using tarvo::test::FakeRequest;

constexpr int kStartTimeoutMs = 30000;

using Target = tarvo::bench::DemoServer;

// Runs the loop until the flag is set (the loop may be left for other
// events on the way); a start that never ends is fatal.
void waitFor(QEventLoop &loop, const bool &done, const char *what)
{
    if (done)
        return;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(kStartTimeoutMs);
    while (!done && guard.isActive())
        loop.exec();
    if (!done) {
        std::printf("%s did not end within %d s\n", what, kStartTimeoutMs / 1000);
        std::fflush(stdout);
        std::_Exit(1);
    }
}

// ---- through the playback core ----

QCoro::Task<void> playOnce(tarvo::PlaybackManager *manager, QList<tarvo::QueueEntry> items, QEventLoop *loop, bool *done)
{
    co_await manager->playItems(std::move(items));
    *done = true;
    loop->quit();
}

QCoro::Task<void> stopOnce(tarvo::PlaybackManager *manager, QEventLoop *loop, bool *done)
{
    co_await manager->stop(false);
    *done = true;
    loop->quit();
}

class CoreStart {
public:
    CoreStart(const Target &target, const tarvo::DeviceInfo &device)
        : m_manager(tarvo::Clock::system())
        , m_backend(std::make_shared<tarvo::test::FakePlayerBackend>())
    {
        auto client = std::make_shared<tarvo::JellyfinMediaServerClient>(target.baseUrl, device);
        client->setAccessToken(target.token);
        client->setUserId(target.userId);
        m_client = client;
        m_manager.setBackend(m_backend);
        auto [resolver, reporter] = tarvo::createServerPlaybackPair(m_client);
        m_manager.setStreamResolver(resolver, reporter);
        QObject::connect(&m_manager.reportOutbox(), &tarvo::PlaybackReportOutbox::attempted, &m_manager,
                         [this](tarvo::PlaybackReport::Kind kind, bool delivered) {
                             if (kind != tarvo::PlaybackReport::Kind::start)
                                 return;
                             m_reported = delivered;
                             m_reportTried = true;
                             if (m_loop)
                                 m_loop->quit();
                         });
        nlohmann::json raw = {{"Id", target.movieId.toStdString()}, {"ServerId", target.serverId.toStdString()},
                              {"Type", "Movie"}, {"MediaType", "Video"}};
        m_item = tarvo::QueueEntry::item(target.movieId, target.serverId,
                                         std::make_shared<const nlohmann::json>(std::move(raw)));
    }

    // Nanoseconds from playItems to its end and the start report's
    // delivery, whichever comes later (the bare side's report is answered
    // before its start ends, too).
    qint64 start()
    {
        QEventLoop loop;
        bool done = false;
        m_reportTried = false;
        m_reported = false;
        m_loop = &loop;
        QElapsedTimer timer;
        timer.start();
        QList<tarvo::QueueEntry> items{m_item};
        auto task = playOnce(&m_manager, std::move(items), &loop, &done);
        waitFor(loop, done, "a start through the playback core");
        waitFor(loop, m_reportTried, "the start report");
        const qint64 ns = timer.nsecsElapsed();
        m_loop = nullptr;
        if (!m_reported) {
            std::printf("the core's start report was not delivered\n");
            std::_Exit(1);
        }
        if (m_manager.bringupState().phase != tarvo::PlaybackBringupPhase::ready) {
            std::printf("the core's start failed: %s\n", qPrintable(m_manager.bringupState().message));
            std::_Exit(1);
        }
        return ns;
    }

    // Not timed: the stop and its report.
    void stop()
    {
        QEventLoop loop;
        bool done = false;
        auto task = stopOnce(&m_manager, &loop, &done);
        waitFor(loop, done, "a stop");
    }

private:
    tarvo::PlaybackManager m_manager;
    std::shared_ptr<tarvo::test::FakePlayerBackend> m_backend;
    std::shared_ptr<tarvo::MediaServerClient> m_client;
    tarvo::QueueEntry m_item;
    QEventLoop *m_loop = nullptr;
    bool m_reportTried = false;
    bool m_reported = false;
};

// ---- bare QNetworkAccessManager ----

// One POST as the core sent it.
struct SentRequest {
    QByteArray target;
    QByteArray body;
    tarvo::test::FakeHeaders headers;
};

QNetworkRequest replayed(const Target &target, const SentRequest &sent)
{
    QNetworkRequest request(QUrl(target.origin + QString::fromUtf8(sent.target)));
    for (const auto &[name, value] : sent.headers) {
        const QByteArray lower = name.toLower();
        if (lower == "authorization" || lower == "content-type" || lower == "user-agent" || lower == "accept")
            request.setRawHeader(name, value);
    }
    return request;
}

class BareStart {
public:
    BareStart(const Target &target, const SentRequest &info, const SentRequest &report)
        : m_info(replayed(target, info)), m_infoBody(info.body), m_report(replayed(target, report)), m_reportBody(report.body)
    {
    }

    qint64 start()
    {
        QEventLoop loop;
        m_loop = &loop;
        m_done = false;
        QElapsedTimer timer;
        timer.start();
        QNetworkReply *reply = m_manager.post(m_info, m_infoBody);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply]() { onInfo(reply); });
        waitFor(loop, m_done, "a bare start");
        m_loop = nullptr;
        return timer.nsecsElapsed();
    }

private:
    void onInfo(QNetworkReply *reply)
    {
        const QByteArray body = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        // Decoded as the core decodes it, with its sources checked.
        const nlohmann::json answer = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        if (status != 200 || !answer.is_object() || !answer.contains("MediaSources")) {
            std::printf("the bare playback-information request failed (%d)\n", status);
            std::_Exit(1);
        }
        QNetworkReply *next = m_manager.post(m_report, m_reportBody);
        QObject::connect(next, &QNetworkReply::finished, next, [this, next]() { onReport(next); });
    }

    void onReport(QNetworkReply *reply)
    {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->readAll();
        reply->deleteLater();
        if (status / 100 != 2) {
            std::printf("the bare start report failed (%d)\n", status);
            std::_Exit(1);
        }
        m_done = true;
        if (m_loop)
            m_loop->quit();
    }

    QNetworkAccessManager m_manager;
    QNetworkRequest m_info;
    QByteArray m_infoBody;
    QNetworkRequest m_report;
    QByteArray m_reportBody;
    QEventLoop *m_loop = nullptr;
    bool m_done = false;
};

// What the core sent for one start, from the server's log.
bool capture(tarvo::test::ThreadedFakeServer &host, SentRequest &info, SentRequest &report)
{
    bool ok = false;
    host.run([&]() {
        bool haveInfo = false;
        bool haveReport = false;
        for (const FakeRequest &r : host.server().http().requests()) {
            if (r.method != "POST")
                continue;
            if (r.path.endsWith(QLatin1String("/PlaybackInfo"))) {
                info = {r.target, r.body, r.headers};
                haveInfo = true;
            } else if (r.path.endsWith(QLatin1String("/Sessions/Playing"))) {
                report = {r.target, r.body, r.headers};
                haveReport = true;
            }
        }
        ok = haveInfo && haveReport;
    });
    return ok;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

int runBenchmark(int starts)
{
#if !defined(__OPTIMIZE__)
    std::printf("note: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release for figures worth comparing\n");
#endif
    tarvo::test::ThreadedFakeServer host;
    const std::optional<Target> demo = tarvo::bench::startDemoServer(host);
    if (!demo) {
        std::printf("the fake server could not be started on 127.0.0.1\n");
        return 1;
    }
    const Target &target = *demo;
    const tarvo::DeviceInfo device{QStringLiteral("bench-device-0001"), QStringLiteral("Bench"),
                                   QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")};
    CoreStart core(target, device);

    // A warm-up start shows what the bare loop has to send.
    host.clearLog();
    core.start();
    SentRequest info;
    SentRequest report;
    if (!capture(host, info, report)) {
        std::printf("the warm-up start did not send a playback-information request and a start report\n");
        return 1;
    }
    core.stop();
    BareStart bare(target, info, report);
    bare.start();
    host.clearLog();

    std::printf("playItems to a reported start on %s: %d starts per side after one warm-up each\n",
                qPrintable(target.baseUrl), starts);
    std::printf("POST %s (%lld bytes), POST %s (%lld bytes)\n", info.target.split('?').first().constData(),
                qlonglong(info.body.size()), report.target.constData(), qlonglong(report.body.size()));
    std::printf("allocator (as in the application): %s\n", qPrintable(allocatorName()));

    std::vector<double> coreMicros;
    std::vector<double> bareMicros;
    for (int i = 0; i < starts; ++i) {
        if (i % 2) {
            bareMicros.push_back(double(bare.start()) / 1000.0);
            coreMicros.push_back(double(core.start()) / 1000.0);
        } else {
            coreMicros.push_back(double(core.start()) / 1000.0);
            bareMicros.push_back(double(bare.start()) / 1000.0);
        }
        core.stop();
        host.clearLog();
    }

    const double coreMedian = median(coreMicros);
    const double bareMedian = median(bareMicros);
    std::printf("bare QNetworkAccessManager: median %.0f us, 90th percentile %.0f us\n", bareMedian,
                percentile(bareMicros, 0.9));
    std::printf("playback core:              median %.0f us, 90th percentile %.0f us\n", coreMedian,
                percentile(coreMicros, 0.9));
    std::printf("ratio core/bare: %.2f\n", coreMedian / bareMedian);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Debug lines of the client and the core would time the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("tarvotv.*.debug=false"));
    const int starts = argc > 1 ? std::max(5, std::atoi(argv[1])) : 301;
    return runBenchmark(starts);
}
