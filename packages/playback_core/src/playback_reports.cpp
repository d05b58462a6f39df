/*
 * Queues playback reports and sends them one at a time, each through the reporter of its user's
 * session. A posted report becomes a slot; pump picks the next due slot and send awaits the server
 * call, then removes the slot, sets a later retry, parks it for the next sign-in or drops it, and
 * calls pump again. The sending flag and the list of slots are shared by all these steps. When a
 * sign-in is announced, parked reports and those kept by an earlier run join the queue. At exit
 * keepUnsent closes the queue and hands what is left to the store.
 */
#include "playback_core/playback_reports.h"

#include <async_support/clock.h>

#include "server_core/http_client_exception.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QPromise>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcReports, "tarvotv.playback.reports")

QString playbackReportKindName(PlaybackReport::Kind kind)
{
    switch (kind) {
    case PlaybackReport::Kind::start: return QStringLiteral("start");
    case PlaybackReport::Kind::progress: return QStringLiteral("progress");
    case PlaybackReport::Kind::stop: return QStringLiteral("stop");
    }
    return {};
}

// The caller asks isSessionEndedReportFailure first, so a failure that fits both is parked for a
// sign-in and not retried on a timer.
bool isRetryableReportFailure(std::exception_ptr error) { return HttpClientException::isTransient(error); }

bool isSessionEndedReportFailure(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so "no failure" is answered before
    // the try.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return e.clientClosed() || e.statusCode() == 401;
    } catch (...) {
        return false; // not the server's answer
    }
    return false;
}

namespace {

// The error must not be null, since it is rethrown at once; send calls this only in branches where
// a failure was caught.
QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
    return QStringLiteral("unknown failure");
}

// A queued report goes with another reporter (a new sign-in's), which keeps
// the position it is to send, as the old one did.
void rebindReport(const PlaybackReport &report, std::shared_ptr<PlayerService> &held,
                  std::shared_ptr<PlayerService> reporter)
{
    // A progress carries its position inside report.progress, a stop in report.positionMs, so the
    // kind decides which one is noted. A start notes none.
    if (report.kind != PlaybackReport::Kind::start)
        reporter->notePosition(report.item, report.result,
                               report.kind == PlaybackReport::Kind::progress ? report.progress.positionMs
                                                                            : report.positionMs);
    held = std::move(reporter);
}

} // namespace

// One queued report and its sending state. Slots are shared pointers so that send can hold its
// slot across an await even when the queue is cleared meanwhile.
struct PlaybackReportOutbox::Slot {
    quint64 id = 0;
    PlaybackReport report;
    // Owned here, so the reporter of an ended session lives on for as long as a report still needs
    // it.
    std::shared_ptr<PlayerService> reporter;
    // Counts failures that are worth a retry only; it sets the length of the next pause. Being
    // parked for a sign-in does not raise it.
    int attempts = 0;
    // On the scale of the clock's elapsedMs; the slot may be sent once that time is reached.
    qint64 dueAt = 0;
    // While set, the slot is not replaced by a newer progress, dropped or given another reporter,
    // since a call is already using its content.
    bool inFlight = false;
    // Its session with its server ended: it waits for the next sign-in.
    bool waiting = false;
};

// A one-time answer for a coroutine that waits on the queue. Several parties may try to finish it,
// such as a time limit and the emptied queue; the first one counts and later calls do nothing.
struct PlaybackReportOutbox::Completion {
    QPromise<bool> promise;
    bool done = false;
    Completion() { promise.start(); }
    void finish(bool value)
    {
        if (std::exchange(done, true))
            return;
        promise.addResult(value);
        promise.finish();
    }
};

PlaybackReportOutbox::PlaybackReportOutbox(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock))
{
}

PlaybackReportOutbox::~PlaybackReportOutbox()
{
    // Closed first, so that a send still awaiting the server finds its ticket void and returns
    // without touching members of the destroyed outbox.
    m_lifetime.close();
    m_wake.reset();
    // The waiting coroutines get an answer instead of hanging. Each list is emptied before its
    // entries are finished, so nothing set off by an answer changes the list being walked.
    for (const FirstAttemptWait &w : std::exchange(m_firstAttemptWaits, {}))
        w.done->finish(false);
    for (const std::shared_ptr<Completion> &c : std::exchange(m_flushWaits, {}))
        c->finish(false);
}

