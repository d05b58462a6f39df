/*
 * Turns the compressed text records of one book half into a single byte array. decompressBookText
 * refuses encrypted books, loads the HUFF and CDIC tables once if the scheme needs them, then
 * takes the records in order: trailing entries are cut off first, the rest is decoded and added to
 * one output. PalmDOC records are decoded independently of each other. HUFF/CDIC records share one
 * dictionary, which DecompressContext rewrites as it goes, so phrases expanded for one record are
 * plain bytes for the next. Limits on total size and nesting depth bound what damaged input can
 * cost.
 */
#include "kindle_unpack/text_decompression.h"

#include "../big_endian.h"
#include "kindle_unpack/errors.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace tarvo::kindle {

namespace {

QString tooMuchText() { return QStringLiteral("decompressed text exceeds %1 bytes").arg(kMaxBookTextBytes); }

} // namespace

namespace {

// Appends one record's PalmDOC text to `out`; back-references reach only into
// this record's own output. A record's text is at most five times its size
// (two bytes give at most ten), so room for that is made once and written
// through a pointer, then the unused end cut off.
void appendPalmDoc(QByteArrayView input, QByteArray &out)
{
    // The pointers into `out` stay valid only because nothing resizes it inside the loop. Any new
    // output form must keep to five bytes written per input byte, or the writes run past the room
    // made here.
    const qint64 size = input.size();
    const qsizetype start = out.size();
    out.resize(start + 5 * size);
    char *const begin = out.data() + start;
    char *w = begin;
    const auto *in = reinterpret_cast<const quint8 *>(input.data());
    try {
        // The first byte picks one of four forms: 0x00 and 0x09 to 0x7F stand for themselves, 0x01
        // to 0x08 announce that many literal bytes, 0x80 to 0xBF start a two-byte back-reference,
        // and 0xC0 upwards give a space and the byte with its top bit cleared, so 0xE1 becomes "
        // a".
        for (qint64 i = 0; i < size;) {
            const quint8 b = in[i];
            if (b == 0x00 || (b >= 0x09 && b <= 0x7F)) {
                *w++ = char(b);
                ++i;
            } else if (b <= 0x08) {
                if (!fits(i + 1, b, size))
                    throw PalmDocDecompressException(
                        QStringLiteral("literal run of %1 bytes at offset %2 runs past input (length %3)")
                            .arg(b)
                            .arg(i)
                            .arg(size));
                std::memcpy(w, in + i + 1, b);
                w += b;
                i += 1 + b;
            } else if (b <= 0xBF) {
                if (i + 1 >= size)
                    throw PalmDocDecompressException(
                        QStringLiteral("back-reference at offset %1 truncated \u2014 missing low byte").arg(i));
                // The low 14 bits hold an 11-bit distance and a 3-bit length less 3. The pair 0x80
                // 0x2B gives 0x2B = 43, so distance 43 >> 3 = 5 and length 3 + 3 = 6; after
                // "hello" that appends "helloh", the sixth byte being one this same copy wrote.
                const quint32 value = ((quint32(b) << 8) | in[i + 1]) & 0x3FFF;
                const qint64 distance = value >> 3;
                const qint64 length = (value & 7) + 3;
                if (distance == 0)
                    throw PalmDocDecompressException(QStringLiteral("back-reference at offset %1 has distance 0").arg(i));
                // Measured from this record's start, not from the start of `out`, so text of
                // earlier records cannot be reached even when `out` already holds some.
                if (distance > w - begin)
                    throw PalmDocDecompressException(
                        QStringLiteral("back-reference at offset %1 reads before start of output (distance %2, output %3)")
                            .arg(i)
                            .arg(distance)
                            .arg(qint64(w - begin)));
                // One byte at a time: a copy may overlap its own output.
                const char *from = w - distance;
                for (qint64 k = 0; k < length; ++k)
                    *w++ = from[k];
                i += 2;
            } else {
                *w++ = ' ';
                *w++ = char(b ^ 0x80);
                ++i;
            }
        }
    } catch (...) {
        // Takes back the room made above, so a caller that catches the error finds `out` as it
        // was.
        out.resize(start);
        throw;
    }
    out.resize(start + (w - begin));
}

// Room for the whole text of `count` records of `compressed` bytes, made
// once: records hold 4096 bytes of text as a rule, and no more than the
// limit is ever kept.
qint64 expectedTextBytes(qint64 count, qint64 compressed)
{
    // Only a reservation: a longer text still grows the array. For 100 records totalling 200,000
    // bytes the bounds are 409,600 and 1,600,000, so 409,600 is used.
    return std::min({count * 4096, compressed * 8, kMaxBookTextBytes});
}

} // namespace

