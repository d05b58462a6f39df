#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tarvo {

// The artwork pipeline's time source: microseconds since 1970-01-01 UTC.
// Replaced by tests; the scheduler measures gaps with it, the cache index
// stamps entries with it.
using ArtworkClock = std::function<std::int64_t()>;

inline ArtworkClock systemArtworkClock()
{
    return [] {
        return std::int64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
    };
}

} // namespace tarvo
