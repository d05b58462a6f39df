#include "ui/components/chrome/nav_bar_state.h"

#include "design/app_color_scheme.h"
#include "design/theme_registry.h"
#include "design/theme_spec.h"
#include "preference/preference_enums.h"
#include "ui/components/chrome/chrome_format.h"
#include "ui/components/chrome/chrome_prefs.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/now_playing_state.h"
#include "util/focus/focus_traversal.h"

#include <QLoggingCategory>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcChrome, "tarvotv.chrome")

namespace tarvo {

// ---- slots and entries ------------------------------------------------------------------

namespace NavSlots {

bool downloadsOffered(bool tv)
{
    return chrome::pref(UserPreferences::showDownloadsButton) && !tv;
}

bool hasSavedMedia()
{
    const ChromeSavedMediaSource &presence = ChromeServices::instance().savedMedia();
    return presence.registered() && (presence.saved() || presence.running());
}

bool friendsOffered()
{
    return chrome::pref(UserPreferences::showFriendsButton);
}

bool friendsAvailable()
{
    return ChromeServices::instance().social().socialAvailable();
}

bool messagesShown()
{
    return chrome::pref(UserPreferences::showServerMessagesButton)
           && !ChromeServices::instance().messages().messages().isEmpty();
}

} // namespace NavSlots

NavEntryInputs NavEntryInputs::current(bool tv, const QList<NavLibrary> &libraries)
{
    ChromeServices &services = ChromeServices::instance();
    NavEntryInputs in;
    in.tv = tv;
    in.kidsMode = chrome::pref(UserPreferences::kidsModeEnabled);
    in.showShuffle = chrome::pref(UserPreferences::showShuffleButton);
    in.showGenres = chrome::pref(UserPreferences::showGenresButton);
    in.showFavorites = chrome::pref(UserPreferences::showFavoritesButton);
    in.showLiveTvPref = chrome::pref(UserPreferences::showLiveTvButton);
    in.folderView = chrome::pref(UserPreferences::enableFolderView);
    in.syncPlayEnabled = chrome::pref(UserPreferences::syncPlayEnabled);
    in.showSyncPlay = chrome::pref(UserPreferences::showSyncPlayButton);
    in.showSeerr = chrome::pref(UserPreferences::showSeerrButton);
    in.seerrAvailable = services.plugin().seerrAvailable();
    in.seerrLabel = services.plugin().seerrLabel();
    in.showLibraries = chrome::pref(UserPreferences::showLibrariesInToolbar);
    in.showDownloads = chrome::pref(UserPreferences::showDownloadsButton);
    in.hasSavedMedia = NavSlots::hasSavedMedia();
    in.showFriends = NavSlots::friendsOffered();
    in.friendsAvailable = NavSlots::friendsAvailable();
    in.friendsBadge = services.social().socialBadgeCount();
    in.showMessages = chrome::pref(UserPreferences::showServerMessagesButton);
    in.messageCount = static_cast<int>(services.messages().messages().size());
    in.unreadMessages = services.messages().unreadCount();
    in.libraries = libraries;
    return in;
}

bool NavEntryInputs::liveTvShown() const
{
    if (kidsMode || !showLiveTvPref)
        return false;
    return std::any_of(libraries.begin(), libraries.end(), isLiveTvNavLibrary);
}

QList<NavLibrary> NavEntryInputs::navLibraries() const
{
    return navLibrariesFor(libraries, liveTvShown(), kidsMode);
}

static NavEntry makeNavEntry(const QString &key, const QString &icon, const QString &labelKey, const QString &labelText,
                          const QString &route)
{
    NavEntry e;
    e.key = key;
    e.icon = icon;
    e.labelKey = labelKey;
    e.labelText = labelText;
    e.route = route;
    return e;
}

QList<NavEntry> buildNavEntries(const NavEntryInputs &in)
{
    QList<NavEntry> out;
    auto add = [&out](NavEntry entry) { out.append(std::move(entry)); };
    add(makeNavEntry(QStringLiteral("home"), QStringLiteral("live_tv_outlined"), QString(), QStringLiteral("TarvoTV"), QStringLiteral("/home")));
    add(makeNavEntry(QStringLiteral("search"), QStringLiteral("search"), QStringLiteral("search"), QString(), QStringLiteral("/search")));
    if (in.showShuffle)
        add(makeNavEntry(QStringLiteral("shuffle"), QStringLiteral("shuffle"), QStringLiteral("shuffle"), QString(), QString()));
    if (in.showGenres)
        add(makeNavEntry(QStringLiteral("genres"), QStringLiteral("genres"), QStringLiteral("detailMetadataGenres"), QString(), QStringLiteral("/genres")));
    if (in.showFavorites)
        add(makeNavEntry(QStringLiteral("favorites"), QStringLiteral("favorite"), QStringLiteral("favorites"), QString(), QStringLiteral("/favorites")));
    if (in.liveTvShown())
        add(makeNavEntry(QStringLiteral("liveTv"), QStringLiteral("live_tv"), QStringLiteral("adminDrawerLiveTv"), QString(), QStringLiteral("/live-tv/guide")));
    if (in.folderView)
        add(makeNavEntry(QStringLiteral("folders"), QStringLiteral("folder"), QStringLiteral("folders"), QString(), QStringLiteral("/folders")));
    if (!in.kidsMode && in.syncPlayEnabled && in.showSyncPlay)
        add(makeNavEntry(QStringLiteral("syncPlay"), QStringLiteral("groups"), QString(), QStringLiteral("SyncPlay"), QString()));
    if (!in.kidsMode && in.showSeerr && in.seerrAvailable)
        add(makeNavEntry(QStringLiteral("seerr"), QStringLiteral("seerr"), QString(), in.seerrLabel, QStringLiteral("/seerr/discover")));
    if (!in.kidsMode && in.showLibraries && !in.navLibraries().isEmpty())
        add(makeNavEntry(QStringLiteral("libraries"), QStringLiteral("video_library"), QStringLiteral("adminDrawerLibraries"), QString(), QString()));
    if (in.showDownloads && !in.tv) {
        NavEntry downloads = makeNavEntry(QStringLiteral("downloads"), QStringLiteral("download_for_offline"), QStringLiteral("savedMedia"), QString(), QString());
        downloads.visible = in.hasSavedMedia;
        add(downloads);
    }
    if (in.showFriends && in.friendsAvailable) {
        NavEntry friends = makeNavEntry(QStringLiteral("friends"), QStringLiteral("people"), QStringLiteral("friends"), QString(), QString());
        friends.badge = in.friendsBadge;
        add(friends);
    }
    if (in.showMessages) {
        NavEntry messages = makeNavEntry(QStringLiteral("messages"), QStringLiteral("info_outline"), QStringLiteral("serverMessages"), QString(), QString());
        messages.visible = in.messageCount > 0;
        messages.badge = in.unreadMessages;
        add(messages);
    }
    add(makeNavEntry(QStringLiteral("settings"), QStringLiteral("settings"), QStringLiteral("settings"), QString(), QString()));

    // The slot counter advances only when the theme gave a colour.
    int slot = 0;
    for (NavEntry &entry : out) {
        if (const auto color = AppColorScheme::navColorForSlot(slot)) {
            entry.colorSlot = slot;
            entry.color = *color;
            ++slot;
        }
    }
    return out;
}

int NavEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant NavEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const NavEntry &e = m_entries.at(index.row());
    switch (role) {
    case KeyRole: return e.key;
    case IconRole: return e.icon;
    case LabelKeyRole: return e.labelKey;
    case LabelTextRole: return e.labelText;
    case RouteRole: return e.route;
    case ColorSlotRole: return e.colorSlot;
    case ColorRole: return e.color.isValid() ? QVariant(e.color) : QVariant();
    case HasColorRole: return e.color.isValid();
    case BadgeRole: return e.badge;
    case EntryVisibleRole: return e.visible;
    default: return {};
    }
}

