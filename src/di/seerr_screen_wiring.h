#pragma once

#include <memory>

namespace tarvo {

class SeerrServices;
class ServiceRegistry;

// What the request service's screens are made with: the signed-in user's
// discover rows and repository (both made asynchronously for each session),
// the preferences, and the movie database's image service.
std::unique_ptr<SeerrServices> seerrServices(ServiceRegistry &registry);

} // namespace tarvo
