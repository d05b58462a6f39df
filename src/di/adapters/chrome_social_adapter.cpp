/*
 * Answers the chrome's questions about friends from the achievements client and its poll, and
 * passes on the changes of both.
 */
#include "di/adapters/chrome_social_adapter.h"

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"

namespace tarvo {

ChromeSocialAdapter::ChromeSocialAdapter(std::shared_ptr<AchievementsService> achievements,
                                         std::shared_ptr<AchievementsPoller> poller, QObject *parent)
    : ChromeSocialSource(parent)
    , m_achievements(achievements)
    , m_poller(poller)
{
    // The connections use the constructor's arguments, as the members are weak pointers and cannot
    // be dereferenced directly.
    connect(achievements.get(), &AchievementsService::changed, this, &ChromeSocialSource::changed);
    connect(poller.get(), &AchievementsPoller::changed, this, &ChromeSocialSource::changed);
}

bool ChromeSocialAdapter::available() const
{
    const std::shared_ptr<AchievementsService> achievements = m_achievements.lock();
    return achievements && achievements->available();
}

bool ChromeSocialAdapter::socialEnabled() const
{
    // Locking keeps the service alive for the length of the call; once it has ended, the answer is
    // false.
    const std::shared_ptr<AchievementsService> achievements = m_achievements.lock();
    return achievements && achievements->friendsEnabled();
}

int ChromeSocialAdapter::socialBadgeCount() const
{
    const std::shared_ptr<AchievementsPoller> poller = m_poller.lock();
    return poller ? poller->socialBadgeCount() : 0;
}

} // namespace tarvo
