#pragma once

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

class Clock;
class MediaServerClient;
class UserPreferences;

// The video site's host names, as settings.
struct YouTubeHosts {
    QString shortHost = QStringLiteral("youtu.be");
    QStringList mainHosts = {QStringLiteral("youtube.com"), QStringLiteral("www.youtube.com"), QStringLiteral("m.youtube.com"),
                             QStringLiteral("youtube-nocookie.com"), QStringLiteral("www.youtube-nocookie.com")};
};

bool isTrailerFeature(const AggregatedItem &item);
// The item's local trailers on its server, those with an id, in the server's
// order. The client must outlive the task; raises what the request raises.
QCoro::Task<AggregatedItemList> fetchLocalTrailers(MediaServerClient &client, QString itemId, QString serverId);
// The first trailer with an audio stream (its own or a version's) in the
// language ("" or an unknown language: the first); none without trailers.
std::optional<AggregatedItem> preferredTrailer(const QList<AggregatedItem> &trailers, const QString &language);
bool hasTrailer(const AggregatedItem &item, const AggregatedItemList &specialFeatures);
std::optional<QString> youtubeTrailerId(const QString &address, const YouTubeHosts &hosts = {});
// effectiveDetailTrailersExternal: false in kids mode, else the user's setting.
bool opensTrailersExternally(const QString &address, bool effectiveDetailTrailersExternal);
// Hands the address to the system's default handler: only http and https
// addresses with a host; false on any failure, a refusal or no answer within
// 5 seconds on the clock (the reason is logged).
QCoro::Task<bool> launchTrailerExternally(QString address, std::shared_ptr<Clock> clock);
bool canAutoFallbackToYouTube(bool kidsModeEnabled);
// The same with the settings (kids mode and "pref_detail_trailers_external").
bool opensTrailersExternally(const QString &address, const UserPreferences &preferences);
bool canAutoFallbackToYouTube(const UserPreferences &preferences);
std::optional<QString> unresolvedTrailerPlaybackUrl(const QString &address);
// Raises std::invalid_argument for a name that is not a dotted lower-case identifier.
QString youtubeEmbedOrigin(const QString &packageName);

} // namespace tarvo
