#include "di/modules/playback_module.h"

#include "app/adapters/app_session_hooks.h"
#include "di/modules/module_helpers.h"
#include "di/pending_services.h"
#include "util/window/system_ui.h"

namespace tarvo {

void registerPlaybackModule(ServiceRegistry &r)
{
    r.registerSingleton(std::make_shared<PipService>());
    r.registerSingleton(std::make_shared<MediaKitPlayerBackend>());
    r.registerSingleton(std::make_shared<PlaybackArbiter>());
    r.registerSingleton(std::make_shared<PlaybackManager>());
    registerLazyDefault<OfflineStreamResolver>(r);
    registerLazyDefault<OfflinePlaybackTracker>(r);
    registerLazyDefault<SyncPlayManager>(r);
    registerLazyDefault<AudiobookBookmarksService>(r, true);
    registerLazyDefault<AudiobookNotesService>(r, true);
    registerLazyDefault<AudiobookResumeService>(r);
    r.registerLazySingleton<HeadlessSessionBootstrap>([&r] {
        HeadlessSessionBootstrap::Collaborators c;
        c.store = r.get<AuthenticationStore>().get();
        c.preferences = r.get<AuthenticationPreferences>().get();
        c.factory = r.get<MediaServerClientFactory>().get();
        c.servers = r.get<ServerRepository>().get();
        c.hooks = std::make_shared<AppSessionHooks>(r);
        return std::make_shared<HeadlessSessionBootstrap>(std::move(c));
    });
    registerLazyDefault<LastPlaybackSessionStore>(r);
    registerLazyDefault<MediaBrowseService>(r);
    registerLazyDefault<SleepTimerController>(r, true);
}

std::int64_t resumeStartPositionMs(std::int64_t positionMs, const QString &subtractSeconds)
{
    if (positionMs <= 0)
        return positionMs;
    bool ok = false;
    const qint64 seconds = subtractSeconds.trimmed().toLongLong(&ok);
    if (!ok || seconds < 1)
        return positionMs;
    const std::int64_t subtractMs = seconds * 1000;
    if (subtractMs >= positionMs)
        return 0;
    return positionMs - subtractMs;
}

} // namespace tarvo
