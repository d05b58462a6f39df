#pragma once

// The gamification writes of the achievements plugin: a power-up used, an
// item of the shop bought, a cosmetic worn or taken off, the day's or the
// week's quests rerolled. Each gives its outcome and never raises; the
// refusal the plugin explains keeps its "Message". UI thread only.

#include "data/services/achievements_outcomes.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace tarvo {

class AchievementsPluginRoutes;
class MediaServerClient;

class AchievementsShop {
public:
    explicit AchievementsShop(AchievementsPluginRoutes &routes);

    QCoro::Task<PowerUpUse> usePowerUp(std::shared_ptr<MediaServerClient> client, QString powerUpId);
    QCoro::Task<Purchase> buy(std::shared_ptr<MediaServerClient> client, QString itemId);
    QCoro::Task<CosmeticChange> equipCosmetic(std::shared_ptr<MediaServerClient> client, QString cosmeticId);
    QCoro::Task<CosmeticChange> unequipCosmetic(std::shared_ptr<MediaServerClient> client, CosmeticKind kind);
    QCoro::Task<QuestReroll> rerollQuests(std::shared_ptr<MediaServerClient> client, bool weekly);

private:
    QCoro::Task<CosmeticChange> wear(std::shared_ptr<MediaServerClient> client, QString route, Json body,
                                     QList<std::pair<QString, QString>> query);

    AchievementsPluginRoutes &m_routes;
};

} // namespace tarvo
