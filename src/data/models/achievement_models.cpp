/*
 * Reads the achievement answers of the server into plain records and derives what the screens need
 * from them: points, rarity order, progress and the look a user wears. Parsing is mostly lenient,
 * with a missing or unreadable number counted as 0, but the quests' reroll counts throw on a wrong
 * type. Cosmetics take two steps: the catalogue is parsed first, then CosmeticLoadout joins it
 * with the user's own data. Changes to quests and loadouts give a new copy and leave the original
 * untouched.
 */
#include "data/models/achievement_models.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tarvo {


AchievementBadge AchievementBadge::fromJson(const Json &o)
{
    AchievementBadge b;
    b.id = jsonread::str(o, "Id");
    b.title = jsonread::str(o, "Title");
    b.description = jsonread::str(o, "Description");
    b.icon = jsonread::str(o, "Icon");
    b.category = jsonread::str(o, "Category");
    b.rarity = jsonread::str(o, "Rarity");
    b.unlocked = jsonread::isTrue(jsonread::find(o, "Unlocked"));
    b.unlockedAt = jsonread::localDate(jsonread::find(o, "UnlockedAt"));
    // The counters fall back to 0, and a target of 0 makes progress() answer 0 for a locked badge
    // instead of dividing by it.
    b.currentValue = jsonread::toIntRounded(jsonread::find(o, "CurrentValue")).value_or(0);
    b.targetValue = jsonread::toIntRounded(jsonread::find(o, "TargetValue")).value_or(0);
    return b;
}

// Points by rarity, with case and outer spaces ignored, so " Epic " gives 60. Common, empty and
// unknown names share the final 10. A new rarity needs a line here and one in
// achievementRarityRank(), or the two disagree about it.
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

// Shared by badges and quests. The done flag outweighs the counters, so a finished entry at 3 of
// 10 is full. Otherwise 3 of 4 gives 0.75, 12 of 10 is held at 1.0 and a negative count at 0.0.
// The casts to double matter, because whole-number division would turn 3 of 4 into 0.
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

// Gives the order of rarities for comparing, while score() gives their points. Common, empty and
// unknown names all rank 0, below the named ones.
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

// With a minimum of "rare", rank 2, an "epic" badge at 3 passes and an "uncommon" one at 1 does
// not. An unknown minimum ranks 0 and so lets every badge through, just as "all" does.
bool rarityAdmitted(const QString &badgeRarity, const QString &minimumRarity)
{
    if (minimumRarity.trimmed().toLower() == QLatin1String("all"))
        return true;
    return achievementRarityRank(badgeRarity) >= achievementRarityRank(minimumRarity);
}

AchievementSummary AchievementSummary::fromJson(const Json &o)
{
    // The values go in by position, so they must stay in the order of the struct's fields; two
    // swapped counts would still compile.
    return {jsonread::toIntRounded(jsonread::find(o, "Unlocked")).value_or(0), jsonread::toIntRounded(jsonread::find(o, "Total")).value_or(0), jsonread::toNumber(jsonread::find(o, "Percentage")).value_or(0.0),
            jsonread::toIntRounded(jsonread::find(o, "CurrentWatchStreak")).value_or(0), jsonread::toIntRounded(jsonread::find(o, "BestWatchStreak")).value_or(0)};
}

RankTier RankTier::fromJson(const Json &o) { return {jsonread::str(o, "Name"), jsonread::str(o, "Color"), jsonread::str(o, "Icon"), jsonread::toIntRounded(jsonread::find(o, "MinScore")).value_or(0)}; }

AchievementRank AchievementRank::fromJson(const Json &o)
{
    AchievementRank r;
    r.score = jsonread::toIntRounded(jsonread::find(o, "Score")).value_or(0);
    // A tier is read only from an object; otherwise the field keeps its initial value. The next
    // tier below follows the same rule.
    if (const Json *t = jsonread::find(o, "Tier"); t && t->is_object())
        r.tier = RankTier::fromJson(*t);
    if (const Json *n = jsonread::find(o, "NextTier"); n && n->is_object())
        r.nextTier = RankTier::fromJson(*n);
    r.progressToNext = jsonread::toIntRounded(jsonread::find(o, "ProgressToNext")).value_or(0);
    return r;
}

