#include "data/models/achievement_models.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tarvo {

using jsonread::find;

namespace achievementread {

QString text(const Json &o, std::string_view key) { return jsonread::str(find(o, key)); }

std::optional<QString> optText(const Json &o, std::string_view key)
{
    const QString t = text(o, key);
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

std::int64_t asInt(const Json *v)
{
    if (!v || v->is_boolean())
        return 0;
    return jsonread::toIntRounded(v).value_or(0);
}

double asDouble(const Json *v)
{
    if (v && v->is_string()) {
        bool ok = false;
        const double d = jsonread::str(v).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return v && v->is_number() ? v->get<double>() : 0.0;
}

bool flag(const Json &o, std::string_view key) { return jsonread::isTrue(find(o, key)); }

bool flagOnByDefault(const Json &o, std::string_view key)
{
    const Json *v = find(o, key);
    return !(v && v->is_boolean() && !v->get<bool>());
}

std::optional<QDateTime> asDate(const Json *v)
{
    if (!v || !v->is_string() || v->get_ref<const std::string &>().empty())
        return std::nullopt;
    auto dt = jsonread::parseIsoDateTime(std::string_view(v->get_ref<const std::string &>()));
    if (!dt)
        return std::nullopt;
    return dt->toLocalTime();
}

} // namespace achievementread

using namespace achievementread;

AchievementBadge AchievementBadge::fromJson(const Json &o)
{
    AchievementBadge b;
    b.id = text(o, "Id");
    b.title = text(o, "Title");
    b.description = text(o, "Description");
    b.icon = text(o, "Icon");
    b.category = text(o, "Category");
    b.rarity = text(o, "Rarity");
    b.unlocked = flag(o, "Unlocked");
    b.unlockedAt = asDate(find(o, "UnlockedAt"));
    b.currentValue = asInt(find(o, "CurrentValue"));
    b.targetValue = asInt(find(o, "TargetValue"));
    return b;
}

int AchievementBadge::score() const
{
    const QString r = rarity.trimmed().toLower();
    if (r == QLatin1String("uncommon")) return 20;
    if (r == QLatin1String("rare")) return 35;
    if (r == QLatin1String("epic")) return 60;
    if (r == QLatin1String("legendary")) return 100;
    if (r == QLatin1String("mythic")) return 150;
    return 10;
}

bool AchievementBadge::isSecret() const { return !unlocked && title.trimmed() == QLatin1String("???"); }
bool AchievementBadge::descriptionHidden() const { return !unlocked && description.trimmed() == QLatin1String("???"); }

namespace {

// Unity batches merge anonymous namespaces; keep these readers visible in this one.
using achievementread::asDate;
using achievementread::asDouble;
using achievementread::asInt;
using achievementread::flag;
using achievementread::flagOnByDefault;
using achievementread::mapList;
using achievementread::optText;
using achievementread::text;
using jsonread::find;
using jsonread::isNullish;
using jsonread::str;
using jsonread::toQString;

double progressOf(bool done, std::int64_t current, std::int64_t target)
{
    if (done)
        return 1.0;
    if (target < 1)
        return 0.0;
    return std::clamp(double(current) / double(target), 0.0, 1.0);
}
} // namespace

double AchievementBadge::progress() const { return progressOf(unlocked, currentValue, targetValue); }

int achievementRarityRank(const QString &rarity)
{
    const QString r = rarity.trimmed().toLower();
    if (r == QLatin1String("uncommon")) return 1;
    if (r == QLatin1String("rare")) return 2;
    if (r == QLatin1String("epic")) return 3;
    if (r == QLatin1String("legendary")) return 4;
    if (r == QLatin1String("mythic")) return 5;
    return 0;
}

bool rarityAdmitted(const QString &badgeRarity, const QString &minimumRarity)
{
    if (minimumRarity.trimmed().toLower() == QLatin1String("all"))
        return true;
    return achievementRarityRank(badgeRarity) >= achievementRarityRank(minimumRarity);
}

AchievementSummary AchievementSummary::fromJson(const Json &o)
{
    return {asInt(find(o, "Unlocked")), asInt(find(o, "Total")), asDouble(find(o, "Percentage")),
            asInt(find(o, "CurrentWatchStreak")), asInt(find(o, "BestWatchStreak"))};
}

RankTier RankTier::fromJson(const Json &o) { return {text(o, "Name"), text(o, "Color"), text(o, "Icon"), asInt(find(o, "MinScore"))}; }

AchievementRank AchievementRank::fromJson(const Json &o)
{
    AchievementRank r;
    r.score = asInt(find(o, "Score"));
    if (const Json *t = find(o, "Tier"); t && t->is_object())
        r.tier = RankTier::fromJson(*t);
    if (const Json *n = find(o, "NextTier"); n && n->is_object())
        r.nextTier = RankTier::fromJson(*n);
    r.progressToNext = asInt(find(o, "ProgressToNext"));
    return r;
}

AchievementQuest AchievementQuest::fromJson(const Json &o)
{
    AchievementQuest q;
    q.id = text(o, "Id");
    q.title = text(o, "Title");
    q.description = text(o, "Description");
    q.icon = text(o, "Icon");
    q.reward = asInt(find(o, "Reward"));
    q.target = asInt(find(o, "Target"));
    q.current = asInt(find(o, "Current"));
    q.completed = flag(o, "Completed");
    return q;
}

double AchievementQuest::progress() const { return progressOf(completed, current, target); }

std::vector<AchievementQuest> AchievementQuests::parseList(const Json *value) { return mapList<AchievementQuest>(value); }

AchievementQuests AchievementQuests::fromJson(const Json &o)
{
    auto rerolls = [&o](std::string_view key) -> std::int64_t {
        const Json *v = find(o, key);
        if (jsonread::isNullish(v))
            return 0;
        if (!v->is_number())
            throw ItemDataError(std::string("\"") + std::string(key) + "\" is not a number");
        return jsonread::toInt(v).value_or(0);
    };
    AchievementQuests q;
    q.daily = parseList(find(o, "Daily"));
    q.weekly = parseList(find(o, "Weekly"));
    q.dailyRerollsLeft = rerolls("DailyRerollsRemaining");
    q.weeklyRerollsLeft = rerolls("WeeklyRerollsRemaining");
    return q;
}

AchievementQuests AchievementQuests::copyWith(const Changes &c) const
{
    AchievementQuests q = *this;
    if (c.daily) q.daily = *c.daily;
    if (c.weekly) q.weekly = *c.weekly;
    if (c.dailyRerollsLeft) q.dailyRerollsLeft = *c.dailyRerollsLeft;
    if (c.weeklyRerollsLeft) q.weeklyRerollsLeft = *c.weeklyRerollsLeft;
    return q;
}

RecapCount RecapCount::fromJson(const Json &o) { return {text(o, "Name"), asInt(find(o, "Count"))}; }

AchievementRecap AchievementRecap::fromJson(const Json &o)
{
    AchievementRecap r;
    r.moviesWatched = asInt(find(o, "MoviesWatched"));
    r.episodesWatched = asInt(find(o, "EpisodesWatched"));
    r.daysWatched = asInt(find(o, "DaysWatched"));
    r.badgesUnlocked = asInt(find(o, "BadgesUnlocked"));
    r.topGenres = mapList<RecapCount>(find(o, "TopGenres"));
    r.topDirectors = mapList<RecapCount>(find(o, "TopDirectors"));
    r.topActors = mapList<RecapCount>(find(o, "TopActors"));
    return r;
}

ServerStats ServerStats::fromJson(const Json &o)
{
    ServerStats s;
    s.totalUsers = asInt(find(o, "TotalUsers"));
    s.totalBadgesUnlocked = asInt(find(o, "TotalBadgesUnlocked"));
    s.totalItemsWatched = asInt(find(o, "TotalItemsWatched"));
    s.totalMoviesWatched = asInt(find(o, "TotalMoviesWatched"));
    s.totalSeriesCompleted = asInt(find(o, "TotalSeriesCompleted"));
    s.totalAchievementScore = asInt(find(o, "TotalAchievementScore"));
    s.mostCommonBadge = text(o, "MostCommonBadge");
    return s;
}

QMap<QString, std::int64_t> AchievementStats::parseCounters(const Json *o)
{
    QMap<QString, std::int64_t> out;
    if (!o || !o->is_object())
        return out;
    for (auto it = o->begin(); it != o->end(); ++it)
        if (it.value().is_number())
            out.insert(jsonread::toQString(it.key()), jsonread::toIntRounded(&it.value()).value_or(0));
    return out;
}

QMap<std::int64_t, std::int64_t> AchievementStats::parseWatchClock(const Json *o)
{
    QMap<std::int64_t, std::int64_t> out;
    if (!o || !o->is_object())
        return out;
    for (auto it = o->begin(); it != o->end(); ++it) {
        bool ok = false;
        const qlonglong key = QString::fromStdString(it.key()).toLongLong(&ok);
        if (ok && it.value().is_number())
            out.insert(key, jsonread::toIntRounded(&it.value()).value_or(0));
    }
    return out;
}

LeaderboardEntry LeaderboardEntry::fromJson(const Json &o)
{
    auto optInt = [&o](std::string_view key) -> std::optional<std::int64_t> {
        const Json *v = find(o, key);
        if (!v)
            return std::nullopt;
        return asInt(v);
    };
    LeaderboardEntry e;
    e.userName = text(o, "UserName");
    e.score = optInt("Score");
    e.unlocked = optInt("Unlocked");
    e.total = optInt("Total");
    e.value = optInt("Value");
    e.customTitle = optText(o, "CustomTitle");
    return e;
}

ChaseItem ChaseItem::fromJson(const Json &o)
{
    return {text(o, "Id"), text(o, "Name"), text(o, "Type"), asInt(find(o, "Year")), asInt(find(o, "RunTimeMinutes"))};
}

BadgeChase BadgeChase::fromJson(const Json &o)
{
    BadgeChase c;
    if (const Json *p = find(o, "Progress"); p && p->is_object()) {
        c.progressCurrent = asInt(find(*p, "Current"));
        c.progressTarget = asInt(find(*p, "Target"));
    }
    c.items = mapList<ChaseItem>(find(o, "Items"));
    return c;
}

PowerUpSlot PowerUpSlot::fromJson(const Json &o)
{
    return {text(o, "Type"), text(o, "Icon"), asInt(find(o, "Count")), flag(o, "Active")};
}

std::vector<PowerUpSlot> PowerUpState::parseSlots(const Json *value) { return mapList<PowerUpSlot>(value); }

PowerUpState PowerUpState::fromJson(const Json &o) { return {asInt(find(o, "ScoreBank")), parseSlots(find(o, "Inventory"))}; }

ShopPowerUp ShopPowerUp::fromJson(const Json &o)
{
    return {text(o, "Id"), text(o, "Type"), asInt(find(o, "BundleSize")), asInt(find(o, "PriceScore"))};
}

std::vector<ShopPowerUp> ShopPowerUp::parseCatalog(const Json &o) { return mapList<ShopPowerUp>(find(o, "PowerUps")); }

ActivityEntry ActivityEntry::fromJson(const Json &o)
{
    return {asDate(find(o, "At")), text(o, "UserName"), text(o, "Title"), text(o, "Rarity"), text(o, "Icon")};
}

std::vector<ActivityEntry> ActivityEntry::parseFeed(const Json &o) { return mapList<ActivityEntry>(find(o, "Entries")); }

PublicProfile PublicProfile::fromJson(const Json &o)
{
    PublicProfile p;
    p.unlocked = asInt(find(o, "Unlocked"));
    p.total = asInt(find(o, "Total"));
    p.score = asInt(find(o, "Score"));
    p.bestWatchStreak = asInt(find(o, "BestWatchStreak"));
    p.percentage = asDouble(find(o, "Percentage"));
    p.equipped = mapList<AchievementBadge>(find(o, "Equipped"));
    p.customTitle = optText(o, "CustomTitle");
    return p;
}

QString cosmeticKindWireName(CosmeticKind kind)
{
    return kind == CosmeticKind::avatar ? QStringLiteral("Avatar") : QStringLiteral("RankTitle");
}

Cosmetic Cosmetic::fromJson(const Json &o, CosmeticKind kind)
{
    static const QMap<QString, QString> icons = {
        {"avatar-clapper", "movie_creation"}, {"avatar-crown", "crown"},       {"avatar-dragon", "whatshot"},
        {"avatar-owl", "owl"},                {"avatar-popcorn", "fastfood"},  {"avatar-unicorn", "auto_fix_high"},
        {"title-archivist", "archive"},       {"title-tastemaker", "trending_up"}};
    Cosmetic c;
    c.id = text(o, "Id");
    c.kind = kind;
    c.displayName = text(o, "DisplayName");
    c.previewIcon = icons.contains(c.id) ? icons.value(c.id) : text(o, "PreviewIcon");
    c.priceScore = asInt(find(o, "PriceScore"));
    c.milestoneScore = asInt(find(o, "MilestoneScore"));
    return c;
}

std::vector<Cosmetic> Cosmetic::parseCatalog(const Json &o)
{
    std::vector<Cosmetic> out;
    const Json *list = find(o, "Cosmetics");
    if (!list || !list->is_array())
        return out;
    for (const auto &e : *list) {
        if (!e.is_object())
            continue;
        const QString kind = text(e, "Kind");
        for (auto k : {CosmeticKind::avatar, CosmeticKind::rankTitle})
            if (kind == cosmeticKindWireName(k))
                out.push_back(fromJson(e, k));
    }
    return out;
}

CosmeticLoadout CosmeticLoadout::from(const std::vector<Cosmetic> &catalogue, const Json *user)
{
    CosmeticLoadout l;
    for (const auto &c : catalogue)
        (c.kind == CosmeticKind::avatar ? l.avatars : l.rankTitles).push_back(c);
    if (!user || !user->is_object())
        return l;
    if (const Json *owned = find(*user, "Owned"); owned && owned->is_array())
        for (const auto &e : *owned)
            if (e.is_string())
                l.owned.insert(jsonread::toQString(e.get_ref<const std::string &>()));
    l.equippedAvatarId = optText(*user, "EquippedAvatarId");
    l.equippedTitleId = optText(*user, "EquippedCustomTitleId");
    l.lifetimeScore = asInt(find(*user, "LifetimeScore"));
    l.scoreBank = asInt(find(*user, "ScoreBank"));
    return l;
}

bool CosmeticLoadout::has(const Cosmetic &c) const
{
    if (c.priceScore == 0 && c.milestoneScore == 0)
        return true;
    return owned.contains(c.id);
}

std::optional<QString> CosmeticLoadout::customTitle() const
{
    if (!equippedTitleId)
        return std::nullopt;
    for (const auto &c : rankTitles)
        if (c.id == *equippedTitleId)
            return c.displayName;
    return std::nullopt;
}

std::optional<QString> CosmeticLoadout::avatarIcon() const
{
    if (!equippedAvatarId)
        return std::nullopt;
    for (const auto &c : avatars)
        if (c.id == *equippedAvatarId)
            return c.previewIcon;
    return std::nullopt;
}

CosmeticLoadout CosmeticLoadout::bought(const QString &id, std::int64_t newScoreBank) const
{
    CosmeticLoadout l = *this;
    l.owned.insert(id);
    l.scoreBank = newScoreBank;
    return l;
}

CosmeticLoadout CosmeticLoadout::wearing(CosmeticKind kind, const std::optional<QString> &id) const
{
    CosmeticLoadout l = *this;
    (kind == CosmeticKind::avatar ? l.equippedAvatarId : l.equippedTitleId) = id;
    return l;
}

UnlockToastSettings UnlockToastSettings::fromJson(const Json &o)
{
    UnlockToastSettings s;
    s.enableUnlockToasts = flagOnByDefault(o, "EnableUnlockToasts");
    s.minimumToastRarity = text(o, "MinimumToastRarity").trimmed().toLower();
    if (s.minimumToastRarity.isEmpty())
        s.minimumToastRarity = QStringLiteral("all");
    s.grouped = text(o, "UnlockToastGrouping") != QLatin1String("individual");
    s.muteToastsDuringPlayback = flag(o, "MuteToastsDuringPlayback");
    return s;
}

} // namespace tarvo
