/*
 * Turns the screen's item into hero facts, summary cards and strip measurements, and carries a
 * press inside an opened card through to a route or playback. Model updates and orientation
 * changes lead to rebuild, which picks a person's pictures, gathers the facts, makes the card
 * specs and rows, refreshes an open section view and publishes. openCard creates the one section
 * view. activateCell then resolves a cell to an action, parks it in m_pending and asks for the
 * view to close. The action runs only after sectionViewClosed has been called, one short wait
 * later, so whoever shows the view has to report its closing.
 */
#include "ui/screens/detail/spotlight/spotlight_detail_page.h"

#include "data/text/error_description.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/detail/detail_card_texts.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/spotlight/spotlight_facts.h"
#include "ui/screens/detail/spotlight/spotlight_images.h"
#include "util/device/platform_detection.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <server_core/api/image_api.h>

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcSpotlightDetail, "tarvotv.detail.spotlight")

namespace tarvo {

namespace {

// The frame the focus needs to return to the card before an action runs.
constexpr std::chrono::milliseconds kSpotlightFrame{16};

QList<RecordListModel<SpotlightCardRow>::Role> spotlightCardRoles()
{
    using M = RecordListModel<SpotlightCardRow>;
    return {M::field("cardId", &SpotlightCardRow::cardId),     M::field("title", &SpotlightCardRow::title),
            M::field("summary", &SpotlightCardRow::summary),   M::field("imageUrl", &SpotlightCardRow::imageUrl),
            M::field("icon", &SpotlightCardRow::icon),
            M::field("accessibleName", &SpotlightCardRow::accessibleName)};
}

// Gives the bare id a request-service route needs. The item's own tmdbId wins when it is not
// empty; otherwise the prefix is cut from the item id, so "tmdb:tv:42" and "tmdb:42" both become
// "42", and an id without the prefix passes through whole.
QString spotlightMovieDatabaseId(const AggregatedItem &item)
{
    static const QRegularExpression prefix(QStringLiteral("^tmdb:(?:movie:|tv:)?"));
    if (const std::optional<QString> tmdb = item.tmdbId(); tmdb && !tmdb->isEmpty())
        return *tmdb;
    QString id = item.id();
    return id.remove(prefix);
}

} // namespace

// Library items and request-service items take different destinations, told apart by the server id
// "seerr".
QString spotlightItemRoute(const AggregatedItem &item)
{
    if (item.serverId() != u"seerr")
        return Destinations::itemOrPhoto(item.id(), item.type().value_or(QString()),
                                         item.channelId().value_or(QString()), item.serverId());
    const QString type = item.type().value_or(QString());
    QString mediaType = item.seerrMediaType().value_or(QString());
    // Without a media type of its own, the item's type decides: "Series" and "tv" give "tv", and
    // everything else, a missing type included, gives "movie".
    if (mediaType.isEmpty())
        mediaType = type == u"Series" || type == u"tv" ? QStringLiteral("tv") : QStringLiteral("movie");
    return Destinations::seerrMedia(spotlightMovieDatabaseId(item), mediaType, item.name());
}

// Maps a cell of a section's body to what activating it does, without doing it. A negative cell,
// one past the end of a checked list, or an entry without the id or route it needs returns the
// default action, which activateCell drops when its kind is none. The cell must be counted the way
// each case below counts it.
SpotlightCellAction spotlightCellAction(const SpotlightSection &section, int cell, const AggregatedItem &pageItem)
{
    using Kind = SpotlightCellAction::Kind;
    SpotlightCellAction out;
    if (cell < 0)
        return out;
    switch (section.action) {
    case SpotlightAction::none:
        break;
    case SpotlightAction::openItem:
    case SpotlightAction::playItem:
        if (cell < section.items.size()) {
            const AggregatedItem &item = section.items[cell];
            if (section.action == SpotlightAction::playItem) {
                out.kind = Kind::playItem;
                out.item = item;
            } else {
                out.kind = Kind::route;
                out.route = spotlightItemRoute(item);
            }
        }
        break;
    case SpotlightAction::openSeerrTitle:
        if (cell < section.titles.size()) {
            const SpotlightSeerrRow &title = section.titles[cell];
            out.kind = Kind::route;
            out.route = Destinations::seerrMedia(title.id, title.mediaType.isEmpty() ? QStringLiteral("movie")
                                                                                     : title.mediaType,
                                                 title.title);
        }
        break;
    case SpotlightAction::openPerson: {
        // The cell is looked up in the list spotlightDedupePeople returns, not in section.people,
        // so the body has to number its people by that same list. People without an id lead
        // nowhere.
        const QList<SpotlightPersonRow> people = spotlightDedupePeople(section.people);
        if (cell < people.size() && !people[cell].person.id.isEmpty()) {
            const QString &id = people[cell].person.id;
            out.kind = Kind::route;
            out.route = pageItem.serverId() == u"seerr"
                            ? Destinations::seerrPerson(id)
                            : Destinations::item(id, {.serverId = pageItem.serverId()});
        }
        break;
    }
    case SpotlightAction::openStudio: {
        // Studios without a name take no cell number: with the names "A", "" and "B", cell 1 is
        // "B". Indexing section.studios directly would give the empty one.
        QStringList names;
        for (const SpotlightStudioRow &studio : section.studios) {
            if (!studio.name.isEmpty())
                names.append(studio.name);
        }
        if (cell < names.size()) {
            out.kind = Kind::route;
            out.route = Destinations::studio(names[cell]);
        }
        break;
    }
    case SpotlightAction::playChapter:
        if (!section.items.isEmpty()) {
            // The chapters belong to the page's item, the first entry of items, so the cell counts
            // chapters and not items. It cannot be negative here, which keeps the size_t
            // conversion from wrapping to a huge index.
            const ItemChapterList chapters = section.items.first().chapters();
            if (size_t(cell) < chapters.size()) {
                out.kind = Kind::playChapter;
                out.startMs = std::chrono::duration_cast<std::chrono::milliseconds>(chapterStart(chapters[size_t(cell)]))
                                  .count();
            }
        }
        break;
    case SpotlightAction::playTrack:
        // The cell itself is the position handed on to the screen model; no item is copied into
        // the action.
        out.kind = Kind::playTrack;
        out.index = cell;
        break;
    case SpotlightAction::playPlaylistItem:
        out.kind = Kind::playCollectionEntry;
        out.index = cell;
        break;
    case SpotlightAction::browseSeerr:
    case SpotlightAction::openSeerrTags:
        if (cell < section.tagChips.size() && !section.tagChips[cell].route.isEmpty()) {
            out.kind = Kind::route;
            out.route = section.tagChips[cell].route;
        }
        break;
    case SpotlightAction::openSeerrCollection:
        // The banner is a single target, so the cell number plays no part beyond not being
        // negative.
        if (!section.collectionId.isEmpty()) {
            out.kind = Kind::route;
            out.route = Destinations::seerrCollection(section.collectionId);
        }
        break;
    }
    return out;
}

SpotlightDetailPage::SpotlightDetailPage(QObject *parent)
    : DetailPage(parent)
    , m_cards(std::make_unique<RecordListModel<SpotlightCardRow>>(spotlightCardRoles()))
{
    m_notifier.start();
}

SpotlightDetailPage::~SpotlightDetailPage() = default;

QObject *SpotlightDetailPage::cardsObject() const { return m_cards.get(); }

ItemDetailViewModel *SpotlightDetailPage::viewModel() const
{
    return m_screenModel ? m_screenModel->viewModel() : nullptr;
}

// The first clock found wins: the one set on the page, then the services' timers, then the system
// clock. runAfterFrame waits on the result.
std::shared_ptr<Clock> SpotlightDetailPage::clock() const
{
    if (m_clock)
        return m_clock;
    if (m_screenModel && m_screenModel->services() && m_screenModel->services()->timers)
        return m_screenModel->services()->timers;
    return Clock::system();
}

void SpotlightDetailPage::publish()
{
    m_hero->publish();
    m_notifier.publish();
}

// Clearing m_personId makes the next choosePersonBackdrop treat its person as new, so hero and
// card pictures are drawn afresh even when the new model shows the same person.
void SpotlightDetailPage::setScreenModel(ItemDetailScreenModel *model)
{
    if (model == m_screenModel)
        return;
    m_screenModel = model;
    m_personId.clear();
    followScreen(model, [this] { rebuild(); });
    publish();
}

// Orientation feeds the action count as well as the strip, so a new strip geometry alone would not
// be enough and the whole page is rebuilt.
void SpotlightDetailPage::setLandscape(bool landscape)
{
    if (landscape == m_landscape)
        return;
    m_landscape = landscape;
    rebuild();
}

void SpotlightDetailPage::setScreenWidth(double width)
{
    // The negated comparison also turns away NaN, which a plain width <= 0 would let through. The
    // strip does not depend on the screen width, so publishing is enough.
    if (width == m_screenWidth || !(width > 0))
        return;
    m_screenWidth = width;
    publish();
}

void SpotlightDetailPage::setScreenHeight(double height)
{
    if (height == m_screenHeight || !(height > 0))
        return;
    m_screenHeight = height;
    // Only the strip depends on the height here; the card specs stay as they are and just their
    // number is read.
    m_strip = spotlightStripGeometry(int(m_specs.size()), m_stripWidth, m_screenHeight, m_landscape, m_desktopScale);
    publish();
}

void SpotlightDetailPage::setStripWidth(double width)
{
    // Zero is accepted, unlike for the screen size; negative widths and NaN are not.
    if (width == m_stripWidth || !(width >= 0))
        return;
    m_stripWidth = width;
    m_strip = spotlightStripGeometry(int(m_specs.size()), m_stripWidth, m_screenHeight, m_landscape, m_desktopScale);
    publish();
}

void SpotlightDetailPage::componentComplete()
{
    // Until this flag falls, rebuild only publishes, so properties set during creation do not each
    // build the catalogue. The rebuild that follows takes in all of them at once.
    m_creating = false;
    rebuild();
}

// Adds the page's own choices to what the view model has loaded. The person pictures are copied
// from members, so choosePersonBackdrop has to run first.
SpotlightFacts SpotlightDetailPage::factsNow(ItemDetailViewModel &vm) const
{
    SpotlightPageChoices choices;
    choices.imageRoot = m_screenModel ? m_screenModel->movieDatabaseImageRoot() : QString();
    if (vm.item() && vm.client()) {
        const QStringList tags = vm.item()->backdropImageTags();
        if (tags.isEmpty()) {
            if (m_screenModel && !m_screenModel->backdropUrl().isEmpty())
                choices.fallbackImageUrl = m_screenModel->backdropUrl();
        } else {
            // The second backdrop is preferred for cards: tags a, b, c give b, while a single tag
            // a gives a. An item without tags falls back to the screen's backdrop address, if
            // there is one.
            choices.fallbackImageUrl =
                vm.imageApi().getBackdropImageUrl(vm.item()->id(), 960, 0, tags.size() >= 2 ? tags[1] : tags[0]);
        }
    }
    choices.personBackdropKey = m_personBackdropKey;
    choices.cardBackdrops = m_cardBackdrops;
    choices.backdropSeed = m_seed;
    return spotlightFactsOf(vm, std::move(choices));
}

// Draws a person's hero picture and the card pictures at random, then keeps them stable across
// rebuilds. The caller must have checked that the view model has an item, since it is dereferenced
// at once.
void SpotlightDetailPage::choosePersonBackdrop(ItemDetailViewModel &vm)
{
    const AggregatedItem &item = *vm.item();
    if (item.rawType() != "Person" || !vm.client()) {
        m_personId.clear();
        m_personBackdrop.clear();
        m_personBackdropKey.reset();
        m_cardBackdrops.clear();
        return;
    }
    const SpotlightFacts facts = spotlightFactsOf(vm, {m_screenModel ? m_screenModel->movieDatabaseImageRoot() : QString()});
    const QList<PersonBackdropCandidate> local = collectPersonLocalBackdrops(vm.imageApi(), facts.filmography);
    const QList<PersonBackdropCandidate> cast = collectPersonSeerrBackdrops(facts.imageRoot, facts.seerrAppearances);
    const QList<PersonBackdropCandidate> crew = collectPersonSeerrBackdrops(facts.imageRoot, facts.seerrCrew);
    const QList<PersonBackdropCandidate> all = local + cast + crew;
    const bool changed = m_personId != item.id();
    // Rebuilds come often, and a new draw each time would make the pictures jump. The same person
    // with a picture and an unchanged number of candidates keeps everything; only the number is
    // compared, not the entries.
    if (!changed && !m_personBackdrop.isEmpty() && int(all.size()) == m_personCandidateCount)
        return;
    if (all.isEmpty())
        return;
    // With a fixed seed the generator starts from the same point on each call, so equal candidates
    // and state give equal draws.
    QRandomGenerator random = m_seeded ? QRandomGenerator(m_seed) : QRandomGenerator::securelySeeded();
    // When more candidates arrive for the same person, the hero stays and only the cards are
    // looked at again. bounded(n) yields 0 to n - 1, so the index fits the list, which is not
    // empty here.
    if (changed || m_personBackdrop.isEmpty() || !m_personBackdropKey) {
        const PersonBackdropCandidate &hero = all[qsizetype(random.bounded(quint32(all.size())))];
        m_personBackdrop = hero.heroUrl;
        m_personBackdropKey = hero.key;
    }
    const QMap<QString, QString> fresh = personCardBackdropsFor(cast, crew, local, m_personBackdropKey, random);
    // Pictures already given to a card stay, and only cards without one take a fresh entry. If "a"
    // holds picture 1 and the new draw gives "a" picture 2 and "b" picture 3, the result is 1 for
    // "a" and 3 for "b". A new person starts from an empty map.
    QMap<QString, QString> cards = changed ? QMap<QString, QString>() : m_cardBackdrops;
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        if (!cards.contains(it.key()))
            cards.insert(it.key(), it.value());
    }
    m_cardBackdrops = cards;
    m_personId = item.id();
    m_personCandidateCount = int(all.size());
}

