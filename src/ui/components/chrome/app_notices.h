#pragma once

#include <qml_singletons/engine_parts.h>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/navigation/connectivity_listener.h")
Q_MOC_INCLUDE("ui/navigation/global_shortcut_scope.h")

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class ChromeServices;
class Clock;
class Timer;
class GlobalShortcutScope;
class ConnectivityListener;
class FloatingNotifications;
class NavigationChrome;
class SnackBarQueue;

// The application-wide dialogs: the exit confirmation and the server
// messages inbox are singletons guarded by a flag (a second request while one
// is open does nothing), and external links open in the browser or, on TV,
// as a QR code first. The root chrome (AppChrome.qml) draws what these ask for.
// One per application, provided to the QML engine.
class AppDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool exitConfirmationOpen READ exitConfirmationOpen NOTIFY guardsChanged)
    Q_PROPERTY(bool serverMessagesOpen READ serverMessagesOpen NOTIFY guardsChanged)

public:
    // Notices of the connectivity listener go to `snackBars` and `notifications`.
    AppDialogs(NavigationChrome &chrome, SnackBarQueue &snackBars, FloatingNotifications &notifications,
               QObject *parent = nullptr);
    static AppDialogs *create(QQmlEngine *engine, QJSEngine *);

    bool exitConfirmationOpen() const { return m_exitOpen; }
    bool serverMessagesOpen() const { return m_messagesOpen; }

    // False (and nothing shown) while one is open.
    Q_INVOKABLE bool showExitConfirmation();
    // The sheet closed; `exit` true quits, anything else returns focus to
    // the navigation bar's avatar (or the bar) after the next frame.
    Q_INVOKABLE void exitConfirmationClosed(bool exit);
    // The router's location now: once it differs from the one the exit
    // confirmation opened over, the confirmation no longer fits what is shown
    // (a link started playback, for one) and closes without moving focus.
    Q_INVOKABLE void routeChanged(const QString &location);
    Q_INVOKABLE bool showServerMessages();
    Q_INVOKABLE void serverMessagesClosed();
    // The browser elsewhere; on TV a QR dialog first.
    Q_INVOKABLE void showQrOrLaunch(const QString &title, const QString &address);
    // The QR dialog closed with "open".
    Q_INVOKABLE void launch(const QString &address);
    Q_INVOKABLE void showSupport();
    // The account menu and the Quick Connect code prompt (drawn by AppChrome).
    Q_INVOKABLE void showAccountMenu() { emit accountMenuRequested(); }
    Q_INVOKABLE void showQuickConnectCode() { emit quickConnectRequested(); }
    // Panels and screens owned elsewhere: "downloads", "settings", "friends",
    // "shuffle", "syncPlay", "remoteControl". The application connects them.
    Q_INVOKABLE void requestPanel(const QString &name) { emit panelRequested(name); }
    // The request dialog of a request-service title (its SeerrMediaDetailViewModel):
    // the quality it opens with, whether it may switch quality, a series
    // still running, a season to preselect (-1: none). Returns at once.
    Q_INVOKABLE void showSeerrRequestDialog(QObject *viewModel, bool is4k, bool qualityToggle, bool isContinuing,
                                            int season)
    {
        if (viewModel)
            emit seerrRequestDialogRequested(viewModel, is4k, qualityToggle, isContinuing, season);
    }
    // The report-issue dialog of a request-service title, with a season and
    // an episode to preselect (-1: none). Returns at once.
    Q_INVOKABLE void showSeerrReportIssueDialog(QObject *viewModel, int season, int episode)
    {
        if (viewModel)
            emit seerrReportIssueDialogRequested(viewModel, season, episode);
    }
    // Asks before cancelling the title's requests of one quality that the
    // user may cancel; nothing opens when there are none.
    Q_INVOKABLE void showSeerrCancelRequestDialog(QObject *viewModel, bool is4k)
    {
        if (viewModel)
            emit seerrCancelRequestDialogRequested(viewModel, is4k);
    }
    // The title's requests pending approval, to approve or decline.
    Q_INVOKABLE void showSeerrManageRequestsSheet(QObject *viewModel)
    {
        if (viewModel)
            emit seerrManageRequestsSheetRequested(viewModel);
    }

    // The address of the upstream project's donation page (a build setting).
    static QString supportAddress();
    // Browser launcher (tests replace it).
    void setLauncher(std::function<void(const QString &)> launcher) { m_launcher = std::move(launcher); }
    // Hands a downloaded document to the desktop's program for its type (a
    // suffix among `suffixes`); true when the desktop took it. The file
    // opener answers the same (tests replace it).
    using FileOpener = std::function<QCoro::Task<bool>(const QString &path, const QStringList &suffixes)>;
    QCoro::Task<bool> openFile(QString path, QStringList suffixes);
    void setFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }

    // Hears the global back handling's exit prompt and the connectivity
    // listener's notices.
    void attach(GlobalShortcutScope &scope);
    void attach(ConnectivityListener &listener);
    // Opens the alert dialog with a title, a message and its button's label;
    // an alert asked for before the dialog listens waits until it does.
    void alert(const QString &title, const QString &message, const QString &okLabel);

