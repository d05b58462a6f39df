#pragma once

// Core and support archives for the download tests, written with libarchive,
// and the smallest bytes that pass for an ELF shared object.

#include "archive_fixtures.h"

namespace tarvo::test {

using comics::ArchiveItem;

// An ELF header of the given type (3: shared object, 2: executable).
inline QByteArray elfBytes(int type = 3, int size = 256)
{
    QByteArray bytes(size, '\0');
    bytes[0] = 0x7f;
    bytes[1] = 'E';
    bytes[2] = 'L';
    bytes[3] = 'F';
    bytes[4] = 2; // 64-bit
    bytes[5] = 1; // little endian
    bytes[6] = 1;
    bytes[16] = char(type);
    return bytes;
}

inline QByteArray zipOf(const QList<ArchiveItem> &items)
{
    return comics::writeArchive(items, comics::WriteFormat::zip);
}

} // namespace tarvo::test
