#include "data/services/shuffle_picker.h"

#include "data/repositories/user_views_repository.h"

#include <async_support/clock.h>
#include <async_support/time_limit.h>
#include <server_core/api/items_api.h>
#include <server_core/errors.h>
#include <server_core/http_client_exception.h>
#include <server_core/json_readers.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcShuffle, "tarvotv.shuffle")

struct ShufflePicker::Parts {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<UserViewsRepository> userViews;
    std::shared_ptr<ShuffleIdLookupRefusals> refusals;
    std::shared_ptr<Clock> clock;
};

namespace {

using Parts = ShufflePicker::Parts;
using PartsPtr = std::shared_ptr<const Parts>;

const QString kLightFields = QStringLiteral("Type");
const QString kFullFields = QStringLiteral(
    "Name,Type,UserData,RunTimeTicks,ProductionYear,ImageTags,BackdropImageTags,ParentBackdropItemId,"
    "ParentBackdropImageTags,ParentThumbItemId,ParentThumbImageTag,Overview,CommunityRating,OfficialRating,"
    "CriticRating,ProviderIds,Genres");

QStringList excludedServerTypes() { return {QStringLiteral("BoxSet"), QStringLiteral("CollectionFolder")}; }

bool refusesLookupById(int status)
{
    return status == 400 || status == 404 || status == 405 || status == 422 || status == 501;
}

const Json &itemsOf(const Json &answer)
{
    static const Json none = Json::array();
    const Json *items = jsonread::find(answer, "Items");
    return items && items->is_array() ? *items : none;
}

// The entry's id when it is a usable pick: a map with an id, not of an excluded type.
std::optional<QString> usableId(const Json &entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const QString id = jsonread::idText(jsonread::find(entry, "Id")).value_or(QString());
    if (id.isEmpty())
        return std::nullopt;
    if (ShufflePicker::isExcludedType(jsonread::str(jsonread::find(entry, "Type"))))
        return std::nullopt;
    return id;
}

template <class T>
void shuffleInPlace(std::vector<T> &values)
{
    QRandomGenerator *random = QRandomGenerator::global();
    for (std::size_t i = values.size(); i > 1; --i)
        std::swap(values[i - 1], values[std::size_t(random->bounded(int(i)))]);
}

struct Draw {
    QString contentType; // normalised
    QString fields;
    int requests = 1;
    std::optional<QString> libraryId;
    std::optional<QString> genre;
};

QCoro::Task<AggregatedItemList> collectRandomItems(PartsPtr parts, Draw draw)
{
    AggregatedItemList result;
    QSet<QString> seen;
    const QString serverId = parts->client->baseUrl();
    for (int request = 0; request < draw.requests && int(result.size()) < ShufflePicker::kPickSize; ++request) {
        ItemsQuery query;
        query.includeItemTypes = ShufflePicker::includeItemTypes(draw.contentType);
        query.excludeItemTypes = excludedServerTypes();
        query.collapseBoxSetItems = false;
        query.sortBy = QStringLiteral("Random");
        query.limit = ShufflePicker::requestLimit(draw.contentType);
        query.recursive = true;
        query.parentId = draw.libraryId;
        if (draw.genre)
            query.genres = QStringList{*draw.genre};
        query.fields = draw.fields;
        query.enableTotalRecordCount = false;
        const Json answer = co_await parts->client->itemsApi().getItems(std::move(query));
        const Json &items = itemsOf(answer);
        if (items.empty())
            break;
        for (const Json &entry : items) {
            const std::optional<QString> id = usableId(entry);
            if (!id || seen.contains(*id))
                continue;
            seen.insert(*id);
            result.emplace_back(*id, serverId, entry);
            if (int(result.size()) >= ShufflePicker::kPickSize)
                break;
        }
    }
    co_return result;
}

QCoro::Task<AggregatedItemList> hydrateByIds(PartsPtr parts, QString contentType, QStringList ids)
{
    if (ids.isEmpty())
        co_return AggregatedItemList{};
    const QString serverId = parts->client->baseUrl();
    ItemsQuery query;
    query.ids = ids;
    query.includeItemTypes = ShufflePicker::includeItemTypes(contentType);
    query.excludeItemTypes = excludedServerTypes();
    query.fields = kFullFields;
    query.enableTotalRecordCount = false;
    const Json answer = co_await parts->client->itemsApi().getItems(std::move(query));
    QHash<QString, const Json *> byId;
    for (const Json &entry : itemsOf(answer)) {
        if (const std::optional<QString> id = usableId(entry))
            byId.insert(*id, &entry);
    }
    AggregatedItemList result;
    for (const QString &id : ids) {
        if (const Json *entry = byId.value(id))
            result.emplace_back(id, serverId, *entry);
    }
    co_return result;
}

QStringList idsOf(const AggregatedItemList &items, int limit)
{
    QStringList ids;
    for (const AggregatedItem &item : items) {
        if (ids.size() >= limit)
            break;
        ids.append(item.id());
    }
    return ids;
}

QCoro::Task<AggregatedItemList> fetchScoped(PartsPtr parts, QString contentType, std::optional<QString> genre,
                                            std::optional<QString> libraryId)
{
    const QString baseUrl = parts->client->baseUrl();
    Draw full{contentType, kFullFields, 2, libraryId, genre};
    if (parts->refusals->contains(baseUrl)) {
        AggregatedItemList items = co_await collectRandomItems(parts, full);
        co_return items;
    }
    Draw light{contentType, kLightFields, 2, libraryId, genre};
    const AggregatedItemList candidates = co_await collectRandomItems(parts, light);
    if (candidates.empty())
        co_return AggregatedItemList{};
    bool refused = false;
    try {
        AggregatedItemList hydrated = co_await withinTimeLimit(
            parts->clock, ShufflePicker::kHydrationLimit,
            hydrateByIds(parts, contentType, idsOf(candidates, ShufflePicker::kPickSize)), "lookup by id");
        if (!hydrated.empty())
            co_return hydrated;
    } catch (const HttpClientException &error) {
        refused = error.statusCode() && refusesLookupById(*error.statusCode());
        qCDebug(lcShuffle).noquote() << "lookup by id failed, full fields instead:" << failureReason();
    } catch (const std::exception &error) {
        qCDebug(lcShuffle).noquote() << "lookup by id failed, full fields instead:" << error.what();
    }
    if (refused)
        parts->refusals->add(baseUrl);
    AggregatedItemList items = co_await collectRandomItems(parts, full);
    co_return items;
}

QCoro::Task<std::vector<AggregatedLibrary>> fetchLibraries(PartsPtr parts, QString contentType)
{
    std::vector<AggregatedLibrary> libraries;
    try {
        libraries = co_await withinTimeLimit(parts->clock, ShufflePicker::kLibrariesLimit,
                                             parts->userViews->getUserViews(), "library list");
    } catch (const std::exception &error) {
        qCDebug(lcShuffle).noquote() << "no libraries to shuffle:" << error.what();
        co_return std::vector<AggregatedLibrary>{};
    }
    std::vector<AggregatedLibrary> suitable;
    for (AggregatedLibrary &library : libraries) {
        if (ShufflePicker::supportsLibrary(library, contentType))
            suitable.push_back(std::move(library));
    }
    std::stable_sort(suitable.begin(), suitable.end(), [](const AggregatedLibrary &a, const AggregatedLibrary &b) {
        return a.name.toLower() < b.name.toLower();
    });
    co_return suitable;
}

QCoro::Task<AggregatedItemList> collectUnscoped(PartsPtr parts, QString contentType,
                                                std::vector<AggregatedLibrary> libraries)
{
    if (libraries.empty())
        co_return AggregatedItemList{};
    shuffleInPlace(libraries);
    const qint64 deadline = parts->clock->elapsedMs() + ShufflePicker::kUnscopedBudget.count();
    AggregatedItemList candidates;
    QSet<QString> seen;
    for (const AggregatedLibrary &library : libraries) {
        const qint64 left = deadline - parts->clock->elapsedMs();
        if (left <= 0)
            break;
        const std::chrono::milliseconds limit(std::min<qint64>(left, ShufflePicker::kLibraryLimit.count()));
        AggregatedItemList found;
        try {
            Draw draw{contentType, kLightFields, 1, library.id, std::nullopt};
            found = co_await withinTimeLimit(parts->clock, limit, collectRandomItems(parts, draw), "library draw");
        } catch (const std::exception &error) {
            qCDebug(lcShuffle).noquote() << "library" << library.id << "gave nothing:" << error.what();
            continue;
        }
        for (AggregatedItem &item : found) {
            if (seen.contains(item.id()))
                continue;
            seen.insert(item.id());
            candidates.push_back(std::move(item));
        }
    }
    if (candidates.empty())
        co_return AggregatedItemList{};
    shuffleInPlace(candidates);
    try {
        AggregatedItemList hydrated = co_await withinTimeLimit(
            parts->clock, ShufflePicker::kHydrationLimit,
            hydrateByIds(parts, contentType, idsOf(candidates, ShufflePicker::kPickSize)), "lookup by id");
        co_return hydrated;
    } catch (const std::exception &error) {
        qCDebug(lcShuffle).noquote() << "lookup by id failed:" << error.what();
    }
    co_return AggregatedItemList{};
}

QCoro::Task<AggregatedItemList> fetchRandom(PartsPtr parts, QString contentType, std::optional<QString> genre,
                                            std::optional<QString> libraryId)
{
    if (genre && genre->isEmpty())
        genre.reset();
    if (libraryId && libraryId->isEmpty())
        libraryId.reset();
    if (genre || libraryId) {
        AggregatedItemList items = co_await fetchScoped(parts, contentType, genre, libraryId);
        co_return items;
    }
    const std::vector<AggregatedLibrary> libraries = co_await fetchLibraries(parts, contentType);
    if (libraries.empty())
        co_return AggregatedItemList{};
    AggregatedItemList items = co_await collectUnscoped(parts, contentType, libraries);
    if (!items.empty())
        co_return items;
    const AggregatedLibrary &library = libraries[std::size_t(QRandomGenerator::global()->bounded(int(libraries.size())))];
    try {
        AggregatedItemList fallback = co_await withinTimeLimit(
            parts->clock, ShufflePicker::kFallbackLimit,
            fetchScoped(parts, contentType, std::nullopt, library.id), "library pick");
        co_return fallback;
    } catch (const std::exception &error) {
        qCDebug(lcShuffle).noquote() << "the library pick gave nothing:" << error.what();
    }
    co_return AggregatedItemList{};
}

QCoro::Task<QStringList> fetchGenres(PartsPtr parts, QString contentType)
{
    QStringList names;
    try {
        GenresQuery query;
        query.userId = parts->client->userId();
        query.sortBy = QStringLiteral("SortName");
        query.sortOrder = QStringLiteral("Ascending");
        query.recursive = true;
        query.fields = QStringLiteral("ItemCounts");
        query.includeItemTypes = ShufflePicker::includeItemTypes(contentType);
        const Json answer = co_await parts->client->itemsApi().getGenres(std::move(query));
        for (const Json &entry : itemsOf(answer)) {
            if (!entry.is_object() || !ShufflePicker::genreMatches(entry, contentType))
                continue;
            const QString name = jsonread::str(jsonread::find(entry, "Name"));
            if (!name.isEmpty())
                names.append(name);
        }
    } catch (const std::exception &error) {
        qCDebug(lcShuffle).noquote() << "no genres to shuffle:" << error.what();
        names.clear();
    }
    co_return names;
}

} // namespace

