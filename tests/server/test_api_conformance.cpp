// Every request each sub-interface builds, for both server kinds, checked
// against the servers' published API descriptions: method, path template and
// query keys.
#include "fakes/fake_http_adapter.h"
#include "api_catalog.h"
#include "client_fixture.h"
#include "conformance_check.h"

#include "server_core/api/auth_api.h"
#include "server_core/api/client_log_api.h"
#include "server_core/api/display_preferences_api.h"
#include "server_core/api/instant_mix_api.h"
#include "server_core/api/items_api.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/api/playback_api.h"
#include "server_core/api/session_api.h"
#include "server_core/api/system_api.h"
#include "server_core/api/trickplay_api.h"
#include "server_core/api/user_library_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/api/users_api.h"
#include "server_core/models/display_preferences.h"
#include "server_core/models/query_filter_values.h"
#include "server_core/models/server_user.h"

#include "fakes/await_task.h"

#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::awaitTask;
using nlohmann::json;

namespace {

using conformance::drop;
using conformance::Held;
using conformance::Op;

// Picks the canned reply for a request. requestsMatchTheDescriptions installs it as the fake's
// handler, so the reply only has to have a shape that lets the calling method finish. The request
// is judged afterwards from the fake's record. A reply that made the method throw would fail the
// row before its request was compared.
FakeHttpAdapter::Reply answerFor(const RequestOptions &o)
{
    // Only the path takes part in the choice, so the query keys under test have no influence on
    // the reply.
    const QString path = o.uri().path();
    // These paths get a bare array where the fallback below gives an object. endsWith lets a
    // prefix vary: /Users/u1/Items/Latest and /Items/Latest both match. /Sessions is compared
    // whole, so a longer path such as /Sessions/s1/Message goes on to the object. The subtitle
    // search uses contains because more text, such as a language, follows its last slash.
    if (path.endsWith(QLatin1String("/Items/Latest")) || path == QLatin1String("/Sessions")
        || path.endsWith(QLatin1String("/Ancestors")) || path.contains(QLatin1String("/RemoteSearch/Subtitles/")))
        return FakeHttpAdapter::json(json::array());
    // The reply here is the bare JSON value true. The test has to come before the fallback, which
    // would hand back an object instead.
    if (path.endsWith(QLatin1String("/QuickConnect/Authorize")))
        return FakeHttpAdapter::json(true);
    // One object stands in for several shapes: an empty page through Items and TotalRecordCount,
    // and a single entry through Id. The braces become a JSON object because each inner pair
    // starts with a string. A path not named above lands here, so a new call that expects an array
    // needs its own case earlier.
    return FakeHttpAdapter::json({{"Items", json::array()}, {"TotalRecordCount", 0}, {"Id", "x"}});
}

} // namespace

// The _data slot fills a table of operations and Qt Test runs the slot of the same name once for
// each row. The descriptions are loaded once and shared by the rows, while client and fake are
// built anew for each row.
class TestApiConformance : public QObject {
    Q_OBJECT

    ApiCatalog m_api;
    // Stays false when the descriptions can't be loaded, and the rows are then skipped rather than
    // failed.
    bool m_haveApi = false;

private slots:
    // Qt Test calls this once before the first test function. A failed load is only remembered
    // here, so that each row can report the loader's own error text as its reason for skipping.
    void initTestCase() { m_haveApi = m_api.load(apiDescriptionFolder()); }

