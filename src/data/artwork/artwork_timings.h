#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <async_support/clock.h>

namespace tarvo {

// How a download failed, as far as the summary line tells failures apart.
enum class ArtworkErrorKind { Timeout, Tls, Socket, Other };

struct ArtworkError {
    ArtworkErrorKind kind = ArtworkErrorKind::Other;
    QString text;     // already free of secrets
    QString typeName; // names an `Other` error in the summary
};

// One download, from the request to its end. Times in milliseconds of the
// clock's monotonic time.
struct ArtworkTiming {
    std::int64_t startMs = 0;
    int batch = 0;
    int queueDepth = 0;
    std::optional<std::int64_t> admittedMs;
    std::optional<std::int64_t> headersMs;
    std::optional<std::int64_t> doneMs;
    std::optional<int> status;
    std::int64_t bytes = 0;
    std::optional<ArtworkError> error;
    bool finished = false;
};

// "http404", "stall", "headerTimeout", "tls", "socket", "connectTimeout", a
// type name, or empty for a success.
QString artworkFailureKind(const ArtworkTiming &timing);

// The report line of one window of finished downloads:
// "art 5s n=.. q p50/p95=../..ms hdr=... why=... failAfter=...".
QString artworkSummaryLine(const QList<ArtworkTiming> &timings, int hits, int inflight, int seconds = 5);

// Measures artwork loading and writes compact summaries under the tag
// "artwork" while diagnostic logging is on; costs nothing while it is off.
class ArtworkTimings : public QObject {
    Q_OBJECT
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level level, const QString &line, const QString &error)>;
    using Enabled = std::function<bool()>;
    using TimingPtr = std::shared_ptr<ArtworkTiming>;

    // Without a sink and a switch the lines go to the server log while it has
    // a sink installed.
    explicit ArtworkTimings(std::shared_ptr<Clock> clock = {}, Enabled enabled = {}, Sink sink = {},
                            QObject *parent = nullptr);

    bool enabled() const { return m_enabled(); }

    TimingPtr begin(const QString &url);
    void admitted(const TimingPtr &timing, int batch, int queueDepth);
    void headers(const TimingPtr &timing, int status);
    void chunk(const TimingPtr &timing, std::int64_t bytes);
    void failed(const TimingPtr &timing, const ArtworkError &error);
    void finish(const TimingPtr &timing);

    void indexHit();
    void indexOpened(int entries, int migrated, const QString &source, std::int64_t elapsedMs);
    void indexOpenFellBack(const std::optional<QString> &errorType, const QString &reason, std::int64_t elapsedMs);
    void indexFlushed(int entries, std::int64_t elapsedMs);

    void flushNow();
    void prepareReport();

    int inFlight() const { return m_inFlight; }
    bool reportPending() const { return m_reportTimer->isActive(); }

private:
    void report();
    void armReport();
    void write(Level level, const QString &line, const QString &error = {}) const;

    std::shared_ptr<Clock> m_clock;
    Enabled m_enabled;
    Sink m_sink;
    QList<ArtworkTiming> m_window;
    int m_hits = 0;
    int m_inFlight = 0;
    std::unique_ptr<Timer> m_reportTimer;
    std::optional<std::pair<Level, QString>> m_indexAtLaunch;
};

} // namespace tarvo
