#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

namespace tarvo {

// True for query keys whose values are credentials: access tokens ("api_key",
// "ApiKey", "X-Emby-Token", "access_token", ...), passwords, Quick Connect
// secrets and codes. Compared without regard to letter case.
bool isSecretQueryKey(const QString &key);

// True for request headers that carry credentials ("Authorization",
// "X-Emby-Token", "X-MediaBrowser-Token", "X-Emby-Authorization").
bool isCredentialHeader(const QByteArray &name);

// The URL as text with the value of every secret query entry and the password
// of the user part replaced by "***".
QString maskSecretsInUrl(const QUrl &url);
QString maskSecretsInUrl(const QString &url);

// The URL as text without its secret query entries and user password, for use
// as a cache key.
QString stripSecretsFromUrl(const QUrl &url);
QString stripSecretsFromUrl(const QString &url);

} // namespace tarvo