QHash<int, QByteArray> NavEntriesModel::roleNames() const
{
    return {{KeyRole, "key"}, {IconRole, "icon"}, {LabelKeyRole, "labelKey"}, {LabelTextRole, "labelText"},
            {RouteRole, "route"}, {ColorSlotRole, "colorSlot"}, {ColorRole, "entryColor"},
            {HasColorRole, "hasColor"}, {BadgeRole, "badge"}, {EntryVisibleRole, "entryVisible"}};
}

static bool sameNavEntries(const QList<NavEntry> &a, const QList<NavEntry> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const NavEntry &x = a.at(i);
        const NavEntry &y = b.at(i);
        if (x.key != y.key || x.labelText != y.labelText || x.colorSlot != y.colorSlot || x.color != y.color
            || x.badge != y.badge || x.visible != y.visible)
            return false;
    }
    return true;
}

void NavEntriesModel::setEntries(const QList<NavEntry> &entries)
{
    if (sameNavEntries(entries, m_entries))
        return;
    const bool countChange = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = entries;
    endResetModel();
    if (countChange)
        emit countChanged();
}

int NavEntriesModel::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).key == key)
            return static_cast<int>(i);
    }
    return -1;
}

static QString navLibraryIcon(const QString &collectionType)
{
    const QString type = collectionType.toLower();
    if (type == QLatin1String("movies")) return QStringLiteral("movie");
    if (type == QLatin1String("tvshows")) return QStringLiteral("tv");
    if (type == QLatin1String("music")) return QStringLiteral("music_note");
    if (type == QLatin1String("books") || type == QLatin1String("audiobooks")) return QStringLiteral("menu_book");
    if (type == QLatin1String("livetv")) return QStringLiteral("live_tv");
    if (type == QLatin1String("homevideos") || type == QLatin1String("photos")) return QStringLiteral("photo_library");
    if (type == QLatin1String("boxsets")) return QStringLiteral("collections_bookmark");
    return QStringLiteral("video_library");
}

int NavLibraryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_libraries.size());
}

QVariant NavLibraryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_libraries.size())
        return {};
    const NavLibrary &l = m_libraries.at(index.row());
    switch (role) {
    case IdRole: return l.id;
    case NameRole: return l.name;
    case CollectionTypeRole: return l.collectionType;
    case ServerIdRole: return l.serverId;
    case IconRole: return navLibraryIcon(l.collectionType);
    default: return {};
    }
}

QHash<int, QByteArray> NavLibraryModel::roleNames() const
{
    return {{IdRole, "libraryId"}, {NameRole, "name"}, {CollectionTypeRole, "collectionType"},
            {ServerIdRole, "serverId"}, {IconRole, "icon"}};
}

void NavLibraryModel::setLibraries(const QList<NavLibrary> &libraries)
{
    const bool countChange = libraries.size() != m_libraries.size();
    beginResetModel();
    m_libraries = libraries;
    endResetModel();
    if (countChange)
        emit countChanged();
}

QVariantMap NavLibraryModel::get(int row) const
{
    if (row < 0 || row >= m_libraries.size())
        return {};
    const NavLibrary &l = m_libraries.at(row);
    return {{QStringLiteral("id"), l.id}, {QStringLiteral("name"), l.name},
            {QStringLiteral("collectionType"), l.collectionType}, {QStringLiteral("serverId"), l.serverId}};
}

// ---- shared bar state ---------------------------------------------------------------------

namespace {

void navBarApplyLibraries(const QPointer<NavBarState> &self, const QList<NavLibrary> &libraries)
{
    if (self)
        self->applyLibraries(libraries);
}

QCoro::Task<> navBarLoadLibraries(QPointer<NavBarState> self, std::shared_ptr<ChromeLibrarySource> source,
                                bool multiServer)
{
    try {
        navBarApplyLibraries(self, co_await source->loadLibraries(multiServer));
    } catch (const std::exception &error) {
        qCDebug(lcChrome) << "[Chrome] libraries kept after a failed load:" << error.what();
    } catch (...) {
        qCDebug(lcChrome) << "[Chrome] libraries kept after a failed load";
    }
}

bool chromeSkippedByTraversal(QQuickItem *item)
{
    auto *attached = qobject_cast<FocusTraversalAttached *>(qmlAttachedPropertiesObject<FocusTraversal>(item, false));
    return attached && attached->skip();
}

} // namespace

NavBarState::NavBarState(QObject *parent)
    : QObject(parent)
    , m_entries(new NavEntriesModel(this))
    , m_navLibraries(new NavLibraryModel(this))
{
    m_clockTimer.setInterval(kClockMs);
    connect(&m_clockTimer, &QTimer::timeout, this, &NavBarState::updateClock);
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(kReloadDebounceMs);
    connect(&m_reloadTimer, &QTimer::timeout, this, &NavBarState::loadLibraries);
}

NavBarState::~NavBarState()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
}

bool NavBarState::tvLayout() const
{
    return NavigationChrome::instance().isTV();
}

