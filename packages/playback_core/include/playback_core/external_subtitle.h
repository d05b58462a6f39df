#pragma once

#include <QString>

namespace tarvo {

// A subtitle file the server serves next to the stream.
struct ExternalSubtitle {
    QString url;
    QString title;
    QString language;
    QString codec;
    bool isDefault = false;
    bool isForced = false;
    // The server's stream index of the subtitle.
    int index = -1;
};

} // namespace tarvo
