/*
 * Carries one failed HTTP request as an exception and decides whether trying again makes sense.
 * The constructor fixes the kind, message and optional status, and builds the what() text from
 * them. Retry code hands a caught exception_ptr to isTransient(), which combines
 * isNetworkFailure(), the broken-connection flag and the status code.
 */
#include "server_core/http_client_exception.h"

namespace tarvo {

// toString() reads m_kind, m_message and m_statusCode, so m_what has to be declared after them in
// the class: members are initialised in declaration order.
HttpClientException::HttpClientException(Kind kind, QString message, std::optional<int> statusCode,
                                         std::optional<QByteArray> responseBody, QString underlyingError)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_statusCode(statusCode)
    , m_responseBody(std::move(responseBody))
    , m_underlyingError(std::move(underlyingError))
    , m_what(toString().toStdString())
{
}

QString HttpClientException::kindName(Kind kind)
{
    switch (kind) {
    case Kind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case Kind::sendTimeout: return QStringLiteral("sendTimeout");
    case Kind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case Kind::badCertificate: return QStringLiteral("badCertificate");
    case Kind::badResponse: return QStringLiteral("badResponse");
    case Kind::cancel: return QStringLiteral("cancel");
    case Kind::connectionError: return QStringLiteral("connectionError");
    case Kind::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

QString HttpClientException::toString() const
{
    QString text = QStringLiteral("HttpClientException [%1]").arg(kindName(m_kind));
    if (m_statusCode)
        text += QStringLiteral(" (status %1)").arg(*m_statusCode);
    if (!m_message.isEmpty())
        text += QStringLiteral(": ") + m_message;
    return text;
}

bool HttpClientException::isNetworkFailure() const
{
    // A closed client outranks the kind, so a timeout seen after closing is not reported as a
    // network failure.
    if (m_clientClosed)
        return false;
    return m_kind == Kind::connectionTimeout || m_kind == Kind::sendTimeout || m_kind == Kind::receiveTimeout
        || m_kind == Kind::connectionError;
}

bool HttpClientException::isTransient(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        if (e.clientClosed())
            return false;
        if (e.isNetworkFailure() || e.connectionBroken())
            return true;
        if (e.kind() != Kind::badResponse)
            return false;
        // A missing status counts as 0 and is not transient. 429 and 503 give true, 404 gives
        // false.
        const int status = e.statusCode().value_or(0);
        return status == 408 || status == 429 || status >= 500;
    } catch (...) {
        return false; // not an HTTP failure: the caller's own fault, never retried
    }
    return false;
}

} // namespace tarvo
