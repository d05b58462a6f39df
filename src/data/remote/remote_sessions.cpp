#include "data/remote/remote_sessions.h"

#include "data/services/cast/remote_session_cast_provider.h"
#include "server_core/api/session_api.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

#include <QSet>

#include <algorithm>

namespace tarvo {

namespace {

using json = nlohmann::json;

QString sessionTextOf(const json &object, const char *key) { return RemoteSessionCastProvider::sessionText(object, key); }

const json *sessionMapAt(const json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? &*found : nullptr;
}

std::optional<double> sessionNumberAt(const json *object, const char *key)
{
    if (!object)
        return std::nullopt;
    const auto found = object->find(key);
    return found != object->end() && found->is_number() ? std::optional<double>(found->get<double>()) : std::nullopt;
}

bool sessionFlagAt(const json *object, const char *key)
{
    if (!object || !object->is_object())
        return false;
    const auto found = object->find(key);
    return found != object->end() && found->is_boolean() && found->get<bool>();
}

const json *sessionCommandList(const json &session)
{
    if (!session.is_object())
        return nullptr;
    if (const auto found = session.find("SupportedCommands"); found != session.end())
        return found->is_array() ? &*found : nullptr;
    if (const json *capabilities = sessionMapAt(session, "Capabilities"))
        if (const auto found = capabilities->find("SupportedCommands"); found != capabilities->end() && found->is_array())
            return &*found;
    return nullptr;
}

} // namespace

bool RemoteSession::supportsCommand(const QString &command) const { return commands && commands->contains(command); }

bool RemoteSession::potentiallyControllable() const
{
    return supportsRemoteControl || supportsMediaControl || (commands && !commands->isEmpty());
}

RemoteSession RemoteSession::fromJson(const json &session)
{
    RemoteSession out;
    out.id = sessionTextOf(session, "Id");
    out.deviceId = sessionTextOf(session, "DeviceId");
    if (session.is_object()) {
        const auto device = session.find("DeviceId");
        if (device != session.end() && !device->is_null())
            out.deviceKey = QString::fromStdString(device->dump());
    }
    out.userName = sessionTextOf(session, "UserName");
    out.client = sessionTextOf(session, "Client");
    out.deviceName = sessionTextOf(session, "DeviceName");
    out.applicationVersion = sessionTextOf(session, "ApplicationVersion");
    out.supportsRemoteControl = sessionFlagAt(&session, "SupportsRemoteControl");
    out.supportsMediaControl = sessionFlagAt(&session, "SupportsMediaControl");
    if (const json *commands = sessionCommandList(session)) {
        QStringList names;
        for (const json &entry : *commands)
            if (entry.is_string())
                names << QString::fromStdString(entry.get<std::string>());
        out.commands = names;
    }
    if (const json *playing = sessionMapAt(session, "NowPlayingItem"))
        out.playing = RemoteSessionPlaying{sessionTextOf(*playing, "Name"), sessionTextOf(*playing, "SeriesName"),
                                           sessionTextOf(*playing, "ProductionYear"),
                                           sessionNumberAt(playing, "RunTimeTicks")};
    const json *state = sessionMapAt(session, "PlayState");
    out.state = RemoteSessionPlayState{sessionNumberAt(state, "PositionTicks"), sessionNumberAt(state, "VolumeLevel"),
                                       sessionFlagAt(state, "IsPaused"), sessionFlagAt(state, "IsMuted")};
    if (const json *transcoding = sessionMapAt(session, "TranscodingInfo")) {
        RemoteSessionTranscoding info;
        info.videoCodec = sessionTextOf(*transcoding, "VideoCodec");
        info.audioCodec = sessionTextOf(*transcoding, "AudioCodec");
        info.container = sessionTextOf(*transcoding, "Container");
        if (const std::optional<double> bitrate = sessionNumberAt(transcoding, "Bitrate"))
            info.bitrate = qint64(*bitrate);
        info.isVideoDirect = sessionFlagAt(transcoding, "IsVideoDirect");
        info.completionPercentage = sessionNumberAt(transcoding, "CompletionPercentage");
        out.transcoding = info;
    }
    return out;
}

QList<RemoteSession> remoteSessionsOf(const json &answer)
{
    QList<RemoteSession> out;
    if (!answer.is_array())
        return out;
    for (const json &entry : answer)
        if (entry.is_object())
            out.append(RemoteSession::fromJson(entry));
    return out;
}

QList<RemoteSession> mergeUniqueSessions(const QList<RemoteSession> &sessions)
{
    QList<RemoteSession> out;
    QSet<QString> seen;
    for (const RemoteSession &session : sessions) {
        if (session.id.isEmpty() || seen.contains(session.id))
            continue;
        seen.insert(session.id);
        out.append(session);
    }
    return out;
}

QCoro::Task<QList<RemoteSession>> fetchRemoteSessions(std::shared_ptr<MediaServerClient> client,
                                                      std::optional<QString> controllableByUserId)
{
    const json answer = co_await client->sessionApi().getSessions(std::move(controllableByUserId));
    co_return remoteSessionsOf(answer);
}

QCoro::Task<void> sendRemotePlayState(std::shared_ptr<MediaServerClient> client, QString sessionId, QString command,
                                      std::optional<qint64> seekPositionTicks)
{
    co_await client->sessionApi().sendPlayStateCommand(std::move(sessionId), std::move(command), seekPositionTicks);
}

QCoro::Task<void> sendRemoteCommand(std::shared_ptr<MediaServerClient> client, QString sessionId, QString command,
                                    std::optional<QMap<QString, QString>> arguments)
{
    co_await client->sessionApi().sendGeneralCommand(std::move(sessionId), std::move(command), std::move(arguments));
}

} // namespace tarvo
