/*
 * Turns the text frames of the server's web socket into typed messages. parseServerWebSocketFrame
 * parses the text, and serverWebSocketMessageFromJson picks a reader by "MessageType", which takes
 * its fields from the "Data" object. A frame that is unknown or lacks something required gives
 * nullopt, while a member of the wrong JSON kind throws a FormatError, which
 * parseServerWebSocketFrame turns into a drop reason. Ordered JSON is used throughout so that
 * members keep the order in which they were sent.
 */
#include "server_core/models/server_websocket_message.h"

#include "server_core/answer_json.h"
#include "server_core/errors.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

using ojson = nlohmann::ordered_json;

// The expected kind carries its own article: "Data" with "a number" reads "Data" is not a number.
// As it never returns, callers can use the value after the check without an else.
[[noreturn]] void wrongKind(const char *key, const char *expected)
{
    throw FormatError(std::string("\"") + key + "\" is not " + expected);
}

// Treats a null member like an absent one. The pointer leads into `object` and must not outlive
// it.
const ojson *present(const ojson &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Text form of any value: a string is itself, anything else its JSON writing.
QString textForm(const ojson &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump());
}

// Accepts any kind: the number 5 gives "5". Use strictText where another kind should be refused.
std::optional<QString> asText(const ojson &object, const char *key)
{
    const ojson *v = present(object, key);
    return v ? std::optional<QString>(textForm(*v)) : std::nullopt;
}

// A text where the kind requires one; FormatError for another JSON kind.
std::optional<QString> strictText(const ojson &object, const char *key)
{
    const ojson *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(key, "a text");
    return QString::fromStdString(v->get_ref<const std::string &>());
}

