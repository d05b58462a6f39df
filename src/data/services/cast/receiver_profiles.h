#pragma once

// The fixed device profiles sent when the server resolves a stream for a
// Google Cast receiver or an AirPlay route, in the server's DeviceProfile
// form. Built fresh on every call.

#include <nlohmann/json.hpp>

#include <optional>

namespace tarvo {

// The user's maximum bitrate in whole Mbps; the receiver never gets more than 20 Mbps.
nlohmann::ordered_json chromecastDeviceProfile(std::optional<int> maxBitrateMbps = std::nullopt);
nlohmann::ordered_json airPlayDeviceProfile();

} // namespace tarvo
