#pragma once

namespace tarvo {

class ServiceRegistry;

void registerServerModule(ServiceRegistry &registry);
void registerAuthModule(ServiceRegistry &registry);

} // namespace tarvo
