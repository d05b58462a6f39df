#pragma once

// What the achievements and social tiles show, decided from the plugin's
// records without a window: colour rules of a tile drawn focused on a TV
// ("inverted"), rarity and tier colours, the tiles' texts and actions, the
// showcase strip's measures, the watch clock's bars and the message times.

#include "data/models/achievement_models.h"
#include "data/models/social_models.h"

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tarvo {

class AppLocalizations;

namespace achievement_rules {

// ---- colour rules ----
QColor hueOn(const QColor &color, bool inverted);
QColor secondaryText(bool inverted, const QColor &onSurface);
// The text style's own colour (`ownColor`) unless inverted.
QColor primaryText(bool inverted, const QColor &ownColor);
QColor trackColor(bool inverted, const QColor &onSurface);
QColor tintedSurface(const QColor &color, bool inverted, const QColor &surface);
QColor rarityColor(const QString &rarity);
// Six hexadecimal digits after every '#' is removed and the rest trimmed.
std::optional<QColor> parseHexColor(const QString &text);
int scoreForRarity(const QString &rarity);

// ---- shop, power-ups, quests, cosmetics, leaderboard ----
QString powerUpName(const QString &type, const AppLocalizations &l10n);
QString powerUpBody(const QString &type, const AppLocalizations &l10n);
QString shopTitle(const ShopPowerUp &offer, const AppLocalizations &l10n);
// "None held", "1 held", "2 held · Running now".
QString heldLine(const PowerUpSlot &slot, const AppLocalizations &l10n);

enum class CosmeticAction { none, equip, buy };
enum class CosmeticStatus { equipped, owned, nothing, milestone };
struct CosmeticView {
    bool held = false;
    bool wearing = false;
    CosmeticAction action = CosmeticAction::none;
    CosmeticStatus status = CosmeticStatus::nothing;
    bool showsCheck = false;
    bool showsPrice = false;
    bool affordable = false; // the score bank covers the price
    double milestoneProgress = 0;
};
CosmeticView cosmeticView(const Cosmetic &cosmetic, const CosmeticLoadout &loadout, bool busy);

// The custom title, else "N of M badges" when the unlocked count is given, else empty.
QString leaderboardSubtitle(const LeaderboardEntry &entry, const AppLocalizations &l10n);
std::int64_t leaderboardValue(const LeaderboardEntry &entry);

// ---- social ----
QString mediaTitle(const FriendMedia &media);
QString friendStatus(const Friend &person, const QDateTime &now, const AppLocalizations &l10n);
// The icon keys and rarities of the first three equipped badges.
std::vector<std::pair<QString, QString>> friendBadgeIcons(const Friend &person);
QString threadPreview(const ChatThread &thread, const AppLocalizations &l10n);

// ---- chat ----
QString messageTime(const QDateTime &time, const QDateTime &now, bool use24Hour, const QLocale &locale);
// The sent time and "edited", joined with " · ".
QString messageTimeLine(const ChatMessage &message, const QDateTime &now, bool use24Hour,
                        const AppLocalizations &l10n);

// ---- rank, badges, statistics ----
QString badgeTitle(const AchievementBadge &badge, const AppLocalizations &l10n);
bool badgeShowsDescription(const AchievementBadge &badge);
bool badgeShowsProgress(const AchievementBadge &badge);
// "Unlocked <medium date>" for an unlocked badge with a time, else empty.
QString badgeUnlockedLine(const AchievementBadge &badge, const AppLocalizations &l10n);

QColor tierColor(const std::optional<AchievementRank> &rank, const QColor &accent);
QString rankIconKey(const AchievementRank &rank, const CosmeticLoadout *loadout);
QString rankTitle(const AchievementRank &rank, const CosmeticLoadout *loadout);
QString rankNextLine(const AchievementRank &rank, const AppLocalizations &l10n);

// The natural width of n tiles in `available` (84 when unbounded), the tile
// width (clamped to 56..84), the avatar radius and whether the row scrolls.
struct ShowcaseMeasures {
    double naturalWidth = 84;
    double tileWidth = 84;
    double avatarRadius = 22;
    bool scrolls = false;
};
ShowcaseMeasures showcaseMeasures(double available, int count);
double showcaseAvatarRadius(double tileWidth);

// 24 fractions of the peak, one per hour; empty when every hour is 0.
std::vector<double> watchClockBars(const QMap<std::int64_t, std::int64_t> &counts);
// A bar's height in a band of 56 pixels.
double clockBarHeight(double fraction, double band);

// The libraries in ascending name order with their bar fractions.
struct CompletionRow {
    QString name;
    double percent = 0;
    double fraction = 0;
};
std::vector<CompletionRow> libraryCompletionRows(std::vector<std::pair<QString, double>> percentByLibrary);

} // namespace achievement_rules
} // namespace tarvo
