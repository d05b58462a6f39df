// Decoding a /Items answer of 10,000 items into item records, next to node's
// JSON.parse of the same bytes with plain object access over the result.
//
// Ours: the server client's answer decoder (ResponseDecoder, which decodes
// bodies of this size on a worker thread), asked to keep the parsed answer as
// its document as the library browse asks for its pages, the records built
// from "Items" (AggregatedItem records, made with pool threads for a list
// this long, as the library browse makes them: serverItemRecords) and a pass
// reading a set of fields through the record's getters; its records (their
// whole maps, built when first asked for) are checked against records built
// from nlohmann::json::parse of the same text. Node:
// JSON.parse of the same text and a pass reading the same fields. Every side
// frees the previous result outside the timed region and sums what it read;
// the sums are compared.
//
// Usage: items_decode [repetitions]
#include "data/models/aggregated_item.h"
#include "data/models/server_item_records.h"
#include "json_kinds.h"
#include "split_mix.h"

#include <server_core/answer_document.h>
#include <server_core/http_client.h>
#include <server_core/answer_json.h>
#include <server_core/json_release.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using tarvo::AggregatedItem;
using tarvo::Json;
using OJson = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// Serves both as the number of items generated and as the answer's TotalRecordCount, so the two
// agree. The size also matters to the decode path: a much smaller answer may no longer be decoded
// on a worker thread, which is the case measured here.
constexpr int kItemCount = 10000;

// ---- a deterministic library ----

// The same bytes on every machine and every run.
class Rng : public tarvo::test::SplitMix64 {
public:
    using SplitMix64::SplitMix64;
    // Remainder of one draw, so the result lies in 0 to n - 1. n must be positive: zero would
    // divide by zero, and a negative value would turn into a huge unsigned divisor.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Both ends are included: between(28, 54) is 28 + below(27), that is 28 to 54. lo must not
    // exceed hi.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // Takes one draw even for 0 or 100 percent. chance(30) is true for the draws 0 to 29 out of 0
    // to 99.
    bool chance(int percent) { return below(100) < percent; }
    // Returns a reference into the array passed in, so that array must outlive the use of the
    // result. The tables here are constants with static storage.
    template <typename T, std::size_t N>
    const T &pick(const std::array<T, N> &from) { return from[std::size_t(below(int(N)))]; }
};

// The last eight words hold characters outside ASCII. They make the UTF-8 byte count of a name
// differ from its UTF-16 length, so a decoder that mixed up the two would show in the text sums.
const std::array<const char *, 48> kWords = {
    "night", "train", "harbour", "lights", "silent", "river", "winter", "garden", "broken", "crown",
    "distant", "shore", "echo", "paper", "moon", "iron", "glass", "summer", "falling", "stars",
    "hidden", "valley", "last", "letter", "golden", "hour", "north", "wind", "little", "secrets",
    "city", "of", "the", "and", "beyond", "midnight", "shadow", "empire", "ocean", "road",
    "café", "Zürich", "señorita", "Ærø", "東京", "物語", "Škoda", "naïve"};
const std::array<const char *, 12> kGenres = {"Drama", "Comedy", "Thriller", "Mystery", "Documentary", "Animation",
                                              "Science Fiction", "Romance", "Crime", "Family", "Adventure", "Music"};
const std::array<const char *, 8> kStudios = {"Northlight Pictures", "Harbour Films", "Blue Pine", "Meridian",
                                              "Kestrel Studios", "Lanternworks", "Atlas Media", "Orchard Road"};
const std::array<const char *, 6> kRatings = {"G", "PG", "PG-13", "R", "TV-14", "TV-MA"};
const std::array<const char *, 8> kLanguages = {"eng", "fra", "deu", "spa", "ita", "jpn", "nld", "swe"};
const char kHex[] = "0123456789abcdef";
// The count of characters has to stay at 83, the bound blurHash() draws with. None of them is a
// quote or a backslash, so the hashes go into the JSON text without escapes.
const char kBase83[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz#$%*+,-.:;=?@[]^_{|}~";

// Gives exactly n lower-case hexadecimal digits, one draw per digit. Ids and image tags here use
// 32; nothing checks that two of them differ.
std::string hex(Rng &rng, int n)
{
    std::string s(std::size_t(n), '0');
    for (char &c : s)
        c = kHex[rng.below(16)];
    return s;
}

std::string blurHash(Rng &rng)
{
    std::string s(std::size_t(rng.between(28, 54)), '0');
    for (char &c : s)
        c = kBase83[rng.below(83)];
    return s;
}

// Joins minWords to maxWords random words with single spaces. minWords must be at least 1 for a
// title that isn't empty, which makeItem() relies on when it tests series.name.
std::string title(Rng &rng, int minWords, int maxWords)
{
    std::string s;
    const int n = rng.between(minWords, maxWords);
    for (int i = 0; i < n; ++i) {
        std::string w = rng.pick(kWords);
        // The first word gets its capital without a draw, the later ones in 60 percent of cases.
        // The cast to unsigned char is needed because toupper() is undefined for negative values,
        // and the lead byte of a word such as "Ærø" is negative where char is signed.
        if (i == 0 || rng.chance(60))
            w[0] = char(std::toupper(static_cast<unsigned char>(w[0])));
        if (i)
            s += ' ';
        s += w;
    }
    return s;
}

std::string sentence(Rng &rng, int minWords, int maxWords)
{
    std::string s = title(rng, minWords, maxWords);
    s += '.';
    return s;
}

// The day stops at 28 so that each month and year gives a valid date. The result has 28
// characters, for example 2021-03-04T05:06:07.0000000Z, which fits the buffer with its terminator.
// About half of the dates have a fraction of zero, padded to seven digits.
std::string isoDate(Rng &rng, int fromYear, int toYear)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07dZ", rng.between(fromYear, toYear),
                  rng.between(1, 12), rng.between(1, 28), rng.between(0, 23), rng.between(0, 59), rng.between(0, 59),
                  rng.chance(50) ? 0 : rng.between(0, 9999999));
    return buf;
}

// The list starts as an array and not as a null value, so a count of 0 is written as [] and not as
// null. Each pushed pair of pairs becomes an object, because nlohmann reads a braced list of
// string-keyed pairs that way.
OJson nameIdList(Rng &rng, int count, const auto &names)
{
    OJson list = OJson::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"Name", rng.pick(names)}, {"Id", hex(rng, 32)}});
    return list;
}

