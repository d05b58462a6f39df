/*
 * Turns an item and its loaded children into the plain values shown by the download sheets, the
 * delete prompt and the administrator's menu. qualityOptions filters the presets by source width
 * and words each row through qualitySubtitle, which adds up sizes over the whole batch for a
 * season, series or collection. scopeOptions and scopeMessage read the same fetch result: when the
 * fetch ends without items the first gives no rows and the second gives the text. Only
 * scopeMessage is told of a failure, so its answer has to be looked at before the rows are used.
 * The functions keep no state between calls.
 */
#include "ui/screens/detail/detail_row_actions.h"

#include "data/downloads/download_helpers.h"
#include "l10n/app_localizations.h"

#include <algorithm>

namespace tarvo {

namespace {

// An item without a type becomes the empty string, which matches none of the type names compared
// below.
QString actionTypeOf(const AggregatedItem &item) { return item.type().value_or(QString()); }

// The order here becomes the order of the rows in the sheet, since offeredQualities walks the
// array and only leaves presets out.
const DownloadQuality kRowQualities[] = {DownloadQuality::original, DownloadQuality::high1080p,
                                         DownloadQuality::medium720p, DownloadQuality::low480p,
                                         DownloadQuality::mobile360p};

// The sum of the known sizes, and how many items had none.
QString rowBatchSizeLabel(const QList<AggregatedItem> &items,
                       const std::function<std::optional<std::int64_t>(const AggregatedItem &)> &size,
                       const std::function<QString(const QString &)> &wording, const AppLocalizations &l10n)
{
    std::int64_t sum = 0;
    int counted = 0;
    for (const AggregatedItem &item : items) {
        const std::optional<std::int64_t> bytes = size(item);
        // A missing size and a size of zero or less both count as unknown, so such an item shows
        // up in the suffix below instead of quietly lowering the total.
        if (bytes && *bytes > 0) {
            sum += *bytes;
            ++counted;
        }
    }
    // The empty string tells qualitySubtitle that nothing could be summed, and it then uses its
    // own fallback text.
    if (counted == 0)
        return {};
    QString out = wording(formatBytes(sum));
    // Three items, two of them with a known size, give the total of those two and a note for 3 - 2
    // = 1 unknown item.
    if (counted < items.size())
        out += QStringLiteral(" (%1)").arg(l10n.downloadEstimateUnknownCount(int(items.size() - counted)));
    return out;
}

QString firstSourceContainer(const AggregatedItem &item)
{
    // Only the first source is described, even when the item has several; front() on an empty list
    // would be undefined, hence the test before it.
    const MediaSourceList &sources = item.mediaSources();
    return sources.empty() ? QString() : sources.front().container;
}

} // namespace

namespace detail_downloads {

bool isBatchType(const QString &type)
{
    return type == u"Season" || type == u"Series" || type == u"BoxSet";
}

bool supportsTranscoding(const QString &type)
{
    return type == u"Movie" || type == u"Episode" || type == u"MusicVideo" || type == u"Video";
}

QList<DownloadQuality> offeredQualities(std::optional<std::int64_t> sourceWidth)
{
    QList<DownloadQuality> out;
    for (DownloadQuality q : kRowQualities) {
        const std::optional<int> least = downloadQualityMaxWidth(q);
        // A preset stays when it has no width limit, when the source width is unknown, or when the
        // source is at least as wide. For a limit of 1280 a source of 1280 keeps the preset and
        // one of 1279 loses it.
        if (!least || !sourceWidth || *sourceWidth >= *least)
            out.append(q);
    }
    return out;
}

std::optional<std::int64_t> largestSourceWidth(const QList<AggregatedItem> &items)
{
    std::optional<std::int64_t> out;
    for (const AggregatedItem &item : items) {
        // Items without a width are skipped, and value_or lets the first known width be compared
        // with itself. The result is empty only when no item has a width, and offeredQualities
        // then lets every preset through.
        if (const std::optional<std::int64_t> w = item.sourceVideoWidth())
            out = std::max(out.value_or(*w), *w);
    }
    return out;
}

QString qualitySubtitle(const AggregatedItem &item, DownloadQuality quality, const QList<AggregatedItem> &items,
                        bool isBatch, bool canTranscode, const AppLocalizations &l10n)
{
    const QString bullet = QStringLiteral(" \u2022 ");
    // An item that can't be transcoded gets the original-file wording for whichever preset is
    // asked, as no size estimate applies to it.
    if (quality == DownloadQuality::original || !canTranscode) {
        if (isBatch) {
            const QString total = rowBatchSizeLabel(
                items, [](const AggregatedItem &i) { return std::optional<std::int64_t>(sourceSizeBytes(i)); },
                [&l10n](const QString &size) { return l10n.downloadSizeTotal(size); }, l10n);
            return total.isEmpty() ? l10n.originalFilesNoReencoding() : total + bullet + l10n.originalFilesNoReencoding();
        }
        // Only known facts are collected, so the joined line has no empty segments. An item of
        // unknown size with container mkv, hevc video and aac audio reads MKV, a bullet, then
        // HEVC/AAC.
        QStringList parts;
        if (const std::int64_t size = sourceSizeBytes(item); size > 0)
            parts << formatBytes(size);
        if (const QString container = firstSourceContainer(item); !container.isEmpty())
            parts << container.toUpper();
        QStringList codecs;
        for (const std::optional<QString> &codec : {item.videoCodec(), item.audioCodec()}) {
            if (codec && !codec->isEmpty())
                codecs << codec->toUpper();
        }
        if (!codecs.isEmpty())
            parts << codecs.join(u'/');
        return parts.isEmpty() ? l10n.originalFileNoReencoding() : parts.join(bullet);
    }
    QString estimate;
    if (isBatch) {
        estimate = rowBatchSizeLabel(
            items, [quality](const AggregatedItem &i) { return estimateTranscodedSizeBytes(i, quality); },
            [&l10n](const QString &size) { return l10n.downloadEstimateTotal(size); }, l10n);
    } else if (const std::optional<std::int64_t> bytes = estimateTranscodedSizeBytes(item, quality)) {
        estimate = u'~' + formatBytes(*bytes);
    }
    // Still empty when the single item, or every item of the batch, has no usable estimate; the
    // preset's general size per hour then takes its place.
    if (estimate.isEmpty())
        estimate = downloadQualityEstimatedSizePerHour(quality);
    return estimate + bullet + downloadQualityEncodingInfo(quality);
}

QList<QualityOption> qualityOptions(const AggregatedItem &item, const QList<AggregatedItem> &items,
                                    const AppLocalizations &l10n)
{
    const QString type = actionTypeOf(item);
    const bool batch = isBatchType(type);
    // The batch types are not among those supportsTranscoding accepts, so they have to be let in
    // separately.
    const bool canTranscode = batch || supportsTranscoding(type);
    // The widest item decides for a batch: one 1920 wide episode among 1280 wide ones is enough to
    // offer the presets that need 1920.
    const std::optional<std::int64_t> width = batch ? largestSourceWidth(items) : item.sourceVideoWidth();
    QList<QualityOption> out;
    for (DownloadQuality q : offeredQualities(width))
        out.append({q, downloadQualityLabel(q), qualitySubtitle(item, q, items, batch, canTranscode, l10n)});
    return out;
}

QList<ScopeOption> scopeOptions(const AggregatedItem &owner, const std::optional<QList<AggregatedItem>> &loaded,
                                const AppLocalizations &l10n)
{
    const bool boxSet = actionTypeOf(owner) == u"BoxSet";
    ScopeOption all{boxSet ? l10n.downloadAllMovies() : l10n.downloadAllEpisodes(), {}, true, {}};
    ScopeOption unwatched{boxSet ? l10n.downloadUnwatchedMovies() : l10n.downloadUnwatchedEpisodes(), {}, true, {}};
    // While the fetch runs both rows are returned enabled but with empty item lists, so an enabled
    // row does not yet mean there is something to download.
    if (!loaded) {
        all.subtitle = unwatched.subtitle = l10n.downloadScopeLoading();
        return {all, unwatched};
    }
    if (loaded->isEmpty())
        return {};
    all.items = *loaded;
    for (const AggregatedItem &item : *loaded) {
        if (!item.isPlayed())
            unwatched.items.append(item);
    }
    // The counts follow the final lists: with ten episodes, all played, the first row says ten and
    // stays enabled while the unwatched row says zero and is disabled.
    for (ScopeOption *row : {&all, &unwatched}) {
        const int n = int(row->items.size());
        row->subtitle = boxSet ? l10n.itemCountLabel(n) : l10n.episodeCount(n);
        row->enabled = n > 0;
    }
    return {all, unwatched};
}

QString scopeMessage(const AggregatedItem &owner, const std::optional<QList<AggregatedItem>> &loaded, bool failed,
                     const AppLocalizations &l10n)
{
    // Failure is tested first, so it gives its message whatever loaded holds.
    if (failed)
        return l10n.downloadScopeLoadFailed();
    if (!loaded || !loaded->isEmpty())
        return {};
    return actionTypeOf(owner) == u"BoxSet" ? l10n.noItems() : l10n.noEpisodesLoaded();
}

QString deletionTarget(const AggregatedItem &item, const AppLocalizations &l10n)
{
    const QString type = actionTypeOf(item);
    if (type == u"Series")
        return l10n.deleteSeriesFiles(item.seriesName().value_or(item.name()));
    if (type == u"Season")
        return l10n.deleteSeasonFiles();
    return u'"' + item.name() + u'"';
}

} // namespace detail_downloads

namespace detail_admin {

QList<DetailAdminAction> menuActions(const AggregatedItem &item, bool isAdministrator, bool serverAdministration,
                                     bool tv)
{
    DetailAdminFacts facts;
    facts.canDelete = item.canDelete();
    facts.isAdministrator = isAdministrator;
    facts.serverAdministration = serverAdministration;
    facts.tv = tv;
    facts.itemType = actionTypeOf(item);
    const QList<DetailAdminAction> offered = detailAdminActions(facts);
    QList<DetailAdminAction> out;
    // This list fixes the menu's order; detailAdminActions is asked only for membership. An action
    // it offers that is not listed here does not reach the menu, so a new one has to be added in
    // both this list and label().
    for (DetailAdminAction a : {DetailAdminAction::identify, DetailAdminAction::editMetadata,
                                DetailAdminAction::changeArtwork, DetailAdminAction::remove}) {
        if (offered.contains(a))
            out.append(a);
    }
    return out;
}

QString label(DetailAdminAction action, const AppLocalizations &l10n)
{
    switch (action) {
    case DetailAdminAction::identify: return l10n.adminMetadataIdentify();
    case DetailAdminAction::editMetadata: return l10n.editMetadata();
    case DetailAdminAction::changeArtwork: return l10n.changeArtwork();
    case DetailAdminAction::remove: return l10n.delete_();
    }
    return {};
}

} // namespace detail_admin

} // namespace tarvo
