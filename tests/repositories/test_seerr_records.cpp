// The request service's records and the plugin's link records: every key of
// each read, defaulted and refused, what the readers accept, the writers' key
// order, languages, availability, permission bits, the status of one quality
// of a title and its download summary.
#include "data/repositories/seerr_proxy_client.h"
#include "data/requests/seerr_quality_status.h"
#include "data/requests/seerr_service_records.h"
#include "data/requests/seerr_title_records.h"

#include "compare_eq.h"

#include <QTest>

#include <functional>
#include <map>

#include "test_registry.h"

using namespace tarvo;
using nlohmann::json;

// The everyField table stores ordered_json values in test columns, and QFETCH takes them out again
// by type, which goes through Qt's meta-type system. The macro has to stand at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(nlohmann::ordered_json)

namespace {

using Written = std::function<nlohmann::ordered_json(const json &)>;

// Erases the record type, so that one test body can drive every record through the same signature.
// R needs a static fromJson and a const-callable toJson; a record lacking either does not compile.
// An exception thrown by fromJson passes straight through, which is what the rows that expect a
// refused read depend on.
template <class R>
Written writerOf()
{
    // The input is plain json, whose object keys are sorted, and the result is ordered_json. Any
    // key order seen in the output therefore comes from the writer and cannot be copied from the
    // input.
    return [](const json &in) { return R::fromJson(in).toJson(); };
}

// Maps the record name used in the test tables to its read-and-write function. The tests look
// names up with at(), so a row naming a record not listed here ends in std::out_of_range. Listing
// a record does not test it by itself: it also needs a row in everyField_data().
const std::map<QString, Written> &recordReaders()
{
    // Built on the first call and kept for the whole run, so the references that reading() and
    // everyField() hold into it stay valid.
    static const std::map<QString, Written> readers = {
        {"SeerrRequest", writerOf<SeerrRequest>()},
        {"SeerrIssue", writerOf<SeerrIssue>()},
        {"SeerrIssueListResponse", writerOf<SeerrIssueListResponse>()},
        {"SeerrRequestCounts", writerOf<SeerrRequestCounts>()},
        {"SeerrUser", writerOf<SeerrUser>()},
        {"SeerrSeasonAvailability", writerOf<SeerrSeasonAvailability>()},
        {"SeerrMedia", writerOf<SeerrMedia>()},
        {"SeerrMediaInfo", writerOf<SeerrMediaInfo>()},
        {"SeerrQuotaDetail", writerOf<SeerrQuotaDetail>()},
        {"SeerrPageInfo", writerOf<SeerrPageInfo>()},
        {"SeerrMovieDetails", writerOf<SeerrMovieDetails>()},
        {"SeerrTvDetails", writerOf<SeerrTvDetails>()},
        {"SeerrSeason", writerOf<SeerrSeason>()},
        {"SeerrDiscoverItem", writerOf<SeerrDiscoverItem>()},
        {"SeerrDiscoverPage", writerOf<SeerrDiscoverPage>()},
        {"SeerrPersonCombinedCredits", writerOf<SeerrPersonCombinedCredits>()},
        {"SeerrServiceServer", writerOf<SeerrServiceServer>()},
        {"SeerrServiceServerDetails", writerOf<SeerrServiceServerDetails>()},
        {"SeerrRadarrSettings", writerOf<SeerrRadarrSettings>()},
        {"SeerrSonarrSettings", writerOf<SeerrSonarrSettings>()},
        {"SeerrRootFolder", writerOf<SeerrRootFolder>()},
        {"SeerrExternalIds", writerOf<SeerrExternalIds>()},
        {"SeerrDownloadingItem", writerOf<SeerrDownloadingItem>()},
        {"SeerrSeasonRequest", writerOf<SeerrSeasonRequest>()},
        {"SeerrRequestListResponse", writerOf<SeerrRequestListResponse>()},
        {"SeerrIssueCounts", writerOf<SeerrIssueCounts>()},
        {"SeerrIssueComment", writerOf<SeerrIssueComment>()},
        {"SeerrQuota", writerOf<SeerrQuota>()},
        {"SeerrGenre", writerOf<SeerrGenre>()},
        {"SeerrCastMember", writerOf<SeerrCastMember>()},
        {"SeerrCrewMember", writerOf<SeerrCrewMember>()},
        {"SeerrCredits", writerOf<SeerrCredits>()},
        {"SeerrVideo", writerOf<SeerrVideo>()},
        {"SeerrKeyword", writerOf<SeerrKeyword>()},
        {"SeerrNetwork", writerOf<SeerrNetwork>()},
        {"SeerrCollectionRef", writerOf<SeerrCollectionRef>()},
        {"SeerrCollection", writerOf<SeerrCollection>()},
        {"SeerrPersonDetails", writerOf<SeerrPersonDetails>()},
        {"SeerrQualityProfile", writerOf<SeerrQualityProfile>()},
        {"SeerrLanguageProfile", writerOf<SeerrLanguageProfile>()},
        {"SeerrTag", writerOf<SeerrTag>()},
        {"VelkoraStatusResponse", writerOf<seerr_proxy::VelkoraStatusResponse>()},
        {"VelkoraLoginResponse", writerOf<seerr_proxy::VelkoraLoginResponse>()},
    };
    return readers;
}

// Holds exactly the four keys SeerrServiceServer requires, so whatever else appears in the written
// record is a default.
const json kServer = {{"id", 1}, {"name", "Radarr"}, {"activeProfileId", 4}, {"activeDirectory", "/movies"}};
// Holds the eight keys that both settings records require and leaves out minimumAvailability. The
// same object is therefore refused as Radarr settings and accepted as Sonarr settings.
const json kSettings = {{"id", 1},           {"name", "R"},          {"hostname", "127.0.0.1"},
                        {"port", 7878},      {"apiKey", "k"},        {"activeProfileId", 1},
                        {"activeProfileName", "HD"}, {"activeDirectory", "/m"}};

// Takes the base by value, so the shared constants above stay unchanged from row to row.
json with(json base, const json &more)
{
    // update() overwrites keys that exist and adds the others. A null is stored as a value and
    // does not remove the key: with(kSettings, {{"port", nullptr}}) still has a port key, holding
    // null.
    base.update(more);
    return base;
}

// Builds a series request without going through JSON. Every season request takes the status of the
// whole request and uses its season number as its id too, so requestOf(2, 2, false, {2}) gives one
// season request with id 2, number 2 and status 2. Without a user, requestedBy stays unset.
SeerrRequest requestOf(qint64 id, qint64 status, bool is4k, std::vector<qint64> seasons = {}, std::optional<qint64> user = {})
{
    // Designated initializers must follow the order in which SeerrRequest declares its members, so
    // reordering those members stops this line from compiling.
    SeerrRequest request{.id = id, .status = status, .type = QStringLiteral("tv"), .is4k = is4k};
    if (user)
        request.requestedBy = SeerrUser{.id = *user};
    // An empty season list leaves the optional unset, which is a different state from a list with
    // no entries: the one is written as null, the other as [].
    if (!seasons.empty()) {
        // The optional has to hold a vector before the loop can push into it.
        request.seasons.emplace();
        for (qint64 number : seasons)
            request.seasons->push_back(SeerrSeasonRequest{.id = number, .seasonNumber = number, .status = status});
    }
    return request;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name; that slot then runs once per row. The class has no data members, so
// no test depends on what another one left behind.
class TestSeerrRecords : public QObject {
    Q_OBJECT

private slots:
    // Each row names a reader from recordReaders(), gives it an input and lists only the keys of
    // interest in the output. Keys that a row leaves out of its expectation are not checked here;
    // everyField() compares whole records.
    void reading_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<json>("input");
        QTest::addColumn<json>("expected"); // written values of some keys; null: the read fails

        // A default-constructed json is null, and reading() takes that as the sign that the read
        // must throw. An expected object whose values are null is something else: it demands that
        // those keys are written as null.
        const json fails;
        QTest::newRow("request without type") << "SeerrRequest" << json{{"id", 1}, {"status", 1}} << fails;
        QTest::newRow("request defaults") << "SeerrRequest" << json{{"id", 1}, {"status", 1}, {"type", "movie"}}
                                          << json{{"is4k", false}, {"seasons", nullptr}, {"createdAt", nullptr}, {"media", nullptr}};
        QTest::newRow("issue defaults") << "SeerrIssue" << json{{"id", 1}, {"issueType", 1}, {"status", 1}}
                                        << json{{"problemSeason", 0}, {"problemEpisode", 0}, {"comments", json::array()}};
        QTest::newRow("empty issue page") << "SeerrIssueListResponse" << json::object()
                                          << json{{"pageInfo", nullptr}, {"results", json::array()}};
        QTest::newRow("empty counts") << "SeerrRequestCounts" << json::object() << json{{"total", 0}, {"pending", 0}, {"completed", 0}};
        // Whole-number fields accept a JSON real, so 42.0 is written as 42. The absent permissions
        // stay null and do not become 0.
        QTest::newRow("a real id is cut") << "SeerrUser" << json{{"id", 42.0}} << json{{"id", 42}, {"permissions", nullptr}};
        // The fraction is dropped, not rounded: 2.7 gives season 2, where rounding would give 3.
        QTest::newRow("a season number is cut") << "SeerrSeasonAvailability" << json{{"seasonNumber", 2.7}} << json{{"seasonNumber", 2}};
        // Tells truncation from flooring, which agree on positive numbers: -1.9 becomes -1, while
        // flooring would give -2.
        QTest::newRow("negative reals cut toward zero") << "SeerrPageInfo"
                                                        << json{{"pages", -1.9}, {"pageSize", 20}, {"results", 0}, {"page", 1}}
                                                        << json{{"pages", -1}};
        // Reals are the only leniency for numbers. Text that looks like a number is refused, and
        // so is true, which is not taken as 1.
        QTest::newRow("an id as text fails") << "SeerrUser" << json{{"id", "42"}} << fails;
        QTest::newRow("an id as boolean fails") << "SeerrUser" << json{{"id", true}} << fails;
        // The missing key is results.
        QTest::newRow("page info requires all four") << "SeerrPageInfo" << json{{"pages", 1}, {"pageSize", 20}, {"page", 1}} << fails;
        // A missing list and an empty one are kept apart: without the key the output is null,
        // while the next row's [] stays [].
        QTest::newRow("no download list is null") << "SeerrMedia" << json{{"id", 1}} << json{{"downloadStatus", nullptr}, {"requests", nullptr}};
        QTest::newRow("an empty download list") << "SeerrMedia" << json{{"id", 1}, {"downloadStatus", json::array()}}
                                                << json{{"downloadStatus", json::array()}};
        // One bad element refuses the whole record; it is neither skipped nor read as 0.
        QTest::newRow("a null list element fails") << "SeerrMedia" << json{{"id", 1}, {"genreIds", {1, nullptr}}} << fails;
        // The inner request lacks its type. The error travels out of the nested read, so the media
        // entry is lost with it and is not returned with a shorter list.
        QTest::newRow("a nested request fails the entry")
            << "SeerrMediaInfo" << json{{"requests", json::array({{{"id", 1}, {"status", 1}}})}} << fails;
        // An object where a list belongs is refused, although an absent list would have been
        // accepted.
        QTest::newRow("a wrong nested type fails") << "SeerrMediaInfo" << json{{"seasons", json::object()}} << fails;
        // A quota without a limit is written as null, which keeps it distinct from a limit of 0,
        // while the amount used does start at 0.
        QTest::newRow("quota defaults") << "SeerrQuotaDetail" << json::object()
                                        << json{{"used", 0}, {"restricted", false}, {"limit", nullptr}};
        QTest::newRow("movie without title") << "SeerrMovieDetails" << json{{"id", 1}} << fails;
        QTest::newRow("movie defaults") << "SeerrMovieDetails" << json{{"id", 1}, {"title", "T"}}
                                        << json{{"mediaType", "movie"}, {"genres", json::array()}, {"credits", nullptr},
                                                {"collection", nullptr}, {"relatedVideos", json::array()}};
        // Unlike a film, a series needs only its id: name and title may both be missing and are
        // then written as null.
        QTest::newRow("series without names") << "SeerrTvDetails" << json{{"id", 1}}
                                              << json{{"mediaType", "tv"}, {"name", nullptr}, {"title", nullptr}, {"seasons", json::array()}};
        QTest::newRow("a cast member without name fails the details")
            << "SeerrMovieDetails" << json{{"id", 1}, {"title", "T"}, {"credits", {{"cast", json::array({{{"id", 3}}})}}}} << fails;
        QTest::newRow("a crew member without name fails the details")
            << "SeerrTvDetails" << json{{"id", 1}, {"credits", {{"crew", json::array({{{"id", 3}, {"job", "x"}}})}}}} << fails;
        // The season number identifies a season here, so it is required and the id is not, the
        // reverse of what most neighbouring records ask for.
        QTest::newRow("season without id") << "SeerrSeason" << json{{"seasonNumber", 1}} << json{{"id", nullptr}, {"seasonNumber", 1}};
        QTest::newRow("season without number") << "SeerrSeason" << json{{"id", 1}} << fails;
        QTest::newRow("discovery entry defaults") << "SeerrDiscoverItem" << json{{"id", 1}}
                                                  << json{{"genreIds", json::array()}, {"adult", false}, {"mediaInfo", nullptr}};
        QTest::newRow("a text flag fails") << "SeerrDiscoverItem" << json{{"id", 1}, {"adult", "yes"}} << fails;
        QTest::newRow("a number as title fails") << "SeerrDiscoverItem" << json{{"id", 1}, {"title", 5}} << fails;
        // Pages are counted from 1, so an answer without a page number is page 1, while the totals
        // fall back to 0.
        QTest::newRow("discovery page defaults") << "SeerrDiscoverPage" << json::object()
                                                 << json{{"page", 1}, {"totalPages", 0}, {"totalResults", 0}, {"results", json::array()}};
        // The two tag lists differ when absent: activeTags becomes an empty list, activeAnimeTags
        // stays null.
        QTest::newRow("server defaults") << "SeerrServiceServer" << kServer
                                         << json{{"is4k", false}, {"isDefault", false}, {"activeTags", json::array()},
                                                 {"activeAnimeTags", nullptr}};
        QTest::newRow("server without directory") << "SeerrServiceServer" << json{{"id", 1}, {"name", "R"}, {"activeProfileId", 4}} << fails;
        QTest::newRow("server details defaults") << "SeerrServiceServerDetails" << json{{"server", kServer}}
                                                 << json{{"languageProfiles", nullptr}, {"profiles", json::array()},
                                                         {"rootFolders", json::array()}, {"tags", json::array()}};
        QTest::newRow("server details without server") << "SeerrServiceServerDetails" << json::object() << fails;
        // kSettings has everything but minimumAvailability, so that key alone causes the refusal;
        // the next row adds it and the read succeeds.
        QTest::newRow("radarr needs its minimum availability") << "SeerrRadarrSettings" << kSettings << fails;
        QTest::newRow("radarr entry") << "SeerrRadarrSettings" << with(kSettings, {{"minimumAvailability", "released"}})
                                      << json{{"useSsl", false}, {"baseUrl", nullptr}, {"tags", json::array()}};
        QTest::newRow("sonarr reads no minimum availability") << "SeerrSonarrSettings" << kSettings
                                                              << json{{"enableSeasonFolders", false}, {"activeLanguageProfileId", nullptr}};
        // The key is present but null, which counts as missing, and a missing port is refused.
        QTest::newRow("settings without port") << "SeerrSonarrSettings" << with(kSettings, {{"port", nullptr}}) << fails;
        QTest::newRow("root folder") << "SeerrRootFolder" << json{{"id", 1}, {"path", "/"}} << json{{"freeSpace", nullptr}, {"totalSpace", nullptr}};
        // Input that is not an object at all has to raise SeerrRecordError as well, not an
        // exception of the JSON library.
        QTest::newRow("not an object") << "SeerrUser" << json::array({1}) << fails;
        // Keywords may arrive wrapped in an object under results, and the writer puts them out as
        // a flat list. The series row of everyField_data() passes the flat list directly, so the
        // reader has to accept both shapes.
        QTest::newRow("series keywords under results")
            << "SeerrTvDetails" << json{{"id", 1}, {"keywords", {{"results", json::array({{{"id", 5}, {"name", "space"}}})}}}}
            << json{{"keywords", json::array({{{"id", 5}, {"name", "space"}}})}};
    }
    // Runs one row: either the read must throw, or each expected key must be written with the
    // expected value.
    void reading()
    {
        QFETCH(QString, record);
        QFETCH(json, input);
        QFETCH(json, expected);
        const Written &read = recordReaders().at(record);
        // This branch must return, because the same input would throw again in the read below and
        // end the test with an uncaught exception.
        if (expected.is_null()) {
            QVERIFY_THROWS_EXCEPTION(SeerrRecordError, read(input));
            return;
        }
        // Going through text turns the ordered result into plain json with sorted keys, so nested
        // objects compare equal whatever order they were written in. Key order is checked
        // elsewhere, in everyField() and writersKeepEveryKeyInOrder().
        const json written = json::parse(read(input).dump());
        for (const auto &[key, value] : expected.items()) {
            // Checked first so that a key the writer dropped is reported by name; at() on a
            // missing key would throw instead.
            QVERIFY2(written.contains(key), key.c_str());
            // Compares text because json's own equality treats 2 and 2.0 as the same number. The
            // rows about cut reals would pass with an uncut value if the json values were compared
            // directly.
            TARVO_COMPARE_EQ(written.at(key).dump(), value.dump());
        }
    }

    // Every key of every record: a full answer reads and writes back to the
    // letter, in the service's key order; each key missing (or null) fails the
    // read when required and otherwise writes its default; each key of
    // another JSON type fails the read.
    void everyField_data()
    {
        using OJ = nlohmann::ordered_json;
        // The full record is kept as ordered_json because the order in which its keys are listed
        // below is itself part of the expectation.
        QTest::addColumn<QString>("record");
        QTest::addColumn<OJ>("full");
        QTest::addColumn<QStringList>("required");
        QTest::addColumn<OJ>("whenMissing"); // the written value of a missing key that is not null

        // For records whose optional keys are all written as null when missing, so there is no
        // default to list.
        const OJ none = OJ::object();
        const OJ empty = OJ::array();
        const OJ ids = {{"tvdbId", 11}, {"tmdbId", 12}, {"imdbId", "tt1"}};
        const OJ downloading = {{"size", 100}, {"sizeLeft", 40}};
        const OJ seasonAvailability = {{"seasonNumber", 1}, {"status", 5}, {"status4k", 2}};
        const OJ user = {{"id", 7},         {"displayName", "D"}, {"username", "u"}, {"email", "e@x"},
                         {"avatar", "/a"},  {"apiKey", "k"},      {"permissions", 32}};
        const OJ seasonRequest = {{"id", 3}, {"seasonNumber", 1}, {"status", 2}, {"createdAt", "c"}, {"updatedAt", "u"}};
        // Braces around a single value build a list of one, so {downloading} is
        // [{"size":100,"sizeLeft":40}], whereas braces around pairs that start with text build an
        // object. The requests stay empty because a request contains media in turn: the nesting
        // has to stop somewhere, and it stops here.
        const OJ media = {{"id", 1},
                          {"mediaType", "movie"},
                          {"tmdbId", 12},
                          {"tvdbId", 11},
                          {"imdbId", "tt1"},
                          {"status", 3},
                          {"status4k", 1},
                          {"downloadStatus", {downloading}},
                          {"downloadStatus4k", empty},
                          {"mediaAddedAt", "2024"},
                          {"serviceId", 1},
                          {"serviceId4k", 2},
                          {"externalServiceId", 3},
                          {"externalServiceId4k", 4},
                          {"externalServiceSlug", "s"},
                          {"externalServiceSlug4k", "s4"},
                          {"ratingKey", "r"},
                          {"ratingKey4k", "r4"},
                          {"title", "T"},
                          {"name", "N"},
                          {"posterPath", "/p"},
                          {"backdropPath", "/b"},
                          {"overview", "O"},
                          {"releaseDate", "2020"},
                          {"firstAirDate", "2019"},
                          {"originalLanguage", "en"},
                          {"genreIds", {18}},
                          {"voteAverage", 7.5},
                          {"externalIds", ids},
                          {"requests", empty}};
        // Carries the full media, user and season samples, so one round trip of this record also
        // exercises the nested readers and writers. It has to be built after them, and before
        // mediaInfo, which contains it.
        const OJ request = {{"id", 5},          {"status", 2},           {"createdAt", "c"},   {"updatedAt", "u"},
                            {"type", "tv"},     {"media", media},        {"requestedBy", user}, {"modifiedBy", user},
                            {"seasonCount", 2}, {"externalId", "x1"},    {"is4k", true},       {"seasons", {seasonRequest}}};
        const OJ mediaInfo = {{"id", 1},
                              {"tmdbId", 12},
                              {"tvdbId", 11},
                              {"status", 4},
                              {"status4k", 1},
                              {"downloadStatus", {downloading}},
                              {"downloadStatus4k", {downloading}},
                              {"requests", {request}},
                              {"seasons", {seasonAvailability}},
                              {"jellyfinMediaId", "j"},
                              {"jellyfinMediaId4k", "j4"}};
        // The numbers fit together: 41 results at 20 a page make 3 pages. The test does not depend
        // on that, only on each value coming back unchanged.
        const OJ pageInfo = {{"pages", 3}, {"pageSize", 20}, {"results", 41}, {"page", 2}};
        const OJ comment = {{"id", 2}, {"user", user}, {"message", "M"}, {"createdAt", "c"}, {"updatedAt", "u"}};
        const OJ issue = {{"id", 4},           {"issueType", 2},      {"status", 1},         {"problemSeason", 1},
                          {"problemEpisode", 3}, {"media", media},    {"createdBy", user},   {"modifiedBy", user},
                          {"comments", {comment}}, {"createdAt", "c"}, {"updatedAt", "u"}};
        const OJ quotaDetail = {{"days", 7}, {"limit", 10}, {"used", 3}, {"remaining", 7}, {"restricted", true}};

        // Holds the keys of a discovery entry together with character, job and department. The
        // same sample therefore also serves as a cast and as a crew entry of a person's combined
        // credits, and as a part of a collection.
        const OJ item = {{"id", 1},
                         {"mediaType", "movie"},
                         {"title", "T"},
                         {"name", "N"},
                         {"originalTitle", "OT"},
                         {"originalName", "ON"},
                         {"posterPath", "/p"},
                         {"backdropPath", "/b"},
                         {"overview", "O"},
                         {"releaseDate", "2020"},
                         {"firstAirDate", "2019"},
                         {"originalLanguage", "en"},
                         {"genreIds", {18}},
                         {"voteAverage", 7.5},
                         {"voteCount", 100},
                         {"popularity", 2.5},
                         {"adult", true},
                         {"mediaInfo", mediaInfo},
                         {"character", "C"},
                         {"job", "J"},
                         {"department", "D"}};
        const OJ genre = {{"id", 18}, {"name", "Drama"}, {"backdrops", {"/g"}}};
        const OJ cast = {{"id", 3}, {"name", "A"}, {"character", "C"}, {"profilePath", "/c"}, {"order", 1}};
        const OJ crew = {{"id", 4}, {"name", "B"}, {"department", "Directing"}, {"job", "Director"}, {"profilePath", "/d"}};
        const OJ credits = {{"cast", {cast}}, {"crew", {crew}}};
        const OJ season = {{"id", 9}, {"seasonNumber", 1}, {"episodeCount", 10}, {"name", "S1"}, {"airDate", "2019"}};
        const OJ video = {{"url", "http://v"}, {"key", "k"}, {"name", "Trailer"}, {"size", 1080}, {"type", "Trailer"}, {"site", "YouTube"}};
        const OJ keyword = {{"id", 5}, {"name", "space"}};
        const OJ network = {{"id", 6}, {"name", "HBO"}, {"logoPath", "/l"}, {"originCountry", "US"}};
        const OJ collectionRef = {{"id", 7}, {"name", "Saga"}, {"posterPath", "/p"}, {"backdropPath", "/b"}};
        // The media type is deliberately not the default: "film" must come back as read, and only
        // a missing key may give "movie". With "movie" here, a reader that ignored the key would
        // pass the full round trip.
        const OJ movie = {{"id", 1},          {"mediaType", "film"},   {"title", "T"},        {"tagline", "tl"},
                          {"posterPath", "/p"}, {"backdropPath", "/b"}, {"overview", "O"},     {"releaseDate", "2020"},
                          {"status", "Released"}, {"runtime", 120},     {"budget", 1000},      {"revenue", 2000},
                          {"voteAverage", 7.5}, {"voteCount", 100},     {"genres", {genre}},   {"credits", credits},
                          {"externalIds", ids}, {"mediaInfo", mediaInfo}, {"keywords", {keyword}}, {"relatedVideos", {video}},
                          {"collection", collectionRef}};
        // As with the film, "series" differs from the default "tv", so a value that was read can
        // be told from one that was filled in.
        const OJ series = {{"id", 2},           {"mediaType", "series"}, {"name", "N"},          {"title", "T"},
                           {"posterPath", "/p"}, {"backdropPath", "/b"},  {"overview", "O"},      {"tagline", "tl"},
                           {"firstAirDate", "2019"}, {"lastAirDate", "2021"}, {"status", "Ended"}, {"numberOfSeasons", 2},
                           {"numberOfEpisodes", 20}, {"voteAverage", 7.5}, {"voteCount", 100},   {"genres", {genre}},
                           {"credits", credits}, {"networks", {network}}, {"externalIds", ids},  {"mediaInfo", mediaInfo},
                           {"keywords", {keyword}}, {"relatedVideos", {video}}, {"seasons", {season}}};
        const OJ collection = {{"id", 7},          {"name", "Saga"},     {"overview", "O"},
                               {"posterPath", "/p"}, {"backdropPath", "/b"}, {"parts", {item}}};
        const OJ person = {{"id", 3},          {"name", "A"},           {"biography", "B"},
                           {"birthday", "1970"}, {"deathday", "2020"},    {"placeOfBirth", "P"},
                           {"profilePath", "/c"}, {"knownForDepartment", "Acting"}, {"popularity", 2.5}};

        // The flags are true because their defaults are false; a flag that was never read would
        // show up as a difference.
        const OJ server = {{"id", 1},
                           {"name", "Radarr"},
                           {"is4k", true},
                           {"isDefault", true},
                           {"activeProfileId", 4},
                           {"activeDirectory", "/m"},
                           {"activeAnimeProfileId", 5},
                           {"activeAnimeDirectory", "/a"},
                           {"activeLanguageProfileId", 6},
                           {"activeAnimeLanguageProfileId", 7},
                           {"activeTags", {1}},
                           {"activeAnimeTags", {2}}};
        const OJ profile = {{"id", 4}, {"name", "HD"}};
        const OJ languageProfile = {{"id", 6}, {"name", "English"}};
        const OJ rootFolder = {{"id", 1}, {"path", "/m"}, {"freeSpace", 10}, {"totalSpace", 20}};
        const OJ tag = {{"id", 1}, {"label", "kids"}};
        // The keys with which both the Radarr and the Sonarr settings begin, in written order. The
        // keys in which the two differ follow, and then the shared ones in lists.
        const OJ address = {{"id", 1},
                            {"name", "R"},
                            {"hostname", "127.0.0.1"},
                            {"port", 7878},
                            {"apiKey", "k"},
                            {"useSsl", true},
                            {"baseUrl", "/r"},
                            {"activeProfileId", 4},
                            {"activeProfileName", "HD"},
                            {"activeDirectory", "/m"},
                            {"activeAnimeProfileId", 5},
                            {"activeAnimeProfileName", "Anime"},
                            {"activeAnimeDirectory", "/a"}};
        const OJ lists = {{"isDefault", true},    {"externalUrl", "http://x"}, {"syncEnabled", true},
                          {"preventSearch", true}, {"tagRequests", true},     {"tags", {1}},
                          {"profiles", {profile}}, {"rootFolders", {rootFolder}}};
        // Chains objects into one in the order given. A new key is appended, and a key that
        // already exists keeps its place and takes the later value. The parts must be passed in
        // the writer's order, since everyField() compares the text of the result.
        const auto joined = [](std::initializer_list<OJ> parts) {
            OJ out = OJ::object();
            for (const OJ &part : parts)
                for (const auto &[key, value] : part.items())
                    out[key] = value;
            return out;
        };
        // The same eight keys as in kSettings, shared by both settings records; Radarr adds one
        // more below.
        const QStringList addressRequired = {"id", "name", "hostname", "port", "apiKey", "activeProfileId", "activeProfileName", "activeDirectory"};
        // Covers only the keys with a default that is not null. The others, such as baseUrl and
        // externalUrl, are left out and so are expected as null. The order here does not matter,
        // because these entries are only looked up by key.
        const OJ settingsDefaults = {{"useSsl", false},   {"is4k", false},       {"isDefault", false}, {"syncEnabled", false},
                                     {"preventSearch", false}, {"tagRequests", false}, {"tags", empty},   {"profiles", empty},
                                     {"rootFolders", empty}};

        // The record name serves twice: as the row's title in the test output and as the key into
        // recordReaders(), so it has to match an entry there exactly.
        const auto row = [](const char *record, const OJ &full, const QStringList &required, const OJ &whenMissing) {
            QTest::newRow(record) << QString::fromLatin1(record) << full << required << whenMissing;
        };
        row("SeerrExternalIds", ids, {}, none);
        row("SeerrDownloadingItem", downloading, {}, none);
        row("SeerrSeasonAvailability", seasonAvailability, {"seasonNumber"}, none);
        // Nothing is required and nothing has a default, so missing lists of requests, seasons or
        // downloads are written as null, not as [].
        row("SeerrMediaInfo", mediaInfo, {}, none);
        row("SeerrMedia", media, {"id"}, none);
        row("SeerrUser", user, {"id"}, none);
        row("SeerrSeasonRequest", seasonRequest, {"id", "seasonNumber", "status"}, none);
        // Of the optional keys only is4k has a default. In particular, missing seasons are written
        // as null.
        row("SeerrRequest", request, {"id", "status", "type"}, {{"is4k", false}});
        row("SeerrPageInfo", pageInfo, {"pages", "pageSize", "results", "page"}, none);
        row("SeerrRequestListResponse", OJ{{"pageInfo", pageInfo}, {"results", {request}}}, {}, {{"results", empty}});
        row("SeerrIssueListResponse", OJ{{"pageInfo", pageInfo}, {"results", {issue}}}, {}, {{"results", empty}});
        // Every counter has a different value, so a reader or writer that mixed up two of them
        // would fail the round trip. The issue counters below follow the same pattern.
        const OJ requestCounts = {{"total", 9},    {"movie", 1},      {"tv", 2},         {"pending", 3},  {"approved", 4},
                                  {"declined", 5}, {"processing", 6}, {"available", 7}, {"completed", 8}};
        row("SeerrRequestCounts", requestCounts, {},
            {{"total", 0}, {"movie", 0}, {"tv", 0}, {"pending", 0}, {"approved", 0}, {"declined", 0}, {"processing", 0},
             {"available", 0}, {"completed", 0}});
        const OJ issueCounts = {{"total", 9}, {"video", 1}, {"audio", 2}, {"subtitles", 3}, {"others", 4}, {"open", 5}, {"closed", 6}};
        row("SeerrIssueCounts", issueCounts, {},
            {{"total", 0}, {"video", 0}, {"audio", 0}, {"subtitles", 0}, {"others", 0}, {"open", 0}, {"closed", 0}});
        row("SeerrIssue", issue, {"id", "issueType", "status"}, {{"problemSeason", 0}, {"problemEpisode", 0}, {"comments", empty}});
        row("SeerrIssueComment", comment, {"id"}, none);
        row("SeerrQuota", OJ{{"movie", quotaDetail}, {"tv", quotaDetail}}, {}, none);
        row("SeerrQuotaDetail", quotaDetail, {}, {{"used", 0}, {"restricted", false}});

        row("SeerrDiscoverItem", item, {"id"}, {{"genreIds", empty}, {"adult", false}});
        // The page number is the one default here that is neither zero nor empty.
        row("SeerrDiscoverPage", OJ{{"results", {item}}, {"totalPages", 3}, {"totalResults", 41}, {"page", 2}}, {},
            {{"results", empty}, {"totalPages", 0}, {"totalResults", 0}, {"page", 1}});
        row("SeerrGenre", genre, {"id", "name"}, {{"backdrops", empty}});
        row("SeerrCastMember", cast, {"id", "name"}, none);
        row("SeerrCrewMember", crew, {"id", "name"}, none);
        row("SeerrCredits", credits, {}, {{"cast", empty}, {"crew", empty}});
        row("SeerrSeason", season, {"seasonNumber"}, none);
        row("SeerrVideo", video, {}, none);
        row("SeerrKeyword", keyword, {"id", "name"}, none);
        row("SeerrNetwork", network, {"id", "name"}, none);
        row("SeerrCollectionRef", collectionRef, {"id"}, none);
        // Credits, external ids, media info and the collection are missing from the defaults, so
        // these nested objects are expected as null, while the nested lists become empty.
        row("SeerrMovieDetails", movie, {"id", "title"},
            {{"mediaType", "movie"}, {"genres", empty}, {"keywords", empty}, {"relatedVideos", empty}});
        row("SeerrTvDetails", series, {"id"},
            {{"mediaType", "tv"}, {"genres", empty}, {"networks", empty}, {"keywords", empty}, {"relatedVideos", empty}, {"seasons", empty}});
        row("SeerrCollection", collection, {"id"}, {{"parts", empty}});
        row("SeerrPersonDetails", person, {"id", "name"}, none);
        row("SeerrPersonCombinedCredits", OJ{{"cast", {item}}, {"crew", {item}}}, {}, {{"cast", empty}, {"crew", empty}});

        // activeAnimeTags is left out of the defaults on purpose: unlike activeTags it is written
        // as null.
        row("SeerrServiceServer", server, {"id", "name", "activeProfileId", "activeDirectory"},
            {{"is4k", false}, {"isDefault", false}, {"activeTags", empty}});
        // languageProfiles is the one list here without a default, so an answer without it gives
        // null, and the caller can tell that from an empty list.
        row("SeerrServiceServerDetails",
            OJ{{"server", server}, {"profiles", {profile}}, {"rootFolders", {rootFolder}}, {"languageProfiles", {languageProfile}}, {"tags", {tag}}},
            {"server"}, {{"profiles", empty}, {"rootFolders", empty}, {"tags", empty}});
        row("SeerrQualityProfile", profile, {"id", "name"}, none);
        row("SeerrLanguageProfile", languageProfile, {"id", "name"}, none);
        row("SeerrRootFolder", rootFolder, {"id", "path"}, none);
        row("SeerrTag", tag, {"id", "label"}, none);
        // is4k and minimumAvailability stand between the shared blocks because that is where the
        // Radarr writer puts them.
        row("SeerrRadarrSettings", joined({address, {{"is4k", true}, {"minimumAvailability", "released"}}, lists}),
            addressRequired + QStringList{"minimumAvailability"}, settingsDefaults);
        // Here three keys stand between the shared blocks. Of these, activeLanguageProfileId is
        // expected as null when missing, and the two flags as false.
        row("SeerrSonarrSettings",
            joined({address, {{"activeLanguageProfileId", 6}, {"is4k", true}, {"enableSeasonFolders", true}}, lists}), addressRequired,
            joined({settingsDefaults, {{"enableSeasonFolders", false}}}));

        // The account fields that the status answer and the login answer have in common, in the
        // same order in both.
        const OJ link = {{"seerrUserId", 7}, {"displayName", "D"}, {"avatar", "/a"}, {"permissions", 32}};
        // Missing permissions are written as 0 in both link records, whereas SeerrUser writes null
        // for them.
        row("VelkoraStatusResponse",
            joined({{{"enabled", true}, {"authenticated", true}, {"url", "http://s"}}, link,
                    {{"sessionCreated", 100}, {"lastValidated", 200}}}),
            {}, {{"enabled", false}, {"authenticated", false}, {"permissions", 0}});
        row("VelkoraLoginResponse", joined({{{"success", true}, {"error", "e"}}, link}), {},
            {{"success", false}, {"permissions", 0}});
    }
    // For a record with n keys this makes one full round trip, then two reads with a key absent
    // and one with a key of the wrong type for each of the n keys.
    void everyField()
    {
        using OJ = nlohmann::ordered_json;
        QFETCH(QString, record);
        QFETCH(OJ, full);
        QFETCH(QStringList, required);
        QFETCH(OJ, whenMissing);
        const Written &read = recordReaders().at(record);
        // Converts the ordered sample into the plain json that the readers take. Its keys come out
        // sorted, so the reader gets no hint of the order the writer must produce.
        const auto input = [](const OJ &answer) { return json::parse(answer.dump()); };
        // An exact text comparison checks the values, the number formats, the order of the keys
        // and that no key is added or lost, all at once.
        TARVO_COMPARE_EQ(read(input(full)).dump(), full.dump());
        for (const auto &[key, value] : full.items()) {
            const QString name = QString::fromStdString(key);
            for (const bool asNull : {false, true}) {
                // Each case starts from a fresh copy, so exactly one key differs from the full
                // record and a failure points to that key.
                OJ missing = full;
                if (asNull)
                    missing[key] = nullptr;
                else
                    missing.erase(key);
                // Applies to both variants, so a required key that is present but null is refused
                // just like one that is absent.
                if (required.contains(name)) {
                    QVERIFY_THROWS_EXCEPTION(SeerrRecordError, read(input(missing)));
                    continue;
                }
                // Everything but the one key must still be as in the full record, so a missing key
                // may not disturb its neighbours. Assigning to an existing key keeps its position,
                // so the order stays comparable.
                OJ expected = full;
                // A key with no listed default is expected as null, but it must still be written.
                expected[key] = whenMissing.contains(key) ? whenMissing.at(key) : OJ(nullptr);
                QVERIFY2(read(input(missing)).dump() == expected.dump(), key.c_str());
            }
            OJ wrong = full;
            // Text is swapped for a number, and anything else for text. A boolean true, a number,
            // a list and an object are thus all tried as "x", and "T" is tried as 5.
            wrong[key] = value.is_string() ? OJ(5) : OJ("x");
            // Holds for optional keys too: a value of the wrong type is an error and never counts
            // as a missing one.
            QVERIFY_THROWS_EXCEPTION(SeerrRecordError, read(input(wrong)));
        }
        // Every key the expectations name is a key of the record.
        for (const auto &[key, value] : whenMissing.items())
            QVERIFY2(full.contains(key), key.c_str());
        // A misspelt name would match no key in the loop above, so its expectation would never be
        // applied there.
        for (const QString &key : required)
            QVERIFY2(full.contains(key.toStdString()), qPrintable(key));
    }

    // Spells out the written text by hand, independently of the generated comparisons in
    // everyField(), and covers values that were constructed in code and not read.
    void writersKeepEveryKeyInOrder()
    {
        // Seven optional keys are left out and the rest are given in a different order, yet the
        // output must list all twelve in the writer's own order, with null for the absent ones.
        const SeerrRequest request = SeerrRequest::fromJson(
            json{{"type", "tv"}, {"is4k", true}, {"status", 2}, {"id", 7}, {"seasons", {{{"id", 1}, {"seasonNumber", 1}, {"status", 2}}}}});
        TARVO_COMPARE_EQ(request.toJson().dump(),
                         std::string("{\"id\":7,\"status\":2,\"createdAt\":null,\"updatedAt\":null,\"type\":\"tv\",\"media\":null,"
                                     "\"requestedBy\":null,\"modifiedBy\":null,\"seasonCount\":null,\"externalId\":null,\"is4k\":true,"
                                     "\"seasons\":[{\"id\":1,\"seasonNumber\":1,\"status\":2,\"createdAt\":null,\"updatedAt\":null}]}"));
        // A record that was never read already writes its lists as [], so the defaults belong to
        // the type and do not depend on fromJson having run.
        TARVO_COMPARE_EQ(SeerrPersonCombinedCredits{}.toJson().dump(), std::string("{\"cast\":[],\"crew\":[]}"));
        // SeerrStudio has no entry in recordReaders(), so its writer is checked here directly.
        TARVO_COMPARE_EQ((SeerrStudio{.id = 2, .name = QStringLiteral("Disney"), .logoPath = QStringLiteral("http://x/l.png")}).toJson().dump(),
                         std::string("{\"id\":2,\"name\":\"Disney\",\"logoPath\":\"http://x/l.png\"}"));
        // A record read back from what it wrote is the same record.
        const json movie = {{"id", 3}, {"title", "T"}, {"genres", {{{"id", 1}, {"name", "Drama"}}}},
                            {"mediaInfo", {{"status", 5}, {"requests", {{{"id", 9}, {"status", 5}, {"type", "movie"}}}}}}};
        // The first pass fills in what the input lacks, such as the media type and the genre's
        // backdrops. The second pass then reads those defaults and explicit nulls, and must change
        // nothing more.
        const auto once = SeerrMovieDetails::fromJson(movie).toJson();
        TARVO_COMPARE_EQ(SeerrMovieDetails::fromJson(json::parse(once.dump())).toJson().dump(), once.dump());
    }

    // The display name is taken from the English name, then the native name, then the code, and a
    // name that is empty text is passed over like an absent one.
    void languages_data()
    {
        QTest::addColumn<json>("input");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("english name") << json{{"iso_639_1", "fr"}, {"english_name", "French"}, {"name", "Français"}} << "fr" << "French";
        QTest::newRow("empty names give the code") << json{{"iso_639_1", "xx"}, {"english_name", ""}, {"name", ""}} << "xx" << "xx";
        QTest::newRow("native name") << json{{"iso_639_1", "de"}, {"name", "Deutsch"}} << "de" << "Deutsch";
        // The code is read leniently: the number 12 becomes the text "12", where a number as a
        // title is refused. With no names given, it also becomes the name.
        QTest::newRow("a numeric code") << json{{"iso_639_1", 12}} << "12" << "12";
        // Nothing is required of a language: a null code gives two empty texts and no exception.
        QTest::newRow("nothing") << json{{"iso_639_1", nullptr}} << "" << "";
    }
    void languages()
    {
        QFETCH(json, input);
        QFETCH(QString, code);
        QFETCH(QString, name);
        const SeerrLanguage language = SeerrLanguage::fromJson(input);
        TARVO_COMPARE_EQ(language.isoCode, code);
        TARVO_COMPARE_EQ(language.languageName, name);
    }

    // Statuses 4 and 5 count as available and 3 does not. Only the standard quality is asked
    // about, so a title with status4k 5 and no status is not available.
    void availability_data()
    {
        QTest::addColumn<json>("input");
        QTest::addColumn<bool>("available");
        QTest::newRow("partly") << json{{"id", 1}, {"mediaInfo", {{"status", 4}}}} << true;
        QTest::newRow("fully") << json{{"id", 1}, {"mediaInfo", {{"status", 5}}}} << true;
        QTest::newRow("processing") << json{{"id", 1}, {"mediaInfo", {{"status", 3}}}} << false;
        QTest::newRow("only in 4K") << json{{"id", 1}, {"mediaInfo", {{"status4k", 5}}}} << false;
        QTest::newRow("no entry") << json{{"id", 1}} << false;
    }
    void availability()
    {
        QFETCH(json, input);
        QFETCH(bool, available);
        QCOMPARE(SeerrDiscoverItem::fromJson(input).isAvailable(), available);
    }

    // One letter per permission query, in the fixed order of the column comment, with a dash where
    // the answer is no. Some bits grant more than their own name says, which is what the rows
    // show.
    void permissions_data()
    {
        QTest::addColumn<json>("mask");
        // viewAllRequests, advancedRequest, 4K movies, 4K series, manageIssues, viewAllIssues, createIssues
        QTest::addColumn<QString>("held");
        QTest::newRow("absent") << json() << "-------";
        // The value 2 alone answers yes to every query, without any of the specific bits being
        // set.
        QTest::newRow("administrator") << json(2) << "VA4TMIC";
        QTest::newRow("view requests") << json(16384) << "V------";
        // 1048576 is 2 to the power 20, a single bit, and it also implies viewing all issues and
        // creating them. In the same way 16 in the next row implies viewing all requests and the
        // advanced options.
        QTest::newRow("manage issues") << json(1048576) << "----MIC";
        QTest::newRow("manage requests") << json(16) << "VA-----";
        // One bit opens 4K for both films and series, while 4096 below opens it for series only.
        QTest::newRow("request 4K") << json(1024) << "--4T---";
        QTest::newRow("4K series only") << json(4096) << "---T---";
    }
    void permissions()
    {
        QFETCH(json, mask);
        QFETCH(QString, held);
        json input = {{"id", 1}};
        // The key is left out altogether for the absent case, so the user's permissions stay unset
        // and every query has to cope with that.
        if (!mask.is_null())
            input["permissions"] = mask;
        const SeerrUser user = SeerrUser::fromJson(input);
        // The order of these lines has to match the order of letters in the held column.
        QString got;
        got += user.canViewAllRequests() ? u'V' : u'-';
        got += user.hasAdvancedRequestPermission() ? u'A' : u'-';
        got += user.canRequest4kMovies() ? u'4' : u'-';
        got += user.canRequest4kTv() ? u'T' : u'-';
        got += user.canManageIssues() ? u'M' : u'-';
        got += user.canViewAllIssues() ? u'I' : u'-';
        got += user.canCreateIssues() ? u'C' : u'-';
        TARVO_COMPARE_EQ(got, held);
    }

    // Builds one title with different states in its two qualities, then checks that each view
    // takes only its own statuses, downloads, requests and seasons.
    void qualityStatus()
    {
        SeerrMediaInfo info;
        info.status = 3;
        info.status4k = 5;
        // Size 100 with 25 left, so 75 of 100 are done and the percentage below is 75. The 4K
        // download list stays unset.
        info.downloadStatus = std::vector<SeerrDownloadingItem>{{100, 25}};
        // Standard quality has request 1, pending, by user 7 for season 1; request 2, approved,
        // for season 2; and request 3, declined, for season 3. Request 4 is an approved 4K request
        // for season 1 and must not leak into the standard view.
        info.requests = std::vector<SeerrRequest>{requestOf(1, 1, false, {1}, 7), requestOf(2, 2, false, {2}),
                                                  requestOf(3, 3, false, {3}), requestOf(4, 2, true, {1})};
        // The values are season number, standard status and 4K status. Season 1 is available in
        // standard quality only; season 4 is available in 4K while its standard status is 2.
        info.seasons = std::vector<SeerrSeasonAvailability>{{1, 5, std::nullopt}, {4, 2, 5}};

        // The arguments after the media info choose the 4K side, say whether the user manages
        // requests, and give the user's id.
        const SeerrQualityStatus hd = SeerrQualityStatus::of(info, false, false, 7);
        TARVO_COMPARE_EQ(hd.status, 3);
        TARVO_COMPARE_EQ(hd.requests.size(), std::size_t(3));
        // The declined request 3 stays in requests but is not counted as active.
        TARVO_COMPARE_EQ(hd.activeRequests.size(), std::size_t(2));
        QVERIFY(hd.download && hd.download->percent() == 75);
        QVERIFY(hd.isInFlight() && !hd.isAvailable() && hd.hasAnyState() && hd.hasExistingRequest());
        // Availability reported by the service wins; an approved request maps to 3; a declined one to nothing.
        TARVO_COMPARE_EQ(hd.seasonStatus(), (std::map<qint64, qint64>{{1, 5}, {2, 3}, {4, 2}}));
        TARVO_COMPARE_EQ(hd.availableSeasons(), (std::set<qint64>{1}));
        // Comes from the active requests alone: season 3 drops out with its declined request, and
        // season 4 has a standard status but no request in this quality.
        TARVO_COMPARE_EQ(hd.requestedSeasons(), (std::set<qint64>{1, 2}));
        TARVO_COMPARE_EQ(hd.unavailableOrRequestedSeasons(), (std::set<qint64>{1, 2}));
        // Only one's own pending request, unless one manages requests.
        TARVO_COMPARE_EQ(hd.cancelableRequests().size(), std::size_t(1));
        TARVO_COMPARE_EQ(SeerrQualityStatus::of(info, false, true, std::nullopt).cancelableRequests().size(), std::size_t(2));
        // With no user id there is no request of one's own, so even the pending request of user 7
        // cannot be cancelled.
        QVERIFY(SeerrQualityStatus::of(info, false, false, std::nullopt).cancelableRequests().empty());

        const SeerrQualityStatus uhd = SeerrQualityStatus::of(info, true, false, 7);
        TARVO_COMPARE_EQ(uhd.status, 5);
        // Request 4 is approved, but that alone does not keep a title in flight once its quality
        // is available. There is no download either, because the standard list is not used as a
        // substitute.
        QVERIFY(uhd.isAvailable() && !uhd.download && uhd.isInFlight() == false);
        TARVO_COMPARE_EQ(uhd.availableSeasons(), (std::set<qint64>{4}));

        // A title the service has no entry for gets status 0 and empty lists, not an error, so
        // callers can ask the same questions of it.
        const SeerrQualityStatus none = SeerrQualityStatus::of(std::nullopt, false, true, 7);
        QVERIFY(none.status == 0 && !none.hasAnyState() && !none.isInFlight() && none.seasons.empty());
        // A season still pending keeps the title in flight.
        SeerrMediaInfo seasonal;
        seasonal.status = 4;
        // The title as a whole is partly available with 4, but season 2 is still at 2, and that is
        // enough.
        seasonal.seasons = std::vector<SeerrSeasonAvailability>{{1, 5, std::nullopt}, {2, 2, std::nullopt}};
        QVERIFY(SeerrQualityStatus::of(seasonal, false, false, std::nullopt).isInFlight());
    }

    // The percentage is the amount done over all items together, not an average of the items'
    // percentages.
    void downloadSummary_data()
    {
        QTest::addColumn<json>("items");
        QTest::addColumn<int>("mediaStatus");
        QTest::addColumn<int>("percent"); // -1: no summary
        QTest::addColumn<bool>("importing");
        QTest::addColumn<qint64>("total");
        // 400 in total with 50 left is 350 / 400 = 0.875, so 87.5 percent, shown as 88. Averaging
        // the two items, 50 and 100, would give 75.
        QTest::newRow("two items") << json::array({{{"size", 100}, {"sizeLeft", 50}}, {{"size", 300}, {"sizeLeft", 0}}}) << 3 << 88 << false << qint64(400);
        // The second item has no sizeLeft and counts as finished, so nothing is left of 150. A
        // complete download whose media is not yet available is reported as importing.
        QTest::newRow("nothing left") << json::array({{{"size", 100}, {"sizeLeft", 0}}, {{"size", 50}}}) << 4 << 100 << true << qint64(150);
        // More left than the size would make the progress negative, (100 - 500) / 100 = -4, so it
        // is held at 0.
        QTest::newRow("left over size is clamped") << json::array({{{"size", 100}, {"sizeLeft", 500}}}) << 3 << 0 << false << qint64(100);
        // Only the last item counts, 5 of 10. The first has no size and the second has size 0, and
        // neither adds to the total or to the amount left.
        QTest::newRow("items without size skipped") << json::array({{{"sizeLeft", 10}}, {{"size", 0}}, {{"size", 10}, {"sizeLeft", 5}}}) << 3 << 50 << false << qint64(10);
        QTest::newRow("no sizes at all") << json::array({{{"sizeLeft", 10}}}) << 3 << -1 << false << qint64(0);
        QTest::newRow("empty list") << json::array() << 3 << -1 << false << qint64(0);
        // The same half-finished item gives no summary at status 2 or at status 5, so the media
        // status decides before the sizes do.
        QTest::newRow("pending media") << json::array({{{"size", 100}, {"sizeLeft", 50}}}) << 2 << -1 << false << qint64(0);
        QTest::newRow("available media") << json::array({{{"size", 100}, {"sizeLeft", 50}}}) << 5 << -1 << false << qint64(0);
    }
    void downloadSummary()
    {
        QFETCH(json, items);
        QFETCH(int, mediaStatus);
        QFETCH(int, percent);
        QFETCH(bool, importing);
        QFETCH(qint64, total);
        // Going through the reader keeps absent sizes unset, as in a real answer, and the list
        // itself is present even when it is empty.
        const SeerrMedia media = SeerrMedia::fromJson(json{{"id", 1}, {"status", mediaStatus}, {"downloadStatus", items}});
        const auto summary = SeerrDownloadSummary::forMedia(media.downloadStatus, media.status);
        // -1 in the percent column stands for no summary; the values in the other columns are then
        // not looked at.
        QCOMPARE(summary.has_value(), percent >= 0);
        if (summary) {
            TARVO_COMPARE_EQ(summary->percent(), percent);
            QCOMPARE(summary->importing, importing);
            TARVO_COMPARE_EQ(summary->totalBytes, total);
            QVERIFY(summary->progress >= 0 && summary->progress <= 1);
        }
        // A request has the summary of its own quality, none once declined or failed.
        SeerrRequest request = requestOf(1, 2, false);
        request.media = media;
        // An approved request in standard quality must agree with the summary of its media, row by
        // row.
        QCOMPARE(SeerrDownloadSummary::forRequest(request).has_value(), percent >= 0);
        request.status = 3;
        QVERIFY(!SeerrDownloadSummary::forRequest(request));
        request.status = 2;
        // The media has only the standard download list, so a 4K request gets no summary even
        // where the standard one exists.
        request.is4k = true;
        QVERIFY(!SeerrDownloadSummary::forRequest(request));
        // Both values fall exactly on a half, 87.5 and 12.5, and both go up. The second is the
        // telling one: rounding halves to the even number would also give 88 for the first, but 12
        // here.
        TARVO_COMPARE_EQ((SeerrDownloadSummary{.progress = 0.875}).percent(), 88);
        TARVO_COMPARE_EQ((SeerrDownloadSummary{.progress = 0.125}).percent(), 13);
    }
};

// The Q_OBJECT class is defined in a source file, so the output of moc for it has to be included
// after the class definition; without it the meta-object that lists the slots would be undefined
// at link time.
TARVO_TEST_GUILESS_MAIN(TestSeerrRecords)
#include "test_seerr_records.moc"
