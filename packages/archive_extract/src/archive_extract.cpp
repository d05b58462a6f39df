/*
 * Reads archives through libarchive in two ways: from bytes in memory, where listing and reading
 * are separate passes, and from a file on disk, which is unpacked into a folder. The memory
 * functions keep no state between calls: each opens a new reader and walks the headers from the
 * start, so a listed position is only valid for the same bytes and format. Extraction checks an
 * entry's name, links, kind and declared size before it opens a file, then counts the real bytes
 * while writing. Refusals and libarchive's errors leave as ArchiveError, and unwinding frees the
 * reader.
 */
#include "archive_extract/archive_extract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace tarvo::archive {

namespace {

struct ReaderDeleter {
    void operator()(struct archive *a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReaderDeleter>;

// Prefers the UTF-8 form of the name and falls back to the raw one, decoded in the local encoding.
// With neither the result is empty: extraction refuses that, while the listing keeps the entry
// with an empty name.
QString entryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return {};
}

// The exception carries its own copy of libarchive's text, because that string belongs to the
// reader, which is freed while the exception travels up.
[[noreturn]] void fail(struct archive *a, const char *what)
{
    const char *detail = a ? archive_error_string(a) : nullptr;
    throw ArchiveError(detail ? QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(detail)).toStdString()
                              : std::string(what));
}

// The reader works directly on the caller's buffer, so the bytes must stay alive and unchanged as
// long as it is used.
Reader openMemory(const QByteArray &bytes, MemoryFormat format)
{
    Reader reader(archive_read_new());
    if (format == MemoryFormat::zip)
        archive_read_support_format_zip(reader.get());
    else
        archive_read_support_format_tar(reader.get());
    archive_read_support_filter_none(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK)
        fail(reader.get(), format == MemoryFormat::zip ? "Not a ZIP archive" : "Not a TAR archive");
    return reader;
}

// Reads the current entry's data, refusing more than the limit.
QByteArray readData(struct archive *a, qint64 limit)
{
    QByteArray data;
    char chunk[65536];
    for (;;) {
        const la_ssize_t got = archive_read_data(a, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0)
            fail(a, "Archive entry could not be read");
        // Checked before appending, on bytes really unpacked, so a header with a wrong or absent
        // size cannot get past it. Data of exactly the limit still passes.
        if (data.size() + got > limit)
            throw ArchiveError("Archive entry is larger than allowed");
        data.append(chunk, qsizetype(got));
    }
    return data;
}

} // namespace

bool isSafeRelativePath(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u'\0'))
        return false;
    if (name.size() > 1 && name.at(1) == u':') // a drive letter
        return false;
    // Backslashes count as separators on every platform, so "a\..\b" splits into "a", ".." and "b"
    // and is refused. Only whole segments are compared: "a..b" passes.
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString &part : parts) {
        if (part == u"..")
            return false;
    }
    return true;
}

QList<MemoryEntry> listMemoryArchive(const QByteArray &bytes, MemoryFormat format, const Limits &limits)
{
    Reader reader = openMemory(bytes, format);
    QList<MemoryEntry> entries;
    archive_entry *entry = nullptr;
    int index = 0;
    // Counts every header, also those left out of the result: a folder, a file, a link and a file
    // give the indexes 1 and 3.
    for (;; ++index) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // A mere warning still leaves a usable entry; only worse results end the walk.
        if (status < ARCHIVE_WARN)
            fail(reader.get(), "Archive could not be read");
        if (index >= limits.maxEntries)
            throw ArchiveError("Archive holds too many entries");
        if (archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry)
            && !archive_entry_symlink(entry)) {
            // A header may state no size, so 0 means either an empty file or an unknown size.
            entries.append({entryName(entry), archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0, index});
        }
        archive_read_data_skip(reader.get());
    }
    return entries;
}

