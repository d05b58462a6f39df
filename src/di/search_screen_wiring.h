#pragma once

#include <memory>

namespace tarvo {

class SearchServices;
class ServiceRegistry;

// What the search page is made with: the session's search repository and
// client of the active server, every signed-in server when the multi-server
// libraries setting is on and the application is online, the recent
// searches, the request service once it exists, and the platform's speech
// recognition (none on this platform).
std::unique_ptr<SearchServices> searchServices(ServiceRegistry &registry);

} // namespace tarvo
