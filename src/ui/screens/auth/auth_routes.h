#pragma once

#include <QString>

#include <optional>

namespace tarvo {

class HttpClientException;

// Routes and texts shared by the sign-in screens.
namespace auth_routes {

// "/server?serverId=<id>" (the id appended unchanged).
QString serverRoute(const QString &serverId);
// "/login?serverId=<id>" (the id appended unchanged).
QString loginRoute(const QString &serverId);
// "/login" with "serverId", "username" and, for a user without a password,
// "hasPassword=false", each part encoded as a query component (space as "+");
// an empty value leaves its key alone.
QString userLoginRoute(const QString &serverId, const QString &userName, bool hasPassword);
// Six characters as "ABC 123"; anything else unchanged.
QString formatQuickConnectCode(const QString &code);
// The certificate of the server did not verify.
bool isUntrustedCertificate(const HttpClientException &error);

} // namespace auth_routes
} // namespace tarvo