QByteArray decompressPalmDoc(QByteArrayView input)
{
    QByteArray out;
    appendPalmDoc(input, out);
    return out;
}

qint64 sizeOfTrailingDataEntries(QByteArrayView record, quint16 flags)
{
    const qint64 length = record.size();
    qint64 size = 0;
    // Each set bit from 1 to 15 means one trailing entry, and the entries are peeled off from the
    // record's end inwards. `size` must be updated before the next bit is handled, because the
    // next entry's length is found just in front of the bytes already counted.
    for (int bit = 1; bit < 16; ++bit) {
        if (!(flags & (1u << bit)))
            continue;
        // One backward variable-width integer ending at byte length - size - 1.
        qint64 value = 0;
        int shift = 0;
        // Seven bits per byte, lowest group last in the record, until a byte with the top bit set
        // or four bytes. An ending of 0x81 0x05 reads as 5 + (1 << 7) = 133. The value is taken as
        // the entry's full size, its own length bytes included.
        for (int n = 0; n < 4; ++n) {
            const qint64 at = length - size - 1 - n;
            if (at < 0)
                break;
            const quint8 byte = byteAt(record, at);
            value |= qint64(byte & 0x7F) << shift;
            shift += 7;
            if (byte & 0x80)
                break;
        }
        size += value;
    }
    // Bit 0 comes last because its count byte lies in front of the other entries. The low two bits
    // plus one give the bytes to drop, 1 to 4, counting that byte: 0x02 drops three.
    if (flags & 1) {
        const qint64 p = length - size;
        if (p - 1 < 0 || p - 1 >= length)
            throw HeaderException(QStringLiteral("multibyte-overlap indicator points before record start"));
        size += (byteAt(record, p - 1) & 0x3) + 1;
    }
    return size;
}

QByteArrayView stripTrailingDataEntries(QByteArrayView record, quint16 flags)
{
    if (flags == 0)
        return record;
    // The lengths come from the file and may add up to more than the record holds, so the sum is
    // checked before it is used to cut the view.
    const qint64 size = sizeOfTrailingDataEntries(record, flags);
    if (size < 0 || size > record.size())
        throw HeaderException(
            QStringLiteral("trailing-data size %1 out of range for record length %2").arg(size).arg(record.size()));
    return record.first(record.size() - size);
}

HuffTable HuffTable::parse(QByteArrayView record)
{
    const qint64 size = record.size();
    if (size < 24)
        throw HuffCdicException(QStringLiteral("HUFF record too short: %1 (need 24+ for header)").arg(size));
    if (!hasSignature(record, 0, "HUFF"))
        throw HuffCdicException(signatureMessage("HUFF", record.first(4)));
    const quint32 headerLength = be32(record, 4);
    if (headerLength != 24)
        throw HuffCdicException(QStringLiteral("unsupported HUFF header length: 0x%1").arg(headerLength, 0, 16));
    // Both offsets are widened to 64 bits, so adding the table sizes cannot wrap. The cache is 256
    // words of 4 bytes, the base table 32 pairs of words, one pair for each code length from 1 to
    // 32.
    const qint64 cacheOffset = be32(record, 8);
    const qint64 baseOffset = be32(record, 12);
    if (cacheOffset + 1024 > size)
        throw HuffCdicException(QStringLiteral("HUFF cache table at offset %1 extends past record end").arg(cacheOffset));
    if (baseOffset + 256 > size)
        throw HuffCdicException(
            QStringLiteral("HUFF mincode/maxcode table at offset %1 extends past record end").arg(baseOffset));
    HuffTable table;
    for (int i = 0; i < 256; ++i) {
        const quint32 v = be32(record, cacheOffset + 4 * i);
        HuffCacheEntry &entry = table.cache[size_t(i)];
        entry.codeLength = quint8(v & 0x1F);
        entry.terminal = (v & 0x80) != 0;
        // A code of length 0 would use up no bits, and the loop in DecompressContext::run would
        // not end.
        if (entry.codeLength == 0)
            throw HuffCdicException(QStringLiteral("HUFF cache entry %1 has codeLen 0").arg(i));
        // The cache is looked up by the next 8 bits, so a code of at most 8 bits is fully known
        // there and needs no further search.
        if (entry.codeLength <= 8 && !entry.terminal)
            throw HuffCdicException(
                QStringLiteral("HUFF cache entry %1 has codeLen %2 but is non-terminal").arg(i).arg(entry.codeLength));
        // Moves the code to the top of a 32-bit word and fills the bits below with ones. With
        // length 3 and value 5 (binary 101) this is (6 << 29) - 1 = 0xBFFFFFFF, the largest word
        // that starts with 101, so it compares directly with the 32 bits that run reads.
        entry.maxcode = quint32(((quint64(v >> 8) + 1) << (32 - entry.codeLength)) - 1);
    }
    // Slot 0 only lets a code length serve as its own index; run does not reach it, since cache
    // entries of length 0 are refused above.
    table.mincode[0] = 0;
    table.maxcode[0] = 0xFFFFFFFF;
    for (int n = 1; n <= 32; ++n) {
        const quint64 a = be32(record, baseOffset + 8 * (n - 1));
        const quint64 b = be32(record, baseOffset + 8 * (n - 1) + 4);
        table.mincode[size_t(n)] = quint32(a << (32 - n));
        table.maxcode[size_t(n)] = quint32(((b + 1) << (32 - n)) - 1);
    }
    return table;
}

