/*
 * Reads trickplay thumbnails, display preferences and query filter values from JSON, and writes
 * the preferences back. Trickplay parsing never fails loudly: unusable data gives nothing, and a
 * bad frame is left out of its set. Preferences and filters throw when the top level is not an
 * object or when a typed property has the wrong kind. Filters come in two JSON shapes that fill
 * different lists, and mergedWith can combine the results.
 */
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/models/display_preferences.h"
#include "server_core/models/query_filter_values.h"
#include "server_core/models/trickplay_thumbnail_set.h"

#include <cmath>

namespace tarvo {

// ---- trickplay ----

std::optional<TrickplayThumbnail> TrickplayThumbnail::fromJson(const nlohmann::json &json)
{
    if (!json.is_object())
        return std::nullopt;
    auto ticks = json.find("PositionTicks");
    auto tag = json.find("ImageTag");
    // Both properties are required; the tag may be of another kind than text, since textForm
    // converts it below.
    if (ticks == json.end() || !ticks->is_number() || tag == json.end() || tag->is_null())
        return std::nullopt;
    const double raw = ticks->get<double>();
    if (!std::isfinite(raw))
        return std::nullopt;
    TrickplayThumbnail t;
    // Integers are read directly because a double is exact only up to 2^53, so 9007199254740993
    // would lose its last unit. A fractional position is cut, 15.9 to 15.
    t.positionTicks = ticks->is_number_integer() ? ticks->get<std::int64_t>() : std::int64_t(std::trunc(raw));
    t.imageTag = jsonread::textForm(*tag).trimmed();
    // Tested after trimming, so a tag made of blanks drops the frame just as an empty one does.
    if (t.positionTicks < 0 || t.imageTag.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<TrickplayThumbnailSet> TrickplayThumbnailSet::fromJson(const nlohmann::json &json)
{
    if (!json.is_object())
        return std::nullopt;
    auto aspect = json.find("AspectRatio");
    if (aspect == json.end() || !aspect->is_number())
        return std::nullopt;
    TrickplayThumbnailSet set;
    set.aspectRatio = aspect->get<double>();
    // The ratio must be finite and above zero, so code using a returned set may divide by it.
    if (!std::isfinite(set.aspectRatio) || set.aspectRatio <= 0)
        return std::nullopt;
    auto frames = json.find("Thumbnails");
    if (frames == json.end() || !frames->is_array())
        return std::nullopt;
    for (const auto &frame : *frames) {
        // Unusable frames are skipped, and the others stay in the order of the JSON; nothing here
        // sorts them by position.
        if (auto t = TrickplayThumbnail::fromJson(frame))
            set.thumbnails.push_back(*t);
    }
    // A returned set therefore has at least one thumbnail.
    if (set.thumbnails.empty())
        return std::nullopt;
    return set;
}

// ---- display preferences ----

DisplayPreferences DisplayPreferences::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "DisplayPreferences");
    DisplayPreferences p;
    p.id = jsonread::text(json, "Id").value_or(QString());
    p.sortBy = jsonread::text(json, "SortBy");
    p.sortOrder = jsonread::text(json, "SortOrder");
    p.viewType = jsonread::text(json, "ViewType");
    if (const auto *custom = jsonread::object(json, "CustomPrefs")) {
        for (const auto &[key, value] : custom->items()) {
            // One value that is not text, null included, rejects the whole object; no partly
            // filled preferences are returned.
            if (!value.is_string())
                throw FormatError("\"CustomPrefs\" values must be texts");
            p.customPrefs.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
        }
    }
    return p;
}

nlohmann::ordered_json DisplayPreferences::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["Id"] = id.toStdString();
    // Unset fields are left out and not written as null, while a field set to empty text is
    // written as "". fromJson reads either form back as it was.
    if (sortBy)
        json["SortBy"] = sortBy->toStdString();
    if (sortOrder)
        json["SortOrder"] = sortOrder->toStdString();
    if (viewType)
        json["ViewType"] = viewType->toStdString();
    // Starts as an object so that CustomPrefs is written as {} when there are no entries.
    nlohmann::ordered_json custom = nlohmann::ordered_json::object();
    for (auto it = customPrefs.cbegin(); it != customPrefs.cend(); ++it)
        custom[it.key().toStdString()] = it.value().toStdString();
    json["CustomPrefs"] = custom;
    return json;
}

