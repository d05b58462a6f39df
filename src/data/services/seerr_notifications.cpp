/*
 * Turns notification payloads and actions into route navigation or request approvals and declines,
 * and request events into banners. An action with a valid id goes straight to the repository when
 * the session has one; otherwise it travels as a map through a named port to the context that
 * opened that port, which answers on a reply port carried inside the map. Failures from both paths
 * meet in one reporting step, which ends in a log line here because the facility refuses to
 * initialise. Coroutines that need their object after a wait take a lifetime ticket and check it
 * before going on.
 */
#include "data/services/seerr_notifications.h"

#include "data/repositories/seerr_repository.h"
#include "server_core/errors.h"

#include <async_support/detached_task.h>
#include <async_support/time_limit.h>

#include <nlohmann/json.hpp>

#include <QCoroFuture>
#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcSeerrNotifications, "tarvotv.seerr.notifications")

namespace tarvo {

namespace {

constexpr qsizetype kFailureTextLimit = 140;

// The payload read as a JSON object; none when it is anything else.
std::optional<nlohmann::json> seerrPayloadObject(const QString &trimmed)
{
    const QByteArray bytes = trimmed.toUtf8();
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // is not an object. So a bare route such as "/seerr/5" and valid JSON such as "[1]" both end
    // as none. The iterators point into `bytes`, which must stay alive for the call.
    nlohmann::json decoded = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!decoded.is_object())
        return std::nullopt;
    return decoded;
}

// The first message that reaches the port; an empty value once the port is gone.
QCoro::Task<QVariant> seerrFirstMessage(QPointer<SeerrMessagePort> port)
{
    // Shared by the coroutine and both signal handlers, because either signal may end the wait.
    // The stored connections and the handlers that capture this state refer to each other, so
    // finish() drops both connections to release it.
    struct Wait {
        QPromise<QVariant> promise;
        QMetaObject::Connection received;
        QMetaObject::Connection destroyed;
        bool done = false;
        void finish(const QVariant &value)
        {
            // The promise takes one result only. A message followed by the port's destruction must
            // not finish it twice, so whichever comes first wins.
            if (done)
                return;
            done = true;
            QObject::disconnect(received);
            QObject::disconnect(destroyed);
            promise.addResult(value);
            promise.finish();
        }
    };
    const auto wait = std::make_shared<Wait>();
    // Started before any path can finish it: a null port does so a few lines on, and the co_await
    // then finds a ready result.
    wait->promise.start();
    QFuture<QVariant> future = wait->promise.future();
    if (!port) {
        wait->finish(QVariant());
    } else {
        // Direct, so the value is taken during the emit itself, while the port still exists.
        wait->received = QObject::connect(
            port.data(), &SeerrMessagePort::received, port.data(), [wait](const QVariant &m) { wait->finish(m); },
            Qt::DirectConnection);
        // Ends a wait that would otherwise never get a message, for instance when the owner drops
        // its reply port. The handler must not use the port, which is already being destroyed at
        // that point.
        wait->destroyed = QObject::connect(port.data(), &QObject::destroyed, [wait] { wait->finish(QVariant()); });
    }
    const QVariant answer = co_await future;
    co_return answer;
}

} // namespace

std::optional<QString> seerrNotificationRoute(const QString &payload)
{
    const QString trimmed = payload.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const std::optional<nlohmann::json> object = seerrPayloadObject(trimmed)) {
        const auto route = object->find("route");
        // The type is checked first because get<std::string>() throws on anything else. An object
        // whose "route" is missing or not text falls through and is returned whole, while
        // {"route":"  "} gives none.
        if (route != object->end() && route->is_string()) {
            const QString text = QString::fromStdString(route->get<std::string>()).trimmed();
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        }
    }
    return trimmed;
}

