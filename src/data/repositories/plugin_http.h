#pragma once

#include <nlohmann/json_fwd.hpp>

#include "server_core/device_info.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

namespace tarvo {

class HttpClient;

// The one HTTP client of the companion plugin's routes on the user's server:
// GET of base URL + path with a query, JSON POST, DELETE, the plugin's
// "MediaBrowser Token=..." header, the given time-outs, redirects followed by
// hand, and the network log's "→", "←" and "✗" lines with secrets masked.
// Failures raise HttpClientException (any status outside 200-299 included).
class PluginHttp {
public:
    using Query = QList<std::pair<QString, QString>>;

    // A zero time-out means none. pinnedCertificateSha256: the one
    // self-signed certificate the user confirmed for this server.
    // `device`: who this client is, in the authorization header of every request.
    PluginHttp(DeviceInfo device, std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout,
               QByteArray pinnedCertificateSha256 = {});
    ~PluginHttp();

    // The decoded JSON answer (a JSON string when the answer was not JSON,
    // null when empty).
    QCoro::Task<nlohmann::json> get(QString baseUrl, QString path, Query query, QString token);
    // POST of a JSON body; the answer's status code.
    QCoro::Task<int> postJson(QString baseUrl, QString path, nlohmann::json body, QString token);
    // The same with the body's keys in their order.
    QCoro::Task<int> postJson(QString baseUrl, QString path, nlohmann::ordered_json body, QString token);
    // DELETE; the answer's status code.
    QCoro::Task<int> deleteRoute(QString baseUrl, QString path, QString token);
    // Cancels the requests in flight; later requests fail.
    void close();
    bool isClosed() const { return m_closed; }

private:
    std::shared_ptr<HttpClient> m_http;
    DeviceInfo m_device;
    bool m_closed = false;
};

// An HTTP client error with status 404 whose body is not a JSON object with a
// non-null "error": the route itself is missing (plugin not installed).
bool isMissingPluginRoute(const std::exception_ptr &error);
// The status of an HTTP client error's answer, if it has one.
std::optional<int> httpFailureStatus(const std::exception_ptr &error);

} // namespace tarvo
