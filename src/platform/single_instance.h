#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace tarvo {

// One running application per user: a second start hands its application
// links to the running instance over a local socket and quits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name for this user.
    static QString defaultName();
    // True when a running instance accepted the links.
    static bool sendToRunning(const QString &name, const QStringList &links, int timeoutMs = 1000);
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
};

} // namespace tarvo
