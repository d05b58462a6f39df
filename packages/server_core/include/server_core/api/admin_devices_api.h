#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

namespace tarvo {

struct DeviceInfoDto;
struct DeviceOptionsDto;

// The devices that have signed in to the server.
class AdminDevicesApi {
public:
    virtual ~AdminDevicesApi() = default;

    virtual QCoro::Task<QList<DeviceInfoDto>> getDevices() = 0;
    virtual QCoro::Task<void> deleteDevice(QString deviceId) = 0;
    virtual QCoro::Task<void> updateDeviceOptions(QString deviceId, DeviceOptionsDto options) = 0;
};

} // namespace tarvo
