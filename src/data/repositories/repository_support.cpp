/*
 * Defines the non-template helpers the repositories share: logging, the clock, failure texts and
 * the plugin header.
 */
#include "data/repositories/repository_support.h"

#include "server_core/authorization.h"
#include "server_core/errors.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcRepositories, "tarvotv.repositories")

namespace tarvo {

// noquote() prints the text as it is, without the quotes and escapes QDebug puts around a QString.
void repositoryWarning(const QString &text) { qCWarning(lcRepositories).noquote() << text; }
void repositoryDebug(const QString &text) { qCDebug(lcRepositories).noquote() << text; }

qint64 systemNowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A null pointer means no failure and gives an empty text.
QString failureText(const std::exception_ptr &error) { return error ? failureReason(error) : QString(); }

QByteArray pluginAuthorizationHeader(const DeviceInfo &device, const QString &token)
{
    // The plugin reads the MediaBrowser scheme on either server kind.
    return buildServerAuthorizationHeader(device, QStringLiteral("MediaBrowser"), token).toUtf8();
}

} // namespace tarvo
