/*
 * Turns the facts known about an item into the ordered tab list of its detail page, and keeps the
 * selected tab valid while that list changes. modernTabsFor picks the kinds for the item's type
 * and lets a short-lived builder drop those without content or switched off by their section
 * setting. ModernTabSelection::reconcile then matches the selection to the list by tab id, while
 * select applies a user's choice and answers how the page should scroll. The rest computes the
 * hero's width, the scroll target of a tab body and when a scroll offset changes the navigation
 * bar's state.
 */
#include "ui/screens/detail/modern/modern_detail_tabs.h"

#include "l10n/app_localizations.h"
#include "ui/screens/detail/detail_sections.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace tarvo {

using pref::DetailSection;

namespace {

// Collects tabs in call order, so the order of the calls is the order on the bar. It keeps
// references to the facts and the localizations, so both must outlive it.
class TabListBuilder {
public:
    TabListBuilder(const ModernTabFacts &facts, const AppLocalizations &l10n) : m_facts(facts), m_l10n(l10n) {}

    QList<ModernTab> tabs;

    bool shows(DetailSection section) const { return m_facts.visibility.shows(section); }
    void add(ModernTabKind kind, const QString &id, const QString &label, const QString &category = {})
    {
        tabs.append({id, kind, label, category});
    }

    // A tab shown while its section setting (where it has one) allows it
    // and the item has something for it.
    void counted(ModernTabKind kind)
    {
        using F = const ModernTabFacts &;
        // One rule per kind: no section means no setting can hide the tab, and a count of 0 drops
        // it. The label is a member function pointer, so the text is looked up only for a tab that
        // is really added.
        struct Counted {
            ModernTabKind kind;
            const char *id;
            std::optional<DetailSection> section;
            QString (AppLocalizations::*label)() const;
            int (*count)(F);
        };
        // Rows whose count is a constant 1 do not depend on the item's content: seasons and
        // episodes appear whenever they are asked for, details whenever its section is shown. The
        // table's order has no effect on the bar, which follows the caller's list.
        static const Counted table[] = {
            {ModernTabKind::seasons, "seasons", std::nullopt, &AppLocalizations::seasonsLabel, [](F) { return 1; }},
            {ModernTabKind::episodes, "episodes", std::nullopt, &AppLocalizations::episodesLabel, [](F) { return 1; }},
            {ModernTabKind::tracks, "tracks", std::nullopt, &AppLocalizations::trackList,
             [](F f) { return f.trackCount; }},
            {ModernTabKind::albums, "albums", std::nullopt, &AppLocalizations::albums,
             [](F f) { return f.albumCount; }},
            {ModernTabKind::cast, "cast", DetailSection::cast, &AppLocalizations::castMembers,
             [](F f) { return f.actorCount; }},
            {ModernTabKind::crew, "crew", DetailSection::crew, &AppLocalizations::crewSection,
             [](F f) { return f.directorCount + f.writerCount; }},
            {ModernTabKind::studios, "studios", DetailSection::studios, &AppLocalizations::studios,
             [](F f) { return f.studioCount; }},
            {ModernTabKind::chapters, "chapters", DetailSection::chapters, &AppLocalizations::chapters,
             [](F f) { return f.chapterCount; }},
            {ModernTabKind::details, "details", DetailSection::mediaInfo, &AppLocalizations::details,
             [](F) { return 1; }},
            {ModernTabKind::similar, "similar", DetailSection::moreLikeThis, &AppLocalizations::similar,
             [](F f) { return f.similarCount; }},
            {ModernTabKind::collections, "collections", DetailSection::collections, &AppLocalizations::collections,
             [](F f) { return f.parentCollectionCount; }},
        };
        // A kind without a row here adds nothing, which is why addAll sends extras and the request
        // service to their own methods.
        for (const Counted &tab : table) {
            if (tab.kind == kind && (!tab.section || shows(*tab.section)) && tab.count(m_facts) > 0)
                add(kind, QString::fromLatin1(tab.id), (m_l10n.*tab.label)());
        }
    }
    void seerr()
    {
        if (m_facts.seerrPieces) {
            // A label of only spaces counts as empty, so the tab never stands without a name.
            const QString label = m_facts.seerrLabel.trimmed();
            add(ModernTabKind::seerr, QStringLiteral("seerr"), label.isEmpty() ? QStringLiteral("Seerr") : label);
        }
    }
    // Generic extras first and trailers last, whatever the extras' order.
    void extras()
    {
        if (!shows(DetailSection::extras))
            return;
        // Walks the fixed category order and not the item's own, so a category missing from that
        // order gets no tab. The category goes into the id, which keeps several extras tabs apart
        // when the selection is looked up by id.
        for (const QString &category : extraCategoryOrder()) {
            if (m_facts.featureCategories.contains(category))
                add(ModernTabKind::extra, QStringLiteral("extra_") + category, extraCategoryLabel(category, m_l10n),
                    category);
        }
    }
    // The tabs of these kinds, in this order.
    void addAll(std::initializer_list<ModernTabKind> kinds)
    {
        for (const ModernTabKind kind : kinds) {
            if (kind == ModernTabKind::extra)
                extras();
            else if (kind == ModernTabKind::seerr)
                seerr();
            else
                counted(kind);
        }
    }

