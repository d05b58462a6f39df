/*
 * Turns the item of a detail view model into what the nouveau page shows: the hero's lines and
 * badges, the ordered sections, the rail for each section and the details' texts. rebuild() is the
 * centre: changes of the screen model, the language or the loaded episodes lead to it, and it
 * refills the models and publishes them together at the end. Window changes go through
 * placeFigures() alone. QML attaches its hero and sections as handles, through which the focus
 * placement moves between them, and asks this model for moves and scroll targets.
 */
#include "ui/screens/detail/nouveau/nouveau_page_model.h"

#include "data/viewmodels/detail_discovery.h"
#include "data/viewmodels/detail_file_information.h"
#include "data/viewmodels/detail_technical.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_item_glue.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"
#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/focus/hub_focus_memory.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/detail_seerr_pieces.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/modern/modern_detail_texts.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QDateTime>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

Q_LOGGING_CATEGORY(lcNouveauPage, "tarvotv.detail.nouveau")

namespace tarvo {

namespace {

// The role names are what the QML delegates read. The row's key goes out as sectionKey, so a
// renamed role has to be renamed in the delegates too.
QList<RecordListModel<NouveauSectionRow>::Role> nouveauSectionRoles()
{
    using M = RecordListModel<NouveauSectionRow>;
    return {M::field("kind", &NouveauSectionRow::kind), M::field("sectionKey", &NouveauSectionRow::key),
            M::field("delayMs", &NouveauSectionRow::delayMs), M::field("topGap", &NouveauSectionRow::topGap)};
}

// Calls a function the part's QML declares; false when it has none or the
// part has gone.
bool callPart(QQuickItem *item, const char *function)
{
    if (!item)
        return false;
    QVariant result;
    // Fails when the item has no such function. The result is taken as a QVariant, the return type
    // of an untyped QML function, and a function that returns nothing counts as false.
    if (!QMetaObject::invokeMethod(item, function, Q_RETURN_ARG(QVariant, result)))
        return false;
    return result.toBool();
}

// The details' file: the episode a series or season would play, else the item.
std::optional<AggregatedItem> shownItemOf(const ItemDetailViewModel &vm)
{
    // Needs a view model whose item is set; rebuild() has checked that before it gets here.
    const AggregatedItem &item = *vm.item();
    const QString type = item.type().value_or(QString());
    if (type == u"Series") {
        // The order of choice is next up, then the first unplayed episode, then the first of all.
        // With episode 1 played and 2 not, and no next up, the result is 2; with all played it is
        // 1; with none loaded it is empty.
        if (vm.sections().nextUp())
            return vm.sections().nextUp();
        const QList<AggregatedItem> &all = vm.series().allSeriesEpisodes();
        for (const AggregatedItem &episode : all)
            if (!episode.isPlayed())
                return episode;
        return all.isEmpty() ? std::nullopt : std::optional(all.first());
    }
    // A season takes its first loaded episode, played or not.
    if (type == u"Season")
        return vm.series().episodes().isEmpty() ? std::nullopt : std::optional(vm.series().episodes().first());
    return item;
}

} // namespace

// Trims the names, drops empty ones and keeps the first spelling of those that differ only in
// case, in their order: " North", "north " and "" give just "North".
QStringList nouveauStudioNames(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Compares against what was kept so far, both sides already trimmed.
        const bool repeated = std::any_of(out.cbegin(), out.cend(), [&trimmed](const QString &kept) {
            return kept.compare(trimmed, Qt::CaseInsensitive) == 0;
        });
        if (!repeated)
            out.append(trimmed);
    }
    return out;
}

// A part of the view as the hop table sees it.
class NouveauPageModel::ItemHandle : public NouveauSectionHandle, public NouveauHeroHandle {
public:
    explicit ItemHandle(QQuickItem *item) : m_item(item) {}
    bool canFocusTop() const override { return callPart(m_item, "canFocusTop"); }
    bool focusTop() override { return callPart(m_item, "focusTop"); }
    bool focusBottom() override { return callPart(m_item, "focusBottom"); }
    bool canFocusBottom() const override { return callPart(m_item, "canFocusBottom"); }
    // True for a focus scope when an item inside it has the focus, so a part has to be a focus
    // scope to answer for its children.
    bool hasFocusWithin() const override { return m_item && m_item->hasActiveFocus(); }

private:
    // Becomes null when QML destroys the item. The handle may outlive it, and its questions are
    // then answered with false.
    QPointer<QQuickItem> m_item;
};