void SpotlightDetailPage::rebuild()
{
    if (m_creating) {
        publish();
        return;
    }
    ItemDetailViewModel *vm = viewModel();
    // Without a usable item the specs, rows, hero and strip are emptied together, so no card of an
    // earlier item stays on the page.
    if (!vm || !vm->item() || vm->isDisposed()) {
        m_specs.clear();
        m_cards->setRows({});
        m_hero->setFacts({});
        m_strip = {};
        publish();
        return;
    }
    const UserPreferences *prefs = vm->preferences().get();
    m_itemType = vm->item()->type().value_or(QString());
    m_isPlaylist = m_itemType == u"Playlist";
    m_desktopScale = detailDesktopScale(prefs);
    m_focusExpansion = prefs && prefs->get(UserPreferences::cardFocusExpansion);
    const qint64 maxVisible = prefs ? prefs->get(UserPreferences::detailButtonsMaxVisible) : 0;
    // -1 stands for no number from minimalistActionCount. Without preferences the limit passed in
    // is 0.
    m_actionCount = minimalistActionCount(false, maxVisible, m_landscape).value_or(-1);
    readHero(*vm, m_screenModel ? m_screenModel->mediaSourceId() : QString(), false);
    // Must come before factsNow, which copies the chosen key and card pictures into the facts; the
    // other way round the cards would be built from the previous choice.
    choosePersonBackdrop(*vm);
    m_hero->edit().personBackdropUrl = m_personBackdrop;

    const SpotlightFacts facts = factsNow(*vm);
    if (spotlightWantsSeriesEpisodes(facts) && m_seriesEpisodesAskedFor != vm->item()->id()) {
        // The id is noted before the load starts, so rebuilds that happen while it runs do not ask
        // again for the same item. The cards below are built without waiting for the episodes.
        m_seriesEpisodesAskedFor = vm->item()->id();
        runDetached(vm->series().loadAllSeriesEpisodes(), lcSpotlightDetail, "series episodes");
    }
    const AppLocalizations l10n = currentAppLocalizations();
    m_specs = spotlightCards(facts, l10n);
    QList<SpotlightCardRow> rows;
    for (const SpotlightCardSpec &spec : m_specs) {
        // The spoken name joins both texts, as in "Cast. 12 people"; without a summary it is the
        // title alone, with no trailing stop.
        const QString name = spec.summary.isEmpty() ? spec.title : spec.title + QStringLiteral(". ") + spec.summary;
        rows.append({spec.id, spec.title, spec.summary, spec.imageUrl.value_or(QString()), spec.icon, name});
    }
    m_cards->setRows(rows);
    m_strip = spotlightStripGeometry(int(m_specs.size()), m_stripWidth, m_screenHeight, m_landscape, m_desktopScale);
    // The open view is matched by card id and not by position, because the new catalogue may order
    // its cards differently. The lookup yields no card if that one has dropped out.
    if (m_view)
        m_view->refresh(spotlightCardFor(facts, m_view->cardId(), l10n));
    publish();
}

