/*
 * Converts home screen sections between HomeSectionConfig and their stored JSON, and supplies the
 * default list. Reading a list goes from parsing through isSupported and readSection to
 * appendMissingBuiltins; writing goes through writeSection. The single-object functions share
 * those helpers and cross between Qt's and nlohmann's JSON types by way of text. readSection
 * throws on a value of the wrong kind: fromJsonString answers that with the defaults, while
 * fromJson passes the exception on to its caller.
 */
#include "preference/home_section_config.h"

#include "preference/preference_enums.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tarvo {

namespace {

using pref::HomeSectionKind;
using pref::HomeSectionPluginSource;
using pref::HomeSectionType;

// The value must be a string, since get_ref throws for other kinds. Passing the size keeps text
// with embedded null characters whole.
QString textOf(const nlohmann::json &value)
{
    const auto &text = value.get_ref<const std::string &>();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string toStd(const QString &text)
{
    return text.toStdString();
}

// null counts as absent, as a missing key does.
const nlohmann::json *field(const nlohmann::json &object, const char *key)
{
    // The returned pointer points into object and must not outlive it.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> optionalText(const nlohmann::json &object, const char *key)
{
    const nlohmann::json *value = field(object, key);
    if (!value)
        return std::nullopt;
    // A wrong kind is an error rather than an absent value. During a list read, one such entry
    // makes the whole list fall back to the defaults.
    if (!value->is_string())
        throw std::runtime_error(std::string("home section \"") + key + "\" is not a text");
    return textOf(*value);
}

// The value's text form, whatever its kind.
std::optional<QString> anyText(const nlohmann::json &object, const char *key)
{
    const nlohmann::json *value = field(object, key);
    if (!value)
        return std::nullopt;
    // Strings are taken directly because dump() would wrap them in quotes. Other kinds use their
    // JSON form, so the number 42 becomes "42".
    if (value->is_string())
        return textOf(*value);
    return QString::fromStdString(value->dump());
}

HomeSectionConfig readSection(const nlohmann::json &object)
{
    HomeSectionConfig config;
    const auto kind = optionalText(object, "kind");
    // A missing or unknown kind reads as built-in, which is why writeSection can leave the key out
    // for built-in sections.
    config.kind = kind ? enumFromName<HomeSectionKind>(*kind).value_or(HomeSectionKind::builtin)
                       : HomeSectionKind::builtin;
    config.type = pref::homeSectionTypeFromSerialized(optionalText(object, "type").value_or(QStringLiteral("none")));
    // An unknown source silently becomes collections here, so callers that must tell the
    // difference have to check isSupported first.
    const auto source = optionalText(object, "pluginSource");
    config.pluginSource = source ? enumFromName<HomeSectionPluginSource>(*source).value_or(HomeSectionPluginSource::collections)
                                 : HomeSectionPluginSource::collections;
    // Absent keys keep the struct's defaults: enabled, and order 0.
    if (const nlohmann::json *enabled = field(object, "enabled")) {
        if (!enabled->is_boolean())
            throw std::runtime_error("home section \"enabled\" is not a boolean");
        config.enabled = enabled->get<bool>();
    }
    if (const nlohmann::json *order = field(object, "order")) {
        // The range is compared in 64 bits before narrowing to int: 3000000000 is an integer but
        // throws here. So does 2.0, which JSON parsing stores as a float.
        if (!order->is_number_integer() || order->get<std::int64_t>() < std::numeric_limits<int>::min()
            || order->get<std::int64_t>() > std::numeric_limits<int>::max())
            throw std::runtime_error("home section \"order\" is not an integer");
        config.order = int(order->get<std::int64_t>());
    }
    config.serverId = anyText(object, "serverId");
    // Custom lists have no server of their own, so a missing or empty id gets a fixed one;
    // stableId makes the same substitution, and the two must agree.
    if ((!config.serverId || config.serverId->isEmpty()) && config.pluginSource == HomeSectionPluginSource::custom)
        config.serverId = QStringLiteral("custom");
    config.pluginSection = optionalText(object, "pluginSection");
    config.pluginAdditionalData = optionalText(object, "pluginAdditionalData");
    config.pluginDisplayText = optionalText(object, "pluginDisplayText");
    return config;
}

bool isSupported(const nlohmann::json &object)
{
    const nlohmann::json *kind = field(object, "kind");
    // Anything not marked pluginDynamic is accepted at this stage, even with an odd kind;
    // readSection treats it as built-in or throws.
    if (!kind || !kind->is_string() || textOf(*kind) != QLatin1String("pluginDynamic"))
        return true;
    // A plugin section needs a source that is known by name. Letting others through would turn
    // them into collections sections.
    const nlohmann::json *source = field(object, "pluginSource");
    return source && source->is_string() && enumFromName<HomeSectionPluginSource>(textOf(*source)).has_value();
}

nlohmann::ordered_json writeSection(const HomeSectionConfig &config)
{
    // The ordered variant keeps keys in insertion order, so the stored text always begins each
    // object with type, enabled, order.
    nlohmann::ordered_json object;
    const bool dynamic = config.kind == HomeSectionKind::pluginDynamic;
    object["type"] = toStd(dynamic ? QStringLiteral("none") : pref::serializedId(config.type));
    object["enabled"] = config.enabled;
    object["order"] = config.order;
    // Plugin fields are written only for plugin sections; any set on a built-in section are lost
    // on saving. Absent optionals get no key, and so read back as absent.
    if (dynamic) {
        object["kind"] = toStd(enumName(config.kind));
        object["pluginSource"] = toStd(enumName(config.pluginSource));
        if (config.serverId)
            object["serverId"] = toStd(*config.serverId);
        if (config.pluginSection)
            object["pluginSection"] = toStd(*config.pluginSection);
        if (config.pluginAdditionalData)
            object["pluginAdditionalData"] = toStd(*config.pluginAdditionalData);
        if (config.pluginDisplayText)
            object["pluginDisplayText"] = toStd(*config.pluginDisplayText);
    }
    return object;
}

nlohmann::json toNlohmann(const QJsonObject &object)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return nlohmann::json::parse(text.constBegin(), text.constEnd());
}

// Adds each default built-in section the list lacks, so a section type introduced after the list
// was saved still turns up. Duplicates already in the list are left alone.
QList<HomeSectionConfig> appendMissingBuiltins(QList<HomeSectionConfig> sections)
{
    QSet<int> present;
    int nextOrder = 0;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const HomeSectionConfig &section = sections.at(i);
        if (section.kind == HomeSectionKind::builtin)
            present.insert(int(section.type));
        // Tracks one past the highest order, plugin sections included. The first section sets the
        // start, so negative orders work too: orders 5 and 2 give 6, then max(6, 3) = 6. An empty
        // list starts at 0.
        nextOrder = i == 0 ? section.order + 1 : std::max(nextOrder, section.order + 1);
    }
    for (const HomeSectionConfig &fallback : HomeSectionConfig::defaults()) {
        if (fallback.kind != HomeSectionKind::builtin || present.contains(int(fallback.type)))
            continue;
        // The added section keeps its default enabled state but not its default order; it goes
        // after everything the user arranged.
        sections.append(fallback.copyWith(std::nullopt, nextOrder++));
    }
    return sections;
}

} // namespace

