/*
 * Drives the PIN dialog from key presses to one final result. On-screen presses pass the debounce
 * and hardware keys bypass it, but both end in enterDigit, which completes the entry at the last
 * digit. Completion either verifies the PIN, or takes a first entry and compares a second with it.
 * Where a callback has to be awaited, the busy flag blocks further input, and the answer counts
 * only if the same entry is still open. Changes are published through one notifier, and start must
 * be called before digits are taken.
 */
#include "ui/components/pin/pin_entry_state.h"

#include "l10n/app_localizations.h"
#include "util/pin/pin_code_util.h"

namespace tarvo {

namespace {

// A fresh lock value per call keeps the coroutine independent of whoever
// holds the callbacks.
QCoro::Task<std::chrono::milliseconds> pinEntryRegisterFailure(PinCodeUtil lock)
{
    const std::chrono::milliseconds lockout = co_await lock.registerFailedAttempt();
    co_return lockout;
}

// The PIN is taken by value so that it lives in the coroutine's frame; the reference the callback
// received may be gone after the first suspension.
QCoro::Task<void> pinEntryStorePin(PinCodeUtil lock, QString pin)
{
    co_await lock.setPin(pin);
}

} // namespace

PinEntryCallbacks PinEntryCallbacks::verifying(const PinCodeUtil &lock, bool withLockout)
{
    PinEntryCallbacks callbacks;
    callbacks.onVerify = [lock](const QString &pin) { return lock.verifyPin(pin); };
    // Without these two callbacks completeEntry sees no waiting time and reports a wrong PIN at
    // once, without a wait.
    if (withLockout) {
        callbacks.onFailedAttempt = [lock]() { return pinEntryRegisterFailure(lock); };
        callbacks.lockoutRemaining = [lock]() { return lock.lockoutRemaining(); };
    }
    return callbacks;
}

PinEntryCallbacks PinEntryCallbacks::setting(const PinCodeUtil &lock)
{
    PinEntryCallbacks callbacks;
    callbacks.onPinSet = [lock](const QString &pin) { return pinEntryStorePin(lock, pin); };
    return callbacks;
}

PinEntryState::PinEntryState(Mode mode, PinEntryCallbacks callbacks, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_callbacks(std::move(callbacks))
    , m_clock(clock ? std::move(clock) : Clock::system())
{
    m_notifier.start();
}

PinEntryState::~PinEntryState() = default;

void PinEntryState::setCallbacks(PinEntryCallbacks callbacks)
{
    m_callbacks = std::move(callbacks);
    // Whether the forgot entry is available depends on the callbacks, so replacing them can change
    // a property.
    m_notifier.publish();
}

QString PinEntryState::title() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    if (m_mode == Verify)
        return l10n.pinEnterTitle();
    return m_confirming ? l10n.pinConfirmTitle() : l10n.pinSetTitle();
}

QString PinEntryState::subtitle() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    if (m_mode == Verify)
        return l10n.pinEnterYourNDigit(kPinLength);
    return m_confirming ? l10n.pinReenterToConfirm() : l10n.pinEnterNDigit(kPinLength);
}

QString PinEntryState::errorMessage() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (m_message) {
    case Message::None:
        return {};
    case Message::TryAgain:
        return l10n.pinTryAgainIn(formatWait(m_wait));
    case Message::Incorrect:
        return l10n.pinIncorrect();
    case Message::Mismatch:
        return l10n.pinMismatch();
    }
    return {};
}

void PinEntryState::start()
{
    // Callbacks still awaited for an earlier entry lose their say before the state is reset.
    m_entryFlow.cancel();
    m_entered.clear();
    m_firstPin.reset();
    m_confirming = false;
    m_busy = false;
    m_open = true;
    m_result = false;
    m_message = Message::None;
    // Forgetting the last press lets the first one of the new entry through, however soon it
    // comes.
    m_lastPress.reset();
    m_notifier.publish();
}

// The three keypad actions share this one debounce. Only an accepted press moves the reference
// time: with presses at 0, 100 and 150 ms the second is ignored, and the third passes because it
// is 150 ms after the first.
bool PinEntryState::acceptPress()
{
    const qint64 now = m_clock->elapsedMs();
    if (m_lastPress && now - *m_lastPress < kDebounceMs)
        return false;
    m_lastPress = now;
    return true;
}

bool PinEntryState::pressDigit(int digit)
{
    // The range is tested first, so an invalid digit does not use up the debounce. True means only
    // that the press was accepted; enterDigit may still drop the digit.
    if (digit < 0 || digit > 9 || !acceptPress())
        return false;
    enterDigit(digit);
    return true;
}

bool PinEntryState::pressBackspace()
{
    if (!acceptPress())
        return false;
    if (!m_open || m_busy || m_entered.isEmpty())
        return true;
    m_entered.chop(1);
    m_message = Message::None;
    m_notifier.publish();
    return true;
}

bool PinEntryState::pressClear()
{
    if (!acceptPress())
        return false;
    if (!m_open || m_busy)
        return true;
    m_entered.clear();
    m_message = Message::None;
    m_notifier.publish();
    return true;
}

