/*
 * Times single downloads and condenses them into one log line per window. begin hands out a shared
 * timing, which admitted, headers, chunk and failed fill in; finish copies it into the window and
 * arms the report timer, as an index hit does. When the timer fires, or flushNow is called, report
 * empties the window and the hit count and writes the summary. While logging is off begin returns
 * null, which the later calls accept and ignore. Messages about the index skip the window and are
 * written at once.
 */
#include "data/artwork/artwork_timings.h"

#include <server_core/server_log.h>

#include <QMap>

#include <algorithm>
#include <cmath>
#include <set>

namespace tarvo {

namespace {

constexpr int kReportSeconds = 5;

// Takes the nearest rank without interpolating, so the input must be ascending. With four values,
// p=50 gives lround(1.5) = 2, the third value, and p=95 gives lround(2.85) = 3, the last.
QString percentile(const QList<std::int64_t> &sorted, int p)
{
    if (sorted.isEmpty())
        return QStringLiteral("-");
    const auto index = std::lround(double(sorted.size() - 1) * p / 100.0);
    return QString::number(sorted.at(qsizetype(index)));
}

QString pair(const QList<std::int64_t> &values)
{
    QList<std::int64_t> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return percentile(sorted, 50) + QLatin1Char('/') + percentile(sorted, 95);
}

std::optional<std::int64_t> spanMs(std::optional<std::int64_t> from, std::optional<std::int64_t> to)
{
    if (!from || !to)
        return std::nullopt;
    return *to - *from;
}

} // namespace

QString artworkFailureKind(const ArtworkTiming &timing)
{
    if (!timing.error) {
        // A download that ended with neither a status nor an error counts as no failure too.
        if (!timing.status || *timing.status == 200 || *timing.status == 202 || *timing.status == 304)
            return {};
        return QStringLiteral("http") + QString::number(*timing.status);
    }
    switch (timing.error->kind) {
    case ArtworkErrorKind::Timeout:
        // Whether headers had arrived tells a body that stopped coming from a reply that never
        // began.
        return timing.headersMs ? QStringLiteral("stall") : QStringLiteral("headerTimeout");
    case ArtworkErrorKind::Tls:
        return QStringLiteral("tls");
    case ArtworkErrorKind::Socket:
        return timing.error->text.contains(QLatin1String("timed out")) ? QStringLiteral("connectTimeout")
                                                                       : QStringLiteral("socket");
    case ArtworkErrorKind::Other:
        break;
    }
    return timing.error->typeName.isEmpty() ? QStringLiteral("error") : timing.error->typeName;
}

QString artworkSummaryLine(const QList<ArtworkTiming> &timings, int hits, int inflight, int seconds)
{
    // A span is added only when both its ends are known, so these lists can differ in length and a
    // percentile may rest on fewer downloads than n.
    QList<std::int64_t> queue, header, transfer, kilobytes, failAfter;
    std::set<int> batches;
    int maxDepth = 0;
    QMap<QString, int> kinds;
    int failures = 0;
    for (const ArtworkTiming &t : timings) {
        const std::optional<std::int64_t> start = t.startMs;
        if (auto v = spanMs(start, t.admittedMs))
            queue.append(*v);
        // The wait for headers leaves out the time in the queue; a download without an admission
        // time is counted from its start instead.
        if (auto v = spanMs(t.admittedMs ? t.admittedMs : start, t.headersMs))
            header.append(*v);
        if (auto v = spanMs(t.headersMs, t.doneMs))
            transfer.append(*v);
        // Whole KiB, rounded down: 1023 bytes count as 0, 2047 as 1.
        kilobytes.append(t.bytes / 1024);
        batches.insert(t.batch);
        maxDepth = std::max(maxDepth, t.queueDepth);
        const QString kind = artworkFailureKind(t);
        if (kind.isEmpty())
            continue;
        ++failures;
        ++kinds[kind];
        if (auto v = spanMs(t.admittedMs ? t.admittedMs : start, t.doneMs))
            failAfter.append(*v);
    }
    QString line = QStringLiteral("art %1s n=%2 q p50/p95=%3ms hdr=%4ms xfer=%5ms KB=%6 batches=%7 maxDepth=%8 "
                                  "fail=%9 hits=%10 inflight=%11")
                       .arg(seconds)
                       .arg(timings.size())
                       .arg(pair(queue), pair(header), pair(transfer), pair(kilobytes))
                       .arg(batches.size())
                       .arg(maxDepth)
                       .arg(failures)
                       .arg(hits)
                       .arg(inflight);
    if (failures > 0) {
        QList<std::pair<QString, int>> ordered;
        // QMap yields the kinds in key order and the stable sort keeps that order among equal
        // counts: three http404, one tls and one socket give "http404:3,socket:1,tls:1".
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
            ordered.append({it.key(), it.value()});
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        QStringList parts;
        for (const auto &[kind, count] : ordered)
            parts.append(kind + QLatin1Char(':') + QString::number(count));
        // The two-argument arg fills both places in one pass, so a percent sign in a type name is
        // not taken for a place marker.
        line += QStringLiteral(" why=%1 failAfter=%2ms").arg(parts.join(QLatin1Char(',')), pair(failAfter));
    }
    return line;
}

// The timer is made from m_clock, so m_clock must stay declared before m_reportTimer. The default
// switch asks the server log on each call, so logging may start or stop during this object's life.
ArtworkTimings::ArtworkTimings(std::shared_ptr<Clock> clock, Enabled enabled, Sink sink, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_enabled(enabled ? std::move(enabled) : Enabled([] { return ServerLog::hasSink(); }))
    , m_sink(std::move(sink))
    , m_reportTimer(m_clock->createTimer())
{
}

// A timing counted here needs its finish, or inFlight stays too high.
ArtworkTimings::TimingPtr ArtworkTimings::begin(const QString &)
{
    if (!enabled())
        return {};
    ++m_inFlight;
    auto timing = std::make_shared<ArtworkTiming>();
    timing->startMs = m_clock->elapsedMs();
    return timing;
}

void ArtworkTimings::admitted(const TimingPtr &timing, int batch, int queueDepth)
{
    if (!timing)
        return;
    timing->admittedMs = m_clock->elapsedMs();
    timing->batch = batch;
    timing->queueDepth = queueDepth;
}

void ArtworkTimings::headers(const TimingPtr &timing, int status)
{
    if (!timing)
        return;
    timing->headersMs = m_clock->elapsedMs();
    timing->status = status;
}

void ArtworkTimings::chunk(const TimingPtr &timing, std::int64_t bytes)
{
    if (timing)
        timing->bytes += bytes;
}

// Records the failure without ending the download: finish must still follow to bring it into the
// window.
void ArtworkTimings::failed(const TimingPtr &timing, const ArtworkError &error)
{
    if (!timing)
        return;
    timing->error = error;
    // The first end time stands, so failAfter measures up to the failure and not up to a later
    // finish.
    if (!timing->doneMs)
        timing->doneMs = m_clock->elapsedMs();
}

void ArtworkTimings::finish(const TimingPtr &timing)
{
    // A second finish must not lower the in-flight count or enter the window twice.
    if (!timing || timing->finished)
        return;
    timing->finished = true;
    m_inFlight = std::max(0, m_inFlight - 1);
    if (!timing->doneMs)
        timing->doneMs = m_clock->elapsedMs();
    // The window holds a copy, so later changes through the shared pointer do not reach the
    // report.
    m_window.append(*timing);
    armReport();
}

void ArtworkTimings::indexHit()
{
    if (!enabled())
        return;
    ++m_hits;
    armReport();
}

void ArtworkTimings::indexOpened(int entries, int migrated, const QString &source, std::int64_t elapsedMs)
{
    QString message = QStringLiteral("opened n=%1 in %2ms").arg(entries).arg(elapsedMs);
    if (!source.isEmpty())
        message += QStringLiteral(" migrated %1 from %2").arg(migrated).arg(source);
    // Remembered even while logging is off, so that prepareReport can still tell how the index
    // opened once it is on.
    m_indexAtLaunch = std::make_pair(Level::Info, message);
    if (enabled())
        write(Level::Info, QStringLiteral("art index ") + message);
}

void ArtworkTimings::indexOpenFellBack(const std::optional<QString> &errorType, const QString &reason,
                                       std::int64_t elapsedMs)
{
    QString why = reason;
    if (errorType)
        why += QStringLiteral(" (") + *errorType + QLatin1Char(')');
    const QString message = QStringLiteral("open fell back: %1 after %2ms").arg(why).arg(elapsedMs);
    m_indexAtLaunch = std::make_pair(Level::Warning, message);
    if (enabled())
        write(Level::Warning, QStringLiteral("art index ") + message, errorType.value_or(QString()));
}

void ArtworkTimings::indexFlushed(int entries, std::int64_t elapsedMs)
{
    if (enabled())
        write(Level::Debug, QStringLiteral("art index flushed n=%1 in %2ms").arg(entries).arg(elapsedMs));
}

void ArtworkTimings::flushNow()
{
    m_reportTimer->stop();
    report();
}

void ArtworkTimings::prepareReport()
{
    // Writes the pending summary first, so the lines below follow it.
    flushNow();
    if (!enabled())
        return;
    write(Level::Info, QStringLiteral("art in flight: %1").arg(m_inFlight));
    if (m_indexAtLaunch)
        write(m_indexAtLaunch->first, QStringLiteral("art index at launch: ") + m_indexAtLaunch->second);
}

void ArtworkTimings::report()
{
    m_reportTimer->stop();
    if (m_window.isEmpty() && m_hits == 0)
        return;
    // Emptied before the switch is asked: what was gathered is dropped, not kept, if logging has
    // gone off meanwhile.
    const QList<ArtworkTiming> taken = std::exchange(m_window, {});
    const int hits = std::exchange(m_hits, 0);
    if (!enabled())
        return;
    write(Level::Info, artworkSummaryLine(taken, hits, m_inFlight, kReportSeconds));
}

void ArtworkTimings::armReport()
{
    // A running timer is not restarted, so steady traffic cannot put the report off; the window
    // ends five seconds after its first event.
    if (!m_reportTimer->isActive())
        m_reportTimer->start(std::chrono::seconds(kReportSeconds), false, [this] { report(); });
}

void ArtworkTimings::write(Level level, const QString &line, const QString &error) const
{
    if (m_sink) {
        m_sink(level, line, error);
        return;
    }
    // Indexed by the value of Level, so both must keep the same order: Level::Warning is 2 and
    // picks the third element.
    static constexpr ServerLogLevel levels[] = {ServerLogLevel::debug, ServerLogLevel::info, ServerLogLevel::warning,
                                                ServerLogLevel::error};
    ServerLog::emitLine(QStringLiteral("artwork"), levels[int(level)], line, error);
}

} // namespace tarvo
