/*
 * Builds the list a photo viewer steps through from two server requests: one for the photo itself,
 * then one for the photos of its parent folder. The first answer supplies the parent id that the
 * second query needs, so the requests run in turn. Both answers become records through the same
 * helper, and the photo's place is then looked up by id among the kept ones.
 */
#include "data/catalogue/photo_folder.h"

#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tarvo {

namespace {

// A photo as the viewer keeps it: the map's "Id" and "ServerId" as text
// (empty when absent), the map as its data.
AggregatedItem photoRecordOf(const Json &raw)
{
    return AggregatedItem(jsonread::str(raw, "Id"), jsonread::str(raw, "ServerId"), raw);
}

} // namespace

QCoro::Task<PhotoFolder> loadPhotoFolder(MediaServerClient &client, QString itemId, int limit)
{
    PhotoFolder out;
    QList<AggregatedItem> &items = out.photos;
    const Json answer = co_await client.itemsApi().getItem(itemId);
    if (!answer.is_object())
        throw std::runtime_error("the photo's answer is no object");
    const AggregatedItem photo = photoRecordOf(answer);
    const std::optional<QString> parent = photo.parentId();
    // An empty parent id counts as no folder; index keeps its default 0, which is the photo's own
    // place in a list of one.
    if (!parent || parent->isEmpty()) {
        items.append(photo);
    } else {
        ItemsQuery query;
        query.parentId = *parent;
        query.includeItemTypes = QStringList{QStringLiteral("Photo")};
        query.sortBy = QStringLiteral("SortName");
        query.sortOrder = QStringLiteral("Ascending");
        query.limit = limit;
        const Json folder = co_await client.itemsApi().getItems(query);
        const Json *list = folder.is_object() ? jsonread::find(folder, "Items") : nullptr;
        if (list && list->is_array()) {
            for (const Json &entry : *list) {
                if (!entry.is_object())
                    continue;
                // The server's limit holds even when it sends more.
                if (items.size() == limit)
                    break;
                items.append(photoRecordOf(entry));
            }
        }
        // Searches the kept records, not the raw answer, so skipped entries do not shift the
        // index.
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).id() == itemId) {
                out.index = i;
                break;
            }
        }
    }
    co_return out;
}

} // namespace tarvo