int PinEntryState::digitOfKey(int key, const QString &text)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    // For keys whose code is no digit the text decides, and only a single ASCII digit counts: "7"
    // gives 55 - 48 = 7.
    if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
        return text.at(0).unicode() - '0';
    return -1;
}

bool PinEntryState::handleKey(int key, const QString &text, int phase)
{
    const int digit = digitOfKey(key, text);
    if (digit < 0)
        return false;
    if (phase == 0)
        enterDigit(digit);
    return true;
}

void PinEntryState::enterDigit(int digit)
{
    // While a callback is awaited the entry is full and waits for its answer.
    if (!m_open || m_busy || m_entered.size() >= kPinLength)
        return;
    m_entered.append(QChar(u'0' + digit));
    m_message = Message::None;
    m_notifier.publish();
    if (m_entered.size() == kPinLength)
        completeEntry();
}

// The wait is a snapshot that errorMessage formats later; messages without one reset it to zero.
void PinEntryState::setMessage(Message message, std::chrono::milliseconds wait)
{
    m_message = message;
    m_wait = wait;
}

void PinEntryState::completeEntry()
{
    const QString entry = m_entered;
    if (m_mode == Verify) {
        // The lock-out is asked before the PIN is checked, so during it even the right PIN is
        // refused and no attempt is counted.
        const std::chrono::milliseconds remaining =
            m_callbacks.lockoutRemaining ? m_callbacks.lockoutRemaining() : std::chrono::milliseconds{0};
        if (remaining.count() > 0) {
            setMessage(Message::TryAgain, remaining);
            m_entered.clear();
            m_notifier.publish();
            return;
        }
        if (m_callbacks.onVerify && m_callbacks.onVerify(entry)) {
            finish(true);
            return;
        }
        if (m_callbacks.onFailedAttempt) {
            // Busy is set before the coroutine starts. The four digits stay entered until
            // showFailedAttempt clears them.
            m_busy = true;
            m_notifier.publish();
            countFailedAttempt();
            return;
        }
        showFailedAttempt(std::chrono::milliseconds{0});
        return;
    }
    // The first full entry is only remembered; the digits are cleared for the second one.
    if (!m_confirming) {
        m_firstPin = entry;
        m_entered.clear();
        m_confirming = true;
        m_notifier.publish();
        return;
    }
    if (m_firstPin && entry == *m_firstPin) {
        if (!m_callbacks.onPinSet) {
            finish(true);
            return;
        }
        m_busy = true;
        m_notifier.publish();
        storePin(entry);
        return;
    }
    // A mismatch drops the first PIN too, so both entries have to be typed again.
    setMessage(Message::Mismatch);
    m_entered.clear();
    m_firstPin.reset();
    m_confirming = false;
    m_notifier.publish();
}

QCoro::Task<> PinEntryState::countFailedAttempt()
{
    const FlowTicket ticket = m_entryFlow.start(this);
    // A copy, because setCallbacks may replace the member while the coroutine is suspended.
    const auto counter = m_callbacks.onFailedAttempt;
    const std::chrono::milliseconds lockout = co_await counter();
    if (ticket && m_open)
        showFailedAttempt(lockout);
}

void PinEntryState::showFailedAttempt(std::chrono::milliseconds lockout)
{
    m_busy = false;
    if (lockout.count() > 0)
        setMessage(Message::TryAgain, lockout);
    else
        setMessage(Message::Incorrect);
    m_entered.clear();
    m_notifier.publish();
}

QCoro::Task<> PinEntryState::storePin(QString pin)
{
    const FlowTicket ticket = m_entryFlow.start(this);
    const auto store = m_callbacks.onPinSet;
    co_await store(pin);
    if (!ticket || !m_open)
        co_return;
    m_busy = false;
    finish(true);
}

void PinEntryState::cancel() { finish(false); }

void PinEntryState::forgot()
{
    if (!m_open)
        return;
    // Closing comes first, so receivers of finished(false) run before the caller's forgot handler.
    finish(false);
    if (m_callbacks.onForgotPin)
        m_callbacks.onForgotPin();
}

void PinEntryState::finish(bool result)
{
    // A closed entry stays as it is, so a cancel after success neither changes the result nor
    // signals twice.
    if (!m_open)
        return;
    m_open = false;
    m_busy = false;
    m_result = result;
    m_entered.clear();
    m_firstPin.reset();
    // The state is complete before the signal goes out, so a receiver can read the result or start
    // again.
    m_notifier.publish();
    emit finished(result);
}

QString PinEntryState::formatWait(std::chrono::milliseconds wait)
{
    // Both divisions round down: 59999 ms gives "59s", 90500 ms gives 90 s and so "1m", and less
    // than a second gives "0s".
    const qint64 seconds = wait.count() / 1000;
    if (seconds >= 60)
        return QString::number(seconds / 60) + QLatin1Char('m');
    return QString::number(seconds) + QLatin1Char('s');
}

} // namespace tarvo
