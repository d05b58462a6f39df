#pragma once

#include <qml_singletons/engine_parts.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class ChromeServices;
class NavbarFocusBinding;
class NavbarContentHook;

// The state through which screens and the navigation bars reach each other
// without holding references: the requested navbar position, the bar's focus
// callbacks, the content's entry callback, the detail page's play button, the
// immersive-trailer flag, the chrome's focus roots and whether a bar holds
// focus. Also the form factor the chrome lays itself out for. One per
// application, provided to the QML engine; items that QML creates take it
// from their engine.
class NavigationChrome : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int formFactor READ formFactor WRITE setFormFactor NOTIFY formFactorChanged)
    Q_PROPERTY(bool isTV READ isTV NOTIFY formFactorChanged)
    Q_PROPERTY(bool isPhone READ isPhone NOTIFY formFactorChanged)
    Q_PROPERTY(bool isDesktop READ isDesktop NOTIFY formFactorChanged)
    Q_PROPERTY(bool allowBottomNavbar READ allowBottomNavbar NOTIFY formFactorChanged)
    Q_PROPERTY(QVariantList availableNavbarPositions READ availableNavbarPositionsVariant NOTIFY formFactorChanged)
    Q_PROPERTY(bool trailerImmersive READ trailerImmersive WRITE setTrailerImmersive NOTIFY trailerImmersiveChanged)
    Q_PROPERTY(bool toolbarFocused READ toolbarFocused WRITE setToolbarFocused NOTIFY toolbarFocusedChanged)
    Q_PROPERTY(bool sidebarFocused READ sidebarFocused WRITE setSidebarFocused NOTIFY sidebarFocusedChanged)
    Q_PROPERTY(bool hasNavbar READ hasNavbar NOTIFY navbarChanged)
    Q_PROPERTY(bool hasContentHook READ hasContentHook NOTIFY contentHookChanged)

public:
    enum FormFactor { Tv, Desktop, Phone };
    Q_ENUM(FormFactor)
    enum Position { Top, Left, Bottom };
    Q_ENUM(Position)

    // The stored navbar position is read from the services' preferences.
    explicit NavigationChrome(const ChromeServices &services, QObject *parent = nullptr);
    static NavigationChrome *create(QQmlEngine *engine, QJSEngine *);
    const ChromeServices &services() const { return m_services; }

    // Taken from the platform detection at construction; tests and the
    // preview switch it.
    int formFactor() const { return m_formFactor; }
    void setFormFactor(int formFactor);
    bool isTV() const { return m_formFactor == Tv; }
    bool isPhone() const { return m_formFactor == Phone; }
    bool isDesktop() const { return m_formFactor == Desktop; }

    bool allowBottomNavbar() const { return isPhone(); }
    // top, left, and bottom on a phone; a new list on every call.
    QList<Position> availableNavbarPositions() const;
    QVariantList availableNavbarPositionsVariant() const;
    Q_INVOKABLE int sanitizeNavbarPosition(int position) const;
    // The stored position, sanitised, is bottom.
    Q_INVOKABLE bool usesBottomNavbar() const;

    // The requested position; the sanitised stored preference on first read.
    std::optional<int> positionRequest();
    // Puts a value into the notifier; listeners hear of it only when it
    // changed. An empty value is stored too (and ignored by the layouts).
    void setPositionRequest(std::optional<int> position);
    Q_INVOKABLE void requestPosition(int position) { setPositionRequest(position); }

    // Runs the visible bar's focus callback; false when none is installed.
    Q_INVOKABLE bool focusNavbar();
    // The bar's avatar callback, else the bar's callback; false with neither.
    Q_INVOKABLE bool focusNavbarAvatarOrBar();
    bool hasNavbar() const { return m_navbar != nullptr; }
    NavbarFocusBinding *navbarBinding() const { return m_navbar; }
    NavbarFocusBinding *avatarBinding() const { return m_avatar; }

    // The content's entry from the bar (the home rows); false without one.
    Q_INVOKABLE bool focusContentFromNavbar();
    bool hasContentHook() const { return m_contentHook != nullptr; }
    // A page's hook becomes the content's entry; returns the hook it replaced.
    NavbarContentHook *installContentHook(NavbarContentHook *hook);
    // A hook goes: the entry goes back to `previous` when the hook held it.
    void removeContentHook(const NavbarContentHook *hook, NavbarContentHook *previous);
    // A page's bar takes the focus from the bar, or hands it to the newest bar still there.
    void activateBar(NavbarFocusBinding *bar);
    void removeBar(NavbarFocusBinding *bar);

    bool trailerImmersive() const { return m_trailerImmersive; }
    void setTrailerImmersive(bool immersive);

    // A detail page's primary button; cleared by the page only while it holds its own.
    Q_INVOKABLE void setDetailsPlayButton(QQuickItem *item);
    Q_INVOKABLE void clearDetailsPlayButton(QQuickItem *item);
    QQuickItem *detailsPlayButton() const { return m_detailsPlayButton; }
    // Focuses the published button when it is attached and can take focus.
    Q_INVOKABLE bool focusDetailsPlayButton();

    Q_INVOKABLE void addFocusRoot(QQuickItem *root);
    Q_INVOKABLE void removeFocusRoot(QQuickItem *root);
    QList<QQuickItem *> focusRoots() const;
    // The item is one of the roots or lies below one.
    Q_INVOKABLE bool isInsideChrome(QQuickItem *item) const;

    bool toolbarFocused() const { return m_toolbarFocused; }
    void setToolbarFocused(bool focused);
    bool sidebarFocused() const { return m_sidebarFocused; }
    void setSidebarFocused(bool focused);

