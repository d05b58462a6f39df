#include "data/models/aggregated_item.h"
#include "data/models/resolution_label.h"

#include <server_core/json_release.h>

#include <nlohmann/json.hpp>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <mutex>

namespace tarvo {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool isComicContainer(std::string_view lowered)
{
    return lowered == "cbz" || lowered == "cbr" || lowered == "cb7" || lowered == "cbt";
}

// The text after the last "." when the "." is not the last character.
std::optional<std::string> extensionOf(std::string_view text)
{
    const auto dot = text.rfind('.');
    if (dot == std::string_view::npos || dot + 1 >= text.size())
        return std::nullopt;
    return std::string(text.substr(dot + 1));
}

bool isKind(const Json &stream, std::string_view kind)
{
    return jsonread::strView(jsonread::find(stream, "Type")) == kind;
}

std::optional<QString> textOf(const Json *obj, std::string_view key)
{
    return jsonread::text(jsonread::find(obj, key), key);
}

// A JSON integer as it is; anything else, a real or a numeric text too, none.
std::optional<std::int64_t> integerOnly(const Json *v)
{
    if (!v || !v->is_number_integer())
        return std::nullopt;
    return jsonread::toInt(v);
}

} // namespace

namespace {

// The keys of the raw map read for nearly every record of a list (a card's
// labels, the kept values below), each given a slot.
enum HotKey : int {
    kHotType,
    kHotName,
    kHotSeriesName,
    kHotProductionYear,
    kHotCommunityRating,
    kHotRunTimeTicks,
    kHotUserData,
    kHotImageTags,
    kHotBackdropImageTags,
    kHotMediaStreams,
    kHotParentIndexNumber,
    kHotIndexNumber,
    kHotOfficialRating,
    kHotSubtitle,
    kHotSeerrMediaType,
    kHotKeyCount
};

// The slot of a hot key, or -1: one comparison instead of a walk down the
// map's tree, whose nodes lie all over the heap.
int hotKeySlot(std::string_view key)
{
    const auto is = [&](std::string_view name) { return key == name; };
    switch (key.size()) {
    case 4: return is("Type") ? kHotType : is("Name") ? kHotName : -1;
    case 8: return is("UserData") ? kHotUserData : is("Subtitle") ? kHotSubtitle : -1;
    case 9: return is("ImageTags") ? kHotImageTags : -1;
    case 10: return is("SeriesName") ? kHotSeriesName : -1;
    case 11: return is("IndexNumber") ? kHotIndexNumber : -1;
    case 12: return is("RunTimeTicks") ? kHotRunTimeTicks : is("MediaStreams") ? kHotMediaStreams : -1;
    case 14: return is("ProductionYear") ? kHotProductionYear : is("OfficialRating") ? kHotOfficialRating
                    : is("SeerrMediaType") ? kHotSeerrMediaType : -1;
    case 15: return is("CommunityRating") ? kHotCommunityRating : -1;
    case 17: return is("ParentIndexNumber") ? kHotParentIndexNumber : is("BackdropImageTags") ? kHotBackdropImageTags : -1;
    default: return -1;
    }
}

} // namespace

// The typed lists of a record, each made on first use.
struct AggregatedItem::Lists {
    template <class L>
    struct Lazy {
        std::once_flag once;
        L value;
        template <class Make>
        const L &get(Make make)
        {
            std::call_once(once, [&] { value = make(); });
            return value;
        }
    };
    Lazy<MediaSourceList> sources;
    Lazy<MediaStreamList> streams;
    Lazy<ItemChapterList> chapters;
    Lazy<ItemPersonList> people;
    Lazy<ItemLinkList> studios;
    Lazy<ItemLinkList> albumArtists;
};

// What lists read of every record. A value whose reading raised (a present
// value of the wrong JSON type) is not kept: its getter reads the map and
// raises again.
struct AggregatedItem::Fields {
    // The members of the raw map that the getters read most, found in one
    // pass when the record is made (nullptr: absent); the map is never
    // modified, so they stay valid as long as the record.
    std::array<const Json *, kHotKeyCount> hot{};
    std::uint32_t raised = 0; // Field bits of the values not kept
    std::optional<QString> type;
    QString name;
    std::optional<QString> seriesName;
    std::optional<std::int64_t> productionYear;
    std::optional<double> communityRating;
    std::optional<std::int64_t> runTimeTicks;
    bool played = false;
    bool favorite = false;
    std::optional<std::int64_t> playbackPositionTicks;
    std::optional<QString> primaryImageTag;
    QStringList backdropImageTags;
    std::optional<QString> videoCodec;
    std::optional<QString> videoResolution;
    std::optional<QString> audioCodec;
    std::optional<std::int64_t> audioChannels;
    mutable Lists lists;
};

