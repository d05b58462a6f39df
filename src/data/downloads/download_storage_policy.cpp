// The download service's storage policy: whether a download of an estimated
// size fits the free space the device leaves, with the margins kept.

#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

// ---- storage policy ----

QCoro::Task<std::optional<QString>> ServerDownloadService::storageRefusal(qint64 estimate)
{
    const FlowTicket alive = m_lifetime.join(this);
    const int limitMb = m_c.preferences->get(D::downloadStorageLimitMb);
    const qint64 reserved = reservedBytes();
    if (limitMb >= 1) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        const std::int64_t used = co_await repository->getTotalStorageUsed();
        if (!alive)
            co_return std::nullopt;
        if (used + reserved + estimate > qint64(limitMb) * 1048576)
            co_return currentAppLocalizations().downloadStorageLimitReached();
    }
    // The device's own storage service answers nothing on this platform:
    // the free-space check is the pipeline's.
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> ServerDownloadService::storageHeadroomBytes()
{
    const FlowTicket alive = m_lifetime.join(this);
    const qint64 reserved = reservedBytes();
    const int limitMb = m_c.preferences->get(D::downloadStorageLimitMb);
    std::optional<qint64> headroom;
    if (limitMb >= 1) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        const std::int64_t used = co_await repository->getTotalStorageUsed();
        if (!alive)
            co_return std::nullopt;
        headroom = qint64(limitMb) * 1048576 - used - reserved;
    }
    qCDebug(lcDownloads).noquote() << "headroom: limit=" << limitMb << "MB reserved=" << reserved << "->"
                                   << (headroom ? QString::number(*headroom) : QStringLiteral("none"));
    if (!headroom)
        co_return std::nullopt;
    co_return std::clamp<qint64>(*headroom, 0, qint64(1) << 62);
}

} // namespace tarvo