OJson videoStream(Rng &rng, int index)
{
    static const std::array<std::array<int, 2>, 5> sizes = {{{3840, 2160}, {1920, 1080}, {1920, 800}, {1280, 720}, {720, 576}}};
    static const std::array<const char *, 4> codecs = {"h264", "hevc", "av1", "mpeg2video"};
    const auto &size = rng.pick(sizes);
    const std::string codec = rng.pick(codecs);
    // HDR is drawn for the 3840 wide size alone; smaller sizes skip the draw. The flag then
    // decides the colour fields, bit depth, pixel format and display title together, so a stream
    // doesn't contradict itself.
    const bool hdr = size[0] >= 3840 && rng.chance(60);
    // ordered_json writes keys in the order they were first assigned, so the order of these
    // statements is the order of the keys in the text both parsers read.
    OJson s;
    s["Codec"] = codec;
    s["ColorSpace"] = hdr ? "bt2020nc" : "bt709";
    s["ColorTransfer"] = hdr ? "smpte2084" : "bt709";
    s["ColorPrimaries"] = hdr ? "bt2020" : "bt709";
    s["TimeBase"] = "1/1000";
    s["VideoRange"] = hdr ? "HDR" : "SDR";
    s["VideoRangeType"] = hdr ? "HDR10" : "SDR";
    s["AudioSpatialFormat"] = "None";
    s["DisplayTitle"] = std::to_string(size[1]) + "p " + codec + (hdr ? " HDR10" : " SDR");
    // Interlacing is possible for 720x576 alone. The node script labels that size "480i" or
    // "480p"; both have four characters, so the resolution sum can't tell the two apart.
    s["IsInterlaced"] = size[0] == 720 && rng.chance(50);
    s["IsAVC"] = codec == "h264";
    s["BitRate"] = rng.between(1'500'000, 40'000'000);
    s["BitDepth"] = hdr ? 10 : 8;
    s["RefFrames"] = 1;
    s["IsDefault"] = true;
    s["IsForced"] = false;
    s["IsHearingImpaired"] = false;
    // makeItem() copies Height and Width of the first stream to the item itself, so these two keys
    // must stay here under these names.
    s["Height"] = size[1];
    s["Width"] = size[0];
    s["AverageFrameRate"] = rng.chance(70) ? 23.976024 : 25.0;
    s["RealFrameRate"] = rng.chance(70) ? 23.976024 : 25.0;
    s["Profile"] = codec == "hevc" ? "Main 10" : "High";
    s["Type"] = "Video";
    s["AspectRatio"] = "16:9";
    s["Index"] = index;
    s["IsExternal"] = false;
    s["IsTextSubtitleStream"] = false;
    s["SupportsExternalStream"] = false;
    s["PixelFormat"] = hdr ? "yuv420p10le" : "yuv420p";
    s["Level"] = rng.between(30, 153);
    return s;
}

