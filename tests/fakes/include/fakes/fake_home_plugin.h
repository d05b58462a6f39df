#pragma once

#include "fakes/fake_media_server.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {

// The companion plugin's home-row routes on a FakeMediaServer of either kind:
// "/Velkora/CustomRows/Items" (chart and custom lists) and
// "/Velkora/Seasonal/Row" (the seasonal row). Both need a signed-in token.
class FakeHomePlugin {
public:
    explicit FakeHomePlugin(FakeMediaServer &server);

    // The answer of the list routes, and its status.
    nlohmann::json customRows = nlohmann::json{{"success", true}, {"items", nlohmann::json::array()}};
    int customRowsStatus = 200;
    nlohmann::json seasonalRow = nlohmann::json::object();
    int seasonalStatus = 200;

    int customRowRequests() const;
    int seasonalRequests() const;

private:
    FakeMediaServer &m_server;
};

} // namespace tarvo::test
