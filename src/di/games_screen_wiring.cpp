/*
 * Builds the services the games screens work with, and holds the take-over that lasts while a game
 * is played. What belongs to the signed-in server is looked up when a callback runs, while
 * device-wide parts such as the gate, the arbiter and the focus system are fetched once, during
 * the build. A game player asks for a take-over object, which claims the screen, the gamepads and
 * the audio when made and gives them back when destroyed. Several callbacks keep a bare pointer to
 * the registry, so it has to outlive the services.
 */
#include "di/games_screen_wiring.h"

#include "data/artwork/artwork_pipeline.h"
#include "data/games/game_cores.h"
#include "data/games/core_download_service.h"
#include "data/games/game_storage.h"
#include "playback/games/core_option_probe.h"
#include "playback/games/game_host_channel.h"
#include "playback/games/native_game_session.h"
#include "data/games/games_source.h"
#include "data/games/retro_artwork_gate.h"
#include "data/games/retro_artwork_sources.h"
#include "data/games/retro_artwork_transport.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/games/games_screen_services.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <server_core/api/games_api.h>
#include <server_core/media_server_client.h>

#include "auth/repositories/server_repository.h"
#include "platform/screensaver_controller.h"
#include "util/focus/focus_system.h"
#include "util/focus/gamepad/gamepad_types.h"
#include "util/focus/gamepad/gamepad_navigation_scope.h"
#include "util/device/platform_detection.h"
#include "util/window/playback_system_ui.h"

#include <async_support/detached_task.h>
#include <playback_core/playback_arbiter.h>
#include <server_core/certificate_pin.h>

#include <QLoggingCategory>
#include <QPointer>
#include <QSslCertificate>

#include <algorithm>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcGameTakeover, "tarvotv.games")

// The game's claim on the audio: every other player stops; another player
// taking it pauses the game, going to the background does not.
class GameAudio final : public AudioOwnable {
public:
    explicit GameAudio(std::function<void()> pause) : m_pause(std::move(pause)) {}
    AudioProducer audioProducerId() const override { return AudioProducer::game; }
    // Nothing is awaited, so the task is finished as soon as the pause callback returns. An empty
    // callback is skipped and the revocation still completes.
    QCoro::Task<void> onAudioRevoked(RevokeReason reason) override
    {
        if (reason != RevokeReason::background && m_pause)
            m_pause();
        co_return;
    }

private:
    std::function<void()> m_pause;
};

// Holds the device for one game from construction to destruction. The artwork gate, the
// screensaver and the system UI can also be given back early through the overrides; each of these
// clears its own state first, so the destructor does not release the same thing twice. The
// gamepads and the audio are held until destruction. Collaborators may be null, and each is tested
// before use.
class GameTakeover final : public GamePlayTakeover {
public:
    GameTakeover(std::shared_ptr<games::RetroArtworkActivityGate> gate, std::shared_ptr<ScreensaverController> screensaver,
                 GamepadSuppressor *suppressor, std::shared_ptr<PlaybackArbiter> arbiter, std::function<void()> pause,
                 const std::function<void()> &releaseImageMemory)
        : m_gate(std::move(gate)), m_screensaver(std::move(screensaver)), m_suppressor(suppressor),
          m_arbiter(std::move(arbiter))
    {
        // The gate hears of the game before the decoded images are dropped. Both steps depend on
        // the gate: with a null gate the images stay in memory.
        if (m_gate) {
            m_gate->setGameplayActive(true);
            if (releaseImageMemory)
                releaseImageMemory();
        }
        // Immersive, and landscape only but on TV.
        GamePlaybackSystemUi::enter(this, true, !PlatformDetection::isTV());
        detachTextInputForPlayback();
        if (m_screensaver)
            m_screensaver->setPlaybackActive(true);
        // This push is paired with the one pop in the destructor; an unmatched push would outlast
        // the game.
        if (m_suppressor)
            m_suppressor->push();
        // The owner is registered before the audio is acquired, so the arbiter already knows whom
        // to tell if another player takes over at once. A constructor cannot await, hence the
        // detached task.
        if (m_arbiter) {
            m_audio = std::make_shared<GameAudio>(std::move(pause));
            m_arbiter->registerOwner(m_audio);
            runDetached(m_arbiter->acquire(AudioProducer::game), lcGameTakeover, "taking the audio for a game");
        }
    }
    ~GameTakeover() override
    {
        // The system UI comes back before the screensaver may.
        restoreSystemUi();
        releaseArtwork();
        releaseScreensaver();
        // m_audio is set only when the constructor registered an owner, so there is nothing to
        // unregister without it.
        if (m_arbiter && m_audio)
            m_arbiter->unregisterOwner(m_audio);
        if (m_suppressor)
            m_suppressor->pop();
    }
    void restoreSystemUi() override
    {
        // The flag is cleared in the same step that tests it: a first call restores the system UI,
        // a second finds false and does nothing. `this` is the same key that was given on
        // entering.
        if (std::exchange(m_immersive, false))
            GamePlaybackSystemUi::restore(this, true);
    }
    void releaseScreensaver() override
    {
        // The member is emptied before the call, which makes a repeated release harmless, while
        // the local copy keeps the controller alive until the call returns.
        if (const std::shared_ptr<ScreensaverController> held = std::exchange(m_screensaver, nullptr))
            held->setPlaybackActive(false);
    }
    void releaseArtwork() override
    {
        if (const std::shared_ptr<games::RetroArtworkActivityGate> held = std::exchange(m_gate, nullptr))
            held->setGameplayActive(false);
    }

private:
    std::shared_ptr<games::RetroArtworkActivityGate> m_gate;
    std::shared_ptr<ScreensaverController> m_screensaver;
    // The suppressor belongs to the focus system and is not owned here, so the pointer clears
    // itself if that goes first, and the destructor then skips the pop.
    QPointer<GamepadSuppressor> m_suppressor;
    std::shared_ptr<PlaybackArbiter> m_arbiter;
    std::shared_ptr<GameAudio> m_audio;
    // True from the start, because the constructor enters the immersive mode unconditionally.
    bool m_immersive = true;
};

