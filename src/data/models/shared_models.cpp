/*
 * Turns server JSON into the models behind the home rows, the media bar, lyrics and server
 * messages, and converts enum values and TMDB references to and from text. The fromJson and
 * fromUserView style readers build a default object and fill in what the answer holds, so a
 * missing optional field stays absent. Lyrics are stricter and throw ItemDataError on a wrong
 * shape, while a message without usable content yields no object. The name tables are indexed by
 * enum value, which ties their order to the enums in the header.
 */
#include "data/models/shared_models.h"

#include "l10n/app_localizations.h"

#include <server_core/api/image_api.h>

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QUrl>

#include <array>

namespace tarvo {

namespace {
// The position is the numeric value of HomeRowType, so an enumerator added or moved in the header
// needs the same change here. For example favorites has the value 5 and its name stands at index
// 5.
constexpr std::array<const char *, 21> kRowTypes = {
    "resume", "resumeAudio", "nextUp", "latestMedia", "recentlyReleased", "favorites", "collections", "genres",
    "studios", "libraryTiles", "libraryTilesSmall", "playlists", "audioArtists", "audioAlbums", "audioPlaylists",
    "liveTv", "liveTvOnNow", "activeRecordings", "mediaBar", "pluginDynamic", "liveTvFavorites"};
// In the order of ServerMessageColor; read by index when a message is written and searched when
// one is read.
constexpr std::array<const char *, 5> kColors = {"white", "green", "red", "yellow", "blue"};
} // namespace

QString homeRowTypeName(HomeRowType type) { return QLatin1String(kRowTypes[std::size_t(type)]); }

// The match is exact and case-sensitive; a name not in the table gives no value instead of a
// default row type.
std::optional<HomeRowType> homeRowTypeFromName(const QString &name)
{
    for (std::size_t i = 0; i < kRowTypes.size(); ++i)
        if (name == QLatin1String(kRowTypes[i]))
            return HomeRowType(i);
    return std::nullopt;
}

// Fields left unset in the changes keep their old value. A new failure text cannot be given here;
// passing items clears it, even when the list is empty.
HomeRow HomeRow::copyWith(const Changes &c) const
{
    HomeRow r = *this;
    if (c.id) r.id = *c.id;
    if (c.title) r.title = *c.title;
    if (c.items) {
        r.items = *c.items;
        r.failure.clear(); // a row given items again has loaded
    }
    if (c.rowType) r.rowType = *c.rowType;
    if (c.isLoading) r.isLoading = *c.isLoading;
    if (c.totalCount) r.totalCount = *c.totalCount;
    if (c.isAudio) r.isAudio = *c.isAudio;
    return r;
}

// Missing id, name or collection type become empty strings, while an aspect ratio, tag map or
// backdrop list of another JSON kind leaves its optional absent.
AggregatedLibrary AggregatedLibrary::fromUserView(const Json &view, const QString &serverId)
{
    AggregatedLibrary l;
    l.id = jsonread::idText(jsonread::find(view, "Id")).value_or(QString());
    l.name = jsonread::idText(jsonread::find(view, "Name")).value_or(QString());
    l.collectionType = jsonread::idText(jsonread::find(view, "CollectionType")).value_or(QString());
    l.serverId = serverId;
    if (const Json *r = jsonread::find(view, "PrimaryImageAspectRatio"); r && r->is_number())
        l.primaryImageAspectRatio = r->get<double>();
    if (const Json *tags = jsonread::find(view, "ImageTags"); tags && tags->is_object())
        l.imageTags = *tags;
    if (const Json *b = jsonread::find(view, "BackdropImageTags"); b && b->is_array())
        l.backdropImageTags = jsonread::listOfStrings(b);
    return l;
}

MediaBarSlideItem MediaBarSlideItem::fromItemData(const Json &raw)
{
    MediaBarSlideItem s;
    s.id = jsonread::idText(jsonread::find(raw, "Id")).value_or(QString());
    s.serverId = jsonread::idText(jsonread::find(raw, "ServerId")).value_or(QString());
    s.name = jsonread::str(jsonread::find(raw, "Name"));
    // The kind is checked first so that a missing overview stays absent and is not stored as an
    // empty string.
    if (jsonread::isString(jsonread::find(raw, "Overview")))
        s.overview = jsonread::str(jsonread::find(raw, "Overview"));
    if (jsonread::isString(jsonread::find(raw, "OfficialRating")))
        s.officialRating = jsonread::str(jsonread::find(raw, "OfficialRating"));
    s.productionYear = jsonread::toInt(jsonread::find(raw, "ProductionYear"));
    // A slide keeps at most the first three genres.
    s.genres = jsonread::listOfStrings(jsonread::find(raw, "Genres")).mid(0, 3);
    // Server ticks are 100 nanoseconds, ten to a microsecond: 72,000,000,000 ticks become
    // 7,200,000,000 microseconds, two hours.
    if (auto ticks = jsonread::toInt(jsonread::find(raw, "RunTimeTicks")))
        s.runtime = std::chrono::microseconds(*ticks / 10);
    if (const Json *r = jsonread::find(raw, "CommunityRating"); r && r->is_number())
        s.communityRating = r->get<double>();
    s.criticRating = jsonread::toInt(jsonread::find(raw, "CriticRating"));
    const Json *ids = jsonread::find(raw, "ProviderIds");
    // The lower-case key is tried only when the capitalised one yields no id.
    if (auto tmdb = jsonread::idText(jsonread::find(ids, "Tmdb")))
        s.tmdbId = tmdb;
    else
        s.tmdbId = jsonread::idText(jsonread::find(ids, "tmdb"));
    // Without a text type the member keeps its default, "Movie".
    if (jsonread::isString(jsonread::find(raw, "Type")))
        s.type = jsonread::str(jsonread::find(raw, "Type"));
    s.remoteTrailers = itemrecords::remoteTrailerLinks(jsonread::find(raw, "RemoteTrailers"));
    return s;
}

// Reads the plain fields through the other overload, then builds the URLs from s.id, so that id
// must be filled in first. Backdrop and logo stay absent when the item has no tag for them.
MediaBarSlideItem MediaBarSlideItem::fromItemData(const Json &raw, const ImageApi &images)
{
    MediaBarSlideItem s = fromItemData(raw);
    const QStringList backdrops = jsonread::listOfStrings(jsonread::find(raw, "BackdropImageTags"));
    if (!backdrops.isEmpty())
        s.backdropUrl = images.getBackdropImageUrl(s.id, 1280, 0, backdrops.first());
    const Json *tags = jsonread::find(raw, "ImageTags");
    if (auto logo = jsonread::idText(jsonread::find(tags, "Logo")))
        s.logoUrl = images.getLogoImageUrl(s.id, 600, logo);
    // Unlike the logo, the poster URL is requested even without a Primary tag; the tag is then
    // passed on as absent.
    s.posterUrl = images.getPrimaryImageUrl(s.id, 600, std::nullopt, jsonread::idText(jsonread::find(tags, "Primary")));
    return s;
}

QString tmdbItemKindName(TmdbItemKind kind)
{
    switch (kind) {
    case TmdbItemKind::movie: return QStringLiteral("movie");
    case TmdbItemKind::tv: return QStringLiteral("tv");
    // Leaves the switch for the return below it, which also gives a value outside the enum a name.
    case TmdbItemKind::person: break;
    }
    return QStringLiteral("person");
}

// Writes the form that tryParse reads back, such as "tmdb:movie:603".
QString TmdbItemRef::itemId() const { return QStringLiteral("tmdb:") + tmdbItemKindName(kind) + QLatin1Char(':') + tmdbId; }

// Accepts "tmdb:kind:id" and the short "tmdb:id". For "tmdb:tv:1399" the rest is "tv:1399", the
// colon is at 2 and the id is "1399". An unknown kind or an empty id gives no reference.
std::optional<TmdbItemRef> TmdbItemRef::tryParse(const QString &text)
{
    if (!text.startsWith(QLatin1String("tmdb:")))
        return std::nullopt;
    const QString rest = text.mid(5);
    if (rest.isEmpty())
        return std::nullopt;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    // Without a kind the reference is taken as a person, so "tmdb:287" parses like
    // "tmdb:person:287".
    if (colon < 0)
        return TmdbItemRef{TmdbItemKind::person, rest};
    const QString kind = rest.left(colon);
    const QString id = rest.mid(colon + 1);
    if (id.isEmpty())
        return std::nullopt;
    if (kind == QLatin1String("movie"))
        return TmdbItemRef{TmdbItemKind::movie, id};
    if (kind == QLatin1String("tv"))
        return TmdbItemRef{TmdbItemKind::tv, id};
    if (kind == QLatin1String("person"))
        return TmdbItemRef{TmdbItemKind::person, id};
    return std::nullopt;
}

// Compares local calendar days, not times: an episode counts as aired from the day after its air
// date, even if its hour has passed today.
bool UpcomingEpisodeInfo::hasAired(const QDateTime &now) const
{
    return airDate.toLocalTime().date() < now.toLocalTime().date();
}

// The wording depends on the number of local calendar days until the air date. Two to six days
// ahead show the weekday; at seven the weekday would be the same as today's, so from there on, and
// for past dates, month and day are shown.
QString UpcomingEpisodeInfo::format(const AppLocalizations &l10n, const QLocale &locale, const QDateTime &now) const
{
    const QDate air = airDate.toLocalTime().date();
    const qint64 days = now.toLocalTime().date().daysTo(air);
    QString when;
    if (days == 0)
        when = l10n.upcomingEpisodeToday();
    else if (days == 1)
        when = l10n.upcomingEpisodeTomorrow();
    else if (days >= 2 && days <= 6)
        when = locale.toString(air, QStringLiteral("dddd"));
    else
        when = locale.toString(air, QStringLiteral("MMM d"));
    return l10n.upcomingEpisodeNext(when, int(seasonNumber), int(episodeNumber));
}

// A missing or null start leaves the line at zero; any other value that is not an integer, such as
// 1.5, throws.
LyricLine LyricLine::fromJson(const Json &json)
{
    LyricLine line;
    const Json *start = jsonread::find(json, "Start");
    if (!jsonread::isNullish(start)) {
        if (!start->is_number_integer())
            throw ItemDataError("Lyric \"Start\" is not an integer");
        // Ticks to microseconds again: 12,300,000 ticks become 1,230,000 microseconds, or 1.23
        // seconds.
        line.start = std::chrono::microseconds(start->get<std::int64_t>() / 10);
    }
    line.text = jsonread::text(jsonread::find(json, "Text"), "Text").value_or(QString());
    return line;
}

// One malformed line throws and gives up the whole lyrics, so a caller never gets a partial list.
LyricsData LyricsData::fromJson(const Json &json)
{
    LyricsData data;
    if (const Json *lines = jsonread::list(jsonread::find(json, "Lyrics"), "Lyrics")) {
        for (const auto &e : *lines) {
            if (!e.is_object())
                throw ItemDataError("Lyric line is not an object");
            data.lines.push_back(LyricLine::fromJson(e));
        }
    }
    // Lines without timing all start at zero, so a single start above zero marks the lyrics as
    // synced.
    data.isSynced = std::any_of(data.lines.begin(), data.lines.end(), [](const LyricLine &l) { return l.start.count() > 0; });
    return data;
}

std::optional<QString> webLink(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Strict mode refuses malformed text instead of repairing it, and the host check drops
    // addresses such as "mailto:" ones. What is returned is the trimmed text itself, not the
    // parsed URL written out again.
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return t;
}

// A message needs an id and at least a title or a body; otherwise nothing is returned. The
// remaining fields fall back to defaults or stay absent.
std::optional<ServerMessage> ServerMessage::fromJson(const Json &json)
{
    // Reads a key as given, then with its first letter in upper case when the value is missing or
    // null: "actionUrl", then "ActionUrl".
    auto lookup = [&json](const char *key) -> QString {
        const Json *v = jsonread::find(json, key);
        if (jsonread::isNullish(v)) {
            std::string upper(key);
            // The cast matters because toupper is undefined for negative char values.
            upper[0] = char(std::toupper(static_cast<unsigned char>(upper[0])));
            v = jsonread::find(json, upper);
        }
        return jsonread::str(v);
    };
    ServerMessage m;
    m.id = lookup("id").trimmed();
    if (m.id.isEmpty())
        return std::nullopt;
    m.title = lookup("title").trimmed();
    m.body = lookup("body").trimmed();
    if (m.title.isEmpty() && m.body.isEmpty())
        return std::nullopt;
    const QString color = lookup("color").toLower();
    // Starts at 1 because white, index 0, is already the default; an unknown colour therefore
    // stays white.
    for (std::size_t i = 1; i < kColors.size(); ++i)
        if (color == QLatin1String(kColors[i]))
            m.color = ServerMessageColor(i);
    m.delivery = lookup("delivery").toLower() == QLatin1String("popup") ? ServerMessageDelivery::popup : ServerMessageDelivery::inbox;
    if (const QString label = lookup("actionLabel").trimmed(); !label.isEmpty())
        m.actionLabel = label;
    m.actionUrl = webLink(lookup("actionUrl"));
    // A date that cannot be parsed leaves createdUtc absent and the message is still kept.
    if (const QString created = lookup("createdUtc"); !created.trimmed().isEmpty())
        if (auto dt = jsonread::parseIsoDateTime(created.trimmed()))
            m.createdUtc = dt->toUTC();
    return m;
}

// The ordered JSON type writes keys in the order they are set here. Absent optionals are left out
// rather than written as null, and fromJson reads both the same way.
QString ServerMessage::toJsonText() const
{
    nlohmann::ordered_json o;
    o["id"] = id.toStdString();
    o["title"] = title.toStdString();
    o["body"] = body.toStdString();
    o["color"] = kColors[std::size_t(color)];
    o["delivery"] = delivery == ServerMessageDelivery::popup ? "popup" : "inbox";
    if (actionLabel)
        o["actionLabel"] = actionLabel->toStdString();
    if (actionUrl)
        o["actionUrl"] = actionUrl->toStdString();
    if (createdUtc)
        o["createdUtc"] = createdUtc->toUTC().toString(Qt::ISODateWithMs).toStdString();
    return QString::fromStdString(o.dump());
}

// Goes through the text so that both forms hold the same keys and values.
Json ServerMessage::toJson() const { return Json::parse(toJsonText().toStdString()); }

// An action needs both a label and an address; one that webLink refused leaves the message without
// an action.
bool ServerMessage::hasAction() const
{
    return actionUrl && !actionUrl->isEmpty() && actionLabel && !actionLabel->isEmpty();
}

} // namespace tarvo
