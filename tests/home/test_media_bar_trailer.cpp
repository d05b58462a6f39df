// The media bar's trailer preview on a clock the test moves, over a scripted
// player and the real trailer lookup against loopback servers: preparation
// at 500 ms and the reveal no earlier than 3 s nor before the picture runs;
// a slide change cancels by generation; failures remembered (at most 256)
// and skipped; the local trailer by audio language, then remote links, a
// video-site link opened with exactly two headers, the server's credentials
// only to its own origin; main playback with its 1 s debounce; the audio
// hand-off; segment skips; the end of a trailer.

#include "playback/services/media_bar_trailer_sources.h"
#include "playback/services/sponsor_block_service.h"
#include "playback/services/youtube_stream_resolver.h"
#include "playback_core/playback_arbiter.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_entry.h"
#include "playback_core/stream_resolution.h"
#include "preference/user_preferences.h"
#include "ui/screens/home/mediabar/media_bar_trailer.h"
#include "ui/screens/home/mediabar/trailer_preview_player.h"

#include "await_task.h"
#include "compare_eq.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_detail_routes.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

class ScriptedTrailerPlayer final : public TrailerPreviewPlayer {
    Q_OBJECT
public:
    struct Opened {
        QString url;
        QMap<QString, QString> headers;
    };
    QList<Opened> opens;
    QList<int> volumes;
    QList<qint64> seeks;
    int plays = 0;
    int stops = 0;
    bool holdOpens = false;
    bool openResult = true;
    bool isRunning = false;
    // Its picture has left the window: it may be freed.
    bool isRetired = true;

    QCoro::Task<bool> open(QString url, QMap<QString, QString> headers, std::chrono::milliseconds) override
    {
        opens.append({url, headers});
        if (holdOpens) {
            co_await qCoro(this, &ScriptedTrailerPlayer::released);
        }
        co_return m_releaseResult.value_or(openResult);
    }
    void release(bool ok)
    {
        m_releaseResult = ok;
        emit released();
        m_releaseResult.reset();
    }
    void setVolume(int volume) override { volumes.append(volume); }
    void preferAudioLanguage(const QString &language) override { languages.append(language); }
    void play() override { ++plays; }
    void stop() override
    {
        ++stops;
        setRunning(false);
    }
    void seek(qint64 ms) override
    {
        seeks.append(ms);
        emit seekFinished();
    }
    bool running() const override { return isRunning; }
    bool retired() const override { return isRetired; }
    QObject *videoOutput() const override { return nullptr; }
    void setRunning(bool running)
    {
        if (running == isRunning)
            return;
        isRunning = running;
        emit runningChanged();
    }
    void finish() { emit ended(); }
    QStringList languages;

signals:
    void released();

private:
    std::optional<bool> m_releaseResult;
};

// Another ambient producer (theme music).
struct OtherOwner final : AudioOwnable {
    AudioProducer producer = AudioProducer::themeMusic;
    int revoked = 0;
    AudioProducer audioProducerId() const override { return producer; }
    QCoro::Task<void> onAudioRevoked(RevokeReason) override
    {
        ++revoked;
        co_return;
    }
};

// A resolver that answers with a stream on a given origin and an authorization.
struct ScriptedResolver final : MediaStreamResolver {
    QString origin;
    QStringList resolved;
    QCoro::Task<StreamResolutionResult> resolve(QueueEntry item, StreamRequest) override
    {
        resolved.append(item.id());
        StreamResolutionResult result;
        result.streamUrl = origin + QStringLiteral("/Videos/") + item.id() + QStringLiteral("/stream");
        result.headers = {{QStringLiteral("Authorization"), QStringLiteral("MediaBrowser Token=\"secret\"")}};
        co_return result;
    }
};

struct TrailerRig {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    FakeHttpServer site;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ScriptedResolver> resolver = std::make_shared<ScriptedResolver>();
    std::shared_ptr<PlaybackArbiter> arbiter = std::make_shared<PlaybackArbiter>();
    PlayerState mainPlayer;
    QPointer<ScriptedTrailerPlayer> player;
    int playersMade = 0;
    // Outlives the bar, as the home screen's services do.
    std::shared_ptr<RetiringPlayers> retiring = std::make_shared<RetiringPlayers>();
    std::unique_ptr<MediaBarTrailer> trailer;

