#pragma once

// What a detail page says about an item's media: the file version it talks
// about, that version's streams, short technical labels ("4K", "HDR10",
// "HEVC", "Atmos", "5.1"), the file size, the runtime and the clock time at
// which playback would end. Pure functions over the item's typed lists; a
// missing or ill-typed key leaves its label out, nothing fails.

#include "data/models/aggregated_item.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvo {

struct TechnicalDetails {
    QStringList labels;
    std::optional<QString> fileSize;
    bool operator==(const TechnicalDetails &) const = default;
};

// The "MediaSources" entry whose "Id" (as text) equals the chosen id, else the
// first entry; none when the item lists no source. It lives as long as the item.
const MediaSource *selectedMediaSourceForItem(const AggregatedItem &item, const std::optional<QString> &mediaSourceId);
// The source's own streams when it lists any, else the item's "MediaStreams".
const MediaStreamList &mediaStreamsForItem(const AggregatedItem &item, const MediaSource *mediaSource);

std::optional<QString> resolutionFromStreams(const MediaStreamList &streams);
std::optional<QString> hdrFromStreams(const MediaStreamList &streams);
std::optional<QString> codecFromStreams(const MediaStreamList &streams);
std::optional<QString> audioLabelFromStreams(const MediaStreamList &streams);
std::optional<QString> channelLayoutFromStreams(const MediaStreamList &streams);

// "700 MB", "1.50 GB"; none for zero or negative sizes.
std::optional<QString> fileSizeLabel(std::int64_t bytes);
TechnicalDetails technicalDetailsFor(const AggregatedItem &item, const MediaSource *mediaSource);

// The source's "RunTimeTicks" when above zero, else the item's runtime.
std::optional<Micros> runtimeForItem(const AggregatedItem &item, const MediaSource *mediaSource);
// The clock time at which playback that starts now would end, counting only
// what is left of a partly played item.
QString endsAtLabel(const AggregatedItem &item, Micros runtime, bool use24Hour,
                    const QDateTime &now = QDateTime::currentDateTime());
// A "Book" that is not an audiobook.
bool isReadableBookItem(const AggregatedItem &item);

} // namespace tarvo
