/*
 * Runs the loads of the featured carousel and keeps their outcome as one state value, announced by
 * stateChanged. A load takes a ticket from m_loads, asks the source for slides under a time limit
 * and then looks up ratings for them; a newer load, the time limit or dispose makes the ticket
 * stale, and a stale load leaves the state alone. While a load runs, m_kept holds the slides to
 * fall back on. A relevant preference change forces a load that drops the current slides. Ratings
 * and item details sit in caches keyed by item id, filled by detached tasks and emptied when a
 * load starts.
 */
#include "data/viewmodels/media_bar_view_model.h"

#include "data/models/aggregated_item.h"
#include "data/repositories/mdblist_repository.h"
#include "data/repositories/media_bar_repository.h"
#include <async_support/clock.h>
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"
#include "async_support/detached_task.h"

#include <server_core/api/items_api.h>
#include <server_core/media_server_client.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcMediaBar, "tarvotv.mediabar")

namespace {

// slides() returns a reference, so its empty answer needs a vector that outlives the call.
const std::vector<MediaBarSlideItem> &noSlides()
{
    static const std::vector<MediaBarSlideItem> none;
    return none;
}

struct LoadTimedOut : std::runtime_error {
    LoadTimedOut() : std::runtime_error("The featured items took too long to load") {}
};

} // namespace

// The numbers are positions in the MediaBarState variant: reordering its alternatives would change
// the names without a compile error.
QString mediaBarStateName(const MediaBarState &state)
{
    switch (state.index()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("disabled");
    case 2:
        return QStringLiteral("ready");
    default:
        return QStringLiteral("error");
    }
}

MediaBarViewModel::MediaBarViewModel(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
    if (!m_c.source)
        throw std::invalid_argument("MediaBarViewModel needs the media-bar repository");
    if (!m_c.preferences)
        throw std::invalid_argument("MediaBarViewModel needs the preferences");
    if (!m_c.timers)
        m_c.timers = Clock::system();
    m_deadline = m_c.timers->createTimer(TimerAccuracy::precise);
    // Taken before the watch starts, so the first notification is compared with the values in
    // force at construction.
    m_last = remembered();
    using P = PreferenceDeclarations;
    m_watch = m_c.preferences->watch(this, [this] { onPreferencesChanged(); }, P::mediaBarMode(), P::mediaBarContentType,
                           P::mediaBarItemCount, P::mediaBarLibraryIds, P::mediaBarCollectionIds,
                           P::mediaBarExcludedGenres, P::mediaBarSourceType, P::pluginSyncEnabled,
                           P::blockedParentalRatings);
}

MediaBarViewModel::~MediaBarViewModel() = default;

// The reference points into m_state and ends with the next setState, so code that goes on after a
// state change needs a copy.
const std::vector<MediaBarSlideItem> &MediaBarViewModel::slides() const
{
    const auto *ready = std::get_if<MediaBarReady>(&m_state);
    return ready ? ready->items : noSlides();
}

// Reads the same nine preferences the constructor watches. One that is watched but not read here
// would never cause a reload; one read but not watched would be noticed only at the next watched
// change.
MediaBarViewModel::Remembered MediaBarViewModel::remembered() const
{
    using P = PreferenceDeclarations;
    const UserPreferences &p = *m_c.preferences;
    // Six settings become one compact JSON text, whose quoting keeps neighbouring values apart
    // where plain joining could make two different sets look equal.
    const QJsonArray sources{p.get(P::mediaBarLibraryIds), p.get(P::mediaBarCollectionIds),
                             p.get(P::mediaBarExcludedGenres), p.get(P::mediaBarSourceType),
                             p.get(P::pluginSyncEnabled), p.get(P::blockedParentalRatings)};
    return {PreferenceTextReaders::normalizeMediaBarMode(p.get(P::mediaBarMode())), p.get(P::mediaBarContentType),
            p.get(P::mediaBarItemCount), QString::fromUtf8(QJsonDocument(sources).toJson(QJsonDocument::Compact))};
}

void MediaBarViewModel::onPreferencesChanged()
{
    if (m_disposed)
        return;
    // A notification that leaves the normalized values as they were stops here; going on would
    // take the slides off the screen for nothing.
    const Remembered now = remembered();
    if (now == m_last)
        return;
    m_last = now;
    load(true, false);
}

