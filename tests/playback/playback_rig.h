#pragma once

// The rig of the playback tests: one fake server of a kind, a signed-in client
// of it, and a playback manager over the kind's real resolver and reporter
// with a scripted engine and a fake clock.

#include "di/adapters/stream_plugins.h"
#include "playback_core/playback_manager.h"
#include "playback_core/playback_reports.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "fakes/fake_media_server.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_player_backend.h"

#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>

Q_DECLARE_METATYPE(tarvo::test::FakeFlavour)

namespace tarvo::test {

using nlohmann::json;

inline const char *const kMovie = "65366fb2fb70eb1da56884f27e1a46bd";

inline QString flavourName(FakeFlavour f) { return f == FakeFlavour::emby ? QStringLiteral("emby") : QStringLiteral("jellyfin"); }

// A resolver whose results claim to be downloaded files.
class LocalFileResolver final : public MediaStreamResolver {
public:
    explicit LocalFileResolver(std::shared_ptr<MediaStreamResolver> inner) : m_inner(std::move(inner)) {}
    QCoro::Task<StreamResolutionResult> resolve(QueueEntry item, StreamRequest request) override
    {
        StreamResolutionResult r = co_await m_inner->resolve(std::move(item), std::move(request));
        r.isLocalFile = true;
        co_return r;
    }

private:
    std::shared_ptr<MediaStreamResolver> m_inner;
};

// A client of the fake server's kind, signed in as its demo user.
inline std::shared_ptr<MediaServerClient> signedInClient(FakeMediaServer &server, FakeFlavour flavour)
{
    const DeviceInfo device{"dev-1", "Test PC", "TarvoTV", "0.1.0"};
    std::shared_ptr<MediaServerClient> client;
    if (flavour == FakeFlavour::emby)
        client = std::make_shared<EmbyMediaServerClient>(server.baseUrl(), device);
    else
        client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(), device);
    client->setAccessToken(server.issueToken(server.demoUserId()));
    client->setUserId(server.demoUserId());
    return client;
}

// A manager's collaborators answered by a test's function.
struct FailureWordsOf final : PlaybackFailureWords {
    explicit FailureWordsOf(std::function<QString(std::exception_ptr)> f) : answer(std::move(f)) {}
    QString describe(std::exception_ptr error) override { return answer(error); }
    std::function<QString(std::exception_ptr)> answer;
};
struct BandwidthOf final : BandwidthMeter {
    explicit BandwidthOf(std::function<std::optional<qint64>()> f) : answer(std::move(f)) {}
    std::optional<qint64> measuredBps(const QueueEntry &) override { return answer(); }
    std::function<std::optional<qint64>()> answer;
};
struct DecisionsSeen final : PlaybackDiagnosticsSink {
    explicit DecisionsSeen(QList<PlaybackDecisionContext> &seen) : decisions(seen) {}
    void message(const QString &) override {}
    void decisionMade(const PlaybackDecisionContext &context) override { decisions << context; }
    QList<PlaybackDecisionContext> &decisions;
};

// One fake server of a kind, a signed-in client, and a manager over the
// kind's resolver and reporter with a scripted engine and a fake clock.
struct Rig {
    explicit Rig(FakeFlavour flavour) : server(FakeMediaServerOptions{flavour})
    {
        if (!server.start())
            qFatal("fake server did not start");
        client = signedInClient(server, flavour);
        backend = std::make_shared<FakePlayerBackend>(clock.get());
        makeManager();
        server.http().clearRequests();
    }

    // A new manager with these collaborators (and the rig's clock), over the
    // rig's engine and its server's resolver and reporter.
    void makeManager(PlaybackManager::Collaborators c = {})
    {
        c.clock = clock;
        manager = std::make_unique<PlaybackManager>(std::move(c));
        manager->setBackend(backend);
        auto [resolver, reporter] = createServerPlaybackPair(client);
        manager->setStreamResolver(resolver, reporter);
        QObject::connect(manager.get(), &PlaybackManager::bringupStateChanged, manager.get(),
                         [this](const PlaybackBringupState &s) { phases << s; });
    }

