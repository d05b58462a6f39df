/*
 * Drives one title of the request service: load() finds the title and its details, and the actions
 * then work on the one m_state and report through notifications. New states mostly come from
 * copyWith, which drops the last action's messages unless they are given again. The coroutines
 * hold a FlowTicket across their awaits and leave the state alone once it no longer holds. While a
 * request is in flight or a download runs, a timer reads the details again; its interval is worked
 * out anew after a load, a poll and a successful request action.
 */
#include "data/viewmodels/seerr_media_detail_view_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/seerr_preferences.h"
#include "server_core/errors.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

#include <stdexcept>
#include <async_support/co_return_copy.h>

Q_LOGGING_CATEGORY(lcSeerrDetail, "tarvotv.seerr.detail")

namespace tarvo {

namespace {

// isAnime() compares this id, so the wording of the keyword plays no part.
constexpr qint64 kAnimeKeywordId = 210024;
constexpr qint64 kBlocklistedStatus = 6;

// The titles of a page that are not blocklisted.
std::vector<SeerrDiscoverItem> seerrUnblockedTitles(std::vector<SeerrDiscoverItem> results)
{
    // A title without mediaInfo stays listed; it takes a record with the blocklisted status to
    // remove one.
    std::erase_if(results, [](const SeerrDiscoverItem &item) {
        return item.mediaInfo && item.mediaInfo->status == kBlocklistedStatus;
    });
    return results;
}

// The page, or none when it could not be fetched (logged).
QCoro::Task<std::optional<SeerrDiscoverPage>> seerrPageOrNone(QCoro::Task<SeerrDiscoverPage> request, const char *what)
{
    // The failure ends here, so loadRelated() can await its two pages one after the other without
    // the first one's failure skipping the second.
    try {
        co_return co_await std::move(request);
    } catch (const std::exception &) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail]" << what << "failed:" << failureReason();
    }
    co_return std::nullopt;
}

QString seerrFailureText(const std::exception_ptr &error) { return describeError(error, currentAppLocalizations()); }

// What load() needs to know of either kind of title. A search result brings no watchlist flag, so
// onWatchlist is false there, and fromSearch tells load() not to ask for related titles.
template <class Details>
struct SeerrFoundDetails {
    Details details;
    bool onWatchlist = false;
    bool fromSearch = false; // the minimal details of the search fallback
};
// A callable and not a started task, so the search is made only once the details call has failed.
template <class Details>
using SeerrDetailsFallback = std::function<QCoro::Task<std::optional<Details>>()>;

// The details with the watchlist flag; when they cannot be fetched, the
// search fallback's; when that finds nothing, the details call's failure.
template <class Details>
QCoro::Task<SeerrFoundDetails<Details>> seerrDetailsOrFallback(QCoro::Task<std::pair<Details, bool>> call, const char *what,
                                                               SeerrDetailsFallback<Details> fallback)
{
    // Kept outside the try because the fallback is awaited after it: C++ does not allow co_await
    // inside a catch block.
    std::exception_ptr failure;
    try {
        std::pair<Details, bool> found = co_await std::move(call);
        co_return SeerrFoundDetails<Details>{std::move(found.first), found.second, false};
    } catch (const std::exception &) {
        failure = std::current_exception();
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail]" << what << "failed:" << failureReason()
                                         << ". Attempting fallback to search...";
    }
    std::optional<Details> searched = co_await fallback();
    if (!searched)
        std::rethrow_exception(failure);
    co_return SeerrFoundDetails<Details>{std::move(*searched), false, true};
}

} // namespace

// ---- the state ------------------------------------------------------------------

SeerrMediaDetailState SeerrMediaDetailState::copyWith(Changes changes) const
{
    // An empty optional in Changes means "leave as it is", so the details, the lists, the quota
    // and the flags can be replaced this way but not cleared. The load's error is dropped by each
    // copy.
    SeerrMediaDetailState next = *this;
    next.error = nullptr;
    if (changes.movie)
        next.movie = std::move(changes.movie);
    if (changes.tv)
        next.tv = std::move(changes.tv);
    if (changes.similar)
        next.similar = std::move(*changes.similar);
    if (changes.recommendations)
        next.recommendations = std::move(*changes.recommendations);
    if (changes.isRequesting)
        next.isRequesting = *changes.isRequesting;
    if (changes.quota)
        next.quota = std::move(changes.quota);
    if (changes.isTogglingWatchlist)
        next.isTogglingWatchlist = *changes.isTogglingWatchlist;
    if (changes.onUserWatchlist)
        next.onUserWatchlist = *changes.onUserWatchlist;
    // These four work the other way round: they take what Changes holds, empty included. A message
    // therefore lasts until the next copyWith; a poll that only passes new details also removes a
    // "Request approved" left in the state.
    next.requestError = std::move(changes.requestError);
    next.requestErrorKind = changes.requestErrorKind;
    next.requestSuccess = std::move(changes.requestSuccess);
    next.watchlistError = std::move(changes.watchlistError);
    return next;
}

