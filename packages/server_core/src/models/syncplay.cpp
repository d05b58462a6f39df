/*
 * Turns SyncPlay JSON into typed records, turns enum values into text, and converts between ISO
 * times and epoch milliseconds or microseconds. Each fromJson checks that it was given an object,
 * reads keys through the jsonread helpers and maps enum text through the wire tables; group
 * updates and commands with an unknown type give nullopt, while numbers of the wrong kind throw
 * FormatError. Commands and server time replies pass their time strings to the SyncPlayUtils
 * parsers, which work in UTC milliseconds. The enum tables are the only shared state and are
 * constant, and their order has to follow the enumerators.
 */
#include "server_core/models/syncplay.h"

#include "server_core/errors.h"
#include "server_core/json_readers.h"

#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>

namespace tarvo {

namespace {

// The index of the matching name is cast straight to the enum, so names[] must list its entries in
// enumerator order, starting at 0. The comparison is case-sensitive: "Paused" at index 2 of
// kStateWire matches, "paused" does not. Missing text and unknown text both give nullopt, so
// callers cannot tell them apart.
template <typename E, std::size_t N>
std::optional<E> exactMatch(const std::optional<QString> &text, const char *const (&names)[N])
{
    if (!text)
        return std::nullopt;
    for (std::size_t i = 0; i < N; ++i) {
        if (*text == QLatin1String(names[i]))
            return E(i);
    }
    return std::nullopt;
}

// Each enum has two parallel tables, one with the JSON spelling and one with the enumerator
// spelling, both indexed by int(value). A new enumerator needs an entry at the same position in
// both; otherwise the lookups below read the wrong name or run past the array.
const char *const kStateWire[] = {"Idle", "Waiting", "Paused", "Playing"};
const char *const kStateNames[] = {"idle", "waiting", "paused", "playing"};
const char *const kCommandWire[] = {"Unpause", "Pause", "Seek", "Stop"};
const char *const kCommandNames[] = {"unpause", "pause", "seek", "stop"};
const char *const kShuffleWire[] = {"Sorted", "Shuffle"};
const char *const kShuffleNames[] = {"sorted", "shuffle"};
const char *const kRepeatWire[] = {"RepeatNone", "RepeatOne", "RepeatAll"};
const char *const kRepeatNames[] = {"repeatNone", "repeatOne", "repeatAll"};
const char *const kReasonWire[] = {"NewPlaylist", "SetCurrentItem", "RemoveItems", "MoveItem", "Queue",
                                   "QueueNext", "NextItem", "PreviousItem", "RepeatMode", "ShuffleMode"};
const char *const kReasonNames[] = {"newPlaylist", "setCurrentItem", "removeItems", "moveItem", "queue",
                                    "queueNext", "nextItem", "previousItem", "repeatMode", "shuffleMode"};
const char *const kUpdateWire[] = {"GroupJoined", "GroupLeft", "StateUpdate", "UserJoined", "UserLeft",
                                   "PlayQueue", "NotInGroup", "GroupDoesNotExist", "LibraryAccessDenied"};
const char *const kUpdateNames[] = {"groupJoined", "groupLeft", "stateUpdate", "userJoined", "userLeft",
                                    "playQueue", "notInGroup", "groupDoesNotExist", "libraryAccessDenied"};

// Joins the two names with a dot, as in "SyncPlayGroupState.idle".
QString printed(const char *enumName, const char *valueName)
{
    return QString::fromLatin1(enumName) + QLatin1Char('.') + QString::fromLatin1(valueName);
}

// A JSON number truncated toward zero; FormatError for another kind.
std::optional<qint64> truncatedNumber(const nlohmann::json &object, const char *key)
{
    const nlohmann::json *value = jsonread::find(object, key);
    // A nullish value counts as absent, so the caller's default applies instead of an error.
    if (jsonread::isNullish(value))
        return std::nullopt;
    if (!value->is_number())
        throw FormatError(std::string("\"") + key + "\" is not a number");
    // The value is known to be a number by now, so an empty result from the helper is reported as
    // a range error and not as a missing key.
    if (const auto number = jsonread::truncatedNumber(value))
        return number;
    throw FormatError(std::string("\"") + key + "\" is out of range");
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Digits at text[pos..pos+count) as a number, or -1.
int digits(const QString &text, int pos, int count)
{
    // Checking the length first lets callers probe past the end of the text: a field cut short
    // gives -1, just like one with a wrong character.
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const QChar c = text.at(i);
        // Signs, spaces and non-ASCII digits are refused, so a successful result is never negative
        // and -1 stays unambiguous.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Counts years from March, which puts the leap day at the end of the year: January and
    // February belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to get the floor;
    // yoe then stays within 0 to 399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March-based year. Day 11017 becomes z = 730485,
// which is era 5 with doe 0, so doy and mp are 0 and the result is 2000-03-01.
void civilFromDays(qint64 z, qint64 &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = qint64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted in the previous March-based year, so the calendar year is
    // one higher. This has to come after m is set.
    y += m <= 2;
}

// Rounds toward negative infinity, where C++ division rounds toward zero. floorDiv(-1, 86400) is
// -1, not 0, so the remainder the caller computes from it is never negative for a positive
// divisor.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

// Gives the spelling used in JSON, the one the FromString functions accept. The index is not
// checked, so v must be a declared enumerator.
QString wireText(SyncPlayGroupState v) { return QString::fromLatin1(kStateWire[int(v)]); }
QString wireText(SyncPlayCommandType v) { return QString::fromLatin1(kCommandWire[int(v)]); }
QString wireText(SyncPlayShuffleMode v) { return QString::fromLatin1(kShuffleWire[int(v)]); }
QString wireText(SyncPlayRepeatMode v) { return QString::fromLatin1(kRepeatWire[int(v)]); }
QString wireText(SyncPlayQueueUpdateReason v) { return QString::fromLatin1(kReasonWire[int(v)]); }
QString wireText(SyncPlayGroupUpdateType v) { return QString::fromLatin1(kUpdateWire[int(v)]); }

// Gives the enumerator's own spelling. dedupeKey builds on the SyncPlayCommandType overload, so
// changing those names changes its keys.
QString valueName(SyncPlayGroupState v) { return QString::fromLatin1(kStateNames[int(v)]); }
QString valueName(SyncPlayCommandType v) { return QString::fromLatin1(kCommandNames[int(v)]); }
QString valueName(SyncPlayShuffleMode v) { return QString::fromLatin1(kShuffleNames[int(v)]); }
QString valueName(SyncPlayRepeatMode v) { return QString::fromLatin1(kRepeatNames[int(v)]); }
QString valueName(SyncPlayQueueUpdateReason v) { return QString::fromLatin1(kReasonNames[int(v)]); }
QString valueName(SyncPlayGroupUpdateType v) { return QString::fromLatin1(kUpdateNames[int(v)]); }

QString enumText(SyncPlayGroupState v) { return printed("SyncPlayGroupState", kStateNames[int(v)]); }
QString enumText(SyncPlayCommandType v) { return printed("SyncPlayCommandType", kCommandNames[int(v)]); }
QString enumText(SyncPlayShuffleMode v) { return printed("SyncPlayShuffleMode", kShuffleNames[int(v)]); }
QString enumText(SyncPlayRepeatMode v) { return printed("SyncPlayRepeatMode", kRepeatNames[int(v)]); }
QString enumText(SyncPlayQueueUpdateReason v) { return printed("SyncPlayQueueUpdateReason", kReasonNames[int(v)]); }
QString enumText(SyncPlayGroupUpdateType v) { return printed("SyncPlayGroupUpdateType", kUpdateNames[int(v)]); }

std::optional<SyncPlayGroupState> syncPlayGroupStateFromString(const std::optional<QString> &text)
{
    return exactMatch<SyncPlayGroupState>(text, kStateWire);
}

std::optional<SyncPlayCommandType> syncPlayCommandTypeFromString(const std::optional<QString> &text)
{
    return exactMatch<SyncPlayCommandType>(text, kCommandWire);
}

// Everything except the exact text "Shuffle", missing text included, means sorted, so this cannot
// fail.
SyncPlayShuffleMode syncPlayShuffleModeFromString(const std::optional<QString> &text)
{
    return text && *text == QLatin1String("Shuffle") ? SyncPlayShuffleMode::shuffle : SyncPlayShuffleMode::sorted;
}

// Missing or unknown text falls through to repeatNone, the same result as "RepeatNone".
SyncPlayRepeatMode syncPlayRepeatModeFromString(const std::optional<QString> &text)
{
    if (text && *text == QLatin1String("RepeatOne"))
        return SyncPlayRepeatMode::repeatOne;
    if (text && *text == QLatin1String("RepeatAll"))
        return SyncPlayRepeatMode::repeatAll;
    return SyncPlayRepeatMode::repeatNone;
}

SyncPlayQueueUpdateReason syncPlayQueueUpdateReasonFromString(const std::optional<QString> &text)
{
    // An unknown reason is read as newPlaylist, so the rest of the queue update is still used.
    return exactMatch<SyncPlayQueueUpdateReason>(text, kReasonWire).value_or(SyncPlayQueueUpdateReason::newPlaylist);
}

std::optional<SyncPlayGroupUpdateType> syncPlayGroupUpdateTypeFromString(const std::optional<QString> &text)
{
    return exactMatch<SyncPlayGroupUpdateType>(text, kUpdateWire);
}

// ---- records ----

SyncPlayGroupInfo SyncPlayGroupInfo::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "SyncPlay group");
    SyncPlayGroupInfo g;
    g.groupId = jsonread::text(json, "GroupId").value_or(QString());
    g.groupName = jsonread::text(json, "GroupName");
    // An unknown state stays empty here, unlike in SyncPlayStateUpdate, where it becomes idle.
    g.state = syncPlayGroupStateFromString(jsonread::text(json, "State"));
    if (const auto *participants = jsonread::list(json, "Participants")) {
        // Entries are converted by textForm whatever their JSON kind, so none is skipped here.
        for (const auto &p : *participants)
            g.participants << jsonread::textForm(p);
    }
    g.lastUpdatedAt = jsonread::text(json, "LastUpdatedAt");
    return g;
}

SyncPlayStateUpdate SyncPlayStateUpdate::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "SyncPlay state update");
    SyncPlayStateUpdate u;
    u.state = syncPlayGroupStateFromString(jsonread::text(json, "State")).value_or(SyncPlayGroupState::idle);
    return u;
}

