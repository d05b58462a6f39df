#pragma once

#include "server_core/device_info.h"
#include "server_core/http_types.h"
#include "server_core/server_type.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class HttpClient;

// What a client knows about its session, shared with its sub-interfaces and
// interceptors so that each reads the current token and user at call time.
struct ServerClientState {
    ServerType serverType = ServerType::jellyfin;
    QString baseUrl;
    DeviceInfo deviceInfo;
    std::optional<QString> accessToken;
    std::optional<QString> userId;
    qint64 progressPings = 0;

    // baseUrl parsed, worked out again only after baseUrl changed.
    const QUrl &baseOrigin() const;
    // The Authorization header value for deviceInfo and accessToken under the
    // given scheme, built again only after one of them changed. Carries the
    // token: never log it.
    const QByteArray &authorizationHeader(const QString &scheme) const;

    // Caches of the two above (kept with what they were worked out from).
    mutable QString m_parsedBaseUrl;
    mutable QUrl m_baseOrigin;
    mutable bool m_baseOriginValid = false;
    mutable DeviceInfo m_headerDevice;
    mutable QString m_headerScheme;
    mutable std::optional<QString> m_headerToken;
    mutable QByteArray m_authorizationHeader;
    mutable bool m_authorizationHeaderValid = false;
};

using UserIdSupplier = std::function<QString()>;
using BaseUrlSupplier = std::function<QString()>;
using TokenSupplier = std::function<std::optional<QString>()>;

// The part both client kinds share: the HTTP client with the server transport,
// the redirect follower and the authorization-and-logging interceptor, and the
// suppliers handed to sub-interfaces.
class ServerClientCore {
public:
    ServerClientCore(ServerType type, QString baseUrl, DeviceInfo deviceInfo, Milliseconds receiveTimeout,
                     QByteArray pinnedCertificateSha256 = {});

    HttpClient &http() { return *m_http; }
    const std::shared_ptr<HttpClient> &httpShared() const { return m_http; }
    const std::shared_ptr<ServerClientState> &state() const { return m_state; }

    // The user id, or StateError "userId not configured".
    QString requireUserId() const;
    UserIdSupplier userIdSupplier() const;
    BaseUrlSupplier baseUrlSupplier() const;
    TokenSupplier tokenSupplier() const;

    void dispose();

private:
    std::shared_ptr<ServerClientState> m_state;
    std::shared_ptr<HttpClient> m_http;
};

// True when the request path ends with "/Sessions/Playing/Progress".
bool isProgressPing(const QUrl &uri);

} // namespace tarvo