AchievementQuest AchievementQuest::fromJson(const Json &o)
{
    AchievementQuest q;
    q.id = jsonread::str(o, "Id");
    q.title = jsonread::str(o, "Title");
    q.description = jsonread::str(o, "Description");
    q.icon = jsonread::str(o, "Icon");
    q.reward = jsonread::toIntRounded(jsonread::find(o, "Reward")).value_or(0);
    q.target = jsonread::toIntRounded(jsonread::find(o, "Target")).value_or(0);
    q.current = jsonread::toIntRounded(jsonread::find(o, "Current")).value_or(0);
    q.completed = jsonread::isTrue(jsonread::find(o, "Completed"));
    return q;
}

// Same rule as for badges: a completed quest is full whatever its counters say.
double AchievementQuest::progress() const { return progressOf(completed, current, target); }

std::vector<AchievementQuest> AchievementQuests::parseList(const Json *value) { return jsonread::records<AchievementQuest>(value); }

AchievementQuests AchievementQuests::fromJson(const Json &o)
{
    // Stricter than the other numbers here: missing or null counts as 0, but a value of another
    // type, such as the text "3", throws ItemDataError and the whole quest record fails with it.
    auto rerolls = [&o](std::string_view key) -> std::int64_t {
        const Json *v = jsonread::find(o, key);
        if (jsonread::isNullish(v))
            return 0;
        if (!v->is_number())
            throw ItemDataError(std::string("\"") + std::string(key) + "\" is not a number");
        return jsonread::toInt(v).value_or(0);
    };
    AchievementQuests q;
    q.daily = parseList(jsonread::find(o, "Daily"));
    q.weekly = parseList(jsonread::find(o, "Weekly"));
    q.dailyRerollsLeft = rerolls("DailyRerollsRemaining");
    q.weeklyRerollsLeft = rerolls("WeeklyRerollsRemaining");
    return q;
}

// Fields left unset in the changes keep their present value. An empty list that is set does
// replace the old one, which is how a list is cleared.
AchievementQuests AchievementQuests::copyWith(const Changes &c) const
{
    AchievementQuests q = *this;
    if (c.daily) q.daily = *c.daily;
    if (c.weekly) q.weekly = *c.weekly;
    if (c.dailyRerollsLeft) q.dailyRerollsLeft = *c.dailyRerollsLeft;
    if (c.weeklyRerollsLeft) q.weeklyRerollsLeft = *c.weeklyRerollsLeft;
    return q;
}

RecapCount RecapCount::fromJson(const Json &o) { return {jsonread::str(o, "Name"), jsonread::toIntRounded(jsonread::find(o, "Count")).value_or(0)}; }

AchievementRecap AchievementRecap::fromJson(const Json &o)
{
    AchievementRecap r;
    r.moviesWatched = jsonread::toIntRounded(jsonread::find(o, "MoviesWatched")).value_or(0);
    r.episodesWatched = jsonread::toIntRounded(jsonread::find(o, "EpisodesWatched")).value_or(0);
    r.daysWatched = jsonread::toIntRounded(jsonread::find(o, "DaysWatched")).value_or(0);
    r.badgesUnlocked = jsonread::toIntRounded(jsonread::find(o, "BadgesUnlocked")).value_or(0);
    // The three top lists share one shape, a name with its count.
    r.topGenres = jsonread::records<RecapCount>(jsonread::find(o, "TopGenres"));
    r.topDirectors = jsonread::records<RecapCount>(jsonread::find(o, "TopDirectors"));
    r.topActors = jsonread::records<RecapCount>(jsonread::find(o, "TopActors"));
    return r;
}

