#pragma once

// Retro artwork work (manifest requests, priority hints, transfers, decodes)
// runs only while no game is played and no other page covers the games
// screens. Every unit of work holds a permit of the one gate; closing the gate
// cancels every outstanding permit at once, then tells the listeners.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarvo::games {

enum class RetroArtworkBlocker { gameplay, coveredRoute };
QString retroArtworkBlockerName(RetroArtworkBlocker blocker);

class RetroArtworkCancelledException : public std::runtime_error {
public:
    explicit RetroArtworkCancelledException(std::optional<QString> reason);
    const std::optional<QString> &reason() const { return m_reason; }

private:
    std::optional<QString> m_reason;
};

// Cancelled once, with the first reason; listeners run in the order added.
class RetroArtworkCancellationSignal {
public:
    using Listener = std::function<void()>;
    bool isCancelled() const { return m_cancelled; }
    const std::optional<QString> &reason() const { return m_reason; }
    // Runs at once (and is not kept) when already cancelled. Answers a handle for removeListener.
    int addListener(Listener listener);
    void removeListener(int handle);
    void throwIfCancelled() const;
    void cancel(const QString &reason);

private:
    bool m_cancelled = false;
    std::optional<QString> m_reason;
    int m_next = 0;
    std::vector<std::pair<int, Listener>> m_listeners;
};

class RetroArtworkActivityGate;

class RetroArtworkActivityPermit {
public:
    ~RetroArtworkActivityPermit();
    RetroArtworkActivityPermit(const RetroArtworkActivityPermit &) = delete;
    RetroArtworkActivityPermit &operator=(const RetroArtworkActivityPermit &) = delete;

    const std::shared_ptr<RetroArtworkCancellationSignal> &signal() const { return m_signal; }
    void cancel(const QString &reason) { m_signal->cancel(reason); }
    // Leaves the gate's outstanding set; never cancels. Later calls do nothing.
    void dispose();
    bool released() const { return m_released; }

private:
    friend class RetroArtworkActivityGate;
    explicit RetroArtworkActivityPermit(std::weak_ptr<RetroArtworkActivityGate> gate);
    std::weak_ptr<RetroArtworkActivityGate> m_gate;
    std::shared_ptr<RetroArtworkCancellationSignal> m_signal = std::make_shared<RetroArtworkCancellationSignal>();
    bool m_released = false;
};

class RetroArtworkActivityGate : public std::enable_shared_from_this<RetroArtworkActivityGate> {
public:
    using Listener = std::function<void()>;
    static std::shared_ptr<RetroArtworkActivityGate> create();

    bool isOpen() const { return m_blockers.empty(); }
    bool isBlockedBy(RetroArtworkBlocker blocker) const;
    // None while blocked.
    std::shared_ptr<RetroArtworkActivityPermit> tryAcquire();
    void setGameplayActive(bool active);
    // `observer` is compared by identity.
    void setRouteCovered(bool covered, const void *observer);
    int addListener(Listener listener);
    void removeListener(int handle);
    int outstandingPermits() const { return int(m_permits.size()); }
    int gameplayDepth() const { return m_gameplayDepth; }

private:
    friend class RetroArtworkActivityPermit;
    RetroArtworkActivityGate() = default;
    void setBlocked(RetroArtworkBlocker blocker, bool active);
    void release(RetroArtworkActivityPermit *permit);

    std::vector<RetroArtworkBlocker> m_blockers;
    std::vector<std::weak_ptr<RetroArtworkActivityPermit>> m_permits;
    std::vector<RetroArtworkActivityPermit *> m_permitKeys;
    std::vector<std::pair<int, Listener>> m_listeners;
    std::vector<const void *> m_coveringObservers;
    int m_gameplayDepth = 0;
    int m_nextListener = 0;
};

} // namespace tarvo::games
