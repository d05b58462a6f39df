/*
 * Declares plain value types for achievement data: badges, ranks, quests, recaps, statistics,
 * leaderboard entries, power-ups and cosmetics. Data enters through static factories such as
 * fromJson, which take a Json and return a new value, while the parse functions return whole lists
 * or maps. Counts start at zero and optional members start empty, so only an optional member can
 * tell "not given" from 0. Changes are made on copies: copyWith, bought and wearing are const and
 * return a new object, which the caller has to store.
 */
#pragma once

#include "server_core/json_readers.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

struct AchievementBadge {
    QString id, title, description, icon, category, rarity;
    bool unlocked = false;
    // Separate from unlocked: the type lets a badge be unlocked with no date, so test this before
    // reading it.
    std::optional<QDateTime> unlockedAt;
    std::int64_t currentValue = 0;
    std::int64_t targetValue = 0;

    static AchievementBadge fromJson(const Json &o);
    int score() const;
    bool isSecret() const;
    bool descriptionHidden() const;
    double progress() const;
};

// Order of rarities for the minimum toast rarity: uncommon 1 ... mythic 5, else 0.
int achievementRarityRank(const QString &rarity);
bool rarityAdmitted(const QString &badgeRarity, const QString &minimumRarity);

struct AchievementSummary {
    std::int64_t unlocked = 0, total = 0;
    double percentage = 0;
    std::int64_t currentWatchStreak = 0, bestWatchStreak = 0;
    static AchievementSummary fromJson(const Json &o);
};

struct RankTier {
    QString name, color, icon;
    std::int64_t minScore = 0;
    static RankTier fromJson(const Json &o);
};

struct AchievementRank {
    std::int64_t score = 0;
    RankTier tier;
    // Unlike tier this can be empty, so a rank with no tier after it can be expressed.
    std::optional<RankTier> nextTier;
    std::int64_t progressToNext = 0;
    static AchievementRank fromJson(const Json &o);
};

struct AchievementQuest {
    QString id, title, description, icon;
    std::int64_t reward = 0, target = 0, current = 0;
    bool completed = false;
    static AchievementQuest fromJson(const Json &o);
    double progress() const;
};

struct AchievementQuests {
    std::vector<AchievementQuest> daily, weekly;
    std::int64_t dailyRerollsLeft = 0, weeklyRerollsLeft = 0;
    // Raises ItemDataError when a reroll count is present but not a number.
    static AchievementQuests fromJson(const Json &o);
    static std::vector<AchievementQuest> parseList(const Json *value);
    // Looks at the quest lists alone: with both lists empty this is true even when
    // dailyRerollsLeft is 3.
    bool isEmpty() const { return daily.empty() && weekly.empty(); }
    // Each member is optional, so an unset list and a list set to hold no quests are two different
    // requests.
    struct Changes {
        std::optional<std::vector<AchievementQuest>> daily, weekly;
        std::optional<std::int64_t> dailyRerollsLeft, weeklyRerollsLeft;
    };
    AchievementQuests copyWith(const Changes &c) const;
};

struct RecapCount {
    QString name;
    std::int64_t count = 0;
    static RecapCount fromJson(const Json &o);
};

struct AchievementRecap {
    std::int64_t moviesWatched = 0, episodesWatched = 0, daysWatched = 0, badgesUnlocked = 0;
    std::vector<RecapCount> topGenres, topDirectors, topActors;
    static AchievementRecap fromJson(const Json &o);
};

struct ServerStats {
    std::int64_t totalUsers = 0, totalBadgesUnlocked = 0, totalItemsWatched = 0, totalMoviesWatched = 0,
                 totalSeriesCompleted = 0, totalAchievementScore = 0;
    QString mostCommonBadge;
    static ServerStats fromJson(const Json &o);
};

struct AchievementStats {
    QMap<QString, std::int64_t> counters;
    // QMap iterates in key order, so these numeric keys come out as 9, 10, 11; text keys would put
    // "10" before "9".
    QMap<std::int64_t, std::int64_t> watchClock;
    std::optional<ServerStats> serverStats;
    static QMap<QString, std::int64_t> parseCounters(const Json *o);
    static QMap<std::int64_t, std::int64_t> parseWatchClock(const Json *o);
    // Server statistics that are present count as content even when all their numbers are 0.
    bool isEmpty() const { return counters.isEmpty() && watchClock.isEmpty() && !serverStats; }
};

