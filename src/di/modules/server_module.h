#pragma once

#include <memory>

namespace tarvo {

class MediaServerClient;
class ServiceRegistry;

void registerServerModule(ServiceRegistry &registry);
void registerAuthModule(ServiceRegistry &registry);

// Makes the client the process's active MediaServerClient (replacing the
// previous one) and, unless called from a background entry point, tells the
// connectivity tracker that this server's client is ready.
void setActiveServerClient(ServiceRegistry &registry, std::shared_ptr<MediaServerClient> client,
                           bool background = false);

} // namespace tarvo
