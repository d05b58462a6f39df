/*
 * Keeps the list of other devices' sessions, the selected one, and the commands sent to it. Loads
 * run on a timer, on socket messages and after commands; applyLoad replaces the list, finds the
 * selected session again and ends what was pending for one that has gone. Navigation, volume and
 * search each have their own sender bound to one session, while transport and seek share a busy
 * flag. Waiting work holds a flow ticket that tells whether the model may still be touched, and
 * sameAccount blocks loads and commands once the signed-in client or user differs. Changes are
 * announced through changed and, for the typing sheet, searchChanged.
 */
#include "ui/components/cast/remote_control_model.h"

#include "data/services/cast/remote_session_cast_provider.h"
#include "data/services/remote_command_senders.h"
#include "data/text/error_description.h"

#include "auth/services/socket_handler.h"

#include "async_support/clock.h"
#include "async_support/detached_task.h"
#include "l10n/app_localizations.h"
#include "server_core/device_info.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "ui/components/chrome/app_notices.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcRemotePanel, "tarvotv.remote.panel")

namespace tarvo {

// The model's coroutines. They get a raw pointer to the model, which may be destroyed while they
// wait, so after a co_await the ticket must be tested before self is touched. Client and clock are
// held by shared pointer and need no such test.
struct RemoteControlFlows {
    static QCoro::Task<void> load(FlowTicket alive, RemoteControlModel *self, std::shared_ptr<MediaServerClient> client,
                                  QString userId)
    {
        QList<RemoteSession> first;
        try {
            // A failure here is only logged and leaves the list empty, so the wider query below
            // runs just as it does for a user without sessions.
            first = co_await fetchRemoteSessions(client, userId);
        } catch (...) {
            qCDebug(lcRemotePanel).noquote() << "the user's sessions did not load:" << failureReason();
        }
        if (!alive)
            co_return;
        QList<RemoteSession> second;
        if (first.isEmpty()) {
            try {
                // Without a user id the query covers the whole server. If this fails too,
                // applyLoad gets an empty list.
                second = co_await fetchRemoteSessions(client, std::nullopt);
            } catch (...) {
                qCDebug(lcRemotePanel).noquote() << "the server's sessions did not load:" << failureReason();
            }
        }
        if (!alive)
            co_return;
        // Must be reached while the model lives: applyLoad clears the in-flight flag, without
        // which no later load would start.
        self->applyLoad(mergeUniqueSessions(first + second));
    }

    static QCoro::Task<void> transport(FlowTicket alive, RemoteControlModel *self, std::shared_ptr<MediaServerClient> client,
                                       QString id, QString command, std::optional<qint64> ticks,
                                       std::shared_ptr<Clock> clock)
    {
        try {
            co_await sendRemotePlayState(client, id, command, ticks);
            // Gives the session a moment to carry out the command, so the refresh is more likely
            // to read the new state.
            co_await clock->after(std::chrono::milliseconds(300));
            if (alive)
                self->refresh();
        } catch (...) {
            if (alive)
                self->tell(std::current_exception());
        }
        // Runs after success and failure alike; otherwise the transport buttons would stay locked.
        if (alive) {
            self->m_busy = false;
            emit self->changed();
        }
    }

    // Waits for one volume command. Its ticket comes from m_volumes instead of m_lifetime, so
    // cancelVolume or a new drag can end this flow while the model lives on.
    static QCoro::Task<void> volume(FlowTicket volume, RemoteControlModel *self, QFuture<void> sent, bool level)
    {
        try {
            co_await sent;
        } catch (...) {
            if (!volume)
                co_return;
            // Drops the sender and the requested level, so the slider falls back to what the
            // session last reported.
            self->cancelVolume();
            emit self->changed();
            self->tell(std::current_exception());
            co_return;
        }
        if (!volume)
            co_return;
        // Only an absolute level is held on screen. A step or mute command has none, so the
        // refresh alone shows its result.
        if (level) {
            // The requested level shows until a refresh reports it or 6 s pass.
            self->m_volumeSettle = self->m_clock->singleShot(std::chrono::milliseconds(6000), [self, volume] {
                if (!volume)
                    return;
                self->m_pendingVolume.reset();
                emit self->changed();
            });
        }
        self->refresh();
    }

