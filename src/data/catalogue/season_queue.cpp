/*
 * Answers questions about episode lists from the raw JSON of their entries: which episode may play
 * next, in what order a season runs, whether an episode closes it, whether a queue stays inside
 * one season, and which episode was left partway. The small helpers at the top settle once what
 * counts as an episode, a preroll or a special, and the later checks build on them. The functions
 * share no state, and the eligibility test takes the current time from its caller.
 */
#include "data/catalogue/season_queue.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tarvo {

namespace {

QString lowerTrimmed(const Json *v) { return jsonread::str(v).trimmed().toLower(); }
bool isEpisode(const Json &raw) { return lowerTrimmed(jsonread::find(raw, "Type")) == QLatin1String("episode"); }
bool isPreroll(const Json &raw) { return jsonread::isTrue(jsonread::find(raw, "__velkoraIsPreroll")); }
std::optional<std::int64_t> seasonNumberOf(const Json &raw) { return jsonread::toInt(jsonread::find(raw, "ParentIndexNumber")); }
// An absent season number is not 0, so such an episode counts as regular.
bool isSpecialRaw(const Json &raw) { return seasonNumberOf(raw) == 0; }

} // namespace

bool isEligibleNextEpisodeCandidateRaw(const Json &raw, const QDateTime &now)
{
    if (jsonread::str(jsonread::find(raw, "LocationType")).toLower() == QLatin1String("virtual") || jsonread::isTrue(jsonread::find(raw, "IsVirtualItem"))
        || jsonread::isTrue(jsonread::find(raw, "IsMissing")) || jsonread::isTrue(jsonread::find(raw, "IsPlaceholder")))
        return false;
    const std::string_view premiere = jsonread::strView(jsonread::find(raw, "PremiereDate"));
    if (!premiere.empty()) {
        // Allows five minutes of leeway: at 12:00 a premiere at 12:04 passes and one at 12:06 does
        // not. A date that cannot be parsed does not exclude the episode.
        if (auto us = jsonread::parseIsoMicros(premiere); us && *us > (now.toMSecsSinceEpoch() + 300'000) * 1000)
            return false;
    }
    const Json *sources = jsonread::find(raw, "MediaSources");
    if (sources && (!sources->is_array() || sources->empty()))
        return false;
    if (auto ticks = jsonread::toInt(jsonread::find(raw, "RunTimeTicks")))
        return *ticks >= 1;
    if (sources) {
        // Remembers that some source gave a length. Sources whose only lengths are 0 exclude the
        // episode, while sources without any length leave it eligible.
        bool known = false;
        for (const auto &source : *sources) {
            if (!source.is_object())
                continue;
            if (auto t = jsonread::toInt(jsonread::find(source, "RunTimeTicks"))) {
                if (*t > 0)
                    return true;
                known = true;
            }
        }
        if (known)
            return false;
    }
    return true;
}

bool isEligibleNextEpisodeCandidate(const AggregatedItem &item, const QDateTime &now)
{
    return isEligibleNextEpisodeCandidateRaw(item.rawData(), now);
}

bool isSpecialEpisode(const AggregatedItem &item) { return isSpecialRaw(item.rawData()); }

AggregatedItemList orderSeasonEpisodes(const AggregatedItemList &episodes)
{
    AggregatedItemList copy = episodes;
    const bool anySpecial = std::any_of(copy.begin(), copy.end(), [](const auto &e) { return isSpecialEpisode(e); });
    const bool anyRegular = std::any_of(copy.begin(), copy.end(), [](const auto &e) { return !isSpecialEpisode(e); });
    // A list mixing specials with regular episodes keeps the order it came in, since sorting by
    // season number would move the specials ahead of the numbered seasons.
    if (anySpecial && anyRegular)
        return copy;
    std::stable_sort(copy.begin(), copy.end(), [](const AggregatedItem &a, const AggregatedItem &b) {
        const auto sa = seasonNumberOf(a.rawData()).value_or(0), sb = seasonNumberOf(b.rawData()).value_or(0);
        if (sa != sb)
            return sa < sb;
        const auto ea = jsonread::toInt(a.raw("IndexNumber")).value_or(0), eb = jsonread::toInt(b.raw("IndexNumber")).value_or(0);
        if (ea != eb)
            return ea < eb;
        return a.id() < b.id();
    });
    return copy;
}

bool isSeasonFinale(const AggregatedItem &current, const AggregatedItemList &episodes)
{
    if (episodes.empty())
        return false;
    if (episodes.back().id() == current.id())
        return true;
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        if (episodes[i].id() != current.id())
            continue;
        // Specials after the episode do not count, so an episode 10 followed by two specials is
        // still the finale.
        return std::all_of(episodes.begin() + std::ptrdiff_t(i) + 1, episodes.end(),
                           [](const auto &e) { return isSpecialEpisode(e); });
    }
    // From here on the episode is not in the list, so only its number can tell: number 10 against
    // a highest of 9 counts as the finale.
    if (isSpecialEpisode(current))
        return false;
    const auto number = jsonread::toInt(current.raw("IndexNumber"));
    if (!number)
        return false;
    std::optional<std::int64_t> highest;
    for (const auto &e : episodes)
        if (auto n = jsonread::toInt(e.raw("IndexNumber")))
            highest = std::max(highest.value_or(*n), *n);
    return highest && *number >= *highest;
}

bool isSeasonScopedEpisodeQueue(const AggregatedItemList &queue, const QString &seasonId, std::int64_t seasonNumber,
                                const QString &seriesId)
{
    bool seen = false;
    for (const auto &entry : queue) {
        const Json &raw = entry.rawData();
        if (isPreroll(raw))
            continue;
        // Set after the preroll check, so an empty queue or one of prerolls alone is not season
        // scoped.
        seen = true;
        if (!isEpisode(raw))
            return false;
        if (jsonread::idText(jsonread::find(raw, "SeriesId")) != seriesId)
            return false;
        if (isSpecialRaw(raw))
            continue;
        const QString ownSeason = jsonread::idText(jsonread::find(raw, "SeasonId")).value_or(QString());
        // The season id decides when present; the number is compared only without one, so a
        // differing id is not rescued by a matching number.
        if (!ownSeason.isEmpty()) {
            if (ownSeason != seasonId)
                return false;
        } else if (seasonNumberOf(raw) != seasonNumber) {
            return false;
        }
    }
    return seen;
}

std::optional<QueueSeason> resolveQueueSeason(const AggregatedItemList &queue)
{
    for (const auto &entry : queue) {
        const Json &raw = entry.rawData();
        if (isPreroll(raw) || !isEpisode(raw) || isSpecialRaw(raw))
            continue;
        const QString season = jsonread::idText(jsonread::find(raw, "SeasonId")).value_or(QString());
        const auto number = seasonNumberOf(raw);
        // Both parts must come from the same entry; one with only an id or only a number is passed
        // over.
        if (!season.isEmpty() && number)
            return QueueSeason{season, *number};
    }
    return std::nullopt;
}

std::optional<QString> seasonContextParam(const std::optional<QString> &context, const std::optional<QString> &ownSeasonId)
{
    if (context && !context->isEmpty() && context != ownSeasonId)
        return context;
    return std::nullopt;
}

std::optional<AggregatedItem> savedSeriesEpisode(const AggregatedItemList &episodes)
{
    for (const auto &e : episodes) {
        const Json *userData = jsonread::find(e.rawData(), "UserData");
        if (jsonread::isTrue(jsonread::find(userData, "Played")))
            continue;
        // Integer division drops positions under 10 ticks: 9 / 10 is 0 and does not count as
        // started.
        if (auto ticks = jsonread::toInt(jsonread::find(userData, "PlaybackPositionTicks")); ticks && *ticks / 10 > 0)
            return e;
    }
    return std::nullopt;
}

} // namespace tarvo
