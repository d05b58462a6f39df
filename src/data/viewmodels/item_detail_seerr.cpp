// What the request service knows of the page's title: the overlay of a
// library item, and the page of a title the server does not hold.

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

QCoro::Task<SeerrMediaDetailViewModel *> ItemDetailViewModel::seerrTitleModelFor(FlowTicket ticket)
{
    if (m_seerrModel)
        co_return m_seerrModel.get();
    const auto lookup = m_c.seerr;
    if (!lookup)
        co_return nullptr;
    const std::shared_ptr<SeerrRepository> repository = co_await lookup();
    if (!ticket || !repository)
        co_return nullptr;
    if (!m_seerrModel) {
        SeerrMediaDetailViewModel::Collaborators c;
        c.repository = repository;
        c.preferences = m_c.seerrPreferences;
        c.clock = m_c.clock;
        c.isInBackground = m_c.isInBackground;
        m_seerrModel = std::make_unique<SeerrMediaDetailViewModel>(std::move(c));
        SeerrMediaDetailViewModel *model = m_seerrModel.get();
        connect(model, &SeerrMediaDetailViewModel::changed, this, &ItemDetailViewModel::onSeerrTitleChanged);
        // A text is one-shot: told when it is set, not when it is cleared.
        connect(model, &SeerrMediaDetailViewModel::requestSuccessChanged, this, [this, model] {
            if (const QString text = model->requestSuccess(); !text.isEmpty())
                emit seerrActionSucceeded(text);
        });
        connect(model, &SeerrMediaDetailViewModel::requestErrorChanged, this, [this, model] {
            if (const QString text = model->requestError(); !text.isEmpty())
                emit seerrActionFailed(text);
        });
        // A watchlist change that failed (its flag is back as it was).
        connect(model, &SeerrMediaDetailViewModel::watchlistErrorChanged, this, [this, model] {
            if (const QString text = model->watchlistError(); !text.isEmpty())
                emit seerrActionFailed(text);
        });
    }
    co_return m_seerrModel.get();
}

bool ItemDetailViewModel::showsSeerrRequestStatus() const
{
    return !m_c.seerrPreferences || m_c.seerrPreferences->showRequestStatus();
}

void ItemDetailViewModel::onSeerrTitleChanged()
{
    std::optional<SeerrTitleState> next = seerrTitleStateOf(m_seerrModel->state());
    if (!next && !m_seerrState)
        return;
    m_seerrState = std::move(next);
    notifyListeners();
}

QCoro::Task<void> ItemDetailViewModel::loadSeerrOverlay(FlowTicket ticket)
{
    co_await loadSeerrOverlayTitle(ticket);
    if (!ticket)
        co_return;
    m_seerrOverlaySettled = true;
    notifyListeners();
}

QCoro::Task<void> ItemDetailViewModel::loadSeerrOverlayTitle(FlowTicket ticket)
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
        SeerrMediaDetailViewModel *model = co_await seerrTitleModelFor(ticket);
        if (!ticket || !model)
            co_return;
        co_await model->load(*externalId, mediaType, title);
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] request-service overlay failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailViewModel::loadSeerrAppearances(FlowTicket ticket)
{
    if (!m_item || m_item->rawType() != "Person" || !m_c.seerr || !m_c.plugin.seerrAvailable ||
        !m_c.plugin.seerrAvailable())
        co_return;
    const std::optional<QString> tmdbId = m_item->tmdbId();
    bool numeric = false;
    const qint64 personId = tmdbId ? tmdbId->toLongLong(&numeric) : 0;
    if (!numeric)
        co_return;
    const auto lookup = m_c.seerr;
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
        m_seerrCast = std::move(shown.cast);
        m_seerrCrew = std::move(shown.crew);
        notifyListeners();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "Error loading Seerr appearances:"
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
    SeerrMediaDetailViewModel *model = co_await seerrTitleModelFor(ticket);
    if (!ticket)
        co_return;
    if (!model)
        throw StateError("The request service is not available");
    co_await model->load(ref.tmdbId, mediaType, m_seerrTitle);
    if (!ticket)
        co_return;
    if (model->state().error)
        std::rethrow_exception(model->state().error);
    if (model->state().titleId() == 0)
        throw GeneralError("Media not found on Seerr");
    m_seerrState = seerrTitleStateOf(model->state());
    m_seerrOverlaySettled = true;
    const std::optional<SeerrTitleState> &state = m_seerrState;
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
