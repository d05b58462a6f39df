#pragma once

// What both conformance tests share: an operation row type, the exceptions
// list shape and the check of one sent request against the published API.
#include "api_catalog.h"

#include "server_core/http_types.h"
#include "server_core/media_server_client.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

namespace conformance {

using Op = std::function<QCoro::Task<void>(tarvo::MediaServerClient &)>;

template <typename T>
QCoro::Task<void> drop(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// A request the client sends that the descriptions lack, kept for a reason.
struct Held {
    ApiCatalog::Kind kind;
    QByteArray method;
    QString path;     // regular expression over the path
    QStringList keys; // extra query keys accepted on a described operation
};

inline const Held *heldFor(const QList<Held> &held, ApiCatalog::Kind kind, const QByteArray &method,
                           const QString &path)
{
    for (const auto &h : held) {
        if (h.kind == kind && h.method == method && QRegularExpression(h.path).match(path).hasMatch())
            return &h;
    }
    return nullptr;
}

// Empty when a request (its method, path without the base path, and query
// keys) matches a published operation (or is held), else what is wrong with
// it; `where` names the request in that text.
inline QString problemWith(const ApiCatalog &api, ApiCatalog::Kind kind, const QByteArray &method, const QString &path,
                           const QStringList &queryKeys, const QList<Held> &held, const QString &where)
{
    const Held *h = heldFor(held, kind, method, path);
    const auto operation = api.match(kind, method, path);
    if (!operation)
        return h ? QString() : QStringLiteral("no published operation for ") + where;
    QStringList unknown = ApiCatalog::unknownKeys(*operation, queryKeys);
    if (h)
        unknown.removeIf([&](const QString &k) { return h->keys.contains(k, Qt::CaseInsensitive); });
    if (unknown.isEmpty())
        return {};
    return where + QStringLiteral(" sends unpublished keys: ") + unknown.join(QLatin1Char(','));
}

inline QString problemWith(const ApiCatalog &api, ApiCatalog::Kind kind, const tarvo::RequestOptions &request,
                           const QList<Held> &held, QUrl::ComponentFormattingOptions pathFormat)
{
    const QUrl url = request.uri();
    return problemWith(api, kind, request.method, url.path(pathFormat), request.query.keys(), held,
                       QString::fromLatin1(request.method) + QLatin1Char(' ') + url.toString());
}

// The routes the client keeps that the descriptions lack, and the query keys
// it sends on described operations, for either kind.
inline const QList<Held> &clientHeld()
{
    using K = ApiCatalog::Kind;
    static const QList<Held> held = {
        // Legacy per-user item routes the client keeps for Jellyfin.
        {K::jellyfin, "GET", "^/Users/[^/]+/Items$", {}},
        {K::jellyfin, "GET", "^/Users/[^/]+/Items/[^/]+$", {}},
        {K::jellyfin, "GET", "^/Users/[^/]+/Items/Latest$", {}},
        {K::jellyfin, "GET", "^/Users/[^/]+/Items/Resume$", {}},
        {K::jellyfin, "GET", "^/Users/[^/]+/Items/[^/]+/(LocalTrailers|Intros)$", {}},
        {K::jellyfin, "GET", "^/Users/[^/]+/Images/Primary$", {}},
        // Query keys the client sends on described Jellyfin operations.
        {K::jellyfin, "GET", "^/Items/[^/]+/Similar$", {"bypass"}},
        {K::jellyfin, "GET", "^/Genres$", {"Recursive"}},
        {K::jellyfin, "GET", "^/Studios$", {"SortBy", "SortOrder", "Recursive"}},
        {K::jellyfin, "GET", "^/Artists(/AlbumArtists)?$", {"Recursive"}},
        {K::jellyfin, "GET", "^/Persons$", {"EnableTotalRecordCount"}},
        {K::jellyfin, "GET", "^/LiveTv/Channels$", {"EnableTotalRecordCount"}},
        {K::jellyfin, "GET", "^/Items/[^/]+$", {"Fields"}},
        // The server companion's provider health, on both kinds.
        {K::jellyfin, "GET", "^/UserIptvProxy/PlaybackHealth/Mine$", {}},
        {K::emby, "GET", "^/UserIptvProxy/PlaybackHealth/Mine$", {}},
        // Emby: the companion plugin's routes and keys its server accepts unpublished.
        {K::emby, "POST", "^/Velkora/.*", {}},
        {K::emby, "DELETE", "^/Velkora/.*", {}},
        {K::emby, "GET", "^/Items/[^/]+/Similar$", {"bypass"}},
        {K::emby, "GET", "^/Shows/NextUp$", {"LegacyNextUp", "EnableResumable"}},
        {K::emby, "GET", "^/Items/[^/]+/SpecialFeatures$", {}},
        {K::emby, "GET", "^/Items/Filters2?$", {}},
        {K::emby, "GET", "^/Users/[^/]+/Items$", {"Is4K", "CollapseBoxSetItems", "EnableTotalRecordCount", "GenreIds"}},
        {K::emby, "GET", "^/Users/[^/]+/Items/[^/]+$", {"mediaSourceId", "Fields"}},
        {K::emby, "POST", "^/Playlists/[^/]+$", {}},
        {K::emby, "POST", "^/Items/[^/]+/PlaybackInfo$",
         {"userId", "startTimeTicks", "audioStreamIndex", "subtitleStreamIndex", "mediaSourceId", "maxStreamingBitrate"}},
        {K::emby, "GET", "^/LiveTv/(Channels|Programs)$", {"EnableTotalRecordCount"}},
        {K::emby, "POST", "^/Sessions/[^/]+/Playing$", {"mediaSourceId", "audioStreamIndex", "subtitleStreamIndex"}},
        {K::emby, "POST", "^/Sessions/[^/]+/Playing/[^/]+$", {"seekPositionTicks"}},
        {K::emby, "POST", "^/DisplayPreferences/[^/]+$", {"client"}},
        {K::emby, "GET", "^/Items/[^/]+/ThumbnailSet$", {"MediaSourceId"}},
        {K::emby, "POST", "^/Collections$", {"name"}},
        {K::emby, "POST", "^/Collections/[^/]+/Items$", {"ids"}},
    };
    return held;
}

} // namespace conformance