// Reads numbers and decimal texts; what can't be read as an integer gives nullopt instead of an
// error.
std::optional<qint64> asInteger(const ojson &object, const char *key)
{
    const ojson *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_unsigned())
        return qint64(v->get<quint64>());
    if (v->is_number_float()) {
        // Drops the fraction toward zero: 12.9 gives 12 and -12.9 gives -12. The limits lie just
        // inside the qint64 range of about 9.223e18, because casting a larger double would be
        // undefined.
        const double d = std::trunc(v->get<double>());
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            return std::nullopt;
        return qint64(d);
    }
    if (v->is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(v->get_ref<const std::string &>()).toLongLong(&ok, 10);
        // The text must be a whole number: "42" gives 42, "4.2" gives nullopt.
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

// An array of values in their text forms; empty when absent; FormatError for
// another JSON kind.
QStringList asTextList(const ojson &object, const char *key)
{
    QStringList out;
    const ojson *v = present(object, key);
    if (!v)
        return out;
    if (!v->is_array())
        wrongKind(key, "a list");
    for (const auto &e : *v)
        out << textForm(e);
    return out;
}

// A "Data" of another kind is treated as missing, not as an error, so most readers below drop the
// frame.
const ojson *dataObject(const ojson &frame)
{
    auto it = frame.find("Data");
    return it != frame.end() && it->is_object() ? &*it : nullptr;
}

std::optional<ServerWebSocketMessage> libraryChanged(const ojson &frame)
{
    const ojson *data = dataObject(frame);
    if (!data)
        return std::nullopt;
    // A missing "ItemsAdded" still gives a message, with an empty list.
    return LibraryChangedMessage{asTextList(*data, "ItemsAdded")};
}

std::optional<ServerWebSocketMessage> userDataChanged(const ojson &frame)
{
    const ojson *data = dataObject(frame);
    if (!data || !present(*data, "UserId"))
        return std::nullopt;
    UserDataChangedMessage m;
    // The dereference relies on the check above: asText has a value whenever present() finds the
    // member.
    m.userId = *asText(*data, "UserId");
    if (const ojson *list = present(*data, "UserDataList")) {
        if (!list->is_array())
            wrongKind("UserDataList", "a list");
        for (const auto &entry : *list) {
            // Entries that are not objects or have no "ItemId" are skipped, and the rest of the
            // list is kept.
            if (entry.is_object() && present(entry, "ItemId"))
                m.userDataList << nlohmann::json(entry);
        }
    }
    return m;
}

std::optional<ServerWebSocketMessage> play(const ojson &frame)
{
    const ojson *data = dataObject(frame);
    if (!data)
        return std::nullopt;
    PlayMessage m;
    m.itemIds = asTextList(*data, "ItemIds");
    // Without items there is nothing to play, so the frame is dropped; the members below are
    // optional or have defaults.
    if (m.itemIds.isEmpty())
        return std::nullopt;
    m.startPositionTicks = asInteger(*data, "StartPositionTicks");
    m.playCommand = strictText(*data, "PlayCommand").value_or(QStringLiteral("PlayNow"));
    m.startIndex = asInteger(*data, "StartIndex").value_or(0);
    m.audioStreamIndex = asInteger(*data, "AudioStreamIndex");
    m.subtitleStreamIndex = asInteger(*data, "SubtitleStreamIndex");
    m.mediaSourceId = asText(*data, "MediaSourceId");
    return m;
}

std::optional<ServerWebSocketMessage> playstate(const ojson &frame)
{
    const ojson *data = dataObject(frame);
    if (!data)
        return std::nullopt;
    const auto command = strictText(*data, "Command");
    if (!command)
        return std::nullopt;
    return PlaystateMessage{*command, asInteger(*data, "SeekPositionTicks")};
}

std::optional<ServerWebSocketMessage> generalCommand(const ojson &frame)
{
    const ojson *data = dataObject(frame);
    if (!data)
        return std::nullopt;
    const auto name = strictText(*data, "Name");
    if (!name)
        return std::nullopt;
    GeneralCommandMessage m;
    m.name = *name;
    if (const ojson *arguments = present(*data, "Arguments")) {
        if (!arguments->is_object())
            wrongKind("Arguments", "an object");
        // A null argument becomes the text "null", not an empty text.
        for (auto it = arguments->begin(); it != arguments->end(); ++it)
            m.arguments.append({QString::fromStdString(it.key()),
                                it.value().is_null() ? QStringLiteral("null") : textForm(it.value())});
    }
    return m;
}

std::optional<ServerWebSocketMessage> syncPlayCommand(const ojson &frame)
{
    const ojson *data = dataObject(frame);
    if (!data)
        return std::nullopt;
    auto command = SyncPlayCommand::fromJson(nlohmann::json(*data));
    if (!command)
        return std::nullopt;
    return SyncPlayCommandMessage{std::move(*command)};
}

std::optional<ServerWebSocketMessage> syncPlayGroupUpdate(const ojson &frame)
{
    const ojson *data = dataObject(frame);
    if (!data)
        return std::nullopt;
    auto update = SyncPlayGroupUpdate::fromJson(nlohmann::json(*data));
    if (!update)
        return std::nullopt;
    return SyncPlayGroupUpdateMessage{std::move(*update)};
}

std::optional<ServerWebSocketMessage> sessionEnded(const ojson &frame)
{
    const ojson *data = dataObject(frame);
    if (!data)
        return std::nullopt;
    // "Id" is preferred and "SessionId" is the fallback; with neither, the frame is dropped.
    if (auto id = asText(*data, "Id"))
        return SessionEndedMessage{*id};
    if (auto id = asText(*data, "SessionId"))
        return SessionEndedMessage{*id};
    return std::nullopt;
}

std::optional<ServerWebSocketMessage> scheduledTaskEnded(const ojson &frame)
{
    const ojson *data = dataObject(frame);
    if (!data)
        return std::nullopt;
    // These members are checked but not carried over, as the message is returned without values.
    // Both texts are read before the test, so a wrong kind throws even when "Id" is missing.
    const bool hasId = present(*data, "Id") != nullptr;
    const auto name = strictText(*data, "Name");
    const auto status = strictText(*data, "Status");
    if (!hasId || !name || !status)
        return std::nullopt;
    return ScheduledTaskEndedMessage{};
}

// Does not drop a frame: without a "Data" object the message still carries its type.
ServerWebSocketMessage serverEvent(const QString &type, const ojson &frame)
{
    ServerEventMessage m;
    m.type = type;
    if (const ojson *data = dataObject(frame))
        m.data = nlohmann::json(*data);
    return m;
}

} // namespace