void NavBarState::start()
{
    if (m_started)
        return;
    m_started = true;
    ChromeServices &services = ChromeServices::instance();
    updateClock();
    m_clockTimer.start();
    loadUserImage();
    m_connections.append(connect(&services.session(), &ChromeAccountSession::currentUserChanged, this,
                                 &NavBarState::loadUserImage));
    if (UserPreferences *prefs = services.preferences())
        m_connections.append(connect(prefs, &UserPreferences::changed, this, &NavBarState::onPrefsChanged));
    m_connections.append(connect(&services.plugin(), &ChromePluginSource::changed, this, &NavBarState::onPrefsChanged));
    m_connections.append(connect(&services.libraries(), &ChromeLibrarySource::changed, this,
                                 &NavBarState::scheduleLibrariesReload));
    m_connections.append(connect(&services.social(), &ChromeSocialSource::changed, this, &NavBarState::onSocialChanged));
    m_connections.append(connect(&services.messages(), &ChromeMessagesSource::changed, this, &NavBarState::refreshEntries));
    m_connections.append(connect(&services.savedMedia(), &ChromeSavedMediaSource::changed, this,
                                 &NavBarState::refreshEntries));
    m_friendsAvailable = NavSlots::friendsAvailable();
    refreshEntries();
    loadLibraries();
}

bool NavBarState::clockShown() const
{
    if (NavigationChrome::instance().isPhone())
        return false;
    return chrome::pref(UserPreferences::clockBehavior) != pref::ClockBehavior::never;
}

QString NavBarState::userInitial() const
{
    return ChromeFormat::initialOf(m_userName);
}

QColor NavBarState::surfaceColor() const
{
    const auto spec = ThemeRegistry::instance().active();
    if (spec && spec->transparentNavbarSurface)
        return QColor(Qt::transparent);
    QColor color = OverlayColorPalette::resolveColor(chrome::pref(UserPreferences::navbarColor));
    color.setAlphaF(float(std::clamp(double(chrome::pref(UserPreferences::navbarOpacity)) / 100.0, 0.0, 1.0)));
    return color;
}

QColor NavBarState::focusColor() const
{
    return QColor::fromRgba(pref::color(chrome::pref(UserPreferences::focusColor)));
}

double NavBarState::uiScale() const
{
    return pref::scaleFactor(chrome::pref(UserPreferences::desktopUiScale));
}

bool NavBarState::kidsMode() const
{
    return chrome::pref(UserPreferences::kidsModeEnabled);
}

bool NavBarState::navbarAlwaysExpanded() const
{
    return chrome::pref(UserPreferences::navbarAlwaysExpanded);
}

void NavBarState::setCurrentRoute(const QString &route)
{
    if (route == m_currentRoute)
        return;
    m_currentRoute = route;
    m_previousFocus = nullptr;
    emit currentRouteChanged();
}

void NavBarState::setScope(QQuickItem *scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    emit scopeChanged();
    if (m_scope) {
        connect(m_scope, &QQuickItem::windowChanged, this, &NavBarState::onFocusItemChanged, Qt::UniqueConnection);
        onFocusItemChanged();
    }
}

void NavBarState::onFocusItemChanged()
{
    QQuickWindow *window = m_scope ? m_scope->window() : nullptr;
    if (window != m_window) {
        if (m_window)
            disconnect(m_window, &QQuickWindow::activeFocusItemChanged, this, nullptr);
        m_window = window;
        if (m_window) {
            connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                    [this] { trackFocus(m_window ? m_window->activeFocusItem() : nullptr); });
        }
    }
}

void NavBarState::updateClock()
{
    const QString text = ChromeFormat::formatClockTime(QTime::currentTime(), chrome::pref(UserPreferences::use24HourClock));
    if (text == m_currentTime)
        return;
    m_currentTime = text;
    emit currentTimeChanged();
}

void NavBarState::scheduleLibrariesReload()
{
    m_reloadTimer.start();
}

void NavBarState::loadLibraries()
{
    ++m_libraryLoads;
    navBarLoadLibraries(this, ChromeServices::instance().librariesShared(),
                      chrome::pref(UserPreferences::enableMultiServerLibraries));
}

void NavBarState::applyLibraries(const QList<NavLibrary> &libraries)
{
    if (sameLibraryIds(libraries, m_libraries))
        return;
    m_libraries = libraries;
    refreshEntries();
    emit librariesChanged();
}

