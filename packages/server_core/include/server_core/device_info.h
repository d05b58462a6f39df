#pragma once

#include <QString>

namespace tarvo {

// The client identity sent to servers. One instance per process, filled at
// start-up and never changed.
struct DeviceInfo {
    QString deviceId;
    QString deviceName;
    QString clientName;
    QString version;

    bool operator==(const DeviceInfo &) const = default;
};

} // namespace tarvo