ServerStats ServerStats::fromJson(const Json &o)
{
    ServerStats s;
    s.totalUsers = jsonread::toIntRounded(jsonread::find(o, "TotalUsers")).value_or(0);
    s.totalBadgesUnlocked = jsonread::toIntRounded(jsonread::find(o, "TotalBadgesUnlocked")).value_or(0);
    s.totalItemsWatched = jsonread::toIntRounded(jsonread::find(o, "TotalItemsWatched")).value_or(0);
    s.totalMoviesWatched = jsonread::toIntRounded(jsonread::find(o, "TotalMoviesWatched")).value_or(0);
    s.totalSeriesCompleted = jsonread::toIntRounded(jsonread::find(o, "TotalSeriesCompleted")).value_or(0);
    s.totalAchievementScore = jsonread::toIntRounded(jsonread::find(o, "TotalAchievementScore")).value_or(0);
    s.mostCommonBadge = jsonread::str(o, "MostCommonBadge");
    return s;
}

// Takes whatever keys the server sends. An entry that is not a number is left out and not counted
// as 0, so {"a": 3, "b": "x"} gives only "a". A null pointer or a value that is no object gives an
// empty map.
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

// Like parseCounters(), but the keys must be whole numbers written as text: "21" becomes 21 and
// "late" is skipped. The map then sorts by number, so 9 comes before 10, which text keys would put
// the other way round. Keys that mean the same number, such as "7" and "07", share one entry and
// the later one read wins.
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
    // Keeps a missing key apart from a zero: without "Score" the field stays unset, while a
    // "Score" that cannot be read as a number becomes 0.
    auto optInt = [&o](std::string_view key) -> std::optional<std::int64_t> {
        const Json *v = jsonread::find(o, key);
        if (!v)
            return std::nullopt;
        return jsonread::toIntRounded(v).value_or(0);
    };
    LeaderboardEntry e;
    e.userName = jsonread::str(o, "UserName");
    e.score = optInt("Score");
    e.unlocked = optInt("Unlocked");
    e.total = optInt("Total");
    e.value = optInt("Value");
    e.customTitle = jsonread::nonEmptyStr(o, "CustomTitle");
    return e;
}

ChaseItem ChaseItem::fromJson(const Json &o)
{
    return {jsonread::str(o, "Id"), jsonread::str(o, "Name"), jsonread::str(o, "Type"), jsonread::toIntRounded(jsonread::find(o, "Year")).value_or(0), jsonread::toIntRounded(jsonread::find(o, "RunTimeMinutes")).value_or(0)};
}

BadgeChase BadgeChase::fromJson(const Json &o)
{
    BadgeChase c;
    // The two counters sit in a nested object; without it they keep their initial values and the
    // items are still read.
    if (const Json *p = jsonread::find(o, "Progress"); p && p->is_object()) {
        c.progressCurrent = jsonread::toIntRounded(jsonread::find(*p, "Current")).value_or(0);
        c.progressTarget = jsonread::toIntRounded(jsonread::find(*p, "Target")).value_or(0);
    }
    c.items = jsonread::records<ChaseItem>(jsonread::find(o, "Items"));
    return c;
}

PowerUpSlot PowerUpSlot::fromJson(const Json &o)
{
    return {jsonread::str(o, "Type"), jsonread::str(o, "Icon"), jsonread::toIntRounded(jsonread::find(o, "Count")).value_or(0), jsonread::isTrue(jsonread::find(o, "Active"))};
}

std::vector<PowerUpSlot> PowerUpState::parseSlots(const Json *value) { return jsonread::records<PowerUpSlot>(value); }

// Joins two parts of one answer: the points to spend and the slots of the inventory, each read by
// PowerUpSlot.
PowerUpState PowerUpState::fromJson(const Json &o) { return {jsonread::toIntRounded(jsonread::find(o, "ScoreBank")).value_or(0), parseSlots(jsonread::find(o, "Inventory"))}; }

ShopPowerUp ShopPowerUp::fromJson(const Json &o)
{
    return {jsonread::str(o, "Id"), jsonread::str(o, "Type"), jsonread::toIntRounded(jsonread::find(o, "BundleSize")).value_or(0), jsonread::toIntRounded(jsonread::find(o, "PriceScore")).value_or(0)};
}

