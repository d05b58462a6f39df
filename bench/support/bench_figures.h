#pragma once

// Figures the benchmark programs print alike.

#include <QString>

#if defined(TARVO_APP_ALLOCATOR_MIMALLOC)
#include <mimalloc.h>
#endif

#include <algorithm>
#include <vector>

namespace tarvo::bench {

// The middle value; of an even count, the mean of the two middle ones.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The value at a share (0 to 1) of the sorted values, nearest rank; 0 when there are none.
inline double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(share * double(values.size() - 1) + 0.5));
    return values[at];
}

// The allocator the program runs on (the application's).
inline QString allocatorName()
{
#if defined(TARVO_APP_ALLOCATOR_MIMALLOC)
    const int v = mi_version();
    return QStringLiteral("mimalloc %1.%2.%3").arg(v / 100).arg(v / 10 % 10).arg(v % 10);
#else
    return QStringLiteral("the C library's");
#endif
}

} // namespace tarvo::bench
