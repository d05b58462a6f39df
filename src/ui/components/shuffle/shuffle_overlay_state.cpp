/*
 * Runs the shuffle overlay: it draws random items, keeps the selected one, fetches its ratings and
 * serves the library and genre pickers. Services are attached first, then start() launches the
 * first draw; later draws come from a reshuffle, a picker choice or a retry. Each draw ends in
 * takeItems() or failLoad(), which set the items, card rows and selection together and publish
 * them. Draws, selected ratings and picker lists run as coroutines with a flow each, and they test
 * their ticket after waiting, before they change members. Ratings and image addresses are cached
 * per item.
 */
#include "ui/components/shuffle/shuffle_overlay_state.h"

#include "data/repositories/mdblist_repository.h"
#include "data/services/shuffle_picker.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/components/media/card_rules.h"
#include "ui/components/shuffle/shuffle_layout.h"
#include "ui/navigation/destinations.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <async_support/time_limit.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

Q_LOGGING_CATEGORY(lcShuffleOverlay, "tarvotv.shuffle.overlay")

namespace {

using P = PreferenceDeclarations;

// Flattens an item into the values the card delegate reads. A missing unplayed count or percentage
// becomes -1, which keeps "unknown" apart from a real 0.
ShuffleCardRow cardOf(const AggregatedItem &item)
{
    ShuffleCardRow row;
    row.id = item.id();
    row.serverId = item.serverId();
    row.name = item.name();
    row.type = QString::fromUtf8(item.rawType().data(), qsizetype(item.rawType().size()));
    row.aspectRatio = cards::aspectRatioForType(row.type);
    row.favorite = item.isFavorite();
    row.played = item.isPlayed();
    row.unplayedCount = int(item.unplayedItemCount().value_or(-1));
    row.playedPercentage = item.playedPercentage().value_or(-1);
    return row;
}

QList<RecordListModel<ShuffleCardRow>::Role> cardRoles()
{
    using M = RecordListModel<ShuffleCardRow>;
    return {M::field("itemId", &ShuffleCardRow::id),
            M::field("serverId", &ShuffleCardRow::serverId),
            M::field("name", &ShuffleCardRow::name),
            M::field("itemType", &ShuffleCardRow::type),
            M::field("aspectRatio", &ShuffleCardRow::aspectRatio),
            M::field("favorite", &ShuffleCardRow::favorite),
            M::field("played", &ShuffleCardRow::played),
            M::field("unplayedCount", &ShuffleCardRow::unplayedCount),
            M::field("playedPercentage", &ShuffleCardRow::playedPercentage)};
}

// No ratings and an empty set of ratings both become an empty map, so the view has one case to
// handle.
QVariantMap variantOf(const std::optional<RatingMap> &ratings)
{
    QVariantMap out;
    if (!ratings)
        return out;
    for (auto it = ratings->begin(); it != ratings->end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

} // namespace

// ---- services ----------------------------------------------------------------------------------

// ---- state -------------------------------------------------------------------------------------

ShuffleOverlayState::ShuffleOverlayState(QObject *parent)
    : TakesEngineParts(parent), m_cards(new RecordListModel<ShuffleCardRow>(cardRoles(), this))
{
    m_notifier.start();
}

// Attaches the services but does not start; start() still has to be called for the first draw.
ShuffleOverlayState::ShuffleOverlayState(ShuffleServices &services, QObject *parent) : ShuffleOverlayState(parent)
{
    attach(services);
}

// Ends the lifetime that warmRatings() joins, so a fetch still under way finds its ticket invalid
// and leaves the cache alone.
ShuffleOverlayState::~ShuffleOverlayState() { m_lifetime.close(); }

void ShuffleOverlayState::takeFromEngine(ShuffleServices *services)
{
    // Services given to the constructor win over the engine's.
    if (!m_services)
        attach(*services);
}

// QML calls this once the component's initial properties are set, so the first draw begins only
// then.
void ShuffleOverlayState::componentComplete() { start(); }

void ShuffleOverlayState::attach(ShuffleServices &services)
{
    m_services = &services;
    m_clock = services.clock ? services.clock : Clock::system();
}

void ShuffleOverlayState::start()
{
    // A second call does nothing, so an explicit start and the one from componentComplete() cannot
    // both draw.
    if (m_started)
        return;
    m_started = true;
    // The content type is read once here; every later draw and picker list uses this value.
    if (m_services && m_services->preferences)
        m_contentType = m_services->preferences->get(P::shuffleContentType);
    if (m_services && m_services->makePicker)
        m_pickerService = m_services->makePicker();
    // This comes last because load() copies the content type and the picker as it begins. Without
    // services it still runs and ends in the error state.
    runDetached(load(Initial), lcShuffleOverlay, "the first draw");
}

void ShuffleOverlayState::close()
{
    // The flag is not reset, so later draws and rating loads return at once. Cancelling the flows
    // covers those already waiting. Ratings fetched ahead hang on the object's lifetime instead
    // and may still fill the cache.
    m_closed = true;
    m_loads.cancel();
    m_ratingsFlow.cancel();
    m_pickerFlow.cancel();
}

// ---- loading -----------------------------------------------------------------------------------

QCoro::Task<> ShuffleOverlayState::load(Trigger trigger)
{
    // The ticket is tested after each wait. Once it is invalid, the coroutine returns without
    // touching members, so an outdated draw cannot replace the items of a newer one.
    const FlowTicket ticket = m_loads.start(this);
    if (m_closed)
        co_return;
    m_loading = true;
    m_error = false;
    m_ratings.clear();
    // Remembered for retry(), and for ignoring a repeated request of the same kind while this draw
    // is loading.
    m_lastTrigger = trigger;
    publish();
    // Copies keep all attempts on the same scope even if the members change during a wait, and the
    // shared pointers keep the picker and clock alive across it.
    const std::shared_ptr<ShufflePicker> picker = m_pickerService;
    const std::shared_ptr<Clock> clock = m_clock;
    const QString contentType = m_contentType;
    const std::optional<QString> genre = m_genreScope;
    const std::optional<QString> library = m_libraryScope;
    if (!picker) {
        qCWarning(lcShuffleOverlay) << "no server to draw from";
        failLoad();
        co_return;
    }
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (!ticket)
            co_return;
        // The outcome is noted in flags because co_await is not allowed inside a catch block; the
        // wait before the next attempt has to happen after it.
        bool timedOut = false;
        bool failed = false;
        AggregatedItemList items;
        try {
            items = co_await withinTimeLimit(clock, kDrawLimit, picker->fetchRandomItems(contentType, genre, library),
                                             "shuffle draw");
        } catch (const OperationTimeout &) {
            timedOut = true;
        } catch (const std::exception &error) {
            failed = true;
            qCInfo(lcShuffleOverlay).noquote() << "draw" << attempt << "failed:" << failureReason();
        }
        if (!ticket)
            co_return;
        if (!timedOut && !failed) {
            takeItems(std::move(items));
            co_return;
        }
        // A timeout ends the draw at once, since each further attempt could take the full limit
        // again. Only other failures are retried.
        if (timedOut) {
            qCInfo(lcShuffleOverlay) << "the draw gave no answer within" << kDrawLimit.count() << "ms";
            break;
        }
        // No pause follows the last attempt; the error is shown straight away.
        if (attempt < kAttempts)
            co_await clock->after(kAttemptWait);
    }
    if (!ticket)
        co_return;
    failLoad();
}

// Shows a finished draw and selects its first item. An empty answer is not a failure: it leaves no
// selection and makes the cards state Empty.
void ShuffleOverlayState::takeItems(AggregatedItemList items)
{
    // The picker may return more than the overlay shows; the surplus is cut from the end.
    if (items.size() > std::size_t(ShufflePicker::kPickSize))
        items.erase(items.begin() + ShufflePicker::kPickSize, items.end());
    m_items = std::move(items);
    m_loading = false;
    m_error = false;
    m_selectedIndex = 0;
    m_selected.reset();
    if (!m_items.empty())
        m_selected = m_items.front();
    QList<ShuffleCardRow> rows;
    // Rows are built in item order, because imageUrl() uses one index for both the item and its
    // row.
    for (const AggregatedItem &item : m_items)
        rows.append(cardOf(item));
    m_cards->setRows(rows);
    publish();
    runDetached(loadRatingsForSelected(), lcShuffleOverlay, "the selected item's ratings");
    // Fetching the other cards' ratings ahead lets a later selection show them from the cache. The
    // selected item is left out because the call above already handles it.
    if (additionalRatingsOn()) {
        const QString selectedKey = m_selected ? itemKey(*m_selected) : QString();
        for (const AggregatedItem &item : m_items) {
            const QString key = itemKey(item);
            if (key != selectedKey && !m_ratingsCache.contains(key))
                runDetached(warmRatings(item, key), lcShuffleOverlay, "ratings ahead");
        }
    }
    // Sent after publishing, so focus is requested when the new state is already set. failLoad()
    // does the same for the error view.
    emit initialFocusRequested();
}

void ShuffleOverlayState::failLoad()
{
    // Cards of an earlier draw go too, so the error state never keeps a stale selection. The
    // scopes and the last trigger stay, which is what retry() needs.
    m_items.clear();
    m_cards->setRows({});
    m_loading = false;
    m_error = true;
    m_selectedIndex = 0;
    m_selected.reset();
    m_ratings.clear();
    publish();
    emit initialFocusRequested();
}

// ---- ratings -----------------------------------------------------------------------------------

bool ShuffleOverlayState::additionalRatingsOn() const
{
    // True only when both services and preferences exist. The rating coroutines rely on this check
    // and then use both without testing them again.
    return m_services && m_services->preferences && m_services->preferences->get(P::enableAdditionalRatings);
}

std::shared_ptr<MediaServerClient> ShuffleOverlayState::clientFor(const QString &serverId) const
{
    return m_services && m_services->clientFor ? m_services->clientFor(serverId) : nullptr;
}

// The server id is part of the key because two servers may use the same item id: item 42 on server
// s1 gives "s1:42".
QString ShuffleOverlayState::itemKey(const AggregatedItem &item) { return item.serverId() + QLatin1Char(':') + item.id(); }

QCoro::Task<> ShuffleOverlayState::loadRatingsForSelected()
{
    // Starting the flow before any early return means that a change to a cached or unrated item
    // also replaces the previous item's request.
    const FlowTicket ticket = m_ratingsFlow.start(this);
    if (m_closed)
        co_return;
    if (!m_selected || !additionalRatingsOn()) {
        m_ratings.clear();
        publish();
        co_return;
    }
    // A copy, because the selection can change while the answer is awaited.
    const AggregatedItem item = *m_selected;
    const QString key = itemKey(item);
    // The lookup tests for presence, not content: an item known to have no ratings has an empty
    // entry and is not asked for again.
    if (auto cached = m_ratingsCache.constFind(key); cached != m_ratingsCache.constEnd()) {
        m_ratings = *cached;
        publish();
        co_return;
    }
    // Clears the previous item's ratings before the wait, so they are not shown under the new
    // title.
    m_ratings.clear();
    publish();
    const std::shared_ptr<MdbListRepository> repository = m_services->ratings ? m_services->ratings() : nullptr;
    const std::shared_ptr<MediaServerClient> client = clientFor(item.serverId());
    const bool episodes = m_services->preferences->derived().canFetchEpisodeRatings();
    QVariantMap answer;
    if (repository && client) {
        try {
            answer = variantOf(co_await repository->getRatingsForItem(item, episodes, client));
        } catch (const std::exception &) {
            qCDebug(lcShuffleOverlay).noquote() << "no ratings for" << item.id() << failureReason();
        }
    }
    if (!ticket)
        co_return;
    // The answer is stored even when empty, which covers a failed request and a missing repository
    // or client as well as an item without ratings.
    m_ratingsCache.insert(key, answer);
    m_ratings = answer;
    publish();
}

// Fetches one card's ratings into the cache without changing what is shown. The item and key are
// taken by value because the caller's loop variables are gone by the time the answer arrives.
QCoro::Task<> ShuffleOverlayState::warmRatings(AggregatedItem item, QString key)
{
    // Joins the object's lifetime instead of the selection's flow: a new selection or draw does
    // not make this answer useless, since it is stored under its own key.
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MdbListRepository> repository = m_services->ratings ? m_services->ratings() : nullptr;
    const std::shared_ptr<MediaServerClient> client = clientFor(item.serverId());
    const bool episodes = m_services->preferences->derived().canFetchEpisodeRatings();
    if (!repository || !client)
        co_return;
    std::optional<RatingMap> answer;
    try {
        answer = co_await repository->getRatingsForItem(item, episodes, client);
    } catch (const std::exception &) {
        qCDebug(lcShuffleOverlay).noquote() << "no ratings ahead for" << item.id() << failureReason();
        // Unlike the selected item's load, a failure stores nothing, so selecting the card later
        // asks again.
        co_return;
    }
    if (!alive)
        co_return;
    m_ratingsCache.insert(key, variantOf(answer));
}

// ---- selection and opening ---------------------------------------------------------------------

void ShuffleOverlayState::select(int index) { setSelectedAt(index); }

void ShuffleOverlayState::setSelectedAt(int index)
{
    if (index < 0 || index >= count())
        return;
    const AggregatedItem &item = m_items[std::size_t(index)];
    // Selecting the current card again must not restart its ratings, which would blank them for a
    // moment. The item is compared as well, since an index alone does not identify it.
    if (index == m_selectedIndex && m_selected && m_selected->isSameItem(item))
        return;
    m_selectedIndex = index;
    // Stored as a copy, so the selection does not point into the item list that the next draw
    // replaces.
    m_selected = item;
    publish();
    runDetached(loadRatingsForSelected(), lcShuffleOverlay, "the selected item's ratings");
}

void ShuffleOverlayState::cardTapped(int index)
{
    if (index < 0 || index >= count())
        return;
    // On a phone any tap opens the card. Elsewhere the first tap selects and focuses it, and a tap
    // on the card already selected opens it.
    if (formFactor() == Phone || index == m_selectedIndex) {
        openDetails(m_items[std::size_t(index)]);
        return;
    }
    setSelectedAt(index);
    emit cardFocusRequested(index);
}

void ShuffleOverlayState::openDetails(const AggregatedItem &item)
{
    const QString type = QString::fromUtf8(item.rawType().data(), qsizetype(item.rawType().size()));
    emit openRequested(Destinations::itemOrPhoto(item.id(), type, item.channelId().value_or(QString()), item.serverId()));
}

// ---- actions and pickers -----------------------------------------------------------------------

void ShuffleOverlayState::reshuffle()
{
    // Only a reshuffle still loading blocks another one; during a draw of another kind it starts a
    // new one. The chosen genre or library stays in force.
    if (m_loading && m_lastTrigger == Random)
        return;
    runDetached(load(Random), lcShuffleOverlay, "a reshuffle");
}

void ShuffleOverlayState::chooseLibrary()
{
    if (m_loading && m_lastTrigger == Library)
        return;
    openPicker(LibraryPicker);
}

void ShuffleOverlayState::chooseGenre()
{
    if (m_loading && m_lastTrigger == Genre)
        return;
    openPicker(GenrePicker);
}

void ShuffleOverlayState::openPicker(Picker picker)
{
    // The old list is emptied and published before the picker is requested, so it opens in its
    // loading state and not with the entries of an earlier picker.
    m_picker = picker;
    m_pickerLoading = true;
    m_pickerLabels.clear();
    m_pickerLibraries.clear();
    publish();
    emit pickerRequested(picker);
    runDetached(loadPickerList(picker), lcShuffleOverlay, "the picker's list");
}

QCoro::Task<> ShuffleOverlayState::loadPickerList(Picker picker)
{
    const FlowTicket ticket = m_pickerFlow.start(this);
    const std::shared_ptr<ShufflePicker> service = m_pickerService;
    const QString contentType = m_contentType;
    QStringList labels;
    std::vector<AggregatedLibrary> libraries;
    if (service && picker == GenrePicker) {
        labels = co_await service->fetchShuffleGenres(contentType);
    } else if (service) {
        // Labels are added in library order, so a label's index also finds its library;
        // pickerChosen() depends on that.
        libraries = co_await service->fetchShuffleLibraries(contentType);
        for (const AggregatedLibrary &library : libraries)
            labels.append(library.name);
    }
    // Closing the picker or choosing from it cancels this flow, and a late list is then dropped.
    if (!ticket)
        co_return;
    // With no picker service the list is simply empty, and loading still ends.
    m_pickerLabels = labels;
    m_pickerLibraries = std::move(libraries);
    m_pickerLoading = false;
    publish();
}

void ShuffleOverlayState::pickerChosen(int index)
{
    // Kept in a local because the member is reset before the choice is acted on.
    const Picker picker = m_picker;
    m_pickerFlow.cancel();
    m_picker = NoPicker;
    // An index outside the list, such as -1, closes the picker without drawing.
    if (m_closed || index < 0 || index >= m_pickerLabels.size()) {
        publish();
        return;
    }
    if (picker == GenrePicker) {
        m_genreScope = m_pickerLabels.at(index);
        // Genre and library scopes exclude each other: setting one clears the other, so a draw
        // never combines them.
        m_libraryScope.reset();
        publish();
        runDetached(load(Genre), lcShuffleOverlay, "a genre draw");
    } else if (picker == LibraryPicker && std::size_t(index) < m_pickerLibraries.size()) {
        // The scope holds the library's id, not the label shown, so two libraries of the same name
        // stay distinct.
        m_libraryScope = m_pickerLibraries[std::size_t(index)].id;
        m_genreScope.reset();
        publish();
        runDetached(load(Library), lcShuffleOverlay, "a library draw");
    } else {
        publish();
    }
}

void ShuffleOverlayState::pickerClosed()
{
    m_pickerFlow.cancel();
    m_picker = NoPicker;
    publish();
}

// Repeats the draw with the scope still in place: after a failed genre draw the same genre is
// tried again.
void ShuffleOverlayState::retry() { runDetached(load(m_lastTrigger), lcShuffleOverlay, "a retried draw"); }

// ---- what the view shows -----------------------------------------------------------------------

ShuffleOverlayState::CardsState ShuffleOverlayState::cardsState() const
{
    // Loading is tested first because the previous items stay in place during a new draw and would
    // otherwise read as Ready.
    if (m_loading)
        return Loading;
    if (m_error)
        return Error;
    return m_items.empty() ? Empty : Ready;
}

QString ShuffleOverlayState::title() const
{
    return m_selected ? m_selected->name() : currentAppLocalizations().noItemsFound();
}

QString ShuffleOverlayState::selectionKey() const { return m_selected ? itemKey(*m_selected) : QString(); }

QString ShuffleOverlayState::officialRating() const
{
    return m_selected ? m_selected->officialRating().value_or(QString()).trimmed() : QString();
}

QStringList ShuffleOverlayState::metaTexts() const
{
    QStringList texts;
    if (!m_selected)
        return texts;
    // At most three genres are joined; with fewer, mid() returns what there is. A full result
    // reads like "Drama, Crime, Comedy", "1h 0m", "1999", and absent parts are left out.
    const QStringList genres = m_selected->genres().mid(0, 3);
    if (!genres.isEmpty())
        texts.append(genres.join(QStringLiteral(", ")));
    if (const auto runtime = m_selected->runtime())
        texts.append(shuffle::formatRuntime(*runtime));
    if (const auto year = m_selected->productionYear())
        texts.append(QString::number(*year));
    return texts;
}

QString ShuffleOverlayState::description() const { return m_selected ? shuffle::description(*m_selected) : QString(); }

double ShuffleOverlayState::communityRating() const
{
    // -1 means no rating. ratingsShown() tests for 0 or more, so a genuine rating of 0 still
    // counts as one.
    return m_selected ? m_selected->communityRating().value_or(-1) : -1;
}

double ShuffleOverlayState::criticRating() const
{
    return m_selected && m_selected->criticRating() ? double(*m_selected->criticRating()) : -1;
}

QVariantMap ShuffleOverlayState::ratings() const { return m_ratings; }

bool ShuffleOverlayState::ratingsShown() const
{
    return m_selected && (!m_ratings.isEmpty() || communityRating() >= 0 || criticRating() >= 0);
}

ShuffleOverlayState::FormFactor ShuffleOverlayState::formFactor() const
{
    switch (shuffle::currentFormFactor()) {
    case shuffle::FormFactor::tv:
        return Tv;
    case shuffle::FormFactor::phone:
        return Phone;
    default:
        return Desktop;
    }
}

QString ShuffleOverlayState::imageUrl(int index, double cardWidth)
{
    if (index < 0 || index >= count())
        return {};
    const AggregatedItem &item = m_items[std::size_t(index)];
    // The ratio comes from the card's row, so the image is requested in the shape the card is
    // drawn in.
    const double aspect = m_cards->rows().at(index).aspectRatio;
    const QString key = shuffle::cardImageKey(item, cardWidth, aspect);
    // The form factor is not part of the key, so an address first built for one is reused if the
    // form factor changes later.
    if (auto cached = m_imageCache.constFind(key); cached != m_imageCache.constEnd())
        return *cached;
    const std::shared_ptr<MediaServerClient> client = clientFor(item.serverId());
    const QString url = client ? shuffle::cardImageUrl(item, client->imageApi(), shuffle::currentFormFactor(),
                                                       cardWidth, aspect)
                               : QString();
    // An empty address is cached too, so a card without an image, or without a client at its first
    // request, is not looked up again.
    m_imageCache.insert(key, url);
    return url;
}

QVariantMap ShuffleOverlayState::rowLayout(double width, double height) const
{
    // A phone is laid out as a desktop here. At least one card is assumed, which keeps the width
    // formula from dividing by zero when there are no items.
    const shuffle::CardRow row = shuffle::desktopRow(
        formFactor() == Tv ? shuffle::FormFactor::tv : shuffle::FormFactor::desktop, width, height, std::max(count(), 1));
    return {{QStringLiteral("cardWidth"), row.cardWidth},
            {QStringLiteral("spacing"), row.spacing},
            {QStringLiteral("selectedScale"), row.selectedScale}};
}

double ShuffleOverlayState::phoneCardWidth(double width) const { return shuffle::phoneCardWidth(width); }

} // namespace tarvo
