#pragma once

#include "ui/components/bottom_nav/bottom_nav_model.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/components/chrome/nav_library_loader.h"
#include "ui/components/chrome/nav_library_model.h"
#include <qml_singletons/engine_parts.h>
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class ChromeServices;
class NavigationChrome;
class InterfaceLook;
class ThemeRegistry;
class ThemeTokens;
struct ThemeSpec;
using ThemeSpecPtr = std::shared_ptr<const ThemeSpec>;

// A bar item as the bar views show it; `badge` is the "you" item's count of
// unread messages and friend requests.
struct BottomNavBarRow {
    QString itemId;
    QString kind;
    int slot = 0;
    QString labelKey;
    QString labelText;
    QString icon;
    QString selectedIcon;
    QString route;
    int badge = 0;
    bool operator==(const BottomNavBarRow &other) const = default;
};

// A hub tile as the hub sheet shows it: a tab (with its route) or an action.
struct BottomNavHubRow {
    QString name;
    bool isTab = false;
    QString labelKey;
    QString labelText;
    QString icon;
    QString route;
    bool operator==(const BottomNavHubRow &other) const = default;
};

// The bottom navigation's observable state: the bar items and hub tiles
// computed from the preferences and services, the libraries of the libraries
// sheet, the user's name and avatar, and the hub's optional rows. It listens
// to the preferences the bar shows and no others; library reloads are
// debounced by 300 ms.
class BottomNavController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by BottomNavBarState")
    Q_PROPERTY(Style style READ styleEnum NOTIFY styleChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *barItems READ barItemsModel CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *hubTiles READ hubTilesModel CONSTANT)
    Q_PROPERTY(tarvo::NavLibraryModel *navLibraries READ navLibrariesModel CONSTANT)
    Q_PROPERTY(QString serverName READ serverName NOTIFY serverNameChanged)
    // The user's name and picture change together, with the user.
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY userChanged)
    Q_PROPERTY(bool messagesVisible READ messagesVisible NOTIFY messagesVisibleChanged)
    Q_PROPERTY(int unreadMessages READ unreadMessages NOTIFY unreadMessagesChanged)
    Q_PROPERTY(bool friendsVisible READ friendsVisible NOTIFY friendsVisibleChanged)
    Q_PROPERTY(int friendsBadge READ friendsBadge NOTIFY friendsBadgeChanged)
    Q_PROPERTY(bool kidsMode READ kidsMode NOTIFY kidsModeChanged)
    Q_PROPERTY(bool hubOpen READ hubOpen WRITE setHubOpen NOTIFY hubOpenChanged)
    Q_PROPERTY(QString seerrLabel READ seerrLabel NOTIFY seerrLabelChanged)

public:
    // The bar's look as QML picks its view by it, each value the preference's.
    enum class Style {
        Dock = int(pref::BottomNavbarStyle::dock),
        Split = int(pref::BottomNavbarStyle::split),
        Strip = int(pref::BottomNavbarStyle::strip),
    };
    Q_ENUM(Style)

    static constexpr int kReloadDebounceMs = NavLibraryLoader::kReloadDebounceMs;

    BottomNavController(ChromeServices &services, NavigationChrome &chrome, QObject *parent = nullptr);
    ~BottomNavController() override;

    pref::BottomNavbarStyle style() const;
    Style styleEnum() const { return Style(style()); }
    BottomNavTabGates gates() const;
    bool isAvailable(pref::BottomNavTab tab) const;
    QList<NavLibrary> navLibraries() const;
    QList<BottomNavBarItem> barItems() const;
    QList<BottomNavHubTile> hubTiles() const;
    // The bar items and hub tiles as QML lists them.
    RecordListModel<BottomNavBarRow> *barItemsModel() const { return m_barItems; }
    RecordListModel<BottomNavHubRow> *hubTilesModel() const { return m_hubTiles; }
    NavLibraryModel *navLibrariesModel() const { return m_navLibraries; }

    QString serverName() const { return m_shown.serverName; }
    QString userName() const { return m_userName; }
    QString avatarUrl() const { return m_avatarUrl; }
    bool messagesVisible() const { return m_shown.messagesVisible; }
    int unreadMessages() const { return m_shown.unreadMessages; }
    bool friendsVisible() const { return m_shown.friendsVisible; }
    int friendsBadge() const { return m_shown.friendsBadge; }
    bool kidsMode() const;
    QString seerrLabel() const { return m_shown.seerrLabel; }
    bool hubOpen() const { return m_hubOpen; }
    void setHubOpen(bool open);

    // The selected bar item for a location (-1 for none).
    Q_INVOKABLE int activeIndex(const QString &location) const;
    Q_INVOKABLE bool searchActive(const QString &location) const;
    Q_INVOKABLE bool tabMatchesRoute(const QString &tab, const QString &location) const;
    Q_INVOKABLE QString tabRoute(const QString &tab) const;

    int libraryLoads() const;
    bool libraryReloadScheduled() const { return m_libraryLoader->reloadScheduled(); }
    ChromeServices &services() const { return m_services; }
    const QList<NavLibrary> &libraries() const { return m_libraries; }

    Q_INVOKABLE void scheduleLibraryReload();
    Q_INVOKABLE void loadLibraries();
    void applyLibraries(const QList<NavLibrary> &libraries);
    void dispose();

