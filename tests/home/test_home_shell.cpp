// The shell's timers and the focused-card preview on a clock the test
// moves: the selection debounce, the backdrop that follows, the recent
// selection flag, and when a preview starts, where, with which stream, and
// when it stops; and the backdrop the screen draws, as its settings and the
// window size it.

#include "../rows/home_fixture.h"
#include "home_samples.h"
#include "home_session_fake.h"
#include "test_registry.h"
#include "ui/screens/home/home_backdrop.h"
#include "ui/screens/home/home_preview.h"
#include "ui/screens/home/home_screen_model.h"
#include "ui/screens/home/home_selection.h"

#include "server_jellyfin/jellyfin_media_server_client.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace tarvo;
using namespace tarvo::test;
using namespace std::chrono_literals;

namespace {

struct FakePlayer final : PreviewPlayer {
    struct Log {
        int made = 0;
        QStringList opened;
        int volume = -1;
        bool looping = false;
        int stops = 0;
        bool openResult = true;
        // The player fails as if its stream or picture were lost.
        std::function<void()> fail;
        // Its picture has left the window: it may be freed.
        bool retired = true;
    };
    explicit FakePlayer(std::shared_ptr<Log> log) : log(std::move(log))
    {
        ++this->log->made;
        this->log->fail = [this] { reportFailure(); };
    }
    ~FakePlayer() override { log->fail = nullptr; }
    QCoro::Task<bool> open(QString url, std::chrono::milliseconds) override
    {
        log->opened << url;
        co_return log->openResult;
    }
    void setVolume(int v) override { log->volume = v; }
    void setLooping(bool loop) override { log->looping = loop; }
    void stop() override { ++log->stops; }
    bool retired() const override { return log->retired; }
    std::shared_ptr<Log> log;
};

AggregatedItem film(const QString &id, nlohmann::json extra = nlohmann::json::object())
{
    return homeItem(id, "Movie", std::move(extra));
}

} // namespace

class TestHomeShell : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeClock> m_clock;
    std::shared_ptr<FakePlayer::Log> m_player;
    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<RetiringPlayers> m_retiring;
    std::unique_ptr<HomePreview> m_preview;
    bool m_enabled = true;
    bool m_audio = false;
    bool m_mayPlay = true;
    QStringList m_stopped;
    QStringList m_lines;

