/*
 * Keeps one artwork folder per scope and limits what they hold together. retain and release count
 * the uses of a scope and note when the last one ended; enforceBudget turns the scopes in use or
 * still cooling into a set of protected folder names. The sweeper then runs
 * evictInactiveGameArtworkCaches with copies of the root and that set, so the work on disk does
 * not touch the object's maps.
 */
#include "data/artwork/game_artwork_cache.h"

#include "data/artwork/image_cache_sweep.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace tarvo {

namespace {
constexpr char kPrefix[] = "velkora-game-artwork";
}

QString gameArtworkScope(const QString &libraryId, const QString &systemId)
{
    return libraryId + QLatin1Char('/') + systemId;
}

// The encoding turns the scope into a single folder name, as the "/" inside it would otherwise
// make a subfolder: "a/b" becomes "velkora-game-artwork-YS9i".
QString gameArtworkCacheKeyForScope(const QString &scope)
{
    return QString::fromLatin1(kPrefix) + QLatin1Char('-')
           + QString::fromLatin1(scope.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isGameArtworkCacheDirectoryName(const QString &name)
{
    const QString prefix = QString::fromLatin1(kPrefix);
    // The dash is part of the test, so a folder such as "velkora-game-artwork2" is not matched and
    // never evicted.
    return name == prefix || name.startsWith(prefix + QLatin1Char('-'));
}

std::optional<GameArtworkFolder> inspectGameArtworkFolder(const QString &path)
{
    const QFileInfo folder(path);
    if (!folder.isDir())
        return std::nullopt;
    GameArtworkFolder out;
    out.path = folder.absoluteFilePath();
    out.name = folder.fileName();
    const QFileInfo marker(QDir(path).filePath(QString::fromLatin1(GameArtworkCaches::kMarkerName)));
    out.lastAccessMs = (marker.exists() ? marker.lastModified() : folder.lastModified()).toMSecsSinceEpoch();
    // Links are left out, so the size covers only files that lie in the folder itself.
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        if (!files.filePath().endsWith(QString::fromLatin1(GameArtworkCaches::kMarkerName)))
            out.size += files.fileInfo().size();
    }
    return out;
}

QStringList evictInactiveGameArtworkCaches(const QString &root, const QSet<QString> &protectedKeys,
                                           const std::function<bool(const QString &key)> &clearLive)
{
    QStringList evicted;
    const QDir dir(root);
    if (!dir.exists())
        return evicted;
    std::vector<GameArtworkFolder> folders;
    std::int64_t total = 0;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        if (!isGameArtworkCacheDirectoryName(entry.fileName()))
            continue;
        if (auto folder = inspectGameArtworkFolder(entry.filePath())) {
            // Protected folders count toward the total as well, so a run can evict every candidate
            // and still end above the target.
            total += folder->size;
            folders.push_back(*folder);
        }
    }
    if (total <= GameArtworkCaches::kBudgetBytes)
        return evicted;
    std::vector<GameArtworkFolder> candidates;
    std::copy_if(folders.begin(), folders.end(), std::back_inserter(candidates),
                 [&](const GameArtworkFolder &f) { return !protectedKeys.contains(f.name); });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const GameArtworkFolder &a, const GameArtworkFolder &b) { return a.lastAccessMs < b.lastAccessMs; });
    for (const GameArtworkFolder &folder : candidates) {
        // Checked before each folder, so eviction stops as soon as the target is met. Folders of
        // 20, 40 and 100 MiB, oldest first, make 160: dropping the first leaves 140, still above
        // 135, dropping the second leaves 100, and the third stays.
        if (total <= GameArtworkCaches::kTargetBytes)
            break;
        bool done = false;
        if (clearLive && clearLive(folder.name)) {
            // The folder itself stays in this case; without the marker its own modification time
            // counts as the last access.
            QFile::remove(QDir(folder.path).filePath(QString::fromLatin1(GameArtworkCaches::kMarkerName)));
            done = true;
        } else {
            done = QDir(folder.path).removeRecursively();
        }
        // A folder that could not be deleted keeps its size in the total, so the next candidate is
        // tried in its place.
        if (done) {
            total -= folder.size;
            evicted.append(folder.name);
        }
    }
    return evicted;
}

GameArtworkCaches::GameArtworkCaches(QString root, std::shared_ptr<Clock> clock, ImageCacheSweeper *sweeper, QObject *parent)
    : QObject(parent)
    , m_root(std::move(root))
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_sweeper(sweeper)
{
}

QString GameArtworkCaches::folderFor(const QString &scope) const
{
    return QDir(m_root).filePath(gameArtworkCacheKeyForScope(scope));
}

void GameArtworkCaches::retain(const QString &scope)
{
    // Counted before the folder is made, so the scope is protected even if mkpath fails.
    m_active[scope] += 1;
    m_cooling.remove(scope);
    const QString folder = folderFor(scope);
    if (!QDir().mkpath(folder))
        return;
    QFile marker(QDir(folder).filePath(QString::fromLatin1(kMarkerName)));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.close(); // renews its modification time: the scope's last access
}

void GameArtworkCaches::release(const QString &scope)
{
    // Only the last use falls through to the cooling below; earlier ones just lower the count.
    if (m_active.value(scope) > 1) {
        m_active[scope] -= 1;
        return;
    }
    m_active.remove(scope);
    m_cooling.insert(scope, m_clock->elapsedMs());
}

bool GameArtworkCaches::enforceBudget(bool throttle, std::function<void(const QStringList &)> done)
{
    if (m_sweeper->isRunning(QString::fromLatin1(kSweepKey)))
        return false;
    const std::int64_t now = m_clock->elapsedMs();
    QSet<QString> protectedKeys;
    // Decided when the run starts: a scope that cooled long enough is forgotten.
    const auto keepCooling = [&](std::int64_t since) { return now - since < kCoolingMs; };
    QSet<QString> cooling;
    for (auto it = m_cooling.cbegin(); it != m_cooling.cend(); ++it) {
        if (keepCooling(it.value()))
            cooling.insert(it.key());
    }
    for (auto it = m_active.cbegin(); it != m_active.cend(); ++it)
        protectedKeys.insert(gameArtworkCacheKeyForScope(it.key()));
    for (const QString &scope : std::as_const(cooling))
        protectedKeys.insert(gameArtworkCacheKeyForScope(scope));
    // Shared by the two callbacks: the sweep fills the list and the completion hands it to done,
    // since the sweep's result carries only the count.
    auto evicted = std::make_shared<QStringList>();
    const QString root = m_root;
    const bool started = m_sweeper->run(
        QString::fromLatin1(kSweepKey), throttle,
        [root, protectedKeys, evicted] {
            *evicted = evictInactiveGameArtworkCaches(root, protectedKeys);
            ImageCacheSweepResult result;
            result.deleted = int(evicted->size());
            return result;
        },
        [evicted, done = std::move(done)](const ImageCacheSweepResult &) {
            if (done)
                done(*evicted);
        });
    // A run that was dropped leaves the cooling scopes as they were. Expired ones leave the map
    // only here or through retain, so isCooling can stay true beyond the 30 s.
    if (started) {
        for (auto it = m_cooling.begin(); it != m_cooling.end();) {
            if (!cooling.contains(it.key()))
                it = m_cooling.erase(it);
            else
                ++it;
        }
    }
    return started;
}

} // namespace tarvo
