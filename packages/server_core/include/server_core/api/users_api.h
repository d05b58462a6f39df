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

class SystemApi {
public:
    virtual ~SystemApi() = default;
    virtual QCoro::Task<nlohmann::json> getSystemInfo() = 0;
};

class InstantMixApi {
public:
    virtual ~InstantMixApi() = default;
    virtual QCoro::Task<nlohmann::json> getInstantMix(QString itemId, int limit) = 0;
};

// The user's top-level libraries, the server's views document as it came.
class UserViewsApi {
public:
    virtual ~UserViewsApi() = default;
    virtual QCoro::Task<nlohmann::json> getUserViews(bool includeHidden = false) = 0;
};

// The signed-in user's data on one item.
class UserLibraryApi {
public:
    virtual ~UserLibraryApi() = default;
    virtual QCoro::Task<nlohmann::json> getItem(QString itemId) = 0;
    virtual QCoro::Task<void> markFavorite(QString itemId) = 0;
    virtual QCoro::Task<void> unmarkFavorite(QString itemId) = 0;
    virtual QCoro::Task<void> markPlayed(QString itemId) = 0;
    virtual QCoro::Task<void> unmarkPlayed(QString itemId) = 0;
    virtual QCoro::Task<void> updateUserRating(QString itemId, bool likes) = 0;
    virtual QCoro::Task<void> updateNumericUserRating(QString itemId, double rating) = 0;
    virtual QCoro::Task<void> deleteUserRating(QString itemId) = 0;
};

} // namespace tarvo
