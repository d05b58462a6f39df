// Watching together in two applications as main composes them, in one
// process, against one loopback fake server whose socket sends each member
// the group's frames (FakeSyncPlayGroup): the first plays a film and makes a
// group of it, which plays once she is ready, and pauses it; the second,
// on its home screen, joins, and the group's queue
// opens its player, which draws the film paused at the group's position; a
// play key on one member starts both within 100 ms of each other; one Pause
// key sends exactly one request to the group and pauses both; after 120 s
// together without a key both still play. Each member's window shows the
// clip's bright picture (grabbed), also under a tooltip. Real libmpv under Xvfb. With
// TARVO_E2E_SHOTS naming a folder, the second member's player is saved there.

#include "app/tarvo_application.h"
#include "playback/syncplay/syncplay_manager.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include <server_core/device_info.h>

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "../syncplay/fake_syncplay_group.h"
#include "await_task.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// What libmpv and the backend say when a video starts without a surface.
QStringList g_noPicture;
QtMessageHandler g_previousHandler = nullptr;

void watchForNoPicture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("No render context set")) || text.contains(QLatin1String("did not start in time")))
        g_noPicture << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

struct GroupMember {
    QTemporaryDir dir;
    std::unique_ptr<TarvoApplication> app;
    QQuickWindow *window = nullptr;
    QString token;

    PlaybackManager &playback() const { return *app->registry().get<PlaybackManager>(); }
    SyncPlayManager &group() const { return *app->registry().get<SyncPlayManager>(); }
    QString path() const { return app->navigation().router().path(); }
    bool playing() const { return playback().state().isPlaying(); }
    qint64 positionMs() const { return playback().state().positionMs(); }
    void key(int k)
    {
        window->requestActivate();
        (void)QTest::qWaitForWindowActive(window, 5000);
        pressKey(window, k);
    }
};

} // namespace

class TestSyncPlayPlayerApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<FakeSyncPlayGroup> m_group;
    GroupMember m_ann;
    GroupMember m_bob;
    QString m_film;

    int posted(const QString &path) const
    {
        int n = 0;
        for (const auto &[at, body] : m_admin->syncPlayLog())
            n += at == path;
        return n;
    }
    // Starts the member's application, signed in by keys at home, with
    // SyncPlay switched on; its socket is the one opened last.
    bool start(GroupMember &member, int sockets)
    {
        member.app = makePlayerApplication(member.dir, QStringLiteral("desktop"), m_server->origin());
        member.window = openPlayerAppAtHome(*member.app, QStringLiteral("desktop"), *m_socket);
        if (!member.window || !QTest::qWaitFor([&] { return m_socket->connections().size() >= sockets; }, 20000))
            return false;
        member.token = m_socket->connections().at(sockets - 1).token;
        awaitTask(member.app->registry().get<UserPreferences>()->set(PreferenceDeclarations::syncPlayEnabled, true));
        m_group->addDevice(member.app->registry().get<DeviceInfo>()->deviceId, member.token,
                           QStringLiteral("member%1").arg(sockets));
        return true;
    }
    // The pointer rests on the middle of the member's window (the player's
    // play button, whose tooltip then shows).
    static void hoverCentre(GroupMember &member)
    {
        QTest::mouseMove(member.window, QPoint(member.window->width() / 2, member.window->height() / 2));
    }
    // The two players' positions apart, the middle of several readings.
    qint64 apartMs()
    {
        QList<qint64> apart;
        for (int i = 0; i < 9; ++i) {
            apart << std::abs(m_ann.positionMs() - m_bob.positionMs());
            QTest::qWait(50);
        }
        std::sort(apart.begin(), apart.end());
        return apart[apart.size() / 2];
    }

