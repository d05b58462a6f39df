/*
 * Carries QML calls over to the plain C++ rules and turns arguments and results into types QML can
 * hold. Colour and measure calls pass straight through, and text calls add the localizations
 * current at that moment. Where a rule wants a record, the function fills a temporary one from
 * QML's plain values and drops it on return. The functions are static, so no state lasts from one
 * call to the next.
 */
#include "ui/components/achievements/achievement_kit.h"

#include "ui/components/achievements/achievement_rules.h"
#include "ui/components/achievements/emoji_text.h"

#include "l10n/app_localizations.h"

namespace tarvo {

namespace rules = achievement_rules;

QColor AchievementKit::hueOn(const QColor &color, bool inverted) { return rules::hueOn(color, inverted); }
QColor AchievementKit::secondaryText(bool inverted, const QColor &onSurface)
{
    return rules::secondaryText(inverted, onSurface);
}
QColor AchievementKit::primaryText(bool inverted, const QColor &ownColor) { return rules::primaryText(inverted, ownColor); }
QColor AchievementKit::trackColor(bool inverted, const QColor &onSurface) { return rules::trackColor(inverted, onSurface); }
QColor AchievementKit::tintedSurface(const QColor &color, bool inverted, const QColor &surface)
{
    return rules::tintedSurface(color, inverted, surface);
}
QColor AchievementKit::rarityColor(const QString &rarity) { return rules::rarityColor(rarity); }
// Takes the tier's text rather than a rank, so a caller without a rank record can use it; an empty
// or malformed text gives `fallback`.
QColor AchievementKit::tierColor(const QString &colorText, const QColor &fallback)
{
    return rules::parseHexColor(colorText).value_or(fallback);
}
int AchievementKit::scoreForRarity(const QString &rarity) { return rules::scoreForRarity(rarity); }

QString AchievementKit::powerUpName(const QString &type) { return rules::powerUpName(type, currentAppLocalizations()); }
QString AchievementKit::powerUpBody(const QString &type) { return rules::powerUpBody(type, currentAppLocalizations()); }

QString AchievementKit::shopTitle(const QString &type, qint64 bundleSize)
{
    ShopPowerUp offer;
    offer.type = type;
    offer.bundleSize = bundleSize;
    return rules::shopTitle(offer, currentAppLocalizations());
}

// Fields not set here keep their defaults, so the rule sees a slot with only a count and a running
// flag.
QString AchievementKit::heldLine(qint64 count, bool active)
{
    PowerUpSlot slot;
    slot.count = count;
    slot.active = active;
    return rules::heldLine(slot, currentAppLocalizations());
}

// Rebuilds a cosmetic and a loadout that knows of this one item only, then flattens the rule's
// answer into a value type for QML.
CosmeticTileState AchievementKit::cosmeticState(bool avatar, const QString &id, qint64 priceScore, qint64 milestoneScore,
                                                bool owned, const QString &equippedId, qint64 lifetimeScore,
                                                qint64 scoreBank, bool busy)
{
    Cosmetic c;
    c.id = id;
    c.kind = avatar ? CosmeticKind::avatar : CosmeticKind::rankTitle;
    c.priceScore = priceScore;
    c.milestoneScore = milestoneScore;
    CosmeticLoadout loadout;
    // The kind decides which equipped field is filled; the rule reads the field of the same kind,
    // so both must follow `avatar`. An empty equippedId becomes no value, meaning nothing of that
    // kind is worn.
    if (owned)
        loadout.owned.insert(id);
    (avatar ? loadout.equippedAvatarId : loadout.equippedTitleId) =
        equippedId.isEmpty() ? std::nullopt : std::optional<QString>(equippedId);
    loadout.lifetimeScore = lifetimeScore;
    loadout.scoreBank = scoreBank;
    const rules::CosmeticView v = rules::cosmeticView(c, loadout, busy);
    CosmeticTileState s;
    s.held = v.held;
    s.wearing = v.wearing;
    // The enums cross as plain numbers, so CosmeticAction and CosmeticStatus in the kit must keep
    // the order of the rules' enums: buy is 2 on both sides.
    s.action = int(v.action);
    s.status = int(v.status);
    s.showsCheck = v.showsCheck;
    s.showsPrice = v.showsPrice;
    s.affordable = v.affordable;
    s.milestoneProgress = v.milestoneProgress;
    return s;
}

QString AchievementKit::initials(const QString &name) { return emoji_text::initials(name); }

double AchievementKit::showcaseTileWidth(double available, int count)
{
    return rules::showcaseMeasures(available, count).tileWidth;
}
double AchievementKit::showcaseAvatarRadius(double tileWidth) { return rules::showcaseAvatarRadius(tileWidth); }
bool AchievementKit::showcaseScrolls(double available, int count)
{
    return rules::showcaseMeasures(available, count).scrolls;
}

QVariantList AchievementKit::watchClockBars(const QVariantList &countsByHour)
{
    // The list position is the hour. Entries past the 24th are ignored, and a shorter list leaves
    // its missing hours out of the map, which the rule reads as 0.
    QMap<std::int64_t, std::int64_t> counts;
    for (qsizetype h = 0; h < std::min<qsizetype>(24, countsByHour.size()); ++h)
        counts.insert(h, countsByHour.at(h).toLongLong());
    QVariantList out;
    for (const double f : rules::watchClockBars(counts))
        out.append(f);
    return out;
}

double AchievementKit::clockBarHeight(double fraction, double band) { return rules::clockBarHeight(fraction, band); }

} // namespace tarvo
