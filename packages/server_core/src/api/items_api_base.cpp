/*
 * Translates library, playlist, collection and subtitle calls into HTTP requests and hands back
 * the parsed JSON. The query builders at the top turn a query struct into parameters. The fetch
 * methods combine those with a path, encode ids with api::segment and pass the request to the
 * api::fetch helpers. Hooks such as fieldsValue, isHdKey and adjustItemsRequest let the same code
 * produce different requests. Edits to collections try several request forms in turn, moving on
 * only when isAcceptedRefusal says that the server turned the form down.
 */
#include "server_core/api_support.h"
#include "server_core/common_apis.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/json_readers.h"
#include "server_core/models/query_filter_values.h"

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

// The pieces are joined by the compiler with nothing between them, so each piece but the last must
// end in a comma. Without the one after PlaylistItemId the server would be asked for a field
// called PlaylistItemIdBackdropImageTags. PlaylistItemId must stay in the list, as it is the id
// that removing and moving entries work with.
const char *const ItemsApiBase::kPlaylistItemFields =
    "BasicSyncInfo,PrimaryImageAspectRatio,RunTimeTicks,Artists,AlbumArtist,IndexNumber,MediaType,PlaylistItemId,"
    "BackdropImageTags,ParentBackdropImageTags,ParentBackdropItemId,SeriesName,ParentIndexNumber,Genres,Chapters,"
    "Overview,UserData,MediaStreams";

// The same rule on commas at the joins holds here: without the one after ChildCount the two names
// around the break would fuse into ChildCountParentLogoItemId.
const char *const ItemsApiBase::kDefaultItemFields =
    "Chapters,MediaSources,MediaStreams,People,Overview,Genres,UserData,RecursiveItemCount,ChildCount,"
    "ParentLogoItemId,ParentLogoImageTag,DateCreated,ProviderIds,Studios,Taglines,OriginalTitle,RemoteTrailers,"
    "LocalTrailerCount";

// These are the statuses with which a server turns down the form of a request: an unknown route or
// method (404, 405), or parameters or a body that it does not take (400, 415, 422). Others, such
// as 401 or 500, are not a matter of form, so the collection edits pass them on instead of trying
// again. A status added here makes those edits repeat a POST after it.
bool ItemsApiBase::isAcceptedRefusal(const HttpClientException &error)
{
    return api::hasStatus(error, {400, 404, 405, 415, 422});
}

