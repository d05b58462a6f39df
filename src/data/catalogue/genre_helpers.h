#pragma once

#include "server_core/json_readers.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvo {

class ImageApi;

// The item kinds a genre view can browse, in their fixed order.
const QStringList &browsableGenreItemKinds();

// Trimmed known kinds without repeats in the fixed order; all four when none remain.
QStringList normalizeBrowsableGenreItemTypes(const std::optional<QStringList> &types);
bool genreReportsCounts(const Json &genre);
// The sum of the per-kind counts the genre reports for the kinds, else its "ChildCount".
std::int64_t browsableGenreCount(const Json &genre, const QStringList &kinds);
// False only when the genre reports counts and none of them is for the kinds.
bool mayHaveBrowsableItems(const Json &genre, const QStringList &kinds);
// A copy of the genre with the count and the artwork references of its
// representative item (and of the artwork item, when given).
Json mergeGenreWithRepresentativeItem(const Json *artworkItem, const Json &genre, std::int64_t count,
                                      const Json &representative);
// The item count of a list answer ("TotalRecordCount", at least the items it holds).
std::int64_t genrePageCount(const Json &answer);

struct GenreArtwork {
    std::optional<QString> imageUrl;
    std::optional<QString> backdropUrl;
    std::optional<QString> itemId;
    bool operator==(const GenreArtwork &) const = default;
};

// Card image and backdrop for a genre card from a few of its items, preferring
// items not yet used by earlier cards.
GenreArtwork resolveGenreFallbackArtwork(const QSet<QString> &usedItemIds, const ImageApi &images,
                                         const std::vector<Json> &items, int cardImageWidth);

} // namespace tarvo
