/*
 * Decodes the INDX tables of a KF8 book and turns two of them into the skeleton and fragment lists
 * that XhtmlSplitter::split joins into parts. IndxData::read starts at a head record, whose TAGX
 * rows say how entries are encoded, then loads the CTOC strings and decodes the entry records
 * through readEntries and decodeTagMap. The two table parsers then pick the tags they need by
 * number. Broken lengths throw, while an entry whose span is empty or starts past its record is
 * skipped.
 */
#include "kindle_unpack/kf8.h"

#include "../big_endian.h"
#include "kindle_unpack/errors.h"

#include <bit>
#include <stdexcept>

namespace tarvo::kindle {

namespace {

// The same layout is read from the head record and from the entry records after it, though not
// each field is used in both.
struct IndxHeader {
    quint32 headerLength = 0;
    quint32 idxtOffset = 0;
    // In the head record this is the number of entry records that follow; in an entry record it is
    // the number of positions in its IDXT block.
    quint32 count = 0;
    quint32 ctocCount = 0;
    quint32 ordtCount = 0;

    static IndxHeader parse(QByteArrayView record)
    {
        if (record.size() < 64)
            throw HeaderException(
                QStringLiteral("INDX record too short: %1 (need at least 64 bytes)").arg(record.size()));
        if (!hasSignature(record, 0, "INDX"))
            throw HeaderException(signatureMessage("INDX", record.first(4)));
        IndxHeader h;
        h.headerLength = be32(record, 4);
        h.idxtOffset = be32(record, 20);
        h.count = be32(record, 24);
        h.ctocCount = be32(record, 52);
        // This field lies past the 64 bytes checked above, so a record too short to hold it counts
        // as having none. IndxData::read refuses a head record where it is not zero.
        h.ordtCount = record.size() >= 184 ? be32(record, 164) : 0;
        return h;
    }
};

// (bytes consumed, value)
std::pair<qint64, quint64> readVarWidth(QByteArrayView bytes, qint64 position)
{
    // Each byte adds seven bits, the most significant group first, and a set high bit marks the
    // last byte. The bytes 0x01 0x82 give (1 << 7) | 2 = 130, with two bytes consumed.
    quint64 value = 0;
    for (qint64 at = position; at < bytes.size(); ++at) {
        const quint8 byte = byteAt(bytes, at);
        value = (value << 7) | (byte & 0x7F);
        if (byte & 0x80)
            return {at - position + 1, value};
    }
    // Also reached when position already lies at the end, so callers need no bounds check of their
    // own.
    throw HeaderException(QStringLiteral("variable-width int at offset %1 runs past buffer end").arg(position));
}

// The length field counts the 12 bytes ahead of the rows, and a row takes four: a length of 20
// gives two rows. A length of 12 or less gives none, and entries then decode without tags.
QList<TagxEntry> readTagx(QByteArrayView record, qint64 offset)
{
    if (!fits(offset, 12, record.size()))
        throw HeaderException(QStringLiteral("TAGX section past INDX record end"));
    if (!hasSignature(record, offset, "TAGX"))
        throw HeaderException(signatureMessage("TAGX", record.sliced(offset, 4)));
    const qint64 length = be32(record, offset + 4);
    QList<TagxEntry> rows;
    for (qint64 row = 12; row < length; row += 4) {
        const qint64 at = offset + row;
        if (!fits(at, 4, record.size()))
            throw HeaderException(QStringLiteral("TAGX row at offset %1 truncated").arg(at));
        rows.append(TagxEntry{byteAt(record, at), byteAt(record, at + 1), byteAt(record, at + 2), byteAt(record, at + 3)});
    }
    return rows;
}

// A row with endFlag 1 closes one control byte, so these rows tell how many control bytes stand
// before an entry's values. decodeTagMap moves its cursor by the same test; if the two disagreed,
// values would be read from the wrong place.
qint64 controlByteCount(const QList<TagxEntry> &rows)
{
    qint64 count = 0;
    for (const TagxEntry &row : rows)
        count += row.endFlag == 1 ? 1 : 0;
    return count;
}

// Strings follow one another, each behind its variable-width length, until a zero byte or the
// record's end. The key is the offset of the length, not of the text. An empty string is stored as
// 0x80 and so does not stop the loop.
void readCtoc(QByteArrayView record, QHash<quint64, QByteArray> &out, quint64 baseKey)
{
    qint64 position = 0;
    while (position < record.size() && byteAt(record, position) != 0) {
        const auto [used, length] = readVarWidth(record, position);
        const qint64 start = position + used;
        // The unsigned comparison comes first because a huge length would turn negative in the
        // cast to qint64.
        if (length > quint64(record.size()) || !fits(start, qint64(length), record.size()))
            throw HeaderException(QStringLiteral("CTOC string at offset %1 runs past record end").arg(position));
        out.insert(baseKey + quint64(position), record.sliced(start, qint64(length)).toByteArray());
        position = start + qint64(length);
    }
}

// A tag found in the control bytes whose values are still to be read. After the second pass of
// decodeTagMap exactly one of valueCount and valueBytes is set.
struct PendingTag {
    quint8 tag = 0;
    std::optional<quint64> valueCount;
    std::optional<quint64> valueBytes;
    quint8 valuesPerEntry = 0;
};

// Works in three passes because the entry stores its parts in that order: control bytes, then the
// byte lengths of the tags that need one, then the values. The result keeps the order of the TAGX
// rows and leaves out tags whose masked bits are zero.
QList<std::pair<quint8, QList<quint64>>> decodeTagMap(QByteArrayView record, const QList<TagxEntry> &rows,
                                                       qint64 entryEnd, qint64 controlStart)
{
    const qint64 controls = controlByteCount(rows);
    QList<PendingTag> pending;
    qint64 cursor = 0;
    for (const TagxEntry &row : rows) {
        if (row.endFlag == 1) {
            ++cursor;
            continue;
        }
        const qint64 at = controlStart + cursor;
        if (at >= record.size())
            throw HeaderException(QStringLiteral("INDX entry tag %1 consumed past entry end").arg(row.tag));
        const quint8 value = byteAt(record, at) & row.mask;
        // An empty mask ends here too, so the shift below has at least one mask bit to count from.
        if (value == 0)
            continue;
        PendingTag tag;
        tag.tag = row.tag;
        tag.valuesPerEntry = row.valuesPerEntry;
        // A set single-bit mask means one group of values. A wider mask with all its bits set
        // leaves valueCount empty, which tells the second pass to read a byte length instead.
        if (value == row.mask) {
            if (std::popcount(unsigned(row.mask)) == 1)
                tag.valueCount = 1;
        } else {
            // Shifts the masked bits down to a plain number: mask 0x0C with bits 0x08 gives 8 >> 2
            // = 2.
            tag.valueCount = quint64(value >> std::countr_zero(unsigned(row.mask)));
        }
        pending.append(tag);
    }
    qint64 position = controlStart + controls;
    // These lengths stand together ahead of the first value, so they are all read before any value
    // is.
    for (PendingTag &tag : pending) {
        if (tag.valueCount)
            continue;
        const auto [used, bytes] = readVarWidth(record, position);
        tag.valueBytes = bytes;
        position += used;
    }
    QList<std::pair<quint8, QList<quint64>>> out;
    for (const PendingTag &tag : pending) {
        QList<quint64> values;
        if (tag.valueCount) {
            // valueCount counts groups, so a count of 2 with three values per entry reads six
            // numbers.
            const quint64 total = *tag.valueCount * tag.valuesPerEntry;
            for (quint64 k = 0; k < total; ++k) {
                const auto [used, value] = readVarWidth(record, position);
                values.append(value);
                position += used;
            }
        } else {
            // Each value takes at least one byte, so this ends by the
            // record's end at the latest.
            quint64 consumed = 0;
            while (consumed < *tag.valueBytes) {
                const auto [used, value] = readVarWidth(record, position);
                values.append(value);
                position += used;
                consumed += quint64(used);
            }
        }
        // readVarWidth stops only at the record's end, so a tag that ran into the next entry is
        // caught here, after its values were read.
        if (position > entryEnd)
            throw HeaderException(QStringLiteral("INDX entry tag %1 consumed past entry end").arg(tag.tag));
        out.append({tag.tag, values});
    }
    return out;
}

// Appends to out, so entry indexes run on across the records of one table. A skipped entry takes
// no index.
void readEntries(QByteArrayView record, const QList<TagxEntry> &rows, QList<IndxEntry> &out)
{
    const IndxHeader header = IndxHeader::parse(record);
    const qint64 p = header.idxtOffset;
    const qint64 k = header.count;
    // Covers the four bytes ahead of the positions and two bytes for each position, which keeps
    // the be16 reads below inside the record.
    if (record.size() < p + 4 + 2 * k)
        throw HeaderException(QStringLiteral("IDXT positions extend past INDX record end"));
    for (qint64 i = 0; i < k; ++i) {
        // An entry ends where the next one starts, and the last one ends at the IDXT block itself.
        const qint64 start = be16(record, p + 4 + 2 * i);
        // An entry never reaches past its record, whatever the next start says.
        const qint64 end = std::min<qint64>(i + 1 < k ? be16(record, p + 4 + 2 * (i + 1)) : p, record.size());
        if (start >= record.size() || end <= start)
            continue;
        const qint64 labelLength = byteAt(record, start);
        if (start + 1 + labelLength > end)
            throw HeaderException(QStringLiteral("INDX entry %1 name length overflows entry bounds").arg(i));
        IndxEntry entry;
        entry.label = record.sliced(start + 1, labelLength).toByteArray();
        entry.tags = decodeTagMap(record, rows, end, start + 1 + labelLength);
        out.append(std::move(entry));
    }
}

} // namespace

// Returns the first list stored under the tag, as a pointer into this entry that holds only while
// tags is unchanged. Null means the tag is absent; a list may also be present but empty.
const QList<quint64> *IndxEntry::values(quint8 tag) const
{
    for (const auto &[number, list] : tags) {
        if (number == tag)
            return &list;
    }
    return nullptr;
}

// Gives text such as {1: [3], 6: [0, 512]} for the error messages of the table parsers.
QString IndxEntry::printedTags() const
{
    QStringList parts;
    for (const auto &[number, list] : tags) {
        QStringList values;
        for (quint64 value : list)
            values << QString::number(value);
        parts << QStringLiteral("%1: [%2]").arg(number).arg(values.join(QStringLiteral(", ")));
    }
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

// The entry records come right after head record n and the CTOC records after those. With n = 10,
// two entry records and one CTOC record, the entries are in 11 and 12 and the strings in 13.
IndxData IndxData::read(const PdbFile &database, qint64 n)
{
    const qint64 records = database.recordCount();
    if (n < 0 || n >= records)
        throw HeaderException(QStringLiteral("INDX record %1 out of range (have %2)").arg(n).arg(records));
    const QByteArrayView first = database.record(n);
    const IndxHeader header = IndxHeader::parse(first);
    if (header.ordtCount != 0)
        throw HeaderException(QStringLiteral("INDX record %1 uses ORDT-remapped names; not supported").arg(n));
    const QList<TagxEntry> rows = readTagx(first, header.headerLength);
    IndxData data;
    for (qint64 i = 0; i < qint64(header.ctocCount); ++i) {
        const qint64 number = n + qint64(header.count) + i + 1;
        if (number >= records)
            throw HeaderException(QStringLiteral("CTOC record %1 past end of PDB (%2)").arg(number).arg(records));
        // Each CTOC record gets its own range of 65536 keys, so offset 5 in the second record
        // becomes key 65541.
        readCtoc(database.record(number), data.ctoc, quint64(i) * 65536);
    }
    for (qint64 j = 1; j <= qint64(header.count); ++j) {
        // Throws std::out_of_range, which the HeaderException handler in KindleBook::fromBytes
        // does not catch.
        if (n + j >= records)
            throw std::out_of_range("INDX entry record " + std::to_string(n + j) + " past the last record ("
                                    + std::to_string(records) + ")");
        readEntries(database.record(n + j), rows, data.entries);
    }
    return data;
}

// An index of 0 or 0xFFFFFFFF is treated like an absent one. A single entry without the needed
// values fails the whole table, since the splitter consumes fragments by running count and a gap
// would shift the rest.
SkeletonTable SkeletonTable::parse(const PdbFile &database, const MobiHeader &mobi)
{
    if (!mobi.skeletonIndex || *mobi.skeletonIndex == 0xFFFFFFFF || *mobi.skeletonIndex == 0)
        throw HeaderException(QStringLiteral("MOBI header has no skeletonIndex; not a KF8 file?"));
    const IndxData index = IndxData::read(database, *mobi.skeletonIndex);
    SkeletonTable table;
    for (qsizetype i = 0; i < index.entries.size(); ++i) {
        const IndxEntry &entry = index.entries[i];
        const QList<quint64> *one = entry.values(1);
        const QList<quint64> *six = entry.values(6);
        if (!one || one->isEmpty() || !six || six->size() < 2)
            throw HeaderException(QStringLiteral("Skeleton entry %1 is missing tag 1 or tag 6 (got %2)")
                                      .arg(i)
                                      .arg(entry.printedTags()));
        table.entries.append(SkeletonEntry{i, QString::fromLatin1(entry.label), one->at(0), six->at(0), six->at(1)});
    }
    return table;
}

FragmentTable FragmentTable::parse(const PdbFile &database, const MobiHeader &mobi)
{
    if (!mobi.fragmentIndex || *mobi.fragmentIndex == 0xFFFFFFFF || *mobi.fragmentIndex == 0)
        throw HeaderException(QStringLiteral("MOBI header has no fragmentIndex; not a KF8 file?"));
    const IndxData index = IndxData::read(database, *mobi.fragmentIndex);
    FragmentTable table;
    for (qsizetype i = 0; i < index.entries.size(); ++i) {
        const IndxEntry &entry = index.entries[i];
        const QList<quint64> *two = entry.values(2);
        const QList<quint64> *six = entry.values(6);
        // Tags 3 and 4 only have to be present; their values are not used.
        if (!two || two->isEmpty() || !entry.values(3) || !entry.values(4) || !six || six->size() < 2)
            throw HeaderException(QStringLiteral("Fragment entry %1 is missing required tags (got %2)")
                                      .arg(i)
                                      .arg(entry.printedTags()));
        // The CTOC string itself is not kept, only its existence is checked.
        if (!index.ctoc.contains(two->at(0)))
            throw HeaderException(QStringLiteral("Fragment entry %1 references CTOC offset %2 which is absent")
                                      .arg(i)
                                      .arg(two->at(0)));
        bool ok = false;
        const QString label = QString::fromLatin1(entry.label);
        const quint64 position = label.toULongLong(&ok, 10);
        // The label holds the insert position as decimal text, so 0000012345 gives 12345.
        // toULongLong accepts surrounding blanks and a plus sign, which is why those are refused
        // separately.
        if (!ok || label.isEmpty() || label.front() == u'+' || label.front() == u'-' || label.trimmed() != label)
            throw std::invalid_argument("fragment label is not a decimal number: " + label.toStdString());
        table.entries.append(FragmentEntry{position, six->at(1)});
    }
    return table;
}

} // namespace tarvo::kindle
