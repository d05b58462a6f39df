/*
 * Puts remote control commands on the network one at a time, through three senders that share one
 * shape. Each keeps its state in a shared block, and adding or flushing starts a detached drain
 * coroutine only when none is running. The drain holds its own reference to the state, so it
 * outlives the sender object and sees closing as a flag it checks between sends. They differ on
 * failure: the navigation queue closes and calls an action, the volume sender closes and fails the
 * shared future, and the search sender stays open so that a later flush can retry.
 */
#include "data/services/remote_command_senders.h"

#include "async_support/clock.h"
#include "async_support/detached_task.h"
#include "async_support/operation_timeout.h"
#include "server_core/errors.h"

#include <QLoggingCategory>
#include <QPromise>
#include <QUuid>

#include <deque>

Q_LOGGING_CATEGORY(lcRemoteControl, "tarvotv.remote")

namespace tarvo {

namespace {

const char notKeepingUp[] = "Remote control is not keeping up";

// A future finished by the drain loop that owns the promise.
struct Completion {
    QPromise<void> promise;
    QFuture<void> future;
    // The future is taken here, before the drain runs, so it can be handed out even if the drain
    // finishes at once.
    Completion()
    {
        promise.start();
        future = promise.future();
    }
    void finish(std::exception_ptr error = {})
    {
        if (error)
            promise.setException(error);
        promise.finish();
    }
};

} // namespace

// ---- RemoteCommandQueue

struct RemoteCommandQueue::State {
    Send send;
    Failure failure;
    std::shared_ptr<Clock> clock;
    std::deque<std::pair<QString, qint64>> pending;
    bool draining = false;
    bool closed = false;
    QFuture<void> lastDrain = QtFuture::makeReadyFuture();

    void close()
    {
        closed = true;
        pending.clear();
    }
    void fail(std::exception_ptr error)
    {
        // The action may drop the queue that owns this state.
        const Failure action = failure;
        close();
        if (action)
            action(error);
    }
};

namespace {

// Errors go to the failure action only; the completion finishes normally even after a failed send,
// so lastDrain() tells when the loop ended, not whether it succeeded.
QCoro::Task<void> drainCommands(std::shared_ptr<RemoteCommandQueue::State> state, std::shared_ptr<Completion> done)
{
    state->draining = true;
    try {
        while (!state->closed && !state->pending.empty()) {
            auto [command, enqueued] = state->pending.front();
            state->pending.pop_front();
            // A command queued at 1000 is still sent at 3000 but fails the queue at 3001. Age is
            // tested when its turn comes, so one slow send can make the next command too old.
            if (state->clock->elapsedMs() - enqueued > RemoteCommandQueue::maxAgeMs)
                throw OperationTimeout(notKeepingUp);
            co_await state->send(command);
        }
    } catch (...) {
        // A send that fails after closing is dropped silently, since the owner no longer wants a
        // report.
        if (!state->closed)
            state->fail(std::current_exception());
    }
    state->draining = false;
    done->finish();
}

} // namespace

RemoteCommandQueue::RemoteCommandQueue(Send send, Failure failure, std::shared_ptr<Clock> clock)
    : m_state(std::make_shared<State>())
{
    m_state->send = std::move(send);
    m_state->failure = std::move(failure);
    m_state->clock = clock ? std::move(clock) : Clock::system();
}

RemoteCommandQueue::~RemoteCommandQueue()
{
    // A drain still under way sends nothing more and reports to nobody.
    m_state->failure = nullptr;
    m_state->close();
}

void RemoteCommandQueue::add(const QString &command)
{
    if (m_state->closed)
        return;
    // The command being sent has already left the list, so one under way plus eight waiting is the
    // limit and the next press fails the queue.
    if (qsizetype(m_state->pending.size()) >= maxWaiting) {
        const std::shared_ptr<State> state = m_state; // the failure action may drop this queue
        state->fail(std::make_exception_ptr(OperationTimeout(notKeepingUp)));
        return;
    }
    m_state->pending.emplace_back(command, m_state->clock->elapsedMs());
    // The command is queued before the drain starts, because the loop ends as soon as it finds the
    // list empty. A running drain picks it up by itself.
    if (!m_state->draining) {
        auto done = std::make_shared<Completion>();
        m_state->lastDrain = done->future;
        runDetached(drainCommands(m_state, done), lcRemoteControl, "remote navigation");
    }
}

void RemoteCommandQueue::close() { m_state->close(); }
bool RemoteCommandQueue::isClosed() const { return m_state->closed; }
QFuture<void> RemoteCommandQueue::lastDrain() const { return m_state->lastDrain; }

// ---- RemoteVolumeSender

struct RemoteVolumeSender::State {
    Send send;
    QList<std::pair<QString, std::optional<int>>> pending;
    std::optional<QFuture<void>> inFlight;
    bool closed = false;

