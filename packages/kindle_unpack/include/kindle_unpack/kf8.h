#pragma once

// KF8 structure: the MOBI index format (INDX records with a TAGX tag
// table, IDXT offsets and CTOC strings), the skeleton and fragment tables
// read from it, the FDST flow table, the flows of the decompressed text and
// the XHTML parts rebuilt from skeletons and fragments. Errors are
// HeaderException unless said otherwise.

#include "kindle_unpack/palm_database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tarvo::kindle {

struct TagxEntry {
    quint8 tag = 0;
    quint8 valuesPerEntry = 0;
    quint8 mask = 0;
    quint8 endFlag = 0;
};

struct IndxEntry {
    QByteArray label;
    // Tag number to values, in TAGX order.
    QList<std::pair<quint8, QList<quint64>>> tags;

    const QList<quint64> *values(quint8 tag) const;
    // {1: [3], 6: [0, 1204]}
    QString printedTags() const;
};

struct IndxData {
    QList<IndxEntry> entries;
    // (CTOC record ordinal) * 65536 + byte offset -> the string's bytes.
    QHash<quint64, QByteArray> ctoc;

    // An entry record past the database throws std::out_of_range.
    static IndxData read(const PdbFile &database, qint64 recordNumber);
};

struct SkeletonEntry {
    qint64 index = 0;
    QString name;
    quint64 fragmentCount = 0;
    quint64 startPos = 0;
    quint64 length = 0;
};

struct SkeletonTable {
    QList<SkeletonEntry> entries;
    static SkeletonTable parse(const PdbFile &database, const MobiHeader &mobi);
};

struct FragmentEntry {
    quint64 insertPosition = 0;
    quint64 length = 0;
};

struct FragmentTable {
    QList<FragmentEntry> entries;
    // A label that is no decimal number throws std::invalid_argument.
    static FragmentTable parse(const PdbFile &database, const MobiHeader &mobi);
};

struct FdstEntry {
    quint32 start = 0;
    quint32 end = 0;
};

struct FdstTable {
    QList<FdstEntry> entries;
    static FdstTable parse(QByteArrayView record);
};

enum class FlowKind { html, css, svg, other };

struct FlowSection {
    FlowKind kind = FlowKind::other;
    QByteArrayView bytes; // a view into the text
};

struct BookFlows {
    QList<FlowSection> sections;

    // The text must outlive the flows.
    static BookFlows split(QByteArrayView rawMl, const FdstTable &fdst);
    std::optional<FlowSection> primaryHtml() const;
};

FlowKind classifyFlow(QByteArrayView bytes);

struct XhtmlPart {
    qint64 index = 0;
    QByteArray bytes;
};

namespace XhtmlSplitter {
QList<XhtmlPart> split(const FragmentTable &fragments, QByteArrayView primaryFlow, const SkeletonTable &skeletons);
// Where a fragment goes into the buffer: moved before a tag the position
// falls inside.
qint64 adjustForPartialTag(QByteArrayView buffer, qint64 position);
} // namespace XhtmlSplitter

} // namespace tarvo::kindle
