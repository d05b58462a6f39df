#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
class ServiceRegistry;
class SyncPlayScreenServices;

// Group watching: the one SyncPlayManager over the playback manager, the
// play-start service, the preferences and the session's client, and its
// coordinator over the server socket, both registered for the process; the
// group's queue brings up the player through the router. The stand-in that
// the item page and the player ask about groups follows the manager.
std::unique_ptr<SyncPlayScreenServices> syncPlayServices(ServiceRegistry &registry, AppRouter &router);

} // namespace tarvo
