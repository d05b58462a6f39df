/*
 * Derives what pages show from the state that activeDownloads() reports, and keeps no copy of the
 * downloads itself. The DownloadService methods here build on its virtual functions, which a
 * subclass supplies. The download_texts functions are pure: they map one entry or batch to a label
 * and button state. DownloadStartAnnouncement does hold state, a list of ids that it checks again
 * on each changed() until one has begun or none can.
 */
#include "data/downloads/download_service.h"

#include <async_support/flow_guard.h>
#include "l10n/app_localizations.h"

#include <QPointer>

#include <cmath>

namespace tarvo {

// The list is taken by value because the coroutine reads it again after each suspension.
QCoro::Task<bool> DownloadService::deleteDownloadedItems(QList<AggregatedItem> items)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    bool all = true;
    for (const AggregatedItem &item : items) {
        // Checked before each item, since the service may be destroyed while a deletion is
        // awaited; the remaining items are then not attempted.
        if (!alive)
            co_return false;
        const bool deleted = co_await deleteDownloadedFiles(item);
        // The deletion has already run here, so one failure makes the result false without
        // stopping the later items. An empty list gives true.
        all = all && deleted;
    }
    co_return all;
}

QSet<QString> DownloadService::inFlightItemIds() const
{
    QSet<QString> ids;
    const QHash<QString, DownloadProgress> entries = activeDownloads();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it->active())
            ids.insert(it.key());
    }
    return ids;
}

DownloadService::Overview DownloadService::overview() const
{
    Overview out;
    const QHash<QString, DownloadProgress> all = activeDownloads();
    QStringList ids = all.keys();
    // QHash has no defined order, so sorting by id keeps the rows steady between calls. The batch
    // counts and sources keep their defaults here.
    ids.sort();
    for (const QString &id : std::as_const(ids))
        out.entries.append(all.value(id));
    return out;
}

} // namespace tarvo

namespace tarvo::download_texts {

QString progressText(const DownloadProgress &progress, const AppLocalizations &l10n)
{
    const double p = progress.progress;
    // Tested before queued, so an entry at 0.99 or more reads as finalizing even while its queued
    // flag is set.
    if (p >= 0.99)
        return l10n.finalizingDownload();
    if (progress.queued)
        return l10n.queuedDownload();
    // Rounds down: 0.459 gives "45%". A negative fraction means an unknown total and falls through
    // to the byte count, where 1572864 bytes give "1.5 MB".
    if (p >= 0)
        return QStringLiteral("%1%").arg(int(std::floor(p * 100)));
    if (progress.bytesReceived < 1)
        return QStringLiteral("\u2026");
    return QStringLiteral("%1 MB").arg(double(progress.bytesReceived) / 1048576.0, 0, 'f', 1);
}

QString batchLabel(const DownloadBatchProgress &batch)
{
    // Counts the current entry as well: 2 settled of 10 gives "3/10". A batch is reported only
    // while an entry is active, so the number stays within the size.
    QString out = QStringLiteral("%1/%2").arg(batch.settled + 1).arg(batch.size);
    if (batch.current.progress >= 0)
        out += QStringLiteral(" \u00B7 %1%").arg(int(std::floor(batch.current.progress * 100)));
    return out;
}

DownloadButtonState buttonState(const std::optional<DownloadProgress> &entry,
                                const std::optional<DownloadBatchProgress> &batch, bool downloaded, quint32 accent,
                                const AppLocalizations &l10n, bool withRetry)
{
    using Press = DownloadButtonState::Press;
    DownloadButtonState s;
    // The order of the cases decides: the item's own active download hides its batch, and both
    // hide an existing offline copy.
    if (entry && !entry->complete && !entry->error) {
        s.label = progressText(*entry, l10n);
        s.icon = QStringLiteral("close");
        s.lit = true;
        s.litColor = accent;
        s.press = Press::cancelDownload;
        return s;
    }
    if (batch) {
        s.label = batchLabel(*batch);
        s.icon = QStringLiteral("close");
        s.lit = true;
        s.litColor = accent;
        s.press = Press::cancelBatch;
        return s;
    }
    // Comes before the failure case, so a failed new attempt still shows Downloaded when a
    // complete copy exists. The press stays openOptions.
    if (downloaded || (entry && entry->complete)) {
        s.label = l10n.downloaded();
        s.icon = QStringLiteral("download_done");
        s.lit = true;
        s.litColor = kDownloadedGreen;
        return s;
    }
    if (entry && entry->error && withRetry) {
        s.label = l10n.retry();
        s.icon = QStringLiteral("error_outline");
        s.lit = true;
        s.litColor = kFailedRed;
        s.press = Press::retry;
        s.error = *entry->error;
        return s;
    }
    s.label = l10n.download();
    s.icon = QStringLiteral("download_for_offline");
    return s;
}

} // namespace tarvo::download_texts

namespace tarvo {

void DownloadStartAnnouncement::announce(DownloadService *service, QStringList itemIds, QString text, Tell tell)
{
    disconnect(m_watch);
    m_service = service;
    m_ids = std::move(itemIds);
    m_text = std::move(text);
    m_tell = std::move(tell);
    if (!service || m_ids.isEmpty()) {
        m_ids.clear();
        return;
    }
    // Connected before the first check, so that check() can drop the connection if a download has
    // already begun.
    m_watch = connect(service, &DownloadService::changed, this, &DownloadStartAnnouncement::check);
    check();
}

void DownloadStartAnnouncement::check()
{
    if (!m_service || m_ids.isEmpty())
        return;
    const QHash<QString, DownloadProgress> downloads = m_service->activeDownloads();
    bool anyPending = false;
    for (const QString &id : std::as_const(m_ids)) {
        const auto found = downloads.constFind(id);
        if (found == downloads.constEnd()) {
            anyPending = true; // not taken up yet
            continue;
        }
        if (found->complete || (found->active() && !found->queued)) {
            disconnect(m_watch);
            m_ids.clear();
            // The ids are cleared and the callback moved to a local first, so a callback that
            // calls announce() again does not replace the function being run.
            const Tell tell = std::move(m_tell);
            if (tell)
                tell(m_text);
            return;
        }
        // A queued entry keeps the wait going; a failed one does not. With one failed and one
        // queued, the announcement still waits.
        if (found->active())
            anyPending = true;
    }
    if (!anyPending) { // every one of them was refused or failed
        disconnect(m_watch);
        m_ids.clear();
    }
}

} // namespace tarvo