    void close()
    {
        closed = true;
        pending.clear();
    }
};

namespace {

QCoro::Task<void> drainVolume(std::shared_ptr<RemoteVolumeSender::State> state, std::shared_ptr<Completion> done)
{
    std::exception_ptr error;
    try {
        while (!state->closed && !state->pending.isEmpty()) {
            auto [command, volume] = state->pending.takeFirst();
            co_await state->send(command, volume);
        }
    } catch (...) {
        // Closing drops the waiting commands, so nothing queued behind a failed one is sent and
        // later add() calls return a finished future.
        state->close();
        error = std::current_exception();
    }
    // The mark goes before the future finishes, so code that reacts to the finish and adds a
    // command starts a new drain instead of joining this ended one.
    state->inFlight.reset();
    done->finish(error);
}

} // namespace

RemoteVolumeSender::RemoteVolumeSender(Send send) : m_state(std::make_shared<State>())
{
    m_state->send = std::move(send);
}

RemoteVolumeSender::~RemoteVolumeSender() { m_state->close(); }

QFuture<void> RemoteVolumeSender::add(const QString &command, std::optional<int> volume)
{
    if (m_state->closed)
        return QtFuture::makeReadyFuture();
    const QString setVolume = QStringLiteral("SetVolume");
    // Only the last waiting entry is replaced, which keeps the order around other commands: level
    // 30 then level 40 leaves just 40, but with another command between them both stay. It runs
    // before the size check, so a full list ending in a level still takes a newer one.
    if (command == setVolume && !m_state->pending.isEmpty() && m_state->pending.last().first == setVolume)
        m_state->pending.removeLast();
    if (m_state->pending.size() >= maxWaiting) {
        close();
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(StateError("Remote volume queue is full")));
    }
    m_state->pending.append({command, volume});
    if (!m_state->inFlight) {
        auto done = std::make_shared<Completion>();
        m_state->inFlight = done->future;
        runDetached(drainVolume(m_state, done), lcRemoteControl, "remote volume");
        // A drain that finished at once has cleared its mark already.
        return done->future;
    }
    return *m_state->inFlight;
}

void RemoteVolumeSender::close() { m_state->close(); }
bool RemoteVolumeSender::isClosed() const { return m_state->closed; }

// ---- RemoteSearchSender

struct RemoteSearchSender::State {
    Send send;
    QString inputId;
    std::optional<QString> pendingText;
    std::optional<QFuture<void>> inFlight;
    bool opened = false;
    bool closed = false;
    int revision = 0;
};

namespace {

QCoro::Task<void> drainSearch(std::shared_ptr<RemoteSearchSender::State> state, std::shared_ptr<Completion> done)
{
    std::exception_ptr error;
    try {
        // The flag is set only after the send succeeds, so a failed opening is tried again by the
        // next flush, before any text.
        if (!state->opened && !state->closed) {
            RemoteSearchSender::Arguments open;
            open.insert(QString::fromLatin1("VelkoraInputId"), state->inputId);
            co_await state->send(QString::fromLatin1("GoToSearch"), open);
            state->opened = true;
        }
        // Text set during a send replaces what waits: if "ab" and then "abc" arrive while "a" is
        // going out, the next round sends only "abc", as revision 2.
        while (!state->closed && state->pendingText) {
            const QString text = *state->pendingText;
            state->pendingText.reset();
            RemoteSearchSender::Arguments typed;
            typed.insert(QString::fromLatin1("String"), text);
            typed.insert(QString::fromLatin1("VelkoraInputId"), state->inputId);
            // The number rises before the send, so a failed attempt uses it up: text that failed
            // as revision 3 is retried as 4.
            typed.insert(QString::fromLatin1("VelkoraRevision"), QString::number(++state->revision));
            try {
                co_await state->send(QString::fromLatin1("SendString"), typed);
            } catch (...) {
                // The unsent text is put back for the next flush unless newer text has arrived,
                // which must win.
                if (!state->pendingText && !state->closed)
                    state->pendingText = text;
                throw;
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    state->inFlight.reset();
    done->finish(error);
}

} // namespace

RemoteSearchSender::RemoteSearchSender(Send send, QString inputId) : m_state(std::make_shared<State>())
{
    m_state->send = std::move(send);
    m_state->inputId = inputId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : std::move(inputId);
}

RemoteSearchSender::~RemoteSearchSender() { close(); }

const QString &RemoteSearchSender::inputId() const { return m_state->inputId; }

// Only stores the text; a flush sends it, or a drain already in its sending loop. An empty string
// counts as text and is sent too.
void RemoteSearchSender::setText(const QString &text)
{
    if (!m_state->closed)
        m_state->pendingText = text;
}

// Opens the search screen even when no text waits.
QFuture<void> RemoteSearchSender::flush()
{
    if (m_state->closed)
        return QtFuture::makeReadyFuture();
    if (m_state->inFlight)
        return *m_state->inFlight;
    auto done = std::make_shared<Completion>();
    m_state->inFlight = done->future;
    runDetached(drainSearch(m_state, done), lcRemoteControl, "remote typing");
    return done->future;
}

void RemoteSearchSender::close()
{
    m_state->closed = true;
    m_state->pendingText.reset();
}

bool RemoteSearchSender::isClosed() const { return m_state->closed; }
bool RemoteSearchSender::isOpened() const { return m_state->opened; }
int RemoteSearchSender::revision() const { return m_state->revision; }

} // namespace tarvo
