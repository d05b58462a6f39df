#pragma once

// What a search hit shows on its card: the title, the subtitle, the artwork
// address and the marks, worked out from the server's item here so that the
// page never reads the item's raw answer.

#include "data/models/aggregated_item.h"

#include <QString>

#include <optional>

namespace tarvo {

class ImageApi;

struct SearchCardText {
    QString title;
    QString subtitle;
    QString imageUrl;
    QString itemType;
    QString channelId;
    bool isFavorite = false;
    bool isPlayed = false;
    int unplayedCount = -1;   // -1: none
    double progress = -1;     // played percentage; -1: none
};

// A server item's card. With a server name (several servers signed in) a
// person shows it as subtitle. requestWidth: the width asked of the server.
SearchCardText searchItemCard(const AggregatedItem &item, const ImageApi *images, int requestWidth,
                              const std::optional<QString> &serverName);
// The subtitle of a hit: for songs the album artist, else the album; for
// anything else its channel number, its library kind ("Local", "VOD") and the
// item's own subtitle, joined by " / ".
QString searchItemSubtitle(const AggregatedItem &item);

} // namespace tarvo
