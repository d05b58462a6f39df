#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

// The server's API keys. Keys are credentials: they never reach a log line
// (the request log masks the key in "/Auth/Keys/{key}").
class AdminApiKeysApi {
public:
    virtual ~AdminApiKeysApi() = default;

    // {"Items": [...]} whatever the server's answer shape.
    virtual QCoro::Task<nlohmann::json> getApiKeys() = 0;
    virtual QCoro::Task<void> createApiKey(QString applicationName) = 0;
    virtual QCoro::Task<void> revokeApiKey(QString key) = 0;
};

} // namespace tarvo
