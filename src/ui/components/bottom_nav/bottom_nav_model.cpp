/*
 * Works out what the bottom bar and the hub sheet hold, which bar item is lit for a location, and
 * the names, routes, icons, heights and colours that go with them. resolveBarItems comes first:
 * its list goes to resolveHubTiles, which leaves out tabs already on the bar, and to
 * activeBarIndex, which answers with a position in that same list. The slot given to each item
 * there is the number BottomNavColors passes to its cycle function. Nothing is kept between calls;
 * results follow from the arguments and the fields of the object asked.
 */
#include "ui/components/bottom_nav/bottom_nav_model.h"

#include "preference/preference_enum_types.h"

#include <typed_preference_store/preference.h>

namespace tarvo {

using pref::BottomNavTab;

QString bottomNavTabName(BottomNavTab tab)
{
    return enumName(tab);
}

QString bottomNavHubActionName(BottomNavHubAction action)
{
    switch (action) {
    case BottomNavHubAction::Saved: return QStringLiteral("saved");
    case BottomNavHubAction::Shuffle: return QStringLiteral("shuffle");
    case BottomNavHubAction::SyncPlay: return QStringLiteral("syncPlay");
    case BottomNavHubAction::QuickConnect: return QStringLiteral("quickConnect");
    case BottomNavHubAction::RemoteControl: return QStringLiteral("remoteControl");
    }
    return {};
}

QString BottomNavBarItem::id() const
{
    switch (kind) {
    case BottomNavItemKind::Home: return QStringLiteral("home");
    case BottomNavItemKind::You: return QStringLiteral("you");
    // A Tab item without a tab gets an empty id, because dereferencing the empty optional would be
    // undefined.
    case BottomNavItemKind::Tab: return tab ? bottomNavTabName(*tab) : QString();
    }
    return {};
}

QString BottomNavBarItem::toString() const
{
    return QStringLiteral("BottomNavBarItem(%1, slot %2)").arg(id()).arg(slot);
}

QString BottomNavHubTile::name() const
{
    // The tab wins if both fields are set; ofTab and ofAction fill just one of them. A
    // default-built tile has neither, and its name is empty.
    return tab ? bottomNavTabName(*tab) : action ? bottomNavHubActionName(*action) : QString();
}

QString BottomNavHubTile::toString() const
{
    return QStringLiteral("BottomNavHubTile(%1)").arg(name());
}

QList<BottomNavBarItem> resolveBarItems(const BottomNavTabGates &gates, const QString &pinnedText, bool excludeSearch,
                                        const BottomNavAvailability &isAvailable)
{
    QList<BottomNavTab> pins = gates.resolvePins(pinnedText);
    // Search leaves the list before slots are counted, so the pins after it move up. Pins search,
    // genres, folders become genres in slot 1 and folders in slot 2.
    if (excludeSearch)
        pins.removeAll(BottomNavTab::search);
    QList<BottomNavBarItem> items{{BottomNavItemKind::Home, std::nullopt, 0}};
    for (qsizetype i = 0; i < pins.size(); ++i) {
        // An unset callback counts every pin as available; it has to be tested first because
        // calling an empty std::function throws. The slot comes from the position in pins, not in
        // items, so a dropped pin leaves a gap: with genres in slot 1 unavailable, folders stays
        // in slot 2.
        if (!isAvailable || isAvailable(pins.at(i)))
            items.append({BottomNavItemKind::Tab, pins.at(i), static_cast<int>(i) + 1});
    }
    // Counted from pins rather than items, so the slot of "you" does not move when availability
    // changes: two pins give slot 3 even if one of them was dropped.
    items.append({BottomNavItemKind::You, std::nullopt, static_cast<int>(pins.size()) + 1});
    return items;
}

QList<BottomNavHubTile> resolveHubTiles(const QSet<BottomNavTab> &excluded, const QList<BottomNavBarItem> &barItems,
                                        const BottomNavTabGates &gates, const BottomNavAvailability &isAvailable,
                                        const HubTileOffers &offers)
{
    // Starts from the caller's exclusions and adds the tabs on the bar. A pinned tab that was
    // dropped as unavailable is not in barItems, so only the availability test below can keep it
    // out of the hub.
    QSet<BottomNavTab> skip = excluded;
    for (const BottomNavBarItem &item : barItems) {
        if (item.tab)
            skip.insert(*item.tab);
    }
    QList<BottomNavHubTile> tiles;
    if (offers.saved)
        tiles.append(BottomNavHubTile::ofAction(BottomNavHubAction::Saved));
    for (BottomNavTab tab : enumValues<BottomNavTab>()) {
        if (skip.contains(tab) || !gates.offers(tab))
            continue;
        if (isAvailable && !isAvailable(tab))
            continue;
        tiles.append(BottomNavHubTile::ofTab(tab));
    }
    if (offers.shuffle)
        tiles.append(BottomNavHubTile::ofAction(BottomNavHubAction::Shuffle));
    if (offers.syncPlay)
        tiles.append(BottomNavHubTile::ofAction(BottomNavHubAction::SyncPlay));
    if (offers.quickConnect)
        tiles.append(BottomNavHubTile::ofAction(BottomNavHubAction::QuickConnect));
    // No offer flag guards this tile, so the hub holds at least one tile even when every tab is
    // skipped.
    tiles.append(BottomNavHubTile::ofAction(BottomNavHubAction::RemoteControl));
    return tiles;
}

// The added slash makes the prefix match whole path segments: "/library/5" is under "/library",
// while "/library-view" and "/library?x=1" are not.
static bool bottomNavIsOrUnder(const QString &location, const QString &prefix)
{
    return location == prefix || location.startsWith(prefix + QLatin1Char('/'));
}

bool bottomNavTabMatchesRoute(BottomNavTab tab, const QString &location)
{
    switch (tab) {
    case BottomNavTab::search: return location == QLatin1String("/search");
    case BottomNavTab::libraries:
        // "/library-view" needs its own entry, since the segment rule does not count it as part of
        // "/library".
        for (const char *prefix : {"/library", "/library-view", "/music", "/books", "/games"}) {
            if (bottomNavIsOrUnder(location, QLatin1String(prefix)))
                return true;
        }
        return false;
    case BottomNavTab::favorites: return location == QLatin1String("/favorites");
    case BottomNavTab::genres: return location == QLatin1String("/genres");
    case BottomNavTab::liveTv: return bottomNavIsOrUnder(location, QStringLiteral("/live-tv"));
    case BottomNavTab::discover: return bottomNavIsOrUnder(location, QStringLiteral("/seerr"));
    case BottomNavTab::folders:
        // "/folders" is compared separately because it is not under "/folder": the next character
        // is "s", not a slash.
        return location == QLatin1String("/folders") || bottomNavIsOrUnder(location, QStringLiteral("/folder"));
    }
    return false;
}

// An open hub switches off the Home and Tab matches, so a location that also fits a tab cannot
// light it. The result is a list position, not a slot: with home in slot 0, folders in slot 2 and
// "you" in slot 3, "/folders" gives 1.
std::optional<int> activeBarIndex(const QList<BottomNavBarItem> &items, const QString &location, bool hubOpen)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const BottomNavBarItem &item = items.at(i);
        bool match = false;
        switch (item.kind) {
        case BottomNavItemKind::Home: match = !hubOpen && location == QLatin1String("/home"); break;
        case BottomNavItemKind::Tab: match = !hubOpen && item.tab && bottomNavTabMatchesRoute(*item.tab, location); break;
        case BottomNavItemKind::You: match = hubOpen; break;
        }
        if (match)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// Each non-empty route must also satisfy bottomNavTabMatchesRoute for the same tab, or the tab
// would not light up after opening it. "/live-tv/guide" passes because it lies under "/live-tv",
// and "/seerr/discover" because it lies under "/seerr".
QString bottomNavTabRoute(BottomNavTab tab)
{
    switch (tab) {
    case BottomNavTab::search: return QStringLiteral("/search");
    case BottomNavTab::libraries: return {};
    case BottomNavTab::favorites: return QStringLiteral("/favorites");
    case BottomNavTab::genres: return QStringLiteral("/genres");
    case BottomNavTab::liveTv: return QStringLiteral("/live-tv/guide");
    case BottomNavTab::discover: return QStringLiteral("/seerr/discover");
    case BottomNavTab::folders: return QStringLiteral("/folders");
    }
    return {};
}

QString bottomNavTabLabelKey(BottomNavTab tab)
{
    switch (tab) {
    case BottomNavTab::search: return QStringLiteral("search");
    case BottomNavTab::libraries: return QStringLiteral("adminDrawerLibraries");
    case BottomNavTab::favorites: return QStringLiteral("favorites");
    case BottomNavTab::genres: return QStringLiteral("genres");
    case BottomNavTab::liveTv: return QStringLiteral("adminDrawerLiveTv");
    case BottomNavTab::discover: return QStringLiteral("seerr");
    case BottomNavTab::folders: return QStringLiteral("folders");
    }
    return {};
}

// Not interchangeable with bottomNavHubActionName: Saved is "savedMedia" here and "saved" there,
// and RemoteControl is "remoteControlTitle" here and "remoteControl" there.
QString bottomNavHubActionLabelKey(BottomNavHubAction action)
{
    switch (action) {
    case BottomNavHubAction::Saved: return QStringLiteral("savedMedia");
    case BottomNavHubAction::Shuffle: return QStringLiteral("shuffle");
    case BottomNavHubAction::SyncPlay: return QStringLiteral("syncPlay");
    case BottomNavHubAction::QuickConnect: return QStringLiteral("quickConnect");
    case BottomNavHubAction::RemoteControl: return QStringLiteral("remoteControlTitle");
    }
    return {};
}

// Search and genres have one icon for both states, so for them the selection cannot be told from
// the icon.
QString bottomNavTabIcon(BottomNavTab tab, bool selected)
{
    switch (tab) {
    case BottomNavTab::search: return QStringLiteral("search");
    case BottomNavTab::libraries: return selected ? QStringLiteral("video_library") : QStringLiteral("video_library_outlined");
    case BottomNavTab::favorites: return selected ? QStringLiteral("favorite") : QStringLiteral("favorite_border");
    case BottomNavTab::genres: return QStringLiteral("genres");
    case BottomNavTab::liveTv: return selected ? QStringLiteral("live_tv") : QStringLiteral("live_tv_outlined");
    case BottomNavTab::discover: return selected ? QStringLiteral("seerr") : QStringLiteral("seerr_outlined");
    case BottomNavTab::folders: return selected ? QStringLiteral("folder") : QStringLiteral("folder_outlined");
    }
    return {};
}

QString bottomNavHubActionIcon(BottomNavHubAction action)
{
    switch (action) {
    case BottomNavHubAction::Saved: return QStringLiteral("download_for_offline");
    case BottomNavHubAction::Shuffle: return QStringLiteral("shuffle");
    case BottomNavHubAction::SyncPlay: return QStringLiteral("groups");
    case BottomNavHubAction::QuickConnect: return QStringLiteral("devices");
    case BottomNavHubAction::RemoteControl: return QStringLiteral("settings_remote");
    }
    return {};
}

// For dock and split a positive inset replaces the 12 margin instead of adding to it; strip adds
// the inset as it is, with no minimum. Dock with the mini player is 12 + 64 + 66 = 142 at inset 0
// and 34 + 64 + 66 = 164 at inset 34; strip without it is 34 + 60 = 94.
double BottomNavMetrics::heightFor(pref::BottomNavbarStyle style, bool miniPlayer, double bottomInset)
{
    const double gap = bottomInset > 0 ? bottomInset : 12;
    switch (style) {
    case pref::BottomNavbarStyle::dock: return gap + 64 + (miniPlayer ? 66 : 0);
    case pref::BottomNavbarStyle::split: return gap + 62 + (miniPlayer ? 66 : 0);
    case pref::BottomNavbarStyle::strip: return bottomInset + 60 + (miniPlayer ? 56 : 0);
    }
    return gap + 64;
}

// Each channel moves in a straight line: 0.2 towards 1.0 at t = 0.30 gives 0.2 + 0.8 * 0.30 =
// 0.44. t is not clamped, so callers keep it between 0 and 1.
QColor mixColors(const QColor &a, const QColor &b, double t)
{
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                            float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

// Replaces the alpha rather than scaling it: a colour at 0.5 given 0.75 ends at 0.75. The colour
// is a copy, so the caller's own stays as it was.
static QColor bottomNavWithAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

// The fixed colours serve both when no cycle is set and when the cycle has no colour for the slot.
// A cycle colour takes precedence over accentTinted, which matters only in that fallback; the
// cycle colour keeps 70% of itself and takes 30% of the foreground.
QColor BottomNavColors::activeColor(int slot, bool accentTinted) const
{
    if (cycle) {
        if (const auto c = cycle(slot))
            return mixColors(*c, foreground, 0.30);
    }
    return accentTinted ? mixColors(accent, foreground, 0.35) : foreground;
}

// alpha applies only to the foreground fallback; a cycle colour gets a fixed 0.75 whatever the
// caller passes.
QColor BottomNavColors::inactiveColor(int slot, double alpha) const
{
    if (cycle) {
        if (const auto c = cycle(slot))
            return bottomNavWithAlpha(*c, 0.75);
    }
    return bottomNavWithAlpha(foreground, alpha);
}

// The cycle colour is returned unmixed, so it can differ from activeColor for the same slot, which
// blends in the foreground.
QColor BottomNavColors::indicatorColor(int slot) const
{
    if (cycle) {
        if (const auto c = cycle(slot))
            return *c;
    }
    return accent;
}

} // namespace tarvo
