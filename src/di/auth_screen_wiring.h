#pragma once

#include "ui/screens/auth/auth_screen_services.h"

namespace tarvo {

class ServiceRegistry;

// The sign-in screens' services out of the registry. Throws ServiceNotRegistered
// naming a required service that is missing.
AuthScreenServices authScreenServicesFrom(ServiceRegistry &registry);

} // namespace tarvo
