#pragma once

// Rapid presses of the remote control panel, put on the network one at a time.
// Neither sequencer knows about servers: each is handed a send function and
// awaits it once per command before the next. The owner binds an instance to
// one target session and closes it when the target changes.

#include <QFuture>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;

// Navigation commands (arrows, select, back, home), in order: at most 8 wait
// behind the one being sent, and a command that waited more than 2 s when its
// turn comes fails the queue. The first failure closes the queue for good and
// calls the failure action once; the owner makes a new queue for the next press.
class RemoteCommandQueue {
public:
    using Send = std::function<QCoro::Task<void>(QString command)>;
    using Failure = std::function<void(std::exception_ptr error)>;

    static constexpr int maxWaiting = 8;
    static constexpr qint64 maxAgeMs = 2000;

    RemoteCommandQueue(Send send, Failure failure, std::shared_ptr<Clock> clock = {});
    ~RemoteCommandQueue();
    RemoteCommandQueue(const RemoteCommandQueue &) = delete;
    RemoteCommandQueue &operator=(const RemoteCommandQueue &) = delete;

    void add(const QString &command);
    // Empties the queue; a send under way is not interrupted, nothing after it goes.
    void close();
    bool isClosed() const;
    // The most recently started drain loop; finished when it is done.
    QFuture<void> lastDrain() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Volume commands, in order, collapsing successive "SetVolume" requests so
// that only the newest waiting level goes out. At most 8 wait.
class RemoteVolumeSender {
public:
    using Send = std::function<QCoro::Task<void>(QString command, std::optional<int> volume)>;

    static constexpr int maxWaiting = 8;

    explicit RemoteVolumeSender(Send send);
    ~RemoteVolumeSender();
    RemoteVolumeSender(const RemoteVolumeSender &) = delete;
    RemoteVolumeSender &operator=(const RemoteVolumeSender &) = delete;

    // Finishes when the drain loop that sends this command has sent everything
    // queued, or fails with that loop's error; all callers of one loop share it.
    // Closed: already finished. Full: closes and fails with "Remote volume queue is full".
    QFuture<void> add(const QString &command, std::optional<int> volume = std::nullopt);
    void close();
    bool isClosed() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Text typed for another session's search screen: "GoToSearch" once, then the
// newest text with a rising revision, tagged with this sender's input id. One
// drain at a time; a flush asked for while one runs joins it.
class RemoteSearchSender {
public:
    using Arguments = QMap<QString, QString>;
    using Send = std::function<QCoro::Task<void>(QString command, Arguments arguments)>;

    // A fresh version-4 UUID when no id is given.
    explicit RemoteSearchSender(Send send, QString inputId = {});
    ~RemoteSearchSender();
    RemoteSearchSender(const RemoteSearchSender &) = delete;
    RemoteSearchSender &operator=(const RemoteSearchSender &) = delete;

    const QString &inputId() const;
    void setText(const QString &text);
    QFuture<void> flush();
    void close();
    bool isClosed() const;
    bool isOpened() const;
    int revision() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace tarvo