// The rails and sub-models are QObject children of this model and live as long as it does. Nothing
// is read from an item yet, since there is no screen model.
NouveauPageModel::NouveauPageModel(QObject *parent)
    : DetailPage(parent)
    , m_figures(new NouveauHeroLayout(this))
    , m_chapters(new NouveauChaptersRail(this))
    , m_extras(new NouveauExtrasRail(this))
    , m_episodes(new NouveauEpisodesRail(this))
    , m_people(new NouveauPeopleRail(this))
    , m_collection(new NouveauCollectionRail(this))
    , m_person(new NouveauPersonPage(this))
    , m_fileDetails(new ModernDetailsTab(this))
    , m_sections(std::make_unique<RecordListModel<NouveauSectionRow>>(nouveauSectionRoles()))
    , m_badges(std::make_unique<RecordListModel<ModernFactRow>>(heroFactRoles()))
{
    // The placement knows no QML: its wish to bring a part into view leaves as a signal, which the
    // view carries out.
    m_placement.setRevealer([this](const NouveauFocusPlacement::Reveal &reveal) {
        emit revealRequested(reveal.part.hero, int(reveal.part.section), reveal.key);
    });
    // m_chrome is looked up in componentComplete(), so until then this answers false.
    m_placement.setFocusNavbar([this] { return m_chrome && m_chrome->focusNavbar(); });
    m_fileDetails->listEveryTrack();
    // The selected season's backdrop goes through the screen's backdrop switch.
    connect(m_episodes, &NouveauEpisodesRail::backdropWanted, this, [this](const QString &itemId) {
        if (m_screenModel)
            m_screenModel->backdropItemFocused(itemId);
    });
    // Counts the pages of the process, giving each its own prefix, "nouveau-1-", then
    // "nouveau-2-". Focus remembered by two open pages stays apart, and the destructor forgets
    // just its own. The closing dash keeps page 1 from matching page 10.
    static int pages = 0;
    m_memoryPrefix = QStringLiteral("nouveau-%1-").arg(++pages);
    // Made here and not in the initializer list, because it needs the finished prefix.
    m_discovery = new NouveauDiscoveryModel(m_memoryPrefix, this);
    placeFigures();
    m_notifier.start();
}

NouveauPageModel::~NouveauPageModel() { HubFocusMemory::forgetPrefix(m_memoryPrefix); }

QObject *NouveauPageModel::sectionsObject() const { return m_sections.get(); }

QObject *NouveauPageModel::badgesObject() const { return m_badges.get(); }

ItemDetailScreenModel *NouveauPageModel::screenModel() const { return m_screenModel.data(); }

ItemDetailViewModel *NouveauPageModel::viewModel() const
{
    // Null without a screen model; callers have to check.
    return m_screenModel ? m_screenModel->viewModel() : nullptr;
}

void NouveauPageModel::setFocusNavbar(std::function<bool()> focusNavbar)
{
    // Tells componentComplete() to leave the application's chrome alone, so the function given
    // here stays in charge.
    m_navbarOverridden = true;
    m_placement.setFocusNavbar(std::move(focusNavbar));
}

void NouveauPageModel::setScreenModel(ItemDetailScreenModel *model)
{
    if (model == m_screenModel)
        return;
    m_screenModel = model;
    // The callback runs the same full rebuild() as the other triggers, which copes with a missing
    // model by emptying the page.
    followScreen(model, [this] { rebuild(); });
    if (model) {
        // Back on the page (the screen showed the page item's backdrop
        // again): the selected season's backdrop returns.
        auto followRoute = [this] {
            // Drops the connection to the former route first, so that only the current route
            // brings the season's backdrop back.
            disconnect(m_routeActive);
            if (RoutePage *route = m_screenModel ? m_screenModel->route() : nullptr)
                m_routeActive = connect(
                    route, &RoutePage::activeChanged, this,
                    [this, route] {
                        // The signal also comes when the page is left, and then nothing is to be
                        // restored.
                        if (route->isActive())
                            m_episodes->restoreSelectedSeasonBackdrop();
                    },
                    Qt::QueuedConnection); // after the screen's own return
        };
        connect(model, &ItemDetailScreenModel::routeChanged, this, followRoute);
        // The model may already have its route, in which case routeChanged would not come.
        followRoute();
    }
    emit screenModelChanged();
}

