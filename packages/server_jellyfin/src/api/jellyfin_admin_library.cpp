/*
 * Turns calls for libraries and items into Jellyfin routes, query parameters and JSON bodies, and
 * brings the answers into a fixed form. Library calls send one request through fetchRead or
 * fetchVoid. Most item calls build a request with an empty path, let admin::candidates fill in
 * path and method, and hand the attempts to the fallback run. The methods themselves keep no state
 * and return the task without awaiting it, so an exception thrown while a request is being built
 * leaves the call itself and not the task.
 */
#include "api/admin_requests.h"
#include "api/jellyfin_admin_apis.h"

#include "server_core/api_support.h"
#include "server_core/json_readers.h"
#include "server_core/models/admin.h"

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The order counts, as tolerantList stops at the first non-null key: {"Items": [], "Results":
// [{}]} gives an empty list, because the empty Items array already decides.
const QStringList kItemContainers = {QStringLiteral("Items"), QStringLiteral("items"), QStringLiteral("Results"),
                                     QStringLiteral("results")};

// Strict on purpose of its type: the records come from an array, and any other body, null
// included, raises FormatError before an entry is read.
QList<VirtualFolderInfo> readVirtualFolders(const json &body)
{
    jsonread::requireArray(body, "libraries");
    QList<VirtualFolderInfo> out;
    for (const auto &entry : body)
        out << VirtualFolderInfo::fromJson(entry);
    return out;
}

QList<json> readItemList(const json &body) { return admin::tolerantList(body, kItemContainers); }

// Gives callers one shape for any answer. A body that is no object yields empty arrays and a total
// of 0 instead of an error, so a malformed answer looks like an item without remote images.
json readRemoteImages(const json &body)
{
    ordered_json out = ordered_json::object();
    if (!body.is_object()) {
        out["Images"] = ordered_json::array();
        out["Providers"] = ordered_json::array();
        out["TotalRecordCount"] = 0;
        return json(out);
    }
    ordered_json images = ordered_json::array();
    auto imagesIt = body.find("Images");
    // A missing Images key is passed on as null, for which tolerantList returns an empty list.
    // Images may be the array itself or an object that wraps it, such as {"Items": [...]};
    // elements that are not objects are dropped.
    for (const json &image : admin::tolerantList(imagesIt == body.end() ? json() : *imagesIt, kItemContainers))
        images.push_back(ordered_json(image));
    ordered_json providers = ordered_json::array();
    auto providersIt = body.find("Providers");
    // Unlike Images, a wrapped form is not unpacked here: anything but an array leaves the
    // provider list empty.
    if (providersIt != body.end() && providersIt->is_array()) {
        for (const auto &p : *providersIt) {
            // Entries are reduced to text, and those whose text is empty are left out, so the list
            // can be shorter than the server's.
            const QString name = jsonread::textForm(p);
            if (!name.isEmpty())
                providers.push_back(name.toStdString());
        }
    }
    auto totalIt = body.find("TotalRecordCount");
    out["Images"] = images;
    out["Providers"] = providers;
    // The server's total is copied as it stands and is not checked against the images. It may
    // differ from the array's length, for instance when Limit asked for one page, and a missing or
    // null total gives 0 even if images are present.
    out["TotalRecordCount"] = totalIt == body.end() || totalIt->is_null() ? ordered_json(0) : ordered_json(*totalIt);
    // The conversion to json sorts the keys by name, so callers must look values up by key and not
    // rely on their position.
    return json(out);
}

// Adds the common message for item calls and passes the task through; being no coroutine, it adds
// no frame of its own.
QCoro::Task<void> itemsFallbackVoid(std::shared_ptr<HttpClient> http, QList<RequestOptions> attempts)
{
    return admin::fallbackVoid(std::move(http), std::move(attempts), QString::fromLatin1(JellyfinAdminItemsApi::kNoEndpoint));
}

} // namespace

// ---- libraries ----

