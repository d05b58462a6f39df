#pragma once

#include <memory>

namespace tarvo {

class NavigationChrome;
class ServiceRegistry;
class SetupWizardServices;

// The first-run setup's gate, one for the process, created when first asked.
void registerSetupWizardGate(ServiceRegistry &registry);

// What the setup wizard's page is made with: the gate, the preferences, the
// active server's client, the chrome's bar position and the built-in themes.
std::unique_ptr<SetupWizardServices> setupWizardServices(ServiceRegistry &registry, NavigationChrome &chrome);

} // namespace tarvo
