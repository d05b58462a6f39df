/*
 * Decides colours, texts, actions and measures from the records passed in, keeping no state and
 * touching no window. Functions that depend on the present moment take `now` as an argument, and
 * those that make translated text take the localizations, so equal input gives equal output. Small
 * rules feed larger ones: the colour helpers serve the inverted tiles, the hex parser serves the
 * tier colour, and the media title serves the friend status. Missing or odd plugin values mostly
 * end in a fallback rather than an error.
 */
#include "ui/components/achievements/achievement_rules.h"

#include "ui/components/achievements/achievement_icons.h"

#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tarvo::achievement_rules {

namespace {

// Blends each channel, alpha included, by `t`: 0 gives `a`, 1 gives `b`. Both go through toRgb
// first, so a colour specified as HSV or HSL blends by its RGB channels.
QColor lerp(const QColor &a, const QColor &b, double t)
{
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    return QColor::fromRgbF(float(x.redF() + (y.redF() - x.redF()) * t), float(x.greenF() + (y.greenF() - x.greenF()) * t),
                            float(x.blueF() + (y.blueF() - x.blueF()) * t),
                            float(x.alphaF() + (y.alphaF() - x.alphaF()) * t));
}

// Replaces the colour's alpha and does not multiply it; a caller that wants to keep existing
// transparency must multiply it in itself.
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// `top` over the opaque `bottom`.
QColor over(const QColor &top, const QColor &bottom)
{
    // Each channel is weighted by the top's alpha: 0 at alpha 0.18 over 1 gives 0 * 0.18 + 1 *
    // 0.82 = 0.82.
    const double a = top.alphaF();
    const QColor t = top.toRgb();
    const QColor b = bottom.toRgb();
    return QColor::fromRgbF(float(t.redF() * a + b.redF() * (1 - a)), float(t.greenF() * a + b.greenF() * (1 - a)),
                            float(t.blueF() * a + b.blueF() * (1 - a)), float(a + b.alphaF() * (1 - a)));
}

} // namespace

// Inverted tiles have a light ground, so the hue is moved 35 % towards black to stay visible: a
// channel of 1.0 becomes 0.65. Black is opaque here, so a translucent colour also gains alpha.
QColor hueOn(const QColor &color, bool inverted) { return inverted ? lerp(color, QColor(0, 0, 0), 0.35) : color; }

QColor secondaryText(bool inverted, const QColor &onSurface)
{
    return inverted ? QColor::fromRgbF(0, 0, 0, 0.54f) : withAlpha(onSurface, 0.7);
}

QColor primaryText(bool inverted, const QColor &ownColor)
{
    return inverted ? QColor::fromRgbF(0, 0, 0, 0.87f) : ownColor;
}

// Unlike secondaryText, this scales the alpha onSurface already has: 0.8 becomes 0.12.
QColor trackColor(bool inverted, const QColor &onSurface)
{
    return inverted ? QColor::fromRgbF(0, 0, 0, 0.15f) : withAlpha(onSurface, onSurface.alphaF() * 0.15);
}

// Blends the tint into the ground instead of returning a translucent colour, so the result is
// opaque when `surface` is. The tint's own alpha is replaced by 0.18.
QColor tintedSurface(const QColor &color, bool inverted, const QColor &surface)
{
    return over(withAlpha(color, 0.18), inverted ? QColor(Qt::white) : surface);
}

// Case and outer spaces do not matter. An empty or unlisted rarity gets the grey of the last line.
QColor rarityColor(const QString &rarity)
{
    const QString r = rarity.trimmed().toLower();
    if (r == QLatin1String("uncommon")) return QColor::fromRgba(0xFF4CAF50);
    if (r == QLatin1String("rare")) return QColor::fromRgba(0xFF2196F3);
    if (r == QLatin1String("epic")) return QColor::fromRgba(0xFF9C27B0);
    if (r == QLatin1String("legendary")) return QColor::fromRgba(0xFFFF9800);
    if (r == QLatin1String("mythic")) return QColor::fromRgba(0xFFE91E63);
    return QColor::fromRgba(0xFF9AA5B1);
}

