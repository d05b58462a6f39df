#pragma once

// A detail page's play start over the playback rig: a router with the home
// route and the page of one item on top, and the starter the item pages use,
// with what it told the viewer.

#include "di/adapters/manager_launch_target.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_page.h"
#include "ui/navigation/detail_play_start.h"

#include "playback_rig.h"

#include <QStringList>

#include <memory>

namespace tarvo::test {

struct DetailStartRig {
    Rig rig;
    AppRouter router;
    RoutePage *page = nullptr;
    QStringList told;
    std::unique_ptr<DetailPlaybackStarter> starter;

    explicit DetailStartRig(const QString &itemId, FakeFlavour flavour = FakeFlavour::jellyfin)
        : rig(flavour)
    {
        const std::shared_ptr<PlaybackManager> manager(rig.manager.get(), [](PlaybackManager *) {});
        NavigationEnvironment environment;
        environment.currentUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        router.setEnvironment(environment);
        router.go(QStringLiteral("/home"));
        page = router.push(Destinations::item(itemId));
        DetailPlaybackStarter::Collaborators c;
        c.manager = manager;
        c.playStart = std::make_shared<PlayStartService>(manager);
        c.launchTarget = std::make_shared<ManagerLaunchTarget>(manager);
        c.router = &router;
        c.clientFor = [this](const QString &) { return rig.client; };
        c.showMessage = [this](const QString &text) { told << text; };
        starter = std::make_unique<DetailPlaybackStarter>(std::move(c));
    }
};

} // namespace tarvo::test
