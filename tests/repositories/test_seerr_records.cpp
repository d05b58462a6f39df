// The request service's records: what each reader accepts, defaults and
// refuses, the writers' key order, languages, availability, permission bits,
// the status of one quality of a title and its download summary.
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

Q_DECLARE_METATYPE(nlohmann::json)

namespace {

using Written = std::function<nlohmann::ordered_json(const json &)>;

template <class R>
Written writerOf()
{
    return [](const json &in) { return R::fromJson(in).toJson(); };
}

const std::map<QString, Written> &recordReaders()
{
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
    };
    return readers;
}

const json kServer = {{"id", 1}, {"name", "Radarr"}, {"activeProfileId", 4}, {"activeDirectory", "/movies"}};
const json kSettings = {{"id", 1},           {"name", "R"},          {"hostname", "127.0.0.1"},
                        {"port", 7878},      {"apiKey", "k"},        {"activeProfileId", 1},
                        {"activeProfileName", "HD"}, {"activeDirectory", "/m"}};

json with(json base, const json &more)
{
    base.update(more);
    return base;
}

SeerrRequest requestOf(qint64 id, qint64 status, bool is4k, std::vector<qint64> seasons = {}, std::optional<qint64> user = {})
{
    SeerrRequest request{.id = id, .status = status, .type = QStringLiteral("tv"), .is4k = is4k};
    if (user)
        request.requestedBy = SeerrUser{.id = *user};
    if (!seasons.empty()) {
        request.seasons.emplace();
        for (qint64 number : seasons)
            request.seasons->push_back(SeerrSeasonRequest{.id = number, .seasonNumber = number, .status = status});
    }
    return request;
}

} // namespace

class TestSeerrRecords : public QObject {
    Q_OBJECT

private slots:
    void reading_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<json>("input");
        QTest::addColumn<json>("expected"); // written values of some keys; null: the read fails

