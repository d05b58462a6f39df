#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>

namespace tarvo {

class MediaServerClient;

// The session's token was refused by its server (answered 401 while the
// token was sent), seen on the server client's requests and on the socket's
// handshake. Several refusals may be told for one dead token; the session
// checks the token once before it acts.
class TokenRejections : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Tells every request of the client that the server answers 401 while
    // the client holds a token (queued: never from inside the request's
    // chain). A client of another kind than the stock clients tells nothing.
    static void watch(MediaServerClient &client, const QString &serverId, std::shared_ptr<TokenRejections> rejections);

    void tell(const QString &serverId);

signals:
    void rejected(const QString &serverId);
};

// Why the session of a server ended without the user asking: its server no
// longer accepts the session's token. The name is the stored server's, empty
// when it is not known.
class SessionRejectedError : public std::runtime_error {
public:
    explicit SessionRejectedError(QString serverId, QString serverName = {});
    const QString &serverId() const { return m_serverId; }
    const QString &serverName() const { return m_serverName; }

private:
    QString m_serverId;
    QString m_serverName;
};

} // namespace tarvo
