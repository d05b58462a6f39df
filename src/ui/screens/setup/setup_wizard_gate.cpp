/*
 * Decides whether the setup must run by looking first at the two flags of this process, then at
 * the connection and the stored mark, and last at which preferences are still unset. beginRerun()
 * and deferThisLaunch() each clear the other's flag, so at most one is set at a time.
 * waitForSettings() belongs before remainingSteps(), because a preference stored during the wait
 * closes its question. markComplete() ends a first run and a rerun alike.
 */
#include "ui/screens/setup/setup_wizard_gate.h"

#include "preference/user_preferences.h"

#include <async_support/clock.h>
#include <server_core/media_server_client.h>

namespace tarvo {

QList<SetupStep> visibleSetupSteps(const QList<SetupStep> &steps, pref::NavbarPosition position)
{
    QList<SetupStep> out;
    for (SetupStep step : steps)
        if (step != SetupStep::navbarStyle || position == pref::NavbarPosition::bottom)
            out.append(step);
    return out;
}

SetupWizardGate::SetupWizardGate(Collaborators collaborators)
    : m_c(std::move(collaborators))
{
}

SetupWizardGate::~SetupWizardGate() { m_lifetime.close(); }

bool SetupWizardGate::allowsBottomNavbar() const { return m_c.allowBottomNavbar && m_c.allowBottomNavbar(); }

std::optional<QString> SetupWizardGate::setupKey(const MediaServerClient &client) const
{
    const std::optional<QString> userId = client.userId();
    if (!userId || userId->isEmpty())
        return std::nullopt;
    std::optional<QString> server = m_c.serverIdOf ? m_c.serverIdOf(client) : std::nullopt;
    return server.value_or(client.baseUrl()) + u'_' + *userId;
}

bool SetupWizardGate::isComplete(const QString &setupKey) const
{
    return m_c.preferences->get(UserPreferences::setupWizardVersionForServer(setupKey)) > 0;
}

bool SetupWizardGate::shouldRun(const MediaServerClient *client) const
{
    // A rerun comes before the mark and the connection check, so it opens even offline or after
    // completion.
    if (m_rerunActive)
        return true;
    if (m_deferredThisLaunch)
        return false;
    if (m_c.online && !m_c.online())
        return false;
    const std::optional<QString> key = client ? setupKey(*client) : std::nullopt;
    if (!key || isComplete(*key))
        return false;
    return !remainingSteps().isEmpty();
}

QList<SetupStep> SetupWizardGate::remainingSteps() const
{
    const bool allowBottom = allowsBottomNavbar();
    if (m_rerunActive) {
        QList<SetupStep> all{SetupStep::navbar, SetupStep::mediaBar, SetupStep::homeRows, SetupStep::detailStyle,
                             SetupStep::tour};
        // Index 1 puts the bar style directly behind the bar position.
        if (allowBottom)
            all.insert(1, SetupStep::navbarStyle);
        return all;
    }
    const UserPreferences &p = *m_c.preferences;
    const bool positionSet = p.containsPreference(UserPreferences::navbarPosition);
    QList<SetupStep> out;
    if (!positionSet)
        out.append(SetupStep::navbar);
    // A stored position closes this question too, even if no bar style was ever stored.
    if (!positionSet && allowBottom && !p.containsPreference(UserPreferences::bottomNavbarStyle))
        out.append(SetupStep::navbarStyle);
    if (!p.containsPreference(UserPreferences::mediaBarMode()))
        out.append(SetupStep::mediaBar);
    if (!p.containsPreference(UserPreferences::homeRowsStyle()))
        out.append(SetupStep::homeRows);
    if (!p.containsPreference(UserPreferences::detailScreenStyle))
        out.append(SetupStep::detailStyle);
    // The tour does not count as an open question: with nothing else left the list stays empty and
    // shouldRun() says no.
    if (!out.isEmpty())
        out.append(SetupStep::tour);
    return out;
}

QCoro::Task<void> SetupWizardGate::markComplete(std::shared_ptr<MediaServerClient> client)
{
    // Cleared before the write, so the rerun ends even when there is no key or set() throws.
    m_rerunActive = false;
    const std::optional<QString> key = client ? setupKey(*client) : std::nullopt;
    if (!key)
        co_return;
    // The preferences outlive the gate's own state: hold them over the write.
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    co_await preferences->set(UserPreferences::setupWizardVersionForServer(*key), qint64(1));
}

void SetupWizardGate::beginRerun()
{
    m_rerunActive = true;
    m_deferredThisLaunch = false;
}

void SetupWizardGate::deferThisLaunch()
{
    m_rerunActive = false;
    m_deferredThisLaunch = true;
}

QCoro::Task<bool> SetupWizardGate::waitForSettings(std::shared_ptr<MediaServerClient> client)
{
    const std::shared_ptr<SetupPluginSettings> plugin = m_c.plugin;
    if (!plugin || !client)
        co_return true;
    const FlowTicket alive = m_lifetime.join();
    const std::shared_ptr<Clock> clock = m_c.clock ? m_c.clock : Clock::system();
    const QString serverId = (m_c.serverIdOf ? m_c.serverIdOf(*client) : std::nullopt).value_or(QString());
    const QString baseUrl = client->baseUrl();
    const qint64 deadline = clock->elapsedMs() + kSettingsWait.count();
    // With exact timers this checks at 0, 120 and so on up to 2880 ms, 25 times, and gives up at
    // 3000.
    while (clock->elapsedMs() < deadline) {
        if (plugin->syncInitialized(baseUrl, serverId) || plugin->pluginAbsent())
            co_return true;
        co_await clock->after(kSettingsPoll);
        // The gate may have been destroyed during the sleep; the loop itself works on local
        // copies, not on members.
        if (!alive)
            co_return false;
    }
    // Time is up: a plugin that is not reported as available is no reason to hold the wizard back.
    co_return !plugin->pluginAvailable();
}

} // namespace tarvo
