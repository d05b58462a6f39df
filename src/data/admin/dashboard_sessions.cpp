/*
 * Keeps session data fresh by timer and socket events, and sends commands to one remote session.
 * In both classes a timer tick starts a detached coroutine that fetches the whole session list,
 * then checks its ticket from m_running before touching a member again, so a reply that lands
 * after stop() is dropped. SessionRemote guards refreshes and commands with separate flags, so one
 * of each can be out together. A failed read leaves the last known data in place; a failed command
 * ends in commandFailed().
 */
#include "data/admin/dashboard_sessions.h"

#include "auth/services/socket_handler.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <server_core/api/session_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <cmath>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminSessions, "tarvotv.admin.sessions")

std::shared_ptr<MediaServerClient> requireClient(const std::function<std::shared_ptr<MediaServerClient>()> &active)
{
    // An unset function counts as no client. The throw lands in the callers' own catch blocks, so
    // a missing client is handled like a failed request.
    std::shared_ptr<MediaServerClient> client = active ? active() : nullptr;
    if (!client)
        throw StateError("No active server clients");
    return client;
}

// The client is held by value in this coroutine's frame until the reply, so it outlives the lambda
// that started the call.
QCoro::Task<void> sendSessionMessage(std::shared_ptr<MediaServerClient> client, QString sessionId, QString text)
{
    co_await client->sessionApi().sendMessage(std::move(sessionId), std::move(text));
}

} // namespace

bool refreshesSessionList(const ServerWebSocketMessage &message)
{
    // A ServerEventMessage is decided here: types other than these two give false without reaching
    // the checks below.
    if (const auto *event = std::get_if<ServerEventMessage>(&message))
        return event->type == QLatin1String("SessionsStart") || event->type == QLatin1String("SessionsStop");
    return std::holds_alternative<SessionEndedMessage>(message) || std::holds_alternative<GeneralCommandMessage>(message)
        || std::holds_alternative<PlaystateMessage>(message) || std::holds_alternative<PlayMessage>(message);
}

SessionsPoller::SessionsPoller(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
}

SessionsPoller::~SessionsPoller() { m_running.close(); }

void SessionsPoller::start()
{
    // Drops the timer and connection of an earlier start(), so calling it twice does not double
    // the loads.
    stop();
    if (m_c.clock)
        m_timer = m_c.clock->repeating(kInterval, [this] { load(); });
    if (m_c.socket)
        m_events = connect(m_c.socket, &SocketHandler::events, this, [this](const ServerWebSocketMessage &message) {
            if (refreshesSessionList(message))
                load();
        });
    load();
}

void SessionsPoller::stop()
{
    m_timer.reset();
    disconnect(m_events);
    m_running.cancel();
    // A cancelled fetch() returns at its ticket check without clearing this flag, so it is cleared
    // here; otherwise the load() in a later start() would return early.
    m_inFlight = false;
}

void SessionsPoller::load()
{
    if (m_inFlight)
        return;
    runDetached(fetch(), lcAdminSessions, "session list");
}

QCoro::Task<void> SessionsPoller::fetch()
{
    const FlowTicket ticket = m_running.join(this);
    // Set before the first suspension, so a tick or event that arrives during the request is
    // turned away in load().
    m_inFlight = true;
    std::optional<QList<RemoteSession>> sessions;
    try {
        sessions = co_await fetchRemoteSessions(requireClient(m_c.activeClient), std::nullopt);
    } catch (...) {
        qCDebug(lcAdminSessions) << "session list not loaded:" << failureReason();
    }
    // After stop() and a new start() the flags may belong to a newer fetch(), so a cancelled one
    // must leave them alone.
    if (!ticket)
        co_return;
    m_inFlight = false;
    m_loading = false;
    // Failure means no reply, not an empty one: an empty list from the server is a success. The
    // previous list stays after a failure, and changed() goes out either way.
    m_failed = !sessions;
    if (sessions)
        m_sessions = *sessions;
    emit changed();
}

SessionRemote::SessionRemote(Collaborators collaborators, RemoteSession shown, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators)), m_session(std::move(shown))
{
}

SessionRemote::~SessionRemote() { m_running.close(); }

