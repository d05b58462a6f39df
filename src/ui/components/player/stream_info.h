#pragma once

#include "data/models/aggregated_item.h"
#include "playback_core/stream_resolution.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tarvo {

class AppLocalizations;
class QueueEntry;
enum class HdrOutputStatus;

struct StreamInfoRow {
    QString label;
    QString value;
    bool highlight = false;
    bool operator==(const StreamInfoRow &) const = default;
};

struct StreamInfoSection {
    QString title;
    QList<StreamInfoRow> rows;
    bool operator==(const StreamInfoSection &) const = default;
};

// What the playback information panel reads, gathered when it opens.
struct StreamInfoInputs {
    std::optional<QueueEntry> current;
    // The offline copy of the current item, when it plays one.
    std::optional<AggregatedItem> offline;
    std::optional<StreamResolutionResult> resolution;
    // The bring-up state's play method name, when the resolution has none.
    std::optional<QString> bringupPlayMethod;
    std::optional<int> audioIndex;
    // -1 when subtitles are off.
    std::optional<int> subtitleIndex;
    std::optional<double> bitrateCapMbps;
    std::optional<QVariantMap> lastDecision;
    // The libmpv engine plays (its HDR output status when it has one).
    bool mpvEngine = false;
    std::optional<HdrOutputStatus> hdrStatus;
    bool hdrTonemapped = false;
};

namespace streaminfo {

// 2,500,000 -> "2.5 Mbps", 640,000 -> "640 Kbps", 999 -> "999 bps".
QString formatBitrate(std::optional<std::int64_t> bitsPerSecond, const AppLocalizations &l10n);
// mono, stereo, "5.1", "7.1", else the count.
QString formatChannels(std::optional<std::int64_t> channels, const AppLocalizations &l10n);
QString formatAudioCodec(const MediaStream &stream);
// "AVC (H.264) High@L41".
QString formatVideoCodec(const MediaStream &stream);
std::optional<QString> hdrOutputRow(bool mpvEngine, std::optional<HdrOutputStatus> status, bool tonemapped,
                                    const AppLocalizations &l10n);
// "directStream" -> "direct Stream" style splitting: a blank between a
// lower-case letter and a following capital.
QString splitCamelCase(const QString &text);

// The panel's sections; a section without rows is left out.
QList<StreamInfoSection> sections(const StreamInfoInputs &in, const AppLocalizations &l10n);

} // namespace streaminfo
} // namespace tarvo