CdicTable CdicTable::parse(const QList<QByteArrayView> &records)
{
    if (records.isEmpty())
        throw HuffCdicException(QStringLiteral("CDIC table needs at least one record"));
    CdicTable table;
    quint32 total = 0;
    quint32 bits = 0;
    for (qsizetype r = 0; r < records.size(); ++r) {
        const QByteArrayView record = records[r];
        const qint64 size = record.size();
        if (size < 16)
            throw HuffCdicException(QStringLiteral("CDIC record %1 too short: %2 (need 16+)").arg(r).arg(size));
        if (!hasSignature(record, 0, "CDIC"))
            throw HuffCdicException(QStringLiteral("CDIC record %1: ").arg(r) + signatureMessage("CDIC", record.first(4)));
        const quint32 headerLength = be32(record, 4);
        if (headerLength != 16)
            throw HuffCdicException(
                QStringLiteral("CDIC record %1: unsupported header length 0x%2").arg(r).arg(headerLength, 0, 16));
        const quint32 recordTotal = be32(record, 8);
        const quint32 recordBits = be32(record, 12);
        if (r == 0) {
            total = recordTotal;
            bits = recordBits;
        } else if (recordTotal != total || recordBits != bits) {
            throw HuffCdicException(
                QStringLiteral("CDIC record %1 header disagrees with first record (phrases=%2 vs %3, bits=%4 vs %5)")
                    .arg(r)
                    .arg(recordTotal)
                    .arg(total)
                    .arg(recordBits)
                    .arg(bits));
        }
        // Each record holds up to 2^bits phrases and the last one what remains: with bits 10 and a
        // total of 2500, three records give 1024, 1024 and 452. Once the total is reached, further
        // records are not looked at. Phrases are numbered straight through the records, so the
        // order of the records decides which phrase a code finds.
        const qint64 left = qint64(total) - table.entries.size();
        const qint64 count = bits >= 63 ? 0 : std::min<qint64>(qint64(1) << std::min<quint32>(bits, 62), left);
        if (count <= 0)
            break;
        if (16 + 2 * count > size)
            throw HuffCdicException(QStringLiteral("CDIC record %1 offset table runs past record end").arg(r));
        for (qint64 j = 0; j < count; ++j) {
            // Offsets count from byte 16, where the offset table starts. At the target stands a
            // two-byte word, then the phrase: the low 15 bits are its length, and the top bit
            // marks it as plain text rather than a further HUFF/CDIC run.
            const qint64 n = be16(record, 16 + 2 * j);
            if (n + 18 > size)
                throw HuffCdicException(
                    QStringLiteral("CDIC record %1 entry %2 offset %3 out of range").arg(r).arg(j).arg(n));
            const quint16 word = be16(record, 16 + n);
            const qint64 length = word & 0x7FFF;
            if (18 + n + length > size)
                throw HuffCdicException(QStringLiteral("CDIC record %1 entry %2 payload runs past record end").arg(r).arg(j));
            table.entries.append(CdicEntry{record.sliced(18 + n, length).toByteArray(), (word & 0x8000) != 0});
        }
    }
    if (table.entries.size() != qsizetype(total))
        throw HuffCdicException(
            QStringLiteral("CDIC: filled %1 entries but header advertises %2").arg(table.entries.size()).arg(total));
    return table;
}

namespace {

// Decodes HUFF/CDIC runs, calling itself for phrases that are compressed in turn. Both tables are
// held by reference and must outlive it. `m_stack` holds the phrases now being expanded, across
// all nested calls; after an exception it keeps its entries, so the object should then be dropped.
class DecompressContext {
public:
    DecompressContext(const HuffTable &huff, CdicTable &cdic)
        : m_huff(huff)
        , m_cdic(cdic)
    {
    }

