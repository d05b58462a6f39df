#pragma once

#include <async_support/operation_timeout.h>

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace tarvo {

class AppLocalizations;
class HttpClientException;
struct OfflineDatabaseOpening;

// The server's own explanation in an answer body (JSON object keys or plain text), at most 200 characters plus "...".
std::optional<QString> serverErrorDetail(const QByteArray &body);
QString describeHttpFailure(const HttpClientException &failure, const AppLocalizations &l10n);
// Any other failure: its text, without a leading "Exception: ".
QString describeGenericFailure(const QString &text);
// One short sentence for any failure that reaches a screen (a service the
// composition root misses: who needs which).
QString describeError(std::exception_ptr error, const AppLocalizations &l10n);
// What the user is told of an offline database that was reset or cannot be opened.
QString describeOfflineStoreOpening(const OfflineDatabaseOpening &opening, const AppLocalizations &l10n);
// The sentence for a failed authorisation of another device's Quick Connect
// code: a server without Quick Connect (UnsupportedOperationError), the
// request's status and the server's own message, else the general failure.
QString describeQuickConnectError(std::exception_ptr error, const AppLocalizations &l10n);

} // namespace tarvo
