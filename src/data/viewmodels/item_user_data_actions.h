#pragma once

// The detail page's user-data actions: the favourite and played marks and
// the ratings (shown at once, rolled back when the server refuses, read
// back afterwards), and the deletion that reports its failure as a value.
// Part of ItemDetailViewModel, whose item it changes.

#include "data/viewmodels/item_detail_page_links.h"

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace tarvo {

class ItemDetailViewModel;
struct DeleteItemFailure;

class ItemUserDataActions {
public:
    ItemUserDataActions(ItemDetailViewModel &page, ItemDetailPageLinks links) : m_page(page), m_links(std::move(links)) {}
    ItemUserDataActions(const ItemUserDataActions &) = delete;
    ItemUserDataActions &operator=(const ItemUserDataActions &) = delete;

    QCoro::Task<void> toggleFavorite();
    QCoro::Task<void> togglePlayed();
    // Raise std::invalid_argument for a rating outside 0 to 10 (nothing
    // changes), and the server's failure after the rollback.
    QCoro::Task<void> setNumericRating(double rating);
    QCoro::Task<void> setThumbRating(bool likes);
    QCoro::Task<void> clearRating();
    // A rating change is being saved (and read back).
    bool isSavingRating() const { return m_ratingInFlight; }
    QCoro::Task<std::optional<DeleteItemFailure>> deleteItem();

private:
    using Json = nlohmann::json;

    void applyOptimisticUpdate(const Json &patch);
    std::optional<Json> copyUserData() const;
    void restoreUserData(const std::optional<Json> &saved);
    QCoro::Task<void> toggleFlag(const char *key, bool favorite);
    QCoro::Task<void> mutateRating(Json patch, std::function<QCoro::Task<void>()> action);

    ItemDetailViewModel &m_page;
    ItemDetailPageLinks m_links;
    bool m_ratingInFlight = false;
    // A failure rolls back only when no newer change of the same flag followed.
    quint64 m_favoriteChanges = 0;
    quint64 m_playedChanges = 0;
};

} // namespace tarvo
