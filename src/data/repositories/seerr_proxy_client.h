#pragma once

// What the request-service repository needs of the request-service client: the
// companion plugin's link routes (status, sign-in, quick connect, sign-out) and
// the service's own operations forwarded by the plugin, answered as raw JSON.

#include "server_core/http_types.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {
// Kept apart from the placeholder of the same service names until it is removed.
inline namespace seerr_proxy {

struct VelkoraProxyConfig {
    QString serverBaseUrl;
    QString accessToken;
};

// The plugin's account of its link to the request service for the signed-in user.
struct VelkoraStatusResponse {
    bool enabled = false;
    bool authenticated = false;
    std::optional<QString> url;
    std::optional<qint64> seerrUserId;
    std::optional<QString> displayName;
    std::optional<QString> avatar;
    qint64 permissions = 0;
    std::optional<QString> sessionCreated;
    std::optional<QString> lastValidated;

    static VelkoraStatusResponse fromJson(const nlohmann::json &json);
};

struct VelkoraLoginResponse {
    bool success = false;
    std::optional<QString> error;
    std::optional<qint64> seerrUserId;
    std::optional<QString> displayName;
    std::optional<QString> avatar;
    std::optional<qint64> permissions;

    static VelkoraLoginResponse fromJson(const nlohmann::json &json);
};

struct VelkoraQuickConnectResult {
    bool success = false;
    std::optional<QString> errorCode;
    std::optional<qint64> seerrUserId;
    std::optional<QString> displayName;
};

// One operation of the request service, forwarded by the plugin.
struct SeerrCall {
    QString operation; // names the operation in failures ("getRequests: HTTP 500 - ...")
    QByteArray method = "GET";
    QString path;      // below the service's API root, or below the plugin's root when plugin is set
    QueryParams query;
    std::optional<nlohmann::json> body;
    bool plugin = false;
    // The answer must be a map: a text answer is decoded, an empty one is {},
    // anything else fails with "<operation>: unexpected response body".
    bool mapAnswer = false;
};

class SeerrProxyClient {
public:
    virtual ~SeerrProxyClient();

    virtual QCoro::Task<VelkoraStatusResponse> getVelkoraStatus() = 0;
    // Fails with the plugin's error text (or "Velkora login failed") unless it reports success.
    virtual QCoro::Task<VelkoraLoginResponse> velkoraLogin(QString authType, QString username, QString password) = 0;
    // Never fails on a status; success only on 200 with "success" true.
    virtual QCoro::Task<VelkoraQuickConnectResult> velkoraQuickConnectLogin(QString username) = 0;
    virtual QCoro::Task<void> velkoraLogout() = 0;
    // The decoded answer (null when empty). A status outside 200-299 raises
    // HttpClientException "<operation>: HTTP <status> - <service message>".
    virtual QCoro::Task<nlohmann::json> send(SeerrCall call) = 0;
    // Requests in flight fail; later ones are refused.
    virtual void close() = 0;
};

using SeerrProxyClientFactory = std::function<std::shared_ptr<SeerrProxyClient>(const VelkoraProxyConfig &)>;

// Over HTTP: 30-second time-outs, redirects followed, "MediaBrowser Token=..."
// on every request. pinnedCertificateSha256: the self-signed certificate the
// user confirmed for this server.
std::shared_ptr<SeerrProxyClient> makeSeerrProxyHttpClient(const VelkoraProxyConfig &config,
                                                           QByteArray pinnedCertificateSha256 = {});

} // namespace seerr_proxy
} // namespace tarvo
