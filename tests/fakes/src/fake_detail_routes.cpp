// The fake media server's routes behind the item detail page: special
// features, lyrics (timed or plain), deletion, playlist entries and their
// edits, creating collections and playlists and adding to them, removal from
// a collection, and the companion plugin's stored play
// order of a collection.

#include "fakes/fake_media_server.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tarvo::test {

namespace {

using nlohmann::json;

// Gives an empty string when the key is missing or its value is not a string, where a direct get
// would throw. Callers treat both cases like an empty value.
QString detailText(const json &obj, const char *key)
{
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Splits a comma-separated query value and drops empty parts, so a missing parameter gives an
// empty list and the loops over it do nothing.
QStringList detailList(const FakeRequest &r, const QString &key)
{
    return r.queryValue(key).value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

// Registers the routes with the path templates of one flavour, chosen here once; changing the
// options later has no effect on them. m_http, m_detail and m_contentPlugin must be set before the
// call, as the handlers keep raw pointers to the data behind them. Items themselves live in the
// server's library and are reached through storedItem, putItems and removeItem.
void FakeMediaServer::installDetailRoutes()
{
    FakeHttpServer *http = m_http.get();
    FakeDetailData *data = m_detail.get();
    FakeContentPlugin *plugin = m_contentPlugin.get();
    const bool emby = m_options.flavour == FakeFlavour::emby;
    // Picks the template for the flavour. The two name their parameters differently, {itemId}
    // against {Id}, so the handlers read r.args by position and work for both.
    auto both = [emby](const char *jellyfin, const char *embyTemplate) {
        return QString::fromLatin1(emby ? embyTemplate : jellyfin);
    };
    // Registers a route behind the sign-in check: with m_requireAuth set, a request without a
    // known user gets 401 and the handler does not run.
    auto authed = [this, http](const QByteArray &method, const QString &tmpl, FakeHandler handler) {
        http->route(method, tmpl, [this, handler](const FakeRequest &r) {
            if (m_requireAuth && userForRequest(r).isEmpty())
                return FakeResponse::text("Access token is invalid or expired.", 401);
            return handler(r);
        });
    };

    authed("GET", both("/Items/{itemId}/SpecialFeatures", "/Items/{Id}/SpecialFeatures"), [data](const FakeRequest &r) {
        // An item without special features gets an empty array, whereas one without lyrics gets a
        // 404 from the route below.
        auto it = data->specialFeatures.find(r.args.value(0));
        return FakeResponse::json(it == data->specialFeatures.end() ? json::array() : it->second);
    });
    if (!emby) {
        authed("GET", QStringLiteral("/Audio/{itemId}/Lyrics"), [data](const FakeRequest &r) {
            auto it = data->lyrics.find(r.args.value(0));
            return it == data->lyrics.end() ? FakeResponse::text("No lyrics", 404) : FakeResponse::json(it->second);
        });
    }

    authed("DELETE", both("/Items/{itemId}", "/Items/{Id}"), [this, data](const FakeRequest &r) {
        const QString id = r.args.value(0);
        if (!storedItem(id).is_object())
            return FakeResponse::text("Item not found", 404);
        // A missing CanDelete counts as true, so a test has to store false to see the refusal. An
        // unknown item was already answered with 404 above.
        if (!storedItem(id).value("CanDelete", true))
            return FakeResponse::text("Forbidden", 403);
        removeItem(id);
        // Reached after both checks, so the list holds the ids that were really removed and no
        // refused ones.
        data->deleted << id;
        return FakeResponse::empty(204);
    });

    // Playlist entries: the items in their stored order, each with its entry id.
    // A playlist of the library that was never given entries has none, as on a server.
    authed("GET", both("/Playlists/{playlistId}/Items", "/Playlists/{Id}/Items"), [this, data](const FakeRequest &r) {
        // Stands in for a library playlist without an entry in data->playlists, so that the loop
        // below does not dereference the end iterator.
        static const std::vector<FakePlaylistEntry> none;
        auto it = data->playlists.find(r.args.value(0));
        const json stored = storedItem(r.args.value(0));
        const bool inLibrary = stored.is_object() && detailText(stored, "Type") == QLatin1String("Playlist");
        if (it == data->playlists.end() && !inLibrary)
            return FakeResponse::text("Playlist not found", 404);
        json items = json::array();
        for (const FakePlaylistEntry &entry : it == data->playlists.end() ? none : it->second) {
            json item = storedItem(entry.itemId);
            // An entry whose item has left the library is skipped but stays in the playlist.
            // TotalRecordCount counts the items sent, so it can be lower than the number of stored
            // entries.
            if (!item.is_object())
                continue;
            // Set on a copy of the item, so the entry id does not end up in the library. It is the
            // id that the move and remove routes expect.
            item["PlaylistItemId"] = entry.entryId.toStdString();
            items.push_back(item);
        }
        return FakeResponse::json({{"Items", items}, {"TotalRecordCount", items.size()}, {"StartIndex", 0}});
    });
    authed("POST", both("/Playlists/{playlistId}/Items/{itemId}/Move/{newIndex}", "/Playlists/{Id}/Items/{ItemId}/Move/{NewIndex}"),
           [data](const FakeRequest &r) {
               auto it = data->playlists.find(r.args.value(0));
               if (it == data->playlists.end())
                   return FakeResponse::text("Playlist not found", 404);
               auto &entries = it->second;
               // Looks for the entry id and not the item id, since one item may stand in a
               // playlist more than once.
               auto at = std::find_if(entries.begin(), entries.end(),
                                      [&r](const FakePlaylistEntry &e) { return e.entryId == r.args.value(1); });
               bool ok = false;
               const int to = r.args.value(2).toInt(&ok);
               // The target must be a number from 0 to size - 1, counted over the stored entries.
               // A text that is no number leaves ok false and is refused here as well.
               if (at == entries.end() || !ok || to < 0 || to >= int(entries.size()))
                   return FakeResponse::text("Bad move", 400);
               // Copied first because erase invalidates the iterator. The target counts in the
               // list after removal: moving A to 2 in A B C D leaves B C D and then gives B C A D.
               // Moving it to 3 inserts at the end, which is still a valid position.
               const FakePlaylistEntry moved = *at;
               entries.erase(at);
               entries.insert(entries.begin() + to, moved);
               return FakeResponse::empty(204);
           });
    authed("DELETE", both("/Playlists/{playlistId}/Items", "/Playlists/{Id}/Items"), [data](const FakeRequest &r) {
        auto it = data->playlists.find(r.args.value(0));
        if (it == data->playlists.end())
            return FakeResponse::text("Playlist not found", 404);
        const QStringList entryIds = detailList(r, QStringLiteral("EntryIds"));
        // Entry ids that match nothing are ignored, and the answer is 204 all the same. Other
        // entries of the same item stay.
        std::erase_if(it->second, [&entryIds](const FakePlaylistEntry &e) { return entryIds.contains(e.entryId); });
        return FakeResponse::empty(204);
    });
    // Renaming exists on Jellyfin only.
    if (!emby) {
        authed("POST", QStringLiteral("/Playlists/{playlistId}"), [this](const FakeRequest &r) {
            // A copy of the stored item; the new name reaches the library through putItems below.
            json item = storedItem(r.args.value(0));
            const json body = r.json();
            if (!item.is_object() || !body.is_object() || !body.contains("Name"))
                return FakeResponse::text("Bad rename", 400);
            item["Name"] = body["Name"];
            putItems(json::array({item}));
            return FakeResponse::empty(204);
        });
    }

    // Removal from a collection unlinks the children from it.
    authed("DELETE", both("/Collections/{collectionId}/Items", "/Collections/{Id}/Items"), [this](const FakeRequest &r) {
        const QString collection = r.args.value(0);
        for (const QString &id : detailList(r, QStringLiteral("Ids"))) {
            json item = storedItem(id);
            // Unlinks an item only if this collection is its parent. Items that belong elsewhere
            // or do not exist are passed over, and the request still succeeds.
            if (item.is_object() && detailText(item, "ParentId") == collection) {
                item.erase("ParentId");
                putItems(json::array({item}));
            }
        }
        return FakeResponse::empty(204);
    });

    // Creating a collection (its name in the query, else the body) makes a
    // box set; adding links the items to it as children.
    authed("POST", QStringLiteral("/Collections"), [this, data](const FakeRequest &r) {
        // Tries Name, then name, then the body. A Name that is present but empty is not replaced
        // by name, but it does fall through to the body.
        QString name = r.queryValue(QStringLiteral("Name")).value_or(r.queryValue(QStringLiteral("name")).value_or(QString()));
        const json body = r.json();
        if (name.isEmpty() && body.is_object())
            name = detailText(body, "Name");
        if (name.isEmpty())
            return FakeResponse::text("Name is required", 400);
        // Numbered from the collections created so far, so the first is "collection-1". The id
        // must be made before the list grows below.
        const QString id = QStringLiteral("collection-%1").arg(data->createdCollections.size() + 1);
        putItems(json::array({json{{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"Type", "BoxSet"},
                                   {"IsFolder", true}, {"DateCreated", "2026-12-28T10:00:00.0000000Z"}}}));
        data->createdCollections << id;
        // A test can replace the answer through collectionCreateAnswer. The collection is stored
        // under the generated id either way.
        return FakeResponse::json(data->collectionCreateAnswer.value_or(json{{"Id", id.toStdString()}}));
    });
    authed("POST", both("/Collections/{collectionId}/Items", "/Collections/{Id}/Items"), [this, data](const FakeRequest &r) {
        const QString collection = r.args.value(0);
        if (!storedItem(collection).is_object())
            return FakeResponse::text("Collection not found", 404);
        for (const QString &id : detailList(r, QStringLiteral("Ids"))) {
            json item = storedItem(id);
            if (!item.is_object())
                continue;
            // An item has a single ParentId, so adding it here takes it away from the parent it
            // had before.
            item["ParentId"] = collection.toStdString();
            putItems(json::array({item}));
            // Records the ids that were linked; unknown ones were skipped above and do not appear.
            data->collectionAdds[collection] << id;
        }
        return FakeResponse::empty(204);
    });
    // A playlist is created with its items in one request.
    authed("POST", QStringLiteral("/Playlists"), [this, data](const FakeRequest &r) {
        const json body = r.json();
        const QString name = body.is_object() ? detailText(body, "Name") : QString();
        if (name.isEmpty())
            return FakeResponse::text("Name is required", 400);
        const QString id = QStringLiteral("playlist-%1").arg(data->createdPlaylists.size() + 1);
        putItems(json::array({json{{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"Type", "Playlist"},
                                   {"IsFolder", true}, {"MediaType", "Video"}}}));
        // The lookup creates the list even if no items are sent, so the other playlist routes know
        // the new playlist at once.
        std::vector<FakePlaylistEntry> &entries = data->playlists[id];
        // The body is an object here, since any other kind gave an empty name and was refused. The
        // contains test must come first, as reading a missing key of a const object is undefined.
        if (body.contains("Ids") && body["Ids"].is_array()) {
            // Keeps the order of the request and numbers entries from 1, so the second item of
            // "playlist-1" gets "entry-playlist-1-2". Whether an item exists is not checked here;
            // listing the playlist skips unknown ones.
            for (const json &item : body["Ids"])
                if (item.is_string())
                    entries.push_back({QString::fromStdString(item.get<std::string>()),
                                       QStringLiteral("entry-%1-%2").arg(id).arg(entries.size() + 1)});
        }
        data->createdPlaylists << id;
        return FakeResponse::json(data->playlistCreateAnswer.value_or(json{{"Id", id.toStdString()}}));
    });
    authed("POST", both("/Playlists/{playlistId}/Items", "/Playlists/{Id}/Items"), [data](const FakeRequest &r) {
        auto it = data->playlists.find(r.args.value(0));
        if (it == data->playlists.end())
            return FakeResponse::text("Playlist not found", 404);
        // New entries go to the end in the order sent, each under an id made from the playlist and
        // its position.
        for (const QString &id : detailList(r, QStringLiteral("Ids")))
            it->second.push_back({id, QStringLiteral("entry-%1-%2").arg(r.args.value(0)).arg(it->second.size() + 1)});
        return FakeResponse::empty(204);
    });

    // The companion plugin's play order of a collection: stored where its
    // content routes read it.
    authed("POST", QStringLiteral("/Velkora/Collections/{collectionId}/Order"), [plugin](const FakeRequest &r) {
        const json body = r.json();
        if (!body.is_array())
            return FakeResponse::text("Bad order", 400);
        // Keeps the strings and drops other values, so ["a", 5, "b"] is stored as ["a", "b"].
        json ids = json::array();
        for (const json &id : body)
            if (id.is_string())
                ids.push_back(id);
        // Replaces any earlier order. An empty array is stored too, after which the GET route
        // answers with [] and no longer with 404.
        plugin->collectionOrders[r.args.value(0)] = ids;
        return FakeResponse::empty(204);
    });
}

} // namespace tarvo::test
