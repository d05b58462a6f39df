#pragma once

// The item reads its output through a QPointer: the output type must be complete.
#include "playback/video/mpv_video_item.h"
#include "playback/video/mpv_video_output.h"

#include <QtQml/qqmlregistration.h>

namespace tarvo {

// The engine's video item for QML: `MpvVideoItem { output: … }`.
struct MpvVideoItemQml {
    Q_GADGET
    QML_FOREIGN(tarvo::MpvVideoItem)
    QML_NAMED_ELEMENT(MpvVideoItem)
};

} // namespace tarvo
