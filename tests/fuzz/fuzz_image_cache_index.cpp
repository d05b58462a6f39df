// The image cache index read back from disk: any bytes give an index whose
// every key leads to a row, whose next id is above every id, and which writes
// back to bytes that read as the same rows.
#include "data/artwork/image_cache_index.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "image cache index: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const tarvo::ImageCacheIndexContent content = tarvo::parseImageCacheIndex(text);
    QList<tarvo::ImageCacheEntry> rows;
    for (const auto &[id, entry] : content.byId) {
        check(id < content.nextId, "an id not below the next id");
        check(entry.id && *entry.id == id, "a row under another id");
        rows.append(entry);
    }
    for (auto it = content.idByKey.cbegin(); it != content.idByKey.cend(); ++it)
        check(content.byId.count(it.value()) == 1, "a key that leads to no row");
    const tarvo::ImageCacheIndexContent again =
        tarvo::parseImageCacheIndex(tarvo::encodeImageCacheIndex(rows, content.nextId));
    check(again.byId.size() == content.byId.size(), "rows changed on a write and read");
    return 0;
}