private slots:
    void initTestCase()
    {
        g_previousHandler = qInstallMessageHandler(watchForNoPicture);
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        QVERIFY(makeVideoClip(media + QStringLiteral("/default.mp4"), 320, 180, 180));
        m_admin = std::make_unique<FakeAdminServer>(*m_server);
        m_group = std::make_unique<FakeSyncPlayGroup>(*m_server, *m_admin, *m_socket);
        m_film = freshFilms(*m_server).value(0);
        QVERIFY(!m_film.isEmpty());
        QVERIFY(start(m_ann, 1));
        QVERIFY(start(m_bob, 2));
        QVERIFY(m_ann.token != m_bob.token);
    }

    void cleanupTestCase()
    {
        for (GroupMember *member : {&m_bob, &m_ann}) {
            if (member->app)
                member->app->shutdown();
            member->app.reset();
        }
        qInstallMessageHandler(g_previousHandler);
    }

    void watchTogether()
    {
#if defined(__SANITIZE_ADDRESS__)
        // Two whole applications playing in real time for over two minutes:
        // under the sanitizers on a loaded machine the players fell out of
        // step and the run passed QtTest's five minutes. It runs in the
        // normal builds.
        QSKIP("two playing applications in real time do not fit the sanitizers' build");
#endif
        // Ann plays the film (a play command on her socket only), pauses it
        // and makes a group of it.
        const nlohmann::json play{{"MessageType", "Play"},
                                  {"Data", {{"ItemIds", {m_film.toStdString()}}, {"PlayCommand", "PlayNow"}}}};
        QCOMPARE(m_socket->sendToToken(m_ann.token, QString::fromStdString(play.dump())), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_ann.path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.playing() && m_ann.positionMs() > 1000, 30000);
        awaitTask(m_ann.playback().pause());
        QTRY_VERIFY(!m_ann.playing());
        awaitTask(m_ann.group().createGroup(QStringLiteral("Night")));
        QVERIFY(m_ann.group().state().isInGroup);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.group().state().currentPlaylistItemId.has_value(), 10000);
        // A new queue plays once every member is ready; her pause then goes
        // to the group.
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.playing(), 20000);
        awaitTask(m_ann.playback().pause());
        QTRY_VERIFY_WITH_TIMEOUT(!m_ann.playing() && m_ann.group().state().groupState == SyncPlayGroupState::paused,
                                 20000);

        // Bob is at home when he joins: the group's queue opens his player,
        // which draws the film paused where the group stands.
        QCOMPARE(m_bob.path(), QStringLiteral("/home"));
        awaitTask(m_bob.group().joinGroup(m_group->groupId()));
        QTRY_COMPARE_WITH_TIMEOUT(m_bob.path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_bob.playback().currentResolution().has_value(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(m_bob.positionMs() - m_ann.positionMs()) < 1000, 20000);
        QVERIFY(!m_bob.playing());
        QVERIFY2(g_noPicture.isEmpty(), qPrintable(g_noPicture.join('\n')));
        // The paused frame shows, also with the pointer on the play button
        // and its tooltip's dark words above the picture.
        hoverCentre(m_bob);
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(m_bob.window), 20000);
        saveShot(m_bob.window, QStringLiteral("syncplay-member"), QStringLiteral("joined"));

        // A play key on Ann's player: both play, in step.
        const int unpausesBefore = posted(QStringLiteral("/SyncPlay/Unpause"));
        m_ann.key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.playing() && m_bob.playing(), 20000);
        QCOMPARE(posted(QStringLiteral("/SyncPlay/Unpause")), unpausesBefore + 1);
        // The players settle after their start (on a busy machine, two whole
        // applications drawing in software take their time).
        constexpr qint64 kInStepMs = 100;
        qint64 apart = apartMs();
        QTRY_VERIFY2_WITH_TIMEOUT((apart = apartMs()) < kInStepMs, qPrintable(QStringLiteral("%1 ms apart").arg(apart)), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(m_bob.window), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(m_ann.window), 20000);
        saveShot(m_bob.window, QStringLiteral("syncplay-member"), QStringLiteral("playing"));
        saveShot(m_ann.window, QStringLiteral("syncplay-creator"), QStringLiteral("playing"));

        // One Pause key: one request to the group, and both pause.
        const int pauses = posted(QStringLiteral("/SyncPlay/Pause"));
        const int unpauses = posted(QStringLiteral("/SyncPlay/Unpause"));
        m_bob.key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ann.playing() && !m_bob.playing(), 20000);
        // Long enough for an echo of the command to reach the server.
        QTest::qWait(2000);
        QCOMPARE(posted(QStringLiteral("/SyncPlay/Pause")), pauses + 1);
        QCOMPARE(posted(QStringLiteral("/SyncPlay/Unpause")), unpauses);
        QVERIFY(!m_ann.playing() && !m_bob.playing());

        // Playing again, then 120 s together without a key: both still play.
        m_bob.key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.playing() && m_bob.playing(), 20000);
        QElapsedTimer together;
        together.start();
        while (together.elapsed() < 120'000) {
            QVERIFY2(m_ann.playing() && m_bob.playing(),
                     qPrintable(QStringLiteral("stopped after %1 ms").arg(together.elapsed())));
            QCOMPARE(m_ann.path(), QStringLiteral("/player/video"));
            QCOMPARE(m_bob.path(), QStringLiteral("/player/video"));
            QVERIFY(m_ann.group().state().isInGroup && m_bob.group().state().isInGroup);
            QTest::qWait(500);
        }
        QVERIFY2(apartMs() < 250, "the members drifted apart");
        QVERIFY(showsPicture(m_bob.window));
        QCOMPARE(posted(QStringLiteral("/SyncPlay/Stop")), 0);
        QCOMPARE(posted(QStringLiteral("/SyncPlay/Leave")), 0);
    }
};

TARVO_TEST_MAIN(TestSyncPlayPlayerApp)
#include "test_syncplay_player_app.moc"