void MediaBarViewModel::setState(MediaBarState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

// The in-flight marks go together with the entries, so an item whose old request is still running
// can be asked for again after a reload.
void MediaBarViewModel::clearCaches()
{
    m_ratings.clear();
    m_ratingsInFlight.clear();
    m_bookshelf.clear();
    m_bookshelfInFlight.clear();
    m_gallery.clear();
    m_galleryInFlight.clear();
}

void MediaBarViewModel::load(bool force, bool preserveCurrent)
{
    runDetached(loadNow(force, preserveCurrent), lcMediaBar, "media bar load");
}

QCoro::Task<void> MediaBarViewModel::loadNow(bool force, bool preserveCurrent)
{
    // Without force a load runs only from the loading state, so load() after a ready, disabled or
    // error state does nothing.
    if (!std::holds_alternative<MediaBarLoading>(m_state) && !force)
        co_return;
    if (m_disposed)
        co_return;
    // A running load gives way only to force without preserveCurrent, as a preference change asks
    // for; load(true) during a running load is skipped.
    if (m_loading && !(force && !preserveCurrent))
        co_return;

    m_loading = true;
    const FlowTicket ticket = m_loads.start(this);
    m_kept.reset();
    if (preserveCurrent) {
        if (const auto *ready = std::get_if<MediaBarReady>(&m_state))
            m_kept = *ready;
    }
    clearCaches();
    // With slides kept, the state stays ready during the reload and only isLoading() tells that
    // one is running.
    if (!m_kept)
        setState(MediaBarLoading{});

    const std::shared_ptr<MediaBarSource> source = m_c.source;
    m_deadline->start(source->timeBudget(), false, [this, ticket] { timedOut(ticket); });
    // The source may call this with slides it has before the final answer. They are shown only if
    // nothing is kept already, and they then become the kept slides, so a later error falls back
    // to them.
    auto early = [this, ticket](const MediaBarReady &ready) {
        if (!ticket || m_disposed || m_kept)
            return;
        m_kept = ready;
        setState(ready);
        if (m_c.warmImage)
            MediaBarRepository::precacheImages(ready.items, m_c.warmImage);
    };

    MediaBarState result;
    try {
        result = co_await source->loadItems(early);
    } catch (...) {
        // The time limit must stop here too, or it would still fire for a load that has already
        // failed.
        if (ticket)
            endLoad(ticket);
        throw;
    }
    if (!ticket)
        co_return; // a newer load, the time limit or dispose owns the state now
    // An error gives way to the kept slides, but a disabled result replaces them.
    if (std::holds_alternative<MediaBarError>(result) && m_kept)
        setState(*m_kept);
    else
        setState(std::move(result));
    endLoad(ticket);
    // Asks the state, not the result: slides kept after an error need their ratings again too,
    // because clearCaches dropped them.
    if (const auto *ready = std::get_if<MediaBarReady>(&m_state))
        runDetached(loadRatings(ready->items), lcMediaBar, "media bar ratings");
}

// The ticket is checked again because setState runs slots directly, and one of them may have
// started a newer load whose flag, kept slides and timer must not be touched.
void MediaBarViewModel::endLoad(const FlowTicket &ticket)
{
    if (!ticket)
        return;
    m_loading = false;
    m_kept.reset();
    m_deadline->stop();
}

void MediaBarViewModel::timedOut(const FlowTicket &load)
{
    if (m_disposed || !m_loading || !load)
        return;
    qCWarning(lcMediaBar) << "the featured items did not arrive in time";
    m_loads.cancel(); // the late result is dropped
    m_loading = false;
    m_deadline->stop();
    // Everything is settled before setState, so a slot that starts a new load finds no running
    // one. Moving from an optional leaves it engaged, hence the reset that follows.
    std::optional<MediaBarReady> kept = std::move(m_kept);
    m_kept.reset();
    if (kept)
        setState(std::move(*kept));
    else
        setState(MediaBarError{std::make_exception_ptr(LoadTimedOut())});
}

bool MediaBarViewModel::ratingsEnabled() const
{
    return m_c.ratings && m_c.preferences->get(PreferenceDeclarations::enableAdditionalRatings);
}

// Takes the slides by value, since the state they come from can be replaced while the work goes
// on.
QCoro::Task<void> MediaBarViewModel::loadRatings(std::vector<MediaBarSlideItem> slides)
{
    if (!ratingsEnabled())
        co_return;
    // One lookup per slide, side by side; each notifies when its ratings arrive.
    for (const MediaBarSlideItem &slide : slides) {
        if (slide.tmdbId && !slide.tmdbId->isEmpty())
            runDetached(loadOneRating(slide, true), lcMediaBar, "media bar slide ratings");
    }
}

QCoro::Task<void> MediaBarViewModel::loadOneRating(MediaBarSlideItem slide, bool notify)
{
    // This ticket does not come from m_loads, so a reload does not cancel the lookup; its answer
    // is filed under the slide's id.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    // The local pointer keeps the repository alive across the awaits even if the view model is
    // destroyed meanwhile.
    const std::shared_ptr<MdbListRepository> ratings = m_c.ratings;
    if (!ratings)
        co_return;
    std::optional<RatingMap> found;
    try {
        const std::optional<QString> tmdb = co_await ratings->resolveTmdbId(slide.id, slide.tmdbId, std::nullopt);
        if (tmdb && !tmdb->isEmpty())
            found = co_await ratings->getRatings(slide.type, *tmdb);
    } catch (const std::exception &error) {
        qCDebug(lcMediaBar) << "no ratings for a slide:" << error.what();
    }
    if (!alive || m_disposed)
        co_return;
    // Failed or empty lookups leave no entry, so ensureRatings can try the item again later.
    if (found && !found->isEmpty()) {
        m_ratings.insert(slide.id, *found);
        if (notify)
            emit cachesChanged();
    }
}

void MediaBarViewModel::ensureRatings(const QString &itemId)
{
    if (itemId.isEmpty() || !ratingsEnabled() || m_ratings.contains(itemId) || m_ratingsInFlight.contains(itemId))
        return;
    const std::vector<MediaBarSlideItem> &current = slides();
    const auto slide = std::find_if(current.begin(), current.end(),
                                    [&](const MediaBarSlideItem &s) { return s.id == itemId; });
    if (slide == current.end())
        return;
    // Marked before the task starts, because a task runs at once up to its first suspension and
    // could otherwise remove the mark before it was set.
    m_ratingsInFlight.insert(itemId);
    // A lambda without captures: captures would die with the lambda object while the coroutine is
    // suspended, whereas parameters are kept in its frame.
    auto task = [](MediaBarViewModel *self, FlowTicket alive, MediaBarSlideItem slide) -> QCoro::Task<void> {
        co_await self->loadOneRating(slide, true);
        if (alive)
            self->m_ratingsInFlight.remove(slide.id);
    };
    runDetached(task(this, FlowGeneration::ownerOnly(this), *slide), lcMediaBar, "media bar slide ratings");
}

void MediaBarViewModel::ensureBookshelfDetail(const QString &itemId)
{
    if (itemId.isEmpty() || m_bookshelf.contains(itemId) || m_bookshelfInFlight.contains(itemId) || !m_c.client)
        return;
    m_bookshelfInFlight.insert(itemId);
    runDetached(fetchDetail(itemId, true), lcMediaBar, "media bar bookshelf detail");
}

void MediaBarViewModel::ensureGalleryDetail(const QString &itemId)
{
    if (itemId.isEmpty() || m_gallery.contains(itemId) || m_galleryInFlight.contains(itemId) || !m_c.client)
        return;
    m_galleryInFlight.insert(itemId);
    runDetached(fetchDetail(itemId, false), lcMediaBar, "media bar gallery detail");
}

QCoro::Task<void> MediaBarViewModel::fetchDetail(QString itemId, bool bookshelf)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    Json item;
    try {
        item = co_await client->itemsApi().getItem(itemId);
    } catch (const std::exception &error) {
        qCDebug(lcMediaBar) << "no detail for a featured item:" << error.what();
    }
    // Members are touched only after this check. The in-flight mark then goes before the answer is
    // examined, so an item that failed can be requested again.
    if (!alive)
        co_return;
    (bookshelf ? m_bookshelfInFlight : m_galleryInFlight).remove(itemId);
    if (!item.is_object() || item.empty())
        co_return;
    QString serverId;
    if (const auto it = item.find("ServerId"); it != item.end() && it->is_string())
        serverId = QString::fromStdString(it->get<std::string>());
    const AggregatedItem aggregated(itemId, serverId, item);
    if (bookshelf)
        m_bookshelf.insert(itemId, BookshelfDetail::fromItem(aggregated));
    else
        m_gallery.insert(itemId, GalleryDetail::fromItem(aggregated));
    // After dispose a late detail is still stored, but nobody is notified.
    if (!m_disposed)
        emit cachesChanged();
}

std::optional<BookshelfDetail> MediaBarViewModel::bookshelfDetailFor(const QString &itemId) const
{
    const auto it = m_bookshelf.constFind(itemId);
    return it == m_bookshelf.constEnd() ? std::nullopt : std::optional<BookshelfDetail>(*it);
}

std::optional<GalleryDetail> MediaBarViewModel::galleryDetailFor(const QString &itemId) const
{
    const auto it = m_gallery.constFind(itemId);
    return it == m_gallery.constEnd() ? std::nullopt : std::optional<GalleryDetail>(*it);
}

void MediaBarViewModel::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // Makes the running load's ticket stale, so its late result changes nothing.
    m_loads.cancel();
    m_deadline->stop();
    QObject::disconnect(m_watch);
}

} // namespace tarvo
