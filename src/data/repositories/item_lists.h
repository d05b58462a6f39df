#pragma once

// The collections (box sets) and playlists of one server as the add-to
// dialogs use them: the lists, the new collection's id in a create answer
// or among the newest box sets, a playlist made with its items in one
// request, and the text of a failed collection request.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class MediaServerClient;

struct ItemListEntry {
    QString id;   // the server item's "Id" as text; empty when absent
    QString name; // its "Name" when text, else empty
    bool operator==(const ItemListEntry &) const = default;
};

namespace item_lists {

// One entry per element of the answer's "Items", in the server's order (none
// when that is no list).
QList<ItemListEntry> entriesOf(const nlohmann::json &answer);
// The new collection's id in a create answer: "Id", "id", "CollectionId",
// "collectionId", "ItemId", "itemId", the first present and not empty.
std::optional<QString> collectionIdFromCreateAnswer(const nlohmann::json &answer);
// The created collection among a search's box sets: the first whose name is
// the target (both trimmed, without case), else the first with an id.
std::optional<QString> createdCollectionAmong(const nlohmann::json &answer, const QString &name);
// The collection dialog's failure text: the server's own message (never
// markup, two lines at most), else the 403 sentence, else the status
// described, else "Failed to load".
QString collectionErrorMessage(const std::exception_ptr &error, const AppLocalizations &l10n);

// Box sets by "SortName", and playlists, of the client's server. Fail with
// the server's error.
QCoro::Task<QList<ItemListEntry>> collections(std::shared_ptr<MediaServerClient> client);
QCoro::Task<QList<ItemListEntry>> playlists(std::shared_ptr<MediaServerClient> client);
// One search for a collection just created under `name`: the newest 25 box
// sets matching it.
QCoro::Task<std::optional<QString>> findCreatedCollection(std::shared_ptr<MediaServerClient> client, QString name);
// Creates a playlist holding the items; true when the server's answer held
// anything.
QCoro::Task<bool> createPlaylist(std::shared_ptr<MediaServerClient> client, QStringList itemIds, QString name);
// Adds the items to an existing playlist. Fails with the server's error.
QCoro::Task<void> addToPlaylist(std::shared_ptr<MediaServerClient> client, QString playlistId, QStringList itemIds);

} // namespace item_lists

} // namespace tarvo
