/*
 * Maps a playback position to the thumbnail image and the rectangle inside it, plans which images
 * to load, and lays out the preview. A TrickplayInfo is filled from item JSON or from a thumbnail
 * set; resolveTile then does the mapping, and the prefetch planners call it to turn positions into
 * image indexes. The layout side works apart from that: plan() sizes and places the tile, widens
 * it to a strip if asked, and gets a time for each slot from the strip resolver. Nothing is kept
 * between calls, so results depend on the arguments alone.
 */
#include "data/models/trickplay_info.h"

#include "data/models/aggregated_item.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace tarvo {
using std::chrono::microseconds;

namespace {

// Drops the part below a millisecond, rounding towards zero: 1999 gives 1 and -1999 gives -1.
std::int64_t wholeMs(microseconds d) { return d.count() / 1000; }

// Rounds down where C++ division rounds towards zero: -7 by 2 gives -3 with a remainder, the signs
// differ, so the result is -4. b must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// For a positive b the result lies from 0 to b - 1 even when a is negative: floorMod(-1, 100) is
// 99, where % gives -1.
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// A missing or non-numeric field reads as 0. That passes withinBounds(), so parsing still
// succeeds, but isValid() then refuses a zero width or height.
std::int64_t numberAsInt(const Json *v)
{
    if (!v || !v->is_number())
        return 0;
    return jsonread::toInt(v).value_or(0);
}

// Microseconds to whole milliseconds and ticks without overflow, however far
// the position lies.
std::int64_t ticksOf(microseconds position)
{
    // One microsecond is ten ticks, so clamping to a tenth of the 64-bit range first keeps the
    // product in range.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10;
    return std::clamp<std::int64_t>(position.count(), -kLimit, kLimit) * 10;
}

// Looks up the last millisecond inside the duration, not its end, so a length that exactly fills a
// sheet does not count one more. With 100 tiles of 10,000 ms, a duration of 1,000,000 ms resolves
// 999,999 and gives sheet 0.
std::int64_t lastSheetIndex(const TrickplayInfo &info, microseconds duration)
{
    const std::int64_t d = wholeMs(duration);
    return info.resolveTile(microseconds(std::max<std::int64_t>(0, d - 1) * 1000)).imageIndex;
}

} // namespace

std::optional<TrickplayInfo> TrickplayInfo::fromItemData(const Json &raw, const std::optional<QString> &mediaSourceId)
{
    const Json *trickplay = jsonread::find(raw, "Trickplay");
    if (!trickplay || !trickplay->is_object() || trickplay->empty())
        return std::nullopt;
    const Json *source = nullptr;
    if (mediaSourceId) {
        const Json *byId = jsonread::find(*trickplay, mediaSourceId->toStdString());
        if (byId && byId->is_object())
            source = byId;
    }
    // An absent or unknown source id, or an entry that is no object, falls back to the first
    // source. begin() may be read because an empty object was turned away above.
    if (!source)
        source = &trickplay->begin().value();
    if (!source->is_object() || source->empty())
        return std::nullopt;
    // The first resolution listed is taken, whatever its width.
    const Json &resolution = source->begin().value();
    if (!resolution.is_object())
        return std::nullopt;
    TrickplayInfo info;
    info.width = numberAsInt(jsonread::find(resolution, "Width"));
    info.height = numberAsInt(jsonread::find(resolution, "Height"));
    info.tileWidth = numberAsInt(jsonread::find(resolution, "TileWidth"));
    info.tileHeight = numberAsInt(jsonread::find(resolution, "TileHeight"));
    info.interval = numberAsInt(jsonread::find(resolution, "Interval"));
    // Sizes past what any server makes are refused before they meet any arithmetic.
    if (!info.withinBounds())
        return std::nullopt;
    return info;
}