signals:
    void formFactorChanged();
    void positionNotified();
    void navbarChanged();
    void contentHookChanged();
    void trailerImmersiveChanged();
    void toolbarFocusedChanged();
    void sidebarFocusedChanged();

private:
    int storedNavbarPosition() const;

    const ChromeServices &m_services;
    int m_formFactor = Desktop;
    bool m_positionRead = false;
    std::optional<int> m_positionRequest;

    // Every installed bar still alive, the one (re)installed last at the end: the
    // bar that takes focus is the last one, so a bar that goes away hands the focus
    // to the newest bar still there, whatever order the pages went in.
    QList<QPointer<NavbarFocusBinding>> m_bars;
    QPointer<NavbarFocusBinding> m_navbar;
    QPointer<NavbarFocusBinding> m_avatar;
    QPointer<NavbarContentHook> m_contentHook;
    QPointer<QQuickItem> m_detailsPlayButton;
    QList<QPointer<QQuickItem>> m_focusRoots;
    bool m_trailerImmersive = false;
    bool m_toolbarFocused = false;
    bool m_sidebarFocused = false;
};

// A bar's two focus callbacks (focus the bar, focus its avatar). On start it
// installs itself; `reinstall` puts it back after a page above was popped; when
// it goes away the newest bar still installed takes the callbacks again.
class NavbarFocusBinding : public TakesEngineParts<QmlMade<>, NavigationChrome> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    // QML: the chrome of the engine that makes it.
    explicit NavbarFocusBinding(QObject *parent = nullptr);
    explicit NavbarFocusBinding(NavigationChrome &chrome, QObject *parent = nullptr);
    ~NavbarFocusBinding() override;

    // The start step (QML does it on completion).
    Q_INVOKABLE void install();
    Q_INVOKABLE void reinstall();
    void release();

    void componentComplete() override { install(); }

signals:
    void focusBarRequested();
    void focusAvatarRequested();

private:
    bool m_installed = false;
};

// The content's entry from the bar, installed by the home rows with the same
// protocol as the bar's callbacks.
class NavbarContentHook : public TakesEngineParts<QmlMade<>, NavigationChrome> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    // QML: the chrome of the engine that makes it.
    explicit NavbarContentHook(QObject *parent = nullptr);
    explicit NavbarContentHook(NavigationChrome &chrome, QObject *parent = nullptr);
    ~NavbarContentHook() override;
    Q_INVOKABLE void install();
    void componentComplete() override { install(); }

signals:
    void focusContentRequested();

private:
    bool m_installed = false;
    QPointer<NavbarContentHook> m_previous;
};

// The state of one page's navigation frame: which bar is laid out, the bottom
// bar's style and collapse, whether the system keyboard covers the bottom,
// and the TV toolbar's scroll offset.
class NavigationLayoutState : public TakesEngineParts<QmlMade<>, ChromeServices, NavigationChrome> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int position READ position NOTIFY positionChanged)
    Q_PROPERTY(int arrangement READ arrangement NOTIFY positionChanged)
    Q_PROPERTY(int bottomStyle READ bottomStyle NOTIFY bottomStyleChanged)
    Q_PROPERTY(bool keyboardVisible READ keyboardVisible NOTIFY keyboardVisibleChanged)
    Q_PROPERTY(bool bottomBarCollapsed READ bottomBarCollapsed NOTIFY bottomBarCollapsedChanged)
    Q_PROPERTY(double toolbarOffset READ toolbarOffset NOTIFY toolbarOffsetChanged)

public:
    enum Arrangement { ToolbarArrangement, SidebarArrangement, BottomBarArrangement };
    Q_ENUM(Arrangement)

    // QML: the chrome and services of the engine that makes it.
    explicit NavigationLayoutState(QObject *parent = nullptr);
    NavigationLayoutState(ChromeServices &services, NavigationChrome &chrome, QObject *parent = nullptr);
    ~NavigationLayoutState() override;

    void componentComplete() override { start(); }
    Q_INVOKABLE void start();

    int position() const { return m_position; }
    int arrangement() const;
    int bottomStyle() const { return m_bottomStyle; }
    bool keyboardVisible() const { return m_keyboardVisible; }
    bool bottomBarCollapsed() const { return m_collapsed; }
    double toolbarOffset() const { return m_toolbarOffset; }
    double scrollAccumulator() const { return m_scrollAccumulator; }

    // Application resumed: the stored position is read again.
    Q_INVOKABLE void refreshPosition();
    // The view's bottom inset in logical pixels.
    Q_INVOKABLE void setBottomInset(double inset);
    Q_INVOKABLE void expandBottomBar();
    // Split-style collapse from the page's vertical scrolling (depth 0 or 1).
    Q_INVOKABLE void setUserScrolling(bool scrolling);
    Q_INVOKABLE void bottomScrolled(double pixels, double minExtent, double maxExtent, double delta);
    // TV toolbar hiding: the page's vertical offset.
    Q_INVOKABLE void reportScrollOffset(double pixels);

signals:
    void positionChanged();
    void bottomStyleChanged();
    void keyboardVisibleChanged();
    void bottomBarCollapsedChanged();
    void toolbarOffsetChanged();

private:
    void onStoredPositionChanged();
    void onPositionNotified();
    void onBottomStyleChanged();
    void onApplicationStateChanged(Qt::ApplicationState state);
    void setPosition(int position);
    void setCollapsed(bool collapsed);
    int storedPosition() const;
    void storePosition(int position);

    bool m_started = false;
    int m_position = NavigationChrome::Top;
    int m_bottomStyle = 0;
    bool m_keyboardVisible = false;
    bool m_collapsed = false;
    bool m_userScrolling = false;
    double m_scrollAccumulator = 0;
    double m_toolbarOffset = 0;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tarvo
