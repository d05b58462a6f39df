// The channel player's state over the real playback manager, a scripted
// engine and the fake clock, against the loopback fake server's guide: the
// tune and its end, zapping without wrap, the previous channel and the
// history, failures and Retry, the programme on now and next, the overlay's
// timers and the keys. Also the pure pieces: now/next and the confirmation.

#include "livetv_fixture.h"

#include "data/livetv/tarvo_now_next.h"
#include "playback/services/play_start_service.h"
#include "playback_core/player_state.h"
#include "preference/recent_channels.h"
#include "ui/screens/livetv/channel_tune_observer.h"
#include "ui/screens/livetv/live_tv_player_screen_model.h"
#include "ui/screens/livetv/live_tv_player_state.h"
#include "ui/screens/livetv/channel_carousel.h"
#include "ui/screens/livetv/channel_carousel_prewarm.h"
#include "ui/screens/livetv/live_tv_services.h"
#include "ui/components/player/player_services.h"
#include "data/services/session_request_cache.h"

#include "fakes/await_task.h"
#include "fakes/fake_playback_collaborators.h"
#include "fakes/fake_player_backend.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <functional>
#include <utility>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Resolves every channel to a live stream of its own and logs each step of
// the server's side in order: the resolution, the start and stop reports and
// the live stream's close.
struct ChannelServerLog {
    QStringList steps;
    QList<StreamRequest> requests;
};

class LoggingLiveResolver final : public MediaStreamResolver {
public:
    explicit LoggingLiveResolver(std::shared_ptr<ChannelServerLog> log) : m_log(std::move(log)) {}
    QCoro::Task<StreamResolutionResult> resolve(QueueEntry item, StreamRequest request) override
    {
        m_log->steps << QStringLiteral("resolve ") + item.id();
        m_log->requests << request;
        StreamResolutionResult r;
        r.streamUrl = QStringLiteral("http://127.0.0.1:1/") + item.id();
        r.mediaSourceId = item.id();
        r.liveStreamId = QStringLiteral("live-") + item.id();
        co_return r;
    }

private:
    std::shared_ptr<ChannelServerLog> m_log;
};

class LoggingLiveReporter final : public PlayerService {
public:
    explicit LoggingLiveReporter(std::shared_ptr<ChannelServerLog> log) : m_log(std::move(log)) {}
    QCoro::Task<void> onPlaybackStart(QueueEntry item, StreamResolutionResult, std::optional<int>, std::int64_t,
                                      std::optional<int>) override
    {
        m_log->steps << QStringLiteral("start ") + item.id();
        co_return;
    }
    QCoro::Task<void> onPlaybackProgress(QueueEntry, StreamResolutionResult, ProgressState) override { co_return; }
    // As the server's reporter: the stop report releases the live stream.
    QCoro::Task<void> onPlaybackStop(QueueEntry item, StreamResolutionResult result, qint64, bool release) override
    {
        m_log->steps << QStringLiteral("stop ") + item.id();
        if (release && result.liveStreamId)
            m_log->steps << QStringLiteral("close ") + *result.liveStreamId;
        co_return;
    }
    QCoro::Task<void> stopTranscoding(StreamResolutionResult) override { co_return; }
    QCoro::Task<void> closeLiveStream(QString liveStreamId) override
    {
        m_log->steps << QStringLiteral("close ") + liveStreamId;
        co_return;
    }

private:
    std::shared_ptr<ChannelServerLog> m_log;
};

struct CountingPage final : PlayerPage {
    int pops = 0;
    QVariant popResult; // what the last pop handed to the page below
    bool covered = false;
    // Work after a frame waits for drawFrame() while frames are held.
    bool holdFrames = false;
    std::vector<std::function<void()>> afterFrames;
    bool isCurrentRoute() const override { return !covered; }
    void popRoute(const QVariant &result) override
    {
        ++pops;
        popResult = result;
    }
    void afterFrame(std::function<void()> work) override
    {
        if (holdFrames)
            afterFrames.push_back(std::move(work));
        else
            work();
    }
    void drawFrame()
    {
        for (const std::function<void()> &work : std::exchange(afterFrames, {}))
            work();
    }
};

struct PlayerRig : LiveTvRig {
    std::shared_ptr<ChannelServerLog> log = std::make_shared<ChannelServerLog>();
    std::shared_ptr<FakePlayerBackend> backend = std::make_shared<FakePlayerBackend>(clock.get());
    std::shared_ptr<PlaybackManager> manager = std::make_shared<PlaybackManager>(clock);
    std::shared_ptr<PlayStartService> playStart = std::make_shared<PlayStartService>(manager);
    std::shared_ptr<CountingPage> page = std::make_shared<CountingPage>();
    std::optional<QString> providerMessage;
    int lookups = 0;
    std::unique_ptr<LiveTvPlayerState> player;

    explicit PlayerRig(int channels = 3) : LiveTvRig(FakeFlavour::jellyfin, channels)
    {
        manager->setBackend(backend);
        manager->setStreamResolver(std::make_shared<LoggingLiveResolver>(log),
                                   std::make_shared<LoggingLiveReporter>(log));
    }
    ~PlayerRig() { player.reset(); }

