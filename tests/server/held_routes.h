#pragma once

// The routes the fake servers serve beyond the servers' published
// descriptions: ones the client uses that the descriptions lack (servers
// accept more than they publish), and the companion plugin's.

#include <QString>
#include <QStringList>

namespace tarvo::test {

// Routes the client uses that the published descriptions lack
// (servers accept more than they publish).
inline const QStringList kJellyfinSpecHeld = {
    "GET /Users/{userId}/Items",
    "GET /Users/{userId}/Items/{itemId}",
    "GET /Users/{userId}/Items/Latest",
    "GET /Users/{userId}/Items/Resume",
    "GET /Users/{userId}/Items/{itemId}/LocalTrailers",
    "GET /Users/{userId}/Items/{itemId}/Intros",
    "GET /Users/{userId}/Images/{imageType}",
    // The companion plugin's routes live beside the server's own.
    "GET /Velkora/Collections/{collectionId}/Order",
    "POST /Velkora/Collections/{collectionId}/Order",
};
// The companion plugin's routes, on both kinds.
inline const QStringList kContentPluginRoutes = {
    "GET /Velkora/CustomRows/Items",
    "GET /Velkora/Items/{itemId}/Similar",
    "GET /Velkora/Collections/{collectionId}/Order",
    "GET /Velkora/Tmdb/NextEpisode",
    "GET /Velkora/MdbList/Ratings",
    "GET /Velkora/Tmdb/ProductionCompanies",
    "GET /Velkora/Tmdb/StudioImage/{companyId}",
    "GET /Velkora/Ping",
    "GET /Velkora/Transcodes/Mine",
    "GET /Velkora/Seerr/Config",
    "GET /Velkora/UserRatings/Mine",
    "GET /Velkora/Settings/Resolved/{profile}",
    "POST /Velkora/Settings/Profile/{profile}",
    "DELETE /Velkora/Settings",
    "DELETE /Velkora/Settings/Profile/{profile}",
    "POST /Velkora/Notifications/Prefs",
    "POST /Velkora/Notifications/Register",
    "GET /Velkora/Settings/Stream",
    "GET /Velkora/Themes",
    "GET /Velkora/Messages",
    "GET /Velkora/Bookmarks/{itemId}",
    "POST /Velkora/Bookmarks/{itemId}",
    "POST /Velkora/Bookmarks/{itemId}/Notes",
};
inline const QStringList kEmbySpecHeld = {
    "GET /Items/{Id}/SpecialFeatures",
    "GET /Items/Filters",
    "GET /Items/Filters2",
    "GET /Velkora/Collections/{collectionId}/Order",
    "POST /Velkora/Collections/{collectionId}/Order",
};

// Whether a request's path is one of these templates ("{name}" matches one segment).
inline bool matchesHeldRoute(const QStringList &held, const QByteArray &method, const QString &path)
{
    const QStringList segments = path.split(u'/');
    for (const QString &entry : held) {
        const QString tmpl = entry.section(u' ', 1);
        if (entry.section(u' ', 0, 0) != QLatin1String(method))
            continue;
        const QStringList parts = tmpl.split(u'/');
        if (parts.size() != segments.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < parts.size() && same; ++i)
            same = parts[i].startsWith(u'{') || parts[i].compare(segments[i], Qt::CaseInsensitive) == 0;
        if (same)
            return true;
    }
    return false;
}

} // namespace tarvo::test
