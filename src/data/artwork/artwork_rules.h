#pragma once

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvo {

// How urgently an image is wanted: backdrops high, what is on screen normal,
// prefetches low. Ordered from the most urgent.
enum class ImageFetchPriority { High, Normal, Low };

using ImageHeaders = QMap<QString, QString>;

// The in-process header that carries the priority from the image source to the
// file service; it never goes out on the wire. Normal travels as no header.
inline constexpr char kImagePriorityHeader[] = "x-velkora-image-priority";

QString imageFetchPriorityName(ImageFetchPriority priority);
std::optional<ImageFetchPriority> parseImageFetchPriority(const QString &name);

// Called for normal and high requests so that an image asked for again while
// its download waits moves to the front (the scheduler's promote).
using ArtworkPromotionHook = std::function<void(const QString &url, ImageFetchPriority)>;

// The headers to hand the image loader for a request of this priority: normal
// returns `headers` unchanged (none stays none); high and low add the priority
// header to a copy. Calls `promote` for normal and high.
std::optional<ImageHeaders> artworkFetchHeaders(const QString &url, ImageFetchPriority priority,
                                                const std::optional<ImageHeaders> &headers = std::nullopt,
                                                const ArtworkPromotionHook &promote = {});

// Removes the priority header from `headers` and returns the priority it named
// (exact, case-sensitive value); normal when absent or unknown.
ImageFetchPriority takeImageFetchPriority(ImageHeaders &headers);

// Shapes of server image requests, each with its width step.
enum class ArtworkShape { Poster, Landscape };
int artworkShapeStep(ArtworkShape shape);

// Logical size to physical pixels with the pixel ratio clamped to [1, 2],
// rounded up.
int artworkPhysicalPixels(double logical, double devicePixelRatio);
// The width to ask the server for: the smallest multiple of the shape's step
// not below the physical width (the step itself for 0 or less).
int artworkRequestWidth(ArtworkShape shape, double logicalWidth, double devicePixelRatio);

// MIME type of an image file chosen for upload, by its extension.
std::optional<QString> imageContentTypeForFileName(const QString &fileName);

// A non-empty source that is not an http or https address is local (it is
// never fetched); everything else (the empty string too) is fetched from the
// network.
bool isLocalImagePath(const QString &source);

// Whether a local source may be read: a resource ("qrc:", ":/") or a file
// inside one of the app's own folders (its cache). Any other local source
// ("file:" elsewhere, other schemes, paths leaving the folder by "..") is
// refused.
bool mayReadLocalImage(const QString &source, const QStringList &ownFolders);

struct DecodeWidthOptions {
    std::optional<double> layoutHeight;
    int maxWidth = 1920;
    int minWidth = 64;
    double scale = 1.0;
    std::optional<double> sourceAspectRatio;
};

// The decode width for a display width: covers a taller layout box when the
// source's aspect is known, physical pixels (ratio capped at 2), rounded up to
// a multiple of 20 and clamped into [minWidth, maxWidth].
int artworkDecodeWidth(double displayWidth, double devicePixelRatio, const DecodeWidthOptions &options = {});
int artworkDecodeHeight(double displayHeight, double devicePixelRatio, double scale = 1.0, int minimum = 64,
                        int maximum = 1920);

// The size to decode an image of `sourceSize` at, for an optional bound on
// each axis: the aspect ratio is kept, the image is never enlarged. An empty
// result means full size.
QSize boundedDecodeSize(QSize sourceSize, std::optional<int> maxWidth, std::optional<int> maxHeight);

// A URL reduced to what may be logged: the path with only its maxWidth and
// maxHeight query entries; the last path segment for text without a scheme;
// empty for text that is not a URI.
QString loggableArtworkUrl(const QString &url);

} // namespace tarvo