    TrailerRig()
    {
        if (!site.listen())
            qFatal("the video site did not start");
        site.route("POST", QStringLiteral("/youtubei/v1/player"), [](const FakeRequest &) {
            return FakeResponse::json(json{{"playabilityStatus", {{"status", "OK"}}},
                                           {"streamingData", {{"hlsManifestUrl", "https://cdn.example/m.m3u8"}}}});
        });
        site.route("GET", QStringLiteral("/api/skipSegments"), [](const FakeRequest &) {
            return FakeResponse::json(json::array({{{"segment", {10.0, 20.0}}, {"UUID", "s1"}, {"category", "sponsor"}},
                                                   {{"segment", {30.0, 30.4}}, {"UUID", "s2"}, {"category", "intro"}},
                                                   {{"segment", {40.0, 41.0}}, {"UUID", "s3"}, {"category", "outro"}}}));
        });
        resolver->origin = fake.client->baseUrl();
        MediaBarTrailerSourcesCollaborators s;
        const std::shared_ptr<MediaServerClient> client = fake.client;
        s.clientFor = [client](const QString &) { return client; };
        const std::shared_ptr<ScriptedResolver> scripted = resolver;
        s.resolverFor = [scripted](const std::shared_ptr<MediaServerClient> &) { return scripted; };
        s.deviceProfile = [] { return json::object(); };
        s.videoSite = std::make_shared<YouTubeStreamResolver>(YouTubeResolverOptions{site.origin()});
        const std::shared_ptr<UserPreferences> preferences = fake.preferences;
        s.preferredAudioLanguage = [preferences] { return preferences->get(UserPreferences::defaultAudioLanguage); };
        s.clock = clock;
        MediaBarTrailerCollaborators c;
        c.clock = clock;
        c.preferences = fake.preferences;
        c.sources = std::make_shared<MediaBarTrailerSources>(std::move(s));
        c.makePlayer = [this](bool) -> std::unique_ptr<TrailerPreviewPlayer> {
            ++playersMade;
            auto made = std::make_unique<ScriptedTrailerPlayer>();
            player = made.get();
            return made;
        };
        c.arbiter = arbiter;
        c.mainPlayer = &mainPlayer;
        c.segments = std::make_shared<SponsorBlockService>(site.origin(), clock);
        c.retiring = retiring;
        trailer = std::make_unique<MediaBarTrailer>(std::move(c));
    }
    static MediaBarTrailer::Slide slide(const QString &id, const QString &link = QStringLiteral("http://127.0.0.1:9/t.mp4"))
    {
        MediaBarTrailer::Slide s{id, QString(), {}};
        if (!link.isEmpty())
            s.remoteTrailers.push_back(RemoteTrailerLink{link});
        return s;
    }
    int lookups() const { return fake.count(QStringLiteral("/LocalTrailers$")); }
    // Moves the clock, then lets the loopback answers in.
    void advance(qint64 ms)
    {
        clock->advance(ms);
        QCoreApplication::processEvents();
    }
    // Scheduled, prepared and revealed with a running picture.
    bool revealed(const QString &id)
    {
        trailer->schedule(slide(id));
        advance(500);
        if (!QTest::qWaitFor([this] { return player && !player->opens.isEmpty(); }, 10000))
            return false;
        advance(2500);
        if (!QTest::qWaitFor([this] { return trailer->playing(); }, 10000))
            return false;
        player->setRunning(true);
        return QTest::qWaitFor([this] { return trailer->revealOpacity() == 1.0; }, 10000);
    }
};

} // namespace