std::optional<QString> seerrNotificationRequestId(const QString &payload)
{
    const std::optional<nlohmann::json> object = seerrPayloadObject(payload.trimmed());
    if (!object)
        return std::nullopt;
    const auto id = object->find("requestId");
    // Only text counts: {"requestId":" 42 "} gives "42", but {"requestId":42} gives none. Whether
    // the text is a number is decided later, in runRequestAction.
    if (id == object->end() || !id->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(id->get<std::string>()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString seerrActionFailureText(const QString &failure)
{
    static const QRegularExpression prefix(QStringLiteral("^(Bad state|Exception|Error):\\s*"));
    // Anchored to the start, so a single prefix goes: "Exception: Error: x" becomes "Error: x". It
    // is matched before trimming, so the prefix must be the very first characters.
    QString text = failure;
    text.remove(prefix);
    text = text.trimmed();
    // The limit does not count the dots: 140 characters stay as they are, 141 become 140 plus
    // "...", 143 in all.
    if (text.size() > kFailureTextLimit)
        text = text.left(kFailureTextLimit) + QStringLiteral("...");
    return text;
}

// ---- ports ----------------------------------------------------------------------

void SeerrMessagePort::send(const QVariant &message)
{
    QPointer<SeerrMessagePort> self(this);
    // Queued even when sender and port share a thread. forwardToMainIsolate relies on this: it
    // sends first and subscribes to the reply port afterwards, so on one thread an answer cannot
    // arrive before the subscription. A message still queued when the port is destroyed is
    // dropped.
    QMetaObject::invokeMethod(
        this,
        [self, message] {
            if (self)
                emit self->received(message);
        },
        Qt::QueuedConnection);
}

// The cast fixes the stored type as QObject*, the exact type that fromValue compares against.
// Storing the derived pointer type would make fromValue return null.
QVariant SeerrMessagePort::asValue(SeerrMessagePort *port) { return QVariant::fromValue(static_cast<QObject *>(port)); }

SeerrMessagePort *SeerrMessagePort::fromValue(const QVariant &value)
{
    // An absent map entry arrives as an invalid QVariant and gives null here; a QObject of another
    // class gives null in the cast below.
    if (value.metaType() != QMetaType::fromType<QObject *>())
        return nullptr;
    return qobject_cast<SeerrMessagePort *>(value.value<QObject *>());
}

bool SeerrPortRegistry::registerPortWithName(SeerrMessagePort *port, const QString &name)
{
    // A destroyed port leaves a null QPointer behind, which counts as free, so its name can be
    // taken again without removing the mapping first.
    if (lookupPortByName(name))
        return false;
    m_ports.insert(name, port);
    return true;
}

void SeerrPortRegistry::removePortNameMapping(const QString &name) { m_ports.remove(name); }

SeerrMessagePort *SeerrPortRegistry::lookupPortByName(const QString &name) const { return m_ports.value(name).data(); }

// ---- the bootstrap ----------------------------------------------------------------

LocalNotificationBootstrap::LocalNotificationBootstrap(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
    // The port registry is used unchecked throughout, so it is required here. The repository and
    // navigation callbacks may be empty and are tested where they are used.
    if (!m_c.ports)
        throw std::invalid_argument("LocalNotificationBootstrap needs the port registry");
    if (!m_c.clock)
        m_c.clock = Clock::system();
}

LocalNotificationBootstrap::~LocalNotificationBootstrap()
{
    m_lifetime.close();
    // The port is a child object, deleted only later by QObject's destructor, so its name is
    // withdrawn here first.
    if (m_actionPort)
        m_c.ports->removePortNameMapping(QString::fromLatin1(kActionPortName));
}

QCoro::Task<void> LocalNotificationBootstrap::initialize()
{
    // This co_return also makes the function a coroutine, so the exception below reaches the
    // caller at its co_await and not at the call.
    if (m_initialized)
        co_return;
    // The facility takes settings for other platforms only; this one gets
    // none, so it refuses and the bootstrap stays uninitialised.
    throw UnsupportedOperationError("Local notifications have no settings for this platform");
}

QCoro::Task<std::optional<QString>> LocalNotificationBootstrap::getLaunchRoute()
{
    if (!m_initialized)
        throw StateError("The local-notification facility is not initialised");
    co_return std::nullopt;
}

void LocalNotificationBootstrap::attachMainIsolateActionHandler()
{
    const QString name = QString::fromLatin1(kActionPortName);
    // The old port goes and its name is freed before the new one registers, since registration
    // refuses a name whose port is still alive. Deleting a null pointer on the first call does
    // nothing.
    delete m_actionPort.data();
    m_c.ports->removePortNameMapping(name);
    m_actionPort = new SeerrMessagePort(this);
    m_c.ports->registerPortWithName(m_actionPort, name);
    connect(m_actionPort, &SeerrMessagePort::received, this, &LocalNotificationBootstrap::onForwardedRequestAction);
}

void LocalNotificationBootstrap::onForwardedRequestAction(const QVariant &message)
{
    if (message.metaType() != QMetaType::fromType<QVariantMap>())
        return;
    const QVariantMap map = message.toMap();
    // Read before the other fields are checked, so that a refused message can still be answered.
    SeerrMessagePort *ack = SeerrMessagePort::fromValue(map.value(QStringLiteral("ack")));
    const QVariant id = map.value(QStringLiteral("requestId"));
    // forwardToMainIsolate sends a qint64; a plain int is accepted too, but text such as "42" is
    // refused.
    const bool isInteger = id.metaType() == QMetaType::fromType<qint64>() || id.metaType() == QMetaType::fromType<int>();
    if (!isInteger || !m_c.repository || !m_c.hasRepository || !m_c.hasRepository()) {
        // An immediate false spares the sender from waiting out its time limit.
        if (ack)
            ack->send(false);
        return;
    }
    // Only a bool true approves; a false, missing or differently typed value leads to a decline.
    const bool approve = map.value(QStringLiteral("approve")).metaType() == QMetaType::fromType<bool>() &&
                         map.value(QStringLiteral("approve")).toBool();
    const qint64 requestId = id.toLongLong();
    // The answer says the main context takes the action over, not that it succeeded.
    if (ack)
        ack->send(true);
    runDetached(runForwardedAction(approve, requestId), lcSeerrNotifications, "a forwarded request action");
}

QCoro::Task<void> LocalNotificationBootstrap::runForwardedAction(bool approve, qint64 requestId)
{
    const FlowTicket alive = m_lifetime.join(this);
    // A copy in the coroutine frame, so the callable stays valid while its task is pending even if
    // this object is destroyed.
    const auto lookup = m_c.repository;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<SeerrRepository> repository = co_await lookup();
        if (!alive)
            co_return;
        if (!repository)
            throw StateError("The request service is not available");
        co_await submitViaLiveRepo(repository, approve, requestId);
    } catch (...) {
        // co_await is not allowed inside a catch block, so the exception is kept and reported
        // after it.
        failure = std::current_exception();
    }
    if (!failure || !alive)
        co_return;
    qCDebug(lcSeerrNotifications).noquote() << "Seerr forwarded action failed:" << failureReason(failure);
    const QString text = failureReason(failure);
    const QString idText = QString::number(requestId);
    co_await showSeerrActionFailure(approve, text, idText);
}

QCoro::Task<void> LocalNotificationBootstrap::submitViaLiveRepo(std::shared_ptr<SeerrRepository> repository, bool approve,
                                                                qint64 requestId)
{
    if (approve)
        co_await repository->approveRequest(requestId);
    else
        co_await repository->declineRequest(requestId);
    // The notification it came from would be cancelled here; the facility
    // never shows one on this platform.
}

QCoro::Task<bool> LocalNotificationBootstrap::forwardToMainIsolate(bool approve, qint64 requestId,
                                                                   std::optional<int> notificationId)
{
    SeerrMessagePort *main = m_c.ports->lookupPortByName(QString::fromLatin1(kActionPortName));
    if (!main)
        co_return false;
    // Owned by the coroutine frame and destroyed on every way out, which also ends a wait still
    // pending on it.
    const std::unique_ptr<SeerrMessagePort> reply = std::make_unique<SeerrMessagePort>();
    QVariantMap message;
    message.insert(QStringLiteral("approve"), approve);
    message.insert(QStringLiteral("requestId"), requestId);
    // An absent id travels as an invalid QVariant. The receiving handler above does not read this
    // entry.
    message.insert(QStringLiteral("notificationId"), notificationId ? QVariant(*notificationId) : QVariant());
    message.insert(QStringLiteral("ack"), SeerrMessagePort::asValue(reply.get()));
    main->send(message);
    const std::shared_ptr<Clock> clock = m_c.clock;
    const QPointer<SeerrMessagePort> replyPort(reply.get());
    QVariant answer;
    try {
        // The limit covers only the hand-over, 3000 ms until the receiver accepts or refuses, not
        // the request itself. Nothing after this wait reads a member, so no lifetime ticket is
        // taken.
        answer = co_await withinTimeLimit(clock, std::chrono::milliseconds(kForwardTimeout), seerrFirstMessage(replyPort),
                                          "forwarded request action");
    } catch (const std::exception &) {
        qCDebug(lcSeerrNotifications).noquote() << "no answer to a forwarded request action:" << failureReason();
        co_return false;
    }
    // A reply port that vanished yields an invalid QVariant, which counts as not taken.
    co_return answer.metaType() == QMetaType::fromType<bool>() && answer.toBool();
}

QCoro::Task<void> LocalNotificationBootstrap::handleNotificationResponse(QString actionId, QString payload,
                                                                         std::optional<int> notificationId)
{
    const std::optional<QString> requestId = seerrNotificationRequestId(payload);
    // Without a usable request id even "approve" falls through to the route below.
    if ((actionId == QLatin1String("approve") || actionId == QLatin1String("decline")) && requestId) {
        const bool approve = actionId == QLatin1String("approve");
        co_await runRequestAction(approve, notificationId, *requestId);
        co_return;
    }
    if (const std::optional<QString> route = seerrNotificationRoute(payload); route && m_c.navigate)
        m_c.navigate(*route);
}

QCoro::Task<void> LocalNotificationBootstrap::runRequestAction(bool approve, std::optional<int> notificationId,
                                                               QString requestId)
{
    bool ok = false;
    // The whole text must be a decimal number within 64 bits: "42" passes, while "4x" or an
    // overflowing value ends the action with no report.
    const qint64 id = requestId.toLongLong(&ok, 10);
    if (!ok)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const auto lookup = m_c.repository;
    std::exception_ptr failure;
    try {
        std::shared_ptr<SeerrRepository> live;
        if (lookup && m_c.hasRepository && m_c.hasRepository()) {
            live = co_await lookup();
            if (!alive)
                co_return;
        }
        // Null when no session repository is registered or when the lookup itself gave null; both
        // cases go on to the port.
        if (live) {
            co_await submitViaLiveRepo(live, approve, id);
            co_return;
        }
        const bool taken = co_await forwardToMainIsolate(approve, id, notificationId);
        // Once taken, the action belongs to the receiver, which reports its own failure; reporting
        // here as well would do it twice.
        if (!alive || taken)
            co_return;
        // A context without the application's services would restore the
        // saved sign-in here; this platform has no such context.
        throw StateError("no stored access token");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    qCDebug(lcSeerrNotifications).noquote() << "Seerr notification action failed:" << failureReason(failure);
    const QString text = failureReason(failure);
    co_await showSeerrActionFailure(approve, text, requestId);
}

QCoro::Task<void> LocalNotificationBootstrap::showSeerrActionFailure(bool approve, QString error, QString requestId)
{
    const QString text = seerrActionFailureText(error);
    try {
        // Throws on this platform, so control goes to the handler below, which keeps the failure
        // of the report from reaching the caller.
        co_await initialize();
        // One notification per request would be shown here with `text`.
        qCDebug(lcSeerrNotifications).noquote() << (approve ? "approval" : "decline") << "of request" << requestId
                                                << "failed:" << text;
    } catch (const std::exception &) {
        qCDebug(lcSeerrNotifications).noquote() << "no failure notification:" << failureReason();
    }
}

// ---- the banners -------------------------------------------------------------------

SeerrNotificationService::SeerrNotificationService(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
    if (!m_c.bootstrap)
        throw std::invalid_argument("SeerrNotificationService needs the notification bootstrap");
}

QCoro::Task<void> SeerrNotificationService::initialize()
{
    // The local copy keeps the bootstrap alive across the wait even if this service is destroyed
    // meanwhile.
    const std::shared_ptr<LocalNotificationBootstrap> bootstrap = m_c.bootstrap;
    co_await bootstrap->initialize();
    // Reached only when initialisation succeeded; a failure leaves the action port unopened by
    // this call.
    bootstrap->attachMainIsolateActionHandler();
}

QCoro::Task<void> SeerrNotificationService::handleColdStart()
{
    const std::shared_ptr<LocalNotificationBootstrap> bootstrap = m_c.bootstrap;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::optional<QString> route = co_await bootstrap->getLaunchRoute();
    // The ticket is tested first because reading m_c needs this service to still exist.
    if (alive && route && m_c.navigate)
        m_c.navigate(*route);
}

// The closing slash is part of the test: "/seerr/5" passes, "/seerr" and "/seerrs/5" do not.
bool SeerrNotificationService::isSeerrRoute(const QString &route) { return route.startsWith(QLatin1String("/seerr/")); }

void SeerrNotificationService::show(const QString &title, const QString &body, const QString &route, bool isRequest,
                                    const std::optional<QString> &requestId)
{
    Q_UNUSED(isRequest);
    Q_UNUSED(requestId);
    // Without a sink the event is dropped, not kept for a later window.
    if (!m_sink)
        return;
    const QString target = route.trimmed();
    std::function<void()> onTap;
    if (isSeerrRoute(target) && m_c.navigate) {
        // Copied so that the tap action does not depend on this service, which the banner may
        // outlive.
        const auto navigate = m_c.navigate;
        onTap = [navigate, target] { navigate(target); };
    } else if (!target.isEmpty()) {
        qCDebug(lcSeerrNotifications).noquote() << "a request banner's route is not opened:" << target;
    }
    // Shown whatever the route was; an empty onTap means a banner without a tap action.
    m_sink(title, body, std::move(onTap));
}

// ---- push messages -----------------------------------------------------------------

QCoro::Task<void> PushMessagingService::initialize()
{
    // The co_return is also what makes this function a coroutine, so callers get a task that is
    // already complete.
    if constexpr (!kPlatformHasPushMessages)
        co_return;
}

QCoro::Task<void> PushMessagingService::registerWithCurrentToken()
{
    if constexpr (!kPlatformHasPushMessages)
        co_return;
}

} // namespace tarvo
