/*
 * Serves the seasonal home row and counts the requests for it and for the custom rows, whose
 * fields are initialised from the server's content plugin.
 */
#include "fakes/fake_home_plugin.h"

namespace tarvo::test {

FakeHomePlugin::FakeHomePlugin(FakeMediaServer &server)
    : customRows(server.contentPlugin().customRows)
    , customRowsStatus(server.contentPlugin().customRowsStatus)
    , m_server(server)
{
    const auto signedIn = [this](const FakeRequest &r) { return !m_server.requiresAuth() || !m_server.userForRequest(r).isEmpty(); };
    // The row and its status are read per request, so a test may change them after construction.
    m_server.http().route("GET", QStringLiteral("/Velkora/Seasonal/Row"), [this, signedIn](const FakeRequest &r) {
        if (!signedIn(r))
            return FakeResponse::text("Access token is invalid or expired.", 401);
        return FakeResponse::json(seasonalRow, seasonalStatus);
    });
}

// Recounted from the server's request log on each call; the path must match exactly, while the
// method is ignored.
int FakeHomePlugin::customRowRequests() const
{
    int n = 0;
    for (const FakeRequest &r : m_server.http().requests())
        n += r.path == QLatin1String("/Velkora/CustomRows/Items") ? 1 : 0;
    return n;
}

int FakeHomePlugin::seasonalRequests() const
{
    int n = 0;
    for (const FakeRequest &r : m_server.http().requests())
        n += r.path == QLatin1String("/Velkora/Seasonal/Row") ? 1 : 0;
    return n;
}

} // namespace tarvo::test
