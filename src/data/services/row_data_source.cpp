#include "data/services/row_data_source.h"
#include "data/services/row_data_source_support.h"
#include "data/services/library_row_loader.h"
#include "data/services/recommendation_row_loader.h"
#include "data/services/row_paging.h"
#include "data/services/section_row_loader.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/latest_rows.h"
#include "data/catalogue/parental_filter.h"
#include "data/catalogue/playlist_helpers.h"
#include "data/repositories/user_views_repository.h"
#include "data/services/library_scope_service.h"
#include "data/services/recommendation_cache.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"

#include "server_core/api/image_api.h"
#include "server_core/api/items_api.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"

#include <signal_wait/await_signal_once.h>
#include <QCoroTimer>
#include <QDebug>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace tarvo {

using D = PreferenceDeclarations;

namespace {

// The fields and pictures a row's query asks for.
template <class Query>
void askRowFields(Query &query, const QString &fields = RowFields::standard())
{
    query.fields = fields;
    query.enableImageTypes = RowFields::imageTypes();
    query.imageTypeLimit = 1;
}

// The next-up page from startIndex, without resumable episodes.
NextUpQuery nextUpQuery(std::optional<int> startIndex)
{
    NextUpQuery query;
    query.limit = RowDataSource::kPageSize;
    query.startIndex = startIndex;
    askRowFields(query);
    query.enableResumable = false;
    return query;
}

// A library's latest or recently released row: the items grouped as the
// library's kind wants, counted as paging on while a whole page came.
HomeRow latestRow(QString id, QString title, HomeRowType rowType, const AggregatedItemList &items,
                  const std::optional<QString> &collectionType)
{
    HomeRow row;
    row.id = std::move(id);
    row.title = std::move(title);
    row.rowType = rowType;
    row.items = normalizeLatestMediaItems(items, RowDataSource::kPageSize, collectionType);
    row.totalCount = row.items.size() >= std::size_t(RowDataSource::kPageSize) ? RowDataSource::kPagingCap
                                                                                : qint64(row.items.size());
    row.isAudio = collectionType == QLatin1String("music");
    return row;
}

QCoro::Task<void> expireAfter(std::shared_ptr<Clock> clock, std::chrono::milliseconds delay,
                              std::shared_ptr<bounded_detail::RaceState<Json>> race)
{
    co_await clock->after(delay);
    if (!race->done)
        race->notifier.fire();
}

// A request raced against a deadline of the row clock; none when the deadline
// passed first (the request runs on and its answer is dropped).
QCoro::Task<std::optional<Json>> withDeadline(QCoro::Task<Json> request, std::shared_ptr<Clock> clock,
                                              std::chrono::milliseconds delay)
{
    auto race = std::make_shared<bounded_detail::RaceState<Json>>();
    bounded_detail::raceRunner<Json>(std::move(request), race);
    if (!race->done) {
        expireAfter(std::move(clock), delay, race);
        co_await awaitSignalOnce(&race->notifier, &CompletionNotifier::fired);
    }
    if (!race->done)
        co_return std::nullopt;
    co_return race->take();
}

int statusOf(const HttpClientException &error)
{
    return error.statusCode().value_or(0);
}

// Sends the query; after a server error (5xx) once more with the fallback fields.
template <class Query>
QCoro::Task<Json> sendWithFieldFallback(std::shared_ptr<MediaServerClient> client,
                                        QCoro::Task<Json> (ItemsApi::*send)(Query), Query query, QString fallbackFields)
{
    try {
        Json answer = co_await (client->itemsApi().*send)(query);
        co_return answer;
    } catch (const HttpClientException &error) {
        if (statusOf(error) < 500)
            throw;
    }
    query.fields = fallbackFields;
    Json answer = co_await (client->itemsApi().*send)(query);
    co_return answer;
}

// Sends the query with the first deadline; when it passes, once more with the
// fallback fields and the second deadline; after a server error once more with
// the fallback fields and no deadline. `prepare` readies each request.
template <class Query>
QCoro::Task<Json> sendWithDeadlines(std::shared_ptr<MediaServerClient> client, std::shared_ptr<Clock> clock,
                                    QCoro::Task<Json> (ItemsApi::*send)(Query), Query query, QString fallbackFields,
                                    std::function<void(Query &)> prepare, QString what)
{
    prepare(query);
    std::optional<Json> first;
    bool serverError = false;
    try {
        first = co_await withDeadline((client->itemsApi().*send)(query), clock, RowDataSource::kFirstDeadline);
    } catch (const HttpClientException &error) {
        if (statusOf(error) < 500)
            throw;
        serverError = true;
    }
    if (first)
        co_return std::move(*first);
    qDebug().noquote() << "[RowDataSource]" << what << (serverError ? "failed" : "timed out")
                       << "- retrying with fewer fields";
    query.fields = fallbackFields;
    prepare(query);
    if (serverError) {
        Json answer = co_await (client->itemsApi().*send)(query);
        co_return answer;
    }
    std::optional<Json> second = co_await withDeadline((client->itemsApi().*send)(query), clock, RowDataSource::kSecondDeadline);
    if (!second)
        throw HttpClientException(HttpClientException::Kind::receiveTimeout, what + QStringLiteral(" did not answer in time"));
    co_return std::move(*second);
}

} // namespace