    // Waits for one flush of the search sender. The sender pointer serves only to compare identity
    // and is not dereferenced, as the object may be gone by now.
    static QCoro::Task<void> typing(FlowTicket alive, RemoteControlModel *self, RemoteSearchSender *sender, QFuture<void> flushed,
                                    bool finish)
    {
        QString error;
        try {
            co_await flushed;
        } catch (...) {
            error = describeError(std::current_exception(), currentAppLocalizations());
        }
        // Results of a sender that has been replaced are ignored.
        if (!alive || self->m_searchSender.get() != sender)
            co_return;
        // Cleared on success and on failure, since sendSearch refuses to run while it is set.
        if (finish)
            self->m_searchFinishing = false;
        if (error.isEmpty()) {
            self->m_searchFinishPending = false;
            self->m_searchError.clear();
            emit self->searchChanged();
            // The search closes only if the final text went out while the session was still there
            // and the application in front.
            if (finish && self->m_searchConnected && !self->m_paused)
                self->closeSearch();
            co_return;
        }
        self->m_searchError = currentAppLocalizations().remoteCommandFailed(error);
        // Remembers that a final send failed, so retrySearch repeats it as a final one. A later
        // failure of a plain send does not erase this.
        self->m_searchFinishPending = self->m_searchFinishPending || finish;
        emit self->searchChanged();
    }
};

RemoteControlModel::RemoteControlModel(CurrentClient currentClient, SnackBarQueue *snackBars,
                                       std::shared_ptr<Clock> clock, SocketHandler *socket, QObject *parent)
    : QObject(parent), m_currentClient(std::move(currentClient)), m_snackBars(snackBars),
      m_clock(clock ? std::move(clock) : Clock::system())
{
    // The client and user at opening are kept for the model's lifetime; sameAccount compares
    // against them. This has to come before reload, which makes that check.
    m_client = m_currentClient ? m_currentClient() : nullptr;
    if (m_client) {
        m_userId = m_client->userId().value_or(QString());
        m_deviceId = m_client->deviceInfo().deviceId;
        // "<application> for <platform>": another session of this application
        // reports the same first part on every platform.
        m_applicationName = m_client->deviceInfo().clientName.section(QStringLiteral(" for "), 0, 0).trimmed();
    }
    reload();
    // The timer runs for as long as m_refresh is held; close releases it.
    m_refresh = m_clock->repeating(std::chrono::milliseconds(refreshMs), [this] { refresh(); });
    if (socket)
        connect(socket, &SocketHandler::events, this, &RemoteControlModel::handleServerMessage);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The signal reports only changes, so the present state is applied by hand as well.
        connect(app, &QGuiApplication::applicationStateChanged, this, &RemoteControlModel::setApplicationState);
        setApplicationState(app->applicationState());
    }
}

// Session starts, stops, ends and the three command messages lead to a refresh; other messages are
// ignored.
void RemoteControlModel::handleServerMessage(const ServerWebSocketMessage &message)
{
    if (m_closed)
        return;
    if (const auto *event = std::get_if<ServerEventMessage>(&message)) {
        if (event->type != u"SessionsStart" && event->type != u"SessionsStop")
            return;
    } else if (const auto *ended = std::get_if<SessionEndedMessage>(&message)) {
        // The end of a session takes effect at once instead of waiting for the load. The search is
        // compared with its own stored id, since it can stay open after the selection is gone.
        if (m_searchOpen && ended->sessionId == m_searchSessionId)
            setSearchConnected(false);
        if (m_selected && ended->sessionId == selectedId()) {
            cancelNavigation();
            cancelVolume();
            m_selected.reset();
            emit changed();
        }
    } else if (!std::holds_alternative<GeneralCommandMessage>(message) && !std::holds_alternative<PlaystateMessage>(message)
               && !std::holds_alternative<PlayMessage>(message)) {
        return;
    }
    refresh();
}

