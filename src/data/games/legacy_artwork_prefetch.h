#pragma once

// On a server whose plugin has no artwork manifests: the thumbnails of the
// games around the focus, fetched into the cache the posters load from
// before their posters ask. Up to four downloads run at once, taking the
// band's games in order; a newer band lets the older one's downloads end and
// starts nothing more of it; stopping (the page covered, or gone) cancels
// the downloads under way. Each finished download is reported to the data
// source as a loaded or failed image. UI thread.

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <async_support/flow_guard.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {
class ArtworkCancel;
}

namespace tarvo::games {

class RetroArtworkDataSource;

// The HTTP status a failed image or download carries, when it carries one.
std::optional<int> retroArtworkFailureStatus(const std::exception_ptr &failure);

class LegacyArtworkPrefetch {
public:
    static constexpr int kWorkers = 4;
    // Brings one address into the cache (at once when it is there already);
    // throws when it cannot be had.
    using Download = std::function<QCoro::Task<void>(QString address, std::shared_ptr<ArtworkCancel> cancel)>;

    LegacyArtworkPrefetch(std::shared_ptr<RetroArtworkDataSource> source, Download download);
    ~LegacyArtworkPrefetch();
    LegacyArtworkPrefetch(const LegacyArtworkPrefetch &) = delete;
    LegacyArtworkPrefetch &operator=(const LegacyArtworkPrefetch &) = delete;

    // The band's games, most important first; those whose box art has a
    // thumbnail address are fetched.
    void submit(const QStringList &band);
    // Cancels the downloads under way; nothing more starts until the next band.
    void stop();

    // Downloads under way.
    int running() const;

private:
    struct Shared;
    struct Band;
    static QCoro::Task<void> work(std::shared_ptr<Shared> shared, std::shared_ptr<Band> band, FlowTicket bandTicket,
                                  FlowTicket alive);

    std::shared_ptr<Shared> m_shared;
    FlowGeneration m_bands;
    // Cancelled by stop() and with this object: nothing is reported afterwards.
    FlowGeneration m_alive;
};

} // namespace tarvo::games
