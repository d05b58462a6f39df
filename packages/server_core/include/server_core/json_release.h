#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace tarvo {

// Freeing a large JSON tree costs about as much as building it: every value,
// member and text is a block of its own. Trees handed over here are freed on
// one background thread instead of the caller's, in the order they came.

// Frees tree on the background thread.
void releaseInBackground(std::unique_ptr<nlohmann::json> tree);

// An immutable shared tree that is freed on the background thread once its
// last holder lets go.
std::shared_ptr<const nlohmann::json> shareReleasedInBackground(nlohmann::json tree);

// Frees the values of tree from the leaves up on this thread, leaving it
// empty: nlohmann's own destructor first moves every value onto a stack of
// its own, so that any depth is safe, which costs about as much again.
void releaseNow(nlohmann::json &tree);

// Returns once every tree handed over before the call is freed (benchmarks
// keep their frees out of the measured time with it).
void waitForBackgroundReleases();

} // namespace tarvo
