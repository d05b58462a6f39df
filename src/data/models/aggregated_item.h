#pragma once

#include "data/models/item_records.h"
#include "server_core/answer_document.h"
#include "server_core/json_readers.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo {

using Micros = std::chrono::microseconds;

// The one media-item record: the item's id, its server's id and the server's
// raw item JSON, shared and never modified; a changed item is a new record over
// a patched copy. The values that lists read for every item (name, kind, year,
// user data, image tags, stream facts) are read from the map once, when the
// record is made, and kept beside it; the typed lists (streams, sources,
// chapters, people, studios, album artists) once, when first asked for, on
// whichever thread asks; the other getters read the map on each call.
//
// A record made from an item of a kept answer document (a long list's
// answer) holds the document instead of a map: the members the kept values
// come from are built when the record is made, any other member the first
// time a getter reads it, and the whole map the first time rawData() or
// sharedRawData() is asked for, on whichever thread asks; each is the value
// the map would hold.
//
// Large by design: a record, with a getter for each field of an item the
// servers give.
class AggregatedItem {
public:
    AggregatedItem(QString id, QString serverId, Json rawData);
    AggregatedItem(QString id, QString serverId, std::shared_ptr<const Json> rawData);
    // An object of a kept answer document (answer_document.h), which the
    // record keeps alive.
    AggregatedItem(QString id, QString serverId, std::shared_ptr<const AnswerDocument> document, AnswerValue item);

    // A downloaded item: metadataJson must decode to a JSON object (raises ItemDataError otherwise).
    static AggregatedItem fromOffline(const QString &itemId, const QString &serverId, const QByteArray &metadataJson);
    // Wraps a server item map with the server that answered; the id is its "Id".
    static AggregatedItem fromServer(const QString &serverId, Json rawData);
    // The same for an object of a kept answer document.
    static AggregatedItem fromServer(const QString &serverId, std::shared_ptr<const AnswerDocument> document,
                                     AnswerValue item);
    // The cache form {"id", "serverId", "rawData"}.
    static AggregatedItem fromJson(const Json &json);
    // An item as a view hands it back: a map of the server's keys, its id
    // under "Id" and its server under "ServerId".
    static AggregatedItem fromItemMap(const QVariantMap &map);
    Json toJson() const;

    const QString &id() const { return m_id; }
    const QString &serverId() const { return m_serverId; }
    const Json &rawData() const;
    std::shared_ptr<const Json> sharedRawData() const;
    // Whether both records read one raw map object (a record and its
    // copies), told without building a map. rawDataOwner() keeps that
    // object, and so its address, alive.
    bool sameRawData(const AggregatedItem &other) const { return rawDataOwner() == other.rawDataOwner(); }
    std::shared_ptr<const void> rawDataOwner() const;
    bool isSameItem(const AggregatedItem &other) const { return m_id == other.m_id && m_serverId == other.m_serverId; }
    // The same item with the same raw map.
    bool operator==(const AggregatedItem &other) const;

    // A new record with the same identity over another raw map.
    AggregatedItem withRawData(Json rawData) const;
    // A new record whose "UserData" is replaced by the given object.
    AggregatedItem withUserData(Json userData) const;

    // Raw access helpers for the item helpers.
    const Json *raw(std::string_view key) const;
    std::string_view rawType() const;   // "Type" when a string, else empty

    // Identity, kind and texts.
    std::optional<QString> type() const;
    // "MediaType" when a string ("Video", "Audio", "Photo", "Book"), else empty.
    QString mediaType() const;
    // The file's "Path" and "Container" when strings, else empty.
    QString path() const;
    QString container() const;
    // "CollectionType" when a string ("movies", "tvshows", …), else empty.
    QString collectionType() const;
    // "ExtraType" when a non-empty string ("Trailer", "BehindTheScenes", …).
    std::optional<QString> extraType() const;
    QStringList genres() const;
    // A series' "Status" ("Continuing", "Ended"): none when absent or null,
    // empty when not a string.
    std::optional<QString> seriesStatus() const;
    QString name() const;
    std::optional<QString> overview() const;
    std::optional<QString> tagline() const;
    std::optional<QString> officialRating() const;
    bool canDelete() const;
    bool isFolder() const;
    QString displayTitle() const;
    std::optional<QString> subtitle() const;
    bool isAudioLike() const;
    bool isAudiobook() const;
    bool isComic() const;

    // Numbers and dates.
    std::optional<std::int64_t> productionYear() const;
    std::optional<double> communityRating() const;
    std::optional<std::int64_t> criticRating() const;
    // "CriticRating" only when the server sent a JSON integer (a home card
    // shows no decimal or text rating); none otherwise.
    std::optional<std::int64_t> integerCriticRating() const;
    std::optional<QDateTime> premiereDate() const;
    std::optional<QDateTime> endDate() const;
    std::optional<QDateTime> dateCreated() const;
    std::optional<std::int64_t> runTimeTicks() const;
    std::optional<Micros> runtime() const;
    std::optional<std::int64_t> indexNumber() const;
    std::optional<std::int64_t> parentIndexNumber() const;
    // "ParentIndexNumber" and "IndexNumber" when both are JSON integers (a
    // home card's "S2:E5" label); none otherwise.
    std::optional<std::pair<std::int64_t, std::int64_t>> integerSeasonAndEpisode() const;
    std::optional<std::int64_t> childCount() const;
    std::optional<std::int64_t> recursiveItemCount() const;
    std::optional<std::int64_t> songCount() const;
    std::int64_t localTrailerCount() const;
    std::optional<double> primaryImageAspectRatio() const;

