// What it costs to label a home row: wrap each item of a decoded answer as an
// item record through the home rows' own parser (the parental filter
// included) and compute what its card shows (title, subtitle, run time, watch
// state and badge, progress, year, ratings, image tags, resolution and
// dynamic range, the row's media-type badge), next to the raw decode of the
// same JSON text. Both sides run in this process over the
// same 10,000 items; the medians of several runs are compared.
//
// Usage: item_labels [repetitions]
#include "data/models/aggregated_item.h"
#include "data/repositories/multi_server_repository.h"
#include "data/catalogue/overview_text.h"
#include "data/catalogue/parental_filter.h"
#include "data/text/time_labels.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tarvo::AggregatedItem;
using tarvo::Json;
using Clock = std::chrono::steady_clock;

// Sets how many items are generated and is also the divisor of both per-item figures. The label
// time is therefore spread over the whole answer, not just over the cards left after the parental
// filter.
constexpr int kItemCount = 10000;

// splitmix64: the same library on every run.
class Rng {
public:
    // The seed fixes the whole sequence. Adding, removing or reordering a draw changes every value
    // drawn after it, and so the generated JSON and the printed checksum.
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Yields 0 to n - 1. n must be positive: zero would divide by zero, and a negative value would
    // turn into a huge unsigned divisor.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Both ends are included: between(1, 4) adds below(4), which is 0 to 3, to 1. hi must not be
    // less than lo.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(30) is true for the draws 0 to 29 out of 0 to 99, so 0 is never true and 100 always
    // is. It uses up one draw whatever the result.
    bool chance(int percent) { return below(100) < percent; }
    template <std::size_t N>
    const char *pick(const char *const (&from)[N]) { return from[std::size_t(below(int(N)))]; }

private:
    std::uint64_t m_state;
};

// The last four words hold non-ASCII characters, so the parser and the conversion to QString also
// meet multi-byte text.
const char *const kWords[] = {"night", "train", "harbour", "lights", "silent", "river", "winter", "garden", "broken",
                              "crown", "distant", "shore", "echo", "paper", "moon", "iron", "glass", "summer", "falling",
                              "stars", "hidden", "valley", "letter", "golden", "café", "Zürich", "東京", "naïve"};
const char *const kGenres[] = {"Drama", "Comedy", "Thriller", "Mystery", "Documentary", "Animation", "Crime", "Family"};
// "R" and "TV-MA" are the two ratings main gives to the parental filter. With seven equally likely
// ratings, about 2/7 of the items carry one of them, so editing this list shifts the number of
// cards that get labelled.
const char *const kRatings[] = {"G", "PG", "PG-13", "R", "TV-14", "TV-MA", "NR"};

std::string hex(Rng &rng, int n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s(std::size_t(n), '0');
    for (char &c : s)
        c = digits[rng.below(16)];
    return s;
}

std::string words(Rng &rng, int lo, int hi)
{
    std::string s;
    // The word count is drawn once, in the loop's initialiser. Drawing it in the condition would
    // pick a new limit on every pass.
    for (int i = 0, n = rng.between(lo, hi); i < n; ++i) {
        if (i)
            s += ' ';
        s += rng.pick(kWords);
    }
    return s;
}

