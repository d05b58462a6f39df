/*
 * Runs this client's membership in a SyncPlay group, from listing, creating and joining to
 * leaving. Entering a group starts the time sync, the pings and the playback observers; resetState
 * takes them down. Group updates change m_state, which the alignment and the transport share by
 * reference, and timed commands pass on to the alignment. A queue update loads or aligns the local
 * player, a local queue change is pushed back to the group, and readiness reports tell the server
 * whether this player can go on. Coroutines and timer callbacks check a ticket of m_lifetime
 * before they touch members again after a wait.
 */
#include "playback/syncplay/syncplay_manager.h"

#include "data/models/aggregated_item.h"
#include "data/models/play_request.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "playback/services/play_start_service.h"
#include "playback/syncplay/syncplay_alignment.h"
#include "playback/syncplay/syncplay_item_titles.h"
#include "playback/syncplay/syncplay_transport.h"
#include "playback/syncplay/time_sync_manager.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <server_core/api/items_api.h>
#include <server_core/api/syncplay_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcSyncPlay, "tarvotv.syncplay")

namespace tarvo {

using namespace syncplay_timing;

namespace {

QString itemIdOf(const QueueEntry &entry) { return entry.id(); }

} // namespace

// The type decides first and the media type second, so an item without a type still gets the audio
// player when its media type is Audio. Anything else goes to the video player.
QString syncPlayPlayerPath(const AggregatedItem &item)
{
    const QString type = item.type().value_or(QString());
    const bool audio = type == u"Audio" || type == u"MusicAlbum" || type == u"AudioBook" || item.mediaType() == u"Audio";
    return audio ? QStringLiteral("/player/audio") : QStringLiteral("/player/video");
}

SyncPlayManager::SyncPlayManager(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
    , m_itemTitles(new SyncPlayItemTitles([this] { return currentClient(); }, this))
{
    // A title that comes in late has to redraw the rows that got none, and notify is what makes
    // them ask again.
    connect(m_itemTitles, &SyncPlayItemTitles::arrived, this, &SyncPlayManager::notify);
    if (!m_c.playback)
        throw std::invalid_argument("SyncPlayManager needs the playback manager");
    if (!m_c.transport)
        throw std::invalid_argument("SyncPlayManager needs the playback manager's transport");
    if (!m_c.clock)
        m_c.clock = Clock::system();
    // The alignment is built before the transport, which takes a reference to it. Both also keep a
    // reference to m_state, so they need the members checked above and a state object that stays
    // in place.
    m_alignment = std::make_unique<SyncPlayAlignment>(
        SyncPlayAlignment::Collaborators{m_c.playback, m_c.preferences, m_c.clock}, m_state,
        static_cast<SyncPlayMembership &>(*this));
    m_transport = std::make_unique<SyncPlayTransport>(
        SyncPlayTransport::Collaborators{m_c.playback, m_c.transport, m_c.clock}, m_state, *m_alignment,
        static_cast<SyncPlayMembership &>(*this));
}

SyncPlayManager::~SyncPlayManager()
{
    // Closed before anything is torn down: a coroutine or timer callback that still runs finds its
    // ticket dead and returns without reading members.
    m_lifetime.close();
    for (const QMetaObject::Connection &connection : std::as_const(m_observerConnections))
        disconnect(connection);
}

// ---- getters ----

bool SyncPlayManager::syncPlayConfigured() const
{
    return m_c.preferences && m_c.preferences->get(PreferenceDeclarations::syncPlayEnabled);
}

// The client given to setActiveClient wins over the session's own. A session that throws counts as
// having no client, so callers need only a null check.
std::shared_ptr<MediaServerClient> SyncPlayManager::currentClient() const
{
    if (m_activeClient)
        return m_activeClient;
    if (!m_c.sessionClient)
        return nullptr;
    try {
        return m_c.sessionClient();
    } catch (const std::exception &error) {
        qCDebug(lcSyncPlay) << "no current client:" << error.what();
        return nullptr;
    }
}

SyncPlayApi *SyncPlayManager::api(const std::shared_ptr<MediaServerClient> &client) const
{
    return client ? client->syncPlayApi() : nullptr;
}

// The client travels with the API pointer taken from it, so a coroutine that holds the binding
// keeps the client alive across its awaits.
SyncPlayManager::Binding SyncPlayManager::currentBinding() const
{
    Binding binding{currentClient()};
    binding.api = api(binding.client);
    return binding;
}

bool SyncPlayManager::syncPlayServerSupported() const
{
    const std::shared_ptr<MediaServerClient> client = currentClient();
    return client && client->capabilities().syncPlay && client->syncPlayApi();
}

void SyncPlayManager::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    notify();
}

void SyncPlayManager::setError(const QString &text)
{
    m_error = text;
    notify();
}

qint64 SyncPlayManager::nowMs() const { return m_c.clock->now().toMSecsSinceEpoch(); }

std::unique_ptr<Timer> SyncPlayManager::preciseTimer() const { return m_c.clock->createTimer(TimerAccuracy::precise); }

// ---- group list and membership ----

QCoro::Task<void> SyncPlayManager::fetchGroups()
{
    // With SyncPlay off the list is emptied, so groups from an earlier fetch do not stay on show.
    if (!syncPlayEnabled()) {
        m_groups.clear();
        notify();
        co_return;
    }
    const Binding binding = currentBinding();
    if (!binding)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    setLoading(true);
    m_error.reset();
    // setLoading stays silent when loading is already on, so the cleared error needs a notice of
    // its own.
    notify();
    try {
        // The answer goes into a local first, because m_groups may no longer exist when the
        // request returns. A failed request leaves the old list in place and sets the error beside
        // it.
        QList<SyncPlayGroupInfo> groups = co_await binding->getGroups();
        if (!alive)
            co_return;
        m_groups = std::move(groups);
    } catch (const std::exception &failure) {
        if (!alive)
            co_return;
        qCWarning(lcSyncPlay) << "the group list failed:" << failureReason();
        m_error = currentAppLocalizations().syncPlayLoadGroupsFailed();
    }
    notify();
    setLoading(false);
}

QCoro::Task<void> SyncPlayManager::createGroup(QString name)
{
    const QString argument = name;
    co_await enterGroup(true, argument);
}

QCoro::Task<void> SyncPlayManager::joinGroup(QString groupId)
{
    const QString argument = groupId;
    co_await enterGroup(false, argument);
}

// Creating and joining share one path: send the request, mark the membership, start its services
// and, for a new group, push the local queue. The push reports its own failure through
// memberRequest, so it does not end up here as a failed creation.
QCoro::Task<void> SyncPlayManager::enterGroup(bool create, QString argument)
{
    // Nothing can be sent (SyncPlay off, or no session whose server offers
    // it): the user who asked is told so instead of nothing happening.
    const Binding binding = syncPlayEnabled() ? currentBinding() : Binding{};
    if (!binding) {
        setError(currentAppLocalizations().syncPlayUnavailable());
        co_return;
    }
    const FlowTicket alive = m_lifetime.join(this);
    setLoading(true);
    m_error.reset();
    notify();
    try {
        if (create)
            co_await binding->createGroup(argument);
        else
            co_await binding->joinGroup(argument);
        if (!alive)
            co_return;
        // Has to be set before startMembership, because attachPlaybackObservers returns at once
        // while isInGroup is false.
        m_state.isInGroup = true;
        startMembership();
        notify();
        // Only a new group is given this player's queue here. When joining, the queue comes the
        // other way, through the group's playQueue update.
        if (create)
            co_await syncCurrentPlaybackQueueToGroup();
        if (!alive)
            co_return;
    } catch (const std::exception &failure) {
        if (!alive)
            co_return;
        qCWarning(lcSyncPlay) << (create ? "creating the group failed:" : "joining the group failed:")
                              << failureReason();
        // What failed, then why, in the catalogue's words.
        const AppLocalizations l10n = currentAppLocalizations();
        const QString what = create ? l10n.syncPlayCreateGroupFailed() : l10n.syncPlayJoinGroupFailed();
        m_error = capToTwoLines(what + QLatin1Char('\n') + describeError(std::current_exception(), l10n));
        notify();
    }
    setLoading(false);
}

// Can run twice for one group, once when the request returns and once for the groupJoined update.
// The ping loop replaces its timer and the observers attach only once, so neither is doubled.
void SyncPlayManager::startMembership()
{
    startTimeSync();
    startPingLoop();
    attachPlaybackObservers();
}

QCoro::Task<void> SyncPlayManager::leaveGroup()
{
    // Held in a local for the length of the request, since the API pointer used below is taken
    // from this client.
    const std::shared_ptr<MediaServerClient> client = currentClient();
    if (SyncPlayApi *const binding = api(client)) {
        const FlowTicket alive = m_lifetime.join(this);
        try {
            co_await binding->leaveGroup();
        } catch (const std::exception &failure) {
            // A refused or lost leave request is only logged. The local state is reset all the
            // same, so the user is out of the group here whatever the server answered.
            qCDebug(lcSyncPlay) << "leave request failed:" << failureReason();
        }
        if (!alive)
            co_return;
    }
    resetState();
}

// The common way out for a member's requests. The failure text decides what an error does: with an
// empty text it is only logged, with a text the undo runs and the user sees the message. Without a
// membership or a binding it returns quietly and runs no undo.
QCoro::Task<void> SyncPlayManager::memberRequest(Send send, QString failure, std::function<void()> undo)
{
    if (!isMember())
        co_return;
    const Binding binding = currentBinding();
    if (!binding)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    try {
        co_await send(*binding);
    } catch (const std::exception &) {
        qCDebug(lcSyncPlay).noquote() << (failure.isEmpty() ? QStringLiteral("transport request failed:") : failure)
                                      << failureReason();
        if (!alive || failure.isEmpty())
            co_return;
        // Undone before setError, whose notify then shows the old value and the message together.
        if (undo)
            undo();
        setError(failure);
    }
}

// The switch shows the new value at once and the old one again when the
// server refuses it.
template <typename T>
QCoro::Task<void> SyncPlayManager::shownAtOnce(T &field, T value, Send send, QString failure)
{
    // Checked here as well as in memberRequest, which returns without an undo when nothing can be
    // sent. Without this check the new value would stay on show though the server never heard of
    // it.
    if (!isMember() || !api(currentClient()))
        co_return;
    const T old = std::exchange(field, value);
    notify();
    // The field is a member held by reference. That works because memberRequest runs the undo only
    // after it has found the manager still alive.
    const std::function<void()> undo = [&field, old] { field = old; };
    co_await memberRequest(send, failure, undo);
}

QCoro::Task<void> SyncPlayManager::queueRequest(Send send, QString failure)
{
    const std::function<void()> undo;
    co_await memberRequest(send, failure, undo);
}

QCoro::Task<void> SyncPlayManager::requestSetIgnoreWait(bool value)
{
    // A member watching a live channel alone is not waited for either way.
    const bool sent = value || m_aloneSent;
    const Send send = [sent](SyncPlayApi &a) { return a.setIgnoreWait(sent); };
    const QString failure = QStringLiteral("Failed to update ignore-wait");
    // The field keeps the user's choice, not the value sent. Switched off while a live channel
    // plays, m_ignoreWait turns false but the server is sent true, because m_aloneSent still
    // holds.
    co_await shownAtOnce(m_ignoreWait, value, send, failure);
}

void SyncPlayManager::startTimeSync()
{
    const std::shared_ptr<MediaServerClient> client = currentClient();
    if (api(client))
        m_alignment->startTimeSync(client);
}

void SyncPlayManager::startPingLoop()
{
    // A new timer replaces the one before, so calling this again after a rejoin or a return to the
    // foreground leaves a single loop running.
    m_pingTimer = m_c.clock->createTimer();
    const FlowTicket alive = m_lifetime.join(this);
    m_pingTimer->start(std::chrono::milliseconds(kPingIntervalMs), true, [this, alive] {
        if (!alive || !m_state.isInGroup)
            return;
        // Looked up on each tick and not captured, so the pings follow a change of client.
        const std::shared_ptr<MediaServerClient> client = currentClient();
        SyncPlayApi *const binding = api(client);
        if (!binding)
            return;
        const TimeSyncManager *timeSync = m_alignment->timeSync();
        // Until the time sync runs there is no measured delay, and 0 is sent.
        const qint64 ping = timeSync ? timeSync->roundTripDelayMs() : 0;
        // The lambda takes its values as parameters because those are copied into the coroutine
        // frame, while captures would go with the lambda object. The parameter held keeps the
        // client, and with it the API pointer, alive until the ping is answered.
        QCoro::Task<void> task = [](std::shared_ptr<MediaServerClient> held, SyncPlayApi *b, qint64 value) -> QCoro::Task<void> {
            try {
                co_await b->sendPing(value);
            } catch (const std::exception &failure) {
                qCDebug(lcSyncPlay) << "ping failed:" << failureReason();
            }
            Q_UNUSED(held)
        }(client, binding, ping);
        runDetached(std::move(task), lcSyncPlay, "ping");
    });
}

// Ends the membership on this side only; no request is sent. m_error is left as it is, so a caller
// can set a message first and have the final notify show it.
void SyncPlayManager::resetState()
{
    // Assigned in place: the alignment and the transport hold references to this very object.
    m_state = SyncPlayState();
    // What was asked of the group left is not sent to the next one.
    m_waitingTransport.clear();
    m_alignment->stopTimeSync();
    m_pingTimer.reset();
    stopPlaybackObservers();
    m_alignment->stopScheduled();
    // Forgotten so that the first command of the next group is not taken for a repeat of the last
    // one here.
    m_lastCommandKey.reset();
    m_alignment->forgetSyncPoint();
    m_alignment->clearLocalCorrections();
    notify();
}

// ---- group updates ----

void SyncPlayManager::handleGroupUpdate(const SyncPlayGroupUpdate &update)
{
    if (!syncPlayEnabled())
        return;
    switch (update.type) {
    case SyncPlayGroupUpdateType::groupJoined: {
        const auto *payload = std::get_if<SyncPlayGroupJoinedPayload>(&update.payload);
        m_state.isInGroup = true;
        if (payload) {
            const SyncPlayGroupInfo &info = payload->data;
            m_state.groupId = info.groupId;
            m_state.groupName = info.groupName;
            m_state.participants = info.participants;
            if (info.state) {
                // A group that plays or is paused is entered as waiting, while idle stays idle. A
                // queue update that arrives next therefore finds the group not playing: it loads
                // the item paused, sets the pending resume and starts the ready handshake, instead
                // of playing before this player has reported.
                const SyncPlayGroupState s = *info.state;
                m_state.groupState = (s == SyncPlayGroupState::playing || s == SyncPlayGroupState::paused)
                                         ? SyncPlayGroupState::waiting
                                         : s;
            }
        }
        startMembership();
        notify();
        break;
    }
    case SyncPlayGroupUpdateType::groupLeft:
        resetState();
        break;
    case SyncPlayGroupUpdateType::stateUpdate: {
        const auto *payload = std::get_if<SyncPlayStateUpdatePayload>(&update.payload);
        // An update without a payload counts as idle. The state is stored before
        // groupStateChanged, since the alignment reads it from the shared m_state.
        m_state.groupState = payload ? payload->data.state : SyncPlayGroupState::idle;
        m_alignment->groupStateChanged();
        // The handshake belongs to the waiting state alone. Any other state ends it, so no further
        // ready reports are started by its timer.
        if (m_state.groupState == SyncPlayGroupState::waiting)
            startReadyHandshake();
        else
            stopReadyHandshake();
        notify();
        break;
    }
    case SyncPlayGroupUpdateType::userJoined: {
        const auto *payload = std::get_if<SyncPlayUserJoinedPayload>(&update.payload);
        // A name already listed is ignored, so a repeated join raises no second signal. The leave
        // case works alike: removeAll returning 0 means the name was not known.
        if (!payload || m_state.participants.contains(payload->data))
            break;
        m_state.participants.append(payload->data);
        emit userJoined(payload->data);
        notify();
        break;
    }
    case SyncPlayGroupUpdateType::userLeft: {
        const auto *payload = std::get_if<SyncPlayUserLeftPayload>(&update.payload);
        if (!payload || m_state.participants.removeAll(payload->data) == 0)
            break;
        emit userLeft(payload->data);
        notify();
        break;
    }
    case SyncPlayGroupUpdateType::playQueue:
        if (const auto *payload = std::get_if<SyncPlayPlayQueuePayload>(&update.payload))
            applyQueueUpdate(payload->data);
        // Needed even when applyQueueUpdate returns early, because the queue, the repeat mode or
        // the shuffle mode may have changed without the item.
        notify();
        break;
    case SyncPlayGroupUpdateType::notInGroup:
        // Set before the reset, which does not clear m_error and ends in a notify, so the message
        // appears together with the emptied state.
        m_error = QStringLiteral("You are no longer in a SyncPlay group");
        resetState();
        break;
    case SyncPlayGroupUpdateType::groupDoesNotExist:
        m_error = QStringLiteral("That SyncPlay group no longer exists");
        resetState();
        break;
    case SyncPlayGroupUpdateType::libraryAccessDenied:
        m_error = QStringLiteral("You do not have access to one or more items in this group");
        // Emitted before the reset, so directly connected receivers still see the membership that
        // is about to end.
        emit libraryAccessDenied();
        resetState();
        break;
    }
}

void SyncPlayManager::setActiveClient(std::shared_ptr<MediaServerClient> client)
{
    // The server and the user: another user of the same server is another
    // member, whose group this session is not in.
    const std::optional<QString> identity =
        client ? std::optional<QString>(client->baseUrl() + QLatin1Char('|') + client->userId().value_or(QString()))
               : std::nullopt;
    // The same user on the same server is the same member, and a running membership goes on
    // undisturbed. Another identity resets it below, after the new client is in place.
    if (identity == m_activeIdentity)
        return;
    m_activeIdentity = identity;
    m_activeClient = std::move(client);
    if (m_state.isInGroup)
        resetState();
}

void SyncPlayManager::handleRealtimeConnected()
{
    if (isMember())
        runDetached(refreshGroupAfterReconnect(), lcSyncPlay, "group re-read");
}

void SyncPlayManager::handleRealtimeSessionInterrupted(const QString &message)
{
    m_error = message;
    resetState();
}

// Takes up again what appDidEnterBackground stopped. The observers stay attached in the
// background, so attaching them is a no-op unless they were never attached. The group is read
// again because its updates may have been missed meanwhile.
void SyncPlayManager::appDidBecomeActive()
{
    if (!isMember())
        return;
    startTimeSync();
    startPingLoop();
    attachPlaybackObservers();
    runDetached(refreshGroupAfterReconnect(), lcSyncPlay, "group re-read");
}

void SyncPlayManager::appDidEnterBackground()
{
    m_alignment->stopTimeSync();
    m_pingTimer.reset();
}

// Asks for the one group first and falls back to the whole list when that fails or finds nothing.
// A list without the group proves it is gone and ends the membership. A list that fails proves
// nothing, so the membership is kept and only an error is shown.
QCoro::Task<void> SyncPlayManager::refreshGroupAfterReconnect()
{
    const QString groupId = m_state.groupId.value_or(QString());
    const Binding binding = currentBinding();
    if (groupId.isEmpty() || !binding)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    std::optional<SyncPlayGroupInfo> found;
    bool listed = false;
    try {
        found = co_await binding->getGroup(groupId);
    } catch (const std::exception &failure) {
        qCDebug(lcSyncPlay) << "the group re-read failed:" << failureReason();
    }
    if (!alive)
        co_return;
    if (!found) {
        try {
            const QList<SyncPlayGroupInfo> groups = co_await binding->getGroups();
            if (!alive)
                co_return;
            listed = true;
            for (const SyncPlayGroupInfo &group : groups) {
                if (group.groupId == groupId)
                    found = group;
            }
        } catch (const std::exception &failure) {
            if (!alive)
                co_return;
            qCDebug(lcSyncPlay) << "the group list failed after a reconnect:" << failureReason();
            setError(QStringLiteral("Failed to recover SyncPlay state"));
            co_return;
        }
        if (!found) {
            resetState();
            co_return;
        }
    }
    // An entry found in the list was matched by this id already, so only the direct answer sets
    // it.
    if (!listed)
        m_state.groupId = found->groupId;
    m_state.groupName = found->groupName;
    m_state.participants = found->participants;
    // An answer without a state keeps the last known one. The local player is then brought in line
    // with whichever state stands, so this comes before reconcileLocalPlayback.
    if (found->state)
        m_state.groupState = *found->state;
    m_alignment->reconcileLocalPlayback();
    notify();
}

// ---- alignment ----










void SyncPlayManager::handlePlaybackCommand(const SyncPlayCommand &command)
{
    if (!isMember())
        return;
    // The id can still be unknown, as enterGroup marks the membership before groupJoined brings
    // it. Commands are let through until then; afterwards those of another group are dropped.
    const QString groupId = m_state.groupId.value_or(QString());
    if (!groupId.isEmpty() && groupId != command.groupId)
        return;
    // A command for another queue entry is late or early and is dropped. One that names no entry,
    // or that comes while no entry is current, passes.
    const QString current = m_state.currentPlaylistItemId.value_or(QString());
    if (command.playlistItemId && !current.isEmpty() && *command.playlistItemId != current)
        return;
    // Only the key of the last accepted command is kept. The sequence A, A, B, A therefore runs A,
    // B, A: a direct repeat is dropped, a later return of the same command is not. Commands turned
    // away above leave the key untouched.
    const QString key = command.dedupeKey();
    if (m_lastCommandKey == key)
        return;
    m_lastCommandKey = key;
    // The alignment is passed over here, so the group state it would have moved is set by hand. A
    // seek counts as waiting, since the group waits for its members after one.
    if (watchingAlone()) {
        // The group goes on without this player.
        switch (command.type) {
        case SyncPlayCommandType::unpause:
            m_state.groupState = SyncPlayGroupState::playing;
            break;
        case SyncPlayCommandType::pause:
            m_state.groupState = SyncPlayGroupState::paused;
            break;
        case SyncPlayCommandType::seek:
            m_state.groupState = SyncPlayGroupState::waiting;
            break;
        case SyncPlayCommandType::stop:
            m_state.groupState = SyncPlayGroupState::idle;
            break;
        }
        notify();
        return;
    }
    switch (command.type) {
    case SyncPlayCommandType::unpause:
        m_alignment->handleUnpause(command);
        break;
    case SyncPlayCommandType::pause:
        m_alignment->handlePause(command);
        break;
    case SyncPlayCommandType::seek:
        m_transport->groupSeekArrived();
        m_alignment->handleSeek(command);
        break;
    case SyncPlayCommandType::stop:
        m_alignment->handleStop();
        break;
    }
}





// ---- shared queue ----

QCoro::Task<void> SyncPlayManager::requestSetCurrentItem(QString playlistItemId)
{
    const Send send = [playlistItemId](SyncPlayApi &a) { return a.setPlaylistItem(playlistItemId); };
    const QString failure = QStringLiteral("Failed to set current item");
    co_await queueRequest(send, failure);
}

QCoro::Task<void> SyncPlayManager::requestMoveQueueItem(QString playlistItemId, qint64 newIndex)
{
    // A drop above the first row can give a negative index; -1 is sent as 0.
    const qint64 index = std::max<qint64>(0, newIndex);
    const Send send = [playlistItemId, index](SyncPlayApi &a) { return a.movePlaylistItem(playlistItemId, index); };
    const QString failure = QStringLiteral("Failed to move queue item");
    co_await queueRequest(send, failure);
}

QCoro::Task<void> SyncPlayManager::requestRemoveFromQueue(QString playlistItemId)
{
    const QStringList ids{playlistItemId};
    const Send send = [ids](SyncPlayApi &a) { return a.removeFromPlaylist(ids); };
    const QString failure = QStringLiteral("Failed to remove from queue");
    co_await queueRequest(send, failure);
}

// The two modes show at once and come back when the server refuses them.
QCoro::Task<void> SyncPlayManager::requestSetShuffleMode(SyncPlayShuffleMode mode)
{
    const Send send = [mode](SyncPlayApi &a) { return a.setShuffleMode(mode); };
    const QString failure = QStringLiteral("Failed to set shuffle mode");
    co_await shownAtOnce(m_state.shuffleMode, mode, send, failure);
}

QCoro::Task<void> SyncPlayManager::requestSetRepeatMode(SyncPlayRepeatMode mode)
{
    const Send send = [mode](SyncPlayApi &a) { return a.setRepeatMode(mode); };
    const QString failure = QStringLiteral("Failed to set repeat mode");
    co_await shownAtOnce(m_state.repeatMode, mode, send, failure);
}

QCoro::Task<void> SyncPlayManager::syncCurrentPlaybackQueueToGroup()
{
    if (!isMember() || watchingAlone())
        co_return;
    QStringList ids;
    const QList<QueueEntry> items = m_c.playback->queue().items();
    for (const QueueEntry &entry : items) {
        const QString id = itemIdOf(entry);
        // Live entries and entries without an id cannot be shared. If nothing else is queued,
        // nothing is sent and the group keeps the queue it has.
        if (!id.isEmpty() && !entry.isLive())
            ids.append(id);
    }
    if (ids.isEmpty())
        co_return;
    const qint64 index = std::clamp<qint64>(m_c.playback->queue().currentIndex(), 0, ids.size() - 1);
    const qint64 ticks = m_c.playback->state().positionMs() * kTicksPerMs;
    const Send send = [ids, index, ticks](SyncPlayApi &a) { return a.setNewQueue(ids, index, ticks); };
    const QString failure = QStringLiteral("Failed to sync current playback queue");
    co_await queueRequest(send, failure);
}

std::optional<QString> SyncPlayManager::localCurrentItemId() const
{
    const QList<QueueEntry> items = m_c.playback->queue().items();
    const int index = m_c.playback->queue().currentIndex();
    if (index < 0 || index >= items.size())
        return std::nullopt;
    const QString id = itemIdOf(items[index]);
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// Takes over the group's queue and modes, then decides what the local player has to do. If the
// item is unchanged it stops there. An item that is not loaded here is loaded, and one that is
// already loaded is only moved to the right position and play state after a short delay.
void SyncPlayManager::applyQueueUpdate(const SyncPlayPlayQueueUpdate &update)
{
    const std::optional<QString> before = m_state.currentPlaylistItemId;
    m_state.playQueue = update.playlist;
    m_state.playingItemIndex = update.playingItemIndex;
    // An index outside the list, such as -1 for an empty queue, means that no entry is current.
    const bool inRange = update.playingItemIndex >= 0 && update.playingItemIndex < update.playlist.size();
    m_state.currentPlaylistItemId =
        inRange ? std::optional<QString>(update.playlist[update.playingItemIndex].playlistItemId) : std::nullopt;
    m_state.repeatMode = update.repeatMode;
    m_state.shuffleMode = update.shuffleMode;
    using R = SyncPlayQueueUpdateReason;
    // These reasons count as a change even when the entry id stays the same, so choosing the
    // current item again still aligns the player. A reorder that keeps the current entry ends at
    // the check below.
    const bool itemChange = update.reason == R::newPlaylist || update.reason == R::setCurrentItem
                            || update.reason == R::nextItem || update.reason == R::previousItem;
    if (!itemChange && m_state.currentPlaylistItemId == before)
        return;
    m_alignment->resetPolicy();
    m_transport->groupItemChanged();
    const std::optional<QString> target =
        inRange ? std::optional<QString>(update.playlist[update.playingItemIndex].itemId) : std::nullopt;
    const qint64 startMs = update.startPositionTicks / kTicksPerMs;
    const bool groupPlaying = m_state.groupState == SyncPlayGroupState::playing;
    // Three cases follow. Update and group both playing: play at once. Update playing but the
    // group still waiting: stay paused and resume when the group turns to playing. Update not
    // playing: stay paused, with no resume pending.
    const bool shouldPlay = update.isPlaying && groupPlaying;
    m_alignment->setResumeWhenPlaying(update.isPlaying && !groupPlaying);
    const std::optional<QString> local = localCurrentItemId();
    // The right item in the local queue is not enough: without a resolution nothing is open in the
    // player, and the item is loaded too.
    const bool mustLoad = target && (local != target || !m_c.playback->currentResolution());
    const std::optional<QString> playlistItemId = m_state.currentPlaylistItemId;
    if (mustLoad) {
        // The entry id goes along so that the load can tell, after each long wait, whether the
        // group has moved on to another entry.
        runDetached(loadRemoteQueueLocally(update, shouldPlay, startMs, playlistItemId), lcSyncPlay,
                    "group queue load");
        return;
    }
    if (!target)
        return;
    // The item is already loaded here: align it once the group settles.
    std::shared_ptr<Timer> followUp = m_c.clock->createTimer(TimerAccuracy::precise);
    const FlowTicket alive = m_lifetime.join(this);
    followUp->start(std::chrono::milliseconds(kQueueFollowUpMs), false,
                    [this, alive, followUp, playlistItemId, startMs, shouldPlay]() mutable {
                        // The callback owns its timer, which keeps it alive until it fires but
                        // also makes a circle. Moving the pointer into a local breaks the circle,
                        // and the timer goes when the local does.
                        const std::shared_ptr<Timer> keep = std::move(followUp);
                        Q_UNUSED(keep)
                        if (!alive || !m_state.isInGroup || m_state.currentPlaylistItemId != playlistItemId)
                            return;
                        if (startMs > 0)
                            m_alignment->performSeek(startMs);
                        // A group that started playing meanwhile keeps the player going.
                        if (!shouldPlay && m_state.groupState != SyncPlayGroupState::playing
                            && m_c.playback->state().isPlaying())
                            m_alignment->applyLocalPause();
                        // Asked last, so that the ready report describes the player after the seek
                        // and the pause.
                        answerWaitingAfterQueueChange();
                    });
}

// Turns the group's queue into local items, brings up a player and starts the current entry, then
// reports ready or not ready. The group can move on during each wait, so the membership and the
// entry are compared again before playback starts. The parameters are copies because the task runs
// detached from its caller.
QCoro::Task<void> SyncPlayManager::loadRemoteQueueLocally(SyncPlayPlayQueueUpdate update, bool shouldPlay,
                                                          qint64 startMs, std::optional<QString> playlistItemId)
{
    const std::shared_ptr<MediaServerClient> client = currentClient();
    if (!client || !m_c.serverIdOf)
        co_return;
    QString serverId;
    try {
        serverId = m_c.serverIdOf(*client);
    } catch (const std::exception &failure) {
        qCDebug(lcSyncPlay) << "no server id for the client:" << failure.what();
        co_return;
    }
    if (serverId.isEmpty())
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    // One items request for the whole queue; entries are matched by id, so an
    // item the server does not answer is left out without shifting the rest.
    QStringList ids;
    for (const SyncPlayQueueItem &entry : std::as_const(update.playlist))
        ids.append(entry.itemId);
    QHash<QString, AggregatedItem> byId;
    try {
        ItemsQuery query;
        query.ids = ids;
        const nlohmann::json answer = co_await client->itemsApi().getItems(query);
        if (!alive)
            co_return;
        if (answer.is_object() && answer.contains("Items") && answer["Items"].is_array()) {
            for (const nlohmann::json &raw : answer["Items"]) {
                AggregatedItem item = AggregatedItem::fromServer(serverId, raw);
                if (!item.id().isEmpty())
                    byId.insert(item.id(), item);
            }
        }
    } catch (const std::exception &failure) {
        if (!alive)
            co_return;
        qCWarning(lcSyncPlay) << "the group queue's items failed:" << failureReason();
    }
    QList<AggregatedItem> items;
    qint64 startIndex = 0;
    for (qsizetype i = 0; i < update.playlist.size(); ++i) {
        const auto found = byId.constFind(update.playlist[i].itemId);
        if (found == byId.cend())
            continue;
        // The start index is counted in the items kept, not in the group's list. With A, B and C
        // queued, B not answered and index 2 playing, only A is in the list when C is reached, so
        // the start index becomes 1, which is C.
        if (i == update.playingItemIndex)
            startIndex = items.size();
        items.append(*found);
    }
    // Also the way out after a failed items request, which leaves byId empty. The player is then
    // left as it was.
    if (items.isEmpty())
        co_return;
    if (!m_state.isInGroup || m_state.currentPlaylistItemId != playlistItemId)
        co_return;
    startIndex = std::clamp<qint64>(startIndex, 0, items.size() - 1);
    // While this is set, onLocalQueueChanged ignores the queue signals. Without it, the group's
    // queue loaded here would be pushed back to the group as if the user had changed it.
    m_loadingRemoteQueue = true;
    m_groupItemFailed = false;
    bool started = false;
    try {
        // The player first: the stream opens on a page that can show it.
        const bool opened = m_c.openPlayer ? co_await m_c.openPlayer(items[startIndex]) : true;
        if (!alive)
            co_return;
        if (!opened) {
            qCWarning(lcSyncPlay) << "no player could be brought up for the group's item";
        } else {
            // The buffering that the start itself causes is held back, or the group would be told
            // to wait for it.
            m_alignment->armBufferingSuppression();
            PlayRequest request;
            request.queue = items;
            request.startIndex = int(startIndex);
            request.startPositionMs = startMs;
            request.autoPlay = shouldPlay;
            // Compared again because bringing up the player may have taken long enough for the
            // group to leave this entry.
            if (m_c.playStart && m_state.isInGroup && m_state.currentPlaylistItemId == playlistItemId) {
                co_await m_c.playStart->play(request);
                // A play call that returns is no proof of a start; only a resolution shows that
                // the item was opened.
                started = alive && m_c.playback->currentResolution().has_value();
            }
            // Covers a player that plays although autoPlay was off. The SyncPlay origin lets this
            // pause through to the player instead of turning it into a request to the group.
            if (alive && !shouldPlay && m_c.playback->state().isPlaying())
                co_await m_c.playback->pause(TransportOrigin::syncPlay);
            if (alive && !started && m_state.currentPlaylistItemId == playlistItemId)
                qCWarning(lcSyncPlay) << "the group's item did not start here";
        }
    } catch (const std::exception &failure) {
        qCWarning(lcSyncPlay) << "starting the group queue failed:" << failure.what();
    }
    if (!alive)
        co_return;
    // Reached after success and after a caught failure alike, so the flag cannot stay set while
    // the manager lives. followWatchingAlone then catches up on queue signals ignored during the
    // load.
    m_loadingRemoteQueue = false;
    followWatchingAlone();
    if (!started && m_state.isInGroup && m_state.currentPlaylistItemId == playlistItemId) {
        // Never a ready report for an item this client cannot show: the
        // group hears that it is not ready.
        m_groupItemFailed = true;
        // Stopped before the report goes out, so the handshake timer does not ask for a ready
        // report right after it. Later ready reports for this item also go out as not ready while
        // m_groupItemFailed is set.
        stopReadyHandshake();
        runDetached(sendReport(false), lcSyncPlay, "not-ready report");
        co_return;
    }
    answerWaitingAfterQueueChange();
}

void SyncPlayManager::answerWaitingAfterQueueChange()
{
    if (m_state.isInGroup && m_state.groupState == SyncPlayGroupState::waiting)
        startReadyHandshake();
}

bool SyncPlayManager::watchingAlone() const
{
    const QList<QueueEntry> items = m_c.playback->queue().items();
    const int index = m_c.playback->queue().currentIndex();
    return index >= 0 && index < items.size() && items[index].isLive();
}

// Tells the server to stop or resume waiting for this member when a live channel starts or ends
// here. m_aloneSent holds the last known side, so repeated calls without a change send nothing.
void SyncPlayManager::followWatchingAlone()
{
    const bool alone = isMember() && watchingAlone();
    if (alone == m_aloneSent)
        return;
    m_aloneSent = alone;
    if (alone) {
        // What was under way for the group's item ends here.
        if (m_localQueueTimer)
            m_localQueueTimer->stop();
        stopReadyHandshake();
        m_bufferingReportTimer.reset();
        m_readyReportTimer.reset();
        m_bufferingSuppressionTimer.reset();
        m_transport->dropPendingSeek();
        m_alignment->stopScheduled();
        m_alignment->clearLocalCorrections();
        m_isBuffering = false;
        m_alignment->setResumeWhenPlaying(false);
    }
    // The user's own ignore-wait choice stays as it is.
    if (m_ignoreWait)
        return;
    const Send send = [alone](SyncPlayApi &a) { return a.setIgnoreWait(alone); };
    runDetached(transportRequest(send), lcSyncPlay, "ignore-wait while watching alone");
}

void SyncPlayManager::onLocalQueueChanged()
{
    if (!isMember() || m_loadingRemoteQueue)
        return;
    followWatchingAlone();
    // The local queue holds a live channel now, which is this user's own and is not pushed to the
    // group.
    if (m_aloneSent)
        return;
    if (!m_localQueueTimer)
        m_localQueueTimer = m_c.clock->createTimer();
    const FlowTicket alive = m_lifetime.join(this);
    // The push is delayed, and each further change starts the same timer again, so a run of edits
    // need not send a queue for each step.
    m_localQueueTimer->start(std::chrono::milliseconds(kLocalQueueDebounceMs), false, [this, alive] {
        if (alive)
            runDetached(syncCurrentPlaybackQueueToGroup(), lcSyncPlay, "local queue push");
    });
}

std::optional<QString> SyncPlayManager::itemTitleFor(const QString &itemId) { return m_itemTitles->titleFor(itemId); }

// ---- readiness and the playback observers ----

void SyncPlayManager::attachPlaybackObservers()
{
    // The flag makes further calls harmless. Connected twice, one change of the player would be
    // handled and reported twice.
    if (!m_state.isInGroup || m_observersAttached)
        return;
    m_observersAttached = true;
    PlayerState *player = &m_c.playback->state();
    m_observerConnections.append(
        connect(player, &PlayerState::bufferingChanged, this, [this](bool buffering) { onBuffering(buffering); }));
    m_observerConnections.append(connect(player, &PlayerState::positionChanged, this, [this, player](qint64 ms) {
        m_alignment->observePosition(player->isBuffering(), player->isPlaying(), ms);
    }));
    m_observerConnections.append(
        connect(&m_c.playback->queue(), &QueueService::queueChanged, this, [this] { onLocalQueueChanged(); }));
    m_observerConnections.append(
        connect(m_c.playback.get(), &PlaybackManager::backendChanged, this, [this] { followPicture(); }));
    // The signals tell of later changes only. The backend in use and a live channel already
    // playing have to be picked up by hand at this point.
    followPicture();
    m_transport->take();
    followWatchingAlone();
}

// Undoes attachPlaybackObservers and clears what belongs to one membership: pending reports,
// buffering flags and the resume that waits for the group. Nothing here asks whether observers
// were attached, so it can be called in either case.
void SyncPlayManager::stopPlaybackObservers()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_observerConnections))
        disconnect(connection);
    m_observerConnections.clear();
    disconnect(m_pictureConnection);
    m_groupItemFailed = false;
    m_bufferingReportTimer.reset();
    m_readyReportTimer.reset();
    stopReadyHandshake();
    m_localQueueTimer.reset();
    m_alignment->clearLocalCorrections();
    m_bufferingSuppressionTimer.reset();
    m_alignment->clearBufferingSuppression();
    m_isBuffering = false;
    m_bufferingReported = false;
    m_alignment->setResumeWhenPlaying(false);
    m_transport->letGo();
    m_observersAttached = false;
    // Cleared so that the next group hears again about a live channel that is still playing.
    m_aloneSent = false;
}

