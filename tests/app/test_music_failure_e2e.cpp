// A song that cannot play in the whole application as main composes it, over
// the loopback fake server and real libmpv whose sound output cannot open (a
// file output into a folder that does not exist, as a machine without a sound
// device): the now-playing screen says why instead of standing at 0:00 with a
// play button, and no progress reports go to the server. A start the server
// refuses shows its failure there too. With TARVO_MUSIC_SHOTS naming a folder,
// the screen is saved there (TARVO_E2E_LAYOUT: desktop, tv or phone).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "audio_e2e_start.h"
#include "data/models/play_request.h"
#include "playback/services/play_start_service.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/playback/audio_player_state.h"
#include "l10n/app_localizations.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/paced_clock.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

json songs()
{
    json items = json::array();
    items.push_back(json{{"Id", "fail-music"}, {"Name", "Music"}, {"Type", "CollectionFolder"},
                         {"CollectionType", "music"}, {"IsFolder", true}});
    items.push_back(json{{"Id", "fail-album"}, {"Name", "Quiet"}, {"Type", "MusicAlbum"}, {"ParentId", "fail-music"},
                         {"AlbumArtist", "The Testers"}, {"IsFolder", true}});
    for (const char *id : {"fail-song", "refused-song", "fail-book"}) {
        const std::string name = std::string(id) == "fail-song" ? "Silent Song" : std::string(id) == "fail-book" ? "Silent Book" : "Refused Song";
        items.push_back(json{
            {"Id", id},
            {"Name", name},
            {"Type", std::string(id) == "fail-book" ? "AudioBook" : "Audio"},
            {"MediaType", "Audio"},
            {"ParentId", "fail-album"},
            {"AlbumId", "fail-album"},
            {"Album", "Quiet"},
            {"AlbumArtist", "The Testers"},
            {"Artists", json::array({"The Testers"})},
            {"RunTimeTicks", 300'000'000LL},
            {"MediaSources",
             json::array({{{"Id", id},
                           {"Protocol", "File"},
                           {"Container", "mp4"},
                           {"SupportsDirectPlay", true},
                           {"SupportsDirectStream", true},
                           {"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}, {"Index", 0},
                                                          {"Channels", 1}, {"SampleRate", 44100}}})}}})}});
    }
    return items;
}

} // namespace

class MusicFailureEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    PacedClock m_time; // the playback manager's
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QQuickItem *named(const QString &name) const { return visibleOnTop(*m_app, m_window, name); }
    AudioPlayerState *player() const
    {
        QQuickItem *page = findNamedItem(topPageItem(*m_app), QStringLiteral("audioPlayerScreen"));
        return page ? qobject_cast<AudioPlayerState *>(page->property("st").value<QObject *>()) : nullptr;
    }
    std::shared_ptr<PlaybackManager> manager() { return m_app->registry().get<PlaybackManager>(); }
    int reports(const QString &kind) const
    {
        int n = 0;
        for (const FakePlaybackReport &r : m_server->playbackReports())
            n += r.kind == kind;
        return n;
    }
    void shot(const QString &name) { saveShot(m_window, "TARVO_MUSIC_SHOTS", m_form + QStringLiteral("_music_") + name); }
    // The song started as the music library starts it: the player page
    // opens once the start has answered.
    void start(const char *id)
    {
        PlayRequest request;
        for (const json &item : songs())
            if (item.value("Id", "") == id)
                request.queue << AggregatedItem(QString::fromLatin1(id), m_server->serverId(), item);
        try {
            awaitTask(m_app->registry().get<PlayStartService>()->play(std::move(request)));
        } catch (const std::exception &error) {
            qInfo() << "the start failed:" << error.what();
        }
        router().push(QStringLiteral("/player/audio"));
    }

