#pragma once

// Download progress, completion and failure, the storage-full warning of
// automatic downloads and server messages in the system's notification area.
// Nothing is shown until initialize() succeeded; on a platform without a
// notification facility it fails and the service stays silent for the run
// (server messages are then shown inside the application). Progress
// notifications are throttled: a repeat of the last one and any within
// 1.5 s of the last one shown are dropped.

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;

// The platform's notification area.
class NotificationFacility {
public:
    virtual ~NotificationFacility() = default;
    virtual QCoro::Task<> initialize() = 0;
    // Shows or replaces the notification of that id.
    virtual QCoro::Task<> show(int id, QString title, QString body) = 0;
    virtual QCoro::Task<> cancel(int id) = 0;
};

class DownloadNotificationService {
public:
    static constexpr int kProgressId = 7001;
    static constexpr int kOneOffId = 7002;

    // facility: none where the platform has no notification area.
    DownloadNotificationService(std::shared_ptr<NotificationFacility> facility, std::shared_ptr<Clock> clock);

    // Fails when there is no facility, or with the facility's failure.
    QCoro::Task<> initialize();
    bool isInitialized() const { return m_initialized; }
    void requestPermissionIfNeeded();
    // batchIndex: items of the batch already finished; fraction negative while unknown.
    QCoro::Task<> showProgress(int batchIndex, int batchSize, QString label, double fraction);
    QCoro::Task<> showComplete(std::optional<QString> seriesName, int count, QString label);
    QCoro::Task<> showError(QString message, QString label, bool othersActive);
    QCoro::Task<> showStorageFull(int count, QString label, QString sizeText);
    // False when not initialised: the caller shows the message itself.
    QCoro::Task<bool> showRemoteMessage(std::optional<QString> title, QString text);
    QCoro::Task<> dismiss();

private:
    std::shared_ptr<NotificationFacility> m_facility;
    std::shared_ptr<Clock> m_clock;
    bool m_initialized = false;
    bool m_permissionAsked = false;
    std::optional<qint64> m_lastProgressAt;
    std::optional<QString> m_lastProgressKey;
};

} // namespace tarvo
