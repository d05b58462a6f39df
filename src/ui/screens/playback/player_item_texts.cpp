/*
 * Builds the texts and the logo reference the player shows for a queue entry, and the short audio
 * quality labels. Most functions branch on the entry's kind: items and item maps are read through
 * the playing helpers, while an offline entry carries only an id here and relies on the text forms
 * the caller passes in. Missing values lead to a fallback or an empty result, not to an error. The
 * functions keep no state.
 */
#include "ui/screens/playback/player_item_texts.h"

#include "data/models/aggregated_item.h"
#include "playback/services/playing_records.h"
#include "playback_core/queue_entry.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

// Empty parts are left out together with their separator: "S2:E5 - Pilot" with both, "Pilot"
// without a code.
QString PlayerTitleInfo::titleLine() const
{
    QStringList parts;
    if (episodeCode && !episodeCode->isEmpty())
        parts << *episodeCode;
    if (!name.isEmpty())
        parts << name;
    return parts.join(QStringLiteral(" - "));
}

namespace playertext {

namespace {

// "shows/12" gives "12". Without a slash lastIndexOf returns -1, so the cut starts at 0 and the
// whole text is kept.
QString lastPathPart(const QString &text) { return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1); }

} // namespace

std::optional<QString> firstNonEmpty(std::initializer_list<std::optional<QString>> texts)
{
    for (const std::optional<QString> &t : texts) {
        if (t && !t->isEmpty())
            return t;
    }
    return std::nullopt;
}

// Without an index number there is no code at all. Season 2 with episode number 5 gives "S2:E5",
// and an unknown season gives "S?:E5". An index such as "5a" that comes without an episode number
// is used as it stands, "S2:E5a", unless requireIntegerIndex is set; then there is no code.
std::optional<QString> episodeCode(const ItemTextForms &texts, bool requireIntegerIndex)
{
    if (!texts.indexNumber)
        return std::nullopt;
    QString episode;
    if (texts.episodeNumber)
        episode = QString::number(*texts.episodeNumber);
    else if (requireIntegerIndex)
        return std::nullopt;
    else
        episode = *texts.indexNumber;
    return QStringLiteral("S") + (texts.seasonNumber ? QString::number(*texts.seasonNumber) : QStringLiteral("?"))
        + QStringLiteral(":E") + episode;
}

PlayerTitleInfo titleInfo(const QueueEntry &entry, const std::optional<ItemTextForms> &offline)
{
    PlayerTitleInfo info;
    switch (entry.kind()) {
    case QueueEntry::Kind::item: {
        const ItemTextForms texts = playing::textFormsOf(entry);
        info.name = playing::recordOf(entry).name();
        info.seriesName = texts.seriesName.value_or(QString());
        info.episodeCode = episodeCode(texts, true);
        break;
    }
    case QueueEntry::Kind::itemMap: {
        const ItemTextForms texts = playing::textFormsOf(entry);
        info.name = texts.name.value_or(QString());
        info.seriesName = texts.seriesName.value_or(QString());
        // Item maps may use a textual index in the code; the other two kinds insist on a number.
        info.episodeCode = episodeCode(texts, false);
        break;
    }
    case QueueEntry::Kind::offlineId:
        if (offline) {
            info.name = offline->name.value_or(lastPathPart(entry.id()));
            info.seriesName = offline->seriesName.value_or(QString());
            info.episodeCode = episodeCode(*offline, true);
        } else {
            info.name = lastPathPart(entry.id());
        }
        break;
    }
    return info;
}

// The series name comes before the item's own name, so an episode is headed by its series. An
// empty text counts as missing here.
QString currentTitle(const QueueEntry &entry, const std::optional<ItemTextForms> &offline)
{
    switch (entry.kind()) {
    case QueueEntry::Kind::item:
        return firstNonEmpty({playing::textFormsOf(entry).seriesName, playing::recordOf(entry).name()}).value_or(QString());
    case QueueEntry::Kind::itemMap: {
        const ItemTextForms texts = playing::textFormsOf(entry);
        return firstNonEmpty({texts.seriesName, texts.name}).value_or(QString());
    }
    case QueueEntry::Kind::offlineId:
        if (offline) {
            if (auto t = firstNonEmpty({offline->seriesName, offline->name}))
                return *t;
        }
        // Reached without offline texts, and also when both names in them are missing or empty.
        return lastPathPart(entry.id());
    }
    return {};
}