std::optional<QColor> parseHexColor(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('#'));
    t = t.trimmed();
    // Short forms and forms with alpha are turned down: "#4CAF50" leaves six characters and
    // parses, "#FFF" leaves three and does not.
    if (t.size() != 6)
        return std::nullopt;
    bool ok = false;
    const uint value = t.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // The six digits carry no alpha, so the top byte is set to make the colour opaque: 4CAF50
    // becomes 0xFF4CAF50.
    return QColor::fromRgb(QRgb(0xFF000000u | value));
}

// Asks a badge that has only its rarity set, so the points come from the model's own score() and
// are not repeated here.
int scoreForRarity(const QString &rarity)
{
    AchievementBadge badge;
    badge.rarity = rarity;
    return badge.score();
}

// ---- shop, power-ups, quests, cosmetics, leaderboard ----

QString powerUpName(const QString &type, const AppLocalizations &l10n)
{
    if (type == QLatin1String("XpBoost")) return l10n.achievementsBoost();
    if (type == QLatin1String("DoubleCredit")) return l10n.achievementsDoubleCredit();
    if (type == QLatin1String("StreakFreeze")) return l10n.achievementsStreakFreeze();
    // The match is exact, case included. An unknown type shows its raw name so that its tile is
    // still labelled, while powerUpBody gives an empty text for it.
    return type;
}

QString powerUpBody(const QString &type, const AppLocalizations &l10n)
{
    if (type == QLatin1String("XpBoost")) return l10n.achievementsBoostBody();
    if (type == QLatin1String("DoubleCredit")) return l10n.achievementsDoubleCreditBody();
    if (type == QLatin1String("StreakFreeze")) return l10n.achievementsStreakFreezeBody();
    return {};
}

// Only a bundle of two or more is named as a pack; 1, 0 or a negative size gives the plain name.
QString shopTitle(const ShopPowerUp &offer, const AppLocalizations &l10n)
{
    const QString name = powerUpName(offer.type, l10n);
    return offer.bundleSize > 1 ? l10n.achievementsShopPack(name, int(offer.bundleSize)) : name;
}

QString heldLine(const PowerUpSlot &slot, const AppLocalizations &l10n)
{
    QString line = l10n.achievementsPowerUpHeld(int(std::max<std::int64_t>(0, slot.count)));
    if (slot.active)
        line += QStringLiteral(" · ") + l10n.achievementsPowerUpActive();
    return line;
}

// Works out the facts first (held, worn, affordable, milestone), then derives action, status and
// flags from them. A cosmetic with a milestone score of 1 or more is never offered for sale,
// whatever the bank holds.
CosmeticView cosmeticView(const Cosmetic &c, const CosmeticLoadout &loadout, bool busy)
{
    CosmeticView v;
    v.held = loadout.has(c);
    const std::optional<QString> &equipped =
        c.kind == CosmeticKind::avatar ? loadout.equippedAvatarId : loadout.equippedTitleId;
    v.wearing = equipped && *equipped == c.id;
    v.affordable = loadout.scoreBank >= c.priceScore;
    const bool noMilestone = c.milestoneScore < 1;
    // Busy takes away the action only; status and price stay as they are. A free choice among the
    // rest goes by order: a held item offers equip, even when worn, and only an item not held can
    // offer buy.
    if (busy)
        v.action = CosmeticAction::none;
    else if (v.held)
        v.action = CosmeticAction::equip;
    else if (noMilestone && v.affordable)
        v.action = CosmeticAction::buy;
    // Wearing is tested before holding, so a worn item reads as equipped even if the loadout does
    // not list it as held.
    if (v.wearing)
        v.status = CosmeticStatus::equipped;
    else if (v.held)
        v.status = CosmeticStatus::owned;
    else if (noMilestone)
        v.status = CosmeticStatus::nothing;
    else
        v.status = CosmeticStatus::milestone;
    v.showsCheck = v.wearing;
    v.showsPrice = !v.wearing && !v.held && noMilestone;
    // The milestone test also keeps the division from a zero divisor. A lifetime score of 200
    // towards 500 gives 0.4; anything past the goal stays at 1.
    v.milestoneProgress =
        noMilestone ? 0 : std::clamp(double(loadout.lifetimeScore) / double(c.milestoneScore), 0.0, 1.0);
    return v;
}