// Returns the id of the slot that carries the report, or 0 if it was not taken: no reporter, a
// closed queue, or a progress whose play already has a stop queued.
quint64 PlaybackReportOutbox::post(PlaybackReport report, std::shared_ptr<PlayerService> reporter)
{
    if (!reporter)
        return 0;
    if (!report.account.isKnown())
        report.account = reporter->account();
    // Posted through the reporter of a session that ended since (the stop of
    // a play the sign-out closed): the new session's reporter sends it.
    if (std::shared_ptr<PlayerService> newer = signedInReporter(report.account))
        reporter = std::move(newer);
    const PlaybackReport::Kind kind = report.kind;
    if (m_closed) {
        qCWarning(lcReports) << "a" << playbackReportKindName(kind) << "report after the exit is not sent";
        return 0;
    }
    const quint64 session = report.session;
    if (kind == PlaybackReport::Kind::progress) {
        for (const std::shared_ptr<Slot> &s : std::as_const(m_slots)) {
            if (s->report.session != session)
                continue;
            // The stop carries a later position than any progress.
            if (s->report.kind == PlaybackReport::Kind::stop)
                return 0;
            // A newer progress takes over the queued one's slot and keeps its id, due time and
            // attempt count, so fresh positions do not cut a retry pause short. With a progress at
            // 10000 ms queued as id 2, posting 20000 ms leaves one slot, still id 2, at 20000. One
            // in flight is left alone and the new report gets its own slot.
            if (s->report.kind == PlaybackReport::Kind::progress && !s->inFlight) {
                reporter->notePosition(report.item, report.result, report.progress.positionMs);
                s->report = std::move(report);
                s->reporter = std::move(reporter);
                pump();
                return s->id;
            }
        }
    } else if (kind == PlaybackReport::Kind::stop) {
        // The stop makes queued progress of the same play pointless. A queued start stays, and so
        // does a progress in flight.
        for (auto it = m_slots.begin(); it != m_slots.end();) {
            const Slot &s = **it;
            if (s.report.session == session && s.report.kind == PlaybackReport::Kind::progress && !s.inFlight) {
                // Copied before the erase, which can destroy the slot that s refers to.
                const quint64 dropped = s.id;
                it = m_slots.erase(it);
                finishFirstAttempt(dropped, false);
            } else {
                ++it;
            }
        }
    }
    if (kind != PlaybackReport::Kind::start)
        reporter->notePosition(report.item, report.result,
                               kind == PlaybackReport::Kind::progress ? report.progress.positionMs : report.positionMs);
    auto slot = std::make_shared<Slot>();
    slot->id = m_nextId++;
    slot->report = std::move(report);
    slot->reporter = std::move(reporter);
    slot->dueAt = m_clock->elapsedMs();
    m_slots.append(slot);
    const quint64 id = slot->id;
    pump();
    return id;
}

// Gives true when the try that ends next delivers the report. False covers a failed try, even if
// the report stays queued for another, and a report that has left the queue.
QCoro::Task<bool> PlaybackReportOutbox::firstAttempt(quint64 id)
{
    const auto it = std::find_if(m_slots.cbegin(), m_slots.cend(),
                                 [id](const std::shared_ptr<Slot> &s) { return s->id == id; });
    // Gone already: delivered or dropped; a slot that was tried failed once.
    if (it == m_slots.cend())
        co_return false;
    if ((*it)->attempts > 0 && !(*it)->inFlight)
        co_return false;
    auto done = std::make_shared<Completion>();
    m_firstAttemptWaits.append(FirstAttemptWait{id, done});
    // The outbox may be destroyed during this wait, so only locals are read after it.
    const bool delivered = co_await done->promise.future();
    co_return delivered;
}

// Waits until nothing is left that can be sent, at most limitMs. True means the queue is empty;
// reports parked for a sign-in do not prolong the wait but make the answer false.
QCoro::Task<bool> PlaybackReportOutbox::flush(qint64 limitMs)
{
    if (!hasSendable())
        co_return m_slots.isEmpty();
    auto done = std::make_shared<Completion>();
    m_flushWaits.append(done);
    // The callback holds the completion and not the outbox. After a timeout the entry stays in
    // m_flushWaits, and its later finish has no effect.
    const std::shared_ptr<void> limit = m_clock->singleShot(std::chrono::milliseconds(limitMs), [done] { done->finish(false); });
    const bool all = co_await done->promise.future();
    co_return all;
}

