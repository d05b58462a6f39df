// Trickplay descriptions from servers: any item's "Trickplay" map, and any
// thumbnail set, gives either no description or one whose sheet arithmetic
// and prefetch plans stay in range for every position and duration, with no
// overflow, no division by zero and no walk to a far-away sheet.
#include "data/models/trickplay_info.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using std::chrono::microseconds;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "trickplay arithmetic out of range: %s\n", what);
        std::abort();
    }
}

// Combines every position with every duration, so a fault that needs both at an extreme is
// reached. Descriptions that report themselves invalid are skipped, as their arithmetic promises
// nothing.
void exercise(const tarvo::TrickplayInfo &info)
{
    if (!info.isValid())
        return;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Microseconds: ordinary values up to one hour, then the edges of the 64-bit range, where
    // scaling or adding would overflow. Negative positions are included and must still resolve to
    // a tile inside its sheet.
    const std::int64_t positions[] = {0, 1, 999, 1'000'000, 3'600'000'000LL, kMax / 2, kMax, -1, -kMax};
    // Zero stands for a duration that is not known or empty and would expose a division by it;
    // 7,200,000,000 is two hours.
    const std::int64_t durations[] = {0, 1000, 7'200'000'000LL, kMax / 4, kMax};
    for (const std::int64_t p : positions) {
        const tarvo::TrickplayTileResolution tile = info.resolveTile(microseconds(p));
        check(tile.sourceRect.left >= 0 && tile.sourceRect.top >= 0, "tile outside its sheet");
        // With sheets, the tile must lie within the whole grid: tiles 320 wide, ten to a row,
        // allow a right edge up to 3200. The factors become double before multiplying, so the
        // bound itself cannot overflow an integer. Individual frames have no grid, and there the
        // index must fall inside the frame list.
        if (!info.usesIndividualFrames())
            check(tile.sourceRect.right <= double(info.width) * double(info.tileWidth)
                      && tile.sourceRect.bottom <= double(info.height) * double(info.tileHeight),
                  "tile outside its sheet");
        else
            check(tile.imageIndex >= 0 && std::size_t(tile.imageIndex) < info.frames.size(), "frame index");
        for (const std::int64_t d : durations) {
            namespace planner = tarvo::TrickplayPrefetchPlanner;
            for (const std::int64_t index : planner::planImageIndexes(info, microseconds(p), microseconds(d)))
                check(index >= 0, "ambient sheet");
            // The largest 64-bit value is passed on purpose, so that a plan which adds to it or
            // loops up to it shows as an overflow or a hang.
            for (const std::int64_t index : planner::planSeekImageIndexes(
                     info, microseconds(p), microseconds(d), tarvo::SeekDirection::forward, kMax, 10'000))
                check(index >= 0, "seek sheet");
            // The limit of 40 has to hold however long the duration is; at the largest one, an
            // unlimited plan would exhaust memory.
            const auto all = planner::planAllImageIndexes(info, 40, microseconds(p), microseconds(d));
            check(all.size() <= 40, "whole-item plan over its limit");
            for (const std::int64_t index : all)
                check(index >= 0, "whole-item sheet");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, which
    // the next test turns away along with anything but an object.
    const nlohmann::json raw = nlohmann::json::parse(data, data + size, nullptr, false);
    if (raw.is_discarded() || !raw.is_object())
        return 0;
    // Tried both without a source and with a named one, since the choice of description may depend
    // on it.
    for (const std::optional<QString> &source : {std::optional<QString>(), std::optional<QString>(QStringLiteral("src"))})
        if (const std::optional<tarvo::TrickplayInfo> info = tarvo::TrickplayInfo::fromItemData(raw, source))
            exercise(*info);
    // A thumbnail set: {"AspectRatio": r, "Thumbnails": [[ticks, "tag"], ...]}.
    const auto aspect = raw.find("AspectRatio");
    const auto thumbnails = raw.find("Thumbnails");
    if (aspect != raw.end() && aspect->is_number() && thumbnails != raw.end() && thumbnails->is_array()) {
        std::vector<tarvo::TrickplayFrameInfo> frames;
        // Malformed entries are dropped one by one, and the rest keep their order, unsorted and
        // with repeated ticks. An unsigned value above the signed range wraps:
        // 18446744073709551615 becomes -1, so negative ticks arrive this way too.
        for (const auto &t : *thumbnails)
            if (t.is_array() && t.size() == 2 && t[0].is_number_integer() && t[1].is_string())
                frames.push_back({t[0].get<std::int64_t>(), QString::fromStdString(t[1].get<std::string>())});
        // An empty frame list and a zero or negative aspect ratio are passed on as well; exercise
        // stops at once if the result is not valid.
        exercise(tarvo::TrickplayInfo::fromThumbnailSet(aspect->get<double>(), frames));
    }
    return 0;
}
