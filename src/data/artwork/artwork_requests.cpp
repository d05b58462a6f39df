/*
 * Wraps the media server's item, image and library calls as coroutines for the artwork editor.
 * Most functions turn a category name into an image type, await one request and let its exception
 * through; reading the answers is left to artwork_editing. Arguments are taken by value, because
 * the coroutine must own them while it is suspended. The write-access report goes through an HTTP
 * client made for that one request.
 */
#include "data/artwork/artwork_requests.h"

#include "data/repositories/plugin_http.h"
#include "server_core/api/admin_items_api.h"
#include "server_core/api/admin_library_api.h"
#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"
#include "server_core/models/admin.h"
#include "server_core/models/image_type.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace tarvo::artwork_requests {

using namespace artwork_editing;

QCoro::Task<AggregatedItem> reloadItem(std::shared_ptr<MediaServerClient> client, QString id, QString serverId)
{
    Json raw = co_await client->itemsApi().getItem(id);
    co_return AggregatedItem(id, serverId, std::move(raw));
}

QCoro::Task<QList<RemoteArtwork>> remoteArtwork(std::shared_ptr<MediaServerClient> client, QString itemId,
                                                QString category)
{
    const Json answer = co_await client->adminItemsApi().getRemoteImages(
        itemId, imageTypeFromServerString(category), std::nullopt, std::nullopt, std::nullopt, true);
    co_return remoteArtworkOf(answer);
}

QCoro::Task<void> downloadRemoteImage(std::shared_ptr<MediaServerClient> client, QString itemId, QString category,
                                      QString url)
{
    co_await client->adminItemsApi().downloadRemoteImage(itemId, imageTypeFromServerString(category), url);
}

QCoro::Task<void> deleteImage(std::shared_ptr<MediaServerClient> client, QString itemId, QString category,
                              std::optional<qint64> index)
{
    co_await client->adminItemsApi().deleteItemImage(itemId, imageTypeFromServerString(category), index);
}

QCoro::Task<void> clearImages(std::shared_ptr<MediaServerClient> client, AggregatedItem item, QStringList categories)
{
    // The reference stays valid across the waits because the coroutine holds its own shared
    // pointer to the client.
    AdminItemsApi &admin = client->adminItemsApi();
    const QString id = item.id();
    for (const QString &each : categories) {
        // Counts come from the item as passed in, not from the server, so an outdated item leads
        // to wrong positions. An empty category sends no request.
        const qsizetype count = currentTags(item, each).size();
        if (count == 0)
            continue;
        if (each == u"Backdrop") {
            // Three backdrops are deleted as 2, 1, 0. Starting at 0 would move the others down,
            // and index 2 would no longer exist. A request that fails ends the loop with the
            // earlier deletions already done.
            for (qsizetype i = count - 1; i >= 0; --i)
                co_await admin.deleteItemImage(id, ImageType::backdrop, qint64(i));
        } else {
            co_await admin.deleteItemImage(id, imageTypeFromServerString(each), std::nullopt);
        }
    }
}

QCoro::Task<void> uploadImage(std::shared_ptr<MediaServerClient> client, QString itemId, QByteArray bytes,
                              QByteArray contentType, QString category)
{
    co_await client->adminItemsApi().uploadItemImage(itemId, bytes, contentType, imageTypeFromServerString(category));
}

QCoro::Task<bool> librarySavesArtworkBeside(std::shared_ptr<MediaServerClient> client, QString itemPath)
{
    const QList<VirtualFolderInfo> libraries = co_await client->adminLibraryApi().getVirtualFolders();
    // The namespace is needed: unqualified, the name would find this coroutine instead of the
    // function that searches the list.
    co_return artwork_editing::librarySavesArtworkBeside(libraries, itemPath);
}

WriteAccessReport::WriteAccessReport(std::shared_ptr<const Json> report) : m_report(std::move(report)) {}

std::optional<WriteAccessFailure> WriteAccessReport::failureFor(const QString &itemPath) const
{
    // A missing report is passed on as JSON null, which is not a list of entries.
    return writeAccessFailureFor(m_report ? *m_report : Json(), itemPath);
}

QCoro::Task<WriteAccessReport> fetchWriteAccessReport(std::shared_ptr<MediaServerClient> client, QString token,
                                                      QByteArray certificatePin)
{
    const auto http = std::make_shared<PluginHttp>(client->deviceInfo(), std::chrono::seconds(15),
                                                   std::chrono::seconds(15), std::move(certificatePin));
    // The exception is held back so that close() runs whether the request succeeded or not; it is
    // rethrown unchanged afterwards.
    std::exception_ptr failure;
    Json report;
    try {
        report = co_await http->get(client->baseUrl(), kWriteAccessPath, {}, token);
    } catch (...) {
        failure = std::current_exception();
    }
    http->close();
    if (failure)
        std::rethrow_exception(failure);
    // Shared and const, so copies of the report refer to one JSON document.
    co_return WriteAccessReport(std::make_shared<const Json>(std::move(report)));
}

} // namespace tarvo::artwork_requests
