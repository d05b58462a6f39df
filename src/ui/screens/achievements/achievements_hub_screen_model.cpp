/*
 * Copies what the hub shows from a loaded overview into plain fields, then publishes them
 * together. The base's load calls fetch when it has both a service and a client, and clearResults
 * otherwise. Each path that stores something ends in a publish, so a new field must be set before
 * that call.
 */
#include "ui/screens/achievements/achievements_hub_screen_model.h"

#include "data/services/achievements_service.h"

#include <algorithm>

namespace tarvo {

AchievementsHubScreenModel::AchievementsHubScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_notifier(this)
{
    m_notifier.start();
}

AchievementsHubScreenModel::~AchievementsHubScreenModel() = default;

void AchievementsHubScreenModel::clearResults()
{
    m_failed = true;
    m_notifier.publish();
}

QCoro::Task<void> AchievementsHubScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                                    std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    const std::optional<AchievementsOverview> overview = co_await service->loadOverview(std::move(client));
    // After the wait the model may be gone or a newer load may be running, so no member is touched
    // before this test.
    if (!ticket)
        co_return;
    m_failed = !overview;
    if (!overview) {
        m_notifier.publish();
        co_return;
    }
    if (overview->rank) {
        m_tierName = overview->rank->tier.name;
        m_score = int(overview->rank->score);
        m_topRank = !overview->rank->nextTier;
        m_nextTierName = overview->rank->nextTier ? overview->rank->nextTier->name : QString();
        // Floored at zero before narrowing: a next tier at 500 gives 80 for a score of 420, and 0
        // for 510.
        m_pointsToNext = overview->rank->nextTier
                             ? int(std::max<std::int64_t>(0, overview->rank->nextTier->minScore - overview->rank->score))
                             : 0;
    }
    if (overview->summary) {
        m_badgesEarned = int(overview->summary->unlocked);
        m_badgesTotal = int(overview->summary->total);
        m_currentStreak = int(overview->summary->currentWatchStreak);
    } else {
        // Without a summary the badge list is counted instead: 12 badges with 5 unlocked give 5 of
        // 12.
        m_badgesEarned = int(std::count_if(overview->badges.begin(), overview->badges.end(),
                                           [](const AchievementBadge &b) { return b.unlocked; }));
        m_badgesTotal = int(overview->badges.size());
    }
    m_notifier.publish();
}

} // namespace tarvo
