#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

namespace tarvo {

namespace {
constexpr qint64 kMaxMessageBytes = 64 * 1024;
}

QString SingleInstance::defaultName()
{
    // Per user: the same config folder means the same person.
    const QByteArray home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8();
    return QStringLiteral("tarvotv-") + QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(16));
}

bool SingleInstance::isApplicationLink(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("velkora") || scheme == QLatin1String("tarvotv"));
}

bool SingleInstance::sendToRunning(const QString &name, const QStringList &links, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QString &link : links) {
        if (isApplicationLink(link))
            message += link.trimmed().toUtf8() + '\n';
    }
    message += '\n'; // end of message
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a crashed instance: nobody answers on it.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::readConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QByteArray data = socket->property("pending").toByteArray() + socket->readAll();
            if (data.size() > kMaxMessageBytes) {
                socket->abort();
                return;
            }
            qsizetype newline;
            while ((newline = data.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(data.left(newline)).trimmed();
                data.remove(0, newline + 1);
                if (!line.isEmpty() && isApplicationLink(line))
                    emit linkReceived(line);
            }
            socket->setProperty("pending", data);
        });
    }
}

} // namespace tarvo
