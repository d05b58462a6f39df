#pragma once

#include "server_core/json_readers.h"
#include "server_core/models/media_stream.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvo {

// Typed records of the lists inside a server's item map, as the screens read
// them. Both server kinds send the same keys; each parser takes the list (or
// the map) as the server sent it and never raises: an entry that is not an
// object is dropped, a missing or null field is left empty, and a field of
// another JSON type than expected reads as missing. Text fields take a string
// as it is and a number in its digits (some servers send "Level" or "Id" as
// numbers).

// One media stream ("MediaStreams" of an item or of a media source):
// MediaStream, of server_core/models/media_stream.h.

// One media source ("MediaSources"): a file or stream version of an item.
struct MediaSource {
    QString id;
    QString name;
    QString path;
    QString container;
    QString protocol;
    std::optional<std::int64_t> bitrate;
    std::optional<std::int64_t> size;
    std::optional<std::int64_t> runTimeTicks;
    MediaStreamList streams;

    static MediaSource fromJson(const Json &source);
    bool operator==(const MediaSource &) const = default;
};
using MediaSourceList = std::vector<MediaSource>;

// A person credited on an item ("People"), or a cast entry of the request
// service, which names the picture "ProfilePath".
struct ItemPerson {
    QString id;
    QString name;
    QString role;
    QString type; // "Actor", "Director", "Writer", "GuestStar", …
    QString primaryImageTag;
    QString profilePath;

    static ItemPerson fromJson(const Json &person);
    bool operator==(const ItemPerson &) const = default;
};
using ItemPersonList = std::vector<ItemPerson>;

// A named link of an item: a studio ("Studios"), an album artist
// ("AlbumArtists"), an artist or genre item ("ArtistItems", "GenreItems").
struct ItemLink {
    QString id;
    QString name;

    static ItemLink fromJson(const Json &link);
    bool operator==(const ItemLink &) const = default;
};
using ItemLinkList = std::vector<ItemLink>;

// A chapter ("Chapters"). Chapters keep the server's order; a chapter whose
// start is missing starts at 0.
struct ItemChapter {
    QString name;
    std::int64_t startPositionTicks = 0;
    QString imageTag;

    static ItemChapter fromJson(const Json &chapter);
    bool operator==(const ItemChapter &) const = default;
};
using ItemChapterList = std::vector<ItemChapter>;

// One entry of an item's remote trailer list ("RemoteTrailers"): its address,
// empty when the entry names none as text. An entry without an address still
// counts as an entry.
struct RemoteTrailerLink {
    QString url;

    static RemoteTrailerLink fromJson(const Json &link);
    bool operator==(const RemoteTrailerLink &) const = default;
};
using RemoteTrailerLinkList = std::vector<RemoteTrailerLink>;

// A title as the request service lists it among recommendations, similar
// titles or search results: its movie-database id, its title ("title" for a
// movie, "name" for a series) and kind ("movie", "tv"; empty when unsaid).
struct SeerrDiscoverItem;

struct SeerrTitleEntry {
    QString id;
    QString title;
    QString mediaType;
    QString posterPath;
    QString backdropPath;

    static SeerrTitleEntry of(const SeerrDiscoverItem &entry);
    bool operator==(const SeerrTitleEntry &) const = default;
};
using SeerrTitleEntryList = std::vector<SeerrTitleEntry>;

// What a photo's page lists of it: pixel size, camera, software, day taken.
struct PhotoInfo {
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    QString cameraMake;
    QString cameraModel;
    QString software;
    QString dateCreated; // the text as sent
    bool operator==(const PhotoInfo &) const = default;
};

// The texts of an item map as the player's bar reads them: each value of any
// JSON type but null in its text form (a number in its digits), absent when
// missing or null; nothing is trimmed. A map that is not an object has none.
struct ItemTextForms {
    std::optional<QString> id;
    std::optional<QString> type;
    std::optional<QString> name;
    std::optional<QString> seriesName;
    std::optional<QString> seriesId;
    std::optional<QString> overview;
    std::optional<QString> firstTagline; // the first entry of "Taglines"
    std::optional<QString> indexNumber;  // "IndexNumber"
    // "IndexNumber" and "ParentIndexNumber" read as integers (integers,
    // truncated reals, integer texts).
    std::optional<std::int64_t> episodeNumber;
    std::optional<std::int64_t> seasonNumber;
    std::optional<QString> parentLogoItemId;
    std::optional<QString> parentLogoImageTag;
    std::optional<QString> logoTag; // "ImageTags" "Logo"
    std::optional<QString> logoImageTag;

    static ItemTextForms fromJson(const Json &map);
    bool operator==(const ItemTextForms &) const = default;
};

namespace itemrecords {

// The object entries of a list, each made a record; anything else gives none.
MediaStreamList mediaStreams(const Json *list);
MediaSourceList mediaSources(const Json *list);
ItemPersonList people(const Json *list);
ItemLinkList links(const Json *list);
ItemChapterList chapters(const Json *list);
RemoteTrailerLinkList remoteTrailerLinks(const Json *list);
SeerrTitleEntryList seerrTitles(const std::vector<SeerrDiscoverItem> &entries);

// The text form of a field: a string as it is, a number in its digits,
// anything else (missing, null, another type) empty.
QString fieldText(const Json &object, std::string_view key);

} // namespace itemrecords

// The stream of a type with the index; else the first default one of the
// type; else the first of the type; else none.
const MediaStream *pickStream(const MediaStreamList &streams, QLatin1String type, std::optional<int> index = std::nullopt);

} // namespace tarvo