signals:
    void guardsChanged();
    void seerrRequestDialogRequested(QObject *viewModel, bool is4k, bool qualityToggle, bool isContinuing, int season);
    void seerrReportIssueDialogRequested(QObject *viewModel, int season, int episode);
    void seerrCancelRequestDialogRequested(QObject *viewModel, bool is4k);
    void seerrManageRequestsSheetRequested(QObject *viewModel);
    void exitConfirmationRequested();
    void exitConfirmationDismissRequested();
    void serverMessagesRequested();
    void qrRequested(const QString &title, const QString &address);
    // The application closes (offline database first, then the window).
    void closeAppRequested();
    void alertRequested(const QString &title, const QString &message, const QString &okLabel);
    void accountMenuRequested();
    void quickConnectRequested();
    void panelRequested(const QString &name);
    // A tapped chat notice: the conversation opens as the panel's first page.
    void chatRequested(const QString &conversationId);

private:
    NavigationChrome &m_chrome;
    SnackBarQueue &m_snackBars;
    FloatingNotifications &m_notifications;
    bool m_exitOpen = false;
    bool m_exitDismissed = false;
    QString m_location; // the last one seen while no exit confirmation was open
    bool m_messagesOpen = false;
    GlobalShortcutScope *m_scope = nullptr;
    std::function<void(const QString &)> m_launcher;
    FileOpener m_fileOpener;
    struct PendingAlert {
        QString title, message, okLabel;
    };
    std::optional<PendingAlert> m_pendingAlert;

protected:
    void connectNotify(const QMetaMethod &signal) override;
};

// The server messages for the inbox, in the service's order, following it.
class ServerMessagesModel : public TakesEngineParts<QmlMade<QAbstractListModel>, ChromeServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY countChanged)

public:
    enum Roles { IdRole = Qt::UserRole + 1, TitleRole, BodyRole, PlainBodyRole, DateRole, ColorRole, ReadRole,
                 ActionLabelRole, ActionUrlRole };
    // QML: the services of the engine that makes it.
    explicit ServerMessagesModel(QObject *parent = nullptr);
    explicit ServerMessagesModel(ChromeServices &services, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const;
    int unreadCount() const;
    Q_INVOKABLE void markAllRead();
    Q_INVOKABLE void markRead(const QString &id);
    // The body for rendering as Markdown: every image form left out (markdownWithoutImages).
    static QString bodyWithoutImages(const QString &body);

signals:
    void countChanged();

private:
    void takeFromEngine(ChromeServices *services) override;

    void attach(ChromeServices &services);
    void reload();
    QStringList currentIds() const;

    QPointer<ChromeServices> m_services;
    QStringList m_ids; // what the views were last told
};

// Floating notification cards at the top right: every call adds its own card
// with its own 7-second timer; a tap runs the card's action once and
// dismisses it; dismissal happens once and ends with the card's removal after
// its exit animation. One per application, provided to the QML engine.
class FloatingNotifications : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr int kDismissMs = 7000;
    enum Roles { CardIdRole = Qt::UserRole + 1, TitleRole, BodyRole, IconRole, TappableRole, LeavingRole };

    // Cards are not tappable while `chrome` lays out for TV.
    explicit FloatingNotifications(const NavigationChrome &chrome, QObject *parent = nullptr);
    static FloatingNotifications *create(QQmlEngine *engine, QJSEngine *);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_cards.size()); }

    // Returns the card's id. `action` is run on a tap (outside TV only).
    int show(const QString &title, const QString &body, const QString &icon, std::function<void()> action = {});
    Q_INVOKABLE int showNotice(const QString &title, const QString &body, const QString &icon = QString(),
                               const QString &action = QString(), const QString &argument = QString());
    Q_INVOKABLE void tap(int id);
    Q_INVOKABLE void dismiss(int id);
    // The exit animation ended.
    Q_INVOKABLE void remove(int id);
    bool isLeaving(int id) const;
    void clear();

