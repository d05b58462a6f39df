#pragma once

// The users pages over the loopback fake server, signed in as the demo
// administrator: the shared data, the users repository and the snack bars.

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_users_repository.h"
#include "ui/components/admin/admin_services.h"
#include "ui/components/chrome/app_notices.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {

inline QString userIdNamed(FakeAdminServer &admin, const char *name)
{
    for (const nlohmann::json &u : admin.users())
        if (u.value("Name", "") == name)
            return QString::fromStdString(u["Id"].get<std::string>());
    return {};
}

// The users page over the loopback fake, signed in as the demo administrator.
struct UsersRig {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    FakeAdminServer admin{fake.server};
    std::shared_ptr<MediaServerClient> client = fake.client;
    std::shared_ptr<AdminDataHub> hub =
        std::make_shared<AdminDataHub>(AdminDataHub::Collaborators{[this] { return client; }, nullptr});
    std::shared_ptr<AdminUsersRepository> users = std::make_shared<AdminUsersRepository>(
        AdminUsersRepository::Collaborators{[this] { return client; }, [this] { return hub; }});
    SnackBarQueue snackBars{std::make_shared<FakeClock>(), nullptr};

    AdminCollaborators parts()
    {
        AdminCollaborators c;
        c.hub = [this] { return hub; };
        c.users = users;
        c.administrationSupported = [] { return true; };
        c.signedInUserId = [this] { return fake.server.demoUserId(); };
        return c;
    }
    int policyPosts() const { return fake.count(QStringLiteral("^/Users/[^/]+/Policy$"), "POST"); }
};

} // namespace tarvo::test