QString leaderboardSubtitle(const LeaderboardEntry &entry, const AppLocalizations &l10n)
{
    if (entry.customTitle && !entry.customTitle->isEmpty())
        return *entry.customTitle;
    if (entry.unlocked)
        return l10n.achievementsBadgeCount(int(*entry.unlocked), int(entry.total.value_or(0)));
    return {};
}

// A given value wins even when it is 0; the score is used only when there is no value at all.
std::int64_t leaderboardValue(const LeaderboardEntry &entry)
{
    if (entry.value)
        return *entry.value;
    return entry.score.value_or(0);
}

// ---- social ----

QString mediaTitle(const FriendMedia &media)
{
    if (media.seriesName && !media.seriesName->isEmpty())
        return *media.seriesName + QStringLiteral(" · ") + media.name;
    return media.name;
}

// The first fact that applies wins: watching now, online, last watched, last seen, offline. For a
// friend who is not online, nowPlaying is ignored, and a last watched title hides the last seen
// time.
QString friendStatus(const Friend &person, const QDateTime &now, const AppLocalizations &l10n)
{
    if (person.online && person.nowPlaying)
        return l10n.friendsWatching(mediaTitle(*person.nowPlaying));
    if (person.online)
        return l10n.friendsOnline();
    if (person.lastWatched)
        return l10n.friendsLastWatched(mediaTitle(*person.lastWatched));
    if (person.lastSeen)
        return l10n.friendsLastSeen(relativeTimeLabel(l10n, *person.lastSeen, now));
    return l10n.friendsOffline();
}

std::vector<std::pair<QString, QString>> friendBadgeIcons(const Friend &person)
{
    std::vector<std::pair<QString, QString>> out;
    for (const AchievementBadge &badge : person.equipped) {
        if (out.size() == 3)
            break;
        out.emplace_back(achievement_icons::iconKey(badge.icon), badge.rarity);
    }
    return out;
}

QString threadPreview(const ChatThread &thread, const AppLocalizations &l10n)
{
    const QString text = thread.lastIsPhoto() ? l10n.playlistTypePhoto() : thread.lastMessage;
    return thread.lastFromMe ? l10n.chatYouSaid(text) : text;
}

// ---- chat ----

QString messageTime(const QDateTime &time, const QDateTime &now, bool use24Hour, const QLocale &locale)
{
    // Both times are turned to local time before their dates are compared, so a message sent at
    // 23:50 and read at 00:10 already shows its date.
    const QDateTime local = time.toLocalTime();
    const QString clock =
        locale.toString(local.time(), use24Hour ? QStringLiteral("HH:mm") : locale.timeFormat(QLocale::ShortFormat));
    if (local.date() == now.toLocalTime().date())
        return clock;
    // The locale's short date without its year: day and month in its order.
    QString dayMonth = locale.dateFormat(QLocale::ShortFormat);
    // Removes the year together with the separators around it: "dd.MM.yyyy" becomes "dd.MM" and
    // "yyyy-MM-dd" becomes "MM-dd".
    dayMonth.remove(QRegularExpression(QStringLiteral("[^dM]*y+[^dM]*")));
    return locale.toString(local.date(), dayMonth.trimmed()) + QLatin1Char(' ') + clock;
}

QString messageTimeLine(const ChatMessage &message, const QDateTime &now, bool use24Hour, const AppLocalizations &l10n)
{
    QStringList parts;
    if (message.sentAt)
        parts.append(messageTime(*message.sentAt, now, use24Hour, QLocale(l10n.localeName())));
    if (message.editedAt)
        parts.append(l10n.chatEdited());
    return parts.join(QStringLiteral(" · "));
}

// ---- rank, badges, statistics ----

QString badgeTitle(const AchievementBadge &badge, const AppLocalizations &l10n)
{
    return badge.isSecret() ? l10n.achievementsHiddenBadge() : badge.title;
}

bool badgeShowsDescription(const AchievementBadge &badge)
{
    return !badge.description.isEmpty() && !badge.descriptionHidden();
}

bool badgeShowsProgress(const AchievementBadge &badge) { return !badge.unlocked && badge.targetValue > 0; }