// The 0 is what pollStatus(), toggleWatchlist() and the item layouts' lookups test to learn that
// no title is loaded.
qint64 SeerrMediaDetailState::titleId() const { return movie ? movie->id : tv ? tv->id : 0; }

const std::optional<SeerrMediaInfo> &SeerrMediaDetailState::mediaInfo() const
{
    // The method returns a reference, so the case without a title needs an object that outlives
    // the call. All three branches are lvalues of the same type, which keeps the expression from
    // making a temporary.
    static const std::optional<SeerrMediaInfo> none;
    return movie ? movie->mediaInfo : tv ? tv->mediaInfo : none;
}

SeerrQualityStatus SeerrMediaDetailState::quality(bool is4k) const
{
    // Without a known user no id is passed and canManageRequests() is false, so the status is
    // worked out as for someone who may manage nothing.
    return SeerrQualityStatus::of(mediaInfo(), is4k, canManageRequests(),
                                  currentUser ? std::optional<qint64>(currentUser->id) : std::nullopt);
}

bool SeerrMediaDetailState::canManageRequests() const
{
    return currentUser && currentUser->holdsAny({seerr_permission::manageRequests});
}

bool SeerrMediaDetailState::isAvailableAnyQuality() const { return hd().isAvailable() || uhd().isAvailable(); }

std::vector<SeerrRequest> SeerrMediaDetailState::allActiveRequests() const
{
    // Copies, so the caller's list stays valid when a poll replaces the details. Only requests
    // with status 1 or 2 are taken, in the record's order.
    std::vector<SeerrRequest> active;
    const std::optional<SeerrMediaInfo> &info = mediaInfo();
    if (!info || !info->requests)
        return active;
    for (const SeerrRequest &request : *info->requests)
        if (request.status == 1 || request.status == 2)
            active.push_back(request);
    return active;
}

QString SeerrMediaDetailState::displayTitle() const
{
    if (movie)
        return movie->title;
    // The name goes before the title for a series; details built by searchFallback() fill both
    // from whichever of the two the search result has.
    if (tv)
        return tv->name.value_or(tv->title.value_or(QString()));
    return {};
}

std::optional<qint64> SeerrMediaDetailState::runtime() const { return movie ? movie->runtime : std::nullopt; }

std::vector<SeerrGenre> SeerrMediaDetailState::genres() const
{
    return movie ? movie->genres : tv ? tv->genres : std::vector<SeerrGenre>();
}

std::vector<SeerrKeyword> SeerrMediaDetailState::keywords() const
{
    return movie ? movie->keywords : tv ? tv->keywords : std::vector<SeerrKeyword>();
}

std::vector<SeerrNetwork> SeerrMediaDetailState::networks() const { return tv ? tv->networks : std::vector<SeerrNetwork>(); }

bool SeerrMediaDetailState::isAnime() const
{
    if (!tv)
        return false;
    return std::any_of(tv->keywords.begin(), tv->keywords.end(),
                       [](const SeerrKeyword &keyword) { return keyword.id == kAnimeKeywordId; });
}

std::optional<SeerrVideo> SeerrMediaDetailState::bestTrailer() const
{
    const std::vector<SeerrVideo> *videos = movie ? &movie->relatedVideos : tv ? &tv->relatedVideos : nullptr;
    if (!videos || videos->empty())
        return std::nullopt;
    // The first video of each class is remembered, and the classes are then tried in this order.
    // For a YouTube clip, a trailer on another site and a YouTube trailer, the third is chosen;
    // without it the second; without either trailer the clip.
    const SeerrVideo *youtubeTrailer = nullptr;
    const SeerrVideo *otherTrailer = nullptr;
    const SeerrVideo *youtubeOther = nullptr;
    for (const SeerrVideo &video : *videos) {
        // Case is ignored. A missing site counts as another site and a missing type as no trailer,
        // so a video with neither can only be chosen as the first of the list.
        const bool youtube = video.site.value_or(QString()).toLower() == QLatin1String("youtube");
        const bool trailer = video.type.value_or(QString()).toLower() == QLatin1String("trailer");
        if (youtube && trailer && !youtubeTrailer)
            youtubeTrailer = &video;
        else if (!youtube && trailer && !otherTrailer)
            otherTrailer = &video;
        else if (youtube && !trailer && !youtubeOther)
            youtubeOther = &video;
    }
    for (const SeerrVideo *choice : {youtubeTrailer, otherTrailer, youtubeOther})
        if (choice)
            return *choice;
    // The list is not empty here, as that case returned above.
    return videos->front();
}

