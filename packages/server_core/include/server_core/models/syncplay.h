#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <variant>

namespace tarvo {

// Wire records of group watching on a Jellyfin server. Readers are strict about
// JSON kinds (a present value of the wrong kind raises FormatError) and lenient
// about unknown enumeration texts (they give the stated default or nothing).

enum class SyncPlayGroupState { idle, waiting, paused, playing };
enum class SyncPlayCommandType { unpause, pause, seek, stop };
enum class SyncPlayShuffleMode { sorted, shuffle };
enum class SyncPlayRepeatMode { repeatNone, repeatOne, repeatAll };
enum class SyncPlayQueueUpdateReason {
    newPlaylist,
    setCurrentItem,
    removeItems,
    moveItem,
    queue,
    queueNext,
    nextItem,
    previousItem,
    repeatMode,
    shuffleMode,
};
enum class SyncPlayGroupUpdateType {
    groupJoined,
    groupLeft,
    stateUpdate,
    userJoined,
    userLeft,
    playQueue,
    notInGroup,
    groupDoesNotExist,
    libraryAccessDenied,
};

// Wire texts ("Idle", "Unpause", "Shuffle", "RepeatAll", "NewPlaylist", "GroupJoined").
QString wireText(SyncPlayGroupState value);
QString wireText(SyncPlayCommandType value);
QString wireText(SyncPlayShuffleMode value);
QString wireText(SyncPlayRepeatMode value);
QString wireText(SyncPlayQueueUpdateReason value);
QString wireText(SyncPlayGroupUpdateType value);

// Value names ("idle", "unpause", "repeatAll") and the printed form
// ("SyncPlayGroupState.idle").
QString valueName(SyncPlayGroupState value);
QString valueName(SyncPlayCommandType value);
QString valueName(SyncPlayShuffleMode value);
QString valueName(SyncPlayRepeatMode value);
QString valueName(SyncPlayQueueUpdateReason value);
QString valueName(SyncPlayGroupUpdateType value);
QString enumText(SyncPlayGroupState value);
QString enumText(SyncPlayCommandType value);
QString enumText(SyncPlayShuffleMode value);
QString enumText(SyncPlayRepeatMode value);
QString enumText(SyncPlayQueueUpdateReason value);
QString enumText(SyncPlayGroupUpdateType value);

// Exact, case-sensitive matches.
std::optional<SyncPlayGroupState> syncPlayGroupStateFromString(const std::optional<QString> &text);
std::optional<SyncPlayCommandType> syncPlayCommandTypeFromString(const std::optional<QString> &text);
// "Shuffle" gives shuffle; anything else sorted.
SyncPlayShuffleMode syncPlayShuffleModeFromString(const std::optional<QString> &text);
// "RepeatOne", "RepeatAll"; anything else repeatNone.
SyncPlayRepeatMode syncPlayRepeatModeFromString(const std::optional<QString> &text);
// Anything unrecognised gives newPlaylist.
SyncPlayQueueUpdateReason syncPlayQueueUpdateReasonFromString(const std::optional<QString> &text);
std::optional<SyncPlayGroupUpdateType> syncPlayGroupUpdateTypeFromString(const std::optional<QString> &text);

// A group as the server lists it.
struct SyncPlayGroupInfo {
    QString groupId;
    std::optional<QString> groupName;
    std::optional<SyncPlayGroupState> state; // none for an unknown state text
    QStringList participants;
    std::optional<QString> lastUpdatedAt; // the server's text, not parsed

    static SyncPlayGroupInfo fromJson(const nlohmann::json &json);
    bool operator==(const SyncPlayGroupInfo &) const = default;
};

struct SyncPlayStateUpdate {
    SyncPlayGroupState state = SyncPlayGroupState::idle;

    static SyncPlayStateUpdate fromJson(const nlohmann::json &json);
    bool operator==(const SyncPlayStateUpdate &) const = default;
};

struct SyncPlayQueueItem {
    QString itemId;
    QString playlistItemId;

    static SyncPlayQueueItem fromJson(const nlohmann::json &json);
    bool operator==(const SyncPlayQueueItem &) const = default;
};

// The group's play queue.
struct SyncPlayPlayQueueUpdate {
    SyncPlayQueueUpdateReason reason = SyncPlayQueueUpdateReason::newPlaylist;
    QString lastUpdate;
    QList<SyncPlayQueueItem> playlist;
    qint64 playingItemIndex = -1;
    qint64 startPositionTicks = 0;
    bool isPlaying = false;
    SyncPlayShuffleMode shuffleMode = SyncPlayShuffleMode::sorted;
    SyncPlayRepeatMode repeatMode = SyncPlayRepeatMode::repeatNone;