void PlaybackReportOutbox::keepUnsent()
{
    // Set before anything else, so post and pump refuse new work from here on and a second call
    // does nothing.
    if (std::exchange(m_closed, true))
        return;
    m_wake.reset();
    // Loads what an earlier run left if no sign-in has done so yet, so that reports of users who
    // did not sign in this time are handed back to the store together with this run's.
    takeKeptReports();
    QList<PlaybackReport> left;
    for (const std::shared_ptr<Slot> &s : std::as_const(m_slots))
        left.append(s->report);
    left += std::exchange(m_kept, {});
    m_slots.clear();
    if (!left.isEmpty()) {
        if (m_store) {
            m_store->keep(left);
        } else {
            qCWarning(lcReports) << left.size() << "playback reports could not be delivered before the exit";
        }
    }
    for (const FirstAttemptWait &w : std::exchange(m_firstAttemptWaits, {}))
        w.done->finish(false);
    for (const std::shared_ptr<Completion> &c : std::exchange(m_flushWaits, {}))
        c->finish(left.isEmpty());
}

void PlaybackReportOutbox::reporterSignedIn(const std::shared_ptr<PlayerService> &reporter)
{
    if (!reporter || m_closed)
        return;
    const ReportAccount account = reporter->account();
    if (!account.isKnown())
        return;
    // Leaves at most one entry per account and clears out reporters that no longer exist. The
    // entries do not keep a reporter alive.
    m_signedIn.removeIf([&account](const SignedIn &s) { return s.account == account || s.reporter.expired(); });
    m_signedIn.append(SignedIn{account, reporter});
    const qint64 now = m_clock->elapsedMs();
    int woken = 0;
    for (const std::shared_ptr<Slot> &s : std::as_const(m_slots)) {
        // One on its way now learns of the sign-in when its try ends.
        if (s->inFlight || !(s->report.account == account))
            continue;
        // Slots in a retry pause change reporter too, but keep their due time; only parked ones
        // become due at once.
        if (s->reporter != reporter)
            rebindReport(s->report, s->reporter, reporter);
        if (std::exchange(s->waiting, false)) {
            s->dueAt = now;
            ++woken;
        }
    }
    if (woken > 0) {
        const QString line = QStringLiteral("%1 playback reports go with the new sign-in").arg(woken);
        qCDebug(lcReports).noquote() << line;
        if (m_diagnostics)
            m_diagnostics(line);
    }
    // What an earlier run left for this server and user goes now, before
    // anything this session plays.
    takeKeptReports();
    // Matching reports leave m_kept before they are posted; otherwise keepUnsent would find them
    // both there and in the queue.
    QList<PlaybackReport> kept;
    m_kept.removeIf([&](const PlaybackReport &r) {
        if (!(r.account == account))
            return false;
        kept.append(r);
        return true;
    });
    for (PlaybackReport &r : kept) {
        // Session numbers order the plays of one run. With 0 a report stands outside that order in
        // pump, so an old number can neither hold back this run's plays nor be held back by them.
        r.session = 0;
        post(std::move(r), reporter);
    }
    pump();
}

int PlaybackReportOutbox::waitingCount() const
{
    return int(std::count_if(m_slots.cbegin(), m_slots.cend(), [](const std::shared_ptr<Slot> &s) { return s->waiting; }));
}

// Slots in flight or in a retry pause count as sendable; only parked ones do not.
bool PlaybackReportOutbox::hasSendable() const
{
    return std::any_of(m_slots.cbegin(), m_slots.cend(), [](const std::shared_ptr<Slot> &s) { return !s->waiting; });
}

// Null if the account is unknown, has no sign-in on record, or its reporter has been destroyed
// since; callers then keep the reporter they have or park the report.
std::shared_ptr<PlayerService> PlaybackReportOutbox::signedInReporter(const ReportAccount &account) const
{
    if (!account.isKnown())
        return nullptr;
    for (const SignedIn &s : m_signedIn)
        if (s.account == account)
            return s.reporter.lock();
    return nullptr;
}

void PlaybackReportOutbox::takeKeptReports()
{
    // Without a store the flag is not set, so a store that is there at a later call is still read.
    // With one, it is read once, even if reading fails.
    if (!m_store || std::exchange(m_keptTaken, true))
        return;
    try {
        m_kept = m_store->takeKept();
    } catch (const std::exception &error) {
        qCWarning(lcReports) << "the reports kept by the last run could not be read:" << error.what();
    }
    if (!m_kept.isEmpty())
        qCDebug(lcReports) << m_kept.size() << "playback reports kept by the last run wait for their sign-in";
}