void NavBarState::loadUserImage()
{
    const ChromeAccountSession &session = ChromeServices::instance().session();
    const QString name = session.currentUserId().isEmpty() ? QString() : session.currentUserName();
    const QString url = session.currentUserId().isEmpty() ? QString() : session.currentUserImageUrl();
    if (name == m_userName && url == m_avatarUrl)
        return;
    m_userName = name;
    m_avatarUrl = url;
    emit userChanged();
}

void NavBarState::onPrefsChanged()
{
    updateClock();
    scheduleLibrariesReload();
    refreshEntries();
}

void NavBarState::onSocialChanged()
{
    m_friendsAvailable = NavSlots::friendsAvailable();
    refreshEntries();
}

void NavBarState::refreshEntries()
{
    NavEntryInputs in = NavEntryInputs::current(tvLayout(), m_libraries);
    in.friendsAvailable = m_friendsAvailable;
    const QList<NavLibrary> nav = in.navLibraries();
    if (!sameLibraryIds(nav, m_navLibraries->libraries()))
        m_navLibraries->setLibraries(nav);
    m_entries->setEntries(buildNavEntries(in));
    emit entriesChanged();
}

bool NavBarState::isInsideBar(QQuickItem *item) const
{
    for (QQuickItem *node = item; node; node = node->parentItem()) {
        if (node == m_scope)
            return true;
    }
    return false;
}

static bool chromeIsAncestorOf(QQuickItem *item, QQuickItem *node)
{
    for (QQuickItem *p = node; p; p = p->parentItem()) {
        if (p == item)
            return true;
    }
    return false;
}

void NavBarState::trackFocus(QQuickItem *item)
{
    // Containers of the bar (the window's root, the frame) are no place to return to.
    if (!item || chromeSkippedByTraversal(item) || isInsideBar(item) || chromeIsAncestorOf(item, m_scope))
        return;
    m_previousFocus = item;
}

QString NavBarState::normalizedPath(const QString &path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.chopped(1);
    return path;
}

bool NavBarState::isActive(const QString &path) const
{
    return !path.isEmpty() && normalizedPath(m_currentRoute) == normalizedPath(path);
}

void NavBarState::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    emit focusedChanged();
}

// ---- toolbar -------------------------------------------------------------------------------

TopToolbarState::TopToolbarState(QObject *parent) : NavBarState(parent)
{
    auto &playback = ChromeServices::instance().playback();
    connect(&playback, &ChromePlaybackSource::queueChanged, this, &TopToolbarState::layoutChanged);
    connect(&playback, &ChromePlaybackSource::playingChanged, this, &TopToolbarState::layoutChanged);
    connect(&NavigationChrome::instance(), &NavigationChrome::formFactorChanged, this, &TopToolbarState::layoutChanged);
}

TopToolbarState::~TopToolbarState()
{
    if (m_focused)
        NavigationChrome::instance().setToolbarFocused(false);
}

bool TopToolbarState::tvLayout() const
{
    return NavigationChrome::instance().isTV();
}

double TopToolbarState::baseHeightFor(int formFactor)
{
    switch (formFactor) {
    case NavigationChrome::Tv: return 95;
    case NavigationChrome::Phone: return 60;
    default: return 80;
    }
}

double TopToolbarState::heightFor(int formFactor)
{
    return baseHeightFor(formFactor) + NowPlayingState::musicBarExtraHeight(formFactor == NavigationChrome::Tv);
}

double TopToolbarState::baseHeight() const
{
    return baseHeightFor(NavigationChrome::instance().formFactor());
}

double TopToolbarState::height() const
{
    return heightFor(NavigationChrome::instance().formFactor());
}

double TopToolbarState::musicBarExtraHeight() const
{
    return NowPlayingState::musicBarExtraHeight(NavigationChrome::instance().isTV());
}

void TopToolbarState::setScopeFocused(bool focused)
{
    setFocused(focused);
    NavigationChrome::instance().setToolbarFocused(focused);
}

static void toolbarCollectFocusables(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        auto *attached = qobject_cast<FocusTraversalAttached *>(qmlAttachedPropertiesObject<FocusTraversal>(child, false));
        if (attached && !attached->descendantsFocusable())
            continue;
        const bool focusable = child->activeFocusOnTab() || (attached && attached->focusable());
        if (focusable && !(attached && attached->skip()) && FocusTraversal::canTakeFocus(child) && child->width() > 0
            && child->height() > 0)
            out.append(child);
        toolbarCollectFocusables(child, out);
    }
}

