/*
 * Turns the view model's state into what the modern detail page shows. A change of model, media
 * source, layout, tab or filter leads to rebuild(), which reads the preferences, chooses the
 * up-next entry, derives the tabs, reconciles the selection with them and lets buildBody() fill
 * the list models for the selected tab. Values are stored first and announced together by
 * publish() at the end. While the page is being created, setters just publish, and
 * componentComplete() runs the first full rebuild. Key handling only maps keys to moves.
 */
#include "ui/screens/detail/modern/modern_detail_page.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/catalogue/overview_text.h"
#include "data/catalogue/studio_logos.h"
#include "data/viewmodels/detail_technical.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_item_glue.h"
#include "l10n/app_localizations.h"
#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/detail/classic_page_content.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/modern/modern_crew.h"
#include "util/device/platform_detection.h"
#include "util/focus/dpad_keys.h"

#include <async_support/detached_task.h>
#include <server_core/api/image_api.h>

#include <QLoggingCategory>
#include <QUrl>
#include <QRandomGenerator>

#include <cmath>

Q_LOGGING_CATEGORY(lcModernDetail, "tarvotv.detail.modern")

namespace tarvo {

namespace {


// A person without an id gets an empty route. The request service's people are told apart by the
// server id "seerr" and go to its own person page, since their ids do not belong to a library
// server.
QString personRoute(const ItemPerson &person, const QString &serverId)
{
    if (person.id.isEmpty())
        return {};
    if (serverId == u"seerr")
        return QStringLiteral("/seerr/person/") + person.id;
    Destinations::ItemOptions options;
    options.serverId = serverId;
    return Destinations::item(person.id, options);
}

QList<RecordListModel<ModernSeasonCard>::Role> modernSeasonRoles()
{
    using M = RecordListModel<ModernSeasonCard>;
    // QML reserves the word id, so the card's id goes out as "itemId". The other roles keep their
    // field names.
    return {M::field("itemId", &ModernSeasonCard::id),       M::field("title", &ModernSeasonCard::title),
            M::field("subtitle", &ModernSeasonCard::subtitle), M::field("imageUrl", &ModernSeasonCard::imageUrl),
            M::field("showTitle", &ModernSeasonCard::showTitle), M::field("current", &ModernSeasonCard::current),
            M::field("watched", &ModernSeasonCard::watched), M::field("unwatchedCount", &ModernSeasonCard::unwatchedCount),
            M::field("route", &ModernSeasonCard::route), M::field("requestStatus", &ModernSeasonCard::requestStatus)};
}

} // namespace

ModernDetailPage::ModernDetailPage(QObject *parent)
    : DetailPage(parent)
    , m_bodyCards(std::make_unique<RecordListModel<DetailCard>>(detailCardRoles()))
    , m_seasonCards(std::make_unique<RecordListModel<ModernSeasonCard>>(modernSeasonRoles()))
{
    m_details = new ModernDetailsTab(this);
    m_upNext = new ModernUpNextCard(this);
    m_episodes = new ModernEpisodesChooser(this);
    m_grids = new ModernGridLayout(this);
    m_collection = new ModernCollection(this);
    // The chooser and the headed rows do not fill the body themselves: their request runs the
    // whole rebuild, which asks them again for what to show.
    connect(m_episodes, &ModernEpisodesChooser::rebuildRequested, this, &ModernDetailPage::rebuild);
    m_sections = new ModernHeadedRows(this);
    connect(m_sections, &ModernHeadedRows::rebuildRequested, this, &ModernDetailPage::rebuild);
    using S = RecordListModel<ModernStudioTile>;
    m_studios = std::make_unique<S>(QList<S::Role>{S::field("name", &ModernStudioTile::name),
                                                   S::field("logoUrl", &ModernStudioTile::logoUrl),
                                                   S::field("route", &ModernStudioTile::route)});
    m_notifier.start();
}

ModernDetailPage::~ModernDetailPage() = default;

// rebuild() sets the values of all these parts before it calls this, so a handler that runs on the
// hero's signal can already read the new up-next card, tabs and collection.
void ModernDetailPage::publish()
{
    m_hero->publish();
    m_upNext->publish();
    m_episodes->publish();
    m_grids->publish();
    m_collection->publish();
    m_notifier.publish();
}

// Null without a screen model, so callers check it before they use it.
ItemDetailViewModel *ModernDetailPage::viewModel() const
{
    return m_screenModel ? m_screenModel->viewModel() : nullptr;
}

void ModernDetailPage::setScreenModel(ItemDetailScreenModel *model)
{
    if (model == m_screenModel)
        return;
    // The handle belongs to the previous model's connection. Without this, a source change in the
    // old model would still rebuild the page. On the first call the handle is empty and nothing is
    // disconnected.
    QObject::disconnect(m_sourceChanged);
    m_screenModel = model;
    // The collection part sends its sorts and moves through the same model, so it is switched
    // before a rebuild can show the new model's lists.
    m_collection->setScreenModel(model);
    if (model)
        m_sourceChanged = connect(model, &ItemDetailScreenModel::mediaSourceIdChanged, this, &ModernDetailPage::rebuild);
    followScreen(model, [this] { rebuild(); });
    publish(); // screenModelChanged, and what the rebuild moved
}

void ModernDetailPage::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    rebuild(); // compactChanged with the rest
}

