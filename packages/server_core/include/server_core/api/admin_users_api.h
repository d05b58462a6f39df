#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

struct ServerUser;

// User accounts. A policy is edited read-modify-write: take the user's
// UserPolicy, change its members (or the keys of its toJson object) and post
// that object; keys the client does not know go back as the server sent them.
class AdminUsersApi {
public:
    virtual ~AdminUsersApi() = default;

    virtual QCoro::Task<QList<ServerUser>> getUsers() = 0;
    virtual QCoro::Task<ServerUser> getUserById(QString userId) = 0;
    virtual QCoro::Task<void> updateUserPassword(QString userId, std::optional<QString> newPassword,
                                                 bool resetPassword = false) = 0;
    virtual QCoro::Task<ServerUser> createUser(QString name, std::optional<QString> password) = 0;
    // Sends the user's "Name" and "Configuration" only.
    virtual QCoro::Task<void> updateUser(QString userId, nlohmann::json user) = 0;
    virtual QCoro::Task<void> updateUserPolicy(QString userId, nlohmann::json policy) = 0;
    virtual QCoro::Task<void> deleteUser(QString userId) = 0;
};

} // namespace tarvo
