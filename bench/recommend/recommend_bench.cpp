// Filters, scores and ranks 10,000 candidate items (the fields a candidate
// search returns) for one source item, next to a bare pass over the same
// items that reads the same fields (names, genres, tags, people, studios,
// year, ratings, watched flag) and sums their sizes. Prints the medians of
// both; the last line is "ratio score/read: X".

#include "data/catalogue/parental_filter.h"
#include "data/services/recommendation_scoring.h"

#include "../support/bench_figures.h"

#include <QElapsedTimer>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>

using namespace tarvo;
using nlohmann::json;

namespace {

constexpr int kCandidates = 10000;
// An odd count leaves one middle value among the sorted times, so no two samples need averaging.
constexpr int kRuns = 21;
// Warm-up passes do the full work of a counted pass, but their times are dropped.
constexpr int kWarmUps = 3;

const char *const kGenres[] = {"Action", "Adventure", "Drama", "Comedy", "Thriller", "Science Fiction",
                               "Horror", "Romance", "Crime", "Fantasy", "Animation", "Family"};
const char *const kRatings[] = {"G", "PG", "PG-13", "R", "NC-17", "TV-MA", "NR", ""};

// Takes the generator by reference and advances it, so each item depends on all the draws before
// it. Adding, removing or moving a draw changes this item and every later one.
json candidate(int index, std::mt19937 &random)
{
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    json genres = json::array();
    for (int g = 0; g < 3; ++g)
        genres.push_back(kGenres[pick(random) % 12]);
    json tags = json::array();
    for (int t = 0; t < 4; ++t)
        tags.push_back("tag " + std::to_string(pick(random) % 40));
    json people = json::array();
    // Nine actors (p 0 to 8), two directors (9 and 10) and one writer (11). Names come from 400
    // values, so people recur across items.
    for (int p = 0; p < 12; ++p)
        people.push_back({{"Name", "Person " + std::to_string(pick(random) % 400)},
                          {"Id", "p" + std::to_string(pick(random))},
                          {"Role", "Role"},
                          {"Type", p < 9 ? "Actor" : p < 11 ? "Director" : "Writer"}});
    json studios = json::array({{{"Name", "Studio " + std::to_string(pick(random) % 30)}, {"Id", "s1"}}});
    const char *const words[] = {"Dark", "Alien", "Night", "Return", "Storm", "River", "Matrix", "Star"};
    // Two of eight words and a digit from 0 to 6 give at most 8 * 8 * 7 = 448 names, so many
    // candidates share one; only Id is unique. PremiereDate falls in 2010 to 2024 and
    // ProductionYear in 1980 to 2024, drawn separately, so the two need not agree.
    return {{"Id", "item-" + std::to_string(index)},
            {"Name", std::string(words[pick(random) % 8]) + " " + words[pick(random) % 8] + " " + std::to_string(index % 7)},
            {"Type", "Movie"},
            {"PremiereDate", "20" + std::to_string(10 + pick(random) % 15) + "-04-01T00:00:00.0000000Z"},
            {"Genres", genres},
            {"Tags", tags},
            {"People", people},
            {"Studios", studios},
            {"ProductionYear", 1980 + pick(random) % 45},
            {"CommunityRating", (pick(random) % 100) / 10.0},
            {"OfficialRating", kRatings[pick(random) % 8]},
            {"UserData", {{"Played", pick(random) % 5 == 0}, {"PlaybackPositionTicks", 0}}}};
}

// Null or a non-string value counts as 0. get_ref reads the string in place, so no copy enters the
// timing.
std::size_t textSize(const json *value)
{
    return value && value->is_string() ? value->get_ref<const std::string &>().size() : 0;
}

// Reads what the score reads and adds up sizes, so nothing is optimised away.
std::size_t readFields(const std::vector<json> &items)
{
    std::size_t sum = 0;
    for (const json &item : items) {
        // The items are const, so operator[] cannot insert a missing key; each key read in this
        // loop has to be one that candidate() writes.
        sum += textSize(&item["Id"]) + textSize(&item["Name"]) + textSize(&item["OfficialRating"])
               + textSize(&item["PremiereDate"]);
        for (const char *key : {"Genres", "Tags"})
            for (const json &entry : item[key])
                sum += textSize(&entry);
        for (const json &person : item["People"])
            sum += textSize(&person["Name"]) + textSize(&person["Type"]);
        for (const json &studio : item["Studios"])
            sum += textSize(&studio["Name"]);
        // The rating is truncated, so 7.9 adds 7.
        sum += std::size_t(item["ProductionYear"].get<int>()) + std::size_t(item["CommunityRating"].get<double>());
        sum += item["UserData"]["Played"].get<bool>() ? 1 : 0;
    }
    return sum;
}

// The entries point into items, which must stay alive and unresized until ranking is done.
std::size_t scoreAndRank(const std::vector<json> &items, const RecommendationSource &source, const ParentalFilter &filter)
{
    const RecommendationRules rules{false, true, &filter};
    std::vector<ScoredRecommendation> entries;
    // Room for every candidate up front, so the loop never reallocates.
    entries.reserve(items.size());
    for (const json &item : items) {
        const std::string &id = item["Id"].get_ref<const std::string &>();
        if (passesRecommendationFilter(item, id, source, rules))
            entries.push_back({&item, scoreRecommendationCandidate(item, source)});
    }
    rankRecommendations(entries);
    // The count and the top score depend on the filter, the scores and the ranking. front() is
    // undefined on an empty vector, hence the check.
    return entries.size() + std::size_t(entries.empty() ? 0 : entries.front().score);
}

} // namespace

int main()
{
    // A fixed seed repeats the same draws on every run of one build.
    std::mt19937 random(20261218);
    std::vector<json> items;
    items.reserve(kCandidates);
    for (int i = 0; i < kCandidates; ++i)
        items.push_back(candidate(i, random));
    // Index 10000 follows the last candidate's 9999, so the source's Id matches none of theirs.
    json sourceRaw = candidate(kCandidates, random);
    sourceRaw["Name"] = "Alien Night";
    sourceRaw["OfficialRating"] = "R";
    const RecommendationSource source = RecommendationSource::fromRaw(sourceRaw, QStringLiteral("source"));
    const auto filter = ParentalFilter::fromCsv(QStringLiteral("NC-17"));

    std::vector<double> readTimes;
    std::vector<double> scoreTimes;
    // Collects both passes' results and is printed at the end, so neither can be dropped as unused
    // work.
    std::size_t sink = 0;
    for (int run = 0; run < kWarmUps + kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        sink += readFields(items);
        const double read = double(timer.nsecsElapsed()) / 1e6;
        // Restarting here keeps the read out of the score's time.
        timer.restart();
        sink += scoreAndRank(items, source, *filter);
        const double score = double(timer.nsecsElapsed()) / 1e6;
        if (run >= kWarmUps) {
            readTimes.push_back(read);
            scoreTimes.push_back(score);
        }
    }
    const double read = bench::median(readTimes);
    const double score = bench::median(scoreTimes);
    std::printf("candidates: %d, runs: %d, allocator: %s (checksum %zu)\n", kCandidates, kRuns,
                qPrintable(bench::allocatorName()), sink);
    std::printf("bare read of the fields, median: %.3f ms\n", read);
    std::printf("filter, score and rank, median: %.3f ms\n", score);
    // A ratio of the two medians, not a median of per-run ratios: 6 ms over 2 ms prints 3.00.
    std::printf("ratio score/read: %.2f\n", score / read);
    return 0;
}
