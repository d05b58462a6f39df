/*
 * Wires a ServerDownloadService to a running fake server and real database and preference files,
 * so a test exercises the whole path of a download without leaving the machine. A test calls put
 * to register an item and write its media file, asks the service to fetch it, then reads the
 * outcome through row, progress, settled or errors. Network kind and free space come from two
 * small fakes that the test may change between steps. Construction order matters, since later
 * objects are built from earlier ones, and the destructor takes the asynchronous parts down in a
 * fixed order before the temporary folder goes.
 */
#pragma once

// A download service of a signed-in loopback fake server, on temporary
// folders: the offline database, the offline root under "data/Downloads",
// the fake's media files under "media" and preferences of its own.

#include "data/database/offline_database.h"
#include "data/downloads/background_download_coordinator.h"
#include "data/downloads/download_notification_service.h"
#include "data/downloads/server_download_service.h"
#include "data/downloads/storage_path_service.h"
#include "data/repositories/offline_repository.h"
#include "data/services/connectivity_service.h"
#include "fakes/fake_media_server.h"
#include "preference/user_preferences.h"
#include "server_core/device_info.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "await_task.h"

#include <async_support/clock.h>
#include <typed_preference_store/preference_store.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <memory>

namespace tarvo::test {

class FixedNetwork final : public NetworkMonitor {
public:
    // The service holds the same object through a shared pointer, so assigning a new list here
    // changes what its next call to current() returns.
    QList<ConnectionKind> kinds{ConnectionKind::ethernet};
    QList<ConnectionKind> current() override { return kinds; }
};

class FixedDevice final : public DownloadDevice {
public:
    // Empty by default, which reports the free space as unknown; a test sets a number to simulate
    // a nearly full disk. The path argument is ignored, so every folder reports the same figure.
    std::optional<qint64> free;
    std::optional<qint64> freeBytes(const QString &) const override { return free; }
};

// Bytes that pass the signature test of their extension.
inline QByteArray mediaBytes(const QString &extension, int size = 256 * 1024)
{
    QByteArray out;
    if (extension == u"mkv")
        out = QByteArray::fromHex("1A45DFA3");
    else if (extension == u"mp4")
        out = QByteArray::fromHex("00000020") + "ftypisom";
    else if (extension == u"epub")
        out = QByteArray::fromHex("504B0304");
    // Each filler byte depends on its position: after a four-byte signature the first is 4 * 7 %
    // 251 = 28. A misplaced or repeated block therefore usually shows up when contents are
    // compared. An extension without a signature gets filler from the first byte, and a size below
    // the signature's length still returns the whole signature.
    while (out.size() < size)
        out.append(char(out.size() * 7 % 251));
    return out;
}

// The credentials of the rig's client for a task restored from its record.
class ClientTaskAuthority final : public BackgroundTaskAuthority {
public:
    explicit ClientTaskAuthority(std::shared_ptr<MediaServerClient> client) : m_client(std::move(client)) {}
    // Worked out from the client at the time of the call, so nothing secret has to be kept in this
    // object.
    std::optional<BackgroundTaskCredentials> credentialsFor(const QString &url) const override
    {
        return ServerDownloadService::credentialsFor(*m_client, url);
    }

private:
    std::shared_ptr<MediaServerClient> m_client;
};

struct DownloadRig {
    // Declared before the server because the server's initializer calls mediaFolder(), which reads
    // this member. It is also destroyed last, after everything that has files open in it.
    QTemporaryDir dir;
    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<OfflineDatabase> database;
    std::shared_ptr<OfflineRepository> repository;
    std::shared_ptr<StoragePathService> storage;
    std::shared_ptr<DownloadNotificationService> notifications;
    std::shared_ptr<FixedNetwork> network = std::make_shared<FixedNetwork>();
    std::shared_ptr<FixedDevice> device = std::make_shared<FixedDevice>();
    std::shared_ptr<BackgroundDownloadCoordinator> coordinator;
    std::shared_ptr<ServerDownloadService> service;
    // Destroyed before the service member, as it is declared after it. The destructor body resets
    // the service first, so its failure signal does not reach a dead list.
    QStringList errors;