// Acts on changes only: m_isBuffering filters out repeated signals of the same value. A stall is
// reported after a delay, and its end drops the pending report, so a short stall never reaches the
// group.
void SyncPlayManager::onBuffering(bool buffering)
{
    if (!m_state.isInGroup || watchingAlone())
        return;
    if (buffering && !m_isBuffering) {
        m_isBuffering = true;
        const qint64 now = nowMs();
        const qint64 suppressedUntil = m_alignment->bufferingSuppressedUntilMs();
        // A stall inside the suppressed time waits for the rest of it. With now at 10000 and
        // suppression until 10800 the timer runs 800 ms, and only a player still buffering then
        // goes on to the usual report delay.
        if (now < suppressedUntil) {
            m_bufferingSuppressionTimer = m_c.clock->createTimer(TimerAccuracy::precise);
            const FlowTicket alive = m_lifetime.join(this);
            m_bufferingSuppressionTimer->start(std::chrono::milliseconds(suppressedUntil - now), false,
                                               [this, alive] {
                                                   if (alive && m_state.isInGroup && m_isBuffering)
                                                       queueBufferingReport();
                                               });
        } else {
            queueBufferingReport();
        }
    } else if (!buffering && m_isBuffering) {
        m_isBuffering = false;
        m_bufferingSuppressionTimer.reset();
        m_bufferingReportTimer.reset();
        // Ready is reported only when someone waits for it: the group was told of a stall, or it
        // is in the waiting state.
        if (m_bufferingReported || m_state.groupState == SyncPlayGroupState::waiting)
            queueReadyReport();
    }
}