    // Appends the run's output to `out`, which may not grow past `limit`.
    void run(QByteArrayView input, QByteArray &out, qint64 limit)
    {
        // Eight zero bytes of padding let the first two words be read even from an empty input.
        // `bitsLeft` counts only the real input, so a code that reaches into the padding ends the
        // run.
        QByteArray data = input.toByteArray();
        data.append(8, '\0');
        const QByteArrayView bytes(data);
        qint64 bitsLeft = 8 * qint64(input.size());
        quint64 window = (quint64(be32(bytes, 0)) << 32) | be32(bytes, 4);
        qint64 next = 8;
        // `n` is the number of bits in `window` below the 32 that are looked at next. It starts at
        // 32, and a 5-bit code lowers it to 27, which moves the view five bits on.
        int n = 32;
        // The output is written through a pointer into room made ahead;
        // `used` bytes of `out` are text, the rest is cut off on return.
        qsizetype used = out.size();
        char *w = nullptr;
        qsizetype room = 0;
        // Grows by about the text so far, between 64 bytes and 64 KiB, to keep resizes rare. The
        // caller has checked that `wanted` fits under the limit, so `out` does not grow past it
        // either.
        const auto makeRoom = [&](qsizetype wanted) {
            const qsizetype ahead = std::clamp<qsizetype>(used, 64, 64 * 1024);
            out.resize(used + std::max<qsizetype>(wanted, std::min<qsizetype>(ahead, limit - used)));
            w = out.data() + used;
            room = out.size() - used;
        };
        // Runs on return and on a throw alike. The spare room must go, because the next run on the
        // same array takes its size as the end of the text.
        struct Trim {
            QByteArray &out;
            qsizetype &used;
            ~Trim() { out.resize(used); }
        } trim{out, used};
        CdicEntry *const entries = m_cdic.entries.data();
        const qint64 entryCount = m_cdic.entries.size();
        while (true) {
            // Must come before the shift below, which needs a positive `n`. A code takes at most
            // 32 bits, so `n` is at least -31 here and one refill is enough.
            if (n <= 0) {
                n += 32;
                const quint32 word = next + 4 <= bytes.size() ? be32(bytes, next) : 0;
                next += 4;
                window = (window << 32) | word;
            }
            const quint32 code = quint32(window >> n);
            const HuffCacheEntry &entry = m_huff.cache[code >> 24];
            int length = entry.codeLength;
            quint32 maxcode = entry.maxcode;
            if (!entry.terminal) {
                // For codes longer than 8 bits: the cache gives a length to start from, and it
                // grows until the code is no longer below the smallest one of that length.
                while (code < m_huff.mincode[size_t(length)]) {
                    ++length;
                    if (length > 32)
                        throw HuffCdicException(QStringLiteral("codeword exceeds 32 bits"));
                }
                maxcode = m_huff.maxcode[size_t(length)];
            }
            bitsLeft -= length;
            if (bitsLeft < 0)
                return;
            // Within one length the indexes count down from the largest code: with length 3 and
            // maxcode 0xBFFFFFFF, bits 101 give 0 and bits 100 give 1. A code above maxcode wraps
            // to a huge or negative number, which the range check below catches.
            const qint64 index = qint64((quint64(maxcode) - code) >> (32 - length));
            if (index < 0 || index >= entryCount)
                throw HuffCdicException(
                    QStringLiteral("dictionary index %1 out of range (table size %2)").arg(index).arg(entryCount));
            if (!entries[index].expanded) {
                // A phrase that contains itself, directly or through others, would recurse without
                // end. The depth limit also bounds the call stack for long chains without a cycle.
                if (m_stack.contains(index))
                    throw HuffCdicException(QStringLiteral("cycle in CDIC entry %1").arg(index));
                if (m_stack.size() >= kMaxCdicDepth)
                    throw HuffCdicException(
                        QStringLiteral("CDIC entry %1 nests deeper than %2 entries").arg(index).arg(kMaxCdicDepth));
                m_stack.insert(index);
                QByteArray expansion;
                const QByteArray source = entries[index].bytes;
                run(source, expansion, limit);
                m_stack.remove(index);
                // Stored in place, so each phrase is expanded at most once per table. The raw
                // `entries` pointer stays valid through the nested run because the list is neither
                // resized nor shared there.
                entries[index] = CdicEntry{std::move(expansion), true};
            }
            const QByteArray &piece = entries[index].bytes;
            const qsizetype pieceSize = piece.size();
            if (used + pieceSize > limit)
                throw HuffCdicException(tooMuchText());
            if (pieceSize > room)
                makeRoom(pieceSize);
            std::memcpy(w, piece.constData(), size_t(pieceSize));
            w += pieceSize;
            room -= pieceSize;
            used += pieceSize;
            n -= length;
        }
    }

private:
    const HuffTable &m_huff;
    CdicTable &m_cdic;
    QSet<qint64> m_stack;
};

} // namespace

