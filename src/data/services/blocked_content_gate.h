#pragma once

// Whether one item is blocked by the user's parental rating settings, for the
// moment it is opened or played. An item without a rating of its own is
// judged by its series' rating, looked up once per series (concurrent checks
// share the lookup); a series found blocked is kept in the sticky list
// "blocked_series_ids", which decides while the server cannot be asked.
// User-scoped: it remembers series ratings for the session.

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;

class MediaServerClient;
class UserPreferences;
template <typename T>
class SharedOutcome;

class BlockedContentGate : public std::enable_shared_from_this<BlockedContentGate> {
public:
    static constexpr std::chrono::milliseconds kLookupTimeout{3000};

    struct Collaborators {
        std::shared_ptr<MediaServerClient> client; // none: series cannot be looked up
        std::shared_ptr<UserPreferences> preferences;
        // The downloaded copy's rating of an item id, when one exists.
        std::function<std::optional<QString>(const QString &itemId)> offlineRating;
        std::chrono::milliseconds lookupTimeout = kLookupTimeout;
        // What the lookup's limit waits on; none: the system's.
        std::shared_ptr<Clock> clock;
    };

    static std::shared_ptr<BlockedContentGate> create(Collaborators collaborators);
    ~BlockedContentGate();

    // The full check; may ask the server for the series. Fails only when the
    // sticky list cannot be written.
    QCoro::Task<bool> isBlocked(AggregatedItem item);
    // From what is known already; never asks the server.
    bool isBlockedNow(const AggregatedItem &item) const;
    // Learns a series' rating from a series item loaded anyway.
    void observe(const AggregatedItem &item);

    // The sticky list as stored: trimmed ids without empty parts.
    QStringList stickySeriesIds() const;

private:
    struct Lookup {
        std::optional<QString> rating;
        bool succeeded = false;
    };
    explicit BlockedContentGate(Collaborators collaborators);
    QCoro::Task<Lookup> seriesRating(QString seriesId);
    QCoro::Task<void> runLookup(QString seriesId, std::shared_ptr<SharedOutcome<Lookup>> outcome);
    bool isRatingBlocked(const std::optional<QString> &rating) const;
    std::optional<QString> offlineRatingOf(const QString &itemId) const;

    Collaborators m_c;
    QHash<QString, std::optional<QString>> m_seriesRatings;
    QHash<QString, std::shared_ptr<SharedOutcome<Lookup>>> m_pending;
};

} // namespace tarvo