void NouveauPageModel::setScreenWidth(double width)
{
    // A repeated size stops here and causes no signal.
    if (qFuzzyCompare(width, m_inputs.width))
        return;
    m_inputs.width = width;
    placeFigures();
    emit screenChanged();
}

void NouveauPageModel::setScreenHeight(double height)
{
    if (qFuzzyCompare(height, m_inputs.height))
        return;
    m_inputs.height = height;
    placeFigures();
    emit screenChanged();
}

// Reads platform and preferences afresh each time, so a caller only has to store what it changed
// itself. It works without a view model too, as in the constructor, with null preferences.
void NouveauPageModel::placeFigures()
{
    m_inputs.tv = PlatformDetection::isTV();
    m_inputs.phoneFormFactor = PlatformDetection::hasMobileFormFactor();
    const ItemDetailViewModel *vm = viewModel();
    const UserPreferences *prefs = vm ? vm->preferences().get() : nullptr;
    m_inputs.desktopScale = detailDesktopScale(prefs);
    // Without preferences the navbar counts as being at the top.
    m_inputs.navbarAtTop = !prefs || prefs->get(UserPreferences::navbarPosition) != pref::NavbarPosition::left;
    m_figures->set(nouveauHeroFigures(m_inputs));
    // The person's page gets the window here as well, so a resize reaches it without a rebuild.
    m_person->setWindow(m_inputs.width, m_inputs.height, m_inputs.tv);
}

void NouveauPageModel::componentComplete()
{
    // Has to come before rebuild() below, which returns at once while the flag is set. Properties
    // that QML sets during creation thus lead to one build instead of several.
    m_creating = false;
    if (!m_navbarOverridden)
        m_chrome = qmlSingleton<NavigationChrome>(qmlEngine(this));
    // The page's texts (its lines, season chips and section headings)
    // follow a change of language while it is open.
    if (L10n *l10n = qmlSingleton<L10n>(qmlEngine(this)))
        connect(l10n, &L10n::catalogueChanged, this, &NouveauPageModel::rebuild);
    rebuild();
}

