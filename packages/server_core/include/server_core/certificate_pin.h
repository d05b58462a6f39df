#pragma once

#include <QByteArray>
#include <QString>

class QSslCertificate;
class QUrl;

namespace tarvo {

// Whether a certificate that failed verification is still trusted for a
// request to `url`: it is the certificate pinned for the server at `baseUrl`
// (SHA-256 as hex, with or without colons, or the 32 raw bytes) and `url`
// goes to that server's host and port. Every other request verifies normally.
bool pinnedCertificateTrusted(const QUrl &url, const QString &baseUrl, const QByteArray &pin,
                              const QSslCertificate &certificate);

} // namespace tarvo
