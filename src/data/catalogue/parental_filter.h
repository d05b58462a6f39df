#pragma once

#include "data/models/aggregated_item.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

inline constexpr int kUnratedSeverity = 999;
inline constexpr int kUnrecognisedSeverity = 500;

int parentalRatingSeverity(const QString &rating);
bool isKnownSeverity(int severity);

// Blocked parental ratings and the mildest known severity among them.
class ParentalFilter {
public:
    static std::shared_ptr<const ParentalFilter> empty();
    static std::shared_ptr<const ParentalFilter> fromCsv(const QString &csv);
    static std::shared_ptr<const ParentalFilter> fromRatings(const QStringList &ratings);

    const QSet<QString> &blockedRatings() const { return m_blocked; }
    std::optional<int> lowestSeverity() const { return m_lowest; }
    bool isActive() const { return !m_blocked.isEmpty(); }
    bool isBlockedRating(const std::optional<QString> &rating) const;
    bool isBlockedRaw(const Json &raw) const;

    bool operator==(const ParentalFilter &o) const { return m_lowest == o.m_lowest && m_blocked == o.m_blocked; }

private:
    QSet<QString> m_blocked;
    std::optional<int> m_lowest;
};

size_t qHash(const ParentalFilter &filter, size_t seed = 0);

bool exceedsRatingCap(const std::optional<QString> &rating, const std::optional<QString> &cap);

class UserPreferences;

// The filter of the preference "blocked_ratings"; absent text gives the empty
// filter. The same text returns the same instance.
std::shared_ptr<const ParentalFilter> parentalFilterForPreference(const std::optional<QString> &blockedRatingsText);
// The filter of the preferences' "blocked_ratings" now.
std::shared_ptr<const ParentalFilter> parentalFilterOf(const UserPreferences &preferences);
// Gives the filter in force at the moment of the call.
using ParentalFilterSource = std::function<std::shared_ptr<const ParentalFilter>()>;

AggregatedItemList withoutBlockedItems(const AggregatedItemList &items, const ParentalFilter &filter,
                                       const std::optional<QString> &fallbackRating = std::nullopt);
AggregatedItemList withoutUnratedOrBlockedItems(const AggregatedItemList &items, const ParentalFilter &filter);

} // namespace tarvo
