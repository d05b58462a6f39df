#pragma once

// Where downloaded games, emulator saves and system files live on this
// device. Every function touches the disk and blocks: callers run them on a
// worker.

#include <QList>
#include <QString>

#include <optional>

namespace tarvo::games {

struct CachedGame {
    QString folder;
    qint64 sizeBytes = 0;
    QString title;
    std::optional<QString> system;
    QString sizeLabel() const;
};

// "1023 B", "1 KB", "1024 KB", "1 MB", "1.0 GB".
QString formatBytes(qint64 bytes);
// The lower-case hexadecimal SHA-256 of the text's UTF-8 bytes.
QString sha256Hex(const QString &text);
// A library id as a folder name: unchanged when safe; one holding "/", "\\"
// or "..", or empty or ".", percent-encoded (dots included) so that it stays
// one folder below the roms root.
QString libraryFolderName(const QString &libraryId);

class GameStorage {
public:
    // cacheRoot: the application cache directory (may be cleared by the
    // system); supportRoot: the durable application data directory.
    GameStorage(QString cacheRoot, QString supportRoot);

    QString cacheRoot() const { return m_cacheRoot; }
    QString supportRoot() const { return m_supportRoot; }

    // The folders, created when missing.
    QString romsRoot() const;
    QString romDir(const QString &libraryId, const QString &gameId) const;
    QString saveDir() const;
    QString systemDir() const;
    // "cores/<abi tag>" under the durable root (not created).
    QString coresDirectory() const;

    // ".game" with the title and system; failures only logged.
    void writeMeta(const QString &folder, const QString &title, const QString &system) const;
    // Moves saves and system files out of the cache area; an existing durable
    // file wins. Never throws on file-system errors.
    void migrateOffCache() const;
    // Downloaded games, largest first.
    QList<CachedGame> list() const;
    void remove(const CachedGame &game) const;
    void removeAll() const;

private:
    QString m_cacheRoot;
    QString m_supportRoot;
};

} // namespace tarvo::games
