/*
 * Carries the library pages' requests to the active server and marks the shared library list stale
 * after a change. A changing request takes the client, awaits the server and only then invalidates
 * the list, so a failed request throws past that step and leaves the list as it was. The two scan
 * requests leave the list alone. Reads for the editor fetch the folders afresh from the server
 * instead of using the shared list. Since the changing tasks use the repository again after their
 * await, it must outlive them.
 */
#include "data/admin/admin_libraries_repository.h"

#include "data/admin/admin_data_hub.h"
#include "data/text/error_description.h"

#include <server_core/api/admin_items_api.h>
#include <server_core/api/admin_library_api.h>
#include <server_core/api/admin_system_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

// The result points into the given list, so it is valid only while that list lives unchanged. It
// is null when no id matches, and the first match wins.
const VirtualFolderInfo *libraryWithId(const QList<VirtualFolderInfo> &libraries, const QString &id)
{
    for (const VirtualFolderInfo &library : libraries)
        if (library.itemId == id)
            return &library;
    return nullptr;
}

// A list the editor can do without: empty when its request fails.
QCoro::Task<QList<nlohmann::json>> listOrNothing(QCoro::Task<QList<nlohmann::json>> request)
{
    // A failure inside the request comes out at its co_await, so the await itself has to stand
    // within the try.
    try {
        co_return co_await std::move(request);
    } catch (...) {
        qCInfo(lcAdminData) << "a library editor list is unavailable:" << failureReason();
        co_return QList<nlohmann::json>(); // the picker becomes a text field
    }
}

} // namespace

AdminLibrariesRepository::AdminLibrariesRepository(Collaborators collaborators) : m_c(std::move(collaborators)) {}

// Throws when there is no client; inside the coroutines below that exception is kept in the task
// and reaches the awaiting caller.
std::shared_ptr<MediaServerClient> AdminLibrariesRepository::client() const
{
    std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    if (!client)
        throw StateError("No active server clients");
    return client;
}

// The hub is looked up at the time of the change, and without one there is nothing to mark stale.
void AdminLibrariesRepository::librariesChanged() const
{
    if (const std::shared_ptr<AdminDataHub> hub = m_c.hub ? m_c.hub() : nullptr)
        hub->libraries().invalidate();
}

QCoro::Task<void> AdminLibrariesRepository::refreshAll()
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLibraryApi().refreshLibrary();
}

QCoro::Task<void> AdminLibrariesRepository::refreshLibrary(QString itemId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminItemsApi().refreshItem(itemId, true, std::nullopt, std::nullopt, MetadataRefreshMode::defaultRefresh,
                                                 MetadataRefreshMode::defaultRefresh);
}

QCoro::Task<void> AdminLibrariesRepository::rename(QString name, QString newName)
{
    // Held for the whole coroutine, so the client survives the suspension even if another server
    // becomes active meanwhile.
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLibraryApi().renameVirtualFolder(name, newName, true);
    librariesChanged();
}

QCoro::Task<void> AdminLibrariesRepository::remove(QString name)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLibraryApi().removeVirtualFolder(name, true);
    librariesChanged();
}

QCoro::Task<void> AdminLibrariesRepository::create(QString name, std::optional<QString> kind, QStringList paths)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // The comparison is case-sensitive. A kind of "mixed" with no paths therefore calls
    // addVirtualFolder with both optionals unset, while "movies" with one path passes both on.
    if (kind && (kind->isEmpty() || *kind == QLatin1String("mixed")))
        kind.reset();
    std::optional<QStringList> folders;
    if (!paths.isEmpty())
        folders = paths;
    co_await server->adminLibraryApi().addVirtualFolder(name, kind, folders, true);
    librariesChanged();
}

QCoro::Task<LibraryEditorData> AdminLibrariesRepository::loadEditor(QString libraryId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    const QList<VirtualFolderInfo> libraries = co_await server->adminLibraryApi().getVirtualFolders();
    // Points into `libraries`, which must stay in scope and unmodified because the pointer is used
    // again after the later awaits.
    const VirtualFolderInfo *library = libraryWithId(libraries, libraryId);
    if (!library)
        throw DescribedError(QStringLiteral("Library not found"));
    LibraryEditorData data;
    data.library = *library;
    // A library without stored options starts from an empty JSON object, so the editor still gets
    // a document.
    data.options = LibraryOptionsDocument(library->libraryOptions.value_or(nlohmann::json::object()));
    AdminSystemApi &system = server->adminSystemApi();
    data.cultures = cultureOptions(co_await listOrNothing(system.getCultures()));
    data.countries = countryOptions(co_await listOrNothing(system.getCountries()));
    try {
        // An empty collection type counts as none, so the options are asked for without a kind
        // instead of with an empty one.
        const std::optional<QString> kind = library->collectionType && !library->collectionType->isEmpty()
                                                ? library->collectionType
                                                : std::nullopt;
        data.available = AvailableLibraryOptions::fromJson(co_await server->adminLibraryApi().getAvailableLibraryOptions(kind));
    } catch (...) {
        qCInfo(lcAdminData) << "the library's available options are unavailable:" << failureReason();
        data.available = AvailableLibraryOptions(); // the downloaders tab then offers nothing
    }
    co_return data;
}

QCoro::Task<void> AdminLibrariesRepository::saveOptions(QString libraryId, LibraryOptionsDocument options)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLibraryApi().updateLibraryOptions(libraryId, options.toJson());
    librariesChanged();
}

QCoro::Task<void> AdminLibrariesRepository::addPath(QString libraryName, QString path)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLibraryApi().addMediaPath(libraryName, path);
    librariesChanged();
}

QCoro::Task<void> AdminLibrariesRepository::removePath(QString libraryName, QString path)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLibraryApi().removeMediaPath(libraryName, path, true);
    librariesChanged();
}

// Unlike loadEditor, a missing library is an ordinary result here. A library that exists without
// options gives a document over an empty object, so the caller can tell the two cases apart.
QCoro::Task<std::optional<LibraryOptionsDocument>> AdminLibrariesRepository::currentOptions(QString libraryId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    const QList<VirtualFolderInfo> libraries = co_await server->adminLibraryApi().getVirtualFolders();
    const VirtualFolderInfo *library = libraryWithId(libraries, libraryId);
    if (!library)
        co_return std::nullopt;
    co_return LibraryOptionsDocument(library->libraryOptions.value_or(nlohmann::json::object()));
}

} // namespace tarvo