QList<PlaybackReport> PlaybackReportOutbox::pending() const
{
    QList<PlaybackReport> out;
    for (const std::shared_ptr<Slot> &s : m_slots)
        out.append(s->report);
    return out;
}

void PlaybackReportOutbox::schedulePump(qint64 delayMs)
{
    const qint64 at = m_clock->elapsedMs() + delayMs;
    // An earlier wake-up is enough, since pump sets the next one itself. With a wake-up at 5000, a
    // request for 8000 changes nothing, while one for 3000 replaces it.
    if (m_wake && m_wakeAt >= 0 && m_wakeAt <= at)
        return;
    m_wakeAt = at;
    m_wake = m_clock->singleShot(std::chrono::milliseconds(delayMs), [this] {
        // Cleared before pump runs; a leftover handle and time would make schedulePump believe a
        // wake-up is still to come.
        m_wake.reset();
        m_wakeAt = -1;
        pump();
    });
}

void PlaybackReportOutbox::pump()
{
    // Only one report is on its way at a time; send calls pump again when it ends.
    if (m_closed || m_sending)
        return;
    const qint64 now = m_clock->elapsedMs();
    // The oldest play with something left goes first: a later play (a
    // stream opened again, the next item) reports once every report of the
    // plays before it was sent or dropped, so the server never hears an old
    // position after a newer play's.
    // A report waiting for its user's next sign-in holds nothing back.
    quint64 oldest = 0;
    for (const std::shared_ptr<Slot> &s : std::as_const(m_slots))
        if (!s->waiting && s->report.session != 0 && (oldest == 0 || s->report.session < oldest))
            oldest = s->report.session;
    std::shared_ptr<Slot> next;
    qint64 soonest = -1;
    for (const std::shared_ptr<Slot> &s : std::as_const(m_slots)) {
        if (s->waiting)
            continue;
        // Say play 3 has a retry due in 5 s and play 4 a report due now: play 4 is skipped and the
        // wake-up is set for 5 s. Within one play a pause holds nothing back, so a progress may
        // overtake a start that is waiting for its retry.
        if (oldest != 0 && s->report.session != 0 && s->report.session != oldest)
            continue;
        if (s->dueAt <= now) {
            next = s;
            break;
        }
        soonest = soonest < 0 ? s->dueAt : std::min(soonest, s->dueAt);
    }
    if (!next) {
        if (soonest >= 0)
            schedulePump(soonest - now);
        settleFlushes();
        return;
    }
    // Both flags are set before the call because the coroutine runs at once up to its first real
    // suspension, and may even finish and re-enter pump.
    m_sending = true;
    next->inFlight = true;
    send(next->id);
}

