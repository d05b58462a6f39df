#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

// Server backups. Each operation tries the routes of the server versions in
// turn (404, 405 and 501 move on to the next).
class AdminBackupApi {
public:
    virtual ~AdminBackupApi() = default;

    virtual QCoro::Task<QList<nlohmann::json>> getBackups() = 0;
    virtual QCoro::Task<nlohmann::json> createBackup(nlohmann::json options) = 0;
    virtual QCoro::Task<void> restoreBackup(QString archiveFileName) = 0;
    virtual QCoro::Task<nlohmann::json> getBackupManifest(QString archivePath) = 0;
};

} // namespace tarvo
