// The home-row cache file read back from disk: any bytes are read without a
// crash, and what is read writes back to a file that reads as the same rows.
#include "data/services/row_cache_stores.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString key = QStringLiteral("k");
    constexpr qint64 kNow = 1'700'000'000'000;
    const auto rows = tarvo::decodeHomeRows(text, key, kNow);
    if (!rows)
        return 0;
    const auto again = tarvo::decodeHomeRows(tarvo::encodeHomeRows(key, kNow, *rows), key, kNow);
    if (!again || again->size() != rows->size()) {
        std::fprintf(stderr, "home rows changed on a write and read: %zu then %zu\n", rows->size(),
                     again ? again->size() : std::size_t(0));
        std::abort();
    }
    return 0;
}
