/*
 * Starts the fake server, builds the client of the matching kind and gives it the demo user's id
 * and token, then opens the preferences on a file in a temporary folder. Tests use the client and
 * read the traffic back through requests() and count().
 */
#pragma once

// A loopback fake server of either kind with its demo user signed in, and
// preferences kept in a temporary folder: where the data-layer tests start.

#include "fakes/fake_media_server.h"
#include "preference/user_preferences.h"
#include "server_core/device_info.h"
#include "server_core/media_server_client.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include <typed_preference_store/preference_store.h>

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

// Members are destroyed in reverse order: preferences before the store they were built on, and the
// store before the folder with its file.
struct SignedInFakeServer {
    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;

    explicit SignedInFakeServer(FakeFlavour flavour) : SignedInFakeServer(FakeMediaServerOptions{flavour}) {}
    explicit SignedInFakeServer(const FakeMediaServerOptions &options)
        : server(options)
    {
        const FakeFlavour flavour = options.flavour;
        // Comes first because the client needs the base URL and the token of a running server; a
        // failed start ends the program.
        if (!server.start())
            qFatal("fake server did not start");
        const DeviceInfo device{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        if (flavour == FakeFlavour::emby)
            client = std::make_shared<EmbyMediaServerClient>(server.baseUrl(), device);
        else
            client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(), device);
        // The token is taken straight from the fake, so no login request is sent from here.
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
    }

    // The requests whose path matches the pattern (and the method, when one is given), in order.
    QList<FakeRequest> requests(const QString &pathPattern, const QByteArray &method = {}) const
    {
        const QRegularExpression re(pathPattern);
        QList<FakeRequest> out;
        for (const FakeRequest &r : const_cast<FakeMediaServer &>(server).http().requests()) {
            // The pattern matches anywhere in the path: "/Items" also finds "/Users/u1/Items/5",
            // so anchor it with ^ and $ for an exact path.
            if ((method.isEmpty() || r.method == method) && re.match(r.path).hasMatch())
                out.append(r);
        }
        return out;
    }
    int count(const QString &pathPattern, const QByteArray &method = {}) const
    {
        return int(requests(pathPattern, method).size());
    }
};

} // namespace tarvo::test