// ---- Fields ------------------------------------------------------------------


const QString &RowFields::standard()
{
    static const QString fields = QStringLiteral(
        "DateCreated,Type,UserData,Overview,Genres,CommunityRating,CriticRating,OfficialRating,RunTimeTicks,"
        "ProductionYear,SeriesName,ParentIndexNumber,IndexNumber,Status,ImageTags,BackdropImageTags,"
        "ParentBackdropItemId,ParentBackdropImageTags,ParentThumbItemId,ParentThumbImageTag,SeriesId,"
        "SeriesPrimaryImageTag,ParentLogoItemId,ParentLogoImageTag,PrimaryImageTag,PrimaryImageAspectRatio");
    return fields;
}

const QString &RowFields::fallback()
{
    static const QString fields = QStringLiteral(
        "DateCreated,Type,UserData,OfficialRating,RunTimeTicks,ProductionYear,SeriesName,ParentIndexNumber,"
        "IndexNumber,ImageTags,BackdropImageTags,ParentBackdropItemId,ParentBackdropImageTags,ParentThumbItemId,"
        "ParentThumbImageTag,SeriesId,SeriesPrimaryImageTag,ParentLogoItemId,ParentLogoImageTag");
    return fields;
}

const QString &RowFields::minimal()
{
    static const QString fields = QStringLiteral(
        "Type,UserData,RunTimeTicks,ProductionYear,ImageTags,BackdropImageTags,ParentBackdropItemId,"
        "ParentBackdropImageTags,SeriesId");
    return fields;
}

const QString &RowFields::music()
{
    static const QString fields = standard() + QStringLiteral(",Artists,AlbumArtist");
    return fields;
}

const QString &RowFields::musicFallback()
{
    static const QString fields = fallback() + QStringLiteral(",Artists,AlbumArtist");
    return fields;
}

const QString &RowFields::playlist()
{
    static const QString fields = standard() + QStringLiteral(",ChildCount,RecursiveItemCount");
    return fields;
}

const QString &RowFields::imageTypes()
{
    static const QString types = QStringLiteral("Primary,Backdrop,Thumb,Banner");
    return types;
}

QString RowFields::fnv1aHex(const QString &text)
{
    quint32 hash = 2166136261u;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        hash *= 16777619u; // unsigned arithmetic wraps at 2^32
    }
    return QString::number(hash, 16);
}

const QString &RowFields::shapeToken()
{
    static const QString token = fnv1aHex(QStringList{standard(), fallback(), minimal(), music(), musicFallback()}
                                              .join(QLatin1Char('|')));
    return token;
}

// ---- Instance ----------------------------------------------------------------------------

std::shared_ptr<RowDataSource> RowDataSource::create(Collaborators collaborators)
{
    return std::shared_ptr<RowDataSource>(new RowDataSource(std::move(collaborators)));
}

RowQueryContext::RowQueryContext(std::shared_ptr<MediaServerClient> client, std::shared_ptr<UserPreferences> preferences,
                                 std::shared_ptr<UserViewsRepository> userViews,
                                 std::shared_ptr<LibraryScopeService> libraryScope, std::shared_ptr<Clock> clock,
                                 std::shared_ptr<RecommendationCache> recommendations)
    : m_client(std::move(client))
    , m_preferences(std::move(preferences))
    , m_userViews(std::move(userViews))
    , m_libraryScope(std::move(libraryScope))
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_recommendations(recommendations ? std::move(recommendations) : std::make_shared<RecommendationCache>())
{
}

RowQueryContext::~RowQueryContext() = default;

