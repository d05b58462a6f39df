#pragma once

namespace tarvo {

// The operating system's media browse tree (car displays, media sessions) of
// mobile platforms. The desktop has none: nothing is cached, so clearing it
// has nothing to do.
class MediaBrowseService {
public:
    void clearCache() {}
    void dispose() {}
};

} // namespace tarvo