// The fallback stands for an absent key or for settings that are no object. A key that is present
// but not a boolean reads as false: with a fallback of true, {} gives true and {"movie4kEnabled":
// null} gives false.
bool seerrPublicFlag(const nlohmann::json &settings, const char *key, bool fallback)
{
    if (!settings.is_object())
        return fallback;
    const auto found = settings.find(key);
    if (found == settings.end())
        return fallback;
    return found->is_boolean() && found->get<bool>();
}

// ---- the model --------------------------------------------------------------------

SeerrMediaDetailViewModel::SeerrMediaDetailViewModel(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators)), m_notifier(this)
{
    // The repository and the preferences are used further down without another test, so a missing
    // one is refused here. A missing clock is replaced, since syncStatusPolling() needs one for
    // its timer.
    if (!m_c.repository)
        throw std::invalid_argument("SeerrMediaDetailViewModel needs a SeerrRepository");
    if (!m_c.preferences)
        throw std::invalid_argument("SeerrMediaDetailViewModel needs SeerrPreferences");
    if (!m_c.clock)
        m_c.clock = Clock::system();
    m_notifier.start();
}

SeerrMediaDetailViewModel::~SeerrMediaDetailViewModel()
{
    m_lifetime.close();
    m_loads.close();
    dispose();
}

// Can run twice, called by the owner and then by the destructor, as each step only sets, resets or
// closes something. Once m_disposed is set, notifyListeners() stays silent and syncStatusPolling()
// starts no timer, so a late call cannot bring the polling back.
void SeerrMediaDetailViewModel::dispose()
{
    m_disposed = true;
    m_pollTimer.reset();
    m_pollInterval.reset();
    m_lifetime.close();
    m_loads.close();
}

void SeerrMediaDetailViewModel::notifyListeners()
{
    if (m_disposed)
        return;
    m_notifier.publish();
    emit changed();
}

// Replaces the state and notifies in one step. loadRelated(), setRequestFailure() and
// reloadDetails() assign m_state directly instead, so that several changes go out with one
// notification, given by them or by their caller.
void SeerrMediaDetailViewModel::setState(SeerrMediaDetailState state)
{
    m_state = std::move(state);
    notifyListeners();
}

// The results must not be empty, because front() of an empty vector is undefined; load() tests
// this before the call. The returned reference points into the caller's vector and lives no longer
// than that.
const SeerrDiscoverItem &SeerrMediaDetailViewModel::bestSearchMatch(const std::vector<SeerrDiscoverItem> &results,
                                                                    const QString &kind)
{
    for (const SeerrDiscoverItem &result : results)
        if (result.mediaType == kind)
            return result;
    return results.front();
}

