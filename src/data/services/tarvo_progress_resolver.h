#pragma once

// Which title an item's progress belongs to (the series of an episode, else
// the item itself) and the kind of library that title lives in: an ordinary
// one ("local"), one whose name marks it as a video-on-demand provider
// ("vod"), or "unknown". resolve() merges a list to one item per title and
// drops provider copies of titles an ordinary library also holds. Lookups are
// cached per identity (concurrent callers share one request) until the user
// changes, 600 s pass or more than 512 identities are cached.

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo {

class Clock;

class MediaServerClient;
template <typename T>
class SharedOutcome;

struct ProgressIdentity {
    AggregatedItem item;
    QString kind; // "local", "vod" or "unknown"
};

// Two items are the same title: the search-title comparison of their names
// without a trailing language tag and year.
bool sameProgressEntity(const AggregatedItem &a, const AggregatedItem &b);

class TarvoProgressResolver : public std::enable_shared_from_this<TarvoProgressResolver> {
public:
    static constexpr std::chrono::milliseconds kLookupBound{4000};
    static constexpr qint64 kCacheLifetimeSeconds = 600;
    static constexpr int kMaxIdentities = 512;

    struct Collaborators {
        std::shared_ptr<MediaServerClient> client;
        std::shared_ptr<Clock> clock; // the system's when empty
        std::chrono::milliseconds lookupBound = kLookupBound;
    };

    static std::shared_ptr<TarvoProgressResolver> create(Collaborators collaborators);
    ~TarvoProgressResolver();

    // One item per title, in input order; never fails.
    QCoro::Task<AggregatedItemList> resolve(AggregatedItemList items);
    // Fails when the server lookup fails (the failed entry is not kept).
    QCoro::Task<ProgressIdentity> describe(AggregatedItem item);
    void invalidate();

    // The item with one trailing language tag, then one trailing year (range), removed from its name.
    static AggregatedItem normalized(const AggregatedItem &item);

private:
    // Library id -> "local" or "vod", in the server's order.
    using LibraryKinds = QList<std::pair<QString, QString>>;
    using IdentityOutcome = SharedOutcome<ProgressIdentity>;
    using LocalOutcome = SharedOutcome<bool>;
    using KindsOutcome = SharedOutcome<LibraryKinds>;

    explicit TarvoProgressResolver(Collaborators collaborators);
    // The lookups' time limits and the cache's age run on it.
    std::shared_ptr<Clock> clock() const;
    QDateTime now() const;
    void checkCache();
    QCoro::Task<LibraryKinds> libraries();
    QCoro::Task<bool> localExists(AggregatedItem identity);
    QCoro::Task<void> runDescribe(QString key, AggregatedItem item, QString identityId,
                                  std::shared_ptr<IdentityOutcome> outcome);
    QCoro::Task<void> runLocalCheck(QString key, AggregatedItem identity, std::shared_ptr<LocalOutcome> outcome);
    QCoro::Task<void> runLibraries(std::shared_ptr<KindsOutcome> outcome);
    QCoro::Task<bool> searchLocalCopy(AggregatedItem identity);
    // describe(), or "unknown" when it fails or takes longer than the bound.
    QCoro::Task<ProgressIdentity> describeWithin(AggregatedItem item, std::chrono::milliseconds bound);
    // Whether a provider copy has an ordinary copy in the list or in the libraries.
    QCoro::Task<bool> shadowedWithin(const std::vector<ProgressIdentity> *identities, std::size_t index,
                                     std::chrono::milliseconds bound);

    Collaborators m_c;
    QHash<QString, std::shared_ptr<IdentityOutcome>> m_identities;
    QHash<QString, std::shared_ptr<LocalOutcome>> m_localCopies;
    std::shared_ptr<KindsOutcome> m_libraries;
    QDateTime m_expiry = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QString m_userId;
};

} // namespace tarvo
