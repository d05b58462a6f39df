// The home rows from outside the media server: the request service through
// its loopback fake, the chart lists and the seasonal row through the
// companion plugin's routes on the fake server, and the release calendars
// with their cache files and the once-a-day refresh.

#include "home_fixture.h"

#include "data/viewmodels/home_external_rows.h"
#include "data/viewmodels/home_sections.h"
#include "data/repositories/seerr_repository.h"
#include "data/services/custom_external_lists_service.h"
#include "preference/seerr_preferences.h"

#include "fakes/fake_home_plugin.h"
#include "fakes/fake_seerr_service.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;
using T = pref::HomeSectionType;

namespace {

// The home view model with the request service, the plugin's lists and its
// seasonal row wired to loopback fakes.
struct ExternalHarness {
    // Declared first, so it outlives everything built on its address. The plugin, declared last,
    // goes before the home harness whose server it was made on.
    FakeSeerrService service;
    std::shared_ptr<SeerrRepository> seerr;
    std::shared_ptr<SeerrPreferences> seerrPreferences;
    std::shared_ptr<CustomExternalListsService> lists;
    // The lists service gets a clock of its own, set to this moment, so the age of a chart file is
    // counted from here and not from the home clock.
    QDateTime listsNow = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    // Both flags are read through lambdas when the view model asks, so a test may change them
    // between loads.
    bool seerrAvailable = true;
    bool pluginAvailable = true;
    int seasonalAsks = 0;
    std::unique_ptr<HomeHarness> h;
    std::unique_ptr<FakeHomePlugin> plugin;

    ExternalHarness()
    {
        service.authenticated = true;
        // The home harness runs this callback while it is being built, so h is still empty here
        // and the code has to use the home argument. The pointers it fills are ready once
        // make_unique returns.
        h = std::make_unique<HomeHarness>(FakeFlavour::jellyfin, [this](HomeHarness &home, HomeViewModel::Collaborators &c) {
            plugin = std::make_unique<FakeHomePlugin>(home.server);
            // This client talks to the request service's address and not to the media server, and
            // carries the service's own token. The user u1 has to be the same in client,
            // repository and preferences, as the setting switched on below is stored for that
            // user.
            auto seerrClient = std::make_shared<JellyfinMediaServerClient>(
                service.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                              QStringLiteral("0.1.0")});
            seerrClient->setAccessToken(service.token);
            seerrClient->setUserId(QStringLiteral("u1"));
            seerr = std::make_shared<SeerrRepository>(*home.store, [] { return std::optional<QString>(QStringLiteral("u1")); },
                                                      seerrClient);
            seerrPreferences = std::make_shared<SeerrPreferences>(*home.store, [] { return QStringLiteral("u1"); });
            CustomExternalListsService::Collaborators lc;
            lc.activeClient = [&home] { return home.client; };
            lc.cacheFolder = home.dir.path();
            lc.clock = std::make_shared<FakeClock>(listsNow);
            lists = CustomExternalListsService::create(std::move(lc));
            // The repository is captured by value, so the callback keeps it alive by itself and
            // does not depend on the harness member.
            c.seerr = [repository = seerr]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return repository; };
            c.seerrPreferences = seerrPreferences;
            c.customLists = lists;
            c.seerrAvailable = [this] { return seerrAvailable; };
            c.pluginAvailable = [this] { return pluginAvailable; };
            // Counts the calls and answers with what the plugin holds at that moment, so a test
            // may set seasonalRow after the harness is built.
            c.fetchSeasonalRow = [this](std::optional<QString>) -> QCoro::Task<std::optional<json>> {
                ++seasonalAsks;
                co_return plugin->seasonalRow;
            };
        });
        // Waits through h, so it can only come after the home harness exists.
        h->await(seerrPreferences->setEnabled(true));
    }
    HomeHarness &home() { return *h; }
};