void SyncPlayManager::queueBufferingReport()
{
    m_bufferingReportTimer = preciseTimer();
    const FlowTicket alive = m_lifetime.join(this);
    m_bufferingReportTimer->start(std::chrono::milliseconds(kBufferingReportMs), false, [this, alive] {
        // The buffering state is not looked at again here, because onBuffering drops this timer as
        // soon as the stall ends.
        if (alive)
            runDetached(sendReport(false), lcSyncPlay, "buffering report");
    });
}

// One timer serves all callers, so a new call replaces a pending report together with its attempt
// count. The attempt number grows only when checkStableThenReport calls back.
void SyncPlayManager::queueReadyReport(int attempt)
{
    m_readyReportTimer = preciseTimer();
    const FlowTicket alive = m_lifetime.join(this);
    m_readyReportTimer->start(std::chrono::milliseconds(kReadyReportMs), false, [this, alive, attempt] {
        if (alive && isMember())
            runDetached(checkStableThenReport(attempt), lcSyncPlay, "ready report");
    });
}

// Watches the position for 400 ms before it reports ready, since a player can stop buffering and
// still stand still or jump. An unstable result is tried again through queueReadyReport. Attempts
// 0 to 3 can retry; attempt 4 reports whatever it finds, so the group is not kept waiting without
// end.
QCoro::Task<void> SyncPlayManager::checkStableThenReport(int attempt)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<PlaybackManager> playback = m_c.playback;
    const std::shared_ptr<Clock> clock = m_c.clock;
    bool stable = false;
    if (!playback->state().isBuffering()) {
        const qint64 before = playback->state().positionMs();
        co_await clock->after(std::chrono::milliseconds(400));
        if (!alive)
            co_return;
        if (!playback->state().isBuffering()) {
            const qint64 moved = playback->state().positionMs() - before;
            // While playing, 410 ms of movement in the 400 ms is stable, 0 ms is a frozen player
            // and 5000 ms is a jump. The range of 80 to 1200 allows roughly 0.2 to 3 times normal
            // speed. A paused player may drift by up to 120 ms either way.
            stable = playback->state().isPlaying() ? (moved >= 80 && moved <= 1200) : std::abs(moved) <= 120;
        }
    }
    if (!stable && attempt < 4) {
        queueReadyReport(attempt + 1);
        co_return;
    }
    co_await sendReport(true);
}

