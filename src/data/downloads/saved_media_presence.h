#pragma once

// Whether anything is saved for offline use or on its way: saved while the
// offline store holds a completed media download, running while the download
// service has a queued or running entry. `presentChanged` only when "saved or
// running" changes; the chrome shows its saved-media entries while present.

#include <QMetaObject>
#include <QObject>

#include <memory>

namespace tarvo {

class DownloadCatalogProvider;
class DownloadService;

class SavedMediaPresence : public QObject {
    Q_OBJECT
public:
    SavedMediaPresence(std::shared_ptr<DownloadCatalogProvider> catalogue, std::shared_ptr<DownloadService> downloads,
                       QObject *parent = nullptr);

    bool saved() const { return m_saved; }
    bool running() const { return m_running; }
    bool present() const { return m_saved || m_running; }
    void dispose();

signals:
    void presentChanged(bool present);

private:
    void update(bool saved, bool running);
    bool hasRunningDownload() const;

    std::shared_ptr<DownloadCatalogProvider> m_catalogue;
    std::shared_ptr<DownloadService> m_downloads;
    bool m_saved = false;
    bool m_running = false;
    bool m_disposed = false;
};

} // namespace tarvo