RowDataSource::RowDataSource(Collaborators c)
    : RowQueryContext(std::move(c.client), std::move(c.preferences), std::move(c.userViews), std::move(c.libraryScope),
                      std::move(c.clock), std::move(c.recommendations))
    , m_libraryRows(std::make_unique<LibraryRowLoader>(*this))
    , m_paging(std::make_unique<RowPaging>(*this, *m_libraryRows))
    , m_recommendationRows(std::make_unique<RecommendationRowLoader>(
          *this, RecommendationRowLoader::Sources{std::move(c.seerr), std::move(c.seerrPreferences),
                                                  std::move(c.movieDatabaseRoot), std::move(c.pluginSimilarItems)}))
    , m_sectionRows(std::make_unique<SectionRowLoader>(*this, std::move(c.customLists),
                                                        std::move(c.pluginCollectionOrder)))
{
}

RowDataSource::~RowDataSource() = default;

ImageApi &RowQueryContext::imageApi() const
{
    return m_client->imageApi();
}

bool RowQueryContext::isAccessDenied(const std::optional<QString> &parentId) const
{
    return parentId && m_accessDeniedParentIds.contains(*parentId);
}

void RowQueryContext::recordIfAccessDenied(int status, const std::optional<QString> &parentId)
{
    if ((status == 401 || status == 403) && parentId) {
        m_accessDeniedParentIds.insert(*parentId);
        qDebug().noquote() << "[RowDataSource] parent refused, answered empty from now on:" << *parentId;
    }
}

std::shared_ptr<const ParentalFilter> RowQueryContext::parentalFilter() const
{
    return m_preferences ? parentalFilterOf(*m_preferences) : ParentalFilter::empty();
}

QString RowQueryContext::audioSortOption() const
{
    return rows::setting(m_preferences.get(), D::audioSortOption);
}

void RowQueryContext::setRecommendationList(const QString &rowId, AggregatedItemList items)
{
    m_recommendations->setRowList(rowId, std::move(items));
}

void RowQueryContext::clearRecommendationCache()
{
    m_recommendations->clear();
}

// ---- Fetch with fallback -------------------------------------------------------------------

bool RowQueryContext::wantsMusicFields(const std::optional<QStringList> &itemTypes,
                                     const std::optional<QString> &mediaTypes)
{
    if (mediaTypes && *mediaTypes == QLatin1String("Audio"))
        return true;
    if (!itemTypes)
        return false;
    return itemTypes->contains(QStringLiteral("Audio")) || itemTypes->contains(QStringLiteral("MusicAlbum"));
}

QCoro::Task<Json> RowQueryContext::getItemsWithFallback(RowItemsRequest request)
{
    const auto self = shared_from_this();
    if (isAccessDenied(request.parentId))
        co_return rows::emptyAnswer();
    const bool music = wantsMusicFields(request.includeItemTypes, std::nullopt);
    ItemsQuery query = rows::itemsQuery(request);
    query.fields = request.fields.value_or(music ? RowFields::music() : RowFields::standard());
    try {
        Json answer = co_await m_client->itemsApi().getItems(query);
        co_return answer;
    } catch (const HttpClientException &error) {
        recordIfAccessDenied(statusOf(error), request.parentId);
        if (statusOf(error) < 500)
            throw;
        qDebug().noquote() << "[RowDataSource] items query failed with" << statusOf(error) << "- retrying with fewer fields";
    }
    query.fields = request.fields.value_or(music ? RowFields::musicFallback() : RowFields::fallback());
    if (query.sortBy && query.sortBy->toLower().contains(QLatin1String("isfolder")))
        query.sortBy = QStringLiteral("SortName");
    query.enableTotalRecordCount = false;
    Json answer = co_await m_client->itemsApi().getItems(query);
    co_return answer;
}

QCoro::Task<Json> RowQueryContext::getResumeItemsWithFallback(std::optional<QStringList> includeItemTypes,
                                                            std::optional<QString> mediaTypes,
                                                            std::optional<QString> parentId, std::optional<int> startIndex)
{
    const auto self = shared_from_this();
    const bool music = wantsMusicFields(includeItemTypes, mediaTypes);
    ResumeQuery query;
    query.limit = kPageSize;
    query.includeItemTypes = includeItemTypes;
    query.mediaTypes = mediaTypes;
    query.parentId = parentId;
    query.startIndex = startIndex;
    askRowFields(query, music ? RowFields::music() : RowFields::standard());
    const QString fallback = music ? RowFields::musicFallback() : RowFields::fallback();
    const std::function<void(ResumeQuery &)> prepare = [](ResumeQuery &) {};
    const QString what = QStringLiteral("the resume query");
    Json answer = co_await sendWithDeadlines(m_client, m_clock, &ItemsApi::getResumeItems, query, fallback, prepare, what);
    co_return answer;
}