static bool toolbarInMusicBar(QQuickItem *item)
{
    for (QQuickItem *node = item; node; node = node->parentItem()) {
        if (node->objectName() == QLatin1String("TopMusicBar"))
            return true;
    }
    return false;
}

bool TopToolbarState::moveWithinToolbar(bool right, QQuickItem *from)
{
    if (!from && m_scope && m_scope->window())
        from = m_scope->window()->activeFocusItem();
    if (!from || !isInsideBar(from) || !m_scope)
        return false;
    QList<QQuickItem *> all;
    toolbarCollectFocusables(m_scope, all);
    const bool fromMusic = toolbarInMusicBar(from);
    QList<QPair<double, QQuickItem *>> candidates;
    for (QQuickItem *item : std::as_const(all)) {
        if (toolbarInMusicBar(item) != fromMusic)
            continue;
        const double x = item->mapToScene(QPointF(0, 0)).x();
        if (x > 0)
            candidates.append({x, item});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // The focused item may be inside a focusable button.
    qsizetype at = -1;
    for (qsizetype i = 0; i < candidates.size() && at < 0; ++i) {
        for (QQuickItem *node = from; node; node = node->parentItem()) {
            if (node == candidates.at(i).second) {
                at = i;
                break;
            }
        }
    }
    if (at < 0)
        return false;
    const qsizetype target = right ? at + 1 : at - 1;
    if (target < 0 || target >= candidates.size())
        return false;
    candidates.at(target).second->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

bool TopToolbarState::usableOutside(QQuickItem *item) const
{
    return item && item->window() && !chromeSkippedByTraversal(item) && !isInsideBar(item) && !chromeIsAncestorOf(item, m_scope)
           && FocusTraversal::canTakeFocus(item) && item->width() > 0 && item->height() > 0;
}

void TopToolbarState::restoreFocusBelowToolbar()
{
    NavigationChrome &chrome = NavigationChrome::instance();
    if (chrome.focusDetailsPlayButton())
        return;
    QPointer<TopToolbarState> self = this;
    auto focusNow = [self]() -> QQuickItem * {
        return self && self->m_scope && self->m_scope->window() ? self->m_scope->window()->activeFocusItem() : nullptr;
    };
    auto fallback = [self, focusNow] {
        if (!self)
            return;
        if (self->usableOutside(self->m_previousFocus)) {
            self->m_previousFocus->forceActiveFocus(Qt::OtherFocusReason);
            QTimer::singleShot(0, self, [self, focusNow] {
                if (self && !self->usableOutside(focusNow())) {
                    self->m_previousFocus = nullptr;
                    self->moveFocusDown(0);
                }
            });
            return;
        }
        self->m_previousFocus = nullptr;
        self->moveFocusDown(0);
    };
    if (chrome.hasContentHook() && normalizedPath(m_currentRoute) == QLatin1String("/home")) {
        chrome.focusContentFromNavbar();
        QTimer::singleShot(0, this, [self, focusNow, fallback] {
            if (!self)
                return;
            QQuickItem *focus = focusNow();
            if (!focus || self->isInsideBar(focus))
                fallback();
        });
        return;
    }
    fallback();
}

void TopToolbarState::moveFocusDown(int attempt)
{
    QQuickWindow *window = m_scope ? m_scope->window() : nullptr;
    if (!window)
        return;
    if (QQuickItem *focus = window->activeFocusItem()) {
        if (FocusTraversal::moveFocusFrom(focus, FocusTraversal::Down) && usableOutside(window->activeFocusItem()))
            return;
    }
    if (m_contentItem) {
        if (QQuickItem *first = FocusTraversal::firstFocusable(m_contentItem)) {
            first->forceActiveFocus(Qt::OtherFocusReason);
            if (usableOutside(window->activeFocusItem()))
                return;
        }
    }
    if (attempt < 3) {
        QPointer<TopToolbarState> self = this;
        QTimer::singleShot(0, this, [self, attempt] {
            if (self)
                self->moveFocusDown(attempt + 1);
        });
    }
}

// ---- sidebar -------------------------------------------------------------------------------

LeftSidebarState::LeftSidebarState(QObject *parent) : NavBarState(parent)
{
    m_labelsTimer.setSingleShot(true);
    connect(&m_labelsTimer, &QTimer::timeout, this, [this] {
        if (m_expanded && !m_labelsShown) {
            m_labelsShown = true;
            emit expansionChanged();
        }
    });
    m_gateTimer.setSingleShot(true);
    m_gateTimer.setInterval(kGateMs);
    connect(&m_gateTimer, &QTimer::timeout, this, [this] {
        m_gateOpen = true;
        emit gateChanged();
        if (m_focused && !m_expanded)
            expand();
    });
    m_focusInTimer.setSingleShot(true);
    m_focusInTimer.setInterval(0);
    connect(&m_focusInTimer, &QTimer::timeout, this, [this] {
        QQuickItem *focus = m_scope && m_scope->window() ? m_scope->window()->activeFocusItem() : nullptr;
        if (focus && focus != m_scope && isInsideBar(focus))
            return;
        emit focusHomeRequested();
    });
}

LeftSidebarState::~LeftSidebarState()
{
    if (m_focused)
        NavigationChrome::instance().setSidebarFocused(false);
}

bool LeftSidebarState::tvLayout() const
{
    return NavigationChrome::instance().isTV();
}

void LeftSidebarState::start()
{
    if (m_started)
        return;
    NavBarState::start();
    armFocusGate();
}

void LeftSidebarState::setLibrariesOpen(bool open)
{
    if (open == m_librariesOpen)
        return;
    m_librariesOpen = open;
    emit expansionChanged();
}

void LeftSidebarState::setNavigationAway(bool away)
{
    if (away == m_navigationAway)
        return;
    m_navigationAway = away;
    emit gateChanged();
}

void LeftSidebarState::armFocusGate()
{
    if (m_gateOpen) {
        m_gateOpen = false;
        emit gateChanged();
    }
    m_gateTimer.start();
}

void LeftSidebarState::expand()
{
    if (m_expanded)
        return;
    m_expanded = true;
    emit expansionChanged();
    m_labelsTimer.start(tvLayout() ? kLabelsTvMs : kLabelsMs);
}

void LeftSidebarState::collapse()
{
    if (!m_expanded)
        return;
    m_labelsTimer.stop();
    m_expanded = false;
    m_labelsShown = false;
    m_librariesOpen = false;
    emit expansionChanged();
}

void LeftSidebarState::scopeFocusChanged(bool inside)
{
    if (inside && !m_focused) {
        if (m_navigationAway) {
            setNavigationAway(false);
            m_focusInTimer.stop();
            QPointer<LeftSidebarState> self = this;
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->exitToContent();
            });
        } else if (m_gateOpen) {
            expand();
            m_focusInTimer.start();
        }
    } else if (!inside && m_focused && m_gateOpen) {
        collapse();
    }
    setFocused(inside);
    NavigationChrome::instance().setSidebarFocused(inside);
}

