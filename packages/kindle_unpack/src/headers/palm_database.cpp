#include "kindle_unpack/palm_database.h"

#include "../big_endian.h"
#include "kindle_unpack/errors.h"

#include <QStringDecoder>

namespace tarvo::kindle {

namespace {

constexpr qint64 kPdbHeader = 78;

} // namespace

PdbFile PdbFile::parse(QByteArray bytes)
{
    PdbFile file;
    file.m_bytes = std::move(bytes);
    const QByteArrayView data(file.m_bytes);
    const qint64 length = data.size();
    if (length < kPdbHeader)
        throw PdbException(QStringLiteral("file too short: %1 bytes < %2 header bytes").arg(length).arg(kPdbHeader));
    const qint64 count = be16(data, 76);
    const qint64 listEnd = kPdbHeader + 8 * count;
    if (length < listEnd)
        throw PdbException(QStringLiteral("truncated record list: need %1 bytes for %2 entries, have %3")
                               .arg(listEnd)
                               .arg(count)
                               .arg(length));
    QList<qint64> offsets;
    offsets.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 offset = be32(data, kPdbHeader + 8 * i);
        if (offset < listEnd)
            throw PdbException(QStringLiteral("record %1 offset %2 lies inside header/record-list area (< %3)")
                                   .arg(i)
                                   .arg(offset)
                                   .arg(listEnd));
        if (offset > length)
            throw PdbException(
                QStringLiteral("record %1 offset %2 past end of file (%3)").arg(i).arg(offset).arg(length));
        if (i > 0 && offset < offsets.back())
            throw PdbException(QStringLiteral("record offsets not monotonically increasing at index %1 (%2 -> %3)")
                                   .arg(i)
                                   .arg(offsets.back())
                                   .arg(offset));
        offsets << offset;
    }
    file.m_records.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 end = i + 1 < count ? offsets[i + 1] : length;
        file.m_records.append(PdbRecord{data.sliced(offsets[i], end - offsets[i])});
    }
    return file;
}

QString printed(EncryptionType type)
{
    switch (type) {
    case EncryptionType::none:
        return QStringLiteral("EncryptionType.none");
    case EncryptionType::oldMobipocket:
        return QStringLiteral("EncryptionType.oldMobipocket");
    case EncryptionType::mobipocket:
        return QStringLiteral("EncryptionType.mobipocket");
    }
    return QStringLiteral("EncryptionType.none");
}

CompressionType compressionFromCode(quint16 code)
{
    switch (code) {
    case 1:
        return CompressionType::none;
    case 2:
        return CompressionType::palmDoc;
    case 0x4448:
        return CompressionType::huffCdic;
    default:
        throw HeaderException(QStringLiteral("unknown PalmDOC compression code: %1").arg(code));
    }
}

EncryptionType encryptionFromCode(quint16 code)
{
    switch (code) {
    case 0:
        return EncryptionType::none;
    case 1:
        return EncryptionType::oldMobipocket;
    case 2:
        return EncryptionType::mobipocket;
    default:
        throw HeaderException(QStringLiteral("unknown encryption code: %1").arg(code));
    }
}

PalmDocHeader PalmDocHeader::parse(QByteArrayView record0)
{
    if (record0.size() < 16)
        throw HeaderException(QStringLiteral("record 0 too short for PalmDOC header: %1 < 16").arg(record0.size()));
    PalmDocHeader header;
    header.compression = compressionFromCode(be16(record0, 0));
    header.textRecordCount = be16(record0, 8);
    header.encryption = encryptionFromCode(be16(record0, 12));
    return header;
}

MobiHeader MobiHeader::parse(QByteArrayView record0)
{
    const qint64 size = record0.size();
    if (size < 24)
        throw HeaderException(QStringLiteral("record 0 too short for MOBI signature + length: %1").arg(size));
    if (!hasSignature(record0, 16, "MOBI"))
        throw HeaderException(signatureMessage("MOBI", record0.sliced(16, 4)));
    MobiHeader h;
    h.headerLength = be32(record0, 20);
    if (h.headerLength < 24)
        throw HeaderException(QStringLiteral("MOBI header length too small: %1 (need >= 24)").arg(h.headerLength));
    if (size < qint64(h.headerLength) + 16)
        throw HeaderException(
            QStringLiteral("MOBI header (length %1) extends past record 0 (%2)").arg(h.headerLength).arg(size));
    const qint64 length = h.headerLength;
    // A field at offset o (in record 0) of width w is read when the header
    // length reaches past it: length >= o - 16 + w.
    const auto has = [length](qint64 offset, qint64 width) { return length >= offset - 16 + width; };
    const auto read32 = [&](qint64 offset, quint32 fallback) { return has(offset, 4) ? be32(record0, offset) : fallback; };
    const auto optional32 = [&](qint64 offset) -> std::optional<quint32> {
        if (!has(offset, 4))
            return std::nullopt;
        return be32(record0, offset);
    };
    h.textEncoding = read32(28, 0);
    h.uniqueId = read32(32, 0);
    h.fileVersion = read32(36, 0);
    h.fullNameOffset = read32(84, 0);
    h.fullNameLength = read32(88, 0);
    h.firstImageIndex = read32(108, 0xFFFFFFFF);
    h.huffmanRecordOffset = read32(112, 0);
    h.huffmanRecordCount = read32(116, 0);
    h.exthFlags = read32(128, 0);
    h.drmOffset = optional32(168);
    h.drmCount = optional32(172);
    h.fdstIndex = optional32(192);
    h.extraDataFlags = has(242, 2) ? be16(record0, 242) : 0;
    h.fragmentIndex = optional32(248);
    h.skeletonIndex = optional32(252);
    return h;
}

