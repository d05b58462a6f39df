#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace tarvo {

class Clock;

// One running application per user: a second start hands its application
// links to the running instance over a local socket and quits. The running
// instance answers each message; a start that gets no answer in time (the
// instance is stopped or hung) takes the socket over and runs itself.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name for this user.
    static QString defaultName();
    // True when a running instance answered that it took the links, within
    // timeoutMs in all (measured on the clock).
    static bool sendToRunning(const QString &name, const QStringList &links, const Clock &clock,
                              int timeoutMs = 1500);
    // Only links of the application's own schemes travel.
    static bool isApplicationLink(const QString &text);

    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;
    // Starts answering later starts; false when the socket cannot be created.
    bool listen();

signals:
    void linkReceived(const QString &link);

private:
    void readConnection();

    QString m_name;
    QLocalServer *m_server = nullptr;
    // The socket file this instance created, to leave alone a newer
    // instance's socket that took over the name.
    quint64 m_socketInode = 0;
};

} // namespace tarvo
