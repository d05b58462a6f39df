/*
 * Builds the sign-in locations, by plain appending where only an id is carried and by
 * withUriQuery() where a user name needs encoding, and holds two small helpers.
 */
#include "ui/screens/auth/auth_routes.h"

#include "server_core/http_client_exception.h"

#include "ui/navigation/location_encoding.h"

namespace tarvo::auth_routes {


QString serverRoute(const QString &serverId) { return QStringLiteral("/server?serverId=") + serverId; }

QString loginRoute(const QString &serverId) { return QStringLiteral("/login?serverId=") + serverId; }

QString userLoginRoute(const QString &serverId, const QString &userName, bool hasPassword)
{
    locations::QueryPairs pairs{{QStringLiteral("serverId"), serverId}, {QStringLiteral("username"), userName}};
    if (!hasPassword)
        pairs.emplace_back(QStringLiteral("hasPassword"), QStringLiteral("false"));
    return locations::withUriQuery(QStringLiteral("/login"), pairs);
}

QString formatQuickConnectCode(const QString &code)
{
    // Exactly six: "123456" becomes "123 456", while an already spaced "123 456" has seven
    // characters and comes back as it was.
    if (code.size() != 6)
        return code;
    return code.left(3) + QLatin1Char(' ') + code.right(3);
}

bool isUntrustedCertificate(const HttpClientException &error)
{
    return error.kind() == HttpClientException::Kind::badCertificate;
}

} // namespace tarvo::auth_routes
