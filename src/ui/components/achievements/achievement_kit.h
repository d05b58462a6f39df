#pragma once

// The achievements tiles' rules for QML: colours of a tile drawn focused on a
// TV ("inverted"), rarity and tier colours, the catalogue texts the tiles
// make from plain values, the showcase measures and the watch clock's bars.
// Every function is a rule of achievement_rules.h.

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// What a cosmetic row shows and offers (see achievement_rules::cosmeticView).
class CosmeticTileState {
    Q_GADGET
    QML_VALUE_TYPE(cosmeticTileState)
    Q_PROPERTY(bool held MEMBER held)
    Q_PROPERTY(bool wearing MEMBER wearing)
    // An AchievementKit.CosmeticAction and CosmeticStatus.
    Q_PROPERTY(int action MEMBER action)
    Q_PROPERTY(int status MEMBER status)
    Q_PROPERTY(bool showsCheck MEMBER showsCheck)
    Q_PROPERTY(bool showsPrice MEMBER showsPrice)
    Q_PROPERTY(bool affordable MEMBER affordable)
    Q_PROPERTY(double milestoneProgress MEMBER milestoneProgress)

public:
    bool held = false;
    bool wearing = false;
    int action = 0;
    int status = 0;
    bool showsCheck = false;
    bool showsPrice = false;
    bool affordable = false;
    double milestoneProgress = 0;
};

class AchievementKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The values of achievement_rules::CosmeticAction and CosmeticStatus.
    enum CosmeticAction { CosmeticNoAction, CosmeticEquip, CosmeticBuy };
    Q_ENUM(CosmeticAction)
    enum CosmeticStatus { CosmeticEquipped, CosmeticOwned, CosmeticNothing, CosmeticMilestone };
    Q_ENUM(CosmeticStatus)
    // The badge list's filter, in the order its tabs show.
    enum BadgeFilter { AllBadges, UnlockedBadges, LockedBadges };
    Q_ENUM(BadgeFilter)

    Q_INVOKABLE static QColor hueOn(const QColor &color, bool inverted);
    Q_INVOKABLE static QColor secondaryText(bool inverted, const QColor &onSurface);
    Q_INVOKABLE static QColor primaryText(bool inverted, const QColor &ownColor);
    Q_INVOKABLE static QColor trackColor(bool inverted, const QColor &onSurface);
    Q_INVOKABLE static QColor tintedSurface(const QColor &color, bool inverted, const QColor &surface);
    Q_INVOKABLE static QColor rarityColor(const QString &rarity);
    // The tier's colour text as a colour, `fallback` when it does not parse.
    Q_INVOKABLE static QColor tierColor(const QString &colorText, const QColor &fallback);
    Q_INVOKABLE static int scoreForRarity(const QString &rarity);

    Q_INVOKABLE static QString powerUpName(const QString &type);
    Q_INVOKABLE static QString powerUpBody(const QString &type);
    Q_INVOKABLE static QString shopTitle(const QString &type, qint64 bundleSize);
    Q_INVOKABLE static QString heldLine(qint64 count, bool active);
    // priceScore and milestoneScore of the cosmetic; the loadout's facts.
    Q_INVOKABLE static tarvo::CosmeticTileState cosmeticState(bool avatar, const QString &id, qint64 priceScore,
                                                              qint64 milestoneScore, bool owned,
                                                              const QString &equippedId, qint64 lifetimeScore,
                                                              qint64 scoreBank, bool busy);

    Q_INVOKABLE static QString initials(const QString &name);
    Q_INVOKABLE static double showcaseTileWidth(double available, int count);
    Q_INVOKABLE static double showcaseAvatarRadius(double tileWidth);
    Q_INVOKABLE static bool showcaseScrolls(double available, int count);
    // Hours 0..23 of a list of 24 counts: fractions of the peak, or empty.
    Q_INVOKABLE static QVariantList watchClockBars(const QVariantList &countsByHour);
    Q_INVOKABLE static double clockBarHeight(double fraction, double band);
};

} // namespace tarvo
