#include "ui/screens/playback/player_item_texts.h"

#include "data/models/aggregated_item.h"
#include "playback_core/queue_entry.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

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

const Json *jsonKey(const Json &raw, std::string_view key) { return jsonread::find(raw, key); }

QString plainText(const Json &raw, std::string_view key)
{
    const Json *v = jsonKey(raw, key);
    if (!v || v->is_null())
        return {};
    return jsonread::textForm(*v);
}

std::optional<QString> presentText(const Json &raw, std::string_view key)
{
    const Json *v = jsonKey(raw, key);
    if (!v || v->is_null())
        return std::nullopt;
    return jsonread::textForm(*v);
}

QString lastPathPart(const QString &text) { return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1); }

std::optional<QString> firstTagline(const Json &raw)
{
    const Json *list = jsonKey(raw, "Taglines");
    if (!list || !list->is_array() || list->empty() || list->front().is_null())
        return std::nullopt;
    return jsonread::textForm(list->front());
}

} // namespace

std::optional<QString> firstNonEmpty(std::initializer_list<std::optional<QString>> texts)
{
    for (const std::optional<QString> &t : texts) {
        if (t && !t->isEmpty())
            return t;
    }
    return std::nullopt;
}

std::optional<QString> episodeCode(const Json &raw, bool requireIntegerIndex)
{
    const Json *index = jsonKey(raw, "IndexNumber");
    if (!index || index->is_null())
        return std::nullopt;
    QString episode;
    if (requireIntegerIndex) {
        const std::optional<std::int64_t> number = jsonread::toInt(index);
        if (!number)
            return std::nullopt;
        episode = QString::number(*number);
    } else {
        const std::optional<std::int64_t> number = jsonread::toInt(index);
        episode = number ? QString::number(*number) : jsonread::textForm(*index);
    }
    const std::optional<std::int64_t> season = jsonread::toInt(jsonKey(raw, "ParentIndexNumber"));
    return QStringLiteral("S") + (season ? QString::number(*season) : QStringLiteral("?")) + QStringLiteral(":E")
        + episode;
}

PlayerTitleInfo titleInfo(const QueueEntry &entry, const std::optional<Json> &offlineMetadata)
{
    PlayerTitleInfo info;
    switch (entry.kind()) {
    case QueueEntry::Kind::item: {
        const AggregatedItem item(entry.id(), entry.serverId(), entry.sharedRaw());
        info.name = item.name();
        info.seriesName = plainText(entry.raw(), "SeriesName");
        info.episodeCode = episodeCode(entry.raw(), true);
        break;
    }
    case QueueEntry::Kind::itemMap:
        info.name = plainText(entry.raw(), "Name");
        info.seriesName = plainText(entry.raw(), "SeriesName");
        info.episodeCode = episodeCode(entry.raw(), false);
        break;
    case QueueEntry::Kind::offlineId:
        if (offlineMetadata && offlineMetadata->is_object()) {
            info.name = presentText(*offlineMetadata, "Name").value_or(lastPathPart(entry.id()));
            info.seriesName = plainText(*offlineMetadata, "SeriesName");
            info.episodeCode = episodeCode(*offlineMetadata, true);
        } else {
            info.name = lastPathPart(entry.id());
        }
        break;
    }
    return info;
}

QString currentTitle(const QueueEntry &entry, const std::optional<Json> &offlineMetadata)
{
    switch (entry.kind()) {
    case QueueEntry::Kind::item: {
        const AggregatedItem item(entry.id(), entry.serverId(), entry.sharedRaw());
        return firstNonEmpty({presentText(entry.raw(), "SeriesName"), item.name()}).value_or(QString());
    }
    case QueueEntry::Kind::itemMap:
        return firstNonEmpty({presentText(entry.raw(), "SeriesName"), presentText(entry.raw(), "Name")})
            .value_or(QString());
    case QueueEntry::Kind::offlineId:
        if (offlineMetadata && offlineMetadata->is_object()) {
            if (auto t = firstNonEmpty(
                    {presentText(*offlineMetadata, "SeriesName"), presentText(*offlineMetadata, "Name")}))
                return *t;
        }
        return lastPathPart(entry.id());
    }
    return {};
}

std::optional<QString> currentDescription(const QueueEntry &entry, const std::optional<Json> &offlineMetadata)
{
    if (entry.kind() == QueueEntry::Kind::offlineId) {
        if (!offlineMetadata || !offlineMetadata->is_object())
            return std::nullopt;
        return firstNonEmpty({presentText(*offlineMetadata, "Overview"), firstTagline(*offlineMetadata)});
    }
    return firstNonEmpty({presentText(entry.raw(), "Overview"), firstTagline(entry.raw())});
}

std::optional<PlayerLogoRef> logoRef(const QueueEntry &entry)
{
    if (entry.kind() == QueueEntry::Kind::offlineId)
        return std::nullopt;
    const Json &raw = entry.raw();
    QString id;
    QString tag;
    if (plainText(raw, "Type").trimmed() == QLatin1String("Episode")) {
        id = presentText(raw, "ParentLogoItemId").value_or(plainText(raw, "SeriesId"));
        tag = plainText(raw, "ParentLogoImageTag");
    } else {
        const Json *tags = jsonKey(raw, "ImageTags");
        std::optional<QString> logo;
        if (tags && tags->is_object())
            logo = presentText(*tags, "Logo");
        tag = logo ? *logo : plainText(raw, "LogoImageTag");
        id = !entry.id().isEmpty() ? entry.id() : plainText(raw, "Id");
    }
    id = id.trimmed();
    tag = tag.trimmed();
    if (id.isEmpty() || tag.isEmpty())
        return std::nullopt;
    return PlayerLogoRef{id, tag};
}

double logoHeight(std::optional<double> aspectRatio, double screenWidth)
{
    if (!aspectRatio || !(*aspectRatio > 0))
        return 64;
    return std::clamp(screenWidth * 0.34 / *aspectRatio, 40.0, 64.0);
}

std::optional<QString> sampleRateText(std::int64_t hz)
{
    const double khz = double(hz) / 1000.0;
    if (!(khz > 0))
        return std::nullopt;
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
    if (codec.isEmpty())
        return {};
    QStringList parts{codec};
    if (const std::optional<std::int64_t> hz = item.audioSampleRateHz(); hz && *hz > 0) {
        if (const std::optional<QString> rate = sampleRateText(*hz)) {
            const std::optional<std::int64_t> depth = item.audioBitDepth();
            parts << (depth && *depth >= 1 ? QString::number(*depth) + QLatin1Char('/') + *rate
                                           : *rate + QStringLiteral(" kHz"));
        }
    }
    if (item.isLosslessAudio())
        parts << QStringLiteral("Lossless");
    else if (const std::optional<std::int64_t> bitRate = item.audioBitRate(); bitRate && *bitRate > 0)
        parts << QString::number(std::llround(double(*bitRate) / 1000.0)) + QLatin1Char('k');
    return parts;
}

} // namespace playertext
} // namespace tarvo
