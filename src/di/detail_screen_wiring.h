#pragma once

#include <memory>

namespace tarvo {

class ItemDetailServices;
class ServiceRegistry;

// What the item detail pages are made with: each page's view model gets the
// client of the route's server (else the active one) and the session's
// repositories and services at the moment the page opens. The companion
// plugin's availability check is not built yet: its recommendations, stored
// play orders and request-service parts read as unavailable.
std::unique_ptr<ItemDetailServices> itemDetailServices(ServiceRegistry &registry);

} // namespace tarvo
