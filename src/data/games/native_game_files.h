#pragma once

// A natively played game's files on this device and its core options
// documents in the server's save store: which file the core loads (a ZIP
// ROM's largest file, extracted once and remembered), the three ids the
// options are read under (newest first), their line format, and the write
// with back-off. The file functions block: callers run them on a worker.

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarvo {

class Clock;
class GamesApi;

namespace games {

using OptionEntries = QList<QPair<QString, QString>>;

// The first six bytes of a file (fewer for a shorter one, none when unreadable).
QByteArray readRomSignature(const QString &path);
bool isZipSignature(const QByteArray &signature);
bool is7zSignature(const QByteArray &signature);

// A ROM archive's entry that the player refuses to extract: a path outside
// the folder, a link or device, or more bytes than the cap.
class UnsafeRomArchive : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RomToLoad {
    std::optional<QString> path; // none: nothing the core can load
    bool unusableName = false;   // the chosen entry's name cannot be a file name
};

// The uncompressed size a ROM archive may hold.
inline constexpr qint64 kRomArchiveByteCap = 512LL * 1024 * 1024;

// The file to load for the ROM in its folder: the ROM itself for arcade
// archives and non-archives; none for 7z; for a ZIP the file named by the
// folder's ".extracted" marker when it lies in the folder and exists, else
// the archive's largest regular file (first on a tie) written under its
// base name (through a temporary name) and the marker. Throws
// UnsafeRomArchive, archive::ArchiveError or std::system_error.
RomToLoad romToLoad(const QString &romPath, const QString &romDir, bool keepArchives,
                    qint64 byteCap = kRomArchiveByteCap);

// The options document ids, newest first.
QString gameOptionsSaveId(const QString &coreId, const QString &gameId, const QString &deviceId);
QString legacyGameOptionsSaveId(const QString &coreId, const QString &gameId);
QString legacyCoreOptionsSaveId(const QString &coreId);

// "id=value" lines: a line counts when its first "=" is past position 0;
// nothing trimmed, a later line wins.
QMap<QString, QString> parseOptionsDocument(const QByteArray &body);
QByteArray optionsDocument(const OptionEntries &entries);

// One document: none when missing or without entries; other failures throw.
QCoro::Task<std::optional<QMap<QString, QString>>> readOptionsDocument(GamesApi &api, QString saveId);
// The first of the three documents that has entries; none when none has.
QCoro::Task<std::optional<QMap<QString, QString>>> loadSavedOptions(GamesApi &api, QString coreId, QString gameId,
                                                                    QString deviceId);
// Written under the newest id, retried after each back-off on a transient failure.
QCoro::Task<void> writeOptionsDocument(GamesApi &api, std::shared_ptr<Clock> clock, QString saveId,
                                       OptionEntries entries, std::vector<std::chrono::milliseconds> backoff);

} // namespace games
} // namespace tarvo
