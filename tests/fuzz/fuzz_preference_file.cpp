// The preference file: reading any bytes never crashes, the document parser
// and the event parser read the same values and skips, and what is read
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
    const tarvo::LoadedPreferences viaEvents = tarvo::decodePreferenceValuesWithEventParser(bytes);
    if (viaEvents.values != loaded.values || viaEvents.warning != loaded.warning) {
        std::fprintf(stderr, "the two readers differ: %lld values (%s) against %lld (%s)\n",
                     static_cast<long long>(loaded.values.size()), qPrintable(loaded.warning),
                     static_cast<long long>(viaEvents.values.size()), qPrintable(viaEvents.warning));
        std::abort();
    }
    const tarvo::LoadedPreferences again = tarvo::decodePreferenceValues(tarvo::encodePreferenceValues(loaded.values));
    if (again.values != loaded.values) {
        std::fprintf(stderr, "values changed on a write and read: %lld then %lld values\n",
                     static_cast<long long>(loaded.values.size()), static_cast<long long>(again.values.size()));
        std::abort();
    }
    return 0;
}
