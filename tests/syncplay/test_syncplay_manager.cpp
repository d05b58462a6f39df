// The group client against the loopback fake server in virtual time: who may
// use it, the group requests and their failures, the group updates, the
// commands carried out at their server time, the shared queue and the
// transport controls taken over while in a group.

#include "compare_eq.h"
#include "test_registry.h"

#include "syncplay_rig.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include "ui/screens/syncplay/syncplay_screen_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

Q_DECLARE_METATYPE(tarvo::test::FakeFlavour)

namespace {

SyncPlayGroupInfo groupInfo(const QString &id, const QString &name, SyncPlayGroupState state,
                            QStringList participants = {QStringLiteral("demo")})
{
    SyncPlayGroupInfo info;
    info.groupId = id;
    info.groupName = name;
    info.state = state;
    info.participants = std::move(participants);
    return info;
}

// In group "g1" as the server's groupJoined update says, the group state set.
void joinedAs(SyncPlayMember &member, SyncPlayGroupState state)
{
    member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::groupJoined,
                                                  SyncPlayGroupJoinedPayload{groupInfo("g1", "Night", state)}));
    member.manager->handleGroupUpdate(
        groupUpdate(SyncPlayGroupUpdateType::stateUpdate, SyncPlayStateUpdatePayload{SyncPlayStateUpdate{state}}));
}

QString lastSeek(const FakePlayerBackend &backend)
{
    for (auto it = backend.log.crbegin(); it != backend.log.crend(); ++it)
        if (it->startsWith(QLatin1String("seek ")))
            return *it;
    return {};
}

} // namespace