// Opens the view of the card at that position in m_specs. Returns false when a view is already
// open, the index is out of range or opening throws; after a throw the user is told and the page
// is back to having no view.
bool SpotlightDetailPage::openCard(int index)
{
    if (m_view || index < 0 || index >= m_specs.size())
        return false;
    ItemDetailViewModel *vm = viewModel();
    try {
        SpotlightCellInputs inputs;
        if (vm && vm->client())
            inputs.images = &vm->imageApi();
        inputs.imageRoot = m_screenModel ? m_screenModel->movieDatabaseImageRoot() : QString();
        inputs.itemId = vm && vm->item() ? vm->item()->id() : QString();
        m_view = new SpotlightSectionView(m_specs[index], std::move(inputs), this);
        m_openCard = index;
        m_view->setScreen(m_viewScreen, PlatformDetection::isTV(), PlatformDetection::hasMobileFormFactor(),
                          m_focusExpansion);
        // Only this card loads further pages as its end comes near. The view model is fetched anew
        // at each signal, since the screen model may have changed while the view was open.
        if (vm && m_specs[index].id == u"boxset_items") {
            connect(m_view, &SpotlightSectionView::nearEnd, this, [this] {
                if (ItemDetailViewModel *model = viewModel())
                    runDetached(model->collections().loadMoreCollectionItems(), lcSpotlightDetail, "collection page");
            });
        }
        // The change is announced before the request to show it, so a handler of the second signal
        // already finds the new view on the page.
        emit sectionViewChanged();
        emit sectionViewRequested();
        return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        qCWarning(lcSpotlightDetail) << "the section view did not open";
        // m_view is still null if the constructor itself threw; it is set when a later step
        // failed, and then the half-opened view has to go.
        if (m_view) {
            m_view->deleteLater();
            m_view = nullptr;
            emit sectionViewChanged();
        }
        m_openCard = -1;
        tellThrough(m_screenModel ? m_screenModel->services() : nullptr,
                    describeError(failure, currentAppLocalizations()));
        return false;
    }
}