// Changes `cdic`: phrases met in this run stay expanded for later calls with the same table.
QByteArray huffCdicDecompress(const HuffTable &huff, CdicTable &cdic, QByteArrayView input, qint64 limit)
{
    QByteArray out;
    DecompressContext(huff, cdic).run(input, out, limit);
    return out;
}

QByteArray decompressBookText(const MobiHeader &mobi, const PalmDocHeader &palmDoc, const PdbFile &database,
                              qsizetype sectionRecordIndex)
{
    // An offset or count of 0xFFFFFFFF counts as absent, and a count of 0 as no protection.
    const bool hasDrm = mobi.drmOffset && mobi.drmCount && *mobi.drmOffset != 0xFFFFFFFF
                        && *mobi.drmCount != 0xFFFFFFFF && *mobi.drmCount > 0;
    if (palmDoc.encryption != EncryptionType::none || hasDrm)
        throw HeaderException(QStringLiteral("cannot decompress encrypted MOBI (encryption=%1, hasDrm=%2)")
                                  .arg(printed(palmDoc.encryption), hasDrm ? QStringLiteral("true") : QStringLiteral("false")));
    // A book without text records gives an empty text here, before its HUFF/CDIC records are
    // looked for.
    const qint64 count = palmDoc.textRecordCount;
    if (count == 0)
        return {};
    // Records left after the section's record 0: with 120 records and a section at 40, that is 79.
    const qint64 after = database.recordCount() - sectionRecordIndex - 1;
    if (after < count)
        throw HeaderException(
            QStringLiteral("PalmDOC header advertises %1 text records but PDB only has %2 records past record 0")
                .arg(count)
                .arg(after));
    std::optional<HuffTable> huff;
    std::optional<CdicTable> cdic;
    if (palmDoc.compression == CompressionType::huffCdic) {
        const qint64 o = mobi.huffmanRecordOffset;
        const qint64 c = mobi.huffmanRecordCount;
        // At least two records are needed, one HUFF table and one CDIC record after it.
        if (o == 0 || c < 2)
            throw HeaderException(
                QStringLiteral("HUFF/CDIC compression but MOBI header has no HUFF/CDIC records (offset=%1, count=%2)")
                    .arg(o)
                    .arg(c));
        if (o + c > database.recordCount())
            throw HeaderException(QStringLiteral("HUFF/CDIC records [%1..%2) extend past PDB record list (%3)")
                                      .arg(o)
                                      .arg(o + c)
                                      .arg(database.recordCount()));
        huff = HuffTable::parse(database.record(o));
        QList<QByteArrayView> dictionary;
        for (qint64 r = o + 1; r < o + c; ++r)
            dictionary << database.record(r);
        cdic = CdicTable::parse(dictionary);
    }
    qint64 compressed = 0;
    for (qint64 i = 0; i < count; ++i)
        compressed += database.record(sectionRecordIndex + 1 + i).size();
    QByteArray out;
    out.reserve(qsizetype(expectedTextBytes(count, compressed)));
    for (qint64 i = 0; i < count; ++i) {
        // The trailing entries are not part of the compressed stream; left in place, their bytes
        // would be decoded as text.
        const QByteArrayView record =
            stripTrailingDataEntries(database.record(sectionRecordIndex + 1 + i), mobi.extraDataFlags);
        switch (palmDoc.compression) {
        case CompressionType::none:
            if (out.size() + record.size() > kMaxBookTextBytes)
                throw HeaderException(tooMuchText());
            out.append(record);
            break;
        case CompressionType::palmDoc: {
            // Decoded into an array of its own, so the limit is checked before the text joins
            // `out`; the excess held meanwhile is at most five times one record.
            const QByteArray text = decompressPalmDoc(record);
            if (out.size() + text.size() > kMaxBookTextBytes)
                throw HeaderException(tooMuchText());
            out.append(text);
            break;
        }
        case CompressionType::huffCdic: {
            // A new context for each record, but the same dictionary, so expansions carry over.
            // Here run itself checks the limit, against all of `out`, and reports a breach as
            // HuffCdicException, not HeaderException.
            DecompressContext context(*huff, *cdic);
            context.run(record, out, kMaxBookTextBytes);
            break;
        }
        }
    }
    return out;
}

} // namespace tarvo::kindle
