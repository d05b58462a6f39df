/*
 * Builds the collaborators of the music and audiobook players from the service registry. Requests
 * about an item go through an adapter that picks the client by the item's server id, and cast
 * commands go through another that first asks for the active target. The adapters' coroutines copy
 * the shared pointers they need before they first suspend, so a request under way doesn't depend
 * on the adapter living on. A third adapter supplies the folder for exports.
 */
#include "di/audio_player_wiring.h"

#include "auth/services/media_server_client_factory.h"
#include "data/downloads/storage_path_service.h"
#include "data/text/error_description.h"
#include "data/services/audiobook_marks.h"
#include "data/services/cast/cast_service.h"
#include "ui/components/cast/cast_services.h"
#include "di/player_screen_wiring.h"
#include "l10n/app_localizations.h"
#include "playback/services/music_queue_sources.h"
#include "playback/services/play_start_service.h"
#include "playback/services/sleep_timer_controller.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/playback/audio_player_screen_model.h"
#include "ui/components/player/player_services.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <server_core/api/items_api.h>
#include <server_core/media_server_client.h>

#include <QCoroFuture>

#include <nlohmann/json.hpp>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <async_support/co_return_copy.h>

namespace tarvo {

namespace {

// Each call on the item's own server, the active one for an item without one.
class MusicServers final : public AudioPlayerServer {
public:
    // The clients and items must not be null, as they are used unchecked. The images and storage
    // may be: artwork then passes through unchanged, and lyrics files are read with an empty
    // folder.
    MusicServers(std::shared_ptr<MediaServerClientFactory> clients, std::shared_ptr<PlayerItemServices> items,
                 std::shared_ptr<PlayerImages> images, std::shared_ptr<StoragePathService> storage)
        : m_clients(std::move(clients))
        , m_items(std::move(items))
        , m_images(std::move(images))
        , m_storage(std::move(storage))
    {
    }

    QCoro::Task<LyricsData> lyrics(AggregatedItem item, std::optional<QString> localLyricsPath) override
    {
        // Chosen before the local file is read, so the fallback request goes to the server that
        // was right when the lyrics were asked for, even if the active server changes during the
        // read.
        const std::shared_ptr<MediaServerClient> client = clientFor(item);
        if (localLyricsPath) {
            const QString folder = m_storage ? m_storage->imageFolder().value_or(QString()) : QString();
            // The worker thread gets its own copies of the path and folder, and so never touches
            // this object or the coroutine's parameters.
            const QString path = *localLyricsPath;
            // Named: g++ 12 destroys a lambda made inside a co_await
            // expression twice, and these texts' references with it.
            QFuture<std::optional<LyricsData>> reading
                = QtConcurrent::run([path, folder] { return music::readLyricsFile(path, folder); });
            const std::optional<LyricsData> local = co_await reading;
            // An empty result from the local file is no error: the lyrics are then fetched from
            // the server, just as for an item without a local path.
            if (local)
                co_return copyOf(*local);
        }
        const LyricsData lyrics = co_await music::fetchLyrics(client, item.id());
        co_return lyrics;
    }
    QCoro::Task<QList<QueueEntry>> instantMix(AggregatedItem seed, int limit) override
    {
        const std::shared_ptr<MediaServerClient> client = clientFor(seed);
        const QList<QueueEntry> mix = co_await music::fetchInstantMix(client, seed.id(), seed.serverId(), limit);
        co_return mix;
    }
    QCoro::Task<void> createPlaylist(AggregatedItem forItem, QStringList ids, QString name) override
    {
        const std::shared_ptr<MediaServerClient> client = clientFor(forItem);
        co_await music::createPlaylist(client, ids, name);
    }
    QCoro::Task<void> setFavorite(AggregatedItem item, bool favorite) override
    {
        // Favourites go through the player's item services instead of a client, so the item is
        // first turned into a queue entry. The local copy keeps those services alive until the
        // call ends.
        const std::shared_ptr<PlayerItemServices> items = m_items;
        co_await items->setFavorite(queueEntryOf(item), favorite);
    }
    QString artworkSource(const AggregatedItem &item) const override
    {
        const std::shared_ptr<MediaServerClient> client = clientFor(item);
        // An item without a client, or without an artwork address, gives an empty string, so
        // callers have one "no artwork" value to check.
        if (!client)
            return {};
        return music::artworkUrl(*client, item).value_or(QString());
    }
    QString imageSource(const QString &artwork) const override
    {
        return m_images ? m_images->source(artwork) : artwork;
    }
    QCoro::Task<AggregatedItem> fullItem(AggregatedItem item) override
    {
        const std::shared_ptr<MediaServerClient> client = clientFor(item);
        // Unlike artworkSource(), there is no sensible empty answer here, so the failure reaches
        // whoever awaits the task as an exception.
        if (!client)
            throw std::runtime_error("the item's server has no client");
        nlohmann::json raw = co_await client->itemsApi().getItem(item.id());
        co_return item.withRawData(std::move(raw));
    }

private:
    std::shared_ptr<MediaServerClient> clientFor(const AggregatedItem &item) const
    {
        // Looked up at every call, so an item without a server id follows the active server as it
        // changes.
        return m_clients->clientForServerOrActive(item.serverId());
    }

