#pragma once

#include <memory>

namespace tarvo {

class AdminServices;
class AppRouter;
class ServiceRegistry;

// The administration area's shared server data, made again for every
// signed-in user (a server or user switch drops the old one).
void registerAdminDataHub(ServiceRegistry &registry);

// What the administration screens are made with. While the area is open, a
// change of the signed-in user (another user, or the administrator right
// taken away) sends the application home.
std::unique_ptr<AdminServices> adminServices(ServiceRegistry &registry, AppRouter &router);

} // namespace tarvo