// Writes filters, sorting and paging only. The user is not among the parameters, because
// itemsRequest puts the user id in the path, and query.serverWide is read there as well.
QueryParams ItemsApiBase::itemsQuery(const ItemsQuery &query) const
{
    QueryParams q;
    // Genres, ratings, tags and studios are free text that may itself hold a comma, so these lists
    // are given the pipe as separator. Ids and type names need no such care.
    const QChar pipe = QLatin1Char('|');
    api::addIf(q, QStringLiteral("ParentId"), query.parentId);
    api::addListIf(q, QStringLiteral("Ids"), query.ids);
    api::addListIf(q, QStringLiteral("IncludeItemTypes"), query.includeItemTypes);
    api::addListIf(q, QStringLiteral("ExcludeItemTypes"), query.excludeItemTypes);
    api::addIf(q, QStringLiteral("SortBy"), query.sortBy);
    api::addIf(q, QStringLiteral("SortOrder"), query.sortOrder);
    api::addIf(q, QStringLiteral("StartIndex"), query.startIndex);
    api::addIf(q, QStringLiteral("Limit"), query.limit);
    api::addIf(q, QStringLiteral("Recursive"), query.recursive);
    api::addIf(q, QStringLiteral("SearchTerm"), query.searchTerm);
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(query.fields));
    api::addListIf(q, QStringLiteral("PersonIds"), query.personIds);
    api::addListIf(q, QStringLiteral("ArtistIds"), query.artistIds);
    api::addListIf(q, QStringLiteral("Filters"), query.filters);
    api::addListIf(q, QStringLiteral("SeriesStatus"), query.seriesStatus);
    api::addIf(q, QStringLiteral("NameStartsWith"), query.nameStartsWith);
    api::addIf(q, QStringLiteral("NameLessThan"), query.nameLessThan);
    api::addListIf(q, QStringLiteral("GenreIds"), query.genreIds);
    api::addNonEmptyList(q, QStringLiteral("Genres"), query.genres, pipe);
    api::addNonEmptyList(q, QStringLiteral("OfficialRatings"), query.officialRatings, pipe);
    // Years are numbers and have to be turned into text before joining: 1999 and 2001 become
    // "1999,2001". An unset list and an empty one both leave the parameter out, so that no blank
    // Years filter is sent.
    if (query.years && !query.years->isEmpty()) {
        QStringList years;
        for (int y : *query.years)
            years << QString::number(y);
        q.add(QStringLiteral("Years"), years.join(QLatin1Char(',')));
    }
    api::addNonEmptyList(q, QStringLiteral("VideoTypes"), query.videoTypes);
    api::addNonEmptyList(q, QStringLiteral("AudioLanguages"), query.audioLanguages);
    api::addNonEmptyList(q, QStringLiteral("SubtitleLanguages"), query.subtitleLanguages);
    api::addIf(q, QStringLiteral("HasSubtitles"), query.hasSubtitles);
    api::addIf(q, QStringLiteral("HasTrailer"), query.hasTrailer);
    api::addIf(q, QStringLiteral("HasSpecialFeature"), query.hasSpecialFeature);
    api::addIf(q, QStringLiteral("HasThemeSong"), query.hasThemeSong);
    api::addIf(q, QStringLiteral("HasThemeVideo"), query.hasThemeVideo);
    // The name of this parameter comes from a hook, while the flags around it have theirs written
    // in place.
    api::addIf(q, isHdKey(), query.isHd);
    api::addIf(q, QStringLiteral("Is4K"), query.is4K);
    api::addIf(q, QStringLiteral("Is3D"), query.is3D);
    api::addIf(q, QStringLiteral("IsFavorite"), query.isFavorite);
    api::addIf(q, QStringLiteral("CollapseBoxSetItems"), query.collapseBoxSetItems);
    api::addIf(q, QStringLiteral("EnableTotalRecordCount"), query.enableTotalRecordCount);
    api::addIf(q, QStringLiteral("EnableImageTypes"), query.enableImageTypes);
    api::addIf(q, QStringLiteral("ImageTypeLimit"), query.imageTypeLimit);
    api::addNonEmptyList(q, QStringLiteral("Tags"), query.tags, pipe);
    api::addNonEmptyList(q, QStringLiteral("Studios"), query.studios, pipe);
    api::addIf(q, QStringLiteral("MaxOfficialRating"), query.maxOfficialRating);
    api::addIf(q, QStringLiteral("HasParentalRating"), query.hasParentalRating);
    api::addIf(q, QStringLiteral("AnyProviderIdEquals"), query.anyProviderIdEquals);
    return q;
}

// Shared by the resume, latest and recently released queries. The fields pass through fieldsValue
// first, as they do in the other builders, so a change in that hook reaches these requests too.
void ItemsApiBase::addFieldsAndImages(QueryParams &q, const std::optional<QString> &fields,
                                      const std::optional<QString> &enableImageTypes,
                                      const std::optional<int> &imageTypeLimit) const
{
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(fields));
    api::addIf(q, QStringLiteral("EnableImageTypes"), enableImageTypes);
    api::addIf(q, QStringLiteral("ImageTypeLimit"), imageTypeLimit);
}

// The user id is a parameter here and not part of a path, so the caller has to supply it. The
// cutoff date is sent only if the caller asks for it with withDateCutoff and the query holds one;
// a date in the query alone is dropped without a sign.
QueryParams ItemsApiBase::nextUpQuery(const NextUpQuery &query, const QString &userId, bool withDateCutoff) const
{
    QueryParams q;
    q.add(QStringLiteral("UserId"), userId);
    api::addIf(q, QStringLiteral("SeriesId"), query.seriesId);
    api::addIf(q, QStringLiteral("StartIndex"), query.startIndex);
    q.add(QStringLiteral("Limit"), query.limit);
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(query.fields));
    api::addIf(q, QStringLiteral("EnableResumable"), query.enableResumable);
    if (withDateCutoff && query.nextUpDateCutoff)
        q.add(QStringLiteral("NextUpDateCutoff"), api::isoUtc(*query.nextUpDateCutoff));
    api::addIf(q, QStringLiteral("EnableImageTypes"), query.enableImageTypes);
    api::addIf(q, QStringLiteral("ImageTypeLimit"), query.imageTypeLimit);
    return q;
}

