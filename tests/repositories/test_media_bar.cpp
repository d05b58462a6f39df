// The media-bar repository against a loopback fake server: settings, sources,
// the random window, fallbacks on failures, the filters and the early result.
#include "data/repositories/media_bar_repository.h"
#include "preference/user_preferences.h"

#include "await_task.h"
#include "repo_fixtures.h"

#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// By default an item that can become a slide, since it has a backdrop tag. It has a primary image
// but no logo, which is what the poster and logo checks on slides count on. Keys in extra replace
// the defaults.
json movie(const QString &id, json extra = json::object())
{
    json item = {{"Id", id.toStdString()},
                 {"Name", id.toStdString()},
                 {"Type", "Movie"},
                 {"BackdropImageTags", json::array({"b1"})},
                 {"ImageTags", {{"Primary", "p1"}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        item[it.key()] = it.value();
    return item;
}

// An empty type stands for a library that names no kind of content, as the Folders and Recordings
// views in Bar do.
json libraryView(const QString &id, const QString &name, const QString &type)
{
    return json{{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"CollectionType", type.toStdString()}};
}

// Keeps selections in a map that tests can inspect. Both coroutines finish without waiting for
// anything, so a cached result can be there before a server answers.
class MemoryCache : public MediaBarSelectionCache {
public:
    std::map<QString, std::vector<Json>> stored;
    QCoro::Task<std::optional<std::vector<Json>>> read(QString key) override
    {
        auto it = stored.find(key);
        // A key never written gives nullopt, while a stored empty list would still count as a hit.
        if (it == stored.end())
            co_return std::nullopt;
        // Copied, so the stored selection is still there for the next read.
        const std::vector<Json> items = it->second;
        co_return items;
    }
    QCoro::Task<void> write(QString key, std::vector<Json> items) override
    {
        stored[key] = std::move(items);
        co_return;
    }
};

// One repository over one fake server whose library list and item pages are set by the fields
// below. The route reads sizes, status and extraItems at each request, so a test can change them
// between two loads.
struct Bar {
    FakeMediaServer server{FakeMediaServerOptions{FakeFlavour::jellyfin}};
    std::shared_ptr<MediaServerClient> client;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<UserPreferences> prefs;
    std::shared_ptr<MemoryCache> cache = std::make_shared<MemoryCache>();
    std::unique_ptr<MediaBarRepository> repo;
    // Total items per library id. A library that is not listed counts as empty.
    std::map<QString, int> sizes{{QStringLiteral("movies"), 30}, {QStringLiteral("shows"), 30}};
    std::map<QString, int> status; // per parent id: an error answer
    // Appended to each page whatever its window, so also to the answer of a count query. The total
    // leaves them out.
    json extraItems = json::array();

    Bar()
    {
        if (!server.start())
            qFatal("fake server did not start");
        client = makeClient(ServerType::jellyfin, server.baseUrl());
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("p.json")));
        store->initBlocking();
        prefs = std::make_unique<UserPreferences>(*store);
        // Switches the bar on for all tests; the one about the off mode sets it back.
        awaitTask(prefs->set(PreferenceDeclarations::mediaBarMode(), QStringLiteral("velkora")));
        // The fixed seed makes the random choices repeat from run to run.
        repo = std::make_unique<MediaBarRepository>(client, *prefs, std::mt19937(7), cache);
        // Five libraries: one of films, one of series, two without a type and one of music. With
        // default settings only the first two are to be asked for items.
        server.http().addFault("GET", QStringLiteral("/UserViews$"), FakeResponse::json(listAnswer(json::array(
            {libraryView("movies", "Movies", "movies"), libraryView("shows", "Shows", "tvshows"), libraryView("folders", "Folders", ""),
             libraryView("rec", "Recordings", ""), libraryView("music", "Music", "music")}))));
        server.http().route("GET", QStringLiteral("/Users/{userId}/Items"), [this](const FakeRequest &r) {
            const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
            // Tested first, so a refused library fails for its count query as well as for its
            // window.
            if (status.count(parent))
                return FakeResponse::text("refused", status[parent]);
            const int total = sizes.count(parent) ? sizes[parent] : 0;
            const int start = r.queryValue(QStringLiteral("StartIndex")).value_or("0").toInt();
            const int limit = r.queryValue(QStringLiteral("Limit")).value_or("100").toInt();
            json items = json::array();
            // Serves the part of the library that the window covers: with 41 items, a start of 1
            // and a limit of 40, i runs from 1 to 40 and the ids from movies-1 to movies-40. A
            // start at or past the total gives no items.
            for (int i = start; i < std::min(total, start + limit); ++i)
                items.push_back(movie(QStringLiteral("%1-%2").arg(parent).arg(i)));
            for (const auto &extra : extraItems)
                items.push_back(extra);
            // The total is that of the library, not of the page. A count query with a limit of 1
            // learns the full size from it.
            return FakeResponse::json(listAnswer(items, total));
        });
    }
    QList<FakeRequest> itemRequests() const
    {
        QList<FakeRequest> out;
        // http() is not const; the cast only serves to read the recorded requests.
        for (const auto &r : const_cast<FakeMediaServer &>(server).http().requests())
            if (r.path.endsWith(QLatin1String("/Items")))
                out.append(r);
        return out;
    }
    QStringList parents() const
    {
        QStringList out;
        for (const auto &r : itemRequests()) {
            const QString p = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
            // A library is asked more than once, for its count and for its window, and is listed
            // here once.
            if (!out.contains(p))
                out << p;
        }
        // Sorted so that a comparison does not depend on which library was asked first.
        out.sort();
        return out;
    }
    // Runs one whole load. An empty early callback means that the test looks at the final state
    // only.
    MediaBarState load(MediaBarRepository::EarlyResult early = {}) { return awaitTask(repo->loadItems(std::move(early))); }
};

std::vector<MediaBarSlideItem> slidesOf(const MediaBarState &state)
{
    const auto *ready = std::get_if<MediaBarReady>(&state);
    // A state other than ready gives an empty list, so a failed load shows up as a wrong size.
    return ready ? ready->items : std::vector<MediaBarSlideItem>{};
}

QString errorOf(const MediaBarState &state)
{
    const auto *error = std::get_if<MediaBarError>(&state);
    if (!error)
        return {};
    try {
        // The state holds an exception pointer, whose text can be read only by throwing and
        // catching it again. An empty string is returned when the state is no error.
        std::rethrow_exception(error->error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

// Tests that load build their own Bar, so settings, cached selections and recorded requests do not
// pass from one slot to the next. Most of them change preferences first, load, and then read what
// the server was asked.
class TestMediaBar : public QObject {
    Q_OBJECT

private slots:
    void offModeAsksNothing()
    {
        Bar bar;
        // Spaces and capitals around the word must not matter.
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarMode(), QStringLiteral(" OFF ")));
        QVERIFY(std::holds_alternative<MediaBarDisabled>(bar.load()));
        QCOMPARE(bar.server.http().requests().size(), 0);
        // A stale repository likewise.
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarMode(), QStringLiteral("velkora")));
        // The mode is back on by now, so the failing check alone accounts for the disabled state.
        bar.repo->setCurrentCheck([] { return false; });
        QVERIFY(std::holds_alternative<MediaBarDisabled>(bar.load()));
        QCOMPARE(bar.server.http().requests().size(), 0);
    }

    void slideCountFollowsPluginSync()
    {
        Bar bar;
        // While plugin sync has not been switched on, the wanted 30 has no effect and five slides
        // come. With sync on, "abc" is not a number and ten come, so the two checks show two
        // different defaults.
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarItemCount, QStringLiteral("30")));
        QCOMPARE(slidesOf(bar.load()).size(), std::size_t(5));
        awaitTask(bar.prefs->set(PreferenceDeclarations::pluginSyncEnabled, true));
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarItemCount, QStringLiteral("abc")));
        const auto slides = slidesOf(bar.load());
        QCOMPARE(slides.size(), std::size_t(10));
        QVERIFY(slides.front().backdropUrl->contains(QLatin1String("/Images/Backdrop/0")));
        QVERIFY(slides.front().posterUrl);
        // The fake items have no logo tag, so there must be no logo address either.
        QVERIFY(!slides.front().logoUrl);
    }

    void defaultSourcesAreMovieSeriesAndMixedLibraries()
    {
        Bar bar;
        bar.load();
        // Both untyped libraries and the music library stay out.
        QCOMPARE(bar.parents(), (QStringList{"movies", "shows"}));
        // The window of a library of 30 starts at 0 and reads all 30.
        const FakeRequest window = bar.itemRequests().at(2);
        QCOMPARE(window.queryValue(QStringLiteral("StartIndex")), std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(window.queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("30")));
        QCOMPARE(window.queryValue(QStringLiteral("EnableImageTypes")), std::optional<QString>(QStringLiteral("Backdrop,Logo")));
        // With two libraries, requests 0 and 1 are the counts and request 2 is the first window. A
        // count asks for a single item because only the total is wanted.
        const FakeRequest count = bar.itemRequests().at(0);
        QCOMPARE(count.queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("1")));
        // Either type is accepted, as the test does not fix which of the two libraries is counted
        // first.
        QCOMPARE(count.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString()).contains(QLatin1String("Movie")) ||
                     count.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString()).contains(QLatin1String("Series")),
                 true);
    }

    void configuredLibrariesThatAreGoneFallBackToAll()
    {
        Bar bar;
        // The comma leaves an empty entry behind the unknown id, and neither may be taken for a
        // library. With nothing left of the choice, the defaults apply.
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarLibraryIds, QStringLiteral("gone,")));
        bar.load();
        QCOMPARE(bar.parents(), (QStringList{"movies", "shows"}));
    }

    void largeLibraryReadsAWindowOfForty()
    {
        Bar bar;
        // One more than the window of 40, so 41 - 40 = 1 is the last start that still fills it.
        bar.sizes[QStringLiteral("movies")] = 41;
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarLibraryIds, QStringLiteral("movies")));
        bar.load();
        // With a single library, request 0 is the count and request 1 the window.
        const FakeRequest window = bar.itemRequests().at(1);
        QCOMPARE(window.queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("40")));
        // The start is random, so both possible values pass; 2 would leave the window one item
        // short.
        QVERIFY(QStringList({"0", "1"}).contains(*window.queryValue(QStringLiteral("StartIndex"))));
    }

    void refusedAndBrokenSources_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fallback");
        // A 403 is taken as a plain no and ends the matter, while the other two errors lead to a
        // query for the latest items.
        QTest::newRow("403 gives nothing") << 403 << false;
        QTest::newRow("400 uses the fallback") << 400 << true;
        QTest::newRow("500 uses the fallback") << 500 << true;
    }
    void refusedAndBrokenSources()
    {
        QFETCH(int, status);
        QFETCH(bool, fallback);
        Bar bar;
        bar.status[QStringLiteral("movies")] = status;
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarLibraryIds, QStringLiteral("movies")));
        bar.load();
        int latest = 0;
        // The fallback is recognised by its path and library. Its number of requests is left open;
        // the check is only whether there was one.
        for (const auto &r : bar.server.http().requests())
            if (r.path.endsWith(QLatin1String("/Items/Latest")) && r.queryValue(QStringLiteral("ParentId")) == QLatin1String("movies"))
                ++latest;
        QCOMPARE(latest > 0, fallback);
    }

    void datedSourceFallbackIsCapped()
    {
        Bar bar;
        awaitTask(bar.prefs->set(PreferenceDeclarations::pluginSyncEnabled, true));
        // Plugin sync is on above, so this count takes effect. The dated query asks for 40, and
        // after its failure the fallback asks for 24, less than the 30 wanted.
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarItemCount, QStringLiteral("30")));
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarSourceType, QStringLiteral("recentlyAdded")));
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarLibraryIds, QStringLiteral("movies")));
        bar.server.http().addFault("GET", QStringLiteral("/Items/Latest$"), FakeResponse::text("broken", 500), 1);
        bar.load();
        QList<QString> limits;
        for (const auto &r : bar.server.http().requests())
            if (r.path.endsWith(QLatin1String("/Items/Latest")))
                limits << r.queryValue(QStringLiteral("Limit")).value_or(QString());
        // Only the first two requests are compared; later ones are not part of this rule.
        QCOMPARE(limits.mid(0, 2), (QList<QString>{"40", "24"}));
    }

    void filteredItemsNeverBecomeSlides()
    {
        Bar bar;
        bar.sizes[QStringLiteral("movies")] = 0;
        bar.sizes[QStringLiteral("shows")] = 0;
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarExcludedGenres, QStringLiteral("Horror,")));
        // The first three each break one rule: no backdrop, a box set, an excluded genre. The
        // fourth differs from the third only in the small h and must pass, so genres are compared
        // with regard to case.
        bar.extraItems = json::array({json{{"Id", "no-backdrop"}, {"Name", "x"}},
                                      movie(QStringLiteral("set"), {{"Type", "BoxSet"}}),
                                      movie(QStringLiteral("scary"), {{"Genres", json::array({"Horror"})}}),
                                      movie(QStringLiteral("fine"), {{"Genres", json::array({"horror"})}})});
        bar.sizes[QStringLiteral("movies")] = 1; // the count query must find something
        const auto slides = slidesOf(bar.load());
        QStringList ids;
        for (const auto &s : slides)
            ids << s.id;
        QVERIFY(!ids.contains(QStringLiteral("no-backdrop")));
        QVERIFY(!ids.contains(QStringLiteral("set")));
        QVERIFY(!ids.contains(QStringLiteral("scary")));
        QVERIFY(ids.contains(QStringLiteral("fine")));
    }

    void nothingWithABackdropIsAnError()
    {
        Bar bar;
        // An empty map makes the route report zero items for any library, so nothing is left to
        // choose from.
        bar.sizes.clear();
        QCOMPARE(errorOf(bar.load()), QStringLiteral("No items with backdrop images found"));
    }

    void cachedSelectionComesFirstForTheSameSettings()
    {
        Bar bar;
        int early = 0;
        QVERIFY(!slidesOf(bar.load([&early](const MediaBarReady &) { ++early; })).empty());
        QCOMPARE(early, 1); // from the first library that answered
        // The load stored its selection under one key, which the second load below must find
        // again.
        QCOMPARE(bar.cache->stored.size(), std::size_t(1));

        // Next time the cached selection arrives before any server answer.
        bar.server.http().clearRequests();
        // The delay holds back the server's answers, so a result that comes first has to come from
        // the cache.
        bar.server.http().setLatency(300);
        QStringList order;
        auto loading = bar.repo->loadItems([&order, &bar](const MediaBarReady &) {
            // The callback looks at the recorded requests at the moment it is called: no item
            // request yet means that the selection did not come from the server.
            order << (bar.itemRequests().isEmpty() ? QStringLiteral("cache-before-server") : QStringLiteral("after"));
        });
        awaitTask(std::move(loading));
        // value gives an empty string if the callback never ran, so that case fails the comparison
        // and does not read past the list.
        QCOMPARE(order.value(0), QStringLiteral("cache-before-server"));
        bar.server.http().setLatency(0);

        // A changed setting is another key: no cached result.
        awaitTask(bar.prefs->set(PreferenceDeclarations::mediaBarContentType, QStringLiteral("movies")));
        // Empty libraries cannot produce an early result of their own, so a call of the callback
        // could only come from the cache under the old key.
        bar.sizes[QStringLiteral("movies")] = 0;
        bar.sizes[QStringLiteral("shows")] = 0;
        int fromCache = 0;
        bar.load([&fromCache](const MediaBarReady &) { ++fromCache; });
        QCOMPARE(fromCache, 0);
    }

    void libraryChoice()
    {
        QVERIFY(supportsMediaBarLibrary(libraryView("a", "Movies", "movies"), {QStringLiteral("movies")}));
        QVERIFY(!supportsMediaBarLibrary(libraryView("a", "Music", "music"), {QStringLiteral("movies")}));
        // An empty set of wanted types still accepts a mixed library, and the spaces and the
        // capital in its type do not matter.
        QVERIFY(supportsMediaBarLibrary(libraryView("a", "Stuff", " Mixed "), {}));
        // A library without a type is judged by its name: "folders" is turned away even with a
        // leading space.
        QVERIFY(!supportsMediaBarLibrary(libraryView("a", " folders", ""), {QStringLiteral("movies")}));
    }
};

TARVO_TEST_GUILESS_MAIN(TestMediaBar)
#include "test_media_bar.moc"