class TestSyncPlayManager : public QObject {
    Q_OBJECT
private slots:
    void whoMayUseIt_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<SyncPlayScreenModel::Body>("body");
        QTest::newRow("jellyfin, on") << FakeFlavour::jellyfin << true << SyncPlayScreenModel::Body::Groups;
        QTest::newRow("jellyfin, off") << FakeFlavour::jellyfin << false << SyncPlayScreenModel::Body::Disabled;
        QTest::newRow("emby, on") << FakeFlavour::emby << true << SyncPlayScreenModel::Body::Unsupported;
        QTest::newRow("emby, off") << FakeFlavour::emby << false << SyncPlayScreenModel::Body::Disabled;
    }
    void whoMayUseIt()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, enabled);
        QFETCH(SyncPlayScreenModel::Body, body);
        SyncPlayServer host(flavour);
        SyncPlayMember member(host, enabled);
        SyncPlayScreenServices services(nullptr);
        services.manager = member.manager;
        services.playback = member.playback;
        services.preferences = member.preferences;
        SyncPlayScreenModel model(&services, nullptr);
        TARVO_COMPARE_EQ(int(model.body()), int(body));

        host.admin->syncPlayGroups().push_back(json{{"GroupId", "g0"}, {"GroupName", "Old"}, {"State", "Idle"}});
        awaitTask(member.manager->fetchGroups());
        const QString night = QStringLiteral("Night");
        awaitTask(member.manager->createGroup(night));
        const bool usable = body == SyncPlayScreenModel::Body::Groups;
        TARVO_COMPARE_EQ(member.manager->groups().size(), qsizetype(usable ? 1 : 0));
        QCOMPARE(member.manager->state().isInGroup, usable);
        TARVO_COMPARE_EQ(member.manager->error().value_or(QString()),
                         usable ? QString() : QStringLiteral("SyncPlay is currently unavailable"));
        TARVO_COMPARE_EQ(host.count(QStringLiteral("^/SyncPlay/")), usable ? 2 : 0);
        // The joined group is not offered again below its card.
        if (usable) {
            const QString created = QString::fromStdString(host.admin->syncPlayGroups().back().value("GroupId", ""));
            member.manager->handleGroupUpdate(groupUpdate(
                SyncPlayGroupUpdateType::groupJoined, SyncPlayGroupJoinedPayload{groupInfo(created, night, SyncPlayGroupState::idle)}));
        }
        awaitTask(member.manager->fetchGroups());
        TARVO_COMPARE_EQ(member.manager->groups().size(), qsizetype(usable ? 2 : 0));
        QTRY_COMPARE(model.groups()->rowCount(), usable ? 1 : 0);
    }

    void createPushesTheLocalQueueJoinDoesNot()
    {
        SyncPlayServer host;
        SyncPlayMember member(host);
        const QString film = member.itemId("Movie");
        const QString other = member.itemId("Movie", 1);
        member.playLocally({film, other}, 1, 4000);
        member.createGroup(QStringLiteral("  Movie night "));
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/New")).value(0),
                         json({{"GroupName", "  Movie night "}}));
        const QList<json> queues = host.posted(QStringLiteral("/SyncPlay/SetNewQueue"));
        QCOMPARE(queues.size(), 1);
        TARVO_COMPARE_EQ(queues[0]["PlayingQueue"], json::array({film.toStdString(), other.toStdString()}));
        TARVO_COMPARE_EQ(queues[0]["PlayingItemPosition"].get<qint64>(), qint64(1));
        TARVO_COMPARE_EQ(queues[0]["StartPositionTicks"].get<qint64>(),
                         member.playback->state().positionMs() * 10'000);
        QVERIFY(member.manager->observersAttached());
        QVERIFY(host.count(QStringLiteral("^/GetUtcTime$")) >= 1);

        SyncPlayMember second(host, true);
        member.playLocally({film});
        const QString joined = QString::fromStdString(host.admin->syncPlayGroups()[0]["GroupId"].get<std::string>());
        awaitTask(second.manager->joinGroup(joined));
        QVERIFY(second.manager->state().isInGroup);
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/SetNewQueue")).size(), 1);
    }

    // A live channel has no position a group could share: opening one and
    // zapping in a group pushes no queue, the player's keys act here, the
    // group's commands leave the channel alone and the server is told not to
    // wait for this member; a film played afterwards is the group's again.
    void liveChannelIsWatchedAlone()
    {
        SyncPlayServer host;
        host.server.installLiveTvLibrary(3, 2);
        host.server.makeLiveChannelsPlayable();
        SyncPlayMember member(host);
        const QString film = member.itemId("Movie");
        member.playLocally({film});
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::playing);
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/SetNewQueue")).size(), 1);

        const auto tune = [&](int n) {
            const json raw = host.server.liveTv().channels.at(n);
            PlayRequest request;
            request.queue = {AggregatedItem::fromServer(host.server.serverId(), raw)};
            awaitTask(member.playStart->play(request));
            member.clock->advance(syncplay_timing::kLocalQueueDebounceMs * 3);
        };
        tune(0);
        QVERIFY(member.playback->queue().items().value(0).isLive());
        tune(1);
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/SetNewQueue")).size(), 1);
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/SetIgnoreWait")).size(), 1);
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/SetIgnoreWait"))[0], json({{"IgnoreWait", true}}));

        // The channel's own keys, and the group's commands do not move it.
        member.backend->log.clear();
        awaitTask(member.playback->pause());
        QVERIFY(member.backend->log.contains(QStringLiteral("pause")));
        awaitTask(member.playback->resume());
        member.manager->handlePlaybackCommand(command(QStringLiteral("g1"), SyncPlayCommandType::seek,
                                                      member.serverNow(), 42'000));
        member.manager->handlePlaybackCommand(command(QStringLiteral("g1"), SyncPlayCommandType::pause,
                                                      member.serverNow() + 1, 42'000));
        member.clock->advance(3000);
        QVERIFY(lastSeek(*member.backend).isEmpty());
        QVERIFY(member.playback->state().isPlaying());
        TARVO_COMPARE_EQ(member.manager->state().groupState, SyncPlayGroupState::paused);
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/Pause")).size(), 0);
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/Unpause")).size(), 0);
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/Ready")).size() + host.posted(QStringLiteral("/SyncPlay/Buffering")).size(),
                 0);
        // Asking for the local queue to be the group's leaves the group's queue too.
        awaitTask(member.manager->syncCurrentPlaybackQueueToGroup());
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/SetNewQueue")).size(), 1);

        // A film again: the server waits for this member and plays its queue.
        member.playLocally({member.itemId("Movie", 1)});
        member.clock->advance(syncplay_timing::kLocalQueueDebounceMs * 3);
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/SetNewQueue")).size(), 2);
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/SetIgnoreWait")).value(1), json({{"IgnoreWait", false}}));
    }

    void groupRequestFailures_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("error");
        QTest::newRow("list") << "/SyncPlay/List" << "list" << "Failed to load groups";
        QTest::newRow("create") << "/SyncPlay/New" << "create" << "Failed to create group";
        QTest::newRow("join") << "/SyncPlay/Join" << "join" << "Failed to join group";
    }
    void groupRequestFailures()
    {
        QFETCH(QString, failing);
        QFETCH(QString, step);
        QFETCH(QString, error);
        SyncPlayServer host;
        SyncPlayMember member(host);
        host.admin->syncPlayGroups().push_back(json{{"GroupId", "g0"}, {"GroupName", "Kept"}, {"State", "Idle"}});
        awaitTask(member.manager->fetchGroups());
        host.server.http().addFault("", QStringLiteral("^") + failing + QStringLiteral("$"), FakeResponse::empty(500));
        QSignalSpy changed(member.manager.get(), &SyncPlayManager::changed);
        if (step == u"list")
            awaitTask(member.manager->fetchGroups());
        else if (step == u"create")
            {
            const QString name = QStringLiteral("x");
            awaitTask(member.manager->createGroup(name));
        }
        else
            {
            const QString id = QStringLiteral("g0");
            awaitTask(member.manager->joinGroup(id));
        }
        // Creating and joining say why on a second line: here the server's failure.
        const QString why = step == u"list" ? QString()
                                             : QLatin1Char('\n') + describeHttpStatus(500, currentAppLocalizations());
        TARVO_COMPARE_EQ(member.manager->error().value_or(QString()), error + why);
        QVERIFY(!member.manager->state().isInGroup);
        QVERIFY(!member.manager->isLoading());
        QVERIFY(changed.count() > 0);
        // The old list stays.
        TARVO_COMPARE_EQ(member.manager->groups().value(0).groupName, std::optional<QString>("Kept"));
        // Leaving while the server is unreachable still resets.
        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::groupJoined,
                                                      SyncPlayGroupJoinedPayload{groupInfo("g0", "Kept", SyncPlayGroupState::idle)}));
        host.server.http().addFault("", QStringLiteral("^/SyncPlay/Leave$"), FakeResponse::drop());
        awaitTask(member.manager->leaveGroup());
        QVERIFY(!member.manager->state().isInGroup);
    }

    void groupUpdates()
    {
        SyncPlayServer host;
        SyncPlayMember member(host);
        QSignalSpy joined(member.manager.get(), &SyncPlayManager::userJoined);
        QSignalSpy left(member.manager.get(), &SyncPlayManager::userLeft);
        QSignalSpy denied(member.manager.get(), &SyncPlayManager::libraryAccessDenied);
        member.manager->handleGroupUpdate(groupUpdate(
            SyncPlayGroupUpdateType::groupJoined,
            SyncPlayGroupJoinedPayload{groupInfo("g1", "<b>Evil</b>", SyncPlayGroupState::playing)}));
        const SyncPlayState &state = member.manager->state();
        QVERIFY(state.isInGroup);
        TARVO_COMPARE_EQ(state.groupName, std::optional<QString>("<b>Evil</b>"));
        // Playing becomes waiting until the server's next state update.
        TARVO_COMPARE_EQ(int(state.groupState), int(SyncPlayGroupState::waiting));
        QVERIFY(member.manager->observersAttached());

        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::userJoined, SyncPlayUserJoinedPayload{"demo"}));
        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::userJoined, SyncPlayUserJoinedPayload{"ann"}));
        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::userLeft, SyncPlayUserLeftPayload{"bob"}));
        TARVO_COMPARE_EQ(state.participants, (QStringList{"demo", "ann"}));
        TARVO_COMPARE_EQ(joined.count(), 1);
        TARVO_COMPARE_EQ(left.count(), 0);
        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::userLeft, SyncPlayUserLeftPayload{"ann"}));
        TARVO_COMPARE_EQ(left.count(), 1);

        const std::pair<SyncPlayGroupUpdate, const char *> endings[] = {
            {groupUpdate(SyncPlayGroupUpdateType::notInGroup, SyncPlayNotInGroupPayload{}),
             "You are no longer in a SyncPlay group"},
            {groupUpdate(SyncPlayGroupUpdateType::groupDoesNotExist, SyncPlayGroupDoesNotExistPayload{}),
             "That SyncPlay group no longer exists"},
            {groupUpdate(SyncPlayGroupUpdateType::libraryAccessDenied, SyncPlayLibraryAccessDeniedPayload{}),
             "You do not have access to one or more items in this group"},
        };
        for (const auto &[update, text] : endings) {
            joinedAs(member, SyncPlayGroupState::paused);
            member.manager->handleGroupUpdate(update);
            QVERIFY(!member.manager->state().isInGroup);
            QVERIFY(!member.manager->observersAttached());
            QVERIFY(!member.transport->engaged());
            TARVO_COMPARE_EQ(member.manager->error().value_or(QString()), QString::fromLatin1(text));
        }
        TARVO_COMPARE_EQ(denied.count(), 1);
    }

    void activeClientChanges()
    {
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.manager->setActiveClient(member.client);
        joinedAs(member, SyncPlayGroupState::idle);
        // The same server and user: still a member, the group is read again.
        const int reads = host.count(QStringLiteral("^/SyncPlay/g1$"));
        member.manager->setActiveClient(member.client);
        member.manager->handleRealtimeConnected();
        QTRY_COMPARE(host.count(QStringLiteral("^/SyncPlay/g1$|^/SyncPlay/List$")) > reads, true);
        // Gone from the server's list: left locally without an error text.
        QTRY_VERIFY(!member.manager->state().isInGroup);
        QVERIFY(!member.manager->error());

        // Another user of the same server ends the membership; no leave is sent.
        joinedAs(member, SyncPlayGroupState::idle);
        auto other = std::make_shared<JellyfinMediaServerClient>(host.server.baseUrl(), DeviceInfo{"d2", "PC", "TarvoTV", "0.1.0"});
        other->setUserId(QStringLiteral("someone-else"));
        member.manager->setActiveClient(other);
        QVERIFY(!member.manager->state().isInGroup);
        joinedAs(member, SyncPlayGroupState::idle);
        member.manager->setActiveClient(nullptr);
        QVERIFY(!member.manager->state().isInGroup);
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/Leave")).size(), qsizetype(0));
    }

    void unpauseAtItsServerTime_data()
    {
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<qint64>("resumeAfter");
        QTest::addColumn<qint64>("seekTo");
        // The command asks for 60,000 ms.
        QTest::newRow("500 ms ahead: 500 ms later") << qint64(500) << qint64(500) << qint64(60'000);
        QTest::newRow("100 ms ahead: at once") << qint64(100) << qint64(0) << qint64(60'000);
        QTest::newRow("2 s late: 2,000 further on") << qint64(-2000) << qint64(0) << qint64(62'000);
        QTest::newRow("20 s late: 15,000 further on") << qint64(-20'000) << qint64(0) << qint64(75'000);
    }
    void unpauseAtItsServerTime()
    {
        QFETCH(qint64, ahead);
        QFETCH(qint64, resumeAfter);
        QFETCH(qint64, seekTo);
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.playLocally({member.itemId("Movie")});
        awaitTask(member.playback->pause(TransportOrigin::syncPlay));
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::paused);
        member.backend->log.clear();

        member.manager->handlePlaybackCommand(
            command("g1", SyncPlayCommandType::unpause, member.serverNow() + ahead, 60'000));
        TARVO_COMPARE_EQ(int(member.manager->state().groupState), int(SyncPlayGroupState::playing));
        if (resumeAfter > 0) {
            QVERIFY(!member.backend->log.contains(QStringLiteral("play")));
            member.clock->advance(resumeAfter - 1);
            QVERIFY(!member.backend->log.contains(QStringLiteral("play")));
            member.clock->advance(1);
        }
        QTRY_VERIFY(member.backend->log.contains(QStringLiteral("play")));
        const QString seek = lastSeek(*member.backend);
        QVERIFY2(seek.startsWith(QStringLiteral("seek ")), qPrintable(member.backend->log.join(',')));
        // The late cases read the server clock a moment after the test did.
        QVERIFY2(qAbs(seek.mid(5).toLongLong() - seekTo) <= 50, qPrintable(seek));
    }

    // A player 1,500 ms behind the group is sped up, for as long as the
    // speed the engine really plays at needs: 7,500 ms at 1.2, 15,000 ms when
    // the engine clamps it to 1.1; an engine that keeps normal speed is put
    // back at once.
    void speedCorrectionFollowsTheEngine_data()
    {
        QTest::addColumn<double>("maxSpeed");
        QTest::addColumn<qint64>("restoredAfter");
        QTest::newRow("plays at 1.2") << 2.0 << qint64(7500);
        QTest::newRow("clamps to 1.1") << 1.1 << qint64(15'000);
        QTest::newRow("keeps 1.0") << 1.0 << qint64(0);
    }
    void speedCorrectionFollowsTheEngine()
    {
        QFETCH(double, maxSpeed);
        QFETCH(qint64, restoredAfter);
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.backend->maxSpeed = maxSpeed;
        member.playLocally({member.itemId("Movie")});
        awaitTask(member.playback->pause(TransportOrigin::syncPlay));
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::paused);
        // As a server sends it: to be carried out a moment from now.
        member.manager->handlePlaybackCommand(
            command("g1", SyncPlayCommandType::unpause, member.serverNow() + 500, 60'000));
        member.clock->advance(500);
        QTRY_VERIFY(member.playback->state().isPlaying());
        // The checks at 2.5 s and 4.5 s see the resume land and settle in step.
        for (int i = 0; i < 45; ++i)
            member.clock->advance(100);
        QVERIFY(!member.backend->log.join(',').contains(QStringLiteral("speed 1.2")));
        // The picture stalls for 1,500 ms, until the check at 6.5 s finds it behind.
        member.backend->log.clear();
        member.backend->freezePosition(true);
        member.clock->advance(1500);
        member.backend->freezePosition(false);
        QCOMPARE(member.backend->log, (QStringList{QStringLiteral("speed 1.2")}
                                       << (restoredAfter == 0 ? QStringList{QStringLiteral("speed 1")} : QStringList{})));
        if (restoredAfter == 0)
            return;
        TARVO_COMPARE_EQ(member.playback->state().speed(), std::min(1.2, maxSpeed));
        member.clock->advance(restoredAfter - 1);
        QVERIFY(!member.backend->log.contains(QStringLiteral("speed 1")));
        member.clock->advance(1);
        QTRY_VERIFY(member.backend->log.contains(QStringLiteral("speed 1")));
        TARVO_COMPARE_EQ(member.playback->state().speed(), 1.0);
    }

    void commandsAreFilteredAndDeduplicated()
    {
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.playLocally({member.itemId("Movie")});
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::playing);
        member.backend->log.clear();
        const qint64 when = member.serverNow();
        member.manager->handlePlaybackCommand(command("other", SyncPlayCommandType::pause, when, 0));
        QVERIFY(!member.backend->log.contains(QStringLiteral("pause")));
        const SyncPlayCommand a = command("g1", SyncPlayCommandType::pause, when, 30'000);
        const SyncPlayCommand b = command("g1", SyncPlayCommandType::unpause, when, 30'000);
        for (const SyncPlayCommand &c : {a, a, b, a})
            member.manager->handlePlaybackCommand(c);
        QTRY_COMPARE(member.backend->log.count(QStringLiteral("pause")), 2);
        TARVO_COMPARE_EQ(int(member.manager->state().groupState), int(SyncPlayGroupState::paused));
    }

    void transportGoesToTheGroup()
    {
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.playLocally({member.itemId("Movie")});
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::playing);
        member.backend->log.clear();

        // The interceptor takes the seek before the core's first suspension:
        // the debounce timer is running when seekTo returns.
        const int pending = member.clock->pending();
        QCoro::Task<void> first = member.playback->seekTo(10'000);
        TARVO_COMPARE_EQ(member.clock->pending(), pending + 1);
        member.clock->advance(100);
        awaitTask(member.playback->seekTo(20'000));
        member.clock->advance(100);
        awaitTask(member.playback->seekTo(30'000));
        awaitTask(std::move(first));
        member.clock->advance(249);
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/Seek")).size(), 0);
        member.clock->advance(1);
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/Seek")).size(), 1);
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/Seek"))[0], json({{"PositionTicks", 300'000'000}}));
        QVERIFY(lastSeek(*member.backend).isEmpty());
        // While the group's seek is on its way, a step asked again from the
        // same place is not sent twice; the next step is.
        awaitTask(member.playback->seekTo(30'100));
        member.clock->advance(250);
        awaitTask(member.playback->seekTo(40'000));
        member.clock->advance(250);
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/Seek")).size(), 2);
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/Seek"))[1], json({{"PositionTicks", 400'000'000}}));

        // Pause while playing: only the request; while waiting: the player too.
        awaitTask(member.playback->pause());
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/Pause")).size(), 1);
        QVERIFY(!member.backend->log.contains(QStringLiteral("pause")));
        // Handing playback to a cast target pauses here only: the group plays on.
        awaitTask(member.playback->pause(TransportOrigin::castHandoff));
        QVERIFY(member.backend->log.contains(QStringLiteral("pause")));
        awaitTask(member.playback->resume(TransportOrigin::castHandoff));
        member.backend->log.clear();
        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::stateUpdate,
                                                      SyncPlayStateUpdatePayload{{SyncPlayGroupState::waiting}}));
        awaitTask(member.playback->pause());
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/Pause")).size(), 2);
        QVERIFY(member.backend->log.contains(QStringLiteral("pause")));

        awaitTask(member.playback->resume());
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/Unpause")).size(), 1);

        // The end of the item asks the group for the next one; the local
        // queue does not move.
        member.manager->handleGroupUpdate(groupUpdate(
            SyncPlayGroupUpdateType::playQueue,
            SyncPlayPlayQueuePayload{SyncPlayPlayQueueUpdate{SyncPlayQueueUpdateReason::moveItem, {},
                                                             {{member.itemId("Movie"), "p1"}}, 0, 0, false}}));
        const int index = member.playback->queue().currentIndex();
        awaitTask(member.playback->nextInQueue());
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/NextItem")).size(), 1);
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/NextItem"))[0], json({{"PlaylistItemId", "p1"}}));
        TARVO_COMPARE_EQ(member.playback->queue().currentIndex(), index);
        // The cast hand-off's pause and resume never reached the group.
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/Pause")).size(), 2);
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/Unpause")).size(), 1);
    }

    // The viewer's seek steps count from the newest target asked of the group
    // while its seek is on its way (the player has not moved yet), and from
    // the player once the group's seek has moved it.
    void seekStepsCountFromTheNewestTarget()
    {
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.playLocally({member.itemId("Movie")});
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::playing);
        const qint64 from = member.playback->state().positionMs();
        for (int press = 1; press <= 4; ++press) {
            awaitTask(member.playback->seekTo(member.playback->seekStepBaseMs() + 10'000));
            // Two presses inside one debounce, the others after it.
            member.clock->advance(press == 1 ? 100 : 250);
        }
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/Seek")).size(), 3);
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/Seek")).last(),
                         json({{"PositionTicks", (from + 40'000) * 10'000}}));
        TARVO_COMPARE_EQ(member.playback->seekStepBaseMs(), from + 40'000);
        member.manager->handlePlaybackCommand(command(QStringLiteral("g1"), SyncPlayCommandType::seek,
                                                      member.clock->now().toMSecsSinceEpoch(), 25'000));
        TARVO_COMPARE_EQ(member.playback->seekStepBaseMs(), member.playback->state().positionMs());
    }

    // The group's transport requests reach the server in the order asked:
    // the next leaves once the one before it is answered, so a slow answer
    // never lets a later request overtake it on another connection.
    void transportRequestsGoOutInTheOrderAsked_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<qint64>("ticks"); // the later request's position, -1: none
        QTest::newRow("a seek after a seek") << QStringLiteral("/SyncPlay/Seek") << qint64(200'000'000);
        QTest::newRow("a pause after a seek") << QStringLiteral("/SyncPlay/Pause") << qint64(-1);
    }
    void transportRequestsGoOutInTheOrderAsked()
    {
        QFETCH(QString, then);
        QFETCH(qint64, ticks);
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.playLocally({member.itemId("Movie")});
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::playing);
        const QString seek = QStringLiteral("/SyncPlay/Seek");
        const std::shared_ptr<FakeHold> held = host.server.http().hold("POST", QStringLiteral("^/SyncPlay/Seek$"), 1);
        awaitTask(member.playback->seekTo(10'000));
        member.clock->advance(250);
        QTRY_COMPARE(held->arrived(), 1);
        if (then == seek)
            awaitTask(member.playback->seekTo(20'000));
        else
            awaitTask(member.playback->pause());
        member.clock->advance(250);
        // A request asked after it reaches the server while the seek's answer
        // is held; the transport request asked before it has not left.
        awaitTask(member.manager->fetchGroups());
        TARVO_COMPARE_EQ(host.posted(then).size(), qsizetype(then == seek ? 1 : 0));
        held->releaseAll();
        QTRY_COMPARE(host.posted(then).size(), then == seek ? 2 : 1);
        QList<std::pair<QString, json>> sent;
        for (const auto &[path, request] : host.admin->syncPlayLog())
            if (path == seek || path == then)
                sent.append({path, request});
        QCOMPARE(sent.size(), 2);
        TARVO_COMPARE_EQ(sent[0].second, json({{"PositionTicks", 100'000'000}}));
        TARVO_COMPARE_EQ(sent[1].first, then);
        if (ticks >= 0)
            TARVO_COMPARE_EQ(sent[1].second, json({{"PositionTicks", ticks}}));
    }

    // The end of an item with another after it in the group's queue asks the
    // group once for the one after it, naming the item that ended, and keeps
    // the player; the end of the group's last item ends the player as a lone
    // item's end does and asks the group to stop. The next-up card's
    // countdown stands for the end only once the player stands at its end;
    // run out before it (a card shown early, a start near the end), or after
    // the end was told, it asks nothing.
    void itemEndFollowsTheGroupsQueue_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("beforeEnd"); // where the player stands, -1: the engine ended
        QTest::addColumn<bool>("countdown"); // then the next-up card's countdown runs out
        QTest::addColumn<int>("nexts");
        QTest::addColumn<bool>("ends");
        QTest::newRow("an item after it") << 2 << qint64(-1) << false << 1 << false;
        QTest::newRow("the last item") << 1 << qint64(-1) << false << 0 << true;
        QTest::newRow("the end, then the countdown") << 2 << qint64(-1) << true << 1 << false;
        QTest::newRow("the countdown before the end") << 2 << qint64(30'000) << true << 0 << false;
        QTest::newRow("the countdown at the end") << 2 << qint64(500) << true << 1 << false;
    }
    void itemEndFollowsTheGroupsQueue()
    {
        QFETCH(int, entries);
        QFETCH(qint64, beforeEnd);
        QFETCH(bool, countdown);
        QFETCH(int, nexts);
        QFETCH(bool, ends);
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.playLocally({member.itemId("Movie")});
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::playing);
        QList<SyncPlayQueueItem> queue{{member.itemId("Movie"), "p1"}};
        if (entries > 1)
            queue.append({member.itemId("Movie", 1), "p2"});
        member.manager->handleGroupUpdate(groupUpdate(
            SyncPlayGroupUpdateType::playQueue,
            SyncPlayPlayQueuePayload{SyncPlayPlayQueueUpdate{SyncPlayQueueUpdateReason::moveItem, {}, queue, 0, 0, true}}));
        QSignalSpy ended(member.playback.get(), &PlaybackManager::sessionEnded);

        if (beforeEnd < 0) {
            member.backend->complete();
        } else {
            const qint64 at = member.playback->state().durationMs() - beforeEnd;
            QVERIFY(at > 0);
            member.backend->seek(at);
            // The manager's next tick reads where the player stands.
            member.clock->advance(PlaybackManager::kTickMs);
            QTRY_VERIFY2(std::abs(member.playback->state().positionMs() - at) <= PlaybackManager::kTickMs,
                         qPrintable(QString::number(member.playback->state().positionMs())));
        }
        if (countdown) {
            if (beforeEnd < 0)
                QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/NextItem")).size(), 1);
            awaitTask(member.playback->nextInQueue(TransportOrigin::itemEnd));
        }
        const QString asked = ends ? QStringLiteral("/SyncPlay/Stop") : QStringLiteral("/SyncPlay/NextItem");
        if (nexts > 0 || ends)
            QTRY_VERIFY(!host.posted(asked).isEmpty());
        awaitTask(member.manager->fetchGroups()); // one more round trip: a late request would be there by now
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/NextItem")).size(), nexts);
        for (const json &next : host.posted(QStringLiteral("/SyncPlay/NextItem")))
            TARVO_COMPARE_EQ(next, json({{"PlaylistItemId", "p1"}}));
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/Stop")).size(), ends ? 1 : 0);
        QTRY_COMPARE(ended.size(), ends ? 1 : 0);
        TARVO_COMPARE_EQ(member.playback->queue().items().isEmpty(), ends);
        if (!ends)
            TARVO_COMPARE_EQ(member.playback->currentItem()->id(), member.itemId("Movie"));
    }

    void groupQueueIsPlayedHere()
    {
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::waiting);
        const QString film = member.itemId("Movie");
        const QString other = member.itemId("Movie", 1);
        SyncPlayPlayQueueUpdate update;
        update.reason = SyncPlayQueueUpdateReason::newPlaylist;
        // The missing entry is left out; the playing one is found by its id.
        update.playlist = {{QStringLiteral("missing"), "p0"}, {film, "p1"}, {other, "p2"}};
        update.playingItemIndex = 2;
        update.startPositionTicks = 50'000'000;
        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::playQueue, SyncPlayPlayQueuePayload{update}));
        TARVO_COMPARE_EQ(member.manager->state().currentPlaylistItemId, std::optional<QString>("p2"));
        QTRY_COMPARE(member.shown.size(), 1);
        TARVO_COMPARE_EQ(member.shown[0], QStringLiteral("/player/video"));
        TARVO_COMPARE_EQ(member.playback->queue().items().size(), qsizetype(2));
        TARVO_COMPARE_EQ(member.playback->currentItem()->id(), other);
        TARVO_COMPARE_EQ(host.count(QStringLiteral("^/Items$|^/Users/[^/]+/Items$")), 1);
        // Not playing yet: loaded paused, and the local queue change is not pushed back.
        QVERIFY(!member.playback->state().isPlaying());
        member.clock->advance(1000);
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/SetNewQueue")).size(), 0);

        // A move that keeps the playing entry reloads nothing.
        const int opens = member.backend->opens.size();
        update.reason = SyncPlayQueueUpdateReason::moveItem;
        update.playlist = {{other, "p2"}, {film, "p1"}};
        update.playingItemIndex = 0;
        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::playQueue, SyncPlayPlayQueuePayload{update}));
        member.clock->advance(1000);
        TARVO_COMPARE_EQ(member.backend->opens.size(), opens);
        TARVO_COMPARE_EQ(member.manager->state().playingItemIndex, qint64(0));
    }

    // A member whose player cannot show the group's item never says it is
    // ready: it reports that it is not (a buffering report), also through the
    // handshake's forced fifth tick; once the picture shows, it is ready.
    void memberThatCannotShowTheItemIsNotReady_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no player page came up") << "no page" << false;
        QTest::newRow("the stream failed") << "start fails" << true;
        QTest::newRow("no picture drawn") << "no picture" << true;
    }

    void memberThatCannotShowTheItemIsNotReady()
    {
        QFETCH(QString, fault);
        QFETCH(bool, opens);
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.createGroup(QStringLiteral("Night"));
        joinedAs(member, SyncPlayGroupState::waiting);
        member.playerOpens = fault != QLatin1String("no page");
        if (fault == QLatin1String("start fails")) {
            for (int i = 0; i < 4; ++i)
                member.backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("cannot open"));
        }
        if (fault == QLatin1String("no picture"))
            member.backend->setShowsPicture(false);
        SyncPlayPlayQueueUpdate update;
        update.reason = SyncPlayQueueUpdateReason::newPlaylist;
        update.playlist = {{member.itemId("Movie"), "p1"}};
        update.playingItemIndex = 0;
        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::playQueue, SyncPlayPlayQueuePayload{update}));
        QTRY_COMPARE(member.shown.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT((member.clock->advance(100), host.posted(QStringLiteral("/SyncPlay/Buffering")).size()),
                                  1, 20000);
        const json notReady = host.posted(QStringLiteral("/SyncPlay/Buffering")).first();
        TARVO_COMPARE_EQ(notReady.value("PlaylistItemId", ""), std::string("p1"));
        TARVO_COMPARE_EQ(notReady.value("IsPlaying", true), false);
        TARVO_COMPARE_EQ(member.backend->opens.isEmpty(), !opens);
        // The handshake's five ticks (the last one forced) and the group's
        // waiting updates bring no ready report.
        for (int i = 0; i < 2 * syncplay_timing::kReadyHandshakeTicks; ++i) {
            member.clock->advance(syncplay_timing::kReadyHandshakeMs);
            QCoreApplication::processEvents();
        }
        member.manager->handleGroupUpdate(groupUpdate(SyncPlayGroupUpdateType::stateUpdate,
                                                      SyncPlayStateUpdatePayload{{SyncPlayGroupState::waiting}}));
        for (int i = 0; i < 2 * syncplay_timing::kReadyHandshakeTicks; ++i) {
            member.clock->advance(syncplay_timing::kReadyHandshakeMs);
            QCoreApplication::processEvents();
        }
        QCOMPARE(host.posted(QStringLiteral("/SyncPlay/Ready")).size(), 0);

        if (fault != QLatin1String("no picture"))
            return;
        // The surface came up: the group hears this client is ready.
        member.backend->setShowsPicture(true);
        QTRY_VERIFY_WITH_TIMEOUT((member.clock->advance(200), !host.posted(QStringLiteral("/SyncPlay/Ready")).isEmpty()),
                                 20000);
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/Ready")).first().value("PlaylistItemId", ""),
                         std::string("p1"));
    }

    void optimisticSettingsComeBackOnFailure()
    {
        SyncPlayServer host;
        SyncPlayMember member(host);
        member.createGroup(QStringLiteral("Night"));
        host.server.http().addFault("", QStringLiteral("^/SyncPlay/Set(IgnoreWait|ShuffleMode|RepeatMode)$"),
                                    FakeResponse::empty(500));
        awaitTask(member.manager->requestSetIgnoreWait(true));
        QVERIFY(!member.manager->ignoreWait());
        TARVO_COMPARE_EQ(member.manager->error().value_or(QString()), QStringLiteral("Failed to update ignore-wait"));
        awaitTask(member.manager->requestSetShuffleMode(SyncPlayShuffleMode::shuffle));
        TARVO_COMPARE_EQ(int(member.manager->state().shuffleMode), int(SyncPlayShuffleMode::sorted));
        TARVO_COMPARE_EQ(member.manager->error().value_or(QString()), QStringLiteral("Failed to set shuffle mode"));
        awaitTask(member.manager->requestSetRepeatMode(SyncPlayRepeatMode::repeatAll));
        TARVO_COMPARE_EQ(int(member.manager->state().repeatMode), int(SyncPlayRepeatMode::repeatNone));
        const QString moved = QStringLiteral("p1");
        awaitTask(member.manager->requestMoveQueueItem(moved, -3));
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/MovePlaylistItem")).value(0),
                         json({{"PlaylistItemId", "p1"}, {"NewIndex", 0}}));
    }

    void itemTitlesAreAskedOnce()
    {
        SyncPlayServer host;
        SyncPlayMember member(host);
        const QString film = member.itemId("Movie");
        QVERIFY(!member.manager->itemTitleFor(QString()));
        QVERIFY(!member.manager->itemTitleFor(film));
        QVERIFY(!member.manager->itemTitleFor(film));
        QTRY_VERIFY(member.manager->itemTitleFor(film).has_value());
        TARVO_COMPARE_EQ(host.count(QStringLiteral("/Items/") + film + QStringLiteral("$")), 1);
    }
};

TARVO_TEST_MAIN(TestSyncPlayManager)
#include "test_syncplay_manager.moc"