    void person()
    {
        // A hidden section counts as zero, so it also leaves room for the fallback tab below.
        const int seerrAppearances = shows(DetailSection::seerrPersonAppearances) ? m_facts.seerrAppearanceCount : 0;
        const int seerrCrew = shows(DetailSection::seerrPersonCrew) ? m_facts.seerrCrewCount : 0;
        if (m_facts.movieCount > 0)
            add(ModernTabKind::movies, QStringLiteral("movies"), m_l10n.movies());
        if (m_facts.seriesCount > 0)
            add(ModernTabKind::series, QStringLiteral("series"), m_l10n.series());
        if (seerrAppearances > 0)
            add(ModernTabKind::seerrAppearances, QStringLiteral("seerrAppearances"), m_l10n.appearancesSeerr());
        if (seerrCrew > 0)
            add(ModernTabKind::seerrCrewContributions, QStringLiteral("seerrCrewContributions"),
                m_l10n.crewContributionsSeerr());
        // The general appearances tab is a fallback: it needs a filmography and no tab added
        // before it, so this check must stay last.
        if (tabs.isEmpty() && m_facts.filmographyCount > 0)
            add(ModernTabKind::appearances, QStringLiteral("appearances"), m_l10n.appearances());
    }

    void boxSet()
    {
        const bool missing = m_facts.showMissingCollectionItems;
        // Missing titles count only while the setting shows them: with 0 movies owned and 2
        // missing, the tab appears with the setting on and not with it off.
        if (m_facts.collectionMovieCount + (missing ? m_facts.missingMovieCount : 0) > 0)
            add(ModernTabKind::movies, QStringLiteral("movies"), m_l10n.movies());
        if (m_facts.collectionSeriesCount + (missing ? m_facts.missingSeriesCount : 0) > 0)
            add(ModernTabKind::series, QStringLiteral("series"), m_l10n.series());
        if (m_facts.collectionOtherCount > 0)
            add(ModernTabKind::other, QStringLiteral("other"), m_l10n.other());
        addAll({ModernTabKind::cast, ModernTabKind::crew, ModernTabKind::studios});
        // The tab also stands while the play list index is still being built, before there is a
        // first entry.
        if (shows(DetailSection::playlistOrder) && (m_facts.playlistEntryCount > 0 || m_facts.buildingPlaylistIndex))
            add(ModernTabKind::playlist, QStringLiteral("playlist"), m_l10n.playlist());
    }

private:
    const ModernTabFacts &m_facts;
    const AppLocalizations &m_l10n;
};

// A season opens its first tab even when tabs are not expanded.
bool opensFirstTab(const QString &type, bool expandedTabs)
{
    return expandedTabs || type == u"Season";
}

// Types whose first tab stays selected whatever the user picks. An audiobook has a tracks tab too
// but follows the normal selection rules.
bool isTrackList(const QString &type)
{
    return type == u"Playlist" || type == u"MusicAlbum";
}

int indexOfId(const QList<ModernTab> &tabs, const QString &id)
{
    const auto it = std::find_if(tabs.cbegin(), tabs.cend(), [&id](const ModernTab &tab) { return tab.id == id; });
    return it == tabs.cend() ? -1 : int(it - tabs.cbegin());
}

} // namespace

QList<ModernTab> modernTabsFor(const ModernTabFacts &facts, const AppLocalizations &l10n)
{
    using K = ModernTabKind;
    TabListBuilder b(facts, l10n);
    const QString &type = facts.type;
    // Tested before the type, so such an item gets only these two tabs whatever its type is.
    if (facts.seerrOnly) {
        b.addAll({K::cast, K::seerr});
    } else if (type == u"Series") {
        b.addAll({K::seasons, K::episodes, K::cast, K::crew, K::studios, K::chapters, K::extra, K::collections,
                  K::similar, K::seerr});
    } else if (type == u"Season") {
        b.addAll({K::episodes, K::cast, K::crew, K::studios, K::chapters, K::extra});
    } else if (type == u"Episode") {
        if (b.shows(DetailSection::moreEpisodes))
            b.addAll({K::episodes});
        b.addAll({K::cast, K::crew, K::studios, K::chapters, K::details, K::extra, K::similar});
    } else if (type == u"MusicAlbum" || type == u"Playlist" || type == u"AudioBook") {
        b.addAll({K::tracks, K::details, K::similar});
    } else if (type == u"MusicArtist") {
        b.addAll({K::albums, K::similar});
    } else if (type == u"Person") {
        b.person();
    } else if (type == u"BoxSet") {
        b.boxSet();
    } else {
        // Any type not named above ends here.
        b.addAll({K::cast, K::crew, K::studios, K::chapters, K::details, K::extra, K::collections, K::similar,
                  K::seerr});
    }
    return b.tabs;
}

