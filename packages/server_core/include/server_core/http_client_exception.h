#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace tarvo {

// The one failure of a server request, carried from the transport up to the
// screens: the status code when an answer arrived, what kind of failure it was,
// a message safe to log (no tokens), and the raw answer body when there was one.
class HttpClientException : public std::exception {
public:
    enum class Kind {
        connectionTimeout,
        sendTimeout,
        receiveTimeout,
        badCertificate,
        badResponse,
        cancel,
        connectionError,
        unknown,
    };

    HttpClientException(Kind kind, QString message, std::optional<int> statusCode = std::nullopt,
                        std::optional<QByteArray> responseBody = std::nullopt, QString underlyingError = {});

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    bool hasResponse() const { return m_statusCode.has_value(); }
    const std::optional<QByteArray> &responseBody() const { return m_responseBody; }
    // Text form of the platform error beneath this one (socket, TLS, parser), if any.
    const QString &underlyingError() const { return m_underlyingError; }
    // The server path of the failed request ("/Items/<id>"), when the raiser names it.
    const QString &requestPath() const { return m_requestPath; }
    HttpClientException &setRequestPath(QString path)
    {
        m_requestPath = std::move(path);
        return *this;
    }
    // The answer was refused for passing the request's size limit.
    bool answerTooLarge() const { return m_answerTooLarge; }
    HttpClientException &setAnswerTooLarge()
    {
        m_answerTooLarge = true;
        return *this;
    }

    // The connection broke under the request: it was closed, reset or
    // refused by the other side, or could not be made (a socket's failure).
    bool connectionBroken() const { return m_connectionBroken; }
    HttpClientException &setConnectionBroken()
    {
        m_connectionBroken = true;
        return *this;
    }

    // The request was made through a client that had been closed (its
    // session ended): it never reached the server, and no later try through
    // that client will.
    bool clientClosed() const { return m_clientClosed; }
    HttpClientException &setClientClosed()
    {
        m_clientClosed = true;
        return *this;
    }

    // "connectionTimeout", "badCertificate", ... as used in log lines.
    static QString kindName(Kind kind);
    // Full text form: kind, status and message.
    QString toString() const;

    // A failure that says nothing about the request itself: a time-out or a
    // lost connection (a closed client's refusal is neither).
    bool isNetworkFailure() const;
    // Worth another try later: a network failure, a broken connection, or
    // an answer of 408, 429 or 500 and above. Anything but this exception is
    // not, nor a request through a closed client.
    static bool isTransient(const std::exception_ptr &error);

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_message;
    std::optional<int> m_statusCode;
    std::optional<QByteArray> m_responseBody;
    QString m_underlyingError;
    QString m_requestPath;
    bool m_answerTooLarge = false;
    bool m_clientClosed = false;
    bool m_connectionBroken = false;
    std::string m_what;
};

} // namespace tarvo
