/*
 * Loads, saves and refreshes one item's metadata and moves its images, each by a coroutine that
 * awaits calls on the active server client. JSON answers become the editor's records here, and a
 * save turns item and form back into one update, so callers don't handle JSON. The collaborator is
 * asked for the client anew in each call, and no result is kept between calls. Failed requests
 * reach the caller as exceptions from the awaited task.
 */
#include "data/admin/metadata_editor_repository.h"

#include "data/admin/metadata_editor_json.h"
#include "data/artwork/artwork_rules.h"

#include <server_core/api/admin_items_api.h>
#include <server_core/api/image_api.h>
#include <server_core/api/items_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace tarvo {

namespace {

// Pictures bigger than this are not read into memory.
constexpr qint64 kMaxImageFileBytes = 64LL * 1024 * 1024;

// Runs on the worker thread that uploadImage starts. A file that is too big, can't be opened or
// holds nothing gives the same empty result, which uploadImage turns into the unreadable error.
QByteArray readImageFile(const QString &path)
{
    QFile file(path);
    // The size is checked before opening, so an oversized file costs no read. A file of exactly 64
    // MiB still passes.
    if (file.size() > kMaxImageFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

MetadataEditorRepository::MetadataEditorRepository(Collaborators collaborators)
    : m_c(std::move(collaborators))
{
}

// Throws instead of returning null, so the request methods can use the result unchecked. They hold
// the pointer in a local, which keeps the client alive while they are suspended, even if another
// one becomes active.
std::shared_ptr<MediaServerClient> MetadataEditorRepository::client() const
{
    std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    if (!client)
        throw StateError("No active server clients");
    return client;
}

QCoro::Task<MetadataEditorData> MetadataEditorRepository::load(QString itemId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // Both requests are created before the first await, so the second doesn't depend on the
    // outcome of the first.
    auto itemRequest = server->itemsApi().getItem(itemId);
    auto editorRequest = server->adminItemsApi().getMetadataEditor(itemId);
    std::exception_ptr failure;
    nlohmann::json item;
    nlohmann::json editor;
    try {
        item = co_await std::move(itemRequest);
    } catch (...) {
        failure = std::current_exception(); // raised once both are in
    }
    // Awaited even when the item request has failed, so neither request is left behind unfinished.
    // If both fail, the item's exception is the one kept.
    try {
        editor = co_await std::move(editorRequest);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    // Checked before the document is wrapped, so an array or null answer ends as a FormatError and
    // not as an item. The editor answer has no such check here.
    if (!item.is_object())
        throw FormatError("The item answer is not an object");
    MetadataEditorData data;
    data.item = metadataItemFromJson(std::move(item));
    data.info = metadataEditorInfoFromJson(editor);
    co_return data;
}

QCoro::Task<MetadataItem> MetadataEditorRepository::reloadItem(QString itemId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    nlohmann::json item = co_await server->itemsApi().getItem(itemId);
    if (!item.is_object())
        throw FormatError("The item answer is not an object");
    co_return metadataItemFromJson(std::move(item));
}

// The item and form are taken by value, so edits made while the request runs change neither what
// is sent nor what is merged.
QCoro::Task<MetadataItem> MetadataEditorRepository::save(QString itemId, MetadataItem item, MetadataForm form,
                                                         QList<MetadataExternalIdInfo> infos)
{
    const std::shared_ptr<MediaServerClient> server = client();
    nlohmann::json update = buildItemUpdate(item, form, infos);
    co_await server->adminItemsApi().updateItem(itemId, update);
    // Reached only when the server accepted the update. The result is built from the old item and
    // the sent keys without a second fetch, so it doesn't show anything the server changed by
    // itself.
    co_return mergedMetadataItem(item, update);
}

QCoro::Task<void> MetadataEditorRepository::updateContentType(QString itemId, QString contentType)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminItemsApi().updateContentType(itemId, contentType);
}

QCoro::Task<void> MetadataEditorRepository::refresh(QString itemId, MetadataRefreshRequest r)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // The request's single mode fills both mode arguments.
    co_await server->adminItemsApi().refreshItem(itemId, r.recursive, r.replaceAllMetadata, r.replaceAllImages, r.mode,
                                                 r.mode);
}

// Pages count from zero: page 2 asks for 24 images starting at 48. An empty provider is sent as no
// provider at all.
QCoro::Task<RemoteImagePage> MetadataEditorRepository::remoteImages(QString itemId, ImageType type, int page,
                                                                    QString provider)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // Locals, not temporaries: GCC 12 destroys temporaries of a co_await expression twice.
    const std::optional<qint64> start = qint64(page) * kRemoteImagePageSize;
    const std::optional<qint64> limit = qint64(kRemoteImagePageSize);
    const std::optional<QString> providerName = provider.isEmpty() ? std::nullopt : std::optional(provider);
    const nlohmann::json answer =
        co_await server->adminItemsApi().getRemoteImages(itemId, type, start, limit, providerName);
    co_return remoteImagePageFromJson(answer);
}

QCoro::Task<void> MetadataEditorRepository::downloadRemoteImage(QString itemId, ImageType type, QString url)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminItemsApi().downloadRemoteImage(itemId, type, url);
}

QCoro::Task<void> MetadataEditorRepository::deleteImage(QString itemId, ImageType type)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminItemsApi().deleteItemImage(itemId, type);
}

QCoro::Task<void> MetadataEditorRepository::uploadImage(QString itemId, ImageType type, QString filePath)
{
    // The type is judged by the file name alone, before the client is looked up or the disk is
    // touched. An unsupported name therefore gives its own error even with no active server.
    const std::optional<QString> contentType = imageContentTypeForFileName(QFileInfo(filePath).fileName());
    if (!contentType)
        throw MetadataImageFileError{MetadataImageFileError::unsupportedFormat};
    const std::shared_ptr<MediaServerClient> server = client();
    // The future first: GCC 12 destroys temporaries of a co_await expression twice.
    auto read = [filePath] { return readImageFile(filePath); };
    // The lambda holds its own copy of the path, as it runs on another thread. Awaiting the future
    // leaves the calling thread free during the read.
    QFuture<QByteArray> reading = QtConcurrent::run(read);
    const QByteArray bytes = co_await reading;
    if (bytes.isEmpty())
        throw MetadataImageFileError{MetadataImageFileError::unreadable};
    const QByteArray type8 = contentType->toLatin1();
    co_await server->adminItemsApi().uploadItemImage(itemId, bytes, type8, type);
}

// Unlike the requests, this doesn't throw without an active client but returns an empty address.
// It only asks the image API for an address and awaits nothing.
QString MetadataEditorRepository::imageUrl(const QString &itemId, ImageType type, const std::optional<QString> &tag) const
{
    const std::shared_ptr<MediaServerClient> server = m_c.activeClient ? m_c.activeClient() : nullptr;
    if (!server)
        return {};
    const ImageApi &images = server->imageApi();
    switch (type) {
    case ImageType::primary: return images.getPrimaryImageUrl(itemId, 600, std::nullopt, tag);
    case ImageType::backdrop: return images.getBackdropImageUrl(itemId, 900, 0, tag);
    case ImageType::logo: return images.getLogoImageUrl(itemId, 400, tag);
    case ImageType::banner: return images.getBannerImageUrl(itemId, 900, tag);
    case ImageType::thumb: return images.getThumbImageUrl(itemId, 500, tag);
    default: return {};
    }
}

} // namespace tarvo