class TestMediaBarTrailer : public QObject {
    Q_OBJECT

private slots:
    // Left within 500 ms: the server is never asked. Prepared at 500 ms and
    // opened silent; revealed at 3 s with the picture once it runs.
    void preparesAt500AndRevealsAt3s()
    {
        TrailerRig rig;
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("a")));
        rig.advance(499);
        rig.trailer->cancel();
        rig.advance(5000);
        QTest::qWait(50);
        QCOMPARE(rig.lookups(), 0);
        QVERIFY(!rig.player || rig.player->opens.isEmpty());

        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("a")));
        rig.advance(499);
        QCOMPARE(rig.lookups(), 0);
        rig.advance(1);
        QTRY_VERIFY(rig.player && rig.player->opens.size() == 1);
        QCOMPARE(rig.player->opens[0].url, QStringLiteral("http://127.0.0.1:9/t.mp4"));
        QVERIFY(rig.player->opens[0].headers.isEmpty());
        QCOMPARE(rig.player->volumes.first(), 0);
        QTRY_COMPARE(rig.trailer->activeItem(), QStringLiteral("a"));
        rig.advance(2499);
        QTest::qWait(50);
        QVERIFY(!rig.trailer->playing());
        rig.advance(1);
        QTRY_VERIFY(rig.trailer->playing());
        QCOMPARE(rig.player->volumes.last(), 0); // trailer audio is off by default
        QCOMPARE(rig.trailer->revealOpacity(), 0.0);
        rig.player->setRunning(true);
        QTRY_COMPARE(rig.trailer->revealOpacity(), 1.0);

        // The audio setting raises the volume at once, without a restart.
        const int opens = int(rig.player->opens.size());
        awaitTask(rig.fake.preferences->set(UserPreferences::mediaBarTrailerAudio, true));
        QTRY_COMPARE(rig.player->volumes.last(), 100);
        QCOMPARE(rig.player->opens.size(), opens);
    }

    // A preparation that takes past 3 s reveals as soon as it ends; a slide
    // change meanwhile makes its late open change nothing.
    void latePreparationAndSlideChange()
    {
        TrailerRig rig;
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("a")));
        rig.advance(500);
        QTRY_VERIFY(rig.player && rig.player->opens.size() == 1);
        rig.player->holdOpens = true;
        rig.trailer->cancel();
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("b")));
        rig.advance(500);
        QTRY_COMPARE(rig.player->opens.size(), 2);
        rig.advance(4000); // the reveal's time has come; the open still runs
        QTest::qWait(50);
        QVERIFY(!rig.trailer->playing());
        rig.player->release(true);
        QTRY_VERIFY(rig.trailer->playing());
        QCOMPARE(rig.trailer->activeItem(), QStringLiteral("b"));

        // "c" is scheduled while "d" is opening; "c"'s open lands after the change.
        rig.trailer->cancel();
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("c")));
        rig.advance(500);
        QTRY_COMPARE(rig.player->opens.size(), 3);
        rig.trailer->cancel();
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("d")));
        rig.player->release(true); // "c" came too late
        QTest::qWait(50);
        QVERIFY(rig.trailer->activeItem().isEmpty());
        QCOMPARE(rig.trailer->pendingItem(), QStringLiteral("d"));
        QVERIFY(!rig.trailer->isBlocked(QStringLiteral("c")));

        // "e" is still opening when "f" opens the same player: the end of
        // the wait wakes both, and "e" leaves "f"'s stream alone, whether it
        // started or not (a stopped player never starts "f").
        for (const bool started : {true, false}) {
            const QString e = started ? QStringLiteral("e1") : QStringLiteral("e2");
            const QString f = started ? QStringLiteral("f1") : QStringLiteral("f2");
            const int opens = int(rig.player->opens.size());
            rig.trailer->cancel();
            rig.trailer->schedule(TrailerRig::slide(e));
            rig.advance(500);
            QTRY_COMPARE(rig.player->opens.size(), opens + 1);
            rig.trailer->cancel();
            rig.trailer->schedule(TrailerRig::slide(f));
            rig.advance(500);
            QTRY_COMPARE(rig.player->opens.size(), opens + 2);
            const int stops = rig.player->stops;
            rig.player->openResult = started;
            rig.player->release(started);
            QTest::qWait(50);
            rig.player->openResult = true;
            QVERIFY(!rig.trailer->isBlocked(e));
            if (started) {
                QCOMPARE(rig.player->stops, stops);
                QTRY_COMPARE(rig.trailer->activeItem(), f);
            } else {
                QVERIFY(rig.trailer->isBlocked(f));
            }
        }
    }

    // A stream that never starts or fails is remembered and skipped; a
    // trailer that opens but never runs within 5 s too; the memory keeps 256
    // and forgets ids no longer among the slides. No trailer at all blocks nothing.
    void failuresAreRemembered()
    {
        TrailerRig rig;
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("a")));
        rig.advance(500);
        QTRY_VERIFY(rig.player);
        rig.player->openResult = false;
        rig.trailer->cancel();
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("bad")));
        rig.advance(500);
        QTRY_VERIFY(rig.trailer->isBlocked(QStringLiteral("bad")));
        QVERIFY(rig.trailer->activeItem().isEmpty());
        const int opens = int(rig.player->opens.size());
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("bad")));
        rig.advance(4000);
        QTest::qWait(50);
        QCOMPARE(rig.player->opens.size(), opens);

        rig.player->openResult = true;
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("still")));
        rig.advance(3000);
        QTRY_VERIFY(rig.trailer->playing());
        rig.advance(4999);
        QTest::qWait(50);
        QVERIFY(rig.trailer->playing());
        rig.advance(1);
        QTRY_VERIFY(rig.trailer->isBlocked(QStringLiteral("still")));
        QVERIFY(!rig.trailer->playing());

        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("none"), QString()));
        rig.advance(500);
        QTRY_COMPARE(rig.lookups(), 4);
        QTRY_VERIFY(rig.trailer->pendingItem().isEmpty());
        QVERIFY(!rig.trailer->isBlocked(QStringLiteral("none")));

        rig.trailer->pruneFailures({QStringLiteral("still")});
        QVERIFY(!rig.trailer->isBlocked(QStringLiteral("bad")));
        QVERIFY(rig.trailer->isBlocked(QStringLiteral("still")));
    }

    void failureMemoryKeeps256()
    {
        TrailerRig rig;
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("warm")));
        rig.advance(500);
        QTRY_VERIFY(rig.player);
        rig.player->openResult = false;
        for (int i = 0; i < 257; ++i) {
            rig.trailer->cancel();
            const QString id = QStringLiteral("f%1").arg(i);
            rig.trailer->schedule(TrailerRig::slide(id));
            rig.advance(500);
            QTRY_VERIFY(rig.trailer->isBlocked(id));
        }
        QCOMPARE(rig.trailer->failureCount(), 256);
        QVERIFY(!rig.trailer->isBlocked(QStringLiteral("f0")));
        QVERIFY(rig.trailer->isBlocked(QStringLiteral("f1")));
    }

    // The local trailer speaking the preferred language, resolved through the
    // server's stream resolver with its authorization; one whose stream lies
    // on another origin opens without it.
    void localTrailerByLanguage()
    {
        TrailerRig rig;
        awaitTask(rig.fake.preferences->set(UserPreferences::defaultAudioLanguage, QStringLiteral("fr")));
        const auto trailerMap = [](const char *id, const char *language) {
            return json{{"Id", id}, {"Type", "Trailer"},
                        {"MediaSources", json::array({{{"MediaStreams", json::array({{{"Type", "Audio"}, {"Language", language}}})}}})}};
        };
        rig.fake.server.detail().localTrailers[QStringLiteral("film")] =
            json::array({trailerMap("t-en", "eng"), trailerMap("t-fr", "fra")});
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("film")));
        rig.advance(500);
        QTRY_VERIFY(rig.player && rig.player->opens.size() == 1);
        QCOMPARE(rig.resolver->resolved, QStringList{QStringLiteral("t-fr")});
        QVERIFY(rig.player->opens[0].url.endsWith(QLatin1String("/Videos/t-fr/stream")));
        QVERIFY(rig.player->opens[0].headers.contains(QStringLiteral("Authorization")));

        rig.trailer->cancel();
        rig.resolver->origin = QStringLiteral("http://127.0.0.2:8");
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("film")));
        rig.advance(500);
        QTRY_COMPARE(rig.player->opens.size(), 2);
        QVERIFY(rig.player->opens[1].headers.isEmpty());
    }

    // Remote links in order: a video-site link that does not resolve, then
    // one that does, opened with exactly the user agent and the referrer.
    void videoSiteLinkWithTwoHeaders()
    {
        TrailerRig rig;
        int asked = 0;
        rig.site.route("POST", QStringLiteral("/youtubei/v1/player"), [&asked](const FakeRequest &) {
            if (++asked == 1)
                return FakeResponse::json(json{{"playabilityStatus", {{"status", "LOGIN_REQUIRED"}}}});
            return FakeResponse::json(json{{"playabilityStatus", {{"status", "OK"}}},
                                           {"streamingData", {{"hlsManifestUrl", "https://cdn.example/m.m3u8"}}}});
        });
        MediaBarTrailer::Slide slide{QStringLiteral("film"), QString(), {}};
        slide.remoteTrailers.push_back(RemoteTrailerLink{});
        slide.remoteTrailers.push_back(RemoteTrailerLink{QStringLiteral("https://youtu.be/unplayable1")});
        slide.remoteTrailers.push_back(RemoteTrailerLink{QStringLiteral("https://www.youtube.com/watch?v=abcDEF12345")});
        slide.remoteTrailers.push_back(RemoteTrailerLink{QStringLiteral("http://127.0.0.1:9/never.mp4")});
        rig.trailer->schedule(slide);
        rig.advance(500);
        QTRY_VERIFY(rig.player && rig.player->opens.size() == 1);
        QCOMPARE(rig.player->opens[0].url, QStringLiteral("https://cdn.example/m.m3u8"));
        const QMap<QString, QString> headers{
            {QStringLiteral("User-Agent"),
             QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:140.0) Gecko/20100101 Firefox/140.0")},
            {QStringLiteral("Referer"), MediaBarTrailerSources::videoSiteReferrer()}};
        QCOMPARE(rig.player->opens[0].headers, headers);
        QCOMPARE(asked, 2);
    }

    // A video-site trailer skips the segments the segment service marks:
    // only when the segment's end lies more than 500 ms ahead, and a direct
    // link skips nothing.
    void videoSiteSegmentsAreSkipped()
    {
        TrailerRig rig;
        MediaBarTrailer::Slide slide{QStringLiteral("film"), QString(), {RemoteTrailerLink{QStringLiteral("https://youtu.be/abcDEF12345")}}};
        rig.trailer->schedule(slide);
        rig.advance(3000);
        QTRY_VERIFY(rig.trailer->playing());
        rig.player->setRunning(true);
        QTRY_COMPARE(rig.trailer->revealOpacity(), 1.0);
        QTRY_VERIFY(rig.site.requestsTo(QStringLiteral("/api/skipSegments")).size() == 1);
        QTest::qWait(100); // the segments land
        emit rig.player->positionChanged(12000);
        QCOMPARE(rig.player->seeks, QList<qint64>{20000});
        emit rig.player->positionChanged(30100); // a segment of under 0.8 s
        emit rig.player->positionChanged(40600); // inside, but its end is under 500 ms away
        QCOMPARE(rig.player->seeks.size(), 1);
        emit rig.player->positionChanged(45000);
        emit rig.player->positionChanged(40400); // back in it, 600 ms before its end
        QCOMPARE(rig.player->seeks, (QList<qint64>{20000, 41000}));

        rig.trailer->cancel();
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("direct")));
        rig.advance(3000);
        QTRY_VERIFY(rig.trailer->playing());
        emit rig.player->positionChanged(12000);
        QCOMPARE(rig.player->seeks.size(), 2);
    }

    // Main playback starting cancels at once; stopping it for less than 1 s
    // and starting again never lets a preview start; after 1 s it may.
    void mainPlaybackWithItsDebounce()
    {
        TrailerRig rig;
        QVERIFY(rig.revealed(QStringLiteral("a")));
        rig.mainPlayer.setPlaying(true);
        QVERIFY(!rig.trailer->playing());
        QVERIFY(rig.trailer->activeItem().isEmpty());
        rig.mainPlayer.setPlaying(false);
        rig.advance(999);
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("b")));
        QVERIFY(rig.trailer->pendingItem().isEmpty());
        rig.mainPlayer.setPlaying(true);
        rig.advance(2000);
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("b")));
        QVERIFY(rig.trailer->pendingItem().isEmpty());
        rig.mainPlayer.setPlaying(false);
        rig.advance(1000);
        QVERIFY(!rig.trailer->mainPlaybackActive());
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("b")));
        QCOMPARE(rig.trailer->pendingItem(), QStringLiteral("b"));
    }

    // The screensaver showing stops a playing trailer, and nothing is
    // scheduled while it shows.
    void screensaverStopsThePreview()
    {
        TrailerRig rig;
        QVERIFY(rig.revealed(QStringLiteral("a")));
        rig.trailer->setScreensaverVisible(true);
        QVERIFY(!rig.trailer->playing());
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("b")));
        QVERIFY(rig.trailer->pendingItem().isEmpty());
        rig.trailer->setScreensaverVisible(false);
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("b")));
        QCOMPARE(rig.trailer->pendingItem(), QStringLiteral("b"));
    }

    // The trailer's reveal silences theme music; theme music starting
    // stops the trailer.
    void audioHandOff()
    {
        TrailerRig rig;
        auto music = std::make_shared<OtherOwner>();
        rig.arbiter->registerOwner(music);
        QVERIFY(rig.revealed(QStringLiteral("a")));
        QCOMPARE(music->revoked, 1);
        awaitTask(rig.arbiter->acquire(AudioProducer::themeMusic));
        QVERIFY(!rig.trailer->playing());
        QVERIFY(rig.trailer->activeItem().isEmpty());
    }

    // The player (libmpv, its threads and libraries) is made only once a
    // trailer is found, and goes after 30 s without a preview; a preview
    // within them keeps the same one.
    void playerMadeForAFoundTrailerAndReleasedWhenIdle()
    {
        TrailerRig rig;
        rig.trailer->schedule(TrailerRig::slide(QStringLiteral("none"), QString()));
        rig.advance(500);
        QTRY_VERIFY(rig.trailer->pendingItem().isEmpty());
        QCOMPARE(rig.playersMade, 0);
        QVERIFY(!rig.trailer->hasPlayer());

        QVERIFY(rig.revealed(QStringLiteral("a")));
        QCOMPARE(rig.playersMade, 1);
        rig.trailer->cancel();
        rig.advance(MediaBarTrailer::kIdleRelease.count() - 1);
        QVERIFY(rig.trailer->hasPlayer());
        QVERIFY(rig.revealed(QStringLiteral("b")));
        QCOMPARE(rig.playersMade, 1);

        rig.trailer->cancel();
        rig.advance(MediaBarTrailer::kIdleRelease.count());
        QTRY_VERIFY(!rig.trailer->hasPlayer());
        QVERIFY(rig.revealed(QStringLiteral("c")));
        QCOMPARE(rig.playersMade, 2);
    }

    // A released player whose picture the window still holds is stopped and
    // kept by the shared holder until it is retired, also when the bar itself
    // goes (the home screen made anew), and then freed after the event that
    // told so: freed at once, its picture went off its render thread.
    void releasedPlayerKeptUntilRetired_data()
    {
        QTest::addColumn<bool>("barGoes");
        QTest::newRow("idle") << false;
        QTest::newRow("the bar goes") << true;
    }
    void releasedPlayerKeptUntilRetired()
    {
        QFETCH(bool, barGoes);
        TrailerRig rig;
        QVERIFY(rig.revealed(QStringLiteral("a")));
        const QPointer<ScriptedTrailerPlayer> player = rig.player;
        player->isRetired = false;
        const int stops = player->stops;
        if (barGoes) {
            rig.trailer.reset();
        } else {
            rig.trailer->cancel();
            rig.advance(MediaBarTrailer::kIdleRelease.count());
            QTRY_VERIFY(!rig.trailer->hasPlayer());
        }
        QVERIFY(player);
        QVERIFY(player->stops > stops);
        QCOMPARE(rig.retiring->size(), 1);
        player->isRetired = true;
        emit player->mayRetire();
        QVERIFY(player);
        QTRY_VERIFY(!player);
        QCOMPARE(rig.retiring->size(), 0);
    }

    // A trailer that ends tells the bar (which moves on), once; a changed
    // hardware-decoding setting lets the player go and the next preview
    // makes another.
    void endAndPlayerRelease()
    {
        TrailerRig rig;
        QVERIFY(rig.revealed(QStringLiteral("a")));
        QSignalSpy completed(rig.trailer.get(), &MediaBarTrailer::completed);
        QSignalSpy released(rig.trailer.get(), &MediaBarTrailer::rotationReleased);
        rig.player->finish();
        QCOMPARE(completed.size(), 1);
        QCOMPARE(released.size(), 1);
        QVERIFY(!rig.trailer->playing());
        rig.player->finish();
        QCOMPARE(completed.size(), 1);

        // Hardware decoding changed: the player goes, the next preview makes another.
        QCOMPARE(rig.playersMade, 1);
        awaitTask(rig.fake.preferences->set(UserPreferences::hardwareDecoding, true));
        QTRY_VERIFY(!rig.trailer->hasPlayer());
        QVERIFY(rig.revealed(QStringLiteral("b")));
        QCOMPARE(rig.playersMade, 2);
    }
};

TARVO_TEST_MAIN(TestMediaBarTrailer)
#include "test_media_bar_trailer.moc"