void RemoteControlModel::setApplicationState(Qt::ApplicationState state)
{
    // Inactive is a passing state, such as a lost focus, and changes nothing. Hidden and suspended
    // count as paused.
    if (state == Qt::ApplicationInactive)
        return;
    const bool paused = state != Qt::ApplicationActive;
    if (paused == m_paused)
        return;
    // Set before the steps below, because the senders test it.
    m_paused = paused;
    if (paused) {
        cancelNavigation();
        cancelVolume();
        // Typing starts over with a new sender when the application is back;
        // nothing is sent until the next change or press.
        if (m_searchSender) {
            m_typingPause.reset();
            m_searchSender->close();
        }
    } else {
        // A search whose session went away during the pause gets no sender here;
        // setSearchConnected makes one if the session returns.
        if (m_searchOpen && m_searchConnected)
            startSearchSender(false);
        refresh();
    }
    emit changed();
}

RemoteControlModel::~RemoteControlModel()
{
    // First, so flows and callbacks still holding a ticket find it invalid while the senders are
    // closed.
    m_lifetime.close();
    cancelNavigation();
    cancelVolume();
    if (m_searchSender)
        m_searchSender->close();
}

// Guard of loads and commands: false after close, without a client, or once another client object
// or user is signed in. The user id is compared as well, since the same client object can change
// its user.
bool RemoteControlModel::sameAccount() const
{
    if (m_closed || !m_client || !m_currentClient)
        return false;
    const std::shared_ptr<MediaServerClient> current = m_currentClient();
    return current && current == m_client && current->userId().value_or(QString()) == m_userId;
}

// Empties the list and the selection. An open search stays open but loses its sender, so its text
// is not lost.
void RemoteControlModel::forgetSessions()
{
    cancelNavigation();
    cancelVolume();
    if (m_searchOpen)
        setSearchConnected(false);
    m_sessions.clear();
    m_selected.reset();
    m_loading = false;
    emit changed();
}

void RemoteControlModel::reload()
{
    // One load at a time. A request during a load is dropped, not queued; the next timer tick
    // makes up for it.
    if (m_loadInFlight)
        return;
    if (!sameAccount()) {
        forgetSessions();
        return;
    }
    // Set before the flow starts, because applyLoad clears it at the end; the other order could
    // leave it set for good if the flow finished at once.
    m_loadInFlight = true;
    runDetached(RemoteControlFlows::load(m_lifetime.join(this), this, m_client, m_userId), lcRemotePanel,
                "remote sessions");
}

void RemoteControlModel::refresh()
{
    if (!m_loadInFlight)
        reload();
}

void RemoteControlModel::applyLoad(QList<RemoteSession> sessions)
{
    // Cleared before the account check, so its early return does not block later loads.
    m_loadInFlight = false;
    if (!sameAccount()) {
        forgetSessions();
        return;
    }
    QList<RemoteSession> shown;
    // Leaves out this device itself and sessions that cannot be controlled.
    for (RemoteSession &session : sessions)
        if (session.deviceId != m_deviceId && session.potentiallyControllable())
            shown.append(std::move(session));
    m_sessions = shown;
    m_loading = false;
    m_failed = false;
    if (m_selected) {
        // The selection is a copy, so it is replaced by the fresh entry for the same session. If
        // none matches, it becomes empty and its queued commands are cancelled.
        std::optional<RemoteSession> again;
        for (const RemoteSession &session : m_sessions)
            if (session.sameSession(*m_selected))
                again = session;
        if (!again) {
            cancelNavigation();
            cancelVolume();
        }
        m_selected = again;
    }
    // Matched by session id and device key together; the sheet follows this session whatever is
    // selected now.
    if (m_searchOpen)
        setSearchConnected(std::any_of(m_sessions.begin(), m_sessions.end(), [this](const RemoteSession &session) {
            return session.id == m_searchSessionId && session.deviceKey == m_searchDeviceKey;
        }));
    // A level the session now reports ends the optimistic one.
    if (m_pendingVolume && m_selected) {
        // Compared in whole percent: a request for 40 and a report of 39.6 both round to 40.
        const std::optional<double> reported = m_selected->state.volumeLevel;
        if (reported && std::lround(*reported) == std::lround(*m_pendingVolume) && !m_navigation)
            cancelVolume();
    }
    emit changed();
}

void RemoteControlModel::loadFailed(const QString &)
{
    m_loadInFlight = false;
    m_failed = true;
    m_loading = false;
    cancelNavigation();
    cancelVolume();
    if (m_searchOpen)
        setSearchConnected(false);
    emit changed();
}

const RemoteSession *RemoteControlModel::selected() const { return m_selected ? &*m_selected : nullptr; }
QString RemoteControlModel::selectedId() const { return m_selected ? m_selected->id : QString(); }