ShufflePicker::ShufflePicker(ShufflePickerCollaborators collaborators)
{
    if (!collaborators.client)
        throw std::invalid_argument("ShufflePicker needs the active server's client");
    if (!collaborators.userViews)
        throw std::invalid_argument("ShufflePicker needs the user views repository");
    if (!collaborators.refusals)
        throw std::invalid_argument("ShufflePicker needs the servers refusing lookups by id");
    auto parts = std::make_shared<Parts>();
    parts->client = std::move(collaborators.client);
    parts->userViews = std::move(collaborators.userViews);
    parts->refusals = std::move(collaborators.refusals);
    parts->clock = collaborators.clock ? std::move(collaborators.clock) : Clock::system();
    m_parts = std::move(parts);
}

QCoro::Task<AggregatedItemList> ShufflePicker::fetchRandomItems(QString contentType, std::optional<QString> genre,
                                                                std::optional<QString> libraryId) const
{
    return fetchRandom(m_parts, normalizeContentType(contentType), std::move(genre), std::move(libraryId));
}

QCoro::Task<std::vector<AggregatedLibrary>> ShufflePicker::fetchShuffleLibraries(QString contentType) const
{
    return fetchLibraries(m_parts, normalizeContentType(contentType));
}

QCoro::Task<QStringList> ShufflePicker::fetchShuffleGenres(QString contentType) const
{
    return fetchGenres(m_parts, normalizeContentType(contentType));
}