enum AggregatedItem::Field : std::uint32_t {
    kType = 1u << 0,
    kName = 1u << 1,
    kSeriesName = 1u << 2,
    kProductionYear = 1u << 3,
    kCommunityRating = 1u << 4,
    kRunTimeTicks = 1u << 5,
    kPlayed = 1u << 6,
    kFavorite = 1u << 7,
    kPlaybackPositionTicks = 1u << 8,
    kPrimaryImageTag = 1u << 9,
    kBackdropImageTags = 1u << 10,
    kVideoCodec = 1u << 11,
    kVideoResolution = 1u << 12,
    kAudioCodec = 1u << 13,
    kAudioChannels = 1u << 14,
};

namespace {

template <typename Slot, typename Read>
void keepField(std::uint32_t &raised, std::uint32_t field, Slot &slot, Read read)
{
    try {
        slot = read();
    } catch (const ItemDataError &) {
        return; // not kept: its getter reads the map and raises again
    }
    raised &= ~field;
}

} // namespace

// The hot members are found first; then each value is kept in turn, its
// getter reading the map (through the hot slots) until it is.
void AggregatedItem::readFields()
{
    auto f = std::make_shared<Fields>();
    if (const auto *members = m_raw->get_ptr<const Json::object_t *>()) {
        for (const auto &[key, value] : *members) {
            if (const int slot = hotKeySlot(key); slot >= 0)
                f->hot[std::size_t(slot)] = &value;
        }
    }
    f->raised = ~std::uint32_t(0);
    m_fields = f;
    const AggregatedItem &r = *this;
    std::uint32_t &raised = f->raised;
    keepField(raised, kType, f->type, [&] { return r.type(); });
    keepField(raised, kName, f->name, [&] { return r.name(); });
    keepField(raised, kSeriesName, f->seriesName, [&] { return r.seriesName(); });
    keepField(raised, kProductionYear, f->productionYear, [&] { return r.productionYear(); });
    keepField(raised, kCommunityRating, f->communityRating, [&] { return r.communityRating(); });
    keepField(raised, kRunTimeTicks, f->runTimeTicks, [&] { return r.runTimeTicks(); });
    keepField(raised, kPlayed, f->played, [&] { return r.isPlayed(); });
    keepField(raised, kFavorite, f->favorite, [&] { return r.isFavorite(); });
    keepField(raised, kPlaybackPositionTicks, f->playbackPositionTicks, [&] { return r.playbackPositionTicks(); });
    keepField(raised, kPrimaryImageTag, f->primaryImageTag, [&] { return r.primaryImageTag(); });
    keepField(raised, kBackdropImageTags, f->backdropImageTags, [&] { return r.backdropImageTags(); });
    keepField(raised, kVideoCodec, f->videoCodec, [&] { return r.videoCodec(); });
    keepField(raised, kVideoResolution, f->videoResolution, [&] { return r.videoResolution(); });
    keepField(raised, kAudioCodec, f->audioCodec, [&] { return r.audioCodec(); });
    keepField(raised, kAudioChannels, f->audioChannels, [&] { return r.audioChannels(); });
}

const AggregatedItem::Fields *AggregatedItem::kept(Field field) const
{
    const Fields *f = m_fields.get();
    return f && !(f->raised & field) ? f : nullptr;
}

// Records of a list are let go of together when a model replaces its rows,
// thousands of item trees at once: they are freed in the background.
AggregatedItem::AggregatedItem(QString id, QString serverId, Json rawData)
    : m_id(std::move(id)), m_serverId(std::move(serverId)), m_raw(shareReleasedInBackground(std::move(rawData)))
{
    readFields();
}

AggregatedItem::AggregatedItem(QString id, QString serverId, std::shared_ptr<const Json> rawData)
    : m_id(std::move(id)), m_serverId(std::move(serverId)), m_raw(rawData ? std::move(rawData) : std::make_shared<const Json>(Json::object()))
{
    readFields();
}

AggregatedItem AggregatedItem::fromOffline(const QString &itemId, const QString &serverId, const QByteArray &metadataJson)
{
    Json decoded = Json::parse(metadataJson.constBegin(), metadataJson.constEnd(), nullptr, false);
    if (decoded.is_discarded())
        throw ItemDataError("Stored item metadata is not JSON");
    if (!decoded.is_object())
        throw ItemDataError("Stored item metadata is not a JSON object");
    return AggregatedItem(itemId, serverId, std::move(decoded));
}

AggregatedItem AggregatedItem::fromServer(const QString &serverId, Json rawData)
{
    QString id = jsonread::idText(jsonread::find(rawData, "Id")).value_or(QString());
    return AggregatedItem(std::move(id), serverId, std::move(rawData));
}

AggregatedItem AggregatedItem::fromItemMap(const QVariantMap &map)
{
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
    Json raw = Json::parse(text.constData(), nullptr, false);
    if (raw.is_discarded() || !raw.is_object())
        raw = Json::object();
    return AggregatedItem(map.value(QStringLiteral("Id")).toString(), map.value(QStringLiteral("ServerId")).toString(),
                          std::move(raw));
}