struct LeaderboardEntry {
    QString userName;
    // Each figure can be missing by itself, so an entry with no score differs from one with a
    // score of 0.
    std::optional<std::int64_t> score, unlocked, total, value;
    std::optional<QString> customTitle;
    static LeaderboardEntry fromJson(const Json &o);
};

struct ChaseItem {
    QString id, name, type;
    std::int64_t year = 0, runTimeMinutes = 0;
    static ChaseItem fromJson(const Json &o);
};

struct BadgeChase {
    std::int64_t progressCurrent = 0, progressTarget = 0;
    std::vector<ChaseItem> items;
    static BadgeChase fromJson(const Json &o);
};

struct PowerUpSlot {
    QString type, icon;
    std::int64_t count = 0;
    bool active = false;
    static PowerUpSlot fromJson(const Json &o);
};

struct PowerUpState {
    std::int64_t scoreBank = 0;
    std::vector<PowerUpSlot> inventory;
    static PowerUpState fromJson(const Json &o);
    static std::vector<PowerUpSlot> parseSlots(const Json *value);
};

struct ShopPowerUp {
    QString id, type;
    std::int64_t bundleSize = 0, priceScore = 0;
    static ShopPowerUp fromJson(const Json &o);
    static std::vector<ShopPowerUp> parseCatalog(const Json &o);
};

struct ActivityEntry {
    std::optional<QDateTime> at;
    QString userName, title, rarity, icon;
    static ActivityEntry fromJson(const Json &o);
    static std::vector<ActivityEntry> parseFeed(const Json &o);
};

struct PublicProfile {
    std::int64_t unlocked = 0, total = 0, score = 0, bestWatchStreak = 0;
    double percentage = 0;
    std::vector<AchievementBadge> equipped;
    std::optional<QString> customTitle;
    static PublicProfile fromJson(const Json &o);
};

// Wire names are the plugin's own kind names.
enum class CosmeticKind { avatar, rankTitle };
QString cosmeticKindWireName(CosmeticKind kind);

struct Cosmetic {
    QString id;
    CosmeticKind kind = CosmeticKind::avatar;
    QString displayName;
    QString previewIcon;
    std::int64_t priceScore = 0, milestoneScore = 0;
    // The kind is handed in by the caller beside the object.
    static Cosmetic fromJson(const Json &o, CosmeticKind kind);
    static std::vector<Cosmetic> parseCatalog(const Json &o);
};

struct CosmeticLoadout {
    std::vector<Cosmetic> avatars;
    std::vector<Cosmetic> rankTitles;
    QSet<QString> owned;
    // An id rather than a pointer into avatars, so copying the loadout or changing the list leaves
    // nothing dangling.
    std::optional<QString> equippedAvatarId;
    std::optional<QString> equippedTitleId;
    std::int64_t lifetimeScore = 0;
    std::int64_t scoreBank = 0;

    static CosmeticLoadout from(const std::vector<Cosmetic> &catalogue, const Json *user);
    bool has(const Cosmetic &cosmetic) const;
    std::optional<QString> customTitle() const;
    std::optional<QString> avatarIcon() const;
    // Only the two catalogue lists count; owned ids, equipped ids and scores do not make a loadout
    // non-empty.
    bool isEmpty() const { return avatars.empty() && rankTitles.empty(); }
    // The new balance is passed in, so the caller must have it before making the copy.
    CosmeticLoadout bought(const QString &id, std::int64_t newScoreBank) const;
    // The id is optional, so a caller can pass none as well as an id.
    CosmeticLoadout wearing(CosmeticKind kind, const std::optional<QString> &id) const;
};

// Badges the plugin reported unlocked since the last query, as one notice
// batch: shown grouped or one by one, held back while media plays or not.
struct AchievementUnlocks {
    QList<AchievementBadge> badges;
    bool grouped = true;
    bool muteDuringPlayback = false;
};

struct UnlockToastSettings {
    bool enableUnlockToasts = true;
    QString minimumToastRarity = QStringLiteral("all");
    bool grouped = true;
    bool muteToastsDuringPlayback = false;
    static UnlockToastSettings fromJson(const Json &o);
};

} // namespace tarvo

// Stands outside the namespace, with the full type name, because the macro specialises a Qt
// template at global scope. It lets the batch travel in a QVariant.
Q_DECLARE_METATYPE(tarvo::AchievementUnlocks)