QString badgeUnlockedLine(const AchievementBadge &badge, const AppLocalizations &l10n)
{
    if (!badge.unlocked || !badge.unlockedAt)
        return {};
    return l10n.achievementsUnlockedOn(mediumDateLabel(badge.unlockedAt->toLocalTime().date(), QLocale(l10n.localeName())));
}

QColor tierColor(const std::optional<AchievementRank> &rank, const QColor &accent)
{
    if (!rank)
        return accent;
    return parseHexColor(rank->tier.color).value_or(accent);
}

// `loadout` may be null. A chosen avatar replaces the tier's icon, and both pass through iconKey,
// so a name missing from the table gives the trophy.
QString rankIconKey(const AchievementRank &rank, const CosmeticLoadout *loadout)
{
    if (loadout) {
        if (const std::optional<QString> avatar = loadout->avatarIcon())
            return achievement_icons::iconKey(*avatar);
    }
    return achievement_icons::iconKey(rank.tier.icon);
}

QString rankTitle(const AchievementRank &rank, const CosmeticLoadout *loadout)
{
    if (loadout) {
        if (const std::optional<QString> title = loadout->customTitle())
            return *title;
    }
    return rank.tier.name;
}

QString rankNextLine(const AchievementRank &rank, const AppLocalizations &l10n)
{
    if (!rank.nextTier)
        return l10n.achievementsTopRank();
    // A score already past the next tier's minimum counts as 0 points to go, never a negative
    // number; 950 towards 1200 gives 250.
    const std::int64_t needed = std::max<std::int64_t>(0, rank.nextTier->minScore - rank.score);
    return l10n.achievementsPointsToNextRank(int(needed), rank.nextTier->name);
}

// Half the tile less 6, held within 14 to 22. The upper bound is reached at a width of 56, so only
// narrower tiles get a smaller avatar.
double showcaseAvatarRadius(double tileWidth) { return std::clamp(tileWidth / 2 - 6, 14.0, 22.0); }

ShowcaseMeasures showcaseMeasures(double available, int count)
{
    ShowcaseMeasures m;
    const int n = std::max(1, count);
    // Takes off 32 for the ends and 12 for each gap. 400 with 4 tiles gives (400 - 32 - 36) / 4 =
    // 83, which fits; with 6 tiles it gives 51.3, so tiles stay at 56 and the row scrolls. A count
    // below 1 is measured as one tile.
    double natural = (available - 32 - (n - 1) * 12) / n;
    if (!std::isfinite(available) || !std::isfinite(natural))
        natural = 84;
    m.naturalWidth = natural;
    m.tileWidth = std::clamp(natural, 56.0, 84.0);
    m.avatarRadius = showcaseAvatarRadius(m.tileWidth);
    m.scrolls = natural < 56;
    return m;
}

std::vector<double> watchClockBars(const QMap<std::int64_t, std::int64_t> &counts)
{
    std::int64_t peak = 0;
    for (const std::int64_t c : counts)
        peak = std::max(peak, c);
    // Without this a map of zeros would divide by zero; an empty result tells the caller there is
    // no chart to draw.
    if (peak <= 0)
        return {};
    std::vector<double> bars(24, 0.0);
    // A missing hour reads as 0 and a negative count is raised to 0. With a peak of 8, a count of
    // 4 gives 0.5.
    for (int h = 0; h < 24; ++h)
        bars[size_t(h)] = std::max<std::int64_t>(0, counts.value(h, 0)) / double(peak);
    return bars;
}

// Keeps 2 of 56 parts as a stub so an hour of 0 still shows: in a band of 56, fraction 0 gives 2,
// 0.5 gives 29 and 1 gives 56.
double clockBarHeight(double fraction, double band) { return (54 * fraction + 2) / 56 * band; }

std::vector<CompletionRow> libraryCompletionRows(std::vector<std::pair<QString, double>> percentByLibrary)
{
    // The list is taken by value, so sorting leaves the caller's alone. QString's `<` compares
    // character codes, so "Zoo" comes before "anime".
    std::sort(percentByLibrary.begin(), percentByLibrary.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<CompletionRow> rows;
    for (const auto &[name, percent] : percentByLibrary)
        rows.push_back({name, percent, std::clamp(percent / 100.0, 0.0, 1.0)});
    return rows;
}

} // namespace tarvo::achievement_rules
