#pragma once

#include "ui/components/chrome/chrome_services.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// One navigation entry of the toolbar or the sidebar.
struct NavEntry {
    QString key;       // "home", "search", ... "settings"
    QString icon;
    QString labelKey;  // catalogue key; empty when labelText is fixed
    QString labelText; // fixed text ("TarvoTV", "SyncPlay", the request service's name)
    QString route;     // empty for actions
    int colorSlot = -1;
    QColor color;      // invalid without a navigation colour cycle
    int badge = 0;
    bool visible = true;
};

// Which navigation slots exist and with which counts.
namespace NavSlots {
// Downloads: "pref_show_downloads_button" and not TV.
bool downloadsOffered(bool tv);
// Something saved or downloading (false while no presence is registered).
bool hasSavedMedia();
// Friends: "pref_show_friends_button".
bool friendsOffered();
// The achievements service offers its social features.
bool friendsAvailable();
// Server messages: the preference is on and the service holds messages.
bool messagesShown();
} // namespace NavSlots

struct NavEntryInputs {
    bool tv = false;
    bool kidsMode = false;
    bool showShuffle = true;
    bool showGenres = true;
    bool showFavorites = true;
    bool showLiveTvPref = false;
    bool folderView = false;
    bool syncPlayEnabled = false;
    bool showSyncPlay = false;
    bool showSeerr = true;
    bool seerrAvailable = false;
    QString seerrLabel = QStringLiteral("Seerr");
    bool showLibraries = true;
    bool showDownloads = true;
    bool hasSavedMedia = false;
    bool showFriends = false;
    bool friendsAvailable = false;
    int friendsBadge = 0;
    bool showMessages = false;
    int messageCount = 0;
    int unreadMessages = 0;
    QList<NavLibrary> libraries;

    static NavEntryInputs current(bool tv, const QList<NavLibrary> &libraries);
    bool liveTvShown() const;
    QList<NavLibrary> navLibraries() const;
};

// The entries in bar order (the same order for toolbar and sidebar), each
// included entry numbered for the navigation colour cycle; `visible` false
// where a slot keeps its place but shows nothing.
QList<NavEntry> buildNavEntries(const NavEntryInputs &in);

class NavEntriesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a bar state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles { KeyRole = Qt::UserRole + 1, IconRole, LabelKeyRole, LabelTextRole, RouteRole, ColorSlotRole,
                 ColorRole, HasColorRole, BadgeRole, EntryVisibleRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_entries.size()); }

    void setEntries(const QList<NavEntry> &entries);
    const QList<NavEntry> &entries() const { return m_entries; }
    Q_INVOKABLE int indexOf(const QString &key) const;

signals:
    void countChanged();

private:
    QList<NavEntry> m_entries;
};

class NavLibraryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a bar state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles { IdRole = Qt::UserRole + 1, NameRole, CollectionTypeRole, ServerIdRole, IconRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_libraries.size()); }
    void setLibraries(const QList<NavLibrary> &libraries);
    const QList<NavLibrary> &libraries() const { return m_libraries; }
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

private:
    QList<NavLibrary> m_libraries;
};

// The data the top toolbar and the left sidebar keep current: the clock, the
// libraries (reloaded 300 ms after the last change), the user's avatar and
// name, the navigation entries, and the focus remembered outside the bar.
class NavBarState : public QObject, public QQmlParserStatus {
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
    static constexpr int kClockMs = 30000;
    static constexpr int kReloadDebounceMs = 300;

    explicit NavBarState(QObject *parent = nullptr);
    ~NavBarState() override;

    void classBegin() override {}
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
    int libraryLoads() const { return m_libraryLoads; }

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
    virtual bool tvLayout() const;
    void setFocused(bool focused);
    void onPrefsChanged();
    void onSocialChanged();
    void onFocusItemChanged();

    QString m_currentTime;
    QString m_currentRoute;
    QList<NavLibrary> m_libraries;
    NavEntriesModel *m_entries;
    NavLibraryModel *m_navLibraries;
    QString m_userName;
    QString m_avatarUrl;
    bool m_friendsAvailable = false;
    bool m_focused = false;
    bool m_started = false;
    int m_libraryLoads = 0;
    QTimer m_clockTimer;
    QTimer m_reloadTimer;
    QPointer<QQuickItem> m_scope;
    QPointer<QQuickItem> m_contentItem;
    QPointer<QQuickItem> m_previousFocus;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_connections;
};

