/*
 * Runs the PIN page's three operations, switching, changing and removing, as coroutines around PIN
 * prompts. Each one gets its PinFlow from beginFlow(), which refuses while another is busy, then
 * takes a lifetime ticket and a BusyScope that clears the busy flag at the end. Switching off,
 * changing and removing first require the current PIN. refresh() reads the enabled state back from
 * the store, so m_enabled follows what was stored and not what was asked for.
 */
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
        // The setter captures the page, so it may be called only while the ticket holds. As a
        // destructor this also runs on early returns and exceptions.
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
    // The system clock stays in use when the services bring none. The clock is set before
    // refresh(), which passes it on through lock().
    if (services.clock)
        m_clock = services.clock;
    refresh();
}

PinCodeUtil PinCodeSettingsScreenModel::lock() const
{
    // Built for whoever is signed in at the time of the call. It dereferences the services and
    // preferences unchecked, so refresh() tests both before calling it.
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

std::optional<PinCodeSettingsScreenModel::PinFlow> PinCodeSettingsScreenModel::beginFlow()
{
    if (m_busy || !m_services || !m_services->preferences)
        return std::nullopt;
    // Preferences, prompts and user are captured once, so that every step of the operation works
    // on the same user's PIN even if the account changes while a prompt is open.
    PinFlow flow{m_services->preferences, m_services->pinPrompts,
                 m_services->account ? m_services->account->currentUserId() : QString()};
    // From here on the caller must create a BusyScope, or the page stays busy. An empty result
    // means nothing was changed.
    setBusy(true);
    return flow;
}

PinCodeUtil PinCodeSettingsScreenModel::lockOf(const PinFlow &flow) const
{
    return PinCodeUtil(flow.preferences->store(), kUserScope, flow.userId, m_clock);
}

QCoro::Task<bool> PinCodeSettingsScreenModel::ask(PinFlow flow, PinEntryState::Mode mode)
{
    // Without prompts the answer is false, so nothing that needs a verified PIN goes ahead.
    if (!flow.prompts)
        co_return false;
    const PinCodeUtil current = lockOf(flow);
    // No lock-out counter here: wrong PINs may be retried without limit.
    PinEntryCallbacks callbacks = mode == PinEntryState::Verify ? PinEntryCallbacks::verifying(current, false)
                                                                : PinEntryCallbacks::setting(current);
    // The prompt gets a plain pointer; the shared pointer in this coroutine keeps the state alive
    // until show() has finished.
    auto state = std::make_shared<PinEntryState>(mode, std::move(callbacks));
    co_return co_await flow.prompts->show(state.get());
}

QCoro::Task<void> PinCodeSettingsScreenModel::runToggle(bool value)
{
    if (value == m_enabled)
        co_return;
    // Concerns switching on alone: after a removal completed at 5000 ms, "on" is ignored while the
    // clock is below 5000 + kReenableGuardMs and accepted from exactly that value.
    if (value && m_ignoreOnUntilMs && m_clock->elapsedMs() < *m_ignoreOnUntilMs)
        co_return;
    const std::optional<PinFlow> flow = beginFlow();
    if (!flow)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    BusyScope scope{this, ticket, [this](bool b) { setBusy(b); }};
    if (value) {
        const bool stored = co_await ask(*flow, PinEntryState::Set);
        if (stored && ticket)
            refresh();
        co_return;
    }
    const bool verified = co_await ask(*flow, PinEntryState::Verify);
    // A cancelled or failed prompt, or a page closed meanwhile, leaves the PIN switched on.
    if (!verified || !ticket)
        co_return;
    PinCodeUtil current = lockOf(*flow);
    co_await current.setPinEnabled(false);
    if (ticket)
        refresh();
}

QCoro::Task<void> PinCodeSettingsScreenModel::runChange()
{
    const std::optional<PinFlow> flow = beginFlow();
    if (!flow)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    BusyScope scope{this, ticket, [this](bool b) { setBusy(b); }};
    const bool verified = co_await ask(*flow, PinEntryState::Verify);
    // The ticket is checked between the two prompts, so the second does not open once the page has
    // gone.
    if (!verified || !ticket)
        co_return;
    const bool stored = co_await ask(*flow, PinEntryState::Set);
    if (stored && ticket)
        refresh();
}

QCoro::Task<void> PinCodeSettingsScreenModel::runRemove()
{
    const std::optional<PinFlow> flow = beginFlow();
    if (!flow)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    BusyScope scope{this, ticket, [this](bool b) { setBusy(b); }};
    const bool verified = co_await ask(*flow, PinEntryState::Verify);
    if (!verified || !ticket)
        co_return;
    PinCodeUtil current = lockOf(*flow);
    co_await current.removePin();
    if (!ticket)
        co_return;
    // Set only after the removal has finished, so time spent in the prompt does not use up the
    // guard. Switching off through runToggle() starts no such interval.
    m_ignoreOnUntilMs = m_clock->elapsedMs() + kReenableGuardMs;
    refresh();
}

} // namespace tarvo
