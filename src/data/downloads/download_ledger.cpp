/*
 * Keeps the shared download state of one service and turns its changes into signals. Other parts
 * write the public maps and counts directly and then call notify(), which folds a burst of calls
 * into one changed(); listeners read the result back through overview(), a copy in a steady order.
 * The cancel-all gate is tested against the same maps, so a token or record left behind keeps it
 * shut. After close() neither signal is emitted.
 */
#include "data/downloads/download_ledger.h"

#include <server_core/http_types.h>
#include <async_support/clock.h>

#include <QStringList>

#include <algorithm>
#include <chrono>

namespace tarvo {

using namespace std::chrono_literals;

namespace {
constexpr auto kNotifyGap = 80ms;
} // namespace

DownloadLedger::DownloadLedger(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
}

DownloadLedger::~DownloadLedger()
{
    m_lifetime.close();
}

void DownloadLedger::close()
{
    m_lifetime.close();
    m_disposed = true;
}

void DownloadLedger::notify()
{
    // A pending timer already covers this call, since listeners read the state only when it fires.
    if (m_disposed || (m_notifyTimer && m_notifyTimer->isActive()))
        return;
    const qint64 now = m_clock->elapsedMs();
    // With no earlier notice the full gap counts as elapsed, so the first one has no delay. Later,
    // a call 30 ms after the last notice waits 50 ms, and one after 200 ms waits 0.
    const qint64 elapsed = m_lastNotifyAt ? now - *m_lastNotifyAt : qint64(kNotifyGap.count());
    const auto delay = std::chrono::milliseconds(elapsed < kNotifyGap.count() ? kNotifyGap.count() - elapsed : 0);
    m_notifyTimer = m_clock->singleShot(delay, [this] {
        m_lastNotifyAt = m_clock->elapsedMs();
        // close() does not stop a pending timer, so the flag is tested again here.
        if (!m_disposed)
            emit changed();
    });
}

void DownloadLedger::reportFailure(const QString &name, const QString &text)
{
    if (!m_disposed)
        emit failed(name + QStringLiteral(": ") + text);
}

void DownloadLedger::storeFailed(const QString &itemId, const QString &name, DownloadQuality quality,
                                 const QString &text)
{
    DownloadProgress record;
    record.itemId = itemId;
    record.itemName = name;
    record.error = text;
    record.quality = quality;
    // Replaces the item's whole record, so no progress from the failed run survives.
    progress.insert(itemId, record);
}

bool DownloadLedger::othersActive(const QString &itemId) const
{
    for (auto it = progress.cbegin(); it != progress.cend(); ++it) {
        if (it.key() != itemId && it->active())
            return true;
    }
    return false;
}

qint64 DownloadLedger::reservedBytes() const
{
    qint64 sum = 0;
    for (qint64 each : reserved)
        sum += each;
    return sum;
}

void DownloadLedger::resetBatch()
{
    batchTotal = 0;
    batchFinished = 0;
    batchSeriesNames.clear();
}

bool DownloadLedger::canClearCancelAllGate() const
{
    if (!tokens.isEmpty())
        return false;
    // Queued records don't hold the gate, as they are waiting rather than running; one that is
    // neither complete, failed nor queued does.
    for (const DownloadProgress &p : progress) {
        if (!p.complete && !p.error && !p.queued)
            return false;
    }
    return true;
}

bool DownloadLedger::gateBlocks()
{
    if (!cancelAllGate)
        return false;
    if (!canClearCancelAllGate())
        return true;
    cancelAllGate = false;
    return false;
}

DownloadService::Overview DownloadLedger::overview() const
{
    // Forgetting ids that left progress means an item that returns gets a new number and lists
    // last.
    for (auto it = m_progressOrder.begin(); it != m_progressOrder.end();) {
        if (progress.contains(it.key()))
            ++it;
        else
            it = m_progressOrder.erase(it);
    }
    QStringList ids = progress.keys();
    ids.sort(); // entries that appeared together keep a stable order
    for (const QString &id : std::as_const(ids)) {
        if (!m_progressOrder.contains(id))
            m_progressOrder.insert(id, ++m_progressSequence);
    }
    std::stable_sort(ids.begin(), ids.end(), [this](const QString &a, const QString &b) {
        return m_progressOrder.value(a) < m_progressOrder.value(b);
    });
    DownloadService::Overview out;
    for (const QString &id : std::as_const(ids))
        out.entries.append(progress.value(id));
    out.batchTotal = batchTotal;
    out.batchFinished = batchFinished;
    out.sources = sources;
    return out;
}

} // namespace tarvo
