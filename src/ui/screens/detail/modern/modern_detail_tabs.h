#pragma once

// The tab area of the modern detail layout: which tabs a page gets for its
// item type, in which order, and which tab stays selected as the list of
// tabs changes while the page's data arrives. Pure: the page's lists come in
// as a snapshot of counts (ModernTabFacts), filled from the view model by
// the page model.

#include "ui/screens/detail/detail_layout_metrics.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

class AppLocalizations;

enum class ModernTabKind {
    cast,
    crew,
    studios,
    chapters,
    details,
    similar,
    collections,
    seerr,
    extra,
    seasons,
    episodes,
    tracks,
    albums,
    movies,
    series,
    other,
    playlist,
    appearances,
    seerrAppearances,
    seerrCrewContributions,
};

struct ModernTab {
    QString id; // "cast", "extra_trailers", ...
    ModernTabKind kind = ModernTabKind::cast;
    QString label;
    QString extraCategory; // extras tabs: the category id
    bool operator==(const ModernTab &) const = default;
};

// What the tab list of a page depends on.
struct ModernTabFacts {
    QString type; // the item's "Type"
    bool seerrOnly = false; // known only to the request service
    DetailSectionVisibility visibility;
    QString seerrLabel = QStringLiteral("Seerr");
    int actorCount = 0;
    int directorCount = 0;
    int writerCount = 0;
    int studioCount = 0;
    int chapterCount = 0;
    QStringList featureCategories; // the category of each extra, in the extras' order
    int parentCollectionCount = 0;
    int similarCount = 0;
    bool seerrPieces = false; // the title's request-service state has a piece to show
    int trackCount = 0;
    int albumCount = 0;
    // People.
    int movieCount = 0;
    int seriesCount = 0;
    int filmographyCount = 0;
    int seerrAppearanceCount = 0; // none loaded: 0
    int seerrCrewCount = 0;
    // Collections: the children by type, and the missing titles the request
    // service knows, merged into the movies and series when shown.
    int collectionMovieCount = 0;
    int collectionSeriesCount = 0;
    int collectionOtherCount = 0;
    int missingMovieCount = 0;
    int missingSeriesCount = 0;
    bool showMissingCollectionItems = true;
    int playlistEntryCount = 0;
    bool buildingPlaylistIndex = false;
};

QList<ModernTab> modernTabsFor(const ModernTabFacts &facts, const AppLocalizations &l10n);

// The selection of the tab area, kept for the life of the page's content:
// the open tab's index (-1: none open, the area collapsed) and id, the item
// it was last reset for, and whether the user picked a tab since.
class ModernTabSelection {
public:
    // Where the page scrolls after a selection.
    enum class Scroll { none, toTop, toBody };

    int index() const { return m_index; }
    const std::optional<QString> &selectedId() const { return m_id; }
    bool userPicked() const { return m_userPicked; }

    // Run on every build before the tab bar is made: a new item starts with
    // no tab open (its first tab for playlists, albums, seasons and in
    // expanded-tabs mode); a picked tab is followed by its id as the list
    // changes, and one no longer offered falls back.
    void reconcile(const QString &itemId, const QString &type, const QList<ModernTab> &tabs, bool expandedTabs);
    // The user selects tab `index`: the open one again closes the area
    // (not in expanded-tabs mode); another opens, scrolling to the body when
    // the area was closed.
    Scroll select(int index, const QList<ModernTab> &tabs, bool expandedTabs);
    // Moving down from the tab bar counts as the user's choice.
    void markPicked() { m_userPicked = true; }

private:
    int m_index = 0;
    std::optional<QString> m_id;
    std::optional<QString> m_itemId;
    bool m_userPicked = false;
};

// What the page's scrolling tells its screen of the navigation bar: hidden
// once the page is scrolled more than 50 px down, shown again at 50 or
// less, each only when it changes; on TV scrolling tells nothing.
class ModernNavbarScrollReport {
public:
    std::optional<bool> scrolled(double offset, bool tv);
    bool shown() const { return m_shown; }

private:
    bool m_shown = true;
};

// The hero column's width in the landscape frame.
double modernHeroWidthFor(double screenWidth, bool upNextCard, bool boxSet);
// The body's scroll offset when a tab opens from a closed area.
double modernTabBodyScroll(double desktopScale);

} // namespace tarvo
