#pragma once

#include <async_support/operation_timeout.h>

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace tarvo {

class AppLocalizations;
class HttpClientException;
struct OfflineDatabaseOpening;

// A failure whose text is already a sentence of the message catalogue (a
// lower layer raised it with the words the user reads): describeError shows
// it as it is.
class DescribedError : public std::runtime_error {
public:
    explicit DescribedError(const QString &sentence);
    QString sentence() const { return QString::fromUtf8(what()); }
};

// A text a user reads, at most two lines (the first two that hold anything)
// and 200 characters plus "...".
QString capToTwoLines(const QString &text);
// The server's own explanation in an answer body (JSON object keys or plain
// text), capped to two lines. None for markup (an HTML error page), a bare
// status line or number, or a machine text (an exception's name).
std::optional<QString> serverErrorDetail(const QByteArray &body);
// A catalogue sentence for an HTTP failure: the server's own detail of an
// error answer where it gives one, else the sentence of the status (401, 403,
// 404, other 4xx, 5xx), of a lost connection or of an unreadable answer.
QString describeHttpFailure(const HttpClientException &failure, const AppLocalizations &l10n);
// The sentence of an HTTP error status (401, 403, 404, 408 and 504, other 5xx,
// other 4xx).
QString describeHttpStatus(int status, const AppLocalizations &l10n);
// One short catalogue sentence, at most two lines, for any failure that
// reaches a screen: never an exception's own text, a status number or markup
// (a service the composition root misses: who needs which; a file-system
// failure of std::system_error: no space, read-only, permission; a
// download's DownloadWriteError: the same causes, naming its folder).
QString describeError(std::exception_ptr error, const AppLocalizations &l10n);
// What the user is told of an offline database that was reset or cannot be opened.
QString describeOfflineStoreOpening(const OfflineDatabaseOpening &opening, const AppLocalizations &l10n);
// The sentence for a file that could not be opened or written (QFile's error).
QString describeFileFailure(QFileDevice::FileError error, const AppLocalizations &l10n);
// The sentence for a failed authorisation of another device's Quick Connect
// code: a server without Quick Connect (UnsupportedOperationError), the
// request's status and the server's own message, else the general failure.
QString describeQuickConnectError(std::exception_ptr error, const AppLocalizations &l10n);

// The sentence for a failed sign-in to the request service through the
// companion plugin: of a refused request, the answer's "error" text, else
// its body as text (either trimmed and cut to two lines of 200 characters),
// else, and for every other failure, `loginFailed`.
QString describeSeerrSignInError(std::exception_ptr error, const AppLocalizations &l10n);

} // namespace tarvo