// One item as a server answers a home-row query (Jellyfin field names).
Json makeItem(Rng &rng, const std::string &serverId)
{
    // Splits the library into about 55% episodes and 45% films. Only films get a critic rating,
    // and only episodes get the series and season fields.
    const bool episode = rng.chance(55);
    Json item;
    item["Name"] = words(rng, 1, 4);
    item["ServerId"] = serverId;
    item["Id"] = hex(rng, 32);
    item["Type"] = episode ? "Episode" : "Movie";
    item["MediaType"] = "Video";
    item["IsFolder"] = false;
    item["Overview"] = words(rng, 20, 60);
    // A tick is 100 ns, so 600,000,000 ticks make one minute. A 90-minute item gets
    // 54,000,000,000, which does not fit in 32 bits, hence the widening before the multiplication.
    item["RunTimeTicks"] = std::int64_t(rng.between(20, 180)) * 600'000'000;
    item["ProductionYear"] = rng.between(1960, 2025);
    // The fixed "-0" and "-1" keep the month within 01 to 09 and the day within 10 to 19, so every
    // date is valid and zero-padded.
    item["PremiereDate"] = std::to_string(rng.between(1960, 2025)) + "-0" + std::to_string(rng.between(1, 9)) + "-1"
                           + std::to_string(rng.between(0, 9)) + "T00:00:00.0000000Z";
    item["OfficialRating"] = rng.pick(kRatings);
    // Dividing by 10.0 rather than 10 keeps the decimal: a draw of 73 becomes 7.3. The range is
    // 3.0 to 9.5.
    item["CommunityRating"] = rng.between(30, 95) / 10.0;
    if (!episode)
        item["CriticRating"] = rng.between(10, 100);
    item["Genres"] = Json::array({rng.pick(kGenres), rng.pick(kGenres)});
    item["ProviderIds"] = {{"Tmdb", std::to_string(rng.between(1, 900000))}, {"Imdb", "tt" + std::to_string(rng.between(100000, 9999999))}};
    item["ImageTags"] = {{"Primary", hex(rng, 32)}, {"Logo", hex(rng, 32)}, {"Thumb", hex(rng, 32)}};
    item["BackdropImageTags"] = Json::array({hex(rng, 32)});
    item["ImageBlurHashes"] = {{"Primary", {{hex(rng, 32), hex(rng, 30)}}}, {"Backdrop", {{hex(rng, 32), hex(rng, 30)}}}};
    if (episode) {
        item["SeriesName"] = words(rng, 1, 3);
        item["SeriesId"] = hex(rng, 32);
        item["SeasonId"] = hex(rng, 32);
        item["SeasonName"] = "Season " + std::to_string(rng.between(1, 8));
        item["IndexNumber"] = rng.between(1, 24);
        item["ParentIndexNumber"] = rng.between(1, 8);
        item["SeriesPrimaryImageTag"] = hex(rng, 32);
        // Copies the id set above, so SeriesId must be assigned first; otherwise this would store
        // null.
        item["ParentBackdropItemId"] = item["SeriesId"];
        item["ParentBackdropImageTags"] = Json::array({hex(rng, 32)});
    }
    const bool uhd = rng.chance(30);
    // HDR occurs only on 2160p items, so about 18% of the library has it (60% of 30%). The second
    // draw is skipped for the other items.
    const bool hdr = uhd && rng.chance(60);
    item["MediaStreams"] = Json::array(
        {{{"Type", "Video"}, {"Codec", uhd ? "hevc" : "h264"}, {"Width", uhd ? 3840 : 1920}, {"Height", uhd ? 2160 : 1080},
          {"VideoRange", hdr ? "HDR" : "SDR"}, {"VideoRangeType", hdr ? "HDR10" : "SDR"}, {"Index", 0}, {"IsDefault", true}},
         {{"Type", "Audio"}, {"Codec", "eac3"}, {"Channels", 6}, {"Language", "eng"}, {"Index", 1}, {"IsDefault", true}}});
    const bool started = rng.chance(30);
    // Started and played exclude each other: about 30% of the items are in progress, and a quarter
    // of the remaining 70%, about 17.5%, are played.
    const bool played = !started && rng.chance(25);
    Json userData = {{"PlaybackPositionTicks", started ? std::int64_t(rng.between(1, 80)) * 600'000'000 : 0},
                     {"PlayCount", played ? 1 : 0},
                     {"IsFavorite", rng.chance(10)},
                     {"Played", played},
                     {"Key", hex(rng, 16)}};
    // Present only on started items, with values from 1.5 to 95.5, so the others go through the
    // path without a stored percentage.
    if (started)
        userData["PlayedPercentage"] = rng.between(1, 95) + 0.5;
    if (played || started)
        userData["LastPlayedDate"] = "2025-0" + std::to_string(rng.between(1, 9)) + "-12T20:15:00.0000000Z";
    item["UserData"] = std::move(userData);
    item["LocationType"] = "FileSystem";
    return item;
}

// What a card of the row shows, reduced to a checksum so nothing is optimised away.
struct CardLabels {
    QString title;
    std::optional<QString> subtitle;
    QString runtime;
    tarvo::WatchState watch;
    bool watchedBadge = false;
    std::optional<double> progress;
    std::optional<std::int64_t> year;
    QString rating;
    QString communityRating;
    std::optional<QString> primaryTag;
    QString backdropTag;
    std::optional<QString> resolution;
    std::optional<QString> dynamicRange;

    // Sums text lengths and numeric values, not the characters themselves, so a label replaced by
    // another of the same length goes unnoticed. The differing weights let a change in one field
    // show even when another shifts the opposite way by the same amount. A missing subtitle adds 1
    // and an empty one 0, which keeps the two apart; progress loses its fraction, 42.5 counting as
    // 42.
    std::uint64_t checksum() const
    {
        std::uint64_t sum = std::uint64_t(title.size()) + std::uint64_t(runtime.size()) * 3 + std::uint64_t(rating.size()) * 5
                            + std::uint64_t(communityRating.size()) * 7 + std::uint64_t(backdropTag.size());
        sum += subtitle ? std::uint64_t(subtitle->size()) : 1;
        sum += (watch.canResume ? 11 : 0) + (watch.isWatched ? 13 : 0) + (watchedBadge ? 17 : 0);
        sum += progress ? std::uint64_t(*progress) : 0;
        sum += year ? std::uint64_t(*year) : 0;
        sum += primaryTag ? std::uint64_t(primaryTag->size()) : 0;
        sum += resolution ? std::uint64_t(resolution->size()) : 0;
        sum += dynamicRange ? std::uint64_t(dynamicRange->size()) : 0;
        return sum;
    }
};