        const json fails;
        QTest::newRow("request without type") << "SeerrRequest" << json{{"id", 1}, {"status", 1}} << fails;
        QTest::newRow("request defaults") << "SeerrRequest" << json{{"id", 1}, {"status", 1}, {"type", "movie"}}
                                          << json{{"is4k", false}, {"seasons", nullptr}, {"createdAt", nullptr}, {"media", nullptr}};
        QTest::newRow("issue defaults") << "SeerrIssue" << json{{"id", 1}, {"issueType", 1}, {"status", 1}}
                                        << json{{"problemSeason", 0}, {"problemEpisode", 0}, {"comments", json::array()}};
        QTest::newRow("empty issue page") << "SeerrIssueListResponse" << json::object()
                                          << json{{"pageInfo", nullptr}, {"results", json::array()}};
        QTest::newRow("empty counts") << "SeerrRequestCounts" << json::object() << json{{"total", 0}, {"pending", 0}, {"completed", 0}};
        QTest::newRow("a real id is cut") << "SeerrUser" << json{{"id", 42.0}} << json{{"id", 42}, {"permissions", nullptr}};
        QTest::newRow("a season number is cut") << "SeerrSeasonAvailability" << json{{"seasonNumber", 2.7}} << json{{"seasonNumber", 2}};
        QTest::newRow("negative reals cut toward zero") << "SeerrPageInfo"
                                                        << json{{"pages", -1.9}, {"pageSize", 20}, {"results", 0}, {"page", 1}}
                                                        << json{{"pages", -1}};
        QTest::newRow("an id as text fails") << "SeerrUser" << json{{"id", "42"}} << fails;
        QTest::newRow("an id as boolean fails") << "SeerrUser" << json{{"id", true}} << fails;
        QTest::newRow("page info requires all four") << "SeerrPageInfo" << json{{"pages", 1}, {"pageSize", 20}, {"page", 1}} << fails;
        QTest::newRow("no download list is null") << "SeerrMedia" << json{{"id", 1}} << json{{"downloadStatus", nullptr}, {"requests", nullptr}};
        QTest::newRow("an empty download list") << "SeerrMedia" << json{{"id", 1}, {"downloadStatus", json::array()}}
                                                << json{{"downloadStatus", json::array()}};
        QTest::newRow("a null list element fails") << "SeerrMedia" << json{{"id", 1}, {"genreIds", {1, nullptr}}} << fails;
        QTest::newRow("a nested request fails the entry")
            << "SeerrMediaInfo" << json{{"requests", json::array({{{"id", 1}, {"status", 1}}})}} << fails;
        QTest::newRow("a wrong nested type fails") << "SeerrMediaInfo" << json{{"seasons", json::object()}} << fails;
        QTest::newRow("quota defaults") << "SeerrQuotaDetail" << json::object()
                                        << json{{"used", 0}, {"restricted", false}, {"limit", nullptr}};
        QTest::newRow("movie without title") << "SeerrMovieDetails" << json{{"id", 1}} << fails;
        QTest::newRow("movie defaults") << "SeerrMovieDetails" << json{{"id", 1}, {"title", "T"}}
                                        << json{{"mediaType", "movie"}, {"genres", json::array()}, {"credits", nullptr},
                                                {"collection", nullptr}, {"relatedVideos", json::array()}};
        QTest::newRow("series without names") << "SeerrTvDetails" << json{{"id", 1}}
                                              << json{{"mediaType", "tv"}, {"name", nullptr}, {"title", nullptr}, {"seasons", json::array()}};
        QTest::newRow("a cast member without name fails the details")
            << "SeerrMovieDetails" << json{{"id", 1}, {"title", "T"}, {"credits", {{"cast", json::array({{{"id", 3}}})}}}} << fails;
        QTest::newRow("a crew member without name fails the details")
            << "SeerrTvDetails" << json{{"id", 1}, {"credits", {{"crew", json::array({{{"id", 3}, {"job", "x"}}})}}}} << fails;
        QTest::newRow("season without id") << "SeerrSeason" << json{{"seasonNumber", 1}} << json{{"id", nullptr}, {"seasonNumber", 1}};
        QTest::newRow("season without number") << "SeerrSeason" << json{{"id", 1}} << fails;
        QTest::newRow("discovery entry defaults") << "SeerrDiscoverItem" << json{{"id", 1}}
                                                  << json{{"genreIds", json::array()}, {"adult", false}, {"mediaInfo", nullptr}};
        QTest::newRow("a text flag fails") << "SeerrDiscoverItem" << json{{"id", 1}, {"adult", "yes"}} << fails;
        QTest::newRow("a number as title fails") << "SeerrDiscoverItem" << json{{"id", 1}, {"title", 5}} << fails;
        QTest::newRow("discovery page defaults") << "SeerrDiscoverPage" << json::object()
                                                 << json{{"page", 1}, {"totalPages", 0}, {"totalResults", 0}, {"results", json::array()}};
        QTest::newRow("server defaults") << "SeerrServiceServer" << kServer
                                         << json{{"is4k", false}, {"isDefault", false}, {"activeTags", json::array()},
                                                 {"activeAnimeTags", nullptr}};
        QTest::newRow("server without directory") << "SeerrServiceServer" << json{{"id", 1}, {"name", "R"}, {"activeProfileId", 4}} << fails;
        QTest::newRow("server details defaults") << "SeerrServiceServerDetails" << json{{"server", kServer}}
                                                 << json{{"languageProfiles", nullptr}, {"profiles", json::array()},
                                                         {"rootFolders", json::array()}, {"tags", json::array()}};
        QTest::newRow("server details without server") << "SeerrServiceServerDetails" << json::object() << fails;
        QTest::newRow("radarr needs its minimum availability") << "SeerrRadarrSettings" << kSettings << fails;
        QTest::newRow("radarr entry") << "SeerrRadarrSettings" << with(kSettings, {{"minimumAvailability", "released"}})
                                      << json{{"useSsl", false}, {"baseUrl", nullptr}, {"tags", json::array()}};
        QTest::newRow("sonarr reads no minimum availability") << "SeerrSonarrSettings" << kSettings
                                                              << json{{"enableSeasonFolders", false}, {"activeLanguageProfileId", nullptr}};
        QTest::newRow("settings without port") << "SeerrSonarrSettings" << with(kSettings, {{"port", nullptr}}) << fails;
        QTest::newRow("root folder") << "SeerrRootFolder" << json{{"id", 1}, {"path", "/"}} << json{{"freeSpace", nullptr}, {"totalSpace", nullptr}};
        QTest::newRow("not an object") << "SeerrUser" << json::array({1}) << fails;
    }
    void reading()
    {
        QFETCH(QString, record);
        QFETCH(json, input);
        QFETCH(json, expected);
        const Written &read = recordReaders().at(record);
        if (expected.is_null()) {
            QVERIFY_THROWS_EXCEPTION(SeerrRecordError, read(input));
            return;
        }
        const json written = json::parse(read(input).dump());
        for (const auto &[key, value] : expected.items()) {
            QVERIFY2(written.contains(key), key.c_str());
            TARVO_COMPARE_EQ(written.at(key).dump(), value.dump());
        }
    }

    void writersKeepEveryKeyInOrder()
    {
        const SeerrRequest request = SeerrRequest::fromJson(
            json{{"type", "tv"}, {"is4k", true}, {"status", 2}, {"id", 7}, {"seasons", {{{"id", 1}, {"seasonNumber", 1}, {"status", 2}}}}});
        TARVO_COMPARE_EQ(request.toJson().dump(),
                         std::string("{\"id\":7,\"status\":2,\"createdAt\":null,\"updatedAt\":null,\"type\":\"tv\",\"media\":null,"
                                     "\"requestedBy\":null,\"modifiedBy\":null,\"seasonCount\":null,\"externalId\":null,\"is4k\":true,"
                                     "\"seasons\":[{\"id\":1,\"seasonNumber\":1,\"status\":2,\"createdAt\":null,\"updatedAt\":null}]}"));
        TARVO_COMPARE_EQ(SeerrPersonCombinedCredits{}.toJson().dump(), std::string("{\"cast\":[],\"crew\":[]}"));
        TARVO_COMPARE_EQ((SeerrStudio{.id = 2, .name = QStringLiteral("Disney"), .logoPath = QStringLiteral("http://x/l.png")}).toJson().dump(),
                         std::string("{\"id\":2,\"name\":\"Disney\",\"logoPath\":\"http://x/l.png\"}"));
        // A record read back from what it wrote is the same record.
        const json movie = {{"id", 3}, {"title", "T"}, {"genres", {{{"id", 1}, {"name", "Drama"}}}},
                            {"mediaInfo", {{"status", 5}, {"requests", {{{"id", 9}, {"status", 5}, {"type", "movie"}}}}}}};
        const auto once = SeerrMovieDetails::fromJson(movie).toJson();
        TARVO_COMPARE_EQ(SeerrMovieDetails::fromJson(json::parse(once.dump())).toJson().dump(), once.dump());
    }

    void languages_data()
    {
        QTest::addColumn<json>("input");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("english name") << json{{"iso_639_1", "fr"}, {"english_name", "French"}, {"name", "Français"}} << "fr" << "French";
        QTest::newRow("empty names give the code") << json{{"iso_639_1", "xx"}, {"english_name", ""}, {"name", ""}} << "xx" << "xx";
        QTest::newRow("native name") << json{{"iso_639_1", "de"}, {"name", "Deutsch"}} << "de" << "Deutsch";
        QTest::newRow("a numeric code") << json{{"iso_639_1", 12}} << "12" << "12";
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

    void permissions_data()
    {
        QTest::addColumn<json>("mask");
        // viewAllRequests, advancedRequest, 4K movies, 4K series, manageIssues, viewAllIssues, createIssues
        QTest::addColumn<QString>("held");
        QTest::newRow("absent") << json() << "-------";
        QTest::newRow("administrator") << json(2) << "VA4TMIC";
        QTest::newRow("view requests") << json(16384) << "V------";
        QTest::newRow("manage issues") << json(1048576) << "----MIC";
        QTest::newRow("manage requests") << json(16) << "VA-----";
        QTest::newRow("request 4K") << json(1024) << "--4T---";
        QTest::newRow("4K series only") << json(4096) << "---T---";
    }
    void permissions()
    {
        QFETCH(json, mask);
        QFETCH(QString, held);
        json input = {{"id", 1}};
        if (!mask.is_null())
            input["permissions"] = mask;
        const SeerrUser user = SeerrUser::fromJson(input);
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

    void qualityStatus()
    {
        SeerrMediaInfo info;
        info.status = 3;
        info.status4k = 5;
        info.downloadStatus = std::vector<SeerrDownloadingItem>{{100, 25}};
        info.requests = std::vector<SeerrRequest>{requestOf(1, 1, false, {1}, 7), requestOf(2, 2, false, {2}),
                                                  requestOf(3, 3, false, {3}), requestOf(4, 2, true, {1})};
        info.seasons = std::vector<SeerrSeasonAvailability>{{1, 5, std::nullopt}, {4, 2, 5}};

        const SeerrQualityStatus hd = SeerrQualityStatus::of(info, false, false, 7);
        TARVO_COMPARE_EQ(hd.status, 3);
        TARVO_COMPARE_EQ(hd.requests.size(), std::size_t(3));
        TARVO_COMPARE_EQ(hd.activeRequests.size(), std::size_t(2));
        QVERIFY(hd.download && hd.download->percent() == 75);
        QVERIFY(hd.isInFlight() && !hd.isAvailable() && hd.hasAnyState() && hd.hasExistingRequest());
        // Availability reported by the service wins; an approved request maps to 3; a declined one to nothing.
        TARVO_COMPARE_EQ(hd.seasonStatus(), (std::map<qint64, qint64>{{1, 5}, {2, 3}, {4, 2}}));
        TARVO_COMPARE_EQ(hd.availableSeasons(), (std::set<qint64>{1}));
        TARVO_COMPARE_EQ(hd.requestedSeasons(), (std::set<qint64>{1, 2}));
        TARVO_COMPARE_EQ(hd.unavailableOrRequestedSeasons(), (std::set<qint64>{1, 2}));
        // Only one's own pending request, unless one manages requests.
        TARVO_COMPARE_EQ(hd.cancelableRequests().size(), std::size_t(1));
        TARVO_COMPARE_EQ(SeerrQualityStatus::of(info, false, true, std::nullopt).cancelableRequests().size(), std::size_t(2));
        QVERIFY(SeerrQualityStatus::of(info, false, false, std::nullopt).cancelableRequests().empty());

        const SeerrQualityStatus uhd = SeerrQualityStatus::of(info, true, false, 7);
        TARVO_COMPARE_EQ(uhd.status, 5);
        QVERIFY(uhd.isAvailable() && !uhd.download && uhd.isInFlight() == false);
        TARVO_COMPARE_EQ(uhd.availableSeasons(), (std::set<qint64>{4}));

        const SeerrQualityStatus none = SeerrQualityStatus::of(std::nullopt, false, true, 7);
        QVERIFY(none.status == 0 && !none.hasAnyState() && !none.isInFlight() && none.seasons.empty());
        // A season still pending keeps the title in flight.
        SeerrMediaInfo seasonal;
        seasonal.status = 4;
        seasonal.seasons = std::vector<SeerrSeasonAvailability>{{1, 5, std::nullopt}, {2, 2, std::nullopt}};
        QVERIFY(SeerrQualityStatus::of(seasonal, false, false, std::nullopt).isInFlight());
    }

    void downloadSummary_data()
    {
        QTest::addColumn<json>("items");
        QTest::addColumn<int>("mediaStatus");
        QTest::addColumn<int>("percent"); // -1: no summary
        QTest::addColumn<bool>("importing");
        QTest::addColumn<qint64>("total");
        QTest::newRow("two items") << json::array({{{"size", 100}, {"sizeLeft", 50}}, {{"size", 300}, {"sizeLeft", 0}}}) << 3 << 88 << false << qint64(400);
        QTest::newRow("nothing left") << json::array({{{"size", 100}, {"sizeLeft", 0}}, {{"size", 50}}}) << 4 << 100 << true << qint64(150);
        QTest::newRow("left over size is clamped") << json::array({{{"size", 100}, {"sizeLeft", 500}}}) << 3 << 0 << false << qint64(100);
        QTest::newRow("items without size skipped") << json::array({{{"sizeLeft", 10}}, {{"size", 0}}, {{"size", 10}, {"sizeLeft", 5}}}) << 3 << 50 << false << qint64(10);
        QTest::newRow("no sizes at all") << json::array({{{"sizeLeft", 10}}}) << 3 << -1 << false << qint64(0);
        QTest::newRow("empty list") << json::array() << 3 << -1 << false << qint64(0);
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
        const SeerrMedia media = SeerrMedia::fromJson(json{{"id", 1}, {"status", mediaStatus}, {"downloadStatus", items}});
        const auto summary = SeerrDownloadSummary::forMedia(media.downloadStatus, media.status);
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
        QCOMPARE(SeerrDownloadSummary::forRequest(request).has_value(), percent >= 0);
        request.status = 3;
        QVERIFY(!SeerrDownloadSummary::forRequest(request));
        request.status = 2;
        request.is4k = true;
        QVERIFY(!SeerrDownloadSummary::forRequest(request));
        TARVO_COMPARE_EQ((SeerrDownloadSummary{.progress = 0.875}).percent(), 88);
        TARVO_COMPARE_EQ((SeerrDownloadSummary{.progress = 0.125}).percent(), 13);
    }
};

TARVO_TEST_GUILESS_MAIN(TestSeerrRecords)
#include "test_seerr_records.moc"
