#pragma once

// The item a library grid has in focus and its external ratings, fetched
// when additional ratings are on; ratings of an item no longer in focus are
// dropped.

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class MdbListRepository;
class MediaServerClient;
class UserPreferences;

class LibraryFocusedItem final : public QObject {
    Q_OBJECT
public:
    // Without the repository or the preferences no ratings are fetched.
    LibraryFocusedItem(std::shared_ptr<MdbListRepository> mdbList, std::shared_ptr<UserPreferences> preferences,
                       std::shared_ptr<MediaServerClient> client, QObject *parent = nullptr);

    const std::optional<AggregatedItem> &item() const { return m_item; }
    const QMap<QString, double> &ratings() const { return m_ratings; }
    // Takes the item and drops the ratings; true when there were some.
    bool set(const std::optional<AggregatedItem> &item);
    // Fetches the item's ratings; they are kept while it is still in focus.
    QCoro::Task<void> fetchRatings(AggregatedItem item);
    // Nothing arrives any more.
    void dispose() { m_disposed = true; }

signals:
    void ratingsChanged();

private:
    std::shared_ptr<MdbListRepository> m_mdbList;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<MediaServerClient> m_client;
    std::optional<AggregatedItem> m_item;
    QMap<QString, double> m_ratings;
    bool m_disposed = false;
};

} // namespace tarvo
