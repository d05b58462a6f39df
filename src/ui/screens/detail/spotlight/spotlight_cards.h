#pragma once

// The spotlight layout's summary cards as data: which cards an item gets
// and in which order, what each card's face says (title, summary line,
// picture, icon) and the sections of the view it opens, each with the rows
// its body lists. Pure: everything comes in as SpotlightFacts, filled from
// the page's view model by spotlightFactsOf (spotlight_facts.h), and the
// catalogue is built again from scratch whenever those facts change.

#include "data/catalogue/studio_logos.h"
#include "data/models/aggregated_item.h"
#include "data/requests/seerr_title_records.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/detail_seerr_pieces.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo {

class AppLocalizations;
class ImageApi;

namespace SpotlightBodies {
Q_NAMESPACE
QML_NAMED_ELEMENT(SpotlightBody)
// What a section's body lays out.
enum class Kind {
    mediaGrid,        // library items (`items`)
    seerrGrid,        // request-service titles (`titles`)
    peopleGrid,       // `people`
    studiosGrid,      // `studios`
    chaptersGrid,     // the chapters of the one entry of `items`, the page's item
    trackList,        // `items` as a track list (`trackList`)
    seerrTags,        // the genre, network and keyword chips (`tagChips`)
    seerrItemChips,   // one chip that opens the tags (`tagChips` behind it)
    seerrStats,       // the facts card (`facts`, `status`)
    seerrCollection,  // the banner of the film's collection
};
Q_ENUM_NS(Kind)
// What activating an entry of the body does.
enum class Action {
    none,
    openItem,
    playItem,          // extras play at once
    openSeerrTitle,
    openPerson,
    openStudio,
    playChapter,
    playTrack,         // the entry's index in the list
    playPlaylistItem,  // the entry's index in the collection's play order
    browseSeerr,       // a chip's route
    openSeerrTags,
    openSeerrCollection,
};
Q_ENUM_NS(Action)
} // namespace SpotlightBodies
using SpotlightBodyKind = SpotlightBodies::Kind;
using SpotlightAction = SpotlightBodies::Action;

// A request-service title in a grid.
struct SpotlightSeerrRow {
    QString id; // the movie-database id in digits
    QString title;
    QString mediaType;
    QString posterPath;
    QString backdropPath;
    QString character;
    QString job;
    std::optional<qint64> status; // "mediaInfo"."status"

    static SpotlightSeerrRow of(const SeerrDiscoverItem &entry);
    static SpotlightSeerrRow of(const SeerrTitleEntry &entry);
    bool operator==(const SpotlightSeerrRow &) const = default;
};

// A person of a people grid, with every role of a merged crew entry.
struct SpotlightPersonRow {
    ItemPerson person;
    QStringList roles; // empty: the person's own role only
    bool operator==(const SpotlightPersonRow &) const = default;
};

struct SpotlightStudioRow {
    QString name;
    std::optional<QString> logoUrl;
    bool operator==(const SpotlightStudioRow &) const = default;
};

// How a track list shows its entries.
struct SpotlightTrackList {
    bool hideArtist = false;       // books
    bool discHeaders = false;      // albums with several discs
    bool numberByPosition = false; // with a small picture; else the tracks' own numbers
    bool showAlbum = false;
    bool reorderable = false;      // drag, remove, move up and down
    bool operator==(const SpotlightTrackList &) const = default;
};

// One section of a card's view.
struct SpotlightSection {
    QString id;                     // empty: remembered by its title, else its place
    QString title;                  // empty: no header
    std::optional<int> count;       // the pill after the title
    bool collapsible = false;
    bool initiallyExpanded = true;
    bool focusable = true;          // the view's first focus goes to the first such section
    SpotlightBodyKind body = SpotlightBodyKind::mediaGrid;
    SpotlightAction action = SpotlightAction::openItem;