AggregatedItem AggregatedItem::fromJson(const Json &json)
{
    const Json *raw = jsonread::find(json, "rawData");
    return AggregatedItem(jsonread::str(jsonread::find(json, "id")), jsonread::str(jsonread::find(json, "serverId")),
                          raw && raw->is_object() ? *raw : Json::object());
}

Json AggregatedItem::toJson() const
{
    Json out = Json::object();
    out["id"] = m_id.toStdString();
    out["serverId"] = m_serverId.toStdString();
    out["rawData"] = *m_raw;
    return out;
}

AggregatedItem AggregatedItem::withRawData(Json rawData) const
{
    return AggregatedItem(m_id, m_serverId, std::move(rawData));
}

AggregatedItem AggregatedItem::withUserData(Json userData) const
{
    Json copy = *m_raw;
    copy["UserData"] = std::move(userData);
    return withRawData(std::move(copy));
}

const Json *AggregatedItem::raw(std::string_view key) const
{
    if (const Fields *f = m_fields.get()) {
        if (const int slot = hotKeySlot(key); slot >= 0)
            return f->hot[std::size_t(slot)];
    }
    return jsonread::find(*m_raw, key);
}
std::string_view AggregatedItem::rawType() const { return jsonread::strView(raw("Type")); }

// ---- identity, kind, texts ----

std::optional<QString> AggregatedItem::type() const
{
    if (const Fields *f = kept(kType))
        return f->type;
    return jsonread::text(raw("Type"), "Type");
}

QString AggregatedItem::name() const
{
    if (const Fields *f = kept(kName))
        return f->name;
    return jsonread::text(raw("Name"), "Name").value_or(QString());
}

QString AggregatedItem::mediaType() const { return jsonread::str(raw("MediaType")); }
QString AggregatedItem::path() const { return jsonread::str(raw("Path")); }
QString AggregatedItem::container() const { return jsonread::str(raw("Container")); }
QString AggregatedItem::collectionType() const { return jsonread::str(raw("CollectionType")); }
std::optional<QString> AggregatedItem::extraType() const { return jsonread::nonEmptyStr(*m_raw, "ExtraType"); }
QStringList AggregatedItem::genres() const { return jsonread::listOfStrings(raw("Genres")); }

std::optional<QString> AggregatedItem::seriesStatus() const
{
    const Json *v = raw("Status");
    if (!v || v->is_null())
        return std::nullopt;
    return jsonread::str(v);
}

std::optional<QString> AggregatedItem::overview() const { return jsonread::text(raw("Overview"), "Overview"); }

std::optional<QString> AggregatedItem::tagline() const
{
    const Json *l = jsonread::list(raw("Taglines"), "Taglines");
    if (!l || l->empty())
        return std::nullopt;
    return jsonread::text(&l->front(), "Taglines");
}

std::optional<QString> AggregatedItem::officialRating() const { return jsonread::text(raw("OfficialRating"), "OfficialRating"); }
bool AggregatedItem::canDelete() const { return jsonread::truth(raw("CanDelete"), false, "CanDelete"); }

bool AggregatedItem::isFolder() const
{
    if (jsonread::isTrue(raw("IsFolder")))
        return true;
    auto c = jsonread::toInt(raw("ChildCount"));
    return c && *c >= 1;
}

QString AggregatedItem::displayTitle() const
{
    if (rawType() == "Episode") {
        const QString series = jsonread::text(raw("SeriesName"), "SeriesName").value_or(QString());
        const auto season = jsonread::toInt(raw("ParentIndexNumber"));
        const auto episode = jsonread::toInt(raw("IndexNumber"));
        if (!series.isEmpty() && season && episode)
            // One call fills every place at once: a name holding "%2" stays as it is.
            return QStringLiteral("%1 - S%2:E%3 - %4").arg(series, QString::number(*season), QString::number(*episode), name());
    }
    return name();
}

std::optional<QString> AggregatedItem::subtitle() const
{
    if (auto s = jsonread::text(raw("Subtitle"), "Subtitle"); s && !s->isEmpty())
        return s;
    const std::string_view t = rawType();
    if (t == "Episode") {
        const auto season = jsonread::toInt(raw("ParentIndexNumber"));
        const auto episode = jsonread::toInt(raw("IndexNumber"));
        const QString series = jsonread::text(raw("SeriesName"), "SeriesName").value_or(QString()).trimmed();
        std::optional<QString> code;
        if (season && episode)
            code = QStringLiteral("S%1:E%2").arg(*season).arg(*episode);
        if (code && !series.isEmpty())
            return *code + QStringLiteral(" - ") + series;
        if (code)
            return code;
        if (!series.isEmpty())
            return series;
    }
    const auto year = jsonread::toInt(raw("ProductionYear"));
    if (t != "MusicAlbum" && t != "Audio") {
        const auto resolution = videoResolution();
        if (!year && !resolution)
            return std::nullopt;
        if (year && resolution)
            return QString::number(*year) + QStringLiteral("  \u2022 ") + *resolution;
        return year ? QString::number(*year) : *resolution;
    }
    QString artist = jsonread::text(raw("AlbumArtist"), "AlbumArtist").value_or(QString()).trimmed();
    if (artist.isEmpty()) {
        const ItemLinkList &albumArtistList = albumArtists();
        if (!albumArtistList.empty()) {
            artist = albumArtistList.front().name.trimmed();
        } else {
            const QStringList a = artists();
            if (!a.isEmpty())
                artist = a.front().trimmed();
        }
    }
    if (!artist.isEmpty())
        return year ? artist + QStringLiteral(" (") + QString::number(*year) + QLatin1Char(')') : artist;
    if (year)
        return QString::number(*year);
    return std::nullopt;
}