HomeSectionConfig HomeSectionConfig::builtin(HomeSectionType type, bool enabled, int order)
{
    // The kind is already builtin from the struct's default.
    HomeSectionConfig config;
    config.type = type;
    config.enabled = enabled;
    config.order = order;
    return config;
}

HomeSectionConfig HomeSectionConfig::pluginDynamic(HomeSectionPluginSource source, std::optional<QString> serverId,
                                                   std::optional<QString> pluginSection,
                                                   std::optional<QString> pluginAdditionalData,
                                                   std::optional<QString> pluginDisplayText, bool enabled, int order)
{
    HomeSectionConfig config;
    config.kind = HomeSectionKind::pluginDynamic;
    // The type stays none for plugin sections; code that filters on type must check the kind
    // first.
    config.type = HomeSectionType::none;
    config.pluginSource = source;
    config.serverId = std::move(serverId);
    config.pluginSection = std::move(pluginSection);
    config.pluginAdditionalData = std::move(pluginAdditionalData);
    config.pluginDisplayText = std::move(pluginDisplayText);
    config.enabled = enabled;
    config.order = order;
    return config;
}

HomeSectionConfig HomeSectionConfig::copyWith(std::optional<bool> newEnabled, std::optional<int> newOrder,
                                              std::optional<std::optional<QString>> newDisplayText) const
{
    HomeSectionConfig copy = *this;
    if (newEnabled)
        copy.enabled = *newEnabled;
    if (newOrder)
        copy.order = *newOrder;
    // The outer optional says whether to change the text, the inner one is the new value. An outer
    // one holding an empty inner one clears the text, while an empty outer one keeps it.
    if (newDisplayText)
        copy.pluginDisplayText = *newDisplayText;
    return copy;
}

HomeSectionConfig::CustomList HomeSectionConfig::customList() const
{
    CustomList list{QStringLiteral("imdb"), QStringLiteral("user_list")};
    const std::string text = pluginAdditionalData.value_or(QStringLiteral("{}")).toStdString();
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so ends in the defaults below.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (!data.is_object())
        return list;
    // Each key falls back on its own: {"type":"chart"} gives "imdb" and "chart".
    if (const auto source = data.find("source"); source != data.end() && source->is_string())
        list.source = QString::fromStdString(source->get<std::string>());
    if (const auto type = data.find("type"); type != data.end() && type->is_string())
        list.type = QString::fromStdString(type->get<std::string>());
    return list;
}

