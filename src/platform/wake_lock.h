#pragma once

#include <memory>

class QObject;

namespace tarvo {

// Keeps the display awake while asked to. Each call either asks or releases;
// a failing request is ignored.
class WakeLock {
public:
    virtual ~WakeLock() = default;
    virtual void setKeepAwake(bool on) = 0;
};

// The desktop's screen saver service on the session bus
// (org.freedesktop.ScreenSaver Inhibit / UnInhibit). Without a session bus,
// or without the service, every call does nothing.
class SessionBusWakeLock final : public WakeLock {
public:
    SessionBusWakeLock();
    ~SessionBusWakeLock() override;
    void setKeepAwake(bool on) override;

private:
    void release();
    // Owns the answers still on their way.
    std::unique_ptr<QObject> m_context;
    bool m_connected = false;
    // The cookie of the request that holds the display, 0 while none does.
    unsigned m_cookie = 0;
    bool m_wanted = false;
    bool m_pending = false;
};

} // namespace tarvo
