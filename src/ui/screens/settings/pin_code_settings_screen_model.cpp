#include "ui/screens/settings/pin_code_settings_screen_model.h"

#include "preference/user_preferences.h"
#include "ui/components/pin/pin_entry_state.h"
#include "ui/components/pin/pin_prompts.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/pin/pin_code_util.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcPinSettings, "tarvotv.settings.pin")

const QString kUserScope = QStringLiteral("user");

// Clears the busy flag however the operation ends, while the page is open.
struct BusyScope {
    PinCodeSettingsScreenModel *model;
    FlowTicket ticket;
    std::function<void(bool)> set;
    ~BusyScope()
    {
        if (ticket)
            set(false);
    }
};
} // namespace

PinCodeSettingsScreenModel::PinCodeSettingsScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_clock(Clock::system()), m_notifier(this)
{
    m_notifier.start();
}

PinCodeSettingsScreenModel::PinCodeSettingsScreenModel(SettingsServices &services, QObject *parent)
    : PinCodeSettingsScreenModel(parent)
{
    attachServices(services);
}

PinCodeSettingsScreenModel::~PinCodeSettingsScreenModel() { m_lifetime.close(); }

void PinCodeSettingsScreenModel::attached(SettingsServices &services)
{
    if (services.clock)
        m_clock = services.clock;
    refresh();
}

PinCodeUtil PinCodeSettingsScreenModel::lock() const
{
    const QString userId = m_services->account ? m_services->account->currentUserId() : QString();
    return PinCodeUtil(m_services->preferences->store(), kUserScope, userId, m_clock);
}

void PinCodeSettingsScreenModel::refresh()
{
    m_enabled = m_services && m_services->preferences && lock().isPinEnabled();
    m_notifier.publish();
}

void PinCodeSettingsScreenModel::setBusy(bool busy)
{
    m_busy = busy;
    m_notifier.publish();
}

void PinCodeSettingsScreenModel::togglePinEnabled(bool value)
{
    runDetached(runToggle(value), lcPinSettings, "switching the PIN");
}

void PinCodeSettingsScreenModel::changePin()
{
    runDetached(runChange(), lcPinSettings, "changing the PIN");
}

void PinCodeSettingsScreenModel::removePin()
{
    runDetached(runRemove(), lcPinSettings, "removing the PIN");
}

QCoro::Task<bool> PinCodeSettingsScreenModel::askVerify(std::shared_ptr<UserPreferences> preferences,
                                                        QPointer<PinPrompts> prompts, QString userId)
{
    if (!prompts)
        co_return false;
    const PinCodeUtil current(preferences->store(), kUserScope, userId, m_clock);
    // No lock-out counter here: wrong PINs may be retried without limit.
    auto state = std::make_shared<PinEntryState>(PinEntryState::Verify, PinEntryCallbacks::verifying(current, false));
    co_return co_await prompts->show(state.get());
}

QCoro::Task<bool> PinCodeSettingsScreenModel::askSet(std::shared_ptr<UserPreferences> preferences,
                                                     QPointer<PinPrompts> prompts, QString userId)
{
    if (!prompts)
        co_return false;
    const PinCodeUtil current(preferences->store(), kUserScope, userId, m_clock);
    auto state = std::make_shared<PinEntryState>(PinEntryState::Set, PinEntryCallbacks::setting(current));
    co_return co_await prompts->show(state.get());
}

QCoro::Task<void> PinCodeSettingsScreenModel::runToggle(bool value)
{
    if (m_busy || !m_services || !m_services->preferences)
        co_return;
    if (value == m_enabled)
        co_return;
    if (value && m_ignoreOnUntilMs && m_clock->elapsedMs() < *m_ignoreOnUntilMs)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const QPointer<PinPrompts> prompts = m_services->pinPrompts;
    const QString userId = m_services->account ? m_services->account->currentUserId() : QString();
    setBusy(true);
    BusyScope scope{this, ticket, [this](bool b) { setBusy(b); }};
    if (value) {
        const bool stored = co_await askSet(preferences, prompts, userId);
        if (stored && ticket)
            refresh();
        co_return;
    }
    const bool verified = co_await askVerify(preferences, prompts, userId);
    if (!verified || !ticket)
        co_return;
    PinCodeUtil current(preferences->store(), kUserScope, userId, m_clock);
    co_await current.setPinEnabled(false);
    if (ticket)
        refresh();
}

QCoro::Task<void> PinCodeSettingsScreenModel::runChange()
{
    if (m_busy || !m_services || !m_services->preferences)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const QPointer<PinPrompts> prompts = m_services->pinPrompts;
    const QString userId = m_services->account ? m_services->account->currentUserId() : QString();
    setBusy(true);
    BusyScope scope{this, ticket, [this](bool b) { setBusy(b); }};
    const bool verified = co_await askVerify(preferences, prompts, userId);
    if (!verified || !ticket)
        co_return;
    const bool stored = co_await askSet(preferences, prompts, userId);
    if (stored && ticket)
        refresh();
}

QCoro::Task<void> PinCodeSettingsScreenModel::runRemove()
{
    if (m_busy || !m_services || !m_services->preferences)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const QPointer<PinPrompts> prompts = m_services->pinPrompts;
    const QString userId = m_services->account ? m_services->account->currentUserId() : QString();
    setBusy(true);
    BusyScope scope{this, ticket, [this](bool b) { setBusy(b); }};
    const bool verified = co_await askVerify(preferences, prompts, userId);
    if (!verified || !ticket)
        co_return;
    PinCodeUtil current(preferences->store(), kUserScope, userId, m_clock);
    co_await current.removePin();
    if (!ticket)
        co_return;
    m_ignoreOnUntilMs = m_clock->elapsedMs() + kReenableGuardMs;
    refresh();
}

} // namespace tarvo
