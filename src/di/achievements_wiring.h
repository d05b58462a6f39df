#pragma once

#include <memory>

namespace tarvo {

class AchievementsScreenServices;
class ServiceRegistry;

// The achievements pages' services: the plugin's client and the signed-in
// server's client at each call.
std::unique_ptr<AchievementsScreenServices> achievementsScreenServices(ServiceRegistry &registry);

} // namespace tarvo
