#pragma once

#include <memory>

namespace tarvo {

class MediaServerClient;
class ServiceRegistry;

void registerServerModule(ServiceRegistry &registry);

// The kind of run the session is made for: one with windows (and the player,
// the crash reports and the application's modules, all required when the
// session is made), or a background run that has only the server and
// session services.
enum class SessionRun { windows, background };
void registerAuthModule(ServiceRegistry &registry, SessionRun run);

// Makes the client the process's active MediaServerClient (replacing the
// previous one) and, unless called from a background entry point, tells the
// connectivity tracker that this server's client is ready.
void setActiveServerClient(ServiceRegistry &registry, std::shared_ptr<MediaServerClient> client,
                           bool background = false);

} // namespace tarvo