    static SyncPlayPlayQueueUpdate fromJson(const nlohmann::json &json);
    bool operator==(const SyncPlayPlayQueueUpdate &) const = default;
};

// The payload kinds of a group update, one per update type.
struct SyncPlayGroupJoinedPayload {
    SyncPlayGroupInfo data;
    bool operator==(const SyncPlayGroupJoinedPayload &) const = default;
};
struct SyncPlayGroupLeftPayload {
    bool operator==(const SyncPlayGroupLeftPayload &) const = default;
};
struct SyncPlayStateUpdatePayload {
    SyncPlayStateUpdate data;
    bool operator==(const SyncPlayStateUpdatePayload &) const = default;
};
struct SyncPlayUserJoinedPayload {
    QString data; // the user's name
    bool operator==(const SyncPlayUserJoinedPayload &) const = default;
};
struct SyncPlayUserLeftPayload {
    QString data;
    bool operator==(const SyncPlayUserLeftPayload &) const = default;
};
struct SyncPlayPlayQueuePayload {
    SyncPlayPlayQueueUpdate data;
    bool operator==(const SyncPlayPlayQueuePayload &) const = default;
};
struct SyncPlayNotInGroupPayload {
    bool operator==(const SyncPlayNotInGroupPayload &) const = default;
};
struct SyncPlayGroupDoesNotExistPayload {
    bool operator==(const SyncPlayGroupDoesNotExistPayload &) const = default;
};
struct SyncPlayLibraryAccessDeniedPayload {
    bool operator==(const SyncPlayLibraryAccessDeniedPayload &) const = default;
};

using SyncPlayGroupUpdatePayload =
    std::variant<SyncPlayGroupJoinedPayload, SyncPlayGroupLeftPayload, SyncPlayStateUpdatePayload,
                 SyncPlayUserJoinedPayload, SyncPlayUserLeftPayload, SyncPlayPlayQueuePayload, SyncPlayNotInGroupPayload,
                 SyncPlayGroupDoesNotExistPayload, SyncPlayLibraryAccessDeniedPayload>;

// One group update pushed by the server.
struct SyncPlayGroupUpdate {
    SyncPlayGroupUpdateType type = SyncPlayGroupUpdateType::groupLeft;
    SyncPlayGroupUpdatePayload payload;

    // Nothing for an unknown "Type", or when an object payload is missing.
    static std::optional<SyncPlayGroupUpdate> fromJson(const nlohmann::json &json);
    bool operator==(const SyncPlayGroupUpdate &) const = default;
};

// A playback command of the group. Times are epoch milliseconds.
struct SyncPlayCommand {
    QString groupId;
    SyncPlayCommandType type = SyncPlayCommandType::pause;
    qint64 positionTicks = 0;
    qint64 when = 0;
    qint64 emittedAt = 0;
    std::optional<QString> playlistItemId;

    // Nothing when "Command" is absent or unknown.
    static std::optional<SyncPlayCommand> fromJson(const nlohmann::json &json);
    // groupId|type|when|playlistItemId or "-"|emittedAt: equal keys are one command.
    QString dedupeKey() const;
    bool operator==(const SyncPlayCommand &) const = default;
};

// The server clock's answer; -1 for a reading that is absent or unparsable.
struct UtcTimeResponse {
    qint64 requestReceptionTime = -1;
    qint64 responseTransmissionTime = -1;

    static UtcTimeResponse fromJson(const nlohmann::json &json);
    bool operator==(const UtcTimeResponse &) const = default;
};

// The ISO-8601 time routines of group watching.
struct SyncPlayUtils {
    // Whole epoch milliseconds, rounded toward the past; nothing for none, an
    // empty text or a text that is not a date-time. A time without a zone is
    // the machine's local time.
    static std::optional<qint64> tryParseISOToMs(const std::optional<QString> &text);
    // As above, the current time when the text does not parse.
    static qint64 parseISOToMs(const std::optional<QString> &text);
    // The current UTC time as YYYY-MM-DDThh:mm:ss.mmm[uuu]Z.
    static QString nowIsoUtc();
    // An instant in that same form (microseconds since the epoch).
    static QString isoUtcFromMicros(qint64 epochMicros);
    static QString isoUtc(const QDateTime &instant);
};

} // namespace tarvo
