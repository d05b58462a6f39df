#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

struct ActivityLogResult;
struct LogFileInfo;
struct StorageInfo;

// Server configuration, activity, storage, logs, localisation lists, restart
// and branding. Configuration documents are returned and sent whole: change
// the keys you edit in the object you read and post it back, so every key
// this client does not know survives.
class AdminSystemApi {
public:
    virtual ~AdminSystemApi() = default;

    virtual QCoro::Task<nlohmann::json> getServerConfiguration() = 0;
    virtual QCoro::Task<void> updateServerConfiguration(nlohmann::json configuration) = 0;
    virtual QCoro::Task<nlohmann::json> getNamedConfiguration(QString name) = 0;
    virtual QCoro::Task<void> updateNamedConfiguration(QString name, nlohmann::json body) = 0;

    virtual QCoro::Task<ActivityLogResult> getActivityLog(qint64 limit, std::optional<qint64> startIndex = std::nullopt,
                                                          std::optional<bool> hasUserId = std::nullopt) = 0;
    virtual QCoro::Task<StorageInfo> getStorageInfo() = 0;
    virtual QCoro::Task<QList<LogFileInfo>> getLogFiles() = 0;
    virtual QCoro::Task<QString> getLogFileContent(QString name) = 0;

    virtual QCoro::Task<QList<nlohmann::json>> getCountries() = 0;
    virtual QCoro::Task<QList<nlohmann::json>> getCultures() = 0;
    virtual QCoro::Task<QList<nlohmann::json>> getParentalRatings() = 0;
    virtual QCoro::Task<QList<nlohmann::json>> getLocalizationOptions() = 0;
    virtual QCoro::Task<QList<nlohmann::json>> getAuthProviders() = 0;
    virtual QCoro::Task<QList<nlohmann::json>> getPasswordResetProviders() = 0;
    virtual QCoro::Task<nlohmann::json> getItemCounts() = 0;

    virtual QCoro::Task<void> restartServer() = 0;
    virtual QCoro::Task<void> shutdownServer() = 0;

    // The picture is sent as Base64 text under the given content type.
    virtual QCoro::Task<void> uploadSplashscreen(QByteArray imageBytes, QByteArray contentType) = 0;
    virtual QCoro::Task<void> deleteSplashscreen() = 0;
};

} // namespace tarvo
