#pragma once

#include "playback_core/queue_entry.h"
#include "playback_core/stream_resolution.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QList>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;

// One report of a played item to its server. The reports of one play of an
// item (its session) share a session number.
struct PlaybackReport {
    enum class Kind { start, progress, stop };
    Kind kind = Kind::progress;
    quint64 session = 0;
    QueueEntry item;
    StreamResolutionResult result;
    // start: the position it starts at and its streams; progress: the state;
    // stop: the position it stopped at.
    qint64 positionMs = 0;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    ProgressState progress;
    bool releaseLiveStream = true;
    // The server and user it counts for: its reporter's when it was posted.
    ReportAccount account;
};

QString playbackReportKindName(PlaybackReport::Kind kind);

// Keeps the reports a run could not deliver for the next run. The outbox
// hands them over once, when the application leaves; the next run takes them
// back and posts them again with the reporter of their item's server.
class UnsentReportStore {
public:
    virtual ~UnsentReportStore() = default;
    virtual void keep(QList<PlaybackReport> reports) = 0;
    // What an earlier run kept, handed out once.
    virtual QList<PlaybackReport> takeKept() = 0;
};

// True for a failure worth another try (HttpClientException::isTransient):
// a time-out, a lost connection or a server error (5xx, 408, 429). An answer
// that refuses the report (other 4xx) or a fault of our own is not retried.
bool isRetryableReportFailure(std::exception_ptr error);
// True when the report's session with its server ended: the server refused
// the token (401), or the report went through a client closed by a sign-out.
// Such a report waits for its user's next sign-in to that server.
bool isSessionEndedReportFailure(std::exception_ptr error);

// The reports of played items on their way to the servers. Start, progress
// and stop of one play go out independently: one that fails is tried again
// later, with a growing pause, while the others go on. Of the progress
// reports of one play only the newest waits to be sent; once a play's stop
// report is posted its waiting progress is dropped (the stop carries the
// later position), once one of its progress reports was delivered nothing
// posted before it goes out (a start still waiting included: the server's
// positions never go back), and once the stop was delivered nothing more of
// that play goes out. The stop itself is never dropped for a progress
// report. The reports of a later play (a higher session number: the next
// item, or a lost stream opened again) wait until every report of the plays
// before it was sent or dropped. Each progress and stop posted is shown to
// its reporter first (`PlayerService::notePosition`). One report is on its
// way at a time, the oldest due first. A report whose session with its
// server ended (isSessionEndedReportFailure) is not tried again through its
// reporter: it waits, holding back no other report, until a reporter of the
// same server and user signs in (reporterSignedIn), and then goes with that
// one at once; nothing waits for it at the exit, and it is kept with what is
// left. UI thread only.
class PlaybackReportOutbox : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFirstRetryMs = 1000;
    static constexpr qint64 kMaxRetryMs = 30000;

    explicit PlaybackReportOutbox(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~PlaybackReportOutbox() override;

    // Where reports still unsent at exit are kept; without one they are
    // logged as lost.
    void setUnsentStore(std::shared_ptr<UnsentReportStore> store) { m_store = std::move(store); }
    const std::shared_ptr<UnsentReportStore> &unsentStore() const { return m_store; }
    // Reports of why a report failed go here (the manager's diagnostics).
    void setDiagnostics(std::function<void(const QString &)> sink) { m_diagnostics = std::move(sink); }

    // Queues a report for the reporter of its item's server (the newest
    // signed-in reporter of the same server and user, when one signed in
    // since); the number identifies it for firstAttempt().
    quint64 post(PlaybackReport report, std::shared_ptr<PlayerService> reporter);
    // A reporter of a session that is signed in now: the reports of its
    // server and user go with it from now on, those that waited for the
    // sign-in at once. The reports an earlier run kept (the unsent store's)
    // are queued the first time their server and user sign in.
    void reporterSignedIn(const std::shared_ptr<PlayerService> &reporter);
    // Completes once the report's first try ended (delivered or not), or at
    // once when it is no longer queued. True when it was delivered.
    QCoro::Task<bool> firstAttempt(quint64 id);
    // Completes when nothing is left that can be sent (a report waiting for
    // its user's sign-in cannot), or after limitMs; true when all was
    // delivered.
    QCoro::Task<bool> flush(qint64 limitMs);
    // At exit: stops sending and hands what is left to the unsent store.
    void keepUnsent();

    int pendingCount() const { return int(m_slots.size()); }
    // Reports waiting for their server and user to sign in again.
    int waitingCount() const;
    bool sending() const { return m_sending; }
    // The queued reports, in order.
    QList<PlaybackReport> pending() const;

signals:
    // One try of a report ended.
    void attempted(tarvo::PlaybackReport::Kind kind, bool delivered);

private:
    struct Slot;
    void schedulePump(qint64 delayMs);
    void pump();
    QCoro::Task<void> send(quint64 id);
    void finishFirstAttempt(quint64 id, bool delivered);
    void settleFlushes();
    void dropSession(quint64 session, quint64 exceptId);
    void dropOlder(quint64 session, quint64 thanId);
    bool hasSendable() const;
    std::shared_ptr<PlayerService> signedInReporter(const ReportAccount &account) const;
    void takeKeptReports();

    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<UnsentReportStore> m_store;
    std::function<void(const QString &)> m_diagnostics;
    QList<std::shared_ptr<Slot>> m_slots;
    struct SignedIn {
        ReportAccount account;
        std::weak_ptr<PlayerService> reporter;
    };
    // The newest signed-in reporter of each server and user.
    QList<SignedIn> m_signedIn;
    // What an earlier run kept, until its server and user sign in.
    QList<PlaybackReport> m_kept;
    bool m_keptTaken = false;
    quint64 m_nextId = 1;
    bool m_sending = false;
    bool m_closed = false;
    std::shared_ptr<void> m_wake;
    qint64 m_wakeAt = -1;
    struct Completion;
    struct FirstAttemptWait {
        quint64 id;
        std::shared_ptr<Completion> done;
    };
    QList<FirstAttemptWait> m_firstAttemptWaits;
    QList<std::shared_ptr<Completion>> m_flushWaits;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