QCoro::Task<void> PlaybackReportOutbox::send(quint64 id)
{
    const FlowTicket life = m_lifetime.join();
    std::shared_ptr<Slot> slot;
    for (const std::shared_ptr<Slot> &s : std::as_const(m_slots))
        if (s->id == id)
            slot = s;
    if (!slot) {
        m_sending = false;
        co_return;
    }
    // keepUnsent can clear the queue during the await; the copies and the held slot stay valid
    // regardless.
    const PlaybackReport report = slot->report;
    const std::shared_ptr<PlayerService> reporter = slot->reporter;
    std::exception_ptr error;
    try {
        switch (report.kind) {
        case PlaybackReport::Kind::start:
            // The start call takes its position in ticks, unlike the stop call, which takes
            // milliseconds.
            co_await reporter->onPlaybackStart(report.item, report.result, report.audioStreamIndex,
                                               report.positionMs * kTicksPerMs, report.subtitleStreamIndex);
            break;
        case PlaybackReport::Kind::progress:
            co_await reporter->onPlaybackProgress(report.item, report.result, report.progress);
            break;
        case PlaybackReport::Kind::stop:
            co_await reporter->onPlaybackStop(report.item, report.result, report.positionMs, report.releaseLiveStream);
            break;
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Must come before any member is used, as the outbox may have been destroyed during the await.
    if (!life)
        co_return;
    m_sending = false;
    slot->inFlight = false;
    // The queue was closed meanwhile, so no retry is set up and no further report is started.
    if (m_closed || !m_slots.contains(slot)) {
        finishFirstAttempt(id, !error);
        co_return;
    }
    const QString kind = playbackReportKindName(report.kind);
    if (!error) {
        m_slots.removeOne(slot);
        // Nothing of a stopped play goes out after its stop, and nothing
        // older than a delivered progress after it: the server's positions
        // never go back.
        if (report.kind == PlaybackReport::Kind::stop)
            dropSession(report.session, id);
        else if (report.kind == PlaybackReport::Kind::progress)
            dropOlder(report.session, id);
    } else if (isSessionEndedReportFailure(error) && slot->report.account.isKnown()) {
        // Never again through this reporter: its client is closed, or its
        // token refused. A sign-in since has a reporter of its own.
        slot->report.releaseLiveStream = false;
        const std::shared_ptr<PlayerService> newer = signedInReporter(slot->report.account);
        QString line;
        // If the current sign-in is the very reporter that just failed, the report is parked:
        // being due at once, it would otherwise fail again and again without a pause.
        if (newer && newer != reporter) {
            rebindReport(slot->report, slot->reporter, newer);
            slot->dueAt = m_clock->elapsedMs();
            line = QStringLiteral("%1 report failed with the session that ended (%2); going with the new sign-in")
                       .arg(kind, failureText(error));
        } else {
            slot->waiting = true;
            line = QStringLiteral("%1 report failed: its session ended (%2); waiting for the next sign-in")
                       .arg(kind, failureText(error));
        }
        qCDebug(lcReports).noquote() << line;
        if (m_diagnostics)
            m_diagnostics(line);
    } else if (isRetryableReportFailure(error)) {
        ++slot->attempts;
        // The pause doubles with each failure up to kMaxRetryMs: the first waits kFirstRetryMs,
        // the third four times that. The shift stops at 16 so that a long outage cannot overflow
        // it.
        const qint64 pause = std::min(kMaxRetryMs, kFirstRetryMs << std::min(slot->attempts - 1, 16));
        slot->dueAt = m_clock->elapsedMs() + pause;
        // The live stream was let go with the first try.
        slot->report.releaseLiveStream = false;
        const QString line = QStringLiteral("%1 report failed (%2); trying again in %3 ms")
                                 .arg(kind, failureText(error))
                                 .arg(pause);
        qCDebug(lcReports).noquote() << line;
        if (m_diagnostics)
            m_diagnostics(line);
    } else {
        m_slots.removeOne(slot);
        const QString line = QStringLiteral("%1 report refused, not sent again: %2").arg(kind, failureText(error));
        qCWarning(lcReports).noquote() << line;
        if (m_diagnostics)
            m_diagnostics(line);
    }
    // A receiver of the signal may destroy the outbox, hence the second check of the ticket before
    // the queue is touched again.
    emit attempted(report.kind, !error);
    if (!life)
        co_return;
    finishFirstAttempt(id, !error);
    pump();
}

void PlaybackReportOutbox::finishFirstAttempt(quint64 id, bool delivered)
{
    for (auto it = m_firstAttemptWaits.begin(); it != m_firstAttemptWaits.end();) {
        if (it->id == id) {
            const std::shared_ptr<Completion> done = it->done;
            it = m_firstAttemptWaits.erase(it);
            done->finish(delivered);
        } else {
            ++it;
        }
    }
}

void PlaybackReportOutbox::settleFlushes()
{
    // Called whenever pump finds nothing due; a slot in a retry pause keeps the flushes waiting.
    if (hasSendable())
        return;
    const bool all = m_slots.isEmpty();
    for (const std::shared_ptr<Completion> &c : std::exchange(m_flushWaits, {}))
        c->finish(all);
}

void PlaybackReportOutbox::dropOlder(quint64 session, quint64 thanId)
{
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        const Slot &s = **it;
        // Ids grow in posting order, so a smaller id means an older report. If progress 2 is
        // delivered while start 1 awaits a retry, start 1 goes and progress 3 stays.
        if (s.report.session == session && s.id < thanId && !s.inFlight && s.report.kind != PlaybackReport::Kind::stop) {
            const quint64 dropped = s.id;
            it = m_slots.erase(it);
            finishFirstAttempt(dropped, false);
        } else {
            ++it;
        }
    }
}

void PlaybackReportOutbox::dropSession(quint64 session, quint64 exceptId)
{
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        const Slot &s = **it;
        // Unlike dropOlder, this takes reports of the play whatever their kind or age.
        if (s.report.session == session && s.id != exceptId && !s.inFlight) {
            const quint64 dropped = s.id;
            it = m_slots.erase(it);
            finishFirstAttempt(dropped, false);
        } else {
            ++it;
        }
    }
}

} // namespace tarvo