void SessionRemote::start()
{
    if (!m_c.clock)
        return;
    // There is no refresh at once, because the session given to the constructor is already there
    // to show.
    m_timer = m_c.clock->repeating(kInterval, [this] {
        if (!m_refreshing)
            runDetached(refresh(), lcAdminSessions, "session refresh");
    });
}

void SessionRemote::stop()
{
    m_timer.reset();
    m_running.cancel();
}

QCoro::Task<void> SessionRemote::refresh()
{
    const FlowTicket ticket = m_running.join(this);
    m_refreshing = true;
    std::optional<QList<RemoteSession>> sessions;
    try {
        sessions = co_await fetchRemoteSessions(requireClient(m_c.activeClient), std::nullopt);
    } catch (...) {
        // The sheet goes on showing the last known state.
        qCDebug(lcAdminSessions) << "session refresh failed:" << failureReason();
    }
    if (!ticket)
        co_return;
    m_refreshing = false;
    if (!sessions)
        co_return;
    // A session missing from the reply leaves the shown one as it was, without a signal; an equal
    // one sends no signal either.
    for (const RemoteSession &session : *sessions) {
        if (session.id == m_session.id) {
            if (!(session == m_session)) {
                m_session = session;
                emit changed();
            }
            break;
        }
    }
}

void SessionRemote::runCommand(std::function<QCoro::Task<void>(std::shared_ptr<MediaServerClient>)> action)
{
    if (m_busy)
        return;
    runDetached(run(std::move(action)), lcAdminSessions, "session command");
}

// The action is a parameter by value, so it and its captures stay in this frame until the command
// has finished.
QCoro::Task<void> SessionRemote::run(std::function<QCoro::Task<void>(std::shared_ptr<MediaServerClient>)> action)
{
    const FlowTicket ticket = m_running.join(this);
    m_busy = true;
    emit changed();
    std::exception_ptr failure;
    try {
        co_await action(requireClient(m_c.activeClient));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    // Cleared before both signals, so a slot called directly from commandFailed() sees isBusy() as
    // false and can send another command.
    m_busy = false;
    emit changed();
    if (failure) {
        const AppLocalizations tr = currentAppLocalizations();
        emit commandFailed(tr.adminCommandFailed(describeError(failure, tr)));
    }
}

void SessionRemote::sendPlayState(const QString &command)
{
    const QString id = m_session.id;
    runCommand([id, command](std::shared_ptr<MediaServerClient> client) {
        return sendRemotePlayState(std::move(client), id, command, std::nullopt);
    });
}

void SessionRemote::seekTo(double fraction)
{
    // A position needs a run time, so nothing is sent when the session plays nothing or the length
    // is unknown. Otherwise the fraction is clamped first: with 1000 ticks, 0.25 seeks to 250 and
    // 1.7 to 1000.
    if (!m_session.playing || !m_session.playing->runTimeTicks)
        return;
    const QString id = m_session.id;
    const qint64 ticks = std::llround(std::clamp(fraction, 0.0, 1.0) * *m_session.playing->runTimeTicks);
    runCommand([id, ticks](std::shared_ptr<MediaServerClient> client) {
        return sendRemotePlayState(std::move(client), id, QStringLiteral("Seek"), ticks);
    });
}

void SessionRemote::sendGeneral(const QString &command)
{
    const QString id = m_session.id;
    runCommand([id, command](std::shared_ptr<MediaServerClient> client) {
        return sendRemoteCommand(std::move(client), id, command);
    });
}

// The choice rests on the last refreshed state. Sending the command does not change m_session, so
// the flip shows once a later refresh brings it.
void SessionRemote::toggleMute()
{
    sendGeneral(m_session.state.isMuted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
}

void SessionRemote::setVolume(int percent)
{
    const QString id = m_session.id;
    // Out-of-range values are pulled in, so 130 goes out as "100" and -5 as "0".
    const QMap<QString, QString> arguments{{QStringLiteral("Volume"), QString::number(std::clamp(percent, 0, 100))}};
    runCommand([id, arguments](std::shared_ptr<MediaServerClient> client) {
        return sendRemoteCommand(std::move(client), id, QStringLiteral("SetVolume"), arguments);
    });
}

void SessionRemote::sendMessage(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString id = m_session.id;
    runCommand([id, trimmed](std::shared_ptr<MediaServerClient> client) {
        return sendSessionMessage(std::move(client), id, trimmed);
    });
}

} // namespace tarvo
