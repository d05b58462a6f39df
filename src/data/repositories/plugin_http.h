#pragma once

#include <nlohmann/json_fwd.hpp>

#include "server_core/device_info.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>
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
    // Any method with an optional JSON body (none when `body` is null): the
    // decoded answer of a 2xx status (null when empty).
    QCoro::Task<nlohmann::json> send(QByteArray method, QString baseUrl, QString path, Query query, nlohmann::json body,
                                     QString token);
    // POST of a multipart form with one file part named "file": the bytes,
    // the file name and the content type; the decoded answer as for send().
    QCoro::Task<nlohmann::json> postFile(QString baseUrl, QString path, QByteArray bytes, QString fileName,
                                         QString contentType, QString token);
    // GET of raw bytes; an answer longer than maxBytes aborts the request.
    QCoro::Task<QByteArray> getBytes(QString baseUrl, QString path, QString token, qint64 maxBytes);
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
// The body of an HTTP client error's answer, if it has one.
std::optional<QByteArray> httpFailureBody(const std::exception_ptr &error);
// The plugin's "Message" text of a failed answer whose body is a JSON object
// (as its 400 and 429 refusals carry), if it has one.
std::optional<QString> pluginFailureMessage(const std::exception_ptr &error);
// One multipart form part named "file": the boundary and the whole body.
// Quotes, backslashes and line breaks of the file name are replaced, and a
// content type that is not one "type/subtype" token pair becomes
// "application/octet-stream".
QByteArray multipartFileBody(const QByteArray &boundary, const QByteArray &bytes, const QString &fileName,
                             const QString &contentType);

} // namespace tarvo