OJson audioStream(Rng &rng, int index, bool isDefault)
{
    static const std::array<const char *, 6> codecs = {"aac", "ac3", "eac3", "dts", "truehd", "flac"};
    // The value 2 stands twice so that half of the streams are stereo. The titles and layouts
    // below know just 2, 6 and 8; another count would be labelled 7.1.
    static const std::array<int, 4> channels = {2, 2, 6, 8};
    const std::string codec = rng.pick(codecs);
    const int ch = rng.pick(channels);
    const std::string lang = rng.pick(kLanguages);
    OJson s;
    s["Codec"] = codec;
    s["Language"] = lang;
    s["TimeBase"] = "1/1000";
    s["Title"] = ch == 2 ? "Stereo" : ch == 6 ? "Surround 5.1" : "Surround 7.1";
    s["DisplayTitle"] = lang + " " + codec + (ch == 2 ? " stereo" : ch == 6 ? " 5.1" : " 7.1") + (isDefault ? " - Default" : "");
    s["IsInterlaced"] = false;
    s["ChannelLayout"] = ch == 2 ? "stereo" : ch == 6 ? "5.1" : "7.1";
    s["BitRate"] = rng.between(96'000, 1'536'000);
    s["Channels"] = ch;
    s["SampleRate"] = rng.chance(70) ? 48000 : 44100;
    s["IsDefault"] = isDefault;
    s["IsForced"] = false;
    s["IsHearingImpaired"] = false;
    s["Type"] = "Audio";
    s["Index"] = index;
    s["IsExternal"] = false;
    s["IsTextSubtitleStream"] = false;
    s["SupportsExternalStream"] = false;
    s["Level"] = 0;
    return s;
}

OJson subtitleStream(Rng &rng, int index)
{
    const std::string lang = rng.pick(kLanguages);
    OJson s;
    s["Codec"] = rng.chance(50) ? "subrip" : "ass";
    s["Language"] = lang;
    s["TimeBase"] = "1/1000";
    s["DisplayTitle"] = lang + " - SUBRIP";
    s["IsInterlaced"] = false;
    s["IsDefault"] = false;
    s["IsForced"] = rng.chance(10);
    s["IsHearingImpaired"] = false;
    s["Type"] = "Subtitle";
    s["Index"] = index;
    s["IsExternal"] = false;
    s["IsTextSubtitleStream"] = true;
    s["SupportsExternalStream"] = true;
    s["Level"] = 0;
    return s;
}

// MediaStreams of a video (one video, one to three audio, zero to four
// subtitles) or of a song (one audio stream).
OJson mediaStreams(Rng &rng, bool audioOnly)
{
    // The order matters to callers: for a video the video stream comes first, then audio, then
    // subtitles, and makeItem() reads streams[0] as the video.
    OJson streams = OJson::array();
    if (audioOnly) {
        // A song's one stream isn't marked as default. Readers that look for the default audio
        // stream therefore have to fall back to the first one, as the node script does with
        // firstAudio.
        streams.push_back(audioStream(rng, 0, false));
        return streams;
    }
    // Numbers the streams through all three kinds, so Index equals the position in the array. With
    // two audio streams and one subtitle the video is 0, the audio 1 and 2, and the subtitle 3.
    int index = 0;
    streams.push_back(videoStream(rng, index++));
    const int audio = rng.between(1, 3);
    // Picks the one audio stream that is marked as default. It needn't be the first: with three
    // streams and a draw of 1 it is the second, whose Index is 2.
    const int defaultAudio = rng.below(audio);
    for (int i = 0; i < audio; ++i)
        streams.push_back(audioStream(rng, index++, i == defaultAudio));
    const int subtitles = rng.between(0, 4);
    for (int i = 0; i < subtitles; ++i)
        streams.push_back(subtitleStream(rng, index++));
    return streams;
}

// Takes the finished streams from the caller, since makeItem() writes the same list once more at
// the item's top level. Both copies then agree, and the answer holds the streams twice, which adds
// to the text to be parsed.
OJson mediaSource(Rng &rng, const std::string &id, const std::string &name, std::int64_t ticks, const OJson &streams,
                  bool audioOnly)
{
    const std::string container = audioOnly ? "flac" : rng.chance(60) ? "mkv" : "mp4";
    OJson s;
    s["Protocol"] = "File";
    s["Id"] = id;
    s["Path"] = "/media/library/" + name + "/" + name + "." + container;
    s["Type"] = "Default";
    s["Container"] = container;
    // Widened before the multiplication: the largest draw gives 9,000,000 * 1000 = 9,000,000,000,
    // which doesn't fit a 32-bit int.
    s["Size"] = std::int64_t(rng.between(20'000, 9'000'000)) * 1000;
    s["Name"] = name;
    s["IsRemote"] = false;
    s["ETag"] = hex(rng, 32);
    s["RunTimeTicks"] = ticks;
    s["ReadAtNativeFramerate"] = false;
    s["IgnoreDts"] = false;
    s["IgnoreIndex"] = false;
    s["GenPtsInput"] = false;
    s["SupportsTranscoding"] = true;
    s["SupportsDirectStream"] = true;
    s["SupportsDirectPlay"] = true;
    s["IsInfiniteStream"] = false;
    s["RequiresOpening"] = false;
    s["RequiresClosing"] = false;
    s["RequiresLooping"] = false;
    s["SupportsProbing"] = true;
    // Both branches are wrapped in OJson because the conditional operator needs one common type,
    // and nullptr and a string literal have none that would give the right JSON.
    s["VideoType"] = audioOnly ? OJson(nullptr) : OJson("VideoFile");
    s["MediaStreams"] = streams;
    s["MediaAttachments"] = OJson::array();
    s["Formats"] = OJson::array();
    s["Bitrate"] = rng.between(300'000, 45'000'000);
    s["RequiredHttpHeaders"] = OJson::object();
    s["TranscodingSubProtocol"] = "http";
    s["DefaultAudioStreamIndex"] = audioOnly ? 0 : 1;
    s["HasSegments"] = false;
    return s;
}

// Played and started exclude each other, and a folder is never started. A played item therefore
// has position 0, and PlayedPercentage is present just for started items. LastPlayedDate is left
// out where neither applies, so the key set varies between items.
OJson userData(Rng &rng, const std::string &id, std::int64_t ticks, bool folder)
{
    const bool played = rng.chance(30);
    const bool started = !played && !folder && rng.chance(15);
    OJson u;
    if (folder)
        u["UnplayedItemCount"] = rng.between(0, 40);
    // Keeps the position below the run time: with 12,000,000,000 ticks a thousandth is 12,000,000,
    // and the highest draw of 999 gives 11,988,000,000. Dividing first also keeps the product
    // small. A draw of 0 leaves a started item at position 0.
    u["PlaybackPositionTicks"] = started ? std::int64_t(rng.below(1000)) * (ticks / 1000) : 0;
    u["PlayCount"] = played ? rng.between(1, 5) : 0;
    u["IsFavorite"] = rng.chance(8);
    // A whole number plus one half is exact in binary, so the value survives writing and parsing
    // unchanged.
    if (started)
        u["PlayedPercentage"] = double(rng.between(1, 95)) + 0.5;
    if (played || started)
        u["LastPlayedDate"] = isoDate(rng, 2021, 2024);
    u["Played"] = played;
    u["Key"] = id;
    u["ItemId"] = id;
    return u;
}

// State carried from one makeItem() call to the next, so that consecutive episodes share a series
// and a season. Episodes change it; a Season item reads the name and id. Empty strings mean that
// no episode has been made yet.
struct SeriesInfo {
    std::string id, name, primaryTag, backdropTag, logoTag, seasonId;
    int season = 1;
    // Episodes already made in the current season. The next one is therefore numbered episode + 1.
    int episode = 0;
};

// Builds one item whose set of keys depends on its type and on the draws, so records differ in
// shape as well as in values. Optional keys are left out and not written as null, except
// ChannelId. Changes the series passed in when the item is an episode, so the calls must share one
// SeriesInfo.
OJson makeItem(Rng &rng, const std::string &serverId, SeriesInfo &series)
{
    // Episodes and movies first, as in a large library; folders and music between them.
    static const std::array<const char *, 20> kinds = {
        "Episode", "Episode", "Episode", "Episode", "Episode", "Episode", "Episode", "Episode", "Movie", "Movie",
        "Movie", "Movie", "Movie", "Audio", "Audio", "Audio", "Series", "Season", "MusicAlbum", "BoxSet"};
    // The table is weighted by repetition: 8 of 20 entries are episodes (40 percent), 5 movies, 3
    // songs, and one each for the four folder types.
    const std::string type = rng.pick(kinds);
    const bool folder = type == "Series" || type == "Season" || type == "MusicAlbum" || type == "BoxSet";
    const bool audio = type == "Audio";
    const bool video = type == "Movie" || type == "Episode";
    const std::string id = hex(rng, 32);

    // Decides before each episode whether a new season starts. The limit is drawn afresh each
    // time, so a season has at least 6 episodes, as 5 is below every possible limit, and at most
    // 24, as 24 reaches every limit. An empty id starts the first series without drawing a limit.
    if (type == "Episode" && (series.id.empty() || series.episode >= rng.between(6, 24))) {
        if (series.id.empty() || rng.chance(40)) {
            series.id = hex(rng, 32);
            series.name = title(rng, 1, 4);
            series.primaryTag = hex(rng, 32);
            series.backdropTag = hex(rng, 32);
            series.logoTag = hex(rng, 32);
            // Zero and not 1, because the increment below runs for a new series too and brings its
            // first season to 1. An existing series goes on from its last number, for example from
            // 2 to 3.
            series.season = 0;
        }
        series.seasonId = hex(rng, 32);
        series.season += 1;
        series.episode = 0;
    }

    std::string name = type == "Episode" ? "Episode " + std::to_string(series.episode + 1) + ": " + title(rng, 1, 4)
                                         : title(rng, 1, 5);
    // Run times are drawn in seconds and scaled by 10,000,000 ticks per second: 2 to 7 minutes for
    // a song, 20 to 160 minutes otherwise. The cast comes first because 9,600 seconds already give
    // 96,000,000,000 ticks, beyond 32 bits.
    const std::int64_t ticks = audio ? std::int64_t(rng.between(120, 420)) * 10'000'000
                                     : std::int64_t(rng.between(20 * 60, 160 * 60)) * 10'000'000;
    // Stream details are large, so they go to a part of the items: 30 percent of movies, 12
    // percent of episodes and 20 percent of songs. The codec, resolution and channel sums draw on
    // these items alone.
    const bool withMedia = (type == "Movie" && rng.chance(30)) || (type == "Episode" && rng.chance(12)) || (audio && rng.chance(20));

    OJson it;
    it["Name"] = name;
    it["ServerId"] = serverId;
    it["Id"] = id;
    it["Etag"] = hex(rng, 32);
    it["DateCreated"] = isoDate(rng, 2018, 2024);
    it["CanDelete"] = rng.chance(20);
    it["CanDownload"] = !folder;
    if (video)
        it["HasSubtitles"] = rng.chance(60);
    if (!folder)
        it["Container"] = audio ? "flac" : "mkv,webm";
    it["SortName"] = name;
    it["PremiereDate"] = isoDate(rng, 1960, 2024);
    it["ExternalUrls"] = OJson::array();
    if (rng.chance(70)) {
        it["ExternalUrls"].push_back({{"Name", "IMDb"}, {"Url", "https://www.imdb.com/title/tt" + std::to_string(rng.between(100000, 9999999))}});
        it["ExternalUrls"].push_back({{"Name", "TheMovieDb"}, {"Url", "https://www.themoviedb.org/movie/" + std::to_string(rng.between(1000, 999999))}});
    }
    // Declared outside the branch because the item uses it again further down, for MediaStreams
    // and for Width and Height. Without media it stays null and must not be indexed.
    OJson streams;
    if (withMedia) {
        streams = mediaStreams(rng, audio);
        it["MediaSources"] = OJson::array({mediaSource(rng, id, name, ticks, streams, audio)});
    }
    if (type == "Movie" && rng.chance(60))
        it["CriticRating"] = rng.between(10, 100);
    if (!folder)
        it["Path"] = "/media/library/" + name + (audio ? ".flac" : ".mkv");
    it["EnableMediaSourceDisplay"] = true;
    if (video || type == "Series")
        it["OfficialRating"] = rng.pick(kRatings);
    it["ChannelId"] = nullptr;
    if (!audio)
        it["Overview"] = sentence(rng, 12, 40) + " " + sentence(rng, 8, 30);
    if (type == "Movie")
        it["Taglines"] = OJson::array({sentence(rng, 3, 8)});
    // Kept in a variable because GenreItems below has to repeat the same names, each with an id of
    // its own.
    OJson genres = OJson::array();
    const int genreCount = rng.between(0, 3);
    for (int i = 0; i < genreCount; ++i)
        genres.push_back(rng.pick(kGenres));
    it["Genres"] = genres;
    // One decimal between 3.0 and 9.5. Items without a rating count as 0 on both sides of the
    // comparison.
    if (!audio && rng.chance(85))
        it["CommunityRating"] = double(rng.between(30, 95)) / 10.0;
    if (!folder || type == "Series")
        it["RunTimeTicks"] = ticks;
    it["PlayAccess"] = "Full";
    it["ProductionYear"] = rng.between(1960, 2024);
    if (type == "Episode") {
        // The same number as in the name above. The counter moves on at the end of the function,
        // so that everything written for this episode sees one value.
        it["IndexNumber"] = series.episode + 1;
        it["ParentIndexNumber"] = series.season;
    } else if (audio) {
        it["IndexNumber"] = rng.between(1, 14);
        it["ParentIndexNumber"] = 1;
    } else if (type == "Season") {
        it["IndexNumber"] = rng.between(1, 8);
    }
    it["RemoteTrailers"] = OJson::array();
    if (type == "Movie" && rng.chance(50))
        it["RemoteTrailers"].push_back({{"Url", "https://www.youtube.com/watch?v=" + hex(rng, 11)}, {"Name", "Trailer"}});
    OJson providers = OJson::object();
    if (!audio) {
        providers["Tmdb"] = std::to_string(rng.between(1000, 999999));
        if (rng.chance(80))
            providers["Imdb"] = "tt" + std::to_string(rng.between(100000, 9999999));
        if (type == "Episode" || type == "Series")
            providers["Tvdb"] = std::to_string(rng.between(1000, 999999));
    } else {
        providers["MusicBrainzTrack"] = hex(rng, 8) + "-" + hex(rng, 4) + "-" + hex(rng, 4) + "-" + hex(rng, 4) + "-" + hex(rng, 12);
    }
    it["ProviderIds"] = providers;
    if (video)
        it["IsHD"] = rng.chance(70);
    it["IsFolder"] = folder;
    it["ParentId"] = type == "Episode" ? series.seasonId : hex(rng, 32);
    it["Type"] = type;
    if ((type == "Movie" || type == "Series") && rng.chance(25)) {
        OJson people = OJson::array();
        // At least two people, so there is at least one actor. The last entry is the director and
        // has no Role key.
        const int n = rng.between(2, 8);
        for (int i = 0; i < n; ++i) {
            OJson p;
            p["Name"] = title(rng, 2, 2);
            p["Id"] = hex(rng, 32);
            if (i < n - 1)
                p["Role"] = title(rng, 1, 2);
            p["Type"] = i < n - 1 ? "Actor" : "Director";
            p["PrimaryImageTag"] = hex(rng, 32);
            people.push_back(p);
        }
        it["People"] = people;
    }
    it["Studios"] = nameIdList(rng, folder ? 0 : rng.between(0, 2), kStudios);
    OJson genreItems = OJson::array();
    for (const auto &g : genres)
        genreItems.push_back({{"Name", g}, {"Id", hex(rng, 32)}});
    it["GenreItems"] = genreItems;
    if (type == "Episode") {
        it["ParentLogoItemId"] = series.id;
        it["ParentBackdropItemId"] = series.id;
        it["ParentBackdropImageTags"] = OJson::array({series.backdropTag});
    }
    it["LocalTrailerCount"] = type == "Movie" ? rng.between(0, 1) : 0;
    it["UserData"] = userData(rng, id, ticks, folder);
    if (folder) {
        it["RecursiveItemCount"] = rng.between(1, 200);
        it["ChildCount"] = rng.between(1, 20);
    }
    if (type == "Episode" || type == "Season") {
        // Episodes have a series by this point. A Season item may come before the first episode,
        // when the shared state is still empty, and then gets a name and an id made up on the
        // spot.
        it["SeriesName"] = series.name.empty() ? title(rng, 1, 4) : series.name;
        it["SeriesId"] = series.id.empty() ? hex(rng, 32) : series.id;
    }
    if (type == "Episode")
        it["SeasonId"] = series.seasonId;
    it["SpecialFeatureCount"] = 0;
    it["DisplayPreferencesId"] = hex(rng, 32);
    it["Tags"] = OJson::array();
    // The two long fractions need all of their 17 and 16 digits to come back as the same double,
    // so they test a parser's handling of numbers that a short decimal wouldn't.
    it["PrimaryImageAspectRatio"] = audio || type == "MusicAlbum" ? 1.0 : type == "Episode" ? 1.7777777777777777 : 0.6666666666666666;
    if (type == "Episode") {
        it["SeriesPrimaryImageTag"] = series.primaryTag;
        it["SeasonName"] = "Season " + std::to_string(series.season);
    }
    if (withMedia)
        it["MediaStreams"] = streams;
    if (video)
        it["VideoType"] = "VideoFile";
    OJson tags = OJson::object();
    OJson hashes = OJson::object();
    OJson primaryHashes = OJson::object();
    // The blur hash is stored under the tag of its image, so the tag is kept in a variable and
    // used in both objects. Eight percent of the items have no primary image, and ImageTags may
    // then be an empty object.
    if (rng.chance(92)) {
        const std::string t = hex(rng, 32);
        tags["Primary"] = t;
        primaryHashes[t] = blurHash(rng);
    }
    if (type == "Movie" || type == "Series") {
        if (rng.chance(60))
            tags["Logo"] = hex(rng, 32);
        if (rng.chance(40))
            tags["Thumb"] = hex(rng, 32);
    }
    it["ImageTags"] = tags;
    OJson backdrops = OJson::array();
    OJson backdropHashes = OJson::object();
    if (type == "Movie" || type == "Series") {
        const int n = rng.between(0, 3);
        for (int i = 0; i < n; ++i) {
            const std::string t = hex(rng, 32);
            backdrops.push_back(t);
            backdropHashes[t] = blurHash(rng);
        }
    }
    it["BackdropImageTags"] = backdrops;
    if (type == "Episode")
        it["ParentLogoImageTag"] = series.logoTag;
    // An image kind is written just when it has a hash, while ImageBlurHashes itself is present in
    // every item and may be empty.
    if (!primaryHashes.empty())
        hashes["Primary"] = primaryHashes;
    if (!backdropHashes.empty())
        hashes["Backdrop"] = backdropHashes;
    it["ImageBlurHashes"] = hashes;
    if (audio) {
        const std::string artist = title(rng, 1, 3);
        it["Album"] = title(rng, 1, 4);
        it["AlbumId"] = hex(rng, 32);
        it["AlbumPrimaryImageTag"] = hex(rng, 32);
        it["Artists"] = OJson::array({artist});
        it["ArtistItems"] = OJson::array({{{"Name", artist}, {"Id", hex(rng, 32)}}});
        it["AlbumArtist"] = artist;
        it["AlbumArtists"] = OJson::array({{{"Name", artist}, {"Id", hex(rng, 32)}}});
        it["NormalizationGain"] = -double(rng.between(10, 120)) / 10.0;
    }
    it["LocationType"] = "FileSystem";
    it["MediaType"] = audio ? "Audio" : video ? "Video" : "Unknown";
    it["LockedFields"] = OJson::array();
    it["LockData"] = false;
    // Both tests are needed. Without media the streams are null, and a song with media has an
    // audio stream at index 0, where reading Width through the non-const operator[] would add a
    // null key.
    if (video && withMedia) {
        it["Width"] = streams[0]["Width"];
        it["Height"] = streams[0]["Height"];
    }
    if (type == "Episode")
        series.episode += 1;
    return it;
}

// Makes the whole answer in memory once; every timed decode and node work from these bytes. One
// Rng and one SeriesInfo run through all the items, so each item depends on those before it.
QByteArray makeItemsAnswer()
{
    Rng rng(0x7a7b0e5eedULL);
    const std::string serverId = hex(rng, 32);
    SeriesInfo series;
    OJson items = OJson::array();
    for (int i = 0; i < kItemCount; ++i)
        items.push_back(makeItem(rng, serverId, series));
    OJson answer;
    // Moved, since a copy would hold two trees of 10,000 items at once. The local items must not
    // be used afterwards.
    answer["Items"] = std::move(items);
    answer["TotalRecordCount"] = kItemCount;
    answer["StartIndex"] = 0;
    const std::string text = answer.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// ---- what both sides read ----

// Sums over the fields read from every item. Text lengths count UTF-16 code
// units on both sides (QString and JavaScript strings agree).
struct Facts {
    std::int64_t items = 0;
    std::int64_t idUnits = 0;
    std::int64_t nameUnits = 0;
    std::int64_t typeUnits = 0;
    std::int64_t seriesNameUnits = 0;
    std::int64_t yearSum = 0;
    // Stays exact in JavaScript too: 10,000 items of at most 96,000,000,000 ticks sum to
    // 960,000,000,000,000, well below 2^53, where doubles stop holding every integer.
    std::int64_t runTimeTicksSum = 0;
    // Tenths aren't exact in binary, so this sum carries rounding. It is compared through text()
    // with one decimal.
    double ratingSum = 0;
    std::int64_t played = 0;
    std::int64_t favorites = 0;
    std::int64_t positionTicksSum = 0;
    std::int64_t primaryTagUnits = 0;
    std::int64_t backdropTags = 0;
    std::int64_t videoCodecUnits = 0;
    std::int64_t resolutionUnits = 0;
    std::int64_t audioCodecUnits = 0;
    std::int64_t audioChannelsSum = 0;

    // More than a printout: runBenchmark() compares the two sides by this string, so a field
    // missing here would not be compared. The casts to long long match %lld on platforms where
    // std::int64_t is a plain long.
    std::string text() const
    {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "items=%lld id=%lld name=%lld type=%lld series=%lld year=%lld ticks=%lld rating=%.1f played=%lld "
                      "favorites=%lld position=%lld primary=%lld backdrops=%lld vcodec=%lld resolution=%lld "
                      "acodec=%lld channels=%lld",
                      (long long)items, (long long)idUnits, (long long)nameUnits, (long long)typeUnits,
                      (long long)seriesNameUnits, (long long)yearSum, (long long)runTimeTicksSum, ratingSum,
                      (long long)played, (long long)favorites, (long long)positionTicksSum, (long long)primaryTagUnits,
                      (long long)backdropTags, (long long)videoCodecUnits, (long long)resolutionUnits,
                      (long long)audioCodecUnits, (long long)audioChannelsSum);
        return buf;
    }
};

// Must stay in step with readFields in the node script and with the keys runNode() reads back. A
// missing value adds 0 or an empty length, as "|| 0" and "|| ''" do there. f is reset first, so
// nothing adds up across repetitions.
void readFields(const tarvo::AggregatedItemList &records, Facts &f)
{
    f = Facts{};
    for (const AggregatedItem &item : records) {
        f.items += 1;
        f.idUnits += item.id().size();
        f.nameUnits += item.name().size();
        f.typeUnits += item.type().value_or(QString()).size();
        f.seriesNameUnits += item.seriesName().value_or(QString()).size();
        f.yearSum += item.productionYear().value_or(0);
        f.runTimeTicksSum += item.runTimeTicks().value_or(0);
        f.ratingSum += item.communityRating().value_or(0.0);
        f.played += item.isPlayed() ? 1 : 0;
        f.favorites += item.isFavorite() ? 1 : 0;
        f.positionTicksSum += item.playbackPositionTicks().value_or(0);
        f.primaryTagUnits += item.primaryImageTag().value_or(QString()).size();
        f.backdropTags += item.backdropImageTags().size();
        f.videoCodecUnits += item.videoCodec().value_or(QString()).size();
        f.resolutionUnits += item.videoResolution().value_or(QString()).size();
        f.audioCodecUnits += item.audioCodec().value_or(QString()).size();
        f.audioChannelsSum += item.audioChannels().value_or(0);
    }
}

// ---- ours ----

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// One decode. Coroutines here keep no locals across a co_await: the state
// lives in these structs.
struct Run {
    QByteArray body;
    QString serverId;
    tarvo::HttpResponse response;
    std::unique_ptr<tarvo::ResponseDecoder> decoder;
    Clock::time_point start;
    std::optional<QString> error;
    tarvo::AggregatedItemList records;
    Facts facts;
    double ms = 0;
    double decodeMs = 0; // of ms: until the decoded answer is back
    int bodyReferences = 0; // before the decode
};

using DecoderFactory = std::function<std::unique_ptr<tarvo::ResponseDecoder>()>;

// State of one whole measurement. measureOurs() works on it through a pointer while measure()
// waits, so it must stay at one address until finished is set.
struct OursBench {
    QByteArray body;
    int reps = 0;
    DecoderFactory makeDecoder;
    // The warm-up's records are kept as the reference, or compared with one.
    const tarvo::AggregatedItemList *reference = nullptr;
    tarvo::AggregatedItemList warmUpRecords;
    bool sameAsReference = false;
    int next = -1; // -1 is the warm-up
    std::unique_ptr<Run> run;
    std::vector<double> ms;
    std::vector<double> decodeMs;
    std::vector<double> letGoMs; // letting go of a timed run's records and answer, on this thread
    Facts facts;
    std::optional<QString> error;
    int bodyReferenceDrift = 0; // references to the body the decoder took and did not give back (or gave back twice)
    // Tells measure() whether the coroutine ended before the event loop was entered.
    bool finished = false;
    QEventLoop *loop = nullptr;
};

// Reads the counter in Qt's own header of the byte array, without adding a reference or detaching.
// An array without such a header, such as one over static data, gives 0. The relaxed load is a
// snapshot, so the result means something just while no other thread holds or drops references.
int referenceCount(QByteArray &bytes)
{
    const auto *d = bytes.data_ptr().d_ptr();
    return d ? d->ref_.loadRelaxed() : 0;
}

void startRun(Run &run)
{
    run.response.statusCode = 200;
    run.response.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    run.response.rawBody = run.body;
    run.response.request.keepAnswerDocument = true;
    // Counted after rawBody has been set, so that a reference added by that assignment belongs to
    // the starting figure and isn't mistaken for one taken by the decoder.
    run.bodyReferences = referenceCount(run.body);
    // The last step, so that preparing the response isn't part of the time.
    run.start = Clock::now();
}

// The records of an item-list answer, made from its kept document (each item
// map moves into its record where the answer came back as a tree).
void finishRun(Run &run)
{
    // Taken before anything else, so it covers the decode and the return to this thread but not
    // the making of records.
    run.decodeMs = std::chrono::duration<double, std::milli>(Clock::now() - run.start).count();
    if (run.error)
        return;
    // Exceptions become the run's error, which makes startNext() end the series. One that escaped
    // would leave measureOurs() before finishBench(), and measure() would wait in its event loop
    // for good.
    try {
        // An answer without an "Items" array isn't an error here: records stay empty and all sums
        // are 0. In the warm-up the comparison with the reference then fails on the number of
        // records.
        if (const std::shared_ptr<const tarvo::AnswerDocument> &document = run.response.document()) {
            const std::optional<tarvo::AnswerValue> items = document->root().member("Items");
            if (items && items->isArray())
                run.records = tarvo::serverItemRecords(run.serverId, document, *items);
        } else {
            Json &data = run.response.data();
            auto items = data.find("Items");
            if (items != data.end() && items->is_array())
                run.records = tarvo::serverItemRecords(run.serverId, *items);
        }
        // Inside the timed region on purpose of like for like: node's time includes its field
        // reads as well. Work that a record puts off until a getter is called is thereby counted
        // too.
        readFields(run.records, run.facts);
    } catch (const std::exception &e) {
        run.error = QString::fromUtf8(e.what());
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - run.start).count();
}

// Takes a pointer to the Run owned by OursBench. That object must stay in place until the decode
// has resumed and finishRun() has returned; measureOurs() ensures this by awaiting the task before
// keepRun() frees it.
QCoro::Task<void> decodeOnce(Run *run)
{
    startRun(*run);
    run->error = co_await run->decoder->decode(run->response, run->body.size());
    finishRun(*run);
}

// Runs for next from -1 to reps - 1, so 15 repetitions mean 16 decodes. Each gets a fresh Run and
// a fresh decoder, so nothing kept inside a decoder or response passes from one to the next.
bool startNext(OursBench &b)
{
    if (b.error || b.next >= b.reps)
        return false;
    b.run = std::make_unique<Run>();
    b.run->body = b.body;
    b.run->serverId = QStringLiteral("bench-server");
    b.run->decoder = b.makeDecoder();
    return true;
}

// Waits until no pool thread runs a task (a finished task has freed what it
// captured) and keeps the threads: QThreadPool::waitForDone() ends them all,
// which made every decode after the warm-up start on a new thread with nothing
// kept, whereas the application's workers stay for 30 s between tasks.
void waitForIdlePool()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // Polls and yields, which is fine outside the timed region but relies on pool tasks coming to
    // an end: a task that never returned would hold the benchmark here.
    while (pool->activeThreadCount() > 0)
        QThread::yieldCurrentThread();
}

// The decoder shares the body's bytes with its worker and must give back every
// reference it took. One that releases a reference too many frees the bytes
// under their holders: the missing references are made up (and leaked) so that
// the measurement can go on, and the fault is reported.
void checkBodyReferences(OursBench &b)
{
    waitForIdlePool();
    // Negative when too many references were given back, positive when some were kept. With 3
    // before and 2 after, the drift is -1 and the loop below adds one copy. The pool has to be
    // idle first, or a worker's passing reference would be counted.
    const int drift = referenceCount(b.run->body) - b.run->bodyReferences;
    if (drift == 0)
        return;
    // Overwritten and not summed up, so the figure is that of the latest run with a drift, which
    // is why report() words it per decode.
    b.bodyReferenceDrift = drift;
    for (int i = drift; i < 0; ++i)
        new QByteArray(b.run->body);
}

bool sameRecords(const tarvo::AggregatedItemList &a, const tarvo::AggregatedItemList &b);

// Called once after each decode, failed or not. The order matters: references are settled before
// the run is destroyed, the results are taken out of it, and then it is freed.
void keepRun(OursBench &b)
{
    checkBodyReferences(b);
    if (b.run->error) {
        b.error = b.run->error;
    } else {
        if (b.next >= 0) {
            b.ms.push_back(b.run->ms);
            b.decodeMs.push_back(b.run->decodeMs);
        } else if (b.reference) {
            // Done in the warm-up, because comparing builds the whole map of every record and
            // would disturb a timed run.
            b.sameAsReference = sameRecords(*b.reference, b.run->records);
        } else {
            b.warmUpRecords = std::move(b.run->records);
        }
        b.facts = b.run->facts;
    }
    // Worked out before next moves on. Afterwards the warm-up's -1 would have become 0 and would
    // pass for a timed run.
    const bool timed = b.next >= 0 && !b.error;
    ++b.next;
    // Records and the decoded answer are freed outside the timed region: the
    // trees the decoder built on a worker are freed in the background, and
    // the next decode waits until they are.
    const Clock::time_point letGo = Clock::now();
    // Ends the records, the response and the decoder together. The time taken is that of this
    // thread; what is released in the background isn't in it.
    b.run.reset();
    if (timed)
        b.letGoMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - letGo).count());
    tarvo::waitForBackgroundReleases();
}

// Signals the end in two ways: the flag serves a series that ended before the loop was entered,
// quit() one that ends inside it.
void finishBench(OursBench &b)
{
    b.finished = true;
    if (b.loop)
        b.loop->quit();
}

// Runs the decodes strictly one after another, since each is awaited before the next starts. It
// has the sole pointer to the shared state as its parameter, so the state must outlive the
// coroutine.
QCoro::Task<void> measureOurs(OursBench *b)
{
    while (startNext(*b)) {
        co_await decodeOnce(b->run.get());
        keepRun(*b);
    }
    finishBench(*b);
}

// Keeps the order it is given. Ours are listed as they ran, so a slow early repetition is visible;
// node's arrive already sorted by the script.
QString timesText(const std::vector<double> &ms)
{
    QStringList parts;
    for (double v : ms)
        parts << QString::number(v, 'f', 1);
    return parts.join(QLatin1Char(' '));
}

// Turns the coroutine into a blocking call. reference, if given, must stay valid until the return;
// without one the warm-up's records are kept in the result instead.
OursBench measure(const QByteArray &body, int reps, DecoderFactory makeDecoder,
                  const tarvo::AggregatedItemList *reference = nullptr)
{
    OursBench b;
    b.body = body;
    b.reps = reps;
    b.makeDecoder = std::move(makeDecoder);
    b.reference = reference;
    // The decoders hand the bytes to a worker thread and resume here through the event loop.
    QEventLoop loop;
    b.loop = &loop;
    // A QCoro task starts at once and runs until its first suspension, so loop and b must be ready
    // before this call.
    QCoro::Task<void> task = measureOurs(&b);
    // If nothing suspended, quit() has already been called, and a quit() before exec() is lost:
    // entering the loop then would never return.
    if (!b.finished)
        loop.exec();
    b.loop = nullptr;
    return b;
}

// Returns false just for a failed decode. A reference drift is printed but doesn't change the
// result. The medians come from separate lists, so the parts needn't add up to the median of the
// whole.
bool report(const char *what, const OursBench &b)
{
    if (b.bodyReferenceDrift < 0) {
        std::printf("FAULT in %s: the decoder released %d reference(s) too many to the body's bytes on each "
                    "background decode (the bytes would be freed while still in use); made up here so that the "
                    "figures can be taken\n",
                    what, -b.bodyReferenceDrift);
    } else if (b.bodyReferenceDrift > 0) {
        std::printf("FAULT in %s: the decoder kept %d reference(s) to the body's bytes on each background decode\n",
                    what, b.bodyReferenceDrift);
    }
    if (b.error) {
        std::printf("%s: decoding failed: %s\n", what, qPrintable(*b.error));
        return false;
    }
    std::printf("%s: median %.1f ms  [%s]\n", what, median(b.ms), qPrintable(timesText(b.ms)));
    std::printf("  of which decoding: median %.1f ms (records and field reads: the rest)\n", median(b.decodeMs));
    std::printf("  letting go of the records and the answer afterwards: median %.1f ms on this thread\n", median(b.letGoMs));
    std::printf("  read: %s\n", b.facts.text().c_str());
    return true;
}

using tarvo::test::sameJsonKinds;

// Compares in order, so the same records in another order count as different. The short id is
// tested first; rawData() then brings in each record's full map.
bool sameRecords(const tarvo::AggregatedItemList &a, const tarvo::AggregatedItemList &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id() != b[i].id() || !sameJsonKinds(a[i].rawData(), b[i].rawData()))
            return false;
    }
    return true;
}

