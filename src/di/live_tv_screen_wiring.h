#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
class GlobalKeyFilter;
class LiveTvServices;
class ServiceRegistry;

// What the live TV screens are made with: the session's client of the active
// server, its item mutations (channel favourites), the preferences and the
// clock; the channel player's playback manager, play-start service, engine
// and screensaver, and the router its page lives in.
std::unique_ptr<LiveTvServices> liveTvServices(ServiceRegistry &registry, AppRouter &router, GlobalKeyFilter &keys);

} // namespace tarvo
