/*
 * Turns a person's item, works and credits into what the person page displays: texts, a portrait
 * address, tabs, one rail of cards and their sizes. The free functions work from their arguments
 * alone, while the page keeps the current choice and the results. show() gathers the sources, and
 * rebuild() then settles the tab, fills the cards and measures them, in that order, because the
 * measures look at the first card. Tab and size changes reuse the lists stored by the last show().
 * changed() goes out once the new state is complete, and the tab signals follow it.
 */
#include "ui/screens/detail/nouveau/nouveau_person.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/item_user_data_actions.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/nouveau/nouveau_people.h"

#include <async_support/detached_task.h>
#include <server_core/api/image_api.h>

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcNouveauPerson, "tarvotv.detail.nouveau.person")

namespace tarvo {

namespace {

// The pointer is taken by value, so the coroutine's frame holds its own copy while the change is
// under way. The view model is not touched after the await, so its going away meanwhile does no
// harm to the code below.
QCoro::Task<void> toggleFavoriteOf(QPointer<ItemDetailViewModel> vm)
{
    if (!vm)
        co_return;
    try {
        co_await vm->actions().toggleFavorite();
    } catch (const std::exception &error) {
        // The view model rolled the mark back; the pill follows it.
        qCWarning(lcNouveauPerson) << "the favourite change failed:" << error.what();
    }
}

// An item without a type counts as no episode.
bool personWorkIsEpisode(const AggregatedItem &item) { return item.type().value_or(QString()) == u"Episode"; }

} // namespace

// Sorts each kind of work into its own list and leaves the list of a hidden section empty. "All"
// is a fallback, filled when the six other lists are empty, and it leaves out hidden guest
// appearances and music videos. A person with two music videos and that section hidden therefore
// ends with no works at all.
NouveauPersonLists nouveauPersonLists(const NouveauPersonSources &sources)
{
    const WorksOrder order = worksOrderFrom(sources.sortOption);
    NouveauPersonLists lists;
    lists.movies = sortedWorks(sources.movies, order);
    lists.series = sortedWorks(sources.series, order);
    // Worked out even when the section is hidden, because the fallback below needs to know which
    // episodes to keep out.
    const QList<AggregatedItem> guests = guestAppearances(sources.episodes, sources.series);
    if (sources.guestAppearancesShown)
        lists.guestAppearances = sortedWorks(guests, order);
    if (sources.musicVideosShown)
        lists.musicVideos = sortedWorks(sources.musicVideos, order);
    if (sources.seerrCrewShown)
        lists.crew = sources.crew;
    if (sources.seerrCastShown)
        lists.appearances = sources.cast;
    // "All" is shown only when no other tab has works.
    if (!lists.movies.isEmpty() || !lists.series.isEmpty() || !lists.guestAppearances.isEmpty()
        || !lists.musicVideos.isEmpty() || !lists.crew.empty() || !lists.appearances.empty())
        return lists;
    // The filmography is not divided by section, so a hidden guest episode would come back through
    // "All" unless its id is excluded here.
    QSet<QString> hiddenGuests;
    if (!sources.guestAppearancesShown)
        for (const AggregatedItem &episode : guests)
            hiddenGuests.insert(episode.id());
    QList<AggregatedItem> all;
    for (const AggregatedItem &work : sources.filmography) {
        if (!sources.musicVideosShown && work.type().value_or(QString()) == u"MusicVideo")
            continue;
        if (hiddenGuests.contains(work.id()))
            continue;
        all.append(work);
    }
    lists.all = sortedWorks(all, order);
    return lists;
}

// The order of the tests is the order of the tabs, and the first tab is also the one chosen when
// nothing valid is selected. Moving a test here changes the default tab.
QList<NouveauPersonTab> nouveauPersonTabs(const NouveauPersonLists &lists)
{
    QList<NouveauPersonTab> tabs;
    if (!lists.movies.isEmpty())
        tabs.append(NouveauPersonTab::movies);
    if (!lists.series.isEmpty())
        tabs.append(NouveauPersonTab::series);
    if (!lists.guestAppearances.isEmpty())
        tabs.append(NouveauPersonTab::guestAppearances);
    if (!lists.musicVideos.isEmpty())
        tabs.append(NouveauPersonTab::musicVideos);
    if (!lists.crew.empty())
        tabs.append(NouveauPersonTab::crew);
    if (!lists.appearances.empty())
        tabs.append(NouveauPersonTab::appearances);
    if (tabs.isEmpty() && !lists.all.isEmpty())
        tabs.append(NouveauPersonTab::all);
    return tabs;
}

// Keeps the choice while its tab still exists and otherwise takes the first one. With series
// selected and movies and crew available, the result is movies; with no tabs it is no choice.
std::optional<NouveauPersonTab> nouveauKeptPersonTab(std::optional<NouveauPersonTab> selected,
                                                     const QList<NouveauPersonTab> &available)
{
    if (available.isEmpty())
        return std::nullopt;
    if (selected && available.contains(*selected))
        return selected;
    return available.first();
}

QString nouveauPersonTabLabel(NouveauPersonTab tab, const AppLocalizations &l10n)
{
    switch (tab) {
    case NouveauPersonTab::movies:
        return l10n.movies();
    case NouveauPersonTab::series:
        return l10n.series();
    case NouveauPersonTab::guestAppearances:
        return l10n.guestAppearances();
    case NouveauPersonTab::musicVideos:
        return l10n.musicVideos();
    case NouveauPersonTab::crew:
        return l10n.crewContributionsSeerr();
    case NouveauPersonTab::appearances:
        return l10n.appearancesSeerr();
    case NouveauPersonTab::all:
        return l10n.appearances();
    }
    // Reached by a value outside the enumerators. The switch has no default, so a compiler can
    // warn when a new tab lacks a label.
    return {};
}

// Sizes the rail from the width it has. A TV 1120 wide fits six posters with gaps of 32: (1120 - 5
// * 32) / 6 = 160 wide and 240 high. An episode row there fits four cards: (1120 - 3 * 32) / 4 =
// 256 wide and 144 high.
NouveauFilmographyMeasures nouveauFilmographyMeasures(double width, bool tv, bool compact, bool episodeRow)
{
    NouveauFilmographyMeasures m;
    const double aspect = episodeRow ? 16.0 / 9.0 : 2.0 / 3.0;
    if (compact && !tv) {
        const NouveauRailMetrics metrics = episodeRow ? NouveauRailMetrics{14, 300, 240, 340, 0.22, 1}
                                                      : NouveauRailMetrics{12, 132, 112, 148, 0.22, 2};
        m.compact = true;
        m.gap = metrics.gap;
        m.cardWidth = metrics.itemWidth(width);
        m.posterHeight = m.cardWidth / aspect;
        m.titleBelow = !episodeRow;
        // Posters get 9 above and 42 below for the title, so a card 120 wide is 180 high in a row
        // of 231. Episode cards carry no title below and fill the row.
        m.rowHeight = m.titleBelow ? 9 + m.posterHeight + 42 : m.posterHeight;
        return m;
    }
    m.gap = tv ? 32 : 40;
    const int across = episodeRow ? 4 : 6;
    // The gaps alone can exceed a small width: at width 0 six cards would come out negative, hence
    // the lower bound.
    m.cardWidth = std::max(0.0, (width - (across - 1) * m.gap) / across);
    m.posterHeight = m.cardWidth / aspect;
    m.rowHeight = m.posterHeight;
    return m;
}

// Picks the hero's sizes from the window's shape and the width offered. A window of 390 by 844
// offering 358 is compact and stacked: portrait 116, gap 20, two name lines, four biography lines.
// Turned to 844 by 390 it is compact landscape: portrait 104, one name line, two biography lines.
NouveauPersonHeroFigures nouveauPersonHeroFigures(double offeredWidth, double windowWidth, double windowHeight, bool tv)
{
    NouveauPersonHeroFigures f;
    // The shorter side decides, so turning a device does not change whether it is compact. A TV is
    // not compact at any size.
    f.compact = !tv && std::min(windowWidth, windowHeight) < 600;
    f.compactLandscape = f.compact && windowWidth > windowHeight;
    f.stacked = f.compact && !f.compactLandscape && offeredWidth < 620;
    // Landscape and stacked exclude each other, so the order of these two tests does not matter;
    // plain compact has to come after both.
    f.avatarSize = f.compactLandscape ? 104 : f.stacked ? 116 : f.compact ? 120 : 152;
    f.avatarGap = f.stacked || f.compactLandscape ? 20 : f.compact ? 24 : 32;
    // The texts of a stacked hero are laid out as compact, not landscape.
    const bool p = f.compact;
    const bool q = f.compactLandscape && !f.stacked;
    f.nameLines = q ? 1 : 2;
    f.biographyLines = q ? 2 : p ? 4 : 3;
    f.biographyWidth = p ? 620 : 680;
    f.maxWidth = f.compact ? 0 : 940;
    f.minHeight = f.compact ? 0 : 360;
    f.actionHeight = q ? 42 : p ? 46 : 50;
    return f;
}

// Prefers the server's own picture, which needs a non-empty image tag and an id that does not
// begin with "tmdb:". Otherwise the address is made from the profile path.
QString nouveauPersonPortraitUrl(const AggregatedItem &person, const ImageApi &images, const QString &movieDatabaseRoot)
{
    const std::optional<QString> tag = person.primaryImageTag();
    if (tag && !tag->isEmpty() && !person.id().startsWith(u"tmdb:"))
        return images.getPrimaryImageUrl(person.id(), std::nullopt, 500, tag);
    return movieDatabaseImageUrl(movieDatabaseRoot, person.profilePath().trimmed(), "w500");
}

// Tries the server's picture, then an episode's backdrop, then the poster, and ends with an empty
// address. An episode without a backdrop falls through to its poster, although its card is wide.
QString nouveauFilmographyImageUrl(const AggregatedItem &item, const ImageApi &images, const QString &movieDatabaseRoot)
{
    const bool episode = personWorkIsEpisode(item);
    const std::optional<QString> tag = item.primaryImageTag();
    if (tag && !tag->isEmpty() && !item.id().startsWith(u"tmdb:"))
        return images.getPrimaryImageUrl(item.id(), std::nullopt, episode ? 420 : 750, tag);
    const QString backdrop = item.backdropPath().trimmed();
    if (episode && !backdrop.isEmpty())
        return movieDatabaseImageUrl(movieDatabaseRoot, backdrop, "w780");
    const QString poster = item.posterPath().trimmed();
    if (!poster.isEmpty())
        return movieDatabaseImageUrl(movieDatabaseRoot, poster, "w500");
    return {};
}

DetailCard nouveauFilmographyCard(const AggregatedItem &item, const ImageApi &images, const QString &movieDatabaseRoot,
                                  WatchedIndicatorBehavior watched)
{
    // The general card comes first, and the fields that differ on this page are then overwritten;
    // the rest stay as detailItemCard() set them.
    DetailCard card = detailItemCard(item);
    card.title = item.name().trimmed();
    const std::optional<qint64> year = item.productionYear();
    card.subtitle = year ? QString::number(*year) : QString();
    card.imageUrl = nouveauFilmographyImageUrl(item, images, movieDatabaseRoot);
    card.aspectRatio = personWorkIsEpisode(item) ? 16.0 / 9.0 : 2.0 / 3.0;
    card.played = showsWatchedIndicator(watched, item.isPlayed(), item.type(), item.unplayedItemCount());
    const double percent = item.playedPercentage().value_or(0);
    // Clamping would let a NaN through, so finiteness is tested first. 130 becomes 100, -5 becomes
    // 0, and NaN or infinity becomes 0.
    card.playedPercentage = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0;
    return card;
}

DetailCard nouveauSeerrFilmographyCard(const SeerrDiscoverItem &credit, bool crew, const QString &movieDatabaseRoot)
{
    DetailCard card = seerrCreditCard(credit, crew, movieDatabaseRoot);
    card.title = card.title.trimmed();
    if (crew) {
        // A job of blanks counts as missing, so the trimmed department takes its place.
        const QString job = credit.job.value_or(QString()).trimmed();
        card.subtitle = job.isEmpty() ? credit.department.value_or(QString()).trimmed() : job;
    } else {
        card.subtitle = credit.character.value_or(QString()).trimmed();
    }
    card.imageUrl = movieDatabaseImageUrl(movieDatabaseRoot, credit.posterPath.value_or(QString()).trimmed(), "w500");
    return card;
}

// ---- the page ---------------------------------------------------------------

NouveauPersonPage::NouveauPersonPage(QObject *parent)
    : QObject(parent), m_cards(std::make_unique<RecordListModel<DetailCard>>(detailCardRoles()))
{
}

NouveauPersonPage::~NouveauPersonPage() = default;

QObject *NouveauPersonPage::cardsObject() const { return m_cards.get(); }

QVariantList NouveauPersonPage::tabs() const
{
    QVariantList out;
    for (const NouveauPersonTab tab : m_tabs)
        out.append(int(tab));
    return out;
}

QString NouveauPersonPage::tabLabel(int tab) const
{
    // Guards the seven stored labels against an index from outside. show() fills them, so a label
    // in a new language appears after the next show().
    return tab >= 0 && tab < 7 ? m_tabLabels[tab] : QString();
}

// Takes in a full set of inputs, for a new person or for fresh data on the same one. Without a
// view model or a loaded item the page is emptied.
void NouveauPersonPage::show(const Inputs &in, const AppLocalizations &l10n)
{
    ItemDetailViewModel *vm = in.viewModel;
    if (!vm || !vm->item()) {
        clear();
        return;
    }
    m_vm = vm;
    m_screen = in.screenModel;
    m_movieDatabaseRoot = in.movieDatabaseRoot;
    m_tv = in.tv;
    m_windowWidth = in.windowWidth;
    m_windowHeight = in.windowHeight;
    const AggregatedItem &item = *vm->item();
    // Another person starts at the first tab, while a refresh of the same person keeps the chosen
    // one as long as it has works.
    if (item.id() != m_itemId) {
        m_itemId = item.id();
        m_selected.reset();
    }
    // Preferences may be missing; the default visibility and sort order then apply, and the
    // watched mark uses its "always" setting.
    const UserPreferences *prefs = vm->preferences().get();
    const DetailSectionVisibility visibility = prefs ? DetailSectionVisibility::of(*prefs) : DetailSectionVisibility();
    for (int tab = 0; tab < 7; ++tab)
        m_tabLabels[tab] = nouveauPersonTabLabel(NouveauPersonTab(tab), l10n);

    m_name = item.name();
    const std::optional<QDateTime> birth = item.premiereDate();
    const std::optional<QDateTime> death = item.endDate();
    m_dateLine = nouveauPersonDateLine(birth ? std::optional(birth->date()) : std::nullopt,
                                       death ? std::optional(death->date()) : std::nullopt, in.today, l10n);
    const QStringList places = item.productionLocations();
    m_birthplace = visibility.shows(pref::DetailSection::birthplace) && !places.isEmpty() ? places.first().trimmed()
                                                                                         : QString();
    m_biography = visibility.shows(pref::DetailSection::biography) ? item.overview().value_or(QString()).trimmed()
                                                                   : QString();
    m_portraitUrl = nouveauPersonPortraitUrl(item, vm->imageApi(), m_movieDatabaseRoot);
    m_favorite = item.isFavorite();
    m_watched = prefs ? prefs->get(UserPreferences::watchedIndicatorBehavior) : WatchedIndicatorBehavior::always;

    NouveauPersonSources sources;
    sources.filmography = vm->sections().filmography();
    sources.movies = vm->sections().filmographyMovies();
    sources.series = vm->sections().filmographySeries();
    sources.episodes = vm->sections().filmographyEpisodes();
    sources.musicVideos = vm->sections().filmographyMusicVideos();
    sources.crew = shownSeerrCredits(vm->seerr().crew(), true, prefs);
    sources.cast = shownSeerrCredits(vm->seerr().cast(), false, prefs);
    sources.guestAppearancesShown = visibility.shows(pref::DetailSection::guestAppearances);
    sources.musicVideosShown = visibility.shows(pref::DetailSection::musicVideos);
    sources.seerrCrewShown = visibility.shows(pref::DetailSection::seerrPersonCrew);
    sources.seerrCastShown = visibility.shows(pref::DetailSection::seerrPersonAppearances);
    if (prefs)
        sources.sortOption = prefs->get(UserPreferences::personPageSortOption);
    m_lists = nouveauPersonLists(sources);
    // Copied before m_tabs is replaced, since publish() compares old with new.
    const QList<NouveauPersonTab> tabsBefore = m_tabs;
    const std::optional<NouveauPersonTab> selectedBefore = m_selected;
    m_tabs = nouveauPersonTabs(m_lists);
    rebuild();
    publish(tabsBefore, selectedBefore);
}

// Called after the state is complete, so a handler of either signal reads tabs, selection and
// cards that belong together.
void NouveauPersonPage::publish(const QList<NouveauPersonTab> &tabsBefore,
                                std::optional<NouveauPersonTab> selectedBefore)
{
    if (tabsBefore != m_tabs)
        emit tabsChanged();
    if (selectedBefore != m_selected)
        emit selectedTabChanged();
}

void NouveauPersonPage::clear()
{
    // Both are tested because a remembered item id means there is still state to drop even when
    // m_vm is null. A repeated clear emits nothing.
    if (!m_vm && m_itemId.isEmpty())
        return;
    const QList<NouveauPersonTab> tabsBefore = m_tabs;
    const std::optional<NouveauPersonTab> selectedBefore = m_selected;
    m_vm = nullptr;
    m_screen = nullptr;
    m_itemId.clear();
    m_lists = {};
    m_tabs.clear();
    m_selected.reset();
    m_cards->setRows({});
    emit changed();
    publish(tabsBefore, selectedBefore);
}

// Settles the selection against m_tabs first, as the cards depend on it. The cards must be filled
// before remeasure(), which reads the first of them to tell an episode row from posters.
void NouveauPersonPage::rebuild()
{
    const std::optional<NouveauPersonTab> kept = nouveauKeptPersonTab(m_selected, m_tabs);
    // An empty key forces a new one even when the selection holds. selectTab() relies on this,
    // since it has already set m_selected itself.
    if (kept != m_selected || m_memoryKey.isEmpty()) {
        m_selected = kept;
        // A rail made afresh starts at its first card.
        static int serverRails = 0;
        static int seerrRails = 0;
        // The counters are static and so shared by every page: two pages cannot get the same key,
        // and returning to a tab gives a new one too.
        m_memoryKey = seerrRail() ? QStringLiteral("nouveau-seerr-filmography-%1").arg(++seerrRails)
                                  : QStringLiteral("nouveau-filmography-%1").arg(++serverRails);
    }
    // Until a hero width has been reported, the window's width stands in for it.
    m_hero = nouveauPersonHeroFigures(m_heroWidth > 0 ? m_heroWidth : m_windowWidth, m_windowWidth, m_windowHeight,
                                      m_tv);
    fillCards();
    remeasure();
    emit changed();
}

// Builds the rows of the selected tab from the stored lists, so changing tabs needs no new
// sources. Without a view model or a selection the model is set to no rows, which removes those of
// the previous tab.
void NouveauPersonPage::fillCards()
{
    QList<DetailCard> cards;
    if (m_vm && m_selected) {
        const ImageApi &images = m_vm->imageApi();
        const auto works = [&](const QList<AggregatedItem> &items) {
            for (const AggregatedItem &item : items)
                cards.append(nouveauFilmographyCard(item, images, m_movieDatabaseRoot, m_watched));
        };
        const auto credits = [&](const std::vector<SeerrDiscoverItem> &list, bool crew) {
            for (const SeerrDiscoverItem &credit : list)
                cards.append(nouveauSeerrFilmographyCard(credit, crew, m_movieDatabaseRoot));
        };
        switch (*m_selected) {
        case NouveauPersonTab::movies: works(m_lists.movies); break;
        case NouveauPersonTab::series: works(m_lists.series); break;
        case NouveauPersonTab::guestAppearances: works(m_lists.guestAppearances); break;
        case NouveauPersonTab::musicVideos: works(m_lists.musicVideos); break;
        case NouveauPersonTab::crew: credits(m_lists.crew, true); break;
        case NouveauPersonTab::appearances: credits(m_lists.appearances, false); break;
        case NouveauPersonTab::all: works(m_lists.all); break;
        }
    }
    m_cards->setRows(cards);
}

void NouveauPersonPage::remeasure()
{
    // The same test as in nouveauPersonHeroFigures(); the two must agree, or the hero and the rail
    // would follow different layouts.
    const bool compact = !m_tv && std::min(m_windowWidth, m_windowHeight) < 600;
    // Only the first work decides: a list that starts with an episode is an episode row.
    const bool episodeRow = !seerrRail() && !m_cards->rows().isEmpty() && m_cards->rows().first().type == u"Episode";
    m_measures = nouveauFilmographyMeasures(m_width, m_tv, compact, episodeRow);
}

void NouveauPersonPage::setHeroWidth(double width)
{
    // qFuzzyCompare is relative, so a change between 0 and a real width counts as a change, while
    // rounding noise does not emit changed() again.
    if (qFuzzyCompare(width, m_heroWidth))
        return;
    m_heroWidth = width;
    m_hero = nouveauPersonHeroFigures(m_heroWidth > 0 ? m_heroWidth : m_windowWidth, m_windowWidth, m_windowHeight,
                                      m_tv);
    emit changed();
}

// A new window size affects the hero and the measures, not the works, so the cards and the rail's
// key are left alone.
void NouveauPersonPage::setWindow(double width, double height, bool tv)
{
    if (qFuzzyCompare(width, m_windowWidth) && qFuzzyCompare(height, m_windowHeight) && tv == m_tv)
        return;
    m_windowWidth = width;
    m_windowHeight = height;
    m_tv = tv;
    m_hero = nouveauPersonHeroFigures(m_heroWidth > 0 ? m_heroWidth : m_windowWidth, m_windowWidth, m_windowHeight,
                                      m_tv);
    remeasure();
    emit changed();
}

void NouveauPersonPage::setAvailableWidth(double width)
{
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    remeasure();
    emit changed();
}

void NouveauPersonPage::selectTab(int tab)
{
    // The range is checked before the number is turned into a tab, and a valid tab without works
    // is refused as well.
    if (tab < 0 || tab > int(NouveauPersonTab::all) || !m_tabs.contains(NouveauPersonTab(tab)))
        return;
    // Choosing the current tab again does nothing, so the rail keeps its key.
    if (m_selected && int(*m_selected) == tab)
        return;
    const std::optional<NouveauPersonTab> selectedBefore = m_selected;
    m_selected = NouveauPersonTab(tab);
    m_memoryKey.clear();
    rebuild();
    // The tabs are passed as their own earlier state, so at most selectedTabChanged() is emitted.
    publish(m_tabs, selectedBefore);
}

// Starts the change and returns at once. m_favorite is not touched here; show() reads the mark
// from the item.
void NouveauPersonPage::toggleFavorite()
{
    if (m_vm && m_vm->item())
        runDetached(toggleFavoriteOf(m_vm), lcNouveauPerson, "favourite");
}

void NouveauPersonPage::cardFocused(int index)
{
    // Credits from Seerr do not change the backdrop. The index must be checked before rows().at(),
    // which requires one in range; -1, for instance, is ignored.
    if (seerrRail() || !m_screen || index < 0 || index >= count())
        return;
    m_screen->backdropItemFocused(m_cards->rows().at(index).id);
}

} // namespace tarvo
