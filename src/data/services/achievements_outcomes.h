#pragma once

// The outcomes of the achievements plugin's writes, as the service and its
// parts hand them to the pages.

#include "data/models/social_models.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace tarvo {

enum class QuestRerollOutcome { rerolled, alreadyUsed, failed };
enum class PowerUpUseOutcome { used, refused, failed };
enum class PurchaseOutcome { bought, refused, failed };
enum class CosmeticChangeOutcome { changed, refused, failed };
// "QuestRerollOutcome.rerolled", "PurchaseOutcome.bought", ...
QString outcomeText(QuestRerollOutcome outcome);
QString outcomeText(PowerUpUseOutcome outcome);
QString outcomeText(PurchaseOutcome outcome);
QString outcomeText(CosmeticChangeOutcome outcome);

struct AchievementsOverview {
    std::optional<AchievementSummary> summary;
    std::optional<AchievementRank> rank;
    std::vector<AchievementBadge> badges;
    std::vector<AchievementBadge> equipped;
    std::optional<AchievementQuests> quests;
    std::vector<LeaderboardEntry> leaderboard;
    std::optional<AchievementRecap> recap;
    QMap<QString, int> libraryCompletion; // library name to whole percent
    std::optional<CosmeticLoadout> loadout;
    bool activityFeedEnabled = true;
    bool leaderboardEnabled = true;
    bool questsEnabled = true;
};

// The outcome of a social write: `ok`, the plugin's non-empty "Message", and
// the value read from a successful answer (std::monostate: none is read).
template <typename T = std::monostate>
struct SocialWrite {
    bool ok = false;
    std::optional<QString> message;
    std::optional<T> value;
};

struct PowerUpUse {
    PowerUpUseOutcome outcome = PowerUpUseOutcome::failed;
    std::optional<QString> message;
    std::vector<PowerUpSlot> inventory; // empty unless used
};

struct Purchase {
    PurchaseOutcome outcome = PurchaseOutcome::failed;
    std::optional<QString> message;
    std::optional<std::int64_t> scoreBalanceAfter;
};

struct CosmeticChange {
    CosmeticChangeOutcome outcome = CosmeticChangeOutcome::failed;
    std::optional<QString> message;
};

struct QuestReroll {
    QuestRerollOutcome outcome = QuestRerollOutcome::failed;
    std::vector<AchievementQuest> quests; // empty unless rerolled
    std::int64_t rerollsRemaining = 0;
};

// Whether a picked picture may be sent: PNG, JPEG, GIF or WebP by its file
// name, at most kMaxAttachmentBytes.
enum class PhotoCheck { ok, unsupported, tooLarge };

} // namespace tarvo
