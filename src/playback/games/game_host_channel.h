#pragma once

// The game control channel to a native game host: calls with a map of
// arguments answered by a value, and the host's events. The application's
// host is the tarvo-game-host program (GameHostProcess); unit tests may run
// the same session in the process (InProcessGameHost).

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <stdexcept>

class QLocalServer;
class QLocalSocket;
class QProcess;

namespace tarvo {

class Clock;

namespace gamehost {
class GameSession;
}

namespace games {

// A call the host refused ("load_failed", "no_game", ...) or one that never
// got its answer because the host is gone ("host_gone").
class GameHostError : public std::runtime_error {
public:
    GameHostError(QString code, const QString &message);
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

class GameHostChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Throws GameHostError.
    virtual QCoro::Task<QVariant> invoke(QString method, QVariantMap args = {}) = 0;

Q_SIGNALS:
    // Every event map of the host ("event" names its kind).
    void event(const QVariantMap &event);
};

class GameHostProcess final : public GameHostChannel {
    Q_OBJECT
public:
    struct Options {
        QString program;          // the tarvo-game-host executable
        QStringList extraArguments; // "--unthrottled", "--no-audio"
        std::chrono::milliseconds startTimeout{std::chrono::seconds(10)};
    };
    GameHostProcess(Options options, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~GameHostProcess() override;

    QCoro::Task<QVariant> invoke(QString method, QVariantMap args = {}) override;
    // The host's process id while it runs, else 0.
    qint64 processId() const;

private:
    QCoro::Task<void> ensureStarted();
    void onReadyRead();
    void hostGone(const QString &why);

    Options m_options;
    std::shared_ptr<Clock> m_clock;
    QLocalServer *m_server = nullptr;
    QLocalSocket *m_socket = nullptr;
    QProcess *m_process = nullptr;
    struct State;
    std::shared_ptr<State> m_state;
};

class InProcessGameHost final : public GameHostChannel {
    Q_OBJECT
public:
    explicit InProcessGameHost(QObject *parent = nullptr);
    ~InProcessGameHost() override;
    QCoro::Task<QVariant> invoke(QString method, QVariantMap args = {}) override;
    // Runs frames of a started game (the process host paces them itself).
    void runFrames(int count);

private:
    std::unique_ptr<gamehost::GameSession> m_session;
};

} // namespace games
} // namespace tarvo