// The group's own current entry comes first. Without one, the local item is looked up in the
// group's queue and the first entry with its id is taken; an item the group does not have gives
// none.
std::optional<QString> SyncPlayManager::currentPlaylistItemId() const
{
    if (m_state.currentPlaylistItemId && !m_state.currentPlaylistItemId->isEmpty())
        return m_state.currentPlaylistItemId;
    const std::optional<QString> local = localCurrentItemId();
    if (!local)
        return std::nullopt;
    for (const SyncPlayQueueItem &entry : m_state.playQueue) {
        if (entry.itemId == *local)
            return entry.playlistItemId;
    }
    return std::nullopt;
}

// Sends the ready or buffering report, with up to three tries. The binding, the entry, the
// position and the server time are read anew on each try, so a retry describes the player as it is
// then and not as it was at the first failure.
QCoro::Task<void> SyncPlayManager::sendReport(bool ready)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<Clock> clock = m_c.clock;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) {
            co_await clock->after(std::chrono::milliseconds(kReportRetryMs));
            if (!alive)
                co_return;
        }
        const Binding binding = currentBinding();
        if (!isMember() || !binding || watchingAlone())
            co_return;
        const std::optional<QString> playlistItemId = currentPlaylistItemId();
        if (!playlistItemId) {
            if (ready)
                qCWarning(lcSyncPlay).noquote()
                    << QStringLiteral("SyncPlay: no playlist item to report Ready for, group %1 is left waiting on "
                                      "this client")
                           .arg(valueName(m_state.groupState));
            co_return;
        }
        const PlayerState &player = m_c.playback->state();
        // A player that cannot show the group's item tells the group it is
        // not ready instead.
        const bool notReady = ready && !playerShowsGroupItem();
        if (notReady && attempt == 0)
            qCWarning(lcSyncPlay).noquote()
                << QStringLiteral("SyncPlay: the player cannot show the group's item, group %1 hears this client is "
                                  "not ready")
                       .arg(valueName(m_state.groupState));
        // A player that cannot show the item is reported as not playing, even if its own state
        // says that it plays.
        const bool playing = player.isPlaying() && !notReady;
        const qint64 ticks = player.positionMs() * kTicksPerMs;
        std::optional<QDateTime> when;
        // The time is read right after the position, so the two belong together. Without a time
        // sync there is no server time to give, and the report goes out without one.
        if (m_alignment->timeSync())
            when = QDateTime::fromMSecsSinceEpoch(m_alignment->serverNowMs(), Qt::UTC);
        try {
            if (ready && !notReady)
                co_await binding->sendReady(playing, *playlistItemId, ticks, when);
            else
                co_await binding->sendBuffering(playing, *playlistItemId, ticks, when);
            if (!alive)
                co_return;
            // Records what the group heard last: true after a buffering or not-ready report, false
            // after a ready one. onBuffering and onPictureChanged use it to decide whether a ready
            // report is owed. If all tries fail it keeps its old value.
            m_bufferingReported = !ready || notReady;
            co_return;
        } catch (const std::exception &failure) {
            qCDebug(lcSyncPlay) << (ready ? "ready report failed:" : "buffering report failed:")
                                << failureReason();
        }
        if (!alive)
            co_return;
    }
}