// Reads everything through the item's own accessors, so their lookups in the record are part of
// the measured cost. Values the item lacks stay empty here instead of stopping the run.
CardLabels labelsOf(const AggregatedItem &item)
{
    CardLabels card;
    card.title = item.displayTitle();
    card.subtitle = item.subtitle();
    if (const auto runtime = item.runtime())
        card.runtime = tarvo::formatRuntimeShort(*runtime);
    card.watch = tarvo::watchStateOf(item);
    // The behaviour is fixed to always, so no user preference affects the result.
    card.watchedBadge = tarvo::showsWatchedIndicator(tarvo::WatchedIndicatorBehavior::always, item.isPlayed(), item.type(),
                                                     item.unplayedItemCount());
    card.progress = item.playedPercentage();
    card.year = item.productionYear();
    card.rating = item.officialRating().value_or(QString());
    if (const auto community = item.communityRating())
        card.communityRating = QString::number(*community, 'f', 1);
    card.primaryTag = item.primaryImageTag();
    const QStringList backdrops = item.backdropImageTags();
    card.backdropTag = backdrops.isEmpty() ? QString() : backdrops.first();
    card.resolution = item.videoResolution();
    card.dynamicRange = item.hdrType();
    return card;
}

// Takes a copy because sorting reorders it. The input must not be empty. For an even count it
// returns the upper of the two middle values: 1, 2, 3, 4 gives index 2, which is 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for text that is not a number, and the lower bound turns that into one run,
    // so the medians always have a value to work on.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    Rng rng(0x1234abcdULL);
    const std::string serverId = hex(rng, 32);
    Json answer = {{"Items", Json::array()}, {"TotalRecordCount", kItemCount}, {"StartIndex", 0}};
    for (int i = 0; i < kItemCount; ++i)
        answer["Items"].push_back(makeItem(rng, serverId));
    const std::string text = answer.dump();
    // Drops the generated tree once its text exists, so the timed passes start from the text alone
    // and do not hold a second document in memory.
    answer = Json();
    const auto filter = tarvo::ParentalFilter::fromCsv(QStringLiteral("R,TV-MA"));
    const QString rowServerId = QString::fromStdString(serverId);

    std::vector<double> decodeMs, labelMs;
    std::uint64_t expected = 0;
    std::size_t cards = 0;
    for (int r = 0; r < repetitions; ++r) {
        const auto t0 = Clock::now();
        // Parsed afresh on each pass and destroyed at its end, so no pass labels a document left
        // over from an earlier one.
        Json decoded = Json::parse(text);
        const auto t1 = Clock::now();

        // Wrap the decoded items as the home rows do, without the blocked
        // ones, and label them.
        const auto t2 = Clock::now();
        const tarvo::AggregatedItemList row = tarvo::MultiServerRepository::parseItems(decoded, rowServerId, *filter);
        // The media-type badge is decided once for the whole row, not per card. Adding it to the
        // checksum keeps its result in use.
        std::uint64_t checksum = tarvo::showsMediaTypeBadges(tarvo::MediaTypeBadgeBehavior::mixedRowsOnly, row) ? 1 : 0;
        for (const AggregatedItem &item : row)
            checksum += labelsOf(item).checksum();
        cards = row.size();
        const auto t3 = Clock::now();

        // The first pass sets the reference. A later pass with another sum did not produce the
        // same labels, so its time could not be compared and the program ends with an error.
        if (r == 0)
            expected = checksum;
        else if (checksum != expected) {
            std::fprintf(stderr, "checksum changed between runs\n");
            return 1;
        }
        decodeMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        labelMs.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        // Freeing the row and the document is outside both timed regions.
    }

    const double decode = median(decodeMs);
    const double labels = median(labelMs);
    std::printf("items: %d (cards after the parental filter: %zu), JSON: %.1f MB, runs: %d, checksum: %llu\n", kItemCount,
                cards, double(text.size()) / 1e6, repetitions, static_cast<unsigned long long>(expected));
    // Milliseconds times 1000 over the item count gives microseconds per item: 250 ms over 10,000
    // items is 25 us.
    std::printf("decode (JSON parse of the answer): %.1f ms median, %.2f us/item\n", decode, decode * 1000.0 / kItemCount);
    std::printf("labels (wrap + card labels):       %.1f ms median, %.2f us/item\n", labels, labels * 1000.0 / kItemCount);
    // Below 1, labelling the row costs less than parsing its JSON; above 1, it costs more.
    std::printf("ratio labels/decode: %.3f\n", labels / decode);
    return 0;
}
