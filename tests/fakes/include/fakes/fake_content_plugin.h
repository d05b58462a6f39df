#pragma once

#include "fakes/fake_http_server.h"

#include <QMap>
#include <QString>

#include <memory>

#include <nlohmann/json.hpp>

namespace tarvo::test {

// What the companion plugin's content routes of a FakeMediaServer answer; a
// test changes them at any time. Every route needs a signed-in user; faults
// and holds go through the server's http().
struct FakeContentPlugin {
    // "/Velkora/Ping": the plugin's answer to its availability check; null:
    // the route is missing (no plugin installed).
    nlohmann::json ping;
    // "/Velkora/Seerr/Config": its request-service settings; null: missing.
    nlohmann::json seerrConfig;
    // "/Velkora/CustomRows/Items": the answer (with "success" and "items") and its status.
    nlohmann::json customRows = {{"success", true}, {"items", nlohmann::json::array()}};
    int customRowsStatus = 200;
    // "/Velkora/Items/{id}/Similar": the items like an item, by its id; others have none.
    QMap<QString, nlohmann::json> similarItems;
    // "/Velkora/Collections/{id}/Order": a collection's ids in the user's order; others answer 404.
    QMap<QString, nlohmann::json> collectionOrders;
    // "/Velkora/UserRatings/Mine": the user's ratings (with "Items"); null: the route is missing.
    nlohmann::json myRatings;
    // "/Velkora/Tmdb/NextEpisode": the answer by "tmdbId"; others answer {"success": false}.
    QMap<QString, nlohmann::json> nextEpisodes;
    // "/Velkora/Tmdb/ProductionCompanies": the answer by "type" and "tmdbId"
    // ("movie:603"); others answer {"success": false}. Each lookup's key, in order.
    QMap<QString, nlohmann::json> productionCompanies;
    QStringList companyLookups;
    // "/Velkora/MdbList/Ratings": a title's ratings at outside sites by "type"
    // and "tmdbId" ("movie:603"), others answer {"success": false}; while
    // none is given the route is missing.
    QMap<QString, nlohmann::json> externalRatings;
    // "/Velkora/Tmdb/StudioImage/{companyId}": a wide logo for these company
    // ids, 404 for others; the query keys of each request, in order.
    QStringList studioLogos;
    QList<QStringList> studioImageQueries;
    // "/Velkora/Settings/Resolved/{profile}": the settings of a profile; others answer 404.
    QMap<QString, nlohmann::json> resolvedProfiles;
    // "/Velkora/Settings/Profile/{profile}" (POST): each body received by
    // profile, in order; answered with pushStatus.
    QMap<QString, QList<nlohmann::json>> pushedProfiles;
    int pushStatus = 204;
    // DELETE "/Velkora/Settings" (profile "global") and
    // "/Velkora/Settings/Profile/{profile}": the profiles deleted, in order;
    // answered with deleteStatus.
    QStringList deletedProfiles;
    int deleteStatus = 204;
    // POST "/Velkora/Notifications/Prefs" and "/Velkora/Notifications/Register":
    // each body received, in order; answered with notificationStatus.
    QList<nlohmann::json> notificationPrefs;
    QList<nlohmann::json> pushRegistrations;
    int notificationStatus = 204;
    // "/Velkora/Settings/Stream": the event stream every open answer gets.
    std::shared_ptr<FakeStream> settingsStream = std::make_shared<FakeStream>();
    // "/Velkora/Messages": the administrator's messages; null: the route is missing.
    nlohmann::json messages;
    // "/Velkora/Themes": the plugin's themes (any JSON); null: the route is missing.
    nlohmann::json themes;
    // "/Velkora/Bookmarks/{itemId}": an audiobook's marks as the plugin keeps
    // them, by item id, as {"bookmarks": [...], "notes": [...]}. A POST there
    // replaces the bookmarks, a POST to ".../Notes" the notes; a GET answers
    // both lists (empty ones for an item without marks).
    QMap<QString, nlohmann::json> audiobookMarks;
};

} // namespace tarvo::test
