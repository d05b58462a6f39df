#pragma once

// The home view model's rows turned into what the row list lays out: each
// row's kind, extent and card sizes, and each card's texts and artwork.

#include "ui/screens/home/home_row_artwork.h"
#include "ui/screens/home/home_row_geometry.h"
#include "ui/screens/home/home_row_list_model.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {
class AppLocalizations;
}

namespace tarvo::home {

struct EntryContext {
    Settings settings;
    bool seriesThumbnails = false;
    bool mergeContinueWatchingNextUp = false;
    // The image interface and pixel ratio for an item's server.
    std::function<ArtworkContext(const QString &serverId)> artwork;
    RowImageUrlCache *cache = nullptr;
    const AppLocalizations *l10n = nullptr;
};

// "S2:E5" when both numbers are integers, else empty.
QString seasonEpisodeLabel(const AggregatedItem &item);
bool supportsPreview(const AggregatedItem &item);
QString previewKeyFor(const AggregatedItem &item, std::optional<int> rowIndex = std::nullopt);
QString libraryIconFor(const AggregatedItem &item);
// Where a request-service card leads: a shortcut tile to its screen, a
// filter tile (genre, studio, network) to the browse screen with its filter,
// a title to its page.
QString seerrItemRoute(const AggregatedItem &item);

struct CardTexts {
    QString title;
    QString subtitle;
    // An expanded modern episode card's two-line metadata block, in place
    // of the subtitle: its label and name, and its metadata line.
    QStringList block;
};
// The card's title and its subtitle at rest (`expanded` for an expanded
// modern card).
CardTexts cardTexts(const AggregatedItem &item, const HomeRow &row, bool modern, bool expanded);

// The section under an expanded modern card: the server's ratings, the
// overview (none in audio rows) and the key of its additional ratings.
void describeExtendedSection(HomeCard &card, const AggregatedItem &item, bool audioRow, double sectionWidth);

HomeRowEntry buildRowEntry(const HomeRow &row, int rowIndex, const EntryContext &c);
std::vector<HomeRowEntry> buildRowEntries(const std::vector<std::shared_ptr<const HomeRow>> &rows,
                                          const EntryContext &c);

} // namespace tarvo::home