// One map per session, in the order of m_sessions, so a row number can be passed to select.
QVariantList RemoteControlModel::sessionRows() const
{
    QVariantList rows;
    const AppLocalizations l10n = currentAppLocalizations();
    for (const RemoteSession &session : m_sessions) {
        const QString &user = session.userName;
        const QString &client = session.client;
        const std::optional<RemoteSessionPlaying> &playing = session.playing;
        QString subtitle;
        double progress = -1;
        if (playing) {
            subtitle = playing->name;
            if (subtitle.isEmpty())
                subtitle = l10n.unknownUser();
            const std::optional<double> runtime = playing->runTimeTicks;
            // Stays -1 when nothing plays or the run time is unknown. Position 30 of 120 gives
            // 0.25, and a missing position counts as 0.
            if (runtime && *runtime > 0)
                progress = std::clamp(session.state.positionTicks.value_or(0) / *runtime, 0.0, 1.0);
        } else {
            subtitle = client + QStringLiteral(" \u00b7 ") + session.deviceName;
        }
        rows.append(QVariantMap{
            {QStringLiteral("title"), user.isEmpty() ? l10n.unknownUser() : user},
            {QStringLiteral("avatar"), user.isEmpty() ? QStringLiteral("?") : user.left(1).toUpper()},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("icon"), platformIcon(client)},
            {QStringLiteral("playing"), playing.has_value()},
            {QStringLiteral("paused"), session.state.isPaused},
            {QStringLiteral("progress"), progress},
            {QStringLiteral("selected"), m_selected && session.id == selectedId()},
        });
    }
    return rows;
}

int RemoteControlModel::selectedIndex() const
{
    for (int i = 0; i < m_sessions.size(); ++i)
        if (m_selected && m_sessions[i].id == selectedId())
            return i;
    return -1;
}

// State of the control panel for the selected session, empty without a selection. Keys that
// concern playback are present only while something plays, so a reader must test "playing" first.
QVariantMap RemoteControlModel::panel() const
{
    const RemoteSession *session = selected();
    if (!session)
        return {};
    const auto supports = [session](const char *command) { return session->supportsCommand(QString::fromLatin1(command)); };
    QVariantMap out;
    QVariantMap pad;
    for (const char *command : {"MoveUp", "MoveDown", "MoveLeft", "MoveRight", "Select"})
        pad.insert(QString::fromLatin1(command), supports(command));
    out.insert(QStringLiteral("pad"), pad);
    out.insert(QStringLiteral("padShown"), std::any_of(pad.begin(), pad.end(), [](const QVariant &v) { return v.toBool(); }));
    out.insert(QStringLiteral("back"), supports("Back"));
    out.insert(QStringLiteral("home"), supports("GoHome"));
    out.insert(QStringLiteral("search"), supports("GoToSearch") && supports("SendString"));
    const std::optional<RemoteSessionPlaying> &playing = session->playing;
    const RemoteSessionPlayState &state = session->state;
    out.insert(QStringLiteral("playing"), playing.has_value());
    const QString client = session->client.toLower();
    // Two television clients, matched by their full name in lower case, keep volume buttons while
    // nothing plays.
    out.insert(QStringLiteral("idleVolume"), !playing && (client == u"velkora for webos" || client == u"velkora for tizen"));
    out.insert(QStringLiteral("volumeDown"), supports("VolumeDown"));
    out.insert(QStringLiteral("volumeUp"), supports("VolumeUp"));
    out.insert(QStringLiteral("toggleMute"), supports("ToggleMute"));
    if (!playing)
        return out;
    out.insert(QStringLiteral("name"), playing->name);
    const QString series = playing->seriesName;
    out.insert(QStringLiteral("secondLine"), series.isEmpty() ? playing->productionYear : series);
    out.insert(QStringLiteral("paused"), state.isPaused);
    const std::optional<double> position = state.positionTicks;
    const std::optional<double> runtime = playing->runTimeTicks;
    // A run time below one tick is ruled out because it is the divisor of the fraction.
    const bool seekable = position && runtime && *runtime >= 1;
    out.insert(QStringLiteral("seekable"), seekable);
    if (seekable) {
        // A drag in progress wins over the reported position, so the handle does not jump when a
        // refresh comes in.
        out.insert(QStringLiteral("fraction"), m_seekDrag.value_or(std::clamp(*position / *runtime, 0.0, 1.0)));
        out.insert(QStringLiteral("positionText"), ticksToTime(qint64(*position)));
        out.insert(QStringLiteral("runtimeText"), ticksToTime(qint64(*runtime)));
    }
    const bool muted = state.isMuted;
    // Prefers the explicit command for the present state and falls back to the toggle. A muted
    // session offering only Mute and ToggleMute gets "ToggleMute"; with neither choice the text is
    // empty.
    const QString mute = muted && supports("Unmute")   ? QStringLiteral("Unmute")
                         : !muted && supports("Mute") ? QStringLiteral("Mute")
                         : supports("ToggleMute")     ? QStringLiteral("ToggleMute")
                                                      : QString();
    out.insert(QStringLiteral("muted"), muted);
    out.insert(QStringLiteral("muteCommand"), mute);
    out.insert(QStringLiteral("slider"), supports("SetVolume"));
    // The requested level comes first, then the reported one, then 100. With 30 requested and 70
    // still reported, the slider shows 30.
    const double level =
        std::clamp(m_pendingVolume.value_or(state.volumeLevel.value_or(100)), 0.0, 100.0);
    out.insert(QStringLiteral("level"), level);
    out.insert(QStringLiteral("levelText"), QString::number(std::lround(level)) + '%');
    return out;
}

