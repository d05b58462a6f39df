#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

namespace tarvo {

struct LibraryChangedMessage {
    QStringList itemsAdded;
};

struct UserDataChangedMessage {
    QString userId;
    QList<nlohmann::json> userDataList; // one object per changed item, as the server sent it
};

struct PlayMessage {
    QStringList itemIds;
    std::optional<qint64> startPositionTicks;
    QString playCommand;
    qint64 startIndex = 0;
    std::optional<qint64> audioStreamIndex;
    std::optional<qint64> subtitleStreamIndex;
    std::optional<QString> mediaSourceId;
};

struct PlaystateMessage {
    QString command;
    std::optional<qint64> seekPositionTicks;
};

struct GeneralCommandMessage {
    QString name;
    QMap<QString, QString> arguments;
};

// A SyncPlay command as the server pushed it.
struct SyncPlayCommand {
    QString command; // "Unpause", "Pause", "Seek" or "Stop"
    qint64 whenMs = 0;
    qint64 emittedAtMs = 0;
    QString groupId;
    qint64 positionTicks = 0;
    std::optional<QString> playlistItemId;
};

struct SyncPlayCommandMessage {
    SyncPlayCommand command;
};

// A SyncPlay group update: its type and payload as sent.
struct SyncPlayGroupUpdate {
    QString type;
    QString groupId;
    nlohmann::json data;
};

struct SyncPlayGroupUpdateMessage {
    SyncPlayGroupUpdate update;
};

struct ServerRestartingMessage {};
struct ServerShuttingDownMessage {};

struct SessionEndedMessage {
    QString sessionId;
};

struct ScheduledTaskEndedMessage {
    QString id;
    QString name;
    QString status;
};

struct ServerEventMessage {
    QString messageType;
    nlohmann::json data; // always an object
};

// One parsed message of the server's realtime socket.
using ServerWebSocketMessage =
    std::variant<LibraryChangedMessage, UserDataChangedMessage, PlayMessage, PlaystateMessage, GeneralCommandMessage,
                 SyncPlayCommandMessage, SyncPlayGroupUpdateMessage, ServerRestartingMessage, ServerShuttingDownMessage,
                 SessionEndedMessage, ScheduledTaskEndedMessage, ServerEventMessage>;

std::optional<SyncPlayCommand> syncPlayCommandFromJson(const nlohmann::json &data);
std::optional<SyncPlayGroupUpdate> syncPlayGroupUpdateFromJson(const nlohmann::json &data);

} // namespace tarvo
