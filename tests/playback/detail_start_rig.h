#pragma once

// A detail page's play start over the playback rig: a router with the home
// route and the page of one item on top, and the starter the item pages use,
// with what it told the viewer.

#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_page.h"
#include "ui/navigation/router_player_pages.h"
#include "playback/services/detail_play_launcher.h"
#include "playback/services/server_playback_directory.h"

#include "playback_rig.h"

#include <QStringList>

#include <memory>

namespace tarvo::test {

// The router's pages, with the messages a start tells kept.
class TellingPlayerPages : public RouterPlayerPages {
public:
    TellingPlayerPages(AppRouter &router, QStringList &told) : RouterPlayerPages(router, nullptr), m_told(told) {}
    void tell(const QString &text) override { m_told << text; }

private:
    QStringList &m_told;
};

// One client for every item's server.
class OneServerClient : public ServerClientDirectory {
public:
    explicit OneServerClient(std::shared_ptr<MediaServerClient> client) : m_client(std::move(client)) {}
    std::shared_ptr<MediaServerClient> clientFor(const QString &) const override { return m_client; }

private:
    std::shared_ptr<MediaServerClient> m_client;
};

struct DetailStartRig {
    Rig rig;
    AppRouter router;
    RoutePage *page = nullptr;
    QStringList told;
    std::shared_ptr<DetailPlayLauncher> starter;

    explicit DetailStartRig(const QString &itemId, FakeFlavour flavour = FakeFlavour::jellyfin)
        : rig(flavour)
    {
        const std::shared_ptr<PlaybackManager> manager(rig.manager.get(), [](PlaybackManager *) {});
        NavigationEnvironment environment;
        environment.currentUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        router.setEnvironment(environment);
        router.go(QStringLiteral("/home"));
        page = router.push(Destinations::item(itemId));
        DetailPlayLauncher::Collaborators c;
        c.manager = manager;
        c.playStart = std::make_shared<PlayStartService>(manager);
        c.pages = std::make_shared<TellingPlayerPages>(router, told);
        c.clients = std::make_shared<OneServerClient>(rig.client);
        starter = std::make_shared<DetailPlayLauncher>(std::move(c));
    }
};

} // namespace tarvo::test
