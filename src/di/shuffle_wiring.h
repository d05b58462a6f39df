#pragma once

#include <memory>

namespace tarvo {

class ServiceRegistry;
class ShuffleServices;

// What the random-pick overlay is made with: a picker over the session's
// client and libraries, sharing the one set of servers that refuse lookups
// by id for the process, the preferences, the session's external ratings and
// the clients of the items' servers.
std::unique_ptr<ShuffleServices> shuffleServices(ServiceRegistry &registry);

} // namespace tarvo
