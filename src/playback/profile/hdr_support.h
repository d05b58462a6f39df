#pragma once

#include "data/models/item_records.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tarvo {

class UserPreferences;

// How the video sits under the interface with a native HDR window
// ("VELKORA_HDR_DWM", read once; 0 when unset or not a number).
struct HdrComposition {
    static int dwmMode();
    static bool videoBehindInterface() { return dwmMode() != 0; }
};

// Media streams of the server (the type compared without case).
struct HdrStreamCapability {
    static bool isVideoStream(const MediaStream &stream);
    // A video stream of Dolby Vision: by its range type (else extended type,
    // else range), or by its codec, codec tags or profile.
    static bool isDolbyVisionVideoStream(const MediaStream &stream);
    // A video stream of HDR content: Dolby Vision, HDR10+ by its range or
    // codec, or a range type (else range) other than SDR naming HDR, DOVI or HLG.
    static bool isHdrVideoStream(const MediaStream &stream);
};

enum class DolbyVisionProfile7DirectPlayBehavior { auto_, enabled, disabled };

struct KnownDefects {
    // The desktop decodes the base layer itself: only the setting decides.
    static bool shouldAllowDolbyVisionProfile7ElDirectPlay(DolbyVisionProfile7DirectPlayBehavior behavior,
                                                           bool hasHardwareDolbyVisionDecoder = false,
                                                           bool hasDoviCompat = false);
};

// The subtitle look for a stream: the HDR set when the stream is not
// transcoded, its video range is known and not SDR, and the HDR set is on.
struct SubtitleLook {
    quint32 textColor = 0xFFFFFFFF;
    quint32 backgroundColor = 0;
    quint32 outlineColor = 0xFF000000;
    double size = 20;
    int weight = 400;
    double offset = 0.04;
    bool operator==(const SubtitleLook &) const = default;
};
SubtitleLook subtitleLookForStream(const UserPreferences &preferences, bool transcoded,
                                   const std::optional<QString> &videoRange);

// The crop-black-bars setting is offered on every desktop.
inline bool letterboxCropSettingVisible() { return true; }

} // namespace tarvo
