#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "data/artwork/artwork_blur.h"
#include "data/artwork/artwork_rounding.h"
#include "data/artwork/artwork_rules.h"
#include "data/artwork/in_flight_loads.h"

class QUrl;

namespace tarvo {

class ArtworkCancel;
class ImageDiskCache;
class ImageLru;

// What an artwork image is asked for with: its source (a URL, or the path of a
// downloaded file), the bound it is decoded at, the corners cut into it, how
// urgently it is wanted, and whether the request carries the signed-in
// session's credentials.
struct ArtworkRequest {
    QString source;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<ArtworkRounding> rounding;
    ImageFetchPriority priority = ImageFetchPriority::Normal;
    bool withAuthorization = false;
    // A Gaussian blur of this sigma applied after decoding (0: none); a
    // blurred image is a cache entry of its own, blurred once.
    int blurSigma = 0;
    // The image the user is waiting to see on its own (a photo in the
    // viewer), not one of a row that comes into view: it decodes at the
    // interface's own priority instead of behind the frames. The decoded
    // image is the same, so it shares the memory cache entry.
    bool foreground = false;

    bool operator==(const ArtworkRequest &) const = default;
};

// The image id of a request under the "art" image provider:
// "<bound>/<priority>[+auth][+fg]/<source in URL-safe Base64>", the bound being
// "w240", "h300", "w240h300" or "full", a blur adding "b<sigma>" ("w640b10",
// "fullb10"), and rounded corners "-r<radius>-<box width>x<box height>"
// ("w240-r10-150x225"). The source is encoded so that no URL handling on the
// way changes it.
QString artworkImageId(const ArtworkRequest &request);
std::optional<ArtworkRequest> parseArtworkImageId(const QString &id);
// "image://art/" and the id.
QString artworkImageUrl(const ArtworkRequest &request);

// Decodes a file at a bound on the calling thread: the aspect ratio is kept
// and the image is never enlarged. A null image and `error` on failure.
QImage decodeArtworkFile(const QString &path, std::optional<int> maxWidth, std::optional<int> maxHeight,
                         QString *error = nullptr);
// Turns an artwork request into a decoded image: the memory cache first, then
// the local file or the disk cache (which downloads through the scheduler),
// decoded at the request's bound on a pool of worker threads (at background
// priority, foreground requests on a pool of their own at the interface's
// priority). Concurrent
// requests of one source and bound share one decode. Failures are
// HttpClientException (URLs masked). UI thread, except the handle.
class ArtworkPipeline : public QObject {
    Q_OBJECT
public:
    // Extra request headers for a URL whose request asks for credentials
    // (the session's Authorization for its own server, nothing elsewhere).
    using HeaderSource = std::function<ImageHeaders(const QUrl &url)>;

    struct Collaborators {
        ImageLru *memory = nullptr;
        ImageDiskCache *disk = nullptr;    // none: network sources fail
        ArtworkPromotionHook promote;      // the scheduler's promote
        HeaderSource authorization;
        // At most this many, and one fewer than the processors (at least one).
        int decodeThreads = 2;
        // Folders whose files may be read as local images (the app's cache);
        // resources may always be, anything else local is refused.
        QStringList ownFolders;
        // More such folders, asked at each local request (the offline
        // store's images, once its folder is known).
        std::function<QStringList()> moreFolders;
    };

    // Lets other threads post work to the pipeline while it exists.
    class Handle {
    public:
        // Runs `fn` on the pipeline's thread, soon; false when it is gone.
        bool post(std::function<void(ArtworkPipeline &)> fn);

    private:
        friend class ArtworkPipeline;
        std::mutex m_mutex;
        ArtworkPipeline *m_pipeline = nullptr;
    };

    explicit ArtworkPipeline(Collaborators collaborators, QObject *parent = nullptr);
    ~ArtworkPipeline() override;

    std::shared_ptr<Handle> handle() const { return m_handle; }
    ImageLru &memory() const { return *m_memory; }
    ImageDiskCache *disk() const { return m_disk; }

    QCoro::Task<QImage> load(ArtworkRequest request, std::shared_ptr<ArtworkCancel> cancel = {});
    // Loads a source into the memory cache before it is shown, decoded at the
    // width a display width needs (`width` options: minWidth stays 64) and by
    // default at low priority, behind every image on screen. Ends when the
    // load has ended, loaded or not; the image it loaded, or null.
    QCoro::Task<QImage> precache(QString source, double displayWidth, double devicePixelRatio,
                                 DecodeWidthOptions width = {},
                                 ImageFetchPriority priority = ImageFetchPriority::Low);
    // The decoded image when the memory cache holds it.
    std::optional<QImage> cached(const ArtworkRequest &request) const;
    // The local file behind a source: the path itself, or the disk cache's
    // file (downloaded when needed; looked at on disk off the UI thread).
    QCoro::Task<QString> file(ArtworkRequest request, std::shared_ptr<ArtworkCancel> cancel = {});
    // Drops every decoded size of a source from memory; the disk keeps it.
    int evict(const QString &source);

    static QString memoryKey(const ArtworkRequest &request);

private:
    // `trustIndex`: a fresh entry's path is taken as the index names it,
    // without looking at the disk; the decode, on a worker, finds a file
    // gone behind the index's back.
    QCoro::Task<QString> fileOf(ArtworkRequest request, std::shared_ptr<ArtworkCancel> cancel, bool trustIndex);
    QCoro::Task<QImage> loadUncached(ArtworkRequest request, QString key, std::shared_ptr<ArtworkCancel> cancel);
    QCoro::Task<QImage> decode(QString path, ArtworkRequest request);
    ImageHeaders headersFor(const ArtworkRequest &request) const;

    ImageLru *m_memory;
    ImageDiskCache *m_disk;
    ArtworkPromotionHook m_promote;
    HeaderSource m_authorization;
    QStringList m_ownFolders;
    std::function<QStringList()> m_moreFolders;
    QThreadPool m_decoders;
    QThreadPool m_foregroundDecoders;
    InFlightLoads<QImage> m_loading;
    std::shared_ptr<Handle> m_handle;
};

} // namespace tarvo
