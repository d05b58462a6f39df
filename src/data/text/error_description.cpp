#include "data/text/error_description.h"
#include "data/offline/offline_errors.h"
#include "data/database/offline_database.h"

#include "auth/services/token_rejections.h"
#include "l10n/app_localizations.h"
#include "util/services/service_registry.h"

#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

#include <nlohmann/json.hpp>

namespace tarvo {

std::optional<QString> serverErrorDetail(const QByteArray &body)
{
    nlohmann::json decoded = nlohmann::json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    QString detail;
    if (!decoded.is_discarded() && decoded.is_object()) {
        for (const char *key : {"message", "Message", "error", "detail", "title"}) {
            auto it = decoded.find(key);
            if (it != decoded.end() && it->is_string() && !QString::fromStdString(it->get<std::string>()).trimmed().isEmpty()) {
                detail = QString::fromStdString(it->get<std::string>());
                break;
            }
        }
    } else if (!decoded.is_discarded() && !decoded.is_string()) {
        return std::nullopt;   // a number, list or other JSON value carries no sentence
    } else {
        detail = decoded.is_string() ? QString::fromStdString(decoded.get<std::string>()) : QString::fromUtf8(body);
        if (detail.contains(QLatin1Char('<')))
            return std::nullopt;
    }
    detail = detail.trimmed();
    if (detail.isEmpty())
        return std::nullopt;
    if (detail.size() > 200)
        return detail.left(200) + QStringLiteral("...");
    return detail;
}

QString describeHttpFailure(const HttpClientException &f, const AppLocalizations &l10n)
{
    using Kind = HttpClientException::Kind;
    if (isOfflineFailure(f))
        return f.message(); // "Not available offline", whether not downloaded or server-only
    switch (f.kind()) {
    case Kind::connectionTimeout:
    case Kind::sendTimeout:
    case Kind::receiveTimeout:
    case Kind::badCertificate:
    case Kind::connectionError:
        return l10n.unableToConnectToServer();
    case Kind::badResponse:
    case Kind::cancel:
    case Kind::unknown:
        break;
    }
    if (const auto &body = f.responseBody())
        if (auto detail = serverErrorDetail(*body))
            return *detail;
    if (const auto status = f.statusCode(); status && (*status < 200 || *status > 299))
        return l10n.adminServerReturnedHttp(*status);
    const QString underlying = f.underlyingError().toLower();
    for (const char *marker : {"socketexception", "handshakeexception", "failed host lookup", "connection refused",
                               "connection reset", "network is unreachable", "no route to host"})
        if (underlying.contains(QLatin1String(marker)))
            return l10n.unableToConnectToServer();
    return l10n.adminUnknownError();
}

QString describeGenericFailure(const QString &text)
{
    return text.startsWith(QLatin1String("Exception: ")) ? text.mid(11) : text;
}

namespace {

// The server's message: a text body as it is, else "message" (or "Message")
// of an object, a number written as text.
QString quickConnectServerMessage(const QByteArray &body)
{
    const nlohmann::json decoded = nlohmann::json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    QString message;
    if (decoded.is_object()) {
        auto found = decoded.find("message");
        if (found == decoded.end())
            found = decoded.find("Message");
        if (found != decoded.end() && found->is_string())
            message = QString::fromStdString(found->get<std::string>());
        else if (found != decoded.end() && found->is_number())
            message = QString::number(found->get<double>());
    } else if (!decoded.is_array()) {
        message = QString::fromUtf8(body);
    }
    return message.trimmed();
}

} // namespace

QString describeOfflineStoreOpening(const OfflineDatabaseOpening &opening, const AppLocalizations &l10n)
{
    using Cause = OfflineDatabaseOpening::Cause;
    if (opening.outcome == OfflineDatabaseOpening::Outcome::reset)
        return l10n.offlineDatabaseResetMessage(opening.path, opening.asidePath);
    switch (opening.cause) {
    case Cause::folderNotWritable:
        return l10n.offlineStoreFolderUnavailable(opening.path);
    case Cause::isFolder:
        return l10n.offlineStoreIsFolder(opening.path);
    case Cause::noPermission:
        return l10n.offlineStoreNoPermission(opening.path);
    case Cause::none:
    case Cause::damaged:
    case Cause::other:
        break;
    }
    return l10n.offlineStoreCannotOpen(opening.path);
}

QString describeQuickConnectError(std::exception_ptr error, const AppLocalizations &l10n)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const UnsupportedOperationError &) {
        return l10n.quickConnectNotSupported();
    } catch (const HttpClientException &e) {
        const QString serverMessage = quickConnectServerMessage(e.responseBody().value_or(QByteArray()));
        switch (e.statusCode().value_or(0)) {
        case 401:
            return l10n.quickConnectDisabled();
        case 403:
            return serverMessage.isEmpty() ? l10n.quickConnectForbidden() : serverMessage;
        case 404:
            return l10n.quickConnectNotFound();
        default:
            break;
        }
        if (!serverMessage.isEmpty())
            return l10n.quickConnectFailedWithMessage(serverMessage);
    } catch (...) {
        return l10n.quickConnectAuthorizeFailed();
    }
    return l10n.quickConnectAuthorizeFailed();
}

QString describeError(std::exception_ptr error, const AppLocalizations &l10n)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return describeHttpFailure(e, l10n);
    } catch (const OperationTimeout &) {
        return l10n.unableToConnectToServer();
    } catch (const SessionRejectedError &) {
        return l10n.sessionRejected();
    } catch (const OfflineStoreUnavailable &e) {
        return describeOfflineStoreOpening(e.opening(), l10n);
    } catch (const MissingRequiredService &e) {
        return l10n.startupServiceMissing(QString::fromStdString(e.neededBy()), QString::fromStdString(e.service()));
    } catch (const ServiceNotRegistered &e) {
        if (!e.service().empty())
            return l10n.startupServiceUnavailable(QString::fromStdString(e.service()));
        return describeGenericFailure(QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        return describeGenericFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        return l10n.adminUnknownError();
    }
    return l10n.adminUnknownError();
}

} // namespace tarvo
