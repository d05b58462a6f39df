/*
 * Lists server folders and checks paths by asking the active server through its environment
 * interface. Each request first resolves the client through the stored function, then awaits the
 * call; listings are turned from JSON objects into entries. The class stays private to this unit,
 * and callers reach it through the factory at the end. Nothing is caught here, so a missing client
 * or a failed request reaches whoever awaits the task.
 */
#include "data/admin/admin_filesystem.h"

#include <server_core/api/admin_environment_api.h>
#include <server_core/errors.h>
#include <server_core/json_readers.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

// A value that is no object gives a default entry, and a missing text becomes an empty string.
// Either sign marks a folder: a Type of exactly "Directory", or a true IsDirectory. So
// {"Name":"media","Type":"Directory"} gives folder true with an empty path.
FilesystemEntry entryOf(const nlohmann::json &object)
{
    FilesystemEntry entry;
    if (!object.is_object())
        return entry;
    entry.name = jsonread::text(object, "Name").value_or(QString());
    entry.path = jsonread::text(object, "Path").value_or(QString());
    const std::optional<QString> type = jsonread::text(object, "Type");
    entry.folder = (type && *type == QLatin1String("Directory")) || jsonread::isTrue(jsonread::find(object, "IsDirectory"));
    return entry;
}

QList<FilesystemEntry> entriesOf(const QList<nlohmann::json> &objects)
{
    QList<FilesystemEntry> out;
    out.reserve(objects.size());
    for (const nlohmann::json &object : objects)
        out.append(entryOf(object));
    return out;
}

class ServerFilesystemSource final : public AdminFilesystemSource {
public:
    explicit ServerFilesystemSource(std::function<std::shared_ptr<MediaServerClient>()> activeClient)
        : m_activeClient(std::move(activeClient))
    {
    }

    QCoro::Task<QList<FilesystemEntry>> drives() override
    {
        // The `this->` is needed because the new local already hides the method of the same name
        // in its own initialiser. Holding the pointer keeps the client alive while the request is
        // suspended.
        const std::shared_ptr<MediaServerClient> client = this->client();
        const QList<nlohmann::json> objects = co_await client->adminEnvironmentApi().getDrives();
        co_return entriesOf(objects);
    }
    QCoro::Task<QList<FilesystemEntry>> folders(QString path) override
    {
        const std::shared_ptr<MediaServerClient> client = this->client();
        const QList<nlohmann::json> objects = co_await client->adminEnvironmentApi().getDirectoryContents(path);
        co_return entriesOf(objects);
    }
    QCoro::Task<std::optional<QString>> parentPath(QString path) override
    {
        const std::shared_ptr<MediaServerClient> client = this->client();
        co_return co_await client->adminEnvironmentApi().getParentPath(path);
    }
    QCoro::Task<void> validate(QString path) override
    {
        const std::shared_ptr<MediaServerClient> client = this->client();
        co_await client->adminEnvironmentApi().validatePath(path);
    }

private:
    // An empty function and a null result both end in the StateError, so callers can use the
    // result unchecked.
    std::shared_ptr<MediaServerClient> client() const
    {
        std::shared_ptr<MediaServerClient> client = m_activeClient ? m_activeClient() : nullptr;
        if (!client)
            throw StateError("No active server clients");
        return client;
    }

    std::function<std::shared_ptr<MediaServerClient>()> m_activeClient;
};

} // namespace

std::shared_ptr<AdminFilesystemSource>
serverFilesystemSource(std::function<std::shared_ptr<MediaServerClient>()> activeClient)
{
    return std::make_shared<ServerFilesystemSource>(std::move(activeClient));
}

} // namespace tarvo
