/*
 * Finds an item's trailers, picks one by language and decides how a trailer address is opened.
 * Local trailers come from the server as items, and preferredTrailer chooses among such a list.
 * For remote addresses youtubeTrailerId is the common test: the functions for external opening and
 * for unresolved playback both branch on whether it finds an id. The overloads taking
 * UserPreferences read the setting and pass it to the plain versions.
 */
#include "data/catalogue/trailer_helpers.h"
#include "data/tracks/language_utils.h"
#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"

#include "platform/external_url.h"
#include "preference/user_preferences.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>

namespace tarvo {

// The ids are taken by value so that the coroutine keeps its own copies across the wait; the
// client is only referenced.
QCoro::Task<AggregatedItemList> fetchLocalTrailers(MediaServerClient &client, QString itemId, QString serverId)
{
    const Json answer = co_await client.itemsApi().getLocalTrailers(itemId);
    // The answer may be an object holding "Items" or the bare array itself; any other shape ends
    // in an empty list.
    const Json *items = answer.is_object() ? jsonread::find(answer, "Items") : &answer;
    AggregatedItemList found;
    if (items && items->is_array()) {
        for (const Json &raw : *items) {
            const QString id = jsonread::str(raw, "Id");
            if (!id.isEmpty())
                found.push_back(AggregatedItem(id, serverId, raw));
        }
    }
    co_return found;
}

std::optional<AggregatedItem> preferredTrailer(const QList<AggregatedItem> &trailers, const QString &language)
{
    if (trailers.isEmpty())
        return std::nullopt;
    const QString normalized = normalizeLanguage(language.trimmed());
    if (normalized.isEmpty())
        return trailers.first();
    // Both forms of the language are worked out once, before the loops, and handed to each stream
    // comparison.
    const QString iso3 = toIso3Language(normalized);
    const auto speaks = [&](const MediaStreamList &streams) {
        for (const MediaStream &stream : streams) {
            const QString streamLanguage = stream.language.trimmed();
            // A stream without a language proves nothing and is passed over, so an untagged
            // trailer is chosen only through the fallback to the first.
            if (stream.isAudio() && !streamLanguage.isEmpty() && languageMatchesPreferred(streamLanguage, normalized, iso3))
                return true;
        }
        return false;
    };
    // List order comes before where the match is found: an earlier trailer that matches only in
    // one of its sources beats a later one that matches in its own streams.
    for (const AggregatedItem &trailer : trailers) {
        if (speaks(trailer.mediaStreams()))
            return trailer;
        for (const MediaSource &source : trailer.mediaSources())
            if (speaks(source.streams))
                return trailer;
    }
    return trailers.first();
}

bool isTrailerFeature(const AggregatedItem &item)
{
    return jsonread::strView(item.raw("ExtraType")) == "Trailer" || jsonread::strView(item.raw("Type")) == "Trailer";
}

bool hasTrailer(const AggregatedItem &item, const AggregatedItemList &features)
{
    // The item's own data answers first; the features are searched only when it names no local or
    // remote trailer.
    if (item.localTrailerCount() >= 1 || !item.remoteTrailers().empty())
        return true;
    return std::any_of(features.begin(), features.end(), [](const AggregatedItem &f) { return isTrailerFeature(f); });
}

std::optional<QString> youtubeTrailerId(const QString &address, const YouTubeHosts &hosts)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    // The host is compared as a whole, so a longer name that merely contains a listed host is not
    // accepted.
    const QString host = url.host().toLower();
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    std::optional<QString> candidate;
    if (host == hosts.shortHost) {
        if (!segments.isEmpty())
            candidate = segments.front();
    } else if (hosts.mainHosts.contains(host)) {
        const QUrlQuery query(url);
        // A "v" parameter takes precedence over the path, and once present its value must pass the
        // check below, even if the path also holds an id. Otherwise exactly two segments are
        // needed, as in "/embed/abcdefghijk".
        if (query.hasQueryItem(QStringLiteral("v")))
            candidate = query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
        else if (segments.size() == 2 && (segments[0] == QLatin1String("embed") || segments[0] == QLatin1String("shorts")
                                          || segments[0] == QLatin1String("live")))
            candidate = segments[1];
    } else {
        return std::nullopt;
    }
    // Filters out paths that are no video: "about" on the short host becomes a candidate but has 5
    // characters, not 11.
    static const QRegularExpression id(QStringLiteral("^[a-zA-Z0-9_-]{11}$"));
    if (candidate && id.match(*candidate).hasMatch())
        return candidate;
    return std::nullopt;
}

bool opensTrailersExternally(const QString &address, bool effectiveDetailTrailersExternal)
{
    // An address with a recognised id stays inside the application whatever the setting says.
    if (youtubeTrailerId(address))
        return false;
    return effectiveDetailTrailersExternal;
}

QCoro::Task<bool> launchTrailerExternally(QString address, std::shared_ptr<Clock> clock)
{
    co_return co_await external_url::open(std::move(address), std::move(clock));
}

bool canAutoFallbackToYouTube(bool kidsModeEnabled) { return !kidsModeEnabled; }

std::optional<QString> unresolvedTrailerPlaybackUrl(const QString &address)
{
    if (youtubeTrailerId(address))
        return std::nullopt;
    return address;
}

QString youtubeEmbedOrigin(const QString &packageName)
{
    static const QRegularExpression re(QStringLiteral("^[a-z0-9_]+(?:\\.[a-z0-9_]+)+$"));
    const QString name = packageName.trimmed().toLower();
    if (!re.match(name).hasMatch())
        throw std::invalid_argument("Invalid argument (packageName): " + packageName.toStdString());
    return QStringLiteral("https://") + name;
}

bool opensTrailersExternally(const QString &address, const UserPreferences &preferences)
{
    return opensTrailersExternally(address, preferences.derived().effectiveDetailTrailersExternal());
}

bool canAutoFallbackToYouTube(const UserPreferences &preferences)
{
    return canAutoFallbackToYouTube(preferences.get(UserPreferences::kidsModeEnabled));
}

} // namespace tarvo
