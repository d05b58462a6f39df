#pragma once

namespace tarvo {

class ServiceRegistry;

// The three native channels, the AirPlay command bridge and the cast service
// with its providers (remote sessions first), each created on first use.
void registerCastServices(ServiceRegistry &registry);

} // namespace tarvo
