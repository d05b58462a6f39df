// bench/log_viewer: a generated 50 MB log, half of its lines ending in CR LF,
// decoded from UTF-8, indexed and filtered once for a search ("guide") by
// the log viewer's text (one QString and its line spans, a case-insensitive
// QStringView::contains per line), next to the usual way (a QString split at
// LF, CR trimmed, toLower().contains per line) in the same run. Five runs
// each, alternating; prints both medians and the filter time per keystroke
// (a filter of the indexed text); the last line is "ratio ours/split: X".
#include "bench_figures.h"

#include "data/admin/admin_maintenance_records.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <vector>

using namespace tarvo;

namespace {

QByteArray generatedLog(qsizetype bytes)
{
    static const char *const levels[] = {"INF", "DBG", "WRN", "INF", "ERR", "INF"};
    static const char *const texts[] = {"Main: Startup complete", "TaskManager: Refresh Guide failed: the guide provider did not answer",
                                        "Playback: Transcoding job started for demo", "Library: Scanning /media/films",
                                        "HttpServer: Request GET /Items took 12 ms"};
    QByteArray out;
    out.reserve(bytes + 256);
    for (int i = 0; out.size() < bytes; ++i) {
        out += "[2024-05-01 12:";
        out += QByteArray::number(10 + i % 50) + ':' + QByteArray::number(10 + i % 49) + ".123 +00:00] [";
        out += levels[i % 6];
        out += "] [";
        out += QByteArray::number(i % 64) + "] " + texts[i % 5] + " #" + QByteArray::number(i);
        out += (i % 2) ? "\r\n" : "\n";
    }
    return out;
}

qsizetype ours(const QByteArray &bytes, const QString &query)
{
    const LogText text(QString::fromUtf8(bytes));
    return qsizetype(text.filter(query, QString()).size());
}

qsizetype split(const QByteArray &bytes, const QString &query)
{
    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(u'\n');
    const QString needle = query.toLower();
    qsizetype kept = 0;
    for (const QString &line : lines) {
        const QString trimmed = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (trimmed.toLower().contains(needle))
            ++kept;
    }
    return kept;
}

} // namespace

int main()
{
    const QByteArray log = generatedLog(50 * 1024 * 1024);
    const QString query = QStringLiteral("GUIDE");
    std::vector<double> oursMs, splitMs, keystrokeMs;
    qsizetype a = 0, b = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        a = ours(log, query);
        oursMs.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        b = split(log, query);
        splitMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const LogText indexed(QString::fromUtf8(log));
    for (const char *typed : {"g", "gu", "gui", "guid", "guide"}) {
        QElapsedTimer t;
        t.start();
        (void)indexed.filter(QString::fromLatin1(typed), QString());
        keystrokeMs.push_back(t.nsecsElapsed() / 1e6);
    }
    if (a != b) {
        std::printf("mismatch: ours kept %lld lines, split kept %lld\n", (long long)a, (long long)b);
        return 1;
    }
    const double o = bench::median(oursMs), s = bench::median(splitMs);
    std::printf("log: %.1f MB, %lld lines kept of %lld\n", log.size() / 1048576.0, (long long)a, (long long)indexed.lineCount());
    std::printf("ours (decode, index, filter): %.1f ms median\n", o);
    std::printf("split + toLower().contains: %.1f ms median\n", s);
    std::printf("filter per keystroke (indexed): %.1f ms median\n", bench::median(keystrokeMs));
    std::printf("ratio ours/split: %.2f\n", o / s);
    return 0;
}
