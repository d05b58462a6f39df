/*
 * Builds typed records from the server's item JSON and from request-service entries, and picks a
 * stream out of a typed list. The list functions in itemrecords run each element through its
 * record's fromJson, and a media source reads its nested streams the same way as a top-level list.
 * Most texts go through fieldText and the integers through jsonread::toInt, so the conversion
 * rules stay in one place.
 */
#include "data/models/item_records.h"

#include "data/requests/seerr_title_records.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>

namespace tarvo {

namespace {

using itemrecords::fieldText;

// Leaves the result optional so each record chooses its own fallback: a media source keeps none,
// while a chapter start becomes 0.
std::optional<std::int64_t> whole(const Json &object, std::string_view key)
{
    return jsonread::toInt(jsonread::find(object, key));
}

template <class R>
std::vector<R> recordsOf(const Json *list)
{
    return jsonread::records<R>(list);
}

} // namespace

namespace itemrecords {

QString fieldText(const Json &object, std::string_view key) { return jsonread::scalarText(object, key); }

MediaStreamList mediaStreams(const Json *list) { return mediaStreamsOf(list); }
MediaSourceList mediaSources(const Json *list) { return recordsOf<MediaSource>(list); }
ItemPersonList people(const Json *list) { return recordsOf<ItemPerson>(list); }
ItemLinkList links(const Json *list) { return recordsOf<ItemLink>(list); }
ItemChapterList chapters(const Json *list) { return recordsOf<ItemChapter>(list); }
RemoteTrailerLinkList remoteTrailerLinks(const Json *list) { return recordsOf<RemoteTrailerLink>(list); }
// Keeps the order and number of the entries; nothing is filtered or merged, so duplicates stay.
SeerrTitleEntryList seerrTitles(const std::vector<SeerrDiscoverItem> &entries)
{
    SeerrTitleEntryList out;
    out.reserve(entries.size());
    for (const SeerrDiscoverItem &entry : entries)
        out.push_back(SeerrTitleEntry::of(entry));
    return out;
}

} // namespace itemrecords

MediaSource MediaSource::fromJson(const Json &s)
{
    MediaSource m;
    m.id = fieldText(s, "Id");
    m.name = fieldText(s, "Name");
    m.path = fieldText(s, "Path");
    m.container = fieldText(s, "Container");
    m.protocol = fieldText(s, "Protocol");
    m.bitrate = whole(s, "Bitrate");
    m.size = whole(s, "Size");
    m.runTimeTicks = whole(s, "RunTimeTicks");
    m.streams = itemrecords::mediaStreams(jsonread::find(s, "MediaStreams"));
    return m;
}

ItemPerson ItemPerson::fromJson(const Json &p)
{
    ItemPerson m;
    m.id = fieldText(p, "Id");
    m.name = fieldText(p, "Name");
    m.role = fieldText(p, "Role");
    m.type = fieldText(p, "Type");
    m.primaryImageTag = fieldText(p, "PrimaryImageTag");
    m.profilePath = fieldText(p, "ProfilePath");
    return m;
}

ItemLink ItemLink::fromJson(const Json &l)
{
    return ItemLink{fieldText(l, "Id"), fieldText(l, "Name")};
}

RemoteTrailerLink RemoteTrailerLink::fromJson(const Json &l)
{
    return RemoteTrailerLink{jsonread::str(jsonread::find(l, "Url"))};
}

ItemChapter ItemChapter::fromJson(const Json &c)
{
    ItemChapter m;
    m.name = fieldText(c, "Name");
    // A chapter without a readable start is placed at tick 0, since the field has no state for
    // unknown.
    m.startPositionTicks = whole(c, "StartPositionTicks").value_or(0);
    m.imageTag = fieldText(c, "ImageTag");
    return m;
}

SeerrTitleEntry SeerrTitleEntry::of(const SeerrDiscoverItem &e)
{
    SeerrTitleEntry m;
    m.id = QString::number(e.id);
    m.title = e.title.value_or(QString());
    // The name stands in when the title is absent and also when it is present but empty; with
    // neither, the title stays empty.
    if (m.title.isEmpty())
        m.title = e.name.value_or(QString());
    m.mediaType = e.mediaType.value_or(QString());
    m.posterPath = e.posterPath.value_or(QString());
    m.backdropPath = e.backdropPath.value_or(QString());
    return m;
}

// Keeps absent apart from empty: a missing or null member gives none, any other value its text
// form. A map that is not an object gives a record with nothing set.
ItemTextForms ItemTextForms::fromJson(const Json &map)
{
    const auto form = [](const Json *v) -> std::optional<QString> {
        if (!v || v->is_null())
            return std::nullopt;
        return jsonread::textForm(*v);
    };
    const auto key = [&](std::string_view k) { return form(jsonread::find(map, k)); };
    ItemTextForms t;
    if (!map.is_object())
        return t;
    t.id = key("Id");
    t.type = key("Type");
    t.name = key("Name");
    t.seriesName = key("SeriesName");
    t.seriesId = key("SeriesId");
    t.overview = key("Overview");
    // Only the first tagline is used, and the emptiness check must come before front(), which is
    // undefined on an empty array.
    if (const Json *taglines = jsonread::find(map, "Taglines"); taglines && taglines->is_array() && !taglines->empty())
        t.firstTagline = form(&taglines->front());
    t.indexNumber = key("IndexNumber");
    // The same "IndexNumber" is kept twice, as text in indexNumber and as an integer here, so the
    // two can differ when the value has no integer reading.
    t.episodeNumber = jsonread::toInt(jsonread::find(map, "IndexNumber"));
    t.seasonNumber = jsonread::toInt(jsonread::find(map, "ParentIndexNumber"));
    t.parentLogoItemId = key("ParentLogoItemId");
    t.parentLogoImageTag = key("ParentLogoImageTag");
    // The "Logo" entry of the tag map and the flat "LogoImageTag" are kept in separate fields,
    // leaving the choice between them to the reader of the record.
    if (const Json *tags = jsonread::find(map, "ImageTags"); tags && tags->is_object())
        t.logoTag = form(jsonread::find(*tags, "Logo"));
    t.logoImageTag = key("LogoImageTag");
    return t;
}

// Chooses by requested index, then the first default stream, then the first stream of the type;
// null when the type has none. With audio streams 1 and 2, where 2 is the default, index 1 gives
// stream 1, while index 5, -1 or none gives stream 2. The result points into the given list, so it
// is valid only while that list lives unchanged.
const MediaStream *pickStream(const MediaStreamList &streams, QLatin1String type, std::optional<int> index)
{
    const MediaStream *firstDefault = nullptr;
    const MediaStream *first = nullptr;
    for (const MediaStream &s : streams) {
        if (s.type != type)
            continue;
        // A negative index counts as no request. The type was checked before, so an index
        // belonging to a stream of another type never matches.
        if (index && *index >= 0 && s.index == index)
            return &s;
        if (!firstDefault && s.isDefault)
            firstDefault = &s;
        if (!first)
            first = &s;
    }
    return firstDefault ? firstDefault : first;
}

} // namespace tarvo
