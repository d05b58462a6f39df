#pragma once

// CPU time of this process, read from /proc, for the benchmarks that measure
// what a screen costs while it plays or rests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>
#include <time.h>
#include <unistd.h>

namespace tarvo::bench {

// utime + stime of a /proc stat line, in seconds.
inline std::optional<double> statSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    // Fields 14 and 15 of the line: the 12th and 13th after the name.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// This process's CPU time without the threads named "fake-server", which
// serve the loopback server or stream the benchmark talks to.
inline double ownSeconds()
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "fake-server")
            continue;
        total += statSeconds(tasks.filePath(tid + QStringLiteral("/stat"))).value_or(0);
    }
    return total;
}

// CPU time of the whole process, threads that have ended included, and of
// the calling thread, to the nanosecond: for rests that cost a few
// hundredths of a second, where the clock ticks of /proc are too coarse.
inline double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace tarvo::bench