void ModernDetailPage::setLandscape(bool landscape)
{
    if (landscape == m_landscape)
        return;
    m_landscape = landscape;
    // While the page is being created, rebuild() returns before it reaches setFrame(), so the
    // grids are told here as well.
    m_grids->setLandscape(landscape);
    rebuild(); // landscapeChanged with the rest
}

void ModernDetailPage::setScreenWidth(double width)
{
    // Written as a negation so that NaN is turned away along with zero and negative widths; the
    // last usable width stays in force.
    if (width == m_screenWidth || !(width > 0))
        return;
    m_screenWidth = width;
    // No rebuild is needed, because the width enters only heroWidth(), which is worked out on each
    // read.
    publish(); // screenWidthChanged and heroWidthChanged
}

void ModernDetailPage::componentComplete()
{
    // Must be cleared before the call, or rebuild() would take its early exit and the page would
    // stay empty.
    m_creating = false;
    rebuild();
}

// These three models live as long as the page. Rebuilds replace their rows and not the objects, so
// a view can stay attached to the pointer it got.
QObject *ModernDetailPage::bodyCardsObject() const { return m_bodyCards.get(); }
QObject *ModernDetailPage::seasonCardsObject() const { return m_seasonCards.get(); }
QObject *ModernDetailPage::studiosObject() const { return m_studios.get(); }


// Depends on the up-next card and the item type as well as on the screen width, so a rebuild can
// change it without any resize.
double ModernDetailPage::heroWidth() const
{
    return modernHeroWidthFor(m_screenWidth, m_upNext->shown(), m_itemType == u"BoxSet");
}

// Runs parallel to tabIds(): the same position names the same tab in both, and it is the index
// that selectTab() and the key handling take.
QStringList ModernDetailPage::tabLabels() const
{
    QStringList labels;
    for (const ModernTab &tab : m_tabs)
        labels.append(tab.label);
    return labels;
}

QStringList ModernDetailPage::tabIds() const
{
    QStringList ids;
    for (const ModernTab &tab : m_tabs)
        ids.append(tab.id);
    return ids;
}

