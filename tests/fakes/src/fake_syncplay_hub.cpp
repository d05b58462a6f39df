/*
 * Plays the server's side of group playback for one group at a time: handle() takes a member's
 * action, changes the shared playback state and sends the resulting frames through the callback.
 * Actions that change the item or position put the group in a wait, which ends when each member
 * that counts has reported ready; the group then plays or pauses. The position is kept in ticks,
 * 10,000 to a millisecond, as a fixed point plus the time since playback began. The group list of
 * the admin server is updated along the way, so its listing agrees with the frames.
 */
#include "fakes/fake_syncplay_hub.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_server_frames.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

namespace tarvo::test {

namespace {

QString iso(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }

} // namespace

// Only a reference to the admin server is kept, so it must outlive the hub.
FakeSyncPlayHub::FakeSyncPlayHub(FakeAdminServer &admin, Send send) : m_admin(admin), m_send(std::move(send)) {}

// Members stay in the map after leaving, so finding the key is not enough.
bool FakeSyncPlayHub::inGroup(const QString &member) const
{
    const auto it = m_members.find(member);
    return it != m_members.end() && it->second.inGroup;
}

// Gives -1 for an unknown member and for one whose reported position is still negative. 25,000,000
// ticks are 2500 ms.
qint64 FakeSyncPlayHub::reportedPositionMs(const QString &member) const
{
    const auto it = m_members.find(member);
    return it == m_members.end() || it->second.reportedTicks < 0 ? -1 : it->second.reportedTicks / 10'000;
}

void FakeSyncPlayHub::toAll(const QString &frame)
{
    for (const auto &[key, m] : m_members)
        if (m.inGroup)
            m_send(key, frame);
}

qint64 FakeSyncPlayHub::positionMs() const { return currentTicks(m_admin.serverNowMs()) / 10'000; }

// Before "When" the members have not started yet: the position holds.
qint64 FakeSyncPlayHub::currentTicks(qint64 now) const
{
    // From 50,000,000 ticks with a start at 1000 ms, a call at 1500 ms gives 55,000,000. A call at
    // 800 ms still gives 50,000,000.
    return m_playing ? m_positionTicks + std::max<qint64>(0, now - m_lastWhen) * 10'000 : m_positionTicks;
}

void FakeSyncPlayHub::toOthers(const QString &except, const QString &frame)
{
    for (const auto &[key, m] : m_members)
        if (m.inGroup && key != except)
            m_send(key, frame);
}

// The group as the server lists it ("/SyncPlay/List", "/SyncPlay/{id}"),
// with the members' names (the members may be one user of the fake).
void FakeSyncPlayHub::setListedState(const char *state)
{
    for (nlohmann::json &g : m_admin.syncPlayGroups())
        if (g.value("GroupId", "") == m_groupId.toStdString())
            g["State"] = state;
}

// Reads the names from the inGroup flags, so it has to run after the flag has changed.
void FakeSyncPlayHub::setListedMembers()
{
    nlohmann::json people = nlohmann::json::array();
    for (const QString &name : names())
        people.push_back(name.toStdString());
    for (nlohmann::json &g : m_admin.syncPlayGroups())
        if (g.value("GroupId", "") == m_groupId.toStdString())
            g["Participants"] = people;
}

QString FakeSyncPlayHub::state(const QString &name) const
{
    // The reason is the same for every state.
    return frames::syncPlayGroupUpdate(m_groupId, QStringLiteral("StateUpdate"),
                                       nlohmann::ordered_json{{"State", name.toStdString()}, {"Reason", "Unpause"}});
}

QString FakeSyncPlayHub::queue(const QString &reason) const
{
    return frames::syncPlayGroupUpdate(
        m_groupId, QStringLiteral("PlayQueue"),
        frames::syncPlayQueue(reason, m_queue, m_playingIndex, currentTicks(m_admin.serverNowMs()), m_playing, QStringLiteral("Sorted"),
                              QStringLiteral("RepeatNone")));
}

// Sends m_positionTicks as stored and not the running position, so callers bring it up to date
// first. whenMs is the moment to act; the last argument is the time of sending. Without a valid
// playing index the item id is empty.
QString FakeSyncPlayHub::command(const QString &kind, qint64 whenMs) const
{
    const QString playlistItemId = m_playingIndex >= 0 && m_playingIndex < m_queue.size() ? m_queue[m_playingIndex].second
                                                                                           : QString();
    return frames::syncPlayCommand(m_groupId, playlistItemId, iso(whenMs), m_positionTicks, kind, iso(m_admin.serverNowMs()));
}

QStringList FakeSyncPlayHub::names() const
{
    QStringList out;
    for (const auto &[key, m] : m_members)
        if (m.inGroup)
            out.append(m.name);
    return out;
}

void FakeSyncPlayHub::handle(const QString &key, const QString &userName, const QString &action, const nlohmann::json &body)
{
    // Creates the member on first contact, so a ping before joining is remembered, but with
    // inGroup still unset it gets no group frames.
    Member &m = m_members[key];
    m.name = userName;
    const qint64 now = m_admin.serverNowMs();
    if (action == u"New" || action == u"Join") {
        // A new group takes the id of the last one listed, so the admin server must have listed it
        // before this call. A join keeps the current id.
        if (action == u"New" && !m_admin.syncPlayGroups().empty())
            m_groupId = QString::fromStdString(m_admin.syncPlayGroups().back().value("GroupId", ""));
        m.inGroup = true;
        // A group that waits waits for the newcomer too.
        m.ready = !m_waiting;
        m.ignoreWait = false;
        setListedMembers();
        QString groupName = m_groupId;
        for (const nlohmann::json &g : m_admin.syncPlayGroups())
            if (g.value("GroupId", "") == m_groupId.toStdString())
                groupName = QString::fromStdString(g.value("GroupName", ""));
        // The newcomer gets the group first, with its own name already in it, and the others hear
        // of it after that. Queue and state follow only if something is queued.
        m_send(key, frames::syncPlayGroupUpdate(
                        m_groupId, QStringLiteral("GroupJoined"),
                        frames::syncPlayGroup(m_groupId, groupName.isEmpty() ? QStringLiteral("Night") : groupName,
                                              m_playing ? QStringLiteral("Playing") : QStringLiteral("Paused"), names())));
        toOthers(key, frames::syncPlayGroupUpdate(m_groupId, QStringLiteral("UserJoined"),
                                                  nlohmann::ordered_json(m.name.toStdString())));
        if (!m_queue.isEmpty()) {
            m_send(key, queue(QStringLiteral("NewPlaylist")));
            m_send(key, state(m_waiting   ? QStringLiteral("Waiting")
                              : m_playing ? QStringLiteral("Playing")
                                          : QStringLiteral("Paused")));
        }
    } else if (action == u"Leave") {
        m_send(key, frames::syncPlayGroupUpdate(m_groupId, QStringLiteral("GroupLeft"), std::nullopt));
        // Cleared before the broadcast, so the one leaving gets GroupLeft but not UserLeft.
        m.inGroup = false;
        setListedMembers();
        toAll(frames::syncPlayGroupUpdate(m_groupId, QStringLiteral("UserLeft"), nlohmann::ordered_json(m.name.toStdString())));
        // As the server does, a group the last member left is gone from the list.
        if (names().isEmpty()) {
            nlohmann::json &listed = m_admin.syncPlayGroups();
            for (auto it = listed.begin(); it != listed.end(); ++it)
                if (it->value("GroupId", "") == m_groupId.toStdString()) {
                    listed.erase(it);
                    // The erase invalidates the iterator, so the loop must stop here.
                    break;
                }
            m_queue.clear();
            m_playingIndex = -1;
            m_positionTicks = 0;
            m_playing = false;
            m_waiting = false;
            m_resumeAfterWait = false;
        } else {
            // The one who left may have been the last that the others were waiting for.
            endWaitWhenAllReady(now);
        }
    } else if (action == u"SetNewQueue") {
        m_queue.clear();
        int n = 0;
        // Playlist ids start again at pi-1 with each new queue. Entries that are not strings are
        // skipped and use up no number.
        for (const nlohmann::json &id : body.value("PlayingQueue", nlohmann::json::array()))
            if (id.is_string())
                m_queue.append({QString::fromStdString(id.get<std::string>()), QStringLiteral("pi-%1").arg(++n)});
        m_playingIndex = body.value("PlayingItemPosition", 0);
        // Cleared before the queue is sent: while playing, currentTicks() would add the elapsed
        // time to the new start position.
        m_playing = false;
        m_positionTicks = body.value("StartPositionTicks", qint64(0));
        toAll(queue(QStringLiteral("NewPlaylist")));
        waitForAll(now, true);
    } else if (action == u"NextItem" || action == u"PreviousItem" || action == u"SetPlaylistItem") {
        // As the server does, a move past either end of the queue, or from an
        // item that is no longer the playing one, changes nothing.
        const int at = indexOf(QString::fromStdString(body.value("PlaylistItemId", "")));
        const int to = action == u"SetPlaylistItem" ? at : action == u"NextItem" ? m_playingIndex + 1 : m_playingIndex - 1;
        // Naming the current item guards against double moves. If two members both ask for the
        // next item after entry 0, the first moves the group to 1; the second still names entry 0
        // and is ignored. In a queue of three, the next item after index 2 would be 3, which is
        // also refused.
        if (at < 0 || to < 0 || to >= m_queue.size() || (action != u"SetPlaylistItem" && at != m_playingIndex))
            return;
        m_playingIndex = to;
        m_playing = false;
        m_positionTicks = 0;
        toAll(queue(action == u"SetPlaylistItem" ? QStringLiteral("SetCurrentItem") : action));
        waitForAll(now, true);
    } else if (action == u"RemoveFromPlaylist") {
        removeFromQueue(body, now);
    } else if (action == u"MovePlaylistItem") {
        const int from = indexOf(QString::fromStdString(body.value("PlaylistItemId", "")));
        if (from < 0)
            return;
        // An index beyond the end means the last place: 9 in a queue of three becomes 2. The entry
        // was found, so the queue is not empty and the upper bound is at least 0.
        const int to = std::clamp<int>(body.value("NewIndex", 0), 0, int(m_queue.size()) - 1);
        // The move shifts indexes, so the playing entry is found again by its id. With A, B, C and
        // B playing, moving A to the end gives B, C, A, and the playing index goes from 1 to 0.
        // Playback goes on without a wait.
        const QString playingId = m_playingIndex >= 0 && m_playingIndex < m_queue.size() ? m_queue[m_playingIndex].second
                                                                                         : QString();
        m_queue.move(from, to);
        if (!playingId.isEmpty())
            m_playingIndex = indexOf(playingId);
        toAll(queue(QStringLiteral("MoveItem")));
    } else if (action == u"Stop") {
        // The group stops at the start of its item and idles.
        m_positionTicks = 0;
        m_playing = false;
        m_waiting = false;
        m_resumeAfterWait = false;
        setListedState("Idle");
        toAll(command(QStringLiteral("Stop"), now));
        toAll(state(QStringLiteral("Idle")));
    } else if (action == u"SetIgnoreWait") {
        m.ignoreWait = body.value("IgnoreWait", false);
        endWaitWhenAllReady(now);
    } else if (action == u"Ping") {
        m.pingMs = body.value("Ping", qint64(0));
    } else if (action == u"Unpause") {
        // During a wait this only records that the group should play afterwards; playback starts
        // now only if everyone is ready. In a group already playing it changes nothing.
        if (m_waiting) {
            m_resumeAfterWait = true;
            endWaitWhenAllReady(now);
        } else if (!m_playing) {
            unpause(now);
        }
    } else if (action == u"Pause") {
        // Must come before m_playing is cleared, or the time played since the last start would be
        // lost. A pause also cancels a running wait.
        m_positionTicks = currentTicks(now);
        m_playing = false;
        m_resumeAfterWait = false;
        m_waiting = false;
        setListedState("Paused");
        toAll(command(QStringLiteral("Pause"), now));
        toAll(state(QStringLiteral("Paused")));
    } else if (action == u"Seek") {
        // Read before m_playing is cleared. A seek during a wait keeps what was planned for its
        // end, so a paused group stays paused after seeking.
        const bool resume = m_playing || (m_waiting && m_resumeAfterWait);
        m_playing = false;
        m_positionTicks = body.value("PositionTicks", qint64(0));
        toAll(command(QStringLiteral("Seek"), now));
        waitForAll(now, resume);
    } else if (action == u"Buffering") {
        m.reportedTicks = body.value("PositionTicks", qint64(0));
        const bool resume = m_playing || (m_waiting && m_resumeAfterWait);
        m_positionTicks = currentTicks(now);
        m_playing = false;
        // Only the first member to buffer starts the wait and announces it. Unlike waitForAll(),
        // this leaves the others' ready flags alone, so only those who buffer have to report back.
        if (!m_waiting) {
            m_waiting = true;
            m_resumeAfterWait = resume;
            setListedState("Waiting");
            toAll(state(QStringLiteral("Waiting")));
        }
        m.ready = false;
    } else if (action == u"Ready") {
        m.reportedTicks = body.value("PositionTicks", qint64(0));
        m.ready = true;
        // Does nothing outside a wait.
        endWaitWhenAllReady(now);
    }
}

int FakeSyncPlayHub::indexOf(const QString &playlistItemId) const
{
    for (int i = 0; i < m_queue.size(); ++i)
        if (m_queue[i].second == playlistItemId)
            return i;
    return -1;
}

// The entries named go; when the playing one goes, the entry that took its
// place (else the new last one) plays from its start once everyone is ready.
void FakeSyncPlayHub::removeFromQueue(const nlohmann::json &body, qint64 now)
{
    const QString playingId = m_playingIndex >= 0 && m_playingIndex < m_queue.size() ? m_queue[m_playingIndex].second
                                                                                     : QString();
    // Follows the playing place as entries go. With A, B, C, D and C playing at 2, removing A
    // moves it to 1; removing C as well leaves it at 1, where D now stands.
    int playingAt = m_playingIndex;
    for (const nlohmann::json &id : body.value("PlaylistItemIds", nlohmann::json::array())) {
        if (!id.is_string())
            continue;
        const int at = indexOf(QString::fromStdString(id.get<std::string>()));
        if (at < 0)
            continue;
        m_queue.removeAt(at);
        if (at < playingAt)
            --playingAt;
    }
    const bool playingGone = !playingId.isEmpty() && indexOf(playingId) < 0;
    // When the last entry was playing and goes, the index is past the end and falls back to the
    // new last one: A, B with B removed gives 0.
    m_playingIndex = m_queue.isEmpty() ? -1 : std::clamp<int>(playingAt, 0, int(m_queue.size()) - 1);
    // The playing entry is still there, so playback runs on and only the queue is sent.
    if (!playingGone) {
        toAll(queue(QStringLiteral("RemoveItems")));
        return;
    }
    // Taken before m_playing is cleared, so the next entry plays only if the group was playing or
    // about to.
    const bool resume = m_playing || (m_waiting && m_resumeAfterWait);
    m_playing = false;
    m_positionTicks = 0;
    toAll(queue(QStringLiteral("RemoveItems")));
    // An emptied queue has nothing to wait for.
    if (m_playingIndex >= 0)
        waitForAll(now, resume);
}

void FakeSyncPlayHub::waitForAll(qint64 now, bool resume)
{
    // Fixes the position while m_playing still tells whether time has to be added. Callers that
    // set a new position clear m_playing first, so it is kept as set.
    m_positionTicks = currentTicks(now);
    m_playing = false;
    m_waiting = true;
    m_resumeAfterWait = resume;
    // Everyone has to report ready again, including the member who asked for the change.
    for (auto &[key, each] : m_members)
        each.ready = false;
    setListedState("Waiting");
    toAll(state(QStringLiteral("Waiting")));
}

void FakeSyncPlayHub::endWaitWhenAllReady(qint64 now)
{
    if (!m_waiting)
        return;
    // Members who left or chose to be ignored do not hold up the group.
    for (const auto &[key, each] : m_members)
        if (each.inGroup && !each.ignoreWait && !each.ready)
            return;
    // Cleared before playback resumes, so a later Ready or Ping cannot end the same wait twice.
    m_waiting = false;
    if (m_resumeAfterWait) {
        unpause(now);
        return;
    }
    // The group was paused before the wait, so it stays at the position where it waited.
    setListedState("Paused");
    toAll(command(QStringLiteral("Pause"), now));
    toAll(state(QStringLiteral("Paused")));
}

void FakeSyncPlayHub::unpause(qint64 now)
{
    qint64 ping = 0;
    for (const auto &[id, each] : m_members)
        if (each.inGroup)
            ping = std::max(ping, each.pingMs);
    m_resumeAfterWait = false;
    m_playing = true;
    // The start lies far enough ahead for the slowest member: at 10000 ms with pings of 40 and 120
    // it is 10420. Until then currentTicks() holds the position, and all members get the same
    // moment in the command.
    m_lastWhen = now + ping + 300;
    setListedState("Playing");
    toAll(command(QStringLiteral("Unpause"), m_lastWhen));
    toAll(state(QStringLiteral("Playing")));
}

} // namespace tarvo::test
