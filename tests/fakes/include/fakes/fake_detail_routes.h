#pragma once

// What the fake media server keeps for the detail page's routes beyond the
// library itself: extras, lyrics, playlist entries and the companion
// plugin's stored play orders. Tests fill it before the page loads.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <vector>

namespace tarvo::test {

struct FakePlaylistEntry {
    QString itemId;
    QString entryId;
};

struct FakeDetailData {
    std::map<QString, nlohmann::json> specialFeatures;          // item id -> list of item maps
    std::map<QString, nlohmann::json> lyrics;                   // item id -> the lyrics answer
    std::map<QString, nlohmann::json> intros;                   // item id -> list of intro item maps
    std::map<QString, nlohmann::json> localTrailers;            // item id -> list of trailer item maps
    std::map<QString, std::vector<FakePlaylistEntry>> playlists; // playlist id -> entries in order
    QStringList deleted;                                        // ids the server deleted
    // What creating a collection or a playlist answers instead of {"Id": id}
    // (an id under another key, or {}); the item is created either way.
    std::optional<nlohmann::json> collectionCreateAnswer;
    std::optional<nlohmann::json> playlistCreateAnswer;
    QStringList createdCollections;                             // ids, in creation order
    QStringList createdPlaylists;
    std::map<QString, QStringList> collectionAdds;              // collection id -> ids added, in order
};

} // namespace tarvo::test