// Safe to call at any time and as often as needed: it derives everything from the current view
// model and ends in one publish() on each path.
void ModernDetailPage::rebuild()
{
    if (m_creating) {
        publish(); // a setter's own property; the rest waits for componentComplete
        return;
    }
    ItemDetailViewModel *vm = viewModel();
    // With no item to read, or a disposed view model, the tabs, up-next card, cards and hero facts
    // are emptied, so that nothing of an earlier item stays in them.
    if (!vm || !vm->item() || vm->isDisposed()) {
        m_tabs.clear();
        m_upNext->set(std::nullopt);
        m_bodyCards->setRows({});
        m_hero->setFacts({});
        publish();
        return;
    }
    const AggregatedItem &item = *vm->item();
    const AppLocalizations l10n = currentAppLocalizations();
    const auto [prefs, visibility, hideDescription] = DetailPagePreferences::of(vm->preferences().get());
    // The two defaults differ: without preferences the tabs count as expanded, while the focus
    // expansion of cards, read below, counts as off.
    m_expandedTabs = !prefs || prefs->get(UserPreferences::detailExpandedTabs);
    m_desktopScale = detailDesktopScale(prefs);
    m_tv = PlatformDetection::isTV();
    m_grids->setFrame(m_landscape, prefs && prefs->get(UserPreferences::cardFocusExpansion), m_tv, m_desktopScale);
    const ImageApi &images = vm->imageApi();
    // An item without a type becomes an empty string, which matches none of the type checks that
    // follow.
    const QString type = item.type().value_or(QString());

    m_itemType = type;
    m_isPlaylist = type == u"Playlist";
    readHero(*vm, m_screenModel ? m_screenModel->mediaSourceId() : QString(), true);

    // The studios' logos (asked once per page).
    if (!item.studios().empty())
        runDetached(vm->loadProductionCompanies(), lcModernDetail, "production companies");

    // The up-next card (a series asks for its whole episode list once).
    if (type == u"Series" && !vm->series().allSeriesEpisodesLoaded())
        runDetached(vm->series().loadAllSeriesEpisodes(), lcModernDetail, "series episodes");
    UpNextInputs upNext;
    // Points into the view model's item. That is enough because the inputs are used up by
    // chooseUpNext() within this call.
    upNext.page = &item;
    upNext.shown = visibility.shows(pref::DetailSection::upNext);
    upNext.nextUp = vm->sections().nextUp();
    upNext.seasonEpisodes = vm->series().episodes();
    upNext.seriesEpisodes = vm->series().allSeriesEpisodes();
    upNext.boxSetChildren = vm->collections().collectionItems();
    std::optional<UpNextChoice> upNextChoice = chooseUpNext(upNext, l10n);
    QString upNextOverview;
    QString upNextImageUrl;
    if (upNextChoice) {
        // This reference looks into upNextChoice, so the overview and the image address have to be
        // worked out before the choice is moved into the card.
        const AggregatedItem &next = upNextChoice->item;
        // When the preference hides descriptions for this type, the overview stays empty and the
        // card is still shown.
        if (!hidesMediaDescription(hideDescription, next.type()))
            upNextOverview = cleanOverview(next.overview()).trimmed();
        // An id starting with "tmdb:" is a title the library lacks, so no image address is built
        // for it, even if it carries an image tag.
        if (next.primaryImageTag() && !next.id().startsWith(u"tmdb:"))
            upNextImageUrl = images.getPrimaryImageUrl(next.id(), std::nullopt, 360, next.primaryImageTag());
    }
    m_upNext->set(std::move(upNextChoice), upNextOverview, upNextImageUrl);

    // The tabs, and the selection reconciled with them.
    ModernTabFacts tabFacts;
    tabFacts.type = type;
    tabFacts.seerrOnly = vm->isSeerrOnly();
    tabFacts.visibility = visibility;
    if (m_screenModel)
        tabFacts.seerrLabel = m_screenModel->seerrLabel();
    tabFacts.actorCount = int(vm->actors().size());
    tabFacts.directorCount = int(vm->directors().size());
    tabFacts.writerCount = int(vm->writers().size());
    tabFacts.studioCount = int(item.studios().size());
    tabFacts.chapterCount = int(item.chapters().size());
    // buildBody() sorts the features with the same extraCategoryOf(), so a feature that counts
    // towards a category here is also found under that category's tab.
    for (const AggregatedItem &feature : vm->sections().features())
        tabFacts.featureCategories.append(extraCategoryOf(feature.extraType()));
    tabFacts.parentCollectionCount = int(vm->collections().parentCollections().size());
    tabFacts.similarCount = int(vm->sections().similarItems().size());
    const std::optional<SeerrTitleState> &seerr = vm->seerr().state();
    // The tab depends on the same pieces its body is later built from, so a title state that
    // yields no piece does not count as content.
    tabFacts.seerrPieces = seerrDetailPieces(seerr ? &*seerr : nullptr, visibility, l10n).any();
    tabFacts.trackCount = int(vm->sections().tracks().size());
    tabFacts.albumCount = int(vm->sections().albums().size());
    tabFacts.movieCount = int(vm->sections().filmographyMovies().size());
    tabFacts.seriesCount = int(vm->sections().filmographySeries().size());
    tabFacts.filmographyCount = int(vm->sections().filmography().size());
    // The counts go through shownSeerrCredits(), as the cards do, so credits that the preferences
    // filter out do not count towards a tab. The flag is false for appearances and true for crew
    // work.
    if (type == u"Person") {
        tabFacts.seerrAppearanceCount = int(shownSeerrCredits(vm->seerr().cast(), false, prefs).size());
        tabFacts.seerrCrewCount = int(shownSeerrCredits(vm->seerr().crew(), true, prefs).size());
    }
    for (const AggregatedItem &child : vm->collections().collectionItems()) {
        const std::optional<QString> childType = child.type();
        // The conditional picks the counter and the increment applies to it. Two films, a series
        // and a child without a type give 2, 1 and 1; the untyped one counts as other, which
        // matches the filter in buildBody().
        ++(childType == u"Movie" ? tabFacts.collectionMovieCount
           : childType == u"Series" ? tabFacts.collectionSeriesCount
                                    : tabFacts.collectionOtherCount);
    }
    // Missing titles of other types are left uncounted, unlike the loaded children above.
    for (const AggregatedItem &missing : vm->collections().missingCollectionItems()) {
        if (missing.type() == u"Movie")
            ++tabFacts.missingMovieCount;
        else if (missing.type() == u"Series")
            ++tabFacts.missingSeriesCount;
    }
    tabFacts.showMissingCollectionItems = vm->collections().showMissingCollectionItems();
    tabFacts.playlistEntryCount = int(vm->collections().playlistItems().size());
    // A new sort empties the list until its first page is in: the tab stays.
    const ItemDetailCollections &collections = vm->collections();
    tabFacts.buildingPlaylistIndex =
        collections.isBuildingPlaylistIndex() || collections.isLoadingMorePlaylist() || collections.playlistHasMore();
    m_tabs = modernTabsFor(tabFacts, l10n);
    // Has to follow the new tab list and precede the read of the index, which could otherwise
    // refer to a tab of the previous list.
    m_selection.reconcile(item.id(), type, m_tabs, m_expandedTabs);
    // Just play lists and albums have a heading, and without any tabs they lose it too.
    m_heading = m_tabs.isEmpty() ? QString()
                : type == u"Playlist" ? l10n.playlist()
                : type == u"MusicAlbum" ? l10n.trackList()
                                        : QString();
    const int selected = m_selection.index();
    // An index outside the list becomes a null tab, which makes buildBody() empty the page. The
    // pointer leads into m_tabs, so that list must not change while the body is being built.
    buildBody(*vm, selected >= 0 && selected < m_tabs.size() ? &m_tabs.at(selected) : nullptr);
    // The tab list's signal too, only when the list moved: the bar keeps its
    // entries (and their focus) while the page's data arrives.
    publish();
}

