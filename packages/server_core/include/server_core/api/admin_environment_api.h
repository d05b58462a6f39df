#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

// Browsing and checking paths on the server's file system.
class AdminEnvironmentApi {
public:
    virtual ~AdminEnvironmentApi() = default;

    virtual QCoro::Task<QList<nlohmann::json>> getDrives() = 0;
    virtual QCoro::Task<QList<nlohmann::json>> getDirectoryContents(QString path, bool includeFiles = false,
                                                                    bool includeDirectories = true) = 0;
    // Nothing for an empty answer (the root).
    virtual QCoro::Task<std::optional<QString>> getParentPath(QString path) = 0;
    // Fails with the HTTP client's exception when the server rejects the path.
    virtual QCoro::Task<void> validatePath(QString path) = 0;
};

} // namespace tarvo