bool AggregatedItem::isAudioLike() const
{
    const std::string_view t = rawType();
    if (t == "Audio" || t == "AudioBook")
        return true;
    return jsonread::strView(raw("MediaType")) == "Audio";
}

bool AggregatedItem::isAudiobook() const
{
    const std::string t = lower(jsonread::strView(raw("Type")));
    const std::string mediaType = lower(jsonread::strView(raw("MediaType")));
    if (t == "audiobook")
        return true;
    if (isComic())
        return false;
    if (t == "book" && mediaType != "audio")
        return false;
    const std::string collection = lower(jsonread::strView(raw("CollectionType")));
    if (collection == "audiobooks" || collection == "books")
        return true;
    const std::string parentCollection = lower(jsonread::strView(raw("ParentCollectionType")));
    if (parentCollection == "audiobooks" || parentCollection == "books")
        return true;
    if (mediaType != "audio")
        return false;
    const Json *chaptersList = jsonread::list(raw("Chapters"), "Chapters");
    if (!chaptersList || chaptersList->empty())
        return false;
    return jsonread::toInt(raw("RunTimeTicks")).value_or(0) > 18'000'000'000LL;
}

bool AggregatedItem::isComic() const
{
    if (lower(jsonread::strView(raw("Type"))) == "comic")
        return true;
    if (isComicContainer(lower(jsonread::strView(raw("Container")))))
        return true;
    if (const Json *sources = raw("MediaSources"); sources && sources->is_array()) {
        for (const auto &source : *sources) {
            if (!source.is_object())
                continue;
            if (isComicContainer(lower(jsonread::strView(jsonread::find(source, "Container")))))
                return true;
            const Json *pathValue = jsonread::find(source, "Path");
            std::string_view file = jsonread::isNullish(pathValue) ? jsonread::strView(jsonread::find(source, "Name")) : jsonread::strView(pathValue);
            if (auto ext = extensionOf(file); ext && isComicContainer(lower(*ext)))
                return true;
        }
    }
    for (std::string_view key : {"Path", "FileName", "FilePath", "Name"}) {
        const std::string_view value = jsonread::strView(raw(key));
        if (value.empty())
            continue;
        if (auto ext = extensionOf(value)) {
            std::string e = *ext;
            if (auto q = e.find('?'); q != std::string::npos)
                e.resize(q);
            if (isComicContainer(lower(e)))
                return true;
        }
    }
    return false;
}

// ---- numbers and dates ----

std::optional<std::int64_t> AggregatedItem::productionYear() const
{
    if (const Fields *f = kept(kProductionYear))
        return f->productionYear;
    return jsonread::toInt(raw("ProductionYear"));
}

std::optional<double> AggregatedItem::communityRating() const
{
    if (const Fields *f = kept(kCommunityRating))
        return f->communityRating;
    return jsonread::real(raw("CommunityRating"), "CommunityRating");
}

std::optional<std::int64_t> AggregatedItem::criticRating() const { return jsonread::toInt(raw("CriticRating")); }
std::optional<std::int64_t> AggregatedItem::integerCriticRating() const { return integerOnly(raw("CriticRating")); }
std::optional<QDateTime> AggregatedItem::premiereDate() const { return jsonread::date(raw("PremiereDate"), "PremiereDate"); }
std::optional<QDateTime> AggregatedItem::endDate() const { return jsonread::date(raw("EndDate"), "EndDate"); }
std::optional<QDateTime> AggregatedItem::dateCreated() const { return jsonread::date(raw("DateCreated"), "DateCreated"); }
std::optional<std::int64_t> AggregatedItem::runTimeTicks() const
{
    if (const Fields *f = kept(kRunTimeTicks))
        return f->runTimeTicks;
    return jsonread::toInt(raw("RunTimeTicks"));
}

std::optional<Micros> AggregatedItem::runtime() const
{
    auto t = runTimeTicks();
    return t ? std::optional<Micros>(ticksToMicros(*t)) : std::nullopt;
}