SyncPlayQueueItem SyncPlayQueueItem::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "SyncPlay queue item");
    SyncPlayQueueItem item;
    item.itemId = jsonread::text(json, "ItemId").value_or(QString());
    item.playlistItemId = jsonread::text(json, "PlaylistItemId").value_or(QString());
    return item;
}

SyncPlayPlayQueueUpdate SyncPlayPlayQueueUpdate::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "SyncPlay play queue");
    SyncPlayPlayQueueUpdate u;
    u.reason = syncPlayQueueUpdateReasonFromString(jsonread::text(json, "Reason"));
    u.lastUpdate = jsonread::text(json, "LastUpdate").value_or(QString());
    if (const auto *playlist = jsonread::list(json, "Playlist")) {
        for (const auto &entry : *playlist) {
            // Entries that are not objects are left out instead of failing the whole update.
            if (entry.is_object())
                u.playlist << SyncPlayQueueItem::fromJson(entry);
        }
    }
    // -1 stands for a missing index, since 0 is a real position. A value of the wrong kind still
    // throws.
    u.playingItemIndex = truncatedNumber(json, "PlayingItemIndex").value_or(-1);
    u.startPositionTicks = truncatedNumber(json, "StartPositionTicks").value_or(0);
    u.isPlaying = jsonread::optTruth(json, "IsPlaying").value_or(false);
    u.shuffleMode = syncPlayShuffleModeFromString(jsonread::text(json, "ShuffleMode"));
    u.repeatMode = syncPlayRepeatModeFromString(jsonread::text(json, "RepeatMode"));
    return u;
}

