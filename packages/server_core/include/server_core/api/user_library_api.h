/*
 * Declares awaitable calls that read one item and change its favourite, played and rating state
 * for the user. Ratings come as a like flag or a number, and a single call deletes them. Changes
 * answer no data, so read the item again for the new state.
 */
#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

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
