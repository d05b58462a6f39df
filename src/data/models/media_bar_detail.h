#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

class AggregatedItem;

// People of a featured media-bar item: up to five distinct cast names.
struct BookshelfDetail {
    QStringList cast;
    static BookshelfDetail fromItem(const AggregatedItem &item);
};

struct GalleryDetail {
    std::optional<QString> director;
    QStringList cast;
    static GalleryDetail fromItem(const AggregatedItem &item);
};

} // namespace tarvo
