#pragma once

// The devices page's writes: remove one device, rename one, remove several
// one after another. Each change makes the shared devices list stale.

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarvo {

class AdminDataHub;
class MediaServerClient;

class AdminDevicesRepository {
public:
    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        std::function<std::shared_ptr<AdminDataHub>()> hub;
    };

    explicit AdminDevicesRepository(Collaborators collaborators);

    // The id this application signs in with on the active server.
    QString currentDeviceId() const;
    QCoro::Task<void> deleteDevice(QString deviceId);
    // The name trimmed; an empty one clears the custom name (null).
    QCoro::Task<void> renameDevice(QString deviceId, QString name);
    // Each in turn, a failure counted and the next one tried; the count.
    // `done` hears how many were tried so far.
    QCoro::Task<int> deleteDevices(QStringList deviceIds, std::function<void(int)> done = {});

private:
    std::shared_ptr<MediaServerClient> client() const;
    void devicesChanged() const;

    Collaborators m_c;
};

} // namespace tarvo