void RemoteControlModel::select(int index)
{
    // Pending commands and the search belong to the old session, so they end before the selection
    // moves.
    cancelNavigation();
    cancelVolume();
    closeSearch();
    m_seekDrag.reset();
    // Choosing the selected row again clears the selection, as does an index out of range.
    if (index < 0 || index >= m_sessions.size() || (m_selected && m_sessions[index].id == selectedId()))
        m_selected.reset();
    else
        m_selected = m_sessions[index];
    emit changed();
}

// Adds a key press to the queue of the selected session, making the queue on the first press. If a
// condition fails, presses still waiting are dropped as well.
void RemoteControlModel::navigate(const QString &command)
{
    const RemoteSession *session = selected();
    if (m_searchOpen || m_paused || !sameAccount() || !session || selectedId().isEmpty()
        || !session->supportsCommand(command)) {
        cancelNavigation();
        return;
    }
    if (!m_navigation) {
        // Id and device key are copied into the callback, which ties the queue to the session it
        // was made for.
        const QString id = selectedId();
        const QString device = session->deviceKey;
        const std::shared_ptr<MediaServerClient> client = m_client;
        const FlowTicket alive = m_lifetime.join(this);
        RemoteControlModel *const self = this;
        auto send = [alive, self, client, id, device](QString name) -> QCoro::Task<void> {
            // Checked again for each command, because the queue may send it later, when selection,
            // account or application state have changed. A mismatch ends the queue without a
            // notice.
            if (!alive || self->m_paused || !self->sameAccount() || self->selectedId() != id || !self->m_selected
                || self->m_selected->deviceKey != device || !self->m_selected->supportsCommand(name)) {
                if (alive)
                    self->cancelNavigation();
                co_return;
            }
            co_await sendRemoteCommand(client, id, name);
        };
        auto failure = [alive, self](std::exception_ptr error) {
            if (!alive)
                return;
            // The next press makes a new queue.
            self->m_navigation.reset();
            self->tell(error);
        };
        m_navigation = std::make_unique<RemoteCommandQueue>(send, failure, m_clock);
    }
    m_navigation->add(command);
}

void RemoteControlModel::cancelNavigation()
{
    if (m_navigation) {
        m_navigation->close();
        m_navigation.reset();
    }
}

// Play state commands are not queued: while one is under way, further presses are ignored. Seeking
// shares the same flag.
void RemoteControlModel::transport(const QString &command)
{
    if (m_busy || selectedId().isEmpty() || !sameAccount())
        return;
    m_busy = true;
    emit changed();
    runDetached(RemoteControlFlows::transport(m_lifetime.join(this), this, m_client, selectedId(), command,
                                              std::nullopt, m_clock),
                lcRemotePanel, "remote transport");
}

