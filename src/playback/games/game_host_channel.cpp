/*
 * Carries calls and events between the application and a native game session, either in a child
 * process over a local socket or directly in this process. In the process case the first call
 * starts the host and waits for it to connect; each request then goes out with an id, and the
 * reader matches the reply to the waiting call by that id. A lost host is final for its channel:
 * waiting calls fail with "host_gone", and so do later ones.
 */
#include "playback/games/game_host_channel.h"

#include <async_support/clock.h>
#include <game_host/frame_channel.h>
#include <game_host/game_session.h>
#include <signal_wait/await_signal_once.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QProcess>
#include <QUuid>

#include <map>
#include <async_support/co_return_copy.h>

Q_LOGGING_CATEGORY(lcGameHost, "tarvotv.games.host")

namespace tarvo::games {

GameHostError::GameHostError(QString code, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_code(std::move(code))
{
}

// One call waiting for its answer; it outlives the channel when the
// channel goes first, so the waiting coroutine only touches this.
class PendingHostCall : public QObject {
    Q_OBJECT
public:
    QVariant result;
    QString errorCode;
    QString errorMessage;
    bool answered = false;
    void answer() { answered = true; emit done(); }
Q_SIGNALS:
    void done();
};

// Shared, so that a coroutine which copied the pointer before waiting can still read it
// afterwards. pending holds the calls sent but not yet answered; gone is never reset.
struct GameHostProcess::State {
    gamehost::MessageReader reader;
    qint64 nextId = 1;
    std::map<qint64, std::shared_ptr<PendingHostCall>> pending;
    bool gone = false;
    QString goneReason;
    std::shared_ptr<QObject> started; // emits destroyed when a start attempt ends
};

GameHostProcess::GameHostProcess(Options options, std::shared_ptr<Clock> clock, QObject *parent)
    : GameHostChannel(parent)
    , m_options(std::move(options))
    , m_clock(std::move(clock))
    , m_state(std::make_shared<State>())
{
}

GameHostProcess::~GameHostProcess()
{
    if (m_process) {
        // Disconnected first, so that the host's ending does not run hostGone and emit events from
        // an object under destruction.
        m_process->disconnect(this);
        if (m_socket)
            m_socket->disconnect(this);
        if (m_socket)
            m_socket->disconnectFromServer();
        // Blocks for up to 2 s while the host ends by itself after the socket closed, then kills
        // it and waits up to 1 s more.
        if (!m_process->waitForFinished(2000))
            m_process->kill();
        m_process->waitForFinished(1000);
    }
    for (auto &[id, call] : m_state->pending) {
        call->errorCode = QStringLiteral("host_gone");
        call->errorMessage = QStringLiteral("The game host was closed");
        call->answer();
    }
}

qint64 GameHostProcess::processId() const { return m_process ? m_process->processId() : 0; }

QCoro::Task<void> GameHostProcess::ensureStarted()
{
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState)
        co_return;
    if (m_state->gone)
        throw GameHostError(QStringLiteral("host_gone"), m_state->goneReason);
    const std::shared_ptr<State> state = m_state;
    // A call that arrives while the host is starting finds m_server set and joins the wait below
    // instead of starting a second process. Listening comes before the start because the host
    // receives the socket's name on its command line.
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        // The process id and a random part keep the names of several channels apart, also within
        // one application.
        const QString name = QStringLiteral("tarvo-game-host-%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QUuid::createUuid().toString(QUuid::Id128));
        if (!m_server->listen(name))
            throw GameHostError(QStringLiteral("host_failed"), QStringLiteral("The game host channel could not open"));
        m_process = new QProcess(this);
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            hostGone(status == QProcess::CrashExit ? QStringLiteral("The game stopped unexpectedly")
                                                   : QStringLiteral("The game host ended (%1)").arg(code));
        });
        // QProcess does not emit finished for a program that never started, so this case needs its
        // own report.
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                hostGone(QStringLiteral("The game host could not start"));
        });
        m_process->start(m_options.program,
                         QStringList{QStringLiteral("--socket"), m_server->fullServerName()} + m_options.extraArguments);
    }
    // A host that has already connected has also emitted newConnection already; waiting for it
    // then would only run into the timeout.
    if (!m_server->hasPendingConnections()) {
        const bool connected = co_await awaitSignalOnce(m_server, &QLocalServer::newConnection, m_clock.get(),
                                                        m_options.startTimeout);
        // Checked before the timeout, so that a host that died while starting is reported with its
        // own reason.
        if (state->gone)
            throw GameHostError(QStringLiteral("host_gone"), state->goneReason);
        if (!connected) {
            // Called before the kill: hostGone keeps the first reason, and the kill would
            // otherwise be reported as an unexpected stop.
            hostGone(QStringLiteral("The game host did not answer"));
            m_process->kill();
            throw GameHostError(QStringLiteral("host_gone"), state->goneReason);
        }
    }
    // Of several calls that waited together, the first to resume takes the connection and the
    // others find m_socket set. The server then closes, as a channel has just one host.
    if (!m_socket) {
        m_socket = m_server->nextPendingConnection();
        if (!m_socket)
            throw GameHostError(QStringLiteral("host_gone"), QStringLiteral("The game host did not connect"));
        m_socket->setParent(this);
        connect(m_socket, &QLocalSocket::readyRead, this, &GameHostProcess::onReadyRead);
        connect(m_socket, &QLocalSocket::disconnected, this,
                [this] { hostGone(QStringLiteral("The game stopped unexpectedly")); });
        m_server->close();
    }
}