std::optional<std::int64_t> AggregatedItem::indexNumber() const { return jsonread::toInt(raw("IndexNumber")); }
std::optional<std::int64_t> AggregatedItem::parentIndexNumber() const { return jsonread::toInt(raw("ParentIndexNumber")); }
std::optional<std::pair<std::int64_t, std::int64_t>> AggregatedItem::integerSeasonAndEpisode() const
{
    const auto season = integerOnly(raw("ParentIndexNumber"));
    const auto episode = integerOnly(raw("IndexNumber"));
    if (!season || !episode)
        return std::nullopt;
    return std::pair{*season, *episode};
}
std::optional<std::int64_t> AggregatedItem::childCount() const { return jsonread::toInt(raw("ChildCount")); }
std::optional<std::int64_t> AggregatedItem::recursiveItemCount() const { return jsonread::toInt(raw("RecursiveItemCount")); }
std::optional<std::int64_t> AggregatedItem::songCount() const { return jsonread::toInt(raw("SongCount")); }
std::int64_t AggregatedItem::localTrailerCount() const { return jsonread::toInt(raw("LocalTrailerCount")).value_or(0); }
std::optional<double> AggregatedItem::primaryImageAspectRatio() const
{
    return jsonread::real(raw("PrimaryImageAspectRatio"), "PrimaryImageAspectRatio");
}

// ---- user data ----

const Json *AggregatedItem::userData() const { return jsonread::object(raw("UserData"), "UserData"); }
bool AggregatedItem::isPlayed() const
{
    if (const Fields *f = kept(kPlayed))
        return f->played;
    return jsonread::truth(jsonread::find(userData(), "Played"), false, "Played");
}

bool AggregatedItem::isFavorite() const
{
    if (const Fields *f = kept(kFavorite))
        return f->favorite;
    return jsonread::truth(jsonread::find(userData(), "IsFavorite"), false, "IsFavorite");
}

std::optional<std::int64_t> AggregatedItem::playbackPositionTicks() const
{
    if (const Fields *f = kept(kPlaybackPositionTicks))
        return f->playbackPositionTicks;
    return jsonread::toInt(jsonread::find(userData(), "PlaybackPositionTicks"));
}

std::optional<Micros> AggregatedItem::playbackPosition() const
{
    auto t = playbackPositionTicks();
    return t ? std::optional<Micros>(ticksToMicros(*t)) : std::nullopt;
}

std::optional<double> AggregatedItem::playedPercentage() const
{
    return jsonread::real(jsonread::find(userData(), "PlayedPercentage"), "PlayedPercentage");
}
std::optional<std::int64_t> AggregatedItem::unplayedItemCount() const { return jsonread::toInt(jsonread::find(userData(), "UnplayedItemCount")); }
std::optional<QDateTime> AggregatedItem::lastPlayedDate() const { return jsonread::date(jsonread::find(userData(), "LastPlayedDate"), "LastPlayedDate"); }
std::optional<double> AggregatedItem::personalRating() const { return jsonread::real(jsonread::find(userData(), "Rating"), "Rating"); }
std::optional<bool> AggregatedItem::personalRatingLikes() const { return jsonread::optTruth(jsonread::find(userData(), "Likes"), "Likes"); }

// ---- links ----

std::optional<QString> AggregatedItem::seriesId() const { return jsonread::idText(raw("SeriesId")); }
std::optional<QString> AggregatedItem::seriesName() const
{
    if (const Fields *f = kept(kSeriesName))
        return f->seriesName;
    return jsonread::text(raw("SeriesName"), "SeriesName");
}

std::optional<QString> AggregatedItem::seasonId() const { return jsonread::idText(raw("SeasonId")); }
std::optional<QString> AggregatedItem::parentId() const { return jsonread::idText(raw("ParentId")); }
std::optional<QString> AggregatedItem::channelId() const { return jsonread::idText(raw("ChannelId")); }
std::optional<QString> AggregatedItem::albumId() const { return jsonread::idText(raw("AlbumId")); }
std::optional<QString> AggregatedItem::album() const { return jsonread::text(raw("Album"), "Album"); }
std::optional<QString> AggregatedItem::albumArtist() const { return jsonread::text(raw("AlbumArtist"), "AlbumArtist"); }
QStringList AggregatedItem::artists() const { return jsonread::listOfStrings(raw("Artists")); }
const ItemLinkList &AggregatedItem::albumArtists() const
{
    return m_fields->lists.albumArtists.get([this] { return itemrecords::links(raw("AlbumArtists")); });
}
std::optional<QString> AggregatedItem::parentBackdropItemId() const { return jsonread::idText(raw("ParentBackdropItemId")); }
std::optional<QString> AggregatedItem::parentThumbItemId() const { return jsonread::idText(raw("ParentThumbItemId")); }
std::optional<QString> AggregatedItem::parentPrimaryImageItemId() const { return jsonread::idText(raw("ParentPrimaryImageItemId")); }
std::optional<QString> AggregatedItem::primaryImageItemId() const { return jsonread::idText(raw("PrimaryImageItemId")); }
std::optional<QString> AggregatedItem::parentLogoItemId() const { return jsonread::idText(raw("ParentLogoItemId")); }