QString ShufflePicker::normalizeContentType(const QString &contentType)
{
    const QString value = contentType.trimmed().toLower();
    if (value == QLatin1String("movies") || value == QLatin1String("movie"))
        return QStringLiteral("movies");
    if (value == QLatin1String("shows") || value == QLatin1String("show") || value == QLatin1String("tvshows")
        || value == QLatin1String("tvshow") || value == QLatin1String("series"))
        return QStringLiteral("shows");
    return QStringLiteral("both");
}

QStringList ShufflePicker::includeItemTypes(const QString &contentType)
{
    const QString type = normalizeContentType(contentType);
    if (type == QLatin1String("movies"))
        return {QStringLiteral("Movie")};
    if (type == QLatin1String("shows"))
        return {QStringLiteral("Series")};
    return {QStringLiteral("Movie"), QStringLiteral("Series")};
}

int ShufflePicker::requestLimit(const QString &contentType)
{
    return normalizeContentType(contentType) == QLatin1String("shows") ? 15 : 10;
}

bool ShufflePicker::isExcludedType(const QString &type)
{
    const QString value = type.trimmed().toLower();
    return value == QLatin1String("boxset") || value == QLatin1String("collectionfolder")
        || value == QLatin1String("collection");
}

bool ShufflePicker::supportsLibrary(const AggregatedLibrary &library, const QString &contentType)
{
    const QString collection = library.collectionType.trimmed().toLower();
    const QString name = library.name.trimmed().toLower();
    if (collection == QLatin1String("books") || collection == QLatin1String("playlists")
        || collection == QLatin1String("livetv") || collection == QLatin1String("boxsets"))
        return false;
    if (name == QLatin1String("folders") || name == QLatin1String("recordings"))
        return false;
    if (collection.isEmpty() || collection == QLatin1String("mixed") || collection == QLatin1String("unknown"))
        return true;
    const QString type = normalizeContentType(contentType);
    if (type == QLatin1String("movies"))
        return collection == QLatin1String("movies");
    if (type == QLatin1String("shows"))
        return collection == QLatin1String("tvshows");
    return collection == QLatin1String("movies") || collection == QLatin1String("tvshows");
}

bool ShufflePicker::genreMatches(const Json &genre, const QString &contentType)
{
    const std::int64_t movies = jsonread::toInt(jsonread::find(genre, "MovieCount")).value_or(0);
    const std::int64_t series = jsonread::toInt(jsonread::find(genre, "SeriesCount")).value_or(0);
    if (movies == 0 && series == 0)
        return true;
    const QString type = normalizeContentType(contentType);
    if (type == QLatin1String("movies"))
        return movies > 0;
    if (type == QLatin1String("shows"))
        return series > 0;
    return movies > 0 || series > 0;
}

} // namespace tarvo