std::vector<ShopPowerUp> ShopPowerUp::parseCatalog(const Json &o) { return jsonread::records<ShopPowerUp>(jsonread::find(o, "PowerUps")); }

ActivityEntry ActivityEntry::fromJson(const Json &o)
{
    return {jsonread::localDate(jsonread::find(o, "At")), jsonread::str(o, "UserName"), jsonread::str(o, "Title"), jsonread::str(o, "Rarity"), jsonread::str(o, "Icon")};
}

std::vector<ActivityEntry> ActivityEntry::parseFeed(const Json &o) { return jsonread::records<ActivityEntry>(jsonread::find(o, "Entries")); }

PublicProfile PublicProfile::fromJson(const Json &o)
{
    PublicProfile p;
    p.unlocked = jsonread::toIntRounded(jsonread::find(o, "Unlocked")).value_or(0);
    p.total = jsonread::toIntRounded(jsonread::find(o, "Total")).value_or(0);
    p.score = jsonread::toIntRounded(jsonread::find(o, "Score")).value_or(0);
    p.bestWatchStreak = jsonread::toIntRounded(jsonread::find(o, "BestWatchStreak")).value_or(0);
    p.percentage = jsonread::toNumber(jsonread::find(o, "Percentage")).value_or(0.0);
    p.equipped = jsonread::records<AchievementBadge>(jsonread::find(o, "Equipped"));
    p.customTitle = jsonread::nonEmptyStr(o, "CustomTitle");
    return p;
}

// The names the server uses for the kinds. parseCatalog() compares against them exactly, so a
// change here alters which entries are recognised.
QString cosmeticKindWireName(CosmeticKind kind)
{
    return kind == CosmeticKind::avatar ? QStringLiteral("Avatar") : QStringLiteral("RankTitle");
}

Cosmetic Cosmetic::fromJson(const Json &o, CosmeticKind kind)
{
    // Icons chosen here by id take precedence over the one the server names: "avatar-owl" always
    // shows "owl", whatever PreviewIcon says. An id outside this table uses the server's icon. The
    // table is built once, on first use.
    static const QMap<QString, QString> icons = {
        {"avatar-clapper", "movie_creation"}, {"avatar-crown", "crown"},       {"avatar-dragon", "whatshot"},
        {"avatar-owl", "owl"},                {"avatar-popcorn", "fastfood"},  {"avatar-unicorn", "auto_fix_high"},
        {"title-archivist", "archive"},       {"title-tastemaker", "trending_up"}};
    Cosmetic c;
    c.id = jsonread::str(o, "Id");
    c.kind = kind;
    c.displayName = jsonread::str(o, "DisplayName");
    c.previewIcon = icons.contains(c.id) ? icons.value(c.id) : jsonread::str(o, "PreviewIcon");
    c.priceScore = jsonread::toIntRounded(jsonread::find(o, "PriceScore")).value_or(0);
    c.milestoneScore = jsonread::toIntRounded(jsonread::find(o, "MilestoneScore")).value_or(0);
    return c;
}

// Reads the kind first, because fromJson() is told it and does not look for it. An entry whose
// kind matches neither name is dropped, so an unfamiliar sort of cosmetic does not end up among
// the avatars or titles.
std::vector<Cosmetic> Cosmetic::parseCatalog(const Json &o)
{
    std::vector<Cosmetic> out;
    const Json *list = jsonread::find(o, "Cosmetics");
    if (!list || !list->is_array())
        return out;
    for (const auto &e : *list) {
        if (!e.is_object())
            continue;
        const QString kind = jsonread::str(e, "Kind");
        for (auto k : {CosmeticKind::avatar, CosmeticKind::rankTitle})
            if (kind == cosmeticKindWireName(k))
                out.push_back(fromJson(e, k));
    }
    return out;
}

