#pragma once

#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace tarvo {

// Writes the preference file, on its own worker thread or on the calling
// thread, so that a newer content always wins: every write carries a sequence
// number, and a write whose sequence is older than the one already on disk
// drops its result instead of replacing the file. The slow part (writing and
// syncing a temporary file) runs without any lock; only the final rename is
// serialised, so a thread that writes synchronously never waits for another
// write's disk work.
class PreferenceFileWriter {
public:
    PreferenceFileWriter();
    // A write still running is left to finish on its own: its thread is not
    // waited for, so a stuck disk cannot hold the process at exit.
    ~PreferenceFileWriter();

    // Runs the write on the worker; the future answers an error text, empty on
    // success (a superseded write is a success).
    // `encode` makes the file's bytes on the worker too.
    QFuture<QString> writeAsync(const QString &path, std::function<QByteArray()> encode, quint64 sequence);
    // Writes on the calling thread.
    QString writeNow(const QString &path, const QByteArray &bytes, quint64 sequence);
    // The outcome (error text, empty on success) of the write of this
    // sequence when it finishes within the time given. Waits on the writer's
    // own state, never on the future: at exit, QFuture's waitForFinished()
    // was seen blocking forever on its own lock after the write was done.
    std::optional<QString> waitFinished(quint64 sequence, std::chrono::milliseconds limit) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    QThreadPool *m_pool;
};

} // namespace tarvo