QCoro::Task<Json> RowQueryContext::getNextUpWithFallback(std::optional<int> startIndex)
{
    const auto self = shared_from_this();
    NextUpQuery query = nextUpQuery(startIndex);
    // The cut-off is computed anew for each request.
    const qint64 maxDays = rows::setting(m_preferences.get(), D::nextUpMaxDays);
    const std::shared_ptr<Clock> clock = m_clock;
    const std::function<void(NextUpQuery &)> prepare = [maxDays, clock](NextUpQuery &request) {
        request.nextUpDateCutoff = nextUpDateCutoff(maxDays, clock->now());
    };
    const QString fallback = RowFields::fallback();
    const QString what = QStringLiteral("the next-up query");
    Json answer = co_await sendWithDeadlines(m_client, m_clock, &ItemsApi::getNextUp, query, fallback, prepare, what);
    co_return answer;
}

QCoro::Task<Json> RowQueryContext::getLatestItemsWithFallback(int limit, QString parentId)
{
    const auto self = shared_from_this();
    LatestQuery query;
    query.limit = limit;
    query.parentId = parentId;
    askRowFields(query);
    co_return co_await sendWithFieldFallback(m_client, &ItemsApi::getLatestItems, query, RowFields::fallback());
}

QCoro::Task<Json> RowQueryContext::getRecentlyReleasedItemsWithFallback(std::optional<QStringList> includeItemTypes,
                                                                      int limit, QString parentId, bool recursive)
{
    const auto self = shared_from_this();
    RecentlyReleasedQuery query;
    query.includeItemTypes = includeItemTypes;
    query.limit = limit;
    query.parentId = parentId;
    query.recursive = recursive;
    askRowFields(query);
    co_return co_await sendWithFieldFallback(m_client, &ItemsApi::getRecentlyReleasedItems, query, RowFields::fallback());
}

// ---- Parsing -------------------------------------------------------------------------------

AggregatedItemList RowQueryContext::parseItems(Json &response, const QString &serverId) const
{
    AggregatedItemList items;
    Json *list = jsonread::find(response, "Items");
    if (!list || list->is_null())
        return items;
    if (!list->is_array()) {
        qDebug().noquote() << "[RowDataSource] answer without an item list, row left empty";
        return items;
    }
    const std::shared_ptr<const ParentalFilter> filter = parentalFilter();
    items.reserve(list->size());
    for (Json &element : *list) {
        if (!element.is_object())
            continue;
        try {
            AggregatedItem item = AggregatedItem::fromServer(serverId, std::move(element));
            // The fields the rows read: a value of the wrong kind skips the item here
            // instead of failing the row later.
            item.type();
            item.seriesId();
            item.seriesName();
            const QString rating = item.officialRating().value_or(QString()).trimmed();
            if (filter->isActive() && filter->isBlockedRating(rating))
                continue;
            items.push_back(std::move(item));
        } catch (const ItemDataError &error) {
            qDebug().noquote() << "[RowDataSource] item skipped:" << error.what();
        }
    }
    return items;
}

HomeRow RowQueryContext::buildRow(QString id, Json response, HomeRowType rowType, const QString &serverId,
                                QString title) const
{
    HomeRow row;
    row.id = std::move(id);
    row.title = std::move(title);
    row.items = parseItems(response, serverId);
    row.rowType = rowType;
    row.totalCount = rows::totalRecordCount(response).value_or(qint64(row.items.size()));
    return row;
}

std::pair<QString, QString> RowDataSource::resolveAudioSort(const QString &option, const QString &kind)
{
    if (option == QLatin1String("release_year")
        && (kind == QLatin1String("MusicAlbum") || kind == QLatin1String("Favorites")))
        return {QStringLiteral("ProductionYear,SortName"), QStringLiteral("Descending")};
    if (option == QLatin1String("date_added"))
        return {QStringLiteral("DateCreated"), QStringLiteral("Descending")};
    return {QStringLiteral("SortName"), QStringLiteral("Ascending")};
}

std::optional<ParsedStableId> RowDataSource::parseStableId(const QString &rowId)
{
    static const QString prefix = QStringLiteral("pluginDynamic:");
    if (!rowId.startsWith(prefix))
        return std::nullopt;
    const qsizetype last = rowId.lastIndexOf(QLatin1Char(':'));
    const QString itemId = rowId.mid(last + 1);
    const QString head = rowId.left(last);
    const qsizetype sectionCut = head.lastIndexOf(QLatin1Char(':'));
    if (sectionCut < 0)
        return std::nullopt;
    const QString rest = head.left(sectionCut);
    if (rest.size() <= prefix.size())
        return std::nullopt;
    const QString afterPrefix = rest.mid(prefix.size());
    const qsizetype colon = afterPrefix.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const auto source = enumFromName<pref::HomeSectionPluginSource>(afterPrefix.left(colon))
                            .value_or(pref::HomeSectionPluginSource::collections);
    return ParsedStableId{enumName(source), itemId};
}

