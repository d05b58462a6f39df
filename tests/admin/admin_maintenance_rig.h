/*
 * Puts the real data hub and maintenance repository on top of a fake admin server, and parts()
 * bundles them for a page under test. Members are built in the order declared, and later ones use
 * earlier ones, so that order must hold. The lambdas read the client and hub at each call and
 * capture this, so a replaced client takes effect at once, but the rig must not be copied or
 * moved.
 */
#pragma once

// The scheduled task, API key, backup and log pages over the loopback fake
// server, signed in as the demo administrator, on a fake clock, with a
// clipboard that keeps what it was given.

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_maintenance_repository.h"
#include "ui/components/admin/admin_clipboard.h"
#include "ui/components/admin/admin_services.h"
#include "ui/components/chrome/app_notices.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {

class KeptClipboard final : public AdminClipboard {
public:
    void setText(const QString &text) override { texts << text; }
    QStringList texts;
};

struct MaintenanceRig {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    FakeAdminServer admin{fake.server};
    std::shared_ptr<MediaServerClient> client = fake.client;
    std::shared_ptr<AdminDataHub> hub =
        std::make_shared<AdminDataHub>(AdminDataHub::Collaborators{[this] { return client; }, nullptr});
    std::shared_ptr<AdminMaintenanceRepository> maintenance = std::make_shared<AdminMaintenanceRepository>(
        AdminMaintenanceRepository::Collaborators{[this] { return client; }, [this] { return hub; }});
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    std::shared_ptr<KeptClipboard> clipboard = std::make_shared<KeptClipboard>();
    // Runs on a clock of its own: moving the rig's clock does not age the notices.
    SnackBarQueue snackBars{std::make_shared<FakeClock>(), nullptr};

    AdminCollaborators parts()
    {
        AdminCollaborators c;
        c.hub = [this] { return hub; };
        c.maintenance = maintenance;
        c.clipboard = clipboard;
        c.clock = clock;
        c.administrationSupported = [] { return true; };
        return c;
    }
    QString taskId(int index) const
    {
        // The cast is needed because this method is const. The index must be one of the server's
        // tasks.
        return QString::fromStdString(const_cast<FakeAdminServer &>(admin).tasks()[index]["Id"].get<std::string>());
    }
};

} // namespace tarvo::test
