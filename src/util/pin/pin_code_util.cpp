/*
 * Keeps a PIN lock entirely in the preference store, under four keys built from scope and user id,
 * so instances with the same scope and user share one state. Checking and counting are separate
 * steps: after verifyPin() fails the caller has to call registerFailedAttempt(), and after a
 * success clearFailedAttempts(), or the count never changes.
 */
#include "util/pin/pin_code_util.h"

#include <async_support/clock.h>
#include <typed_preference_store/preference_store.h>

#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>

namespace tarvo {

PinCodeUtil::PinCodeUtil(PreferenceStore &store, QString scope, QString userId, std::shared_ptr<Clock> clock)
    : m_store(store), m_scope(std::move(scope)), m_userId(std::move(userId)),
      m_clock(clock ? std::move(clock) : Clock::system())
{
}

QString PinCodeUtil::hashPin(const QString &pin)
{
    return QString::fromLatin1(QCryptographicHash::hash(pin.toUtf8(), QCryptographicHash::Sha256).toHex());
}

qint64 PinCodeUtil::now() const { return m_clock->now().toMSecsSinceEpoch(); }

bool PinCodeUtil::isPinEnabled() const { return m_store.getBool(enabledKey()).value_or(false); }

QCoro::Task<void> PinCodeUtil::setPin(const QString &pin)
{
    // The digest is written before the flag, so the flag is not switched on ahead of the PIN it
    // refers to.
    co_await m_store.setString(hashKey(), hashPin(pin));
    co_await m_store.setBool(enabledKey(), true);
    co_await clearFailedAttempts();
}

bool PinCodeUtil::verifyPin(const QString &pin) const
{
    // During a lock-out even the right PIN is refused; isLockedOut() tells the two cases apart.
    if (isLockedOut())
        return false;
    const QString stored = m_store.getString(hashKey()).value_or(QString());
    if (stored.isEmpty())
        return false;
    return hashPin(pin) == stored;
}

QCoro::Task<std::chrono::milliseconds> PinCodeUtil::registerFailedAttempt()
{
    const qint64 count = m_store.getInt(failedKey()).value_or(0) + 1;
    // The sixth failure locks for 30 s, the seventh for 60 s, and from the 35th on it stays at 900
    // s. An expired lock-out does not reset the count, so the next failure locks for longer.
    const qint64 lockout = count <= kFreeAttempts ? 0 : std::min(kLockoutStepMs * (count - kFreeAttempts), kMaxLockoutMs);
    const qint64 lockedUntil = lockout > 0 ? now() + lockout : 0;
    co_await storeFailure(count, lockedUntil);
    co_return std::chrono::milliseconds(lockout);
}

QCoro::Task<void> PinCodeUtil::storeFailure(qint64 count, qint64 lockedUntil)
{
    co_await m_store.setInt(failedKey(), count);
    if (lockedUntil > 0)
        co_await m_store.setInt(lockedUntilKey(), lockedUntil);
}

std::chrono::milliseconds PinCodeUtil::lockoutRemaining() const
{
    const qint64 until = m_store.getInt(lockedUntilKey()).value_or(0);
    if (until <= 0)
        return std::chrono::milliseconds(0);
    // The stored end stays after it has passed, so the negative difference is clamped to zero.
    return std::chrono::milliseconds(std::max<qint64>(0, until - now()));
}

QCoro::Task<void> PinCodeUtil::clearFailedAttempts()
{
    co_await m_store.remove(failedKey());
    co_await m_store.remove(lockedUntilKey());
}

QCoro::Task<void> PinCodeUtil::removePin()
{
    co_await m_store.remove(hashKey());
    co_await m_store.setBool(enabledKey(), false);
    co_await clearFailedAttempts();
}

// Touches only the flag: the digest stays, and the same PIN works when the lock is enabled again.
QCoro::Task<void> PinCodeUtil::setPinEnabled(bool enabled) { co_await m_store.setBool(enabledKey(), enabled); }

} // namespace tarvo