    QList<GuideChannel> lineup() const
    {
        QList<GuideChannel> out;
        for (const json &c : const_cast<PlayerRig *>(this)->server.liveTv().channels)
            out << GuideChannel::fromRawItem(c);
        return out;
    }

    LiveTvPlayerState &open(int start = 0, PlayerLayout layout = PlayerLayout::desktop,
                            std::optional<QList<GuideChannel>> channels = std::nullopt)
    {
        player = make(channels ? *channels : lineup(), start, layout);
        return *player;
    }
    std::unique_ptr<LiveTvPlayerState> make(QList<GuideChannel> channels, int start,
                                            PlayerLayout layout = PlayerLayout::desktop)
    {
        LiveTvPlayerCollaborators c;
        c.manager = manager;
        c.playStart = playStart;
        const std::shared_ptr<MediaServerClient> signedIn = client;
        c.client = [this] { return client; };
        c.preferences = preferences;
        c.clock = clock;
        c.layout = layout;
        c.makeGuide = [this] { return guide(); };
        c.failureLookup = [this](std::shared_ptr<MediaServerClient>, QString) -> QCoro::Task<std::optional<QString>> {
            ++lookups;
            co_return providerMessage;
        };
        return std::make_unique<LiveTvPlayerState>(std::move(c), page, std::move(channels), start, false);
    }
    // The page's services: the guide's view model and this rig's player.
    std::unique_ptr<LiveTvServices> services()
    {
        auto out = std::make_unique<LiveTvServices>(nullptr);
        out->preferences = preferences;
        out->clock = clock;
        out->makeGuide = [this] {
            return guide(preferences->get(PreferenceDeclarations::liveTvChannelSortBy));
        };
        out->makePlayer = [this](QList<GuideChannel> channels, int start, bool, std::shared_ptr<PlayerPage>) {
            return make(std::move(channels), start);
        };
        return out;
    }

    // Lets the fake clock run in steps, so the manager's ticks and the player's checks see it move.
    void run(qint64 ms, qint64 step = 200)
    {
        for (qint64 done = 0; done < ms; done += step) {
            clock->advance(std::min(step, ms - done));
            QCoreApplication::processEvents();
        }
    }
    int opens() const { return int(backend->opens.size()); }
    QString recent() const
    {
        return preferences->get(tarvoRecentChannelsPreference(client->baseUrl(), server.demoUserId()));
    }
};

json programme(const char *start, const char *end, const char *name = "p")
{
    json p{{"Name", name}};
    if (start)
        p["StartDate"] = start;
    if (end)
        p["EndDate"] = end;
    return p;
}

QString nameOf(const std::optional<json> &item)
{
    return item ? QString::fromStdString(item->value("Name", std::string())) : QStringLiteral("none");
}

} // namespace