// A page's transport for the signed-in server, over the process's byte
// cache and gate, and its data source when asked for.
QCoro::Task<RetroArtworkParts> retroArtworkParts(ServiceRegistry *registry, std::shared_ptr<MediaServerClient> client,
                                                 bool withSource)
{
    // Without a client or a registered byte cache the caller gets empty parts, with neither
    // transport nor source, and has to cope with that. The client is held by value, so it stays
    // alive across the awaits below even if the session changes meanwhile.
    if (!client || !registry->isRegistered<games::RetroArtworkByteCache>())
        co_return RetroArtworkParts{};
    const std::shared_ptr<games::RetroArtworkByteCache> cache = co_await registry->getAsync<games::RetroArtworkByteCache>();
    const std::shared_ptr<games::RetroArtworkActivityGate> gate = registry->get<games::RetroArtworkActivityGate>();
    RetroArtworkParts parts;
    parts.transport = games::RetroArtworkTransport::forServer(gate, cache, *client);
    parts.serverIdentity = games::normalizeRetroArtworkServerIdentity(client->baseUrl());
    // The source is created last because it reads through the transport made above. A caller that
    // passes false skips this second await and gets a null source.
    if (withSource)
        parts.source = co_await registry->get<games::RetroArtworkDataSourceFactory>()->create(gate, client, parts.transport);
    co_return parts;
}

// A thumbnail fetched ahead into the artwork pipeline's disk cache, as the
// plain poster asks for it (the signed-in session's credentials), behind
// the images on screen.
QCoro::Task<void> fetchThumbnailAhead(QPointer<ArtworkPipeline> pipeline, QString address,
                                      std::shared_ptr<ArtworkCancel> cancel)
{
    // The pipeline may have been destroyed since the callback was made; the guarded pointer is
    // then null and the fetch ends quietly.
    if (!pipeline)
        co_return;
    ArtworkRequest request;
    request.source = std::move(address);
    request.withAuthorization = true;
    request.priority = ImageFetchPriority::Low;
    co_await pipeline->file(std::move(request), std::move(cancel));
}

} // namespace

