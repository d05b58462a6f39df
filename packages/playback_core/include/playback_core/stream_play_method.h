#pragma once

namespace tarvo {

// How a stream reaches the player.
enum class StreamPlayMethod { directPlay, directStream, transcode };

} // namespace tarvo