void RemoteControlModel::seekToFraction(double fraction)
{
    const RemoteSession *session = selected();
    // Empty when nothing is selected, nothing plays or the run time is unknown; the check below
    // then ends the seek.
    const std::optional<double> runtime = session && session->playing ? session->playing->runTimeTicks : std::nullopt;
    // Done before the checks, so the slider returns to the reported position even when no seek is
    // sent.
    m_seekDrag.reset();
    if (!runtime || *runtime < 1 || m_busy || !sameAccount())
        return;
    m_busy = true;
    emit changed();
    // The fraction is clamped and scaled to ticks: 0.25 of 72'000'000'000 ticks (2 hours) seeks to
    // 18'000'000'000 (30 minutes).
    runDetached(RemoteControlFlows::transport(m_lifetime.join(this), this, m_client, selectedId(),
                                              QStringLiteral("Seek"), qint64(std::llround(std::clamp(fraction, 0.0, 1.0) * *runtime)),
                                              m_clock),
                lcRemotePanel, "remote seek");
}

// Shows the level under the finger without sending it; volumeReleased does that. Cancelling the
// tickets and the timer keeps an earlier send from resetting the slider during the drag.
void RemoteControlModel::volumeDragged(double level)
{
    m_volumes.cancel();
    m_volumeSettle.reset();
    m_pendingVolume = level;
    emit changed();
}

// Rounded to a whole percent, so 49.6 is sent as 50.
void RemoteControlModel::volumeReleased(double level) { sendVolume(QStringLiteral("SetVolume"), int(std::lround(level))); }

// Sends a step or mute command, which carries no level, so a requested level still on show is
// dropped.
void RemoteControlModel::volumeCommand(const QString &command) { sendVolume(command, std::nullopt); }

void RemoteControlModel::sendVolume(const QString &command, std::optional<int> volume)
{
    const RemoteSession *session = selected();
    if (m_paused || !sameAccount() || !session || selectedId().isEmpty() || !session->supportsCommand(command))
        return;
    // The sender is kept for later changes on the same session until cancelVolume drops it.
    if (!m_volume) {
        const QString id = selectedId();
        const QString device = session->deviceKey;
        const std::shared_ptr<MediaServerClient> client = m_client;
        const FlowTicket alive = m_lifetime.join(this);
        RemoteControlModel *const self = this;
        m_volume = std::make_unique<RemoteVolumeSender>([alive, self, client, id, device](QString name, std::optional<int> level) -> QCoro::Task<void> {
            // Tested at sending time, as for navigation, but a mismatch throws: the volume flow
            // catches it and, if its ticket still holds, takes back the level and tells the user.
            if (!alive || self->m_paused || !self->sameAccount() || self->selectedId() != id || !self->m_selected
                || self->m_selected->deviceKey != device || !self->m_selected->supportsCommand(name))
                throw StateError("Remote volume target is unavailable");
            std::optional<QMap<QString, QString>> arguments;
            // Only an absolute level travels as an argument, written as text; other volume
            // commands go without arguments.
            if (level)
                arguments = QMap<QString, QString>{{QStringLiteral("Volume"), QString::number(*level)}};
            co_await sendRemoteCommand(client, id, name, arguments);
        });
    }
    const FlowTicket ticket = m_volumes.start(this);
    m_volumeSettle.reset();
    // Shown before the session answers. Without a level the slider goes back to the reported one.
    m_pendingVolume = volume ? std::optional<double>(*volume) : std::nullopt;
    emit changed();
    runDetached(RemoteControlFlows::volume(ticket, this, m_volume->add(command, volume), volume.has_value()),
                lcRemotePanel, "remote volume");
}

// Ends the settle timer, the sender, the waiting flows and the requested level together. It emits
// nothing, so a caller that needs the panel updated has to emit changed.
void RemoteControlModel::cancelVolume()
{
    m_volumeSettle.reset();
    if (m_volume) {
        m_volume->close();
        m_volume.reset();
    }
    m_volumes.cancel();
    m_pendingVolume.reset();
}

bool RemoteControlModel::isThisApplication(const QString &client) const
{
    // An empty name is ruled out first, since every string contains the empty string and each
    // client would match.
    return !m_applicationName.isEmpty() && client.contains(m_applicationName, Qt::CaseInsensitive);
}