// Leaves the frames in strictly rising tick order, which the binary search in resolveTile depends
// on. Thumbnails without a tag or with a negative time are dropped.
TrickplayInfo TrickplayInfo::fromThumbnailSet(double aspectRatio, const std::vector<TrickplayFrameInfo> &thumbnails)
{
    std::vector<TrickplayFrameInfo> sorted;
    for (const auto &t : thumbnails)
        if (t.isValid())
            sorted.push_back(t);
    // Must be stable: equal ticks keep their input order, so the loop below lets the thumbnail
    // given last win.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.positionTicks < b.positionTicks; });
    std::vector<TrickplayFrameInfo> frames;
    for (auto &f : sorted) {
        if (!frames.empty() && frames.back().positionTicks == f.positionTicks)
            frames.back() = f;
        else
            frames.push_back(f);
    }
    TrickplayInfo info;
    info.width = 320;
    // A ratio of 1.6 gives a height of 200. A ratio of zero or less gives 0, which makes the
    // result invalid instead of dividing by zero.
    info.height = aspectRatio > 0 ? std::llround(320.0 / aspectRatio) : 0;
    info.tileWidth = 1;
    info.tileHeight = 1;
    if (frames.size() < 2) {
        info.interval = 10'000;
    } else {
        // Ticks to milliseconds: frames 100,000,000 ticks apart give 10,000. Only the first gap is
        // measured, and the clamp keeps it from 1 to kMaxInterval so that withinBounds() accepts
        // it.
        const std::int64_t diff = (frames[1].positionTicks - frames[0].positionTicks) / 10'000;
        info.interval = std::clamp<std::int64_t>(diff, 1, std::int64_t(1) << 31);
    }
    info.frames = std::move(frames);
    return info;
}

bool TrickplayInfo::withinBounds() const
{
    const auto in = [](std::int64_t v, std::int64_t most) { return v >= 0 && v <= most; };
    return in(width, kMaxFrameSide) && in(height, kMaxFrameSide) && in(tileWidth, kMaxTilesPerSide)
        && in(tileHeight, kMaxTilesPerSide) && in(interval, kMaxInterval);
}

// With individual frames the grid and interval are not needed. Without them each is a divisor in
// resolveTile, so zero must be refused here.
bool TrickplayInfo::isValid() const
{
    return withinBounds() && width > 0 && height > 0
        && (!frames.empty() || (tileWidth > 0 && tileHeight > 0 && interval > 0));
}

TrickplayTileResolution TrickplayInfo::resolveTile(microseconds position) const
{
    TrickplayTileResolution r;
    r.frameWidth = double(width);
    r.frameHeight = double(height);
    // The frame size is already filled in at this point; the index stays 0 and the rectangle
    // empty.
    if (!isValid()) // nothing to divide by, or sizes refused
        return r;
    if (!frames.empty()) {
        const std::int64_t ticks = ticksOf(position);
        // Finds the first frame later than the position and steps back one. With frames at 0, 10
        // and 20 s, 15 s finds index 2 and yields 1; a position before the first frame yields 0.
        auto it = std::upper_bound(frames.begin(), frames.end(), ticks,
                                   [](std::int64_t t, const TrickplayFrameInfo &f) { return t < f.positionTicks; });
        const std::size_t index = it == frames.begin() ? 0 : std::size_t(it - frames.begin()) - 1;
        r.imageIndex = std::int64_t(index);
        r.sourceRect = {0, 0, double(width), double(height)};
        r.columns = 1;
        r.rows = 1;
        r.positionTicks = frames[index].positionTicks;
        r.imageTag = frames[index].imageTag;
        return r;
    }
    // Example with 10 by 10 tiles of 320 by 180 and a 10,000 ms interval: 1,234,000 ms is frame
    // 123, so sheet 1, tile 23, column 3, row 2, with its left edge at 960 and top at 360.
    const std::int64_t ms = wholeMs(position);
    const std::int64_t frame = ms / interval;
    const std::int64_t perSheet = tileWidth * tileHeight;
    r.imageIndex = frame / perSheet;
    const std::int64_t inSheet = floorMod(frame, perSheet);
    const std::int64_t column = inSheet % tileWidth;
    const std::int64_t row = inSheet / tileWidth;
    const double left = double(column * width), top = double(row * height);
    r.sourceRect = {left, top, left + double(width), top + double(height)};
    r.columns = tileWidth;
    r.rows = tileHeight;
    return r;
}

