#pragma once

// A Kindle book's container and headers: the Palm database (78-byte header,
// record list, records), and in record 0 of each readable half the PalmDOC
// header, the MOBI header and the optional EXTH metadata block. Every length
// and offset is checked before it is read; integers are big-endian.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tarvo::kindle {

struct PdbRecord {
    QByteArrayView bytes; // a view into the database's bytes
};

class PdbFile {
public:
    // Throws PdbException.
    static PdbFile parse(QByteArray bytes);

    const QList<PdbRecord> &records() const { return m_records; }
    qsizetype recordCount() const { return m_records.size(); }
    QByteArrayView record(qsizetype index) const { return m_records.at(index).bytes; }

private:
    QByteArray m_bytes; // kept alive for the views
    QList<PdbRecord> m_records;
};

enum class CompressionType : quint16 { none = 1, palmDoc = 2, huffCdic = 0x4448 };
enum class EncryptionType : quint16 { none = 0, oldMobipocket = 1, mobipocket = 2 };

// "EncryptionType.mobipocket" and so on.
QString printed(EncryptionType type);
// Throw HeaderException for an unlisted code.
CompressionType compressionFromCode(quint16 code);
EncryptionType encryptionFromCode(quint16 code);

struct PalmDocHeader {
    CompressionType compression = CompressionType::none;
    quint16 textRecordCount = 0;
    EncryptionType encryption = EncryptionType::none;

    static PalmDocHeader parse(QByteArrayView record0);
};

// The MOBI header's fields; each read only when the declared header length
// reaches past it, else its default (absent is none of the numbers).
struct MobiHeader {
    quint32 headerLength = 0;
    quint32 textEncoding = 0;
    quint32 uniqueId = 0;
    quint32 fileVersion = 0;
    quint32 fullNameOffset = 0;
    quint32 fullNameLength = 0;
    quint32 firstImageIndex = 0xFFFFFFFF;
    quint32 huffmanRecordOffset = 0;
    quint32 huffmanRecordCount = 0;
    quint32 exthFlags = 0;
    std::optional<quint32> drmOffset;
    std::optional<quint32> drmCount;
    std::optional<quint32> fdstIndex;
    quint16 extraDataFlags = 0;
    std::optional<quint32> fragmentIndex;
    std::optional<quint32> skeletonIndex;

    static MobiHeader parse(QByteArrayView record0);
    // The book's full name inside record 0; throws HeaderException when it
    // runs past the record.
    QString fullName(QByteArrayView record0) const;
    bool hasExth() const { return (exthFlags & 0x40) != 0; }
};

// UTF-8 for text encoding 65001 (bad sequences become replacement
// characters), Latin-1 for any other.
QString decodeBookText(QByteArrayView bytes, quint32 textEncoding);

struct ExthRecord {
    quint32 type = 0;
    QByteArrayView value;
};

class ExthHeader {
public:
    // o: byte 16 + MOBI header length of record 0. Throws HeaderException.
    static ExthHeader parse(QByteArrayView record0, qint64 offset, quint32 textEncoding);

    quint32 textEncoding() const { return m_textEncoding; }
    std::optional<QByteArrayView> rawValue(quint32 type) const;
    QList<QByteArrayView> rawValues(quint32 type) const;
    std::optional<QString> stringValue(quint32 type) const;
    QStringList stringValues(quint32 type) const;
    // The first value as a 32-bit number when it is exactly 4 bytes long.
    std::optional<quint32> uint32Value(quint32 type) const;

    std::optional<QString> title() const { return stringValue(503); }
    std::optional<QString> description() const { return stringValue(103); }
    std::optional<QString> publisher() const { return stringValue(101); }
    std::optional<QString> language() const { return stringValue(524); }
    std::optional<QString> asin() const;
    std::optional<quint32> coverOffset() const { return uint32Value(201); }
    std::optional<quint32> thumbnailOffset() const { return uint32Value(202); }
    std::optional<quint32> kf8BoundaryRecord() const { return uint32Value(121); }
    QStringList creators() const { return stringValues(100); }

private:
    quint32 m_textEncoding = 0;
    QMap<quint32, QList<QByteArrayView>> m_records;
};

} // namespace tarvo::kindle
