#pragma once

#include "data/services/server_websocket_message.h"

#include <QString>

#include <optional>

namespace tarvo {

// Turns the server's socket messages into typed values. Unknown types give
// nothing; a key of the wrong JSON type raises FormatError (the socket clients
// drop such a message with a warning).
class WebSocketMessageParser {
public:
    // Nothing for undecodable text or JSON that is not an object.
    static std::optional<ServerWebSocketMessage> parse(const QString &text);
    static std::optional<ServerWebSocketMessage> parseJson(const nlohmann::json &object);
};

} // namespace tarvo
