#pragma once

// Orders and people of a detail page's lists: the release order of a
// collection's children, the play order of a box set's leaf items, how
// missing collection members are merged into owned ones, and who directed,
// wrote and acted in an item or a whole box set.

#include "data/models/aggregated_item.h"
#include "data/requests/seerr_title_records.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

enum class CollectionSortOption { alphabetical, releaseAscending, releaseDescending, custom };

// One playable leaf of a box set, for ordering by id before any page loads.
struct PlaylistItemIndexEntry {
    QString id;
    QString name;
    std::optional<QDateTime> premiereDate;
    std::optional<std::int64_t> productionYear;

    static PlaylistItemIndexEntry fromItem(const AggregatedItem &item);
    // The premiere date, else 1 January 00:00 local time of the production year.
    std::optional<QDateTime> releaseDate() const;
    // Undated entries last; equal dates by lower-cased name.
    static int compareReleaseAscending(const PlaylistItemIndexEntry &a, const PlaylistItemIndexEntry &b);
};

// Sorts the entries in place for a non-custom option and gives their ids.
QStringList sortPlaylistIndex(std::vector<PlaylistItemIndexEntry> &entries, CollectionSortOption option);

// A collection's children by premiere date, then production year, then name.
QList<AggregatedItem> sortCollectionByReleaseOrder(const QList<AggregatedItem> &items);
// The premiere date, else 1 January of the production year, else none.
std::optional<QDateTime> releaseDateOf(const AggregatedItem &item);
// Owned items with each missing one inserted before the first later-dated entry.
QList<AggregatedItem> mergeMissingByReleaseOrder(const QList<AggregatedItem> &owned, const QList<AggregatedItem> &missing);

// A collection member the server lacks, from a request-service collection part.
AggregatedItem missingCollectionItem(const SeerrDiscoverItem &part);
// The parts that are neither owned nor (with blockNsfw) adult titles.
QList<AggregatedItem> seerrMissingCollectionItems(bool blockNsfw, const QSet<QString> &ownedTmdbIds,
                                                  const std::vector<SeerrDiscoverItem> &parts);

struct PeopleByRole {
    ItemPersonList directors;
    ItemPersonList writers;
    ItemPersonList actors;
};
// The item's "People": someone who directed or wrote is not listed again
// among the actors (people without a name match each other); an actor with
// two roles stays twice.
PeopleByRole splitPeople(const Json &rawItem);
// The people of a box set's children, each name once (the first occurrence).
PeopleByRole gatherBoxSetPeople(const QList<AggregatedItem> &children);

} // namespace tarvo