std::unique_ptr<GamesScreenServices> gamesScreenServices(ServiceRegistry &registry, SnackBarQueue *snackBars,
                                                         std::function<void()> releaseImageMemory,
                                                         ArtworkPipeline *thumbnails)
{
    auto services = std::make_unique<GamesScreenServices>(nullptr);
    const char *const screen = "The games screens";
    services->preferences = registry.required<UserPreferences>(screen);
    services->clock = Clock::system();
    services->backend = registry.required<games::GameBackendDecision>(screen);
    services->gate = registry.required<games::RetroArtworkActivityGate>(screen);
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    // The client is read at each call, so a page opened after a change of server gets that
    // server's games, while a source handed out earlier keeps its own client. The result is null
    // when nobody is signed in.
    services->source = [activeClient]() -> std::shared_ptr<games::GamesSource> {
        const std::shared_ptr<MediaServerClient> client = activeClient.current();
        // The client's own games client, kept alive with it.
        return client ? std::make_shared<games::GamesSource>(std::shared_ptr<GamesApi>(client, &client->gamesApi())) : nullptr;
    };
    ServiceRegistry *const registryOfPages = &registry;
    services->artwork = [registryOfPages, activeClient](bool withSource) {
        return retroArtworkParts(registryOfPages, activeClient.current(), withSource);
    };
    // Without a pipeline fetchThumbnail is not set here, so it must be tested before it is called.
    if (thumbnails) {
        QPointer<ArtworkPipeline> pipeline(thumbnails);
        services->fetchThumbnail = [pipeline](QString address, std::shared_ptr<ArtworkCancel> cancel) {
            return fetchThumbnailAhead(pipeline, std::move(address), std::move(cancel));
        };
    }
    // Covers both a null queue and one destroyed later: the message is then dropped.
    QPointer<SnackBarQueue> snacks(snackBars);
    services->showMessage = [snacks](const QString &text) {
        if (snacks)
            snacks->show(text);
    };
    // The game players' take-over, the desktop's gamepads, and the
    // certificates the user confirmed for a server.
    const std::shared_ptr<games::RetroArtworkActivityGate> gate = services->gate;
    const std::shared_ptr<ScreensaverController> screensaver = registry.maybeGet<ScreensaverController>();
    const std::shared_ptr<PlaybackArbiter> arbiter = registry.maybeGet<PlaybackArbiter>();
    const std::shared_ptr<FocusSystem> focus = registry.maybeGet<FocusSystem>();
    // Without a focus system there is no suppressor, and the take-over leaves the gamepads alone.
    GamepadSuppressor *suppressor = focus ? &focus->gamepadSuppressor() : nullptr;
    // The closure may serve many games: each take-over receives its own pause callback by move,
    // while the image release callback stays in the closure for the next one. The returned object
    // must be kept as long as the game runs, since destroying it ends the take-over.
    services->takeOverForGame = [gate, screensaver, suppressor, arbiter,
                                 releaseImageMemory = std::move(releaseImageMemory)](std::function<void()> pause) {
        return std::unique_ptr<GamePlayTakeover>(std::make_unique<GameTakeover>(gate, screensaver, suppressor, arbiter,
                                                                                std::move(pause), releaseImageMemory));
    };
    if (focus)
        services->gamepads = &focus->gamepadSource();
    const SessionService<ServerRepository> serverList = registry.whenRegistered<ServerRepository>();
    // Bytes that do not parse as a DER certificate give a null certificate and are refused, as is
    // everything while no server repository is present. Otherwise one match is enough: with two
    // known servers, a certificate that fits only the second one's pin is accepted. An empty
    // server list accepts nothing.
    services->confirmedCertificate = [serverList](const QUrl &url, const QByteArray &der) {
        const std::shared_ptr<ServerRepository> servers = serverList.current();
        const QSslCertificate certificate(der, QSsl::Der);
        if (!servers || certificate.isNull())
            return false;
        const QList<Server> known = servers->servers();
        return std::any_of(known.cbegin(), known.cend(), [&](const Server &server) {
            return pinnedCertificateTrusted(url, server.address, server.pinnedCertificateSha256.toLatin1(),
                                            certificate);
        });
    };
    // A natively played game: a game host of its own over the signed-in
    // server's games client, this device's folders and installed cores.
    const std::shared_ptr<games::GameBackendDecision> backend = services->backend;
    const std::shared_ptr<games::GameStorage> storage = registry.maybeGet<games::GameStorage>();
    const std::shared_ptr<games::CoreOptionProbe> probe = registry.maybeGet<games::CoreOptionProbe>();
    ServiceRegistry *const registryOfCores = &registry;
    GamepadEventSource *const pads = services->gamepads;
    // The client is taken when the game is started, not when the services are built. Without one,
    // the session is still made, but its API and device id stay unset. Each call creates a host
    // process object of its own, so two sessions do not share one.
    services->nativeGame = [activeClient, backend, storage, probe, registryOfCores, pads](const games::NativeGameRequest &request) {
        const std::shared_ptr<MediaServerClient> client = activeClient.current();
        games::NativeGameSession::Collaborators c;
        if (client) {
            c.api = std::shared_ptr<GamesApi>(client, &client->gamesApi());
            c.deviceId = client->deviceInfo().deviceId;
        }
        c.backend = backend;
        if (storage)
            c.storage = *storage;
        games::GameHostProcess::Options host;
        // With a probe present, the game runs in the same host program that the probe uses; the
        // default is only the fallback.
        host.program = probe ? probe->hostProgram() : games::defaultGameHostProgram();
        c.host = std::make_shared<games::GameHostProcess>(host, Clock::system());
        c.clock = Clock::system();
        // With no download service registered the support files count as installed, so a missing
        // service does not hold up the game.
        c.supportFilesInstalled = [registryOfCores](const QString &coreId) {
            const auto cores = registryOfCores->maybeGet<games::CoreDownloadService>();
            return !cores || cores->supportFilesInstalled(coreId);
        };
        c.installSupportFiles = [registryOfCores](QString coreId, std::function<void(double)> progress) {
            return registryOfCores->get<games::CoreDownloadService>()->installSupportFiles(std::move(coreId),
                                                                                          std::move(progress));
        };
        // The pads are listed anew at each call, so one connected after the start shows up as
        // another pair of id and name. If the source gives no list, the answer is empty; without a
        // source the callback is left unset.
        if (pads) {
            c.gamepads = [pads] {
                QList<std::pair<QString, QString>> out;
                for (const GamepadDevice &pad : pads->connectedGamepads().value_or(QList<GamepadDevice>{}))
                    out.append({pad.id, pad.name});
                return out;
            };
        }
        return std::make_unique<games::NativeGameSession>(request, std::move(c));
    };
    return services;
}

} // namespace tarvo