// Each case fills the local lists its body needs and leaves the others empty. All models are then
// set after the switch, so rows of the previous tab disappear without a case having to clear them.
void ModernDetailPage::buildBody(ItemDetailViewModel &vm, const ModernTab *tab)
{
    m_bodyKind.clear();
    m_bodyMessage.clear();
    m_bodyLoading = false;
    SeerrDetailPieces seerrPieces; // the request-service tab's, none for another
    QString seerrCollectionImage;
    m_episodes->clear(m_itemId);
    // No tab means no body: the models and parts are emptied here because the common assignments
    // after the switch are not reached.
    if (!tab) {
        m_bodyCards->setRows({});
        m_seasonCards->setRows({});
        m_episodes->setSeasonOptions({});
        m_tracks->setRows({});
        m_studios->setRows({});
        m_sections->clear();
        readSeerrPieces({}, {});
        m_tracksEditable = false;
        m_collection->reset(nullptr);
        return;
    }
    const AppLocalizations l10n = currentAppLocalizations();
    const ImageApi &images = vm.imageApi();
    const AggregatedItem &item = *vm.item();
    // Image sizes follow the desktop scale except in the compact layout. At a scale of 1.5 a
    // portrait is asked for at 300, in the compact layout at 200.
    const double scale = m_compact ? 1 : m_desktopScale;
    // Gives an empty address when the entry has no image tag or is not in the library. The season
    // cards use it too, for the seasons and for the series itself.
    const auto poster = [&](const AggregatedItem &entry) {
        return entry.primaryImageTag() && !entry.id().startsWith(u"tmdb:")
                   ? images.getPrimaryImageUrl(entry.id(), std::nullopt, 360, entry.primaryImageTag())
                   : QString();
    };
    const auto itemCards = [&](const QList<AggregatedItem> &items) {
        QList<DetailCard> cards;
        for (const AggregatedItem &entry : items) {
            DetailCard card = detailItemCard(entry);
            card.imageUrl = poster(entry);
            cards.append(card);
        }
        return cards;
    };
    const auto peopleCards = [&](const ItemPersonList &people) {
        QList<DetailCard> cards;
        for (const ItemPerson &person : people) {
            DetailCard card;
            card.id = person.id;
            card.serverId = item.serverId();
            card.title = person.name;
            card.subtitle = person.role;
            // Needs both the id and the image tag; with either one missing the address stays
            // empty.
            card.imageUrl = !person.id.isEmpty() && !person.primaryImageTag.isEmpty()
                                ? images.getPrimaryImageUrl(person.id, std::nullopt, int(std::lround(200 * scale)),
                                                            person.primaryImageTag)
                                : QString();
            card.route = personRoute(person, item.serverId());
            cards.append(card);
        }
        return cards;
    };
    const UserPreferences *prefs = vm.preferences().get();
    const bool hideDescription = prefs && prefs->get(UserPreferences::hideDetailsMediaDescription);
    // The episode to watch next is marked.
    const auto episodeCards = [&](const QList<AggregatedItem> &episodes, const std::optional<QString> &target,
                                  const std::optional<QString> &context) {
        QList<DetailCard> cards;
        for (const AggregatedItem &episode : episodes) {
            DetailCard card = detailEpisodeCard(episode, images, m_compact ? 320 : int(std::lround(440 * scale)), context,
                                                hideDescription, l10n);
            // With no target, no card is marked and the target index is not touched.
            card.current = target && episode.id() == *target;
            // Read before the card is appended, so the list's size is this card's own index: with
            // two cards already in the list, the third gets index 2.
            if (card.current)
                m_episodes->setTargetIndex(int(cards.size()));
            cards.append(card);
        }
        return cards;
    };

    QList<DetailCard> cards;
    QList<ModernSeasonCard> seasons;
    QList<DetailTrackRow> trackRows;
    QList<ModernStudioTile> studios;
    // Headed rows: each one's cards, set once the rows are known.
    QList<ModernCardSection> sections;
    QList<QList<DetailCard>> sectionCards;
    m_tracksEditable = false;
    // The play list starts out as not open on each build; the play list case below opens it again
    // with its row count.
    m_collection->reset(&vm.collections());
    // Matters just for an empty body: it decides whether the page is still loading or really has
    // nothing. Cases that do not set it count as loaded.
    bool loaded = true;
    m_sections->begin(m_itemId);
    // A box set's cast or crew: one section per title with people, in the
    // collection's order; the first shown opens once.
    const auto titleSections = [&](int which) {
        m_bodyKind = QStringLiteral("peopleSections");
        // Comes before the loop because titleOpen() is asked there for the list, cast or crew,
        // that is being shown.
        m_sections->showTitles(which);
        for (const AggregatedItem &child : inCollectionOrder(vm.collections().collectionItems(), vm.collections().playlistItems())) {
            const ItemPersonList people = which == 0 ? boxSetTitleCast(child.people()) : boxSetTitleCrew(child.people(), l10n);
            if (people.empty())
                continue;
            QList<DetailCard> row = peopleCards(people);
            // peopleCards() gives the cards the box set's server id; the people here come from the
            // child, so its server id takes over.
            for (DetailCard &card : row)
                card.serverId = child.serverId();
            sections.append({child.id(), child.name(), int(row.size()), m_sections->titleOpen(child.id())});
            sectionCards.append(row);
        }
        // An empty list is final once some children are in or no further page is left. With no
        // children yet and more to come, the body counts as loading.
        loaded = vm.collections().collectionItems().size() > 0 || !vm.collections().collectionHasMore();
    };
    switch (tab->kind) {
    case ModernTabKind::cast:
        if (m_itemType == u"BoxSet") {
            titleSections(0);
            break;
        }
        m_bodyKind = QStringLiteral("cast");
        cards = peopleCards(vm.actors());
        break;
    case ModernTabKind::crew:
        if (m_itemType == u"BoxSet") {
            titleSections(1);
            break;
        }
        m_bodyKind = QStringLiteral("cast");
        cards = peopleCards(modernCrewList(vm.directors(), vm.writers(), l10n));
        break;
    case ModernTabKind::seasons: {
        m_bodyKind = QStringLiteral("seasonGrid");
        ModernSeasonInputs in;
        in.seasons = vm.series().seasons();
        in.seriesEpisodes = vm.series().allSeriesEpisodes();
        in.nextUp = vm.sections().nextUp();
        // Without preferences the inputs keep their own default for the badges.
        if (prefs)
            in.badges = prefs->get(UserPreferences::watchedIndicatorBehavior);
        // The callback refers to locals of this function, so it may be used while the cards are
        // built but not kept afterwards.
        in.imageOf = poster;
        in.seriesImage = poster(item);
        in.requestStatus = seerrItemSeasonStatus(vm);
        seasons = modernSeasonCards(in, l10n);
        for (ModernSeasonCard &card : seasons) {
            // The route uses the season's own server id, not the page's.
            Destinations::ItemOptions options;
            options.serverId = card.serverId;
            card.route = Destinations::item(card.id, options);
        }
        loaded = vm.series().seasonsLoaded();
        break;
    }
    case ModernTabKind::episodes:
        // A series shows its whole episode list through the chooser, with seasons and a filter.
        // Other types show the episodes of one season as a plain list.
        if (m_itemType == u"Series") {
            m_bodyKind = QStringLiteral("seriesEpisodes");
            loaded = vm.series().allSeriesEpisodesLoaded();
            const ModernSeriesEpisodes view = m_episodes->show(vm.series().allSeriesEpisodes(), vm.sections().nextUp(), l10n);
            cards = episodeCards(view.shown, view.target ? std::optional(view.target->id()) : std::nullopt, std::nullopt);
            // Seasons exist and are expanded but the filter lets nothing through, which calls for
            // another message than a series without episodes.
            if (!view.seasons.isEmpty() && view.expanded && cards.isEmpty())
                m_bodyMessage = QStringLiteral("No episodes match this filter.");
        } else {
            m_bodyKind = QStringLiteral("episodeList");
            loaded = vm.series().episodesLoaded();
            cards = episodeCards(vm.series().episodes(), episodeListTarget(vm.series().episodes(), vm.sections().nextUp()), vm.series().effectiveSeasonId());
        }
        break;
    case ModernTabKind::similar:
        m_bodyKind = QStringLiteral("mediaGrid");
        cards = itemCards(vm.sections().similarItems());
        break;
    case ModernTabKind::collections:
        // One collection: its titles as a grid; several: one row after another.
        if (vm.collections().parentCollections().size() == 1) {
            m_bodyKind = QStringLiteral("mediaGrid");
            cards = itemCards(vm.collections().parentCollections().first().items);
            break;
        }
        m_bodyKind = QStringLiteral("collectionRows");
        for (const ParentCollection &collection : vm.collections().parentCollections()) {
            const QList<DetailCard> row = itemCards(collection.items);
            sections.append({collection.id, collection.name, int(row.size()), true});
            sectionCards.append(row);
        }
        break;
    case ModernTabKind::extra: {
        m_bodyKind = QStringLiteral("similar");
        QList<AggregatedItem> extras;
        // Features of other categories are skipped; each of those belongs to the tab of its own
        // category.
        for (const AggregatedItem &feature : vm.sections().features()) {
            if (extraCategoryOf(feature.extraType()) == tab->extraCategory)
                extras.append(feature);
        }
        cards = itemCards(extras);
        break;
    }
    case ModernTabKind::movies:
    case ModernTabKind::series:
    case ModernTabKind::other: {
        m_bodyKind = QStringLiteral("similar");
        QList<AggregatedItem> items;
        if (m_itemType == u"BoxSet") {
            // Films and series in the play list's order; the others as loaded.
            const QList<AggregatedItem> children = tab->kind == ModernTabKind::other
                                                       ? vm.collections().collectionItems()
                                                       : inCollectionOrder(vm.collections().collectionItems(), vm.collections().playlistItems());
            for (const AggregatedItem &child : children) {
                // A child without a type matches neither films nor series and therefore lands
                // under the other titles, as it was counted in rebuild().
                const std::optional<QString> childType = child.type();
                const bool movie = childType == u"Movie";
                const bool series = childType == u"Series";
                if ((tab->kind == ModernTabKind::movies && movie) || (tab->kind == ModernTabKind::series && series)
                    || (tab->kind == ModernTabKind::other && !movie && !series))
                    items.append(child);
            }
            // The kind also decides about menus: gridContextItem() answers for "mediaGrid" alone,
            // so a box set's children have a context menu and a person's filmography, left as
            // "similar", has none.
            m_bodyKind = QStringLiteral("mediaGrid");
        } else {
            items = tab->kind == ModernTabKind::movies ? vm.sections().filmographyMovies() : vm.sections().filmographySeries();
        }
        cards = itemCards(items);
        break;
    }
    case ModernTabKind::appearances:
        m_bodyKind = QStringLiteral("itemGrid");
        // Appearances and albums share the "itemGrid" body, so each sets its own shape, 2:3 here
        // and square for albums, or the one last used would carry over.
        m_grids->setItemGridAspect(2.0 / 3.0);
        cards = itemCards(vm.sections().filmography());
        break;
    case ModernTabKind::albums:
        m_bodyKind = QStringLiteral("itemGrid");
        m_grids->setItemGridAspect(1.0);
        cards = itemCards(vm.sections().albums());
        break;
    case ModernTabKind::tracks: {
        m_bodyKind = QStringLiteral("tracks");
        const bool playlist = m_itemType == u"Playlist";
        // Needs both a real play list and the right to manage its tracks. An album's tracks are
        // never editable here.
        m_tracksEditable = playlist && vm.canManagePlaylistTracks();
        trackRows = detailTrackRows(vm.sections().tracks(), playlist, item.isAudiobook() || isAudiobookCollection(item),
                                    m_itemType == u"MusicAlbum" && !m_tracksEditable, images, l10n);
        break;
    }
    case ModernTabKind::studios: {
        m_bodyKind = QStringLiteral("studios");
        // A studio without a company logo (or before the companies came)
        // shows its name.
        const StudioLogoIndex logos = studioLogoIndex(studioCompaniesOf(vm.productionCompanies()));
        // The route is built from the studio's name, so an entry without one is left out.
        for (const ItemLink &studio : item.studios()) {
            if (studio.name.isEmpty())
                continue;
            studios.append({studio.name, studioLogoUrlFor(studio.name, logos).value_or(QString()),
                            Destinations::studio(studio.name)});
        }
        break;
    }
    case ModernTabKind::details:
        m_bodyKind = QStringLiteral("details");
        // The details tab keeps its own content and fills none of the local lists, which is why
        // the empty check at the end leaves this kind out.
        m_details->build(vm, m_screenModel ? m_screenModel->mediaSourceId() : QString(),
                         m_screenModel ? m_screenModel->services() : nullptr);
        break;
    case ModernTabKind::chapters: {
        m_bodyKind = QStringLiteral("chapters");
        cards = detailChapterCards(item, images, m_compact ? 220 : int(std::lround(280 * scale)), l10n);
        break;
    }
    case ModernTabKind::playlist: {
        // The collection as a play list in its sort; while the order is
        // being built, only the loading indicator.
        m_bodyKind = QStringLiteral("collectionPlaylist");
        // During the build trackRows stays empty, so the collection part is told of an open list
        // with no rows.
        m_bodyLoading = vm.collections().isBuildingPlaylistIndex();
        if (!m_bodyLoading)
            trackRows = detailTrackRows(vm.collections().playlistItems(), true, false, false, images, l10n);
        m_collection->showPlaylist(vm.collections(), int(trackRows.size()));
        break;
    }
    case ModernTabKind::seerrAppearances:
    case ModernTabKind::seerrCrewContributions: {
        // The request service's credits of the person: each opens the
        // service's page of its title.
        m_bodyKind = QStringLiteral("similar");
        // One flag picks the credit list, its filter and the card's form, which keeps the three in
        // step.
        const bool crew = tab->kind == ModernTabKind::seerrCrewContributions;
        const QString imageRoot = m_screenModel ? m_screenModel->movieDatabaseImageRoot() : QString();
        for (const SeerrDiscoverItem &credit : shownSeerrCredits(crew ? vm.seerr().crew() : vm.seerr().cast(), crew, prefs)) {
            cards.append(seerrCreditCard(credit, crew, imageRoot));
        }
        break;
    }
    case ModernTabKind::seerr: {
        // The tags, the facts card, the recommended and similar titles and
        // the film's collection, each where it has something to show.
        m_bodyKind = QStringLiteral("seerr");
        const std::optional<SeerrTitleState> &seerr = vm.seerr().state();
        const UserPreferences *shownPrefs = vm.preferences().get();
        const DetailSectionVisibility shown = shownPrefs ? DetailSectionVisibility::of(*shownPrefs) : DetailSectionVisibility();
        seerrPieces = seerrDetailPieces(seerr ? &*seerr : nullptr, shown, l10n);
        const QString imageRoot = m_screenModel ? m_screenModel->movieDatabaseImageRoot() : QString();
        // The address is taken from the pieces here, before they are moved away after the switch.
        seerrCollectionImage = movieDatabaseImageUrl(imageRoot, seerrPieces.collectionBackdropPath, "w1280");
        for (const bool recommendations : {true, false}) {
            // The state is tested first because the cards are built from it directly; a group
            // without content adds no section. Recommendations come before similar titles.
            if (!seerr || !(recommendations ? seerrPieces.recommendations : seerrPieces.similar))
                continue;
            const QList<DetailCard> row = seerrTitleCards(*seerr, recommendations, imageRoot);
            sections.append({recommendations ? QStringLiteral("seerrRecommendations") : QStringLiteral("seerrSimilar"),
                             recommendations ? l10n.recommendations() : l10n.similar(), int(row.size()), true});
            sectionCards.append(row);
        }
        break;
    }
    }
    m_bodyCards->setRows(cards);
    readSeerrPieces(std::move(seerrPieces), seerrCollectionImage);
    m_seasonCards->setRows(seasons);
    // Other bodies have no season options. Emptying them here lets the check for an empty body
    // read zero rows, while a series' episode list keeps its own.
    if (m_bodyKind != u"seriesEpisodes")
        m_episodes->setSeasonOptions({});
    m_tracks->setRows(trackRows);
    m_studios->setRows(studios);
    m_sections->setRows(sections, sectionCards);
    // Returns before the general check, which would set the loading flag to !loaded. That is false
    // for this tab, so the indicator would vanish while the order is still being built.
    if (m_bodyKind == u"collectionPlaylist") {
        if (trackRows.isEmpty() && !m_bodyLoading)
            m_bodyMessage = l10n.noItemsLoaded(tab->label);
        return;
    }
    // A body counts as empty when no list and no season option has a row. A series whose filter
    // matches nothing still has options, so its own message is not overwritten.
    if (m_bodyKind != u"text" && m_bodyKind != u"details" && m_bodyKind != u"seerr" && sections.isEmpty() && trackRows.isEmpty() && studios.isEmpty() && cards.isEmpty() && seasons.isEmpty() && m_episodes->seasonOptions().rowCount() == 0) {
        // Flag and message are set together: an empty body that is still loading already carries
        // the message.
        m_bodyLoading = !loaded;
        m_bodyMessage = tab->kind == ModernTabKind::episodes ? l10n.noEpisodesLoaded() : l10n.noItemsLoaded(tab->label);
    }
}

