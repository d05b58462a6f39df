#pragma once

#include "server_core/models/server_websocket_message.h"

#include <QString>

namespace tarvo {

class SocketHandler;

// Follows the signed-in user's socket for the session: bound at sign-in,
// reset when the session switches or ends.
class SessionSocketListener {
public:
    virtual ~SessionSocketListener() = default;
    virtual void bindTo(SocketHandler &socket, const QString &userId) = 0;
    virtual void reset() = 0;
};

// Carries out the remote-control messages that reach the signed-in session.
class RemoteCommandSink {
public:
    virtual ~RemoteCommandSink() = default;
    // One message from the socket of the session on serverId (empty when the
    // session has no server yet).
    virtual void handleRemoteCommand(const ServerWebSocketMessage &message, const QString &serverId) = 0;
    // The session switches or ends: its pending commands are dropped and an
    // open remote search closes.
    virtual void endSession() = 0;
};

} // namespace tarvo
