#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

// Sign-in by name and by Quick Connect, approval of another device's code, sign-out.
// Answers are the server's JSON objects, unchanged.
class AuthApi {
public:
    virtual ~AuthApi() = default;
    virtual QCoro::Task<nlohmann::json> authenticateByName(QString userName, QString password) = 0;
    virtual QCoro::Task<nlohmann::json> initiateQuickConnect() = 0;
    virtual QCoro::Task<nlohmann::json> checkQuickConnect(QString secret) = 0;
    // True only when the server answers the JSON value true.
    virtual QCoro::Task<bool> authorizeQuickConnect(QString code, std::optional<QString> userId = std::nullopt) = 0;
    virtual QCoro::Task<nlohmann::json> authenticateWithQuickConnect(QString secret) = 0;
    virtual QCoro::Task<void> logout() = 0;
};

} // namespace tarvo