// Enabled state, order and display text are left out, so toggling, moving or renaming a section
// keeps its identity.
QString HomeSectionConfig::stableId() const
{
    if (kind != HomeSectionKind::pluginDynamic)
        return QStringLiteral("builtin:") + pref::serializedId(type);
    QString server = serverId.value_or(QString());
    if (server.isEmpty() && pluginSource == HomeSectionPluginSource::custom)
        server = QStringLiteral("custom");
    // The multi-argument arg() fills all places in one pass, so a "%1" inside the plugin data is
    // not replaced. Absent parts stay as empty fields: server "s1", section "top" and no data end
    // in ":s1:top:".
    return QStringLiteral("pluginDynamic:%1:%2:%3:%4")
        .arg(enumName(pluginSource), server, pluginSection.value_or(QString()),
             pluginAdditionalData.value_or(QString()));
}

HomeSectionConfig HomeSectionConfig::fromJson(const QJsonObject &object)
{
    // Support is not checked here; call isSupportedJson first if an unknown plugin source must be
    // rejected.
    return readSection(toNlohmann(object));
}

QJsonObject HomeSectionConfig::toJson() const
{
    const std::string text = writeSection(*this).dump();
    // QJsonObject sorts its keys, so the order chosen in writeSection survives only in
    // toJsonString.
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

bool HomeSectionConfig::isSupportedJson(const QJsonObject &object)
{
    return isSupported(toNlohmann(object));
}

QList<HomeSectionConfig> HomeSectionConfig::fromJsonString(const QString &text)
{
    if (text.isEmpty())
        return defaults();
    try {
        const QByteArray utf8 = text.toUtf8();
        const nlohmann::json document = nlohmann::json::parse(utf8.constBegin(), utf8.constEnd());
        if (!document.is_array())
            return defaults();
        QList<HomeSectionConfig> sections;
        for (const nlohmann::json &element : document) {
            // Must come before readSection, which would accept an unknown plugin source as
            // collections.
            if (!element.is_object() || !isSupported(element))
                continue;
            HomeSectionConfig section = readSection(element);
            // A built-in section without a type has nothing to show, and is dropped before missing
            // ones are appended.
            if (section.kind == HomeSectionKind::builtin && section.type == HomeSectionType::none)
                continue;
            sections.append(std::move(section));
        }
        // An empty array also ends here and gets every built-in section, numbered 0 to 43 rather
        // than with the defaults' own orders.
        return appendMissingBuiltins(std::move(sections));
    } catch (const std::exception &) {
        // Catches parse errors and readSection's errors alike; sections read before the failure
        // are discarded too.
        return defaults();
    }
}

QString HomeSectionConfig::toJsonString(const QList<HomeSectionConfig> &sections)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const HomeSectionConfig &section : sections)
        array.push_back(writeSection(section));
    return QString::fromStdString(array.dump());
}

const QList<HomeSectionConfig> &HomeSectionConfig::defaults()
{
    using T = HomeSectionType;
    // Built once on first use, and the returned reference stays valid from then on.
    static const QList<HomeSectionConfig> sections = [] {
        const std::pair<T, int> table[] = {
            {T::libraryTilesSmall, 0},     {T::resume, 1},
            {T::nextUp, 2},                {T::latestMedia, 3},
            {T::recentlyReleased, 4},      {T::liveTv, 5},
            {T::libraryButtons, 6},        {T::resumeAudio, 7},
            {T::resumeBook, 8},            {T::activeRecordings, 9},
            {T::collections, 10},          {T::favoriteMovies, 11},
            {T::favoriteSeries, 12},       {T::favoriteEpisodes, 13},
            {T::favoritePeople, 14},       {T::favoriteArtists, 15},
            {T::favoriteMusicVideos, 16},  {T::favoriteAlbums, 17},
            {T::favoriteSongs, 18},        {T::genres, 19},
            {T::playlists, 20},            {T::studios, 21},
            {T::seerrShortcuts, 22},       {T::seerrRecentRequests, 21},
            {T::seerrWatchlist, 22},       {T::seerrRecentlyAdded, 23},
            {T::seerrPopularMovies, 24},   {T::seerrUpcomingMovies, 25},
            {T::seerrPopularSeries, 26},   {T::seerrUpcomingSeries, 27},
            {T::seerrTrending, 28},        {T::seerrMovieGenres, 29},
            {T::seerrStudios, 30},         {T::seerrSeriesGenres, 31},
            {T::seerrNetworks, 32},        {T::radarrCalendar, 38},
            {T::sonarrCalendar, 39},       {T::sinceYouWatched1, 40},
            {T::sinceYouWatched2, 41},     {T::sinceYouWatched3, 42},
            {T::sinceYouWatched4, 43},     {T::sinceYouWatched5, 44},
            {T::rewatch, 45},              {T::seasonal, 46},
        };
        // Only the first four are switched on.
        QList<HomeSectionConfig> out;
        // out.size() is the position of the row being added, so rows 0 to 3 are enabled. Moving
        // table rows therefore changes which sections start switched on, whatever their order
        // numbers.
        for (const auto &[type, order] : table)
            out.append(builtin(type, out.size() < 4, order));
        return out;
    }();
    return sections;
}

} // namespace tarvo
