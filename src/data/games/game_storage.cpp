/*
 * Lays out the games' folders on disk and manages the cached ROMs in them. ROMs live under the
 * cache root, in one folder per library with one hashed folder per game, while saves, system files
 * and cores live under the support root. `writeMeta` leaves a `.game` file in a game's folder,
 * which `list` later reads to show a title and system. `migrateOffCache` brings saves and system
 * files over from the cache root, and `remove` and `removeAll` delete cached ROMs. No listing is
 * kept in memory: each call works from the disk.
 */
#include "data/games/game_storage.h"

#include "data/games/game_cores.h"
#include "data/games/games_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tarvo::games {

namespace {

QString ensured(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

qint64 roundHalfAway(double value) { return static_cast<qint64>(std::llround(value)); }

qint64 folderSize(const QString &folder)
{
    qint64 total = 0;
    // Hidden files are included, so the `.game` file counts towards the size. Symbolic links are
    // neither counted nor followed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isFile() && !info.isSymLink())
            total += info.size();
    }
    return total;
}

struct Meta {
    std::optional<QString> title;
    std::optional<QString> system;
};

// Gives none for a missing, unreadable, oversized or non-object file. An object without usable
// fields still gives a `Meta`, with both members empty.
std::optional<Meta> readMeta(const QString &folder)
{
    QFile file(folder + QStringLiteral("/.game"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A metadata file is a few dozen bytes; anything far larger is not ours.
    if (file.size() > 64 * 1024)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return std::nullopt;
    Meta meta;
    const auto text = [&](const char *key) -> std::optional<QString> {
        const QJsonValue v = doc.object().value(QLatin1String(key));
        // Blank text counts as absent, so that `list` falls back to the folder name instead of
        // showing an empty title.
        if (!v.isString() || v.toString().trimmed().isEmpty())
            return std::nullopt;
        return v.toString().trimmed();
    };
    meta.title = text("title");
    meta.system = text("system");
    return meta;
}

} // namespace

QString CachedGame::sizeLabel() const { return formatBytes(sizeBytes); }

// Only GB keeps a decimal; MB and KB are rounded to whole numbers with halves going up, so 1536
// bytes are 1.5 KB and read "2 KB".
QString formatBytes(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * 1024;
    constexpr qint64 gib = mib * 1024;
    if (bytes >= gib)
        return QString::number(double(bytes) / double(gib), 'f', 1) + QStringLiteral(" GB");
    if (bytes >= mib)
        return QString::number(roundHalfAway(double(bytes) / double(mib))) + QStringLiteral(" MB");
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    return QString::number(roundHalfAway(double(bytes) / double(kib))) + QStringLiteral(" KB");
}

QString sha256Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString libraryFolderName(const QString &libraryId)
{
    // These ids could not serve as a single folder name: they are empty, name the current or
    // parent folder, or would add path levels.
    const bool unsafe = libraryId.isEmpty() || libraryId == QLatin1String(".") || libraryId.contains(QLatin1Char('/'))
        || libraryId.contains(QLatin1Char('\\')) || libraryId.contains(QLatin1String(".."));
    if (!unsafe)
        return libraryId;
    // The dot is listed explicitly because percent-encoding leaves it alone by default: ".."
    // becomes "%2E%2E" and "a/b" becomes "a%2Fb". An empty id encodes to nothing and gets a fixed
    // name, or its games would land directly in the roms root.
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(libraryId, QByteArray(), QByteArrayLiteral(".")));
    return encoded.isEmpty() ? QStringLiteral("%00") : encoded;
}

GameStorage::GameStorage(QString cacheRoot, QString supportRoot)
    : m_cacheRoot(std::move(cacheRoot))
    , m_supportRoot(std::move(supportRoot))
{
}

QString GameStorage::romsRoot() const { return ensured(m_cacheRoot + QStringLiteral("/games/cache")); }

// Asking for the path also creates the folder. The game id is hashed to 64 hexadecimal digits, so
// its characters and length do not matter, but it cannot be read back from the folder name.
QString GameStorage::romDir(const QString &libraryId, const QString &gameId) const
{
    return ensured(romsRoot() + QLatin1Char('/') + libraryFolderName(libraryId) + QLatin1Char('/') + sha256Hex(gameId));
}

QString GameStorage::saveDir() const { return ensured(m_supportRoot + QStringLiteral("/games/saves")); }

QString GameStorage::systemDir() const { return ensured(m_supportRoot + QStringLiteral("/games/system")); }

// Unlike the other folders, this one is not created here.
QString GameStorage::coresDirectory() const { return m_supportRoot + QStringLiteral("/cores/") + currentAbiTag(); }

void GameStorage::writeMeta(const QString &folder, const QString &title, const QString &system) const
{
    QJsonObject meta{{QStringLiteral("title"), title}, {QStringLiteral("system"), system}};
    // QSaveFile replaces the old file only on commit, so a failed write leaves earlier metadata in
    // place. The failure is just logged, as the game is listed without metadata too.
    QSaveFile file(folder + QStringLiteral("/.game"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(meta).toJson(QJsonDocument::Compact)) < 0
        || !file.commit())
        qCWarning(lcGames) << "Writing the game metadata failed in" << folder << file.errorString();
}

void GameStorage::migrateOffCache() const
{
    // With equal roots the old and new folders are the same: every file would already exist at its
    // target, and the removal below would then delete the live saves.
    if (QDir(m_cacheRoot).absolutePath() == QDir(m_supportRoot).absolutePath())
        return;
    for (const QString &name : {QStringLiteral("saves"), QStringLiteral("system")}) {
        const QString oldFolder = m_cacheRoot + QStringLiteral("/games/") + name;
        if (!QFileInfo(oldFolder).isDir())
            continue;
        const QString newFolder = name == QLatin1String("saves") ? saveDir() : systemDir();
        const QFileInfoList entries = QDir(oldFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        bool failed = false;
        for (const QFileInfo &entry : entries) {
            const QString target = newFolder + QLatin1Char('/') + entry.fileName();
            // A file already at the new place wins over the cached one. This also lets a later run
            // pass over what an interrupted one has copied.
            if (QFileInfo::exists(target))
                continue;
            if (!QFile::copy(entry.absoluteFilePath(), target)) {
                qCWarning(lcGames) << "Moving" << entry.fileName() << "out of the cache failed";
                failed = true;
                break;
            }
        }
        // After a failed copy the old folder stays, so the next run can try again.
        if (!failed && !QDir(oldFolder).removeRecursively())
            qCWarning(lcGames) << "Removing the old folder" << oldFolder << "failed";
    }
}

QList<CachedGame> GameStorage::list() const
{
    QList<CachedGame> games;
    const QDir root(romsRoot());
    for (const QFileInfo &library : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo &folder : QDir(library.absoluteFilePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            CachedGame game;
            game.folder = folder.absoluteFilePath();
            game.sizeBytes = folderSize(game.folder);
            const auto meta = readMeta(game.folder);
            // Without a stored title the folder name is shown, which is the hash of the game id.
            game.title = meta && meta->title ? *meta->title : folder.fileName();
            if (meta)
                game.system = meta->system;
            games.append(game);
        }
    }
    // Largest first; games of equal size keep the order in which the folders were read.
    std::stable_sort(games.begin(), games.end(),
                     [](const CachedGame &a, const CachedGame &b) { return a.sizeBytes > b.sizeBytes; });
    return games;
}

void GameStorage::remove(const CachedGame &game) const
{
    // Only folders below the roms root are ever removed.
    const QString root = QDir(romsRoot()).canonicalPath();
    // Canonical paths resolve links and ".." before the comparison, and a folder that no longer
    // exists gives an empty one. The added slash keeps a sibling such as "cache-old" from matching
    // "cache" and excludes the root itself.
    const QString folder = QFileInfo(game.folder).canonicalFilePath();
    if (folder.isEmpty() || !folder.startsWith(root + QLatin1Char('/')))
        return;
    QDir(folder).removeRecursively();
}

void GameStorage::removeAll() const
{
    // Built by hand because `romsRoot` would create the folder just to have it deleted. The root
    // goes too, and the next `romsRoot` call makes it again.
    const QString root = m_cacheRoot + QStringLiteral("/games/cache");
    if (QFileInfo(root).isDir())
        QDir(root).removeRecursively();
}

} // namespace tarvo::games
