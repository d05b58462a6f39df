/*
 * Fetches a band of thumbnails through a few coroutine workers that draw from one shared cursor.
 * Submitting a band invalidates the previous band's ticket, resolves the addresses and starts the
 * workers; each then loops over taking a game, downloading it and reporting the outcome to the
 * data source. Two tickets govern a worker: the band's ticket stops it from taking further games,
 * while the alive ticket also silences its report. The state lives in a shared block, so a worker
 * can resume after the prefetcher is gone.
 */
#include "data/games/legacy_artwork_prefetch.h"

#include "data/artwork/image_file_service.h"
#include "data/games/games_log.h"
#include "data/games/retro_artwork_sources.h"

#include <async_support/detached_task.h>
#include <server_core/http_client_exception.h>

#include <algorithm>

namespace tarvo::games {

std::optional<int> retroArtworkFailureStatus(const std::exception_ptr &failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const HttpClientException &e) {
        return e.statusCode();
    } catch (...) {
        // Any other failure (a decode, a refused address) carries no status.
        return std::nullopt;
    }
}

namespace {
const QString kBoxArt = QStringLiteral("boxart");

// A download given up by whoever shared it (a poster that left, a newer
// request): no failure of the image.
bool isCancellation(const std::exception_ptr &failure)
{
    // Needs a non-null failure, as rethrowing a null exception pointer is undefined; the worker
    // checks that first.
    try {
        std::rethrow_exception(failure);
    } catch (const HttpClientException &e) {
        return e.kind() == HttpClientException::Kind::cancel;
    } catch (...) {
        return false;
    }
}
} // namespace

struct LegacyArtworkPrefetch::Shared {
    std::shared_ptr<RetroArtworkDataSource> source;
    Download download;
    int running = 0;
    // One cancel token for each download under way, added before the await and erased after it, so
    // that stop() can reach them.
    std::vector<std::shared_ptr<ArtworkCancel>> downloads;
};

// One band's games and addresses, and the cursor its workers share.
struct LegacyArtworkPrefetch::Band {
    std::vector<std::pair<QString, QString>> thumbnails; // game id, address
    std::size_t next = 0;
};

LegacyArtworkPrefetch::LegacyArtworkPrefetch(std::shared_ptr<RetroArtworkDataSource> source, Download download)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->source = std::move(source);
    m_shared->download = std::move(download);
}

LegacyArtworkPrefetch::~LegacyArtworkPrefetch() { stop(); }

int LegacyArtworkPrefetch::running() const { return m_shared->running; }

void LegacyArtworkPrefetch::submit(const QStringList &band)
{
    // Workers of older bands end after their current download.
    const FlowTicket bandTicket = m_bands.start();
    // Checked after the new ticket is taken, so that even a submit that can fetch nothing retires
    // the older band.
    if (!m_shared->source || !m_shared->download)
        return;
    auto thumbnails = std::make_shared<Band>();
    for (const QString &gameId : band) {
        const std::optional<RetroArtworkImageReference> reference = m_shared->source->imageFor(gameId, kBoxArt);
        if (reference && reference->url && !reference->url->isEmpty())
            thumbnails->thumbnails.emplace_back(gameId, *reference->url);
    }
    // No more workers than games: two addresses start two workers, and an empty list starts none.
    const int workers = std::min<int>(kWorkers, int(thumbnails->thumbnails.size()));
    const FlowTicket alive = m_alive.join();
    for (int i = 0; i < workers; ++i)
        runDetached(work(m_shared, thumbnails, bandTicket, alive), lcGames, "fetching games' thumbnails ahead");
}

void LegacyArtworkPrefetch::stop()
{
    m_bands.cancel();
    m_alive.cancel();
    // The list is emptied before cancelling: a worker that resumes inside cancel() erases its
    // token from the shared list, which must not be the one iterated here.
    const std::vector<std::shared_ptr<ArtworkCancel>> downloads = std::exchange(m_shared->downloads, {});
    for (const std::shared_ptr<ArtworkCancel> &cancel : downloads)
        cancel->cancel();
}

QCoro::Task<void> LegacyArtworkPrefetch::work(std::shared_ptr<Shared> shared, std::shared_ptr<Band> band,
                                              FlowTicket bandTicket, FlowTicket alive)
{
    ++shared->running;
    // No await lies between this test and the increment below, so on the one thread two workers
    // cannot take the same entry.
    while (bandTicket.valid() && alive.valid() && band->next < band->thumbnails.size()) {
        const QString gameId = band->thumbnails.at(band->next).first;
        const QString address = band->thumbnails.at(band->next).second;
        ++band->next;
        auto cancel = std::make_shared<ArtworkCancel>();
        shared->downloads.push_back(cancel);
        std::exception_ptr failure;
        try {
            // The local copy keeps the callable alive for the whole await.
            const Download download = shared->download;
            co_await download(address, cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        std::erase(shared->downloads, cancel);
        // Stopped: the page is covered or gone, and a cancelled download is no failure.
        if (!alive.valid() || cancel->cancelled())
            break;
        // Someone else gave up this shared download, so nothing is reported, and the worker goes
        // on to the next game if its band is still current.
        if (failure && isCancellation(failure))
            continue;
        if (failure) {
            qCDebug(lcGames) << "a game's thumbnail could not be fetched ahead:" << gameId;
            shared->source->reportImageFailure(gameId, retroArtworkFailureStatus(failure), kBoxArt);
        } else {
            shared->source->reportImageLoaded(gameId, kBoxArt);
        }
    }
    --shared->running;
}

} // namespace tarvo::games