QCoro::Task<QList<VirtualFolderInfo>> JellyfinAdminLibraryApi::getVirtualFolders()
{
    // The result type is spelled out because it cannot be deduced from a plain function passed as
    // a std::function. The reader takes a const reference, which also binds to the rvalue that
    // fetchRead hands over.
    return admin::fetchRead<QList<VirtualFolderInfo>>(m_http, api::request("GET", QStringLiteral("/Library/VirtualFolders")),
                                                      readVirtualFolders);
}

QCoro::Task<json> JellyfinAdminLibraryApi::getAvailableLibraryOptions(std::optional<QString> libraryContentType)
{
    QueryParams query;
    if (libraryContentType && !libraryContentType->isEmpty())
        query.add(QStringLiteral("libraryContentType"), *libraryContentType);
    // Fixed to false: this binding offers no way to ask for the options of a new library.
    query.add(QStringLiteral("isNewLibrary"), false);
    return admin::fetchRead<json>(m_http, api::request("GET", QStringLiteral("/Libraries/AvailableOptions"), query),
                                  admin::objectAnswer);
}

QCoro::Task<void> JellyfinAdminLibraryApi::updateLibraryOptions(QString libraryId, json options)
{
    // An ordered body, so Id is written before LibraryOptions; a plain json object would sort its
    // keys.
    ordered_json body = ordered_json::object();
    body["Id"] = libraryId.toStdString();
    body["LibraryOptions"] = options;
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/Library/VirtualFolders/LibraryOptions"), body));
}

QCoro::Task<void> JellyfinAdminLibraryApi::addMediaPath(QString name, QString path)
{
    ordered_json body = ordered_json::object();
    body["Name"] = name.toStdString();
    body["Path"] = path.toStdString();
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/Library/VirtualFolders/Paths"), body));
}

QCoro::Task<void> JellyfinAdminLibraryApi::removeMediaPath(QString name, QString path, bool refreshLibrary)
{
    // The removal names its folder and path in the query, while addMediaPath sends the same two
    // values in a JSON body.
    QueryParams query;
    query.add(QStringLiteral("name"), name);
    query.add(QStringLiteral("path"), path);
    query.add(QStringLiteral("refreshLibrary"), refreshLibrary);
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Library/VirtualFolders/Paths"), query));
}

QCoro::Task<void> JellyfinAdminLibraryApi::refreshLibrary()
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Library/Refresh")));
}

QCoro::Task<void> JellyfinAdminLibraryApi::addVirtualFolder(QString name, std::optional<QString> collectionType,
                                                            std::optional<QStringList> paths, bool refreshLibrary)
{
    QueryParams query;
    query.add(QStringLiteral("name"), name);
    api::addIf(query, QStringLiteral("collectionType"), collectionType);
    query.add(QStringLiteral("refreshLibrary"), refreshLibrary);
    ordered_json body = ordered_json::object();
    // Without paths the body stays {}, and the LibraryOptions key is absent rather than present
    // with an empty list.
    if (paths && !paths->isEmpty()) {
        ordered_json infos = ordered_json::array();
        // The double braces matter: the inner pair is a key with its value and the outer one makes
        // the object. Paths /a and /b give {"LibraryOptions": {"PathInfos": [{"Path": "/a"},
        // {"Path": "/b"}]}}; with single braces each entry would be an array of two strings.
        for (const QString &p : *paths)
            infos.push_back(ordered_json{{"Path", p.toStdString()}});
        body["LibraryOptions"] = ordered_json{{"PathInfos", infos}};
    }
    // One request carries both parts: name, type and refresh flag in the query, the paths in the
    // body.
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/Library/VirtualFolders"), body, query));
}

QCoro::Task<void> JellyfinAdminLibraryApi::removeVirtualFolder(QString name, bool refreshLibrary)
{
    QueryParams query;
    query.add(QStringLiteral("name"), name);
    query.add(QStringLiteral("refreshLibrary"), refreshLibrary);
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Library/VirtualFolders"), query));
}

QCoro::Task<void> JellyfinAdminLibraryApi::renameVirtualFolder(QString name, QString newName, bool refreshLibrary)
{
    QueryParams query;
    query.add(QStringLiteral("name"), name);
    query.add(QStringLiteral("newName"), newName);
    query.add(QStringLiteral("refreshLibrary"), refreshLibrary);
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Library/VirtualFolders/Name"), query));
}