void NouveauPageModel::rebuild()
{
    if (m_creating)
        return;
    ItemDetailViewModel *vm = viewModel();
    // Without a usable item each model is emptied and the empty state is published, so nothing of
    // the former item stays on screen.
    if (!vm || !vm->item() || vm->isDisposed()) {
        m_itemType.clear();
        m_genreLine.clear();
        m_metadata.clear();
        m_details = {};
        m_sections->setRows({});
        m_badges->setRows({});
        m_chapters->clear();
        m_extras->clear();
        m_episodes->clear();
        m_people->clear();
        m_collection->clear();
        m_discovery->clear();
        m_person->clear();
        m_placement.setHasItem(false);
        m_hero->publish();
        m_notifier.publish();
        return;
    }
    const AggregatedItem &item = *vm->item();
    // Taken at the start and used at the very end: itemChanged goes out once the new content has
    // been published.
    const bool another = item.id() != m_itemId;
    const UserPreferences *prefs = vm->preferences().get();
    const AppLocalizations l10n = currentAppLocalizations();
    readHero(*vm, m_screenModel ? m_screenModel->mediaSourceId() : QString(), false);
    m_itemType = item.type().value_or(QString());
    // The preferences may have changed or only now be available, and the code below reads the
    // window and the TV flag from m_inputs.
    placeFigures();

    // The genre and metadata lines, in the user's order, hidden ones left out.
    const QSet<QString> hidden = prefs ? detailMetadataLayout().hidden(*prefs) : QSet<QString>();
    m_genreLine = NouveauDetailPage::genreLine(item.genres(), hidden.contains(QStringLiteral("genres")));
    NouveauDetailPage::MetadataInputs meta;
    meta.type = m_itemType;
    meta.productionYear = item.productionYear();
    meta.officialRating = item.officialRating().value_or(QString());
    meta.childCount = item.childCount();
    meta.parentIndexNumber = item.parentIndexNumber();
    meta.indexNumber = item.indexNumber();
    // A tick is 100 ns, so ten make a microsecond: 72,000,000,000 ticks are 7,200,000,000
    // microseconds, two hours. A zero or missing run time leaves the field unset.
    if (const std::optional<qint64> ticks = item.runTimeTicks(); ticks && *ticks > 0)
        meta.runtime = std::chrono::microseconds(*ticks / 10);
    if (m_itemType == u"Season") {
        QList<std::optional<qint64>> ticks;
        // Episodes without a run time go in as empty values, so the list stays as long as
        // loadedEpisodes says.
        for (const AggregatedItem &episode : vm->series().episodes())
            ticks.append(episode.runTimeTicks());
        meta.loadedEpisodes = int(vm->series().episodes().size());
        meta.seasonRuntime = NouveauDetailPage::seasonRuntime(ticks);
    }
    const QStringList ordered{QStringLiteral("year"), QStringLiteral("parentalRating"),
                              QStringLiteral("runtimeAndSeasons")};
    // The user's order of the three parts; without preferences they stand as listed above.
    meta.order = prefs ? detailMetadataLayout().ordered(*prefs, ordered, [](const QString &id) { return id; }) : ordered;
    meta.hidden = hidden;
    meta.use24Hour = prefs && prefs->get(UserPreferences::use24HourClock);
    meta.now = QDateTime::currentDateTime();
    m_metadata = NouveauDetailPage::metadataLine(meta, l10n);

    // The badges: the hero's facts of the status, upcoming and request kinds.
    QList<ModernFactRow> badges;
    for (const ModernFactRow &fact : m_hero->factRows().rows()) {
        const auto kind = ModernFact::Kind(fact.kind);
        // The other kinds of fact are left out, and those kept stay in the hero's order.
        if (kind == ModernFact::Kind::status || kind == ModernFact::Kind::upcoming
            || kind == ModernFact::Kind::seerrPills)
            badges.append(fact);
    }
    m_badges->setRows(badges);

    // The sections in their order.
    const DetailSectionVisibility visibility = prefs ? DetailSectionVisibility::of(*prefs) : DetailSectionVisibility();
    NouveauDetailPage::SectionInputs in;
    in.type = m_itemType;
    in.boxSet = m_itemType == u"BoxSet";
    in.hasChapters = !item.chapters().empty();
    in.hasExtras = !vm->sections().features().isEmpty();
    in.hasActors = !vm->actors().empty();
    in.hasDirectors = !vm->directors().empty();
    in.hasWriters = !vm->writers().empty();
    // Whether content exists and whether the user hides it are passed separately, so sections()
    // can weigh both.
    in.chaptersHidden = !visibility.shows(pref::DetailSection::chapters);
    in.extrasHidden = !visibility.shows(pref::DetailSection::extras);
    in.castHidden = !visibility.shows(pref::DetailSection::cast);
    in.crewHidden = !visibility.shows(pref::DetailSection::crew);
    const DetailDiscoverySources discovery = detailDiscoverySources(*vm);
    const NouveauDiscoveryShown discoveryShown{visibility.shows(pref::DetailSection::moreLikeThis),
                                               visibility.shows(pref::DetailSection::seerrSimilar),
                                               visibility.shows(pref::DetailSection::seerrRecommendations)};
    // The same sources and switches decide here whether the section appears and later fill its
    // rails, so the two cannot disagree.
    in.discovery = nouveauDiscoveryIncluded(vm->item(), discovery, discoveryShown);
    QList<NouveauSectionRow> rows;
    QList<NouveauDetailPage::Section> shown;
    // A person's page has its own hero and tabs in place of the sections.
    const bool personPage = m_itemType == u"Person";
    // A person gets an empty list, so shown stays empty and the rails below are cleared or given
    // nothing.
    for (const NouveauDetailPage::SectionEntry &entry : personPage ? QList<NouveauDetailPage::SectionEntry>()
                                                                   : NouveauDetailPage::sections(in)) {
        rows.append({int(entry.section), entry.key, entry.delayMs, entry.topGap});
        shown.append(entry.section);
    }
    if (personPage) {
        NouveauPersonPage::Inputs person;
        person.viewModel = vm;
        person.screenModel = m_screenModel;
        if (m_screenModel)
            person.movieDatabaseRoot = m_screenModel->movieDatabaseImageRoot();
        person.tv = m_inputs.tv;
        person.windowWidth = m_inputs.width;
        person.windowHeight = m_inputs.height;
        person.today = QDate::currentDate();
        m_person->show(person, l10n);
    } else {
        m_person->clear();
    }
    m_sections->setRowsByKey(rows, &NouveauSectionRow::key);
    // Judged by the shorter side, so turning the device changes nothing: 844 by 390 and 390 by 844
    // are both compact, 1280 by 720 is not, and a TV never is.
    const bool compactMobile = !m_inputs.tv && std::min(m_inputs.width, m_inputs.height) < 600;
    m_chapters->show(shown.contains(NouveauDetailPage::Section::chapters) ? &item : nullptr, &vm->imageApi(), l10n,
                     compactMobile, m_memoryPrefix);
    m_extras->show(item.id(), shown.contains(NouveauDetailPage::Section::extras) ? vm->sections().features() : QList<AggregatedItem>{},
                   &vm->imageApi(), compactMobile, m_memoryPrefix);
    if (shown.contains(NouveauDetailPage::Section::people)) {
        NouveauPeopleRail::Inputs people;
        people.itemId = item.id();
        people.serverId = item.serverId();
        // Cast and crew are hidden separately but share one section, so a hidden group is simply
        // left empty.
        if (!in.castHidden)
            people.cast = vm->actors();
        if (!in.crewHidden) {
            people.directors = vm->directors();
            people.writers = vm->writers();
        }
        people.images = &vm->imageApi();
        if (m_screenModel)
            people.movieDatabaseRoot = m_screenModel->movieDatabaseImageRoot();
        people.tv = m_inputs.tv;
        people.compactMobile = compactMobile;
        m_people->show(people, l10n, m_memoryPrefix);
    } else {
        m_people->clear();
    }
    if (shown.contains(NouveauDetailPage::Section::collection)) {
        NouveauCollectionRail::Inputs collection;
        collection.viewModel = vm;
        collection.screenModel = m_screenModel;
        collection.playlistShown = visibility.shows(pref::DetailSection::playlistOrder);
        if (m_screenModel)
            collection.movieDatabaseRoot = m_screenModel->movieDatabaseImageRoot();
        collection.tv = m_inputs.tv;
        collection.compactMobile = compactMobile;
        m_collection->show(collection, l10n, m_memoryPrefix);
    } else {
        m_collection->clear();
    }
    if (shown.contains(NouveauDetailPage::Section::discovery)) {
        NouveauDiscoveryModel::Inputs d;
        d.item = vm->item();
        d.sources = discovery;
        d.shown = discoveryShown;
        d.images = &vm->imageApi();
        if (m_screenModel) {
            d.movieDatabaseRoot = m_screenModel->movieDatabaseImageRoot();
            // Only replaced when the services bring a clock; otherwise the model keeps the one it
            // has.
            if (const ItemDetailServices *services = m_screenModel->services(); services && services->timers)
                m_discovery->setClock(services->timers);
        }
        if (prefs)
            d.watched = prefs->get(UserPreferences::watchedIndicatorBehavior);
        d.compactMobile = compactMobile;
        d.phonePortrait = NouveauDetailPage::isPhonePortrait(m_inputs.width, m_inputs.height);
        m_discovery->update(d);
    } else {
        m_discovery->clear();
    }
    if (shown.contains(NouveauDetailPage::Section::episodes)) {
        NouveauEpisodesInputs episodes;
        episodes.series = m_itemType == u"Series";
        // A series' rail shows every episode: asked for once per series.
        if (episodes.series && !vm->series().allSeriesEpisodesLoaded() && vm->series().allSeriesEpisodes().isEmpty()
            && m_seriesEpisodesAskedFor != item.id()) {
            // Both fields are set before the load starts, because it ends in another rebuild(). If
            // the load brought nothing, the remembered id keeps that rebuild from asking again,
            // which would otherwise go on without end.
            m_seriesEpisodesAskedFor = item.id();
            m_seriesEpisodesSettled = false;
            runDetached(loadSeriesEpisodes(vm, item.id()), lcNouveauPage, "series episodes");
        }
        // Until the load settles (also by failing) the section keeps its place.
        episodes.reserving = episodes.series && vm->series().allSeriesEpisodes().isEmpty() && !vm->series().allSeriesEpisodesLoaded()
                             && !m_seriesEpisodesSettled;
        // A series lists the episodes of all its seasons, any other type those loaded for the
        // page.
        episodes.episodes = episodes.series ? vm->series().allSeriesEpisodes() : vm->series().episodes();
        episodes.images = &vm->imageApi();
        episodes.useSeriesThumbnails = prefs && prefs->derived().effectiveDetailUseSeriesThumbnails();
        if (episodes.series)
            episodes.seasonStatus = seerrItemSeasonStatus(*vm);
        if (episodes.series) {
            episodes.seasonItems = vm->series().seasons();
            episodes.seriesId = item.id();
        }
        episodes.tv = m_inputs.tv;
        episodes.compactMobile = compactMobile;
        // The item's id is part of the key, so the focus remembered in one series' rail is not
        // applied to another's.
        m_episodes->update(episodes, l10n, m_memoryPrefix + QStringLiteral("episodes-") + item.id());
    } else {
        m_episodes->clear();
    }
    // The placement learns of the sections once their rails have been filled, and only then that
    // there is an item.
    m_placement.setSections(shown);
    m_placement.setHasItem(true);

    // The details: studios and the file that would play.
    NouveauDetailsTexts details;
    if (visibility.shows(pref::DetailSection::studios)) {
        QStringList names;
        for (const ItemLink &studio : item.studios())
            names.append(studio.name);
        details.studios = nouveauStudioNames(names);
    }
    // The file that would play, its tracks and whether the server plays it
    // directly: of the item the section describes (a series' or season's
    // episode).
    if (visibility.shows(pref::DetailSection::mediaInfo)) {
        // Built for the episode that would play, not for the series or season itself. The three
        // texts below are read from the result, so they have to follow this call.
        m_fileDetails->build(*vm, m_screenModel ? m_screenModel->mediaSourceId() : QString(),
                             m_screenModel ? m_screenModel->services() : nullptr, shownItemOf(*vm));
        details.fileName = m_fileDetails->fileName();
        details.sizeLine = m_fileDetails->sizeLine();
        details.videoLine = m_fileDetails->videoLine();
    }
    // The request service's chips and facts card.
    const std::optional<SeerrTitleState> &seerr = vm->seerr().state();
    SeerrDetailPieces seerrPieces = seerrDetailPieces(seerr ? &*seerr : nullptr, visibility, l10n);
    // Read before the pieces are moved away below; afterwards their contents can no longer be
    // relied on.
    details.seerrChips = seerrPieces.tags && !seerrPieces.tagChips.isEmpty();
    details.seerrStats = seerrPieces.stats;
    readSeerrPieces(std::move(seerrPieces), {});
    m_details = details;

    // The backdrop's dimming follows the blur amount.
    const double blur = std::clamp(double(prefs ? prefs->get(UserPreferences::detailsBackgroundBlurAmount) : 10), 0.0, 25.0);
    // The share runs from 0 to 1. The fallback blur of 10 gives 0.4, hence a dimming of 0.32 (0.16
    // for a person) and a gradient of 0.58. A blur of 0 gives no dimming and a gradient of 0.3.
    const double share = blur / 25;
    m_dimAlpha = (personPage ? 0.4 : 0.8) * share;
    m_gradient = 0.3 + 0.7 * share;
    m_overviewHidden = m_hero->overview().isEmpty();

    // Published last, when the fields and models above belong to the same item, so that bindings
    // do not read half of the old page.
    m_hero->publish();
    m_notifier.publish();
    if (another) {
        // Reveals still waiting were meant for the former item's sections. A rebuild of the same
        // item leaves them alone, so a late load does not interrupt the user's move.
        m_placement.cancelReveals();
        emit itemChanged();
    }
}

