/*
 * Turns a list of ArchiveItem into the bytes of an archive, entry by entry in list order and
 * without touching the disk. numberedPages builds such a list from pngPage images, ready to be
 * passed to writeArchive.
 */
#pragma once

// Archives written in memory with libarchive for the comic tests: ZIP, TAR
// and 7z, with regular files, folders and links.

#include <QByteArray>
#include <QImage>
#include <QBuffer>
#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

namespace tarvo::test::comics {

struct ArchiveItem {
    QString name;
    QByteArray bytes;
    // Decides which fields count: bytes are written for a file only, linkTarget for a symlink
    // only. The default lets numberedPages give just name and bytes.
    enum Kind { file, folder, symlink } kind = file;
    QString linkTarget;
};

enum class WriteFormat { zip, tar, sevenZip };

inline QByteArray writeArchive(const QList<ArchiveItem> &items, WriteFormat format)
{
    archive *writer = archive_write_new();
    if (format == WriteFormat::zip)
        archive_write_set_format_zip(writer);
    else if (format == WriteFormat::tar)
        archive_write_set_format_pax_restricted(writer);
    else
        archive_write_set_format_7zip(writer);
    // libarchive writes into this fixed buffer and cannot enlarge it, so the whole archive has to
    // fit in 8 MiB.
    QByteArray out(8 * 1024 * 1024, '\0');
    size_t used = 0;
    archive_write_open_memory(writer, out.data(), size_t(out.size()), &used);
    for (const ArchiveItem &item : items) {
        archive_entry *entry = archive_entry_new();
        const QByteArray name = item.name.toUtf8();
        archive_entry_set_pathname(entry, name.constData());
        if (item.kind == ArchiveItem::folder) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else if (item.kind == ArchiveItem::symlink) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            const QByteArray target = item.linkTarget.toUtf8();
            archive_entry_set_symlink(entry, target.constData());
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            // The size belongs to the header, so it is set before archive_write_header and must
            // equal the data that follows.
            archive_entry_set_size(entry, item.bytes.size());
        }
        archive_write_header(writer, entry);
        if (item.kind == ArchiveItem::file)
            archive_write_data(writer, item.bytes.constData(), size_t(item.bytes.size()));
        archive_entry_free(entry);
    }
    // Closing writes the archive's end, such as the ZIP directory, and so still raises used;
    // truncate has to come later.
    archive_write_close(writer);
    archive_write_free(writer);
    out.truncate(qsizetype(used));
    return out;
}

// A small PNG of one colour, w × h.
inline QByteArray pngPage(int w = 60, int h = 90, QColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Names are padded to three digits, page001.png to page012.png for 12, so sorting by name keeps
// page order up to 999.
inline QList<ArchiveItem> numberedPages(int count)
{
    QList<ArchiveItem> items;
    for (int i = 1; i <= count; ++i)
        items.append({QStringLiteral("page%1.png").arg(i, 3, 10, QLatin1Char('0')), pngPage()});
    return items;
}

} // namespace tarvo::test::comics