// Repeats the ready report while the group is waiting, in case one is lost or the player settles
// late. The first check runs at once, the others on the timer, and the last permitted tick is
// forced.
void SyncPlayManager::startReadyHandshake(bool restart)
{
    if (!isMember() || watchingAlone())
        return;
    // A repeated waiting update must not set the tick count back, or the forced report at its end
    // could be put off again and again. Only a restart begins anew.
    if (m_readyHandshakeTimer && m_readyHandshakeTimer->isActive() && !restart)
        return;
    m_readyHandshakeTimer = preciseTimer();
    m_readyHandshakeTicks = 0;
    reportReadyIfSettled(false);
    const FlowTicket alive = m_lifetime.join(this);
    m_readyHandshakeTimer->start(std::chrono::milliseconds(kReadyHandshakeMs), true, [this, alive] {
        if (!alive)
            return;
        if (isMember() && m_state.groupState == SyncPlayGroupState::waiting
            && m_readyHandshakeTicks < kReadyHandshakeTicks) {
            ++m_readyHandshakeTicks;
            // The last tick reports even if the player still buffers. The tick after it finds the
            // count used up and stops the timer.
            reportReadyIfSettled(m_readyHandshakeTicks == kReadyHandshakeTicks);
        } else {
            stopReadyHandshake();
        }
    });
}

