// The text readers of Kindle books from anywhere: PalmDOC input, trailing
// entries with any flags, and HUFF/CDIC tables and codes (the input split
// at the byte 0x1E into a HUFF record, CDIC records and the coded text);
// each gives text or one of the converter's errors, within the depth and
// size limits.
#include "kindle_unpack/text_decompression.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace tarvo::kindle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const quint16 flags = quint16((data[1] << 8) | data[2]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    try {
        switch (data[0] % 3) {
        case 0:
            (void)decompressPalmDoc(bytes);
            break;
        case 1:
            (void)stripTrailingDataEntries(bytes, flags);
            break;
        default: {
            const QList<QByteArray> parts = bytes.split('\x1e');
            if (parts.size() < 3)
                return 0;
            const HuffTable huff = HuffTable::parse(parts.front());
            QList<QByteArrayView> records;
            for (qsizetype i = 1; i + 1 < parts.size(); ++i)
                records << QByteArrayView(parts[i]);
            CdicTable cdic = CdicTable::parse(records);
            (void)huffCdicDecompress(huff, cdic, parts.back(), 1 << 20);
            break;
        }
        }
    } catch (const std::exception &) {
    }
    return 0;
}
