#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>

#include <async_support/clock.h>
#include "data/artwork/artwork_rules.h"
#include "data/artwork/in_flight_loads.h"

namespace tarvo {

class ArtworkCancel;
class ImageCacheIndex;
class ImageFileService;

// The artwork disk cache: one file per image in its folder, found through the
// index by the image's URL without its secrets. A fresh file is used without
// a request; a stale one is revalidated with its entity tag (304 keeps it); a
// missing one is downloaded. Concurrent misses of one URL share one download.
// Only a 200 answer whose body is an image is stored; anything else is a load
// error and leaves a good cached file alone. UI thread only.
class ImageDiskCache : public QObject {
    Q_OBJECT
public:
    static constexpr char kCacheKey[] = "libCachedImageData";
    static constexpr std::int64_t kStalePeriodMs = 14LL * 24 * 3600 * 1000;
    // Used when an answer says nothing of its freshness.
    static constexpr std::int64_t kDefaultMaxAgeMs = 7LL * 24 * 3600 * 1000;

    struct Options {
        int maxObjects = 8000;
        std::int64_t stalePeriodMs = kStalePeriodMs;
    };

    // Without a folder nothing is stored: every image is downloaded.
    ImageDiskCache(std::optional<QString> folder, ImageCacheIndex *index, ImageFileService *files, std::shared_ptr<Clock> clock,
                   Options options, QObject *parent = nullptr);
    ~ImageDiskCache() override;

    const std::optional<QString> &folder() const { return m_folder; }
    ImageCacheIndex *index() const { return m_index; }

    // The path of the cached file for `url`, downloading it when needed.
    // Throws HttpClientException (secrets masked) when it cannot be had.
    QCoro::Task<QString> file(QString url, ImageHeaders headers = {}, std::shared_ptr<ArtworkCancel> cancel = {});
    // The cached file of a URL when it is fresh, without any request.
    std::optional<QString> freshFile(const QString &url);
    // Forgets the cached file of a URL (it did not decode, say) and deletes
    // it, but only while it is still the file at path: a load that read a file
    // which another load has since replaced leaves the newer file alone.
    void discard(const QString &url, const QString &path);
    // Deletes every cached file and entry.
    QCoro::Task<> clear();

    int downloadsInFlight() const { return int(m_inFlight.size()); }

private:
    QCoro::Task<QString> fetch(QString key, QString url, ImageHeaders headers, std::shared_ptr<ArtworkCancel> cancel);
    QCoro::Task<> evict();
    QString pathOf(const QString &relativePath) const;
    std::int64_t nowMs() const { return m_clock->now().toMSecsSinceEpoch(); }

    std::optional<QString> m_folder;
    ImageCacheIndex *m_index;
    ImageFileService *m_files;
    std::shared_ptr<Clock> m_clock;
    Options m_options;
    InFlightLoads<QString> m_inFlight;
    QSet<QString> m_seenThisRun;
    bool m_evicting = false;
};

} // namespace tarvo
