// Two applications as main composes them, in one process, against the demo
// server's services (its socket with the sessions of the open sockets, its
// SyncPlay group) over a loopback fake server whose films and channels play
// through real libmpv under Xvfb. The first is signed in as the server's
// guest, the second as its administrator "demo"; each one's group page names
// both users. Both are in one group: "Watch with group" on the second one's
// item page starts the film in both without another key, and a Pause key
// leaves both where they were; five skip presses move the group five steps;
// the film played on to its end ends both players, and the queue's row on
// the SyncPlay page, titled as the film, plays it again; the first then
// opens a live channel from the guide and zaps: the group's queue stays the
// film and the second member stays paused where it was. The second member's
// remote control panel offers the first one's session alone; walked by keys
// only, its Search opens the first one's search screen and the letters typed
// after it reach her search field as they are typed. Last, a season whose
// later episodes hold saved positions, watched with the group from its first
// episode's page, plays every episode to its end in order on both, with one
// NextItem for each episode that ended.
// With TARVO_SYNCPLAY_SECOND_FORM=tv (or phone) the second member runs in that
// form. With TARVO_E2E_SHOTS naming a folder, the screens are saved there.

#include "app/tarvo_application.h"
#include "playback/syncplay/syncplay_manager.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "demo/demo_services.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "../app/detail_row_walk.h"
#include "await_task.h"
#include "compare_eq.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kEpisodeSeconds = 14;

struct DemoMember {
    QTemporaryDir dir;
    QString form = QStringLiteral("desktop");
    std::unique_ptr<TarvoApplication> app;
    QQuickWindow *window = nullptr;

    PlaybackManager &playback() const { return *app->registry().get<PlaybackManager>(); }
    SyncPlayManager &group() const { return *app->registry().get<SyncPlayManager>(); }
    AppRouter &router() const { return app->navigation().router(); }
    QString path() const { return router().path(); }
    bool playing() const { return playback().state().isPlaying(); }
    qint64 positionMs() const { return playback().state().positionMs(); }
    QString currentId() const
    {
        const auto item = playback().currentItem();
        return item ? item->id() : QString();
    }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(window->contentItem(), name); }
    QString focused() const { return focusedItemName(window); }
    void activate() const
    {
        window->requestActivate();
        (void)QTest::qWaitForWindowActive(window, 5000);
    }
    void key(int k) const
    {
        activate();
        pressKey(window, k);
    }
};

} // namespace

class TestSyncPlayDemoApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<DemoServices> m_demo;
    DemoMember m_ann;
    DemoMember m_bob;
    QString m_film;
    // A season's three episodes, in order.
    QStringList m_episodes;

    int posted(const QString &path) const
    {
        int n = 0;
        for (const auto &[at, body] : m_admin->syncPlayLog())
            n += at == path;
        return n;
    }
    // The member signs in as the server's guest, or as its administrator
    // "demo": two users, each with a name of its own.
    bool start(DemoMember &member, int sockets, bool administrator)
    {
        member.app = makePlayerApplication(member.dir, member.form, m_server->origin());
        member.window = administrator ? startApplicationWindow(*member.app)
                                      : openPlayerAppAtHome(*member.app, member.form, m_demo->socket());
        if (member.window && administrator) {
            member.window->resize(playerWindowSize(member.form));
            if (!signInDemoAdministratorAtHome(*member.app, member.window))
                member.window = nullptr;
        }
        if (!member.window || !QTest::qWaitFor([&] { return m_demo->socket().connections().size() >= sockets; }, 20000))
            return false;
        awaitTask(member.app->registry().get<UserPreferences>()->set(PreferenceDeclarations::syncPlayEnabled, true));
        return true;
    }
    void shot(const DemoMember &member, const QString &name)
    {
        saveShot(member.window, member.form, QStringLiteral("syncplay-demo-") + name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString media = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        QVERIFY(makeVideoClip(media + QStringLiteral("/default.mp4"), 320, 180, 180));
        QVERIFY(makeLiveClip(media + QStringLiteral("/ch-1.ts"), 60));
        // The next channels, in the guide's order.
        for (const char *next : {"/ch-10.ts", "/ch-11.ts"})
            QVERIFY(QFile::copy(media + QStringLiteral("/ch-1.ts"), media + QLatin1String(next)));
        m_server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{.mediaDir = media});
        m_admin = std::make_unique<FakeAdminServer>(*m_server);
        m_demo = std::make_unique<DemoServices>(*m_server, *m_admin, QString());
        QVERIFY(m_server->start());
        m_film = freshFilms(*m_server).value(0);
        QVERIFY(!m_film.isEmpty());
        // The film runs as long as its clip, as the demo server's films do.
        for (nlohmann::json item : m_server->library()["Items"])
            if (item.value("Id", "") == m_film.toStdString()) {
                item["RunTimeTicks"] = qint64(180) * 10'000'000;
                m_server->putItems(nlohmann::json::array({item}));
            }
        // Three short episodes of one season, the later two with saved
        // positions, each with a clip as long as its runtime.
        for (const nlohmann::json &item : m_server->library()["Items"])
            if (item.value("SeriesName", "") == "Deep Field" && item.value("ParentIndexNumber", 0) == 1)
                m_episodes.append(QString::fromStdString(item.value("Id", "")));
        QCOMPARE(m_episodes.size(), 3);
        for (qsizetype i = 0; i < m_episodes.size(); ++i) {
            QVERIFY(makeVideoClip(media + u'/' + m_episodes[i] + QStringLiteral(".mp4"), 320, 180, kEpisodeSeconds));
            nlohmann::json item = m_server->storedItem(m_episodes[i]);
            QCOMPARE(item.value("IndexNumber", 0), int(i + 1));
            item["RunTimeTicks"] = qint64(kEpisodeSeconds) * 10'000'000;
            item["UserData"]["PlaybackPositionTicks"] = qint64(i == 0 ? 0 : 5 + 3 * i) * 10'000'000;
            m_server->putItems(nlohmann::json::array({item}));
        }
        m_bob.form = formFromEnvironment("TARVO_SYNCPLAY_SECOND_FORM");
        QVERIFY(start(m_ann, 1, false));
        QVERIFY(start(m_bob, 2, true));

        // Ann (the guest) makes a group, with nothing playing; Bob ("demo") joins it.
        awaitTask(m_ann.group().createGroup(QStringLiteral("Night")));
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.group().state().isInGroup && !m_admin->syncPlayGroups().empty(), 10000);
        const QString groupId = QString::fromStdString(m_admin->syncPlayGroups()[0].value("GroupId", ""));
        awaitTask(m_bob.group().joinGroup(groupId));
        QTRY_VERIFY_WITH_TIMEOUT(m_bob.group().state().isInGroup, 10000);
        QCOMPARE(posted(QStringLiteral("/SyncPlay/SetNewQueue")), 0);
    }

    void cleanupTestCase()
    {
        for (DemoMember *member : {&m_bob, &m_ann}) {
            if (member->app)
                member->app->shutdown();
            member->app.reset();
        }
    }

    // Each member's group page names both users, each once: the one who made
    // the group follows the newcomer's arrival.
    void membersSeeEachOther()
    {
        const QStringList both = {QStringLiteral("demo"), QStringLiteral("guest")};
        const auto sorted = [](QStringList names) {
            names.sort();
            return names;
        };
        for (DemoMember *member : {&m_ann, &m_bob}) {
            QTRY_COMPARE_WITH_TIMEOUT(sorted(member->group().state().participants), both, 10000);
            member->activate();
            member->app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("syncPlay"));
            QTRY_VERIFY_WITH_TIMEOUT(member->named(QStringLiteral("syncPlayParticipants")), 10000);
            QStringList chips;
            for (QQuickItem *chip : member->named(QStringLiteral("syncPlayParticipants"))->childItems())
                if (chip->isVisible() && chip->property("text").isValid())
                    chips.append(chip->property("text").toString());
            TARVO_COMPARE_EQ(sorted(chips), both);
            QTRY_VERIFY_WITH_TIMEOUT(member->named(QStringLiteral("syncPlayParticipantCount")), 5000);
            TARVO_COMPARE_EQ(member->named(QStringLiteral("syncPlayParticipantCount"))->property("text").toString(),
                             QStringLiteral("2 participants"));
        }
        for (DemoMember *member : {&m_ann, &m_bob}) {
            member->activate();
            settleFrames(member->window);
            shot(*member, member == &m_ann ? QStringLiteral("group-first") : QStringLiteral("group-second"));
            QVERIFY(member->router().pop());
            QTRY_VERIFY_WITH_TIMEOUT(!member->named(QStringLiteral("syncPlayScreen")), 10000);
        }
    }

    // "Watch with group" on Bob's item page: both play, and one Pause key
    // leaves both at the position they had.
    void watchWithGroupStartsBoth()
    {
        m_bob.activate();
        QVERIFY(openItemPage(*m_bob.app, m_bob.window, m_film));
        DetailRowWalk walk(m_bob.window, m_bob.router());
        QTRY_VERIFY_WITH_TIMEOUT(walk.allKeys().contains(QStringLiteral("watchWithGroup")), 10000);
        QVERIFY(walk.focusEntry(QStringLiteral("watchWithGroup")));
        m_bob.key(Qt::Key_Return);

        QTRY_COMPARE_WITH_TIMEOUT(m_bob.path(), QStringLiteral("/player/video"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_ann.path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.playing() && m_bob.playing(), 40000);
        QCOMPARE(m_ann.currentId(), m_film);
        QCOMPARE(posted(QStringLiteral("/SyncPlay/SetNewQueue")), 1);
        QCOMPARE(posted(QStringLiteral("/SyncPlay/Unpause")), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.positionMs() > 4000 && m_bob.positionMs() > 4000, 30000);
        shot(m_bob, QStringLiteral("playing"));

        // One Pause key: both stop where they were, not at the queue's start.
        const qint64 annAt = m_ann.positionMs();
        const qint64 bobAt = m_bob.positionMs();
        m_ann.key(Qt::Key_Space);
        const bool bothPaused = QTest::qWaitFor([this] { return !m_ann.playing() && !m_bob.playing(); }, 20000);
        QVERIFY2(bothPaused, qPrintable(QStringLiteral("playing: first %1, second %2; Pause requests %3; focus %4")
                                            .arg(m_ann.playing())
                                            .arg(m_bob.playing())
                                            .arg(posted(QStringLiteral("/SyncPlay/Pause")))
                                            .arg(m_ann.focused())));
        QTRY_VERIFY_WITH_TIMEOUT(m_bob.group().state().groupState == SyncPlayGroupState::paused, 10000);
        // Long enough for a late command to send a member back.
        QTest::qWait(2000);
        QVERIFY2(std::abs(m_ann.positionMs() - annAt) < 1000,
                 qPrintable(QStringLiteral("%1 -> %2").arg(annAt).arg(m_ann.positionMs())));
        QVERIFY2(std::abs(m_bob.positionMs() - bobAt) < 1000,
                 qPrintable(QStringLiteral("%1 -> %2").arg(bobAt).arg(m_bob.positionMs())));
        QCOMPARE(posted(QStringLiteral("/SyncPlay/Pause")), 1);
    }

    // Five skip presses 250 ms apart on Bob's player, while the group's
    // seeks are on their way: each steps from the target before it, and the
    // group ends five steps on, on both players.
    void seekPressesAddUp()
    {
        const qint64 from = m_bob.positionMs();
        const qint64 step = m_bob.app->registry().get<UserPreferences>()->get(PreferenceDeclarations::skipForwardLength);
        const qint64 expected = from + 5 * step;
        QVERIFY(expected < 175'000);
        m_bob.activate();
        for (int press = 0; press < 5; ++press) {
            pressKey(m_bob.window, Qt::Key_AudioForward);
            QTest::qWait(250);
        }
        const auto near = [expected](qint64 at) { return std::abs(at - expected) < 1500; };
        const bool both = QTest::qWaitFor(
            [&] {
                return near(m_ann.positionMs()) && near(m_bob.positionMs())
                       && m_bob.group().state().groupState == SyncPlayGroupState::paused;
            },
            30000);
        QVERIFY2(both, qPrintable(QStringLiteral("from %1 expected %2: first %3, second %4")
                                      .arg(from)
                                      .arg(expected)
                                      .arg(m_ann.positionMs())
                                      .arg(m_bob.positionMs())));
        const QList<std::pair<QString, nlohmann::json>> log = m_admin->syncPlayLog();
        const auto last = std::find_if(log.crbegin(), log.crend(),
                                       [](const auto &e) { return e.first == u"/SyncPlay/Seek"; });
        QVERIFY(last != log.crend());
        QVERIFY(std::abs(last->second.value("PositionTicks", qint64(0)) / 10'000 - expected) < 500);
    }

    // Played on from near its end, the group's only film ends on both players
    // as a film played alone ends: both leave the player and the group idles.
    // Return on the queue's row on Bob's SyncPlay page plays it again on both.
    void groupFilmEndsOnBoth()
    {
        m_ann.key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.playing() && m_bob.playing(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.path() != u"/player/video" && m_bob.path() != u"/player/video", 60000);
        QVERIFY(!m_ann.playing() && !m_bob.playing());
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.group().state().groupState == SyncPlayGroupState::idle
                                     && m_bob.group().state().groupState == SyncPlayGroupState::idle,
                                 10000);
        QVERIFY(posted(QStringLiteral("/SyncPlay/Stop")) >= 1);
        QVERIFY(m_ann.group().state().isInGroup && m_bob.group().state().isInGroup);
        shot(m_ann, QStringLiteral("ended-first"));
        shot(m_bob, QStringLiteral("ended-second"));

        m_bob.activate();
        m_bob.app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("syncPlay"));
        QTRY_VERIFY_WITH_TIMEOUT(m_bob.named(QStringLiteral("syncPlayQueueRow_0")), 10000);
        // The row names the film, once its title came.
        QString filmName;
        for (const nlohmann::json &item : m_server->library()["Items"])
            if (item.value("Id", "") == m_film.toStdString())
                filmName = QString::fromStdString(item.value("Name", ""));
        QTRY_COMPARE_WITH_TIMEOUT(m_bob.named(QStringLiteral("syncPlayQueueRow_0"))->property("title").toString(), filmName,
                                  10000);
        m_bob.named(QStringLiteral("syncPlayQueueRow_0"))->forceActiveFocus();
        m_bob.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(posted(QStringLiteral("/SyncPlay/SetPlaylistItem")), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_bob.path(), QStringLiteral("/player/video"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_ann.path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.playing() && m_bob.playing(), 40000);
        QCOMPARE(m_bob.currentId(), m_film);
        // Paused again, as the later walks expect the group.
        m_ann.key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ann.playing() && !m_bob.playing()
                                     && m_bob.group().state().groupState == SyncPlayGroupState::paused,
                                 20000);
    }

    // Bob's remote control panel, by keys only: out of the pad to Back,
    // Home and Search, down to the transport and back; Search opens Ann's
    // search screen, and what he types reaches her search field as he types.
    void remoteTextReachesTheSearch()
    {
        m_bob.activate();
        m_bob.app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("remoteControl"));
        QTRY_VERIFY_WITH_TIMEOUT(m_bob.named(QStringLiteral("remoteSession_0")), 10000);
        // Ann's session alone, under her user's name: Bob's own is not offered.
        const QVariantMap session = m_bob.named(QStringLiteral("remoteSession_0"))->property("modelData").toMap();
        TARVO_COMPARE_EQ(session.value(QStringLiteral("title")).toString(), QStringLiteral("guest"));
        QVERIFY(!m_bob.named(QStringLiteral("remoteSession_1")));
        QTRY_COMPARE_WITH_TIMEOUT(m_bob.focused(), QStringLiteral("remoteSession_0"), 5000);
        m_bob.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_bob.named(QStringLiteral("remotePanel")), 5000);
        // By keys only: down out of the pad to Back, Home and Search, down to
        // the transport and back up, then along to Search.
        const auto walk = [this](Qt::Key key, const QString &to, int most) {
            for (int i = 0; i < most && m_bob.focused() != to; ++i) {
                m_bob.key(key);
                QTest::qWait(150);
            }
            return QTest::qWaitFor([&] { return m_bob.focused() == to; }, 3000);
        };
        m_bob.key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(m_bob.focused().startsWith(u"remote-"), 5000);
        QVERIFY2(walk(Qt::Key_Down, QStringLiteral("remote-Back"), 3), qPrintable(m_bob.focused()));
        QVERIFY2(walk(Qt::Key_Down, QStringLiteral("remote-PlayPause"), 1), qPrintable(m_bob.focused()));
        QVERIFY2(walk(Qt::Key_Up, QStringLiteral("remote-Back"), 1), qPrintable(m_bob.focused()));
        QVERIFY2(walk(Qt::Key_Right, QStringLiteral("remote-Search"), 2), qPrintable(m_bob.focused()));
        shot(m_bob, QStringLiteral("remote-search-button"));
        m_bob.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_bob.named(QStringLiteral("remoteSearchField")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_bob.focused(), QStringLiteral("remoteSearchField"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_ann.path(), QStringLiteral("/search"), 20000);
        // Her search screen is up and her playback ended; his field stays.
        QTRY_VERIFY_WITH_TIMEOUT(!m_ann.playing(), 10000);
        QTest::qWait(1000);
        QVERIFY(m_bob.named(QStringLiteral("remoteSearchField")));

        // Typed live: her field follows his before he finishes.
        m_bob.activate();
        QCOMPARE(m_bob.focused(), QStringLiteral("remoteSearchField"));
        for (const char c : {'d', 'u', 'n', 'e'})
            QTest::keyClick(m_bob.window, c);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.named(QStringLiteral("searchField")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_ann.named(QStringLiteral("searchField"))->property("text").toString(),
                                  QStringLiteral("dune"), 10000);
        QVERIFY(m_bob.named(QStringLiteral("remoteSearchField")));
        QTest::keyClick(m_bob.window, Qt::Key_Return);
        shot(m_ann, QStringLiteral("remote-search"));
    }

    // Ann opens a channel from the guide and zaps: the group keeps its film
    // and Bob stays paused where he was.
    void liveChannelLeavesTheGroupAlone()
    {
        const int queues = posted(QStringLiteral("/SyncPlay/SetNewQueue"));
        const qint64 bobAt = m_bob.positionMs();
        const std::optional<QString> groupItem = m_bob.group().state().currentPlaylistItemId;
        QVERIFY(groupItem.has_value());

        m_ann.activate();
        m_ann.router().push(QStringLiteral("/live-tv/guide"));
        QTRY_COMPARE_WITH_TIMEOUT(m_ann.focused(), QStringLiteral("guideCategory_0"), 20000);
        m_ann.key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(m_ann.focused(), QStringLiteral("guideSearch"), 5000);
        m_ann.key(Qt::Key_Down); // the facets' band below the fields
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.focused() != u"guideSearch", 5000);
        const auto inFacets = [this] {
            return m_ann.focused().startsWith(u"guideFacet") || m_ann.focused() == u"guideFilters";
        };
        if (inFacets()) {
            m_ann.key(Qt::Key_Down); // the first channel
            QTRY_VERIFY_WITH_TIMEOUT(!inFacets(), 5000);
        }
        m_ann.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_ann.path(), QStringLiteral("/live-tv/player"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.currentId() == u"ch-1" && m_ann.playing(), 30000);
        m_ann.key(Qt::Key_PageDown);
        QTRY_VERIFY_WITH_TIMEOUT(m_ann.currentId() != u"ch-1" && m_ann.currentId().startsWith(u"ch-") && m_ann.playing(),
                                 30000);
        // Longer than a local queue change waits before it goes to the group.
        QTest::qWait(2000);

        QCOMPARE(posted(QStringLiteral("/SyncPlay/SetNewQueue")), queues);
        QVERIFY(m_ann.playing());
        QVERIFY(m_ann.group().state().isInGroup);
        QCOMPARE(m_bob.path(), QStringLiteral("/player/video"));
        QCOMPARE(m_bob.currentId(), m_film);
        QVERIFY(!m_bob.playing());
        QVERIFY2(std::abs(m_bob.positionMs() - bobAt) < 1000,
                 qPrintable(QStringLiteral("%1 -> %2").arg(bobAt).arg(m_bob.positionMs())));
        TARVO_COMPARE_EQ(m_bob.group().state().currentPlaylistItemId, groupItem);
        shot(m_ann, QStringLiteral("channel"));
    }

    // "Watch with group" on the season's first episode: each episode plays
    // on both to its end, from its start (the group's position, not the
    // saved one), in order; each member asks the group for the next one once
    // for every end, naming the episode that ended.
    void seasonPlaysThroughInOrder()
    {
        const int before = posted(QStringLiteral("/SyncPlay/NextItem"));
        m_bob.activate();
        QVERIFY(openItemPage(*m_bob.app, m_bob.window, m_episodes[0]));
        DetailRowWalk walk(m_bob.window, m_bob.router());
        QTRY_VERIFY_WITH_TIMEOUT(walk.allKeys().contains(QStringLiteral("watchWithGroup")), 10000);
        QVERIFY(walk.focusEntry(QStringLiteral("watchWithGroup")));
        m_bob.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_bob.group().state().playQueue.size() >= m_episodes.size(), 20000);
        // The group's last item ends with a Stop, not a NextItem.
        const qsizetype queued = m_bob.group().state().playQueue.size();
        QStringList entries;
        for (const SyncPlayQueueItem &entry : m_bob.group().state().playQueue)
            entries.append(entry.playlistItemId);
        const auto nextNaming = [this, before](const QString &entry) {
            int n = 0;
            int seen = 0;
            for (const auto &[at, body] : m_admin->syncPlayLog()) {
                if (at != u"/SyncPlay/NextItem" || ++seen <= before)
                    continue;
                n += QString::fromStdString(body.value("PlaylistItemId", "")) == entry ? 1 : 0;
            }
            return n;
        };
        for (qsizetype i = 0; i < m_episodes.size(); ++i) {
            const QString episode = m_episodes[i];
            const auto bothPlay = [&] {
                return m_ann.currentId() == episode && m_bob.currentId() == episode && m_ann.playing() && m_bob.playing();
            };
            QVERIFY2(QTest::qWaitFor(bothPlay, 60000),
                     qPrintable(QStringLiteral("episode %1: first plays %2, second %3").arg(i + 1).arg(m_ann.currentId(), m_bob.currentId())));
            // From the group's start, not the saved position.
            QVERIFY2(m_ann.positionMs() < 4000 && m_bob.positionMs() < 4000,
                     qPrintable(QStringLiteral("episode %1 at %2 and %3").arg(i + 1).arg(m_ann.positionMs()).arg(m_bob.positionMs())));
            // Played on to its last seconds on both before anything follows it.
            qint64 annReached = 0;
            qint64 bobReached = 0;
            const bool movedOn = QTest::qWaitFor(
                [&] {
                    if (m_ann.currentId() == episode)
                        annReached = std::max(annReached, m_ann.positionMs());
                    if (m_bob.currentId() == episode)
                        bobReached = std::max(bobReached, m_bob.positionMs());
                    return m_ann.currentId() != episode && m_bob.currentId() != episode;
                },
                (kEpisodeSeconds + 30) * 1000);
            QVERIFY2(movedOn, qPrintable(QStringLiteral("episode %1 never ended on both: first at %2 ms on %3, second at %4 ms on %5")
                                             .arg(i + 1)
                                             .arg(m_ann.positionMs())
                                             .arg(m_ann.currentId())
                                             .arg(m_bob.positionMs())
                                             .arg(m_bob.currentId())));
            const qint64 nearEnd = (kEpisodeSeconds - 3) * 1000;
            QVERIFY2(annReached >= nearEnd && bobReached >= nearEnd,
                     qPrintable(QStringLiteral("episode %1 left at %2 and %3").arg(i + 1).arg(annReached).arg(bobReached)));
            // Each member told the end once, naming this episode; none
            // named a later one.
            if (i + 1 < queued)
                QTRY_VERIFY_WITH_TIMEOUT(nextNaming(entries[i]) >= 1, 5000);
            QVERIFY2(nextNaming(entries[i]) <= 2, qPrintable(QString::number(nextNaming(entries[i]))));
            qInfo() << "episode" << i + 1 << "reached" << annReached << "and" << bobReached << "ms, NextItem naming it"
                    << nextNaming(entries[i]);
            for (qsizetype later = i + 1; later < entries.size(); ++later)
                QCOMPARE(nextNaming(entries[later]), 0);
        }
    }
};

TARVO_TEST_MAIN(TestSyncPlayDemoApp)
#include "test_syncplay_demo_app.moc"
