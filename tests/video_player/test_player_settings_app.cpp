// The playback settings in the whole application as main composes it,
// against the loopback fake server streaming ffmpeg clips through libmpv
// under Xvfb: each setting, stored before a remote "Play" command opens
// "/player/video", reaches the engine (night mode's compressor among the
// sound's filters, the black bars of a letterboxed picture cropped off, the
// HDR picture's colours handed to the display and the output's state), a
// video start delay holds the stream back behind the loading overlay, and
// night mode switched on by keys in the audio settings plays with the next
// film. One application per process: the test functions run in order on it.
#include "app/tarvo_application.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/playback/player_loading_state.h"
#include "ui/screens/playback/video_player_state.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/settings_keys.h"
#include "../player/engine_reads.h"
#include "await_task.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// What a row reads back from the engine.
enum class EngineProbe { nightMode, crop, hdr };

} // namespace

Q_DECLARE_METATYPE(EngineProbe)

class TestPlayerSettingsApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QString m_soundFilm;  // a picture with sound
    QString m_barsFilm;   // a 320x136 picture between black bars in a 320x240 frame
    QString m_hdrFilm;    // a PQ picture

    AppRouter &router() { return m_app->navigation().router(); }
    PlaybackManager &manager() { return *m_app->registry().get<PlaybackManager>(); }
    UserPreferences &preferences() { return *m_app->registry().get<UserPreferences>(); }
    MpvPlayerBackend *engineBackend() { return dynamic_cast<MpvPlayerBackend *>(manager().backend()); }
    QVariant engine(const char *name)
    {
        MpvPlayerBackend *mpv = engineBackend();
        return mpv ? engineProperty(mpv->core(), QString::fromLatin1(name)) : QVariant();
    }
    QStringList filterLabels(const char *chain)
    {
        QStringList out;
        for (const QVariant &f : engine(chain).toList())
            out << f.toMap().value(QStringLiteral("label")).toString();
        return out;
    }
    // The setting a row turns on or off.
    void setSetting(EngineProbe probe, bool on)
    {
        UserPreferences &p = preferences();
        if (probe == EngineProbe::nightMode)
            awaitTask(p.set(UserPreferences::audioNightMode, on));
        else if (probe == EngineProbe::crop)
            awaitTask(p.set(UserPreferences::cropBlackBars, on));
        else
            awaitTask(p.set(UserPreferences::nativeHdrOutput, on));
    }
    QString filmFor(EngineProbe probe) const
    {
        return probe == EngineProbe::crop ? m_barsFilm : probe == EngineProbe::hdr ? m_hdrFilm : m_soundFilm;
    }
    void play(const QString &id)
    {
        const nlohmann::json message{{"MessageType", "Play"},
                                     {"Data", {{"ItemIds", {id.toStdString()}}, {"PlayCommand", "PlayNow"}}}};
        m_socket->broadcast(QString::fromStdString(message.dump()));
    }
    // Plays the film until its picture runs.
    void playUntilRunning(const QString &id)
    {
        play(id);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying() && manager().state().positionMs() > 300, 30000);
        QCOMPARE(manager().currentItem()->id(), id);
    }
    void leavePlayer()
    {
        pressKey(m_window, Qt::Key_MediaStop);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!manager().state().isPlaying(), 10000);
    }
    // The rows near the window's top and bottom edges show the picture, not
    // black bars.
    static bool edgeRowsLit(const QImage &frame)
    {
        const auto litRow = [&frame](int y) {
            int lit = 0;
            int all = 0;
            for (int x = frame.width() / 4; x < frame.width() * 3 / 4; x += 4, ++all)
                lit += qGray(frame.pixel(x, y)) > 40 ? 1 : 0;
            return all > 0 && lit * 2 > all;
        };
        return litRow(frame.height() / 20) && litRow(frame.height() * 19 / 20);
    }
    qsizetype infoRequests() const { return m_server->http().requestsTo(QStringLiteral("/Items/{itemId}/PlaybackInfo")).size(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        const QStringList films = freshFilms(*m_server);
        QVERIFY(films.size() >= 3);
        m_soundFilm = films[0];
        m_barsFilm = films[1];
        m_hdrFilm = films[2];
        // Long enough to play on through the checks on a loaded machine.
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_soundFilm + QStringLiteral(".mp4"), 320, 180, 90));
        QVERIFY(makeBarsClip(media + QLatin1Char('/') + m_barsFilm + QStringLiteral(".mkv"), 90));
        if (!makePqClip(media + QLatin1Char('/') + m_hdrFilm + QStringLiteral(".mkv"), 90))
            QSKIP("ffmpeg cannot make a 10-bit H.264 clip here");
        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void settingsReachTheEngine_data()
    {
        QTest::addColumn<EngineProbe>("probe");
        QTest::addColumn<bool>("on");
        QTest::newRow("night mode on") << EngineProbe::nightMode << true;
        QTest::newRow("night mode off") << EngineProbe::nightMode << false;
        QTest::newRow("crop black bars on") << EngineProbe::crop << true;
        QTest::newRow("crop black bars off") << EngineProbe::crop << false;
        QTest::newRow("native HDR output on") << EngineProbe::hdr << true;
        QTest::newRow("native HDR output off") << EngineProbe::hdr << false;
    }
    void settingsReachTheEngine()
    {
        QFETCH(EngineProbe, probe);
        QFETCH(bool, on);
        setSetting(probe, on);
        playUntilRunning(filmFor(probe));
        switch (probe) {
        case EngineProbe::nightMode:
            QCOMPARE(filterLabels("af").contains(QStringLiteral("nightmode")), on);
            break;
        case EngineProbe::crop:
            // Found once the picture ran a while, then cut off; what is left
            // fills the view, so the window's top and bottom show the
            // picture, where they show the bars without the setting.
            QTRY_VERIFY_WITH_TIMEOUT(!filterLabels("vf").contains(QStringLiteral("bardetect")), 20000);
            QCOMPARE(filterLabels("vf").contains(QStringLiteral("barcrop")), on);
            QTRY_COMPARE_WITH_TIMEOUT(engine("video-out-params/h").toInt(), on ? 136 : 240, 10000);
            QCOMPARE(engine("video-out-params/w").toInt(), 320);
            QTRY_VERIFY_WITH_TIMEOUT(edgeRowsLit(m_window->grabWindow()) == on, 10000);
            saveShot(m_window, m_layout, on ? QStringLiteral("bars-cropped") : QStringLiteral("bars-kept"));
            break;
        case EngineProbe::hdr:
            QTRY_COMPARE_WITH_TIMEOUT(engineBackend()->hdrOutputStatus(),
                                      on ? HdrOutputStatus::displayNotInHdrMode : HdrOutputStatus::disabledByPreference,
                                      20000);
            QCOMPARE(engine("target-colorspace-hint").toBool(), on);
            break;
        }
        leavePlayer();
        setSetting(probe, false);
    }

    // The stream is asked for no sooner than the delay after the command,
    // while the loading overlay shows; without a delay the start is as before.
    void startDelayHoldsTheStream_data()
    {
        QTest::addColumn<qint64>("delayMs");
        QTest::newRow("no delay") << qint64(0);
        QTest::newRow("1.5 s") << qint64(1500);
    }
    void startDelayHoldsTheStream()
    {
        QFETCH(qint64, delayMs);
        awaitTask(preferences().set(UserPreferences::videoStartDelay, delayMs));
        const qsizetype before = infoRequests();
        QElapsedTimer sinceCommand;
        sinceCommand.start();
        play(m_soundFilm);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY(playerStateIn(m_window));
        VideoPlayerState *state = playerStateIn(m_window);
        if (delayMs > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(state->loading()->bringupVisible(), 10000);
            QCOMPARE(infoRequests(), before);
        }
        QTRY_VERIFY_WITH_TIMEOUT(infoRequests() > before, 20000);
        QVERIFY2(sinceCommand.elapsed() >= delayMs, qPrintable(QString::number(sinceCommand.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying(), 30000);
        leavePlayer();
        awaitTask(preferences().set(UserPreferences::videoStartDelay, qint64(0)));
    }

    // Night mode switched on by keys in the audio settings: the next film
    // plays through the compressor.
    void nightModeByKeys()
    {
        QVERIFY(!preferences().get(UserPreferences::audioNightMode));
        SettingsKeys keys(*m_app, m_window, m_layout);
        QVERIFY2(keys.openFromPlayback(QStringLiteral("audioEntry")), qPrintable(keys.focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(keys.named(QStringLiteral("nightModeTile")), 10000);
        QVERIFY2(keys.pressDownUntil(QStringLiteral("nightModeTile"), 4), qPrintable(keys.focusedName()));
        keys.press(Qt::Key_Return);
        QTRY_VERIFY(preferences().get(UserPreferences::audioNightMode));
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE(router().path(), QStringLiteral("/home"));
        playUntilRunning(m_soundFilm);
        QVERIFY(filterLabels("af").contains(QStringLiteral("nightmode")));
        leavePlayer();
    }
};

TARVO_TEST_MAIN(TestPlayerSettingsApp)
#include "test_player_settings_app.moc"