QCoro::Task<void> NouveauPageModel::loadSeriesEpisodes(ItemDetailViewModel *vm, QString seriesId)
{
    // The id is passed by value because the coroutine outlives the caller's item. The ticket tells
    // after the wait whether this run still counts.
    const FlowTicket ticket = m_seriesLoad.join(this);
    co_await vm->series().loadAllSeriesEpisodes();
    // Without a valid ticket, or when another series has been asked for meanwhile, this result
    // must not settle that series' section. The view model is not touched after the wait either.
    if (!ticket || m_seriesEpisodesAskedFor != seriesId)
        co_return;
    m_seriesEpisodesSettled = true;
    // Fills the rail, or gives up the reserved place if no episodes came.
    rebuild();
}

int NouveauPageModel::studioMove(const QVariantList &centres, int from, BadgeMove move, bool rightToLeft) const
{
    QList<QPointF> points;
    points.reserve(centres.size());
    for (const QVariant &centre : centres)
        points.append(centre.toPointF());
    // The direction is converted by its number, so BadgeMove and NouveauDetailPage::Move have to
    // keep the same values.
    return NouveauDetailPage::badgeMove(points, from, NouveauDetailPage::Move(int(move)), rightToLeft);
}

QVariantList NouveauPageModel::detailsColumnWidths(double width) const
{
    // Copied into a QVariantList, which QML reads as an array.
    QVariantList out;
    for (const double w : NouveauDetailPage::detailsColumnWidths(width))
        out.append(w);
    return out;
}

