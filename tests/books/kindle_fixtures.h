/*
 * Builds the binary pieces of Kindle books in memory, each as a QByteArray. put16() and put32()
 * append numbers, while set16() and set32() write into bytes laid out before, which suits offsets
 * that are known late. The pieces depend on each other: text from huffEncode() needs huffRecord()
 * and a CDIC record made from byteDictionary(), and the fields of Record0 must match the list
 * given to palmDatabase(), which stores the records in that order without checking them.
 */
#pragma once

// Writers of Kindle book pieces for the tests, the fuzz corpora and the
// benchmark: a Palm database, record 0 (PalmDOC, MOBI and EXTH headers),
// PalmDOC and HUFF/CDIC compressed text, FDST, INDX/TAGX/CTOC index records
// and FONT records. Integers are big-endian, as in the files.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <tuple>
#include <utility>

#include <zlib.h>

namespace tarvo::test::kindle {

inline void put16(QByteArray &out, quint32 value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

inline void put32(QByteArray &out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// Overwrites four bytes that must exist already: the loop indexes into the array and does not
// extend it.
inline void set32(QByteArray &out, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

inline void set16(QByteArray &out, qsizetype at, quint32 value)
{
    out[at] = char((value >> 8) & 0xFF);
    out[at + 1] = char(value & 0xFF);
}

// A Palm database of these records.
inline QByteArray palmDatabase(const QList<QByteArray> &records)
{
    QByteArray out(78, '\0');
    out.replace(0, 8, "TestBook");
    out.replace(60, 8, "BOOKMOBI");
    set16(out, 76, quint32(records.size()));
    // The data begins behind the 78-byte header and 8 table bytes per record. With two records the
    // first starts at 78 + 16 = 94; if it has 100 bytes, the second starts at 194.
    quint32 offset = 78 + 8 * quint32(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        put32(out, offset);
        put32(out, quint32(2 * i));
        offset += quint32(records[i].size());
    }
    for (const QByteArray &record : records)
        out.append(record);
    return out;
}

struct Record0 {
    quint16 compression = 1; // 1 none, 2 PalmDOC, 0x4448 HUFF/CDIC
    quint16 textRecordCount = 0;
    quint16 encryption = 0;
    // Length of the MOBI header, without the 16 PalmDOC bytes before it. It must be at least 8,
    // because the magic and this length are written unchecked.
    quint32 headerLength = 264;
    quint32 textEncoding = 65001;
    quint32 uniqueId = 4242;
    quint32 fileVersion = 6;
    QByteArray fullName = "Test Book";
    quint32 firstImage = 0xFFFFFFFF;
    quint32 huffOffset = 0;
    quint32 huffCount = 0;
    quint32 drmOffset = 0xFFFFFFFF;
    quint32 drmCount = 0;
    quint32 fdst = 0xFFFFFFFF;
    quint16 extraDataFlags = 0;
    quint32 fragment = 0xFFFFFFFF;
    quint32 skeleton = 0xFFFFFFFF;
    // EXTH records (type, value); none: no EXTH block.
    std::optional<QList<std::pair<quint32, QByteArray>>> exth;

    QByteArray bytes() const
    {
        QByteArray r(16, '\0');
        set16(r, 0, compression);
        set16(r, 8, textRecordCount);
        set16(r, 10, 4096);
        set16(r, 12, encryption);
        QByteArray mobi(qsizetype(headerLength), '\0');
        mobi.replace(0, 4, "MOBI");
        set32(mobi, 4, headerLength);
        // Takes offsets from the start of record 0 and skips a field that would cross the end of
        // the header. With headerLength 232, offset 192 is written (176 + 4 fits), but 248 is not
        // (232 + 4 does not).
        const auto field = [&mobi, this](qsizetype recordOffset, quint32 value) {
            const qsizetype at = recordOffset - 16;
            if (at + 4 <= qsizetype(headerLength))
                set32(mobi, at, value);
        };
        field(24, 2);
        field(28, textEncoding);
        field(32, uniqueId);
        field(36, fileVersion);
        field(108, firstImage);
        field(112, huffOffset);
        field(116, huffCount);
        // The flag tells whether the list exists, not whether it has items: an empty list still
        // gives a 12-byte EXTH block with count 0.
        field(128, exth ? 0x40 : 0);
        field(168, drmOffset);
        field(172, drmCount);
        field(192, fdst);
        if (242 - 16 + 2 <= qsizetype(headerLength))
            set16(mobi, 242 - 16, extraDataFlags);
        field(248, fragment);
        field(252, skeleton);
        r.append(mobi);
        if (exth) {
            QByteArray block("EXTH");
            QByteArray body;
            for (const auto &[type, value] : *exth) {
                put32(body, type);
                put32(body, quint32(value.size() + 8));
                body.append(value);
            }
            put32(block, quint32(12 + body.size()));
            put32(block, quint32(exth->size()));
            block.append(body);
            r.append(block);
        }
        // The name's place is known once the header and the EXTH block are in r; with the default
        // header and no EXTH it is 16 + 264 = 280.
        const quint32 nameOffset = quint32(r.size());
        r.append(fullName);
        r.append(QByteArray(2, '\0'));
        if (84 + 4 <= qsizetype(headerLength) + 16)
            set32(r, 84, nameOffset);
        if (88 + 4 <= qsizetype(headerLength) + 16)
            set32(r, 88, quint32(fullName.size()));
        return r;
    }
};

inline QByteArray be32Value(quint32 value)
{
    QByteArray out;
    put32(out, value);
    return out;
}

// PalmDOC LZ77 without back-references or pairs: bytes 0x09 to 0x7F and 0
// as they are, others in literal runs of at most 8.
inline QByteArray palmDocLiteral(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const auto byte = quint8(text[i]);
        if (byte == 0 || (byte >= 0x09 && byte <= 0x7F)) {
            out.append(char(byte));
            ++i;
            continue;
        }
        // A run starts at a byte that cannot stand alone and takes what follows, plain bytes
        // included. Its count byte is 1 to 8, so text bytes of those values need a run themselves.
        // A text of C3 A9 61 becomes 03 C3 A9 61.
        const qsizetype run = std::min<qsizetype>(8, text.size() - i);
        out.append(char(run));
        out.append(text.mid(i, run));
        i += run;
    }
    return out;
}

// PalmDOC LZ77 with back-references (distance < 2048, length 3 to 10) found
// by a small hash of the last positions, and space pairs.
inline QByteArray palmDocCompress(const QByteArray &text)
{
    QByteArray out;
    QHash<quint32, qsizetype> last;
    const auto key = [&text](qsizetype i) {
        return (quint32(quint8(text[i])) << 16) | (quint32(quint8(text[i + 1])) << 8) | quint8(text[i + 2]);
    };
    for (qsizetype i = 0; i < text.size();) {
        if (i + 3 <= text.size()) {
            const auto found = last.constFind(key(i));
            last.insert(key(i), i);
            if (found != last.cend() && i - *found < 2048 && i - *found > 0) {
                const qsizetype from = *found;
                qsizetype length = 0;
                while (length < 10 && i + length < text.size() && text[from + length] == text[i + length])
                    ++length;
                if (length >= 3) {
                    const quint32 value = 0x8000 | (quint32(i - from) << 3) | quint32(length - 3);
                    out.append(char(value >> 8));
                    out.append(char(value & 0xFF));
                    i += length;
                    continue;
                }
            }
        }
        const auto byte = quint8(text[i]);
        // A space and the byte after it share one output byte: 20 62 becomes E2. This test must
        // precede the plain-byte branch, which would accept the space by itself.
        if (byte == ' ' && i + 1 < text.size() && quint8(text[i + 1]) >= 0x40 && quint8(text[i + 1]) <= 0x7F) {
            out.append(char(quint8(text[i + 1]) ^ 0x80));
            i += 2;
            continue;
        }
        if (byte == 0 || (byte >= 0x09 && byte <= 0x7F)) {
            out.append(char(byte));
            ++i;
            continue;
        }
        out.append(char(1));
        out.append(char(byte));
        ++i;
    }
    return out;
}

// A HUFF record of 8-bit codes only: the byte b is written as the code
// 255 - b and means CDIC entry b.
inline QByteArray huffRecord()
{
    QByteArray r("HUFF");
    // The first table follows the 24-byte header, and the second lies 256 * 4 = 1024 bytes further
    // on, at 1048.
    put32(r, 24);
    put32(r, 24);
    put32(r, 24 + 1024);
    r.append(QByteArray(8, '\0'));
    // The rows are equal because each leading byte is a complete 8-bit code. The entry is 255
    // minus the code, so code 190 leads to entry 65, the letter A.
    for (int i = 0; i < 256; ++i)
        put32(r, (255u << 8) | 0x80 | 8);
    for (int n = 1; n <= 32; ++n) {
        put32(r, 0);
        put32(r, 0);
    }
    return r;
}

// One CDIC record of the given entries (bytes, expanded), with `bits` code
// bits (count = 2^bits at most).
inline QByteArray cdicRecord(const QList<std::pair<QByteArray, bool>> &entries, quint32 total, quint32 bits)
{
    QByteArray r("CDIC");
    put32(r, 16);
    put32(r, total);
    put32(r, bits);
    QByteArray offsets;
    QByteArray payload;
    // Offsets count from the start of the offset table, so the first equals the table's size. Two
    // one-byte entries give 4 and 7: each takes two length bytes and its data.
    const qsizetype table = 2 * entries.size();
    for (const auto &[bytes, expanded] : entries) {
        put16(offsets, quint32(table + payload.size()));
        // The top bit marks an expanded entry, so a length must stay below 0x8000. put16() also
        // cuts offsets to 16 bits, which limits the payload.
        put16(payload, quint32(bytes.size()) | (expanded ? 0x8000 : 0));
        payload.append(bytes);
    }
    r.append(offsets);
    r.append(payload);
    return r;
}

// The 256 single bytes as expanded entries.
inline QList<std::pair<QByteArray, bool>> byteDictionary()
{
    QList<std::pair<QByteArray, bool>> entries;
    for (int b = 0; b < 256; ++b)
        entries.append({QByteArray(1, char(b)), true});
    return entries;
}

// Text coded for huffRecord(): one code per byte.
inline QByteArray huffEncode(const QByteArray &text)
{
    QByteArray out;
    for (char c : text)
        out.append(char(255 - quint8(c)));
    return out;
}

inline QByteArray fdstRecord(const QList<std::pair<quint32, quint32>> &flows)
{
    QByteArray r("FDST");
    put32(r, 12);
    put32(r, quint32(flows.size()));
    for (const auto &[start, end] : flows) {
        put32(r, start);
        put32(r, end);
    }
    return r;
}

// Cuts the value into groups of 7 bits, highest first, and marks the last byte with 0x80. 300 is 2
// * 128 + 44 and becomes 02 AC. The loop runs once even for 0, which gives the single byte 80.
inline QByteArray varWidth(quint64 value)
{
    QByteArray out;
    do {
        out.prepend(char(value & 0x7F));
        value >>= 7;
    } while (value);
    out[out.size() - 1] = char(out[out.size() - 1] | 0x80);
    return out;
}

struct TagRow {
    quint8 tag, valuesPerEntry, mask, endFlag;
};

// The values stand in one flat list in the order of the tag rows. Their number must agree with the
// control byte, because indexRecords() copies both without comparing them.
struct IndexEntry {
    QByteArray label;
    QByteArray controls;
    QList<quint64> values;
};

// An index: its first INDX record (with TAGX), one entry record and the
// CTOC records, in that order.
inline QList<QByteArray> indexRecords(const QList<TagRow> &rows, const QList<IndexEntry> &entries,
                                      const QList<QByteArray> &ctoc = {})
{
    const quint32 headerLength = 192;
    QByteArray first(headerLength, '\0');
    first.replace(0, 4, "INDX");
    set32(first, 4, headerLength);
    set32(first, 24, 1);
    set32(first, 52, quint32(ctoc.size()));
    first.append("TAGX");
    put32(first, quint32(12 + 4 * rows.size()));
    // One control byte per entry, so IndexEntry::controls has to hold exactly one byte.
    put32(first, 1);
    for (const TagRow &row : rows) {
        first.append(char(row.tag));
        first.append(char(row.valuesPerEntry));
        first.append(char(row.mask));
        first.append(char(row.endFlag));
    }
    QByteArray record(headerLength, '\0');
    record.replace(0, 4, "INDX");
    set32(record, 4, headerLength);
    set32(record, 24, quint32(entries.size()));
    QList<quint32> starts;
    for (const IndexEntry &entry : entries) {
        // Starts count from the beginning of the record, so the first is 192. IDXT stores them in
        // 16 bits, and the label's length has 8, which limits a label to 255 bytes.
        starts << quint32(record.size());
        record.append(char(entry.label.size()));
        record.append(entry.label);
        record.append(entry.controls);
        for (quint64 value : entry.values)
            record.append(varWidth(value));
    }
    // Must be set before IDXT is appended, while the record's size is still the place where IDXT
    // will begin.
    set32(record, 20, quint32(record.size()));
    record.append("IDXT");
    for (quint32 start : starts)
        put16(record, start);
    QList<QByteArray> out{first, record};
    for (const QByteArray &strings : ctoc)
        out << strings;
    return out;
}

// Index entries refer to a string by its byte offset here. After a first string of 15 bytes and
// its one length byte, the next starts at 16.
inline QByteArray ctocRecord(const QList<QByteArray> &strings)
{
    QByteArray r;
    for (const QByteArray &s : strings) {
        r.append(varWidth(quint64(s.size())));
        r.append(s);
    }
    r.append(QByteArray(4, '\0'));
    return r;
}

// Skeleton index entries: name, fragment count, start, length.
inline QList<QByteArray> skeletonIndex(const QList<std::tuple<QByteArray, quint64, quint64, quint64>> &skeletons)
{
    QList<IndexEntry> entries;
    // Control byte 0x05 holds 1 under mask 0x03 and 1 under mask 0x0C: one value for tag 1, then
    // one pair for tag 6. That matches count, start and length.
    for (const auto &[name, count, start, length] : skeletons)
        entries.append(IndexEntry{name, QByteArray(1, char(0x05)), {count, start, length}});
    return indexRecords({{1, 1, 0x03, 0}, {6, 2, 0x0C, 0}, {0, 0, 0, 1}}, entries);
}

// Fragment index entries: insert position, length; each names the CTOC
// string at offset 0.
inline QList<QByteArray> fragmentIndex(const QList<std::pair<quint64, quint64>> &fragments)
{
    QList<IndexEntry> entries;
    quint64 n = 0;
    // Control byte 0x0F switches on the four one-bit rows. The five values are the CTOC offset 0,
    // the running number n, a 0, and the pair 0 and length.
    for (const auto &[position, length] : fragments)
        entries.append(IndexEntry{QByteArray::number(position), QByteArray(1, char(0x0F)), {0, n++, 0, 0, length}});
    return indexRecords({{2, 1, 0x01, 0}, {3, 1, 0x02, 0}, {4, 1, 0x04, 0}, {6, 2, 0x08, 0}, {0, 0, 0, 1}}, entries,
                        {ctocRecord({"P-//*[@aid='0']"})});
}

// A FONT record: flags 1 compressed, 2 XOR-obfuscated with the key.
inline QByteArray fontRecord(const QByteArray &font, quint32 flags, const QByteArray &key = "0123456789abcdef")
{
    QByteArray data = font;
    if (flags & 1) {
        uLongf size = compressBound(uLong(font.size()));
        QByteArray packed(qsizetype(size), '\0');
        compress(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(font.constData()),
                 uLong(font.size()));
        packed.resize(qsizetype(size));
        data = packed;
    }
    // Works on the packed data, so a reader must undo the XOR before it unpacks. Bytes from 1040
    // on stay as they are, and the test for an empty key avoids a remainder by zero.
    if ((flags & 2) && !key.isEmpty()) {
        for (qsizetype i = 0; i < std::min<qsizetype>(data.size(), 1040); ++i)
            data[i] = char(data[i] ^ key[i % key.size()]);
    }
    QByteArray r("FONT");
    put32(r, quint32(font.size()));
    put32(r, flags);
    // Six 4-byte words come first, then the key, then the data: 24 + 16 = 40 with the default key.
    // The key is written even when flag 2 is off.
    put32(r, 24 + quint32(key.size()));
    put32(r, quint32(key.size()));
    put32(r, 24);
    r.append(key);
    r.append(data);
    return r;
}

} // namespace tarvo::test::kindle