void ModernTabSelection::reconcile(const QString &itemId, const QString &type, const QList<ModernTab> &tabs,
                                   bool expandedTabs)
{
    const bool trackList = isTrackList(type);
    // The index to fall back to when there is no usable selection: 0 opens the first tab, -1
    // leaves none open.
    const int reset = opensFirstTab(type, expandedTabs) ? 0 : -1;
    const auto firstId = [&tabs]() -> std::optional<QString> {
        return tabs.isEmpty() ? std::nullopt : std::optional(tabs.first().id);
    };
    // Another item drops the user's choice. The branches below still run, so an index of 0 set
    // here becomes -1 again if the new item has no tabs yet.
    if (m_itemId != itemId) {
        m_itemId = itemId;
        m_userPicked = false;
        m_index = trackList ? 0 : reset;
        m_id = m_index == 0 ? firstId() : std::nullopt;
    }
    if (trackList) {
        m_index = 0;
        m_id = firstId();
    } else if (tabs.isEmpty()) {
        m_index = -1;
        // With the id gone, the next non-empty list goes to the last branch and starts from the
        // reset index.
        m_id.reset();
    } else if (!m_userPicked && m_index == 0) {
        // Until the user picks, an open first tab means "whichever is first": if cast is open and
        // seasons later arrives before it, seasons becomes the open tab.
        m_id = firstId();
    } else if (m_id) {
        // Otherwise the selection follows the id, not the position: with "similar" open at index 1
        // of cast, similar, a crew tab arriving between them moves the index to 2 and the same
        // body stays open. If the tab has vanished, the selection falls back to the reset index.
        const int found = indexOfId(tabs, *m_id);
        if (found >= 0) {
            m_index = found;
        } else {
            m_index = reset;
            m_id = reset == 0 ? firstId() : std::nullopt;
        }
    } else if (m_index >= 0 && m_index < tabs.size()) {
        m_id = tabs.at(m_index).id;
    } else {
        m_index = reset;
        m_id = reset == 0 ? firstId() : std::nullopt;
    }
}

ModernTabSelection::Scroll ModernTabSelection::select(int index, const QList<ModernTab> &tabs, bool expandedTabs)
{
    // Set even when the press closes a tab; from here on reconcile follows the chosen id instead
    // of the first tab, until the item changes.
    m_userPicked = true;
    // Pressing the open tab closes it and scrolls to the top, except in expanded mode, where it
    // stays open and nothing moves.
    if (index == m_index) {
        if (expandedTabs)
            return Scroll::none;
        m_index = -1;
        m_id.reset();
        return Scroll::toTop;
    }
    const int previous = m_index;
    if (index >= 0 && index < tabs.size())
        m_id = tabs.at(index).id;
    m_index = index;
    if (index < 0)
        return Scroll::none;
    // Scrolls to the body only when none was open before; switching from one open tab to another
    // leaves the page where it is.
    return !expandedTabs && previous < 0 ? Scroll::toBody : Scroll::none;
}

// The hero takes a share of the screen within fixed bounds, and a smaller share beside an up-next
// card. At 1280 wide it gets 1088 alone, 640 beside the card and 896 beside a box set's card; at
// 1920 the plain card case would give 960 and is held to 680.
double modernHeroWidthFor(double screenWidth, bool upNextCard, bool boxSet)
{
    if (upNextCard && boxSet)
        return std::clamp(screenWidth * 0.7, 450.0, 950.0);
    if (upNextCard)
        return std::clamp(screenWidth * 0.5, 360.0, 680.0);
    return std::clamp(screenWidth * 0.85, 450.0, 1100.0);
}

double modernTabBodyScroll(double desktopScale)
{
    return 260 * desktopScale;
}

// Answers only when the state flips, so a run of scroll events yields one report. From shown,
// offset 60 returns false, a following 80 returns nothing, and going back to 50 returns true, as
// exactly 50 still counts as the top. On a TV it neither answers nor changes the stored state.
std::optional<bool> ModernNavbarScrollReport::scrolled(double offset, bool tv)
{
    if (tv)
        return std::nullopt;
    const bool down = offset > 50;
    if (down == !m_shown)
        return std::nullopt;
    m_shown = !down;
    return m_shown;
}

} // namespace tarvo
