/*
 * Turns the chrome's services, preferences and libraries into the rows, colours, insets and
 * selection of the bottom navigation bar. The controller listens to its sources, and refresh()
 * resolves bar items and hub tiles anew into two list models. The bar state owns a controller,
 * derives the selected item from it and the current location, and turns taps into signals; it has
 * to be attached before its height or selection is read. The theme folds the active theme and two
 * preferences into one computed look. Inset objects look up the nearest enclosing scope for its
 * value.
 */
#include "ui/components/bottom_nav/bottom_nav_controller.h"

#include "design/app_color_scheme.h"
#include "design/builtin_themes.h"
#include "design/theme_registry.h"
#include "design/theme_tokens.h"
#include "design/theme_spec.h"
#include "design/ui_idiom.h"
#include "ui/components/chrome/chrome_prefs.h"
#include "ui/components/chrome/nav_entries.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/now_playing_state.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>
#include <QStringList>
#include <QtQml/qqml.h>

#include <algorithm>

namespace tarvo {

using pref::BottomNavTab;

namespace {

std::optional<BottomNavTab> bottomNavTabFromName(const QString &name)
{
    return enumFromName<BottomNavTab>(name);
}

// Used by both the controller and the preview, so one QML delegate can read the same role names
// from either. The strings are the contract with QML: renaming one here breaks the bindings that
// use it.
RecordListModel<BottomNavBarRow> *barItemModel(QObject *parent)
{
    using Model = RecordListModel<BottomNavBarRow>;
    using Row = BottomNavBarRow;
    return new Model({Model::field("itemId", &Row::itemId), Model::field("kind", &Row::kind),
                      Model::field("slot", &Row::slot), Model::field("labelKey", &Row::labelKey),
                      Model::field("labelText", &Row::labelText), Model::field("icon", &Row::icon),
                      Model::field("selectedIcon", &Row::selectedIcon), Model::field("route", &Row::route),
                      Model::field("badge", &Row::badge)},
                     parent);
}

RecordListModel<BottomNavHubRow> *hubTileModel(QObject *parent)
{
    using Model = RecordListModel<BottomNavHubRow>;
    using Row = BottomNavHubRow;
    return new Model({Model::field("name", &Row::name), Model::field("isTab", &Row::isTab),
                      Model::field("labelKey", &Row::labelKey), Model::field("labelText", &Row::labelText),
                      Model::field("icon", &Row::icon), Model::field("route", &Row::route)},
                     parent);
}

} // namespace

BottomNavController::BottomNavController(ChromeServices &services, NavigationChrome &chrome, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_chrome(chrome)
    , m_barItems(barItemModel(this))
    , m_hubTiles(hubTileModel(this))
    , m_navLibraries(new NavLibraryModel(this))
    , m_libraryLoader(new NavLibraryLoader(services, this))
{
    connect(m_libraryLoader, &NavLibraryLoader::loaded, this, &BottomNavController::applyLibraries);
    if (UserPreferences *prefs = services.preferences()) {
        using UP = UserPreferences;
        // Starts from the keys that the shared navigation inputs depend on and adds those only
        // this bar reads. A preference missing from this set would change without the bar
        // noticing.
        QSet<QString> shown = NavEntryInputs::preferenceKeys();
        shown.unite({UP::bottomNavbarStyle.key(), UP::bottomNavbarTabs.key(), UP::navbarColor.key(),
                     UP::navbarOpacity.key(), UP::enableMultiServerLibraries.key()});
        m_connections.append(prefs->watchKeys(this, shown, [this] { onPreferencesChanged(); }));
    }
    m_connections.append(connect(&services.libraries(), &ChromeLibrarySource::changed, this,
                                 &BottomNavController::scheduleLibraryReload));
    m_connections.append(connect(&services.plugin(), &ChromePluginSource::changed, this,
                                 &BottomNavController::onPreferencesChanged));
    m_connections.append(connect(&services.messages(), &ChromeMessagesSource::changed, this, &BottomNavController::refresh));
    m_connections.append(connect(&services.social(), &ChromeSocialSource::changed, this, &BottomNavController::refresh));
    m_connections.append(connect(&services.savedMedia(), &ChromeSavedMediaSource::changed, this,
                                 &BottomNavController::refresh));
    // The user is read again before refresh(), whose publish() is what tells QML of the new name
    // and picture.
    m_connections.append(connect(&services.session(), &ChromeAccountSession::currentUserChanged, this, [this] {
        loadUser();
        refresh();
    }));
    // Recorded before any change can arrive, so that onPreferencesChanged() compares with the real
    // starting value and does not reload the libraries for nothing.
    m_multiServer = chrome::pref(m_services, UserPreferences::enableMultiServerLibraries);
    loadUser();
    refresh();
    // The notifier starts once user, items and badges are in place, so its first look is at a
    // filled controller. Libraries come last, as their arrival runs refresh() again through
    // applyLibraries().
    m_notifier.start();
    loadLibraries();
}

BottomNavController::~BottomNavController()
{
    dispose();
}

// May be called ahead of the destructor, which calls it again; the flag makes the second call do
// nothing. Callbacks that still get through are stopped by the m_disposed checks in
// onPreferencesChanged() and applyLibraries().
void BottomNavController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_libraryLoader->stop();
}

// Also runs when the plugin source changes. Only a flipped multi-server setting changes which
// libraries have to be loaded; anything else is covered by resolving the items again.
void BottomNavController::onPreferencesChanged()
{
    if (m_disposed)
        return;
    const bool multi = chrome::pref(m_services, UserPreferences::enableMultiServerLibraries);
    if (multi != m_multiServer) {
        m_multiServer = multi;
        scheduleLibraryReload();
    }
    refresh();
}

namespace {

// Stores the value only when it differs and reports whether it did, so that the caller can hold
// back its signal.
template <typename T>
bool assignChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// Rebuilds everything shown from the current state, so callers need not say what changed. The
// order matters: m_shown is filled before the rows, because barRow() and hubRow() read badges and
// label from it, and barItemsChanged goes out last, when models and properties already agree.
void BottomNavController::refresh()
{
    m_navLibraries->setLibraries(navLibraries());

    const QList<BottomNavBarItem> items = barItems();
    const bool itemsMoved = assignChanged(m_items, items);
    m_shown.serverName = m_services.session().activeServerName();
    m_shown.messagesVisible = NavSlots::messagesShown(m_services);
    // A hidden feature counts as zero, so its unread items cannot add to the badge.
    m_shown.unreadMessages = m_shown.messagesVisible ? m_services.messages().unreadCount() : 0;
    m_shown.friendsVisible = NavSlots::friendsOffered(m_services) && NavSlots::friendsAvailable(m_services);
    m_shown.friendsBadge = m_shown.friendsVisible ? m_services.social().socialBadgeCount() : 0;
    const QString label = m_services.plugin().seerrLabel().trimmed();
    // A plugin label that is empty or only spaces falls back to the fixed name.
    m_shown.seerrLabel = label.isEmpty() ? QStringLiteral("Seerr") : label;

    QList<BottomNavBarRow> rows;
    for (const BottomNavBarItem &item : items)
        rows.append(barRow(item));
    m_barItems->setRows(rows);
    QList<BottomNavHubRow> tiles;
    for (const BottomNavHubTile &tile : hubTiles())
        tiles.append(hubRow(tile));
    m_hubTiles->setRows(tiles);

    m_notifier.publish(); // style, server, user, badges, kids mode, label: each only if it moved
    // Sent only when the items themselves moved. A new badge alone reaches listeners through the
    // row model, not through this signal.
    if (itemsMoved)
        emit barItemsChanged();
}

// Always followed by refresh(), which tells QML whether the user moved.
void BottomNavController::loadUser()
{
    const ChromeAccountSession &session = m_services.session();
    // Without a signed-in user both fields are emptied, so the previous user's name and picture do
    // not linger.
    const bool hasUser = !session.currentUserId().isEmpty();
    m_userName = hasUser ? session.currentUserName() : QString();
    m_avatarUrl = hasUser ? session.currentUserImageUrl() : QString();
}

void BottomNavController::scheduleLibraryReload() { m_libraryLoader->scheduleReload(); }

void BottomNavController::loadLibraries() { m_libraryLoader->load(); }

int BottomNavController::libraryLoads() const { return m_libraryLoader->loads(); }

void BottomNavController::applyLibraries(const QList<NavLibrary> &libraries)
{
    // Reloading the same libraries is common, and a list with matching ids leaves the bar
    // untouched. The new list has to be stored before refresh(), since navLibraries() and
    // isAvailable() read it from m_libraries.
    if (m_disposed || sameLibraryIds(libraries, m_libraries))
        return;
    m_libraries = libraries;
    emit librariesChanged();
    refresh();
}

pref::BottomNavbarStyle BottomNavController::style() const
{
    return chrome::pref(m_services, UserPreferences::bottomNavbarStyle);
}

BottomNavTabGates BottomNavController::gates() const
{
    // Taken from the same inputs that navLibraries() uses, so gates and library list follow one
    // reading of the preferences.
    const NavEntryInputs in = NavEntryInputs::current(m_services, m_chrome.isTV(), m_libraries);
    return {.kidsMode = in.kidsMode, .showLibraries = in.showLibraries, .showFavorites = in.showFavorites,
            .showGenres = in.showGenres, .showLiveTv = in.showLiveTvPref, .showSeerr = in.showSeerr,
            .seerrAvailable = in.seerrAvailable, .folderView = in.folderView};
}

bool BottomNavController::kidsMode() const
{
    return chrome::pref(m_services, UserPreferences::kidsModeEnabled);
}

// Tells whether a tab has something to open, apart from whether preferences allow it. Libraries
// asks the filtered navigation list, while live TV looks through the unfiltered m_libraries, so a
// live TV library counts there even if the navigation list leaves it out. Other tabs pass.
bool BottomNavController::isAvailable(BottomNavTab tab) const
{
    if (tab == BottomNavTab::libraries)
        return !navLibraries().isEmpty();
    if (tab == BottomNavTab::liveTv)
        return std::any_of(m_libraries.begin(), m_libraries.end(), isLiveTvNavLibrary);
    return true;
}

QList<NavLibrary> BottomNavController::navLibraries() const
{
    return NavEntryInputs::current(m_services, m_chrome.isTV(), m_libraries).navLibraries();
}

// Resolved anew on each call from preferences and libraries, not read from m_items; a caller may
// therefore see a change before refresh() has put it into the model.
QList<BottomNavBarItem> BottomNavController::barItems() const
{
    return resolveBarItems(gates(), chrome::pref(m_services, UserPreferences::bottomNavbarTabs),
                           style() == pref::BottomNavbarStyle::split,
                           [this](BottomNavTab tab) { return isAvailable(tab); });
}

QList<BottomNavHubTile> BottomNavController::hubTiles() const
{
    QSet<BottomNavTab> excluded;
    // In the split style search is not offered as a hub tile.
    if (style() == pref::BottomNavbarStyle::split)
        excluded.insert(BottomNavTab::search);
    HubTileOffers offers;
    offers.saved = NavSlots::downloadsOffered(m_services, m_chrome.isTV()) && NavSlots::hasSavedMedia(m_services);
    offers.shuffle = chrome::pref(m_services, UserPreferences::showShuffleButton);
    // Group playback needs all three: no kids mode, the feature switched on, and its button
    // wanted.
    offers.syncPlay = !kidsMode() && chrome::pref(m_services, UserPreferences::syncPlayEnabled)
                      && chrome::pref(m_services, UserPreferences::showSyncPlayButton);
    // Offered for a Jellyfin server only; another kind of active server drops the tile.
    offers.quickConnect = m_services.session().activeServerKind() == ChromeServerKind::Jellyfin;
    return resolveHubTiles(excluded, barItems(), gates(), [this](BottomNavTab tab) { return isAvailable(tab); },
                           offers);
}

// Free of the controller so that the preview can build rows as well. Fields that a kind does not
// set stay at their defaults: the You row, for one, carries a badge but no icon names or route.
BottomNavBarRow bottomNavBarRow(const BottomNavBarItem &item, int badge, const QString &seerrLabel)
{
    BottomNavBarRow row;
    row.itemId = item.id();
    row.slot = item.slot;
    switch (item.kind) {
    case BottomNavItemKind::Home:
        row.kind = QStringLiteral("home");
        row.labelKey = QStringLiteral("home");
        row.icon = QStringLiteral("home_outlined");
        row.selectedIcon = QStringLiteral("home");
        break;
    case BottomNavItemKind::You:
        row.kind = QStringLiteral("you");
        row.labelKey = QStringLiteral("bottomNavYou");
        row.badge = badge;
        break;
    case BottomNavItemKind::Tab:
        row.kind = QStringLiteral("tab");
        // Only items of kind Tab carry a tab, so it may be dereferenced in this case and not in
        // the others.
        row.labelKey = bottomNavTabLabelKey(*item.tab);
        if (*item.tab == BottomNavTab::discover)
            row.labelText = seerrLabel;
        row.icon = bottomNavTabIcon(*item.tab, false);
        row.selectedIcon = bottomNavTabIcon(*item.tab, true);
        row.route = bottomNavTabRoute(*item.tab);
        break;
    }
    return row;
}

BottomNavBarRow BottomNavController::barRow(const BottomNavBarItem &item) const
{
    // The You item shows one sum: 3 unread messages and 2 from friends give a badge of 5. Both
    // counts come from m_shown, so refresh() must have set them.
    return bottomNavBarRow(item, m_shown.unreadMessages + m_shown.friendsBadge, m_shown.seerrLabel);
}

BottomNavPreviewItems::BottomNavPreviewItems(QObject *parent) : QObject(parent), m_items(barItemModel(this)) { fill(); }

// Uses fixed gates instead of services, so the preview looks the same whatever the user has set
// up. Gates not named here keep their defaults.
QList<BottomNavBarItem> BottomNavPreviewItems::resolve(bool split)
{
    BottomNavTabGates gates;
    gates.showLibraries = true;
    gates.showFavorites = true;
    gates.showGenres = true;
    gates.showSeerr = true;
    return resolveBarItems(gates, QString(), split);
}

void BottomNavPreviewItems::setSplit(bool split)
{
    if (split == m_split)
        return;
    m_split = split;
    // The rows are replaced before the signal, so a handler of splitChanged already finds the new
    // layout.
    fill();
    emit splitChanged();
}

void BottomNavPreviewItems::fill()
{
    QList<BottomNavBarRow> rows;
    for (const BottomNavBarItem &item : resolve(m_split))
        rows.append(bottomNavBarRow(item));
    m_items->setRows(rows);
}

RecordListModelBase *BottomNavPreviewItems::items() const { return m_items; }

BottomNavHubRow BottomNavController::hubRow(const BottomNavHubTile &tile) const
{
    BottomNavHubRow row;
    row.name = tile.name();
    // A tile holds either a tab or an action. The else branch below relies on that when it
    // dereferences the action, and action tiles leave the route unset.
    row.isTab = tile.tab.has_value();
    if (tile.tab) {
        row.labelKey = bottomNavTabLabelKey(*tile.tab);
        if (*tile.tab == BottomNavTab::discover)
            row.labelText = m_shown.seerrLabel;
        row.icon = bottomNavTabIcon(*tile.tab, false);
        row.route = bottomNavTabRoute(*tile.tab);
    } else {
        row.labelKey = bottomNavHubActionLabelKey(*tile.action);
        row.icon = bottomNavHubActionIcon(*tile.action);
    }
    return row;
}

void BottomNavController::setHubOpen(bool open)
{
    if (open == m_hubOpen)
        return;
    m_hubOpen = open;
    m_notifier.publish();
}

int BottomNavController::activeIndex(const QString &location) const
{
    const auto index = activeBarIndex(barItems(), location, m_hubOpen);
    // QML gets -1 where no bar item belongs to the location.
    return index ? *index : -1;
}

bool BottomNavController::searchActive(const QString &location) const
{
    // An open hub takes the selection away from search even while the search page is underneath.
    return !m_hubOpen && location == QLatin1String("/search");
}

bool BottomNavController::tabMatchesRoute(const QString &tab, const QString &location) const
{
    // The name comes from QML as text. One that matches no tab gives false here and an empty route
    // in tabRoute().
    const auto t = bottomNavTabFromName(tab);
    return t && bottomNavTabMatchesRoute(*t, location);
}

QString BottomNavController::tabRoute(const QString &tab) const
{
    const auto t = bottomNavTabFromName(tab);
    return t ? bottomNavTabRoute(*t) : QString();
}

// ---- theme ----------------------------------------------------------------------------------

BottomNavTheme::BottomNavTheme(QObject *parent)
    : TakesEngineParts(parent)
{
    // Computed before the notifier starts, so its first look finds valid colours even with nothing
    // attached.
    m_shown = computeLook();
    m_notifier.start();
}

BottomNavTheme::BottomNavTheme(const ChromeServices &services, const ThemeRegistry &themes, const InterfaceLook &look,
                               QObject *parent)
    : BottomNavTheme(parent)
{
    // The delegated constructor has already produced a look from defaults; each attach step then
    // refreshes it, so the two could also arrive in the other order or one alone.
    attachServices(services);
    attachTheme(themes, look);
}

void BottomNavTheme::takeFromEngine(ChromeServices *services, ThemeTokens *tokens)
{
    // Each part is checked by itself: one handed over by C++ code stays, and one still missing is
    // taken from the engine.
    if (!m_services && services)
        attachServices(*services);
    if (!m_themes && tokens)
        attachTheme(tokens->registry(), tokens->look());
}

void BottomNavTheme::attachServices(const ChromeServices &services)
{
    m_services = &services;
    // Only these two preferences enter the look directly, so others cause no recomputation.
    if (UserPreferences *prefs = services.preferences())
        prefs->watch(this, [this] { refresh(); }, UserPreferences::navbarColor, UserPreferences::navbarOpacity);
    refresh();
}

void BottomNavTheme::attachTheme(const ThemeRegistry &themes, const InterfaceLook &look)
{
    m_themes = &themes;
    m_look = &look;
    // A new theme or a new interface idiom can change any colour or the glass look, so both lead
    // to a full refresh().
    connect(&themes, &ThemeRegistry::activeChanged, this, &BottomNavTheme::refresh);
    connect(&look, &InterfaceLook::idiomChanged, this, &BottomNavTheme::refresh);
    refresh();
}

void BottomNavTheme::setPreview(bool preview)
{
    if (preview == m_preview)
        return;
    m_preview = preview;
    refresh();
}

void BottomNavTheme::refresh()
{
    m_shown = computeLook();
    m_notifier.publish(); // the preview flag and each colour or width that moved
}

// The theme a registry starts with stands in until one is attached.
ThemeSpecPtr BottomNavTheme::spec() const { return m_themes ? m_themes->active() : BuiltinThemes::velkora(); }

// Lays one translucent colour over another and returns the mix with its own alpha. With a source
// channel of 0.5 at alpha 0.82 over an opaque 0.1, the result is 0.41 + 0.018 = 0.428 at alpha 1.
static QColor bottomNavCompose(const QColor &source, const QColor &destination)
{
    const double sa = source.alphaF(), da = destination.alphaF();
    const double oa = sa + da * (1 - sa);
    // Two fully transparent colours would make the division below one by zero.
    if (oa <= 0)
        return QColor(Qt::transparent);
    auto ch = [&](double s, double d) { return float((s * sa + d * da * (1 - sa)) / oa); };
    return QColor::fromRgbF(ch(source.redF(), destination.redF()), ch(source.greenF(), destination.greenF()),
                            ch(source.blueF(), destination.blueF()), float(oa));
}

static QColor bottomNavOpacity(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// Maps the preference's 0 to 100 onto 0.78 to 0.97, so the bar stays mostly solid even at the
// lowest setting. A value of 50 gives 0.78 + 0.095 = 0.875; 150 is clamped and gives 0.97.
double BottomNavTheme::tintOpacity(qint64 navbarOpacity)
{
    return 0.78 + 0.19 * std::clamp(double(navbarOpacity) / 100.0, 0.0, 1.0);
}

// Until services are attached (a theme QML made outside an engine with them),
// the navigation colour and opacity are their defaults.
BottomNavTheme::Look BottomNavTheme::computeLook() const
{
    const ThemeSpecPtr active = spec();
    const AppColorScheme scheme(active);
    Look look;

    QColor tint;
    // Such a theme brings its own bar background, and the user's colour and opacity are left out
    // of it.
    if (active->transparentNavbarSurface) {
        tint = bottomNavOpacity(scheme.background(), 0.82);
    } else {
        const auto color = m_services ? chrome::pref(*m_services, UserPreferences::navbarColor)
                                      : UserPreferences::navbarColor.defaultValue();
        const auto opacity = m_services ? chrome::pref(*m_services, UserPreferences::navbarOpacity)
                                        : UserPreferences::navbarOpacity.defaultValue();
        tint = bottomNavOpacity(OverlayColorPalette::resolveColor(color), tintOpacity(opacity));
    }
    // The tint is mixed with the surface first, because the contrast check below needs the colour
    // that is really seen behind the text.
    look.surface = bottomNavCompose(tint, scheme.surface());

    const QColor onSurface = scheme.onSurface();
    // The theme's own text colour stays if it contrasts with the mixed surface by at least 3.
    // Otherwise the surface's luminance decides: one of 0.1 gets white text, one of 0.5 black.
    if (contrastRatio(onSurface, look.surface) >= 3)
        look.foreground = onSurface;
    else
        look.foreground = relativeLuminance(look.surface) < 0.179 ? QColor(Qt::white) : QColor(Qt::black);

    look.accent = scheme.accent();
    look.pixel = active->isPixel;
    // Glass is ruled out for pixel themes and in the preview, and also until an interface look is
    // attached.
    look.glass = !look.pixel && !m_preview && m_look && m_look->glassLookActive(*active);
    look.hasOutline = active->transparentNavbarSurface && !active->isGlass;
    look.outline = look.hasOutline ? look.accent : QColor(Qt::transparent);
    // Three cases: a theme border marked as none gives zero width, a real one gives its colour and
    // width, and a theme that says nothing gets a faint line one unit wide in the text colour.
    if (active->borders.navBorder) {
        const bool none = active->borders.navBorder->isNone();
        look.borderColor = none ? QColor(Qt::transparent) : active->borders.navBorder->color.toQColor();
        look.borderWidth = none ? 0.0 : active->borders.navBorder->width;
    } else {
        look.borderColor = bottomNavOpacity(look.foreground, 0.08);
        look.borderWidth = 1.0;
    }
    return look;
}

BottomNavColors BottomNavTheme::colors() const
{
    // The callback captures its own copy of the scheme, so the returned colours stay usable after
    // the active theme changes.
    return {foreground(), accent(), [scheme = AppColorScheme(spec())](int slot) { return scheme.navColorForSlot(slot); }};
}

QColor BottomNavTheme::activeColor(int slot, bool accentTinted) const { return colors().activeColor(slot, accentTinted); }
QColor BottomNavTheme::inactiveColor(int slot, double alpha) const { return colors().inactiveColor(slot, alpha); }
QColor BottomNavTheme::indicatorColor(int slot) const { return colors().indicatorColor(slot); }

// ---- inset scope -------------------------------------------------------------------------------

BottomNavInsetAttached::BottomNavInsetAttached(QObject *parent) : QObject(parent)
{
    // A new visual parent can place the item below a different scope, so the lookup is repeated.
    if (auto *item = qobject_cast<QQuickItem *>(parent))
        connect(item, &QQuickItem::parentChanged, this, &BottomNavInsetAttached::reconnect);
    reconnect();
}

void BottomNavInsetAttached::setScope(bool scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    emit scopeChanged();
    reconnect();
}

void BottomNavInsetAttached::setValue(double value)
{
    // qFuzzyCompare does not work when one side is zero, so both are shifted by 1; 0 against 0
    // becomes 1 against 1 and counts as equal.
    if (qFuzzyCompare(value + 1, m_value + 1))
        return;
    m_value = value;
    emit valueChanged();
    // A scope resolves to itself and reconnect() makes no connection for that, so its own change
    // has to be passed on here. Items below it hear of it through valueChanged.
    if (m_scope)
        emit resolvedChanged();
}

void BottomNavInsetAttached::setSafeAreaBottom(double padding)
{
    if (qFuzzyCompare(padding + 1, m_safeAreaBottom + 1))
        return;
    m_safeAreaBottom = padding;
    emit resolvedChanged();
}

// The object itself comes first, then its visual ancestors from the inside out, so the nearest
// scope wins. Passing false to the lookup keeps it from creating attached objects on ancestors
// that have none.
BottomNavInsetAttached *BottomNavInsetAttached::resolveScope() const
{
    if (m_scope)
        return const_cast<BottomNavInsetAttached *>(this);
    auto *item = qobject_cast<QQuickItem *>(parent());
    for (QQuickItem *node = item ? item->parentItem() : nullptr; node; node = node->parentItem()) {
        auto *attached = qobject_cast<BottomNavInsetAttached *>(qmlAttachedPropertiesObject<BottomNavInset>(node, false));
        if (attached && attached->scope())
            return attached;
    }
    return nullptr;
}

// Moves the valueChanged connection from the old scope to the new one. The old one must be let go
// before m_resolved is overwritten, or this item would go on reacting to a scope it has left.
void BottomNavInsetAttached::reconnect()
{
    BottomNavInsetAttached *scope = resolveScope();
    if (scope == m_resolved)
        return;
    if (m_resolved && m_resolved != this)
        disconnect(m_resolved, &BottomNavInsetAttached::valueChanged, this, &BottomNavInsetAttached::resolvedChanged);
    m_resolved = scope;
    if (m_resolved && m_resolved != this)
        connect(m_resolved, &BottomNavInsetAttached::valueChanged, this, &BottomNavInsetAttached::resolvedChanged);
    emit resolvedChanged();
}

bool BottomNavInsetAttached::inScope() const
{
    return resolveScope() != nullptr;
}

double BottomNavInsetAttached::inset() const
{
    const BottomNavInsetAttached *scope = resolveScope();
    // Under a scope the scope's value is used alone; the safe area counts only for items outside
    // one.
    return scope ? scope->value() : m_safeAreaBottom;
}

double BottomNavInsetAttached::contentPadding(double base) const
{
    const BottomNavInsetAttached *scope = resolveScope();
    // An absent value tells "no scope" apart from a scope whose value is 0.
    return BottomNavInset::contentPadding(base, scope ? std::optional<double>(scope->value()) : std::nullopt);
}

// ---- bar state -------------------------------------------------------------------------------

static QString &bottomNavLastActive()
{
    // One id for the whole process rather than one per bar, so that a bar created with a new page
    // knows which item the previous bar had selected.
    static QString id;
    return id;
}

QString BottomNavBarState::lastActiveId() { return bottomNavLastActive(); }
void BottomNavBarState::resetLastActiveId() { bottomNavLastActive().clear(); }

BottomNavBarState::BottomNavBarState(QObject *parent) : TakesEngineParts(parent) {}

BottomNavBarState::BottomNavBarState(ChromeServices &services, NavigationChrome &chrome, QObject *parent)
    : TakesEngineParts(parent)
{
    attach(services, chrome);
}

void BottomNavBarState::takeFromEngine(ChromeServices *services, NavigationChrome *chrome)
{
    // A bar constructed from C++ already has its controller and must not get a second one.
    if (!m_controller)
        attach(*services, *chrome);
}

void BottomNavBarState::attach(ChromeServices &services, NavigationChrome &chrome)
{
    m_controller = new BottomNavController(services, chrome, this);
    connect(m_controller, &BottomNavController::barItemsChanged, this, &BottomNavBarState::recompute);
    connect(m_controller, &BottomNavController::hubOpenChanged, this, &BottomNavBarState::recompute);
    // A badge or label can change while the items stay the same; the model's dataChanged then
    // updates the copy held in m_shownItem.
    connect(m_controller->barItemsModel(), &QAbstractItemModel::dataChanged, this, &BottomNavBarState::recompute);
    connect(m_controller, &BottomNavController::styleChanged, this, &BottomNavBarState::heightChanged);
    auto &playback = services.playback();
    // The height depends on whether a track is present, so changes in the queue and in playback
    // both announce it.
    connect(&playback, &ChromePlaybackSource::queueChanged, this, &BottomNavBarState::heightChanged);
    connect(&playback, &ChromePlaybackSource::playingChanged, this, &BottomNavBarState::heightChanged);
}

void BottomNavBarState::setLocation(const QString &location)
{
    // Until the first slide is settled even an unchanged location goes through, because
    // recompute() still has to run for it.
    if (location == m_location && m_slideSynced)
        return;
    m_location = location;
    emit locationChanged();
    recompute();
}

void BottomNavBarState::setBottomPadding(double padding)
{
    if (qFuzzyCompare(padding + 1, m_bottomPadding + 1))
        return;
    m_bottomPadding = padding;
    emit heightChanged();
}

double BottomNavBarState::heightValue() const
{
    return BottomNavMetrics::heightFor(m_controller->style(), NowPlayingState::currentHasTrack(m_controller->services()), m_bottomPadding);
}

// Works out the selected index, the search state and the shown row, and signals only if one of
// them moved. On a new bar it first shows the item remembered from the previous one: with "home"
// at index 0 remembered and index 2 active, the first pass shows 0 and the queued second pass
// shows 2, which gives QML a change to animate.
void BottomNavBarState::recompute()
{
    const QList<BottomNavBarItem> items = m_controller->barItems();
    const auto active = activeBarIndex(items, m_location, m_controller->hubOpen());
    int shown = active ? *active : -1;
    if (!m_slideSynced) {
        const QString remembered = bottomNavLastActive();
        qsizetype rememberedIndex = -1;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).id() == remembered)
                rememberedIndex = i;
        }
        // Nothing to slide from or to: no active item, a remembered one that is not on this bar,
        // or the same item as before. The real index is then shown at once.
        if (!active || rememberedIndex < 0 || rememberedIndex == *active) {
            m_slideSynced = true;
        } else {
            // Draw the previous page's item first, then slide to the real one.
            shown = static_cast<int>(rememberedIndex);
            QPointer<BottomNavBarState> self = this;
            // Queued, so that QML sees the old index before the new one; a direct call would
            // replace it within the same step. The pointer check covers a bar destroyed in
            // between.
            QMetaObject::invokeMethod(this, [self] {
                if (!self)
                    return;
                self->m_slideSynced = true;
                self->recompute();
            }, Qt::QueuedConnection);
        }
    }
    // Stored in the first pass already, so another recompute() before the queued one finds the
    // active item remembered and settles at once. Where no item is active the earlier id is kept.
    if (active)
        bottomNavLastActive() = items.at(*active).id();
    const bool search = m_controller->searchActive(m_location);
    // With nothing selected the index stays -1 while the first row's data is fetched, so QML still
    // has an item to draw from.
    const QVariantMap shownItem = m_controller->barItemsModel()->get(std::max(shown, 0));
    // The row is compared along with the index, so a changed badge on the same item still sends
    // the signal.
    if (shown == m_shownIndex && search == m_searchSelected && shownItem == m_shownItem)
        return;
    m_shownIndex = shown;
    m_searchSelected = search;
    m_shownItem = shownItem;
    emit selectionChanged();
}

// Translates a tap into a request and leaves navigation to whoever handles the signals. The index
// refers to the items as resolved now, so one beyond the current list is ignored.
void BottomNavBarState::tap(int index)
{
    const QList<BottomNavBarItem> items = m_controller->barItems();
    if (index < 0 || index >= items.size())
        return;
    const BottomNavBarItem &item = items.at(index);
    switch (item.kind) {
    case BottomNavItemKind::You:
        emit hubRequested();
        return;
    case BottomNavItemKind::Home:
        // The flag tells the handler that home is already open, so it can react differently to a
        // repeated tap.
        emit homeRequested(m_location == QLatin1String("/home"));
        return;
    case BottomNavItemKind::Tab:
        // Libraries has a signal of its own, sent even when its page is open; other tabs send
        // their route only if the location does not match it yet.
        if (*item.tab == BottomNavTab::libraries) {
            emit librariesRequested();
            return;
        }
        if (!bottomNavTabMatchesRoute(*item.tab, m_location))
            emit routeRequested(bottomNavTabRoute(*item.tab));
        return;
    }
}

void BottomNavBarState::tapSearch()
{
    if (m_location != QLatin1String("/search"))
        emit routeRequested(QStringLiteral("/search"));
}

} // namespace tarvo
