/*
 * Asks the desktop's screen saver service over D-Bus to hold off, and later lets go, without
 * waiting for an answer. setKeepAwake() notes the latest wish and lets one Inhibit run at a time.
 * When its answer brings the cookie, setKeepAwake() runs again with that wish.
 */
#include "platform/wake_lock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcWakeLock, "tarvotv.platform.wakelock")

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}
} // namespace

SessionBusWakeLock::SessionBusWakeLock() : m_context(std::make_unique<QObject>())
{
    m_connected = QDBusConnection::sessionBus().isConnected();
}

SessionBusWakeLock::~SessionBusWakeLock()
{
    if (m_connected && m_cookie != 0)
        release();
}

void SessionBusWakeLock::release()
{
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << m_cookie;
    QDBusConnection::sessionBus().asyncCall(call);
    // Zero means nothing is held, so the same cookie is not released twice.
    m_cookie = 0;
}

void SessionBusWakeLock::setKeepAwake(bool on)
{
    // Noted before the early return: "on" then "off" in quick succession sends Inhibit, then
    // UnInhibit once the cookie is there.
    m_wanted = on;
    if (!m_connected || m_pending)
        return;
    if (!on) {
        if (m_cookie != 0)
            release();
        return;
    }
    if (m_cookie != 0)
        return;
    // The answer carries the cookie; a release asked for meanwhile follows it.
    m_pending = true;
    const QString name = QCoreApplication::applicationName();
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << (name.isEmpty() ? QStringLiteral("TarvoTV") : name) << QStringLiteral("Media is playing");
    // The context is the watcher's parent and the receiver, so no answer reaches a `this` that is
    // gone.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(), [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_pending = false;
        const QDBusPendingReply<uint> reply = *w;
        // The cookie stays 0, so the next setKeepAwake(true) asks again.
        if (reply.isError()) {
            qCDebug(lcWakeLock) << "Keeping the display awake failed:" << reply.error().message();
            return;
        }
        m_cookie = reply.value();
        setKeepAwake(m_wanted);
    });
}

} // namespace tarvo
