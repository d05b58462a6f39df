#pragma once

#include <QElapsedTimer>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace tarvo {

// Timing samples of notable loads (start-up, detail pages, library pages),
// kept in memory for diagnostics and printed as they happen.
class TarvoLoadMetrics {
public:
    struct ImageCacheStats {
        std::int64_t bytes = 0;
        int liveImages = 0;
    };
    static constexpr int kMaxSamples = 64;

    static void record(const QString &label, const QElapsedTimer &stopwatch, int count = 0);
    static QStringList samples();
    // The decoded-image cache reports its size through this hook.
    static void setImageCacheStatsProvider(std::function<ImageCacheStats()> provider);
    static void resetForTesting();
};

} // namespace tarvo
