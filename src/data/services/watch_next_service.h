#pragma once

// The programmes a TV launcher shows under "watch next", built from the home
// screen's resume and next-up rows. This platform has no launcher: update()
// publishes nothing and starts no timer; the payloads are still built the
// same way for the platforms that have one.

#include "data/models/shared_models.h"

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace tarvo {

class MediaServerClient;

class WatchNextService {
public:
    static constexpr int kMaxPayloads = 20;

    // The programme payloads of the rows' resume and next-up items: films,
    // episodes and series, each id once, at most 20. nowMs stands in for a
    // missing last-played date, minus the payload's position.
    static std::vector<nlohmann::ordered_json> buildItems(const std::vector<HomeRow> &rows, MediaServerClient &client,
                                                          qint64 nowMs);
    // The programme payloads of items in order, under the same rules.
    static std::vector<nlohmann::ordered_json> buildPayloads(const AggregatedItemList &items, MediaServerClient &client,
                                                             qint64 nowMs);

    // Whether a launcher takes the payloads here: never on this platform.
    static bool hasLauncher() { return false; }
    void update(const std::vector<HomeRow> &rows);
    bool isPublishPending() const { return false; }
};

} // namespace tarvo
