/*
 * Folds the catalogue's and the download service's change signals into one flag and reports only
 * when it flips. Each handler recomputes its own half and hands update() the stored value of the
 * other.
 */
#include "data/downloads/saved_media_presence.h"

#include "data/downloads/download_service.h"
#include "data/providers/offline_providers.h"

#include <stdexcept>

namespace tarvo {

SavedMediaPresence::SavedMediaPresence(std::shared_ptr<DownloadCatalogProvider> catalogue,
                                       std::shared_ptr<DownloadService> downloads, QObject *parent)
    : QObject(parent), m_catalogue(std::move(catalogue)), m_downloads(std::move(downloads))
{
    if (!m_catalogue || !m_downloads)
        throw std::invalid_argument("the saved-media presence needs the downloaded catalogue and the downloads");
    m_running = hasRunningDownload();
    connect(m_catalogue.get(), &DownloadCatalogProvider::changed, this,
            [this] { update(!m_catalogue->catalog().items.isEmpty(), m_running); });
    connect(m_downloads.get(), &DownloadService::changed, this, [this] { update(m_saved, hasRunningDownload()); });
    // Starts following the completed rows.
    update(!m_catalogue->catalog().items.isEmpty(), m_running);
}

// Can be called repeatedly; afterwards the flags keep their last values, while the shared
// catalogue and service stay held.
void SavedMediaPresence::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disconnect(m_catalogue.get(), nullptr, this, nullptr);
    disconnect(m_downloads.get(), nullptr, this, nullptr);
}

bool SavedMediaPresence::hasRunningDownload() const
{
    const QHash<QString, DownloadProgress> entries = m_downloads->activeDownloads();
    for (const DownloadProgress &entry : entries) {
        if (entry.active())
            return true;
    }
    return false;
}

void SavedMediaPresence::update(bool saved, bool running)
{
    // Read before the fields change: going from saved only to running only is true both times and
    // emits nothing. Both fields are stored before the signal, so receivers read the new state.
    const bool before = present();
    m_saved = saved;
    m_running = running;
    if (present() != before && !m_disposed)
        emit presentChanged(present());
}

} // namespace tarvo