    // tls: served over https with that certificate, which the client pins.
    // background: transfers go through the background downloader, whose
    // records live in "documents/download_tasks.db".
    explicit DownloadRig(FakeFlavour flavour = FakeFlavour::jellyfin, DownloadEngineTiming timing = {},
                         const SelfSignedCertificate *tls = nullptr, bool background = false)
        : server(FakeMediaServerOptions{flavour, false, mediaFolder()})
    {
        // put opens files in this folder, and QFile does not create missing directories.
        QDir().mkpath(mediaFolder());
        if (!(tls ? server.startTls(*tls) : server.start()))
            qFatal("fake server did not start");
        const DeviceInfo deviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                    QStringLiteral("0.1.0")};
        const QByteArray pin = tls ? tls->sha256Hex() : QByteArray();
        if (flavour == FakeFlavour::emby)
            client = std::make_shared<EmbyMediaServerClient>(server.baseUrl(), deviceInfo, pin);
        else
            client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(), deviceInfo, pin);
        // The token is taken straight from the server object, so the client is signed in without a
        // login request.
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
        database = std::make_shared<OfflineDatabase>(dir.filePath(QStringLiteral("documents")));
        repository = std::make_shared<OfflineRepository>(database, Clock::system());
        storage = std::make_shared<StoragePathService>(preferences, dir.filePath(QStringLiteral("data")));
        notifications = std::make_shared<DownloadNotificationService>(nullptr, Clock::system());
        ServerDownloadService::Collaborators c;
        c.client = client;
        c.serverId = server.serverId();
        c.repository = repository;
        c.storage = storage;
        c.preferences = preferences;
        c.notifications = notifications;
        c.clock = Clock::system();
        c.device = device;
        c.network = network;
        c.engineTiming = timing;
        // Without background the coordinator stays null, and the destructor then has no downloader
        // to close. makeCoordinator reads client, preferences and storage, so it can run only
        // after they are set.
        if (background) {
            coordinator = makeCoordinator();
            c.coordinator = coordinator;
        }
        service = std::make_shared<ServerDownloadService>(std::move(c));
        QObject::connect(service.get(), &DownloadService::downloadFailed, service.get(),
                         [this](const QString &line) { errors << line; });
    }

    // The service goes first because it uses both the coordinator and the database. The downloader
    // is then closed, and the database last. Each close is awaited, so the files are released
    // while the temporary folder still exists.
    ~DownloadRig()
    {
        service.reset();
        if (coordinator)
            awaitTask(coordinator->downloader().close());
        awaitTask(database->close());
    }

    QString tasksDatabase() const { return dir.filePath(QStringLiteral("documents/download_tasks.db")); }

    // Each call builds a new downloader over the same records file, which lets a test stand in for
    // a restarted program. The destructor closes only the one stored in coordinator; a caller that
    // makes another has to close it.
    std::shared_ptr<BackgroundDownloadCoordinator> makeCoordinator(std::chrono::milliseconds retryDelay = std::chrono::milliseconds(50))
    {
        BackgroundDownloader::Options options;
        options.databasePath = tasksDatabase();
        options.clock = Clock::system();
        options.retryDelay = retryDelay;
        // 64 KiB is a quarter of the default 256 KiB media file, so even a default download passes
        // several checkpoints.
        options.checkpointBytes = 64 * 1024;
        options.authority = std::make_shared<ClientTaskAuthority>(client);
        return std::make_shared<BackgroundDownloadCoordinator>(std::make_shared<BackgroundDownloader>(options),
                                                               preferences, storage);
    }

    QString mediaFolder() const { return dir.filePath(QStringLiteral("media")); }
    // Has to match the "data" folder given to StoragePathService in the constructor.
    QString root() const { return dir.filePath(QStringLiteral("data/Downloads")); }

    // An item of the fake with a file of that many bytes behind its download routes.
    AggregatedItem put(nlohmann::json item, const QString &extension = QStringLiteral("mkv"),
                       const QByteArray &content = {})
    {
        // The item must carry a string "Id"; without one, get throws a type error.
        const QString id = QString::fromStdString(item["Id"].get<std::string>());
        const QByteArray bytes = content.isEmpty() ? mediaBytes(extension) : content;
        // For id "ep" and the default content this adds one source "ms-ep" with container "mkv"
        // and size 262144. An item that brings its own sources keeps them, and the caller then
        // answers for the size they state.
        if (!item.contains("MediaSources"))
            item["MediaSources"] = nlohmann::json::array(
                {{{"Id", "ms-" + id.toStdString()}, {"Container", extension.toStdString()}, {"Size", bytes.size()}}});
        server.putItems(nlohmann::json::array({item}));
        QFile file(mediaFolder() + QLatin1Char('/') + id + QLatin1Char('.') + extension);
        // A short write counts as a failure too, since a truncated file would make later size
        // checks misleading.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a media file");
        return AggregatedItem(id, server.serverId(), item);
    }

    std::optional<DownloadedItem> row(const QString &id) { return awaitTask(repository->getItem(id)); }
    // An id that is not listed yields a default DownloadProgress, so this alone cannot tell an
    // unknown download from a fresh one; settled can.
    DownloadProgress progress(const QString &id) const { return service->activeDownloads().value(id); }
    bool settled(const QString &id) const
    {
        // One snapshot serves both questions, so the entry cannot vanish between them. An id that
        // was never listed is not settled.
        const auto all = service->activeDownloads();
        return all.contains(id) && !all.value(id).active();
    }
};

} // namespace tarvo::test