QByteArray readMemoryEntry(const QByteArray &bytes, MemoryFormat format, int index, const Limits &limits)
{
    Reader reader = openMemory(bytes, format);
    archive_entry *entry = nullptr;
    // Must count headers exactly as listMemoryArchive does. A negative index matches none and ends
    // in an exception.
    for (int at = 0;; ++at) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            throw ArchiveError("Archive entry not found");
        if (status < ARCHIVE_WARN)
            fail(reader.get(), "Archive could not be read");
        if (at > limits.maxEntries)
            throw ArchiveError("Archive holds too many entries");
        if (at == index) {
            if (archive_entry_filetype(entry) != AE_IFREG)
                throw ArchiveError("Archive entry is not a file");
            return readData(reader.get(), limits.maxEntryBytes);
        }
        archive_read_data_skip(reader.get());
    }
}

QStringList extract7z(const QString &archivePath, const QString &destinationPath, const Limits &limits)
{
    // Resolves links in the destination, and is empty when the folder does not exist.
    const QString root = QDir(destinationPath).canonicalPath();
    if (root.isEmpty())
        throw ArchiveError("Destination folder does not exist");
    Reader reader(archive_read_new());
    archive_read_support_format_7zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_support_filter_none(reader.get());
    const QByteArray path = QFile::encodeName(archivePath);
    if (archive_read_open_filename(reader.get(), path.constData(), 65536) != ARCHIVE_OK)
        fail(reader.get(), "Archive could not be opened");

    QStringList written;
    qint64 total = 0;
    archive_entry *entry = nullptr;
    for (int index = 0;; ++index) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            fail(reader.get(), "Archive could not be read");
        if (index >= limits.maxEntries)
            throw ArchiveError("Archive holds too many entries");
        const QString name = entryName(entry);
        if (!isSafeRelativePath(name))
            throw ArchiveError("Archive entry has an unsafe path");
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            throw ArchiveError("Archive entry is a link");
        const QString target = QDir::cleanPath(root + u'/' + QString(name).replace(u'\\', u'/'));
        // The slash keeps a sibling out: "/tmp/outside" does not start with "/tmp/out/". An entry
        // named "." cleans to the root itself and is refused here too.
        if (!target.startsWith(root + u'/'))
            throw ArchiveError("Archive entry has an unsafe path");
        const auto type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            if (!QDir().mkpath(target))
                throw ArchiveError("Folder could not be created");
            continue;
        }
        if (type != AE_IFREG)
            throw ArchiveError("Archive entry is not a regular file");
        // Refuses by declared size before a file is created. With the default limits eight entries
        // of 256 MB just fill the total, and a ninth that is not empty is refused.
        if (archive_entry_size_is_set(entry)
            && (archive_entry_size(entry) > limits.maxEntryBytes || total + archive_entry_size(entry) > limits.maxTotalBytes))
            throw ArchiveError("Archive is larger than allowed");
        // An archive may hold a file without an entry for its folder, so the parents are created
        // here.
        const QString folder = QFileInfo(target).path();
        if (!QDir().mkpath(folder) || !QFileInfo(folder).canonicalFilePath().startsWith(root))
            throw ArchiveError("Folder could not be created");
        QFile out(target);
        // Truncating lets a later entry of the same name replace the earlier file; the name is
        // then returned twice.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ArchiveError("File could not be written");
        char chunk[65536];
        qint64 entryBytes = 0;
        for (;;) {
            const la_ssize_t got = archive_read_data(reader.get(), chunk, sizeof chunk);
            if (got == 0)
                break;
            if (got < 0) {
                out.remove();
                fail(reader.get(), "Archive entry could not be read");
            }
            entryBytes += got;
            total += got;
            // Declared sizes may be absent or wrong, so the real bytes decide. Only the partial
            // file is removed; files of earlier entries stay in the destination.
            if (entryBytes > limits.maxEntryBytes || total > limits.maxTotalBytes) {
                out.remove();
                throw ArchiveError("Archive is larger than allowed");
            }
            if (out.write(chunk, got) != got) {
                out.remove();
                throw ArchiveError("File could not be written");
            }
        }
        out.close();
        written.append(QString(name).replace(u'\\', u'/'));
    }
    return written;
}

} // namespace tarvo::archive
