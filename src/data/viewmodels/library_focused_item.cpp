/*
 * Holds the focused item and fills in its ratings asynchronously. `set` swaps the item and empties
 * the ratings at once, while `fetchRatings` works on its own copy of an item and compares ids when
 * the answer arrives.
 */
#include "data/viewmodels/library_focused_item.h"

#include "data/repositories/mdblist_repository.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"

#include <async_support/flow_guard.h>
#include <typed_preference_store/preference.h>

#include <QLoggingCategory>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcLibraryBrowse)

LibraryFocusedItem::LibraryFocusedItem(std::shared_ptr<MdbListRepository> mdbList,
                                       std::shared_ptr<UserPreferences> preferences,
                                       std::shared_ptr<MediaServerClient> client, QObject *parent)
    : QObject(parent)
    , m_mdbList(std::move(mdbList))
    , m_preferences(std::move(preferences))
    , m_client(std::move(client))
{
}

bool LibraryFocusedItem::set(const std::optional<AggregatedItem> &item)
{
    m_item = item;
    // Noted before the clear, which emits nothing itself: the result tells the caller that ratings
    // went away.
    const bool hadRatings = !m_ratings.isEmpty();
    m_ratings.clear();
    return hadRatings;
}

QCoro::Task<void> LibraryFocusedItem::fetchRatings(AggregatedItem item)
{
    if (!m_mdbList || !m_preferences || !m_preferences->get(PreferenceDeclarations::enableAdditionalRatings))
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    // The local pointer keeps the repository alive through the wait even if this object is
    // destroyed meanwhile.
    const std::shared_ptr<MdbListRepository> repository = m_mdbList;
    std::optional<RatingMap> ratings;
    try {
        ratings = co_await repository->getRatingsForItem(item, m_preferences->derived().canFetchEpisodeRatings(), m_client);
    } catch (const std::exception &) {
        // `ratings` stays unset here, so the check below ends the task.
        qCDebug(lcLibraryBrowse) << "no external ratings for the focused item";
    }
    if (!alive || m_disposed || !ratings || ratings->isEmpty())
        co_return;
    // When focus moves from A to B during A's request, A's answer meets B's id and is dropped.
    if (!m_item || m_item->id() != item.id())
        co_return;
    m_ratings = *ratings;
    emit ratingsChanged();
}

} // namespace tarvo
