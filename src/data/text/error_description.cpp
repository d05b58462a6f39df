#include "data/text/error_description.h"
#include "data/games/core_download_service.h"
#include "data/offline/offline_errors.h"
#include "data/books/book_fetcher.h"
#include "data/database/offline_database.h"
#include "data/downloads/download_write_error.h"
#include "data/repositories/seerr_proxy_client.h"

#include "auth/services/token_rejections.h"
#include "l10n/app_localizations.h"
#include "util/services/service_registry.h"

#include <server_core/errors.h>
#include <server_core/http_client_exception.h>
#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <system_error>

namespace tarvo {

DescribedError::DescribedError(const QString &sentence)
    : std::runtime_error(sentence.toStdString())
{
}

QString capToTwoLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'))) {
        const QString kept = line.simplified();
        if (!kept.isEmpty())
            lines.append(kept);
        if (lines.size() == 2)
            break;
    }
    const QString joined = lines.join(QLatin1Char('\n'));
    return joined.size() > 200 ? joined.left(200) + QStringLiteral("...") : joined;
}

namespace {

// Texts a user cannot act on: markup, a status line or number alone, an
// exception's or a type's name.
bool isMachineText(const QString &text)
{
    static const QRegularExpression statusOnly(QStringLiteral(R"(^\W*(HTTP\S*\s*)?\d{3}\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression machine(QStringLiteral(R"(exception|\bHTTP\b|stack ?trace|^\s*at\s+\S+\(|[{}<>])"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A status's reason phrase alone says no more than the status.
    static const QRegularExpression reasonPhrase(
        QStringLiteral(R"(^(not found|forbidden|unauthorized|bad request|internal server error|bad gateway|service unavailable|)"
                       R"(gateway time-?out|method not allowed|conflict|not acceptable|request timeout|too many requests|)"
                       R"(not implemented|unprocessable entity|payload too large|gone)\.?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return statusOnly.match(text).hasMatch() || machine.match(text).hasMatch() || reasonPhrase.match(text).hasMatch();
}

} // namespace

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
    detail = capToTwoLines(detail);
    if (detail.isEmpty() || isMachineText(detail))
        return std::nullopt;
    return detail;
}

QString describeHttpStatus(int status, const AppLocalizations &l10n)
{
    if (status == 401)
        return l10n.failureSignInAgain();
    if (status == 403)
        return l10n.failureNotAllowed();
    if (status == 404 || status == 410)
        return l10n.failureNotFound();
    if (status == 408 || status == 504)
        return l10n.unableToConnectToServer();
    if (status >= 500)
        return l10n.failureServerProblem();
    return l10n.failureRequestRefused();
}

QString describeHttpFailure(const HttpClientException &f, const AppLocalizations &l10n)
{
    using Kind = HttpClientException::Kind;
    if (isOfflineFailure(f))
        return f.message(); // "Not available offline", whether not downloaded or server-only
    if (f.answerTooLarge())
        return l10n.failureAnswerTooLarge();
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
    const std::optional<int> status = f.statusCode();
    const bool errorStatus = status && (*status < 200 || *status > 299);
    if (errorStatus)
        if (const auto &body = f.responseBody())
            if (auto detail = serverErrorDetail(*body))
                return *detail;
    if (errorStatus)
        return describeHttpStatus(*status, l10n);
    if (status && f.kind() == Kind::badResponse)
        return l10n.failureBadAnswer(); // a success whose body did not read
    // A connection closed, reset or refused under the request: the
    // platform's words for it are not the user's.
    if (f.connectionBroken())
        return l10n.unableToConnectToServer();
    const QString underlying = f.underlyingError().toLower();
    for (const char *marker : {"socketexception", "handshakeexception", "failed host lookup", "connection refused",
                               "connection reset", "network is unreachable", "no route to host"})
        if (underlying.contains(QLatin1String(marker)))
            return l10n.unableToConnectToServer();
    return l10n.adminUnknownError();
}

namespace {

enum class FileSystemCause { noSpace, readOnly, permission, other };

FileSystemCause fileSystemCauseOf(const std::error_code &code)
{
    const std::error_condition condition = code.default_error_condition();
    if (condition == std::errc::no_space_on_device || condition == std::errc::file_too_large
        || code == std::error_code(122 /* EDQUOT */, std::generic_category()))
        return FileSystemCause::noSpace;
    if (condition == std::errc::read_only_file_system)
        return FileSystemCause::readOnly;
    if (condition == std::errc::permission_denied || condition == std::errc::operation_not_permitted)
        return FileSystemCause::permission;
    return FileSystemCause::other;
}

QString describeFileSystemFailure(const std::error_code &code, const AppLocalizations &l10n)
{
    switch (fileSystemCauseOf(code)) {
    case FileSystemCause::noSpace: return l10n.failureDiskFull();
    case FileSystemCause::readOnly: return l10n.failureReadOnly();
    case FileSystemCause::permission: return l10n.failurePermission();
    case FileSystemCause::other: break;
    }
    return l10n.failureUnexpected();
}

// A download the disk refused: the same causes, naming the download folder.
QString describeDownloadWriteFailure(const DownloadWriteError &e, const AppLocalizations &l10n)
{
    const QString folder = e.folder();
    switch (fileSystemCauseOf(e.code())) {
    case FileSystemCause::noSpace: return l10n.downloadNoSpace();
    case FileSystemCause::readOnly: return l10n.downloadFolderReadOnly(folder);
    case FileSystemCause::permission: return l10n.downloadFolderNoPermission(folder);
    case FileSystemCause::other: break;
    }
    return l10n.downloadFileNotSaved(folder);
}

QString describeSeerrRefusal(const SeerrRequestException &e, const AppLocalizations &l10n)
{
    if (e.message())
        if (const QString message = capToTwoLines(*e.message()); !message.isEmpty() && !isMachineText(message))
            return message; // the service's own words
    switch (e.kind()) {
    case SeerrRequestErrorKind::permission: return l10n.requestErrorPermission();
    case SeerrRequestErrorKind::quotaExceeded: return l10n.requestErrorQuota();
    case SeerrRequestErrorKind::blocklisted: return l10n.requestErrorBlocklisted();
    case SeerrRequestErrorKind::duplicate: return l10n.failureRequestDuplicate();
    case SeerrRequestErrorKind::noSeasonsAvailable: return l10n.failureRequestNoSeasons();
    case SeerrRequestErrorKind::unknown: break;
    }
    return l10n.failureUnexpected();
}

// A core or support download that did not install, by its own cause.
QString describeCoreInstallFailure(const games::CoreInstallError &e, const AppLocalizations &l10n)
{
    // A core without a build here is not a download failure.
    using Reason = games::CoreInstallError::Reason;
    switch (e.reason()) {
    case Reason::noBuild:
        return l10n.failureNotSupported();
    // A file refused for what it holds, each for its own cause: no
    // connection would change that.
    case Reason::tooLarge:
        return l10n.emulatorCoreTooLarge();
    case Reason::supportTooLarge:
        return l10n.emulatorCoreSupportTooLarge();
    case Reason::badArchive:
        return l10n.emulatorCoreArchiveRefused();
    case Reason::coreMissing:
        return l10n.emulatorCoreFileMissing();
    case Reason::notSharedObject:
        return l10n.emulatorCoreNotLibrary();
    case Reason::supportIncomplete:
        return l10n.emulatorCoreSupportIncomplete();
    case Reason::network:
    case Reason::empty:
    case Reason::writeFailed:
    case Reason::cancelled:
        break;
    }
    return l10n.emulatorCoreDownloadFailed();
}

// Mapped to a catalogue sentence, not yet capped.
QString describeFailure(std::exception_ptr error, const AppLocalizations &l10n)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return describeHttpFailure(e, l10n);
    } catch (const OperationTimeout &) {
        return l10n.unableToConnectToServer();
    } catch (const SessionRejectedError &e) {
        if (!e.serverName().trimmed().isEmpty())
            return l10n.sessionSignedOut(e.serverName());
        return l10n.sessionRejected();
    } catch (const DescribedError &e) {
        return e.sentence();
    } catch (const PreferenceWriteError &e) {
        if (!e.folder().isEmpty())
            return l10n.failureSettingsFolder(e.folder());
        return l10n.failureUnexpected();
    } catch (const BookDownloadError &e) {
        if (const std::optional<int> status = e.httpStatus())
            return describeHttpStatus(*status, l10n);
        return l10n.failureUnexpected();
    } catch (const OfflineStoreUnavailable &e) {
        return describeOfflineStoreOpening(e.opening(), l10n);
    } catch (const SeerrRequestException &e) {
        return describeSeerrRefusal(e, l10n);
    } catch (const MissingRequiredService &e) {
        return l10n.startupServiceMissing(QString::fromStdString(e.neededBy()), QString::fromStdString(e.service()));
    } catch (const ServiceNotRegistered &e) {
        if (!e.service().empty())
            return l10n.startupServiceUnavailable(QString::fromStdString(e.service()));
        return l10n.failureUnexpected();
    } catch (const FormatError &) {
        return l10n.failureBadAnswer(); // the request service's records, item data, JSON shapes
    } catch (const nlohmann::json::exception &) {
        return l10n.failureBadAnswer();
    } catch (const UnsupportedOperationError &) {
        return l10n.failureNotSupported();
    } catch (const DownloadWriteError &e) {
        return describeDownloadWriteFailure(e, l10n);
    } catch (const games::CoreInstallError &e) {
        return describeCoreInstallFailure(e, l10n);
    } catch (const std::system_error &e) {
        return describeFileSystemFailure(e.code(), l10n); // std::filesystem::filesystem_error too
    } catch (...) {
        return l10n.failureUnexpected();
    }
    return l10n.failureUnexpected();
}

// The server's message: a text body as it is, else "message" (or "Message")
// of an object, a number written as text; never markup, two lines at most.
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
    if (message.contains(QLatin1Char('<')))
        return {};
    return capToTwoLines(message);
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

QString describeFileFailure(QFileDevice::FileError error, const AppLocalizations &l10n)
{
    switch (error) {
    case QFileDevice::ResourceError: return l10n.failureDiskFull(); // no space left (or no handle left)
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError: return l10n.failurePermission();
    default: return l10n.failureUnexpected();
    }
}

QString describeError(std::exception_ptr error, const AppLocalizations &l10n)
{
    const QString sentence = capToTwoLines(describeFailure(error, l10n));
    return sentence.isEmpty() ? l10n.failureUnexpected() : sentence;
}

QString describeSeerrSignInError(std::exception_ptr error, const AppLocalizations &l10n)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        const QByteArray body = e.responseBody().value_or(QByteArray());
        // An answer past 64 KiB is not looked into.
        const nlohmann::json parsed = body.size() > 64 * 1024
                                          ? nlohmann::json()
                                          : nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        if (body.size() > 64 * 1024)
            return l10n.loginFailed();
        if (parsed.is_object()) {
            const auto found = parsed.find("error");
            if (found != parsed.end() && found->is_string()) {
                const QString text = QString::fromStdString(found->get<std::string>()).trimmed();
                if (!text.isEmpty())
                    return capToTwoLines(text);
            }
        }
        const QString text = QString::fromUtf8(body).trimmed();
        if (!parsed.is_object() && !text.isEmpty())
            return capToTwoLines(text);
    } catch (...) {
        // Any other failure reads as the plain sign-in failure.
        return l10n.loginFailed();
    }
    return l10n.loginFailed();
}

} // namespace tarvo