// An empty map means no menu. The index is checked against the current rows because the view may
// ask with one from before a rebuild.
QVariantMap ModernDetailPage::gridContextItem(int index) const
{
    if (m_bodyKind != u"mediaGrid" || index < 0 || index >= m_bodyCards->rowCount())
        return {};
    const DetailCard &card = m_bodyCards->at(index);
    // A title the request service knows but the library lacks has no menu.
    if (card.id.isEmpty() || card.id.startsWith(u"tmdb:") || card.serverId == u"seerr")
        return {};
    QVariantMap item{{QStringLiteral("id"), card.id},         {QStringLiteral("serverId"), card.serverId},
                     {QStringLiteral("name"), card.title},    {QStringLiteral("type"), card.type},
                     {QStringLiteral("played"), card.played}, {QStringLiteral("favorite"), card.favorite}};
    // A box set's films, series and other children can leave it.
    if (collectionRemoval())
        item.insert(QStringLiteral("inCollection"), true);
    return item;
}

void ModernDetailPage::requestScroll(double y)
{
    // The counter rises with each request, so two requests for the same position still differ from
    // each other.
    emit scrollRequested(y, ++m_scrollRequest);
}

void ModernDetailPage::reportScroll(double offset)
{
    // A result without a value means there is nothing to report, so the signal is not sent for
    // each scroll step.
    if (const std::optional<bool> shown = m_navbarScroll.scrolled(offset, m_tv))
        emit navbarReported(*shown);
}