// The size is kept even with no view open, because openCard passes it to the next one. A size with
// either side not positive is ignored.
void SpotlightDetailPage::setViewScreen(double width, double height)
{
    if (!(width > 0) || !(height > 0))
        return;
    m_viewScreen = QSizeF(width, height);
    if (m_view)
        m_view->setScreen(m_viewScreen, PlatformDetection::isTV(), PlatformDetection::hasMobileFormFactor(),
                          m_focusExpansion);
}

// Starts the close and leaves the action waiting. A cell that leads nowhere keeps the view open.
void SpotlightDetailPage::activateCell(int section, int cell)
{
    ItemDetailViewModel *vm = viewModel();
    if (!m_view || !vm || !vm->item() || section < 0 || section >= m_view->card().sections.size())
        return;
    // Resolved while the view still exists, as its sections are gone from the page once
    // sectionViewClosed has run.
    SpotlightCellAction action = spotlightCellAction(m_view->card().sections[section], cell, *vm->item());
    if (action.kind == SpotlightCellAction::Kind::none)
        return;
    // The pending check comes first so that dismiss is not called a second time, and the action is
    // stored only once dismiss has agreed.
    if (m_pending || !m_view->dismiss())
        return; // the view is already closing: one action per close
    m_pending = std::move(action);
    emit sectionViewCloseRequested();
}

