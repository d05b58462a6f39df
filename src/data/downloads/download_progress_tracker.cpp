// A running download's progress: fraction, rate, time left, a transcode's
// status, and the stored and notified marks.

#include "data/downloads/download_progress_tracker.h"

#include "data/downloads/download_ledger.h"
#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

// Measures a transfer's speed over a sliding window of about 15 s, from the oldest kept sample to
// the newest.
struct DownloadProgressTracker::RateTracker {
    std::deque<std::pair<qint64, qint64>> samples; // (time ms, bytes)
    void add(qint64 bytes, qint64 now)
    {
        if (!samples.empty()) {
            // Samples less than 500 ms after the last kept one are ignored, which bounds the
            // window to about 30 entries.
            if (now - samples.back().first < 500)
                return;
            // Fewer bytes than before mean the transfer began again; the old samples would give a
            // negative rate.
            if (bytes < samples.back().second)
                samples.clear();
        }
        samples.emplace_back(now, bytes);
        // The newest sample is kept in any case. After a gap of more than 15 s it is the only one,
        // and the rate is unknown until the next.
        while (samples.size() >= 2 && now - samples.front().first > 15000)
            samples.pop_front();
    }
    std::optional<qint64> bytesPerSecond() const
    {
        if (samples.size() < 2)
            return std::nullopt;
        const qint64 span = samples.back().first - samples.front().first;
        // Two samples can be just 500 ms apart, too short a span for a steady figure.
        if (span < 1000)
            return std::nullopt;
        // From 1,000,000 bytes to 4,000,000 bytes in 3000 ms gives 1,000,000 bytes per second.
        const double rate = double(samples.back().second - samples.front().second) * 1000.0 / double(span);
        const qint64 rounded = qint64(std::llround(rate));
        // A stalled transfer reports no rate instead of zero, which also keeps etaSeconds() from
        // dividing by zero.
        return rounded > 0 ? std::optional<qint64>(rounded) : std::nullopt;
    }
    std::optional<qint64> etaSeconds(qint64 received, qint64 total) const
    {
        const std::optional<qint64> rate = bytesPerSecond();
        if (!rate || received >= total)
            return std::nullopt;
        // Rounded up: 2,500,000 bytes left at 1,000,000 per second give 3 s.
        return qint64(std::ceil(double(total - received) / double(*rate)));
    }
    qint64 newest() const { return samples.empty() ? 0 : samples.back().first; }
};

DownloadProgressTracker::DownloadProgressTracker(DownloadLedger &ledger,
                                                 const ServerDownloadService::Collaborators &collaborators,
                                                 std::shared_ptr<HttpClient> http)
    : m_ledger(ledger)
    , m_c(collaborators)
    , m_http(std::move(http))
{
}

DownloadProgressTracker::~DownloadProgressTracker() = default;

void DownloadProgressTracker::finish(const QString &itemId)
{
    // Every per-item entry has to go, or a new download of the item would inherit it: with an old
    // stored mark of 0.80, nothing would be stored before 0.85. Removing the poll also makes
    // pollTranscode() drop an answer still under way.
    m_ledger.tokens.remove(itemId);
    m_persistedMark.remove(itemId);
    m_notifiedMark.remove(itemId);
    m_lastSample.remove(itemId);
    m_rates.remove(itemId);
    m_transcodePolls.remove(itemId);
    m_transcodeProgress.remove(itemId);
    m_transcodeEta.remove(itemId);
    m_ledger.notify();
}

// ---- progress ----

