#include "ui/screens/detail/modern/modern_detail_tabs.h"

#include "l10n/app_localizations.h"
#include "ui/screens/detail/detail_sections.h"

#include <algorithm>

namespace tarvo {

using pref::DetailSection;

namespace {

class TabListBuilder {
public:
    TabListBuilder(const ModernTabFacts &facts, const AppLocalizations &l10n) : m_facts(facts), m_l10n(l10n) {}

    QList<ModernTab> tabs;

    bool shows(DetailSection section) const { return m_facts.visibility.shows(section); }
    void add(ModernTabKind kind, const QString &id, const QString &label, const QString &category = {})
    {
        tabs.append({id, kind, label, category});
    }

    void cast()
    {
        if (shows(DetailSection::cast) && m_facts.actorCount > 0)
            add(ModernTabKind::cast, QStringLiteral("cast"), m_l10n.castMembers());
    }
    void crew()
    {
        if (shows(DetailSection::crew) && (m_facts.directorCount > 0 || m_facts.writerCount > 0))
            add(ModernTabKind::crew, QStringLiteral("crew"), m_l10n.crewSection());
    }
    void studios()
    {
        if (shows(DetailSection::studios) && m_facts.studioCount > 0)
            add(ModernTabKind::studios, QStringLiteral("studios"), m_l10n.studios());
    }
    void chapters()
    {
        if (shows(DetailSection::chapters) && m_facts.chapterCount > 0)
            add(ModernTabKind::chapters, QStringLiteral("chapters"), m_l10n.chapters());
    }
    void details()
    {
        if (shows(DetailSection::mediaInfo))
            add(ModernTabKind::details, QStringLiteral("details"), m_l10n.details());
    }
    void similar()
    {
        if (shows(DetailSection::moreLikeThis) && m_facts.similarCount > 0)
            add(ModernTabKind::similar, QStringLiteral("similar"), m_l10n.similar());
    }
    void collections()
    {
        if (shows(DetailSection::collections) && m_facts.parentCollectionCount > 0)
            add(ModernTabKind::collections, QStringLiteral("collections"), m_l10n.collections());
    }
    void seerr()
    {
        if (m_facts.seerrPieces) {
            const QString label = m_facts.seerrLabel.trimmed();
            add(ModernTabKind::seerr, QStringLiteral("seerr"), label.isEmpty() ? QStringLiteral("Seerr") : label);
        }
    }
    // Generic extras first and trailers last, whatever the extras' order.
    void extras()
    {
        if (!shows(DetailSection::extras))
            return;
        for (const QString &category : extraCategoryOrder()) {
            if (m_facts.featureCategories.contains(category))
                add(ModernTabKind::extra, QStringLiteral("extra_") + category, extraCategoryLabel(category, m_l10n),
                    category);
        }
    }
    void seasons() { add(ModernTabKind::seasons, QStringLiteral("seasons"), m_l10n.seasonsLabel()); }
    void episodes() { add(ModernTabKind::episodes, QStringLiteral("episodes"), m_l10n.episodesLabel()); }

    void person()
    {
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
        if (tabs.isEmpty() && m_facts.filmographyCount > 0)
            add(ModernTabKind::appearances, QStringLiteral("appearances"), m_l10n.appearances());
    }

    void boxSet()
    {
        const bool missing = m_facts.showMissingCollectionItems;
        if (m_facts.collectionMovieCount + (missing ? m_facts.missingMovieCount : 0) > 0)
            add(ModernTabKind::movies, QStringLiteral("movies"), m_l10n.movies());
        if (m_facts.collectionSeriesCount + (missing ? m_facts.missingSeriesCount : 0) > 0)
            add(ModernTabKind::series, QStringLiteral("series"), m_l10n.series());
        if (m_facts.collectionOtherCount > 0)
            add(ModernTabKind::other, QStringLiteral("other"), m_l10n.other());
        cast();
        crew();
        studios();
        if (shows(DetailSection::playlistOrder) && (m_facts.playlistEntryCount > 0 || m_facts.buildingPlaylistIndex))
            add(ModernTabKind::playlist, QStringLiteral("playlist"), m_l10n.playlist());
    }

private:
    const ModernTabFacts &m_facts;
    const AppLocalizations &m_l10n;
};

bool opensFirstTab(const QString &type, bool expandedTabs)
{
    return expandedTabs || type == u"Season";
}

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
    TabListBuilder b(facts, l10n);
    const QString &type = facts.type;
    if (facts.seerrOnly) {
        b.cast();
        b.seerr();
    } else if (type == u"Series") {
        b.seasons();
        b.episodes();
        b.cast();
        b.crew();
        b.studios();
        b.chapters();
        b.extras();
        b.collections();
        b.similar();
        b.seerr();
    } else if (type == u"Season") {
        b.episodes();
        b.cast();
        b.crew();
        b.studios();
        b.chapters();
        b.extras();
    } else if (type == u"Episode") {
        if (b.shows(DetailSection::moreEpisodes))
            b.episodes();
        b.cast();
        b.crew();
        b.studios();
        b.chapters();
        b.details();
        b.extras();
        b.similar();
    } else if (type == u"MusicAlbum" || type == u"Playlist" || type == u"AudioBook") {
        if (facts.trackCount > 0)
            b.add(ModernTabKind::tracks, QStringLiteral("tracks"), l10n.trackList());
        b.details();
        b.similar();
    } else if (type == u"MusicArtist") {
        if (facts.albumCount > 0)
            b.add(ModernTabKind::albums, QStringLiteral("albums"), l10n.albums());
        b.similar();
    } else if (type == u"Person") {
        b.person();
    } else if (type == u"BoxSet") {
        b.boxSet();
    } else {
        b.cast();
        b.crew();
        b.studios();
        b.chapters();
        b.details();
        b.extras();
        b.collections();
        b.similar();
        b.seerr();
    }
    return b.tabs;
}

void ModernTabSelection::reconcile(const QString &itemId, const QString &type, const QList<ModernTab> &tabs,
                                   bool expandedTabs)
{
    const bool trackList = isTrackList(type);
    const int reset = opensFirstTab(type, expandedTabs) ? 0 : -1;
    const auto firstId = [&tabs]() -> std::optional<QString> {
        return tabs.isEmpty() ? std::nullopt : std::optional(tabs.first().id);
    };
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
        m_id.reset();
    } else if (!m_userPicked && m_index == 0) {
        m_id = firstId();
    } else if (m_id) {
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
    m_userPicked = true;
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
    return !expandedTabs && previous < 0 ? Scroll::toBody : Scroll::none;
}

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
