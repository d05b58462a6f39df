#include "platform/single_instance.h"

#include <async_support/clock.h>

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>

namespace tarvo {

namespace {
constexpr qint64 kMaxMessageBytes = 64 * 1024;
// The running instance's answer once it has read a whole message.
constexpr char kAnswer[] = "ok\n";

quint64 socketInode(const QString &path)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return quint64(info.st_ino);
}
} // namespace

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

bool SingleInstance::sendToRunning(const QString &name, const QStringList &links, const Clock &clock, int timeoutMs)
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
    // A stopped process still has its socket accept connections: only its
    // answer shows that it runs.
    const qint64 deadline = clock.elapsedMs() + timeoutMs;
    socket.write(message);
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < 16) {
        const qint64 remaining = std::max<qint64>(0, deadline - clock.elapsedMs());
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(remaining)))
            return false;
        answer += socket.read(16 - answer.size());
    }
    socket.disconnectFromServer();
    return answer == kAnswer;
}

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance()
{
    // Closing the server removes the socket file by name: when another
    // instance has taken the name over meanwhile, the file is its own.
    if (m_server && m_server->isListening() && socketInode(m_server->fullServerName()) != m_socketInode) {
        m_server->setParent(nullptr);
        m_server = nullptr; // left open until the process ends
    }
}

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
    m_socketInode = socketInode(m_server->fullServerName());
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
                if (line.isEmpty()) {
                    // The end of one message: the sender waits for this answer.
                    socket->write(kAnswer);
                    socket->flush();
                } else if (isApplicationLink(line)) {
                    emit linkReceived(line);
                }
            }
            socket->setProperty("pending", data);
        });
    }
}

} // namespace tarvo
