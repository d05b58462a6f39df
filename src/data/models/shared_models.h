#pragma once

#include "data/models/aggregated_item.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <optional>
#include <variant>
#include <vector>

namespace tarvo {

class AppLocalizations;
class ImageApi;

enum class HomeRowType {
    resume, resumeAudio, nextUp, latestMedia, recentlyReleased, favorites, collections, genres, studios, libraryTiles,
    libraryTilesSmall, playlists, audioArtists, audioAlbums, audioPlaylists, liveTv, liveTvOnNow, activeRecordings,
    mediaBar, pluginDynamic, liveTvFavorites
};
QString homeRowTypeName(HomeRowType type);
std::optional<HomeRowType> homeRowTypeFromName(const QString &name);

struct HomeRow {
    QString id;
    QString title;
    AggregatedItemList items;
    HomeRowType rowType = HomeRowType::latestMedia;
    bool isLoading = false;
    std::int64_t totalCount = 0;
    bool isAudio = false;
    // Why the row's section could not be loaded, in the words the user reads
    // (empty for a row that loaded): the row stands in its section's place.
    QString failure;

    bool hasMore() const { return std::int64_t(items.size()) < totalCount; }

    struct Changes {
        std::optional<QString> id;
        std::optional<QString> title;
        std::optional<AggregatedItemList> items;
        std::optional<HomeRowType> rowType;
        std::optional<bool> isLoading;
        std::optional<std::int64_t> totalCount;
        std::optional<bool> isAudio;
    };
    HomeRow copyWith(const Changes &changes) const;
};

struct AggregatedLibrary {
    QString id;
    QString name;
    QString collectionType;
    QString serverId;
    std::optional<double> primaryImageAspectRatio;
    std::optional<Json> imageTags;
    std::optional<QStringList> backdropImageTags;

    // From a server's user-view object; serverId names the server it came from.
    static AggregatedLibrary fromUserView(const Json &view, const QString &serverId);
};

struct MediaBarSlideItem {
    QString id;
    QString serverId;
    QString name;
    std::optional<QString> overview;
    std::optional<QString> backdropUrl;
    std::optional<QString> logoUrl;
    std::optional<QString> posterUrl;
    std::optional<QString> officialRating;
    std::optional<std::int64_t> productionYear;
    QStringList genres;
    std::optional<std::chrono::microseconds> runtime;
    std::optional<double> communityRating;
    std::optional<std::int64_t> criticRating;
    std::optional<QString> tmdbId;
    QString type = QStringLiteral("Movie");
    RemoteTrailerLinkList remoteTrailers;

    // The fields read from the item; the three image URLs are left for the caller.
    static MediaBarSlideItem fromItemData(const Json &raw);
    // With the image URLs of the item's server: the first backdrop at width 1280,
    // the logo and the poster at width 600.
    static MediaBarSlideItem fromItemData(const Json &raw, const ImageApi &images);
};

struct MediaBarLoading {};
struct MediaBarDisabled {};
struct MediaBarReady {
    std::vector<MediaBarSlideItem> items;
};
struct MediaBarError {
    std::exception_ptr error;
};
using MediaBarState = std::variant<MediaBarLoading, MediaBarDisabled, MediaBarReady, MediaBarError>;

enum class TmdbItemKind { movie, tv, person };

struct TmdbItemRef {
    TmdbItemKind kind = TmdbItemKind::movie;
    QString tmdbId;

    QString itemId() const;
    static std::optional<TmdbItemRef> tryParse(const QString &text);
    bool operator==(const TmdbItemRef &) const = default;
};
QString tmdbItemKindName(TmdbItemKind kind);

struct UpcomingEpisodeInfo {
    std::int64_t seasonNumber = 1;
    std::int64_t episodeNumber = 1;
    QDateTime airDate;

    bool hasAired(const QDateTime &now = QDateTime::currentDateTime()) const;
    QString format(const AppLocalizations &l10n, const QLocale &locale,
                   const QDateTime &now = QDateTime::currentDateTime()) const;
};

struct LyricLine {
    std::chrono::microseconds start{0};
    QString text;
    static LyricLine fromJson(const Json &json);
};

struct LyricsData {
    std::vector<LyricLine> lines;
    bool isSynced = false;
    bool isNotEmpty() const { return !lines.empty(); }
    static LyricsData fromJson(const Json &json);
};

enum class ServerMessageColor { white, green, red, yellow, blue };
enum class ServerMessageDelivery { inbox, popup };

struct ServerMessage {
    QString id;
    QString title;
    QString body;
    ServerMessageColor color = ServerMessageColor::white;
    ServerMessageDelivery delivery = ServerMessageDelivery::inbox;
    std::optional<QString> actionLabel;
    std::optional<QString> actionUrl;
    std::optional<QDateTime> createdUtc;

    static std::optional<ServerMessage> fromJson(const Json &json);
    Json toJson() const;   // ordered keys are kept by the dump of toJsonText()
    QString toJsonText() const;
    bool hasAction() const;
};

// The trimmed text when it is an http or https address with a host.
std::optional<QString> webLink(const std::optional<QString> &text);

} // namespace tarvo