// Holds no user id; whoever sends this query must name the user in the path or add the parameter.
// Limit is written on every call, while StartIndex depends on the query.
QueryParams ItemsApiBase::resumeQuery(const ResumeQuery &query) const
{
    QueryParams q;
    api::addIf(q, QStringLiteral("ParentId"), query.parentId);
    api::addListIf(q, QStringLiteral("IncludeItemTypes"), query.includeItemTypes);
    api::addIf(q, QStringLiteral("MediaTypes"), query.mediaTypes);
    api::addIf(q, QStringLiteral("StartIndex"), query.startIndex);
    q.add(QStringLiteral("Limit"), query.limit);
    addFieldsAndImages(q, query.fields, query.enableImageTypes, query.imageTypeLimit);
    return q;
}

// As with resumeQuery, the user is left to the caller. There is no StartIndex, so this query
// cannot page; a longer list needs a higher limit.
QueryParams ItemsApiBase::latestQuery(const LatestQuery &query) const
{
    QueryParams q;
    api::addIf(q, QStringLiteral("ParentId"), query.parentId);
    api::addListIf(q, QStringLiteral("IncludeItemTypes"), query.includeItemTypes);
    q.add(QStringLiteral("Limit"), query.limit);
    addFieldsAndImages(q, query.fields, query.enableImageTypes, query.imageTypeLimit);
    return q;
}

// Newest premieres first, with the present moment as upper bound. Without that bound the
// descending sort would put titles with a premiere date in the future at the top. Sort and bound
// are fixed here and cannot be changed through the query.
QueryParams ItemsApiBase::recentlyReleasedQuery(const RecentlyReleasedQuery &query) const
{
    QueryParams q;
    api::addIf(q, QStringLiteral("ParentId"), query.parentId);
    // The parameter is either sent as true or left out; false is never written.
    if (query.recursive)
        q.add(QStringLiteral("Recursive"), true);
    api::addListIf(q, QStringLiteral("IncludeItemTypes"), query.includeItemTypes);
    q.add(QStringLiteral("Limit"), query.limit);
    addFieldsAndImages(q, query.fields, query.enableImageTypes, query.imageTypeLimit);
    q.add(QStringLiteral("SortBy"), QStringLiteral("PremiereDate"));
    q.add(QStringLiteral("SortOrder"), QStringLiteral("Descending"));
    // Now is read from the client's clock and not from the system directly, so the bound follows
    // whatever clock the client was given.
    q.add(QStringLiteral("MaxPremiereDate"), api::isoUtc(m_http->clock().now()));
    return q;
}

// A user id in the query wins over the signed-in one, and m_userId is called only when the query
// has none. The test is whether the id is set, so an empty string that is set would be sent as it
// is.
QueryParams ItemsApiBase::genresQuery(const GenresQuery &query) const
{
    QueryParams q;
    api::addIf(q, QStringLiteral("ParentId"), query.parentId);
    q.add(QStringLiteral("UserId"), query.userId ? *query.userId : m_userId());
    api::addIf(q, QStringLiteral("SortBy"), query.sortBy);
    api::addIf(q, QStringLiteral("SortOrder"), query.sortOrder);
    api::addIf(q, QStringLiteral("StartIndex"), query.startIndex);
    api::addIf(q, QStringLiteral("Limit"), query.limit);
    api::addIf(q, QStringLiteral("Recursive"), query.recursive);
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(query.fields));
    api::addNonEmptyList(q, QStringLiteral("IncludeItemTypes"), query.includeItemTypes);
    return q;
}