// Searches in the order sent, case-sensitively, and returns the first match.
std::optional<QString> GeneralCommandMessage::argument(const QString &key) const
{
    for (const auto &[k, v] : arguments) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

// A type listed here is passed on as a ServerEventMessage without a reader of its own.
const QStringList &serverEventMessageTypes()
{
    static const QStringList types = {
        QStringLiteral("VelkoraEvent"),          QStringLiteral("SessionsStart"),
        QStringLiteral("SessionsStop"),          QStringLiteral("ScheduledTasksInfoStart"),
        QStringLiteral("ScheduledTasksInfoStop"), QStringLiteral("PackageInstallationCompleted"),
        QStringLiteral("PackageInstallationFailed"), QStringLiteral("PluginInstalled"),
        QStringLiteral("PluginUninstalled"),     QStringLiteral("UserCreated"),
        QStringLiteral("UserDeleted"),           QStringLiteral("UserUpdated"),
        QStringLiteral("ActivityLogEntry"),
    };
    return types;
}

// A missing or unknown type gives nullopt, but a "MessageType" that is not a text throws. The
// names are matched case-sensitively, and the general event list is tried last.
std::optional<ServerWebSocketMessage> serverWebSocketMessageFromJson(const nlohmann::ordered_json &frame)
{
    if (!frame.is_object())
        return std::nullopt;
    const auto type = strictText(frame, "MessageType");
    if (!type)
        return std::nullopt;
    const QString &t = *type;
    if (t == QLatin1String("LibraryChanged"))
        return libraryChanged(frame);
    if (t == QLatin1String("UserDataChanged"))
        return userDataChanged(frame);
    if (t == QLatin1String("Play"))
        return play(frame);
    if (t == QLatin1String("Playstate"))
        return playstate(frame);
    if (t == QLatin1String("GeneralCommand"))
        return generalCommand(frame);
    if (t == QLatin1String("SyncPlayCommand"))
        return syncPlayCommand(frame);
    if (t == QLatin1String("SyncPlayGroupUpdate"))
        return syncPlayGroupUpdate(frame);
    if (t == QLatin1String("ServerRestarting"))
        return ServerRestartingMessage{};
    if (t == QLatin1String("ServerShuttingDown"))
        return ServerShuttingDownMessage{};
    if (t == QLatin1String("SessionEnded"))
        return sessionEnded(frame);
    if (t == QLatin1String("ScheduledTaskEnded"))
        return scheduledTaskEnded(frame);
    if (serverEventMessageTypes().contains(t))
        return serverEvent(t, frame);
    return std::nullopt;
}

std::optional<ServerWebSocketMessage> serverWebSocketMessageFromJson(const nlohmann::json &frame)
{
    // The conversion selects the overload above. nlohmann::json sorts its keys, so command
    // arguments arrive here in key order and not in the order sent.
    return serverWebSocketMessageFromJson(nlohmann::ordered_json(frame));
}

// The reason is written only when the text is nested too deeply; other parse errors give nullopt
// and leave it untouched. It may be null.
std::optional<nlohmann::ordered_json> parseWebSocketFrameJson(const QString &frameText, QString *tooDeepReason)
{
    // Needs a name of its own, since the parser is given pointers into these bytes.
    const QByteArray utf8 = frameText.toUtf8();
    ojson frame;
    bool tooDeep = false;
    if (const auto error = parseOrderedJson(utf8.constData(), utf8.constData() + utf8.size(), frame, &tooDeep)) {
        if (tooDeep && tooDeepReason)
            *tooDeepReason = QString::fromStdString(*error);
        return std::nullopt;
    }
    return frame;
}

// Gives half the number of seconds in "Data", so a sign of life goes out before the period ends.
// Without "Data" the period is 60 and the result 30.
std::chrono::seconds embyKeepAlivePeriod(const nlohmann::ordered_json &frame)
{
    double seconds = 60;
    if (const ojson *data = present(frame, "Data")) {
        if (!data->is_number())
            wrongKind("Data", "a number");
        // Compared as a real: any number a server sends must stay within
        // what the integer and the timer's milliseconds can hold.
        seconds = std::clamp(std::trunc(data->get<double>()), 0.0, 7200.0);
    }
    // The lower bound keeps a timer from being set to zero: 0, 1 and negative values give 1
    // second. At the other end 7200 and anything above give 3600.
    return std::chrono::seconds(std::max<qint64>(1, qint64(seconds) / 2));
}

// The reason is cleared first, so a text left from an earlier frame can't be mistaken for this
// one's. After nullopt an empty reason means the frame was passed over without an error worth
// naming, such as an unknown type.
std::optional<ServerWebSocketMessage> parseServerWebSocketFrame(const QString &frameText, QString *dropReason)
{
    if (dropReason)
        dropReason->clear();
    const std::optional<ojson> frame = parseWebSocketFrameJson(frameText, dropReason);
    if (!frame || !frame->is_object())
        return std::nullopt;
    try {
        return serverWebSocketMessageFromJson(*frame);
    } catch (const std::exception &e) {
        // Exceptions from the readers end here, so one malformed frame costs that frame and does
        // not reach the caller as an exception.
        if (dropReason)
            *dropReason = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

} // namespace tarvo