QCoro::Task<QVariant> GameHostProcess::invoke(QString method, QVariantMap args)
{
    const std::shared_ptr<State> state = m_state;
    co_await ensureStarted();
    // A socket can still look connected after the host was declared gone, in which case
    // ensureStarted returns normally; this check stops the request from being sent.
    if (state->gone)
        throw GameHostError(QStringLiteral("host_gone"), state->goneReason);
    auto call = std::make_shared<PendingHostCall>();
    const qint64 id = state->nextId++;
    // Registered before the write, so that a reply or a loss of the host finds the call.
    state->pending.emplace(id, call);
    m_socket->write(gamehost::encodeMessage(QVariantMap{
        {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("args"), args}}));
    m_socket->flush();
    // done is not repeated, so a call answered during the write must not wait for it. The wait has
    // no time limit: a reply, hostGone or the destructor ends it. From here on only call is
    // touched, since the channel may be gone.
    if (!call->answered)
        co_await awaitSignalOnce(call.get(), &PendingHostCall::done);
    if (!call->errorCode.isEmpty())
        throw GameHostError(call->errorCode, call->errorMessage);
    co_return copyOf(call->result);
}

void GameHostProcess::onReadyRead()
{
    if (!m_state->reader.append(m_socket->readAll())) {
        qCWarning(lcGameHost) << "The game host sent an unreadable message";
        // Ending the process leads to hostGone through the finished signal, which fails the calls
        // still waiting.
        m_process->kill();
        return;
    }
    // One read may complete no message, one or several, so the loop runs until the reader has none
    // left.
    while (auto message = m_state->reader.next()) {
        if (message->contains(QStringLiteral("event"))) {
            emit event(*message);
            continue;
        }
        // A reply without a usable id reads as 0, which matches no call because ids start at 1;
        // such replies are dropped.
        const qint64 id = message->value(QStringLiteral("id")).toLongLong();
        const auto it = m_state->pending.find(id);
        if (it == m_state->pending.end())
            continue;
        const std::shared_ptr<PendingHostCall> call = it->second;
        m_state->pending.erase(it);
        if (message->contains(QStringLiteral("error"))) {
            const QVariantMap error = message->value(QStringLiteral("error")).toMap();
            call->errorCode = error.value(QStringLiteral("code")).toString();
            call->errorMessage = error.value(QStringLiteral("message")).toString();
            // invoke tells failure from success by errorCode alone, so an error without a code
            // gets one here; otherwise it would pass as an empty result.
            if (call->errorCode.isEmpty())
                call->errorCode = QStringLiteral("host_error");
        } else {
            call->result = message->value(QStringLiteral("result"));
        }
        call->answer();
    }
}

void GameHostProcess::hostGone(const QString &why)
{
    // One ending can be reported twice, by the socket and by the process; the first reason stands.
    if (m_state->gone)
        return;
    m_state->gone = true;
    m_state->goneReason = why;
    qCWarning(lcGameHost) << "Game host gone:" << why;
    // Moved out before answering, because an answer may resume a caller that uses the channel
    // again while this loop runs.
    auto pending = std::move(m_state->pending);
    m_state->pending.clear();
    for (auto &[id, call] : pending) {
        call->errorCode = QStringLiteral("host_gone");
        call->errorMessage = why;
        call->answer();
    }
    // Tells listeners too, as a host may be lost while no call is waiting.
    emit event(QVariantMap{{QStringLiteral("event"), QStringLiteral("error")}, {QStringLiteral("message"), why}});
}

InProcessGameHost::InProcessGameHost(QObject *parent)
    : GameHostChannel(parent)
{
    gamehost::SessionOptions options;
    options.sessionName = QStringLiteral("inproc-%1").arg(QCoreApplication::applicationPid());
    options.audioOutput = false;
    m_session = std::make_unique<gamehost::GameSession>(options, [this](const QVariantMap &e) { emit event(e); });
}

InProcessGameHost::~InProcessGameHost() = default;

// The session runs the call at once on the caller's thread. Its HostError is turned into
// GameHostError, so callers handle failures alike for both kinds of channel.
QCoro::Task<QVariant> InProcessGameHost::invoke(QString method, QVariantMap args)
{
    try {
        co_return m_session->call(method, args);
    } catch (const gamehost::HostError &e) {
        throw GameHostError(e.code(), QString::fromUtf8(e.what()));
    }
}

void InProcessGameHost::runFrames(int count)
{
    for (int i = 0; i < count; ++i)
        m_session->runFrame();
}

} // namespace tarvo::games

#include "game_host_channel.moc"
