#pragma once

// The companion plugin's list route on the loopback fake with its demo user
// signed in, the lists kept in a temporary folder, and the settings screens'
// services over them, counting pushes and home reloads.

#include "data/services/custom_external_lists_service.h"
#include "settings_fakes.h"

#include "fakes/fake_content_plugin.h"
#include "signed_in_server.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

namespace tarvo::test {

struct PluginListsWorld {
    SignedInFakeServer signedIn{FakeFlavour::jellyfin};
    QTemporaryDir cache;
    std::shared_ptr<CustomExternalListsService> lists;
    SettingsServices services{nullptr};
    std::shared_ptr<FakeSettingsSession> session = std::make_shared<FakeSettingsSession>();
    int &pushes = session->pushes;
    int &reloads = session->reloads;

    PluginListsWorld()
    {
        CustomExternalListsService::Collaborators c;
        c.activeClient = [this] { return signedIn.client; };
        c.cacheFolder = cache.path();
        lists = CustomExternalListsService::create(std::move(c));
        services.preferences = signedIn.preferences;
        session->lists = lists;
        services.session = session;
    }
    nlohmann::json &answer() { return signedIn.server.contentPlugin().customRows; }
    int &status() { return signedIn.server.contentPlugin().customRowsStatus; }
    QList<FakeRequest> asked() const { return signedIn.requests(QStringLiteral("/Velkora/CustomRows/Items$")); }
    static nlohmann::json entry(const char *imdb)
    {
        return {{"providerIds", {{"Imdb", imdb}}}, {"name", std::string("Title ") + imdb}};
    }
};

} // namespace tarvo::test