QString MobiHeader::fullName(QByteArrayView record0) const
{
    if (fullNameLength == 0)
        return {};
    const qint64 start = fullNameOffset;
    const qint64 end = start + qint64(fullNameLength);
    if (end > record0.size())
        throw HeaderException(QStringLiteral("full name [%1, %2) extends past record 0 (%3)")
                                  .arg(start)
                                  .arg(end)
                                  .arg(record0.size()));
    return decodeBookText(record0.sliced(start, fullNameLength), textEncoding);
}

QString decodeBookText(QByteArrayView bytes, quint32 textEncoding)
{
    if (textEncoding == 65001) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        return decoder.decode(bytes);
    }
    return QString::fromLatin1(bytes.data(), bytes.size());
}

ExthHeader ExthHeader::parse(QByteArrayView record0, qint64 offset, quint32 textEncoding)
{
    const qint64 size = record0.size();
    if (offset < 0 || size < offset + 12)
        throw HeaderException(
            QStringLiteral("EXTH header offset %1 out of range (record 0 length %2)").arg(offset).arg(size));
    if (!hasSignature(record0, offset, "EXTH"))
        throw HeaderException(signatureMessage("EXTH", record0.sliced(offset, 4)));
    const qint64 length = be32(record0, offset + 4);
    const qint64 count = be32(record0, offset + 8);
    if (length < 12)
        throw HeaderException(QStringLiteral("EXTH header length too small: %1 (need >= 12)").arg(length));
    if (offset + length > size)
        throw HeaderException(QStringLiteral("EXTH header (length %1) extends past record 0 (%2)").arg(length).arg(size));
    ExthHeader header;
    header.m_textEncoding = textEncoding;
    qint64 cursor = offset + 12;
    const qint64 end = offset + length;
    for (qint64 i = 0; i < count; ++i) {
        if (end < cursor + 8)
            throw HeaderException(QStringLiteral("EXTH record %1 header runs past EXTH end (cursor %2, end %3)")
                                      .arg(i)
                                      .arg(cursor)
                                      .arg(end));
        const quint32 type = be32(record0, cursor);
        const qint64 recordLength = be32(record0, cursor + 4);
        if (recordLength < 8)
            throw HeaderException(
                QStringLiteral("EXTH record %1 length too small: %2 (need >= 8)").arg(i).arg(recordLength));
        if (cursor + recordLength > end)
            throw HeaderException(
                QStringLiteral("EXTH record %1 (length %2) runs past EXTH end").arg(i).arg(recordLength));
        header.m_records[type].append(record0.sliced(cursor + 8, recordLength - 8));
        cursor += recordLength;
    }
    return header;
}

std::optional<QByteArrayView> ExthHeader::rawValue(quint32 type) const
{
    const auto it = m_records.constFind(type);
    if (it == m_records.cend() || it->isEmpty())
        return std::nullopt;
    return it->front();
}

QList<QByteArrayView> ExthHeader::rawValues(quint32 type) const { return m_records.value(type); }

std::optional<QString> ExthHeader::stringValue(quint32 type) const
{
    const std::optional<QByteArrayView> raw = rawValue(type);
    if (!raw)
        return std::nullopt;
    return decodeBookText(*raw, m_textEncoding);
}

QStringList ExthHeader::stringValues(quint32 type) const
{
    QStringList out;
    for (QByteArrayView value : rawValues(type))
        out << decodeBookText(value, m_textEncoding);
    return out;
}

std::optional<quint32> ExthHeader::uint32Value(quint32 type) const
{
    const std::optional<QByteArrayView> raw = rawValue(type);
    if (!raw || raw->size() != 4)
        return std::nullopt;
    return be32(*raw, 0);
}

std::optional<QString> ExthHeader::asin() const
{
    if (std::optional<QString> value = stringValue(113))
        return value;
    return stringValue(504);
}

} // namespace tarvo::kindle
