/*
 * Declares segments with a type and microsecond bounds, a map from segment type to action together
 * with its text form, and chapter entries in milliseconds. Chapter lists from an item, from raw
 * JSON or from records end in the same entry type, which the start and marker functions take as
 * input.
 */
#pragma once

#include "preference/preference_enum_types.h"
#include "data/models/item_records.h"
#include "server_core/json_readers.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tarvo {

class AggregatedItem;
class ItemsApi;
class MediaServerClient;

enum class MediaSegmentType { intro, outro, preview, recap, commercial, unknown };
// The values of the preference "media_segment_actions", in declaration order.
using MediaSegmentAction = pref::MediaSegmentAction;

MediaSegmentType mediaSegmentTypeFromServerString(const std::optional<QString> &text);
QString mediaSegmentTypeDisplayName(MediaSegmentType type);
QString mediaSegmentTypeName(MediaSegmentType type);

struct MediaSegment {
    QString id;
    MediaSegmentType type = MediaSegmentType::unknown;
    std::chrono::microseconds start{0};
    std::chrono::microseconds end{0};

    // Negative when end lies before start, for example when EndTicks is missing and reads as 0;
    // fromJson does not reorder the two.
    std::chrono::microseconds duration() const { return end - start; }
    static MediaSegment fromJson(const Json &json);
};

using MediaSegmentActions = std::map<MediaSegmentType, MediaSegmentAction>;

// In the form parseMediaSegmentActions reads. A type not named in the text has no entry in the
// parsed map, so a lookup must allow for its absence.
inline constexpr const char *kDefaultMediaSegmentActions = "intro:askToSkip,outro:askToSkip";

MediaSegmentActions parseMediaSegmentActions(const QString &text);
QString serializeMediaSegmentActions(const MediaSegmentActions &actions);
QString withMediaSegmentAction(const QString &text, MediaSegmentType type, MediaSegmentAction action);

struct ChapterEntry {
    QString title;
    // Follows the sign of the server's ticks; chapterStartsMs leaves negative values out, while
    // the entry itself keeps them.
    std::int64_t startMs = 0;
    bool operator==(const ChapterEntry &) const = default;
};

// The item's "Chapters" list of maps as the server gives it; empty when absent
// and on any failure. The items interface must outlive the task.
QCoro::Task<std::vector<Json>> fetchChapters(ItemsApi &api, QString itemId);
QCoro::Task<std::vector<Json>> fetchChapters(MediaServerClient &client, QString itemId);

std::vector<ChapterEntry> chaptersForItem(const AggregatedItem &item);
std::vector<ChapterEntry> chaptersForRaw(const Json &raw);
std::vector<ChapterEntry> chapterEntries(const ItemChapterList &chapters);
std::vector<std::int64_t> chapterStartsMs(const std::vector<ChapterEntry> &chapters);
std::vector<std::int64_t> chapterMarkerPositions(const std::vector<ChapterEntry> &chapters, std::int64_t durationMs);

} // namespace tarvo
