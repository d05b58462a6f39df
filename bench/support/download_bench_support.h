#pragma once

// What the download benchmarks share: large files served by the loopback
// fake server on a thread of its own, curl fetching them the same way, a
// 1 ms UI-thread timer whose longest gap is the UI's stall, and the
// process's resident memory.

#include <fakes/threaded_fake_server.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>

namespace tarvo::bench {

struct ServedFiles {
    QString baseUrl;
    QString token;
    QStringList ids;
    QString url(int i) const { return baseUrl + QStringLiteral("/Items/") + ids.at(i) + QStringLiteral("/Download"); }
};

// Films "bench-0" ... of `size` bytes each in `mediaDir`, served by `server`.
inline std::optional<ServedFiles> serveFiles(tarvo::test::ThreadedFakeServer &server, const QString &mediaDir,
                                             int count, qint64 size)
{
    if (!server.start(tarvo::test::FakeMediaServerOptions{.mediaDir = mediaDir}))
        return std::nullopt;
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + i / 4099) % 251);
    ServedFiles out;
    nlohmann::json items = nlohmann::json::array();
    for (int n = 0; n < count; ++n) {
        const QString id = QStringLiteral("bench-%1").arg(n);
        out.ids << id;
        items.push_back({{"Id", id.toStdString()}, {"Name", ("Bench " + std::to_string(n))}, {"Type", "Movie"},
                         {"MediaSources", {{{"Id", "ms-" + id.toStdString()}, {"Container", "mkv"}, {"Size", size}}}}});
        QFile file(mediaDir + QLatin1Char('/') + id + QStringLiteral(".mkv"));
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        for (qint64 written = 0; written < size; written += block.size())
            file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }
    server.run([&] {
        server.server().putItems(items);
        out.baseUrl = server.server().baseUrl();
        out.token = server.server().issueToken(server.server().demoUserId());
    });
    return out;
}

// The longest gap between the ticks of a 1 ms timer on this thread.
class UiGapProbe {
public:
    UiGapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0)
                m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    double stopMs()
    {
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_longest = 0;
};

// Starts curl for each (url, target) at once and waits for all of them,
// the event loop running; false when one failed. `durable`: each curl is
// followed by `sync -d` of its file, so the data is on the disk when it ends,
// as a download the application keeps must be.
inline bool runCurls(const QList<std::pair<QString, QString>> &jobs, const QString &token, bool durable = false)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    int left = int(jobs.size());
    bool ok = true;
    QEventLoop loop;
    for (const auto &[url, target] : jobs) {
        auto process = std::make_unique<QProcess>();
        QObject::connect(process.get(), &QProcess::finished, &loop, [&](int code, QProcess::ExitStatus status) {
            ok = ok && code == 0 && status == QProcess::NormalExit;
            if (--left == 0)
                loop.quit();
        });
        const QString authorization = QStringLiteral("Authorization: MediaBrowser Token=\"%1\"").arg(token);
        if (durable)
            process->start(QStringLiteral("sh"),
                           {QStringLiteral("-c"), QStringLiteral("curl -s -f -o \"$1\" -H \"$2\" \"$3\" && sync -d \"$1\""),
                            QStringLiteral("sh"), target, authorization, url});
        else
            process->start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), target,
                                                    QStringLiteral("-H"), authorization, url});
        processes.push_back(std::move(process));
    }
    if (left > 0)
        loop.exec();
    return ok;
}

// Resident memory in bytes.
inline qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

} // namespace tarvo::bench