void SpotlightDetailPage::sectionViewClosed()
{
    if (!m_view)
        return;
    // deleteLater keeps the object alive until the event loop runs again, so this may be called
    // from within one of the view's own signal handlers. The pointer is cleared at once, and
    // handlers of the signals below see no view.
    m_view->deleteLater();
    m_view = nullptr;
    // Copied before the reset, because the focus request still needs the position.
    const int card = m_openCard;
    m_openCard = -1;
    emit sectionViewChanged();
    emit cardFocusRequested(card);
    // The exchange empties m_pending along with taking the action, otherwise activateCell would
    // refuse every press in the next view. Focus is asked for first, and the action follows after
    // the wait.
    if (std::optional<SpotlightCellAction> action = std::exchange(m_pending, std::nullopt))
        runDetached(runAfterFrame(std::move(*action)), lcSpotlightDetail, "card action");
}

// The action is taken by value because the coroutine outlives the caller's local; a reference
// would dangle after the first suspension.
QCoro::Task<void> SpotlightDetailPage::runAfterFrame(SpotlightCellAction action)
{
    const FlowTicket ticket = m_actionFlow.start(this);
    // Holding the shared pointer in the coroutine keeps the clock alive for the length of the
    // wait.
    const std::shared_ptr<Clock> timers = clock();
    co_await timers->after(kSpotlightFrame);
    // Tested only after the wait: a ticket that no longer holds by then means the action is
    // dropped.
    if (!ticket)
        co_return;
    run(action);
}

// Routes leave as a signal, while playback goes to the screen model. The model is checked in each
// playback case because it may have been taken away during the wait, and the action then does
// nothing.
void SpotlightDetailPage::run(const SpotlightCellAction &action)
{
    using Kind = SpotlightCellAction::Kind;
    switch (action.kind) {
    case Kind::none:
        return;
    case Kind::route:
        emit routeRequested(action.route);
        return;
    case Kind::playItem:
        if (m_screenModel && action.item)
            m_screenModel->playAlone(*action.item);
        return;
    case Kind::playTrack:
        if (m_screenModel)
            m_screenModel->playTrack(action.index);
        return;
    case Kind::playCollectionEntry:
        if (m_screenModel)
            m_screenModel->playCollectionEntry(action.index);
        return;
    case Kind::playChapter:
        if (m_screenModel)
            m_screenModel->playFromChapter(action.startMs);
        return;
    }
}

} // namespace tarvo