// The top toolbar's state: its heights and the focus rules toward the page.
class TopToolbarState : public NavBarState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double baseHeight READ baseHeight NOTIFY layoutChanged)
    Q_PROPERTY(double height READ height NOTIFY layoutChanged)
    Q_PROPERTY(double musicBarExtraHeight READ musicBarExtraHeight NOTIFY layoutChanged)

public:
    explicit TopToolbarState(QObject *parent = nullptr);
    ~TopToolbarState() override;

    // 95 on TV, 60 on a phone, 80 otherwise.
    static double baseHeightFor(int formFactor);
    static double heightFor(int formFactor);
    double baseHeight() const;
    double height() const;
    double musicBarExtraHeight() const;

    // The toolbar scope's focus changed.
    Q_INVOKABLE void setScopeFocused(bool focused);
    // Left/right between the toolbar's buttons by screen position within the
    // same part (music bar or not); false at either end.
    Q_INVOKABLE bool moveWithinToolbar(bool right, QQuickItem *from = nullptr);
    // Leaving the toolbar downwards: the detail page's button, the home rows'
    // entry, the remembered focus, then the first focusable node below.
    Q_INVOKABLE void restoreFocusBelowToolbar();

signals:
    void layoutChanged();

private:
    bool tvLayout() const override;
    void moveFocusDown(int attempt);
    bool usableOutside(QQuickItem *item) const;
};

// The left sidebar's state: expansion with its label delay, the focus gate
// that keeps it from opening while a page places its first focus, and where
// focus lands when it leaves for the content.
class LeftSidebarState : public NavBarState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool expanded READ expanded NOTIFY expansionChanged)
    Q_PROPERTY(bool labelsShown READ labelsShown NOTIFY expansionChanged)
    Q_PROPERTY(bool librariesOpen READ librariesOpen WRITE setLibrariesOpen NOTIFY expansionChanged)
    Q_PROPERTY(bool gateOpen READ gateOpen NOTIFY gateChanged)
    Q_PROPERTY(bool navigationAway READ navigationAway WRITE setNavigationAway NOTIFY gateChanged)

public:
    static constexpr int kGateMs = 600;
    static constexpr int kLabelsTvMs = 150;
    static constexpr int kLabelsMs = 100;
    static constexpr double kCollapsedWidth = 72;
    static constexpr double kEntriesWidth = 264;
    static constexpr double kPanelWidth = 280;

    explicit LeftSidebarState(QObject *parent = nullptr);
    ~LeftSidebarState() override;
    void start() override;

    bool expanded() const { return m_expanded; }
    bool labelsShown() const { return m_labelsShown; }
    bool librariesOpen() const { return m_librariesOpen; }
    void setLibrariesOpen(bool open);
    bool gateOpen() const { return m_gateOpen; }
    bool navigationAway() const { return m_navigationAway; }
    void setNavigationAway(bool away);
    bool scopeHasFocus() const { return m_scopeHasFocus; }

    Q_INVOKABLE void armFocusGate();
    Q_INVOKABLE void expand();
    Q_INVOKABLE void collapse();
    // Every change of the sidebar scope's focus.
    Q_INVOKABLE void scopeFocusChanged(bool inside);
    Q_INVOKABLE void exitToContent();
    Q_INVOKABLE void restoreFocusOutside();
    // The callbacks installed for the rest of the application.
    Q_INVOKABLE void focusNavbar();
    Q_INVOKABLE void focusAvatar();
    // An entry was chosen: collapses on a phone.
    Q_INVOKABLE void entryChosen();

signals:
    void expansionChanged();
    void gateChanged();
    void focusHomeRequested();
    void focusProfileRequested();

private:
    bool tvLayout() const override;
    bool laidOut(QQuickItem *item) const;

    bool m_expanded = false;
    bool m_labelsShown = false;
    bool m_librariesOpen = false;
    bool m_gateOpen = false;
    bool m_navigationAway = false;
    bool m_scopeHasFocus = false;
    QTimer m_labelsTimer;
    QTimer m_gateTimer;
    QTimer m_focusInTimer;
};

} // namespace tarvo
