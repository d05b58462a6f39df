#pragma once

// The server's sessions as the remote-control panel reads them: one record
// per session, read once from the server's answer, and the requests that
// list sessions and send them commands. Each request raises what the server
// raises.

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// What a session plays.
struct RemoteSessionPlaying {
    QString name;
    QString seriesName;
    QString productionYear;
    std::optional<double> runTimeTicks;
    bool operator==(const RemoteSessionPlaying &) const = default;
};

// A session's player state; unknown numbers are none, unknown flags false.
struct RemoteSessionPlayState {
    std::optional<double> positionTicks;
    std::optional<double> volumeLevel;
    bool isPaused = false;
    bool isMuted = false;
    bool operator==(const RemoteSessionPlayState &) const = default;
};

// What the server does while it transcodes a session's stream.
struct RemoteSessionTranscoding {
    QString videoCodec;
    QString audioCodec;
    QString container;
    std::optional<qint64> bitrate; // bits per second
    bool isVideoDirect = false;
    std::optional<double> completionPercentage;
    bool operator==(const RemoteSessionTranscoding &) const = default;
};

struct RemoteSession {
    QString id;           // "Id" in text form
    QString deviceId;     // "DeviceId" in text form
    // "DeviceId" exactly as the server wrote it (empty when absent or null):
    // a session is the same one only with the same id and this value.
    QString deviceKey;
    QString userName;
    QString client;
    QString deviceName;
    QString applicationVersion;
    bool supportsRemoteControl = false;
    bool supportsMediaControl = false;
    // The text entries of "SupportedCommands" (else of the capabilities'
    // list); none when neither is a list.
    std::optional<QStringList> commands;
    std::optional<RemoteSessionPlaying> playing; // "NowPlayingItem" when it is an object
    RemoteSessionPlayState state;
    std::optional<RemoteSessionTranscoding> transcoding; // "TranscodingInfo" when it is an object

    bool supportsCommand(const QString &command) const;
    // Remote or media control is announced, or any command is listed.
    bool potentiallyControllable() const;
    bool sameSession(const RemoteSession &other) const { return id == other.id && deviceKey == other.deviceKey; }
    bool operator==(const RemoteSession &) const = default;

    static RemoteSession fromJson(const nlohmann::json &session);
};

// The object entries of a sessions answer; nothing of an answer that is no list.
QList<RemoteSession> remoteSessionsOf(const nlohmann::json &answer);
// The first session of each id, in order; sessions without an id are left out.
QList<RemoteSession> mergeUniqueSessions(const QList<RemoteSession> &sessions);

// The server's sessions, those the user may control when a user id is given.
QCoro::Task<QList<RemoteSession>> fetchRemoteSessions(std::shared_ptr<MediaServerClient> client,
                                                      std::optional<QString> controllableByUserId);
QCoro::Task<void> sendRemotePlayState(std::shared_ptr<MediaServerClient> client, QString sessionId, QString command,
                                      std::optional<qint64> seekPositionTicks);
QCoro::Task<void> sendRemoteCommand(std::shared_ptr<MediaServerClient> client, QString sessionId, QString command,
                                    std::optional<QMap<QString, QString>> arguments = std::nullopt);

} // namespace tarvo
