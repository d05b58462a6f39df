#pragma once

// The entries of a ZIP archive in memory, in archive order, read with
// libarchive: for checking what the EPUB writer wrote.

#include <QByteArray>
#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <utility>

namespace tarvo::test {

inline QList<std::pair<QString, QByteArray>> zipEntries(const QByteArray &zip)
{
    QList<std::pair<QString, QByteArray>> out;
    archive *reader = archive_read_new();
    archive_read_support_format_zip(reader);
    if (archive_read_open_memory(reader, zip.constData(), size_t(zip.size())) != ARCHIVE_OK) {
        archive_read_free(reader);
        return out;
    }
    archive_entry *entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        QByteArray data;
        char chunk[8192];
        la_ssize_t got = 0;
        while ((got = archive_read_data(reader, chunk, sizeof chunk)) > 0)
            data.append(chunk, qsizetype(got));
        out.append({QString::fromUtf8(archive_entry_pathname(entry)), data});
    }
    archive_read_free(reader);
    return out;
}

} // namespace tarvo::test
