#pragma once

// Archives through libarchive. Everything here blocks: callers run it on a
// worker. Nothing writes outside the destination it is given: entries with an
// absolute path, a ".." segment, a link or any other non-regular kind make
// the whole archive refused, and counts and sizes are capped against bombs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tarvo::archive {

// An archive that cannot be read, holds an entry it refuses, or passes a limit.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Limits {
    int maxEntries = 20000;
    qint64 maxEntryBytes = 256LL * 1024 * 1024;
    qint64 maxTotalBytes = 2LL * 1024 * 1024 * 1024;
};

enum class MemoryFormat { zip, tar };

struct MemoryEntry {
    QString name;   // path inside the archive, "/" separated
    qint64 size = 0;
    int index = 0;  // position among all headers of the archive
    bool operator==(const MemoryEntry &) const = default;
};

// The regular files of a ZIP or TAR archive held in memory, in archive order,
// without their content. Folders are left out; links and devices too (they
// are never pages). Throws ArchiveError for an archive libarchive rejects.
QList<MemoryEntry> listMemoryArchive(const QByteArray &bytes, MemoryFormat format, const Limits &limits = {});
// The content of the entry at header position index (from listMemoryArchive).
// Throws ArchiveError.
QByteArray readMemoryEntry(const QByteArray &bytes, MemoryFormat format, int index, const Limits &limits = {});

// Extracts a 7z (or RAR, which the same reader understands) archive on disk
// into destinationPath, which must exist, keeping relative paths. Returns the
// relative paths written. Throws ArchiveError; on a refusal nothing of the
// refused entry is written and extraction stops.
QStringList extract7z(const QString &archivePath, const QString &destinationPath, const Limits &limits = {});

// Whether an entry name is safe below a folder: relative, no "..", not empty.
bool isSafeRelativePath(const QString &name);

} // namespace tarvo::archive