QCoro::Task<void> SeerrMediaDetailViewModel::load(QString mediaId, QString mediaType, std::optional<QString> title)
{
    // The ticket is tested again after the awaits below, and the method returns silently once it
    // no longer holds, so a load that was replaced cannot write over the state of the title asked
    // for later.
    const FlowTicket ticket = m_loads.start(this);
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    // Both flags go back before setState() notifies, or a listener would take the previous title's
    // related lists for those of the new one.
    m_relatedLoaded = false;
    m_relatedPending = false;
    setState(SeerrMediaDetailState::loading());
    std::exception_ptr failure;
    try {
        co_await repository->ensureInitialized();
        if (!ticket)
            co_return;
        // The settings concern the service and not this title, so their read is tied to the
        // model's lifetime instead of to this load's ticket, and the title does not wait for it.
        const FlowTicket alive = m_lifetime.join(this);
        runDetached(loadPublicSettings(alive), lcSeerrDetail, "reading the public settings");
        std::optional<SeerrUser> user;
        // This read has a try of its own because the details can be shown without a user; the
        // permission tests then answer false.
        try {
            user = co_await repository->getCurrentUser();
        } catch (const std::exception &) {
            qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] no current user:" << failureReason();
        }
        if (!ticket)
            co_return;

        qint64 id = 0;
        QString kind = mediaType;
        // The details calls take a number, which an IMDb id is not, so a search has to find the
        // service's id for it.
        if (mediaId.startsWith(QLatin1String("tt"))) {
            std::optional<SeerrDiscoverPage> answer;
            try {
                answer = co_await repository->search(mediaId);
            } catch (const std::exception &) {
                qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] Search by IMDb ID failed:" << failureReason();
            }
            if (!ticket)
                co_return;
            // The title is the second try, made after a failed search as well as after an empty
            // one. If it throws too, answer keeps its earlier value and the test below covers both
            // cases.
            if ((!answer || answer->results.empty()) && title && !title->isEmpty()) {
                try {
                    answer = co_await repository->search(*title);
                } catch (const std::exception &) {
                    qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] Search by title failed:" << failureReason();
                }
                if (!ticket)
                    co_return;
            }
            // Lands in this method's own catch (...), which makes it the state's error.
            if (!answer || answer->results.empty())
                throw GeneralError("Media not found on Seerr");
            const SeerrDiscoverItem &match = bestSearchMatch(answer->results, mediaType);
            id = match.id;
            // The match decides the kind, even against the caller: asked for "movie" with only a
            // series found, the code below fetches the series' details.
            kind = match.mediaType.value_or(mediaType);
        } else {
            // The prefix may come with or without a kind: "tmdb:tv:42", "tmdb:42" and "42" all
            // give 42. The kind in it is dropped unread, since mediaType decides. A rest that is
            // not wholly a number, such as "42a" or an empty one, is refused.
            static const QRegularExpression prefix(QStringLiteral("^tmdb:(?:movie:|tv:)?"));
            QString rest = mediaId;
            rest.remove(prefix);
            bool ok = false;
            id = rest.toLongLong(&ok, 10);
            if (!ok)
                throw GeneralError("Invalid media ID");
        }

        // Filled apart from m_state, so listeners go from the loading state to the title with its
        // user and watchlist flag in one step.
        SeerrMediaDetailState loaded;
        loaded.currentUser = user;
        const QString fallbackTitle = title.value_or(QString());
        bool related = false;
        if (kind == QLatin1String("tv")) {
            const SeerrDetailsFallback<SeerrTvDetails> fallback = [this, ticket, id, fallbackTitle] {
                return searchFallback<SeerrTvDetails>(ticket, id, fallbackTitle);
            };
            QCoro::Task<std::pair<SeerrTvDetails, bool>> call = repository->getTvDetailsWithWatchlist(id);
            SeerrFoundDetails<SeerrTvDetails> found = co_await seerrDetailsOrFallback(std::move(call), "getTvDetails", fallback);
            if (!ticket)
                co_return;
            loaded.tv = std::move(found.details);
            loaded.onUserWatchlist = found.onWatchlist;
            related = !found.fromSearch;
        } else {
            // Any kind other than "tv" is handled as a movie. It has to be written back, because
            // loadRelated() compares it with "movie" and would otherwise ask for the series lists.
            kind = QStringLiteral("movie");
            const SeerrDetailsFallback<SeerrMovieDetails> fallback = [this, ticket, id, fallbackTitle] {
                return searchFallback<SeerrMovieDetails>(ticket, id, fallbackTitle);
            };
            QCoro::Task<std::pair<SeerrMovieDetails, bool>> call = repository->getMovieDetailsWithWatchlist(id);
            SeerrFoundDetails<SeerrMovieDetails> found =
                co_await seerrDetailsOrFallback(std::move(call), "getMovieDetails", fallback);
            if (!ticket)
                co_return;
            loaded.movie = std::move(found.details);
            loaded.onUserWatchlist = found.onWatchlist;
            related = !found.fromSearch;
        }
        // Set before setState(), so the first notification with the title already shows the
        // related lists as pending. loadRelated() starts after it, because it adds its lists to
        // m_state and this assignment would wipe them out.
        m_relatedPending = related;
        setState(std::move(loaded));
        if (related)
            runDetached(loadRelated(ticket, id, kind), lcSeerrDetail, "loading similar titles and recommendations");
    } catch (...) {
        // Only kept here and shown after the ticket test below, so the failure of a replaced load
        // does not reach the screen.
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    if (failure) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] load failed:" << failureReason(failure);
        // A fresh state that holds nothing but the error; the user read above is not carried over.
        SeerrMediaDetailState failed;
        failed.error = failure;
        setState(std::move(failed));
    }
    // Runs after a failure too, so that a timer left from the previous title is measured against
    // the new state.
    syncStatusPolling();
}

QCoro::Task<std::optional<SeerrDiscoverItem>> SeerrMediaDetailViewModel::searchForFallback(FlowTicket ticket, qint64 id,
                                                                                          QString title, const char *what)
{
    // Reached after the details call came back: the model may be gone by now.
    if (!ticket)
        co_return std::nullopt;
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    std::optional<SeerrDiscoverPage> answer;
    try {
        // The title is searched first, then the id as text when the title is empty or found
        // nothing. One try covers both searches, so a title search that throws ends the fallback
        // without trying the id.
        if (!title.isEmpty()) {
            answer = co_await repository->search(title);
            if (!ticket)
                co_return std::nullopt;
        }
        if (!answer || answer->results.empty()) {
            const QString idText = QString::number(id);
            answer = co_await repository->search(idText);
            if (!ticket)
                co_return std::nullopt;
        }
    } catch (const std::exception &) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail]" << what << "search fallback error:" << failureReason();
        co_return std::nullopt;
    }
    // The answer is set at this point: every path through the try has assigned it or has returned.
    if (answer->results.empty())
        co_return std::nullopt;
    // A result with the id asked for wins wherever it stands in the list; otherwise the first
    // result is taken, and its own id goes into the details.
    for (const SeerrDiscoverItem &result : answer->results)
        if (result.id == id)
            co_return result;
    co_return copyOf(answer->results.front());
}

