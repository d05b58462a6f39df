// What the request service knows of the page's title: the overlay of a
// library item, and the page of a title the server does not hold.

#include "data/viewmodels/item_detail_view_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/viewmodels/detail_seerr_items.h"
#include "data/viewmodels/item_detail_internal.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

namespace tarvo {

namespace {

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

QCoro::Task<std::optional<SeerrTitleState>> ItemDetailViewModel::loadSeerrTitle(QString mediaId, QString mediaType,
                                                                                 std::optional<QString> title)
{
    const auto lookup = m_c.seerr;
    if (!lookup)
        co_return std::nullopt;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = co_await lookup();
    if (!ticket || !repository)
        co_return std::nullopt;
    co_await repository->ensureInitialized();
    if (!ticket)
        co_return std::nullopt;

    SeerrTitleState state;
    std::optional<qint64> tmdbId;
    const QString bare = mediaId.startsWith(QLatin1String("tmdb:")) ? mediaId.section(QLatin1Char(':'), -1) : mediaId;
    if (bare.startsWith(QLatin1String("tt"))) {
        // An IMDb id: the service finds it by the id, else by the title.
        for (const QString &query : {bare, title.value_or(QString())}) {
            if (query.isEmpty() || tmdbId)
                continue;
            const SeerrDiscoverPage found = co_await repository->search(query);
            if (!ticket)
                co_return std::nullopt;
            for (const SeerrDiscoverItem &result : found.results) {
                if (result.mediaType == mediaType) {
                    tmdbId = result.id;
                    break;
                }
            }
        }
        if (!tmdbId) {
            state.error = QStringLiteral("Media not found on Seerr");
            co_return state;
        }
    } else {
        bool ok = false;
        const qint64 parsed = bare.toLongLong(&ok);
        if (!ok) {
            state.error = QStringLiteral("Invalid media ID");
            co_return state;
        }
        tmdbId = parsed;
    }
    try {
        if (mediaType == QLatin1String("tv")) {
            auto [details, watchlist] = co_await repository->getTvDetailsWithWatchlist(*tmdbId);
            state.tv = std::move(details);
            state.onWatchlist = watchlist;
        } else {
            auto [details, watchlist] = co_await repository->getMovieDetailsWithWatchlist(*tmdbId);
            state.movie = std::move(details);
            state.onWatchlist = watchlist;
        }
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] Seerr details failed:"
                                        << item_detail::failureText(std::current_exception());
        state.error = describeError(std::current_exception(), currentAppLocalizations());
        co_return state;
    }
    if (!ticket)
        co_return std::nullopt;
    try {
        SeerrDiscoverPage similar;
        SeerrDiscoverPage recommended;
        if (mediaType == QLatin1String("tv")) {
            similar = co_await repository->getSimilarTv(*tmdbId);
            recommended = co_await repository->getTvRecommendations(*tmdbId);
        } else {
            similar = co_await repository->getSimilarMovies(*tmdbId);
            recommended = co_await repository->getMovieRecommendations(*tmdbId);
        }
        state.similar = itemrecords::seerrTitles(similar.results);
        state.recommendations = itemrecords::seerrTitles(recommended.results);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] request-service lists failed:"
                              << item_detail::failureText(std::current_exception());
    }
    co_return state;
}

QCoro::Task<void> ItemDetailViewModel::loadSeerrOverlay(FlowTicket ticket)
{
    if (!m_item || !m_c.plugin.seerrAvailable || !m_c.plugin.seerrAvailable())
        co_return;
    const QString type = itemType();
    if (type != QLatin1String("Movie") && type != QLatin1String("Series") && type != QLatin1String("Season") &&
        type != QLatin1String("Episode"))
        co_return;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const AggregatedItem item = *m_item;
    std::optional<QString> externalId;
    QString mediaType = QStringLiteral("tv");
    QString title;
    try {
        if (type == QLatin1String("Movie") || type == QLatin1String("Series")) {
            externalId = externalIdOf(item.rawData());
            mediaType = type == QLatin1String("Movie") ? QStringLiteral("movie") : QStringLiteral("tv");
            title = jsonread::str(item.raw("Name"));
        } else if (const auto seriesId = jsonread::idText(item.raw("SeriesId")); seriesId && !seriesId->isEmpty()) {
            const Json series = co_await client->itemsApi().getItem(*seriesId);
            if (!ticket)
                co_return;
            externalId = externalIdOf(series);
            title = jsonread::str(jsonread::find(series, "Name"));
        }
        if (!externalId)
            co_return;
        const std::optional<SeerrTitleState> state = co_await loadSeerrTitle(*externalId, mediaType, title);
        if (!ticket || !state)
            co_return;
        m_seerrState = state;
        notifyListeners();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] request-service overlay failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailViewModel::loadSeerrOnly(FlowTicket ticket, TmdbItemRef ref)
{
    if (!m_isSeerrOnly) {
        m_isSeerrOnly = true;
        notifyListeners();
    }
    const QString mediaType = ref.kind == TmdbItemKind::tv ? QStringLiteral("tv") : QStringLiteral("movie");
    if (!m_c.seerr)
        throw StateError("The request service is not available");
    const std::optional<SeerrTitleState> state = co_await loadSeerrTitle(ref.tmdbId, mediaType, m_seerrTitle);
    if (!ticket)
        co_return;
    if (!state)
        throw StateError("The request service is not available");
    m_seerrState = state;
    if (state->error || state->titleId() == 0) {
        throw GeneralError(state->error.value_or(QStringLiteral("Media not found on Seerr")).toStdString());
    }
    if (const auto library = seerrLibraryItemId(*state)) {
        // The server holds the title: the page moves to the library copy.
        m_redirectItemId = library;
        notifyListeners();
        co_return;
    }
    m_item = AggregatedItem(m_itemId, QStringLiteral("seerr"), seerrRawData(*state));
    m_seasons = seerrSeasons(m_itemId, *state);
    m_seasonsLoaded = true;
    m_error = nullptr;
    m_errorText.clear();
    m_state = ItemDetailState::ready;
    notifyListeners();
    loadRatings(ticket);
    if (state->tv)
        loadUpcomingEpisode(ticket);
}

} // namespace tarvo
