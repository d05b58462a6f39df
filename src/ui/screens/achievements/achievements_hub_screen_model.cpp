#include "ui/screens/achievements/achievements_hub_screen_model.h"

#include "data/services/achievements_service.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcAchievementsHub, "tarvotv.achievements.hub")

namespace tarvo {

AchievementsScreenServices::AchievementsScreenServices(QObject *parent) : QObject(parent) {}

AchievementsScreenServices *AchievementsScreenServices::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<AchievementsScreenServices>(engine, [engine] { return new AchievementsScreenServices(engine); });
}

AchievementsHubScreenModel::AchievementsHubScreenModel(QObject *parent)
    : QObject(parent)
    , m_notifier(this)
{
    m_notifier.start();
}

AchievementsHubScreenModel::~AchievementsHubScreenModel() { m_loads.close(); }

void AchievementsHubScreenModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    emit servicesChanged();
    reload();
}

void AchievementsHubScreenModel::reload()
{
    runDetached(load(), lcAchievementsHub, "loading the achievements overview");
}

QCoro::Task<void> AchievementsHubScreenModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    const std::shared_ptr<AchievementsService> service = m_services ? m_services->achievements : nullptr;
    const std::shared_ptr<MediaServerClient> client =
        m_services && m_services->activeClient ? m_services->activeClient() : nullptr;
    m_state = Loading;
    m_notifier.publish();
    std::optional<AchievementsOverview> overview;
    if (service && client)
        overview = co_await service->loadOverview(client);
    if (!ticket)
        co_return;
    if (!overview) {
        m_state = Failed;
        m_notifier.publish();
        co_return;
    }
    if (overview->rank) {
        m_tierName = overview->rank->tier.name;
        m_score = int(overview->rank->score);
        m_topRank = !overview->rank->nextTier;
        m_nextTierName = overview->rank->nextTier ? overview->rank->nextTier->name : QString();
        m_pointsToNext = overview->rank->nextTier
                             ? int(std::max<std::int64_t>(0, overview->rank->nextTier->minScore - overview->rank->score))
                             : 0;
    }
    if (overview->summary) {
        m_badgesEarned = int(overview->summary->unlocked);
        m_badgesTotal = int(overview->summary->total);
        m_currentStreak = int(overview->summary->currentWatchStreak);
    } else {
        m_badgesEarned = int(std::count_if(overview->badges.begin(), overview->badges.end(),
                                           [](const AchievementBadge &b) { return b.unlocked; }));
        m_badgesTotal = int(overview->badges.size());
    }
    m_state = Loaded;
    m_notifier.publish();
}

} // namespace tarvo