template <class Details>
QCoro::Task<std::optional<Details>> SeerrMediaDetailViewModel::searchFallback(FlowTicket ticket, qint64 id, QString title)
{
    // One body serves both kinds. The branches need if constexpr because the two types differ: a
    // movie has one plain title, while a series has an optional name and an optional title. A
    // result with only the name "Example" gives a series both fields as "Example".
    constexpr bool movie = std::is_same_v<Details, SeerrMovieDetails>;
    const std::optional<SeerrDiscoverItem> found = co_await searchForFallback(ticket, id, title, movie ? "Movie" : "TV");
    if (!found)
        co_return std::nullopt;
    Details details;
    details.id = found->id;
    details.mediaType = found->mediaType.value_or(movie ? QStringLiteral("movie") : QStringLiteral("tv"));
    if constexpr (movie) {
        details.title = found->title.value_or(found->name.value_or(QString()));
    } else {
        details.name = found->name ? found->name : found->title;
        details.title = found->title ? found->title : found->name;
    }
    // Just the fields copied here come from the search result; the genres, keywords and videos
    // keep their defaults.
    details.posterPath = found->posterPath;
    details.backdropPath = found->backdropPath;
    details.overview = found->overview;
    details.voteAverage = found->voteAverage;
    details.voteCount = found->voteCount;
    details.mediaInfo = found->mediaInfo;
    co_return details;
}

QCoro::Task<void> SeerrMediaDetailViewModel::loadRelated(FlowTicket ticket, qint64 id, QString kind)
{
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    const bool movie = kind == QLatin1String("movie");
    // Both start before either is awaited.
    QCoro::Task<std::optional<SeerrDiscoverPage>> similarTask = seerrPageOrNone(
        movie ? repository->getSimilarMovies(id) : repository->getSimilarTv(id), "similar titles");
    QCoro::Task<std::optional<SeerrDiscoverPage>> recommendedTask = seerrPageOrNone(
        movie ? repository->getMovieRecommendations(id) : repository->getTvRecommendations(id), "recommendations");
    std::optional<SeerrDiscoverPage> similar = co_await std::move(similarTask);
    std::optional<SeerrDiscoverPage> recommended = co_await std::move(recommendedTask);
    if (!ticket)
        co_return;
    // Both lists or neither: when one page could not be fetched, the state keeps the lists it has.
    // The state is assigned directly so that the lists and the two flags below go out in one
    // notification.
    if (similar && recommended)
        m_state = m_state.copyWith({.similar = seerrUnblockedTitles(std::move(similar->results)),
                                    .recommendations = seerrUnblockedTitles(std::move(recommended->results))});
    // Set whether or not the pages came, so a failure also ends the waiting.
    m_relatedLoaded = true;
    m_relatedPending = false;
    notifyListeners();
}

QCoro::Task<void> SeerrMediaDetailViewModel::loadPublicSettings(FlowTicket ticket)
{
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    nlohmann::json settings;
    try {
        settings = co_await repository->getPublicSettings();
    } catch (const std::exception &) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] public settings failed:" << failureReason();
        co_return;
    }
    if (!ticket)
        co_return;
    // The present value is the fallback, so a key missing from the answer changes nothing. The two
    // flags live outside m_state, and a new load therefore does not reset them.
    m_movie4kEnabled = seerrPublicFlag(settings, "movie4kEnabled", m_movie4kEnabled);
    m_series4kEnabled = seerrPublicFlag(settings, "series4kEnabled", m_series4kEnabled);
    notifyListeners();
}

// ---- polling ----------------------------------------------------------------------

std::optional<std::chrono::milliseconds> SeerrMediaDetailViewModel::pollIntervalFor(const SeerrMediaDetailState &state) const
{
    const SeerrQualityStatus hd = state.hd();
    const SeerrQualityStatus uhd = state.uhd();
    // A running download goes before a request in flight, and either quality is enough: with HD
    // only requested and 4K downloading, the download interval applies. No value means no polling.
    if (hd.download || uhd.download)
        return kDownloadPollInterval;
    if (hd.isInFlight() || uhd.isInFlight())
        return kStatusPollInterval;
    return std::nullopt;
}

