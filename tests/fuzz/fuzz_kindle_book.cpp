// Kindle files from anywhere: any bytes give a book and its EPUB, or one of
// the converter's errors; never a crash, a read out of bounds, a hang or an
// unbounded allocation. The first byte picks what is fed: the whole
// conversion, the headers of record 0 alone, or the font and image readers.
#include "kindle_unpack/book_resources.h"
#include "kindle_unpack/kindle_book.h"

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
            const KindleBook book = KindleBook::fromBytes(bytes);
            (void)book.title();
            (void)book.toEpub();
            break;
        }
        case 1: {
            (void)PalmDocHeader::parse(bytes);
            const MobiHeader mobi = MobiHeader::parse(bytes);
            (void)mobi.fullName(bytes);
            const ExthHeader exth = ExthHeader::parse(bytes, 16 + qint64(mobi.headerLength), mobi.textEncoding);
            (void)exth.asin();
            (void)exth.creators();
            (void)exth.kf8BoundaryRecord();
            break;
        }
        default: {
            (void)detectImageFormat(bytes);
            (void)FontResource::parse(bytes);
            break;
        }
        }
    } catch (const std::exception &) {
        // Every refusal is an error the caller shows.
    }
    return 0;
}