namespace TrickplayPrefetchPlanner {

std::vector<std::int64_t> planImageIndexes(const TrickplayInfo &info, microseconds position, microseconds duration)
{
    if (!info.isValid())
        return {};
    const std::int64_t current = info.resolveTile(position).imageIndex;
    const std::int64_t last = lastSheetIndex(info, duration);
    // Only the sheet after the current one is planned: with sheets 0 to 4, a position on sheet 2
    // gives 3 and one on sheet 4 gives nothing.
    if (current < 0 || current >= last)
        return {};
    return {current + 1};
}

std::vector<std::int64_t> planSeekImageIndexes(const TrickplayInfo &info, microseconds seekPosition, microseconds duration,
                                               SeekDirection direction, std::int64_t skipForwardMs, std::int64_t skipBackMs)
{
    const std::int64_t d = wholeMs(duration);
    // The clamp to 0..d - 1 below needs d to be at least 1, as std::clamp is undefined when its
    // bounds cross.
    if (!info.isValid() || duration.count() <= 0 || d < 1)
        return {};
    // Bounded so that seven steps from any position stay within 64 bits.
    constexpr std::int64_t kMaxStepMs = std::int64_t(1) << 40;
    constexpr std::int64_t kMaxSeekMs = std::int64_t(1) << 60;
    const std::int64_t forward = std::clamp<std::int64_t>(skipForwardMs, 1, kMaxStepMs);
    const std::int64_t back = std::clamp<std::int64_t>(skipBackMs, 1, kMaxStepMs);
    const std::int64_t seek = std::clamp<std::int64_t>(wholeMs(seekPosition), -kMaxSeekMs, kMaxSeekMs);
    std::vector<std::int64_t> positions{seek};
    const bool fwd = direction == SeekDirection::forward;
    // Six skips onwards and then two the other way, each with its own step. Seeking forward to 60
    // s with skips of 30 s and 10 s gives 90 to 240 s, then 50 and 40 s.
    for (int i = 1; i <= 6; ++i)
        positions.push_back(fwd ? seek + i * forward : seek - i * back);
    for (int i = 1; i <= 2; ++i)
        positions.push_back(fwd ? seek - i * back : seek + i * forward);
    std::vector<std::int64_t> out;
    for (std::int64_t p : positions) {
        const std::int64_t clamped = std::clamp<std::int64_t>(p, 0, d - 1);
        const std::int64_t index = info.resolveTile(microseconds(clamped * 1000)).imageIndex;
        // Many positions share a sheet; keeping the first occurrence preserves the order, with the
        // sought sheet in front.
        if (std::find(out.begin(), out.end(), index) == out.end())
            out.push_back(index);
    }
    return out;
}

std::vector<std::int64_t> planAllImageIndexes(const TrickplayInfo &info, std::size_t limit, microseconds position,
                                              microseconds duration)
{
    if (!info.isValid())
        return {};
    const std::int64_t last = lastSheetIndex(info, duration);
    std::vector<std::int64_t> out;
    if (last < 0 || limit == 0)
        return out;
    // A position before the start or past the end counts from the nearest
    // sheet; the walk never goes out to reach it.
    const std::int64_t current = std::clamp<std::int64_t>(info.resolveTile(position).imageIndex, 0, last);
    // Walk outwards from the current index so large counts stay cheap when the limit is small.
    out.reserve(std::size_t(std::min<std::int64_t>(std::int64_t(std::min<std::size_t>(limit, 1 << 20)), last + 1)));
    out.push_back(current);
    // Nearest sheets come first, the lower before the higher. With current 2, last 5 and limit 4
    // the result is 2, 1, 3, 0. The walk ends at the limit or once both sides have run out.
    for (std::int64_t dist = 1; out.size() < limit; ++dist) {
        const std::int64_t lo = current - dist, hi = current + dist;
        const bool loIn = lo >= 0, hiIn = hi <= last;
        if (!loIn && !hiIn)
            break;
        if (loIn && out.size() < limit)
            out.push_back(lo);
        if (hiIn && out.size() < limit)
            out.push_back(hi);
    }
    return out;
}

} // namespace TrickplayPrefetchPlanner