void DownloadProgressTracker::record(const QString &itemId, const QString &fileName, DownloadQuality quality,
                                       qint64 estimate, const QString &label, qint64 received, qint64 total,
                                       std::optional<qint64> engineRate, std::optional<qint64> engineEta)
{
    // -1 stands for unknown. The real total comes first, then the estimate, which is used for
    // original quality only.
    double fraction = -1;
    if (total >= 1)
        fraction = double(received) / double(total);
    else if (quality == DownloadQuality::original && estimate >= 1)
        fraction = double(received) / double(estimate);
    if (fraction >= 0)
        fraction = std::clamp(fraction, 0.0, 1.0);
    // The server's transcode percentage is used only when the bytes give no fraction.
    if (fraction < 0) {
        if (const auto transcode = m_transcodeProgress.constFind(itemId); transcode != m_transcodeProgress.constEnd())
            fraction = *transcode;
    }
    // Having all bytes is not yet shown as complete: 1.0 is recorded as 0.99.
    if (fraction >= 1.0)
        fraction = 0.99;

    const qint64 now = m_c.clock->elapsedMs();
    const bool tracked = quality == DownloadQuality::original && total > 0;
    std::shared_ptr<RateTracker> tracker;
    if (tracked) {
        tracker = m_rates.value(itemId);
        if (!tracker) {
            tracker = std::make_shared<RateTracker>();
            m_rates.insert(itemId, tracker);
        }
        tracker->add(received, now);
        // One timer serves all items. expireStaleRates() drops it when no rates are left, so it
        // may have to be started again here.
        if (!m_rateExpiry || !m_rateExpiry->isActive())
            m_rateExpiry = m_c.clock->repeating(2s, [this] { expireStaleRates(); });
    }
    // Within 2 s of the last accepted update, a gain below one point is dropped: 0.500 to 0.505
    // after 1 s is skipped. Unknown fractions and those from 0.99 up pass. The rate sample was
    // already added above, so skipped updates still count for the speed.
    if (fraction >= 0 && fraction < 0.99) {
        const auto last = m_lastSample.constFind(itemId);
        if (last != m_lastSample.constEnd() && fraction - last->second < 0.01 && now - last->first < 2000)
            return;
    }
    m_lastSample.insert(itemId, {now, fraction});
    std::optional<qint64> eta = engineEta;
    // The time left comes from the transcode status if known, then from the engine, and last from
    // the measured rate.
    if (const auto transcode = m_transcodeEta.constFind(itemId); transcode != m_transcodeEta.constEnd())
        eta = *transcode;
    std::optional<qint64> rate;
    if (tracked) {
        rate = engineRate ? engineRate : tracker->bytesPerSecond();
        if (!eta)
            eta = tracker->etaSeconds(received, total);
    }
    DownloadProgress record;
    record.itemId = itemId;
    record.itemName = fileName;
    record.progress = fraction;
    record.bytesReceived = received;
    record.quality = quality;
    record.totalBytes = total >= 1 ? total : 0;
    record.bytesPerSecond = rate;
    record.etaSeconds = eta;
    m_ledger.progress.insert(itemId, record);

    // The mark is the last value that passed, not the last seen, so small steps add up: with a
    // step of 0.05 and a mark of 0.10, 0.13 is held back and 0.16 passes. The first value passes,
    // as does anything from 0.99 up.
    const auto passes = [&](QHash<QString, double> &marks, double step) {
        const auto mark = marks.constFind(itemId);
        if (mark != marks.constEnd() && fraction < 0.99 && fraction - *mark < step)
            return false;
        marks.insert(itemId, fraction);
        return true;
    };
    if (passes(m_persistedMark, 0.05)) {
        // An unknown fraction of -1 is stored as 0.
        const std::optional<double> stored = std::clamp(fraction, 0.0, 1.0);
        runDetached(m_c.repository->updateDownloadStatus(itemId, 1, stored), lcDownloads, "a download's progress");
    }
    if (passes(m_notifiedMark, 0.02))
        runDetached(m_c.notifications->showProgress(m_ledger.batchFinished, m_ledger.batchTotal, label, fraction), lcDownloads,
                    "the download progress notification");
    m_ledger.notify();
}

void DownloadProgressTracker::expireStaleRates()
{
    if (m_rates.isEmpty()) {
        m_rateExpiry.reset();
        return;
    }
    const qint64 now = m_c.clock->elapsedMs();
    bool replaced = false;
    for (auto it = m_rates.cbegin(); it != m_rates.cend(); ++it) {
        auto record = m_ledger.progress.find(it.key());
        if (record == m_ledger.progress.end() || !record->bytesPerSecond)
            continue;
        // A stalled transfer may send no more updates to record(), so this timer has to clear the
        // rate and time left once the newest sample is 5 s old.
        if (now - (*it)->newest() >= 5000) {
            record->bytesPerSecond.reset();
            record->etaSeconds.reset();
            replaced = true;
        }
    }
    if (replaced)
        m_ledger.notify();
}

// ---- transcode status ----