void SyncPlayManager::stopReadyHandshake()
{
    // Stopped and not destroyed, because this is also called from inside the timer's own callback.
    if (m_readyHandshakeTimer)
        m_readyHandshakeTimer->stop();
    m_readyHandshakeTicks = 0;
}

// Without a backend there is no picture to miss, so that counts as showing the item unless its
// load has failed.
bool SyncPlayManager::playerShowsGroupItem() const
{
    const PlayerBackend *backend = m_c.playback->backend();
    return !m_groupItemFailed && (!backend || backend->showsPicture());
}

// The backend the manager follows for its picture: the one playing now.
void SyncPlayManager::followPicture()
{
    // Also runs on backendChanged, so the former backend is let go first; otherwise its picture
    // could still trigger reports. With no backend the manager follows none.
    disconnect(m_pictureConnection);
    if (PlayerBackend *backend = m_c.playback->backend())
        m_pictureConnection = connect(backend, &PlayerBackend::pictureChanged, this, &SyncPlayManager::onPictureChanged);
}

// A picture that shows again (its surface came up) answers the group that
// heard this client was not ready.
void SyncPlayManager::onPictureChanged()
{
    // A picture alone is not enough: a stalled player reports when its buffering ends, and a
    // player with nothing open has nothing to report.
    if (!isMember() || m_isBuffering || !playerShowsGroupItem() || !m_c.playback->currentResolution())
        return;
    if (m_bufferingReported || m_state.groupState == SyncPlayGroupState::waiting)
        queueReadyReport();
}

