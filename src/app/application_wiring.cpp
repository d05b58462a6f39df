/*
 * Connects the running services to the application state, the event listener and the router. The
 * navigation environment is a set of callbacks that the router calls when it needs an answer,
 * while ApplicationWiring works the other way: service signals trigger its publish methods, which
 * read the current values and push them out. The constructor also calls each publish method once
 * for the starting values. It skips the connections of a service it cannot get, so services have
 * to be available before it runs; attachWindow() follows once there is a window.
 */
#include "app/application_wiring.h"

#include "auth/repositories/auth_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/repositories/session_repository.h"
#include "auth/services/socket_handler.h"
#include "data/games/game_cores.h"
#include "data/services/connectivity_service.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/seerr_notifications.h"
#include "data/services/server_messages_service.h"
#include "ui/navigation/navigation_system.h"
#include "data/services/sync_service.h"
#include "di/app_notice_services.h"
#include "di/app_state_providers.h"
#include "playback/syncplay/syncplay_runtime_coordinator.h"
#include "preference/user_preferences.h"
#include "ui/components/achievements/achievement_icons.h"
#include "ui/navigation/connectivity_listener.h"
#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "ui/screens/setup/setup_wizard_gate.h"
#include "util/services/service_registry.h"

#include <QLoggingCategory>
#include <QWindow>

