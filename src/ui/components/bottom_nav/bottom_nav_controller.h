#pragma once

#include "ui/components/bottom_nav/bottom_nav_model.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/components/chrome/nav_library_loader.h"
#include "ui/components/chrome/nav_library_model.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class NavigationChrome;
class InterfaceLook;
class ThemeRegistry;
struct ThemeSpec;
using ThemeSpecPtr = std::shared_ptr<const ThemeSpec>;

// The bottom navigation's observable state: the bar items and hub tiles
// computed from the preferences and services, the libraries of the libraries
// sheet, the user's name and avatar, and the hub's optional rows. It listens
// to the preferences the bar shows and no others; library reloads are
// debounced by 300 ms.
class BottomNavController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by BottomNavBarState")
    Q_PROPERTY(int style READ styleIndex NOTIFY changed)
    Q_PROPERTY(QVariantList barItems READ barItemsVariant NOTIFY changed)
    Q_PROPERTY(QVariantList hubTiles READ hubTilesVariant NOTIFY changed)
    Q_PROPERTY(tarvo::NavLibraryModel *navLibraries READ navLibrariesModel CONSTANT)
    Q_PROPERTY(QString serverName READ serverName NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(bool messagesVisible READ messagesVisible NOTIFY changed)
    Q_PROPERTY(int unreadMessages READ unreadMessages NOTIFY changed)
    Q_PROPERTY(bool friendsVisible READ friendsVisible NOTIFY changed)
    Q_PROPERTY(int friendsBadge READ friendsBadge NOTIFY changed)
    Q_PROPERTY(bool kidsMode READ kidsMode NOTIFY changed)
    Q_PROPERTY(bool hubOpen READ hubOpen WRITE setHubOpen NOTIFY changed)
    Q_PROPERTY(QString seerrLabel READ seerrLabel NOTIFY changed)

public:
    static constexpr int kReloadDebounceMs = NavLibraryLoader::kReloadDebounceMs;

    BottomNavController(ChromeServices &services, NavigationChrome &chrome, QObject *parent = nullptr);
    ~BottomNavController() override;

    pref::BottomNavbarStyle style() const;
    int styleIndex() const { return static_cast<int>(style()); }
    BottomNavTabGates gates() const;
    bool isAvailable(pref::BottomNavTab tab) const;
    QList<NavLibrary> navLibraries() const;
    QList<BottomNavBarItem> barItems() const;
    QList<BottomNavHubTile> hubTiles() const;
    QVariantList barItemsVariant() const;
    QVariantList hubTilesVariant() const;
    NavLibraryModel *navLibrariesModel() const { return m_navLibraries; }

    QString serverName() const;
    QString userName() const { return m_userName; }
    QString avatarUrl() const { return m_avatarUrl; }
    bool messagesVisible() const;
    int unreadMessages() const;
    bool friendsVisible() const;
    int friendsBadge() const;
    bool kidsMode() const;
    QString seerrLabel() const;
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
    void changed();

private:
    void onPreferencesChanged();
    void loadUser();
    QVariantMap itemVariant(const BottomNavBarItem &item) const;

    ChromeServices &m_services;
    NavigationChrome &m_chrome;
    bool m_multiServer = false;
    bool m_hubOpen = false;
    bool m_disposed = false;
    QString m_userName;
    QString m_avatarUrl;
    QList<NavLibrary> m_libraries;
    NavLibraryModel *m_navLibraries;
    NavLibraryLoader *m_libraryLoader;
    QList<QMetaObject::Connection> m_connections;
};

// The bar theme of the active theme spec and preferences.
class BottomNavTheme : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(bool glass READ glass NOTIFY changed)
    Q_PROPERTY(bool pixel READ pixel NOTIFY changed)
    Q_PROPERTY(bool hasOutline READ hasOutline NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY changed)
    Q_PROPERTY(double borderWidth READ borderWidth NOTIFY changed)
    Q_PROPERTY(bool preview MEMBER m_preview NOTIFY changed)

public:
    // Made by QML: the services and the theme come from the engine's singletons.
    explicit BottomNavTheme(QObject *parent = nullptr);
    BottomNavTheme(const ChromeServices &services, const ThemeRegistry &themes, const InterfaceLook &look,
                   QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override {}

    QColor surface() const;
    QColor foreground() const;
    QColor accent() const;
    bool glass() const;
    bool pixel() const;
    bool hasOutline() const;
    QColor outline() const;
    QColor borderColor() const;
    double borderWidth() const;
    BottomNavColors colors() const;
    // The navigation tint's opacity for the "navbarOpacity" preference.
    static double tintOpacity(qint64 navbarOpacity);

    Q_INVOKABLE QColor activeColor(int slot, bool accentTinted = true) const;
    Q_INVOKABLE QColor inactiveColor(int slot, double alpha = 0.62) const;
    Q_INVOKABLE QColor indicatorColor(int slot) const;

signals:
    void changed();

private:
    void attachServices(const ChromeServices &services);
    void attachTheme(const ThemeRegistry &themes, const InterfaceLook &look);
    ThemeSpecPtr spec() const;

    const ChromeServices *m_services = nullptr;
    QPointer<const ThemeRegistry> m_themes;
    QPointer<const InterfaceLook> m_look;
    bool m_preview = false;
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
class BottomNavBarState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::BottomNavController *controller READ controller CONSTANT)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool searchSelected READ searchSelected NOTIFY selectionChanged)
    Q_PROPERTY(double heightValue READ heightValue NOTIFY heightChanged)
    Q_PROPERTY(double bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY heightChanged)

public:
    // QML: the services and chrome of the engine that makes it.
    explicit BottomNavBarState(QObject *parent = nullptr);
    BottomNavBarState(ChromeServices &services, NavigationChrome &chrome, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override {}

    BottomNavController *controller() const { return m_controller; }
    QString location() const { return m_location; }
    void setLocation(const QString &location);
    int selectedIndex() const { return m_shownIndex; }
    bool searchSelected() const;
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
    void attach(ChromeServices &services, NavigationChrome &chrome);
    void recompute();

    BottomNavController *m_controller = nullptr;
    QString m_location;
    int m_shownIndex = -1;
    bool m_slideSynced = false;
    double m_bottomPadding = 0;
};

} // namespace tarvo
