#pragma once

// What the network adapter asks of a platform reply wherever the reply runs:
// on the adapter's own thread or on its network worker.

#include "server_core/http_types.h"

#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <optional>

class QSslError;
class QSslSocket;

namespace tarvo::detail {

// The platform request of one request: its address, headers, the user agent
// unless the request names one, and its redirect rule.
QNetworkRequest platformRequest(const RequestOptions &options, const QByteArray &userAgent);

// How much unread answer the platform holds for a request that takes at most
// `maxBodyBytes` (0: no bound).
qint64 readBufferSizeFor(qint64 maxBodyBytes);

// A failure of the connection itself (below HTTP), rather than an answer.
bool isTransportLevel(QNetworkReply::NetworkError error);

// The platform's error text with the request URL's secrets masked (some texts quote the URL).
QString scrubbedErrorText(const QNetworkReply &reply);

// The trust decision for a certificate that failed verification: accepted
// (the errors ignored, nothing returned) only when it is the certificate
// pinned for the base URL's server and the request (to `url`) goes there;
// else the errors' texts.
std::optional<QString> refuseUnpinnedCertificate(QNetworkReply &reply, const QList<QSslError> &errors, const QUrl &url,
                                                 const QString &baseUrl, const QByteArray &pin);
// The same decision for a connection of the worker's own.
std::optional<QString> refuseUnpinnedCertificate(QSslSocket &socket, const QList<QSslError> &errors, const QUrl &url,
                                                 const QString &baseUrl, const QByteArray &pin);

} // namespace tarvo::detail
