/*
 * Forwards socket messages, reconnects, client changes and app state changes to the group manager,
 * which does the actual work. start() subscribes and then feeds the current client through
 * serverChanged(); stop() drops both subscriptions and also runs on destruction. The socket may be
 * null, the manager may not.
 */
#include "playback/syncplay/syncplay_runtime_coordinator.h"

#include "auth/services/socket_handler.h"
#include "playback/syncplay/syncplay_manager.h"

#include <server_core/media_server_client.h>

#include <stdexcept>

namespace tarvo {

SyncPlayRuntimeCoordinator::SyncPlayRuntimeCoordinator(std::shared_ptr<SyncPlayManager> manager,
                                                       std::shared_ptr<SocketHandler> socket, QObject *parent)
    : QObject(parent), m_manager(std::move(manager)), m_socket(std::move(socket))
{
    if (!m_manager)
        throw std::invalid_argument("SyncPlayRuntimeCoordinator needs the SyncPlay manager");
}

SyncPlayRuntimeCoordinator::~SyncPlayRuntimeCoordinator() { stop(); }

void SyncPlayRuntimeCoordinator::start(std::function<std::shared_ptr<MediaServerClient>()> currentClient)
{
    // Without this, a second start() would deliver each socket message to the manager twice.
    stop();
    if (m_socket) {
        m_messages = connect(m_socket.get(), &SocketHandler::events, this,
                             [this](const ServerWebSocketMessage &message) { route(message); });
        m_reconnects = connect(m_socket.get(), &SocketHandler::connections, this,
                               [this] { m_manager->handleRealtimeConnected(); });
    }
    // An empty function skips the hand-over, while one that returns null still tells the manager
    // there is no client.
    if (currentClient)
        serverChanged(currentClient());
}

void SyncPlayRuntimeCoordinator::stop()
{
    // Disconnecting an empty or already dropped connection does nothing, so stop() may run before
    // start() or twice.
    disconnect(m_messages);
    disconnect(m_reconnects);
}

void SyncPlayRuntimeCoordinator::serverChanged(std::shared_ptr<MediaServerClient> client)
{
    // Read before the move below, after which client can no longer be relied on.
    const bool present = client != nullptr;
    m_manager->setActiveClient(std::move(client));
    if (present && m_manager->state().isInGroup)
        m_manager->handleRealtimeConnected();
}

void SyncPlayRuntimeCoordinator::appDidBecomeActive() { m_manager->appDidBecomeActive(); }

void SyncPlayRuntimeCoordinator::appDidEnterBackground() { m_manager->appDidEnterBackground(); }

void SyncPlayRuntimeCoordinator::route(const ServerWebSocketMessage &message)
{
    // Message types other than the four tested here are ignored.
    if (const auto *command = std::get_if<SyncPlayCommandMessage>(&message))
        m_manager->handlePlaybackCommand(command->command);
    else if (const auto *update = std::get_if<SyncPlayGroupUpdateMessage>(&message))
        m_manager->handleGroupUpdate(update->update);
    else if (std::holds_alternative<ServerRestartingMessage>(message))
        m_manager->handleRealtimeSessionInterrupted(QStringLiteral("Server is restarting"));
    else if (std::holds_alternative<ServerShuttingDownMessage>(message))
        m_manager->handleRealtimeSessionInterrupted(QStringLiteral("Server is shutting down"));
}

} // namespace tarvo
