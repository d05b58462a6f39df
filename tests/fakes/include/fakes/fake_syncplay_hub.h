#pragma once

// The server's side of one SyncPlay group on a FakeAdminServer: fed with the
// members' SyncPlay requests, it answers each member, through `send`, with
// the group updates and commands a Jellyfin server sends: GroupJoined to who
// created or joined, UserJoined and UserLeft to the others, the queue to
// everyone on SetNewQueue and to a newcomer, GroupLeft to who leaves (a group
// the last member left is no longer listed). The group's position runs on
// from an unpause's "When": Pause and Unpause carry the position the group
// has reached. A new queue, a seek and a member's buffering make the group
// wait until every member (but those that asked not to be waited for) is
// ready; then it plays, after a new queue, or after a seek or a buffering
// while it played or was asked to, else it stays paused. NextItem,
// PreviousItem and SetPlaylistItem move the playing entry (none past either
// end, and NextItem and PreviousItem only from the playing entry) and start it
// as a new queue starts; RemoveFromPlaylist and MovePlaylistItem edit the
// queue, a removed playing entry giving way to the one that took its place;
// Stop idles the group at the start of its item with a Stop command. Unpause is sent at
// "When" = now + the largest ping + 300 ms, Pause and Seek at once. Times
// are on the server's clock (FakeAdminServer::serverNowMs). Members are told
// apart by a key of the caller's (a device id, a token).

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <utility>

namespace tarvo::test {

class FakeAdminServer;

class FakeSyncPlayHub {
public:
    using Send = std::function<void(const QString &member, const QString &frame)>;
    FakeSyncPlayHub(FakeAdminServer &admin, Send send);

    // One SyncPlay request of a member ("New", "Join", "SetNewQueue", ...: the
    // path after "/SyncPlay/") with its body, from the user named `userName`.
    void handle(const QString &member, const QString &userName, const QString &action, const nlohmann::json &body);
    // Every member in the group is sent the frame.
    void toAll(const QString &frame);

    const QString &groupId() const { return m_groupId; }
    // Where the group stands now.
    qint64 positionMs() const;
    bool playing() const { return m_playing; }
    // The group waits for members to be ready.
    bool waiting() const { return m_waiting; }
    // "When" of the last unpause, on the server's clock.
    qint64 lastWhenMs() const { return m_lastWhen; }
    bool inGroup(const QString &member) const;
    // The position the member last reported (Ready, Buffering), -1 before any.
    qint64 reportedPositionMs(const QString &member) const;

private:
    struct Member {
        QString name;
        bool inGroup = false;
        qint64 pingMs = 0;
        bool ready = true; // no wait of the group holds on it
        bool ignoreWait = false;
        qint64 reportedTicks = -1;
    };
    qint64 currentTicks(qint64 now) const;
    // The group stops where it stands and waits for every member.
    void waitForAll(qint64 now, bool resume);
    // Once nobody holds the group, it plays or stays paused.
    void endWaitWhenAllReady(qint64 now);
    void unpause(qint64 now);
    // The queue's entry with that playlist item id, -1 when none.
    int indexOf(const QString &playlistItemId) const;
    void removeFromQueue(const nlohmann::json &body, qint64 now);
    void toOthers(const QString &except, const QString &frame);
    void setListedState(const char *state);
    void setListedMembers();
    QString state(const QString &name) const;
    QString queue(const QString &reason) const;
    QString command(const QString &kind, qint64 whenMs) const;
    QStringList names() const;

    FakeAdminServer &m_admin;
    Send m_send;
    std::map<QString, Member> m_members;
    QString m_groupId;
    QList<std::pair<QString, QString>> m_queue;
    int m_playingIndex = -1;
    // The position at m_lastWhen while playing, else where the group stands.
    qint64 m_positionTicks = 0;
    bool m_playing = false;
    bool m_waiting = false;
    bool m_resumeAfterWait = false;
    qint64 m_lastWhen = 0;
};

} // namespace tarvo::test
