/*
 * Turns gamification actions into POSTs below the user's plugin route and the answers into outcome
 * records. Each method first asks the routes for a target and gives back a default-constructed
 * outcome, with nothing sent, when there is none. The result of the write is then read in one
 * order: a refusal first, then the data, and when neither is there the default outcome stands. The
 * class holds no state besides the reference to the routes, which must outlive it.
 */
#include "data/services/achievements_shop.h"

#include "data/services/achievements_plugin_routes.h"

#include <nlohmann/json.hpp>

namespace tarvo {

AchievementsShop::AchievementsShop(AchievementsPluginRoutes &routes) : m_routes(routes) {}

QCoro::Task<PowerUpUse> AchievementsShop::usePowerUp(std::shared_ptr<MediaServerClient> client, QString powerUpId)
{
    const std::optional<plugin_route::Target> t = m_routes.ofUser(client);
    // The id becomes a part of the path, so one that yields no segment ends the call before a
    // request. buy() needs no such step because its id travels in the JSON body.
    const std::optional<QString> id = plugin_route::segmentOf(powerUpId);
    if (!t || !id)
        co_return PowerUpUse{};
    const plugin_route::Written w = co_await plugin_route::pluginWrite(*t, "POST", t->me() + QStringLiteral("powerups/use/") + *id, 400, Json(), {});
    PowerUpUse use;
    if (w.refused) {
        use.outcome = PowerUpUseOutcome::refused;
        use.message = w.message;
    } else if (w.data) {
        use.outcome = PowerUpUseOutcome::used;
        use.message = plugin_route::nonEmptyText(*w.data, "Message");
        // The inventory is read from an accepted use alone; after a refusal or a failure it keeps
        // its default.
        use.inventory = PowerUpState::parseSlots(jsonread::find(*w.data, "Inventory"));
    }
    co_return use;
}


QCoro::Task<Purchase> AchievementsShop::buy(std::shared_ptr<MediaServerClient> client, QString itemId)
{
    const std::optional<plugin_route::Target> t = m_routes.ofUser(client);
    if (!t)
        co_return Purchase{};
    Json body = Json::object();
    body["ItemId"] = itemId.toStdString();
    const plugin_route::Written w = co_await plugin_route::pluginWrite(*t, "POST", t->me() + QStringLiteral("shop/purchase"), 400, std::move(body), {});
    Purchase purchase;
    if (w.refused) {
        purchase.outcome = PurchaseOutcome::refused;
        purchase.message = w.message;
    } else if (w.data) {
        purchase.outcome = PurchaseOutcome::bought;
        purchase.message = plugin_route::nonEmptyText(*w.data, "Message");
        purchase.scoreBalanceAfter = jsonread::truncatedNumber(jsonread::find(*w.data, "ScoreBalanceAfter"));
    }
    co_return purchase;
}


// Shared by equipping and unequipping, which differ just in route, body and query. A refusal keeps
// its message, a success carries the outcome alone.
QCoro::Task<CosmeticChange> AchievementsShop::wear(std::shared_ptr<MediaServerClient> client, QString route, Json body,
                                                      QList<std::pair<QString, QString>> query)
{
    const std::optional<plugin_route::Target> t = m_routes.ofUser(client);
    if (!t)
        co_return CosmeticChange{};
    const plugin_route::Written w = co_await plugin_route::pluginWrite(*t, "POST", t->me() + route, 400, std::move(body), std::move(query));
    CosmeticChange change;
    if (w.refused) {
        change.outcome = CosmeticChangeOutcome::refused;
        change.message = w.message;
    } else if (w.data) {
        change.outcome = CosmeticChangeOutcome::changed;
    }
    co_return change;
}


QCoro::Task<CosmeticChange> AchievementsShop::equipCosmetic(std::shared_ptr<MediaServerClient> client,
                                                               QString cosmeticId)
{
    // The double braces build an object with one member, {"CosmeticId": "..."}, not an array.
    Json body{{"CosmeticId", cosmeticId.toStdString()}};
    co_return co_await wear(std::move(client), QStringLiteral("cosmetics/equip"), std::move(body), {});
}


QCoro::Task<CosmeticChange> AchievementsShop::unequipCosmetic(std::shared_ptr<MediaServerClient> client,
                                                                 CosmeticKind kind)
{
    // Taking off names the kind of cosmetic in the query and sends a null body, so no cosmetic id
    // is needed.
    plugin_route::Query query{{QStringLiteral("kind"), cosmeticKindWireName(kind)}};
    co_return co_await wear(std::move(client), QStringLiteral("cosmetics/unequip"), Json(), std::move(query));
}


QCoro::Task<QuestReroll> AchievementsShop::rerollQuests(std::shared_ptr<MediaServerClient> client, bool weekly)
{
    const std::optional<plugin_route::Target> t = m_routes.ofUser(client);
    if (!t)
        co_return QuestReroll{};
    const QString route = t->me() + (weekly ? QStringLiteral("quests/weekly/reroll") : QStringLiteral("quests/daily/reroll"));
    // Passes 429 where the other writes pass 400, and a refusal becomes alreadyUsed without its
    // message.
    const plugin_route::Written w = co_await plugin_route::pluginWrite(*t, "POST", route, 429, Json(), {});
    QuestReroll reroll;
    if (w.refused) {
        reroll.outcome = QuestRerollOutcome::alreadyUsed;
    } else if (w.data) {
        // A quest list that cannot be read does not undo the reroll: the outcome is still
        // rerolled, with an empty list, and a missing count becomes 0.
        const std::optional<std::vector<AchievementQuest>> quests = plugin_route::readSafely<std::vector<AchievementQuest>>(
            [&w] { return AchievementQuests::parseList(jsonread::find(*w.data, "Quests")); });
        reroll.outcome = QuestRerollOutcome::rerolled;
        reroll.quests = quests.value_or(std::vector<AchievementQuest>{});
        reroll.rerollsRemaining = jsonread::truncatedNumber(jsonread::find(*w.data, "RerollsRemaining")).value_or(0);
    }
    co_return reroll;
}

} // namespace tarvo