// Fallback for implementations that have only getItems: it wraps the parsed JSON in a fresh
// response. Only the data is filled in, so callers must not expect the status, headers or raw
// bytes of the real exchange here.
QCoro::Task<HttpResponse> ItemsApi::getItemsAnswer(ItemsQuery query)
{
    HttpResponse answer;
    answer.setData(co_await getItems(std::move(query)));
    co_return answer;
}

// Both getItems and getItemsAnswer build their request here, so the two cannot drift apart.
// Without serverWide, user 42 gives /Users/42/Items; with it the path is /Items and no user is
// named.
RequestOptions ItemsApiBase::itemsRequest(const ItemsQuery &query) const
{
    const QString path = query.serverWide ? QStringLiteral("/Items")
                                          : QStringLiteral("/Users/") + api::segment(m_userId()) + QStringLiteral("/Items");
    RequestOptions options = api::listRequest("GET", path, itemsQuery(query));
    // Must stay last: the hook receives the finished request and can change path and parameters
    // alike. Anything added after it would escape the adjustment.
    adjustItemsRequest(options, query);
    return options;
}

QCoro::Task<json> ItemsApiBase::getItems(ItemsQuery query)
{
    co_return co_await api::fetchObject(m_http, itemsRequest(query));
}

// Sends the same request as getItems but returns the whole response. keepAnswerDocument has to be
// set before the options are moved into the fetch.
QCoro::Task<HttpResponse> ItemsApiBase::getItemsAnswer(ItemsQuery query)
{
    RequestOptions options = itemsRequest(query);
    options.keepAnswerDocument = true;
    co_return co_await api::fetchObjectAnswer(m_http, std::move(options));
}

// This is a coroutine, so an exception from api::segment or m_userId is kept in the task and
// appears when it is awaited.
QCoro::Task<json> ItemsApiBase::getSeasons(QString seriesId, std::optional<QString> fields)
{
    QueryParams q;
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(fields));
    q.add(QStringLiteral("UserId"), m_userId());
    co_return co_await api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Shows/") + api::segment(seriesId) + QStringLiteral("/Seasons"), q));
}

// A plain function that returns the task of the fetch. The request is built before it returns, so
// an id that api::segment refuses throws at the call itself and not at the co_await. The other
// methods here that return a task without co_await behave the same way.
QCoro::Task<json> ItemsApiBase::getSimilarItems(QString itemId, int limit, std::optional<QString> bypass)
{
    QueryParams q;
    q.add(QStringLiteral("Limit"), limit);
    api::addIf(q, QStringLiteral("bypass"), bypass);
    return api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/Similar"), q));
}

// Builds its request directly and not through itemsRequest, so adjustItemsRequest does not see it.
// No limit is set, so paging is not available to the caller.
QCoro::Task<json> ItemsApiBase::getPlaylists()
{
    QueryParams q;
    q.add(QStringLiteral("IncludeItemTypes"), QStringLiteral("Playlist"));
    q.add(QStringLiteral("Recursive"), true);
    q.add(QStringLiteral("SortBy"), QStringLiteral("SortName"));
    q.add(QStringLiteral("SortOrder"), QStringLiteral("Ascending"));
    RequestOptions options = api::listRequest("GET", QStringLiteral("/Users/") + api::segment(m_userId()) + QStringLiteral("/Items"), q);
    co_return co_await api::fetchObject(m_http, std::move(options));
}

