// The libmpv backend headless (no video or audio output) on clips made with
// ffmpeg and served by the loopback fake server with byte ranges: opening with
// headers and a start position, ready on the first restart, track switching
// by server index (an external subtitle among them), seeks, speed, delays,
// volume, zoom and subtitle style, and bad inputs that must leave the backend
// ready for the next open.
#include "playback/backend/mpv_player_backend.h"
#include "playback/backend/engine_filters.h"
#include "playback/engine/mpv_core.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "typed_preference_store/preference_store.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "engine_reads.h"
#include "test_clips.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QString kAuthorization = QStringLiteral("MediaBrowser Client=\"TarvoTV\", Device=\"Test PC\", Token=\"tok-123\"");

MpvPlayerBackend::Options headless(const QString &downloads = {})
{
    MpvPlayerBackend::Options options;
    options.videoOutput = "null";
    options.audioOutput = "null";
    if (!downloads.isEmpty())
        options.localMediaFolders = {downloads};
    return options;
}

// The viewer's settings in a file of their own, for one backend.
struct BackendPreferences {
    QTemporaryDir dir;
    PreferenceStore store{dir.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<UserPreferences> preferences;
    BackendPreferences()
    {
        store.initBlocking();
        preferences = std::make_shared<UserPreferences>(store);
    }
};

} // namespace