// ---- items ----

QString JellyfinAdminItemsApi::remoteSearchType(const QString &itemType)
{
    // Keys must be lower case, since the input is lowered before the comparison. A table is needed
    // because the inner capital cannot be derived: "musicalbum" has to become "MusicAlbum", not
    // "Musicalbum".
    static const QList<std::pair<QString, QString>> names = {
        {"movie", "Movie"},           {"series", "Series"},           {"boxset", "BoxSet"},
        {"person", "Person"},         {"musicalbum", "MusicAlbum"},   {"musicartist", "MusicArtist"},
    };
    const QString lower = itemType.toLower();
    for (const auto &[key, name] : names) {
        if (lower == key)
            return name;
    }
    // An unlisted type keeps the caller's spelling; the lowered copy serves only for the
    // comparison.
    return itemType;
}

QCoro::Task<void> JellyfinAdminItemsApi::refreshItem(QString itemId, std::optional<bool> recursive,
                                                     std::optional<bool> replaceAllMetadata,
                                                     std::optional<bool> replaceAllImages,
                                                     MetadataRefreshMode metadataRefreshMode,
                                                     MetadataRefreshMode imageRefreshMode)
{
    QueryParams query;
    // The optional flags are passed to addIf still unset, so an unset flag is not turned into
    // false here. The two modes are plain values and are added on every call.
    api::addIf(query, QStringLiteral("Recursive"), recursive);
    query.add(QStringLiteral("MetadataRefreshMode"), metadataRefreshModeServerName(metadataRefreshMode));
    query.add(QStringLiteral("ImageRefreshMode"), metadataRefreshModeServerName(imageRefreshMode));
    api::addIf(query, QStringLiteral("ReplaceAllMetadata"), replaceAllMetadata);
    api::addIf(query, QStringLiteral("ReplaceAllImages"), replaceAllImages);
    // The path is left empty because candidates overwrites it in each attempt. With one path and
    // one method there is a single attempt, so even a 404 is raised to the caller at once.
    const RequestOptions request = api::request("POST", QString(), query);
    return itemsFallbackVoid(m_http, admin::candidates(request, {QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/Refresh")}, {"POST"}));
}

QCoro::Task<json> JellyfinAdminItemsApi::getMetadataEditor(QString itemId)
{
    const RequestOptions request = api::request("GET", QString());
    // objectOrEmpty forgives only the form of an answer that arrived; an HTTP failure is still
    // raised.
    return admin::fallbackRead<json>(m_http,
                                     admin::candidates(request, {QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/MetadataEditor")}, {"GET"}),
                                     QString::fromLatin1(kNoEndpoint), admin::objectOrEmpty);
}

QCoro::Task<json> JellyfinAdminItemsApi::getRemoteImages(QString itemId, ImageType imageType,
                                                         std::optional<qint64> startIndex, std::optional<qint64> limit,
                                                         std::optional<QString> providerName,
                                                         std::optional<bool> includeAllLanguages)
{
    QueryParams query;
    query.add(QStringLiteral("Type"), imageTypeServerName(imageType));
    api::addIf(query, QStringLiteral("StartIndex"), startIndex);
    api::addIf(query, QStringLiteral("Limit"), limit);
    // An empty provider name counts as no filter and is not sent, the same as an unset one.
    if (providerName && !providerName->isEmpty())
        query.add(QStringLiteral("ProviderName"), *providerName);
    api::addIf(query, QStringLiteral("IncludeAllLanguages"), includeAllLanguages);
    const RequestOptions request = api::request("GET", QString(), query);
    return admin::fallbackRead<json>(m_http,
                                     admin::candidates(request, {QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/RemoteImages")}, {"GET"}),
                                     QString::fromLatin1(kNoEndpoint), readRemoteImages);
}

QCoro::Task<void> JellyfinAdminItemsApi::updateContentType(QString itemId, QString contentType)
{
    // The type travels in the query and the request has no body. An empty contentType is added
    // too, not treated as unset.
    const RequestOptions request =
        api::request("POST", QString(), QueryParams().add(QStringLiteral("ContentType"), contentType));
    return itemsFallbackVoid(m_http, admin::candidates(request, {QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/ContentType")}, {"POST"}));
}

QCoro::Task<void> JellyfinAdminItemsApi::updateItem(QString itemId, json item)
{
    const RequestOptions request = admin::jsonRequest("POST", QString(), item);
    // PUT is sent to the same path with the same body, but only after POST was answered with 404,
    // 405 or 501. A 400 ends the run, so an item the server refused is not sent again.
    return itemsFallbackVoid(m_http, admin::candidates(request, {QStringLiteral("/Items/") + api::segment(itemId)}, {"POST", "PUT"}));
}

QCoro::Task<QList<json>> JellyfinAdminItemsApi::searchRemote(QString itemType, json searchQuery)
{
    const RequestOptions request = admin::jsonRequest("POST", QString(), searchQuery);
    // The server's spelling goes first and the caller's second: "musicalbum" tries
    // /Items/RemoteSearch/MusicAlbum, then /Items/RemoteSearch/musicalbum. Both attempts carry the
    // same query body.
    const QStringList paths = {QStringLiteral("/Items/RemoteSearch/") + api::segment(remoteSearchType(itemType)),
                               QStringLiteral("/Items/RemoteSearch/") + api::segment(itemType)};
    return admin::fallbackRead<QList<json>>(m_http, admin::candidates(request, paths, {"POST"}),
                                            QString::fromLatin1(kNoEndpoint), readItemList);
}

QCoro::Task<void> JellyfinAdminItemsApi::applyRemoteSearchResult(QString itemId, json searchResult, bool replaceAllImages)
{
    const RequestOptions request = admin::jsonRequest("POST", QString(), searchResult,
                                                      QueryParams().add(QStringLiteral("replaceAllImages"), replaceAllImages));
    // Two layouts of the same route, with the id at the end or in the middle. Body and
    // replaceAllImages are part of the shared request, so both attempts send them.
    const QStringList paths = {QStringLiteral("/Items/RemoteSearch/Apply/") + api::segment(itemId),
                               QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/RemoteSearch/Apply")};
    return itemsFallbackVoid(m_http, admin::candidates(request, paths, {"POST"}));
}

QCoro::Task<void> JellyfinAdminItemsApi::downloadRemoteImage(QString itemId, ImageType imageType, QString imageUrl)
{
    QueryParams query;
    query.add(QStringLiteral("Type"), imageTypeServerName(imageType));
    query.add(QStringLiteral("ImageUrl"), imageUrl);
    const RequestOptions request = api::request("POST", QString(), query);
    return itemsFallbackVoid(m_http, admin::candidates(request, {QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/RemoteImages/Download")}, {"POST"}));
}

QCoro::Task<void> JellyfinAdminItemsApi::deleteItemImage(QString itemId, ImageType imageType, std::optional<qint64> imageIndex)
{
    QueryParams query;
    api::addIf(query, QStringLiteral("ImageIndex"), imageIndex);
    // Sent directly and once. The image type is part of the path here, while the remote image
    // calls pass it as the Type parameter.
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/Images/")
                                                             + imageTypeServerName(imageType), query));
}

QCoro::Task<void> JellyfinAdminItemsApi::uploadItemImage(QString itemId, QByteArray imageBytes, QByteArray contentType,
                                                         ImageType imageType)
{
    RequestOptions request =
        api::request("POST", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/Images/") + imageTypeServerName(imageType));
    // Jellyfin reads the uploaded image as base64 text, so raw bytes would not be understood.
    // contentType still names the image format, not the text encoding. Base64 turns 3 bytes into 4
    // characters, so a 3 MB image makes a body of about 4 MB, held in memory beside the original.
    request.setTextBody(imageBytes.toBase64(), contentType);
    return api::fetchVoid(m_http, std::move(request));
}

} // namespace tarvo
