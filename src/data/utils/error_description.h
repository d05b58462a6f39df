#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace tarvo {

class AppLocalizations;

// A failure kind of the HTTP client, and what a screen needs of the failure.
struct HttpFailureInfo {
    enum class Kind {
        connectionTimeout, sendTimeout, receiveTimeout, badCertificate, badResponse, cancelled, connectionError,
        unknown, responseTransformTimeout
    };
    Kind kind = Kind::unknown;
    std::optional<int> statusCode;
    std::optional<QByteArray> body;   // the raw answer body
    QString underlyingError;
};

// The time-out of an awaited operation.
class OperationTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server's own explanation in an answer body (JSON object keys or plain text), at most 200 characters plus "...".
std::optional<QString> serverErrorDetail(const QByteArray &body);
QString describeHttpFailure(const HttpFailureInfo &failure, const AppLocalizations &l10n);
// Any other failure: its text, without a leading "Exception: ".
QString describeGenericFailure(const QString &text);
// Time-outs and plain failures; HTTP client failures are described by the server client's adapter.
QString describeError(std::exception_ptr error, const AppLocalizations &l10n);

} // namespace tarvo
