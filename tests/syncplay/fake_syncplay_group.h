#pragma once

// The server's side of one SyncPlay group over the loopback fake: it reads
// the members' requests as they reach the fake server (told apart by their
// device ids) and answers each member on that member's own socket with what
// the group (FakeSyncPlayHub) sends it. Times are on the server's clock
// (FakeAdminServer::setClock). Commands can be sent twice (duplicates),
// frames held back per member (a slow socket) or lost, and a member's socket
// dropped (it reconnects as the application's does).

#include "syncplay_rig.h"

#include "auth/services/socket_handler.h"
#include "playback/syncplay/syncplay_runtime_coordinator.h"

#include "fakes/fake_server_frames.h"
#include "fakes/fake_syncplay_hub.h"
#include "session_fakes/session_fakes.h"

#include <QDateTime>
#include <map>
#include <memory>
#include <QRegularExpression>
#include <QTimer>

namespace tarvo::test {

class FakeSyncPlayGroup : public QObject {
public:
    explicit FakeSyncPlayGroup(SyncPlayServer &host)
        : m_server(host.server), m_ownEndpoint(std::make_unique<FakeSocketEndpoint>(host.server.http())),
          m_endpoint(*m_ownEndpoint),
          m_hub(*host.admin, [this](const QString &deviceId, const QString &frame) { send(m_members[deviceId], frame); })
    {
        startPump();
    }
    // Over a server whose socket endpoint exists already (the application's).
    FakeSyncPlayGroup(FakeMediaServer &server, FakeAdminServer &admin, FakeSocketEndpoint &endpoint)
        : m_server(server), m_endpoint(endpoint),
          m_hub(admin, [this](const QString &deviceId, const QString &frame) { send(m_members[deviceId], frame); })
    {
        startPump();
    }
    void startPump()
    {
        m_pump.setInterval(5);
        QObject::connect(&m_pump, &QTimer::timeout, this, [this] { pump(); });
        m_pump.start();
    }

    // The member's socket opens and its coordinator follows it, as the
    // application wires them.
    void add(SyncPlayMember &member, const QString &userName)
    {
        Member m;
        m.member = &member;
        m.name = userName;
        m.token = member.client->accessToken().value_or(QString());
        m.socket = std::make_shared<SocketHandler>();
        m.coordinator = std::make_unique<SyncPlayRuntimeCoordinator>(member.manager, m.socket);
        const std::shared_ptr<MediaServerClient> client = member.client;
        m.coordinator->start([client] { return client; });
        m.socket->connectTo(client);
        const QString token = m.token;
        m_members[member.deviceId] = std::move(m);
        QVERIFY(QTest::qWaitFor([&] { return connectionOf(token) != 0; }, 10000));
    }
    // A member whose own socket is open already (an application signed in
    // with this device id and token).
    void addDevice(const QString &deviceId, const QString &token, const QString &userName)
    {
        Member m;
        m.name = userName;
        m.token = token;
        m_members[deviceId] = std::move(m);
    }
    // Every command goes out twice (as a server resends after a reconnect).
    void setDuplicateCommands(bool on) { m_duplicates = on; }
    // Frames to this member arrive this many real milliseconds late.
    void setDelay(SyncPlayMember &member, int ms) { m_members[member.deviceId].delayMs = ms; }
    // The next frames to this member whose text contains `what` are lost.
    void drop(SyncPlayMember &member, const QString &what, int count = 1)
    {
        m_members[member.deviceId].drops.append({what, count});
    }
    // The member's socket goes down; it comes back on its own.
    void dropSocket(SyncPlayMember &member)
    {
        m_endpoint.close(connectionOf(m_members[member.deviceId].token));
    }
    bool socketOpen(SyncPlayMember &member) const
    {
        return connectionOf(m_members.at(member.deviceId).token) != 0;
    }
    FakeSocketEndpoint &endpoint() { return m_endpoint; }
    // The server restarts: every member is told.
    void restart()
    {
        for (auto &[id, m] : m_members)
            send(m, frames::frame(FakeFlavour::jellyfin, QStringLiteral("ServerRestarting"), std::nullopt));
    }
    const QString &groupId() const { return m_hub.groupId(); }
    qint64 positionMs() const { return m_hub.positionMs(); }
    bool playing() const { return m_hub.playing(); }
    // "When" of the last unpause, on the server's clock.
    qint64 lastWhenMs() const { return m_hub.lastWhenMs(); }

private:
    struct Member {
        SyncPlayMember *member = nullptr;
        QString name;
        QString token;
        std::shared_ptr<SocketHandler> socket;
        std::unique_ptr<SyncPlayRuntimeCoordinator> coordinator;
        int delayMs = 0;
        QList<std::pair<QString, int>> drops;
    };

    int connectionOf(const QString &token) const
    {
        for (const FakeSocketEndpoint::Connection &c : m_endpoint.connections())
            if (c.token == token)
                return c.id;
        return 0;
    }
    bool lost(Member &m, const QString &frame)
    {
        for (auto &[what, count] : m.drops) {
            if (count > 0 && frame.contains(what)) {
                --count;
                return true;
            }
        }
        return false;
    }
    void send(Member &m, const QString &frame)
    {
        if (lost(m, frame))
            return;
        const int copies = m_duplicates && frame.contains(QLatin1String("\"SyncPlayCommand\"")) ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            const QString token = m.token;
            const auto deliver = [this, token, frame] { m_endpoint.sendToToken(token, frame); };
            if (m.delayMs > 0)
                QTimer::singleShot(m.delayMs, this, deliver);
            else
                deliver();
        }
    }
    void pump()
    {
        const QList<FakeRequest> requests = m_server.http().requests();
        static const QRegularExpression device(QStringLiteral("DeviceId=\"([^\"]*)\""));
        for (; m_seen < requests.size(); ++m_seen) {
            const FakeRequest &r = requests[m_seen];
            if (r.method != "POST" || !r.path.startsWith(QLatin1String("/SyncPlay/")))
                continue;
            const auto match = device.match(QString::fromUtf8(r.header("Authorization")));
            auto it = m_members.find(match.hasMatch() ? match.captured(1) : QString());
            if (it == m_members.end())
                continue;
            m_hub.handle(it->first, it->second.name, r.path.mid(10),
                         r.body.isEmpty() ? nlohmann::json::object() : nlohmann::json::parse(r.body.toStdString()));
        }
    }

    FakeMediaServer &m_server;
    std::unique_ptr<FakeSocketEndpoint> m_ownEndpoint; // outlives the members' sockets
    FakeSocketEndpoint &m_endpoint;
    std::map<QString, Member> m_members;
    FakeSyncPlayHub m_hub;
    QTimer m_pump;
    qsizetype m_seen = 0;
    bool m_duplicates = false;
};

} // namespace tarvo::test
