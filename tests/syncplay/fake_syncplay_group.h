#pragma once

// The server's side of one SyncPlay group over the loopback fake: it reads
// the members' requests as they reach the fake server (told apart by their
// device ids) and answers each member on that member's own socket with the
// group updates and commands a Jellyfin server sends: GroupJoined to who
// created or joined, UserJoined and UserLeft to the others, the queue to
// everyone on SetNewQueue and to a newcomer, Unpause at "When" = now + the
// largest ping + 300 ms, Pause and Seek at once, Waiting while someone
// buffers, GroupLeft to who leaves. Times are on the server's clock
// (FakeAdminServer::setClock). Commands can be sent twice (duplicates),
// frames held back per member (a slow socket) or lost, and a member's socket
// dropped (it reconnects as the application's does).

#include "syncplay_rig.h"

#include "auth/services/socket_handler.h"
#include "playback/syncplay/syncplay_runtime_coordinator.h"

#include "fakes/fake_server_frames.h"
#include "session_fakes/session_fakes.h"

#include <QDateTime>
#include <map>
#include <QRegularExpression>
#include <QTimer>

namespace tarvo::test {

class FakeSyncPlayGroup : public QObject {
public:
    explicit FakeSyncPlayGroup(SyncPlayServer &host)
        : m_server(host.server), m_admin(*host.admin), m_ownEndpoint(std::make_unique<FakeSocketEndpoint>(host.server.http())),
          m_endpoint(*m_ownEndpoint)
    {
        startPump();
    }
    // Over a server whose socket endpoint exists already (the application's).
    FakeSyncPlayGroup(FakeMediaServer &server, FakeAdminServer &admin, FakeSocketEndpoint &endpoint)
        : m_server(server), m_admin(admin), m_endpoint(endpoint)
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
    const QString &groupId() const { return m_groupId; }
    qint64 positionMs() const { return m_positionTicks / 10'000; }
    bool playing() const { return m_playing; }
    // "When" of the last unpause, on the server's clock.
    qint64 lastWhenMs() const { return m_lastWhen; }

private:
    struct Member {
        SyncPlayMember *member = nullptr;
        QString name;
        QString token;
        std::shared_ptr<SocketHandler> socket;
        std::unique_ptr<SyncPlayRuntimeCoordinator> coordinator;
        bool inGroup = false;
        qint64 pingMs = 0;
        int delayMs = 0;
        QList<std::pair<QString, int>> drops;
    };

    static QString iso(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }
    qint64 nowMs() const { return m_admin.serverNowMs(); }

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
    // The group as the server lists it ("/SyncPlay/List", "/SyncPlay/{id}"),
    // with the members' names (the members may be one user of the fake).
    void setListedState(const char *state)
    {
        for (nlohmann::json &g : m_admin.syncPlayGroups())
            if (g.value("GroupId", "") == m_groupId.toStdString())
                g["State"] = state;
    }
    void setListedMembers()
    {
        nlohmann::json people = nlohmann::json::array();
        for (const QString &name : names())
            people.push_back(name.toStdString());
        for (nlohmann::json &g : m_admin.syncPlayGroups())
            if (g.value("GroupId", "") == m_groupId.toStdString())
                g["Participants"] = people;
    }
    void toAll(const QString &frame)
    {
        for (auto &[id, m] : m_members)
            if (m.inGroup)
                send(m, frame);
    }
    void toOthers(const Member &except, const QString &frame)
    {
        for (auto &[id, m] : m_members)
            if (m.inGroup && &m != &except)
                send(m, frame);
    }
    QString state(const QString &name) const
    {
        return frames::syncPlayGroupUpdate(m_groupId, QStringLiteral("StateUpdate"),
                                           nlohmann::ordered_json{{"State", name.toStdString()}, {"Reason", "Unpause"}});
    }
    QString queue(const QString &reason) const
    {
        return frames::syncPlayGroupUpdate(
            m_groupId, QStringLiteral("PlayQueue"),
            frames::syncPlayQueue(reason, m_queue, m_playingIndex, m_positionTicks, m_playing, QStringLiteral("Sorted"),
                                  QStringLiteral("RepeatNone")));
    }
    QString command(const QString &kind, qint64 whenMs) const
    {
        const QString playlistItemId = m_playingIndex >= 0 && m_playingIndex < m_queue.size()
                                           ? m_queue[m_playingIndex].second
                                           : QString();
        return frames::syncPlayCommand(m_groupId, playlistItemId, iso(whenMs), m_positionTicks, kind, iso(nowMs()));
    }
    QStringList names() const
    {
        QStringList out;
        for (const auto &[id, m] : m_members)
            if (m.inGroup)
                out.append(m.name);
        return out;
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
            handle(it->second, r.path.mid(10), r.body.isEmpty() ? nlohmann::json::object() : nlohmann::json::parse(r.body.toStdString()));
        }
    }

