#pragma once

// The rules behind the detail row's secondary actions that need no page:
// the download options (which qualities a source is offered in and what each
// would cost, what a season, series or collection would download), what a
// deletion names, the administrator's menu, and the fixed English labels of
// those menus.

#include "data/models/aggregated_item.h"
#include "data/models/download_quality.h"
#include "ui/components/buttons/detail_buttons.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

class AppLocalizations;

namespace detail_row_labels {
// Fixed English texts of the row's menus.
inline const char *const kAdvancedPlaybackTitle = "Advanced Playback";
inline const char *const kTranscodeHigh = "Transcode Stream: High Quality (1080p)";
inline const char *const kTranscodeMedium = "Transcode Stream: Medium Quality (720p)";
inline const char *const kTranscodeLow = "Transcode Stream: Low Quality (480p)";
} // namespace detail_row_labels

namespace detail_downloads {

// Season, Series and BoxSet download as a batch chosen in the scope picker.
bool isBatchType(const QString &type);
// Movie, Episode, MusicVideo and Video may be transcoded for download.
bool supportsTranscoding(const QString &type);
// The presets offered for a source width (none: unknown), in their order.
QList<DownloadQuality> offeredQualities(std::optional<std::int64_t> sourceWidth);
// The largest known source width among the items.
std::optional<std::int64_t> largestSourceWidth(const QList<AggregatedItem> &items);
// The line under a preset in the quality sheet.
QString qualitySubtitle(const AggregatedItem &item, DownloadQuality quality, const QList<AggregatedItem> &items,
                        bool isBatch, bool canTranscode, const AppLocalizations &l10n);

// One row of the quality sheet.
struct QualityOption {
    DownloadQuality quality = DownloadQuality::original;
    QString label;
    QString subtitle;
    bool operator==(const QualityOption &) const = default;
};
// The sheet's rows for the item (a batch: over its items).
QList<QualityOption> qualityOptions(const AggregatedItem &item, const QList<AggregatedItem> &items,
                                    const AppLocalizations &l10n);

// The two rows of the scope picker: everything, or only the unwatched.
struct ScopeOption {
    QString label;
    QString subtitle;
    bool enabled = true;
    QList<AggregatedItem> items;
};
// loaded: none while the fetch runs; failed: the fetch failed. Empty when
// the sheet shows a message instead of rows (see scopeMessage).
QList<ScopeOption> scopeOptions(const AggregatedItem &owner, const std::optional<QList<AggregatedItem>> &loaded,
                                const AppLocalizations &l10n);
// The sheet's message in place of the rows once the fetch ended without
// items (or failed); empty otherwise.
QString scopeMessage(const AggregatedItem &owner, const std::optional<QList<AggregatedItem>> &loaded, bool failed,
                     const AppLocalizations &l10n);

// What the delete prompt names: the series' or season's episodes, or the
// item between quotes.
QString deletionTarget(const AggregatedItem &item, const AppLocalizations &l10n);

} // namespace detail_downloads

namespace detail_admin {

// The administrator's menu in its fixed order, for what the server, the user
// and the item allow.
QList<DetailAdminAction> menuActions(const AggregatedItem &item, bool isAdministrator, bool serverAdministration,
                                     bool tv);
QString label(DetailAdminAction action, const AppLocalizations &l10n);

} // namespace detail_admin

} // namespace tarvo