// ---- image tags ----

std::optional<QString> AggregatedItem::imageTag(std::string_view key) const
{
    return jsonread::text(jsonread::find(jsonread::object(raw("ImageTags"), "ImageTags"), key), key);
}

std::optional<QString> AggregatedItem::primaryImageTag() const
{
    if (const Fields *f = kept(kPrimaryImageTag))
        return f->primaryImageTag;
    return imageTag("Primary");
}

std::optional<QString> AggregatedItem::thumbImageTag() const { return imageTag("Thumb"); }
std::optional<QString> AggregatedItem::logoImageTag() const { return imageTag("Logo"); }
std::optional<QString> AggregatedItem::bannerImageTag() const { return imageTag("Banner"); }
std::optional<QString> AggregatedItem::seriesBannerImageTag() const
{
    return jsonread::text(jsonread::find(jsonread::object(raw("SeriesImageTags"), "SeriesImageTags"), "Banner"), "Banner");
}
std::optional<QString> AggregatedItem::primaryImageTagField() const { return jsonread::text(raw("PrimaryImageTag"), "PrimaryImageTag"); }
bool AggregatedItem::operator==(const AggregatedItem &other) const
{
    return isSameItem(other) && (m_raw == other.m_raw || *m_raw == *other.m_raw);
}

std::optional<QString> AggregatedItem::imageTagText(std::string_view kind) const
{
    const Json *tags = raw("ImageTags");
    if (!tags || !tags->is_object())
        return std::nullopt;
    if (QString tag = jsonread::str(jsonread::find(tags, kind)); !tag.isEmpty())
        return tag;
    return std::nullopt;
}

std::optional<QString> AggregatedItem::anyPrimaryImageTag() const
{
    if (const Fields *f = kept(kPrimaryImageTag)) {
        if (f->primaryImageTag && !f->primaryImageTag->isEmpty())
            return f->primaryImageTag;
    } else if (std::optional<QString> tag = imageTagText("Primary")) {
        return tag;
    }
    if (QString tag = jsonread::str(raw("PrimaryImageTag")); !tag.isEmpty())
        return tag;
    return std::nullopt;
}
QStringList AggregatedItem::backdropImageTags() const
{
    if (const Fields *f = kept(kBackdropImageTags))
        return f->backdropImageTags;
    return jsonread::listOfStrings(raw("BackdropImageTags"));
}

QStringList AggregatedItem::parentBackdropImageTags() const { return jsonread::listOfStrings(raw("ParentBackdropImageTags")); }
std::optional<QString> AggregatedItem::parentThumbImageTag() const { return jsonread::text(raw("ParentThumbImageTag"), "ParentThumbImageTag"); }
std::optional<QString> AggregatedItem::parentPrimaryImageTag() const { return jsonread::text(raw("ParentPrimaryImageTag"), "ParentPrimaryImageTag"); }
std::optional<QString> AggregatedItem::seriesPrimaryImageTag() const { return jsonread::text(raw("SeriesPrimaryImageTag"), "SeriesPrimaryImageTag"); }
std::optional<QString> AggregatedItem::seriesThumbImageTag() const { return jsonread::text(raw("SeriesThumbImageTag"), "SeriesThumbImageTag"); }
std::optional<QString> AggregatedItem::seriesLogoImageTag() const { return jsonread::text(raw("ParentLogoImageTag"), "ParentLogoImageTag"); }
std::optional<QString> AggregatedItem::albumPrimaryImageTag() const { return jsonread::text(raw("AlbumPrimaryImageTag"), "AlbumPrimaryImageTag"); }

// ---- lists and ids ----

const MediaSourceList &AggregatedItem::mediaSources() const
{
    return m_fields->lists.sources.get([this] { return itemrecords::mediaSources(raw("MediaSources")); });
}

const MediaStreamList &AggregatedItem::mediaStreams() const
{
    return m_fields->lists.streams.get([this] { return itemrecords::mediaStreams(raw("MediaStreams")); });
}

const ItemChapterList &AggregatedItem::chapters() const
{
    return m_fields->lists.chapters.get([this] { return itemrecords::chapters(raw("Chapters")); });
}

const ItemPersonList &AggregatedItem::people() const
{
    return m_fields->lists.people.get([this] { return itemrecords::people(raw("People")); });
}

const ItemLinkList &AggregatedItem::studios() const
{
    return m_fields->lists.studios.get([this] { return itemrecords::links(raw("Studios")); });
}
RemoteTrailerLinkList AggregatedItem::remoteTrailers() const
{
    return itemrecords::remoteTrailerLinks(raw("RemoteTrailers"));
}

QStringList AggregatedItem::remoteTrailerUrls() const
{
    QStringList out;
    for (const RemoteTrailerLink &link : remoteTrailers())
        if (!link.url.isEmpty())
            out << link.url;
    return out;
}

