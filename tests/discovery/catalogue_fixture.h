#pragma once

// What the discovery tests share: the loopback stand-ins of the public
// catalogues on one server, and preferences in a folder of the test's own.

#include "data/discovery/discovery_endpoints.h"
#include "preference/user_preferences.h"

#include "fakes/fake_book_catalogues.h"
#include "fakes/fake_http_server.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

struct CatalogueFixture {
    std::unique_ptr<FakeHttpServer> server;
    std::unique_ptr<FakeBookCatalogues> catalogues;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;

    // False when the server could not listen.
    bool start()
    {
        server = std::make_unique<FakeHttpServer>();
        if (!server->listen())
            return false;
        catalogues = std::make_unique<FakeBookCatalogues>(*server);
        dir = std::make_unique<QTemporaryDir>();
        store = std::make_unique<PreferenceStore>(dir->filePath(QStringLiteral("p.json")));
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
        return true;
    }
    void stop()
    {
        preferences.reset();
        store.reset();
        catalogues.reset();
        server.reset();
    }
    // Every service at the stand-ins' address.
    BookDiscoveryEndpoints endpoints() const
    {
        const QString o = server->origin();
        return {o, o, o, o, o};
    }
};

} // namespace tarvo::test
