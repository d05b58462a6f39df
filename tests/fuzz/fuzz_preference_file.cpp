// The preference file: reading any bytes never crashes, and what is read
// writes back to bytes that read as the same values of the same kinds.
#include "preference_file.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const tarvo::LoadedPreferences loaded = tarvo::decodePreferenceValues(bytes);
    const tarvo::LoadedPreferences again = tarvo::decodePreferenceValues(tarvo::encodePreferenceValues(loaded.values));
    if (again.values != loaded.values) {
        std::fprintf(stderr, "values changed on a write and read: %lld then %lld values\n",
                     static_cast<long long>(loaded.values.size()), static_cast<long long>(again.values.size()));
        std::abort();
    }
    return 0;
}