std::optional<QString> currentDescription(const QueueEntry &entry, const std::optional<ItemTextForms> &offline)
{
    if (entry.kind() == QueueEntry::Kind::offlineId) {
        // There is no record to ask for an offline entry here, so without its texts there is no
        // description.
        if (!offline)
            return std::nullopt;
        return firstNonEmpty({offline->overview, offline->firstTagline});
    }
    const ItemTextForms texts = playing::textFormsOf(entry);
    return firstNonEmpty({texts.overview, texts.firstTagline});
}

// A logo needs both an id and an image tag; if either is missing the result is empty.
std::optional<PlayerLogoRef> logoRef(const QueueEntry &entry)
{
    if (entry.kind() == QueueEntry::Kind::offlineId)
        return std::nullopt;
    const ItemTextForms texts = playing::textFormsOf(entry);
    QString id;
    QString tag;
    if (texts.type.value_or(QString()).trimmed() == QLatin1String("Episode")) {
        // An episode uses its parent's logo. The series id can stand in for the parent's id, but
        // nothing stands in for the parent's tag.
        id = texts.parentLogoItemId.value_or(texts.seriesId.value_or(QString()));
        tag = texts.parentLogoImageTag.value_or(QString());
    } else {
        tag = texts.logoTag ? *texts.logoTag : texts.logoImageTag.value_or(QString());
        // The entry's own id comes first; the id in the texts serves only when that one is empty.
        id = !entry.id().isEmpty() ? entry.id() : texts.id.value_or(QString());
    }
    // Trimmed before the test, so an id or tag of spaces alone counts as missing.
    id = id.trimmed();
    tag = tag.trimmed();
    if (id.isEmpty() || tag.isEmpty())
        return std::nullopt;
    return PlayerLogoRef{id, tag};
}

double logoHeight(std::optional<double> aspectRatio, double screenWidth)
{
    // Written as a negated comparison so that NaN, as well as zero and negative ratios, takes the
    // default height.
    if (!aspectRatio || !(*aspectRatio > 0))
        return 64;
    // The logo is given 34 % of the screen's width and the height follows from its ratio. At width
    // 400 a ratio of 2.5 gives 54.4, a ratio of 4 gives 34 and is raised to 40, and a ratio of 2
    // gives 68 and is cut to 64.
    return std::clamp(screenWidth * 0.34 / *aspectRatio, 40.0, 64.0);
}

std::optional<QString> sampleRateText(std::int64_t hz)
{
    const double khz = double(hz) / 1000.0;
    if (!(khz > 0))
        return std::nullopt;
    // Whole values lose the decimal: 48000 gives "48", 44100 gives "44.1".
    if (khz == std::floor(khz))
        return QString::number(std::int64_t(khz));
    return QString::number(khz, 'f', 1);
}

QStringList audioQualityParts(const AggregatedItem &item)
{
    QString codec = item.audioCodec().value_or(QString());
    if (codec.isEmpty())
        codec = item.audioContainer().value_or(QString());
    codec = codec.toUpper();
    // Without a codec or container name the whole label is dropped, even if a sample rate or bit
    // rate is known.
    if (codec.isEmpty())
        return {};
    QStringList parts{codec};
    if (const std::optional<std::int64_t> hz = item.audioSampleRateHz(); hz && *hz > 0) {
        if (const std::optional<QString> rate = sampleRateText(*hz)) {
            const std::optional<std::int64_t> depth = item.audioBitDepth();
            // 24 bits at 96000 Hz read "24/96"; without a usable depth the rate stands alone as
            // "96 kHz".
            parts << (depth && *depth >= 1 ? QString::number(*depth) + QLatin1Char('/') + *rate
                                           : *rate + QStringLiteral(" kHz"));
        }
    }
    // Lossless audio shows that word in place of a bit rate; otherwise 320000 is rounded to
    // thousands as "320k".
    if (item.isLosslessAudio())
        parts << QStringLiteral("Lossless");
    else if (const std::optional<std::int64_t> bitRate = item.audioBitRate(); bitRate && *bitRate > 0)
        parts << QString::number(std::llround(double(*bitRate) / 1000.0)) + QLatin1Char('k');
    return parts;
}

} // namespace playertext
} // namespace tarvo