// ---- query filter values ----

namespace {

const nlohmann::json *arrayOrNothing(const nlohmann::json &json, const char *key)
{
    // Absent and null mean no values, but any other kind throws, so callers need just the null
    // check.
    return jsonread::list(json, key);
}

QStringList strings(const nlohmann::json &json, const char *key)
{
    QStringList out;
    if (const auto *list = arrayOrNothing(json, key)) {
        for (const auto &e : *list) {
            // Numbers are turned into text while nulls and empty strings drop out: [2020, null,
            // ""] gives "2020" alone.
            const QString text = jsonread::textForm(e);
            if (!text.isEmpty())
                out << text;
        }
    }
    return out;
}

QList<NamedFilterValue> pairs(const nlohmann::json &json, const char *key)
{
    QList<NamedFilterValue> out;
    if (const auto *list = arrayOrNothing(json, key)) {
        for (const auto &e : *list) {
            // This test must come first, because value() throws when called on something that is
            // not an object.
            if (!e.is_object())
                continue;
            const QString value = jsonread::textForm(e.value("Value", nlohmann::json()));
            QString name = jsonread::textForm(e.value("Name", nlohmann::json()));
            // The value stands in for a missing name: {"Value": "eng"} gives eng for both. The
            // reverse does not hold, so an entry with just a Name is dropped.
            if (name.isEmpty())
                name = value;
            if (!value.isEmpty())
                out.append(NamedFilterValue{name, value});
        }
    }
    return out;
}

} // namespace

bool QueryFilterValues::isEmpty() const
{
    return genres.isEmpty() && officialRatings.isEmpty() && tags.isEmpty() && years.isEmpty() && audioLanguages.isEmpty()
        && subtitleLanguages.isEmpty();
}

// Chooses list by list and never joins two lists: genres [A] merged with [B] stay [A], while an
// empty tags list takes the other's tags. This object's values win, so the order of the operands
// matters.
QueryFilterValues QueryFilterValues::mergedWith(const QueryFilterValues &other) const
{
    QueryFilterValues m;
    m.genres = genres.isEmpty() ? other.genres : genres;
    m.officialRatings = officialRatings.isEmpty() ? other.officialRatings : officialRatings;
    m.tags = tags.isEmpty() ? other.tags : tags;
    m.years = years.isEmpty() ? other.years : years;
    m.audioLanguages = audioLanguages.isEmpty() ? other.audioLanguages : audioLanguages;
    m.subtitleLanguages = subtitleLanguages.isEmpty() ? other.subtitleLanguages : subtitleLanguages;
    return m;
}

QueryFilterValues QueryFilterValues::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "Filters2");
    QueryFilterValues v;
    // Genres are objects with a Name in this shape, but plain values in fromLegacyJson. Official
    // ratings and years are not filled here, just as the legacy reader leaves the language lists
    // empty.
    if (const auto *list = arrayOrNothing(json, "Genres")) {
        for (const auto &e : *list) {
            if (!e.is_object())
                continue;
            const QString name = jsonread::textForm(e.value("Name", nlohmann::json()));
            if (!name.isEmpty())
                v.genres << name;
        }
    }
    v.tags = strings(json, "Tags");
    v.audioLanguages = pairs(json, "AudioLanguages");
    v.subtitleLanguages = pairs(json, "SubtitleLanguages");
    return v;
}

QueryFilterValues QueryFilterValues::fromLegacyJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "Filters");
    QueryFilterValues v;
    v.genres = strings(json, "Genres");
    v.officialRatings = strings(json, "OfficialRatings");
    v.tags = strings(json, "Tags");
    if (const auto *list = arrayOrNothing(json, "Years")) {
        for (const auto &e : *list) {
            // Years must be numbers, so "1999" is skipped while 1999 and 1999.0 both give 1999.
            // The finite check comes first because a non-finite double cannot be cast to an
            // integer.
            if (e.is_number() && std::isfinite(e.get<double>()))
                v.years << int(e.is_number_integer() ? e.get<qint64>() : qint64(std::trunc(e.get<double>())));
        }
    }
    return v;
}

} // namespace tarvo