// A plain movie that passes the filters as it is. Fields in extra are added or replace those of
// the same name, so one changed field decides whether a title is shown.
json seerrTitle(int id, const char *name, json extra = json::object())
{
    json t = {{"id", id}, {"title", name}, {"mediaType", "movie"}, {"backdropPath", "/b.jpg"}, {"voteAverage", 7.0},
              {"releaseDate", "2020-01-02"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t[it.key()] = it.value();
    return t;
}

// The TMDB id is the TVDB id plus 1000, so the two can be told apart in a result: series 7 appears
// in a row as 1007.
json sonarrEpisode(int tvdb, const char *airs, int season, int episode, const char *name = "Show")
{
    return {{"airDateUtc", airs},
            {"seasonNumber", season},
            {"episodeNumber", episode},
            {"series", {{"tvdbId", tvdb}, {"tmdbId", tvdb + 1000}, {"title", name},
                        {"images", json::array({{{"coverType", "poster"}, {"remoteUrl", "http://img/p.jpg"}}})}}}};
}

// The threads that logged about the calendar cache files while it lived.
class CalendarCacheThreads {
public:
    // Qt takes plain functions as handlers, which cannot hold an object, so they find this one
    // through s_self. It is set before they are installed, and only one instance may live at a
    // time.
    CalendarCacheThreads()
    {
        s_self = this;
        m_previous = qInstallMessageHandler(&CalendarCacheThreads::handle);
        // The cache's lines are debug lines of the default category, which
        // the test run may have turned off.
        m_previousFilter = QLoggingCategory::installFilter(&CalendarCacheThreads::filter);
    }
    // The earlier filter and handler go back first and s_self is cleared last, so a line logged in
    // between is still passed on to the earlier handler.
    ~CalendarCacheThreads()
    {
        QLoggingCategory::installFilter(m_previousFilter);
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    // Each logged line with whether it came from the UI thread.
    QList<std::pair<QString, bool>> lines() const
    {
        // Lines can arrive from worker threads, so the list is copied under the lock.
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    // Qt calls the handler on the thread that logs, so comparing the current thread with the
    // application's tells where the cache work ran. The lock covers only the append and is
    // released before the line is passed on.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_self && text.contains(QLatin1String("CalendarCache]"))) {
            QMutexLocker lock(&s_self->m_mutex);
            s_self->m_lines.append({text, QThread::currentThread() == qApp->thread()});
        }
        if (s_self && s_self->m_previous)
            s_self->m_previous(type, context, text);
    }
    // The earlier filter decides first; debug lines of the default category are then switched on
    // whatever it chose. Qt runs a new filter over the existing categories as it is installed, so
    // the change takes effect at once.
    static void filter(QLoggingCategory *category)
    {
        if (s_self && s_self->m_previousFilter)
            s_self->m_previousFilter(category);
        if (qstrcmp(category->categoryName(), "default") == 0)
            category->setEnabled(QtDebugMsg, true);
    }
    static inline CalendarCacheThreads *s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    QLoggingCategory::CategoryFilter m_previousFilter = nullptr;
    mutable QMutex m_mutex;
    QList<std::pair<QString, bool>> m_lines;
};

} // namespace

// The tests build a fresh harness each and set answers, preferences and sections before the load
// that is to use them, because rows are only built during a load.
class TestHomeExternalRows : public QObject {
    Q_OBJECT

private slots:
    // Request-service rows: adult titles go from every row in any letter case,
    // available titles stay only in the user's own rows, rows left empty are
    // not shown, and filter tiles never page.
    void seerrRows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("route");
        QTest::addColumn<json>("answer");
        // An empty list here means that the row must be missing altogether; total is then not
        // compared.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("total");
        // Titles 2 to 4 are the adult ones, caught by words in the name or overview or by the
        // adult flag. Titles 5 to 7 differ from title 1 in their media status.
        const json mixed = json{{"totalPages", 3},
                                {"results",
                                 {seerrTitle(1, "Plain"), seerrTitle(2, "SEXY beast", {{"overview", "a Sex comedy"}}),
                                  seerrTitle(3, "Calm", {{"overview", "An EROTIC thriller"}}), seerrTitle(4, "Grown", {{"adult", true}}),
                                  seerrTitle(5, "Owned", {{"mediaInfo", {{"status", 5}}}}),
                                  seerrTitle(6, "Partly", {{"mediaInfo", {{"status", 4}}}}),
                                  seerrTitle(7, "Blocked", {{"mediaInfo", {{"status", 6}}}})}}};
        // Only title 1 is left of seven. The total is 2, one more than shown, because further
        // pages are announced, and that makes hasMore true.
        QTest::newRow("trending") << int(T::seerrTrending) << "GET discover/trending" << mixed << QStringList{"1"} << 2;
        json watchlist = mixed;
        // With a single page the total equals the four titles shown, so nothing more is offered.
        watchlist["totalPages"] = 1;
        QTest::newRow("watchlist keeps available titles") << int(T::seerrWatchlist) << "GET discover/watchlist" << watchlist
                                                          << QStringList{"1", "5", "6", "7"} << 4;
        // The only title is filtered out, and the row goes with it although a second page is
        // announced.
        const json owned = json{{"totalPages", 2}, {"results", {seerrTitle(5, "Owned", {{"mediaInfo", {{"status", 5}}}})}}};
        QTest::newRow("nothing left") << int(T::seerrPopularMovies) << "GET discover/movies" << owned << QStringList{} << -1;
        // This answer is a bare array without a page count, so the total is 0, which is never
        // above the number shown. Comedy has no backdrops and still gets its tile.
        const json genres = json::array({{{"id", 28}, {"name", "Action"}, {"backdrops", {"/a.jpg"}}}, {{"id", 35}, {"name", "Comedy"}}});
        QTest::newRow("genres") << int(T::seerrMovieGenres) << "GET discover/genreslider/movie" << genres
                                << QStringList{"28", "35"} << 0;
    }
    void seerrRows()
    {
        QFETCH(int, type);
        QFETCH(QString, route);
        QFETCH(json, answer);
        QFETCH(QStringList, shown);
        QFETCH(int, total);
        ExternalHarness x;
        HomeHarness &h = x.home();
        x.service.answers[route] = answer;
        h.configure({section(T(type), 0)});
        h.load();
        const QString id = HomeSections::externalRowId(T(type));
        const HomeRow *row = h.row(id);
        // The row exists exactly when titles are expected. The early return keeps the checks below
        // from using a null pointer.
        QCOMPARE(row != nullptr, !shown.isEmpty());
        if (!row)
            return;
        QCOMPARE(ids(row->items), shown);
        QCOMPARE(int(row->totalCount), total);
        QCOMPARE(row->items.front().serverId(), QStringLiteral("seerr"));
        // Worked out from the table: trending has 2 > 1 and pages, the watchlist has 4 > 4 and
        // does not.
        QCOMPARE(row->hasMore(), total > int(shown.size()));
    }

    // Network and studio tiles: the fixed lists in order, each with its logo
    // on the movie database's image service, and never a further page.
    void networkAndStudioTilesNeverPage()
    {
        ExternalHarness x;
        HomeHarness &h = x.home();
        h.configure({section(T::seerrNetworks, 0), section(T::seerrStudios, 1)});
        h.load();
        // The rows come in the order given to the sections, networks at 0 and studios at 1.
        QCOMPARE(h.ids(), (QStringList{"seerr_networks", "seerr_studios"}));
        const HomeRow *studios = h.row(QStringLiteral("seerr_studios"));
        const HomeRow *networks = h.row(QStringLiteral("seerr_networks"));
        QCOMPARE(studios->items.size(), std::size_t(11));
        QCOMPARE(networks->items.size(), std::size_t(22));
        // A tile stands for a filter and not for a title, so its raw data names the kind of filter
        // and the media type it applies to.
        const json netflix = networks->items.front().rawData();
        QCOMPARE(networks->items.front().id(), QStringLiteral("213"));
        QCOMPARE(netflix["FilterType"], json("network"));
        QCOMPARE(netflix["MediaType"], json("tv"));
        // The duotone part asks the image service to recolour the logo in two tones. The same
        // picture serves as poster and backdrop.
        const json logo = "https://image.tmdb.org/t/p/w780_filter(duotone,ffffff,bababa)/wwemzKWzjKYJFfCeiB57q3r4Bcm.png";
        QCOMPARE(netflix["PosterPath"], logo);
        QCOMPARE(netflix["BackdropPath"], logo);
        // The first and last tile together with the size check catch a lost or moved entry without
        // listing all 22.
        QCOMPARE(networks->items.back().rawData()["Name"], json("Peacock"));
        const json a24 = studios->items.back().rawData();
        QCOMPARE(studios->items.back().id(), QStringLiteral("41077"));
        QCOMPARE(a24["Type"], json("Studio"));
        QCOMPARE(a24["PosterPath"], json("https://image.tmdb.org/t/p/w780_filter(duotone,ffffff,bababa)/1ZXsGaFPgrgS6ZZGS37AqD5uU12.png"));
        for (const HomeRowPtr &row : h.home->rows())
            QVERIFY(!row->hasMore());
        // The request service gone: its rows are not shown at all.
        x.seerrAvailable = false;
        // This load reads the flag again, so both rows disappear although their sections are still
        // configured.
        h.load();
        QCOMPARE(h.ids(), QStringList{});
    }

    // The recent-requests row lists everyone's requests to a user who may
    // view them all and only their own to anyone else; it pages while the
    // answer names further pages, the next page asked from where the last
    // one ended, for the same requester.
    void seerrRequestsRowPages_data()
    {
        // The expected requestedBy is the signed-in user's id, or empty where requests are not
        // narrowed to one user. Zero pages stands for an answer without pageInfo.
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QString>("requestedBy");
        QTest::addColumn<int>("pages");
        QTest::newRow("administrator, two pages") << 2 << QString() << 2;
        QTest::newRow("own requests, two pages") << 32 << QStringLiteral("7") << 2;
        QTest::newRow("own requests, one page") << 32 << QStringLiteral("7") << 1;
        QTest::newRow("no page count") << 2 << QString() << 0;
    }
    void seerrRequestsRowPages()
    {
        QFETCH(int, permissions);
        QFETCH(QString, requestedBy);
        QFETCH(int, pages);
        ExternalHarness x;
        HomeHarness &h = x.home();
        // Both the user id and the permissions come from this answer, so it decides the
        // requestedBy value checked below.
        x.service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, permissions);
        const json media = {{"id", 90}, {"tmdbId", 501}, {"title", "Asked"}, {"backdropPath", "/b.jpg"},
                            {"voteAverage", 6.5}, {"releaseDate", "2021-03-04"}};
        json answer = {{"results", json::array({{{"id", 1}, {"status", 1}, {"type", "movie"}, {"media", media}}})}};
        if (pages > 0)
            answer["pageInfo"] = {{"pages", pages}, {"pageSize", 20}, {"results", pages * 20}, {"page", 1}};
        // The same answer serves every page, so the second page brings title 501 again; the
        // duplicate check at the end relies on that.
        x.service.answers[QStringLiteral("GET request")] = answer;
        h.configure({section(T::seerrRecentRequests, 0)});
        h.load();
        const QString id = HomeSections::externalRowId(T::seerrRecentRequests);
        const HomeRow *row = h.row(id);
        QVERIFY(row);
        // The item takes its id from the media's tmdbId, 501, and not from the request id 1 or the
        // media id 90.
        QCOMPARE(ids(row->items), QStringList{"501"});
        QCOMPARE(row->items.front().rawData()["Name"], json("Asked"));
        // An answer without a page count is taken as the only page, so 0 pages gives the same
        // result as 1.
        QCOMPARE(row->hasMore(), pages > 1);
        QList<FakeRequest> asked = x.service.requests(QStringLiteral("request$"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].queryValue(QStringLiteral("skip")).value_or(QString()), QStringLiteral("0"));
        QCOMPARE(asked[0].queryValue(QStringLiteral("requestedBy")).value_or(QString()), requestedBy);
        if (pages < 2)
            return;
        h.await(h.home->loadMoreForRow(0));
        asked = x.service.requests(QStringLiteral("request$"));
        QCOMPARE(asked.size(), 2);
        // The step is counted by what was asked and not by what is shown: skip 0 with take n is
        // followed by skip n, even though the row holds a single title.
        QCOMPARE(asked[1].queryValue(QStringLiteral("skip")), asked[0].queryValue(QStringLiteral("take")));
        QCOMPARE(asked[1].queryValue(QStringLiteral("requestedBy")).value_or(QString()), requestedBy);
        // The second page was the last; the title already shown is not added again.
        row = h.row(id);
        // The row is looked up again above because loading more may have put a new object in its
        // place. Title 501 has now arrived twice and is listed once.
        QCOMPARE(ids(row->items), QStringList{"501"});
        QVERIFY(!row->hasMore());
    }

    // A chart list is served from its file for a day, then asked again.
    void chartCacheLastsADay_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("asked");
        // The second number counts requests beyond the first load: 23 h is 82800 seconds, under
        // the day's 86400, and 25 h is 90000, over it.
        QTest::newRow("23 h") << 23 << 0;
        QTest::newRow("25 h") << 25 << 1;
    }
    void chartCacheLastsADay()
    {
        QFETCH(int, hours);
        QFETCH(int, asked);
        ExternalHarness x;
        HomeHarness &h = x.home();
        h.await(h.preferences->set(D::tmdbPopularMoviesEnabled, true));
        h.configure({section(T::tmdbPopularMovies, 0)});
        // Film has only a TMDB id and appears as 11; Show has both and appears under its IMDb id.
        // Its type Series becomes tv in SeerrMediaType.
        x.plugin->customRows = json{{"success", true},
                                    {"items", json::array({{{"providerIds", {{"Tmdb", "11"}}}, {"name", "Film"}, {"type", "Movie"}},
                                                           {{"providerIds", {{"Tmdb", "12"}, {"Imdb", "tt12"}}}, {"name", "Show"}, {"type", "Series"}}})}};
        h.load();
        QCOMPARE(ids(h.row(QStringLiteral("tmdb_popular_movies"))->items), (QStringList{"11", "tt12"}));
        QCOMPARE(h.row(QStringLiteral("tmdb_popular_movies"))->items[1].rawData()["SeerrMediaType"], json("tv"));
        QCOMPARE(x.plugin->customRowRequests(), 1);
        // This has to lead to the same file name as the row the view model built; otherwise the
        // time would be set on another file and the age would have no effect.
        const QString file = x.lists->cacheFile(HomeSectionConfig::pluginDynamic(
            pref::HomeSectionPluginSource::custom, QStringLiteral("seerr"), QStringLiteral("tmdb_popular_movies"), QString(), QString()));
        QFile touch(file);
        QVERIFY(touch.open(QIODevice::ReadWrite));
        // Counted back from listsNow, the time the lists service sees, and not from the home
        // clock.
        QVERIFY(touch.setFileTime(x.listsNow.addSecs(-hours * 3600), QFileDevice::FileModificationTime));
        touch.close();
        // An unforced load leaves the choice between file and plugin to the age of the file.
        h.load(false, true);
        QCOMPARE(x.plugin->customRowRequests(), 1 + asked);
        QVERIFY(h.row(QStringLiteral("tmdb_popular_movies")));
    }

    // The seasonal row: a hidden holiday gives none; suggestions need the request service.
    void seasonalRow_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<bool>("seerr");
        QTest::addColumn<bool>("withItems");
        QTest::addColumn<QStringList>("shown");
        // lib1 is an item of the answer's own list and 603 a suggestion; suggestions follow the
        // items.
        QTest::newRow("shown") << "" << true << true << QStringList{"lib1", "603"};
        // The preference is a comma-separated list, and one of its names matching the answer's
        // holiday is enough to hide the row.
        QTest::newRow("hidden holiday") << "christmas,easter" << true << true << QStringList{};
        QTest::newRow("no request service") << "" << false << true << QStringList{"lib1"};
        // With neither items nor usable suggestions the row is left out rather than shown empty.
        QTest::newRow("suggestions only, no request service") << "" << false << false << QStringList{};
    }
    void seasonalRow()
    {
        QFETCH(QString, hidden);
        QFETCH(bool, seerr);
        QFETCH(bool, withItems);
        QFETCH(QStringList, shown);
        ExternalHarness x;
        HomeHarness &h = x.home();
        x.seerrAvailable = seerr;
        h.await(h.preferences->set(D::seasonalRowEnabled, true));
        h.await(h.preferences->set(D::seasonalRowHiddenHolidays, hidden));
        h.configure({section(T::seasonal, 0)});
        // The text junk and the suggestion without ids are skipped one by one, and the rest of the
        // answer is kept. The id 603 is a number here and text in the row.
        x.plugin->seasonalRow = json{{"holiday", "christmas"},
                                     {"items", withItems ? json::array({{{"Id", "lib1"}, {"Name", "Elf"}}, "junk"}) : json::array()},
                                     {"suggestions", json::array({{{"providerIds", {{"Tmdb", 603}}}, {"name", "Klaus"}, {"officialRating", "PG"}},
                                                                  {{"name", "no ids"}}})}};
        h.load();
        const HomeRow *row = h.row(QStringLiteral("seasonal"));
        QCOMPARE(row != nullptr, !shown.isEmpty());
        if (row) {
            QCOMPARE(ids(row->items), shown);
            // The heading is made from the holiday in the answer, here christmas.
            QCOMPARE(row->title, QStringLiteral("Christmas Movies"));
        }
        // The answer is kept until a forced load.
        h.load(false, true);
        // This holds for the cases that show nothing too: an answer that gave no row is also kept
        // and not asked for again.
        QCOMPARE(x.seasonalAsks, 1);
        h.load(true, true);
        QCOMPARE(x.seasonalAsks, 2);
    }

    // Sonarr: one entry per series, at its earliest episode; the merged row
    // mixes both managers by date.
    void calendarRows()
    {
        ExternalHarness x;
        HomeHarness &h = x.home();
        h.await(h.preferences->set(D::enableSonarrCalendar, true));
        h.await(h.preferences->set(D::enableRadarrCalendar, true));
        h.configure({section(T::radarrCalendar, 0), section(T::sonarrCalendar, 1)});
        // Series 7 comes with three episodes out of order; June 3rd is the earliest, so it gives
        // the date and the S2:E4 of the subtitle. Series 8 is due on June 2nd and goes before it.
        // The text junk is skipped.
        x.service.calendars[QStringLiteral("Sonarr")] = json::array(
            {sonarrEpisode(7, "2026-06-10T20:00:00Z", 2, 5), sonarrEpisode(7, "2026-06-03T20:00:00Z", 2, 4),
             sonarrEpisode(7, "2026-06-20T20:00:00Z", 2, 6), sonarrEpisode(8, "2026-06-02T08:00:00Z", 1, 1, "Other"), "junk"});
        // Film 55 has two releases on the same day and is labelled with the digital one. Title 56,
        // with only a release in May, and the title whose id is 0 are left out.
        x.service.calendars[QStringLiteral("Radarr")] = json::array(
            {{{"tmdbId", 55}, {"title", "Film"}, {"inCinemas", "2026-06-05T00:00:00Z"}, {"digitalRelease", "2026-06-05T00:00:00Z"},
              {"images", json::array({{{"coverType", "poster"}, {"url", "http://img/f.jpg"}}})}},
             {{"tmdbId", 56}, {"title", "Gone"}, {"physicalRelease", "2026-05-01T00:00:00Z"}},
             {{"tmdbId", 0}, {"title", "No id"}, {"inCinemas", "2026-06-05T00:00:00Z"}}});
        h.load();
        QCOMPARE(h.ids(), (QStringList{"radarr_calendar", "sonarr_calendar"}));
        const HomeRow *series = h.row(QStringLiteral("sonarr_calendar"));
        QCOMPARE(ids(series->items), (QStringList{"1008", "1007"}));
        QCOMPARE(series->items[1].rawData()["Subtitle"], json("Next Episode: Jun. 3rd (S2:E4)"));
        const HomeRow *movies = h.row(QStringLiteral("radarr_calendar"));
        QCOMPARE(ids(movies->items), QStringList{"55"});
        QCOMPARE(movies->items[0].rawData()["Subtitle"], json("Digital: Jun. 5th"));
        // The argument false names the Sonarr file; the tests below put Sonarr data at the same
        // path.
        QVERIFY(QFile::exists(h.home->externalRows().calendarCacheFile(false)));

        // Merged: one row, from the Radarr section, in date order.
        h.await(h.preferences->set(D::mergeRadarrSonarrCalendars, true));
        h.load(false, false);
        // The Sonarr section gives no row of its own any more. By date the entries are June 2nd
        // (1008), June 3rd (1007) and June 5th (55).
        QCOMPARE(h.ids(), QStringList{"merged_calendar"});
        QCOMPARE(ids(h.row(QStringLiteral("merged_calendar"))->items), (QStringList{"1008", "1007", "55"}));
    }

    // A cache file of the old format is deleted and fetched afresh; an answer
    // that does not parse gives no row and keeps the last good file.
    void calendarCacheFiles()
    {
        ExternalHarness x;
        HomeHarness &h = x.home();
        h.await(h.preferences->set(D::enableSonarrCalendar, true));
        h.configure({section(T::sonarrCalendar, 0)});
        // Written before the first load, at the path the row itself will read.
        QFile old(h.home->externalRows().calendarCacheFile(false));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(R"([{"id":"1","serverId":"seerr","rawData":{"Name":"Old","CalendarDate":"2026-06-09T00:00:00Z"}}])");
        old.close();
        // The last fetch is set to now, so no daily fetch is due and the one request counted below
        // comes from the old file being thrown away.
        h.await(h.preferences->set(D::lastSonarrCalendarFetchTime, h.clock->now().toMSecsSinceEpoch()));
        x.service.calendars[QStringLiteral("Sonarr")] = json::array({sonarrEpisode(7, "2026-06-10T20:00:00Z", 1, 2)});
        h.load();
        QCOMPARE(ids(h.row(QStringLiteral("sonarr_calendar"))->items), QStringList{"1007"});
        QCOMPARE(x.service.count(QStringLiteral("Sonarr/Calendar$")), 1);

        x.service.calendarText = "<html>not json";
        // The forced load asks the service although the file is new; an unforced one could be
        // served from the file and never meet the bad text.
        h.load(true, false);
        QCOMPARE(x.service.count(QStringLiteral("Sonarr/Calendar$")), 2);
        // The fetch failed: the file of the last good answer still serves.
        QCOMPARE(ids(h.row(QStringLiteral("sonarr_calendar"))->items), QStringList{"1007"});
    }

    // The cache files are read, parsed, removed and written on a worker:
    // what each step logs comes from a thread other than the UI thread.
    void calendarCacheStaysOffTheUiThread_data()
    {
        QTest::addColumn<QByteArray>("file"); // what the cache file holds at the start
        QTest::addColumn<bool>("unwritable");  // the cache's place is taken by a folder
        QTest::addColumn<QString>("logged");
        // Each case leads the load down another path and names the log text that proves it was
        // taken: a file in the old format, a file that cannot be parsed, a file that cannot be
        // written.
        QTest::newRow("old format") << QByteArray(R"([{"id":"1","serverId":"s","rawData":{"Name":"Old"}}])") << false
                                    << "Old cache detected";
        QTest::newRow("not json") << QByteArray("<html>") << false << "Failed to load";
        QTest::newRow("write fails") << QByteArray() << true << "Failed to save";
    }
    void calendarCacheStaysOffTheUiThread()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, unwritable);
        QFETCH(QString, logged);
        ExternalHarness x;
        HomeHarness &h = x.home();
        h.await(h.preferences->set(D::enableSonarrCalendar, true));
        h.configure({section(T::sonarrCalendar, 0)});
        const QString path = h.home->externalRows().calendarCacheFile(false);
        if (!file.isEmpty()) {
            QFile cache(path);
            QVERIFY(cache.open(QIODevice::WriteOnly));
            cache.write(file);
        }
        // A folder at the cache's path makes the write fail without changing permissions. In the
        // other cases the last fetch is set to now, so that the load turns to the prepared file
        // first.
        if (unwritable)
            QVERIFY(QDir().mkpath(path));
        else
            h.await(h.preferences->set(D::lastSonarrCalendarFetchTime, h.clock->now().toMSecsSinceEpoch()));
        x.service.calendars[QStringLiteral("Sonarr")] = json::array({sonarrEpisode(7, "2026-06-10T20:00:00Z", 1, 2)});
        // Listening starts only after the setup, so the lines collected belong to the load and not
        // to the preparation.
        CalendarCacheThreads threads;
        h.load();
        // The row comes from the service's answer in all three cases: trouble with the cache file
        // does not cost the user the row.
        QCOMPARE(ids(h.row(QStringLiteral("sonarr_calendar"))->items), QStringList{"1007"});
        const QList<std::pair<QString, bool>> lines = threads.lines();
        // This has to come before the loop: with no line collected, the thread check would pass
        // without having checked anything.
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&](const auto &line) { return line.first.contains(logged); }),
                 qPrintable(logged));
        for (const auto &[text, onUiThread] : lines)
            QVERIFY2(!onUiThread, qPrintable(text));
    }

    // The daily refresh of custom lists: once a day, again after midnight,
    // and not for a user who has gone within the guard time.
    void dailyRefresh()
    {
        ExternalHarness x;
        HomeHarness &h = x.home();
        // The data names a source and a type, so the list can be asked from the plugin; those
        // requests are what this test counts.
        const HomeSectionConfig custom = HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::custom, std::nullopt,
                                                                          QStringLiteral("my_list"),
                                                                          QStringLiteral(R"({"source":"tmdb","type":"user_list","params":{"id":7}})"),
                                                                          QStringLiteral("Mine"));
        h.configure({});
        // Reads back the stored sections and puts the custom row in front, so the others are kept.
        QList<HomeSectionConfig> stored = h.preferences->homeSectionsConfig();
        stored.prepend(custom);
        h.await(h.preferences->setHomeSectionsConfig(stored));
        // Local time, late enough that the three hours added further down pass midnight: 22:00
        // becomes 01:00 at the earliest.
        h.clock->setNow(QDateTime(QDate(2026, 6, 1), QTime(22, 0)));
        h.load();
        // A refresh waits for this delay after a load, and the fake clock lets it pass at once.
        // The request itself then runs in the background, so the count is polled for up to 15
        // seconds of real time.
        h.clock->advance(HomeViewModel::kDailyRefreshDelay);
        QTRY_COMPARE_WITH_TIMEOUT(x.plugin->customRowRequests(), 1, 15000);
        h.load();
        h.clock->advance(HomeViewModel::kDailyRefreshDelay);
        h.load(); // a load runs to its end: a refresh started meanwhile would have asked by now
        // Still the one request: the second load of the same day brings no refresh, even after its
        // delay has passed.
        QCOMPARE(x.plugin->customRowRequests(), 1);
        h.clock->advance(std::chrono::hours(3)); // past midnight, fewer than 24 h later
        h.load();
        h.clock->advance(HomeViewModel::kDailyRefreshDelay);
        // The change of date alone brings the second refresh, so the rule goes by calendar day and
        // not by hours since the last one.
        QTRY_COMPARE_WITH_TIMEOUT(x.plugin->customRowRequests(), 2, 15000);

        // A user switch within the guard time cancels it.
        h.clock->advance(std::chrono::hours(24));
        // With another day gone a refresh is due again, and this load starts its waiting time.
        h.load();
        // The switch falls between the load and the end of the delay, so the user the refresh was
        // meant for is gone when it would start.
        h.client->setUserId(QStringLiteral("another"));
        h.clock->advance(HomeViewModel::kDailyRefreshDelay);
        // The first user returns only after the delay has passed. The load that follows gives a
        // refresh started by mistake the time to ask; the clock is not moved again, so a refresh
        // due from this load is still waiting and the count stays at 2.
        h.client->setUserId(h.server.demoUserId());
        h.load();
        QCOMPARE(x.plugin->customRowRequests(), 2);
    }
};

TARVO_TEST_MAIN(TestHomeExternalRows)
#include "test_home_external_rows.moc"
