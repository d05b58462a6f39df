/*
 * Cuts the decompressed text of a KF8 book into flows and rebuilds the XHTML parts from the main
 * one. FdstTable::parse reads the byte ranges, BookFlows::split checks them against the text and
 * classifies each piece, and primaryHtml picks the flow that XhtmlSplitter::split works on. The
 * flows are views into the raw text, so that buffer has to outlive them unchanged, while the
 * finished parts own their bytes.
 */
#include "kindle_unpack/kf8.h"

#include "../big_endian.h"
#include "kindle_unpack/errors.h"

namespace tarvo::kindle {

FdstTable FdstTable::parse(QByteArrayView record)
{
    const qint64 size = record.size();
    if (size < 12)
        throw HeaderException(QStringLiteral("FDST record too short: %1 bytes (need 12+ for header)").arg(size));
    if (!hasSignature(record, 0, "FDST"))
        throw HeaderException(signatureMessage("FDST", record.first(4)));
    const qint64 count = be32(record, 8);
    // The ranges start at byte 12 and take eight bytes each, so two sections need 28 bytes.
    // Checking this first also keeps a bogus count from reaching reserve.
    if (size < 12 + 8 * count)
        throw HeaderException(QStringLiteral("FDST record advertises %1 sections (needs %2 bytes) but is only %3 bytes")
                                  .arg(count)
                                  .arg(12 + 8 * count)
                                  .arg(size));
    FdstTable table;
    table.entries.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        table.entries.append(FdstEntry{be32(record, 12 + 8 * i), be32(record, 16 + 8 * i)});
    return table;
}

// Guesses the kind from at most 256 bytes after leading blanks. Markup is svg when the sample
// holds an svg tag in any letter case, so one behind an XML prolog still counts. An empty or blank
// flow is other.
FlowKind classifyFlow(QByteArrayView bytes)
{
    qint64 first = 0;
    while (first < bytes.size()) {
        const char c = bytes[first];
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ')
            break;
        ++first;
    }
    if (first == bytes.size())
        return FlowKind::other;
    const QByteArrayView sample = bytes.sliced(first, std::min<qint64>(256, bytes.size() - first));
    if (sample.startsWith('<'))
        return QByteArray(sample.data(), sample.size()).toLower().contains("<svg") ? FlowKind::svg : FlowKind::html;
    if (sample.startsWith('@') || sample.startsWith("/*"))
        return FlowKind::css;
    // Style sheets that open with a plain selector are recognised by having both braces in the
    // sample.
    if (sample.contains('{') && sample.contains('}'))
        return FlowKind::css;
    return FlowKind::other;
}

BookFlows BookFlows::split(QByteArrayView rawMl, const FdstTable &fdst)
{
    BookFlows flows;
    for (qsizetype i = 0; i < fdst.entries.size(); ++i) {
        const FdstEntry &entry = fdst.entries[i];
        // Ranges are half-open, and an empty one with start equal to end passes. The order test
        // keeps the unsigned subtraction below from wrapping.
        if (qint64(entry.end) > rawMl.size() || entry.end < entry.start)
            throw HeaderException(QStringLiteral("FDST entry %1 [%2, %3) is invalid for rawML length %4")
                                      .arg(i)
                                      .arg(entry.start)
                                      .arg(entry.end)
                                      .arg(rawMl.size()));
        const QByteArrayView bytes = rawMl.sliced(entry.start, entry.end - entry.start);
        flows.sections.append(FlowSection{classifyFlow(bytes), bytes});
    }
    return flows;
}

// The first html flow in table order wins, and later ones are not looked at.
std::optional<FlowSection> BookFlows::primaryHtml() const
{
    for (const FlowSection &section : sections) {
        if (section.kind == FlowKind::html)
            return section;
    }
    return std::nullopt;
}

namespace XhtmlSplitter {

// Moves an insert position that falls inside a tag back to just after the last '>' before it. In
// "<p><a id>" position 5 lies inside the second tag and becomes 3, while position 3 stays. With no
// '>' before it the position is kept. The position must lie within the buffer, which split checks
// before calling.
qint64 adjustForPartialTag(QByteArrayView buffer, qint64 position)
{
    const QByteArrayView head = buffer.first(position);
    const QByteArrayView tail = buffer.sliced(position);
    const qint64 j = head.lastIndexOf('>');
    const qint64 i = head.lastIndexOf('<');
    const qint64 k = tail.indexOf('>');
    const qint64 l = tail.indexOf('<');
    const bool headOpen = j >= 0 && i >= 0 && j < i;
    const bool tailInside = k >= 0 && (l < 0 || k < l);
    if (headOpen || tailInside)
        return j >= 0 ? j + 1 : position;
    return position;
}

QList<XhtmlPart> split(const FragmentTable &fragments, QByteArrayView primaryFlow, const SkeletonTable &skeletons)
{
    const qint64 length = primaryFlow.size();
    // Runs on across skeletons: each one takes its next fragmentCount fragments, so both tables
    // must keep their file order.
    qsizetype f = 0;
    QList<XhtmlPart> parts;
    for (const SkeletonEntry &skeleton : skeletons.entries) {
        const quint64 endOfSkeleton = skeleton.startPos + skeleton.length;
        // The second test catches a sum that wrapped around in 64 bits.
        if (endOfSkeleton > quint64(length) || endOfSkeleton < skeleton.startPos)
            throw HeaderException(QStringLiteral("Skeleton %1 ends at %2, past primary flow length %3")
                                      .arg(skeleton.index)
                                      .arg(endOfSkeleton)
                                      .arg(length));
        // A skeleton's fragments lie directly behind it in the flow, and a marks where the next
        // one begins. A skeleton at 0 with length 100 and fragments of 40 and 60 bytes moves it
        // from 100 to 140 and then 200.
        qint64 a = qint64(endOfSkeleton);
        QByteArray buffer = primaryFlow.sliced(qint64(skeleton.startPos), qint64(skeleton.length)).toByteArray();
        for (quint64 k = 0; k < skeleton.fragmentCount; ++k) {
            if (f >= fragments.entries.size())
                throw HeaderException(QStringLiteral("Skeleton %1 expects fragment %2 but the fragment table is exhausted")
                                          .arg(skeleton.index)
                                          .arg(k));
            const FragmentEntry &fragment = fragments.entries[f++];
            const quint64 c = quint64(a) + fragment.length;
            if (c > quint64(length) || c < quint64(a))
                throw HeaderException(
                    QStringLiteral("Fragment %1 extends to %2, past primary flow length %3").arg(f).arg(c).arg(length));
            // Insert positions count from the start of the flow, so the skeleton's own start is
            // taken off: 1060 in a skeleton at 1000 is offset 60. The offset applies to the buffer
            // as already grown by earlier fragments.
            const qint64 d = qint64(fragment.insertPosition) - qint64(skeleton.startPos);
            if (fragment.insertPosition > quint64(std::numeric_limits<qint64>::max()) || d < 0 || d > buffer.size())
                throw HeaderException(QStringLiteral("Fragment %1 insert position %2 out of range for skeleton of length %3")
                                          .arg(f)
                                          .arg(d)
                                          .arg(buffer.size()));
            buffer.insert(adjustForPartialTag(buffer, d), primaryFlow.sliced(a, qint64(c) - a));
            a = qint64(c);
        }
        parts.append(XhtmlPart{skeleton.index, std::move(buffer)});
    }
    return parts;
}

} // namespace XhtmlSplitter

} // namespace tarvo::kindle
