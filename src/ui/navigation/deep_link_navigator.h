#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace tarvo {

class AppRouter;
class Clock;

// What deep-link navigation needs of the session services. The session
// subsystem implements it; every read may throw, which counts as the safe
// answer (no silent switch).
class DeepLinkSessions : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // None when nobody is signed in (or no session repository exists yet).
    virtual std::optional<QString> currentUserId() const = 0;
    // The session repository's state is ready (idle).
    virtual bool sessionReady() const = 0;
    virtual bool isStoredServer(const QString &serverId) const = 0;
    // Ids of the stored servers that have a stored user with this id.
    virtual QStringList storedServersWithUser(const QString &userId) const = 0;
    // "pref_always_authenticate".
    virtual bool alwaysAuthenticate() const = 0;
    // Whether the user has a PIN (scope "user").
    virtual bool pinEnabled(const QString &userId) const = 0;
    // "pref_kids_mode".
    virtual bool kidsMode() const = 0;
    virtual QCoro::Task<> loadStoredServers() = 0;
    virtual QCoro::Task<bool> switchCurrentSession(const QString &serverId, const QString &userId) = 0;

signals:
    // Emitted whenever the session state or the signed-in user changes.
    void sessionStateChanged();
};

// Decides when an incoming application link navigates, and whether the user
// the link names is signed in first.
class DeepLinkNavigator : public QObject {
    Q_OBJECT

public:
    struct Timings {
        int settleIntervalMs = 500;
        int settleChecks = 60;
        int pendingLifetimeMs = 300'000;
        int readyWaitMs = 10'000;
    };

    DeepLinkNavigator(AppRouter &router, DeepLinkSessions *sessions, std::shared_ptr<Clock> clock,
                      QObject *parent = nullptr);

    void setTimings(const Timings &timings) { m_timings = timings; }
    const Timings &timings() const { return m_timings; }

    // Returns at once; the navigation happens later.
    void navigateWhenReady(const QString &location);

    int pendingCount() const;

    // Where a link that names its user, arriving before any session, is in
    // signing that user in; None when no such sign-in runs.
    enum class PinStep { None, StartupSettle, ReadySession, Switch };
    PinStep pinStep() const { return m_pinStep; }

signals:
    // The location was opened (for the user named, or for the current one).
    void navigated(const QString &location);
    // The first-run setup showed instead; the location opens when it ends.
    void heldForSetup(const QString &location);
    void dropped(const QString &location);

private:
    friend class PendingDeepLink;
    class PinStepReset;
    enum class SwitchPermission { Allowed, Blocked };

    static std::optional<QString> queryValue(const QString &location, const QString &key);
    bool signedIn() const;
    std::optional<QString> currentUserId() const;
    QString currentPath() const;
    SwitchPermission switchPermission(const QString &userId) const;
    bool kidsModeOn() const;
    std::optional<QString> resolveServerIdForUser(const QString &userId, const std::optional<QString> &requested) const;

    QCoro::Task<bool> startupSettled();
    QCoro::Task<> waitForReadySession();
    QCoro::Task<bool> pinUserIfRequested(QString location);
    QCoro::Task<> navigate(QString location, std::optional<QString> pinnedUserId);
    QCoro::Task<> switchUserAndNavigate(QString location, QString userId);
    QCoro::Task<bool> trySwitch(QString serverId, QString userId);
    void goTo(const QString &location);

    AppRouter &m_router;
    DeepLinkSessions *m_sessions;
    std::shared_ptr<Clock> m_clock;
    Timings m_timings;
    PinStep m_pinStep = PinStep::None;
};

// Turns incoming application links into router locations and hands them to
// the navigator. Links arrive through handleIncomingLink (the single-instance
// channel and the command line feed it).
class DeepLinkService : public QObject {
    Q_OBJECT

public:
    DeepLinkService(AppRouter &router, DeepLinkSessions *sessions, std::shared_ptr<Clock> clock,
                    QObject *parent = nullptr);

    // "velkora://…?id=X" or "tarvotv://…?id=X" (host "play" adds auto-play)
    // becomes "/item/X" with serverId, userId and autoPlay; anything else none.
    static std::optional<QString> routeForDeepLink(const QUrl &link);

    void startListener();
    void dispose();
    bool isListening() const { return m_listening; }
    DeepLinkNavigator &navigator() { return m_navigator; }

public slots:
    void handleIncomingLink(const QString &link);

private:
    DeepLinkNavigator m_navigator;
    bool m_listening = false;
};

} // namespace tarvo
