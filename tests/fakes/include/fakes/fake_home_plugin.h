#pragma once

#include "fakes/fake_media_server.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {

// The companion plugin's home rows on a FakeMediaServer of either kind:
// "/Velkora/CustomRows/Items" (chart and custom lists, answered by the
// server's content plugin routes) and "/Velkora/Seasonal/Row" (the seasonal
// row, added here). Both need a signed-in token.
class FakeHomePlugin {
public:
    explicit FakeHomePlugin(FakeMediaServer &server);

    // The answer of the list routes, and its status: the server's own.
    nlohmann::json &customRows;
    int &customRowsStatus;
    nlohmann::json seasonalRow = nlohmann::json::object();
    int seasonalStatus = 200;

    int customRowRequests() const;
    int seasonalRequests() const;

private:
    FakeMediaServer &m_server;
};

} // namespace tarvo::test
