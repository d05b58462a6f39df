#pragma once

// Connects the group client to the running application: the server socket's
// group commands, group updates and restart or shutdown messages go to the
// manager, a socket reconnect re-reads the group, and the active session's
// client is handed over whenever it changes (a user switch on the same server
// ends the membership as a server switch does). It holds no state of its own.

#include "server_core/models/server_websocket_message.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>

namespace tarvo {

class MediaServerClient;
class SocketHandler;
class SyncPlayManager;

class SyncPlayRuntimeCoordinator : public QObject {
    Q_OBJECT
public:
    SyncPlayRuntimeCoordinator(std::shared_ptr<SyncPlayManager> manager, std::shared_ptr<SocketHandler> socket,
                               QObject *parent = nullptr);
    ~SyncPlayRuntimeCoordinator() override;

    // Subscribes to the socket; the current client is followed at once.
    void start(std::function<std::shared_ptr<MediaServerClient>()> currentClient);
    void stop();
    // The active session's client changed (none: signed out).
    void serverChanged(std::shared_ptr<MediaServerClient> client);

    void appDidBecomeActive();
    void appDidEnterBackground();

    // One realtime message, as the socket delivers it.
    void route(const ServerWebSocketMessage &message);

private:
    std::shared_ptr<SyncPlayManager> m_manager;
    std::shared_ptr<SocketHandler> m_socket;
    QMetaObject::Connection m_messages;
    QMetaObject::Connection m_reconnects;
};

} // namespace tarvo
