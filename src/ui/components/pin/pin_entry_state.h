#pragma once

#include "async_support/clock.h"
#include "async_support/flow_guard.h"
#include "util/models/property_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class PinCodeUtil;

// What the PIN dialog may ask of its caller. Every callback is optional.
struct PinEntryCallbacks {
    // Answers at once whether the PIN is right.
    std::function<bool(const QString &pin)> onVerify;
    // Stores a newly chosen PIN.
    std::function<QCoro::Task<void>(const QString &pin)> onPinSet;
    std::function<void()> onForgotPin;
    // Counts a wrong PIN; completes with the lock-out it started.
    std::function<QCoro::Task<std::chrono::milliseconds>()> onFailedAttempt;
    std::function<std::chrono::milliseconds()> lockoutRemaining;

    // Verify mode against a stored lock; lock-out only where `withLockout`.
    static PinEntryCallbacks verifying(const PinCodeUtil &lock, bool withLockout);
    // Set mode: the chosen PIN becomes the lock's PIN.
    static PinEntryCallbacks setting(const PinCodeUtil &lock);
};

// The state of the 4-digit PIN dialog: entered digits, the first PIN while
// confirming a new one, the message, and the on-screen debounce. The digits
// themselves never leave this object except to the callbacks.
class PinEntryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the caller of the PIN dialog")
    Q_PROPERTY(Mode mode READ mode CONSTANT)
    Q_PROPERTY(int pinLength READ pinLength CONSTANT)
    Q_PROPERTY(int enteredCount READ enteredCount NOTIFY enteredCountChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool forgotAvailable READ forgotAvailable NOTIFY forgotAvailableChanged)

public:
    enum Mode { Verify, Set };
    Q_ENUM(Mode)

    static constexpr int kPinLength = 4;
    static constexpr qint64 kDebounceMs = 140;
    // The debounce reads the clock's monotonic time (the system's when none is given).
    explicit PinEntryState(Mode mode = Verify, PinEntryCallbacks callbacks = {}, std::shared_ptr<Clock> clock = {},
                           QObject *parent = nullptr);
    ~PinEntryState() override;

    void setCallbacks(PinEntryCallbacks callbacks);

    Mode mode() const { return m_mode; }
    int pinLength() const { return kPinLength; }
    int enteredCount() const { return int(m_entered.size()); }
    bool confirming() const { return m_confirming; }
    bool busy() const { return m_busy; }
    bool isOpen() const { return m_open; }
    QString title() const;
    QString subtitle() const;
    QString errorMessage() const;
    bool forgotAvailable() const { return m_mode == Verify && bool(m_callbacks.onForgotPin); }
    // The outcome once closed: true when verified or set.
    bool result() const { return m_result; }

    // Opens a fresh entry: no digits, no message, first entry.
    Q_INVOKABLE void start();
    // On-screen keypad presses (debounced). False when the press was ignored.
    Q_INVOKABLE bool pressDigit(int digit);
    Q_INVOKABLE bool pressBackspace();
    Q_INVOKABLE bool pressClear();
    // A hardware key seen by the dialog; `phase` 0 down, 1 repeat, 2 up (-1 an
    // auto-repeat release). Digits act on key-down only; their repeats and
    // releases are swallowed. Back keys are left to the dialog, which closes
    // with false. True when consumed.
    Q_INVOKABLE bool handleKey(int key, const QString &text, int phase);
    // Cancel, a back key or the dialog closed another way.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void forgot();

    // "30s", "59s", "1m", "15m".
    static QString formatWait(std::chrono::milliseconds wait);
    static int digitOfKey(int key, const QString &text);

signals:
    void enteredCountChanged();
    void confirmingChanged();
    void busyChanged();
    void openChanged();
    void titleChanged();
    void subtitleChanged();
    void errorMessageChanged();
    void forgotAvailableChanged();
    // Once per start: true when verified or set.
    void finished(bool result);

private:
    enum class Message { None, TryAgain, Incorrect, Mismatch };

    bool acceptPress();
    void enterDigit(int digit);
    void completeEntry();
    // Awaits the callbacks; an entry started again or closed meanwhile drops their answer.
    QCoro::Task<> countFailedAttempt();
    QCoro::Task<> storePin(QString pin);
    void showFailedAttempt(std::chrono::milliseconds lockout);
    void setMessage(Message message, std::chrono::milliseconds wait = {});
    void finish(bool result);

    Mode m_mode;
    PinEntryCallbacks m_callbacks;
    std::shared_ptr<Clock> m_clock;
    QString m_entered;
    std::optional<QString> m_firstPin;
    bool m_confirming = false;
    bool m_busy = false;
    bool m_open = false;
    bool m_result = false;
    Message m_message = Message::None;
    PropertyNotifier m_notifier{this};
    std::chrono::milliseconds m_wait{0};
    std::optional<qint64> m_lastPress;
    FlowGeneration m_entryFlow;
};

} // namespace tarvo
