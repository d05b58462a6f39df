#pragma once

#include "util/device_performance.h"
#include "util/platform_detection.h"

#include <QCoroTask>

namespace tarvo {

class ServiceRegistry;

// Builds the process-wide service registry, module by module, before the
// first frame.
QCoro::Task<> configureDependencies(ServiceRegistry &registry);

// The reduced registration used by background entry points.
QCoro::Task<> configureBackgroundDependencies(ServiceRegistry &registry, bool offline = false);

void registerOfflineStorage(ServiceRegistry &registry);

// Read before the registry exists, each from a store opened for that read.
InterfaceLayout startupInterfaceLayout();
DevicePerformanceMode startupPerformanceMode();

} // namespace tarvo