class TestChannelPlayer : public QObject {
    Q_OBJECT

private slots:
    void nowNext_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("overlapping");
        QTest::newRow("last second of the first") << "10:59:59" << "a" << "b" << false;
        QTest::newRow("the boundary") << "11:00:00" << "b" << "none" << false;
        QTest::newRow("the later start wins an overlap") << "10:45:00" << "inner" << "after" << true;
        QTest::newRow("nothing covers the moment") << "09:00:00" << "none" << "a" << false;
    }
    void nowNext()
    {
        QFETCH(QString, at);
        QFETCH(QString, now);
        QFETCH(QString, next);
        QFETCH(bool, overlapping);
        json items = json::array();
        if (overlapping) {
            items.push_back(programme("2025-03-01T10:00:00Z", "2025-03-01T12:00:00Z", "outer"));
            items.push_back(programme("2025-03-01T10:30:00Z", "2025-03-01T11:00:00Z", "inner"));
            // Starts before the end of the one on now: never next.
            items.push_back(programme("2025-03-01T10:50:00Z", "2025-03-01T11:20:00Z", "early"));
            items.push_back(programme("2025-03-01T11:00:00Z", "2025-03-01T11:30:00Z", "after"));
        } else {
            items.push_back(programme("2025-03-01T11:00:00Z", "2025-03-01T12:00:00Z", "b"));
            items.push_back(programme("2025-03-01T10:00:00Z", "2025-03-01T11:00:00Z", "a"));
        }
        // Ignored: an end equal to the start, a missing end, unreadable dates, no map.
        items.push_back(programme("2025-03-01T10:40:00Z", "2025-03-01T10:40:00Z", "empty"));
        items.push_back(programme("2025-03-01T10:41:00Z", nullptr, "open"));
        items.push_back(programme("soon", "later", "garbled"));
        items.push_back(42);
        const QDateTime t = QDateTime::fromString(QStringLiteral("2025-03-01T") + at + QStringLiteral("Z"), Qt::ISODate);
        const TarvoNowNext pair = tarvoNowNext(items, t);
        QCOMPARE(nameOf(pair.now), now);
        QCOMPARE(nameOf(pair.next), next);
    }

    void confirmation_data()
    {
        QTest::addColumn<QList<qint64>>("positions");
        QTest::addColumn<QList<bool>>("playing");
        QTest::addColumn<int>("confirmedAt"); // -1: never
        QTest::newRow("moving picture") << QList<qint64>{0, 2000, 4000} << QList<bool>{true, true, true} << 1;
        QTest::newRow("paused in between") << QList<qint64>{0, 2000, 3000, 5000} << QList<bool>{true, false, true, true} << 3;
        QTest::newRow("standing still while playing") << QList<qint64>{500, 500, 500} << QList<bool>{true, true, true} << -1;
        QTest::newRow("a jump back starts again") << QList<qint64>{5000, 1000, 2500, 3000} << QList<bool>{true, true, true, true} << 3;
    }
    void confirmation()
    {
        QFETCH(QList<qint64>, positions);
        QFETCH(QList<bool>, playing);
        QFETCH(int, confirmedAt);
        ConfirmedChannelPlayback confirmed;
        int at = -1;
        for (int i = 0; i < positions.size(); ++i)
            if (confirmed.sample(positions[i], playing[i]))
                at = at < 0 ? i : -100; // confirms once only
        QCOMPARE(at, confirmedAt);
    }

    // Only the tracked attempt's ready or failed state of the channel ends a
    // tune; a start that ends without either answers none at once, a start
    // that never ends answers none at the limit.
    void tuneObserver_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ready of the tune") << "progress:c:2 ready:c:2" << "ready";
        QTest::newRow("failed of the tune") << "progress:c:2 failed:c:2" << "failed";
        QTest::newRow("another item") << "progress:c:2 ready:x:2" << "none";
        QTest::newRow("an older attempt") << "progress:c:1 progress:c:2 ready:c:1" << "none";
        QTest::newRow("without an attempt") << "progress:c:2 ready:c:-" << "none";
        QTest::newRow("refused: back to idle") << "stopping:c:- idle:c:-" << "none";
    }
    void tuneObserver()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        auto clock = std::make_shared<FakeClock>();
        PlaybackManager manager(clock);
        const QStringList steps = script.split(QLatin1Char(' '));
        PlaybackManager *m = &manager;
        std::function<QCoro::Task<void>()> start = [m, steps]() -> QCoro::Task<void> {
            for (const QString &step : steps) {
                const QStringList parts = step.split(QLatin1Char(':'));
                PlaybackBringupState s;
                s.phase = parts[0] == QLatin1String("progress")   ? PlaybackBringupPhase::resolving
                          : parts[0] == QLatin1String("stopping") ? PlaybackBringupPhase::stoppingPrevious
                          : parts[0] == QLatin1String("ready")    ? PlaybackBringupPhase::ready
                          : parts[0] == QLatin1String("failed")   ? PlaybackBringupPhase::failed
                                                                  : PlaybackBringupPhase::idle;
                s.itemId = parts[1];
                if (parts[2] != QLatin1String("-"))
                    s.attempt = parts[2].toInt();
                emit m->bringupStateChanged(s);
            }
            co_return;
        };
        const std::optional<PlaybackBringupState> result =
            awaitTask(observeChannelTune(QStringLiteral("c"), start, QPointer<PlaybackManager>(m), clock));
        const QString got = !result ? QStringLiteral("none")
                            : result->phase == PlaybackBringupPhase::ready ? QStringLiteral("ready")
                                                                           : QStringLiteral("failed");
        QCOMPARE(got, expected);
    }

    void tuneObserverTimeLimit()
    {
        auto clock = std::make_shared<FakeClock>();
        PlaybackManager manager(clock);
        auto never = std::make_shared<SessionRequestDone>();
        std::function<QCoro::Task<void>()> start = [never]() -> QCoro::Task<void> {
            co_await qCoro(never.get(), &SessionRequestDone::done);
        };
        bool ended = false;
        std::optional<PlaybackBringupState> result;
        auto task = [&]() -> QCoro::Task<void> {
            result = co_await observeChannelTune(QStringLiteral("c"), start, QPointer<PlaybackManager>(&manager), clock);
            ended = true;
        };
        QCoro::Task<void> running = task();
        clock->advance(34'999);
        QCoreApplication::processEvents();
        QVERIFY(!ended);
        clock->advance(1);
        QTRY_VERIFY(ended);
        QVERIFY(!result);
    }

    // The tune asks the play-start service for the one channel with direct
    // play only when the preference allows it; the overlay then shows the
    // programme on now and next from the server's guide.
    void tuneAndProgramme_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("direct play off") << false;
        QTest::newRow("direct play on") << true;
    }
    void tuneAndProgramme()
    {
        QFETCH(bool, direct);
        PlayerRig rig;
        // On now on the second channel, and the one after it.
        const QDateTime half = floorToHalfHour(rig.clock->now());
        rig.server.liveTv().programs = json::array({
            {{"Id", "p-now"}, {"ChannelId", "ch-2"}, {"Name", "On Now"}, {"EpisodeTitle", "Part 1"}, {"TimerId", "t-1"},
             {"StartDate", fakeIsoDate(half)}, {"EndDate", fakeIsoDate(half.addSecs(1800))}},
            {{"Id", "p-next"}, {"ChannelId", "ch-2"}, {"Name", "Up Next"},
             {"StartDate", fakeIsoDate(half.addSecs(1800))}, {"EndDate", fakeIsoDate(half.addSecs(3600))}},
        });
        awaitTask(rig.preferences->set(PreferenceDeclarations::liveTvDirectPlayEnabled, direct));
        LiveTvPlayerState &player = rig.open(1);
        QTRY_VERIFY(player.tuned());
        QCOMPARE(rig.log->requests.size(), 1);
        const StreamRequest &request = rig.log->requests.first();
        QCOMPARE(request.enableDirectPlay, direct);
        QVERIFY(request.enableDirectStream);
        QVERIFY(request.enableTranscoding);
        QCOMPARE(rig.manager->currentItem()->id(), QStringLiteral("ch-2"));
        QTRY_VERIFY(!player.programme()->loading());
        QVERIFY(player.programme()->current());
        QCOMPARE(player.programme()->current()->channelId, QStringLiteral("ch-2"));
        QCOMPARE(player.programme()->nowTitle(), QStringLiteral("On Now"));
        QCOMPARE(player.programme()->episodeTitle(), QStringLiteral("Part 1"));
        QVERIFY(player.programme()->hasTimer());
        QCOMPARE(player.programme()->nextTitle(), QStringLiteral("Up Next"));
        QVERIFY(player.programme()->nextTime().contains(QStringLiteral(" - ")));
        const FakeRequest guide = rig.requests(QStringLiteral("^/LiveTv/Programs$")).last();
        QCOMPARE(guide.queryValue(QStringLiteral("ChannelIds")).value_or(QString()), QStringLiteral("ch-2"));
        QVERIFY(!player.playbackFailed());
        QCOMPARE(player.health(), LiveTvPlayerState::Health::None);
    }

    // The engine draws the subtitles itself, in the viewer's look, from the
    // player's start on.
    void subtitleLookReachesTheEngine()
    {
        PlayerRig rig;
        awaitTask(rig.preferences->set(UserPreferences::subtitlesTextColor, qint64(0xFFFFFF00)));
        awaitTask(rig.preferences->set(UserPreferences::subtitlesTextSize, 30.0));
        LiveTvPlayerState &player = rig.open(0);
        QVERIFY(!rig.backend->subtitleStyles.isEmpty());
        const FakePlayerBackend::SubtitleStyle look = rig.backend->subtitleStyles.first();
        QCOMPARE(look.text, quint32(0xFFFFFF00));
        QCOMPARE(look.size, 30.0);
        QTRY_VERIFY(player.tuned());
    }

    // No wrap at either end; a step while a switch tunes is ignored; the
    // previous channel's stop and live stream close come before the next
    // resolution.
    void zapping()
    {
        PlayerRig rig;
        LiveTvPlayerState &player = rig.open(0);
        QTRY_VERIFY(player.tuned() && !player.busy());
        player.stepChannel(-1);
        QVERIFY(!player.switching());
        QCOMPARE(rig.opens(), 1);

        rig.backend->script(FakePlayerBackend::Outcome::hold);
        QVERIFY(player.osd()->handleKey(Qt::Key_PageDown, false));
        QTRY_VERIFY(rig.opens() == 2);
        QVERIFY(player.osd()->handleKey(Qt::Key_PageDown, false)); // while tuning: ignored
        QVERIFY(player.osd()->handleKey(Qt::Key_PageDown, true));  // a repeat: nothing
        rig.backend->finishLoading();
        QTRY_VERIFY(!player.busy());
        QCOMPARE(player.currentIndex(), 1);
        QCOMPARE(rig.opens(), 2);

        player.stepChannel(1);
        QTRY_VERIFY(player.currentIndex() == 2 && !player.busy());
        player.stepChannel(1);
        QVERIFY(!player.switching());
        QCOMPARE(player.currentIndex(), 2);

        const QStringList &steps = rig.log->steps;
        for (const char *channel : {"ch-1", "ch-2"}) {
            const QString id = QString::fromLatin1(channel);
            const qsizetype stop = steps.indexOf(QStringLiteral("stop ") + id);
            const qsizetype close = steps.indexOf(QStringLiteral("close live-") + id);
            const qsizetype next = steps.indexOf(QStringLiteral("resolve ch-%1").arg(id.mid(3).toInt() + 1));
            QVERIFY2(stop >= 0 && close > stop && next > close, qPrintable(steps.join(QLatin1String(", "))));
        }
    }

    // A channel seen moving for 2 s enters the history first; a paused one
    // does not; the previous channel is the most recent other one.
    void historyAndPreviousChannel()
    {
        PlayerRig rig;
        LiveTvPlayerState &player = rig.open(0);
        QTRY_VERIFY(player.tuned());
        rig.run(4200);
        QTRY_COMPARE(decodeRecentChannels(rig.recent()), QStringList{QStringLiteral("ch-1")});
        QVERIFY(!player.hasPreviousChannel());

        player.stepChannel(2);
        QTRY_VERIFY(player.currentIndex() == 2 && player.tuned() && !player.busy());
        player.togglePlayback(); // paused: never confirmed
        rig.run(6000);
        QCOMPARE(decodeRecentChannels(rig.recent()), QStringList{QStringLiteral("ch-1")});
        QTRY_VERIFY(player.hasPreviousChannel()); // once the store has told the player
        QCOMPARE(player.previousChannelName(), rig.lineup().at(0).name);

        player.watchPreviousChannel();
        QTRY_VERIFY(player.currentIndex() == 0 && player.tuned() && !player.busy());
        rig.run(4200);
        // Already in the history: it stays once, at the front.
        QTRY_COMPARE(decodeRecentChannels(rig.recent()), QStringList{QStringLiteral("ch-1")});
        QCOMPARE(rig.recent(), QStringLiteral("[\"ch-1\"]"));
    }

    // A start that fails shows the failure with Retry and the generic
    // message (or the provider's); a start the content gate refuses fails at
    // once; two Retries in a row show only the second's outcome.
    void failures_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("generic") << QString();
        QTest::newRow("provider's message") << QStringLiteral("The provider is down");
    }
    void failures()
    {
        QFETCH(QString, provider);
        PlayerRig rig;
        if (!provider.isEmpty())
            rig.providerMessage = provider;
        // The direct start and the transcode both fail.
        rig.backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("no signal"));
        rig.backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("no signal"));
        LiveTvPlayerState &player = rig.open(0);
        QSignalSpy snacks(&player, &LiveTvPlayerState::snack);
        QTRY_VERIFY(player.playbackFailed() && snacks.size() == 1);
        QCOMPARE(player.health(), LiveTvPlayerState::Health::Failed);
        QCOMPARE(player.healthText(), QStringLiteral("Failed to play ") + player.channelName());
        QCOMPARE(*player.statusMessage(), provider.isEmpty() ? LiveTvPlayerState::kStartFailed : provider);
        QCOMPARE(snacks.first().first().toString(),
                 provider.isEmpty() ? QStringLiteral("Failed to play ") + player.channelName() : provider);

        // Two Retries: the second opens once the first has ended, and only
        // its outcome shows (the first becomes ready, the second fails).
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        player.retry();
        player.retry();
        QTRY_COMPARE(rig.opens(), 3);
        QVERIFY(!player.statusMessage());
        rig.backend->script(FakePlayerBackend::Outcome::fail);
        rig.backend->script(FakePlayerBackend::Outcome::fail);
        rig.backend->finishLoading();
        QTRY_VERIFY(rig.opens() == 5 && !player.busy() && snacks.size() == 2);
        QVERIFY(player.playbackFailed());
        QVERIFY(!player.tuned());

        // Retry once more, and the channel plays: the status clears.
        player.retry();
        QTRY_VERIFY(player.tuned() && !player.busy());
        QVERIFY(!player.playbackFailed());
        QVERIFY(!player.statusMessage());
        QCOMPARE(player.health(), LiveTvPlayerState::Health::None);
    }

    void refusedStartFailsAtOnce()
    {
        PlayerRig rig;
        auto gate = std::make_shared<FakeContentGate>();
        gate->refuseAll = true;
        rig.manager->setContentGate(gate);
        LiveTvPlayerState &player = rig.open(0);
        QTRY_VERIFY(player.playbackFailed());
        QCOMPARE(rig.opens(), 0);
        QCOMPARE(*player.statusMessage(), LiveTvPlayerState::kStartFailed);
    }

    void startThatNeverBecomesReady()
    {
        PlayerRig rig;
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        LiveTvPlayerState &player = rig.open(0);
        QTRY_VERIFY(rig.opens() == 1);
        QVERIFY(!player.playbackFailed());
        rig.run(35'000, 1000);
        QTRY_VERIFY(player.playbackFailed());
        QCOMPARE(*player.statusMessage(), LiveTvPlayerState::kStartFailed);
    }

    void recoveryShowsReconnecting()
    {
        PlayerRig rig;
        LiveTvPlayerState &player = rig.open(0);
        QTRY_VERIFY(player.tuned());
        emit rig.manager->liveRecoveryStatusChanged(LiveRecoveryStatus{2, 3});
        QCOMPARE(player.health(), LiveTvPlayerState::Health::Reconnecting);
        QCOMPARE(player.healthText(), QStringLiteral("Reconnecting… (2 of 3)"));
        emit rig.manager->liveRecoveryStatusChanged(std::nullopt);
        QCOMPARE(player.health(), LiveTvPlayerState::Health::None);
    }

    // The overlay hides after 5 s (8 s on the phone), not while a picker covers the player.
    void overlayHides_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("hideMs");
        QTest::newRow("desktop") << int(PlayerLayout::desktop) << 5000;
        QTest::newRow("phone") << int(PlayerLayout::phone) << 8000;
    }
    void overlayHides()
    {
        QFETCH(int, layout);
        QFETCH(int, hideMs);
        PlayerRig rig;
        LiveTvPlayerState &player = rig.open(0, PlayerLayout(layout));
        QVERIFY(player.osd()->infoVisible());
        rig.run(hideMs - 200);
        QVERIFY(player.osd()->infoVisible());
        rig.run(400);
        QVERIFY(!player.osd()->infoVisible());
        player.osd()->pointerMoved();
        QCOMPARE(player.osd()->infoVisible(), layout == int(PlayerLayout::desktop));
        player.osd()->showInfo();
        rig.page->covered = true;
        rig.run(hideMs * 2);
        QVERIFY(player.osd()->infoVisible());
        rig.page->covered = false;
        rig.run(hideMs + 200);
        QVERIFY(!player.osd()->infoVisible());
    }

    // The keys of the TV layout: Up with the overlay hidden opens the
    // carousel, Down shows the overlay with focus on play/pause, OK shows it
    // without pausing; Left and Right move through the controls without
    // wrapping; Back hides, then leaves, but not within 700 ms of a picker.
    void tvKeys()
    {
        PlayerRig rig;
        LiveTvPlayerState &player = rig.open(1, PlayerLayout::tv);
        QTRY_VERIFY(player.tuned() && !player.busy());
        QSignalSpy focus(player.osd(), &LiveTvPlayerOsd::focusRequested);
        player.osd()->hideInfo();
        QVERIFY(player.osd()->handleKey(Qt::Key_Down, false));
        QVERIFY(player.osd()->infoVisible());
        QCOMPARE(focus.last().first().value<LiveTvPlayerOsd::Control>(), LiveTvPlayerOsd::Control::PlayPause);
        player.osd()->controlFocused(int(LiveTvPlayerOsd::Control::PlayPause));
        QVERIFY(player.osd()->handleKey(Qt::Key_Left, false));
        QCOMPARE(focus.last().first().value<LiveTvPlayerOsd::Control>(), LiveTvPlayerOsd::Control::Next);
        player.osd()->controlFocused(int(LiveTvPlayerOsd::Control::Previous));
        QVERIFY(player.osd()->handleKey(Qt::Key_Left, false));
        QCOMPARE(focus.last().first().value<LiveTvPlayerOsd::Control>(), LiveTvPlayerOsd::Control::Previous);
        player.osd()->controlFocused(int(LiveTvPlayerOsd::Control::Info));
        QVERIFY(player.osd()->handleKey(Qt::Key_Right, false));
        QCOMPARE(focus.last().first().value<LiveTvPlayerOsd::Control>(), LiveTvPlayerOsd::Control::Info);
        // Mirrored, the controls run from the right: Left steps on, Right back.
        player.osd()->controlFocused(int(LiveTvPlayerOsd::Control::PlayPause));
        QVERIFY(player.osd()->handleKey(Qt::Key_Left, false, true));
        QCOMPARE(focus.last().first().value<LiveTvPlayerOsd::Control>(), LiveTvPlayerOsd::Control::Channels);
        player.osd()->controlFocused(int(LiveTvPlayerOsd::Control::PlayPause));
        QVERIFY(player.osd()->handleKey(Qt::Key_Right, false, true));
        QCOMPARE(focus.last().first().value<LiveTvPlayerOsd::Control>(), LiveTvPlayerOsd::Control::Next);
        // One audio stream: no audio stop in the order.
        QVERIFY(!player.osd()->osdFocusOrder().contains(LiveTvPlayerOsd::Control::Audio));

        player.osd()->hideInfo();
        const bool playing = rig.manager->state().isPlaying();
        QVERIFY(player.osd()->handleKey(Qt::Key_Return, false));
        QVERIFY(player.osd()->infoVisible());
        QCOMPARE(rig.manager->state().isPlaying(), playing);
        QVERIFY(player.osd()->handleKey(Qt::Key_Return, true)); // a held OK does not repeat

        player.osd()->hideInfo();
        QVERIFY(player.osd()->handleKey(Qt::Key_Up, false));
        QVERIFY(player.overlays()->carouselOpen());
        QVERIFY(!player.osd()->handleKey(Qt::Key_PageDown, false)); // the carousel takes its keys
        player.back();
        QVERIFY(!player.overlays()->carouselOpen());
        QVERIFY(!player.osd()->infoVisible());

        player.back(); // within 700 ms of closing the carousel
        QCOMPARE(rig.page->pops, 0);
        rig.run(800);
        player.osd()->showInfo();
        player.back();
        QVERIFY(!player.osd()->infoVisible());
        QCOMPARE(rig.page->pops, 0);
        player.back();
        QTRY_COMPARE(rig.page->pops, 1);
        // The page below learns the channel shown.
        QCOMPARE(rig.page->popResult, QVariant(player.currentChannel()->id));
        player.exitPlayback();
        rig.run(200);
        QCOMPARE(rig.page->pops, 1);
    }

    // On TV the overlay shows with the keys on play/pause once its frame is
    // drawn: on arrival, on a key and on every switch (also the previous
    // channel's, whose control goes while it runs). A move waiting for that
    // frame gives way to a later move and to whatever covers the player by
    // then: a dialog opened from the overlay keeps its keys.
    void tvOverlayFocus_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("toPlayPause");
        QTest::newRow("nothing") << QString() << true;
        QTest::newRow("a dialog opens") << QStringLiteral("dialog") << false;
        QTest::newRow("a dialog opened and closed") << QStringLiteral("dialog closed") << false;
        QTest::newRow("a later move") << QStringLiteral("left") << false;
        QTest::newRow("another page") << QStringLiteral("page") << false;
        QTest::newRow("the guide") << QStringLiteral("guide") << false;
        QTest::newRow("the carousel") << QStringLiteral("carousel") << false;
        QTest::newRow("the overlay hides") << QStringLiteral("hide") << false;
    }
    void tvOverlayFocus()
    {
        QFETCH(QString, between);
        QFETCH(bool, toPlayPause);
        using Control = LiveTvPlayerOsd::Control;
        PlayerRig rig;
        rig.page->holdFrames = true;
        LiveTvPlayerState &player = rig.open(0, PlayerLayout::tv);
        LiveTvPlayerOsd &osd = *player.osd();
        QSignalSpy focus(&osd, &LiveTvPlayerOsd::focusRequested);
        const auto last = [&focus] { return focus.isEmpty() ? Control::Root : focus.last().first().value<Control>(); };
        QVERIFY(osd.infoVisible());
        QVERIFY(focus.isEmpty());
        rig.page->drawFrame(); // arrival
        QCOMPARE(last(), Control::PlayPause);
        QTRY_VERIFY(player.tuned() && !player.busy());
        rig.run(4200); // seen playing: in the history
        player.stepChannel(1);
        QTRY_VERIFY(player.tuned() && !player.busy());
        QTRY_VERIFY(player.hasPreviousChannel());
        rig.page->drawFrame();
        osd.hideInfo();
        QCOMPARE(last(), Control::Root);
        player.watchPreviousChannel();
        QVERIFY(osd.infoVisible());
        QCOMPARE(last(), Control::Root);
        rig.page->drawFrame();
        QCOMPARE(last(), Control::PlayPause);
        QTRY_VERIFY(player.tuned() && !player.busy());
        rig.page->drawFrame();

        osd.hideInfo();
        focus.clear();
        QVERIFY(osd.handleKey(Qt::Key_Down, false)); // shows the overlay
        QVERIFY(osd.infoVisible());
        QVERIFY(focus.isEmpty());
        if (between == u"dialog" || between == u"dialog closed") {
            osd.setDialogOpen(true);
            if (between == u"dialog closed")
                osd.setDialogOpen(false);
        } else if (between == u"left") {
            osd.controlFocused(int(Control::Root));
            QVERIFY(osd.handleKey(Qt::Key_Left, false)); // a channel control
            QVERIFY(last() != Control::Root && last() != Control::PlayPause);
        } else if (between == u"page") {
            rig.page->covered = true;
        } else if (between == u"guide") {
            player.overlays()->showChannelPicker();
        } else if (between == u"carousel") {
            osd.hideInfo();
            focus.clear();
            QVERIFY(osd.handleKey(Qt::Key_Up, false));
            QVERIFY(player.overlays()->carouselOpen());
            osd.showInfo(); // the overlay of a switch, over the carousel
        } else if (between == u"hide") {
            osd.hideInfo();
        }
        const qsizetype before = focus.size();
        rig.page->drawFrame();
        QCOMPARE(focus.size() > before, toPlayPause);
        if (toPlayPause)
            QCOMPARE(last(), Control::PlayPause);
        if (between == u"carousel") {
            // Its hiding leaves the keys with the carousel too.
            rig.run(LiveTvPlayerOsd::kHideMs + 400);
            QVERIFY(!osd.infoVisible());
            QCOMPARE(focus.size(), before);
        }
    }

    // On TV the first successful tune starts the carousel's prewarm, a
    // second after it; the carousel opened then shows its cards at once on
    // the prewarm's view model, reads no lineup again and leaves it undisposed.
    void tvPrewarm()
    {
        PlayerRig rig(4);
        LiveTvPlayerState &player = rig.open(1, PlayerLayout::tv);
        QTRY_VERIFY(player.tuned() && !player.busy());
        QVERIFY(player.overlays()->prewarm());
        QCOMPARE(player.overlays()->prewarm()->channels().size(), 4);
        rig.run(1000);
        QTRY_VERIFY(player.overlays()->prewarm()->isWarm() && !player.overlays()->prewarm()->workInFlight());
        const int lineups = rig.count(QStringLiteral("^/LiveTv/Channels$"));
        player.osd()->hideInfo();
        player.overlays()->showChannelCarousel();
        QVERIFY(player.overlays()->carousel() && player.overlays()->carousel()->loaded());
        QCOMPARE(player.overlays()->carousel()->viewModel(), player.overlays()->prewarm()->viewModel());
        QCOMPARE(player.overlays()->carousel()->centredId(), QStringLiteral("ch-2"));
        QCOMPARE(player.overlays()->carousel()->entryList().size(), 4);
        for (const ChannelCarouselEntry &e : player.overlays()->carousel()->entryList())
            QVERIFY2(!e.isLoading, qPrintable(e.channelId)); // every channel's programmes are there
        player.overlays()->dismissChannelCarousel(false);
        QVERIFY(!player.overlays()->prewarm()->viewModel()->isDisposed());
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Channels$")), lineups);
    }

    // Outside TV: Up and Down show the overlay, Escape hides it, OK toggles playback.
    void desktopKeys()
    {
        PlayerRig rig;
        LiveTvPlayerState &player = rig.open(0);
        QTRY_VERIFY(player.tuned() && rig.manager->state().isPlaying());
        QVERIFY(!player.overlays()->prewarm()); // the carousel is the TV's
        QVERIFY(!player.osd()->handleKey(Qt::Key_Up, false)); // visible: left to the controls
        QVERIFY(player.osd()->handleKey(Qt::Key_Escape, false));
        QVERIFY(!player.osd()->infoVisible());
        QVERIFY(!player.osd()->handleKey(Qt::Key_Escape, false));
        QVERIFY(player.osd()->handleKey(Qt::Key_Up, false));
        QVERIFY(player.osd()->infoVisible());
        QVERIFY(!player.overlays()->carouselOpen());
        QVERIFY(player.osd()->handleKey(Qt::Key_Return, false));
        QTRY_VERIFY(!rig.manager->state().isPlaying());
    }

    // A channel id opens the player over the whole lineup in the user's
    // order; a channel missing from it plays alone; one that cannot be read
    // says so.
    void loader_data()
    {
        QTest::addColumn<QString>("channelId");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::newRow("in the lineup, favourites first") << "ch-5" << 4 << "ch-3";
        QTest::newRow("not in the lineup") << "solo" << 1 << "solo";
        QTest::newRow("unknown") << "missing" << 0 << "";
        QTest::newRow("no id") << "" << 0 << "";
    }
    void loader()
    {
        QFETCH(QString, channelId);
        QFETCH(int, count);
        QFETCH(QString, first);
        PlayerRig rig(5);
        awaitTask(rig.preferences->set(PreferenceDeclarations::liveTvChannelSortBy, ChannelSortBy::favoritesFirst));
        rig.server.putItems(json::array({{{"Id", "solo"}, {"Name", "Solo"}, {"Type", "TvChannel"}}}));
        rig.server.liveTv().channels.erase(rig.server.liveTv().channels.begin()); // 4 left: ch-2 to ch-5
        const std::unique_ptr<LiveTvServices> services = rig.services();
        LiveTvPlayerScreenModel page(services.get());
        QSignalSpy snacks(&page, &LiveTvPlayerScreenModel::snack);
        page.start({{QStringLiteral("channelId"), channelId}});
        QVERIFY(page.loading());
        if (count == 0) {
            QTRY_COMPARE(snacks.size(), 1);
            QCOMPARE(snacks.first().first().toString(), QStringLiteral("Unable to open channel"));
            QVERIFY(page.loading());
            return;
        }
        QTRY_VERIFY(page.player());
        QCOMPARE(page.player()->channelCount(), count);
        QCOMPARE(page.player()->channels().first().id, first);
        QCOMPARE(page.player()->currentChannel()->id, channelId);
        QTRY_VERIFY(page.player()->tuned());
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Channels$")), 1);
    }

    // The guide over the player passes its own channel list; the player then
    // steps through that order, the playing channel first when it is missing.
    void guideChoice()
    {
        PlayerRig rig(6);
        const QList<GuideChannel> all = rig.lineup();
        LiveTvPlayerState &player = rig.open(0, PlayerLayout::desktop, QList<GuideChannel>{all[0], all[1]});
        QTRY_VERIFY(player.tuned() && !player.busy());
        player.overlays()->showChannelPicker();
        QVERIFY(player.overlays()->guideOpen());
        QVERIFY(!player.osd()->handleKey(Qt::Key_PageDown, false));
        const QList<GuideChannel> guide{all[3], all[4], all[5]};
        awaitTask(player.overlays()->guideChannelSelected(QStringLiteral("ch-5"), guide));
        QTRY_VERIFY(player.tuned() && !player.busy());
        QCOMPARE(player.channelCount(), 4);
        QCOMPARE(player.channels().first().id, QStringLiteral("ch-1"));
        QCOMPARE(player.currentChannel()->id, QStringLiteral("ch-5"));
        player.back(); // closes the guide, not the player
        QVERIFY(!player.overlays()->guideOpen());
        player.back();
        QCOMPARE(rig.page->pops, 0);
        rig.run(800);
        player.stepChannel(1);
        QTRY_VERIFY(player.currentChannel()->id == QLatin1String("ch-6") && !player.busy());
    }
};

TARVO_TEST_MAIN(TestChannelPlayer)
#include "test_channel_player.moc"
