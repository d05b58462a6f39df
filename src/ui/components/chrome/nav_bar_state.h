#pragma once

#include "l10n/app_localizations.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/components/chrome/nav_entries_model.h"
#include "ui/components/chrome/nav_library_loader.h"
#include "ui/components/chrome/nav_library_model.h"
#include <qml_singletons/engine_parts.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace tarvo {

class ChromeServices;
class L10n;
class NavigationChrome;
class Timer;
class ThemeRegistry;
class ThemeTokens;

// The data the top toolbar and the left sidebar keep current: the clock (its
// text changes at each minute of the wall clock), the
// libraries (reloaded 300 ms after the last change), the user's avatar and
// name, the navigation entries, and the focus remembered outside the bar.
class NavBarState : public TakesEngineParts<QmlMade<>, ThemeTokens, L10n, ChromeServices, NavigationChrome> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(bool clockShown READ clockShown NOTIFY entriesChanged)
    Q_PROPERTY(tarvo::NavEntriesModel *entries READ entries CONSTANT)
    Q_PROPERTY(tarvo::NavLibraryModel *libraries READ libraries CONSTANT)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userInitial READ userInitial NOTIFY userChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY userChanged)
    Q_PROPERTY(bool kidsMode READ kidsMode NOTIFY entriesChanged)
    Q_PROPERTY(bool navbarAlwaysExpanded READ navbarAlwaysExpanded NOTIFY entriesChanged)
    Q_PROPERTY(QString currentRoute READ currentRoute WRITE setCurrentRoute NOTIFY currentRouteChanged)
    Q_PROPERTY(QQuickItem *scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QQuickItem *contentItem READ contentItem WRITE setContentItem NOTIFY contentItemChanged)
    Q_PROPERTY(bool focused READ focused NOTIFY focusedChanged)
    Q_PROPERTY(QColor surfaceColor READ surfaceColor NOTIFY entriesChanged)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY entriesChanged)
    Q_PROPERTY(double uiScale READ uiScale NOTIFY entriesChanged)

public:
    // From `now` to the next minute of the wall clock.
    static std::chrono::milliseconds untilNextMinute(const QDateTime &now);
    static constexpr int kReloadDebounceMs = NavLibraryLoader::kReloadDebounceMs;

    ~NavBarState() override;

    // QML: the services, chrome and theme of the engine that makes it; without
    // a theme (C++ use) the bar has the colours of a theme without a navigation
    // colour cycle.
    void componentComplete() override { start(); }
    virtual void start();

    QString currentTime() const { return m_currentTime; }
    bool clockShown() const;
    NavEntriesModel *entries() const { return m_entries; }
    NavLibraryModel *libraries() const { return m_navLibraries; }
    const QList<NavLibrary> &allLibraries() const { return m_libraries; }
    QString userName() const { return m_userName; }
    QString userInitial() const;
    QString avatarUrl() const { return m_avatarUrl; }
    bool kidsMode() const;
    bool navbarAlwaysExpanded() const;
    QString currentRoute() const { return m_currentRoute; }
    void setCurrentRoute(const QString &route);
    QQuickItem *scope() const { return m_scope; }
    void setScope(QQuickItem *scope);
    QQuickItem *contentItem() const { return m_contentItem; }
    void setContentItem(QQuickItem *item) { m_contentItem = item; emit contentItemChanged(); }
    bool focused() const { return m_focused; }
    // The bar surface: transparent under themes that ask for it, else the
    // "navbarColor" palette colour at "navbarOpacity".
    QColor surfaceColor() const;
    // The user's focus colour ("focus_color").
    QColor focusColor() const;
    double uiScale() const;
    QQuickItem *previousFocus() const { return m_previousFocus; }
    int libraryLoads() const;
    bool libraryReloadScheduled() const { return m_libraryLoader && m_libraryLoader->reloadScheduled(); }

    // Shows the time and waits for the next minute.
    Q_INVOKABLE void updateClock();
    Q_INVOKABLE void scheduleLibrariesReload();
    Q_INVOKABLE void loadLibraries();
    Q_INVOKABLE void loadUserImage();
    // Rebuilds the entries from the preferences and services.
    Q_INVOKABLE void refreshEntries();
    // The item is the bar's scope or lies below it.
    Q_INVOKABLE bool isInsideBar(QQuickItem *item) const;
    // The primary focus changed (the window's focus item).
    Q_INVOKABLE void trackFocus(QQuickItem *item);
    Q_INVOKABLE void forgetPreviousFocus() { m_previousFocus = nullptr; }
    // The path is the current route (normalised, "/search/" is "/search").
    Q_INVOKABLE bool isActive(const QString &path) const;
    static QString normalizedPath(const QString &path);
    // What an entry shows: its fixed text, else its key's plain message in the
    // catalogue, else the key itself.
    static QString navEntryTitle(const NavEntry &entry, const AppLocalizations &catalogue);

    // The library list the loader answered (after the source's own work).
    void applyLibraries(const QList<NavLibrary> &libraries);

signals:
    void currentTimeChanged();
    void entriesChanged();
    void userChanged();
    void currentRouteChanged();
    void scopeChanged();
    void contentItemChanged();
    void focusedChanged();
    void librariesChanged();

protected:
    // Items that QML makes attach in classBegin(); C++ callers pass their
    // collaborators to a subclass constructor, which attaches.
    explicit NavBarState(QObject *parent = nullptr);
    void attach(ChromeServices &services, NavigationChrome &chrome);
    // The collaborators are known: subclasses connect to them here.
    virtual void attached() {}
    virtual bool tvLayout() const;
    void setFocused(bool focused);
    void onPluginChanged();
    void onSocialChanged();
    void onFocusItemChanged();
    // The services' clock, the system's before they are attached.
    Clock &timers() const;
    // The timer in the slot, made on the clock on first use.
    Timer &timerIn(std::unique_ptr<Timer> &slot) const;

    ChromeServices *m_services = nullptr;
    NavigationChrome *m_chrome = nullptr;
    QString m_currentTime;
    QString m_currentRoute;
    QList<NavLibrary> m_libraries;
    NavEntriesModel *m_entries;
    NavLibraryModel *m_navLibraries;
    NavLibraryLoader *m_libraryLoader = nullptr;
    QString m_userName;
    QString m_avatarUrl;
    bool m_friendsAvailable = false;
    bool m_focused = false;
    bool m_started = false;
    QPointer<const ThemeRegistry> m_themes;
    // The engine's catalogue, which the entries' titles come from; without
    // one (C++ use) the current catalogue.
    QPointer<const L10n> m_l10n;
    std::unique_ptr<Timer> m_clockTimer;
    QPointer<QQuickItem> m_scope;
    QPointer<QQuickItem> m_contentItem;
    QPointer<QQuickItem> m_previousFocus;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_connections;

private:
    void takeFromEngine(ThemeTokens *tokens, L10n *l10n, ChromeServices *services, NavigationChrome *chrome) override;
};

} // namespace tarvo
