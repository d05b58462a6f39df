#pragma once

// Whether the server groups both films and series into collections, as the
// library view's "group items into collections" setting needs.

#include <QCoroTask>

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace tarvo {

class MediaServerClient;

// From the server configuration: each kind's own option, else the shared
// one, else off.
bool groupsBothIntoCollections(const nlohmann::json &configuration);
// False on any failure (a user who may not read the configuration, a value
// of another type, no answer).
QCoro::Task<bool> serverGroupsBothIntoCollections(std::shared_ptr<MediaServerClient> client);

} // namespace tarvo
