#pragma once

// The PIN page: the signed-in user's PIN turned on (always choosing a new
// one), changed, turned off (the digest stays) and removed, one operation at
// a time; for half a second after a removal, turning it on is ignored.

#include "ui/components/pin/pin_entry_state.h"
#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/property_notifier.h"

#include <async_support/clock.h>
#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class PinCodeUtil;
class PinPrompts;
class PreferenceStore;
class SettingsServices;
class UserPreferences;

class PinCodeSettingsScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pinEnabled READ pinEnabled NOTIFY pinEnabledChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static constexpr qint64 kReenableGuardMs = 500;

    explicit PinCodeSettingsScreenModel(QObject *parent = nullptr);
    PinCodeSettingsScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~PinCodeSettingsScreenModel() override;

    bool pinEnabled() const { return m_enabled; }
    bool busy() const { return m_busy; }

    Q_INVOKABLE void togglePinEnabled(bool value);
    Q_INVOKABLE void changePin();
    Q_INVOKABLE void removePin();

    QCoro::Task<void> runToggle(bool value);
    QCoro::Task<void> runChange();
    QCoro::Task<void> runRemove();

signals:
    void pinEnabledChanged();
    void busyChanged();

private:
    void attached(SettingsServices &services) override;
    PinCodeUtil lock() const;
    void refresh();
    void setBusy(bool busy);
    // What one PIN flow works on, taken as it starts: a prompt that is up
    // keeps the account and the store it was opened for.
    struct PinFlow {
        std::shared_ptr<UserPreferences> preferences;
        QPointer<PinPrompts> prompts;
        QString userId;
    };
    // The page turns busy for the new flow; none while another runs or
    // without preferences.
    std::optional<PinFlow> beginFlow();
    PinCodeUtil lockOf(const PinFlow &flow) const;
    // The PIN prompt in `mode` (Verify against the stored PIN, Set a new
    // one): whether it was answered.
    QCoro::Task<bool> ask(PinFlow flow, PinEntryState::Mode mode);

    std::shared_ptr<Clock> m_clock;
    bool m_enabled = false;
    bool m_busy = false;
    std::optional<qint64> m_ignoreOnUntilMs;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