// The selection changes first, then the scroll is requested and the body is rebuilt for the new
// tab. The rebuild also runs when no scroll is needed.
void ModernDetailPage::selectTab(int index)
{
    ItemDetailViewModel *vm = viewModel();
    if (!vm || !vm->item())
        return;
    switch (m_selection.select(index, m_tabs, m_expandedTabs)) {
    case ModernTabSelection::Scroll::toTop:
        requestScroll(0);
        break;
    case ModernTabSelection::Scroll::toBody:
        requestScroll(modernTabBodyScroll(m_desktopScale));
        break;
    case ModernTabSelection::Scroll::none:
        break;
    }
    rebuild();
}

// Moving the focus selects just in the wide layout with expanded tabs. The tab already selected is
// skipped, as are indexes outside the list.
void ModernDetailPage::tabFocused(int index)
{
    if (m_expandedTabs && !m_compact && index != m_selection.index() && index >= 0 && index < m_tabs.size())
        selectTab(index);
}

void ModernDetailPage::navigateDown(int index)
{
    ItemDetailViewModel *vm = viewModel();
    if (!vm || !vm->item())
        return;
    // The pick is recorded even when the tab is already selected, a case in which no rebuild
    // follows.
    m_selection.markPicked();
    if (index != m_selection.index())
        selectTab(index);
}