// Texts where parsers tend to part ways: both parsers must accept them with
// the same tree (numbers of the same kind) or both refuse them.
int checkEdgeCases()
{
    // Several entries sit on limits: 18446744073709551615 is the largest unsigned 64-bit integer
    // and the next number no longer fits, while -9223372036854775808 is the smallest signed one.
    // 1e400 is too large for a double and 1e-400 too small. Others cover lone surrogates, broken
    // UTF-8 and cut-off text.
    static const char *const cases[] = {
        "{}", " [ ] ", "\xEF\xBB\xBF{\"a\":1}", "[0,-0,1,-1,1.5,-2.5e-3,1E2,1e+2]",
        "[18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809]",
        "[1e400]", "[1e-400]", "[01]", "[1.]", "[.5]", "[-]", "[+1]", "[1e]", "[0x10]",
        "\"\\u00e9\\ud83d\\ude00\\n\\t\\/\\\\\\\"\"", "\"\\ud800\"", "\"\\udc00\\ud800\"", "\"\\ud800\\u0041\"",
        "\"\\x\"", "\"\\u12g4\"", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "\"\xC3\"", "\"a\x01b\"", "\"a\x7F\"", "{\"a\":1,\"a\":2}", "{\"a\":1,}", "[1,]", "{\"a\" 1}", "{1:2}",
        "[1] x", "tru", "nul", "true false", "[", "{\"a\":", "\"open", "", "   ", "[\"\\u0000\"]",
    };
    int disagreements = 0;
    for (const char *text : cases) {
        // The length comes from the terminating zero, so a case can't hold a raw zero byte; the
        // last one spells it as an escape.
        const std::string input(text);
        Json reference;
        bool referenceOk = true;
        try {
            reference = Json::parse(input);
        } catch (const Json::exception &) {
            referenceOk = false;
        }
        Json ours;
        // A result that tests as false means success; otherwise it carries the error. The text is
        // passed as a range of pointers.
        const bool oursOk = !tarvo::parseAnswerJson(input.data(), input.data() + input.size(), ours);
        // Two refusals count as agreement, whatever the messages say. The trees are compared just
        // when both parsers accepted the text, since after a refusal there is nothing to compare.
        const bool agree = oursOk == referenceOk
            && (!oursOk || sameJsonKinds(ours, reference));
        if (!agree) {
            ++disagreements;
            std::printf("  edge case %s: nlohmann %s, ours %s\n", Json(input).dump().c_str(),
                        referenceOk ? "accepts" : "refuses", oursOk ? "accepts" : "refuses");
        }
    }
    return disagreements;
}

