#pragma once

#include "ui/navigation/navigation_environment.h"

#include <QObject>
#include <QPointer>

class QWindow;

namespace tarvo {

class AppStateProviders;
class ConnectivityListener;
class ServiceRegistry;

// The router's answers from the running services: the session's user and
// whether that user administers the server, kids mode and connectivity. Each
// answer is read from the registry at the moment of the navigation; before
// the services exist (and after shutdown) nobody is signed in.
NavigationEnvironment navigationEnvironmentFrom(ServiceRegistry &registry);

// Feeds what the services know to the screens: the application-wide state
// (current user, administrator, online, reachable, sync state), the event
// listener's online/offline notices and home refresh, and connectivity's view
// of the window (a replay due while it was hidden runs when it is shown).
// A lost realtime socket makes connectivity probe the server at once, so a
// server that went away shows as unreachable without waiting for the network
// to change.
class ApplicationWiring : public QObject {
    Q_OBJECT
public:
    ApplicationWiring(ServiceRegistry &registry, AppStateProviders &state, ConnectivityListener &listener,
                      QObject *parent = nullptr);

    void attachWindow(QWindow *window);

private:
    void publishUser();
    void publishConnectivity();
    void publishSyncState();
    void windowVisibilityChanged();

    ServiceRegistry &m_registry;
    AppStateProviders &m_state;
    ConnectivityListener &m_listener;
    QPointer<QWindow> m_window;
    bool m_windowHidden = false;
};

} // namespace tarvo