    QueueEntry item(const QString &id, json extra = json::object()) const
    {
        json raw = json::object();
        for (const json &i : server.library()["Items"])
            if (i.value("Id", "") == id.toStdString())
                raw = i;
        for (auto it = extra.begin(); it != extra.end(); ++it)
            raw[it.key()] = it.value();
        if (!raw.contains("Id"))
            raw["Id"] = id.toStdString();
        return QueueEntry::item(id, server.serverId(), std::make_shared<const json>(raw));
    }

    QStringList phaseNames() const
    {
        QStringList out;
        for (const PlaybackBringupState &s : phases)
            out << bringupPhaseName(s.phase) + (s.attempt ? QString::number(*s.attempt) : QString());
        return out;
    }

    QList<FakePlaybackReport> reports(const QString &kind) const
    {
        QList<FakePlaybackReport> out;
        for (const FakePlaybackReport &r : server.playbackReports())
            if (r.kind == kind)
                out << r;
        return out;
    }

    QList<FakeRequest> infoRequests()
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : server.http().requests())
            if (r.path.endsWith(QLatin1String("/PlaybackInfo")))
                out << r;
        return out;
    }

    // Answers every playback-information request with one source.
    void answerInfoWith(json source)
    {
        server.http().addFault({"POST", QRegularExpression(QStringLiteral("/PlaybackInfo$")),
                                FakeResponse::json({{"MediaSources", json::array({source})}, {"PlaySessionId", "ps-1"}}), -1});
    }

    // Runs the event loop until the condition holds (or a generous limit passes).
    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }

    QString idOf(const char *type, int n = 0) const { return server.itemIds(QString::fromLatin1(type)).value(n); }

    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakePlayerBackend> backend;
    std::unique_ptr<PlaybackManager> manager;
    QList<PlaybackBringupState> phases;
};

// A source that may be played directly or transcoded (then with a token in its
// transcoding address that must never reach the engine).
inline json transcodingSource(const QString &liveStreamId = {})
{
    json s = {{"Id", "src-1"},
              {"Container", "mkv"},
              {"SupportsDirectPlay", true},
              {"SupportsDirectStream", true},
              {"SupportsTranscoding", true},
              {"TranscodingUrl", "/videos/x/master.m3u8?MediaSourceId=src-1&VideoCodec=h264&AudioCodec=aac"
                                 "&VideoBitrate=4000000&AudioBitrate=192000&api_key=secret-token"},
              {"MediaStreams", json::array({{{"Index", 0}, {"Type", "Video"}, {"Codec", "hevc"}},
                                            {{"Index", 1}, {"Type", "Audio"}, {"Codec", "aac"}, {"Language", "eng"}}})}};
    if (!liveStreamId.isEmpty())
        s["LiveStreamId"] = liveStreamId.toStdString();
    return s;
}

// Moves the clock in steps, letting every report try that a step starts end
// before the next step, until the condition holds or limitMs passed.
inline bool advanceReportsUntil(Rig &rig, const std::function<bool()> &condition, qint64 limitMs, qint64 stepMs = 500)
{
    PlaybackReportOutbox &outbox = rig.manager->reportOutbox();
    for (qint64 moved = 0; moved <= limitMs; moved += stepMs) {
        if (!Rig::waitFor([&] { return !outbox.sending(); }))
            return false;
        if (condition())
            return true;
        rig.clock->advance(stepMs);
    }
    return Rig::waitFor([&] { return !outbox.sending(); }) && condition();
}

inline QCoro::Task<void> playThenMark(PlaybackManager *manager, QList<QueueEntry> items, PlayOptions options, bool *done)
{
    co_await manager->playItems(std::move(items), options);
    *done = true;
}

inline QCoro::Task<void> markWhenDone(QCoro::Task<void> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace tarvo::test