// ---- node ----

const char *const kNodeScript = R"JS('use strict';
const fs = require('fs');
const file = process.argv[2];
const reps = Number(process.argv[3]);
const text = fs.readFileSync(file, 'utf8');

function resolution(v) {
  const w = v.Width, h = v.Height;
  if (typeof w !== 'number' || typeof h !== 'number') return '';
  const scan = v.IsInterlaced === true ? 'i' : 'p';
  if (w >= 7600 || h >= 4300) return '8K';
  if (w >= 3800 || h >= 2000) return '4K';
  if (w >= 2500 || h >= 1400) return '1440' + scan;
  if (w >= 1800 || h >= 1000) return '1080' + scan;
  if (w >= 1200 || h >= 700) return '720' + scan;
  if (w >= 600 || h >= 400) return '480' + scan;
  return 'SD';
}

function readFields(data) {
  const f = { items: 0, idUnits: 0, nameUnits: 0, typeUnits: 0, seriesNameUnits: 0, yearSum: 0,
              runTimeTicksSum: 0, ratingSum: 0, played: 0, favorites: 0, positionTicksSum: 0,
              primaryTagUnits: 0, backdropTags: 0, videoCodecUnits: 0, resolutionUnits: 0,
              audioCodecUnits: 0, audioChannelsSum: 0 };
  for (const it of data.Items) {
    f.items += 1;
    f.idUnits += it.Id.length;
    f.nameUnits += (it.Name || '').length;
    f.typeUnits += (it.Type || '').length;
    f.seriesNameUnits += (it.SeriesName || '').length;
    f.yearSum += it.ProductionYear || 0;
    f.runTimeTicksSum += it.RunTimeTicks || 0;
    f.ratingSum += it.CommunityRating || 0;
    const ud = it.UserData;
    if (ud) {
      if (ud.Played === true) f.played += 1;
      if (ud.IsFavorite === true) f.favorites += 1;
      f.positionTicksSum += ud.PlaybackPositionTicks || 0;
    }
    const tags = it.ImageTags;
    if (tags && typeof tags.Primary === 'string') f.primaryTagUnits += tags.Primary.length;
    if (Array.isArray(it.BackdropImageTags)) f.backdropTags += it.BackdropImageTags.length;
    const streams = it.MediaStreams;
    if (Array.isArray(streams)) {
      let video = null, audio = null, firstAudio = null;
      for (const s of streams) {
        if (s.Type === 'Video' && !video) video = s;
        if (s.Type === 'Audio') {
          if (!firstAudio) firstAudio = s;
          if (s.IsDefault === true && !audio) audio = s;
        }
      }
      audio = audio || firstAudio;
      if (video) {
        f.videoCodecUnits += (video.Codec || '').length;
        f.resolutionUnits += resolution(video).length;
      }
      if (audio) {
        f.audioCodecUnits += (audio.Codec || '').length;
        f.audioChannelsSum += audio.Channels || 0;
      }
    }
  }
  return f;
}