signals:
    void countChanged();
    // A tapped card of showNotice with an action ("achievements", "chat").
    void actionRequested(const QString &action, const QString &argument);

private:
    struct Card {
        int id;
        QString title;
        QString body;
        QString icon;
        std::function<void()> action;
        bool leaving = false;
        std::shared_ptr<Timer> timer;
    };
    int rowOf(int id) const;

    const NavigationChrome &m_chrome;
    QList<Card> m_cards;
    int m_nextId = 1;
};

// Snack bars shown one at a time in the order asked for. One per application,
// provided to the QML engine.
class SnackBarQueue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY currentChanged)
    Q_PROPERTY(Tone tone READ tone NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY currentChanged)

public:
    // The bar's colour: the usual surface, the accent (a success worth
    // noting) or the theme's error colour.
    enum class Tone { Plain, Accent, Error };
    Q_ENUM(Tone)

    // No default constructor: QML takes the engine's object through create().
    SnackBarQueue(std::shared_ptr<Clock> clock, QObject *parent);
    ~SnackBarQueue() override;
    static SnackBarQueue *create(QQmlEngine *engine, QJSEngine *);

    bool showing() const { return m_current.has_value(); }
    QString text() const { return m_current ? m_current->text : QString(); }
    bool busy() const { return m_current && m_current->busy; }
    Tone tone() const { return m_current ? m_current->tone : Tone::Plain; }
    int pending() const { return static_cast<int>(m_queue.size()); }

    // Returns an id; `busy` shows a spinner (progress snack bars).
    Q_INVOKABLE int show(const QString &text, int durationMs = 4000, bool busy = false);
    int show(const QString &text, int durationMs, Tone tone);
    // Hides the bar with this id (shown or queued).
    Q_INVOKABLE void hide(int id);
    Q_INVOKABLE void clear();

signals:
    void currentChanged();

private:
    struct Entry {
        int id;
        QString text;
        int durationMs;
        bool busy;
        Tone tone = Tone::Plain;
    };
    void showNext();

    std::shared_ptr<Clock> m_clock;
    std::optional<Entry> m_current;
    QList<Entry> m_queue;
    std::unique_ptr<Timer> m_timer;
    int m_nextId = 1;
};

// The offline banner: shown while the device is offline or the active server
// is unreachable, for 7 seconds per change of those two values; dismissable
// by its close button or a swipe outside TV.
class OfflineBannerState : public TakesEngineParts<QmlMade<>, NavigationChrome> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool online READ online WRITE setOnline NOTIFY inputsChanged)
    Q_PROPERTY(bool serverReachable READ serverReachable WRITE setServerReachable NOTIFY inputsChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    Q_PROPERTY(bool serverDown READ serverDown NOTIFY stateChanged)
    Q_PROPERTY(int showCounter READ showCounter NOTIFY stateChanged)
    Q_PROPERTY(bool leaving READ leaving NOTIFY stateChanged)

public:
    static constexpr int kDismissMs = 7000;
    // QML: the chrome of the engine that makes it.
    explicit OfflineBannerState(QObject *parent = nullptr);
    explicit OfflineBannerState(NavigationChrome &chrome, QObject *parent = nullptr);
    ~OfflineBannerState() override;

    bool online() const { return m_online; }
    void setOnline(bool online);
    bool serverReachable() const { return m_reachable; }
    void setServerReachable(bool reachable);
    bool shown() const;
    bool serverDown() const { return m_online && !m_reachable; }
    int showCounter() const { return m_showCounter; }
    bool leaving() const { return m_leaving; }
    bool dismissed() const { return m_dismissed; }

    // Close button or timer: the exit animation runs, then leaveFinished().
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void leaveFinished();
    // Swipe outside TV: gone at once.
    Q_INVOKABLE void swipeDismiss();

signals:
    void inputsChanged();
    void stateChanged();

private:
    void onInputs();

    bool m_online = true;
    bool m_reachable = true;
    bool m_dismissed = false;
    bool m_leaving = false;
    int m_showCounter = 0;
    std::unique_ptr<Timer> m_timer;
};

} // namespace tarvo