    // Builds the table without sending anything: the lambdas are stored and run later, one for
    // each row. To cover a new method of a sub-interface, add a row here, and a case in answerFor
    // if its answer is neither an object nor a page.
    void requestsMatchTheDescriptions_data()
    {
        // The server kind travels as an int and is cast back to ServerType in the test. The QFETCH
        // lines there must repeat these column names and types exactly, since Qt Test matches them
        // only at run time.
        QTest::addColumn<int>("kind");
        QTest::addColumn<Op>("op");
        // The rows that need a date capture this by value. They run after this function has
        // returned, when a captured reference would point at a dead local.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        struct Row {
            const char *name;
            Op op;
        };
        // Each lambda receives the client of its own run and starts one call on it. Passing the
        // call through drop lets methods with different result types share the one Op type. The
        // ids and texts are placeholders, since the fake's answers don't depend on them beyond the
        // path.
        const QList<Row> rows = {
            {"auth by name", [](MediaServerClient &c) { return drop(c.authApi().authenticateByName("demo", "pw")); }},
            {"auth logout", [](MediaServerClient &c) { return drop(c.authApi().logout()); }},
            {"items all arguments", [](MediaServerClient &c) {
                 // Sets a wide range of the query's fields in one request, because a key can only
                 // be compared with the description when the request carries it. Combinations that
                 // make little sense as a real search do no harm here. A field newly added to
                 // ItemsQuery should be set here too.
                 ItemsQuery q;
                 q.parentId = "p"; q.ids = QStringList{"a", "b"}; q.includeItemTypes = QStringList{"Movie"};
                 q.excludeItemTypes = QStringList{"Folder"}; q.sortBy = "SortName"; q.sortOrder = "Ascending";
                 q.startIndex = 0; q.limit = 10; q.recursive = true; q.searchTerm = "night"; q.fields = "Overview";
                 q.personIds = QStringList{"x"}; q.artistIds = QStringList{"y"}; q.filters = QStringList{"IsFavorite"};
                 q.seriesStatus = QStringList{"Continuing"}; q.nameStartsWith = "A"; q.nameLessThan = "B";
                 q.genreIds = QStringList{"g"}; q.genres = QStringList{"Drama"}; q.officialRatings = QStringList{"PG"};
                 // The braces make a list holding the single year 1999; round brackets would make
                 // a list of 1999 zeros.
                 q.years = QList<int>{1999}; q.videoTypes = QStringList{"BluRay"}; q.hasSubtitles = true;
                 q.hasTrailer = true; q.hasSpecialFeature = true; q.hasThemeSong = true; q.hasThemeVideo = true;
                 q.isHd = true; q.is4K = false; q.is3D = false; q.isFavorite = true; q.collapseBoxSetItems = true;
                 q.enableTotalRecordCount = true; q.enableImageTypes = "Primary"; q.imageTypeLimit = 1;
                 q.tags = QStringList{"t"}; q.studios = QStringList{"s"}; q.maxOfficialRating = "PG-13";
                 // The provider value joins a provider's name and its id with a dot, here imdb and
                 // tt1.
                 q.hasParentalRating = true; q.anyProviderIdEquals = "imdb.tt1";
                 return drop(c.itemsApi().getItems(q));
             }},
            {"items server wide", [](MediaServerClient &c) { ItemsQuery q; q.serverWide = true; q.limit = 1; return drop(c.itemsApi().getItems(q)); }},
            {"item", [](MediaServerClient &c) { return drop(c.itemsApi().getItem("i1", std::nullopt, QStringLiteral("m1"))); }},
            {"seasons", [](MediaServerClient &c) { return drop(c.itemsApi().getSeasons("s1", QStringLiteral("Overview"))); }},
            {"episodes", [](MediaServerClient &c) { return drop(c.itemsApi().getEpisodes("s1", QStringLiteral("Overview"), QStringLiteral("se1"))); }},
            {"next up", [now](MediaServerClient &c) {
                 // The date cutoff and the explicit false are set so that this request is built
                 // with more than the plain paging arguments.
                 NextUpQuery q; q.limit = 5; q.seriesId = "s1"; q.startIndex = 0; q.fields = "Overview";
                 q.enableResumable = false; q.nextUpDateCutoff = now; q.enableImageTypes = "Primary"; q.imageTypeLimit = 1;
                 return drop(c.itemsApi().getNextUp(q));
             }},
            {"resume video", [](MediaServerClient &c) {
                 ResumeQuery q; q.limit = 5; q.parentId = "p"; q.includeItemTypes = QStringList{"Movie"};
                 q.startIndex = 0; q.fields = "Overview"; q.enableImageTypes = "Primary"; q.imageTypeLimit = 1;
                 return drop(c.itemsApi().getResumeItems(q));
             }},
            {"resume audio", [](MediaServerClient &c) { ResumeQuery q; q.limit = 5; q.mediaTypes = "Audio"; return drop(c.itemsApi().getResumeItems(q)); }},
            {"latest", [](MediaServerClient &c) {
                 LatestQuery q; q.limit = 16; q.parentId = "p"; q.includeItemTypes = QStringList{"Movie"};
                 q.fields = "Overview"; q.enableImageTypes = "Primary"; q.imageTypeLimit = 1;
                 return drop(c.itemsApi().getLatestItems(q));
             }},
            {"recently released", [](MediaServerClient &c) {
                 RecentlyReleasedQuery q; q.limit = 10; q.recursive = true; q.fields = "Overview";
                 q.enableImageTypes = "Primary"; q.includeItemTypes = QStringList{"Movie"}; q.imageTypeLimit = 1; q.parentId = "p";
                 return drop(c.itemsApi().getRecentlyReleasedItems(q));
             }},
            {"similar", [](MediaServerClient &c) { return drop(c.itemsApi().getSimilarItems("i1", 12, QStringLiteral("velkora"))); }},
            {"playlists", [](MediaServerClient &c) { return drop(c.itemsApi().getPlaylists()); }},
            {"playlist items", [](MediaServerClient &c) { return drop(c.itemsApi().getPlaylistItems("pl", 10, 0)); }},
            {"genres", [](MediaServerClient &c) {
                 GenresQuery q; q.parentId = "p"; q.sortBy = "SortName"; q.sortOrder = "Ascending"; q.startIndex = 0;
                 q.limit = 5; q.recursive = true; q.fields = "ItemCounts"; q.includeItemTypes = QStringList{"Movie"};
                 return drop(c.itemsApi().getGenres(q));
             }},
            {"studios", [](MediaServerClient &c) {
                 StudiosQuery q; q.userId = "u1"; q.sortBy = "SortName"; q.sortOrder = "Ascending"; q.limit = 5;
                 // Several fields go into one comma-separated string, while the item types are a
                 // list of strings. The two kinds of argument are easy to mix up when adding a
                 // row.
                 q.startIndex = 0; q.fields = "ItemCounts,Overview"; q.includeItemTypes = QStringList{"Movie"};
                 return drop(c.itemsApi().getStudios(q));
             }},
            {"persons", [](MediaServerClient &c) { PersonsQuery q; q.fields = "Overview"; q.limit = 5; q.searchTerm = "sam"; q.enableImageTypes = "Primary"; return drop(c.itemsApi().getPersons(q)); }},
            {"artists", [](MediaServerClient &c) {
                 ArtistsQuery q; q.limit = 5; q.parentId = "p"; q.sortBy = "SortName"; q.sortOrder = "Ascending";
                 q.userId = "u1"; q.isFavorite = true; q.startIndex = 0;
                 return drop(c.itemsApi().getArtists(q));
             }},
            {"album artists", [](MediaServerClient &c) {
                 AlbumArtistsQuery q; q.fields = "Overview"; q.limit = 5; q.sortBy = "SortName"; q.sortOrder = "Ascending";
                 q.isFavorite = true; q.nameLessThan = "B"; q.nameStartsWith = "A"; q.parentId = "p"; q.recursive = true;
                 q.startIndex = 0; q.userId = "u1";
                 return drop(c.itemsApi().getAlbumArtists(q));
             }},
            {"ancestors", [](MediaServerClient &c) { return drop(c.itemsApi().getAncestors("i1")); }},
            {"local trailers", [](MediaServerClient &c) { return drop(c.itemsApi().getLocalTrailers("i1")); }},
            {"special features", [](MediaServerClient &c) { return drop(c.itemsApi().getSpecialFeatures("i1")); }},
            {"intros", [](MediaServerClient &c) { return drop(c.itemsApi().getIntros("i1")); }},
            {"theme media", [](MediaServerClient &c) { return drop(c.itemsApi().getThemeMedia("i1")); }},
            {"lyrics", [](MediaServerClient &c) { return drop(c.itemsApi().getLyrics("i1")); }},
            {"segments", [](MediaServerClient &c) { return drop(c.itemsApi().getMediaSegments("i1")); }},
            {"create playlist", [](MediaServerClient &c) { return drop(c.itemsApi().createPlaylist({"a", "b"}, "Mix")); }},
            {"rename playlist", [](MediaServerClient &c) { return drop(c.itemsApi().renamePlaylist("pl", "New")); }},
            {"add to playlist", [](MediaServerClient &c) { return drop(c.itemsApi().addToPlaylist("pl", {"a", "b"})); }},
            {"remove from playlist", [](MediaServerClient &c) { return drop(c.itemsApi().removeFromPlaylist("pl", {"e1"})); }},
            {"move playlist item", [](MediaServerClient &c) { return drop(c.itemsApi().movePlaylistItem("pl", "e1", 0)); }},
            {"create collection", [](MediaServerClient &c) { return drop(c.itemsApi().createCollection("Set")); }},
            {"add to collection", [](MediaServerClient &c) { return drop(c.itemsApi().addToCollection("c1", {"a"})); }},
            {"remove from collection", [](MediaServerClient &c) { return drop(c.itemsApi().removeFromCollection("c1", {"a"})); }},
            {"search subtitles", [](MediaServerClient &c) { return drop(c.itemsApi().searchRemoteSubtitles("i1", "eng")); }},
            {"download subtitle", [](MediaServerClient &c) { return drop(c.itemsApi().downloadRemoteSubtitle("i1", "sub1")); }},
            {"delete item", [](MediaServerClient &c) { return drop(c.itemsApi().deleteItem("i1")); }},
            {"query filters", [](MediaServerClient &c) { return drop(c.itemsApi().getQueryFilters(QStringList{"Movie"}, QStringLiteral("p"))); }},
            {"playback info", [](MediaServerClient &c) {
                 // ordered_json keeps the keys in the order written here, where plain json would
                 // sort them by name. DeviceProfile is an explicit empty object, so the key is
                 // present in the body without describing any device.
                 nlohmann::ordered_json body = {{"DeviceProfile", json::object()}, {"AudioStreamIndex", 1}, {"SubtitleStreamIndex", 2},
                                                {"MediaSourceId", "m1"}, {"MaxStreamingBitrate", 8000000}};
                 return drop(c.playbackApi().getPlaybackInfo("i1", body, QStringLiteral("u1"), 100, true));
             }},
            {"report start", [](MediaServerClient &c) { return drop(c.playbackApi().reportPlaybackStart({{"ItemId", "i1"}})); }},
            {"report progress", [](MediaServerClient &c) { return drop(c.playbackApi().reportPlaybackProgress({{"ItemId", "i1"}})); }},
            {"report stopped", [](MediaServerClient &c) { return drop(c.playbackApi().reportPlaybackStopped({{"ItemId", "i1"}})); }},
            {"close live stream", [](MediaServerClient &c) { return drop(c.playbackApi().closeLiveStream("ls1")); }},
            {"stop encodings", [](MediaServerClient &c) { return drop(c.playbackApi().stopActiveEncodings("dev-1", "ps1")); }},
            {"bitrate test", [](MediaServerClient &c) { return drop(c.playbackApi().getBitrateTestBytes(500000)); }},
            {"playback health", [](MediaServerClient &c) { return drop(c.playbackApi().getMyPlaybackHealth()); }},
            {"channels", [](MediaServerClient &c) {
                 ChannelsQuery q; q.startIndex = 0; q.limit = 5; q.sortBy = "SortName"; q.sortOrder = "Ascending";
                 q.fields = "Overview"; q.enableTotalRecordCount = false; q.userId = "u1"; q.isFavorite = true;
                 return drop(c.liveTvApi().getChannels(q));
             }},
            {"guide get", [now](MediaServerClient &c) {
                 // Two short ids, four characters together, give the small form of the guide
                 // request. The row after it asks for the same kind of window with a long list.
                 GuideQuery q; q.channelIds = {"c1", "c2"}; q.windowStart = now; q.windowEnd = now.addSecs(3600);
                 q.userId = "u1"; q.enableImages = true; q.enableUserData = false;
                 return drop(c.liveTvApi().getGuide(q));
             }},
            {"guide post", [now](MediaServerClient &c) {
                 GuideQuery q; q.windowStart = now; q.windowEnd = now.addSecs(3600);
                 // Sixty ids of 32 characters come to 1920 characters before any separators, far
                 // more than the row above. The letter runs from a to t and then starts again, so
                 // id 20 equals id 0 and the list holds 20 different ids, three times each.
                 // Shortening the list could change which form of the request is built.
                 for (int i = 0; i < 60; ++i) q.channelIds << QString(32, QLatin1Char('a' + i % 20));
                 return drop(c.liveTvApi().getGuide(q));
             }},
            {"recommended", [](MediaServerClient &c) { return drop(c.liveTvApi().getRecommendedPrograms(true, 15)); }},
            {"recordings", [](MediaServerClient &c) {
                 // The flags are given both true and false values, spread over this line and the
                 // two below. Asking for series but not movies, sports or kids narrows nothing
                 // here, as the fake's page is empty anyway.
                 RecordingsQuery q; q.fields = "Overview"; q.enableImages = true; q.isSeries = true; q.isMovie = false;
                 q.isInProgress = true;
                 q.isSports = false; q.isKids = false;
                 return drop(c.liveTvApi().getRecordings(10, q));
             }},
            {"timers", [](MediaServerClient &c) { return drop(c.liveTvApi().getTimers()); }},
            {"series timers", [](MediaServerClient &c) { return drop(c.liveTvApi().getSeriesTimers()); }},
            {"create timer", [](MediaServerClient &c) { return drop(c.liveTvApi().createTimer("pr1")); }},
            {"create series timer", [](MediaServerClient &c) { return drop(c.liveTvApi().createSeriesTimer("pr1")); }},
            {"cancel timer", [](MediaServerClient &c) { return drop(c.liveTvApi().cancelTimer("t1")); }},
            {"cancel series timer", [](MediaServerClient &c) { return drop(c.liveTvApi().cancelSeriesTimer("st1")); }},
            {"current user", [](MediaServerClient &c) { return drop(c.usersApi().getCurrentUser()); }},
            {"user configuration", [](MediaServerClient &c) { return drop(c.usersApi().getUserConfiguration()); }},
            {"update configuration", [](MediaServerClient &c) { return drop(c.usersApi().updateUserConfiguration(UserConfiguration::fromJson(json::object()))); }},
            {"system info", [](MediaServerClient &c) { return drop(c.systemApi().getSystemInfo()); }},
            {"instant mix", [](MediaServerClient &c) { return drop(c.instantMixApi().getInstantMix("i1", 25)); }},
            {"views", [](MediaServerClient &c) { return drop(c.userViewsApi().getUserViews(false)); }},
            {"views with hidden", [](MediaServerClient &c) { return drop(c.userViewsApi().getUserViews(true)); }},
            {"user item", [](MediaServerClient &c) { return drop(c.userLibraryApi().getItem("i1")); }},
            {"favorite", [](MediaServerClient &c) { return drop(c.userLibraryApi().markFavorite("i1")); }},
            {"unfavorite", [](MediaServerClient &c) { return drop(c.userLibraryApi().unmarkFavorite("i1")); }},
            {"played", [](MediaServerClient &c) { return drop(c.userLibraryApi().markPlayed("i1")); }},
            {"unplayed", [](MediaServerClient &c) { return drop(c.userLibraryApi().unmarkPlayed("i1")); }},
            {"rating", [](MediaServerClient &c) { return drop(c.userLibraryApi().updateUserRating("i1", true)); }},
            {"numeric rating", [](MediaServerClient &c) { return drop(c.userLibraryApi().updateNumericUserRating("i1", 7.5)); }},
            {"delete rating", [](MediaServerClient &c) { return drop(c.userLibraryApi().deleteUserRating("i1")); }},
            {"sessions", [](MediaServerClient &c) { return drop(c.sessionApi().getSessions(QStringLiteral("u1"))); }},
            {"play command", [](MediaServerClient &c) { return drop(c.sessionApi().sendPlayCommand("s1", {"a", "b"}, "PlayNow", 10, 1, 2, QStringLiteral("m1"))); }},
            {"play state", [](MediaServerClient &c) { return drop(c.sessionApi().sendPlayStateCommand("s1", "Seek", 100)); }},
            {"general command", [](MediaServerClient &c) { return drop(c.sessionApi().sendGeneralCommand("s1", "SetVolume", QMap<QString, QString>{{"Volume", "50"}})); }},
            {"message", [](MediaServerClient &c) { return drop(c.sessionApi().sendMessage("s1", "Hello")); }},
            {"capabilities", [](MediaServerClient &c) { return drop(c.sessionApi().reportCapabilities({{"PlayableMediaTypes", {"Video"}}})); }},
            {"client log", [](MediaServerClient &c) { return drop(c.clientLogApi().uploadDocument("log text")); }},
            {"display preferences", [](MediaServerClient &c) { return drop(c.displayPreferencesApi().getDisplayPreferences("lib1")); }},
            {"save display preferences", [](MediaServerClient &c) { return drop(c.displayPreferencesApi().saveDisplayPreferences("lib1", DisplayPreferences{})); }},
        };
        // Each row above is added twice, once for each server kind, because the two may build
        // different requests for the same call. Calls meant for one kind only are added after the
        // loop.
        for (int kind : {int(ServerType::jellyfin), int(ServerType::emby)}) {
            for (const auto &row : rows) {
                // The prefix keeps the two copies apart, as in "jellyfin auth by name" and "emby
                // auth by name", so a failure shows which server's description was not met and a
                // single row can be run by its name.
                const QString name = (kind == int(ServerType::jellyfin) ? QStringLiteral("jellyfin ") : QStringLiteral("emby "))
                    + QString::fromLatin1(row.name);
                // The values must be streamed in the order of the columns, kind first. The table
                // keeps its own copies of the tag and the Op, so both name and rows may go out of
                // scope.
                QTest::newRow(qPrintable(name)) << kind << row.op;
            }
        }
        // The four steps run one after another in a single row, and an exception in one ends the
        // rest. Wrapping the lambda in Op is needed because the column's type is Op and a bare
        // lambda has a type of its own. The client reference is used again after each co_await,
        // which holds because the test keeps its fixture until the task is done.
        QTest::newRow("jellyfin quick connect") << int(ServerType::jellyfin) << Op([](MediaServerClient &c) -> QCoro::Task<void> {
            co_await c.authApi().initiateQuickConnect();
            co_await c.authApi().checkQuickConnect("secret");
            co_await c.authApi().authorizeQuickConnect("123456", QStringLiteral("u1"));
            co_await c.authApi().authenticateWithQuickConnect("secret");
        });
        // This interface is reached through a pointer, unlike the others in the table, which are
        // returned as objects. The row is therefore tied to the emby kind instead of standing in
        // the shared list.
        QTest::newRow("emby trickplay") << int(ServerType::emby) << Op([](MediaServerClient &c) {
            return drop(c.trickplayApi()->getThumbnailSet("i1", QStringLiteral("m1"), 320));
        });
    }

    // Runs one operation against the fake, then compares each request the fake recorded with the
    // description for that server kind.
    void requestsMatchTheDescriptions()
    {
        // Comes before any client is built. QSKIP leaves the function for the current row only, so
        // without descriptions each row is reported as skipped with the load error.
        if (!m_haveApi)
            QSKIP(qPrintable(QStringLiteral("API descriptions not found (") + m_api.error() + QLatin1Char(')')));
        QFETCH(int, kind);
        QFETCH(Op, op);
        // A new fixture for each row keeps the fake's record free of requests from earlier rows.
        // The handler has to be in place before the operation starts, since the operation waits
        // for its answers.
        auto f = ClientFixture::make(ServerType(kind));
        f.fake->setHandler(answerFor);
        // An exception that left the test function would end the whole run. Caught here, it fails
        // just this row and shows its text.
        try {
            awaitTask(op(*f.client));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        // The catalog has its own enum, so the kind is translated. Whatever is not jellyfin counts
        // as emby, which fits the two kinds the table uses; a third kind would need its own branch
        // here.
        const auto catalogKind = kind == int(ServerType::jellyfin) ? ApiCatalog::Kind::jellyfin : ApiCatalog::Kind::emby;
        // An operation may send more than one request, as the quick connect row does, and each one
        // is checked.
        for (const RequestOptions &request : f.fake->requests()) {
            // An empty string means the request matches; otherwise the text says what differs and
            // becomes the failure message. FullyDecoded is Qt's mode that turns percent escapes
            // into plain characters, so that %2C reads as a comma.
            const QString problem = conformance::problemWith(m_api, catalogKind, request, conformance::clientHeld(), QUrl::FullyDecoded);
            // The first mismatch leaves the function, so a row with several bad requests reports
            // them one at a time.
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }
};

// The class is declared with Q_OBJECT in a source file, so its generated moc code has to be
// included below, after the full class definition. Without that include the program would not
// link.
TARVO_TEST_GUILESS_MAIN(TestApiConformance)
#include "test_api_conformance.moc"
