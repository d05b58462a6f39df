/*
 * Decodes the server's WebSocket envelopes into typed messages. parse turns text into JSON and
 * parseJson reads MessageType, picks a builder by exact name and passes it the Data object. The
 * readers come in two strengths: lenient ones convert or ignore odd values, strict ones throw
 * FormatError on a wrong type. Callers therefore see two kinds of failure: nullopt for unknown
 * types or missing essentials, and an exception for certain malformed fields.
 */
#include "data/services/websocket_message_parser.h"

#include "server_core/errors.h"

#include <QDateTime>

#include <cmath>

namespace tarvo {

using json = nlohmann::json;

namespace {

// Treats an explicit null like an absent key, so the readers built on it needn't tell them apart.
// The pointer refers into the given object and is valid only while that object lives unchanged.
const json *member(const json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString textForm(const json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Whole floats are written without a fraction, so an id sent as 12.0 gives "12", the same
        // text as the integer 12. The 1e15 bound keeps the cast well inside qint64; 2.5 and larger
        // values take the 17-digit form below.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    // Single fields don't get here with null, because member filters it out; list elements and
    // command arguments can, and they become the text "null".
    if (value.is_null())
        return QStringLiteral("null");
    // Booleans, arrays and objects keep their JSON spelling, for example true becomes "true".
    return QString::fromStdString(value.dump());
}

// Any present, non-null value as text.
std::optional<QString> readText(const json &object, const char *key)
{
    const json *v = member(object, key);
    return v ? std::optional<QString>(textForm(*v)) : std::nullopt;
}

// Must be a JSON string when present.
std::optional<QString> strictText(const json &object, const char *key)
{
    const json *v = member(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw FormatError(std::string("\"") + key + "\" is not text");
    return QString::fromStdString(v->get<std::string>());
}

// Accepts numbers in several spellings. Floats are cut toward zero, so 7.9 gives 7 and -7.9 gives
// -7; text is trimmed, so " 42 " gives 42, while "4.2" or "abc" gives nullopt. Booleans, lists and
// objects also give nullopt rather than an exception.
std::optional<qint64> readInteger(const json &object, const char *key)
{
    const json *v = member(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer() || v->is_number_unsigned())
        return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    if (v->is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(v->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

// An absent list and an empty one both return an empty result, but any other type throws. Elements
// are converted, not checked, so numeric ids come out as text.
QStringList textList(const json &object, const char *key)
{
    const json *v = member(object, key);
    if (!v)
        return {};
    if (!v->is_array())
        throw FormatError(std::string("\"") + key + "\" is not a list");
    QStringList out;
    for (const json &element : *v)
        out.append(textForm(element));
    return out;
}

// Milliseconds since the epoch: "1970-01-01T00:00:01.500Z" gives 1500. Text without a zone is read
// by Qt as local time. Unparsable text gives nullopt, leaving the fallback to the caller.
std::optional<qint64> isoMillis(const json &object, const char *key)
{
    const json *v = member(object, key);
    if (!v || !v->is_string())
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(QString::fromStdString(v->get<std::string>()), Qt::ISODateWithMs);
    return t.isValid() ? std::optional<qint64>(t.toMSecsSinceEpoch()) : std::nullopt;
}

// A message without ItemsAdded is still delivered, with an empty list, so listeners learn of the
// change even when nothing was added.
std::optional<ServerWebSocketMessage> libraryChanged(const json &data)
{
    return LibraryChangedMessage{textList(data, "ItemsAdded")};
}

std::optional<ServerWebSocketMessage> userDataChanged(const json &data)
{
    const std::optional<QString> userId = readText(data, "UserId");
    if (!userId)
        return std::nullopt;
    UserDataChangedMessage message{*userId, {}};
    if (const json *list = member(data, "UserDataList")) {
        if (!list->is_array())
            throw FormatError("\"UserDataList\" is not a list");
        // Entries that aren't objects or lack an ItemId are skipped one by one, so a bad entry
        // doesn't cost the rest of the list. If none remain, the message is still returned with
        // the user id.
        for (const json &entry : *list)
            if (entry.is_object() && member(entry, "ItemId"))
                message.userDataList.append(entry);
    }
    return message;
}

std::optional<ServerWebSocketMessage> play(const json &data)
{
    PlayMessage message;
    message.itemIds = textList(data, "ItemIds");
    // Checked before the other fields, so a request with nothing to play is dropped quietly even
    // if its PlayCommand has the wrong type, which would otherwise throw.
    if (message.itemIds.isEmpty())
        return std::nullopt;
    // The position and stream indexes stay optional so that receivers can tell "not given" from 0;
    // only the command and start index get defaults here.
    message.startPositionTicks = readInteger(data, "StartPositionTicks");
    message.playCommand = strictText(data, "PlayCommand").value_or(QStringLiteral("PlayNow"));
    message.startIndex = readInteger(data, "StartIndex").value_or(0);
    message.audioStreamIndex = readInteger(data, "AudioStreamIndex");
    message.subtitleStreamIndex = readInteger(data, "SubtitleStreamIndex");
    message.mediaSourceId = readText(data, "MediaSourceId");
    return message;
}

std::optional<ServerWebSocketMessage> playstate(const json &data)
{
    const std::optional<QString> command = strictText(data, "Command");
    if (!command)
        return std::nullopt;
    return PlaystateMessage{*command, readInteger(data, "SeekPositionTicks")};
}

std::optional<ServerWebSocketMessage> generalCommand(const json &data)
{
    const std::optional<QString> name = strictText(data, "Name");
    if (!name)
        return std::nullopt;
    GeneralCommandMessage message{*name, {}};
    if (const json *arguments = member(data, "Arguments")) {
        if (!arguments->is_object())
            throw FormatError("\"Arguments\" is not an object");
        // Argument values are flattened to text whatever their type, so 50 becomes "50" and a
        // nested object becomes its JSON text.
        for (auto it = arguments->begin(); it != arguments->end(); ++it)
            message.arguments.insert(QString::fromStdString(it.key()), textForm(it.value()));
    }
    return message;
}

std::optional<ServerWebSocketMessage> sessionEnded(const json &data)
{
    // Id wins when both keys are present; SessionId is consulted only if Id is missing or null.
    std::optional<QString> id = readText(data, "Id");
    if (!id)
        id = readText(data, "SessionId");
    if (!id)
        return std::nullopt;
    return SessionEndedMessage{*id};
}

std::optional<ServerWebSocketMessage> taskEnded(const json &data)
{
    const std::optional<QString> id = readText(data, "Id");
    // Both strict reads run before the completeness test, so a Name or Status of the wrong type
    // throws even when the id is missing.
    const std::optional<QString> name = strictText(data, "Name");
    const std::optional<QString> status = strictText(data, "Status");
    if (!id || !name || !status)
        return std::nullopt;
    return ScheduledTaskEndedMessage{*id, *name, *status};
}

// Exact, case-sensitive match against the types that are forwarded as generic events with their
// data unparsed.
bool isServerEvent(const std::string &type)
{
    static const char *const kTypes[] = {"VelkoraEvent", "SessionsStart", "SessionsStop", "ScheduledTasksInfoStart",
                                         "ScheduledTasksInfoStop", "PackageInstallationCompleted",
                                         "PackageInstallationFailed", "PluginInstalled", "PluginUninstalled",
                                         "UserCreated", "UserDeleted", "UserUpdated", "ActivityLogEntry"};
    for (const char *t : kTypes)
        if (type == t)
            return true;
    return false;
}

} // namespace

std::optional<SyncPlayCommand> syncPlayCommandFromJson(const json &data)
{
    // Read by hand instead of through strictText, so a Command that isn't text gives nullopt here,
    // not an exception. The comparison below is case-sensitive: "pause" is rejected.
    const QString command = data.contains("Command") && data["Command"].is_string()
        ? QString::fromStdString(data["Command"].get<std::string>())
        : QString();
    static const QStringList kCommands{QStringLiteral("Unpause"), QStringLiteral("Pause"), QStringLiteral("Seek"),
                                       QStringLiteral("Stop")};
    if (!kCommands.contains(command))
        return std::nullopt;
    SyncPlayCommand out;
    out.command = command;
    // A missing or unreadable When becomes 0, and EmittedAt falls back to When. With only When at
    // 1500 ms both fields hold 1500; with neither, both are 0.
    out.whenMs = isoMillis(data, "When").value_or(0);
    out.emittedAtMs = isoMillis(data, "EmittedAt").value_or(out.whenMs);
    out.groupId = readText(data, "GroupId").value_or(QString());
    out.positionTicks = readInteger(data, "PositionTicks").value_or(0);
    out.playlistItemId = readText(data, "PlaylistItemId");
    return out;
}

std::optional<SyncPlayGroupUpdate> syncPlayGroupUpdateFromJson(const json &data)
{
    const std::optional<QString> type = readText(data, "Type");
    if (!type)
        return std::nullopt;
    static const QStringList kObjectTypes{QStringLiteral("GroupJoined"), QStringLiteral("StateUpdate"),
                                          QStringLiteral("PlayQueue")};
    static const QStringList kOtherTypes{QStringLiteral("GroupLeft"), QStringLiteral("UserJoined"),
                                         QStringLiteral("UserLeft"), QStringLiteral("NotInGroup"),
                                         QStringLiteral("GroupDoesNotExist"), QStringLiteral("LibraryAccessDenied")};
    const json *payload = member(data, "Data");
    // These types are useless without an object payload, so they are refused if it is absent or of
    // another type. The other accepted types pass with any payload, or a null one, and an unlisted
    // type is refused.
    if (kObjectTypes.contains(*type)) {
        if (!payload || !payload->is_object())
            return std::nullopt;
    } else if (!kOtherTypes.contains(*type)) {
        return std::nullopt;
    }
    return SyncPlayGroupUpdate{*type, readText(data, "GroupId").value_or(QString()), payload ? *payload : json()};
}

std::optional<ServerWebSocketMessage> WebSocketMessageParser::parse(const QString &text)
{
    // With exceptions switched off, broken JSON yields a discarded value, so it ends as nullopt.
    // FormatError can still come out of parseJson.
    json decoded = json::parse(text.toStdString(), nullptr, false);
    if (decoded.is_discarded() || !decoded.is_object())
        return std::nullopt;
    return parseJson(decoded);
}

std::optional<ServerWebSocketMessage> WebSocketMessageParser::parseJson(const json &object)
{
    const std::optional<QString> typeText = strictText(object, "MessageType");
    if (!typeText)
        return std::nullopt;
    const std::string type = typeText->toStdString();
    const json *dataPtr = member(object, "Data");
    // A named object, because data is a reference that may bind to it for the rest of the
    // function.
    const json empty = json::object();
    const json &data = dataPtr ? *dataPtr : empty;
    const bool dataIsObject = dataPtr && dataPtr->is_object();

    if (type == "ServerRestarting")
        return ServerRestartingMessage{};
    if (type == "ServerShuttingDown")
        return ServerShuttingDownMessage{};
    // Events are matched before the object test below, since they are delivered even without
    // usable data; a Data that isn't an object is replaced by an empty one.
    if (isServerEvent(type))
        return ServerEventMessage{*typeText, dataIsObject ? data : json::object()};

    static const char *const kObjectTypes[] = {"LibraryChanged", "UserDataChanged", "Play", "Playstate",
                                               "GeneralCommand", "SyncPlayCommand", "SyncPlayGroupUpdate",
                                               "SessionEnded", "ScheduledTaskEnded"};
    bool known = false;
    for (const char *t : kObjectTypes)
        known = known || type == t;
    // From here on data is known to be an object, which the builders rely on for their lookups.
    // Unlisted types and listed ones without an object both end here.
    if (!known || !dataIsObject)
        return std::nullopt;

    if (type == "LibraryChanged")
        return libraryChanged(data);
    if (type == "UserDataChanged")
        return userDataChanged(data);
    if (type == "Play")
        return play(data);
    if (type == "Playstate")
        return playstate(data);
    if (type == "GeneralCommand")
        return generalCommand(data);
    if (type == "SyncPlayCommand") {
        auto command = syncPlayCommandFromJson(data);
        return command ? std::optional<ServerWebSocketMessage>(SyncPlayCommandMessage{*command}) : std::nullopt;
    }
    if (type == "SyncPlayGroupUpdate") {
        auto update = syncPlayGroupUpdateFromJson(data);
        return update ? std::optional<ServerWebSocketMessage>(SyncPlayGroupUpdateMessage{*update}) : std::nullopt;
    }
    if (type == "SessionEnded")
        return sessionEnded(data);
    // Reached only for ScheduledTaskEnded, the one listed type without its own branch. A name
    // added to kObjectTypes needs a branch above, or its messages would be read as ended tasks.
    return taskEnded(data);
}

} // namespace tarvo
