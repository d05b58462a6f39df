/*
 * Builds Qt requests from the adapter's own options and judges what Qt reports back. Sending
 * starts with platformRequest; the other functions size the read buffer, classify and mask errors,
 * and decide on certificates that failed verification. The two public certificate overloads differ
 * in where the peer certificate comes from and on which object the errors are ignored; both hand
 * the decision to one shared helper. Nothing here keeps state between calls.
 */
#include "network/platform_reply.h"

#include "server_core/certificate_pin.h"
#include "server_core/secret_masking.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QStringList>

#include <functional>
#include <limits>

namespace tarvo::detail {

QNetworkRequest platformRequest(const RequestOptions &options, const QByteArray &userAgent)
{
    QNetworkRequest request(options.uri());
    for (const auto &h : options.headers)
        request.setRawHeader(h.first, h.second);
    if (!userAgent.isEmpty() && !options.hasHeader("User-Agent"))
        request.setRawHeader("User-Agent", userAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);
    return request;
}

qint64 readBufferSizeFor(qint64 maxBodyBytes)
{
    // The platform stops reading from the socket once a little more than the
    // limit waits unread (it fills its buffer in whole pieces, not always past
    // an exact size): enough to see the limit passed, and no more in memory.
    constexpr qint64 kReadMargin = 256 * 1024;
    // The margin is subtracted from the maximum, not added to the limit, so the test itself cannot
    // overflow. A limit of 1,000,000 gives 1,262,144; one too close to the qint64 maximum gives 0.
    return maxBodyBytes < std::numeric_limits<qint64>::max() - kReadMargin ? maxBodyBytes + kReadMargin : 0;
}

bool isTransportLevel(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    // Qt numbers connection errors from 1 and proxy errors from 101, so a 404
    // (ContentNotFoundError, 203) falls outside.
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure
        || error == QNetworkReply::ProtocolUnknownError;
}

QString scrubbedErrorText(const QNetworkReply &reply)
{
    QString text = reply.errorString();
    const QUrl url = reply.url();
    const QString masked = maskSecretsInUrl(url);
    // A text may quote the URL decoded, encoded or without its password, so each spelling is
    // replaced.
    for (const QString &form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        text.replace(form, masked);
    return text;
}

namespace {

std::optional<QString> refuseUnpinned(QSslCertificate certificate, const QList<QSslError> &errors, const QUrl &url,
                                      const QString &baseUrl, const QByteArray &pin,
                                      const std::function<void()> &ignoreErrors)
{
    if (certificate.isNull() && !errors.isEmpty())
        certificate = errors.first().certificate();
    if (pinnedCertificateTrusted(url, baseUrl, pin, certificate)) {
        ignoreErrors();
        return std::nullopt;
    }
    // With an empty error list the text is empty but the optional still holds it: callers must
    // test the optional, not the text.
    QStringList texts;
    for (const QSslError &e : errors)
        texts << e.errorString();
    return texts.join(QStringLiteral("; "));
}

} // namespace

std::optional<QString> refuseUnpinnedCertificate(QNetworkReply &reply, const QList<QSslError> &errors, const QUrl &url,
                                                 const QString &baseUrl, const QByteArray &pin)
{
    return refuseUnpinned(reply.sslConfiguration().peerCertificate(), errors, url, baseUrl, pin,
                          [&reply, &errors] { reply.ignoreSslErrors(errors); });
}

std::optional<QString> refuseUnpinnedCertificate(QSslSocket &socket, const QList<QSslError> &errors, const QUrl &url,
                                                 const QString &baseUrl, const QByteArray &pin)
{
    return refuseUnpinned(socket.peerCertificate(), errors, url, baseUrl, pin,
                          [&socket, &errors] { socket.ignoreSslErrors(errors); });
}

} // namespace tarvo::detail
