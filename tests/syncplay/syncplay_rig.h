#pragma once

// A member of a group in the tests: a signed-in client of a loopback fake
// Jellyfin (or Emby) server with its SyncPlay routes, a playback manager over
// a scripted engine and the kind's real resolver, and the SyncPlay manager
// over them, all on one fake clock. Several rigs may share one server (a
// second member signs in as another user).

#include "di/adapters/stream_plugins.h"
#include "playback/services/play_start_service.h"
#include "playback/syncplay/syncplay_manager.h"
#include "playback/syncplay/syncplay_transport_hold.h"
#include "playback/syncplay/time_sync_manager.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_player_backend.h"

#include <typed_preference_store/preference_store.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>

namespace tarvo::test {

// One loopback server with the SyncPlay routes.
struct SyncPlayServer {
    explicit SyncPlayServer(FakeFlavour flavour = FakeFlavour::jellyfin)
        : flavour(flavour), server(FakeMediaServerOptions{flavour})
    {
        if (!server.start())
            qFatal("fake server did not start");
        admin = std::make_unique<FakeAdminServer>(server);
    }
    // The SyncPlay requests to the path ("/SyncPlay/Seek"), in order.
    QList<nlohmann::json> posted(const QString &path) const
    {
        QList<nlohmann::json> out;
        for (const auto &[p, body] : admin->syncPlayLog())
            if (p == path)
                out.append(body);
        return out;
    }
    int count(const QString &pathPattern) const
    {
        const QRegularExpression re(pathPattern);
        int n = 0;
        for (const FakeRequest &r : const_cast<FakeMediaServer &>(server).http().requests())
            n += re.match(r.path).hasMatch() ? 1 : 0;
        return n;
    }

    FakeFlavour flavour;
    FakeMediaServer server;
    std::unique_ptr<FakeAdminServer> admin;
};

struct SyncPlayMember {
    explicit SyncPlayMember(SyncPlayServer &host, bool enabled = true, QString userId = {})
        : host(host), clock(std::make_shared<FakeClock>())
    {
        deviceId = QStringLiteral("dev-") + QString::number(quintptr(this));
        const DeviceInfo device{deviceId, QStringLiteral("Test PC"), QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")};
        const QString user = userId.isEmpty() ? host.server.demoUserId() : userId;
        if (host.flavour == FakeFlavour::emby)
            client = std::make_shared<EmbyMediaServerClient>(host.server.baseUrl(), device);
        else
            client = std::make_shared<JellyfinMediaServerClient>(host.server.baseUrl(), device);
        client->setUserId(user);
        client->setAccessToken(host.server.issueToken(user));
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
        awaitTask(preferences->set(PreferenceDeclarations::syncPlayEnabled, enabled));

        backend = std::make_shared<FakePlayerBackend>(clock.get());
        transport = std::make_shared<SyncPlayTransportHold>();
        PlaybackManager::Collaborators pc;
        pc.clock = clock;
        pc.transport = transport;
        playback = std::make_shared<PlaybackManager>(std::move(pc));
        playback->setBackend(backend);
        auto [resolver, reporter] = createServerPlaybackPair(client);
        playback->setStreamResolver(resolver, reporter);
        playStart = std::make_shared<PlayStartService>(playback);

        SyncPlayManager::Collaborators c;
        c.playback = playback;
        c.transport = transport;
        c.playStart = playStart;
        c.preferences = preferences;
        c.clock = clock;
        c.sessionClient = [this] { return client; };
        c.serverIdOf = [this](const MediaServerClient &) { return this->host.server.serverId(); };
        c.openPlayer = [this](AggregatedItem item) -> QCoro::Task<bool> {
            // The player page exists before the stream opens.
            shown.append(syncPlayPlayerPath(item));
            opensBeforePlayer.append(int(backend->log.count(QStringLiteral("open"))));
            co_return playerOpens;
        };
        manager = std::make_shared<SyncPlayManager>(std::move(c));
    }

    AggregatedItem item(const QString &id) const
    {
        for (const nlohmann::json &raw : host.server.library()["Items"])
            if (raw.value("Id", "") == id.toStdString())
                return AggregatedItem::fromServer(host.server.serverId(), raw);
        return AggregatedItem(id, host.server.serverId(), nlohmann::json{{"Id", id.toStdString()}});
    }
    QString itemId(const char *type, int n = 0) const { return host.server.itemIds(QString::fromLatin1(type)).value(n); }

    // Plays the items here (outside any group).
    void playLocally(const QStringList &ids, int startIndex = 0, qint64 positionMs = 0)
    {
        PlayRequest request;
        for (const QString &id : ids)
            request.queue.append(item(id));
        request.startIndex = startIndex;
        request.startPositionMs = positionMs;
        awaitTask(playStart->play(request));
    }

    // Creates a group and waits until the manager counts itself a member
    // with its clock measured once.
    void createGroup(const QString &name)
    {
        const QString groupName = name;
        awaitTask(manager->createGroup(groupName));
        QVERIFY(manager->state().isInGroup);
        waitForClock();
    }
    void waitForClock()
    {
        // A group update may start the clock again: its first measurement is due at once.
        QTRY_VERIFY((clock->advance(0), manager->timeSync() && manager->timeSync()->sampleCount() > 0));
    }
    qint64 serverNow() const { return manager->timeSync()->getServerTimeNow(); }

    SyncPlayServer &host;
    QString deviceId;
    std::shared_ptr<FakeClock> clock;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<FakePlayerBackend> backend;
    std::shared_ptr<SyncPlayTransportHold> transport;
    std::shared_ptr<PlaybackManager> playback;
    std::shared_ptr<PlayStartService> playStart;
    std::shared_ptr<SyncPlayManager> manager;
    QStringList shown;
    // Whether the player page that is brought up can show the item.
    bool playerOpens = true;
    // How many streams the engine had opened when the player was brought up.
    QList<int> opensBeforePlayer;
};

// A group update or command as the socket hands it over.
inline SyncPlayGroupUpdate groupUpdate(SyncPlayGroupUpdateType type, SyncPlayGroupUpdatePayload payload)
{
    SyncPlayGroupUpdate update;
    update.type = type;
    update.payload = std::move(payload);
    return update;
}

inline SyncPlayCommand command(const QString &groupId, SyncPlayCommandType type, qint64 when, qint64 positionMs,
                               std::optional<QString> playlistItemId = std::nullopt, qint64 emittedAt = 0)
{
    SyncPlayCommand c;
    c.groupId = groupId;
    c.type = type;
    c.when = when;
    c.emittedAt = emittedAt ? emittedAt : when;
    c.positionTicks = positionMs * 10'000;
    c.playlistItemId = std::move(playlistItemId);
    return c;
}

} // namespace tarvo::test
