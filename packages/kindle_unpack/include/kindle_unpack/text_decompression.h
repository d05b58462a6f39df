#pragma once

// A Kindle book's text: each text record after the section's record 0,
// stripped of its trailing entries and decompressed with the scheme the
// PalmDOC header names (none, PalmDOC LZ77 or HUFF/CDIC), joined in order.
// Encrypted books are refused, never decrypted.

#include "kindle_unpack/palm_database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>

namespace tarvo::kindle {

// The whole text may not decompress to more than this; HUFF/CDIC dictionary
// entries nest at most kMaxCdicDepth deep. (Limits against hostile files.)
inline constexpr qint64 kMaxBookTextBytes = 256LL * 1024 * 1024;
inline constexpr int kMaxCdicDepth = 32;

// Throws HeaderException, PalmDocDecompressException or HuffCdicException.
QByteArray decompressBookText(const MobiHeader &mobi, const PalmDocHeader &palmDoc, const PdbFile &database,
                              qsizetype sectionRecordIndex);

QByteArray decompressPalmDoc(QByteArrayView input);

qint64 sizeOfTrailingDataEntries(QByteArrayView record, quint16 flags);
QByteArrayView stripTrailingDataEntries(QByteArrayView record, quint16 flags);

struct HuffCacheEntry {
    quint8 codeLength = 0;
    bool terminal = false;
    quint32 maxcode = 0;
};

struct HuffTable {
    std::array<HuffCacheEntry, 256> cache{};
    std::array<quint32, 33> mincode{};
    std::array<quint32, 33> maxcode{};

    static HuffTable parse(QByteArrayView record);
};

struct CdicEntry {
    QByteArray bytes;
    bool expanded = false;
};

// Mutable: an entry is replaced by its expansion once expanded, so one table
// belongs to one decompression of one book.
struct CdicTable {
    QList<CdicEntry> entries;

    static CdicTable parse(const QList<QByteArrayView> &records);
};

// One HUFF/CDIC run over one text record's bytes; the output may not grow
// past `limit` bytes.
QByteArray huffCdicDecompress(const HuffTable &huff, CdicTable &cdic, QByteArrayView input,
                              qint64 limit = kMaxBookTextBytes);

} // namespace tarvo::kindle
