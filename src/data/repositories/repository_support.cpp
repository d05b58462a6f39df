#include "data/repositories/repository_support.h"

#include "server_core/http_client_exception.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcRepositories, "tarvotv.repositories")

namespace tarvo {

void repositoryWarning(const QString &text) { qCWarning(lcRepositories).noquote() << text; }
void repositoryDebug(const QString &text) { qCDebug(lcRepositories).noquote() << text; }

qint64 systemNowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QString failureText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QByteArray pluginAuthorizationHeader(const QString &token)
{
    return QByteArrayLiteral("MediaBrowser Token=\"") + token.toUtf8() + '"';
}

} // namespace tarvo
