#pragma once

#include "server_core/models/syncplay.h"
#include "server_core/server_type.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <utility>
#include <variant>

namespace tarvo {

// The realtime messages a server pushes over its socket (both kinds, and the
// companion plugin through the same socket). Each understood frame becomes one
// immutable value; every other frame is dropped.

struct LibraryChangedMessage {
    QStringList itemsAdded;
    bool operator==(const LibraryChangedMessage &) const = default;
};

struct UserDataChangedMessage {
    QString userId;
    // One object per changed item ("ItemId" always present), keys as sent.
    QList<nlohmann::json> userDataList;
    bool operator==(const UserDataChangedMessage &) const = default;
};

struct PlayMessage {
    QStringList itemIds;
    std::optional<qint64> startPositionTicks;
    QString playCommand = QStringLiteral("PlayNow");
    qint64 startIndex = 0;
    std::optional<qint64> audioStreamIndex;
    std::optional<qint64> subtitleStreamIndex;
    std::optional<QString> mediaSourceId;
    bool operator==(const PlayMessage &) const = default;
};

struct PlaystateMessage {
    QString command;
    std::optional<qint64> seekPositionTicks;
    bool operator==(const PlaystateMessage &) const = default;
};

struct GeneralCommandMessage {
    QString name;
    // Every value in its text form, in the order the server sent them.
    QList<std::pair<QString, QString>> arguments;

    std::optional<QString> argument(const QString &key) const;
    bool operator==(const GeneralCommandMessage &) const = default;
};

struct SyncPlayCommandMessage {
    SyncPlayCommand command;
    bool operator==(const SyncPlayCommandMessage &) const = default;
};

struct SyncPlayGroupUpdateMessage {
    SyncPlayGroupUpdate update;
    bool operator==(const SyncPlayGroupUpdateMessage &) const = default;
};

struct ServerRestartingMessage {
    bool operator==(const ServerRestartingMessage &) const = default;
};

struct ServerShuttingDownMessage {
    bool operator==(const ServerShuttingDownMessage &) const = default;
};

struct SessionEndedMessage {
    QString sessionId;
    bool operator==(const SessionEndedMessage &) const = default;
};

struct ScheduledTaskEndedMessage {
    bool operator==(const ScheduledTaskEndedMessage &) const = default;
};

// Server and plugin events selected by name: "VelkoraEvent", "SessionsStart",
// "SessionsStop", "ScheduledTasksInfoStart", "ScheduledTasksInfoStop",
// "PackageInstallationCompleted", "PackageInstallationFailed",
// "PluginInstalled", "PluginUninstalled", "UserCreated", "UserDeleted",
// "UserUpdated", "ActivityLogEntry".
struct ServerEventMessage {
    QString type;                                      // the "MessageType" as received
    nlohmann::json data = nlohmann::json::object();    // always an object
    bool operator==(const ServerEventMessage &) const = default;
};

// The closed family; consumers branch with std::get_if / std::visit.
using ServerWebSocketMessage =
    std::variant<LibraryChangedMessage, UserDataChangedMessage, PlayMessage, PlaystateMessage, GeneralCommandMessage,
                 SyncPlayCommandMessage, SyncPlayGroupUpdateMessage, ServerRestartingMessage, ServerShuttingDownMessage,
                 SessionEndedMessage, ScheduledTaskEndedMessage, ServerEventMessage>;

// The "MessageType" values of ServerEventMessage.
const QStringList &serverEventMessageTypes();

// One decoded frame to its message. Nothing for a frame without "MessageType",
// an unknown type, or a frame that misses what its kind requires. A present
// value of the wrong JSON kind raises FormatError.
std::optional<ServerWebSocketMessage> serverWebSocketMessageFromJson(const nlohmann::ordered_json &frame);
std::optional<ServerWebSocketMessage> serverWebSocketMessageFromJson(const nlohmann::json &frame);

// The JSON of one text frame, nothing for text that is not JSON. A frame
// nested deeper than the answer parser's limit is refused before anything
// walks it, and then tooDeepReason (when given) says so.
std::optional<nlohmann::ordered_json> parseWebSocketFrameJson(const QString &frameText,
                                                              QString *tooDeepReason = nullptr);

// The keep-alive period an Emby "ForceKeepAlive" frame asks for: half its
// "Data" seconds (truncated; 60 when absent or null) in whole seconds, kept
// within 1 to 3600 s whatever the number. FormatError when "Data" is not a
// number.
std::chrono::seconds embyKeepAlivePeriod(const nlohmann::ordered_json &frame);

// One text frame to its message (both server kinds share the frame shape);
// never throws. Text
// that is not a JSON object, keep-alives and unknown types give nothing
// silently; a frame dropped for a wrongly typed value or for nesting too deep
// also gives nothing and, when dropReason is given, says why there (for a
// warning line).
std::optional<ServerWebSocketMessage> parseServerWebSocketFrame(const QString &frameText, QString *dropReason = nullptr);

} // namespace tarvo