class TestMpvBackend : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    QStringList m_movies;
    std::unique_ptr<MpvPlayerBackend> m_backend;

    // The movie files: 0 the track clip, 1 a truncated copy, 2 not media, 3 has no file.
    QString streamUrl(int movie) const
    {
        return m_server->baseUrl() + QStringLiteral("/Videos/") + m_movies[movie] + QStringLiteral("/stream?static=true");
    }
    QString subtitleUrl() const { return m_server->baseUrl() + QStringLiteral("/subs/external.srt"); }
    MediaOpenRequest request(int movie, qint64 startMs = 0) const
    {
        MediaOpenRequest r;
        r.url = streamUrl(movie);
        r.startMs = startMs;
        return r;
    }
    QVariant engine(const char *property) const { return engineProperty(m_backend->core(), QString::fromLatin1(property)); }
    // The engine's track id of a track, by type and ff-index, or by external file.
    int trackId(const QString &type, int ffIndex, const QString &externalFile = {}) const
    {
        for (const QVariant &v : engine("track-list").toList()) {
            const QVariantMap t = v.toMap();
            if (t.value(QStringLiteral("type")).toString() != type)
                continue;
            if (!externalFile.isEmpty() ? t.value(QStringLiteral("external-filename")).toString() == externalFile
                                        : t.value(QStringLiteral("ff-index")).toInt() == ffIndex && !t.value(QStringLiteral("external")).toBool())
                return t.value(QStringLiteral("id")).toInt();
        }
        return -1;
    }
    bool openAndWait(const MediaOpenRequest &r)
    {
        QSignalSpy loaded(m_backend.get(), &PlayerBackend::loaded);
        QSignalSpy failed(m_backend.get(), &PlayerBackend::failed);
        m_backend->open(r);
        const bool ended = QTest::qWaitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); }, 20000);
        if (!failed.isEmpty())
            qWarning() << "open failed:" << failed.first().value(0).toString();
        return ended && !loaded.isEmpty();
    }
    // The backend still plays a good clip after whatever came before.
    void verifyReadyForNextOpen()
    {
        QVERIFY(openAndWait(request(0)));
        QVERIFY(m_backend->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(m_backend->positionMs() > 100, 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString media = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        m_server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{.mediaDir = media});
        QVERIFY(m_server->start());
        m_movies = m_server->itemIds(QStringLiteral("Movie"));
        QVERIFY(m_movies.size() >= 4);
        const QString clip = media + QLatin1Char('/') + m_movies[0] + QStringLiteral(".mkv");
        QVERIFY(makeTracksClip(clip, 5));
        QFile whole(clip);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QVERIFY(writeFile(media + QLatin1Char('/') + m_movies[1] + QStringLiteral(".mkv"), bytes.left(bytes.size() / 3)));
        QVERIFY(writeFile(media + QLatin1Char('/') + m_movies[2] + QStringLiteral(".mkv"),
                          QByteArray("this is not a media file\n").repeated(200)));
        const QByteArray subtitles = subtitleText("external line", 5);
        m_server->http().route("GET", QStringLiteral("/subs/{name}"),
                               [subtitles](const FakeRequest &) { return FakeResponse::text(subtitles, 200, "text/plain"); });
        // A download, a link out of the download folder, and playlists that
        // name a local file and another protocol.
        QVERIFY(QDir().mkpath(downloads()));
        QVERIFY(QFile::copy(clip, downloads() + QStringLiteral("/film.mkv")));
        QVERIFY(QFile::link(clip, downloads() + QStringLiteral("/link.mkv")));
        const QByteArray playlist = "#EXTM3U\n" + QUrl::fromLocalFile(clip).toEncoded() + "\nftp://127.0.0.1:9/film.mkv\n";
        m_server->http().route("GET", QStringLiteral("/lists/{name}"), [playlist](const FakeRequest &) {
            return FakeResponse::text(playlist, 200, "audio/x-mpegurl");
        });
    }

    QString downloads() const { return m_dir.filePath(QStringLiteral("downloads")); }
    QString clipPath() const { return m_dir.filePath(QStringLiteral("media/")) + m_movies[0] + QStringLiteral(".mkv"); }

    void init() { m_backend = std::make_unique<MpvPlayerBackend>(nullptr, headless(downloads())); }
    void cleanup() { m_backend.reset(); }

    void opensWithHeadersAtTheStartPosition()
    {
        MediaOpenRequest r = request(0, 2000);
        r.headers.insert(QStringLiteral("Authorization"), kAuthorization);
        r.headers.insert(QStringLiteral("User-Agent"), QStringLiteral("TarvoTV/1.0"));
        r.headers.insert(QStringLiteral("X-Injected\r\nEvil"), QStringLiteral("1")); // never sent
        m_server->http().clearRequests();
        QSignalSpy loaded(m_backend.get(), &PlayerBackend::loaded);
        m_backend->open(r);
        QVERIFY(loaded.isEmpty()); // ready comes from the engine's first restart, never at once
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
        QVERIFY(m_backend->isPlaying());
        QVERIFY2(qAbs(m_backend->positionMs() - 2000) < 400, qPrintable(QString::number(m_backend->positionMs())));
        QVERIFY(qAbs(m_backend->durationMs() - 5000) < 200);

        const QList<FakeRequest> streams = m_server->http().requestsTo(QStringLiteral("/Videos/{itemId}/stream"));
        QVERIFY(!streams.isEmpty());
        for (const FakeRequest &s : streams) {
            QCOMPARE(QString::fromUtf8(s.header("Authorization")), kAuthorization);
            QCOMPARE(s.header("User-Agent"), QByteArray("TarvoTV/1.0"));
            QVERIFY(s.header("Evil").isEmpty());
        }

        // The next open carries no header of the one before.
        m_server->http().clearRequests();
        QVERIFY(openAndWait(request(0)));
        QVERIFY(qAbs(m_backend->positionMs()) < 400);
        const QList<FakeRequest> next = m_server->http().requestsTo(QStringLiteral("/Videos/{itemId}/stream"));
        QVERIFY(!next.isEmpty());
        for (const FakeRequest &s : next) {
            QVERIFY(s.header("Authorization").isEmpty());
            QVERIFY(s.header("User-Agent") != QByteArray("TarvoTV/1.0"));
        }
    }

    void startsPausedWhenAsked()
    {
        MediaOpenRequest r = request(0);
        r.autoPlay = false;
        QSignalSpy playing(m_backend.get(), &PlayerBackend::playingChanged);
        QVERIFY(openAndWait(r));
        QVERIFY(!m_backend->isPlaying());
        m_backend->play();
        QTRY_VERIFY_WITH_TIMEOUT(m_backend->isPlaying(), 10000);
        QCOMPARE(playing.last().at(0).toBool(), true);
        m_backend->pause();
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend->isPlaying(), 10000);
    }

    // The end of the file is told where it was reached: at the duration for
    // the whole clip, at the cut for a file served short (the manager tells
    // the two apart); the last frame stays on the engine.
    void endsAtTheEndOfTheFile_data()
    {
        QTest::addColumn<int>("movie");
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<qint64>("minEndMs");
        QTest::addColumn<qint64>("maxEndMs");
        QTest::newRow("whole clip") << 0 << qint64(4200) << qint64(4500) << qint64(5100);
        QTest::newRow("cut at a third") << 1 << qint64(0) << qint64(500) << qint64(3000);
    }
    void endsAtTheEndOfTheFile()
    {
        QFETCH(int, movie);
        QFETCH(qint64, startMs);
        QFETCH(qint64, minEndMs);
        QFETCH(qint64, maxEndMs);
        QSignalSpy completed(m_backend.get(), &PlayerBackend::completed);
        QSignalSpy ended(m_backend.get(), &MpvPlayerBackend::ended);
        QVERIFY(openAndWait(request(movie, startMs)));
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 20000);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(0).value<PlaybackEndReason>(), PlaybackEndReason::endOfFile);
        QVERIFY(!m_backend->isPlaying());
        QVERIFY2(m_backend->positionMs() >= minEndMs && m_backend->positionMs() <= maxEndMs,
                 qPrintable(QString::number(m_backend->positionMs())));
        QVERIFY(engine("eof-reached").toBool());
        QCOMPARE(engine("idle-active").toBool(), false); // kept open
        verifyReadyForNextOpen();
    }

    // The audio output follows what the device profile advertises (codecs
    // passed through, the stereo downmix), and a stream's loudness gain is
    // one filter of the engine, replaced per file.
    // Night mode's compressor follows the gain, in a filter of its own.
    void audioOutputFollowsTheProfile_data()
    {
        QTest::addColumn<bool>("downmix");
        QTest::addColumn<QString>("spdif");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<double>("gain");
        QTest::addColumn<bool>("nightMode");
        QTest::newRow("pass-through") << false << QStringLiteral("ac3,eac3") << QStringLiteral("auto-safe") << -6.5 << false;
        QTest::newRow("stereo downmix") << true << QString() << QStringLiteral("stereo") << 3.25 << false;
        QTest::newRow("no gain") << false << QStringLiteral("ac3,eac3") << QStringLiteral("auto-safe") << qQNaN() << false;
        QTest::newRow("gain, night mode") << false << QStringLiteral("ac3,eac3") << QStringLiteral("auto-safe") << 2.0 << true;
        QTest::newRow("night mode alone") << true << QString() << QStringLiteral("stereo") << qQNaN() << true;
    }
    void audioOutputFollowsTheProfile()
    {
        QFETCH(bool, downmix);
        QFETCH(QString, spdif);
        QFETCH(QString, channels);
        QFETCH(double, gain);
        QFETCH(bool, nightMode);
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        awaitTask(preferences->set(UserPreferences::audioPassthroughMode, pref::AudioPassthroughMode::manual));
        awaitTask(preferences->set(UserPreferences::ac3PassthroughEnabled, true));
        awaitTask(preferences->set(UserPreferences::eac3PassthroughEnabled, true));
        awaitTask(preferences->set(UserPreferences::downmixToStereo, downmix));
        awaitTask(preferences->set(UserPreferences::audioNightMode, nightMode));
        m_backend = std::make_unique<MpvPlayerBackend>(preferences, headless());
        for (int round = 0; round < 2; ++round) { // a second file replaces the filter, never adds one
            MediaOpenRequest r = request(0);
            if (!qIsNaN(gain))
                r.normalizationGainDb = gain;
            QVERIFY(openAndWait(r));
            QCOMPARE(engine("audio-spdif").toString(), spdif);
            QCOMPARE(engine("audio-channels").toString(), channels);
            QStringList filters;
            for (const QVariant &f : engine("af").toList())
                filters << f.toMap().value(QStringLiteral("label")).toString() + QLatin1Char('=')
                               + f.toMap().value(QStringLiteral("params")).toMap().value(QStringLiteral("graph")).toString();
            QStringList expected;
            if (!qIsNaN(gain))
                expected << QStringLiteral("normgain=volume=%1dB").arg(gain, 0, 'f', 2);
            if (nightMode)
                expected << QStringLiteral("nightmode=acompressor=threshold=0.1:ratio=4:attack=10:release=250:makeup=2");
            QCOMPARE(filters, expected);
        }
        QVERIFY(m_backend->isPlaying());
    }

    void badInputsLeaveTheBackendReady_data()
    {
        QTest::addColumn<int>("movie");
        QTest::addColumn<bool>("mayPlayFirst");
        QTest::newRow("404") << 3 << false;
        QTest::newRow("not media") << 2 << false;
        QTest::newRow("truncated") << 1 << true;
    }
    void badInputsLeaveTheBackendReady()
    {
        QFETCH(int, movie);
        QFETCH(bool, mayPlayFirst);
        QSignalSpy loaded(m_backend.get(), &PlayerBackend::loaded);
        QSignalSpy failed(m_backend.get(), &PlayerBackend::failed);
        QSignalSpy ended(m_backend.get(), &MpvPlayerBackend::ended);
        m_backend->open(request(movie));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
        if (!mayPlayFirst) {
            QCOMPARE(loaded.size(), 0);
            QCOMPARE(failed.size(), 1);
            QCOMPARE(ended.first().at(0).value<PlaybackEndReason>(), PlaybackEndReason::failed);
            QVERIFY(!failed.first().at(0).toString().isEmpty());
        }
        QVERIFY(!m_backend->isPlaying());
        verifyReadyForNextOpen();
    }

    void seekPastTheEndEnds()
    {
        QSignalSpy completed(m_backend.get(), &PlayerBackend::completed);
        QVERIFY(openAndWait(request(0)));
        m_backend->seek(60000);
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 20000);
        verifyReadyForNextOpen();
    }

    void seeksAreCoalesced()
    {
        MediaOpenRequest r = request(0);
        r.autoPlay = false;
        QVERIFY(openAndWait(r));
        const int before = m_backend->seekCommandsSent();
        m_backend->seek(1000);
        m_backend->seek(2000);
        m_backend->seek(3000);
        // The first runs; of the two that came while it ran only the latest follows.
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->seekCommandsSent(), before + 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine("time-pos").toDouble() - 3.0) < 0.1, 20000);
        QCOMPARE(m_backend->seekCommandsSent(), before + 2);
        QVERIFY(qAbs(m_backend->positionMs() - 3000) < 100);
    }

    void switchesTracksByServerIndex()
    {
        MediaOpenRequest r = request(0);
        r.headers.insert(QStringLiteral("Authorization"), kAuthorization);
        r.audioStreamIndex = 2;
        r.subtitleStreamIndex = 3;
        r.externalSubtitles = {ExternalSubtitle{subtitleUrl(), QStringLiteral("External"), QStringLiteral("ger"),
                                                QStringLiteral("srt"), false, false, 4}};
        m_server->http().clearRequests();
        QVERIFY(openAndWait(r));
        // Chosen before the file started: no switch restarted the demuxer
        // (which would have asked for the stream again).
        QCOMPARE(m_server->http().requestsTo(QStringLiteral("/Videos/{itemId}/stream")).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(engine("aid").toInt(), trackId(QStringLiteral("audio"), 2), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->activeSubtitleServerIndex(), std::optional<int>(3), 10000);
        // The subtitle file was fetched with the stream's authorization.
        const QList<FakeRequest> subs = m_server->http().requestsTo(QStringLiteral("/subs/{name}"));
        QCOMPARE(subs.size(), 1);
        QCOMPARE(QString::fromUtf8(subs.first().header("Authorization")), kAuthorization);

        m_backend->setAudioTrack(1);
        QCOMPARE(engine("aid").toInt(), trackId(QStringLiteral("audio"), 1));
        m_backend->setSubtitleTrack(4);
        QCOMPARE(engine("sid").toInt(), trackId(QStringLiteral("sub"), -1, subtitleUrl()));
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->activeSubtitleServerIndex(), std::optional<int>(4), 10000);
        m_backend->setSubtitleTrack(3);
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->activeSubtitleServerIndex(), std::optional<int>(3), 10000);
        m_backend->setSubtitleTrack(-1);
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->activeSubtitleServerIndex(), std::nullopt, 10000);

        // Subtitle tracks as numbered captions, in track-list order.
        const QList<EmbeddedCaptionTrack> captions = m_backend->embeddedCaptionTracks();
        // The file's own, the engine's closed-caption track, the external file.
        const QList<EmbeddedCaptionTrack> expected{{1, QStringLiteral("CC1"), QStringLiteral("eng")},
                                                   {2, QStringLiteral("CC2"), std::nullopt},
                                                   {3, QStringLiteral("external.srt"), std::nullopt}};
        QCOMPARE(captions, expected);
        m_backend->setEmbeddedCaptionTrack(3);
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->activeSubtitleServerIndex(), std::optional<int>(4), 10000);
        m_backend->setEmbeddedCaptionTrack(9); // out of range: ignored
        QCOMPARE(m_backend->activeSubtitleServerIndex(), std::optional<int>(4));

        // An index the stream does not have: an error event, playback goes on.
        QSignalSpy errors(m_backend.get(), &MpvPlayerBackend::errorOccurred);
        m_backend->setAudioTrack(7);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().at(0).toString().contains(QLatin1String("7")));
        QCOMPARE(engine("aid").toInt(), trackId(QStringLiteral("audio"), 1));
        QVERIFY(m_backend->isPlaying());
        verifyReadyForNextOpen();
    }

    void appliesSpeedDelaysVolumeZoomAndStyle()
    {
        // Values given before the engine exists apply once it does.
        m_backend->setVolume(150);
        m_backend->setSpeed(5.0);
        m_backend->configureSubtitleStyle(0x80102030, 700, 0xFF000000, 0xFFFFFF00, 36, 0.1);
        QVERIFY(openAndWait(request(0)));
        QCOMPARE(engine("volume").toDouble(), 100.0);
        QCOMPARE(engine("speed").toDouble(), MpvPlayerBackend::kMaxSpeed);
        QCOMPARE(engine("audio-pitch-correction").toBool(), true);
        QCOMPARE(engine("sub-color").toString(), QStringLiteral("#FFFFFF00"));
        QCOMPARE(engine("sub-back-color").toString(), QStringLiteral("#80102030"));
        QCOMPARE(engine("sub-bold").toBool(), true);
        QCOMPARE(engine("sub-font-size").toInt(), 83);
        QCOMPARE(engine("sub-pos").toInt(), 90);

        m_backend->setSpeed(0.1);
        QCOMPARE(engine("speed").toDouble(), MpvPlayerBackend::kMinSpeed);
        m_backend->setSpeed(1.5);
        QCOMPARE(engine("speed").toDouble(), 1.5);
        m_backend->setVolume(-3);
        QCOMPARE(engine("volume").toDouble(), 0.0);
        m_backend->setVolume(40);
        QCOMPARE(engine("volume").toDouble(), 40.0);
        m_backend->setAudioDelay(0.25);
        m_backend->setSubtitleDelay(-1.5);
        QCOMPARE(engine("audio-delay").toDouble(), 0.25);
        QCOMPARE(engine("sub-delay").toDouble(), -1.5);

        const struct {
            pref::ZoomMode mode;
            bool keepAspect;
            double panscan;
        } zooms[] = {{pref::ZoomMode::autoCrop, true, 1.0}, {pref::ZoomMode::stretch, false, 0.0},
                     {pref::ZoomMode::fit, true, 0.0}};
        for (const auto &zoom : zooms) {
            m_backend->setZoomMode(zoom.mode);
            QCOMPARE(engine("keepaspect").toBool(), zoom.keepAspect);
            QCOMPARE(engine("panscan").toDouble(), zoom.panscan);
        }
        QVERIFY(m_backend->isPlaying());
    }

    void subtitleStyleFormula_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("position");
        QTest::newRow("default") << 24.0 << 0.0 << 55 << 100;
        QTest::newRow("preference default") << 20.0 << 0.04 << 46 << 96;
        QTest::newRow("large, high") << 48.0 << 0.5 << 110 << 50;
        QTest::newRow("no size, above the top") << 0.0 << 1.7 << 55 << 0;
        QTest::newRow("below the bottom") << 12.0 << -0.2 << 28 << 100;
    }
    void subtitleStyleFormula()
    {
        QFETCH(double, size);
        QFETCH(double, offset);
        QFETCH(int, fontSize);
        QFETCH(int, position);
        QCOMPARE(mpvSubtitleFontSize(size), fontSize);
        QCOMPARE(mpvSubtitlePosition(offset), position);
        QCOMPARE(mpvColor(0x00FF0001), QStringLiteral("#00FF0001"));
    }

    // The subtitles' place is measured from the bottom of the shown picture;
    // controls over its lower part lift them by what they cover.
    void subtitlesKeepAboveTheControls_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("clearance");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("lifted");
        QTest::newRow("controls hidden") << 0.04 << 0.0 << 0.0 << 0.0 << 0.04;
        QTest::newRow("controls over a full picture") << 0.04 << 0.2 << 0.0 << 0.0 << 0.24;
        // A phone's letterboxed picture: the bar lies in the bar below it.
        QTest::newRow("controls within the black bar") << 0.04 << 0.2 << 0.3 << 0.3 << 0.04;
        QTest::newRow("controls reaching into the picture") << 0.04 << 0.2 << 0.1 << 0.1 << 0.165;
        QTest::newRow("no picture") << 0.04 << 0.2 << 0.5 << 0.5 << 0.04;
        QTest::newRow("at most the top") << 0.3 << 0.9 << 0.0 << 0.0 << 1.0;
    }
    void subtitlesKeepAboveTheControls()
    {
        QFETCH(double, offset);
        QFETCH(double, clearance);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, lifted);
        QCOMPARE(subtitleOffsetAbove(offset, clearance, top, bottom), lifted);
    }

    // The text is sized to the shown picture where the picture fills a small
    // band of a tall view (a phone held upright), else to the view.
    void subtitlesSizedToASmallPicture_data()
    {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<bool>("followsPicture");
        QTest::newRow("picture fills the view") << 0.0 << 0.0 << false;
        QTest::newRow("wide film on a landscape screen") << 0.13 << 0.13 << false;
        QTest::newRow("half the view") << 0.25 << 0.25 << false;
        QTest::newRow("upright phone") << 0.37 << 0.37 << true;
        QTest::newRow("bars of different heights") << 0.5 << 0.1 << true;
        QTest::newRow("no picture") << 0.5 << 0.5 << false;
        QTest::newRow("no reading") << qQNaN() << 0.0 << false;
    }
    void subtitlesSizedToASmallPicture()
    {
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(bool, followsPicture);
        QCOMPARE(subtitlesFollowPicture(top, bottom), followsPicture);
    }

    // The engine draws the subtitles within the picture, and lifts them while
    // the controls show.
    void subtitleClearanceReachesTheEngine()
    {
        m_backend->configureSubtitleStyle(0, 400, 0xFF000000, 0xFFFFFFFF, 24, 0.04);
        QTRY_COMPARE(engine("sub-pos").toInt(), 96);
        QCOMPARE(engine("sub-use-margins").toBool(), false);
        m_backend->setSubtitleClearance(0.2);
        QTRY_COMPARE(engine("sub-pos").toInt(), 76);
        m_backend->setSubtitleClearance(0);
        QTRY_COMPARE(engine("sub-pos").toInt(), 96);
    }

    // The engine runs on a thread of its own: opening, seeking and switching
    // tracks make libmpv calls there and none on this (the UI) thread, where
    // the check would abort the process.
    void engineCallsStayOffTheUiThread()
    {
        MediaOpenRequest r = request(0);
        r.externalSubtitles = {ExternalSubtitle{.url = subtitleUrl(), .index = 4}};
        const quint64 before = MpvCore::engineCallCount();
        QVERIFY(openAndWait(r));
        QVERIFY(m_backend->core()->engineThread() != QThread::currentThread());
        QVERIFY(m_backend->core()->engineThread()->isRunning());
        QSignalSpy seeks(m_backend.get(), &PlayerBackend::seekFinished);
        m_backend->seek(3000);
        QTRY_COMPARE_WITH_TIMEOUT(seeks.size(), 1, 20000);
        QCOMPARE(seeks.first().at(0).toString(), QString());
        m_backend->setAudioTrack(2);
        m_backend->setSubtitleTrack(4);
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->activeSubtitleServerIndex(), std::optional<int>(4), 20000);
        QVERIFY(MpvCore::engineCallCount() > before + 10);
    }

    // The check itself: a libmpv call from the UI thread ends the process
    // with the call named (run in a child process of this program).
    void uiThreadCallAborts()
    {
        if (qEnvironmentVariableIsSet("TARVO_ENGINE_THREAD_PROBE")) {
            MpvCore::checkEngineThread("mpv_get_property");
            QFAIL("the check let a call on the UI thread through");
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARVO_ENGINE_THREAD_PROBE"), QStringLiteral("1"));
        // The abort is expected: without this the child's test library starts
        // a debugger to print its stacks (about 6 s of processor time).
        environment.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("TestMpvBackend"), QStringLiteral("uiThreadCallAborts")});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        const QByteArray output = child.readAllStandardError() + child.readAllStandardOutput();
        QVERIFY2(output.contains("mpv_get_property made on the UI thread"), output.constData());
    }

    // How far the engine has read ahead reaches the player state's buffered
    // position; a seek is answered once the engine is there.
    void buffersAheadAndAnswersSeeks()
    {
        QSignalSpy buffered(m_backend.get(), &PlayerBackend::bufferedPositionChanged);
        QVERIFY(openAndWait(request(0)));
        QTRY_VERIFY_WITH_TIMEOUT(!buffered.isEmpty() && buffered.last().at(0).toLongLong() > m_backend->positionMs(), 20000);
        QVERIFY(buffered.last().at(0).toLongLong() <= m_backend->durationMs() + 100);

        QSignalSpy seeks(m_backend.get(), &PlayerBackend::seekFinished);
        m_backend->seek(1000);
        m_backend->seek(4000); // folded into the first: one answer
        QTRY_COMPARE_WITH_TIMEOUT(seeks.size(), 1, 20000);
        QCOMPARE(seeks.first().at(0).toString(), QString());
        QVERIFY(qAbs(m_backend->positionMs() - 4000) < 600);
        QCOMPARE(m_backend->seekCommandsSent(), 2);

        // A seek given up: stopped while it runs, and nothing open.
        m_backend->seek(2000);
        m_backend->stop();
        QCOMPARE(seeks.size(), 2);
        QVERIFY(!seeks.last().at(0).toString().isEmpty());
        m_backend->seek(1000);
        QCOMPARE(seeks.size(), 3);
        QVERIFY(!seeks.last().at(0).toString().isEmpty());
    }

    // Only http and https addresses and the app's own downloads are opened:
    // anything else fails with the catalogue's sentence, without the engine
    // being asked, and the backend stays ready.
    void opensOnlyTheWebAndDownloads_data()
    {
        QTest::addColumn<QString>("address"); // "{clip}" the served clip outside the downloads
        QTest::addColumn<bool>("opens");
        QTest::newRow("a download by path") << "{downloads}/film.mkv" << true;
        QTest::newRow("a download by file URL") << "file://{downloads}/film.mkv" << true;
        QTest::newRow("a file outside the downloads") << "{clip}" << false;
        QTest::newRow("dots out of the downloads") << "{downloads}/../media/{movie}.mkv" << false;
        QTest::newRow("a link out of the downloads") << "{downloads}/link.mkv" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1:9/film.mkv" << false;
        QTest::newRow("an engine protocol") << "av://lavfi:testsrc" << false;
        QTest::newRow("memory") << "memory://#EXTM3U" << false;
        QTest::newRow("edl") << "edl://{clip},0,1" << false;
        QTest::newRow("a relative path") << "film.mkv" << false;
        QTest::newRow("http without a host") << "http:///film.mkv" << false;
    }

    void opensOnlyTheWebAndDownloads()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        address.replace(QStringLiteral("{downloads}"), downloads())
            .replace(QStringLiteral("{clip}"), clipPath())
            .replace(QStringLiteral("{movie}"), m_movies[0]);
        MediaOpenRequest r;
        r.url = address;
        if (opens) {
            QVERIFY(openAndWait(r));
            QVERIFY(m_backend->isPlaying());
            return;
        }
        QSignalSpy failed(m_backend.get(), &PlayerBackend::failed);
        QSignalSpy loaded(m_backend.get(), &PlayerBackend::loaded);
        m_backend->open(r);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toString(), currentAppLocalizations().mediaSourceRefused());
        QCOMPARE(engine("playlist-count").toInt(), 0);
        QCOMPARE(loaded.size(), 0);
        verifyReadyForNextOpen();
    }

    // The stream's headers go to every address of the item: a subtitle file
    // on another origin is left out while the request carries credentials,
    // and one that is not http, https or a download is never opened.
    void subtitlesStayWithTheStreamsOrigin()
    {
        const QString foreign = QString(subtitleUrl()).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        MediaOpenRequest r = request(0);
        r.headers.insert(QStringLiteral("Authorization"), kAuthorization);
        r.externalSubtitles = {ExternalSubtitle{.url = foreign, .index = 4},
                               ExternalSubtitle{.url = QUrl::fromLocalFile(clipPath()).toString(), .index = 5},
                               ExternalSubtitle{.url = subtitleUrl(), .index = 6}};
        m_server->http().clearRequests();
        QVERIFY(openAndWait(r));
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend->embeddedCaptionTracks().isEmpty(), 10000);
        int subtitleRequests = 0;
        for (const FakeRequest &request : m_server->http().requests()) {
            if (request.path.startsWith(QLatin1String("/subs/"))) {
                ++subtitleRequests;
                QCOMPARE(request.header("Authorization"), kAuthorization.toUtf8());
            }
        }
        QCOMPARE(subtitleRequests, 1); // the same-origin one only
        m_backend->setSubtitleTrack(6);
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->activeSubtitleServerIndex(), std::optional<int>(6), 10000);

        // Without credentials the other origin gets its request.
        r.headers.clear();
        r.externalSubtitles = {ExternalSubtitle{.url = foreign, .index = 4}};
        QVERIFY(openAndWait(r));
        m_backend->setSubtitleTrack(4);
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->activeSubtitleServerIndex(), std::optional<int>(4), 10000);
    }

    // The server's stream or subtitle address answers with a redirect to
    // another origin: the credentials never reach it (the stream fails to
    // open, the subtitle is not loaded), and without credentials the
    // redirect is followed.
    void redirectElsewhereKeepsTheToken()
    {
        FakeHttpServer elsewhere;
        QVERIFY(elsewhere.listen());
        const QString clip = clipPath();
        const qint64 size = QFileInfo(clip).size();
        elsewhere.route("GET", QStringLiteral("/clip.mkv"),
                        [clip, size](const FakeRequest &) { return FakeResponse::file(clip, 0, size, 200, "video/x-matroska"); });
        const QByteArray target = elsewhere.origin().toUtf8() + "/clip.mkv";
        m_server->http().route("GET", QStringLiteral("/moved/{name}"),
                               [target](const FakeRequest &) { return FakeResponse::redirect(302, target); });
        MediaOpenRequest r;
        r.url = m_server->baseUrl() + QStringLiteral("/moved/film.mkv");
        r.headers.insert(QStringLiteral("Authorization"), kAuthorization);
        QSignalSpy failed(m_backend.get(), &PlayerBackend::failed);
        QSignalSpy loaded(m_backend.get(), &PlayerBackend::loaded);
        m_backend->open(r);
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 20000);
        QCOMPARE(loaded.size(), 0);
        QVERIFY(!m_server->http().requestsTo(QStringLiteral("/moved/{name}")).isEmpty());
        for (const FakeRequest &request : elsewhere.requests()) {
            QVERIFY(request.header("Authorization").isEmpty());
            QVERIFY(!request.target.contains("tok-123"));
        }
        verifyReadyForNextOpen();

        // A subtitle file of the server's that moved elsewhere.
        const QByteArray subtitles = subtitleText("moved line", 5);
        elsewhere.route("GET", QStringLiteral("/sub.srt"),
                        [subtitles](const FakeRequest &) { return FakeResponse::text(subtitles, 200, "text/plain"); });
        const QByteArray subtitleTarget = elsewhere.origin().toUtf8() + "/sub.srt";
        m_server->http().route("GET", QStringLiteral("/moved-subs/{name}"),
                               [subtitleTarget](const FakeRequest &) { return FakeResponse::redirect(302, subtitleTarget); });
        MediaOpenRequest withSubtitle = request(0);
        withSubtitle.headers.insert(QStringLiteral("Authorization"), kAuthorization);
        withSubtitle.externalSubtitles = {
            ExternalSubtitle{.url = m_server->baseUrl() + QStringLiteral("/moved-subs/x.srt"), .index = 6}};
        QVERIFY(openAndWait(withSubtitle));
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->http().requestsTo(QStringLiteral("/moved-subs/{name}")).isEmpty(), 10000);
        for (const FakeRequest &request : elsewhere.requests())
            QVERIFY(request.header("Authorization").isEmpty());

        r.headers.clear();
        QVERIFY(openAndWait(r));
        QVERIFY(!elsewhere.requests().isEmpty());
    }

    // A playlist from the server names a local file and another protocol:
    // the engine opens neither, and the open fails instead of playing them.
    void serverPlaylistCannotNameOtherProtocols()
    {
        MediaOpenRequest r;
        r.url = m_server->baseUrl() + QStringLiteral("/lists/film.m3u");
        QSignalSpy failed(m_backend.get(), &PlayerBackend::failed);
        QSignalSpy loaded(m_backend.get(), &PlayerBackend::loaded);
        m_backend->open(r);
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 20000);
        QCOMPARE(loaded.size(), 0);
        verifyReadyForNextOpen();
    }

    // The first open loads libmpv and reads the viewer's mpv.conf on a
    // worker and goes on once the engine exists, with the file's allowed
    // lines applied.
    void firstOpenMakesTheEngineOffTheUiThread()
    {
        QTemporaryDir dir;
        QFile conf(dir.filePath(QStringLiteral("mpv.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("volume-max=150\nscript=/tmp/evil.lua\n");
        conf.close();
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        awaitTask(preferences->set(UserPreferences::customMpvConfEnabled, true));
        awaitTask(preferences->set(UserPreferences::customMpvConfPath, conf.fileName()));
        m_backend = std::make_unique<MpvPlayerBackend>(preferences, headless(downloads()));

        // Stopped at once (before the engine was made, or just after): nothing loads.
        QSignalSpy loaded(m_backend.get(), &PlayerBackend::loaded);
        m_backend->open(request(0));
        m_backend->stop();
        QTRY_VERIFY_WITH_TIMEOUT(m_backend->hasEngine(), 20000);
        QCOMPARE(engine("idle-active").toBool(), true);
        QCOMPARE(loaded.count(), 0);

        QVERIFY(openAndWait(request(0)));
        QCOMPARE(engine("volume-max").toDouble(), 150.0);
    }

    // The picture's transfer and the native HDR output setting decide the
    // HDR status; without a native HDR window it never becomes active. A
    // display switch switches the video output off and on again, and the
    // picture plays on. The setting also tells the engine to hand the
    // picture's colours to the display, and follows its changes at once.
    void hdrFollowsThePicture()
    {
        BackendPreferences settings;
        awaitTask(settings.preferences->set(UserPreferences::nativeHdrOutput, true));
        m_backend = std::make_unique<MpvPlayerBackend>(settings.preferences, headless(downloads()));
        const QStringList episodes = m_server->itemIds(QStringLiteral("Episode"));
        QVERIFY(!episodes.isEmpty());
        const QString media = m_dir.filePath(QStringLiteral("media"));
        // Long enough to still play after the opening and the renegotiation
        // on a loaded machine.
        if (!makePqClip(media + QLatin1Char('/') + episodes.first() + QStringLiteral(".mkv"), 30))
            QSKIP("ffmpeg cannot make a 10-bit H.264 clip here");
        QVERIFY(openAndWait(request(0)));
        QCOMPARE(m_backend->hdrOutputStatus(), HdrOutputStatus::contentIsSdr);

        QSignalSpy status(m_backend.get(), &MpvPlayerBackend::hdrOutputStatusChanged);
        MediaOpenRequest pq;
        pq.url = m_server->baseUrl() + QStringLiteral("/Videos/") + episodes.first() + QStringLiteral("/stream?static=true");
        QVERIFY(openAndWait(pq));
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->hdrOutputStatus(), HdrOutputStatus::displayNotInHdrMode, 20000);
        QCOMPARE(m_backend->isCurrentOutputHdr(), std::nullopt);
        QCOMPARE(engine("target-colorspace-hint").toBool(), true);

        // Turned off while the picture plays, and on again.
        awaitTask(settings.preferences->set(UserPreferences::nativeHdrOutput, false));
        QCOMPARE(m_backend->hdrOutputStatus(), HdrOutputStatus::disabledByPreference);
        QTRY_COMPARE_WITH_TIMEOUT(engine("target-colorspace-hint").toBool(), false, 10000);
        m_backend->refreshNativeHdrForDisplayState();
        QVERIFY(!m_backend->hdrOutput().renegotiationPending());
        awaitTask(settings.preferences->set(UserPreferences::nativeHdrOutput, true));
        QCOMPARE(m_backend->hdrOutputStatus(), HdrOutputStatus::displayNotInHdrMode);
        QTRY_COMPARE_WITH_TIMEOUT(engine("target-colorspace-hint").toBool(), true, 10000);

        QSignalSpy renegotiating(m_backend.get(), &MpvPlayerBackend::renegotiatingChanged);
        // A clip without sound has no stream while its picture is off: the
        // engine reports an end meanwhile, which must not end the item.
        QSignalSpy ended(m_backend.get(), &MpvPlayerBackend::ended);
        QObject screen;
        m_backend->ensureNativeHdrForPresenter(&screen);
        m_backend->refreshNativeHdrForDisplayState();
        QTRY_COMPARE_WITH_TIMEOUT(renegotiating.count(), 2, 10000);
        QVERIFY(!m_backend->isRenegotiating());
        QCOMPARE(engine("vid").toInt(), 1);
        const qint64 at = m_backend->positionMs();
        QTRY_VERIFY2_WITH_TIMEOUT(m_backend->positionMs() > at + 200,
                                  qPrintable(QStringLiteral("at %1, now %2, paused %3")
                                                 .arg(at)
                                                 .arg(m_backend->positionMs())
                                                 .arg(engine("pause").toString())),
                                  20000);
        QCOMPARE(ended.count(), 0);

        // Released, a pending renegotiation is dropped.
        m_backend->refreshNativeHdrForDisplayState();
        m_backend->releaseNativeHdrPresenter(&screen);
        QCOMPARE(m_backend->hdrOutput().presenter(), nullptr);
        QVERIFY(!m_backend->hdrOutput().renegotiationPending());

        QVERIFY(openAndWait(request(0)));
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->hdrOutputStatus(), HdrOutputStatus::contentIsSdr, 20000);
        QVERIFY(status.count() >= 2);
        // SDR content reads as such whatever the setting says.
        awaitTask(settings.preferences->set(UserPreferences::nativeHdrOutput, false));
        QCOMPARE(m_backend->hdrOutputStatus(), HdrOutputStatus::contentIsSdr);
    }

    // What a detector's reading of a 320x240 picture crops: bars alike on
    // both sides only, and never most of the picture.
    void cropFromAReading_data()
    {
        QTest::addColumn<QVariantMap>("reading");
        QTest::addColumn<QRect>("crop"); // empty: none
        const auto reading = [](int w, int h, int x, int y) {
            return QVariantMap{{QStringLiteral("lavfi.cropdetect.w"), QString::number(w)},
                               {QStringLiteral("lavfi.cropdetect.h"), QString::number(h)},
                               {QStringLiteral("lavfi.cropdetect.x"), QString::number(x)},
                               {QStringLiteral("lavfi.cropdetect.y"), QString::number(y)}};
        };
        QTest::newRow("letterbox") << reading(320, 136, 0, 52) << QRect(0, 52, 320, 136);
        QTest::newRow("bars two lines apart") << reading(320, 136, 0, 50) << QRect(0, 50, 320, 136);
        QTest::newRow("whole picture") << reading(320, 240, 0, 0) << QRect();
        QTest::newRow("dark left edge only") << reading(294, 240, 26, 0) << QRect();
        QTest::newRow("dark left edge, letterbox") << reading(294, 136, 26, 52) << QRect(0, 52, 320, 136);
        QTest::newRow("a dark scene") << reading(100, 80, 110, 80) << QRect();
        QTest::newRow("past the picture") << reading(320, 200, 0, 52) << QRect();
        QTest::newRow("nothing seen") << QVariantMap() << QRect();
        QTest::newRow("not numbers") << QVariantMap{{QStringLiteral("lavfi.cropdetect.w"), QStringLiteral("wide")}} << QRect();
    }
    void cropFromAReading()
    {
        QFETCH(QVariantMap, reading);
        QFETCH(QRect, crop);
        const std::optional<engine_filters::CropBox> box = engine_filters::cropFromReading(reading, 320, 240);
        QCOMPARE(box.has_value(), !crop.isEmpty());
        if (box)
            QCOMPARE(QRect(box->x, box->y, box->width, box->height), crop);
    }

    // With the setting on, the bars encoded around a picture are found once
    // it runs and cropped off, and what is left fills the view; a picture
    // without bars keeps its whole frame fitted, as every picture does with
    // the setting off. The next file starts without the last one's crop or
    // fill.
    void cropsTheBlackBars_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QSize>("picture"); // in the middle of a 320x240 frame
        QTest::addColumn<QSize>("shown");
        QTest::newRow("letterbox") << true << QSize(320, 136) << QSize(320, 136);
        QTest::newRow("pillarbox") << true << QSize(240, 240) << QSize(240, 240);
        QTest::newRow("window box") << true << QSize(240, 180) << QSize(240, 180);
        QTest::newRow("no bars") << true << QSize(320, 240) << QSize(320, 240);
        QTest::newRow("letterbox, setting off") << false << QSize(320, 136) << QSize(320, 240);
    }
    void cropsTheBlackBars()
    {
        QFETCH(bool, on);
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        const QStringList episodes = m_server->itemIds(QStringLiteral("Episode"));
        QVERIFY(episodes.size() >= 2);
        const QString media = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(makeBarsClip(media + QLatin1Char('/') + episodes[1] + QStringLiteral(".mkv"), 20, picture.width(),
                             picture.height()));
        BackendPreferences settings;
        awaitTask(settings.preferences->set(UserPreferences::cropBlackBars, on));
        m_backend = std::make_unique<MpvPlayerBackend>(settings.preferences, headless());
        MediaOpenRequest bars;
        bars.url = m_server->baseUrl() + QStringLiteral("/Videos/") + episodes[1] + QStringLiteral("/stream?static=true");
        const auto labels = [this] {
            QStringList out;
            for (const QVariant &f : engine("vf").toList())
                out << f.toMap().value(QStringLiteral("label")).toString();
            return out;
        };
        const auto shownSize = [this] {
            return QSize(engine("video-out-params/w").toInt(), engine("video-out-params/h").toInt());
        };
        QVERIFY(openAndWait(bars));
        QCOMPARE(labels().contains(QStringLiteral("bardetect")), on);
        QTRY_VERIFY_WITH_TIMEOUT(!labels().contains(QStringLiteral("bardetect")), 20000);
        QCOMPARE(labels().contains(QStringLiteral("barcrop")), shown != QSize(320, 240));
        QTRY_COMPARE_WITH_TIMEOUT(shownSize(), shown, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(engine("panscan").toDouble(), shown != QSize(320, 240) ? 1.0 : 0.0, 10000);

        awaitTask(settings.preferences->set(UserPreferences::cropBlackBars, false));
        QVERIFY(openAndWait(bars));
        QVERIFY(labels().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shownSize(), QSize(320, 240), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(engine("panscan").toDouble(), 0.0, 10000);
    }
};

TARVO_TEST_GUILESS_MAIN(TestMpvBackend)
#include "test_mpv_backend.moc"