const times = [];
let facts = null;
for (let i = -1; i < reps; ++i) {
  if (typeof gc === 'function') gc();
  const t0 = process.hrtime.bigint();
  const data = JSON.parse(text);
  facts = readFields(data);
  const t1 = process.hrtime.bigint();
  if (i >= 0) times.push(Number(t1 - t0) / 1e6);
}
times.sort((a, b) => a - b);
const n = times.length;
const median = n % 2 ? times[(n - 1) / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
console.log(JSON.stringify({ median, times, facts, version: process.version }));
)JS";

struct NodeResult {
    double median = 0;
    std::vector<double> times;
    Facts facts;
    QString version;
};

// Returns nothing on failure and then leaves the reason in problem, which the caller prints.
std::optional<NodeResult> runNode(const QString &node, const QString &dataFile, const QString &scriptFile, int reps,
                                  QString &problem)
{
    QProcess process;
    // --expose-gc gives the script a gc() function, which it calls before each repetition, outside
    // the timed region, so that garbage of the last one is less likely to be collected in the
    // next. The option has to precede the script; the script finds the file at argv[2] and the
    // count at argv[3].
    process.start(node, {QStringLiteral("--expose-gc"), scriptFile, dataFile, QString::number(reps)});
    if (!process.waitForStarted(10000)) {
        problem = QStringLiteral("node could not be started");
        return std::nullopt;
    }
    // Two minutes for all repetitions together, so a very high count on the command line can run
    // into this limit.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Gives the killed process time to end before the QProcess is destroyed.
        process.waitForFinished(5000);
        problem = QStringLiteral("node did not finish in time");
        return std::nullopt;
    }
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        problem = QStringLiteral("node failed: ") + QString::fromUtf8(process.readAllStandardError());
        return std::nullopt;
    }
    // The last argument turns exceptions off: malformed output gives a discarded value, which
    // isn't an object and so takes the error path below.
    Json result = Json::parse(out.constBegin(), out.constEnd(), nullptr, false);
    if (!result.is_object() || !result.contains("median") || !result.contains("facts")) {
        problem = QStringLiteral("unexpected output from node: ") + QString::fromUtf8(out.left(300));
        return std::nullopt;
    }
    NodeResult r;
    r.median = result["median"].get<double>();
    for (const auto &t : result["times"])
        r.times.push_back(t.get<double>());
    const Json &f = result["facts"];
    // Goes through double because JavaScript has one number type for these sums; rounding gives
    // back the integer. A missing key reads as 0 and would then show up as a difference between
    // the sides.
    auto num = [&](const char *key) { return std::int64_t(std::llround(f.value(key, 0.0))); };
    r.facts.items = num("items");
    r.facts.idUnits = num("idUnits");
    r.facts.nameUnits = num("nameUnits");
    r.facts.typeUnits = num("typeUnits");
    r.facts.seriesNameUnits = num("seriesNameUnits");
    r.facts.yearSum = num("yearSum");
    r.facts.runTimeTicksSum = num("runTimeTicksSum");
    r.facts.ratingSum = f.value("ratingSum", 0.0);
    r.facts.played = num("played");
    r.facts.favorites = num("favorites");
    r.facts.positionTicksSum = num("positionTicksSum");
    r.facts.primaryTagUnits = num("primaryTagUnits");
    r.facts.backdropTags = num("backdropTags");
    r.facts.videoCodecUnits = num("videoCodecUnits");
    r.facts.resolutionUnits = num("resolutionUnits");
    r.facts.audioCodecUnits = num("audioCodecUnits");
    r.facts.audioChannelsSum = num("audioChannelsSum");
    r.version = QString::fromStdString(result.value("version", std::string()));
    return r;
}