// False while the focused tab is not the selected one, since the body on screen then belongs to
// another tab.
bool ModernDetailPage::canEnterBody(int index) const
{
    return index >= 0 && index < m_tabs.size() && index == m_selection.index();
}

// Depends on its arguments alone. Releases of the handled keys are consumed, so they do not travel
// on after the press has been acted on.
ModernDetailPage::TabMove ModernDetailPage::tabMove(int key, bool autoRepeat, bool press, int index, int count,
                                                    bool rightToLeft)
{
    if (DpadKeys::isDownKey(key))
        return press ? TabMove::Down : TabMove::Consumed;
    if (DpadKeys::isUpKey(key))
        return press ? TabMove::Up : TabMove::Consumed;
    const bool left = DpadKeys::isLeftKey(key);
    if (left || DpadKeys::isRightKey(key)) {
        if (!press)
            return TabMove::Consumed;
        // Two reversals cancel out: in a right-to-left layout the Left key gives -1 * -1 = 1, so
        // from index 0 of 3 it moves to index 1, the next tab.
        const int step = (left ? -1 : 1) * (rightToLeft ? -1 : 1);
        const int target = index + step;
        if (target >= 0 && target < count)
            return step < 0 ? TabMove::Previous : TabMove::Next;
        // The edge goes by the key and not by the step: Left past the end reports the edge in both
        // directions of writing, also from index 2 of 3 in a right-to-left layout. Right is
        // swallowed there.
        return left ? TabMove::LeftEdge : TabMove::Consumed;
    }
    // Holding the key activates once; its repeats are consumed. The arrows above do not look at
    // autoRepeat, so holding them keeps moving.
    if (key == Qt::Key_Return || key == Qt::Key_Select)
        return press && !autoRepeat ? TabMove::Activate : TabMove::Consumed;
    return TabMove::None;
}

ModernDetailPage::TabMove ModernDetailPage::tabKey(QObject *event, int index, bool rightToLeft) const
{
    if (!event)
        return TabMove::None;
    // The key event is read by property name, and a missing property counts as key 0 and no
    // repeat. Press is fixed to true, so this belongs in a handler for key presses.
    return tabMove(event->property("key").toInt(), event->property("isAutoRepeat").toBool(), true, index,
                   int(m_tabs.size()), rightToLeft);
}

void ModernDetailPage::playUpNext()
{
    const std::optional<UpNextChoice> &choice = m_upNext->choice();
    // Does nothing without a choice, as after a rebuild that found no entry to continue with, or
    // without a screen model to play it.
    if (!choice || !m_screenModel)
        return;
    m_screenModel->playEntry(choice->item, choice->resume);
}

} // namespace tarvo
