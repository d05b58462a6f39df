#pragma once

namespace tarvo {

class ChromeServices;
class ServiceRegistry;

// Builds the chrome's adapters over the registry's services and installs them;
// PIN locks are asked with the application's PIN dialog. Call once the session
// layer is registered and before the chrome's views are created (they
// subscribe to the sources they find).
void installChromeAdapters(ServiceRegistry &registry, ChromeServices &services);

} // namespace tarvo
