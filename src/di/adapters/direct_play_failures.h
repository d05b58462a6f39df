#pragma once

#include "data/models/direct_play.h"

#include <vector>

namespace tarvo {

// Why a media source would not play directly: one detail per server reason,
// in the server's order, then this client's own checks against the device
// profile (bitrate, container, codecs, video range and profile, subtitle
// burn-in); a reason already present (in any letter case) is not added twice.
// Without any, a single "DirectPlayError".
std::vector<DirectPlayFailureDetail> resolveDirectPlayFailureDetails(const DirectPlayFailureInputs &inputs);

} // namespace tarvo
