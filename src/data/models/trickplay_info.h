#pragma once

#include "server_core/json_readers.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tarvo {

class AggregatedItem;

struct TrickplayFrameInfo {
    std::int64_t positionTicks = 0;
    QString imageTag;
    bool isValid() const { return positionTicks >= 0 && !imageTag.isEmpty(); }
};

struct TrickplayRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TrickplayRect &) const = default;
};

struct TrickplayTileResolution {
    std::int64_t imageIndex = 0;
    TrickplayRect sourceRect;
    double frameWidth = 0;
    double frameHeight = 0;
    std::int64_t columns = 1;
    std::int64_t rows = 1;
    std::optional<std::int64_t> positionTicks;
    std::optional<QString> imageTag;
};

// An item's trickplay thumbnails: sheets of tiles (Jellyfin) or one image per
// frame (Emby thumbnail sets). All arithmetic is 64-bit: intervals reach 2^31 ms.
// Sizes are bounded (frames up to 16384 px a side, sheets up to 256 tiles a
// side) before any arithmetic, so no product overflows; a description past
// the bounds is not valid and resolves nothing.
class TrickplayInfo {
public:
    static constexpr std::int64_t kMaxFrameSide = 16384;
    static constexpr std::int64_t kMaxTilesPerSide = 256;
    static constexpr std::int64_t kMaxInterval = std::int64_t(1) << 31;

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t tileWidth = 0;
    std::int64_t tileHeight = 0;
    std::int64_t interval = 0;   // milliseconds between frames
    std::vector<TrickplayFrameInfo> frames;

    static std::optional<TrickplayInfo> fromItemData(const Json &raw, const std::optional<QString> &mediaSourceId);
    static std::optional<TrickplayInfo> fromItem(const AggregatedItem &item, const std::optional<QString> &mediaSourceId);
    // A thumbnail set already known to be valid: its aspect ratio and thumbnails.
    static TrickplayInfo fromThumbnailSet(double aspectRatio, const std::vector<TrickplayFrameInfo> &thumbnails);

    bool isValid() const;
    // Every size within its bound (zero counts as within).
    bool withinBounds() const;
    bool usesIndividualFrames() const { return !frames.empty(); }
    TrickplayTileResolution resolveTile(std::chrono::microseconds position) const;
};

enum class SeekDirection { forward, back };

namespace TrickplayPrefetchPlanner {
std::vector<std::int64_t> planImageIndexes(const TrickplayInfo &info, std::chrono::microseconds position,
                                           std::chrono::microseconds duration);
std::vector<std::int64_t> planSeekImageIndexes(const TrickplayInfo &info, std::chrono::microseconds seekPosition,
                                               std::chrono::microseconds duration, SeekDirection direction,
                                               std::int64_t skipForwardMs, std::int64_t skipBackMs);
std::vector<std::int64_t> planAllImageIndexes(const TrickplayInfo &info, std::size_t limit,
                                              std::chrono::microseconds position, std::chrono::microseconds duration);
} // namespace TrickplayPrefetchPlanner

struct TrickplayTileSize {
    double width = 0;
    double height = 0;
};

struct TrickplayStripLayout {
    int before = 0;
    int after = 0;
    double left = 0;
};

struct TrickplayStripSlot {
    int offset = 0;
    std::optional<std::chrono::microseconds> position;
};

struct TrickplayPreviewPlan {
    double tileWidth = 0;
    double tileHeight = 0;
    double verticalTravel = 0;
    double left = 0;
    int slotsBefore = 0;
    int slotsAfter = 0;
    std::map<int, TrickplayStripSlot> slotsByOffset;
};

struct TrickplayPreviewInputs {
    bool followsPosition = false;
    bool stripMode = false;
    int scalePercent = 100;
    std::chrono::microseconds position{0};
    std::int64_t stripStepMs = 10'000;
    std::chrono::microseconds duration{0};
    double frameAspect = 9.0 / 16.0;   // frame height / frame width
    double durationMs = 0;
    double positionMs = 0;
    double availableHeight = 0;
    double stripOverscan = 0;
    double availableWidth = 0;
    int verticalPercent = 0;
};

namespace TrickplayPreviewLayout {
TrickplayTileSize resolveTileSize(int scalePercent, double availableHeight, double availableWidth, double aspect);
double resolveVerticalTravel(double availableHeight, double tileHeight, double availableWidth, int verticalPercent);
double trackXForPosition(double positionMs, double durationMs, double availableWidth);
double resolveSingleLeft(bool follows, double positionMs, double durationMs, double availableWidth, double tileWidth);
std::optional<TrickplayStripLayout> resolveStrip(double left, double tileWidth, double availableWidth, double overscan);
TrickplayPreviewPlan plan(const TrickplayPreviewInputs &in);
} // namespace TrickplayPreviewLayout

namespace TrickplayStripResolver {
std::vector<TrickplayStripSlot> resolve(std::chrono::microseconds position, int centreIndex, int slotCount,
                                        std::int64_t stepMs, std::chrono::microseconds duration);
} // namespace TrickplayStripResolver

} // namespace tarvo
