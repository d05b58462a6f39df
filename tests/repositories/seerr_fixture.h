#pragma once

// The request-service repository of the signed-in user "u1" over the loopback
// fake of the companion plugin's routes, on a fake clock, for the repository's
// and the client's tests.

#include "data/repositories/seerr_repository.h"

#include "fakes/await_task.h"
#include "server_core/authorization.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_seerr_service.h"
#include "repo_fixtures.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tarvo::test {

struct SeerrFixture {
    FakeSeerrService service;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<MediaServerClient> serverClient;
    std::optional<QString> currentUser = QStringLiteral("u1");
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::fromMSecsSinceEpoch(10'000'000));
    int clientsBuilt = 0;
    bool current = true;
    std::shared_ptr<SeerrRepository> repo;

    SeerrFixture()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
        store->initBlocking();
        serverClient = makeClient(ServerType::jellyfin, service.baseUrl());
        serverClient->setAccessToken(service.token);
        serverClient->setUserId(QStringLiteral("u1"));
        repo = std::make_shared<SeerrRepository>(
            *store, [this] { return currentUser; }, serverClient,
            [this](const VelkoraProxyConfig &config) {
                ++clientsBuilt;
                return makeSeerrProxyHttpClient(config);
            },
            clock);
        repo->setCurrentCheck([this] { return current; });
    }

    std::optional<bool> flag(const QString &name) const { return store->getBool(QStringLiteral("seerr_%1_u1").arg(name)); }
    std::optional<QString> text(const QString &name) const
    {
        return store->getString(QStringLiteral("seerr_%1_u1").arg(name));
    }
    int statusReads() const { return service.count(QStringLiteral("/Status$")); }
};

// Signed in to the request service, the link read once, and empty pages
// served for the discovery lists.
struct SignedInSeerr : SeerrFixture {
    SignedInSeerr()
    {
        service.authenticated = true;
        for (const char *page : {"GET search", "GET discover/tv", "GET discover/trending", "GET discover/movies"})
            service.answers[QString::fromLatin1(page)] = FakeSeerrService::discoverPage(nlohmann::json::array());
        awaitTask(repo->ensureInitialized());
    }

    // The whole client identity with the token, in the MediaBrowser scheme.
    QByteArray expectedHeader() const
    {
        return buildServerAuthorizationHeader(serverClient->deviceInfo(), QStringLiteral("MediaBrowser"), service.token)
            .toUtf8();
    }
    FakeRequest last() { return service.http().requests().last(); }
};

} // namespace tarvo::test
