#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include <async_support/clock.h>

namespace tarvo {

class ImageCacheSweeper;

// A game system of a library: "<library id>/<system id>".
QString gameArtworkScope(const QString &libraryId, const QString &systemId);
// "velkora-game-artwork-" and the scope in URL-safe Base64 without "=": the
// name of the scope's cache folder.
QString gameArtworkCacheKeyForScope(const QString &scope);
// "velkora-game-artwork", or a name beginning with "velkora-game-artwork-".
bool isGameArtworkCacheDirectoryName(const QString &name);

// One game artwork folder as a budget run sees it.
struct GameArtworkFolder {
    QString path;
    QString name;
    std::int64_t size = 0;         // every file below it but the access marker
    std::int64_t lastAccessMs = 0; // the marker's time, else the folder's
};
std::optional<GameArtworkFolder> inspectGameArtworkFolder(const QString &path);

// When the game artwork folders under `root` hold more than 150 MiB together,
// deletes folders of unprotected scopes, least recently accessed first, until
// at most 135 MiB remain. `clearLive` empties a folder whose cache is open in
// this process instead (true when it did). The names evicted, in order.
// Blocking: run it on a worker.
QStringList evictInactiveGameArtworkCaches(const QString &root, const QSet<QString> &protectedKeys,
                                           const std::function<bool(const QString &key)> &clearLive = {});

// The game artwork caches, one folder per scope beside the image cache: the
// scopes in use, those cooling for 30 s after their last use, and the budget
// runs that drop the folders of the others. UI thread.
class GameArtworkCaches : public QObject {
    Q_OBJECT
public:
    static constexpr char kSweepKey[] = "velkora-game-artwork-budget";
    static constexpr char kMarkerName[] = ".velkora-scope-access";
    static constexpr std::int64_t kBudgetBytes = 157'286'400;
    static constexpr std::int64_t kTargetBytes = 141'557'760;
    static constexpr std::int64_t kCoolingMs = 30'000;

    GameArtworkCaches(QString root, std::shared_ptr<Clock> clock, ImageCacheSweeper *sweeper, QObject *parent = nullptr);

    QString folderFor(const QString &scope) const;
    // One more use of the scope; its folder and access marker are renewed.
    void retain(const QString &scope);
    // One use ended; the last one starts the scope's cooling.
    void release(const QString &scope);
    bool isActive(const QString &scope) const { return m_active.contains(scope); }
    bool isCooling(const QString &scope) const { return m_cooling.contains(scope); }

    // Evicts the folders of scopes not in use on a worker; false when the run
    // was dropped (one is running, or `throttle` and one ran in the last 180 s).
    bool enforceBudget(bool throttle, std::function<void(const QStringList &evicted)> done = {});

private:
    QString m_root;
    std::shared_ptr<Clock> m_clock;
    ImageCacheSweeper *m_sweeper;
    QHash<QString, int> m_active;
    QHash<QString, std::int64_t> m_cooling;
};

} // namespace tarvo