// Gives nullopt when the type is unknown or when a type that needs an object in "Data" has none.
// Errors thrown while reading the nested record pass through to the caller.
std::optional<SyncPlayGroupUpdate> SyncPlayGroupUpdate::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "SyncPlay group update");
    const auto type = syncPlayGroupUpdateTypeFromString(jsonread::text(json, "Type"));
    if (!type)
        return std::nullopt;
    auto dataIt = json.find("Data");
    // The pointer is null only when the key is absent; a "Data" of JSON null gives a valid pointer
    // to a null value. dataIsObject covers both cases for the branches that read a record.
    const nlohmann::json *data = dataIt == json.end() ? nullptr : &*dataIt;
    const bool dataIsObject = data && data->is_object();
    SyncPlayGroupUpdate u;
    u.type = *type;
    // There is no default branch: a new enumerator needs its own case, or u would be returned with
    // its type set and its payload untouched.
    switch (*type) {
    case SyncPlayGroupUpdateType::groupJoined:
        if (!dataIsObject)
            return std::nullopt;
        u.payload = SyncPlayGroupJoinedPayload{SyncPlayGroupInfo::fromJson(*data)};
        break;
    case SyncPlayGroupUpdateType::groupLeft:
        u.payload = SyncPlayGroupLeftPayload{};
        break;
    case SyncPlayGroupUpdateType::stateUpdate:
        if (!dataIsObject)
            return std::nullopt;
        u.payload = SyncPlayStateUpdatePayload{SyncPlayStateUpdate::fromJson(*data)};
        break;
    case SyncPlayGroupUpdateType::userJoined:
        // "Data" is taken as plain text here, so its kind does not matter, and a missing key gives
        // an empty string.
        u.payload = SyncPlayUserJoinedPayload{data ? jsonread::textForm(*data) : QString()};
        break;
    case SyncPlayGroupUpdateType::userLeft:
        u.payload = SyncPlayUserLeftPayload{data ? jsonread::textForm(*data) : QString()};
        break;
    case SyncPlayGroupUpdateType::playQueue:
        if (!dataIsObject)
            return std::nullopt;
        u.payload = SyncPlayPlayQueuePayload{SyncPlayPlayQueueUpdate::fromJson(*data)};
        break;
    case SyncPlayGroupUpdateType::notInGroup:
        u.payload = SyncPlayNotInGroupPayload{};
        break;
    case SyncPlayGroupUpdateType::groupDoesNotExist:
        u.payload = SyncPlayGroupDoesNotExistPayload{};
        break;
    case SyncPlayGroupUpdateType::libraryAccessDenied:
        u.payload = SyncPlayLibraryAccessDeniedPayload{};
        break;
    }
    return u;
}