// Splits the catalogue by kind, keeping its order within each, then adds what the user has.
// Without user data the result is still a usable catalogue, with nothing owned from the server's
// list and nothing equipped.
CosmeticLoadout CosmeticLoadout::from(const std::vector<Cosmetic> &catalogue, const Json *user)
{
    CosmeticLoadout l;
    for (const auto &c : catalogue)
        (c.kind == CosmeticKind::avatar ? l.avatars : l.rankTitles).push_back(c);
    if (!user || !user->is_object())
        return l;
    if (const Json *owned = jsonread::find(*user, "Owned"); owned && owned->is_array())
        for (const auto &e : *owned)
            if (e.is_string())
                l.owned.insert(jsonread::toQString(e.get_ref<const std::string &>()));
    l.equippedAvatarId = jsonread::nonEmptyStr(*user, "EquippedAvatarId");
    l.equippedTitleId = jsonread::nonEmptyStr(*user, "EquippedCustomTitleId");
    l.lifetimeScore = jsonread::toIntRounded(jsonread::find(*user, "LifetimeScore")).value_or(0);
    l.scoreBank = jsonread::toIntRounded(jsonread::find(*user, "ScoreBank")).value_or(0);
    return l;
}

// A cosmetic with neither a price nor a milestone belongs to everyone and need not be in the owned
// set. Any other must be listed there: reaching the milestone score does not count by itself, as
// lifetimeScore is not looked at.
bool CosmeticLoadout::has(const Cosmetic &c) const
{
    if (c.priceScore == 0 && c.milestoneScore == 0)
        return true;
    return owned.contains(c.id);
}

// The loadout stores only the id, so the text to show is looked up among the titles. An equipped
// id that the catalogue does not hold gives none, the same as wearing no title.
std::optional<QString> CosmeticLoadout::customTitle() const
{
    if (!equippedTitleId)
        return std::nullopt;
    for (const auto &c : rankTitles)
        if (c.id == *equippedTitleId)
            return c.displayName;
    return std::nullopt;
}

// The same lookup among the avatars, giving the icon that Cosmetic::fromJson() settled on.
std::optional<QString> CosmeticLoadout::avatarIcon() const
{
    if (!equippedAvatarId)
        return std::nullopt;
    for (const auto &c : avatars)
        if (c.id == *equippedAvatarId)
            return c.previewIcon;
    return std::nullopt;
}

// Records a purchase in a copy. The new balance is taken as given; nothing is subtracted and no
// price is checked here. Buying an id already owned changes only the balance.
CosmeticLoadout CosmeticLoadout::bought(const QString &id, std::int64_t newScoreBank) const
{
    CosmeticLoadout l = *this;
    l.owned.insert(id);
    l.scoreBank = newScoreBank;
    return l;
}

// An empty id takes the avatar or title off. Ownership is not checked here, so a caller who cares
// must ask has() first. The other kind stays as it was.
CosmeticLoadout CosmeticLoadout::wearing(CosmeticKind kind, const std::optional<QString> &id) const
{
    CosmeticLoadout l = *this;
    (kind == CosmeticKind::avatar ? l.equippedAvatarId : l.equippedTitleId) = id;
    return l;
}

UnlockToastSettings UnlockToastSettings::fromJson(const Json &o)
{
    UnlockToastSettings s;
    // On unless the server says otherwise, unlike the mute flag below, which needs an explicit
    // true.
    s.enableUnlockToasts = jsonread::flagOr(jsonread::find(o, "EnableUnlockToasts"), true);
    s.minimumToastRarity = jsonread::str(o, "MinimumToastRarity").trimmed().toLower();
    // A missing or blank rarity becomes "all", the word rarityAdmitted() takes as no minimum.
    if (s.minimumToastRarity.isEmpty())
        s.minimumToastRarity = QStringLiteral("all");
    // Grouping is the default: only the exact text "individual" turns it off, so a missing value
    // or "Individual" still groups.
    s.grouped = jsonread::str(o, "UnlockToastGrouping") != QLatin1String("individual");
    s.muteToastsDuringPlayback = jsonread::isTrue(jsonread::find(o, "MuteToastsDuringPlayback"));
    return s;
}

} // namespace tarvo
