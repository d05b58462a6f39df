#include "preference_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <map>
#include <set>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tarvo {

struct PreferenceFileWriter::State {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    quint64 committed = 0;
    std::set<quint64> running;
    // Outcomes of finished writes, the latest few.
    std::map<quint64, QString> outcomes;
};

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

QString writeGated(PreferenceFileWriter::State &state, const QString &path, const QByteArray &bytes,
                   quint64 sequence)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create folder %1").arg(info.absolutePath());
    // Each write has a temporary file of its own beside the target, so that
    // the rename stays on one file system and two writes never share a file.
    const QString temporary = QStringLiteral("%1.%2-%3.tmp")
                                  .arg(path)
                                  .arg(sequence)
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::NewOnly))
        return file.errorString();
    QString error;
    if (file.write(bytes) != bytes.size() || !file.flush())
        error = file.errorString();
    // The content and the size that reads it, as QSaveFile's commit does:
    // the rest of the inode's metadata is not needed to read the file back.
    else if (::fdatasync(file.handle()) != 0)
        error = systemError("fdatasync");
    file.close();
    if (!error.isEmpty()) {
        QFile::remove(temporary);
        return error;
    }
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(path);
    std::lock_guard lock(state.mutex);
    if (state.committed > sequence) {
        // A newer content is on disk already.
        QFile::remove(temporary);
        return {};
    }
    if (std::rename(from.constData(), to.constData()) != 0) {
        error = systemError("rename");
        QFile::remove(temporary);
        return error;
    }
    state.committed = sequence;
    return {};
}

} // namespace

PreferenceFileWriter::PreferenceFileWriter() : m_state(std::make_shared<State>()), m_pool(new QThreadPool)
{
    m_pool->setMaxThreadCount(1);
    m_pool->setObjectName(QStringLiteral("PreferenceFileWriter"));
}

PreferenceFileWriter::~PreferenceFileWriter()
{
    bool busy = false;
    {
        std::lock_guard lock(m_state->mutex);
        busy = !m_state->running.empty();
    }
    if (busy)
        return; // the pool (and its thread) stays until the process ends
    delete m_pool;
}

QFuture<QString> PreferenceFileWriter::writeAsync(const QString &path, std::function<QByteArray()> encode,
                                                  quint64 sequence)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->running.insert(sequence);
    }
    return QtConcurrent::run(m_pool, [state = m_state, path, encode = std::move(encode), sequence] {
        const QString error = writeGated(*state, path, encode(), sequence);
        {
            std::lock_guard lock(state->mutex);
            state->running.erase(sequence);
            state->outcomes[sequence] = error;
            while (state->outcomes.size() > 8)
                state->outcomes.erase(state->outcomes.begin());
        }
        state->finishedChanged.notify_all();
        return error;
    });
}

QString PreferenceFileWriter::writeNow(const QString &path, const QByteArray &bytes, quint64 sequence)
{
    return writeGated(*m_state, path, bytes, sequence);
}

std::optional<QString> PreferenceFileWriter::waitFinished(quint64 sequence, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_state->mutex);
    if (!m_state->finishedChanged.wait_for(lock, limit, [&] { return !m_state->running.count(sequence); }))
        return std::nullopt;
    const auto outcome = m_state->outcomes.find(sequence);
    return outcome != m_state->outcomes.end() ? outcome->second : QString();
}

} // namespace tarvo