    std::shared_ptr<MediaServerClientFactory> m_clients;
    std::shared_ptr<PlayerItemServices> m_items;
    std::shared_ptr<PlayerImages> m_images;
    std::shared_ptr<StoragePathService> m_storage;
};

// Casting through the cast service: the active target's state, its
// transport and volume, and the picker for a new target.
class ServiceCast final : public AudioCastService {
public:
    // The cast service is taken from the picker, so m_picker must stay declared before m_cast:
    // members are initialised in declaration order, not in the order written here.
    explicit ServiceCast(std::shared_ptr<CastServices> picker) : m_picker(std::move(picker)), m_cast(m_picker->service())
    {
        // The player hears a single changed() for kind, state, position and volume, and reads back
        // whichever values it shows. The list works only while the four signals have the same
        // type. With this object as the receiver, the connections end when it is destroyed.
        for (auto signal : {&CastService::activeKindChanged, &CastService::playbackStateChanged,
                            &CastService::positionTicksChanged, &CastService::volumeChanged})
            connect(m_cast.get(), signal, this, &AudioCastService::changed);
    }
    AudioCastKind::Kind activeKind() const override
    {
        const std::optional<CastTargetKind> kind = m_cast->activeKind();
        if (!kind)
            return AudioCastKind::None;
        // There is no default case; a value outside the four listed kinds falls through to None
        // below.
        switch (*kind) {
        case CastTargetKind::jellyfinSession:
            return AudioCastKind::ServerSession;
        case CastTargetKind::googleCast:
            return AudioCastKind::GoogleCast;
        case CastTargetKind::airPlay:
            return AudioCastKind::AirPlay;
        case CastTargetKind::dlna:
            return AudioCastKind::Dlna;
        }
        return AudioCastKind::None;
    }
    QString remoteState() const override { return m_cast->playbackState().value_or(QString()); }
    qint64 remotePositionTicks() const override { return m_cast->positionTicks(); }
    std::optional<double> remoteVolume() const override { return m_cast->volume(); }
    void setShownVolume(std::optional<double> volume) override { m_cast->setKnownVolume(volume); }
    QCoro::Task<std::optional<double>> readVolume() override
    {
        const std::shared_ptr<CastService> cast = m_cast;
        // The kind is read once and passed along, so the volume asked for belongs to the target
        // that was active at the start, even if the user changes targets during the wait. No
        // target gives nullopt, which is distinct from a volume of 0.
        const std::optional<CastTargetKind> kind = cast->activeKind();
        if (!kind)
            co_return std::nullopt;
        co_return co_await cast->getVolume(*kind);
    }
    QCoro::Task<void> writeVolume(double volume) override
    {
        const std::shared_ptr<CastService> cast = m_cast;
        if (const std::optional<CastTargetKind> kind = cast->activeKind())
            co_await cast->setVolume(*kind, volume);
    }
    QCoro::Task<void> run(Action action, qint64 localPositionTicks) override
    {
        const std::shared_ptr<CastService> cast = m_cast;
        const std::optional<CastTargetKind> kind = cast->activeKind();
        // Without an active target every action ends here quietly; the caller gets a finished task
        // and no error.
        if (!kind)
            co_return;
        switch (action) {
        case Action::play:
            co_await cast->play(*kind);
            break;
        case Action::pause:
            co_await cast->pause(*kind);
            break;
        // The one action that uses localPositionTicks: the target is moved to the local player's
        // position, not the other way round.
        case Action::syncPosition:
            co_await cast->seek(*kind, localPositionTicks);
            break;
        case Action::stop:
            co_await cast->stop(*kind);
            break;
        }
    }
    QCoro::Task<void> pickAndPlay(PlayRequest request) override
    {
        const std::shared_ptr<CastServices> picker = m_picker;
        CastPlayArguments arguments{request.item, request.positionTicks, request.audioStreamIndex,
                                    request.subtitleStreamIndex, {}, {}};
        // An empty queue leaves queueItems unset. Otherwise the ids keep their order, and only the
        // requested item carries its full data. With ids a, b, c and item b, the list is a bare a,
        // the full b and a bare c. The bare ones hold an id, the requested item's server id and an
        // empty JSON object, so the whole queue is taken to be on one server.
        if (!request.queueIds.isEmpty()) {
            QList<AggregatedItem> queue;
            for (const QString &id : request.queueIds)
                queue.append(id == request.item.id() ? request.item
                                                     : AggregatedItem(id, request.item.serverId(), nlohmann::json::object()));
            arguments.queueItems = queue;
        }
        // The picker may stay open longer than this object lives; the QPointer turns null when it
        // is destroyed, where a raw pointer would dangle.
        co_await picker->showPlayTo(std::move(arguments), QPointer<QObject>(this));
    }

private:
    std::shared_ptr<CastServices> m_picker;
    std::shared_ptr<CastService> m_cast;
};

// The offline root the downloads use, for the audiobook's CSV exports.
class OfflineExportFolder final : public AudiobookExportFolder {
public:
    explicit OfflineExportFolder(std::shared_ptr<StoragePathService> storage) : m_storage(std::move(storage)) {}
    QCoro::Task<QString> offlineRoot() override
    {
        const std::shared_ptr<StoragePathService> storage = m_storage;
        co_return co_await storage->getOfflineRoot();
    }

private:
    std::shared_ptr<StoragePathService> m_storage;
};

} // namespace

// The router, snack bar queue and artwork pipeline are borrowed, not owned, and the returned
// services keep pointers to the first two, which must therefore outlive them. Both players are
// wired in one go, so a missing audiobook service fails the call even if only music would be
// played. The name passed to each lookup tells the two apart in the error.
std::unique_ptr<AudioPlayerServices> audioPlayerServices(ServiceRegistry &registry, AppRouter &router,
                                                         SnackBarQueue *snackBars, ArtworkPipeline *artwork)
{
    auto services = std::make_unique<AudioPlayerServices>(nullptr);
    const char *const screen = "The music player";
    AudioPlayerCollaborators &c = services->collaborators;
    c.manager = registry.required<PlaybackManager>(screen);
    c.preferences = registry.required<UserPreferences>(screen);
    c.clock = Clock::system();
    c.server = std::make_shared<MusicServers>(registry.required<MediaServerClientFactory>(screen),
                                              playerItemServices(registry, screen), playerImages(artwork),
                                              registry.maybeGet<StoragePathService>());
    c.cast = std::make_shared<ServiceCast>(registry.required<CastServices>(screen));
    c.layout = playerLayout();
    const char *const book = "The audiobook player";
    AudiobookPlayerCollaborators &a = services->audiobook;
    a.bookmarks = registry.required<AudiobookBookmarksService>(book);
    a.notes = registry.required<AudiobookNotesService>(book);
    a.resume = registry.required<AudiobookResumeService>(book);
    a.sleepTimer = registry.required<SleepTimerController>(book);
    a.exports = std::make_shared<OfflineExportFolder>(registry.required<StoragePathService>(book));
    services->router = &router;
    services->snackBars = snackBars;
    return services;
}

} // namespace tarvo