void RemoteControlModel::openSearch()
{
    const RemoteSession *session = selected();
    if (m_searchOpen || m_paused || !session || selectedId().isEmpty() || !sameAccount())
        return;
    cancelNavigation();
    // The search keeps its own session id and device key, because the selection may disappear
    // while the sheet stays open.
    m_searchOpen = true;
    m_searchSessionId = selectedId();
    m_searchDeviceKey = session->deviceKey;
    m_searchLive = isThisApplication(session->client);
    // Set before the sender starts, since both sendSearch and the sender's callback refuse to work
    // without it.
    m_searchConnected = true;
    m_searchText.clear();
    startSearchSender(true);
}

// A new sender (a new input id, revisions from 1, "GoToSearch" again); when
// `open`, it opens the remote search at once.
void RemoteControlModel::startSearchSender(bool open)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QString id = m_searchSessionId;
    const bool live = m_searchLive;
    const FlowTicket alive = m_lifetime.join(this);
    RemoteControlModel *const self = this;
    // A typing pause left over from the old sender must not trigger a send on the new one.
    m_typingPause.reset();
    if (m_searchSender)
        m_searchSender->close();
    m_searchSender = std::make_unique<RemoteSearchSender>(
        [alive, self, client, id, live](QString command, RemoteSearchSender::Arguments arguments) -> QCoro::Task<void> {
            // Checked at each send. The exception comes back through the flush, and the typing
            // flow shows it as the search error unless the sender has been replaced.
            if (!alive || self->m_paused || !self->m_searchConnected || !self->sameAccount())
                throw StateError("Remote search target is unavailable");
            if (!live) {
                // Another client gets only the text.
                RemoteSearchSender::Arguments plain;
                // Commands without a "String" argument go out with an empty map.
                if (arguments.contains(QStringLiteral("String")))
                    plain.insert(QStringLiteral("String"), arguments.value(QStringLiteral("String")));
                arguments = plain;
            }
            co_await sendRemoteCommand(client, id, command, arguments);
        });
    // A new sender has received no text yet, so even unchanged text counts as new. m_searchText
    // itself is kept.
    m_lastSentText.clear();
    m_searchError.clear();
    m_searchFinishing = false;
    m_searchFinishPending = false;
    emit searchChanged();
    if (open)
        sendSearch(false);
}

// Follows the searched session as it vanishes and returns. The sheet stays open with its text;
// without a connection there is no sender, so typing is only stored.
void RemoteControlModel::setSearchConnected(bool connected)
{
    if (!m_searchOpen || connected == m_searchConnected)
        return;
    m_searchConnected = connected;
    m_typingPause.reset();
    if (m_searchSender)
        m_searchSender->close();
    // While paused no sender is made; setApplicationState starts one on return, because the
    // connected flag is already set.
    if (connected && !m_paused) {
        startSearchSender(false);
        return;
    }
    m_searchSender.reset();
    m_lastSentText.clear();
    m_searchError.clear();
    m_searchFinishing = false;
    m_searchFinishPending = false;
    emit searchChanged();
}

void RemoteControlModel::setSearchText(const QString &text)
{
    // Stored in any case. For another client, or without a connection, it goes out later with the
    // final send.
    m_searchText = text;
    if (!m_searchSender || !m_searchLive || m_paused || !m_searchConnected || text == m_lastSentText || !sameAccount())
        return;
    m_typingPause.reset();
    // Recorded when handed to the sender, not when delivered, so the final send does not hand over
    // the same text twice.
    m_lastSentText = text;
    m_searchSender->setText(text);
    // After a failure, typing only updates the pending text until Retry.
    if (!m_searchError.isEmpty() || m_searchFinishing)
        return;
    const QPointer<RemoteControlModel> self(this);
    // Each change replaces the timer, so several quick letters lead to one send after the pause.
    m_typingPause = m_clock->singleShot(std::chrono::milliseconds(typingPauseMs), [self] {
        if (self)
            self->sendSearch(false);
    });
}