std::optional<SyncPlayCommand> SyncPlayCommand::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "SyncPlay command");
    // Every key is read first so that a wrongly typed one fails the command
    // even when "Command" is unknown.
    const auto groupId = jsonread::text(json, "GroupId");
    const auto type = syncPlayCommandTypeFromString(jsonread::text(json, "Command"));
    const auto position = truncatedNumber(json, "PositionTicks");
    const auto when = jsonread::text(json, "When");
    const bool hasEmittedAt = json.contains("EmittedAt");
    const auto emittedAt = jsonread::text(json, "EmittedAt");
    const auto playlistItemId = jsonread::text(json, "PlaylistItemId");
    if (!type)
        return std::nullopt;
    SyncPlayCommand c;
    c.groupId = groupId.value_or(QString());
    c.type = *type;
    c.positionTicks = position.value_or(0);
    c.when = SyncPlayUtils::parseISOToMs(when);
    // An absent "EmittedAt" copies when. A key that is present but holds no readable time goes
    // through parseISOToMs and becomes the current time.
    c.emittedAt = hasEmittedAt ? SyncPlayUtils::parseISOToMs(emittedAt) : c.when;
    c.playlistItemId = playlistItemId;
    return c;
}

// Joins group, type, when, playlist item and emission time with bars. For group "g1", a pause with
// both times 1000 and no item gives "g1|pause|1000|-|1000". positionTicks is not included, so
// commands that differ only in position share a key.
QString SyncPlayCommand::dedupeKey() const
{
    const QChar bar = QLatin1Char('|');
    return groupId + bar + valueName(type) + bar + QString::number(when) + bar
        + (playlistItemId ? *playlistItemId : QStringLiteral("-")) + bar + QString::number(emittedAt);
}