// ---- Standard rows -------------------------------------------------------------------------

QCoro::Task<HomeRow> RowDataSource::loadResume(QString serverId, std::optional<int> startIndex)
{
    const auto self = shared_from_this();
    Json answer = co_await getResumeItemsWithFallback(std::nullopt, QStringLiteral("Video"), std::nullopt, startIndex);
    co_return buildRow(QStringLiteral("resume"), std::move(answer), HomeRowType::resume, serverId,
                       currentAppLocalizations().continueWatching());
}

QCoro::Task<HomeRow> RowDataSource::loadResumeAudio(QString serverId)
{
    const auto self = shared_from_this();
    Json answer = co_await getResumeItemsWithFallback(std::nullopt, QStringLiteral("Audio"), std::nullopt, std::nullopt);
    co_return buildRow(QStringLiteral("resumeAudio"), std::move(answer), HomeRowType::resumeAudio, serverId,
                       currentAppLocalizations().continueListening());
}

QCoro::Task<HomeRow> RowDataSource::loadNextUp(QString serverId, std::optional<int> startIndex)
{
    const auto self = shared_from_this();
    NextUpQuery query = nextUpQuery(startIndex);
    query.nextUpDateCutoff = nextUpDateCutoff(rows::setting(m_preferences.get(), D::nextUpMaxDays), m_clock->now());
    Json answer = co_await m_client->itemsApi().getNextUp(query);
    co_return buildRow(QStringLiteral("nextUp"), std::move(answer), HomeRowType::nextUp, serverId,
                       currentAppLocalizations().nextUp());
}

QCoro::Task<HomeRow> RowDataSource::loadLatestMedia(QString libraryId, QString libraryName, QString serverId,
                                                    std::optional<QString> collectionType)
{
    const auto self = shared_from_this();
    const int limit = isTvCollectionType(collectionType) ? 60 : kPageSize;
    Json answer = co_await getLatestItemsWithFallback(limit, libraryId);
    co_return latestRow(QStringLiteral("latest_") + libraryId, currentAppLocalizations().latestLibraryName(libraryName),
                        HomeRowType::latestMedia, parseItems(answer, serverId), collectionType);
}

QCoro::Task<HomeRow> RowDataSource::loadRecentlyReleased(QString libraryId, QString libraryName, QString serverId,
                                                         QString collectionType)
{
    const auto self = shared_from_this();
    UserPreferences *preferences = m_preferences.get();
    const std::optional<QStringList> itemTypes = recentlyReleasedItemTypesFor(
        collectionType, [preferences] { return rows::setting(preferences, D::recentlyReleasedSeriesType); });
    const int limit = isTvCollectionType(collectionType) ? 60 : kPageSize;
    Json answer = co_await getRecentlyReleasedItemsWithFallback(itemTypes, limit, libraryId, itemTypes.has_value());
    co_return latestRow(QStringLiteral("recently_released_") + libraryId,
                        currentAppLocalizations().recentlyReleasedLibraryName(libraryName), HomeRowType::recentlyReleased,
                        parseItems(answer, serverId), collectionType);
}

QCoro::Task<AggregatedItemList> RowDataSource::loadLatestByType(QString serverId, QStringList itemTypes)
{
    const auto self = shared_from_this();
    const bool shows = itemTypes.contains(QStringLiteral("Series")) || itemTypes.contains(QStringLiteral("Episode"));
    LatestQuery query;
    query.limit = shows ? 80 : 20;
    query.includeItemTypes = itemTypes;
    askRowFields(query);
    Json answer = co_await m_client->itemsApi().getLatestItems(query);
    AggregatedItemList items = parseItems(answer, serverId);
    if (shows)
        co_return normalizeLatestMediaItems(items, 20, QStringLiteral("tvshows"));
    co_return items;
}

QCoro::Task<AggregatedItemList> RowDataSource::loadRecentlyReleasedByType(QString serverId, QStringList itemTypes)
{
    const auto self = shared_from_this();
    RecentlyReleasedQuery query;
    askRowFields(query);
    query.includeItemTypes = itemTypes;
    query.limit = 20;
    query.recursive = true;
    Json answer = co_await m_client->itemsApi().getRecentlyReleasedItems(query);
    co_return parseItems(answer, serverId);
}

} // namespace tarvo
