#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

namespace tarvo {

class Clock;
class PreferenceStore;

// One PIN lock ("user" for sign-in, "kids" for leaving kids mode) of one user,
// kept in the preference store as an unsalted SHA-256 digest with an enabled
// flag, a failure count and a lock-out end. The PIN itself is never stored.
class PinCodeUtil {
public:
    static constexpr int kFreeAttempts = 5;
    static constexpr qint64 kLockoutStepMs = 30'000;
    static constexpr qint64 kMaxLockoutMs = 900'000;

    // The lock-out end is a moment of the clock's wall time (the system's when none is given).
    PinCodeUtil(PreferenceStore &store, QString scope, QString userId, std::shared_ptr<Clock> clock = {});

    static QString hashPin(const QString &pin);

    bool isPinEnabled() const;
    QCoro::Task<void> setPin(const QString &pin);
    // Answers at once and changes nothing; false while locked out.
    bool verifyPin(const QString &pin) const;
    // Counts a failure; the lock-out it started (zero for the first five).
    QCoro::Task<std::chrono::milliseconds> registerFailedAttempt();
    std::chrono::milliseconds lockoutRemaining() const;
    bool isLockedOut() const { return lockoutRemaining().count() > 0; }
    QCoro::Task<void> clearFailedAttempts();
    QCoro::Task<void> removePin();
    QCoro::Task<void> setPinEnabled(bool enabled);

    QString hashKey() const { return key(QStringLiteral("_pin_hash_")); }
    QString enabledKey() const { return key(QStringLiteral("_pin_enabled_")); }
    QString failedKey() const { return key(QStringLiteral("_pin_failed_")); }
    QString lockedUntilKey() const { return key(QStringLiteral("_pin_locked_until_")); }

private:
    QString key(const QString &part) const { return m_scope + part + m_userId; }
    qint64 now() const;
    QCoro::Task<void> storeFailure(qint64 count, qint64 lockedUntil);

    PreferenceStore &m_store;
    QString m_scope;
    QString m_userId;
    std::shared_ptr<Clock> m_clock;
};

} // namespace tarvo