void SeerrMediaDetailViewModel::syncStatusPolling()
{
    if (m_disposed)
        return;
    const std::optional<std::chrono::milliseconds> wanted = pollIntervalFor(m_state);
    // This runs after each poll, mostly with an unchanged interval; the timer then keeps its beat
    // instead of being started over. Two empty values are equal as well, so nothing happens while
    // there is nothing to watch.
    if (wanted == m_pollInterval)
        return;
    m_pollTimer.reset();
    m_pollInterval = wanted;
    if (!wanted)
        return;
    // QPointer turns null when the model is destroyed, so a late tick does not touch a dead
    // object.
    QPointer<SeerrMediaDetailViewModel> self(this);
    m_pollTimer = m_c.clock->repeating(*wanted, [self] {
        if (self)
            runDetached(self->pollStatus(), lcSeerrDetail, "polling a title's request status");
    });
}

QCoro::Task<void> SeerrMediaDetailViewModel::pollStatus()
{
    const qint64 id = m_state.titleId();
    // Returning here skips one tick and leaves the timer running. While an action runs, a poll
    // would put its own state between the action's steps, and a successful action reads the
    // details again anyway.
    if (m_state.isLoading || m_state.isRequesting || id == 0)
        co_return;
    // The callback is optional; without one the app counts as being in the foreground.
    if (m_c.isInBackground && m_c.isInBackground())
        co_return;
    const FlowTicket ticket = m_loads.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    try {
        if (m_state.tv) {
            SeerrTvDetails details = co_await repository->getTvDetails(id);
            if (!ticket)
                co_return;
            // Only the details are replaced; the user, the quota, the watchlist flag and the
            // related lists stay as they are.
            setState(m_state.copyWith({.tv = std::move(details)}));
        } else {
            SeerrMovieDetails details = co_await repository->getMovieDetails(id);
            if (!ticket)
                co_return;
            setState(m_state.copyWith({.movie = std::move(details)}));
        }
    } catch (const std::exception &) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] status poll failed:" << failureReason();
    }
    if (!ticket)
        co_return;
    // The new details can change the pace, for example from the status interval to the download
    // interval, or stop the timer. After a failed poll the state is the same, so the timer goes on
    // and the next tick tries again.
    syncStatusPolling();
}

// ---- actions ----------------------------------------------------------------------

bool SeerrMediaDetailViewModel::beginRequestAction()
{
    // This flag is the gate for request changes and for issue reports alike: a second one started
    // while the first runs does nothing. It is set before anything is awaited, so no other call
    // can slip in between.
    if (m_state.isRequesting)
        return false;
    setState(m_state.copyWith({.isRequesting = true}));
    return true;
}

// Writes the failure into m_state without a notification, which runRequestMutation() gives
// afterwards. The exception is thrown again to sort it by type.
void SeerrMediaDetailViewModel::setRequestFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SeerrRequestException &e) {
        // Keeps what follows the last dot, so a text of the form "Type.name" gives "name". It is
        // shown only when the service sent no message.
        const QString kindName = seerrRequestErrorKindText(e.kind()).section(QLatin1Char('.'), -1);
        m_state = m_state.copyWith(
            {.isRequesting = false, .requestError = e.message().value_or(kindName), .requestErrorKind = e.kind()});
    } catch (...) {
        // Other failures have no kind, and leaving it out here clears one left by an earlier
        // request.
        m_state = m_state.copyWith({.isRequesting = false, .requestError = seerrFailureText(error)});
    }
}

QCoro::Task<void> SeerrMediaDetailViewModel::reloadDetails(FlowTicket ticket, QString successText)
{
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    const qint64 id = m_state.titleId();
    // The kind and the id are read before the await, so the answer is fetched for the title the
    // action was about.
    const bool series = m_state.tv.has_value();
    // At most one of the two is filled, and copyWith leaves the field of an empty one alone. When
    // the reload fails, the old details therefore stay, and the action still counts as a success
    // because the service had already accepted it.
    std::optional<SeerrMovieDetails> movie;
    std::optional<SeerrTvDetails> tv;
    try {
        if (series)
            tv = co_await repository->getTvDetails(id);
        else
            movie = co_await repository->getMovieDetails(id);
    } catch (const std::exception &) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] reload after an action failed:" << failureReason();
    }
    if (!ticket)
        co_return;
    m_state = m_state.copyWith(
        {.movie = std::move(movie), .tv = std::move(tv), .isRequesting = false, .requestSuccess = successText});
    // A request that was just submitted can be in flight now, so this is where its polling may
    // begin.
    syncStatusPolling();
}

