#pragma once

// A setup gate over preferences of their own in a temporary folder, a fake
// clock, a companion plugin that answers as the test says and a Jellyfin
// client keyed by the factory as the test says (nothing is sent).

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "preference/user_preferences.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/screens/setup/setup_wizard_gate.h"
#include "util/device/platform_detection.h"

#include <typed_preference_store/preference_store.h>

#include <QHash>
#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

struct FakeSetupPlugin final : SetupPluginSettings {
    bool available = false;
    bool synced = false;
    bool absent = false;
    bool pluginAvailable() const override { return available; }
    bool pluginAbsent() const override { return absent; }
    bool syncInitialized(const QString &, const QString &) const override { return synced; }
};

inline std::shared_ptr<MediaServerClient> setupClient(const QString &baseUrl, const QString &userId)
{
    auto client = std::make_shared<JellyfinMediaServerClient>(
        baseUrl, DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                            QStringLiteral("0.1.0")});
    if (!userId.isNull())
        client->setUserId(userId);
    return client;
}

struct SetupRig {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeSetupPlugin> plugin = std::make_shared<FakeSetupPlugin>();
    bool withPlugin = false;
    bool online = true;
    bool phone = false;
    // The ids the client factory holds clients under.
    QHash<const MediaServerClient *, QString> held;
    std::shared_ptr<MediaServerClient> client = setupClient(QStringLiteral("http://127.0.0.1:8096"), QStringLiteral("u1"));
    std::shared_ptr<SetupWizardGate> gate;

    SetupRig()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        awaitTask(store->setString(QStringLiteral("pref_last_server_id"), QStringLiteral("srv")));
        awaitTask(store->setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u1")));
        preferences = std::make_shared<UserPreferences>(*store);
        held.insert(client.get(), QStringLiteral("srv"));
    }

    SetupWizardGate &makeGate()
    {
        SetupWizardGate::Collaborators c;
        c.preferences = preferences;
        c.clock = clock;
        c.serverIdOf = [this](const MediaServerClient &of) -> std::optional<QString> {
            const auto it = held.constFind(&of);
            return it == held.constEnd() ? std::nullopt : std::optional<QString>(*it);
        };
        c.online = [this] { return online; };
        if (withPlugin)
            c.plugin = plugin;
        c.allowBottomNavbar = [this] { return phone; };
        gate = std::make_shared<SetupWizardGate>(std::move(c));
        return *gate;
    }

    // Writes the preference under its own key, as a choice made elsewhere would.
    void storeText(const QString &key, const QString &value) { awaitTask(preferences->store().setString(key, value)); }
};

} // namespace tarvo::test