// Without a resolution nothing is reported, forced or not. Otherwise both the player's state and
// m_isBuffering must be clear, and forced skips just these two.
void SyncPlayManager::reportReadyIfSettled(bool forced)
{
    if (!m_c.playback->currentResolution())
        return;
    if (forced || (!m_c.playback->state().isBuffering() && !m_isBuffering))
        queueReadyReport();
}

// Turns a user's action into a request and does nothing to the local player, which moves when the
// group's command comes back through handlePlaybackCommand. A seek without a position asks for 0.
void SyncPlayManager::askGroup(TransportAction action, std::optional<qint64> positionMs)
{
    switch (action) {
    case TransportAction::resume:
        runDetached(requestUnpause(), lcSyncPlay, "unpause request");
        break;
    case TransportAction::pause:
        runDetached(requestPause(), lcSyncPlay, "pause request");
        break;
    case TransportAction::seek:
        runDetached(requestSeek(positionMs.value_or(0)), lcSyncPlay, "seek request");
        break;
    case TransportAction::stop:
        runDetached(requestStop(), lcSyncPlay, "stop request");
        break;
    case TransportAction::next:
        runDetached(requestNext(), lcSyncPlay, "next request");
        break;
    case TransportAction::previous:
        runDetached(requestPrevious(), lcSyncPlay, "previous request");
        break;
    }
}

