#pragma once

// What the request-service repository needs of the request-service client: the
// companion plugin's link routes (status, sign-in, quick connect, sign-out) and
// the service's own operations forwarded by the plugin, answered as raw JSON.

#include "server_core/http_types.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "server_core/device_info.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvo {
// Kept apart from the placeholder of the same service names until it is removed.
inline namespace seerr_proxy {

struct VelkoraProxyConfig {
    QString serverBaseUrl;
    QString accessToken;
    DeviceInfo device; // who the client is, in the authorization header
};

// The plugin's account of its link to the request service for the signed-in
// user. Read strictly (a text where a number or boolean belongs fails with
// SeerrRecordError); written in the plugin's key order.
struct VelkoraStatusResponse {
    bool enabled = false;
    bool authenticated = false;
    std::optional<QString> url;
    std::optional<qint64> seerrUserId;
    std::optional<QString> displayName;
    std::optional<QString> avatar;
    qint64 permissions = 0;
    std::optional<qint64> sessionCreated;
    std::optional<qint64> lastValidated;

    static VelkoraStatusResponse fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

// The body of the plugin's sign-in.
struct VelkoraLoginRequest {
    QString username;
    QString password;
    QString authType = QStringLiteral("jellyfin");

    nlohmann::ordered_json toJson() const;
};

struct VelkoraLoginResponse {
    bool success = false;
    std::optional<QString> error;
    std::optional<qint64> seerrUserId;
    std::optional<QString> displayName;
    std::optional<QString> avatar;
    qint64 permissions = 0;

    static VelkoraLoginResponse fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;
};

struct VelkoraQuickConnectResult {
    bool success = false;
    std::optional<QString> errorCode;
    std::optional<qint64> seerrUserId;
    std::optional<QString> displayName;
};

// Why the request service refused to create, approve, decline, retry or
// delete a request. unknown is never raised by the client: callers use it
// for a failure of another kind.
enum class SeerrRequestErrorKind { permission, noSeasonsAvailable, quotaExceeded, blocklisted, duplicate, unknown };

// "SeerrRequestErrorKind.<name>".
QString seerrRequestErrorKindText(SeerrRequestErrorKind kind);

class SeerrRequestException : public std::exception {
public:
    SeerrRequestException(SeerrRequestErrorKind kind, std::optional<QString> message);

    SeerrRequestErrorKind kind() const { return m_kind; }
    // The service's "message", as received.
    const std::optional<QString> &message() const { return m_message; }
    // "SeerrRequestException(<kind>: <message>)", or without ": <message>".
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

    // The mapped failure of a reply to a request change, or none: 202 no
    // seasons available, 401 with a message permission, 403 quota,
    // blocklist or permission by its message, 409 duplicate.
    static std::optional<SeerrRequestException> fromResponse(std::optional<int> status, const nlohmann::json &body);

private:
    SeerrRequestErrorKind m_kind;
    std::optional<QString> m_message;
    std::string m_what;
};

// One operation of the request service, forwarded by the plugin.
struct SeerrCall {
    QString operation; // names the operation in failures ("getRequests: HTTP 500 - ...")
    QByteArray method = "GET";
    QString path;      // below the service's API root, or below the plugin's root when plugin is set
    QueryParams query;
    std::optional<nlohmann::ordered_json> body;
    bool plugin = false;
    // The answer must be a map: a text answer is decoded, an empty one is {},
    // anything else fails with "<operation>: unexpected response body".
    bool mapAnswer = false;
    // A request change: the reply's status is mapped to a
    // SeerrRequestException before the success check.
    bool requestChange = false;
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
    // The decoded answer (null when empty), unwrapped from the plugin's
    // "FileContents" envelope. A status outside 200-299 raises
    // HttpClientException "<operation>: HTTP <status> - <service message>".
    virtual QCoro::Task<nlohmann::json> send(SeerrCall call) = 0;
    // Requests in flight fail; later ones are refused.
    virtual void close() = 0;
};

using SeerrProxyClientFactory = std::function<std::shared_ptr<SeerrProxyClient>(const VelkoraProxyConfig &)>;

// Over HTTP: 30-second time-outs, redirects followed as the shared transport
// follows them, "MediaBrowser Token=..." on every request, each request, reply
// and failure logged (masked) in the network category. pinnedCertificateSha256: the self-signed certificate the
// user confirmed for this server.
std::shared_ptr<SeerrProxyClient> makeSeerrProxyHttpClient(const VelkoraProxyConfig &config,
                                                           QByteArray pinnedCertificateSha256 = {});

} // namespace seerr_proxy
} // namespace tarvo