// The return value is the exit code of the process. It is 0 when all checks pass, and also when
// node isn't installed; a failed decode, a differing tree, a failed node run or differing sums
// give 1.
int runBenchmark(int reps)
{
#if !defined(__OPTIMIZE__)
    std::printf("note: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release for figures worth comparing\n");
#endif
    const Clock::time_point made = Clock::now();
    const QByteArray body = makeItemsAnswer();
    std::printf("answer: %d items, %.1f MB of JSON (made in %.1f s), %d timed repetitions after one warm-up\n",
                kItemCount, double(body.size()) / (1024.0 * 1024.0),
                std::chrono::duration<double>(Clock::now() - made).count(), reps);

    // The reference records: nlohmann::json::parse of the same text.
    tarvo::AggregatedItemList reference;
    {
        // The block frees this tree before the measurement starts. Each item is moved into its
        // record, so the tree can't be compared with anything afterwards.
        Json answer = Json::parse(body.constBegin(), body.constEnd());
        for (Json &item : answer["Items"])
            reference.push_back(AggregatedItem::fromServer(QStringLiteral("bench-server"), std::move(item)));
    }
    // The reference is read during the warm-up, so it must stay filled until measure() returns;
    // the result is kept as a flag, and the records can be cleared right after.
    OursBench ours = measure(body, reps, []() { return std::make_unique<tarvo::ResponseDecoder>(); }, &reference);
    reference.clear();
    if (!report("ours (ResponseDecoder + AggregatedItem records + field reads)", ours))
        return 1;
    const bool sameTrees = ours.sameAsReference;
    const int edgeCases = checkEdgeCases();
    std::printf("answer parser: %s the answer as nlohmann::json::parse; %s\n",
                sameTrees ? "same tree for" : "DIFFERENT tree for",
                edgeCases == 0 ? "agrees on every edge case" : qPrintable(QStringLiteral("DISAGREES on %1 edge cases").arg(edgeCases)));
    // Stops before node is run, so no ratio is printed for a parser whose results differ.
    if (!sameTrees || edgeCases != 0)
        return 1;
    const double oursMedian = median(ours.ms);

    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        std::printf("note: node is not on PATH; the comparison with JSON.parse is skipped\n");
        std::printf("ratio ours/node: n/a (node not found)\n");
        return 0;
    }
    // Removes the folder and its files at the end of the scope. It is declared before the two
    // QFile objects, so they are destroyed, and closed, first.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::printf("could not create a temporary folder\n");
        return 1;
    }
    const QString dataFile = dir.filePath(QStringLiteral("items.json"));
    const QString scriptFile = dir.filePath(QStringLiteral("items_decode.js"));
    QFile data(dataFile);
    QFile script(scriptFile);
    if (!data.open(QIODevice::WriteOnly) || data.write(body) != body.size() || !script.open(QIODevice::WriteOnly)
        || script.write(kNodeScript) < 0) {
        std::printf("could not write the temporary files\n");
        return 1;
    }
    // Closing writes out what QFile still buffers; node would otherwise read a file that may be
    // cut short.
    data.close();
    script.close();

    QString problem;
    const auto nodeResult = runNode(node, dataFile, scriptFile, reps, problem);
    if (!nodeResult) {
        std::printf("note: %s; the comparison is skipped\n", qPrintable(problem));
        std::printf("ratio ours/node: n/a (node failed)\n");
        return 1;
    }
    std::printf("node %s (JSON.parse + field reads): median %.1f ms  [%s]\n", qPrintable(nodeResult->version),
                nodeResult->median, qPrintable(timesText(nodeResult->times)));
    std::printf("  read: %s\n", nodeResult->facts.text().c_str());
    // Equal strings mean equal integer sums and ratings equal to one decimal.
    const bool same = nodeResult->facts.text() == ours.facts.text();
    std::printf("fields read: %s\n", same ? "same on every side" : "DIFFERENT (the comparison is not like for like)");
    // Below 1 ours is faster: 40 ms against 80 ms gives 0.50.
    std::printf("ratio ours/node: %.2f\n", oursMedian / nodeResult->median);
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Needed before any QEventLoop can run, and measure() resumes its coroutine through one.
    QCoreApplication app(argc, argv);
    // Line buffering makes each line appear as soon as it is complete, even when the output goes
    // to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
#if defined(__OPTIMIZE__)
    // Now and then a repetition of ours takes about twice as long as the
    // rest, more often among the first ones after the warm-up: with five, the
    // median was often one of them, and figures of one build ran from 0.39 to
    // 0.77 of node's. Fifteen give a median of the steady state on both sides.
    const int defaultReps = 15;
#else
    const int defaultReps = 2; // unoptimised builds are many times slower
#endif
    // atoi() gives 0 for text that isn't a number, which becomes 1 here, as do 0 and negative
    // values. The medians depend on there being at least one timed run.
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultReps;
    try {
        return runBenchmark(reps);
    } catch (const std::exception &e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
}