void DownloadProgressTracker::startTranscodePoll(const QString &itemId, const QString &playSessionId)
{
    // An item has at most one poll; a new play session replaces the earlier one.
    m_transcodePolls.remove(itemId);
    std::shared_ptr<Timer> timer = m_c.clock->repeating(4s, [this, itemId, playSessionId] {
        runDetached(pollTranscode(itemId, playSessionId), lcDownloads, "a transcode status poll");
    });
    m_transcodePolls.insert(itemId, std::move(timer));
}

QCoro::Task<> DownloadProgressTracker::pollTranscode(QString itemId, QString playSessionId)
{
    // Checked after the await, before any member is touched, because the service may have gone
    // meanwhile.
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<HttpClient> http = m_http;
    RequestOptions request;
    request.path = QStringLiteral("/Velkora/Transcodes/Mine");
    request.responseType = ResponseType::json;
    request.headers = rules::downloadRequestHeaders(m_c.client->accessToken(), serverUserAgent());
    request.setHeader("Accept", "application/json");
    Json answer;
    try {
        HttpResponse response = co_await http->fetch(std::move(request));
        if (!alive)
            co_return;
        answer = response.data();
        // Null counts as an empty list; any other non-list is handled like a failed request.
        if (!answer.is_null() && !answer.is_array())
            throw std::runtime_error("not a list");
    } catch (...) {
        qCInfo(lcDownloads) << "the server's transcodes could not be read, their poll stops:" << failureReason();
        // Dropping the timer ends the polling, while the percentage and time already learned stay
        // in use.
        if (alive)
            m_transcodePolls.remove(itemId);
        co_return;
    }
    // finish() may have run during the request; going on would store values for an item already
    // cleaned up.
    if (!m_transcodePolls.contains(itemId))
        co_return;
    const Json *entry = nullptr;
    if (answer.is_array()) {
        for (const Json &each : answer) {
            if (each.is_object() && download_detail::textOf(each, "PlaySessionId") == playSessionId) {
                entry = &each;
                break;
            }
        }
    }
    // The session is not listed: earlier values stay and the poll goes on.
    if (!entry)
        co_return;
    std::optional<double> completion;
    if (const auto c = entry->find("CompletionPercentage"); c != entry->end() && c->is_number())
        completion = c->get<double>();
    // A missing or non-numeric value becomes 0, which rules out the position-based estimate below.
    const auto ticks = [entry](const char *key) -> qint64 {
        const auto v = entry->find(key);
        return v != entry->end() && v->is_number() ? qint64(v->get<double>()) : 0;
    };
    const qint64 position = ticks("PositionTicks");
    const qint64 runtime = ticks("RuntimeTicks");
    std::optional<qint64> elapsed;
    if (const std::optional<QString> start = download_detail::textOf(*entry, "StartTime")) {
        const QDateTime started = QDateTime::fromString(*start, Qt::ISODateWithMs);
        if (started.isValid())
            elapsed = started.toUTC().secsTo(m_c.clock->now().toUTC());
    }
    std::optional<qint64> eta;
    // Position 1500 of 6000 after 30 s is 50 per second, so the remaining 4500 take 90 s. Without
    // usable positions, 25 % after 30 s gives 30 * 75 / 25, also 90 s.
    if (elapsed && *elapsed >= 1 && position >= 1 && runtime > position)
        eta = qint64(std::llround(double(runtime - position) / (double(position) / double(*elapsed))));
    else if (elapsed && *elapsed >= 1 && completion && *completion > 0)
        eta = qint64(std::llround(double(*elapsed) * (100.0 - *completion) / *completion));
    if (!completion && !eta)
        co_return;
    // The cap of 0.98 keeps the value below 0.99, where record() stops throttling.
    if (completion)
        m_transcodeProgress.insert(itemId, std::clamp(*completion / 100.0, 0.0, 0.98));
    // A completion above 100 % would give a negative time, which is not stored.
    if (eta && *eta >= 0)
        m_transcodeEta.insert(itemId, *eta);
    auto record = m_ledger.progress.find(itemId);
    // A record that is complete or failed keeps its final state.
    if (record != m_ledger.progress.end() && !record->complete && !record->error) {
        if (m_transcodeProgress.contains(itemId))
            record->progress = m_transcodeProgress.value(itemId);
        if (m_transcodeEta.contains(itemId))
            record->etaSeconds = m_transcodeEta.value(itemId);
        m_ledger.notify();
    }
}

} // namespace tarvo
