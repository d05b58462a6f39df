#include "platform/wake_lock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcWakeLock, "tarvotv.platform.wakelock")
}

SessionBusWakeLock::SessionBusWakeLock()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_service = std::make_unique<QDBusInterface>(QStringLiteral("org.freedesktop.ScreenSaver"),
                                                 QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                 QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (!m_service->isValid())
        m_service.reset();
}

SessionBusWakeLock::~SessionBusWakeLock()
{
    if (m_service && m_cookie != 0)
        m_service->asyncCall(QStringLiteral("UnInhibit"), m_cookie);
}

void SessionBusWakeLock::setKeepAwake(bool on)
{
    m_wanted = on;
    if (!m_service || m_pending)
        return;
    if (!on) {
        if (m_cookie != 0)
            m_service->asyncCall(QStringLiteral("UnInhibit"), m_cookie);
        m_cookie = 0;
        return;
    }
    if (m_cookie != 0)
        return;
    // The answer carries the cookie; a release asked for meanwhile follows it.
    m_pending = true;
    const QString name = QCoreApplication::applicationName();
    auto *watcher = new QDBusPendingCallWatcher(
        m_service->asyncCall(QStringLiteral("Inhibit"), name.isEmpty() ? QStringLiteral("TarvoTV") : name,
                             QStringLiteral("Media is playing")),
        m_service.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_service.get(), [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_pending = false;
        const QDBusPendingReply<unsigned> reply = *w;
        if (reply.isError()) {
            qCDebug(lcWakeLock) << "Keeping the display awake failed:" << reply.error().message();
            return;
        }
        m_cookie = reply.value();
        if (!m_wanted)
            setKeepAwake(false);
    });
}

} // namespace tarvo