// Called with null when the hero goes away. This model owns the handle and the placement gets a
// bare pointer, so the two are changed together.
void NouveauPageModel::attachHero(QQuickItem *hero)
{
    m_heroPart = hero ? std::make_unique<ItemHandle>(hero) : nullptr;
    m_placement.setHero(m_heroPart.get());
}

void NouveauPageModel::attachSection(int section, QQuickItem *part)
{
    std::shared_ptr<ItemHandle> handle = part ? std::make_shared<ItemHandle>(part) : nullptr;
    // One entry per section: attaching again replaces the handle, and null leaves the entry in
    // place with no handle.
    auto it = std::find_if(m_parts.begin(), m_parts.end(), [section](const auto &p) { return p.first == section; });
    if (it != m_parts.end())
        it->second = handle;
    else
        m_parts.append({section, handle});
    m_placement.setSection(NouveauDetailPage::Section(section), handle.get());
}

bool NouveauPageModel::moveUp(bool hero, int section)
{
    return m_placement.moveUp({hero, NouveauDetailPage::Section(section)});
}

bool NouveauPageModel::moveDown(bool hero, int section)
{
    return m_placement.moveDown({hero, NouveauDetailPage::Section(section)});
}

bool NouveauPageModel::sectionDrawn(double top, double height, double viewTop, double viewHeight) const
{
    return NouveauDetailPage::sectionDrawn(top, height, viewTop, viewHeight);
}