    // User data.
    const Json *userData() const;   // nullptr when absent; raises when not an object
    bool isPlayed() const;
    bool isFavorite() const;
    std::optional<std::int64_t> playbackPositionTicks() const;
    std::optional<Micros> playbackPosition() const;
    std::optional<double> playedPercentage() const;
    std::optional<std::int64_t> unplayedItemCount() const;
    std::optional<QDateTime> lastPlayedDate() const;
    std::optional<double> personalRating() const;
    std::optional<bool> personalRatingLikes() const;

    // Links.
    std::optional<QString> seriesId() const;
    std::optional<QString> seriesName() const;
    std::optional<QString> seasonId() const;
    std::optional<QString> parentId() const;
    std::optional<QString> channelId() const;
    std::optional<QString> albumId() const;
    std::optional<QString> album() const;
    std::optional<QString> albumArtist() const;
    QStringList artists() const;
    const ItemLinkList &albumArtists() const;
    std::optional<QString> parentBackdropItemId() const;
    std::optional<QString> parentThumbItemId() const;
    std::optional<QString> parentPrimaryImageItemId() const;
    std::optional<QString> primaryImageItemId() const;
    std::optional<QString> parentLogoItemId() const;

    // Image tags.
    std::optional<QString> primaryImageTag() const;
    std::optional<QString> thumbImageTag() const;
    std::optional<QString> logoImageTag() const;
    std::optional<QString> bannerImageTag() const;
    // The series' banner tag of an episode ("SeriesImageTags"."Banner").
    std::optional<QString> seriesBannerImageTag() const;
    std::optional<QString> primaryImageTagField() const;
    // "ImageTags".<kind> when a non-empty string; never raises.
    std::optional<QString> imageTagText(std::string_view kind) const;
    // "ImageTags"."Primary", else "PrimaryImageTag" when a non-empty string;
    // never raises.
    std::optional<QString> anyPrimaryImageTag() const;
    QStringList backdropImageTags() const;
    QStringList parentBackdropImageTags() const;
    std::optional<QString> parentThumbImageTag() const;
    std::optional<QString> parentPrimaryImageTag() const;
    std::optional<QString> seriesPrimaryImageTag() const;
    std::optional<QString> seriesThumbImageTag() const;
    std::optional<QString> seriesLogoImageTag() const;
    std::optional<QString> albumPrimaryImageTag() const;

    // Lists and external ids.
    // The typed lists, each read from the map the first time it is asked for;
    // the reference lives as long as the record or a copy of it.
    const MediaSourceList &mediaSources() const;
    const MediaStreamList &mediaStreams() const;
    const ItemChapterList &chapters() const;
    const ItemPersonList &people() const;
    const ItemLinkList &studios() const;
    RemoteTrailerLinkList remoteTrailers() const;
    // The non-empty "Url" texts of "RemoteTrailers", in order.
    QStringList remoteTrailerUrls() const;
    QStringList productionLocations() const;
    QMap<QString, QString> providerIds() const;
    std::optional<QString> tmdbId() const;
    std::optional<QString> imdbId() const;
    std::optional<QString> seerrMediaType() const;
    std::optional<std::int64_t> seerrStatus() const;
    // A request-service entry's picture path ("PosterPath" when a string).
    QString posterPath() const;
    // Its backdrop picture path ("BackdropPath" when a string).
    QString backdropPath() const;
    // A request-service person's portrait path ("ProfilePath" when a string).
    QString profilePath() const;
    // An external list entry's own rating ("UserRating" when a string), and
    // whether its list shows that rating ("ShowUserRatings" true).
    QString listUserRating() const;
    bool showsListUserRating() const;
    // A request-service shortcut tile's target ("SeerrShortcut" when a string).
    QString seerrShortcut() const;
    // A request-service filter tile: its kind ("FilterType" in text form;
    // none when absent or null) and its name ("FilterName" when a string).
    std::optional<QString> seerrFilterType() const;
    std::optional<QString> seerrFilterName() const;
    PhotoInfo photoInfo() const;
    // The map as a view hands it back (fromItemMap's form): the server's
    // keys with the id under "Id" and the server under "ServerId".
    QVariantMap toItemMap() const;

    // Media facts from the streams.
    std::optional<QString> audioCodec() const;
    std::optional<QString> audioProfile() const;
    std::optional<std::int64_t> audioChannels() const;
    std::optional<QString> channelLayout() const;
    std::optional<std::int64_t> audioSampleRateHz() const;
    std::optional<std::int64_t> audioBitDepth() const;
    std::optional<std::int64_t> audioBitRate() const;
    std::optional<QString> audioContainer() const;
    bool isLosslessAudio() const;
    std::optional<QString> videoCodec() const;
    std::optional<QString> videoResolution() const;
    std::optional<std::int64_t> sourceVideoWidth() const;
    std::optional<QString> hdrType() const;

private:
    struct Fields;
    struct Lists;
    struct Source;
    enum Field : std::uint32_t;
    // Finds the hot members and keeps the values lists read (the constructors).
    void readFields();
    // The kept values, or nullptr when field was not kept (reading it raised).
    const Fields *kept(Field field) const;

    const Json *defaultAudioStream() const;
    const Json *firstVideoStream() const;
    std::optional<QString> imageTag(std::string_view key) const;

    QString m_id;
    QString m_serverId;
    std::shared_ptr<const Json> m_raw;     // null for a record over a kept document
    std::shared_ptr<const Source> m_source; // the kept document's item, else null
    std::shared_ptr<const Fields> m_fields;
};

using AggregatedItemList = std::vector<AggregatedItem>;

// Ticks of 100 ns to whole microseconds, truncated toward zero.
inline Micros ticksToMicros(std::int64_t ticks) { return Micros(ticks / 10); }

} // namespace tarvo
