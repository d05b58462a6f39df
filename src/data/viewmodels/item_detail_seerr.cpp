/*
 * Asks the request service about the page's title or person and keeps the answer in a form the
 * layouts can read. For a title, loadOverlay() finds an external id, gets the shared model from
 * titleModelFor() and has it load; the model's changed signal then leads to onTitleChanged(),
 * which copies the model's state into m_state and tells the page. A person's credits go past the
 * model, straight from the repository into m_cast and m_crew. The flow ticket is checked after a
 * wait before anything is stored here, so an outdated load leaves no trace.
 */
#include "data/viewmodels/item_detail_seerr.h"

#include "data/viewmodels/item_detail_view_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_helpers.h"
#include "data/viewmodels/detail_seerr_items.h"
#include "data/viewmodels/item_detail_internal.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/seerr_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

namespace tarvo {

namespace {

// Tries the TMDB spellings before the IMDb ones and skips empty values: {"Tmdb": "", "Imdb":
// "tt12"} gives "tt12". With none usable the result is nullopt, and loadOverlayTitle() then asks
// nothing.
std::optional<QString> externalIdOf(const Json &raw)
{
    const Json *ids = jsonread::find(raw, "ProviderIds");
    for (std::string_view key : {"Tmdb", "tmdb", "TMDB"})
        if (auto v = jsonread::idText(jsonread::find(ids, key)); v && !v->isEmpty())
            return v;
    for (std::string_view key : {"Imdb", "imdb", "IMDB"})
        if (auto v = jsonread::idText(jsonread::find(ids, key)); v && !v->isEmpty())
            return v;
    return std::nullopt;
}

} // namespace

namespace {

// What the layouts read of the title model's state: nothing while it loads.
std::optional<SeerrTitleState> seerrTitleStateOf(const SeerrMediaDetailState &state)
{
    // A model that is not loading but has neither error nor details also counts as nothing, so a
    // returned state holds at least an error, a movie or a series.
    if (state.isLoading || (!state.error && !state.movie && !state.tv))
        return std::nullopt;
    SeerrTitleState out;
    if (state.error)
        out.error = describeError(state.error, currentAppLocalizations());
    out.movie = state.movie;
    out.tv = state.tv;
    out.onWatchlist = state.onUserWatchlist;
    out.similar = itemrecords::seerrTitles(state.similar);
    out.recommendations = itemrecords::seerrTitles(state.recommendations);
    return out;
}

} // namespace

qint64 SeerrTitleState::titleId() const
{
    if (movie)
        return movie->id;
    if (tv)
        return tv->id;
    return 0;
}

const std::optional<SeerrMediaInfo> &SeerrTitleState::mediaInfo() const
{
    // A reference must be returned, so the case without details needs an object that outlives the
    // call. The other results point into this state and die with it.
    static const std::optional<SeerrMediaInfo> none;
    if (movie)
        return movie->mediaInfo;
    if (tv)
        return tv->mediaInfo;
    return none;
}

namespace {

// Keeps the order of the list: " Drama ", "", "Drama" and "drama" give "Drama" and "drama", as the
// comparison is case-sensitive.
template <class Named>
QStringList seerrNamesOf(const std::vector<Named> &list)
{
    QStringList names;
    for (const Named &entry : list) {
        const QString name = entry.name.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace

SeerrTitleFacts SeerrTitleState::facts() const
{
    SeerrTitleFacts facts;
    // Past this check movie or tv is set, which lets the else branch below read tv without testing
    // it.
    if (!hasDetails())
        return facts;
    facts.movie = isMovie();
    const std::optional<SeerrMediaInfo> &info = mediaInfo();
    facts.status = info ? info->status : std::nullopt;
    if (movie) {
        facts.genres = seerrNamesOf(movie->genres);
        facts.keywords = seerrNamesOf(movie->keywords);
        facts.date = movie->releaseDate.value_or(QString());
        facts.runtimeMinutes = movie->runtime;
        facts.budget = movie->budget;
        facts.revenue = movie->revenue;
        if (movie->collection && movie->collection->id != 0) {
            facts.collectionId = movie->collection->id;
            facts.collectionName = movie->collection->name.value_or(QString());
            facts.collectionBackdropPath = movie->collection->backdropPath.value_or(QString());
        }
    } else {
        facts.genres = seerrNamesOf(tv->genres);
        facts.keywords = seerrNamesOf(tv->keywords);
        facts.networks = seerrNamesOf(tv->networks);
        facts.date = tv->firstAirDate.value_or(QString());
        facts.seasons = tv->numberOfSeasons;
        facts.episodes = tv->numberOfEpisodes;
    }
    return facts;
}

QString SeerrTitleState::displayTitle() const
{
    if (movie)
        return movie->title;
    if (tv)
        return tv->name ? *tv->name : tv->title.value_or(QString());
    return {};
}

ItemDetailSeerr::ItemDetailSeerr(ItemDetailViewModel &page, ItemDetailPageLinks links)
    : m_page(page), m_links(std::move(links))
{
}

// Defined here because the header only forward-declares SeerrMediaDetailViewModel, and unique_ptr
// needs the complete type to delete it.
ItemDetailSeerr::~ItemDetailSeerr() = default;

bool ItemDetailSeerr::available() const
{
    return m_links.collaborators.plugin.seerrAvailable && m_links.collaborators.plugin.seerrAvailable();
}

// m_model and m_state are left alone: a later load reuses the model, and its signals bring the
// state up to date.
void ItemDetailSeerr::reset()
{
    m_overlaySettled = false;
    m_cast.reset();
    m_crew.reset();
}

void ItemDetailSeerr::dispose()
{
    if (m_model)
        m_model->dispose();
}

// Needs a model, so titleModelFor() must have returned one before. The page is not notified from
// here.
void ItemDetailSeerr::takeModelState()
{
    m_state = seerrTitleStateOf(m_model->state());
    m_overlaySettled = true;
}

// Makes the model on first use and hands out the same one afterwards; this object keeps ownership.
// Null means no service lookup, no repository, or a ticket that ran out during the wait.
QCoro::Task<SeerrMediaDetailViewModel *> ItemDetailSeerr::titleModelFor(FlowTicket ticket)
{
    if (m_model)
        co_return m_model.get();
    const auto lookup = m_links.collaborators.seerr;
    if (!lookup)
        co_return nullptr;
    const std::shared_ptr<SeerrRepository> repository = co_await lookup();
    if (!ticket || !repository)
        co_return nullptr;
    // Checked again because another caller may have made the model while this one waited for the
    // repository; replacing it would leave that caller with a dangling pointer.
    if (!m_model) {
        SeerrMediaDetailViewModel::Collaborators c;
        c.repository = repository;
        c.preferences = m_links.collaborators.seerrPreferences;
        c.clock = m_links.collaborators.clock;
        c.isInBackground = m_links.collaborators.isInBackground;
        m_model = std::make_unique<SeerrMediaDetailViewModel>(std::move(c));
        SeerrMediaDetailViewModel *model = m_model.get();
        // m_page is the context object, so Qt drops these connections when either the page or the
        // model is destroyed.
        QObject::connect(model, &SeerrMediaDetailViewModel::changed, &m_page, [this] { onTitleChanged(); });
        // A text is one-shot: told when it is set, not when it is cleared.
        QObject::connect(model, &SeerrMediaDetailViewModel::requestSuccessChanged, &m_page, [this, model] {
            if (const QString text = model->requestSuccess(); !text.isEmpty())
                emit m_page.seerrActionSucceeded(text);
        });
        QObject::connect(model, &SeerrMediaDetailViewModel::requestErrorChanged, &m_page, [this, model] {
            if (const QString text = model->requestError(); !text.isEmpty())
                emit m_page.seerrActionFailed(text);
        });
        // A watchlist change that failed (its flag is back as it was).
        QObject::connect(model, &SeerrMediaDetailViewModel::watchlistErrorChanged, &m_page, [this, model] {
            if (const QString text = model->watchlistError(); !text.isEmpty())
                emit m_page.seerrActionFailed(text);
        });
    }
    co_return m_model.get();
}

bool ItemDetailSeerr::showsRequestStatus() const
{
    return !m_links.collaborators.seerrPreferences || m_links.collaborators.seerrPreferences->showRequestStatus();
}

void ItemDetailSeerr::onTitleChanged()
{
    std::optional<SeerrTitleState> next = seerrTitleStateOf(m_model->state());
    // During a first load there was nothing to show and still is nothing, so the layouts are
    // spared a notification. Going from a state to none is still reported.
    if (!next && !m_state)
        return;
    m_state = std::move(next);
    m_links.changed();
}

QCoro::Task<void> ItemDetailSeerr::loadOverlay(FlowTicket ticket)
{
    co_await loadOverlayTitle(ticket);
    if (!ticket)
        co_return;
    // Reached also when nothing was asked or the request failed, since loadOverlayTitle() catches
    // the error; otherwise a layout waiting for overlaySettled() would wait on. An outdated ticket
    // leaves the flag untouched.
    m_overlaySettled = true;
    m_links.changed();
}

QCoro::Task<void> ItemDetailSeerr::loadOverlayTitle(FlowTicket ticket)
{
    if (!m_page.item() || !m_links.collaborators.plugin.seerrAvailable || !m_links.collaborators.plugin.seerrAvailable())
        co_return;
    const QString type = m_page.itemType();
    if (type != QLatin1String("Movie") && type != QLatin1String("Series") && type != QLatin1String("Season") &&
        type != QLatin1String("Episode"))
        co_return;
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const AggregatedItem item = *m_page.item();
    std::optional<QString> externalId;
    QString mediaType = QStringLiteral("tv");
    QString title;
    try {
        if (type == QLatin1String("Movie") || type == QLatin1String("Series")) {
            externalId = externalIdOf(item.rawData());
            mediaType = type == QLatin1String("Movie") ? QStringLiteral("movie") : QStringLiteral("tv");
            title = jsonread::str(item.raw("Name"));
        } else if (const auto seriesId = jsonread::idText(item.raw("SeriesId")); seriesId && !seriesId->isEmpty()) {
            // Seasons and episodes are looked up through their series: an episode with SeriesId
            // "s1" fetches s1, takes that record's external id and name, and keeps the media type
            // "tv".
            const Json series = co_await client->itemsApi().getItem(*seriesId);
            if (!ticket)
                co_return;
            externalId = externalIdOf(series);
            title = jsonread::str(jsonread::find(series, "Name"));
        }
        if (!externalId)
            co_return;
        SeerrMediaDetailViewModel *model = co_await titleModelFor(ticket);
        if (!ticket || !model)
            co_return;
        // The result is not read here; it arrives through the model's changed signal.
        co_await model->load(*externalId, mediaType, title);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] request-service overlay failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailSeerr::loadAppearances(FlowTicket ticket)
{
    if (!m_page.item() || m_page.item()->rawType() != "Person" || !m_links.collaborators.seerr || !m_links.collaborators.plugin.seerrAvailable ||
        !m_links.collaborators.plugin.seerrAvailable())
        co_return;
    const std::optional<QString> tmdbId = m_page.item()->tmdbId();
    bool numeric = false;
    // numeric stays false for a missing id as well as for one that is not a number: "31" goes on
    // as 31, "nm31" ends the load.
    const qint64 personId = tmdbId ? tmdbId->toLongLong(&numeric) : 0;
    if (!numeric)
        co_return;
    const auto lookup = m_links.collaborators.seerr;
    try {
        const std::shared_ptr<SeerrRepository> repository = co_await lookup();
        if (!ticket || !repository)
            co_return;
        co_await repository->ensureInitialized();
        if (!ticket)
            co_return;
        const SeerrPersonCombinedCredits combined = co_await repository->getPersonCombinedCredits(personId);
        if (!ticket)
            co_return;
        SeerrPersonCombinedCredits shown = filterSeerrPersonCredits(combined);
        // Both lists are set before the one notification, so a layout is not told of new cast
        // beside old crew. An error earlier on leaves both as they were.
        m_cast = std::move(shown.cast);
        m_crew = std::move(shown.crew);
        m_links.changed();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "Error loading Seerr appearances:"
                                        << item_detail::failureText(std::current_exception());
    }
}

} // namespace tarvo
