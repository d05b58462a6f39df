#pragma once

#include "preference/bottom_nav_tabs.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tarvo {

enum class BottomNavItemKind { Home, Tab, You };
enum class BottomNavHubAction { Saved, Shuffle, SyncPlay, QuickConnect, RemoteControl };

// One item of the bottom bar. The slot picks the item's colour from the
// theme's navigation cycle; a pinned tab keeps its slot when a tab before it
// is dropped as unavailable.
struct BottomNavBarItem {
    BottomNavItemKind kind = BottomNavItemKind::Home;
    std::optional<pref::BottomNavTab> tab;
    int slot = 0;

    QString id() const;
    QString toString() const;
    bool operator==(const BottomNavBarItem &other) const = default;
};

// One tile of the hub sheet: a tab or an action.
struct BottomNavHubTile {
    std::optional<pref::BottomNavTab> tab;
    std::optional<BottomNavHubAction> action;

    static BottomNavHubTile ofTab(pref::BottomNavTab t) { return {t, std::nullopt}; }
    static BottomNavHubTile ofAction(BottomNavHubAction a) { return {std::nullopt, a}; }
    QString name() const;
    QString toString() const;
    bool operator==(const BottomNavHubTile &other) const = default;
};

using BottomNavAvailability = std::function<bool(pref::BottomNavTab)>;

QString bottomNavTabName(pref::BottomNavTab tab);
QString bottomNavHubActionName(BottomNavHubAction action);

// Home, the pinned tabs that are available, then "you".
QList<BottomNavBarItem> resolveBarItems(const BottomNavTabGates &gates, const QString &pinnedText, bool excludeSearch,
                                        const BottomNavAvailability &isAvailable = {});

struct HubTileOffers {
    bool quickConnect = false;
    bool saved = false;
    bool shuffle = false;
    bool syncPlay = false;
};

// Saved media, the remaining offered and available tabs, shuffle, SyncPlay,
// Quick Connect, and always remote control last.
QList<BottomNavHubTile> resolveHubTiles(const QSet<pref::BottomNavTab> &excluded, const QList<BottomNavBarItem> &barItems,
                                        const BottomNavTabGates &gates, const BottomNavAvailability &isAvailable,
                                        const HubTileOffers &offers);

// The location belongs to the tab.
bool bottomNavTabMatchesRoute(pref::BottomNavTab tab, const QString &location);
// The bar item of the location: "you" while the hub is open, else home on
// "/home" or the first matching tab; none when nothing matches.
std::optional<int> activeBarIndex(const QList<BottomNavBarItem> &items, const QString &location, bool hubOpen);
// The tab's route; empty for libraries (which opens the libraries sheet).
QString bottomNavTabRoute(pref::BottomNavTab tab);
QString bottomNavTabLabelKey(pref::BottomNavTab tab);
QString bottomNavHubActionLabelKey(BottomNavHubAction action);
QString bottomNavTabIcon(pref::BottomNavTab tab, bool selected);
QString bottomNavHubActionIcon(BottomNavHubAction action);

// The space the bar covers above the bottom edge.
struct BottomNavMetrics {
    static double heightFor(pref::BottomNavbarStyle style, bool miniPlayer, double bottomInset);
};

// The colour rules every bar style shares.
struct BottomNavColors {
    QColor foreground;
    QColor accent;
    std::function<std::optional<QColor>(int slot)> cycle;

    QColor activeColor(int slot, bool accentTinted = true) const;
    QColor inactiveColor(int slot, double alpha = 0.62) const;
    QColor indicatorColor(int slot) const;
};

// `t` of the way from a to b, alpha included.
QColor mixColors(const QColor &a, const QColor &b, double t);

} // namespace tarvo