QCoro::Task<void> SeerrMediaDetailViewModel::runRequestMutation(RequestCall call, QString successText)
{
    if (!beginRequestAction())
        co_return;
    const FlowTicket ticket = m_loads.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    std::exception_ptr failure;
    try {
        // The call is a parameter held by value in this coroutine's frame. That matters for
        // lambdas that are coroutines themselves: they read their captures from the lambda object,
        // which has to live until the await ends.
        co_await call(repository);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    if (failure) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] request action failed:" << failureReason(failure);
        setRequestFailure(failure);
    } else {
        // The reload sets the success text and frees the gate without notifying, so the
        // notification at the end shows the new details, the message and the freed buttons
        // together.
        co_await reloadDetails(ticket, successText);
        if (!ticket)
            co_return;
    }
    notifyListeners();
}

QCoro::Task<void> SeerrMediaDetailViewModel::submitRequest(RequestChoices choices)
{
    // The id and the kind are read now and captured by value, so the call does not depend on what
    // m_state holds when it runs.
    const qint64 id = m_state.titleId();
    const QString type = m_state.tv ? QStringLiteral("tv") : QStringLiteral("movie");
    SeerrRequestOptions options;
    options.profileId = choices.profileId;
    options.rootFolder = choices.rootFolder;
    options.serverId = choices.serverId;
    options.seasons = choices.seasons;
    options.allSeasons = choices.allSeasons;
    const bool is4k = choices.is4k;
    // Named: g++ 12 destroys the temporaries of a co_await expression twice.
    const RequestCall call = [id, type, is4k, options](std::shared_ptr<SeerrRepository> repository) -> QCoro::Task<void> {
        co_await repository->createRequest(id, type, is4k, options);
    };
    const QString success = QStringLiteral("Request submitted");
    co_await runRequestMutation(call, success);
}

// The new status is not written into the state here; it arrives with the details that
// runRequestMutation() reads again after a success.
QCoro::Task<void> SeerrMediaDetailViewModel::approveRequest(qint64 requestId)
{
    const RequestCall call = [requestId](std::shared_ptr<SeerrRepository> repository) {
        return repository->approveRequest(requestId);
    };
    const QString success = QStringLiteral("Request approved");
    co_await runRequestMutation(call, success);
}

QCoro::Task<void> SeerrMediaDetailViewModel::declineRequest(qint64 requestId)
{
    const RequestCall call = [requestId](std::shared_ptr<SeerrRepository> repository) {
        return repository->declineRequest(requestId);
    };
    const QString success = QStringLiteral("Request declined");
    co_await runRequestMutation(call, success);
}

QCoro::Task<void> SeerrMediaDetailViewModel::cancelRequests(QList<qint64> requestIds)
{
    // The deletions run one after another inside a single action, so they share one gate, one
    // reload and one message. With three ids and a failure at the second, the first request is
    // gone and the third is not tried.
    const RequestCall call = [requestIds](std::shared_ptr<SeerrRepository> repository) -> QCoro::Task<void> {
        // The first failure ends the run; what was deleted stays deleted.
        for (const qint64 id : requestIds)
            co_await repository->deleteRequest(id);
    };
    const QString success = QStringLiteral("Request cancelled");
    co_await runRequestMutation(call, success);
}

QCoro::Task<bool> SeerrMediaDetailViewModel::submitIssue(IssueReport report)
{
    const std::optional<SeerrMediaInfo> &info = m_state.mediaInfo();
    // An issue is filed against the id of the service's own media record, not against titleId(),
    // so a title without such a record cannot be reported.
    if (!info || !info->id || m_state.isRequesting)
        co_return false;
    // Copied before setState(), which replaces m_state and with it the object that info refers to.
    const qint64 mediaId = *info->id;
    setState(m_state.copyWith({.isRequesting = true}));
    const FlowTicket ticket = m_loads.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    std::exception_ptr failure;
    try {
        co_await repository->createIssue(report.issueType, mediaId, report.message, report.problemSeason,
                                         report.problemEpisode);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return false;
    if (failure) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] issue report failed:" << failureReason(failure);
        setState(m_state.copyWith({.isRequesting = false, .requestError = seerrFailureText(failure)}));
        co_return false;
    }
    // Unlike the request actions, this does not read the details again: only the gate and the
    // message change.
    setState(m_state.copyWith({.isRequesting = false, .requestSuccess = QStringLiteral("Issue reported")}));
    co_return true;
}

QCoro::Task<void> SeerrMediaDetailViewModel::loadQuota()
{
    // The quota is read once for each loaded title, as load() begins with an empty one. A failure
    // is only logged and leaves it empty, so the next call tries again.
    if (!m_state.currentUser || m_state.quota)
        co_return;
    const qint64 userId = m_state.currentUser->id;
    const FlowTicket ticket = m_loads.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    try {
        SeerrQuota quota = co_await repository->getUserQuota(userId);
        if (!ticket)
            co_return;
        setState(m_state.copyWith({.quota = std::move(quota)}));
    } catch (const std::exception &) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] quota failed:" << failureReason();
    }
}