signals:
    void styleChanged();
    // The bar's items (kinds, tabs and slots) changed.
    void barItemsChanged();
    void librariesChanged();
    void serverNameChanged();
    void userChanged();
    void messagesVisibleChanged();
    void unreadMessagesChanged();
    void friendsVisibleChanged();
    void friendsBadgeChanged();
    void kidsModeChanged();
    void hubOpenChanged();
    void seerrLabelChanged();

private:
    // What the bar shows besides its lists, worked out on every refresh; the
    // notifier then emits the signal of each property whose value moved.
    struct Shown {
        QString serverName;
        bool messagesVisible = false;
        int unreadMessages = 0;
        bool friendsVisible = false;
        int friendsBadge = 0;
        QString seerrLabel;
    };

    void onPreferencesChanged();
    void refresh();
    void loadUser();
    BottomNavBarRow barRow(const BottomNavBarItem &item) const;
    BottomNavHubRow hubRow(const BottomNavHubTile &tile) const;

    ChromeServices &m_services;
    NavigationChrome &m_chrome;
    bool m_multiServer = false;
    bool m_hubOpen = false;
    bool m_disposed = false;
    QString m_userName;
    QString m_avatarUrl;
    QList<NavLibrary> m_libraries;
    QList<BottomNavBarItem> m_items;
    Shown m_shown;
    RecordListModel<BottomNavBarRow> *m_barItems;
    RecordListModel<BottomNavHubRow> *m_hubTiles;
    NavLibraryModel *m_navLibraries;
    NavLibraryLoader *m_libraryLoader;
    QList<QMetaObject::Connection> m_connections;
    PropertyNotifier m_notifier{this};
};

// The bar item as the views show it, with the "you" item's badge and the
// requests tab's own label (empty: the catalogue's).
BottomNavBarRow bottomNavBarRow(const BottomNavBarItem &item, int badge = 0, const QString &seerrLabel = {});

// The items of a bar drawn as a preview: fixed tabs (libraries, favourites
// and genres shown; live TV, folders and the request service off), no pins,
// and the search tab dropped for the split style, whose search is a button.
class BottomNavPreviewItems : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool split READ split WRITE setSplit NOTIFY splitChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *items READ items CONSTANT)
public:
    explicit BottomNavPreviewItems(QObject *parent = nullptr);
    static QList<BottomNavBarItem> resolve(bool split);
    bool split() const { return m_split; }
    void setSplit(bool split);
    RecordListModelBase *items() const;

signals:
    void splitChanged();

private:
    void fill();
    bool m_split = false;
    RecordListModel<BottomNavBarRow> *m_items;
};

// The bar theme of the active theme spec and preferences.
class BottomNavTheme : public TakesEngineParts<QmlMade<>, ChromeServices, ThemeTokens> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QColor surface READ surface NOTIFY surfaceChanged)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY foregroundChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)
    Q_PROPERTY(bool glass READ glass NOTIFY glassChanged)
    Q_PROPERTY(bool pixel READ pixel NOTIFY pixelChanged)
    Q_PROPERTY(bool hasOutline READ hasOutline NOTIFY outlineChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY outlineChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY borderChanged)
    Q_PROPERTY(double borderWidth READ borderWidth NOTIFY borderChanged)
    Q_PROPERTY(bool preview READ preview WRITE setPreview NOTIFY previewChanged)

public:
    // Made by QML: the services and the theme come from the engine's singletons.
    explicit BottomNavTheme(QObject *parent = nullptr);
    BottomNavTheme(const ChromeServices &services, const ThemeRegistry &themes, const InterfaceLook &look,
                   QObject *parent = nullptr);


    bool preview() const { return m_preview; }
    void setPreview(bool preview);
    QColor surface() const { return m_shown.surface; }
    QColor foreground() const { return m_shown.foreground; }
    QColor accent() const { return m_shown.accent; }
    bool glass() const { return m_shown.glass; }
    bool pixel() const { return m_shown.pixel; }
    bool hasOutline() const { return m_shown.hasOutline; }
    QColor outline() const { return m_shown.outline; }
    QColor borderColor() const { return m_shown.borderColor; }
    double borderWidth() const { return m_shown.borderWidth; }
    BottomNavColors colors() const;
    // The navigation tint's opacity for the "navbarOpacity" preference.
    static double tintOpacity(qint64 navbarOpacity);

    Q_INVOKABLE QColor activeColor(int slot, bool accentTinted = true) const;
    Q_INVOKABLE QColor inactiveColor(int slot, double alpha = 0.62) const;
    Q_INVOKABLE QColor indicatorColor(int slot) const;

signals:
    void surfaceChanged();
    void foregroundChanged();
    void accentChanged();
    void glassChanged();
    void pixelChanged();
    // The outline's presence and colour, and the border's colour and width, move together.
    void outlineChanged();
    void borderChanged();
    void previewChanged();

