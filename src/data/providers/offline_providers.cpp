/*
 * Keeps the latest result of three watched queries in memory for the screens. The first read of a
 * value starts a coroutine that follows its query until the provider goes away or the query ends;
 * before the first result the getter returns an empty list or zero. Each result is stored first
 * and announced through changed afterwards, so a listener reads the new value. The holder hands
 * the same set of providers to all its callers.
 */
#include "data/providers/offline_providers.h"

#include "data/repositories/offline_repository.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QSet>

namespace tarvo {

Q_LOGGING_CATEGORY(lcOfflineProviders, "tarvotv.offline.providers")

namespace {

// The generator and apply are taken by value, so they live in the coroutine frame across the
// waits. The ticket is tested before the iterator, which ends the loop once the provider is gone.
template <typename T, typename Apply>
QCoro::Task<> followQuery(QCoro::AsyncGenerator<T> watched, FlowTicket alive, Apply apply)
{
    auto it = co_await watched.begin();
    while (alive && it != watched.end()) {
        apply(*it);
        // The increment gives something to await; the iterator may be compared and read again
        // after that wait.
        auto next = ++it;
        co_await next;
    }
}

} // namespace

DownloadCatalog partitionDownloadCatalog(const QList<DownloadedItem> &rows)
{
    static const QSet<QString> mediaTypes = {QStringLiteral("Movie"), QStringLiteral("Episode"),
                                             QStringLiteral("Audio"), QStringLiteral("AudioBook"),
                                             QStringLiteral("Book"),  QStringLiteral("MusicVideo"),
                                             QStringLiteral("Video")};
    DownloadCatalog catalog;
    for (const DownloadedItem &row : rows) {
        // A row needs both a size above zero and a media type to be an item. A Series row with a
        // poster goes to the posters, and so does a Movie of 0 bytes; without a poster either one
        // is dropped.
        if (row.fileSizeBytes > 0 && mediaTypes.contains(row.type))
            catalog.items.append(row);
        else if (row.posterPath && !row.posterPath->isEmpty())
            catalog.containerPosters.insert(row.itemId, *row.posterPath);
    }
    return catalog;
}

OfflineProviderBase::OfflineProviderBase(std::shared_ptr<OfflineRepository> repository)
    : m_repository(std::move(repository))
{
    // Checked once here, because the follow methods use the repository without a test.
    if (!m_repository)
        throw std::invalid_argument("the offline providers need the offline repository");
}

// Makes the ticket held by a waiting follow stale, so that it does not write to the destroyed
// provider when it resumes.
OfflineProviderBase::~OfflineProviderBase() { m_lifetime.close(); }

void OfflineProviderBase::ensureStarted()
{
    if (m_started)
        return;
    // Set before the start: follow runs up to its first wait at once, and a listener that reads
    // the value back during that run must not start a second one. Starting from the getters also
    // keeps the virtual call out of the constructor.
    m_started = true;
    runDetached(follow(m_lifetime.join(this)), lcOfflineProviders, "following the offline database");
}

void OfflineProviderBase::markLoaded()
{
    // Stays true from the first result on, while changed is emitted for every result. Callers must
    // store their value before calling this.
    m_loaded = true;
    emit changed();
}

DownloadCatalogProvider::DownloadCatalogProvider(std::shared_ptr<OfflineRepository> repository)
    : OfflineProviderBase(std::move(repository))
{
}

const DownloadCatalog &DownloadCatalogProvider::catalog()
{
    ensureStarted();
    return m_catalog;
}

QCoro::Task<> DownloadCatalogProvider::follow(FlowTicket alive)
{
    // A copy of its own keeps the repository alive for as long as the coroutine waits on the
    // query, even if the provider goes first.
    std::shared_ptr<OfflineRepository> repository = m_repository;
    // Named, not temporaries of the awaited call: g++ 12 destroys those twice.
    auto watched = repository->watchItems(true);
    auto apply = [this, alive](const QList<DownloadedItem> &rows) {
        if (!alive)
            return;
        m_catalog = partitionDownloadCatalog(rows);
        markLoaded();
    };
    co_await followQuery(std::move(watched), alive, std::move(apply));
}

StorageUsedProvider::StorageUsedProvider(std::shared_ptr<OfflineRepository> repository)
    : OfflineProviderBase(std::move(repository))
{
}

qint64 StorageUsedProvider::bytes()
{
    ensureStarted();
    return m_bytes;
}

QCoro::Task<> StorageUsedProvider::follow(FlowTicket alive)
{
    std::shared_ptr<OfflineRepository> repository = m_repository;
    auto watched = repository->watchTotalStorageUsed();
    auto apply = [this, alive](std::int64_t total) {
        if (!alive)
            return;
        m_bytes = total;
        markLoaded();
    };
    co_await followQuery(std::move(watched), alive, std::move(apply));
}

DownloadedEpisodesProvider::DownloadedEpisodesProvider(std::shared_ptr<OfflineRepository> repository, QString seriesId)
    : OfflineProviderBase(std::move(repository)), m_seriesId(std::move(seriesId))
{
}

const QList<DownloadedItem> &DownloadedEpisodesProvider::episodes()
{
    ensureStarted();
    return m_episodes;
}

QCoro::Task<> DownloadedEpisodesProvider::follow(FlowTicket alive)
{
    std::shared_ptr<OfflineRepository> repository = m_repository;
    auto watched = repository->watchSeriesEpisodes(m_seriesId);
    auto apply = [this, alive](const QList<DownloadedItem> &rows) {
        if (!alive)
            return;
        m_episodes = rows;
        markLoaded();
    };
    co_await followQuery(std::move(watched), alive, std::move(apply));
}

OfflineProviders::OfflineProviders(std::shared_ptr<OfflineRepository> repository)
    : m_repository(repository), m_catalog(repository), m_storage(repository)
{
}

DownloadedEpisodesProvider &OfflineProviders::downloadedEpisodes(const QString &seriesId)
{
    // An unknown id gets an empty slot here, filled just below. The map holds pointers, so the
    // provider returned stays where it is when the map grows.
    std::shared_ptr<DownloadedEpisodesProvider> &slot = m_episodes[seriesId];
    if (!slot)
        slot = std::make_shared<DownloadedEpisodesProvider>(m_repository, seriesId);
    return *slot;
}

OfflineProvidersHolder::OfflineProvidersHolder(std::shared_ptr<OfflineRepository> repository)
    : m_repository(std::move(repository))
{
}

std::shared_ptr<OfflineProviders> OfflineProvidersHolder::current()
{
    // The lock covers both the test and the creation, so two threads asking at the same time get
    // the same providers.
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_providers)
        m_providers = std::make_shared<OfflineProviders>(m_repository);
    return m_providers;
}

} // namespace tarvo