namespace tarvo {

namespace {

// A minimised window still answers true to isVisible(), so the visibility value has to be checked
// as well.
bool windowShowing(const QWindow *window)
{
    return window->isVisible() && window->visibility() != QWindow::Minimized
        && window->visibility() != QWindow::Hidden;
}

QString syncStateName(SyncState state)
{
    switch (state) {
    case SyncState::idle: return QStringLiteral("idle");
    case SyncState::syncing: return QStringLiteral("syncing");
    case SyncState::done: return QStringLiteral("done");
    case SyncState::error: return QStringLiteral("error");
    }
    // Reached only by a value outside the four cases. The switch has no default label, so a
    // compiler can warn when a new state is added without a name.
    return QStringLiteral("idle");
}

// The unlock notices draw a badge's icon name as the icon the achievements
// tiles draw for it.
class AchievementNoticeTexts : public ConnectivityNoticeTexts {
public:
    QString achievementIcon(const QString &iconName) const override { return achievement_icons::iconKey(iconName); }
};

} // namespace

// The services are looked up once, here, and captured as shared pointers, so the environment keeps
// them alive for as long as it exists. Only the answers are read anew at each call.
NavigationEnvironment navigationEnvironmentFrom(ServiceRegistry &registry)
{
    const char *const who = "Navigation";
    const std::shared_ptr<SessionRepository> sessions = registry.required<SessionRepository>(who);
    const std::shared_ptr<UserRepository> users = registry.required<UserRepository>(who);
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(who);
    const std::shared_ptr<ConnectivityService> connectivity = registry.required<ConnectivityService>(who);
    const std::shared_ptr<games::GameBackendDecision> gameBackend = registry.required<games::GameBackendDecision>(who);
    NavigationEnvironment env;
    env.currentUserId = [sessions]() -> std::optional<QString> { return sessions->currentUserId(); };
    env.currentUserIsAdministrator = [users] {
        const std::optional<PrivateUser> &user = users->currentUser();
        // Nobody signed in and a user whose administrator field is unset both count as not an
        // administrator.
        return user && user->isAdministrator.value_or(false);
    };
    env.kidsMode = [preferences] { return preferences->get(PreferenceDeclarations::kidsModeEnabled); };
    env.detailStyleIsClassic = [preferences] {
        return preferences->get(PreferenceDeclarations::detailScreenStyle) == pref::DetailScreenStyle::classic;
    };
    const std::shared_ptr<SetupWizardGate> setup = registry.required<SetupWizardGate>(who);
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(who);
    // The active client is fetched inside the callback, so a change of client is seen at the next
    // call.
    env.shouldRunSetupWizard = [setup, clients] { return setup->shouldRun(clients->getActiveClient().get()); };
    env.networkUp = [connectivity] { return connectivity->isOnline(); };
    env.activeServerReachable = [connectivity] { return connectivity->isServerReachable(); };
    // The decision reads the preferences through a plain pointer: the lambda keeps them alive too.
    env.usesNativeGameBackendFor = [gameBackend, preferences](const QString &core) {
        return gameBackend->usesNativeGameBackendFor(core);
    };
    return env;
}

// The registry, state and listener are held by reference and not owned, so they must outlive this
// object. The listener gets its texts and services before the first connectivity values reach it.
ApplicationWiring::ApplicationWiring(ServiceRegistry &registry, AppStateProviders &state,
                                     ConnectivityListener &listener, QObject *parent)
    : QObject(parent), m_registry(registry), m_state(state), m_listener(listener)
{
    if (auto users = m_registry.maybeGet<UserRepository>())
        connect(users.get(), &UserRepository::currentUserChanged, this, &ApplicationWiring::publishUser);
    // The signal reports later changes only; this call passes on a user who was signed in before
    // the wiring was made.
    publishUser();

    std::shared_ptr<ConnectivityService> connectivity = m_registry.maybeGet<ConnectivityService>();
    if (connectivity) {
        connect(connectivity.get(), &ConnectivityService::changed, this, &ApplicationWiring::publishConnectivity);
        // Weak, so that the socket connections below do not keep the connectivity service alive;
        // once it is gone, lock() gives null and the signals do nothing.
        std::weak_ptr<ConnectivityService> weak = connectivity;
        if (auto socket = m_registry.maybeGet<SocketHandler>()) {
            connect(socket.get(), &SocketHandler::connectionLost, this, [weak] {
                if (auto c = weak.lock())
                    c->probe();
            });
            // A socket that is back while the server counts as unreachable
            // means the server answers again: no need to wait for the retry.
            connect(socket.get(), &SocketHandler::connections, this, [weak] {
                if (auto c = weak.lock(); c && !c->isServerReachable())
                    c->probe();
            });
        }
    }
    m_listener.setLifecycleTargets(std::make_shared<AppLifecycleForwarding>(
        connectivity, m_registry.maybeGet<SyncPlayRuntimeCoordinator>()));
    // The companion plugin's request events and administrator messages reach
    // the listener through the application's event relay.
    const std::shared_ptr<NavigationSystem> navigation = m_registry.maybeGet<NavigationSystem>();
    if (auto plugin = m_registry.maybeGet<PluginSyncService>(); plugin && navigation) {
        // The relay is also the context object of the connection, which therefore ends when the
        // relay is destroyed; the captured bare pointer is not used after that.
        AppEventRelay *relay = &navigation->events();
        connect(plugin.get(), &PluginSyncService::seerrNotification, relay, [relay](const SeerrNotificationEvent &e) {
            QVariantMap event{{QStringLiteral("title"), e.title},
                              {QStringLiteral("body"), e.body},
                              {QStringLiteral("route"), e.route},
                              {QStringLiteral("isRequest"), e.isRequest}};
            // The key is present even without an id, then holding an invalid QVariant, so a reader
            // finds the same five keys in each event.
            event.insert(QStringLiteral("requestId"), e.requestId ? QVariant(*e.requestId) : QVariant());
            relay->postSeerrNotification(event);
        });
    }
    // The achievements plugin's unlocks and chat messages become notices the same way.
    if (auto poller = m_registry.maybeGet<AchievementsPoller>(); poller && navigation) {
        AppEventRelay *relay = &navigation->events();
        connect(poller.get(), &AchievementsPoller::unlocksArrived, relay, &AppEventRelay::postAchievementUnlocks);
        connect(poller.get(), &AchievementsPoller::incomingMessage, relay, &AppEventRelay::postChatMessage);
    }
    const std::shared_ptr<ServerMessagesService> messages = m_registry.maybeGet<ServerMessagesService>();
    if (messages && navigation)
        connect(messages.get(), &ServerMessagesService::changed, &navigation->events(),
                &AppEventRelay::postServerMessagesChanged);
    m_listener.setTexts(std::make_shared<AchievementNoticeTexts>());
    m_listener.setServices(
        std::make_shared<AppNoticeServices>(m_registry.maybeGet<SeerrNotificationService>(), messages,
                                            m_registry.maybeGet<UserPreferences>()));
    // The first values are a baseline: they show no notice.
    publishConnectivity();

    if (auto sync = m_registry.maybeGet<SyncService>())
        connect(sync.get(), &SyncService::stateChanged, this, &ApplicationWiring::publishSyncState);
    // Runs without a sync service too, and then publishes idle.
    publishSyncState();
}

// With nobody signed in the map stays empty, and setting it replaces the values of the user who
// was there before.
void ApplicationWiring::publishUser()
{
    auto users = m_registry.maybeGet<UserRepository>();
    const std::optional<PrivateUser> user = users ? users->currentUser() : std::nullopt;
    QVariantMap map;
    if (user) {
        map.insert(QStringLiteral("id"), user->id);
        map.insert(QStringLiteral("name"), user->name);
        map.insert(QStringLiteral("serverId"), user->serverId);
        map.insert(QStringLiteral("isAdministrator"), user->isAdministrator.value_or(false));
    }
    m_state.setCurrentUser(map);
}

void ApplicationWiring::publishConnectivity()
{
    auto connectivity = m_registry.maybeGet<ConnectivityService>();
    // Without a connectivity service both values are true, so its absence does not look like an
    // outage.
    const bool online = !connectivity || connectivity->isOnline();
    const bool reachable = !connectivity || connectivity->isServerReachable();
    m_state.setConnectivity(online, reachable);
    m_listener.setOnline(online);
    // The state gets the two values separately, the listener gets them combined: offline with a
    // server last seen as reachable is published as false and true, but the listener is told the
    // server is not reachable.
    m_listener.setActiveServerReachable(online && reachable);
}

void ApplicationWiring::publishSyncState()
{
    auto sync = m_registry.maybeGet<SyncService>();
    m_state.setSyncState(syncStateName(sync ? sync->state() : SyncState::idle));
}

void ApplicationWiring::attachWindow(QWindow *window)
{
    m_window = window;
    auto connectivity = m_registry.maybeGet<ConnectivityService>();
    if (!window || !connectivity)
        return;
    // The desktop has no background state of its own: a hidden or minimised
    // window is the application in the background.
    QPointer<QWindow> guarded = window;
    // The check captures no part of this object, so it stays usable after the wiring is gone. Once
    // the window is destroyed the guarded pointer is null and the check answers true, which counts
    // as foreground.
    connectivity->setForegroundCheck([guarded] { return !guarded || windowShowing(guarded); });
    // The starting value for windowVisibilityChanged(): a window attached before it is shown
    // counts as hidden, so its first showing already calls onAppResumed().
    m_windowHidden = !windowShowing(window);
    connect(window, &QWindow::visibilityChanged, this, &ApplicationWiring::windowVisibilityChanged);
}

void ApplicationWiring::windowVisibilityChanged()
{
    if (!m_window)
        return;
    const bool hidden = !windowShowing(m_window);
    // Only the step from hidden to showing counts. Minimising stores true and stops below;
    // restoring then finds true with hidden now false and resumes once. Going from normal to
    // maximised has false on both sides and does nothing.
    const bool shownAgain = m_windowHidden && !hidden;
    m_windowHidden = hidden;
    if (!shownAgain)
        return;
    if (auto connectivity = m_registry.maybeGet<ConnectivityService>())
        connectivity->onAppResumed();
}

} // namespace tarvo
