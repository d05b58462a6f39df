/*
 * Turns the server's session list into cast targets and sends playback commands to the session
 * chosen last. Starting playback stores the session and server ids, which the transport, volume
 * and polling calls then use to find their client and address; without a stored session they do
 * nothing or return no value. Volume and snapshot reads fetch the whole session list again and
 * pick out the stored id, falling back to the last volume set here when the server reports none. A
 * successful stop clears the stored state.
 */
#include "data/services/cast/remote_session_cast_provider.h"

#include "auth/services/media_server_client_factory.h"

#include "server_core/api/session_api.h"
#include "server_core/device_info.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcRemoteSessionCast, "tarvotv.cast.sessions")

namespace tarvo {

namespace {

// Returns a pointer into the given JSON, valid only as long as that JSON lives; null when the
// parent is not an object, or the key is absent or holds something other than an object.
const nlohmann::json *objectAt(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? &*found : nullptr;
}

} // namespace

QString RemoteSessionCastProvider::sessionText(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    // Integers are handled before other numbers because the double form keeps six significant
    // digits: 1234567 would come out as "1.23457e+06" and no longer match as an id.
    if (found->is_number_integer())
        return QString::number(found->get<qint64>());
    if (found->is_number())
        return QString::number(found->get<double>());
    if (found->is_boolean())
        return found->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Arrays and objects have no text form here and count as absent.
    return {};
}

RemoteSessionCastProvider::RemoteSessionCastProvider(std::shared_ptr<MediaServerClientFactory> clients)
    : m_clients(std::move(clients))
{
}

// Prefers the client of the item's own server and otherwise takes the one the factory gives for an
// empty id. Throws StateError when neither exists, so callers never receive null.
std::shared_ptr<MediaServerClient> RemoteSessionCastProvider::clientFor(const AggregatedItem &item) const
{
    std::shared_ptr<MediaServerClient> client = m_clients->getClientIfExists(item.serverId());
    if (!client)
        client = m_clients->clientOfItem(QString());
    if (!client)
        throw StateError("No active server clients");
    return client;
}

// Like clientFor, but starts from the server remembered by playToTarget, because transport
// commands arrive without an item.
std::shared_ptr<MediaServerClient> RemoteSessionCastProvider::activeClient() const
{
    std::shared_ptr<MediaServerClient> client;
    if (m_activeServerId)
        client = m_clients->getClientIfExists(*m_activeServerId);
    if (!client)
        client = m_clients->clientOfItem(QString());
    if (!client)
        throw StateError("No active server clients");
    return client;
}

QList<CastTarget> RemoteSessionCastProvider::targetsFrom(const nlohmann::json &sessions, const QString &ownDeviceId)
{
    QList<CastTarget> targets;
    if (!sessions.is_array())
        return targets;
    for (const nlohmann::json &session : sessions) {
        const QString id = sessionText(session, "Id");
        // This also drops entries that are not objects, since sessionText returns empty text for
        // them; the lookups below depend on session being an object.
        if (id.isEmpty())
            continue;
        // Only an explicit false excludes a session. A missing or non-boolean value still lets it
        // through.
        const auto media = session.find("SupportsMediaControl");
        if (media != session.end() && media->is_boolean() && !media->get<bool>())
            continue;
        if (sessionText(session, "DeviceId") == ownDeviceId)
            continue;
        const QString user = sessionText(session, "UserName");
        const QString device = sessionText(session, "DeviceName");
        CastTarget target;
        target.id = id;
        target.kind = CastTargetKind::jellyfinSession;
        // The user name wins over the device name, and the fixed text is used when both are empty.
        target.title = !user.isEmpty() ? user : !device.isEmpty() ? device : QStringLiteral("Unknown device");
        // The contains() check must come first: operator[] on a const JSON object requires the key
        // to exist.
        if (session.contains("NowPlayingItem") && !session["NowPlayingItem"].is_null()) {
            const QString playing = sessionText(session["NowPlayingItem"], "Name");
            target.subtitle = playing.isEmpty() ? QStringLiteral("Now playing") : playing;
        } else {
            QStringList parts;
            if (const QString client = sessionText(session, "Client"); !client.isEmpty())
                parts << client;
            // An idle session with client "Web" on device "TV" reads "Web • TV"; if one of them is
            // missing, the other stands without a separator.
            if (!device.isEmpty())
                parts << device;
            target.subtitle = parts.join(QStringLiteral(" \u2022 "));
        }
        targets.append(target);
    }
    return targets;
}

std::optional<double> RemoteSessionCastProvider::volumeFrom(const nlohmann::json &session)
{
    const nlohmann::json *state = objectAt(session, "PlayState");
    if (!state)
        return std::nullopt;
    const auto level = state->find("VolumeLevel");
    if (level == state->end() || !level->is_number())
        return std::nullopt;
    // The server counts in percent and callers in 0 to 1: 35 becomes 0.35, and 130 is held at 1.0.
    return std::clamp(level->get<double>() / 100.0, 0.0, 1.0);
}

QCoro::Task<QList<CastTarget>> RemoteSessionCastProvider::discoverTargets(AggregatedItem item)
{
    const std::shared_ptr<MediaServerClient> client = clientFor(item);
    const nlohmann::json sessions = co_await client->sessionApi().getSessions();
    // The device id comes from the same client that fetched the list, so this device's own session
    // is recognised and left out.
    co_return targetsFrom(sessions, client->deviceInfo().deviceId);
}

QCoro::Task<void> RemoteSessionCastProvider::playToTarget(CastTarget target, CastPlayArguments arguments)
{
    // Stored before the command is awaited, so that a pause or volume change made meanwhile
    // already addresses the new session. The ids also stay stored if sending throws.
    m_activeSessionId = target.id;
    m_activeServerId = arguments.item.serverId();
    const std::shared_ptr<MediaServerClient> client = clientFor(arguments.item);
    QStringList ids;
    // A non-empty queue replaces the single item entirely; arguments.item then still decides the
    // server, but its id is not added to the list.
    if (arguments.queueItems && !arguments.queueItems->isEmpty()) {
        for (const AggregatedItem &entry : *arguments.queueItems)
            ids << entry.id();
    } else {
        ids << arguments.item.id();
    }
    co_await client->sessionApi().sendPlayCommand(target.id, ids, QStringLiteral("PlayNow"), arguments.startPositionTicks,
                                                  arguments.audioStreamIndex, arguments.subtitleStreamIndex,
                                                  arguments.mediaSourceId);
}

QCoro::Task<void> RemoteSessionCastProvider::sendPlayState(QString command, std::optional<qint64> seekTicks)
{
    if (!m_activeSessionId)
        co_return;
    // Copied before the await: the member can be changed or cleared by another call while this one
    // is suspended.
    const QString session = *m_activeSessionId;
    const std::shared_ptr<MediaServerClient> client = activeClient();
    co_await client->sessionApi().sendPlayStateCommand(session, command, seekTicks);
}

// Resumes what the session has paused; starting an item goes through playToTarget.
QCoro::Task<void> RemoteSessionCastProvider::play(CastTargetKind) { co_await sendPlayState(QStringLiteral("Unpause")); }
QCoro::Task<void> RemoteSessionCastProvider::pause(CastTargetKind) { co_await sendPlayState(QStringLiteral("Pause")); }
QCoro::Task<void> RemoteSessionCastProvider::seek(CastTargetKind, qint64 positionTicks)
{
    co_await sendPlayState(QStringLiteral("Seek"), positionTicks);
}

QCoro::Task<void> RemoteSessionCastProvider::stop(CastTargetKind)
{
    if (!m_activeSessionId)
        co_return;
    const QString session = *m_activeSessionId;
    co_await sendPlayState(QStringLiteral("Stop"));
    // While the stop was under way, playToTarget may have chosen another session. Comparing with
    // the copy keeps that newer choice from being wiped. If the command throws, this point is not
    // reached and the session stays controllable.
    if (m_activeSessionId == session) {
        m_activeSessionId.reset();
        m_activeServerId.reset();
        m_lastVolume.reset();
    }
}

QCoro::Task<void> RemoteSessionCastProvider::setVolume(CastTargetKind, double volume)
{
    if (!m_activeSessionId)
        co_return;
    const QString session = *m_activeSessionId;
    const double clamped = std::clamp(volume, 0.0, 1.0);
    const std::shared_ptr<MediaServerClient> client = activeClient();
    QMap<QString, QString> arguments;
    // Back to whole percent, rounded to nearest: 0.456 is sent as "46".
    arguments.insert(QStringLiteral("Volume"), QString::number(std::lround(clamped * 100)));
    co_await client->sessionApi().sendGeneralCommand(session, QStringLiteral("SetVolume"), arguments);
    // Remembered only after the command went through, and kept unrounded; getVolume and
    // fetchRemoteSnapshot return it when the session reports no level.
    m_lastVolume = clamped;
}

// Gives nullopt alike for no stored session, a session gone from the list and a failed request.
// Errors are logged and swallowed here, including a StateError from activeClient, so polling does
// not throw because the server is briefly unreachable.
QCoro::Task<std::optional<nlohmann::json>> RemoteSessionCastProvider::fetchActiveSession()
{
    if (!m_activeSessionId)
        co_return std::nullopt;
    const QString session = *m_activeSessionId;
    try {
        const std::shared_ptr<MediaServerClient> client = activeClient();
        const nlohmann::json sessions = co_await client->sessionApi().getSessions();
        if (sessions.is_array())
            for (const nlohmann::json &entry : sessions)
                if (sessionText(entry, "Id") == session)
                    co_return entry;
    } catch (...) {
        qCDebug(lcRemoteSessionCast).noquote() << "the active session could not be read:" << failureReason();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<double>> RemoteSessionCastProvider::getVolume(CastTargetKind)
{
    if (!m_activeSessionId)
        co_return std::nullopt;
    const std::optional<nlohmann::json> session = co_await fetchActiveSession();
    const std::optional<double> volume = session ? volumeFrom(*session) : std::nullopt;
    // A level reported by the server wins, since the volume may have been changed on the device
    // itself.
    co_return volume ? volume : m_lastVolume;
}

QCoro::Task<std::optional<RemotePlaybackSnapshot>> RemoteSessionCastProvider::fetchRemoteSnapshot()
{
    const std::optional<nlohmann::json> session = co_await fetchActiveSession();
    if (!session)
        co_return std::nullopt;
    RemotePlaybackSnapshot snapshot;
    const nlohmann::json *state = objectAt(*session, "PlayState");
    // Without a playing item the snapshot keeps its default state. With one, it counts as playing
    // unless "IsPaused" is present and true.
    if (session->contains("NowPlayingItem") && !(*session)["NowPlayingItem"].is_null()) {
        const bool paused = state && state->contains("IsPaused") && (*state)["IsPaused"].is_boolean()
                            && (*state)["IsPaused"].get<bool>();
        snapshot.state = paused ? QStringLiteral("paused") : QStringLiteral("playing");
    }
    // Read as a double so that integer and fractional JSON numbers are both accepted; a fraction
    // is cut off.
    if (state && state->contains("PositionTicks") && (*state)["PositionTicks"].is_number())
        snapshot.positionTicks = qint64((*state)["PositionTicks"].get<double>());
    const std::optional<double> volume = volumeFrom(*session);
    snapshot.volume = volume ? volume : m_lastVolume;
    co_return snapshot;
}

} // namespace tarvo