QVariant NouveauPageModel::detailsPageDown(double offset, double minExtent, double maxExtent, double viewport)
{
    const std::optional<double> to = NouveauFocusPlacement::detailsPageDown({offset, minExtent, maxExtent, viewport, {}});
    // An empty QVariant reaches QML as undefined and means that there is nothing to scroll.
    if (!to)
        return {};
    // Cancelled only when the page will really scroll; a reveal still pending could pull it back
    // to another part.
    m_placement.cancelReveals();
    return *to;
}

QVariant NouveauPageModel::detailsReadingStep(double offset, double minExtent, double maxExtent, double viewport,
                                              double windowHeight, double top, double bottom, bool down)
{
    // Unlike the page steps, this one also takes the window's height and the top and bottom of the
    // text being read. The answer follows the same rule: undefined for no step.
    const std::optional<double> to = NouveauFocusPlacement::readingStep(
        {offset, minExtent, maxExtent, viewport, windowHeight, top, bottom}, down);
    if (!to)
        return {};
    m_placement.cancelReveals();
    return *to;
}

QVariant NouveauPageModel::detailsPageUp(double offset, double minExtent, double maxExtent, double viewport,
                                         double anchorOffset)
{
    // The upward step also takes the anchor's offset, which the downward one leaves at its
    // default.
    const std::optional<double> to =
        NouveauFocusPlacement::detailsPageUp({offset, minExtent, maxExtent, viewport, anchorOffset});
    if (!to)
        return {};
    m_placement.cancelReveals();
    return *to;
}

void NouveauPageModel::playEpisode(int index)
{
    // The index comes from QML and may be out of date after a rebuild, so the episode is looked up
    // and checked before it is played.
    const AggregatedItem *episode = m_episodes->itemAt(index);
    if (!episode || !m_screenModel)
        return;
    m_screenModel->playEntry(*episode, true);
}

void NouveauPageModel::frame()
{
    m_placement.frame();
}

} // namespace tarvo
