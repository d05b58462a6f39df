#pragma once

// Shared pieces of the detail tests: records, and a rig of a loopback fake
// server with the demo user signed in and the collaborators a detail page's
// view model is made with.

#include "data/models/aggregated_item.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/services/blocked_content_gate.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "preference/user_preferences.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "server_core/device_info.h"
#include "server_core/media_server_client.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <memory>

namespace tarvo::test {

inline AggregatedItem detailItem(nlohmann::json raw, const QString &id = QStringLiteral("1"))
{
    return AggregatedItem(id, QStringLiteral("s"), std::move(raw));
}

template <class List>
QStringList idsOf(const List &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.id();
    return out;
}

struct DetailRig {
    FakeMediaServer server;
    QTemporaryDir dir;
    std::shared_ptr<MediaServerClient> client;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    UserDataSync userData;
    std::shared_ptr<ItemMutationRepository> mutations;
    std::shared_ptr<BlockedContentGate> gate;

    explicit DetailRig(FakeFlavour flavour = FakeFlavour::jellyfin)
        : server(FakeMediaServerOptions{flavour})
    {
        if (!server.start())
            qFatal("fake server did not start");
        const DeviceInfo device{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        if (flavour == FakeFlavour::emby)
            client = std::make_shared<EmbyMediaServerClient>(server.baseUrl(), device);
        else
            client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(), device);
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
        mutations = std::make_shared<ItemMutationRepository>(client, userData, preferences.get());
    }

    void withGate()
    {
        gate = BlockedContentGate::create({client, preferences, {}, BlockedContentGate::kLookupTimeout});
    }

    ItemDetailCollaborators collaborators()
    {
        ItemDetailCollaborators c;
        c.client = client;
        c.mutations = mutations;
        c.userData = &userData;
        c.preferences = preferences;
        c.gate = gate;
        return c;
    }

    std::unique_ptr<ItemDetailViewModel> page(const QString &itemId, std::optional<QString> seasonContext = std::nullopt)
    {
        return std::make_unique<ItemDetailViewModel>(collaborators(),
                                                     ItemDetailRoute{itemId, std::nullopt, seasonContext, std::nullopt});
    }

    // The first id of a type in the demo library.
    QString first(const QString &type) const { return server.itemIds(type).value(0); }

    // The paths asked so far, each as the first matching label ("-" when none).
    QStringList asked(const QList<std::pair<QString, QString>> &labels) const
    {
        QStringList out;
        for (const FakeRequest &r : const_cast<FakeMediaServer &>(server).http().requests()) {
            for (const auto &[label, pattern] : labels) {
                if (QRegularExpression(pattern).match(r.path).hasMatch()) {
                    out << label;
                    break;
                }
            }
        }
        return out;
    }
    int count(const QString &pattern, const QByteArray &method = {}) const
    {
        int n = 0;
        const QRegularExpression re(pattern);
        for (const FakeRequest &r : const_cast<FakeMediaServer &>(server).http().requests())
            n += (method.isEmpty() || r.method == method) && re.match(r.path).hasMatch() ? 1 : 0;
        return n;
    }
};

} // namespace tarvo::test
