#pragma once

// Request-service events brought to the user: the companion plugin's request
// events as in-app banners whose tap opens the event's request-service route,
// the local-notification bootstrap that turns a notification's "approve" and
// "decline" into the request's approval or decline (forwarded between
// execution contexts through named message ports, answered within 3 s), and
// push messaging. This desktop platform has no local-notification settings,
// so the bootstrap refuses to initialise, and no push messages, so that
// service does nothing: only the banners appear.

#include <async_support/clock.h>
#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class SeerrRepository;

// The route a notification's payload names: a JSON object's text "route",
// trimmed; any other payload as a whole, trimmed; none when blank.
std::optional<QString> seerrNotificationRoute(const QString &payload);
// The request id of a JSON object's text "requestId", trimmed; none otherwise.
std::optional<QString> seerrNotificationRequestId(const QString &payload);
// A failed action's text for its notification: without a leading "Bad
// state:", "Exception:" or "Error:", trimmed, cut to 140 characters and "...".
QString seerrActionFailureText(const QString &failure);

// One end of a message channel between execution contexts: messages sent to
// it arrive on its own event loop, after the sender's call returned.
class SeerrMessagePort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void send(const QVariant &message);
    // Reply ports travel inside messages as this value.
    static QVariant asValue(SeerrMessagePort *port);
    static SeerrMessagePort *fromValue(const QVariant &value);

signals:
    void received(const QVariant &message);
};

// The process-wide registry of named ports. One per process, made by the
// composition root.
class SeerrPortRegistry {
public:
    // False when the name is taken.
    bool registerPortWithName(SeerrMessagePort *port, const QString &name);
    void removePortNameMapping(const QString &name);
    SeerrMessagePort *lookupPortByName(const QString &name) const;

private:
    QHash<QString, QPointer<SeerrMessagePort>> m_ports;
};

// The one owner of the operating system's local-notification facility, and
// the main context's end of the request-action port.
class LocalNotificationBootstrap : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kActionPortName = "velkora.seerr.request_action";
    static constexpr std::chrono::seconds kForwardTimeout{3};

    struct Collaborators {
        std::shared_ptr<SeerrPortRegistry> ports;
        std::shared_ptr<Clock> clock; // the system's when none
        // The signed-in session's request-service repository; null when none
        // is registered.
        std::function<bool()> hasRepository;
        std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> repository;
        // Navigates the application to a route.
        std::function<void(const QString &route)> navigate;
    };
    explicit LocalNotificationBootstrap(Collaborators collaborators, QObject *parent = nullptr);
    ~LocalNotificationBootstrap() override;

    bool isInitialized() const { return m_initialized; }
    // Fails on this platform: the facility has no settings for it.
    QCoro::Task<void> initialize();
    // The route of the notification that launched the application; fails
    // while the facility is not initialised.
    QCoro::Task<std::optional<QString>> getLaunchRoute();
    // Opens the main context's action port under kActionPortName, replacing
    // any earlier one.
    void attachMainIsolateActionHandler();

    // A tap or an action on a notification: "approve" and "decline" of a
    // payload with a request id act on the request, everything else opens the
    // payload's route.
    QCoro::Task<void> handleNotificationResponse(QString actionId, QString payload, std::optional<int> notificationId);
    // Offers the action to the main context's port; true only when it
    // answered true within kForwardTimeout.
    QCoro::Task<bool> forwardToMainIsolate(bool approve, qint64 requestId, std::optional<int> notificationId);
    // Reports a failed action as a notification (silently nothing while the
    // facility does not initialise).
    QCoro::Task<void> showSeerrActionFailure(bool approve, QString error, QString requestId);

private:
    void onForwardedRequestAction(const QVariant &message);
    QCoro::Task<void> runRequestAction(bool approve, std::optional<int> notificationId, QString requestId);
    QCoro::Task<void> submitViaLiveRepo(std::shared_ptr<SeerrRepository> repository, bool approve, qint64 requestId);
    QCoro::Task<void> runForwardedAction(bool approve, qint64 requestId);

    Collaborators m_c;
    bool m_initialized = false;
    QPointer<SeerrMessagePort> m_actionPort;
    FlowGeneration m_lifetime;
};

// Shows the plugin's request events as floating banners.
class SeerrNotificationService : public QObject {
    Q_OBJECT
public:
    // Shows a banner (title, body, tap action or none); false when there is
    // no window to show it in.
    using BannerSink = std::function<bool(const QString &title, const QString &body, std::function<void()> onTap)>;

    struct Collaborators {
        std::shared_ptr<LocalNotificationBootstrap> bootstrap;
        std::function<void(const QString &route)> navigate;
    };
    explicit SeerrNotificationService(Collaborators collaborators, QObject *parent = nullptr);

    // The application's window shows banners from now on (until reset).
    void setBannerSink(BannerSink sink) { m_sink = std::move(sink); }

    // The bootstrap, then its action port; fails as the bootstrap does.
    QCoro::Task<void> initialize();
    // Opens the route of the notification that launched the application.
    QCoro::Task<void> handleColdStart();
    // A request event: a banner whose tap opens the trimmed route. Only a
    // request-service route ("/seerr/...") is opened; a banner of any other
    // route has no tap action. Title and body are plain text.
    void show(const QString &title, const QString &body, const QString &route, bool isRequest,
              const std::optional<QString> &requestId);

    // Whether a banner's route may be opened from a tap.
    static bool isSeerrRoute(const QString &route);

private:
    Collaborators m_c;
    BannerSink m_sink;
};

// Push messages: none on this platform, so every entry point returns at once.
class PushMessagingService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static constexpr bool kPlatformHasPushMessages = false;

    QCoro::Task<void> initialize();
    QCoro::Task<void> registerWithCurrentToken();
    void dispose() {}
};

} // namespace tarvo
