/*
 * Declares awaitable access to the current user and to that user's configuration, which is read
 * and written back as a whole struct.
 */
#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

struct ServerUser;
struct UserConfiguration;

class UsersApi {
public:
    virtual ~UsersApi() = default;
    virtual QCoro::Task<ServerUser> getCurrentUser() = 0;
    virtual QCoro::Task<UserConfiguration> getUserConfiguration() = 0;
    virtual QCoro::Task<void> updateUserConfiguration(UserConfiguration configuration) = 0;
};

} // namespace tarvo