    void handle(Member &m, const QString &action, const nlohmann::json &body)
    {
        if (action == u"New" || action == u"Join") {
            if (action == u"New")
                m_groupId = QString::fromStdString(m_admin.syncPlayGroups().back().value("GroupId", ""));
            m.inGroup = true;
            setListedMembers();
            send(m, frames::syncPlayGroupUpdate(m_groupId, QStringLiteral("GroupJoined"),
                                                frames::syncPlayGroup(m_groupId, QStringLiteral("Night"),
                                                                      m_playing ? QStringLiteral("Playing")
                                                                                : QStringLiteral("Paused"),
                                                                      names())));
            toOthers(m, frames::syncPlayGroupUpdate(m_groupId, QStringLiteral("UserJoined"),
                                                    nlohmann::ordered_json(m.name.toStdString())));
            if (!m_queue.isEmpty()) {
                send(m, queue(QStringLiteral("NewPlaylist")));
                send(m, state(m_playing ? QStringLiteral("Playing") : QStringLiteral("Paused")));
            }
        } else if (action == u"Leave") {
            send(m, frames::syncPlayGroupUpdate(m_groupId, QStringLiteral("GroupLeft"), std::nullopt));
            m.inGroup = false;
            setListedMembers();
            toAll(frames::syncPlayGroupUpdate(m_groupId, QStringLiteral("UserLeft"),
                                              nlohmann::ordered_json(m.name.toStdString())));
        } else if (action == u"SetNewQueue") {
            m_queue.clear();
            int n = 0;
            for (const nlohmann::json &id : body.value("PlayingQueue", nlohmann::json::array()))
                m_queue.append({QString::fromStdString(id.get<std::string>()), QStringLiteral("pi-%1").arg(++n)});
            m_playingIndex = int(body.value("PlayingItemPosition", 0));
            m_positionTicks = body.value("StartPositionTicks", qint64(0));
            m_playing = false;
            toAll(queue(QStringLiteral("NewPlaylist")));
            toAll(state(QStringLiteral("Waiting")));
        } else if (action == u"Ping") {
            m.pingMs = body.value("Ping", qint64(0));
        } else if (action == u"Unpause") {
            qint64 ping = 0;
            for (const auto &[id, each] : m_members)
                ping = std::max(ping, each.pingMs);
            m_playing = true;
            m_lastWhen = nowMs() + ping + 300;
            setListedState("Playing");
            toAll(command(QStringLiteral("Unpause"), m_lastWhen));
            toAll(state(QStringLiteral("Playing")));
        } else if (action == u"Pause") {
            m_playing = false;
            setListedState("Paused");
            toAll(command(QStringLiteral("Pause"), nowMs()));
            toAll(state(QStringLiteral("Paused")));
        } else if (action == u"Seek") {
            m_positionTicks = body.value("PositionTicks", qint64(0));
            toAll(command(QStringLiteral("Seek"), nowMs()));
            toAll(state(QStringLiteral("Waiting")));
        } else if (action == u"Buffering") {
            toAll(state(QStringLiteral("Waiting")));
        }
    }

    FakeMediaServer &m_server;
    FakeAdminServer &m_admin;
    std::unique_ptr<FakeSocketEndpoint> m_ownEndpoint; // outlives the members' sockets
    FakeSocketEndpoint &m_endpoint;
    std::map<QString, Member> m_members;
    QTimer m_pump;
    qsizetype m_seen = 0;
    bool m_duplicates = false;
    QString m_groupId;
    QList<std::pair<QString, QString>> m_queue;
    int m_playingIndex = -1;
    qint64 m_positionTicks = 0;
    bool m_playing = false;
    qint64 m_lastWhen = 0;
};

} // namespace tarvo::test