// The field list is fixed and does not pass through fieldsValue. Order matters to callers, since
// movePlaylistItem works with positions in the playlist.
QCoro::Task<json> ItemsApiBase::getPlaylistItems(QString playlistId, std::optional<int> limit, std::optional<int> startIndex)
{
    QueryParams q;
    q.add(QStringLiteral("Fields"), QString::fromLatin1(kPlaylistItemFields));
    q.add(QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Logo,Thumb"));
    q.add(QStringLiteral("ImageTypeLimit"), 1);
    api::addIf(q, QStringLiteral("StartIndex"), startIndex);
    api::addIf(q, QStringLiteral("Limit"), limit);
    return api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Playlists/") + api::segment(playlistId) + QStringLiteral("/Items"), q));
}

// Unlike genresQuery, this does not fall back to the signed-in user: with no userId in the query
// the parameter is not filled from m_userId. Recursive is fixed at true.
QCoro::Task<json> ItemsApiBase::getStudios(StudiosQuery query)
{
    QueryParams q;
    api::addIf(q, QStringLiteral("UserId"), query.userId);
    api::addIf(q, QStringLiteral("SortBy"), query.sortBy);
    api::addIf(q, QStringLiteral("SortOrder"), query.sortOrder);
    api::addIf(q, QStringLiteral("StartIndex"), query.startIndex);
    api::addIf(q, QStringLiteral("Limit"), query.limit);
    q.add(QStringLiteral("Recursive"), true);
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(query.fields));
    api::addNonEmptyList(q, QStringLiteral("IncludeItemTypes"), query.includeItemTypes);
    return api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Studios"), q));
}

// Sorting, limit and recursion are sent on every call, and the fields are a fixed pair that the
// caller cannot extend. getAlbumArtists is looser: there these values are optional and the fields
// come from the query.
QCoro::Task<json> ItemsApiBase::getArtists(ArtistsQuery query)
{
    QueryParams q;
    api::addIf(q, QStringLiteral("ParentId"), query.parentId);
    api::addIf(q, QStringLiteral("UserId"), query.userId);
    q.add(QStringLiteral("SortBy"), query.sortBy);
    q.add(QStringLiteral("SortOrder"), query.sortOrder);
    api::addIf(q, QStringLiteral("StartIndex"), query.startIndex);
    q.add(QStringLiteral("Limit"), query.limit);
    q.add(QStringLiteral("Recursive"), query.recursive);
    q.add(QStringLiteral("Fields"), QStringLiteral("PrimaryImageAspectRatio,SortName"));
    api::addIf(q, QStringLiteral("IsFavorite"), query.isFavorite);
    return api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Artists"), q));
}

QCoro::Task<json> ItemsApiBase::getAlbumArtists(AlbumArtistsQuery query)
{
    QueryParams q;
    api::addIf(q, QStringLiteral("ParentId"), query.parentId);
    api::addIf(q, QStringLiteral("UserId"), query.userId);
    api::addIf(q, QStringLiteral("SortBy"), query.sortBy);
    api::addIf(q, QStringLiteral("SortOrder"), query.sortOrder);
    api::addIf(q, QStringLiteral("StartIndex"), query.startIndex);
    api::addIf(q, QStringLiteral("Limit"), query.limit);
    api::addIf(q, QStringLiteral("Recursive"), query.recursive);
    api::addIf(q, QStringLiteral("Fields"), fieldsValue(query.fields));
    api::addIf(q, QStringLiteral("NameStartsWith"), query.nameStartsWith);
    api::addIf(q, QStringLiteral("NameLessThan"), query.nameLessThan);
    api::addIf(q, QStringLiteral("IsFavorite"), query.isFavorite);
    return api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Artists/AlbumArtists"), q));
}

namespace {

// Takes the client and the request by value, because a coroutine may still be running after its
// caller's arguments are gone. It uses fetchJson and leaves the shape of the body to
// parseItemListResponse, where the other list calls use fetchObject.
QCoro::Task<json> fetchItemList(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return api::parseItemListResponse(body);
}

} // namespace

// User and item are encoded separately, so a slash inside either id cannot add a level to the
// path.
QCoro::Task<json> ItemsApiBase::getLocalTrailers(QString itemId)
{
    RequestOptions options = api::listRequest("GET", QStringLiteral("/Users/") + api::segment(m_userId()) + QStringLiteral("/Items/")
                                                     + api::segment(itemId) + QStringLiteral("/LocalTrailers"));
    co_return co_await fetchItemList(m_http, std::move(options));
}

QCoro::Task<json> ItemsApiBase::getIntros(QString itemId)
{
    RequestOptions options = api::listRequest("GET", QStringLiteral("/Users/") + api::segment(m_userId()) + QStringLiteral("/Items/")
                                                     + api::segment(itemId) + QStringLiteral("/Intros"));
    co_return co_await fetchItemList(m_http, std::move(options));
}