QCoro::Task<void> SeerrMediaDetailViewModel::toggleWatchlist()
{
    const qint64 id = m_state.titleId();
    // The watchlist has its own gate, so a toggle can run beside a request action but not beside
    // another toggle.
    if (m_state.isTogglingWatchlist || id == 0)
        co_return;
    const bool wasOn = m_state.onUserWatchlist;
    const QString kind = m_state.movie ? QStringLiteral("movie") : QStringLiteral("tv");
    // The new value shows before the service has answered. For a title not on the list the flag
    // turns true at once; a failure puts back false from wasOn and adds the message.
    setState(m_state.copyWith({.isTogglingWatchlist = true, .onUserWatchlist = !wasOn}));
    const FlowTicket ticket = m_loads.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    std::exception_ptr failure;
    try {
        if (wasOn)
            co_await repository->removeFromWatchlist(kind, id);
        else
            co_await repository->addToWatchlist(kind, id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    if (failure) {
        qCDebug(lcSeerrDetail).noquote() << "[SeerrDetail] watchlist change failed:" << failureReason(failure);
        setState(m_state.copyWith(
            {.isTogglingWatchlist = false, .onUserWatchlist = wasOn, .watchlistError = seerrFailureText(failure)}));
    } else {
        setState(m_state.copyWith({.isTogglingWatchlist = false, .onUserWatchlist = !wasOn}));
    }
}

// ---- permissions and saved choices ------------------------------------------------

bool SeerrMediaDetailViewModel::canRequest() const
{
    const std::optional<SeerrUser> &user = m_state.currentUser;
    if (!user)
        return false;
    // The general right covers both kinds; without it the right for the loaded title's kind
    // decides.
    if (user->holdsAny({seerr_permission::request}))
        return true;
    return user->holdsAny({m_state.isMovie() ? seerr_permission::requestMovies : seerr_permission::requestTv});
}

bool SeerrMediaDetailViewModel::canRequest4k() const
{
    const std::optional<SeerrUser> &user = m_state.currentUser;
    if (!user)
        return false;
    // The user's right is not enough: the service must also have 4K switched on for this kind,
    // which loadPublicSettings() reads in the background. The answer can therefore change shortly
    // after the title appears.
    return m_state.isMovie() ? user->canRequest4kMovies() && m_movie4kEnabled : user->canRequest4kTv() && m_series4kEnabled;
}

bool SeerrMediaDetailViewModel::canRequestAdvanced() const
{
    return m_state.currentUser && m_state.currentUser->hasAdvancedRequestPermission();
}

bool SeerrMediaDetailViewModel::canReportIssue() const
{
    // Asks for the same media record id that submitIssue() needs, and for a title available in HD
    // or 4K.
    const std::optional<SeerrMediaInfo> &info = m_state.mediaInfo();
    return m_state.currentUser && m_state.currentUser->canCreateIssues() && info && info->id &&
           m_state.isAvailableAnyQuality();
}

SeerrMediaDetailViewModel::SavedChoices SeerrMediaDetailViewModel::savedChoices(bool is4k) const
{
    using Saved = QString (SeerrPreferences::*)() const;
    // Three getters of SeerrPreferences that belong together, held as member pointers so that one
    // table replaces a branch for each quality and kind.
    struct Keys {
        Saved server, profile, rootFolder;
    };
    // By quality (HD, 4K), then kind (movie, series).
    static constexpr Keys kSaved[2][2] = {
        {{&SeerrPreferences::hdMovieServerId, &SeerrPreferences::hdMovieProfileId, &SeerrPreferences::hdMovieRootFolderId},
         {&SeerrPreferences::hdTvServerId, &SeerrPreferences::hdTvProfileId, &SeerrPreferences::hdTvRootFolderId}},
        {{&SeerrPreferences::fourKMovieServerId, &SeerrPreferences::fourKMovieProfileId,
          &SeerrPreferences::fourKMovieRootFolderId},
         {&SeerrPreferences::fourKTvServerId, &SeerrPreferences::fourKTvProfileId, &SeerrPreferences::fourKTvRootFolderId}}};
    // A 4K series gives kSaved[1][1], the three fourKTv getters, and an HD movie gives
    // kSaved[0][0]. The order of the table's rows and columns must match these two tests.
    const Keys &keys = kSaved[is4k ? 1 : 0][m_state.isMovie() ? 0 : 1];
    const SeerrPreferences &preferences = *m_c.preferences;
    return {(preferences.*keys.server)(), (preferences.*keys.profile)(), (preferences.*keys.rootFolder)()};
}

} // namespace tarvo