namespace TrickplayPreviewLayout {

TrickplayTileSize resolveTileSize(int scalePercent, double availableHeight, double availableWidth, double aspect)
{
    const double scale = std::clamp(scalePercent, 10, 100);
    // Maps 10 percent to a quarter of the height, 55 to 0.625 and 100 to the full height.
    const double fraction = ((scale - 10.0) / 90.0 * 1.5 + 0.5) / 2.0;
    // These floors also keep the clamp below valid, since its lower bound of 24 must not exceed h.
    const double h = std::max(availableHeight, 32.0);
    const double w = std::max(availableWidth, 24.0);
    double tileHeight = std::clamp(fraction * h, 24.0, h);
    // Stops the tile from growing wider than the space: a height of 400 in a width of 320 at
    // aspect 0.5625 becomes 180.
    tileHeight = std::min(tileHeight, w * aspect);
    return {aspect > 0 ? tileHeight / aspect : 0.0, tileHeight};
}

double resolveVerticalTravel(double availableHeight, double tileHeight, double availableWidth, int verticalPercent)
{
    // Travel is limited by the free height and also by the width: 600 high, 300 wide and a tile of
    // 200 leave 300, so 50 percent gives 150.
    const double room = std::max(0.0, std::min(availableHeight - tileHeight, availableWidth));
    return std::clamp(verticalPercent, 0, 100) / 100.0 * room;
}

double trackXForPosition(double positionMs, double durationMs, double availableWidth)
{
    const double f = durationMs > 0 ? std::clamp(positionMs / durationMs, 0.0, 1.0) : 0.0;
    // The track is inset by 7 at both ends. A quarter of the way along a width of 414 is 7 + 0.25
    // * 400 = 107; an unknown duration stays at 7.
    return 7.0 + f * std::max(availableWidth - 14.0, 0.0);
}

double resolveSingleLeft(bool follows, double positionMs, double durationMs, double availableWidth, double tileWidth)
{
    if (!follows)
        return (availableWidth - tileWidth) / 2.0;
    const double left = trackXForPosition(positionMs, durationMs, availableWidth) - tileWidth / 2.0;
    // Keeps the tile inside the width. The inner max holds the upper bound at 0 when the tile is
    // wider than the space.
    return std::clamp(left, 0.0, std::max(availableWidth - tileWidth, 0.0));
}

std::optional<TrickplayStripLayout> resolveStrip(double left, double tileWidth, double availableWidth, double overscan)
{
    const double pitch = tileWidth + 4.0;
    // Written as a negation so that NaN is refused too.
    if (!(pitch > 0))
        return std::nullopt;
    // The added one covers a tile that is only partly in view. With left 300, tile width 96,
    // available width 696 and no overscan, the pitch is 100 and both sides get 4. The cap of 500
    // bounds the number of slots.
    auto count = [](double v) {
        const double c = std::floor(v) + 1.0;
        return int(std::clamp(c, 0.0, 500.0));
    };
    TrickplayStripLayout strip;
    strip.before = count((left + overscan) / pitch);
    strip.after = count((availableWidth + overscan - left - tileWidth) / pitch);
    // Moves the origin to the first tile, so the centre tile keeps its place: 300 - 4 * 100 is
    // -100.
    strip.left = left - strip.before * pitch;
    return strip;
}

TrickplayPreviewPlan plan(const TrickplayPreviewInputs &in)
{
    TrickplayPreviewPlan p;
    const auto size = resolveTileSize(in.scalePercent, in.availableHeight, in.availableWidth, in.frameAspect);
    p.tileWidth = size.width;
    p.tileHeight = size.height;
    p.verticalTravel = resolveVerticalTravel(in.availableHeight, size.height, in.availableWidth, in.verticalPercent);
    const double single = resolveSingleLeft(in.followsPosition, in.positionMs, in.durationMs, in.availableWidth, size.width);
    p.left = single;
    if (in.stripMode) {
        if (auto strip = resolveStrip(single, size.width, in.availableWidth, in.stripOverscan)) {
            p.slotsBefore = strip->before;
            p.slotsAfter = strip->after;
            p.left = strip->left;
        }
    }
    // The one added is the centre slot. Without a strip both sides are 0, leaving a single slot at
    // offset 0. Passing slotsBefore as the centre index makes offsets run from -slotsBefore to
    // slotsAfter.
    const int count = p.slotsBefore + p.slotsAfter + 1;
    for (const auto &slot : TrickplayStripResolver::resolve(in.position, p.slotsBefore, count, in.stripStepMs, in.duration))
        p.slotsByOffset[slot.offset] = slot;
    return p;
}

} // namespace TrickplayPreviewLayout

namespace TrickplayStripResolver {

std::vector<TrickplayStripSlot> resolve(microseconds position, int centreIndex, int slotCount, std::int64_t stepMs,
                                        microseconds duration)
{
    std::vector<TrickplayStripSlot> result;
    if (slotCount <= 0)
        return result;
    const int centre = std::clamp(centreIndex, 0, slotCount - 1);
    const std::int64_t ms = wholeMs(position);
    const std::int64_t durationMs = wholeMs(duration);
    result.reserve(std::size_t(slotCount));
    for (int i = 0; i < slotCount; ++i) {
        TrickplayStripSlot slot;
        slot.offset = i - centre;
        const std::int64_t at = ms + std::int64_t(slot.offset) * stepMs;
        // A slot outside the media stays in the list without a position, so the strip keeps its
        // shape. At 10,000 ms with a step of 10,000 and a duration of 25,000, offsets -2 and 2 are
        // empty. The end itself counts as inside.
        if (at >= 0 && at <= durationMs)
            slot.position = microseconds(at * 1000);
        result.push_back(slot);
    }
    return result;
}

} // namespace TrickplayStripResolver

std::optional<TrickplayInfo> TrickplayInfo::fromItem(const AggregatedItem &item, const std::optional<QString> &mediaSourceId)
{
    return fromItemData(item.rawData(), mediaSourceId);
}

} // namespace tarvo
