#pragma once

// The classic detail page as a list of sections: which sections a page of
// each item type shows, in which order, and how they join into one vertical
// focus chain (Up and Down between sections, the action row above the first).
// Also the key rules of the rows in that chain. Pure: the page's facts come in
// as ClassicPageFacts, filled from the view model by the page model.

#include "ui/screens/detail/detail_layout_metrics.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

class AppLocalizations;

enum class ClassicPageKind { movie, series, season, episode, photo, person, artist, album, boxSet, book };

// The page an item opens in: its "Type", then the readable-book test; every
// other type gets the movie page.
ClassicPageKind classicPageKind(const QString &type, bool readableBook);

enum class ClassicSectionKind {
    metadata,
    chapters,
    extras,
    cast,
    collection,
    similar,
    nextUp,
    seasons,
    nextEpisode,
    seasonEpisodes, // the episode page's row of the season's episodes
    episodeList,    // the season page's wide episode cards (not a stop)
    photoFacts,     // not a stop
    seerrTags,
    seerrStats,     // not a stop
    seerrRecommendations,
    seerrSimilar,
    seerrCollection,
    tracks,         // an album's or playlist's track list
    works,          // a row of poster cards (a person's works, a collection's children)
    episodeWorks,   // a row of episode cards (a person's guest appearances)
    albums,         // a row of square album cards
    overview,       // an artist's or book's overview (a stop only with a text)
    genres,         // a book's genre chips (not a stop)
    seerrCredits,   // a person's request-service credits (crew or appearances)
};

struct ClassicSection {
    QString id;                 // the section's focus id ("detailMovieCast")
    ClassicSectionKind kind = ClassicSectionKind::metadata;
    int gap = 32;
    bool stop = true;           // part of the vertical focus chain
    QString key;                // collection id or extras category
    QString title;              // collection name; empty: the kind's own title
    bool operator==(const ClassicSection &) const = default;
};

struct ClassicCollectionFacts {
    QString id;
    QString name;
    int itemCount = 0;
};

// What the section list of a page depends on.
struct ClassicPageFacts {
    ClassicPageKind kind = ClassicPageKind::movie;
    DetailSectionVisibility visibility;
    int directorCount = 0;
    int writerCount = 0;
    int studioCount = 0;
    int chapterCount = 0;
    QStringList extraCategories; // categories holding extras, any order
    int actorCount = 0;
    QList<ClassicCollectionFacts> parentCollections;
    int similarCount = 0;
    bool hasNextUp = false;      // series: the next-up episode; episode: the one after it
    int seasonCount = 0;
    int episodeCount = 0;
    int photoFactCount = 0;
    // Request-service pieces (each already has content).
    bool seerrTags = false;
    bool seerrStats = false;
    int seerrRecommendationCount = 0;
    int seerrSimilarCount = 0;
    bool seerrCollection = false;
    // Albums and playlists.
    int trackCount = 0;
    // People.
    int movieCount = 0;
    int seriesCount = 0;
    int guestAppearanceCount = 0;
    int musicVideoCount = 0;
    int seerrCrewCount = 0;       // request-service credits, merged as shown
    int seerrAppearanceCount = 0;
    // Artists and books.
    bool hasOverview = false;
    int albumCount = 0;
    int genreCount = 0;
    // Collections: their children by type (movies, series, the others).
    int otherCount = 0;
};

// The extras categories in the order their rows appear.
const QStringList &extraCategoryOrder();
// The category of an extra's "ExtraType"; "extras" for none or an unknown one.
QString extraCategoryOf(const std::optional<QString> &extraType);
// A category's heading or tab label; "extras" for an unknown one.
QString extraCategoryLabel(const QString &category, const AppLocalizations &l10n);

bool classicHasMetadata(const ClassicPageFacts &facts);
// The sections of the page below its action row, in order; sections with
// nothing to show are left out.
QList<ClassicSection> classicSections(const ClassicPageFacts &facts);

// Where Up and Down lead from a section: the neighbouring stops, the action
// row (upId empty, upIsPrimary) above the first, nothing below the last.
struct SectionLinks {
    QString up;          // empty: the action row when upIsPrimary, else nowhere
    bool upIsPrimary = false;
    QString down;        // empty: none
    bool isLast = false;
    bool linked = false; // false: not a stop (the unlinked value)
    bool operator==(const SectionLinks &) const = default;
};
SectionLinks sectionLinks(const QList<ClassicSection> &sections, int index);
// The first stop of the chain, empty when there is none.
QString firstStop(const QList<ClassicSection> &sections);

// What a key on a card of a chained row does.
enum class RowKeyAction {
    ignored,      // the default traversal acts
    handled,      // consumed, focus stays
    focusSidebar, // the navigation bar on the left takes focus
    focusUp,      // the section above (the action row scrolls the page to its top)
    focusDown,    // the section below
};
struct RowKeyInput {
    int key = 0;
    bool repeat = false; // key-repeat rather than key-down
    int index = 0;       // the focused card
    int count = 0;       // cards in the row
    bool tv = true;
};
// The classic row key handler: only on TV; a row without neighbours and cards
// keeps the default keys. Left on the first card (key-down) goes to the
// sidebar, Right on the last stays, Down and Up follow the links.
RowKeyAction classicRowKey(const RowKeyInput &input, const SectionLinks &links);
// The next-up card's keys, on every platform: Right never leaves the card.
RowKeyAction nextUpCardKey(int key, bool repeat, const SectionLinks &links);

// Where a focused section is placed in the viewport: 0.42 coming from the
// action row to a section below the header, else 0.2.
double sectionFocusAlignment(bool focusInActionRow, bool targetInHeader);

} // namespace tarvo