    // mediaGrid, trackList
    QList<AggregatedItem> items;
    double aspectRatio = 2.0 / 3.0;
    bool landscapeCells = false;
    std::map<qint64, qint64> seasonStatus; // season number -> request status
    SpotlightTrackList trackList;
    // seerrGrid
    QList<SpotlightSeerrRow> titles;
    bool showCredit = false;
    // peopleGrid, studiosGrid
    QList<SpotlightPersonRow> people;
    QList<SpotlightStudioRow> studios;
    // seerrTags, seerrItemChips, seerrStats, seerrCollection
    QList<SeerrTagChip> tagChips;
    QList<SeerrFact> facts;
    QString status;
    QString collectionId;
    QString collectionName;
    std::optional<QString> collectionImageUrl;

    bool operator==(const SpotlightSection &) const = default;
};

// One summary card and the view it opens.
struct SpotlightCardSpec {
    QString id; // "seasons", "people", ...
    QString title;
    std::optional<QString> modalTitle; // none: the view shows `title`
    QString summary;                   // counts joined by " · "; may be empty
    std::optional<QString> imageUrl;   // none: the card's own background
    QString icon;                      // a Material icon name
    QList<SpotlightSection> sections;

    bool operator==(const SpotlightCardSpec &) const = default;
};

// What the catalogue reads: the page's item and the lists its view model
// has loaded (empty while loading), the visible sections and the choices
// the layout made.
struct SpotlightFacts {
    std::optional<AggregatedItem> item; // none: no cards
    const ImageApi *images = nullptr;   // the server's picture addresses; required with an item
    QString imageRoot;                  // the movie database's image service
    DetailSectionVisibility visibility;
    bool seerrOnly = false;     // the title exists only on the request service
    bool seerrAvailable = false; // the companion plugin offers the request service
    bool showMissingCollectionItems = true;
    bool canManagePlaylist = false;
    SimilarSource similarSource = SimilarSource::jellyfin;

    QList<AggregatedItem> similar;
    QList<AggregatedItem> seasons;
    QList<AggregatedItem> seasonEpisodes; // the shown season's
    QList<AggregatedItem> seriesEpisodes; // every episode of the series
    bool seriesEpisodesLoaded = false;
    std::optional<AggregatedItem> nextUp;
    QList<AggregatedItem> extras;
    QList<ParentCollection> parentCollections;
    QList<AggregatedItem> tracks;
    QList<AggregatedItem> albums;
    QList<AggregatedItem> filmography;
    QList<AggregatedItem> collectionItems;
    QList<AggregatedItem> missingCollectionItems;
    QList<AggregatedItem> playlistOrderItems;
    QList<SpotlightPersonRow> actors; // spotlightPersonRows of the view model's actors
    ItemPersonList directors;
    ItemPersonList writers;
    QList<StudioCompany> studioCompanies; // the studios' logos
    std::vector<SeerrDiscoverItem> seerrAppearances;
    std::vector<SeerrDiscoverItem> seerrCrew;
    std::optional<SeerrTitleState> seerr;
    std::map<qint64, qint64> seerrSeasonStatus;

    std::optional<QString> fallbackImageUrl; // a card without a picture of its own
    std::optional<QString> personBackdropKey; // the picture a person's hero shows
    QMap<QString, QString> cardBackdrops;     // the person cards' pictures, when chosen already
    quint32 backdropSeed = 0;                 // the person cards' choice otherwise
};

// People as grid rows with their own roles.
QList<SpotlightPersonRow> spotlightPersonRows(const ItemPersonList &people);

// Every card of the item that has content and something to focus, in
// catalogue order.
QList<SpotlightCardSpec> spotlightCards(const SpotlightFacts &facts, const AppLocalizations &l10n);
// The card of that id built from the present facts; none when the item's
// catalogue has no such card, or it has no content or nothing to focus now.
std::optional<SpotlightCardSpec> spotlightCardFor(const SpotlightFacts &facts, const QString &id,
                                                  const AppLocalizations &l10n);

// A duration as "45m", "2h" or "1h 5m".
QString spotlightRuntimeLabel(std::chrono::milliseconds duration);
// The entry a playlist moves when one is dragged from `from` and dropped
// before the position `drop`: the drop position counts the dragged entry.
int spotlightPlaylistMoveTarget(int from, int drop);

} // namespace tarvo
