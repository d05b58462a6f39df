/*
 * Builds one text line per timed load, logs it and keeps the newest lines in memory. The sample
 * list and the image statistics hook are process-wide statics behind accessor functions, created
 * on first use, so record, samples and the setter share them without an instance. The hook can be
 * set at any time; until then the image figures are zero.
 */
#include "platform/load_metrics.h"

#include <QDebug>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLoadMetrics, "tarvotv.platform.metrics")

namespace tarvo {

namespace {
QStringList &sampleList()
{
    static QStringList list;
    return list;
}
std::function<TarvoLoadMetrics::ImageCacheStats()> &statsProvider()
{
    static std::function<TarvoLoadMetrics::ImageCacheStats()> provider;
    return provider;
}
} // namespace

void TarvoLoadMetrics::record(const QString &label, const QElapsedTimer &stopwatch, int count)
{
    try {
        // The hook runs inside the try block: if it throws, no line is stored or printed and the
        // caller carries on.
        const ImageCacheStats stats = statsProvider() ? statsProvider()() : ImageCacheStats{};
        const QString line = label + QStringLiteral(" ms=") + QString::number(stopwatch.isValid() ? stopwatch.elapsed() : 0)
            + QStringLiteral(" count=") + QString::number(count) + QStringLiteral(" imageBytes=")
            + QString::number(stats.bytes) + QStringLiteral(" liveImages=") + QString::number(stats.liveImages);
        QStringList &list = sampleList();
        list.append(line);
        // Appending comes first, so the 65th sample pushes out the oldest and 64 remain.
        while (list.size() > kMaxSamples)
            list.removeFirst();
        qInfo().noquote() << "[TarvoTV performance]" << line;
    } catch (...) {
        // Metrics never disturb the caller.
        qCDebug(lcLoadMetrics).noquote() << "a sample was not taken:" << failureReason();
    }
}

QStringList TarvoLoadMetrics::samples() { return sampleList(); }

void TarvoLoadMetrics::setImageCacheStatsProvider(std::function<ImageCacheStats()> provider)
{
    statsProvider() = std::move(provider);
}

void TarvoLoadMetrics::resetForTesting()
{
    sampleList().clear();
    statsProvider() = nullptr;
}

} // namespace tarvo
