#pragma once

#include <memory>

namespace tarvo {

class LiveTvServices;
class ServiceRegistry;

// What the live TV screens are made with: the session's client of the active
// server, its item mutations (channel favourites), the preferences and the clock.
std::unique_ptr<LiveTvServices> liveTvServices(ServiceRegistry &registry);

} // namespace tarvo
