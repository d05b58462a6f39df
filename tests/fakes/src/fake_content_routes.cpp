// The companion plugin's content routes of the fake media server: its
// availability check and request-service settings, external list rows,
// similar items, a collection's own order, the user's own ratings, the
// next episode of a series, a title's production companies with their
// logos, its ratings at outside sites and an audiobook's bookmarks and notes. Their answers come from the server's FakeContentPlugin.

#include "fakes/fake_media_server.h"

namespace tarvo::test {

// Registers the routes on the HTTP fake. The handlers keep raw pointers to the plugin data, so
// m_http and m_contentPlugin must be set before this call, and the plugin object must not be
// replaced while requests can arrive. Its fields are read on each request, so a test may change
// them after the server has started.
void FakeMediaServer::installContentPluginRoutes()
{
    FakeHttpServer *http = m_http.get();
    FakeContentPlugin *plugin = m_contentPlugin.get();
    // Wraps a handler in the sign-in check. With m_requireAuth set, a request without a known user
    // gets 401 before the handler runs, so it leaves no trace in the lists that handlers fill.
    // With it unset, all requests pass.
    auto signedIn = [this](FakeHandler handler) {
        return [this, handler = std::move(handler)](const FakeRequest &r) {
            if (m_requireAuth && userForRequest(r).isEmpty())
                return FakeResponse::text("Access token is invalid or expired.", 401);
            return handler(r);
        };
    };
    // A null value stands for an answer the plugin does not have and becomes 404. Anything else,
    // even an empty object, is sent as JSON.
    const auto objectOrMissing = [](const nlohmann::json &answer) {
        return answer.is_null() ? FakeResponse::text("Not found", 404) : FakeResponse::json(answer);
    };
    http->route("GET", QStringLiteral("/Velkora/Ping"), signedIn([plugin, objectOrMissing](const FakeRequest &) {
                    return objectOrMissing(plugin->ping);
                }));
    http->route("GET", QStringLiteral("/Velkora/Seerr/Config"), signedIn([plugin, objectOrMissing](const FakeRequest &) {
                    return objectOrMissing(plugin->seerrConfig);
                }));
    http->route("GET", QStringLiteral("/Velkora/CustomRows/Items"), signedIn([plugin](const FakeRequest &) {
                    // The body goes out with whatever status the test has set, so an error status
                    // can be paired with ordinary rows.
                    return FakeResponse::json(plugin->customRows, plugin->customRowsStatus);
                }));
    http->route("GET", QStringLiteral("/Velkora/Items/{itemId}/Similar"), signedIn([plugin](const FakeRequest &r) {
                    // An item without an entry gets an empty list and a count of 0, not a 404.
                    const nlohmann::json items = plugin->similarItems.value(r.params.value(QStringLiteral("itemId")),
                                                                            nlohmann::json::array());
                    return FakeResponse::json({{"Items", items}, {"TotalRecordCount", items.size()}});
                }));
    http->route("GET", QStringLiteral("/Velkora/Collections/{collectionId}/Order"), signedIn([plugin](const FakeRequest &r) {
                    const auto it = plugin->collectionOrders.constFind(r.params.value(QStringLiteral("collectionId")));
                    // Looking for the entry itself tells a missing order from an empty one: no
                    // entry is 404, while a stored [] is sent as it is. The matching POST route in
                    // installDetailRoutes writes to the same map.
                    if (it == plugin->collectionOrders.constEnd())
                        return FakeResponse::json({{"error", "No custom order"}}, 404);
                    return FakeResponse::json(*it);
                }));
    http->route("GET", QStringLiteral("/Velkora/UserRatings/Mine"), signedIn([plugin, objectOrMissing](const FakeRequest &) {
                    return objectOrMissing(plugin->myRatings);
                }));
    http->route("GET", QStringLiteral("/Velkora/Tmdb/NextEpisode"), signedIn([plugin](const FakeRequest &r) {
                    const QString id = r.queryValue(QStringLiteral("tmdbId")).value_or(QString());
                    // An unknown series is reported inside the body, as success false, and not
                    // through the status. Without a tmdbId the empty key is looked up.
                    return FakeResponse::json(plugin->nextEpisodes.value(id, nlohmann::json{{"success", false}}));
                }));
    http->route("GET", QStringLiteral("/Velkora/Tmdb/ProductionCompanies"), signedIn([plugin](const FakeRequest &r) {
                    // Keys have the form type:tmdbId, so type=tv and tmdbId=42 give "tv:42". A
                    // missing part stays empty but the colon remains, as in ":42".
                    const QString key = r.queryValue(QStringLiteral("type")).value_or(QString()) + u':'
                                        + r.queryValue(QStringLiteral("tmdbId")).value_or(QString());
                    // Noted before the lookup, so questions about unknown titles count as well.
                    plugin->companyLookups.append(key);
                    return FakeResponse::json(plugin->productionCompanies.value(key, nlohmann::json{{"success", false}}));
                }));
    http->route("GET", QStringLiteral("/Velkora/MdbList/Ratings"), signedIn([plugin](const FakeRequest &r) {
                    // An empty map makes the whole route answer 404. Once it holds any title, an
                    // unknown one gets success false instead, so a test can tell "no such service"
                    // from "no ratings for this title".
                    if (plugin->externalRatings.isEmpty())
                        return FakeResponse::text("Not found", 404);
                    const QString key = r.queryValue(QStringLiteral("type")).value_or(QString()) + u':'
                                        + r.queryValue(QStringLiteral("tmdbId")).value_or(QString());
                    return FakeResponse::json(plugin->externalRatings.value(key, nlohmann::json{{"success", false}}));
                }));
    http->route("GET", QStringLiteral("/Velkora/Tmdb/StudioImage/{companyId}"), signedIn([plugin](const FakeRequest &r) {
                    // Keeps the names of the query parameters, not their values, and does so
                    // before the logo check, so requests that end in 404 are noted too.
                    plugin->studioImageQueries.append(r.queryKeys());
                    const QString id = r.params.value(QStringLiteral("companyId"));
                    if (!plugin->studioLogos.contains(id))
                        return FakeResponse::text("Not found", 404);
                    // studioLogos decides only whether a logo exists; the picture itself is made
                    // from the company id.
                    return FakeResponse::text(placeholderLogoPng(QStringLiteral("studio") + id, 420), 200, "image/png");
                }));
    http->route("GET", QStringLiteral("/Velkora/Settings/Resolved/{profile}"), signedIn([plugin](const FakeRequest &r) {
                    // Reads resolvedProfiles alone. A profile pushed through the POST route lands
                    // in pushedProfiles and does not change this answer.
                    const auto it = plugin->resolvedProfiles.constFind(r.params.value(QStringLiteral("profile")));
                    if (it == plugin->resolvedProfiles.constEnd())
                        return FakeResponse::text("Not found", 404);
                    return FakeResponse::json(*it);
                }));
    http->route("POST", QStringLiteral("/Velkora/Settings/Profile/{profile}"), signedIn([plugin](const FakeRequest &r) {
                    // The body is kept before the status is chosen, so a push that is told it
                    // failed is still recorded. The first push of a profile creates its list.
                    plugin->pushedProfiles[r.params.value(QStringLiteral("profile"))].append(r.json());
                    // Status 204 means an empty answer. Any other value sends the text "failed"
                    // with that status.
                    return plugin->pushStatus == 204 ? FakeResponse::empty() : FakeResponse::text("failed", plugin->pushStatus);
                }));
    // Shared by both DELETE routes. It notes the name and leaves the profile maps untouched, so a
    // deleted profile can still be read through the resolved route.
    const auto deleted = [plugin](const QString &profile) {
        plugin->deletedProfiles.append(profile);
        return plugin->deleteStatus == 204 ? FakeResponse::empty() : FakeResponse::text("failed", plugin->deleteStatus);
    };
    http->route("DELETE", QStringLiteral("/Velkora/Settings"), signedIn([deleted](const FakeRequest &) {
                    // The route without a profile in its path is logged under the name "global".
                    return deleted(QStringLiteral("global"));
                }));
    http->route("DELETE", QStringLiteral("/Velkora/Settings/Profile/{profile}"), signedIn([deleted](const FakeRequest &r) {
                    return deleted(r.params.value(QStringLiteral("profile")));
                }));
    // Appends the body to the list given by reference, so each route fills its own. Both routes
    // share notificationStatus, so a failure set there applies to preferences and registrations
    // alike.
    const auto noted = [plugin](QList<nlohmann::json> &into, const FakeRequest &r) {
        into.append(r.json());
        return plugin->notificationStatus == 204 ? FakeResponse::empty()
                                                 : FakeResponse::text("failed", plugin->notificationStatus);
    };
    http->route("POST", QStringLiteral("/Velkora/Notifications/Prefs"), signedIn([plugin, noted](const FakeRequest &r) {
                    return noted(plugin->notificationPrefs, r);
                }));
    http->route("POST", QStringLiteral("/Velkora/Notifications/Register"), signedIn([plugin, noted](const FakeRequest &r) {
                    return noted(plugin->pushRegistrations, r);
                }));
    http->route("GET", QStringLiteral("/Velkora/Settings/Stream"), signedIn([plugin](const FakeRequest &) {
                    FakeResponse answer;
                    // Only the stream is set; the other fields of the answer keep the defaults of
                    // FakeResponse.
                    answer.stream = plugin->settingsStream;
                    return answer;
                }));
    http->route("GET", QStringLiteral("/Velkora/Themes"), signedIn([plugin](const FakeRequest &) {
                    return plugin->themes.is_null() ? FakeResponse::text("Not found", 404) : FakeResponse::json(plugin->themes);
                }));
    http->route("GET", QStringLiteral("/Velkora/Messages"), signedIn([plugin, objectOrMissing](const FakeRequest &) {
                    return objectOrMissing(plugin->messages);
                }));
    // Returns the stored marks of an item and creates them on first use. The explicit reference
    // return type matters: with plain auto the lambda would return a copy, and what the POST
    // routes write would be lost.
    const auto marksOf = [plugin](const QString &itemId) -> nlohmann::json & {
        nlohmann::json &marks = plugin->audiobookMarks[itemId];
        for (const char *list : {"bookmarks", "notes"}) {
            // Fills in whichever list is missing, so callers can rely on both being arrays. A new
            // entry is null: the first pass turns it into an object with an empty bookmarks list,
            // the second adds notes. The order of the tests means marks[list] is read only once
            // the key is known to exist.
            if (!marks.is_object() || !marks.contains(list) || !marks[list].is_array())
                marks[list] = nlohmann::json::array();
        }
        return marks;
    };
    http->route("GET", QStringLiteral("/Velkora/Bookmarks/{itemId}"), signedIn([marksOf](const FakeRequest &r) {
                    return FakeResponse::json(marksOf(r.params.value(QStringLiteral("itemId"))));
                }));
    // Registers one POST route per list. The handler copies the list name, a pointer to a string
    // literal, so it stays valid after the loop ends.
    for (const auto &[path, list] : {std::pair{QStringLiteral("/Velkora/Bookmarks/{itemId}"), "bookmarks"},
                                     std::pair{QStringLiteral("/Velkora/Bookmarks/{itemId}/Notes"), "notes"}}) {
        http->route("POST", path, signedIn([marksOf, list](const FakeRequest &r) {
                        const nlohmann::json body = r.json();
                        // Refused before marksOf is called, so a bad body neither changes the
                        // marks nor creates an entry for the item.
                        if (!body.is_array())
                            return FakeResponse::text("A list of marks expected", 400);
                        // The posted array replaces the whole list and is not merged into it. The
                        // item's other list stays as it was.
                        marksOf(r.params.value(QStringLiteral("itemId")))[list] = body;
                        return FakeResponse::empty();
                    }));
    }
}

} // namespace tarvo::test