UtcTimeResponse UtcTimeResponse::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "server time");
    UtcTimeResponse r;
    // Uses the try variant so that an unreadable time shows up as -1; parseISOToMs would put in
    // this machine's clock as if the server had sent it.
    r.requestReceptionTime = SyncPlayUtils::tryParseISOToMs(jsonread::text(json, "RequestReceptionTime")).value_or(-1);
    r.responseTransmissionTime =
        SyncPlayUtils::tryParseISOToMs(jsonread::text(json, "ResponseTransmissionTime")).value_or(-1);
    return r;
}

// ---- times ----

std::optional<qint64> SyncPlayUtils::tryParseISOToMs(const std::optional<QString> &input)
{
    if (!input || input->isEmpty())
        return std::nullopt;
    const QString t = input->trimmed();
    // Date: YYYY-MM-DD.
    const int year = digits(t, 0, 4);
    // Four digits prove only four characters, so the size test has to come before the reads at 4
    // and 7.
    if (year < 0 || t.size() < 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-'))
        return std::nullopt;
    const int month = digits(t, 5, 2);
    const int day = digits(t, 8, 2);
    if (month < 1 || month > 12 || day < 1)
        return std::nullopt;
    // Catches days the month does not have, such as 2023-02-29.
    if (!QDate::isValid(year, month, day))
        return std::nullopt;

    int pos = 10;
    int hour = 0, minute = 0, second = 0, millis = 0;
    if (pos < t.size() && (t.at(pos) == QLatin1Char('T') || t.at(pos) == QLatin1Char(' '))) {
        ++pos;
        hour = digits(t, pos, 2);
        // The length test covers all of "hh:mm", which keeps the read of the colon within the
        // text.
        if (hour < 0 || pos + 5 > t.size() || t.at(pos + 2) != QLatin1Char(':'))
            return std::nullopt;
        minute = digits(t, pos + 3, 2);
        if (minute < 0)
            return std::nullopt;
        pos += 5;
        // Seconds are optional: "10:30" is read as 10:30:00. A colon without two digits after it
        // is refused.
        if (pos < t.size() && t.at(pos) == QLatin1Char(':')) {
            second = digits(t, pos + 1, 2);
            if (second < 0)
                return std::nullopt;
            pos += 3;
            if (pos < t.size() && (t.at(pos) == QLatin1Char('.') || t.at(pos) == QLatin1Char(','))) {
                ++pos;
                int count = 0;
                int scale = 100;
                while (pos < t.size() && t.at(pos).isDigit() && t.at(pos).unicode() < 128) {
                    // Only three digits count and the rest are skipped, so fractions are cut, not
                    // rounded: ".5" gives 500, ".05" gives 50 and ".1239" gives 123.
                    if (count < 3) {
                        millis += (t.at(pos).unicode() - '0') * scale;
                        scale /= 10;
                    }
                    ++count;
                    ++pos;
                }
                if (count == 0)
                    return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
    }

    // Zone: Z, +hh:mm, -hh:mm (also +hhmm and +hh); none means local time.
    std::optional<int> offsetMinutes;
    // A zone may also follow a bare date, which then means midnight in that zone.
    if (pos < t.size()) {
        const QChar z = t.at(pos);
        if (z == QLatin1Char('Z') || z == QLatin1Char('z')) {
            offsetMinutes = 0;
            ++pos;
        } else if (z == QLatin1Char('+') || z == QLatin1Char('-')) {
            const int sign = z == QLatin1Char('-') ? -1 : 1;
            const int oh = digits(t, pos + 1, 2);
            if (oh < 0)
                return std::nullopt;
            pos += 3;
            int om = 0;
            if (pos < t.size() && t.at(pos) == QLatin1Char(':')) {
                om = digits(t, pos + 1, 2);
                if (om < 0)
                    return std::nullopt;
                pos += 3;
            } else if (pos < t.size()) {
                om = digits(t, pos, 2);
                if (om < 0)
                    return std::nullopt;
                pos += 2;
            }
            if (oh > 23 || om > 59)
                return std::nullopt;
            // The sign covers hours and minutes together: "-0530" gives -(5 * 60 + 30) = -330.
            offsetMinutes = sign * (oh * 60 + om);
        }
    }
    // Leftover characters make the whole text invalid, so "10:00:00Zx" is refused.
    if (pos != t.size())
        return std::nullopt;

    // Without a zone the result depends on the time zone of the machine running this.
    if (!offsetMinutes) {
        const QDateTime local(QDate(year, month, day), QTime(hour, minute, second, millis), Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return local.toMSecsSinceEpoch();
    }
    const qint64 days = daysFromCivil(year, unsigned(month), unsigned(day));
    // Local time minus offset is UTC: 12:00 at +02:00 is 43200 - 7200 = 36000 seconds, or 10:00.
    const qint64 seconds = days * 86400 + hour * 3600 + minute * 60 + second - qint64(*offsetMinutes) * 60;
    return seconds * 1000 + millis;
}

// Never fails: missing or unreadable text gives the current time, so two calls with the same bad
// text can differ. Use tryParseISOToMs where failure must be noticed.
qint64 SyncPlayUtils::parseISOToMs(const std::optional<QString> &text)
{
    if (auto ms = tryParseISOToMs(text))
        return *ms;
    return nowMs();
}

QString SyncPlayUtils::isoUtcFromMicros(qint64 epochMicros)
{
    // Floor division keeps micros and secondOfDay non-negative before 1970. For -1, totalSeconds
    // is -1 and micros 999999, days is -1 and secondOfDay 86399, which prints
    // 1969-12-31T23:59:59.999999Z.
    const qint64 totalSeconds = floorDiv(epochMicros, 1000000);
    const qint64 micros = epochMicros - totalSeconds * 1000000;
    const qint64 days = floorDiv(totalSeconds, 86400);
    const qint64 secondOfDay = totalSeconds - days * 86400;
    qint64 y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, y, m, d);
    QString out = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                      .arg(y, 4, 10, QLatin1Char('0'))
                      .arg(m, 2, 10, QLatin1Char('0'))
                      .arg(d, 2, 10, QLatin1Char('0'))
                      .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
                      .arg((secondOfDay / 60) % 60, 2, 10, QLatin1Char('0'))
                      .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'))
                      .arg(micros / 1000, 3, 10, QLatin1Char('0'));
    // The fraction has three digits for whole milliseconds and six otherwise: 1000 micros print
    // ".001", 1500 print ".001500".
    if (micros % 1000 != 0)
        out += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
    out += QLatin1Char('Z');
    return out;
}

// The input has whole milliseconds, so the fraction always has three digits.
QString SyncPlayUtils::isoUtc(const QDateTime &instant) { return isoUtcFromMicros(instant.toMSecsSinceEpoch() * 1000); }

QString SyncPlayUtils::nowIsoUtc()
{
    const auto now = std::chrono::system_clock::now();
    return isoUtcFromMicros(std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count());
}

} // namespace tarvo
