#pragma once

// The request service's settings pages over the loopback fake server: the
// companion plugin answering with its request-service support (or without),
// a real sync service, the signed-in user's request-service settings and the
// settings' collaborators, and, when asked, a request-service repository on a
// loopback proxy of its own.

#include "data/repositories/seerr_repository.h"
#include "data/services/plugin_sync_service.h"
#include "preference/seerr_preferences.h"
#include "settings_fakes.h"
#include "signed_in_server.h"

#include <server_emby/emby_media_server_client.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_seerr_service.h"

#include <memory>

namespace tarvo::test {

struct SeerrSettingsWorld {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<SeerrPreferences> seerr;
    std::shared_ptr<PluginSyncService> plugin;
    std::shared_ptr<FakeSettingsSession> session = std::make_shared<FakeSettingsSession>();
    SettingsServices services{nullptr};
    // The request service's proxy and its repository, when made.
    std::unique_ptr<FakeSeerrService> service;
    std::shared_ptr<SeerrRepository> repository;

    explicit SeerrSettingsWorld(bool pluginSeerr = true, bool on = true)
    {
        fake.server.contentPlugin().ping = {{"installed", true}, {"settingsSyncEnabled", true}, {"seerrEnabled", pluginSeerr}};
        const QString user = fake.server.demoUserId();
        seerr = std::make_shared<SeerrPreferences>(*fake.store, [user] { return user; });
        PluginSyncService::Collaborators c;
        c.preferences = fake.preferences;
        c.clock = clock;
        c.currentClient = [this] { return fake.client; };
        c.seerrPreferences = [this] { return seerr; };
        plugin = std::make_shared<PluginSyncService>(std::move(c));
        awaitTask(plugin->refreshAvailability(fake.client));
        // The availability check may switch the user's flag; the test decides.
        awaitTask(seerr->setEnabled(on));
        session->client = fake.client;
        session->seerrPrefs = seerr;
        services.preferences = fake.preferences;
        services.plugin = plugin;
        services.session = session;
        services.clock = clock;
    }
    ~SeerrSettingsWorld() { plugin->dispose(); }

    // The repository on a proxy of its own, reached as from a server of that kind.
    void withProxy(bool emby = false)
    {
        service = std::make_unique<FakeSeerrService>();
        const QString user = fake.server.demoUserId();
        const DeviceInfo device{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        std::shared_ptr<MediaServerClient> host;
        if (emby)
            host = std::make_shared<EmbyMediaServerClient>(service->baseUrl(), device);
        else
            host = std::make_shared<JellyfinMediaServerClient>(service->baseUrl(), device);
        host->setAccessToken(service->token);
        host->setUserId(user);
        repository = std::make_shared<SeerrRepository>(*fake.store, [user] { return std::optional<QString>(user); }, host,
                                                       SeerrProxyClientFactory{}, clock);
        session->seerrRepo = repository;
    }
};

} // namespace tarvo::test
