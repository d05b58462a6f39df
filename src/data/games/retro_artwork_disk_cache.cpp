/*
 * Keeps artwork in files under one folder, with a JSON index of sizes and access times, and
 * deletes the least recently used ones when the total passes a budget. The store does the blocking
 * work, and its index, order list and total must change together. The cache class queues the
 * store's operations on a single worker thread, which is what lets the store go without locks, and
 * brings results and exceptions back to the awaiting coroutine. The store must be initialised
 * before use, which open does. Changes to the set of entries write the index at once, while plain
 * hits only mark it dirty for a delayed save.
 */
#include "data/games/retro_artwork_disk_cache.h"

#include "data/games/games_log.h"

#include <async_support/detached_task.h>

#include <QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <stdexcept>

#include <unistd.h>

namespace tarvo::games {

namespace {

constexpr auto kIndexName = "index.json";
constexpr auto kEntriesName = "entries";

[[noreturn]] void failFile(const QString &what, const QString &path)
{
    throw std::runtime_error((what + QLatin1Char(' ') + path).toStdString());
}

// The folder and its missing ancestors; the folder itself readable by its owner only.
void makeRetroFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        failFile(QStringLiteral("Could not create the folder"), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A file that is already missing counts as deleted, so removeEntry can drop the record of a
// vanished file.
bool deleteRetroFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}

// Writes a temporary file, moves the old one to ".bak", then renames the new one into place. An
// interruption between the two renames leaves no file at the path but a complete ".bak", which
// recovery at the next start puts back.
void writeRetroFileAtomically(const QString &path, const QByteArray &bytes)
{
    makeRetroFolder(QFileInfo(path).absolutePath());
    const QString tmp = path + QLatin1String(".tmp");
    const QString bak = path + QLatin1String(".bak");
    deleteRetroFile(tmp);
    {
        QFile out(tmp);
        // flush only hands the bytes to the system; the fsync after it pushes them to the disk
        // before the file gets its final name.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            failFile(QStringLiteral("Could not write"), tmp);
        ::fsync(out.handle());
    }
    // QFile::rename does not overwrite, so an old backup must go before the current file can take
    // that name.
    deleteRetroFile(bak);
    if (QFileInfo::exists(path) && !QFile::rename(path, bak))
        failFile(QStringLiteral("Could not move aside"), path);
    if (!QFile::rename(tmp, path)) {
        // The old file is put back only if the path is still vacant, and the failure is reported
        // either way.
        if (!QFileInfo::exists(path) && QFileInfo::exists(bak))
            QFile::rename(bak, path);
        failFile(QStringLiteral("Could not replace"), path);
    }
    // The backup goes last, once the new file is in place.
    deleteRetroFile(bak);
}

void recoverRetroFile(const QString &path)
{
    const QString bak = path + QLatin1String(".bak");
    // With the main file present the backup is surplus; with it missing the backup is the last
    // complete content. The temporary file may be incomplete and is dropped in both cases.
    if (QFileInfo::exists(path) || !QFileInfo::exists(bak))
        deleteRetroFile(bak);
    else
        QFile::rename(bak, path);
    deleteRetroFile(path + QLatin1String(".tmp"));
}

} // namespace

RetroArtworkDiskStore::RetroArtworkDiskStore(QString folder, qint64 budget)
    : m_folder(std::move(folder))
    , m_budget(budget)
{
}

QString RetroArtworkDiskStore::entryPath(const QString &storageKey) const
{
    return m_folder + QLatin1Char('/') + QLatin1String(kEntriesName) + QLatin1Char('/') + storageKey +
           QLatin1String(".bin");
}

QString RetroArtworkDiskStore::indexPath() const { return m_folder + QLatin1Char('/') + QLatin1String(kIndexName); }

std::optional<RetroArtworkDiskStore::Entry> RetroArtworkDiskStore::record(const QString &storageKey) const
{
    const auto it = m_index.constFind(storageKey);
    if (it == m_index.cend())
        return std::nullopt;
    return *it;
}

qint64 RetroArtworkDiskStore::nextAccess(qint64 nowUs)
{
    // Access times strictly increase, even if the clock stands still or is set back: after 500, a
    // now of 400 gives 501 and a now of 900 gives 900.
    m_clock = m_clock >= nowUs ? m_clock + 1 : nowUs;
    return m_clock;
}

void RetroArtworkDiskStore::initialize(qint64 nowUs)
{
    Q_UNUSED(nowUs);
    // The order matters: the index file is repaired before it is loaded, the loaded records are
    // then matched with the files, which yields the total that eviction needs, and the result is
    // saved last.
    makeRetroFolder(m_folder);
    makeRetroFolder(m_folder + QLatin1Char('/') + QLatin1String(kEntriesName));
    recoverRetroFile(indexPath());
    loadIndex();
    recoverEntryFiles();
    evictToBudget();
    persistIndexNow();
}

void RetroArtworkDiskStore::loadIndex()
{
    // Cleared first, so each early return below leaves an empty index; recoverEntryFiles then
    // rebuilds the records from the files themselves.
    m_index.clear();
    m_order.clear();
    m_clock = 0;
    QFile file(indexPath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject root = doc.object();
    if (!root.value(QLatin1String("version")).isDouble() || root.value(QLatin1String("version")).toDouble() != 1 ||
        !root.value(QLatin1String("entries")).isObject())
        return;
    const QJsonObject entries = root.value(QLatin1String("entries")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject value = it.value().toObject();
        const QJsonValue size = value.value(QLatin1String("size"));
        const QJsonValue access = value.value(QLatin1String("lastAccess"));
        // A malformed record is skipped on its own; if its file exists, it is picked up again from
        // the folder.
        if (!size.isDouble() || !access.isDouble() || size.toDouble() < 0)
            continue;
        // JSON numbers are doubles, exact up to 2^53 (about 9.0e15); present-day times in
        // microseconds, about 1.7e15, fit.
        const Entry entry{qint64(size.toDouble()), qint64(access.toDouble())};
        if (!m_index.contains(it.key()))
            m_order.push_back(it.key());
        m_index.insert(it.key(), entry);
        // Continuing from the highest stored time makes new accesses sort after the loaded ones
        // even when the system clock has gone back.
        m_clock = std::max(m_clock, entry.lastAccess);
    }
}

void RetroArtworkDiskStore::recoverEntryFiles()
{
    const QString entries = m_folder + QLatin1Char('/') + QLatin1String(kEntriesName);
    const QDir::Filters filter = QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System;
    // Leftovers are settled in a pass of their own, so the second listing already sees a ".bin"
    // restored from its backup.
    for (const QFileInfo &info : QDir(entries).entryInfoList(filter)) {
        const QString name = info.fileName();
        if (name.endsWith(QLatin1String(".tmp"))) {
            deleteRetroFile(info.filePath());
        } else if (name.endsWith(QLatin1String(".bak"))) {
            // Cuts the four characters of ".bak": "x.bin.bak" becomes "x.bin".
            const QString target = info.filePath().chopped(4);
            if (QFileInfo::exists(target))
                deleteRetroFile(info.filePath());
            else
                QFile::rename(info.filePath(), target);
        }
    }
    // The 64 lower-case hex digits are the form storageKey produces. Files with other names are
    // neither counted nor deleted.
    static const QRegularExpression entryName(QStringLiteral("^([0-9a-f]{64})\\.bin$"));
    QHash<QString, QFileInfo> files;
    std::vector<QString> fileOrder;
    for (const QFileInfo &info : QDir(entries).entryInfoList(filter, QDir::Name)) {
        const auto match = entryName.match(info.fileName());
        if (match.hasMatch()) {
            files.insert(match.captured(1), info);
            fileOrder.push_back(match.captured(1));
        }
    }
    m_total = 0;
    std::vector<QString> kept;
    for (const QString &key : m_order) {
        const auto file = files.constFind(key);
        // A record without its file is dropped; for the others the size on disk replaces the
        // recorded one.
        if (file == files.cend()) {
            m_index.remove(key);
            continue;
        }
        m_index[key].size = file->size();
        m_total += file->size();
        kept.push_back(key);
    }
    // Files without a record are adopted, with their modification time as last access.
    // Milliseconds times 1000 match the index's microseconds: 1500 becomes 1500000.
    for (const QString &key : fileOrder) {
        if (m_index.contains(key))
            continue;
        const QFileInfo &info = files[key];
        const qint64 modified = info.lastModified().toMSecsSinceEpoch() * 1000;
        m_index.insert(key, Entry{info.size(), modified});
        kept.push_back(key);
        m_total += info.size();
        m_clock = std::max(m_clock, modified);
    }
    m_order = std::move(kept);
}

bool RetroArtworkDiskStore::removeEntry(const QString &storageKey)
{
    if (!m_index.contains(storageKey))
        return false;
    // If the file cannot be deleted, record and total stay, so the budget still counts the space
    // it takes.
    if (!deleteRetroFile(entryPath(storageKey)))
        return false;
    m_total -= m_index.take(storageKey).size;
    m_order.erase(std::remove(m_order.begin(), m_order.end(), storageKey), m_order.end());
    return true;
}

bool RetroArtworkDiskStore::evictToBudget()
{
    if (m_total <= m_budget)
        return false;
    // A copy, because removeEntry changes m_order during the loop.
    std::vector<QString> byAccess = m_order;
    std::stable_sort(byAccess.begin(), byAccess.end(), [this](const QString &a, const QString &b) {
        return m_index.value(a).lastAccess < m_index.value(b).lastAccess;
    });
    bool dropped = false;
    // Oldest first, just until the total fits: with a budget of 100 and sizes 50, 40, 30, dropping
    // the 50 leaves 70 and the loop ends. A file that cannot be deleted is passed over for the
    // next oldest.
    for (const QString &key : byAccess) {
        if (m_total <= m_budget)
            break;
        // removeEntry stands on the left so that it runs every time; the other way round, "||"
        // would skip it after the first success.
        dropped = removeEntry(key) || dropped;
    }
    // Only hashed names are known here, and they cannot be turned back into the keys the memory
    // cache uses, so all of it is emptied.
    if (dropped)
        m_memory.clear();
    return dropped;
}

void RetroArtworkDiskStore::persistIndexNow()
{
    m_dirty = false;
    QJsonObject entries;
    for (const QString &key : m_order) {
        const Entry entry = m_index.value(key);
        entries.insert(key, QJsonObject{{QStringLiteral("size"), double(entry.size)},
                                        {QStringLiteral("lastAccess"), double(entry.lastAccess)}});
    }
    const QJsonObject root{{QStringLiteral("version"), 1}, {QStringLiteral("entries"), entries}};
    writeRetroFileAtomically(indexPath(), QJsonDocument(root).toJson(QJsonDocument::Compact));
}

void RetroArtworkDiskStore::saveIfDirty()
{
    if (m_dirty)
        persistIndexNow();
}

std::optional<QByteArray> RetroArtworkDiskStore::get(const RetroArtworkCacheKey &key, qint64 nowUs)
{
    const QString storage = key.storageKey();
    // The index decides what exists; bytes still in memory without a record are not returned.
    if (!m_index.contains(storage))
        return std::nullopt;
    if (auto held = m_memory.get(key)) {
        // A memory hit reads no file, but still counts as an access, so the entry does not age on
        // disk.
        m_index[storage].lastAccess = nextAccess(nowUs);
        m_dirty = true;
        return held;
    }
    QFile file(entryPath(storage));
    if (!file.open(QIODevice::ReadOnly)) {
        m_memory.remove(key);
        removeEntry(storage);
        // A record whose file cannot even be deleted still goes: the file is unreadable.
        if (m_index.contains(storage)) {
            m_total -= m_index.take(storage).size;
            m_order.erase(std::remove(m_order.begin(), m_order.end(), storage), m_order.end());
        }
        persistIndexNow();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    Entry &entry = m_index[storage];
    const bool corrected = entry.size != bytes.size();
    if (corrected) {
        // The total moves by the difference: a record of 100 for a file of 120 bytes adds 20.
        m_total += bytes.size() - entry.size;
        entry.size = bytes.size();
    }
    entry.lastAccess = nextAccess(nowUs);
    // The corrected size may pass the budget, and this entry itself may go, hence the check below.
    // The entry reference must not be used after this call, as its record may be erased.
    const bool evicted = evictToBudget();
    if (!m_index.contains(storage)) {
        persistIndexNow();
        return std::nullopt;
    }
    // Stored after the eviction, which may have emptied the memory cache.
    m_memory.put(key, bytes);
    if (corrected || evicted)
        persistIndexNow();
    else
        m_dirty = true;
    return bytes;
}

bool RetroArtworkDiskStore::put(const RetroArtworkCacheKey &key, const QByteArray &bytes, qint64 nowUs)
{
    const QString storage = key.storageKey();
    // Bytes larger than the whole budget are refused, and the earlier version is removed too, so
    // that get does not return outdated artwork.
    if (bytes.size() > m_budget) {
        m_memory.remove(key);
        removeEntry(storage);
        persistIndexNow();
        return false;
    }
    const std::optional<Entry> old = record(storage);
    // The old size leaves the total before the write and returns if the write throws, which keeps
    // the total in step with the unchanged record.
    if (old)
        m_total -= old->size;
    try {
        writeRetroFileAtomically(entryPath(storage), bytes);
    } catch (...) {
        if (old)
            m_total += old->size;
        throw;
    }
    // A replaced entry keeps its place, so m_order holds no key twice.
    if (!old)
        m_order.push_back(storage);
    m_index.insert(storage, Entry{bytes.size(), nextAccess(nowUs)});
    m_total += bytes.size();
    m_memory.put(key, bytes);
    // The new entry has the latest access time and so is the last candidate. If others are
    // evicted, its memory copy goes with the rest and the next get reads the file.
    evictToBudget();
    persistIndexNow();
    return m_index.contains(storage);
}

// The result holds bytes only when they were in memory; an entry found just on disk is deleted but
// returns none.
std::optional<QByteArray> RetroArtworkDiskStore::remove(const RetroArtworkCacheKey &key)
{
    std::optional<QByteArray> held = m_memory.remove(key);
    if (removeEntry(key.storageKey()))
        persistIndexNow();
    return held;
}

// --- the cache on its worker ---

RetroArtworkDiskLruCache::RetroArtworkDiskLruCache(QString folder, std::shared_ptr<Clock> clock, qint64 budget)
    : m_clock(std::move(clock))
    , m_worker(std::make_unique<QThreadPool>())
    , m_store(std::make_shared<RetroArtworkDiskStore>(std::move(folder), budget))
    , m_saveTimer(m_clock->createTimer())
{
    // One thread: the operations run one after the other, in call order.
    m_worker->setMaxThreadCount(1);
}

// The timer is stopped before the wait, so it queues no further save while the worker finishes its
// jobs. A dirty index is not saved here; dispose does that.
RetroArtworkDiskLruCache::~RetroArtworkDiskLruCache()
{
    m_lifetime.close();
    m_saveTimer->stop();
    m_worker->waitForDone();
}

// Calls within one millisecond get the same value; nextAccess puts them in order.
qint64 RetroArtworkDiskLruCache::nowUs() const { return m_clock->now().toMSecsSinceEpoch() * 1000; }

bool RetroArtworkDiskLruCache::saveScheduled() const { return m_saveTimer->isActive(); }

// Runs work on the worker and resumes the caller with its result. The work outlives the call
// expression, so it must own what it uses; callers capture the shared store and not the cache.
template <typename Work>
auto RetroArtworkDiskLruCache::onWorker(Work work) -> QCoro::Task<decltype(work())>
{
    using Result = decltype(work());
    // The optional allows an outcome that has an error and no value, and keeps "work returned
    // nothing" apart from "work failed" when the result is itself an optional.
    struct Outcome {
        std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value;
        std::exception_ptr error;
    };
    auto guarded = [work = std::move(work)]() -> Outcome {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                return {true, nullptr};
            } else {
                return {work(), nullptr};
            }
        } catch (...) {
            return {{}, std::current_exception()};
        }
    };
    QFuture<Outcome> future = QtConcurrent::run(m_worker.get(), std::move(guarded));
    Outcome outcome = co_await future;
    // Checked before the value is read, since a failed outcome has none.
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome.value);
}

