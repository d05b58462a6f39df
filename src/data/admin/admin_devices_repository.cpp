#include "data/admin/admin_devices_repository.h"

#include "data/admin/admin_data_hub.h"

#include <server_core/api/admin_devices_api.h>
#include <server_core/device_info.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <optional>

namespace tarvo {

AdminDevicesRepository::AdminDevicesRepository(Collaborators collaborators) : m_c(std::move(collaborators)) {}

std::shared_ptr<MediaServerClient> AdminDevicesRepository::client() const
{
    std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    if (!client)
        throw StateError("No active server clients");
    return client;
}

void AdminDevicesRepository::devicesChanged() const
{
    if (const std::shared_ptr<AdminDataHub> hub = m_c.hub ? m_c.hub() : nullptr)
        hub->devices().invalidate();
}

QString AdminDevicesRepository::currentDeviceId() const
{
    const std::shared_ptr<MediaServerClient> server = m_c.activeClient ? m_c.activeClient() : nullptr;
    return server ? server->deviceInfo().deviceId : QString();
}

QCoro::Task<void> AdminDevicesRepository::deleteDevice(QString deviceId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminDevicesApi().deleteDevice(deviceId);
    devicesChanged();
}

QCoro::Task<void> AdminDevicesRepository::renameDevice(QString deviceId, QString name)
{
    const std::shared_ptr<MediaServerClient> server = client();
    const QString trimmed = name.trimmed();
    DeviceOptionsDto options;
    options.customName = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    co_await server->adminDevicesApi().updateDeviceOptions(deviceId, options);
    devicesChanged();
}

QCoro::Task<int> AdminDevicesRepository::deleteDevices(QStringList deviceIds, std::function<void(int)> done)
{
    const std::shared_ptr<MediaServerClient> server = client();
    int failures = 0;
    int tried = 0;
    for (const QString &id : deviceIds) {
        try {
            co_await server->adminDevicesApi().deleteDevice(id);
        } catch (...) {
            ++failures; // counted for the one message after the loop
            qCWarning(lcAdminData) << "a device could not be removed:" << failureReason();
        }
        if (done)
            done(++tried);
    }
    devicesChanged();
    co_return failures;
}

} // namespace tarvo