// ---- edits ----

namespace {

// Starts from an explicit array because a default JSON value is null: with no ids the loop does
// nothing and the body must still hold []. Order and duplicates are kept.
ordered_json idArray(const QStringList &ids)
{
    ordered_json out = ordered_json::array();
    for (const QString &id : ids)
        out.push_back(id.toStdString());
    return out;
}

// Null, arrays and plain values all become {}, so callers can look up keys without checking the
// type first.
json objectOrEmpty(const json &body)
{
    return body.is_object() ? body : json::object();
}

// Creates a collection in up to two tries. The first puts the name in the query under both
// spellings. If that form is refused, the second sends the same query plus a JSON body. A refusal
// of the second try is final, as fetch reports it by throwing. The function holds its own copies
// of client and name and so does not depend on the API object while it waits.
QCoro::Task<json> createCollectionAt(std::shared_ptr<HttpClient> http, QString name)
{
    QueryParams q;
    q.add(QStringLiteral("name"), name).add(QStringLiteral("Name"), name);
    HttpOutcome first = co_await http->fetchOutcome(api::request("POST", QStringLiteral("/Collections"), q));
    if (first.ok())
        co_return objectOrEmpty(first.response->data());
    // A 500, for example, leaves open whether the collection was made, and a second POST could
    // then make another one. Such errors therefore end the call here.
    if (!ItemsApiBase::isAcceptedRefusal(first.error->exception))
        throw first.error->exception;
    RequestOptions second = api::request("POST", QStringLiteral("/Collections"), q);
    // The inner pair of a string and a value is what makes this an object, {"Name": ...}, and not
    // an array.
    second.setJsonBody(ordered_json{{"Name", name.toStdString()}});
    HttpResponse response = co_await http->fetch(std::move(second));
    co_return objectOrEmpty(response.data());
}

// Adds items in up to three tries, each only after the previous form was refused. For a and b
// these are the query Ids=a,b, then ids=a,b, then a body {"Ids":["a","b"],"ids":"a,b"}. If the
// collection itself does not exist, the 404 counts as a refusal too, so all three are sent and the
// error of the last one reaches the caller. The path must already be encoded.
QCoro::Task<void> addToCollectionAt(std::shared_ptr<HttpClient> http, QString path, QStringList itemIds)
{
    const QString ids = itemIds.join(QLatin1Char(','));
    QueryParams upper;
    upper.add(QStringLiteral("Ids"), ids);
    HttpOutcome first = co_await http->fetchOutcome(api::request("POST", path, upper));
    if (first.ok())
        co_return;
    if (!ItemsApiBase::isAcceptedRefusal(first.error->exception))
        throw first.error->exception;
    QueryParams lower;
    lower.add(QStringLiteral("ids"), ids);
    HttpOutcome second = co_await http->fetchOutcome(api::request("POST", path, lower));
    if (second.ok())
        co_return;
    if (!ItemsApiBase::isAcceptedRefusal(second.error->exception))
        throw second.error->exception;
    // The query is left off this time. The body carries both spellings with different types: an
    // array under Ids and a comma-joined string under ids.
    RequestOptions third = api::request("POST", path);
    ordered_json body = ordered_json::object();
    body["Ids"] = idArray(itemIds);
    body["ids"] = ids.toStdString();
    third.setJsonBody(body);
    co_await http->fetch(std::move(third));
}

QCoro::Task<json> fetchSubtitleList(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return api::objectsOfArray(body, "RemoteSearch/Subtitles");
}

} // namespace

// The body is an ordered object, so Name is written before Ids. With no items Ids is an empty
// array and the playlist starts empty.
QCoro::Task<json> ItemsApiBase::createPlaylist(QStringList itemIds, QString name)
{
    RequestOptions options = api::request("POST", QStringLiteral("/Playlists"));
    ordered_json body = ordered_json::object();
    body["Name"] = name.toStdString();
    body["Ids"] = idArray(itemIds);
    options.setJsonBody(body);
    return api::fetchObject(m_http, std::move(options));
}

