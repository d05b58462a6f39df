#pragma once

#include "data/models/item_records.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace tarvo {

class AggregatedItem;
class QueueEntry;

// The names the player's top bar shows for a queue entry.
struct PlayerTitleInfo {
    QString name;
    QString seriesName;
    // "S2:E5", "S?:E5"; none without an episode number.
    std::optional<QString> episodeCode;

    // The code and the name joined with " - ", empty ones left out.
    QString titleLine() const;
};

// An entry's logo: the item that carries it and the image tag.
struct PlayerLogoRef {
    QString itemId;
    QString tag;
    bool operator==(const PlayerLogoRef &) const = default;
};

namespace playertext {

// The first entry that is present and not empty (no trimming).
std::optional<QString> firstNonEmpty(std::initializer_list<std::optional<QString>> texts);

// "S<season>:E<episode>": the episode number of an item record must convert to
// an integer (integers, truncated reals, integer texts); a raw map or an
// offline copy only needs it present. A season that does not convert is "?".
std::optional<QString> episodeCode(const ItemTextForms &texts, bool requireIntegerIndex);

// An offline entry carries the metadata its download kept (none when gone).
PlayerTitleInfo titleInfo(const QueueEntry &entry, const std::optional<ItemTextForms> &offline);
// The series name before the name; the part after the last "/" of an offline
// path when its metadata names nothing; empty otherwise.
QString currentTitle(const QueueEntry &entry, const std::optional<ItemTextForms> &offline);
// The overview, else the first tagline.
std::optional<QString> currentDescription(const QueueEntry &entry, const std::optional<ItemTextForms> &offline);

// An episode's series logo ("ParentLogoItemId", else "SeriesId", with
// "ParentLogoImageTag"), else the item's own; none unless both are known.
std::optional<PlayerLogoRef> logoRef(const QueueEntry &entry);

// 64 until the logo's aspect ratio is known; then 34 % of the screen width
// divided by the ratio, within 40..64.
double logoHeight(std::optional<double> aspectRatio, double screenWidth);

// "FLAC", "24/96", "Lossless" / "MP3", "44.1 kHz", "320k"; empty without a codec.
QStringList audioQualityParts(const AggregatedItem &item);
// 44100 -> "44.1", 48000 -> "48"; none for a rate that is not above 0 kHz.
std::optional<QString> sampleRateText(std::int64_t hz);

} // namespace playertext
} // namespace tarvo