QStringList AggregatedItem::productionLocations() const { return jsonread::listOfStrings(raw("ProductionLocations")); }

QMap<QString, QString> AggregatedItem::providerIds() const
{
    QMap<QString, QString> out;
    const Json *ids = jsonread::object(raw("ProviderIds"), "ProviderIds");
    if (!ids)
        return out;
    for (auto it = ids->begin(); it != ids->end(); ++it) {
        if (it.value().is_null())
            continue;
        out.insert(jsonread::toQString(it.key()), *jsonread::idText(&it.value()));
    }
    return out;
}

std::optional<QString> AggregatedItem::tmdbId() const
{
    const auto ids = providerIds();
    for (const char *key : {"Tmdb", "tmdb", "TMDB"})
        if (auto it = ids.find(QLatin1String(key)); it != ids.end())
            return it.value();
    return std::nullopt;
}

std::optional<QString> AggregatedItem::imdbId() const
{
    const auto ids = providerIds();
    for (const char *key : {"Imdb", "imdb", "IMDB"})
        if (auto it = ids.find(QLatin1String(key)); it != ids.end())
            return it.value();
    return std::nullopt;
}

std::optional<QString> AggregatedItem::seerrMediaType() const { return jsonread::text(raw("SeerrMediaType"), "SeerrMediaType"); }
std::optional<std::int64_t> AggregatedItem::seerrStatus() const { return jsonread::toInt(raw("SeerrStatus")); }
QString AggregatedItem::posterPath() const { return jsonread::str(raw("PosterPath")); }
QString AggregatedItem::backdropPath() const { return jsonread::str(raw("BackdropPath")); }
QString AggregatedItem::profilePath() const { return jsonread::str(raw("ProfilePath")); }
QString AggregatedItem::listUserRating() const { return jsonread::str(raw("UserRating")); }
bool AggregatedItem::showsListUserRating() const { return jsonread::isTrue(raw("ShowUserRatings")); }
QString AggregatedItem::seerrShortcut() const { return jsonread::str(raw("SeerrShortcut")); }

std::optional<QString> AggregatedItem::seerrFilterType() const
{
    const Json *v = raw("FilterType");
    if (!v || v->is_null())
        return std::nullopt;
    return jsonread::str(v);
}

std::optional<QString> AggregatedItem::seerrFilterName() const
{
    const Json *v = raw("FilterName");
    return jsonread::isString(v) ? std::optional<QString>(jsonread::str(v)) : std::nullopt;
}

PhotoInfo AggregatedItem::photoInfo() const
{
    PhotoInfo p;
    p.width = jsonread::toInt(raw("Width"));
    p.height = jsonread::toInt(raw("Height"));
    p.cameraMake = jsonread::str(raw("CameraMake"));
    p.cameraModel = jsonread::str(raw("CameraModel"));
    p.software = jsonread::str(raw("Software"));
    p.dateCreated = jsonread::str(raw("DateCreated"));
    return p;
}

QVariantMap AggregatedItem::toItemMap() const
{
    const std::string text = m_raw->dump(-1, ' ', false, Json::error_handler_t::replace);
    QVariantMap map = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object().toVariantMap();
    map.insert(QStringLiteral("Id"), m_id);
    map.insert(QStringLiteral("ServerId"), m_serverId);
    return map;
}

// ---- media facts ----

const Json *AggregatedItem::defaultAudioStream() const
{
    const Json *streams = raw("MediaStreams");
    if (!streams || !streams->is_array())
        return nullptr;
    const Json *first = nullptr;
    for (const auto &s : *streams) {
        if (!s.is_object() || !isKind(s, "Audio"))
            continue;
        if (jsonread::isTrue(jsonread::find(s, "IsDefault")))
            return &s;
        if (!first)
            first = &s;
    }
    return first;
}

const Json *AggregatedItem::firstVideoStream() const
{
    const Json *streams = raw("MediaStreams");
    if (!streams || !streams->is_array())
        return nullptr;
    for (const auto &s : *streams)
        if (s.is_object() && isKind(s, "Video"))
            return &s;
    return nullptr;
}

std::optional<QString> AggregatedItem::audioCodec() const
{
    if (const Fields *f = kept(kAudioCodec))
        return f->audioCodec;
    return textOf(defaultAudioStream(), "Codec");
}

std::optional<QString> AggregatedItem::audioProfile() const { return textOf(defaultAudioStream(), "Profile"); }
std::optional<std::int64_t> AggregatedItem::audioChannels() const
{
    if (const Fields *f = kept(kAudioChannels))
        return f->audioChannels;
    return jsonread::toInt(jsonread::find(defaultAudioStream(), "Channels"));
}

std::optional<QString> AggregatedItem::channelLayout() const
{
    const auto channels = audioChannels();
    if (!channels)
        return std::nullopt;
    switch (*channels) {
    case 1: return QStringLiteral("Mono");
    case 2: return QStringLiteral("Stereo");
    case 6: return QStringLiteral("5.1");
    case 8: return QStringLiteral("7.1");
    default: return QString::number(*channels) + QStringLiteral("ch");
    }
}