QCoro::Task<std::shared_ptr<RetroArtworkDiskLruCache>> RetroArtworkDiskLruCache::open(QString folder,
                                                                                   std::shared_ptr<Clock> clock,
                                                                                   qint64 budget)
{
    std::shared_ptr<RetroArtworkDiskLruCache> cache(
        new RetroArtworkDiskLruCache(std::move(folder), std::move(clock), budget));
    auto store = cache->m_store;
    const qint64 now = cache->nowUs();
    auto initialize = [store, now] { store->initialize(now); };
    // If initialisation throws, the exception leaves open and no cache is handed out.
    co_await cache->onWorker(std::move(initialize));
    co_return cache;
}

void RetroArtworkDiskLruCache::scheduleSave()
{
    m_saveTimer->start(kSaveDelay, false, [this, alive = m_lifetime.join()] {
        if (!alive)
            return;
        // The job holds the store itself, so it does not depend on the cache object. It writes
        // nothing if another operation has saved the index in the meantime.
        auto store = m_store;
        // Errors of a delayed save are ignored (the next write tries again).
        (void)QtConcurrent::run(m_worker.get(), [store] {
            try {
                store->saveIfDirty();
            } catch (const std::exception &error) {
                qCDebug(lcGames) << "a delayed artwork index save failed:" << error.what();
            }
        });
    });
}