// A transport request: its failure is dropped, and the next one goes out.
QCoro::Task<void> SyncPlayManager::transportRequest(Send send)
{
    // Requests go out one after another in the order they were asked. The first caller sends until
    // the list is empty, later ones only append. If pause is still on its way when a seek is
    // asked, the seek call returns at once and the first caller's loop sends it after the pause.
    m_waitingTransport.append(std::move(send));
    if (m_transportOnItsWay)
        co_return;
    m_transportOnItsWay = true;
    const FlowTicket alive = m_lifetime.join(this);
    // The empty text makes memberRequest log a failure and return, so the loop goes on with the
    // next request.
    const QString ignored;
    const std::function<void()> undo;
    while (!m_waitingTransport.isEmpty()) {
        // Taken out before the wait, because resetState may clear the list while the request is
        // under way.
        const Send next = m_waitingTransport.takeFirst();
        co_await memberRequest(next, ignored, undo);
        if (!alive)
            co_return;
    }
    m_transportOnItsWay = false;
}

QCoro::Task<void> SyncPlayManager::requestPause()
{
    const Send send = [](SyncPlayApi &a) { return a.sendPause(); };
    co_await transportRequest(send);
}

QCoro::Task<void> SyncPlayManager::requestUnpause()
{
    const Send send = [](SyncPlayApi &a) { return a.sendUnpause(); };
    co_await transportRequest(send);
}

QCoro::Task<void> SyncPlayManager::requestStop()
{
    const Send send = [](SyncPlayApi &a) { return a.sendStop(); };
    co_await transportRequest(send);
}

QCoro::Task<void> SyncPlayManager::requestSeek(qint64 positionMs)
{
    const qint64 ticks = positionMs * kTicksPerMs;
    const Send send = [ticks](SyncPlayApi &a) { return a.sendSeek(ticks); };
    co_await transportRequest(send);
}

QCoro::Task<void> SyncPlayManager::requestNext()
{
    const std::optional<QString> id = currentPlaylistItemId();
    // The id is read only when the request is sent, and without an id it never is, so building
    // this first does no harm.
    const Send send = [id](SyncPlayApi &a) { return a.nextItem(*id); };
    if (id)
        co_await transportRequest(send);
}

// Starts from the item this player plays, unlike currentPlaylistItemId, which prefers the group's
// entry. When the two differ, this one names what is really playing here.
std::optional<QString> SyncPlayManager::playingPlaylistItemId() const
{
    const std::optional<QString> local = localCurrentItemId();
    if (!local)
        return std::nullopt;
    const QList<SyncPlayQueueItem> &queue = m_state.playQueue;
    // The group's current entry when it is this item (an item may be queued twice).
    for (const SyncPlayQueueItem &entry : queue)
        if (entry.itemId == *local && entry.playlistItemId == m_state.currentPlaylistItemId)
            return entry.playlistItemId;
    for (const SyncPlayQueueItem &entry : queue)
        if (entry.itemId == *local)
            return entry.playlistItemId;
    return std::nullopt;
}

void SyncPlayManager::askGroupAfter(const QString &endedPlaylistItemId)
{
    // Names the entry that ended and not the current one, since the group may have moved on by the
    // time the request is sent.
    const Send send = [endedPlaylistItemId](SyncPlayApi &a) { return a.nextItem(endedPlaylistItemId); };
    runDetached(transportRequest(send), lcSyncPlay, "next request after an item's end");
}

QCoro::Task<void> SyncPlayManager::requestPrevious()
{
    const std::optional<QString> id = currentPlaylistItemId();
    const Send send = [id](SyncPlayApi &a) { return a.previousItem(*id); };
    if (id)
        co_await transportRequest(send);
}

} // namespace tarvo
