// KF8 structure from anywhere: a Palm database read as an index (INDX, TAGX,
// IDXT, CTOC) and as skeleton and fragment tables, an FDST record with the
// flows it cuts, and the parts rebuilt from tables made of the input; each
// gives a result or an error, never a read out of bounds or a hang.
#include "kindle_unpack/kf8.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace tarvo::kindle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 3) {
        case 0: {
            const PdbFile db = PdbFile::parse(bytes);
            for (qint64 n = 0; n < std::min<qint64>(db.recordCount(), 4); ++n)
                (void)IndxData::read(db, n);
            MobiHeader mobi;
            mobi.skeletonIndex = 1;
            mobi.fragmentIndex = 1;
            (void)SkeletonTable::parse(db, mobi);
            (void)FragmentTable::parse(db, mobi);
            break;
        }
        case 1: {
            const qsizetype cut = bytes.indexOf('\x1e');
            if (cut < 0)
                return 0;
            const QByteArray text = bytes.mid(cut + 1);
            const BookFlows flows = BookFlows::split(text, FdstTable::parse(bytes.left(cut)));
            (void)flows.primaryHtml();
            break;
        }
        default: {
            // Tables of up to eight skeletons and fragments from the first
            // bytes, over the rest as the primary flow.
            if (bytes.size() < 16)
                return 0;
            const auto at = [&bytes](int i) { return quint64(quint8(bytes[i])); };
            SkeletonTable skeletons;
            FragmentTable fragments;
            for (int i = 0; i < 4; ++i) {
                skeletons.entries.append(SkeletonEntry{i, QString(), at(i) % 4, at(4 + i), at(8 + i)});
                fragments.entries.append(FragmentEntry{at(12 + i) * 3, at(12 + i) % 16});
            }
            (void)XhtmlSplitter::split(fragments, QByteArrayView(bytes).sliced(16), skeletons);
            break;
        }
        }
    } catch (const std::exception &) {
    }
    return 0;
}