QCoro::Task<std::optional<QByteArray>> RetroArtworkDiskLruCache::get(RetroArtworkCacheKey key)
{
    auto store = m_store;
    // Taken when called, not when the job runs, so time spent in the queue does not count as a
    // later access.
    const qint64 now = nowUs();
    auto read = [store, key, now] {
        auto bytes = store->get(key, now);
        // The dirty flag is read within the same job, because the store belongs to the worker
        // thread.
        return std::make_pair(std::move(bytes), store->isDirty());
    };
    // Joined before the wait: the cache may be gone when the coroutine resumes, and scheduleSave
    // uses its members.
    const FlowTicket alive = m_lifetime.join();
    auto [bytes, dirty] = co_await onWorker(std::move(read));
    if (dirty && alive)
        scheduleSave();
    co_return bytes;
}

QCoro::Task<bool> RetroArtworkDiskLruCache::put(RetroArtworkCacheKey key, QByteArray bytes)
{
    auto store = m_store;
    const qint64 now = nowUs();
    // The store's put writes the index itself, so no delayed save is scheduled.
    auto write = [store, key, bytes, now] { return store->put(key, bytes, now); };
    co_return co_await onWorker(std::move(write));
}

QCoro::Task<std::optional<QByteArray>> RetroArtworkDiskLruCache::remove(RetroArtworkCacheKey key)
{
    auto store = m_store;
    auto removal = [store, key] { return store->remove(key); };
    co_return co_await onWorker(std::move(removal));
}

QCoro::Task<void> RetroArtworkDiskLruCache::dispose()
{
    // The pending save is replaced by one queued behind the operations already waiting, so it
    // includes their changes. Unlike the delayed save, its errors reach the caller.
    m_saveTimer->stop();
    auto store = m_store;
    auto save = [store] { store->saveIfDirty(); };
    co_await onWorker(std::move(save));
}

QString defaultRetroArtworkDiskCacheDirectory()
{
    // The system may clear its temporary folder between runs; initialize creates the folders anew
    // and starts with an empty index.
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/retro_game_art_cache");
}

} // namespace tarvo::games
