#pragma once

// The plugin and repository pages over the loopback fake server, signed in
// as the demo administrator: the shared data, the plugins repository (whose
// browser records what it is handed) and the snack bars.

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_plugins_repository.h"
#include "ui/components/admin/admin_services.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/admin/plugins/admin_plugins_screen_model.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {

// The plugin pages over the loopback fake, signed in as the demo administrator.
struct PluginsRig {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    FakeAdminServer admin{fake.server};
    std::shared_ptr<MediaServerClient> client = fake.client;
    std::shared_ptr<AdminDataHub> hub =
        std::make_shared<AdminDataHub>(AdminDataHub::Collaborators{[this] { return client; }, nullptr});
    QStringList opened;
    bool browserTakes = true;
    std::shared_ptr<AdminPluginsRepository> plugins = std::make_shared<AdminPluginsRepository>(
        AdminPluginsRepository::Collaborators{[this] { return client; }, [this] { return hub; }, [this](QString address) {
                                                  return recordOpen(std::move(address));
                                              }});
    SnackBarQueue snackBars{std::make_shared<FakeClock>(), nullptr};

    QCoro::Task<bool> recordOpen(QString address)
    {
        opened << address;
        co_return browserTakes;
    }
    AdminCollaborators parts()
    {
        AdminCollaborators c;
        c.hub = [this] { return hub; };
        c.plugins = plugins;
        c.administrationSupported = [] { return true; };
        return c;
    }
    nlohmann::json *plugin(const QString &id)
    {
        for (nlohmann::json &p : admin.plugins())
            if (QString::fromStdString(p.value("Id", "")) == id)
                return &p;
        return nullptr;
    }
    int rowOf(const RecordListModel<AdminInstalledPluginRow> &rows, const QString &id) const
    {
        for (int i = 0; i < rows.count(); ++i)
            if (rows.at(i).pluginId == id)
                return i;
        return -1;
    }
};

} // namespace tarvo::test