private slots:
    void init()
    {
        m_clock = std::make_shared<FakeClock>();
        m_player = std::make_shared<FakePlayer::Log>();
        m_client = std::make_shared<JellyfinMediaServerClient>(
            QStringLiteral("http://127.0.0.1:9/jf/"),
            DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test"), QStringLiteral("TarvoTV"), QStringLiteral("1")});
        m_client->setAccessToken(QStringLiteral("secret-token"));
        m_enabled = true;
        m_audio = false;
        m_mayPlay = true;
        m_stopped.clear();
        m_lines.clear();
        HomePreview::Collaborators c;
        c.log = [this](const QString &line) { m_lines << line; };
        c.timers = m_clock;
        c.makePlayer = [this] { return std::make_unique<FakePlayer>(m_player); };
        m_retiring = std::make_shared<RetiringPlayers>();
        c.retiring = m_retiring;
        c.clientFor = [this](const QString &) { return m_client; };
        c.enabled = [this] { return m_enabled; };
        c.audioEnabled = [this] { return m_audio; };
        c.mayPlay = [this] { return m_mayPlay; };
        c.stopEncoding = [this](std::shared_ptr<MediaServerClient>, QString playId) { m_stopped << playId; };
        m_preview = std::make_unique<HomePreview>(std::move(c));
    }
    void cleanup()
    {
        m_preview.reset();
        m_retiring.reset();
    }

    // The home screen's backdrop follows its setting, the browsing blur and
    // the window: decoded at the window's width (for at most twice its
    // pixels, 480 to 1280 wide), at 60% of it while blurred.
    void backdropFollowsItsSettingsAndTheWindow_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("blur");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("decodeWidth");
        QTest::newRow("blurred") << true << 10 << 1280.0 << 1.0 << 768;
        QTest::newRow("sharp") << true << 0 << 1000.0 << 1.0 << 1000;
        QTest::newRow("sharp at twice the pixels, at most 1280") << true << 0 << 900.0 << 2.0 << 1280;
        QTest::newRow("blurred at 1.5 the pixels") << true << 4 << 1000.0 << 1.5 << 900;
        QTest::newRow("off, narrow: at least 480") << false << 10 << 600.0 << 1.0 << 480;
    }
    void backdropFollowsItsSettingsAndTheWindow()
    {
        QFETCH(bool, enabled);
        QFETCH(int, blur);
        QFETCH(double, width);
        QFETCH(double, ratio);
        QFETCH(int, decodeWidth);
        HomeHarness h{FakeFlavour::jellyfin};
        h.configure({section(pref::HomeSectionType::favoriteMovies, 0)});
        h.await(h.preferences->set(PreferenceDeclarations::backdropEnabled, enabled));
        h.await(h.preferences->set(PreferenceDeclarations::browsingBackgroundBlurAmount, qint64(blur)));
        HomeScreenServices services{nullptr};
        services.session = std::make_shared<FakeHomeSession>(h.home, h.preferences);
        HomeScreenModel model(&services);
        const HomeBackdrop &backdrop = *model.backdrop();
        model.listLayout()->setViewportWidth(width);
        model.listLayout()->setDevicePixelRatio(ratio);
        QCOMPARE(backdrop.enabled(), enabled);
        QCOMPARE(backdrop.blur(), blur);
        QCOMPARE(backdrop.decodeWidth(), decodeWidth);
        // A setting changed while home shows is told at once.
        QSignalSpy told(model.backdrop(), &HomeBackdrop::settingsChanged);
        h.await(h.preferences->set(PreferenceDeclarations::backdropEnabled, !enabled));
        QTRY_COMPARE(told.count(), 1);
        QCOMPARE(backdrop.enabled(), !enabled);
        QTRY_VERIFY_WITH_TIMEOUT(!h.home->isLoading(), 15000); // nothing left running past the harness
    }

    void selectionDebounceAndBackdrop()
    {
        auto clock = std::make_shared<FakeClock>();
        QStringList backdrops;
        QStringList themes;
        HomeSelection selection({clock,
                                 [&](const std::optional<AggregatedItem> &i) { backdrops << (i ? i->id() : "none"); },
                                 [&](const std::optional<AggregatedItem> &i) { themes << (i ? i->id() : "none"); }});
        selection.select(film("a"));
        clock->advance(100ms);
        selection.select(film("b"));
        clock->advance(149ms);
        QVERIFY(!selection.selected());
        clock->advance(1ms);
        // Only the second selection took effect; the backdrop follows 200 ms later.
        QCOMPARE(selection.selected()->id(), QStringLiteral("b"));
        QCOMPARE(themes, QStringList{"b"});
        QVERIFY(backdrops.isEmpty());
        QVERIFY(selection.recentSelection());
        clock->advance(199ms);
        QVERIFY(backdrops.isEmpty());
        clock->advance(1ms);
        QCOMPARE(backdrops, QStringList{"b"});

        // Keeping the background cancels a pending backdrop change.
        selection.select(film("c"));
        clock->advance(150ms);
        selection.select(film("d"), true);
        clock->advance(150ms);
        QCOMPARE(selection.selected()->id(), QStringLiteral("d"));
        clock->advance(1s);
        QCOMPARE(backdrops, QStringList{"b"});

        // The recent flag falls 15 s after the last selection, not the first.
        clock->advance(14s);
        selection.select(film("e"));
        clock->advance(150ms);
        clock->advance(14s);
        QVERIFY(selection.recentSelection());
        clock->advance(1s);
        QVERIFY(!selection.recentSelection());
    }

    void seekPositions_data()
    {
        QTest::addColumn<AggregatedItem>("item");
        QTest::addColumn<qint64>("seconds");
        const qint64 minute = 60LL * 10'000'000;
        QTest::newRow("resume") << film("a", {{"UserData", {{"PlaybackPositionTicks", 95 * 10'000'000LL}}},
                                             {"RunTimeTicks", 120 * minute}})
                                << 95LL;
        QTest::newRow("short film") << film("b", {{"RunTimeTicks", 14 * minute}}) << 0LL;
        QTest::newRow("long film") << film("c", {{"RunTimeTicks", 120 * minute}}) << 180LL;
        QTest::newRow("no runtime") << film("d") << 180LL;
    }
    void seekPositions()
    {
        QFETCH(AggregatedItem, item);
        QFETCH(qint64, seconds);
        QCOMPARE(std::chrono::duration_cast<std::chrono::seconds>(home::previewSeekPosition(item)).count(), seconds);
    }

    void streamAddresses()
    {
        const AggregatedItem item = film("m1", {{"MediaSources", {{{"Id", "src1"}, {"Protocol", "File"}}}},
                                                {"MediaStreams",
                                                 {{{"Type", "Audio"}, {"Index", 1}, {"Language", "eng"}, {"IsCommentary", true}},
                                                  {{"Type", "Audio"}, {"Index", 2}, {"Language", "fre"}},
                                                  {{"Type", "Audio"}, {"Index", 3}, {"Language", "eng"}}}}});
        QCOMPARE(home::preferredAudioIndex(item, QStringLiteral("en")), std::optional<int>(3));
        QCOMPARE(home::preferredAudioIndex(item, QStringLiteral("fr")), std::optional<int>(2));
        QCOMPARE(home::preferredAudioIndex(film("none"), QStringLiteral("en")), std::nullopt);

        home::PreviewStream stream{QStringLiteral(" http://127.0.0.1:8096/jf/ "), QStringLiteral("dev"),
                                   QStringLiteral("tok"), QStringLiteral("77"), std::chrono::seconds(180), 3};
        const QUrl url(home::buildPreviewUrl(item, stream));
        QCOMPARE(url.path(), QStringLiteral("/jf/Videos/m1/stream"));
        const QStringList keys = [&] {
            QStringList out;
            for (const auto &pair : QUrlQuery(url).queryItems())
                out << pair.first;
            return out;
        }();
        QCOMPARE(keys, (QStringList{"Static", "PlaySessionId", "DeviceId", "videoCodec", "audioCodec", "maxVideoBitDepth",
                                    "videoBitRate", "maxWidth", "maxHeight", "audioBitRate", "audioChannels",
                                    "subtitleMethod", "StartTimeTicks", "MediaSourceId", "AudioStreamIndex", "ApiKey"}));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("StartTimeTicks")), QStringLiteral("1800000000"));
        // Starting at 0 and without a token: neither key.
        stream.start = Micros(0);
        stream.accessToken.reset();
        const QUrlQuery bare(QUrl(home::buildPreviewUrl(item, stream)));
        QVERIFY(!bare.hasQueryItem(QStringLiteral("StartTimeTicks")));
        QVERIFY(!bare.hasQueryItem(QStringLiteral("ApiKey")));
        stream.baseUrl = QStringLiteral("no address");
        QCOMPARE(home::buildPreviewUrl(item, stream), QString());
    }

    void previewStartsAfterTheDelayAndStopsAtTheLimit()
    {
        const AggregatedItem a = film("a");
        m_preview->schedule(a, 0, 0);
        m_clock->advance(1199ms);
        QCOMPARE(m_player->made, 0);
        m_clock->advance(1ms);
        // The play session is named by the clock's wall time, in microseconds.
        const QString playId = QString::number(m_clock->now().toMSecsSinceEpoch() * 1000);
        QTRY_COMPARE(m_player->made, 1);
        QCOMPARE(m_preview->activeKey(), QStringLiteral("s1:a:0"));
        QTRY_VERIFY(m_preview->ready());
        // Focus again on the playing card: nothing restarts.
        m_preview->schedule(a, 0, 0);
        m_clock->advance(2s);
        QCOMPARE(m_player->opened.size(), 1);
        QVERIFY(m_preview->ready());
        QCOMPARE(m_player->volume, 0); // preview audio off: muted
        QVERIFY(m_player->looping);
        QVERIFY(m_player->opened.front().contains(QStringLiteral("ApiKey=secret-token")));
        QVERIFY(m_player->opened.front().contains(QStringLiteral("PlaySessionId=") + playId));
        // Its log line names the stream without the token.
        const QStringList started = m_lines.filter(QStringLiteral("Home preview: item a"));
        QCOMPARE(started.size(), 1);
        QVERIFY2(!started.front().contains(QStringLiteral("secret-token")), qPrintable(started.front()));
        QVERIFY2(started.front().contains(QStringLiteral("/Videos/a/stream")), qPrintable(started.front()));
        // Turning audio on while it plays raises the volume at once.
        m_audio = true;
        m_preview->audioPreferenceChanged();
        QCOMPARE(m_player->volume, 100);

        m_clock->advance(27999ms);
        QVERIFY(m_preview->ready());
        m_clock->advance(1ms);
        QVERIFY(!m_preview->ready());
        QVERIFY(m_preview->activeKey().isEmpty());
        // The server's transcode was asked to stop, and nothing restarts by itself.
        QCOMPARE(m_stopped, QStringList{playId});
        m_clock->advance(60s);
        QCOMPARE(m_player->opened.size(), 1);
    }

    void anotherCardOrScrollingStopsThePreview()
    {
        m_preview->schedule(film("a"), 0, 300);
        m_clock->advance(1200ms);
        QTRY_VERIFY(m_preview->ready());
        // A card focused for less than the delay never starts.
        m_preview->schedule(film("b"), 0, 300);
        QVERIFY(m_preview->activeKey().isEmpty());
        m_clock->advance(1000ms);
        m_preview->schedule(film("c"), 1, 300);
        m_clock->advance(1199ms);
        QCOMPARE(m_player->opened.size(), 1);
        m_clock->advance(1ms);
        QTRY_VERIFY(m_preview->ready());
        QCOMPARE(m_preview->activeKey(), QStringLiteral("s1:c:1"));
        m_preview->scrolled(450);
        QVERIFY(m_preview->ready());
        m_preview->scrolled(451);
        QVERIFY(!m_preview->ready());
    }

    void mainPlaybackReleasesThePlayer()
    {
        m_preview->schedule(film("a"), 0, 0);
        m_clock->advance(1200ms);
        QTRY_VERIFY(m_preview->ready());
        m_preview->setMainPlaybackActive(true);
        QVERIFY(!m_preview->ready());
        QVERIFY(!m_preview->hasPlayer());
        // No preview while the main player plays; afterwards a new player.
        m_preview->schedule(film("b"), 0, 0);
        m_clock->advance(2s);
        QCOMPARE(m_player->made, 1);
        m_preview->setMainPlaybackActive(false);
        m_preview->schedule(film("c"), 0, 0);
        m_clock->advance(1200ms);
        QTRY_VERIFY(m_preview->ready());
        QCOMPARE(m_player->made, 2);
    }

    // A released player (main playback starts, or the preview itself goes:
    // the user's services made anew) is stopped and freed only once it is
    // retired, its picture gone from the window's render thread, never inside
    // its own call; one already retired goes at once. Its failures no longer
    // reach the preview.
    void releasedPlayerGoesOnceRetired_data()
    {
        QTest::addColumn<bool>("previewGoes");
        QTest::addColumn<bool>("retiredAtRelease");
        QTest::newRow("main playback") << false << false;
        QTest::newRow("the preview goes") << true << false;
        QTest::newRow("already retired") << false << true;
    }
    void releasedPlayerGoesOnceRetired()
    {
        QFETCH(bool, previewGoes);
        QFETCH(bool, retiredAtRelease);
        m_preview->schedule(film("a"), 0, 0);
        m_clock->advance(1200ms);
        QTRY_VERIFY(m_preview->ready());
        const QPointer<PreviewPlayer> player(m_preview->player());
        m_player->retired = retiredAtRelease;
        const int stops = m_player->stops;
        if (previewGoes) {
            m_preview.reset();
        } else {
            m_preview->setMainPlaybackActive(true);
            QVERIFY(!m_preview->hasPlayer());
        }
        QCOMPARE(m_player->stops, stops + 1);
        QCOMPARE(m_stopped.size(), 1);
        if (retiredAtRelease) {
            QVERIFY(!player);
            QCOMPARE(m_retiring->size(), 0);
            return;
        }
        QVERIFY(player);
        QCOMPARE(m_retiring->size(), 1);
        m_player->fail();
        QVERIFY(m_lines.filter(QStringLiteral("Home preview: stopped")).isEmpty());
        // Told while its picture is still held: it stays.
        emit player->mayRetire();
        QCoreApplication::processEvents();
        QVERIFY(player);
        m_player->retired = true;
        emit player->mayRetire();
        QVERIFY(player);
        QTRY_VERIFY(!player);
        QCOMPARE(m_retiring->size(), 0);
        QCOMPARE(m_player->made, 1);
    }

    // A player that fails once its preview plays (its stream or its picture
    // lost) ends the preview as leaving the card would: no black picture
    // marked ready, the card's artwork shows, the transcode is stopped and
    // nothing restarts by itself; the next card plays on the same player.
    void failureWhilePlayingEndsThePreview()
    {
        m_preview->schedule(film("a"), 0, 0);
        m_clock->advance(1200ms);
        QTRY_VERIFY(m_preview->ready());
        const int stops = m_player->stops;
        m_player->fail();
        QVERIFY(!m_preview->ready());
        QVERIFY(m_preview->activeKey().isEmpty());
        QCOMPARE(m_player->stops, stops + 1);
        QCOMPARE(m_stopped.size(), 1);
        QCOMPARE(m_lines.filter(QStringLiteral("Home preview: stopped: the stream failed")).size(), 1);
        m_clock->advance(60s);
        QCOMPARE(m_player->opened.size(), 1);
        // Told again while nothing plays: nothing changes.
        m_player->fail();
        QCOMPARE(m_stopped.size(), 1);
        QCOMPARE(m_player->stops, stops + 1);
        m_preview->schedule(film("b"), 0, 0);
        m_clock->advance(1200ms);
        QTRY_VERIFY(m_preview->ready());
        QCOMPARE(m_preview->activeKey(), QStringLiteral("s1:b:0"));
        QCOMPARE(m_player->made, 1);
    }

    void previewsThatCannotStart()
    {
        // The preference off, an item without preview, the home route left.
        m_enabled = false;
        m_preview->schedule(film("a"), 0, 0);
        m_clock->advance(2s);
        m_enabled = true;
        m_preview->schedule(homeItem(QStringLiteral("x"), "MusicAlbum"), 0, 0);
        m_clock->advance(2s);
        m_mayPlay = false;
        m_preview->schedule(film("b"), 0, 0);
        m_clock->advance(2s);
        QCOMPARE(m_player->made, 0);
        // A stream that never opens: the card stays, the preview gives up.
        m_mayPlay = true;
        m_player->openResult = false;
        m_preview->schedule(film("c"), 0, 0);
        m_clock->advance(1200ms);
        QTRY_COMPARE(m_stopped.size(), 1);
        QVERIFY(!m_preview->ready());
        QVERIFY(m_preview->activeKey().isEmpty());
    }
};


TARVO_TEST_MAIN(TestHomeShell)
#include "test_home_shell.moc"