QCoro::Task<void> ItemsApiBase::renamePlaylist(QString playlistId, QString name)
{
    RequestOptions options = api::request("POST", QStringLiteral("/Playlists/") + api::segment(playlistId));
    options.setJsonBody(ordered_json{{"Name", name.toStdString()}});
    return api::fetchVoid(m_http, std::move(options));
}

// The ids are joined with commas into one parameter, so an id must not contain a comma itself.
QCoro::Task<void> ItemsApiBase::addToPlaylist(QString playlistId, QStringList itemIds)
{
    QueryParams q;
    q.add(QStringLiteral("Ids"), itemIds.join(QLatin1Char(',')));
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Playlists/") + api::segment(playlistId) + QStringLiteral("/Items"), q));
}

// Takes entry ids, the PlaylistItemId values that getPlaylistItems asks for, and not item ids. One
// item can be in a playlist twice, and only the entry id tells the two apart.
QCoro::Task<void> ItemsApiBase::removeFromPlaylist(QString playlistId, QStringList entryIds)
{
    QueryParams q;
    q.add(QStringLiteral("EntryIds"), entryIds.join(QLatin1Char(',')));
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Playlists/") + api::segment(playlistId) + QStringLiteral("/Items"), q));
}

// Entry 12 of playlist 7 moved to position 0 gives /Playlists/7/Items/12/Move/0. The index is not
// checked against the length of the playlist here.
QCoro::Task<void> ItemsApiBase::movePlaylistItem(QString playlistId, QString entryId, int newIndex)
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Playlists/") + api::segment(playlistId) + QStringLiteral("/Items/")
                                                           + api::segment(entryId) + QStringLiteral("/Move/") + QString::number(newIndex)));
}

QCoro::Task<json> ItemsApiBase::createCollection(QString name) { return createCollectionAt(m_http, std::move(name)); }

// The path is encoded here, before the helper starts, and all three tries then share it.
QCoro::Task<void> ItemsApiBase::addToCollection(QString collectionId, QStringList itemIds)
{
    return addToCollectionAt(m_http, QStringLiteral("/Collections/") + api::segment(collectionId) + QStringLiteral("/Items"),
                             std::move(itemIds));
}

// Removal has a single form, the query with Ids; a refusal is not followed by another try as it is
// in addToCollection.
QCoro::Task<void> ItemsApiBase::removeFromCollection(QString collectionId, QStringList itemIds)
{
    QueryParams q;
    q.add(QStringLiteral("Ids"), itemIds.join(QLatin1Char(',')));
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Collections/") + api::segment(collectionId) + QStringLiteral("/Items"), q));
}

// The language is a path segment and not a parameter, so it needs the same encoding as the id.
QCoro::Task<json> ItemsApiBase::searchRemoteSubtitles(QString itemId, QString language)
{
    return fetchSubtitleList(m_http, api::listRequest("GET", QStringLiteral("/Items/") + api::segment(itemId)
                                                             + QStringLiteral("/RemoteSearch/Subtitles/") + api::segment(language)));
}

// The subtitle id comes from a search result and may hold characters that have a meaning in a
// path, hence the encoding. The caller gets no subtitle data back, only success or an exception.
QCoro::Task<void> ItemsApiBase::downloadRemoteSubtitle(QString itemId, QString subtitleId)
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Items/") + api::segment(itemId)
                                                           + QStringLiteral("/RemoteSearch/Subtitles/") + api::segment(subtitleId)));
}

QCoro::Task<void> ItemsApiBase::deleteItem(QString itemId)
{
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Items/") + api::segment(itemId)));
}

// The user id is kept in a local of this coroutine, which lives until the awaited read has
// finished.
QCoro::Task<QueryFilterValues> ItemsApiBase::getQueryFilters(std::optional<QStringList> itemTypes, std::optional<QString> parentId)
{
    const QString userId = m_userId();
    co_return co_await readQueryFilters(m_http, std::move(itemTypes), std::move(parentId), userId);
}

} // namespace tarvo