private:
    void takeFromEngine(ChromeServices *services, ThemeTokens *tokens) override;

    // The values QML reads, worked out on every refresh; the notifier emits
    // the signal of each that moved.
    struct Look {
        QColor surface, foreground, accent, outline, borderColor;
        bool glass = false, pixel = false, hasOutline = false;
        double borderWidth = 1.0;
    };

    void attachServices(const ChromeServices &services);
    void attachTheme(const ThemeRegistry &themes, const InterfaceLook &look);
    void refresh();
    ThemeSpecPtr spec() const;
    Look computeLook() const;
    Look m_shown;

    const ChromeServices *m_services = nullptr;
    QPointer<const ThemeRegistry> m_themes;
    QPointer<const InterfaceLook> m_look;
    bool m_preview = false;
    PropertyNotifier m_notifier{this};
};

// Carries the height the bottom bar (and its mini player) covers from the
// navigation layout down to the page. Set `scope: true` and `inset` on the
// layout's content item; pages read `inset`, `inScope` and `contentPadding(base)`.
class BottomNavInsetAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool inScope READ inScope NOTIFY resolvedChanged)
    Q_PROPERTY(double inset READ inset NOTIFY resolvedChanged)
    Q_PROPERTY(double safeAreaBottom READ safeAreaBottom WRITE setSafeAreaBottom NOTIFY resolvedChanged)

public:
    explicit BottomNavInsetAttached(QObject *parent);
    bool scope() const { return m_scope; }
    void setScope(bool scope);
    double value() const { return m_value; }
    void setValue(double value);
    bool inScope() const;
    // The nearest scope's value, else the safe-area bottom padding.
    double inset() const;
    double safeAreaBottom() const { return m_safeAreaBottom; }
    void setSafeAreaBottom(double padding);
    // Inside a scope the larger of base and inset + 16; outside, base.
    Q_INVOKABLE double contentPadding(double base) const;

    BottomNavInsetAttached *resolveScope() const;

signals:
    void scopeChanged();
    void valueChanged();
    void resolvedChanged();

private:
    void reconnect();

    bool m_scope = false;
    double m_value = 0;
    double m_safeAreaBottom = 0;
    QPointer<BottomNavInsetAttached> m_resolved;
};

class BottomNavInset : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached only")
    QML_ATTACHED(BottomNavInsetAttached)
public:
    static BottomNavInsetAttached *qmlAttachedProperties(QObject *object) { return new BottomNavInsetAttached(object); }
    static double contentPadding(double base, std::optional<double> scopeInset)
    {
        return scopeInset ? std::max(base, *scopeInset + 16) : base;
    }
};

// The per-bar choice of the selected item, with the slide from the item that
// was active on the previously built bar.
class BottomNavBarState : public TakesEngineParts<QmlMade<>, ChromeServices, NavigationChrome> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::BottomNavController *controller READ controller CONSTANT)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
    // The selected item, whether search is, and the item a bar shows as
    // selected (the first while none is) move together.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool searchSelected READ searchSelected NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap selectedItem READ selectedItem NOTIFY selectionChanged)
    Q_PROPERTY(double heightValue READ heightValue NOTIFY heightChanged)
    Q_PROPERTY(double bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY heightChanged)

public:
    // QML: the services and chrome of the engine that makes it.
    explicit BottomNavBarState(QObject *parent = nullptr);
    BottomNavBarState(ChromeServices &services, NavigationChrome &chrome, QObject *parent = nullptr);


    BottomNavController *controller() const { return m_controller; }
    QString location() const { return m_location; }
    void setLocation(const QString &location);
    int selectedIndex() const { return m_shownIndex; }
    bool searchSelected() const { return m_searchSelected; }
    // The bar item's roles at the selected index, or the first item's when none is selected.
    QVariantMap selectedItem() const { return m_shownItem; }
    double bottomPadding() const { return m_bottomPadding; }
    void setBottomPadding(double padding);
    // BottomNavbar.heightFor: the style's height with the mini player while a track is current.
    double heightValue() const;

    // The id that was active on the last bar built (process-wide).
    static QString lastActiveId();
    static void resetLastActiveId();

signals:
    void locationChanged();
    void selectionChanged();
    void heightChanged();
    // Item taps resolved: open the hub, the libraries sheet, a route, or home.
    void hubRequested();
    void librariesRequested();
    void routeRequested(const QString &route);
    void homeRequested(bool alreadyHome);

public slots:
    // A tap on the bar item at `index`.
    void tap(int index);
    void tapSearch();

private:
    void takeFromEngine(ChromeServices *services, NavigationChrome *chrome) override;

    void attach(ChromeServices &services, NavigationChrome &chrome);
    void recompute();

    BottomNavController *m_controller = nullptr;
    QString m_location;
    int m_shownIndex = -1;
    bool m_searchSelected = false;
    QVariantMap m_shownItem;
    bool m_slideSynced = false;
    double m_bottomPadding = 0;
};

} // namespace tarvo