std::optional<std::int64_t> AggregatedItem::audioSampleRateHz() const { return jsonread::toInt(jsonread::find(defaultAudioStream(), "SampleRate")); }
std::optional<std::int64_t> AggregatedItem::audioBitDepth() const { return jsonread::toInt(jsonread::find(defaultAudioStream(), "BitDepth")); }

std::optional<std::int64_t> AggregatedItem::audioBitRate() const
{
    if (auto b = jsonread::toInt(jsonread::find(defaultAudioStream(), "BitRate")); b && *b > 0)
        return b;
    if (const Json *sources = raw("MediaSources"); sources && sources->is_array()) {
        for (const auto &source : *sources) {
            if (!source.is_object())
                continue;
            if (auto b = jsonread::toInt(jsonread::find(source, "Bitrate")); b && *b > 0)
                return b;
        }
    }
    return std::nullopt;
}

std::optional<QString> AggregatedItem::audioContainer() const
{
    const Json *sources = raw("MediaSources");
    if (!sources || !sources->is_array())
        return std::nullopt;
    for (const auto &source : *sources)
        if (source.is_object())
            return textOf(&source, "Container");
    return std::nullopt;
}

bool AggregatedItem::isLosslessAudio() const
{
    auto codec = audioCodec();
    if (!codec)
        codec = audioContainer();
    if (!codec)
        return false;
    static const std::array<QLatin1String, 13> lossless = {
        QLatin1String("flac"), QLatin1String("alac"), QLatin1String("wav"), QLatin1String("ape"),
        QLatin1String("wavpack"), QLatin1String("wv"), QLatin1String("tak"), QLatin1String("tta"),
        QLatin1String("dsd"), QLatin1String("dsf"), QLatin1String("mlp"), QLatin1String("truehd"),
        QLatin1String("pcm")};
    const QString c = codec->toLower();
    return std::any_of(lossless.begin(), lossless.end(), [&](QLatin1String l) { return c == l; });
}

std::optional<QString> AggregatedItem::videoCodec() const
{
    if (const Fields *f = kept(kVideoCodec))
        return f->videoCodec;
    return textOf(firstVideoStream(), "Codec");
}

QString resolutionLabel(std::int64_t width, std::int64_t height, bool interlaced)
{
    const QString scan = interlaced ? QStringLiteral("i") : QStringLiteral("p");
    if (width >= 7600 || height >= 4300)
        return QStringLiteral("8K");
    if (width >= 3800 || height >= 2000)
        return QStringLiteral("4K");
    if (width >= 2500 || height >= 1400)
        return QStringLiteral("1440") + scan;
    if (width >= 1800 || height >= 1000)
        return QStringLiteral("1080") + scan;
    if (width >= 1200 || height >= 700)
        return QStringLiteral("720") + scan;
    if (width >= 600 || height >= 400)
        return QStringLiteral("480") + scan;
    return QStringLiteral("SD");
}

std::optional<QString> AggregatedItem::videoResolution() const
{
    if (const Fields *f = kept(kVideoResolution))
        return f->videoResolution;
    const Json *video = firstVideoStream();
    if (!video)
        return std::nullopt;
    const auto w = jsonread::toInt(jsonread::find(*video, "Width"));
    const auto h = jsonread::toInt(jsonread::find(*video, "Height"));
    if (!w || !h)
        return std::nullopt;
    return resolutionLabel(*w, *h, jsonread::isTrue(jsonread::find(*video, "IsInterlaced")));
}

std::optional<std::int64_t> AggregatedItem::sourceVideoWidth() const
{
    if (const Json *video = firstVideoStream())
        return jsonread::toInt(jsonread::find(*video, "Width"));
    if (const Json *sources = raw("MediaSources"); sources && sources->is_array()) {
        for (const auto &source : *sources) {
            if (!source.is_object())
                continue;
            const Json *streams = jsonread::find(source, "MediaStreams");
            if (!streams || !streams->is_array())
                continue;
            for (const auto &s : *streams)
                if (s.is_object() && isKind(s, "Video"))
                    return jsonread::toInt(jsonread::find(s, "Width"));
        }
    }
    return std::nullopt;
}

std::optional<QString> AggregatedItem::hdrType() const
{
    const Json *streams = raw("MediaStreams");
    if (!streams || !streams->is_array())
        return std::nullopt;
    for (const auto &s : *streams) {
        if (!s.is_object() || !isKind(s, "Video"))
            continue;
        for (std::string_view key : {"VideoRangeType", "VideoRange"}) {
            auto v = jsonread::text(jsonread::find(s, key), key);
            if (v && *v != QLatin1String("SDR"))
                return v;
        }
    }
    return std::nullopt;
}

} // namespace tarvo