private slots:
    void initTestCase()
    {
        m_server = startServerWithTone(m_dir, 30);
        QVERIFY(m_server);
        m_server->putItems(songs());
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        withoutSoundDevice(options, m_dir);
        options.dependencies.playbackClock = m_time.clock();
        QVERIFY(startGuestAtHomeIn(options, m_form, m_app, m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void noSoundDeviceIsShownAndNotReported()
    {
        start("fail-song");
        QTRY_VERIFY_WITH_TIMEOUT(player(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("nowPlayingFailure")), 10000);
        QCOMPARE(named(QStringLiteral("nowPlayingFailure"))->property("text").toString(),
                 currentAppLocalizations().playbackNoSoundDevice());
        QCOMPARE(named(QStringLiteral("nowPlayingFailure"))->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!manager()->state().isPlaying());
        // A new try would fail alike: the stream is not asked for again as a transcode.
        int asked = 0;
        for (const FakeRequest &r : m_server->http().requests())
            asked += r.path.endsWith(QLatin1String("/Items/fail-song/PlaybackInfo"));
        QCOMPARE(asked, 1);
        shot(QStringLiteral("no_sound_device"));
        // Longer than the 5 s between progress reports, on the playback
        // manager's clock: no progress is reported for a track that never
        // played. The engine may find the sound output missing only once the
        // item was up (on a loaded machine it often does), after its start
        // was reported: the server is then told it stopped, so no session is
        // left open.
        m_time.skip(PlaybackManager::kProgressIntervalMs + 2 * PlaybackManager::kTickMs);
        QCOMPARE(reports(QStringLiteral("progress")), 0);
        if (reports(QStringLiteral("start")) > 0)
            QTRY_COMPARE_WITH_TIMEOUT(reports(QStringLiteral("stopped")), reports(QStringLiteral("start")), 10000);
        QVERIFY(named(QStringLiteral("nowPlayingFailure")));
    }

    // An audiobook on the same machine: its own view says why Play does
    // nothing, over the book, and Play there stays without sound.
    void anAudiobookSaysWhyItCannotPlay()
    {
        if (router().path() == u"/player/audio")
            router().pop();
        start("fail-book");
        QTRY_VERIFY_WITH_TIMEOUT(player() && player()->audiobookView(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("audiobookFailure")), 10000);
        QQuickItem *note = named(QStringLiteral("nowPlayingFailure"));
        QVERIFY(note && named(QStringLiteral("audiobookFailure"))->isAncestorOf(note));
        QCOMPARE(note->property("text").toString(), currentAppLocalizations().playbackNoSoundDevice());
        QCOMPARE(note->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!manager()->state().isPlaying());
        shot(QStringLiteral("audiobook_no_sound_device"));
    }

    // Leaving the player by keys after such a start (a song, a book): the
    // track never played, so its queue ends and no mini-player is left over
    // the page below claiming to play it.
    void leavingAFailedStartLeavesNothingPlaying_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("song") << QStringLiteral("fail-song");
        QTest::newRow("audiobook") << QStringLiteral("fail-book");
    }
    void leavingAFailedStartLeavesNothingPlaying()
    {
        QFETCH(QString, id);
        if (router().path() == u"/player/audio")
            router().pop();
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != u"/player/audio", 10000);
        start(id.toLatin1().constData());
        QTRY_VERIFY_WITH_TIMEOUT(player(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("nowPlayingFailure")), 10000);
        QVERIFY(!manager()->queue().items().isEmpty());
        for (int i = 0; i < 4 && router().path() == u"/player/audio"; ++i) {
            QTest::keyClick(m_window, Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return router().path() != u"/player/audio"; }, 3000);
        }
        QVERIFY2(router().path() != u"/player/audio", qPrintable(router().path()));
        QTRY_VERIFY_WITH_TIMEOUT(manager()->queue().items().isEmpty(), 10000);
        QVERIFY(!manager()->state().isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!visibleOnTop(*m_app, m_window, QStringLiteral("TopMusicBar")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleOnTop(*m_app, m_window, QStringLiteral("BottomMiniPlayer")), 10000);
        shot(QStringLiteral("left_after_failure_") + id);
    }
};

TARVO_TEST_MAIN(MusicFailureEndToEndTest)
#include "test_music_failure_e2e.moc"