// One send of the current sender: a final one hands the text over first
// (in live mode only when it changed) and closes the search once it is sent.
void RemoteControlModel::sendSearch(bool finish)
{
    // While a final send is under way nothing else may start, so a second press has no effect.
    if (!m_searchSender || !m_searchConnected || m_paused || m_searchFinishing || !sameAccount())
        return;
    m_typingPause.reset();
    m_searchError.clear();
    if (finish) {
        m_searchFinishing = true;
        // In live mode the sender may already hold this text. For another client this is the only
        // place where the text is handed over, so it is done each time.
        if (!m_searchLive || m_searchText != m_lastSentText)
            m_searchSender->setText(m_searchText);
        m_lastSentText = m_searchText;
    }
    emit searchChanged();
    runDetached(RemoteControlFlows::typing(m_lifetime.join(this), this, m_searchSender.get(),
                                           m_searchSender->flush(), finish),
                lcRemotePanel, "remote search");
}

void RemoteControlModel::finishSearch() { sendSearch(true); }

// Repeats a failed final send as final. For another client a retry is always final, because its
// text is sent only that way.
void RemoteControlModel::retrySearch() { sendSearch(m_searchFinishPending || !m_searchLive); }

void RemoteControlModel::closeSearch()
{
    // Without an open search no signal is emitted, so select and close can call this freely.
    if (!m_searchOpen)
        return;
    m_typingPause.reset();
    if (m_searchSender)
        m_searchSender->close();
    // With the sender gone, a flush still waiting no longer matches it and its result is ignored.
    m_searchSender.reset();
    m_searchOpen = false;
    m_searchSessionId.clear();
    m_searchDeviceKey.clear();
    m_searchFinishing = false;
    m_searchFinishPending = false;
    emit searchChanged();
    emit searchFinished();
}

void RemoteControlModel::close()
{
    // Makes sameAccount false from here on, so a load that ends before the deletion only empties
    // the list.
    m_closed = true;
    m_refresh.reset();
    cancelNavigation();
    cancelVolume();
    closeSearch();
    // Deferred, because close can be called from QML or a signal handler still using the object.
    deleteLater();
}

// Shows a failed command as an error notice, or nothing when the notice queue is absent.
void RemoteControlModel::tell(std::exception_ptr error)
{
    const AppLocalizations l10n = currentAppLocalizations();
    if (m_snackBars)
        m_snackBars->show(l10n.remoteCommandFailed(describeError(error, l10n)), 4000, SnackBarQueue::Tone::Error);
}

QString RemoteControlModel::ticksToTime(qint64 ticks)
{
    // 10'000'000 ticks make a second. 37'250'000'000 ticks give 1 hour, 62 - 60 = 2 minutes and
    // 3725 - 3720 = 5 seconds: "1:02:05". Minutes keep two digits below an hour as well, so
    // 650'000'000 gives "01:05".
    const qint64 hours = ticks / 36'000'000'000LL;
    const qint64 minutes = ticks / 600'000'000LL - hours * 60;
    const qint64 seconds = ticks / 10'000'000LL - (ticks / 600'000'000LL) * 60;
    const QString mm = QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
    const QString ss = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    return hours < 1 ? mm + ':' + ss : QString::number(hours) + ':' + mm + ':' + ss;
}

namespace {

// Client names by platform, first match wins (a TV client also names its system).
const QStringList &televisionClients()
{
    static const QStringList names = QStringLiteral("android tv|fire tv|apple tv|roku").split('|');
    return names;
}
const QStringList &phoneClients()
{
    static const QStringList names = QStringLiteral("ios|iphone|ipad|apple").split('|');
    return names;
}
// Plain substring search; the lists are in lower case, so the client name has to be lowered first.
bool namesAny(const QString &client, const QStringList &names)
{
    return std::any_of(names.begin(), names.end(), [&client](const QString &name) { return client.contains(name); });
}

} // namespace

// The order of the tests decides: "Android TV" also contains "android" and "Apple TV" also
// contains "apple", so televisions come first. A name that matches nothing gets the general
// devices icon.
QString RemoteControlModel::platformIcon(const QString &client)
{
    const QString c = client.toLower();
    if (namesAny(c, televisionClients()))
        return QStringLiteral("tv");
    if (c.contains(QLatin1String("android")))
        return QStringLiteral("android");
    if (namesAny(c, phoneClients()))
        return QStringLiteral("smartphone");
    if (c.contains(QLatin1String("web")) || c.contains(QLatin1String("browser")))
        return QStringLiteral("language");
    return QStringLiteral("devices");
}

} // namespace tarvo
