#pragma once

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class MediaServerClient;
class UserPreferences;
namespace pref {
enum class NavbarPosition;
}

// The questions of the first-run setup, in the order the wizard asks them.
enum class SetupStep { navbar, navbarStyle, mediaBar, homeRows, detailStyle, tour };

// The steps in their order, without the bar-style question unless the
// position in effect is the bottom bar.
QList<SetupStep> visibleSetupSteps(const QList<SetupStep> &steps, pref::NavbarPosition position);

// What the gate asks of the companion plugin's settings sync.
class SetupPluginSettings {
public:
    virtual ~SetupPluginSettings() = default;
    virtual bool pluginAvailable() const = 0;
    // The server answered that it has no plugin: nothing will arrive.
    virtual bool pluginAbsent() const = 0;
    // The plugin's first settings sync for the server has landed.
    virtual bool syncInitialized(const QString &baseUrl, const QString &serverId) const = 0;
};

// Decides, for the server and user of a session, whether the first-run setup
// must run and which of its questions are still open. The completion mark is
// kept per server and user in the preferences; the rerun and deferral flags
// last as long as the process.
class SetupWizardGate {
public:
    struct Collaborators {
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<Clock> clock;
        // The id under which the client factory holds that very client; none
        // when it holds none (or there is no factory).
        std::function<std::optional<QString>(const MediaServerClient &)> serverIdOf;
        // Network up and server reachable; absent: no connectivity service.
        std::function<bool()> online;
        // Absent: no companion-plugin service.
        std::shared_ptr<SetupPluginSettings> plugin;
        // The phone-sized interface, which alone offers the bottom bar.
        std::function<bool()> allowBottomNavbar;
    };

    static constexpr std::chrono::milliseconds kSettingsWait{3000};
    static constexpr std::chrono::milliseconds kSettingsPoll{120};

    explicit SetupWizardGate(Collaborators collaborators);
    ~SetupWizardGate();
    SetupWizardGate(const SetupWizardGate &) = delete;
    SetupWizardGate &operator=(const SetupWizardGate &) = delete;

    bool shouldRun(const MediaServerClient *client) const;
    QList<SetupStep> remainingSteps() const;
    // Clears the rerun; writes the completion mark when the client has a setup key.
    QCoro::Task<void> markComplete(std::shared_ptr<MediaServerClient> client);
    void beginRerun();
    void deferThisLaunch();
    // True once the plugin's settings are there, or when there is nothing to
    // wait for (no plugin service, or the server has no plugin); false when the plugin is available but its first sync did not
    // land within the wait.
    QCoro::Task<bool> waitForSettings(std::shared_ptr<MediaServerClient> client);

    // "<server id or base URL>_<user id>"; none without a user id.
    std::optional<QString> setupKey(const MediaServerClient &client) const;
    bool isComplete(const QString &setupKey) const;
    bool rerunActive() const { return m_rerunActive; }
    bool deferredThisLaunch() const { return m_deferredThisLaunch; }
    bool allowsBottomNavbar() const;
    const std::shared_ptr<UserPreferences> &preferences() const { return m_c.preferences; }

private:
    Collaborators m_c;
    bool m_rerunActive = false;
    bool m_deferredThisLaunch = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
