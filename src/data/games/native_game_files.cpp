/*
 * Picks the file a core loads for a ROM, and reads and writes the text documents that hold core
 * options. The choice rests on a file's leading bytes, not its extension; a ZIP goes through the
 * marker, then the listing, the name checks, the extraction and last the new marker. The option
 * ids are built on one another, so each older id is a prefix of the newer ones. Reading tries them
 * in turn, while writing goes to the one id it is given, through a retry helper.
 */
#include "data/games/native_game_files.h"

#include "data/games/games_log.h"
#include "platform/transient_failures.h"

#include <archive_extract/archive_extract.h>
#include <async_support/clock.h>
#include <server_core/api/games_api.h>
#include <server_core/models/games.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <system_error>

namespace tarvo::games {

namespace {

[[noreturn]] void throwFileError(const QFileDevice &file, const QString &path)
{
    // Only ResourceError is reported as ENOSPC; other failures become EIO, so a caller can tell a
    // full disk by the code.
    const std::error_code code(file.error() == QFileDevice::ResourceError ? ENOSPC : EIO, std::generic_category());
    throw std::system_error(code, QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

// The marker's file when it names an existing regular file directly in the folder.
std::optional<QString> trustedMarker(const QString &romDir)
{
    QFile marker(QDir(romDir).filePath(QStringLiteral(".extracted")));
    // A marker that is missing or cannot be opened is no error: the caller then extracts the
    // archive again.
    if (!marker.exists() || !marker.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString named = QString::fromUtf8(marker.read(8192)).trimmed();
    if (named.isEmpty())
        return std::nullopt;
    const QFileInfo info(named);
    // isFile follows links, so a link to a regular file would pass without the isSymLink test.
    if (!info.isAbsolute() || info.isSymLink() || !info.isFile())
        return std::nullopt;
    // Both sides are resolved, so a folder reached through a link still compares equal. Only the
    // direct parent counts: a file in "roms/a/sub" is refused for "roms/a". An unresolvable folder
    // gives an empty path, which must not match another empty one.
    const QString folder = QFileInfo(romDir).canonicalFilePath();
    if (folder.isEmpty() || QFileInfo(info.canonicalPath()).canonicalFilePath() != folder)
        return std::nullopt;
    return info.absoluteFilePath();
}

} // namespace

QByteArray readRomSignature(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Six bytes cover the longer of the two signatures. An empty result matches neither, so
    // romToLoad hands such a path back unchanged.
    return file.read(6);
}

bool isZipSignature(const QByteArray &s) { return s.size() >= 4 && s.startsWith(QByteArrayLiteral("PK\x03\x04")); }

bool is7zSignature(const QByteArray &s)
{
    return s.size() >= 6 && s.startsWith(QByteArray::fromHex("377abcaf271c"));
}

RomToLoad romToLoad(const QString &romPath, const QString &romDir, bool keepArchives, qint64 byteCap)
{
    // Decided before the file is touched, so a 7z is passed through here as well.
    if (keepArchives)
        return {romPath, false};
    const QByteArray signature = readRomSignature(romPath);
    if (is7zSignature(signature))
        return {};
    if (!isZipSignature(signature))
        return {romPath, false};
    // Asked before the archive is read, so a game that was already extracted loads without
    // unpacking.
    if (auto known = trustedMarker(romDir))
        return {*known, false};

    QFile archiveFile(romPath);
    // Here the cap applies to the packed file and bounds what readAll takes into memory; the
    // limits below apply the same number to the unpacked sizes.
    if (archiveFile.size() > byteCap)
        throw UnsafeRomArchive("The ROM archive is larger than the player takes");
    if (!archiveFile.open(QIODevice::ReadOnly))
        throwFileError(archiveFile, romPath);
    const QByteArray bytes = archiveFile.readAll();
    archive::Limits limits;
    limits.maxEntryBytes = byteCap;
    limits.maxTotalBytes = byteCap;
    // Only regular files are listed: links and devices are never extracted.
    const QList<archive::MemoryEntry> entries = archive::listMemoryArchive(bytes, archive::MemoryFormat::zip, limits);
    const archive::MemoryEntry *largest = nullptr;
    for (const archive::MemoryEntry &entry : entries) {
        // The strict comparison keeps the earlier entry: for sizes 10, 40, 40 the second one is
        // chosen. The pointer refers into entries, which must stay unchanged while it is used.
        if (!largest || entry.size > largest->size)
            largest = &entry;
    }
    if (!largest)
        return {};
    // The full name is checked before it is cut to its base name, so a path leading outside is
    // refused and not quietly shortened.
    if (!archive::isSafeRelativePath(largest->name))
        throw UnsafeRomArchive("The ROM archive names a file outside its folder");
    // Either separator may occur. "disc/a\b.sfc" has them at 4 and 6, so the name is "b.sfc"; with
    // neither, cut is -1 and the whole name is taken.
    const int cut = std::max(largest->name.lastIndexOf(QLatin1Char('/')), largest->name.lastIndexOf(QLatin1Char('\\')));
    QString fileName;
    try {
        fileName = sanitizeDownloadFileName(largest->name.mid(cut + 1));
    } catch (const std::exception &e) {
        qCInfo(lcGames) << "Unusable archive entry name:" << e.what();
        return {std::nullopt, true};
    }
    // An entry called ".extracted" would otherwise take the place of the marker in the same
    // folder.
    if (fileName.startsWith(QLatin1Char('.')))
        return {std::nullopt, true};
    const QByteArray content = archive::readMemoryEntry(bytes, archive::MemoryFormat::zip, largest->index, limits);
    const QString target = QDir(romDir).filePath(fileName);
    QSaveFile out(target);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throwFileError(out, target);
    // Written after the ROM is committed, so the marker never names a half-written file; if this
    // step fails, the next call extracts again.
    QSaveFile marker(QDir(romDir).filePath(QStringLiteral(".extracted")));
    if (!marker.open(QIODevice::WriteOnly) || marker.write(QFileInfo(target).absoluteFilePath().toUtf8()) < 0
        || !marker.commit())
        throwFileError(marker, marker.fileName());
    return {QFileInfo(target).absoluteFilePath(), false};
}

// For game "42" and device "d1" the id ends in "-42-d1". Without a device it equals the legacy
// game id.
QString gameOptionsSaveId(const QString &coreId, const QString &gameId, const QString &deviceId)
{
    QString id = legacyGameOptionsSaveId(coreId, gameId);
    if (!deviceId.isEmpty())
        id += QLatin1Char('-') + deviceId;
    return id;
}

QString legacyGameOptionsSaveId(const QString &coreId, const QString &gameId)
{
    return legacyCoreOptionsSaveId(coreId) + QLatin1Char('-') + gameId;
}

QString legacyCoreOptionsSaveId(const QString &coreId) { return QStringLiteral("velkora-native-") + coreId; }

QMap<QString, QString> parseOptionsDocument(const QByteArray &body)
{
    QMap<QString, QString> out;
    const QString text = QString::fromUtf8(body);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first "=" splits: "a=b=c" gives "a" the value "b=c". Lines without "=" or with
        // an empty id are dropped.
        if (eq > 0)
            out.insert(line.left(eq), line.mid(eq + 1));
    }
    return out;
}

// Nothing is escaped, so an id must not contain "=" and neither part a line break, or the document
// reads back differently.
QByteArray optionsDocument(const OptionEntries &entries)
{
    QStringList lines;
    for (const auto &[id, value] : entries)
        lines << id + QLatin1Char('=') + value;
    return lines.join(QLatin1Char('\n')).toUtf8();
}

QCoro::Task<std::optional<QMap<QString, QString>>> readOptionsDocument(GamesApi &api, QString saveId)
{
    const std::optional<QByteArray> body = co_await api.getSave(saveId, QStringLiteral("settings"));
    if (!body)
        co_return std::nullopt;
    QMap<QString, QString> entries = parseOptionsDocument(*body);
    // An empty document counts as missing, which lets loadSavedOptions go on to the older id.
    if (entries.isEmpty())
        co_return std::nullopt;
    co_return entries;
}

QCoro::Task<std::optional<QMap<QString, QString>>> loadSavedOptions(GamesApi &api, QString coreId, QString gameId,
                                                                    QString deviceId)
{
    const QStringList ids{gameOptionsSaveId(coreId, gameId, deviceId), legacyGameOptionsSaveId(coreId, gameId),
                          legacyCoreOptionsSaveId(coreId)};
    for (const QString &id : ids) {
        // A failed request throws out of the loop; older documents are tried only when the newer
        // one is absent or empty.
        std::optional<QMap<QString, QString>> found = co_await readOptionsDocument(api, id);
        if (found)
            co_return found;
    }
    co_return std::nullopt;
}

namespace {
// A coroutine's by-value parameters live in its own frame, so each attempt keeps its id and body
// regardless of the lambda that started it.
QCoro::Task<void> putOptions(GamesApi *api, QString saveId, QByteArray body)
{
    co_await api->putSave(saveId, body, QStringLiteral("settings"));
}
} // namespace

QCoro::Task<void> writeOptionsDocument(GamesApi &api, std::shared_ptr<Clock> clock, QString saveId,
                                       OptionEntries entries, std::vector<std::chrono::milliseconds> backoff)
{
    const QByteArray body = optionsDocument(entries);
    // Held as a plain pointer across all attempts, so the api must outlive the returned task.
    GamesApi *target = &api;
    std::function<QCoro::Task<void>()> operation = [target, saveId, body] { return putOptions(target, saveId, body); };
    co_await retryOnTransientFailure<void>(clock, std::move(operation), std::move(backoff));
}

} // namespace tarvo::games