void LeftSidebarState::exitToContent()
{
    collapse();
    restoreFocusOutside();
}

bool LeftSidebarState::laidOut(QQuickItem *item) const
{
    return item && item->window() && FocusTraversal::canTakeFocus(item) && item->width() > 0 && item->height() > 0;
}

void LeftSidebarState::restoreFocusOutside()
{
    if (NavigationChrome::instance().focusDetailsPlayButton())
        return;
    if (laidOut(m_previousFocus) && !isInsideBar(m_previousFocus) && !chromeIsAncestorOf(m_previousFocus, m_scope)) {
        m_previousFocus->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_contentItem && m_contentItem->window() && m_contentItem->width() > 0) {
        QQuickItem *first = FocusTraversal::firstFocusable(m_contentItem);
        (first ? first : m_contentItem.data())->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_scope && m_scope->window()) {
        if (QQuickItem *focus = m_scope->window()->activeFocusItem()) {
            if (QQuickItem *next = focus->nextItemInFocusChain(true))
                next->forceActiveFocus(Qt::TabFocusReason);
        }
    }
}

void LeftSidebarState::focusNavbar()
{
    if (!NavigationChrome::instance().isPhone())
        expand();
    emit focusHomeRequested();
}

void LeftSidebarState::focusAvatar()
{
    if (tvLayout()) {
        emit focusProfileRequested();
        return;
    }
    // The profile entry takes focus only on TV.
    expand();
    QPointer<LeftSidebarState> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self)
            emit self->focusHomeRequested();
    });
}

void LeftSidebarState::entryChosen()
{
    if (NavigationChrome::instance().isPhone())
        collapse();
}

} // namespace tarvo
