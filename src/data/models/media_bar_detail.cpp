/*
 * Picks the first director and up to five distinct names for the cast out of an item's raw
 * "People" list, in one pass and in the server's order. The bookshelf variant runs the same pass
 * and keeps the cast alone.
 */
#include "data/models/media_bar_detail.h"

#include "data/models/aggregated_item.h"

#include <nlohmann/json.hpp>

namespace tarvo {

GalleryDetail GalleryDetail::fromItem(const AggregatedItem &item)
{
    GalleryDetail detail;
    const Json *people = item.raw("People");
    if (!people || !people->is_array())
        return detail;
    for (const auto &person : *people) {
        if (!person.is_object())
            continue;
        const QString name = jsonread::str(jsonread::find(person, "Name")).trimmed();
        if (name.isEmpty())
            continue;
        const std::string_view type = jsonread::strView(jsonread::find(person, "Type"));
        const std::string_view role = jsonread::strView(jsonread::find(person, "Role"));
        // Once a director is set, a further one goes on to the cast test, where a non-empty role
        // still admits the name.
        if (type == "Director" && !detail.director) {
            detail.director = name;
            continue;
        }
        if ((type == "Actor" || !role.empty()) && detail.cast.size() < 5 && !detail.cast.contains(name))
            detail.cast.push_back(name);
    }
    return detail;
}

BookshelfDetail BookshelfDetail::fromItem(const AggregatedItem &item) { return {GalleryDetail::fromItem(item).cast}; }

} // namespace tarvo
