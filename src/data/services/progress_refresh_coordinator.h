#pragma once

#include "server_core/models/server_websocket_message.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class Timer;
class Clock;
class SocketHandler;

// Decides when the home screen's progress rows (continue watching, next up)
// reload: server events mark them dirty, a 2-s debounce gathers bursts, a 60-s
// fallback keeps them fresh, and two reloads never overlap.
class ProgressRefreshCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{2000};
    static constexpr std::chrono::milliseconds kFallback{60000};

    using EnabledTest = std::function<bool()>;
    using ChangeCallback = std::function<void(bool libraryChanged)>;
    using RefreshAction = std::function<QCoro::Task<void>()>;

    ProgressRefreshCoordinator(SocketHandler &socket, EnabledTest enabled, ChangeCallback onChange,
                               RefreshAction refresh, QString userId,
                               std::shared_ptr<Clock> timers = {}, QObject *parent = nullptr);
    ~ProgressRefreshCoordinator() override;

    void setActive(bool active);
    void changed(bool libraryChanged = false);
    void dispose();

    bool isActive() const { return m_active; }
    bool isDirty() const { return m_dirty; }
    bool isRunning() const { return m_running; }
    bool isDisposed() const { return m_disposed; }
    bool debouncePending() const;

    // One server message: library and own user-data changes count.
    void handleMessage(const ServerWebSocketMessage &message);

private:
    void schedule();
    void onFallback();
    QCoro::Task<void> run();
    QCoro::Task<void> refreshQuietly();
    void runEnded();

    QString m_userId;
    EnabledTest m_enabled;
    ChangeCallback m_onChange;
    RefreshAction m_refresh;
    std::shared_ptr<Clock> m_timers;
    QMetaObject::Connection m_messages;
    QMetaObject::Connection m_connections;
    std::unique_ptr<Timer> m_fallback;
    std::unique_ptr<Timer> m_debounce;
    bool m_active = false;
    bool m_disposed = false;
    bool m_dirty = false;
    bool m_running = false;
};

} // namespace tarvo
