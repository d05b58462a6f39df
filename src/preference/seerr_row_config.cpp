/*
 * Converts request-service rows between their typed form, their stored JSON and the home sections
 * they appear as. Two tables indexed by the numeric value of SeerrRowType hold the ids and the
 * sections, and the pref functions search them in both directions. Reading passes each array
 * element through readRow and then adds the missing row types, so the result covers all 13. An
 * exception on the way replaces the whole list with the defaults.
 */
#include "preference/seerr_row_config.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tarvo {

namespace {

// Position i belongs to the row type with value i, here and in kSeerrRowSections, so both tables
// must change together. The ids are also what settings store: after a rename, rows saved under the
// old id would read as trending.
constexpr std::array<const char *, 13> kSeerrRowIds{
    "shortcuts", "recent_requests", "watchlist",  "recently_added", "trending",        "popular_movies", "movie_genres",
    "upcoming_movies", "studios",   "popular_series", "series_genres", "upcoming_series", "networks"};

constexpr std::array<pref::HomeSectionType, 13> kSeerrRowSections{
    pref::HomeSectionType::seerrShortcuts,      pref::HomeSectionType::seerrRecentRequests,
    pref::HomeSectionType::seerrWatchlist,      pref::HomeSectionType::seerrRecentlyAdded,
    pref::HomeSectionType::seerrTrending,       pref::HomeSectionType::seerrPopularMovies,
    pref::HomeSectionType::seerrMovieGenres,    pref::HomeSectionType::seerrUpcomingMovies,
    pref::HomeSectionType::seerrStudios,        pref::HomeSectionType::seerrPopularSeries,
    pref::HomeSectionType::seerrSeriesGenres,   pref::HomeSectionType::seerrUpcomingSeries,
    pref::HomeSectionType::seerrNetworks};

// A missing or null field keeps its default: trending, enabled, order 0. A value of the wrong kind
// throws, which makes fromJsonString drop the whole list, not just this row.
SeerrRowConfig readRow(const nlohmann::json &object)
{
    if (!object.is_object())
        throw std::runtime_error("request-service row is not an object");
    SeerrRowConfig row;
    row.type = pref::SeerrRowType::trending;
    if (const auto it = object.find("type"); it != object.end() && !it->is_null()) {
        if (!it->is_string())
            throw std::runtime_error("request-service row \"type\" is not a text");
        // An unknown id does not throw: it becomes trending, so a list can end up with two
        // trending rows.
        row.type = pref::seerrRowTypeFromSerialized(QString::fromStdString(it->get<std::string>()));
    }
    if (const auto it = object.find("enabled"); it != object.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw std::runtime_error("request-service row \"enabled\" is not a boolean");
        row.enabled = it->get<bool>();
    }
    if (const auto it = object.find("order"); it != object.end() && !it->is_null()) {
        // Rejects 1.5 as not an integer and 3000000000 as too large for an int, ahead of the
        // narrowing below.
        if (!it->is_number_integer() || it->get<std::int64_t>() < std::numeric_limits<int>::min()
            || it->get<std::int64_t>() > std::numeric_limits<int>::max())
            throw std::runtime_error("request-service row \"order\" is not an integer");
        row.order = int(it->get<std::int64_t>());
    }
    return row;
}

} // namespace

namespace pref {

QString serializedId(SeerrRowType type)
{
    return QLatin1String(kSeerrRowIds[std::size_t(type)]);
}

SeerrRowType seerrRowTypeFromSerialized(const QString &id)
{
    const int index = enumIndexOfName(id, kSeerrRowIds.data(), int(kSeerrRowIds.size()));
    return index < 0 ? SeerrRowType::trending : SeerrRowType(index);
}

HomeSectionType homeSectionType(SeerrRowType type)
{
    return kSeerrRowSections[std::size_t(type)];
}

std::optional<SeerrRowType> seerrRowType(HomeSectionType type)
{
    for (std::size_t i = 0; i < kSeerrRowSections.size(); ++i) {
        if (kSeerrRowSections[i] == type)
            return SeerrRowType(i);
    }
    return std::nullopt;
}

} // namespace pref

SeerrRowConfig SeerrRowConfig::copyWith(std::optional<bool> newEnabled, std::optional<int> newOrder) const
{
    SeerrRowConfig copy = *this;
    if (newEnabled)
        copy.enabled = *newEnabled;
    if (newOrder)
        copy.order = *newOrder;
    return copy;
}

QList<SeerrRowConfig> SeerrRowConfig::defaults()
{
    QList<SeerrRowConfig> rows;
    for (int i = 0; i < int(kSeerrRowIds.size()); ++i)
        rows.append(SeerrRowConfig{pref::SeerrRowType(i), true, i});
    return rows;
}

QList<SeerrRowConfig> SeerrRowConfig::fromJsonString(const QString &text)
{
    if (text.isEmpty())
        return defaults();
    try {
        const QByteArray utf8 = text.toUtf8();
        const nlohmann::json document = nlohmann::json::parse(utf8.constBegin(), utf8.constEnd());
        if (!document.is_array())
            return defaults();
        QList<SeerrRowConfig> rows;
        for (const nlohmann::json &element : document)
            rows.append(readRow(element));
        QSet<int> present;
        int nextOrder = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            present.insert(int(rows.at(i).type));
            // The first row sets nextOrder outright so that negative orders count: a single row of
            // order -5 gives -4, where a maximum with the initial 0 would give 0.
            nextOrder = i == 0 ? rows.at(i).order + 1 : std::max(nextOrder, rows.at(i).order + 1);
        }
        // If only a trending row of order 7 is stored, the other 12 types are appended as enabled
        // with orders 8 to 19, behind the stored row.
        for (const SeerrRowConfig &fallback : defaults()) {
            if (!present.contains(int(fallback.type)))
                rows.append(SeerrRowConfig{fallback.type, fallback.enabled, nextOrder++});
        }
        return rows;
    } catch (const std::exception &) {
        return defaults();
    }
}

QString SeerrRowConfig::toJsonString(const QList<SeerrRowConfig> &rows)
{
    // ordered_json keeps the fields as inserted, as in
    // {"type":"trending","enabled":true,"order":4}; plain json would sort them by name.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const SeerrRowConfig &row : rows) {
        nlohmann::ordered_json object;
        object["type"] = pref::serializedId(row.type).toStdString();
        object["enabled"] = row.enabled;
        object["order"] = row.order;
        array.push_back(std::move(object));
    }
    return QString::fromStdString(array.dump());
}

} // namespace tarvo
