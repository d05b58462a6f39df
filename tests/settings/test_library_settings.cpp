// The library order and visibility pages against the loopback fake server:
// loading (hidden libraries marked, the switches a library offers), moves
// coalesced into one save of the final order, a pending save sent when the
// page closes, saves chained one after another with only the newest
// failure putting the state back, and visibility saves that keep what was
// changed elsewhere meanwhile.
#include "data/games/game_library.h"
#include "data/repositories/user_views_repository.h"
#include "settings_fakes.h"
#include "signed_in_server.h"
#include "ui/navigation/route_observers.h"
#include "ui/screens/settings/library_order_screen_model.h"
#include "ui/screens/settings/library_visibility_screen_model.h"

#include <server_core/api/users_api.h>
#include <server_core/models/server_user.h>

#include "await_task.h"
#include "test_registry.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_games_plugin.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The fake server already holds these first two libraries, so a world built without extras still
// lists Movies and then Shows. The other three exist only when LibraryWorld puts them there.
const QString kMovies = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");
const QString kShows = QStringLiteral("d847b4563f75bf8885b31fcf619f5f04");
const QString kMusic = QStringLiteral("0000000000000000000000000000a001");
const QString kCollections = QStringLiteral("0000000000000000000000000000a002");
const QString kPlaylists = QStringLiteral("0000000000000000000000000000a003");
// The same pattern is used to count, hold and fail the saves, so all three act on the same
// requests.
const QString kSavePath = QStringLiteral("Configuration$");

// The type is passed through with its case unchanged, which lets a test store "BoxSets" and check
// that the page still recognises it.
json folder(const QString &id, const char *name, const char *type)
{
    return {{"Id", id.toStdString()}, {"Name", name}, {"Type", "CollectionFolder"}, {"CollectionType", type}};
}

// Everything a page model needs, wired to one fake server. The fake comes first because the views
// repository is built from its client. Models are given a pointer to the bus, so a test has to
// declare its world before its model, so that the model is destroyed first.
struct LibraryWorld {
    test::SignedInFakeServer fake{FakeFlavour::jellyfin};
    std::shared_ptr<UserViewsRepository> views = std::make_shared<UserViewsRepository>(fake.client);
    // Time for the delayed save moves only when a test calls advance(). Answers from the server
    // arrive in real time, which is why the tests wait for them with the QTRY macros.
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
    std::shared_ptr<test::FakeSettingsSession> session = std::make_shared<test::FakeSettingsSession>();
    SettingsServices services{nullptr};
    HomeRefreshBus bus;

    // With the extras there are five libraries, without them two; the row numbers used in the
    // tests depend on this choice.
    explicit LibraryWorld(bool extraLibraries = true)
    {
        if (extraLibraries) {
            fake.server.putItems(json::array({folder(kMusic, "Music", "music"), folder(kCollections, "Collections", "BoxSets"),
                                              folder(kPlaylists, "Playlists", "playlists")}));
        }
        session->views = views;
        services.session = session;
        services.clock = clock;
        services.preferences = fake.preferences;
    }
    // Writes the configuration as another app would.
    void storeElsewhere(const QStringList &ordered, const QStringList &hidden)
    {
        // The stored configuration is fetched first and only then changed, so the fields not given
        // here go back as they were.
        UserConfiguration configuration = test::awaitTask(fake.client->usersApi().getUserConfiguration());
        test::awaitTask(fake.client->usersApi().updateUserConfiguration(configuration.copyWith(ordered, std::nullopt, hidden)));
        // Drops the requests made by this setup, so saves() counts only what the page itself sends
        // afterwards.
        fake.server.http().clearRequests();
    }
    QList<FakeRequest> saves() const { return fake.requests(kSavePath, "POST"); }
    // Gives a null value while nothing has been saved. Looking up a key in that and passing the
    // result to ids() yields no ids, so a comparison fails in the normal way.
    json lastSaved() const { return saves().isEmpty() ? json() : saves().constLast().json(); }
    // Anything that is not an array, such as a missing field, gives an empty list. An entry that
    // is not a string makes get() throw.
    static QStringList ids(const json &list)
    {
        QStringList out;
        if (list.is_array()) {
            for (const json &id : list)
                out << QString::fromStdString(id.get<std::string>());
        }
        return out;
    }
};

// The library ids from top to bottom as the page shows them, so that a whole order can be compared
// in one step.
QStringList orderOf(const LibraryOrderScreenModel &model)
{
    QStringList out;
    for (const LibraryOrderRow &row : model.rows())
        out << row.libraryId;
    return out;
}

// Meant to be called right after load() or retry(): it relies on loading() being true by then,
// otherwise it would return before the answer came. It runs the event loop until loading ends, for
// at most 20 seconds.
void waitLoaded(const LibraryOrderScreenModel &model) { QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 20000); }
void waitLoaded(const LibraryVisibilityScreenModel &model) { QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 20000); }

} // namespace

// Qt runs a test once for each row of the _data slot with the matching name. Each test that talks
// to a server builds its own LibraryWorld, so no saved order or queued fault carries over to the
// next.
class TestLibrarySettings : public QObject {
    Q_OBJECT

private slots:
    void rowIcon_data();
    void rowIcon();
    void orderLoadsEveryLibraryMarkingHidden();
    void orderMarksThePluginsGamesLibraries();
    void emptyAndFailedLoads();
    void movesOutsideTheListChangeNothing_data();
    void movesOutsideTheListChangeNothing();
    void burstOfMovesSavesOnceWithHiddenIncluded();
    void leavingSavesAPendingMove();
    void onlyTheNewestFailedSaveReverts_data();
    void onlyTheNewestFailedSaveReverts();
    void visibilitySwitchesPerCollectionType_data();
    void visibilitySwitchesPerCollectionType();
    void hidingTwiceKeepsOneIdAndKeepsOutsideChanges();
    void visibilityRevertsOnlyTheNewestFailure_data();
    void visibilityRevertsOnlyTheNewestFailure();
};

// The rows fix which source wins. A library the plugin lists gets the gamepad whatever its type; a
// name that mentions games counts only while the plugin's list is still unknown.
void TestLibrarySettings::rowIcon_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    // The plugin's games libraries once known ("-": not known yet).
    QTest::addColumn<QString>("games");
    QTest::addColumn<QString>("icon");
    QTest::newRow("movies") << "movies" << "Films" << "-" << "movie";
    QTest::newRow("shows, any case") << "TvShows" << "Series" << "-" << "tv";
    QTest::newRow("audiobooks") << "audiobooks" << "Listen" << "-" << "menu_book";
    QTest::newRow("photos") << "photos" << "Pictures" << "-" << "photo_library";
    QTest::newRow("boxsets") << "boxsets" << "Sets" << "-" << "collections_bookmark";
    QTest::newRow("playlists") << "playlists" << "Lists" << "-" << "playlist_play";
    QTest::newRow("unknown") << "mixed" << "Other" << "-" << "video_library";
    QTest::newRow("untyped, named games, list not known") << "" << "Retro Games" << "-" << "sports_esports";
    QTest::newRow("listed by the plugin, typed movies") << "movies" << "Films" << "lib" << "sports_esports";
    // Splits into "other" and "lib". The library under test has the id "lib", so it is found
    // although it is not the first entry.
    QTest::newRow("listed by the plugin, any name") << "mixed" << "Cabinet" << "other,lib" << "sports_esports";
    QTest::newRow("named games, not listed") << "" << "Retro Games" << "other" << "video_library";
    QTest::newRow("named games, the plugin lists none") << "" << "Retro Games" << "" << "video_library";
}

void TestLibrarySettings::rowIcon()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, games);
    QFETCH(QString, icon);
    AggregatedLibrary library;
    // The games column refers to the library by this id.
    library.id = QStringLiteral("lib");
    library.name = name;
    library.collectionType = type;
    // No value means the plugin's list has not arrived; a set, even one without entries, means it
    // has. The two cases lead to different icons for a library named after games.
    std::optional<QSet<QString>> known;
    if (games != QLatin1String("-")) {
        // Blank parts are dropped so that no blank id can get into the set.
        const QStringList ids = games.split(QLatin1Char(','), Qt::SkipEmptyParts);
        known = QSet<QString>(ids.begin(), ids.end());
    }
    QCOMPARE(libraryRowIcon(library, known), icon);
}

void TestLibrarySettings::orderLoadsEveryLibraryMarkingHidden()
{
    LibraryWorld world;
    // Stored before load(), so the page has to pick it up from the server. The hidden library is
    // in the middle of the order, which shows that it keeps its place instead of being left out or
    // moved to the end.
    world.storeElsewhere({kShows, kMusic, kMovies}, {kMusic});
    LibraryOrderScreenModel model(world.services, &world.bus);
    model.load();
    waitLoaded(model);
    QVERIFY(!model.failed());
    // Only the first three places are compared, because Collections and Playlists are not in the
    // stored order. The size check below makes sure they are still listed.
    QCOMPARE(orderOf(model).mid(0, 3), (QStringList{kShows, kMusic, kMovies}));
    QCOMPARE(model.rows().size(), 5);
    QVERIFY(model.rows().at(1).hidden);
    QVERIFY(!model.rows().at(0).hidden);
    QVERIFY(model.rows().first().first && !model.rows().first().last);
    QVERIFY(model.rows().last().last);
    QCOMPARE(model.initialFocusId(), kShows);
    QCOMPARE(model.rows().at(0).name, QStringLiteral("Shows"));
}

// A library only the plugin's list marks as games shows the gamepad.
void TestLibrarySettings::orderMarksThePluginsGamesLibraries()
{
    // Without the extras the plugin's folder is the third library, at row 2.
    LibraryWorld world(false);
    FakeGamesPlugin plugin(world.fake.server);
    plugin.addLibraryFolder(QStringLiteral("Cabinet"));
    const std::shared_ptr<MediaServerClient> client = world.fake.client;
    // The lambda keeps its own shared pointer to the client, so the client lives as long as the
    // registry that calls it.
    world.session->gameRegistry = std::make_shared<games::GameLibraryRegistry>([client] { return &client->gamesApi(); });
    LibraryOrderScreenModel model(world.services, &world.bus);
    model.load();
    waitLoaded(model);
    QCOMPARE(orderOf(model), (QStringList{kMovies, kShows, QString::fromLatin1(FakeGamesPlugin::kLibraryId)}));
    QCOMPARE(model.rows().at(2).icon, QStringLiteral("sports_esports"));
    QCOMPARE(model.rows().at(0).icon, QStringLiteral("movie"));
    // Nothing in the test loads the registry directly, so it must have been loaded as part of
    // loading the page.
    QVERIFY(world.session->gameRegistry->loaded());
}

void TestLibrarySettings::emptyAndFailedLoads()
{
    {
        LibraryWorld world(false);
        // The fault is used up by one request: the first load gets the 500 and the retry gets a
        // normal answer.
        world.fake.server.http().addFault("GET", QStringLiteral("UserViews"), FakeResponse::text("down", 500), 1);
        LibraryOrderScreenModel model(world.services, &world.bus);
        model.load();
        waitLoaded(model);
        QVERIFY(model.failed());
        // A failed load also has no rows to show, but it must not be reported as a server without
        // libraries.
        QVERIFY(!model.empty());
        model.retry();
        // Checked before the event loop runs again: retry() has to set loading at once, or the
        // wait below would end on the old state.
        QVERIFY(model.loading());
        waitLoaded(model);
        QVERIFY(!model.failed());
        QCOMPARE(orderOf(model), (QStringList{kMovies, kShows}));
    }
    {
        LibraryWorld world(false);
        world.fake.server.removeItem(kMovies);
        world.fake.server.removeItem(kShows);
        LibraryOrderScreenModel model(world.services, &world.bus);
        LibraryVisibilityScreenModel visibility(world.services, &world.bus);
        model.load();
        visibility.load();
        waitLoaded(model);
        waitLoaded(visibility);
        QVERIFY(model.empty());
        QVERIFY(visibility.empty());
    }
}

// With five libraries the valid rows are 0 to 4, so 4 to 5 goes one past the end and 7 is not a
// row at all.
void TestLibrarySettings::movesOutsideTheListChangeNothing_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("onto itself") << 1 << 1;
    QTest::newRow("above the first") << 0 << -1;
    QTest::newRow("below the last") << 4 << 5;
    QTest::newRow("from outside") << 7 << 0;
}

void TestLibrarySettings::movesOutsideTheListChangeNothing()
{
    QFETCH(int, from);
    QFETCH(int, to);
    LibraryWorld world;
    LibraryOrderScreenModel model(world.services, &world.bus);
    model.load();
    waitLoaded(model);
    const QStringList before = orderOf(model);
    // Attached after loading, so a focus request made by the load itself would not be counted.
    QSignalSpy focus(&model, &LibraryOrderScreenModel::focusRequested);
    model.moveTo(from, to);
    QCOMPARE(orderOf(model), before);
    QVERIFY(!model.savePending());
    QCOMPARE(focus.count(), 0);
}

void TestLibrarySettings::burstOfMovesSavesOnceWithHiddenIncluded()
{
    LibraryWorld world;
    world.storeElsewhere({}, {kMusic});
    LibraryOrderScreenModel model(world.services, &world.bus);
    model.load();
    waitLoaded(model);
    const QStringList loaded = orderOf(model);
    const int music = int(loaded.indexOf(kMusic));
    // A move from 0 to 0 would change nothing, so the first move below needs the hidden library to
    // start further down.
    QVERIFY(music > 0);
    model.moveTo(music, 0);
    world.clock->advance(200);
    model.moveTo(1, 2);
    world.clock->advance(200);
    model.moveTo(4, 3);
    // Each move starts the delay of 600 again. The first move is now 200 + 200 + 599 = 999 old and
    // still unsent, because the last one is only 599 old; one more step sends the save.
    world.clock->advance(599);
    QVERIFY(model.savePending());
    QCOMPARE(world.saves().size(), 0);
    world.clock->advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(world.saves().size(), 1, 20000);
    const QStringList saved = LibraryWorld::ids(world.lastSaved()["OrderedViews"]);
    QCOMPARE(saved, orderOf(model));
    // The two later moves touch only rows 1 to 4, so the library moved to the top is still there.
    QCOMPARE(saved.first(), kMusic);
    QCOMPARE(LibraryWorld::ids(world.lastSaved()["MyMediaExcludes"]), QStringList{kMusic});
    // The refresh may still be pending or already counted when this looks; the sum is 1 in both
    // cases, and a second refresh would make it 2.
    QTRY_COMPARE_WITH_TIMEOUT(world.bus.counter() + int(world.bus.pending()), 1, 20000);
    // A timer left over from one of the earlier moves would fire in this time and send a second
    // save.
    world.clock->advance(5000);
    QCOMPARE(world.saves().size(), 1);
}

void TestLibrarySettings::leavingSavesAPendingMove()
{
    LibraryWorld world;
    QStringList expected;
    {
        LibraryOrderScreenModel model(world.services, &world.bus);
        model.load();
        waitLoaded(model);
        model.moveTo(1, 0);
        // Copied now, because the model is gone by the time the save is checked.
        expected = orderOf(model);
        // Well short of the 600 delay, and the clock is not moved again. The save seen after the
        // block can therefore only come from closing the page.
        world.clock->advance(200);
        QVERIFY(model.savePending());
    }
    QTRY_COMPARE_WITH_TIMEOUT(world.saves().size(), 1, 20000);
    QCOMPARE(LibraryWorld::ids(world.lastSaved()["OrderedViews"]), expected);
    // The answer arrives after the page is gone: home still reloads.
    QTRY_VERIFY_WITH_TIMEOUT(world.bus.pending() || world.bus.counter() > 0, 20000);
}

void TestLibrarySettings::onlyTheNewestFailedSaveReverts_data()
{
    QTest::addColumn<bool>("secondFails");
    QTest::newRow("second succeeds") << false;
    QTest::newRow("second fails too") << true;
}

void TestLibrarySettings::onlyTheNewestFailedSaveReverts()
{
    QFETCH(bool, secondFails);
    LibraryWorld world;
    FakeHttpServer &http = world.fake.server.http();
    LibraryOrderScreenModel model(world.services, &world.bus);
    model.load();
    waitLoaded(model);
    const QStringList loaded = orderOf(model);
    QSignalSpy failures(&model, &LibraryOrderScreenModel::saveFailed);

    // The first save is refused in both runs; with a count of 2 the second is refused as well.
    http.addFault("POST", kSavePath, FakeResponse::text("refused", 500), secondFails ? 2 : 1);
    // Keeps the first save unanswered at the server, so that the next move is made while it is
    // still under way.
    const std::shared_ptr<FakeHold> first = http.hold("POST", kSavePath, 1);
    model.moveTo(2, 0);
    world.clock->advance(600);
    QTRY_COMPARE_WITH_TIMEOUT(first->arrived(), 1, 20000);
    model.moveTo(1, 2);
    const QStringList newest = orderOf(model);
    world.clock->advance(600);
    // Set up before the first save is released, so that the second one is caught on arrival and
    // the state between the two answers can be checked.
    const std::shared_ptr<FakeHold> second = http.hold("POST", kSavePath, 1);
    // The second save waits for the first.
    QTest::qWait(0);
    QCOMPARE(world.saves().size(), 1);

    first->release(0);
    // The second save is sent only after the first has been answered, so its arrival shows that
    // the refusal has been handled. The newer order must still be on screen, with no error
    // reported.
    QTRY_COMPARE_WITH_TIMEOUT(second->arrived(), 1, 20000);
    QCOMPARE(orderOf(model), newest);
    QCOMPARE(failures.count(), 0);
    QCOMPARE(LibraryWorld::ids(world.lastSaved()["OrderedViews"]), newest);

    second->release(0);
    if (secondFails) {
        QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, 20000);
        QCOMPARE(failures.first().first().toString(), QStringLiteral("Couldn't save the library order"));
        // Neither save was accepted, so the page returns to the order it loaded, not to the one
        // after the first move.
        QCOMPARE(orderOf(model), loaded);
        QVERIFY(!model.savePending());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(world.bus.pending() || world.bus.counter() > 0, 20000);
        QCOMPARE(failures.count(), 0);
        QCOMPARE(orderOf(model), newest);
    }
}

void TestLibrarySettings::visibilitySwitchesPerCollectionType_data()
{
    QTest::addColumn<QString>("libraryId");
    QTest::addColumn<bool>("latestOffered");
    QTest::newRow("films") << kMovies << true;
    QTest::newRow("music") << kMusic << true;
    QTest::newRow("BoxSets") << kCollections << false;
    QTest::newRow("playlists") << kPlaylists << false;
}

void TestLibrarySettings::visibilitySwitchesPerCollectionType()
{
    QFETCH(QString, libraryId);
    LibraryWorld world;
    // Music alone is hidden, so the navigation switch is expected to be off for that row and on
    // for the others.
    world.storeElsewhere({}, {kMusic});
    LibraryVisibilityScreenModel model(world.services, &world.bus);
    model.load();
    waitLoaded(model);
    const auto row = std::find_if(model.rows().begin(), model.rows().end(),
                                  [&](const LibraryVisibilityRow &r) { return r.libraryId == libraryId; });
    QVERIFY(row != model.rows().end());
    QFETCH(bool, latestOffered);
    QCOMPARE(row->latestOffered, latestOffered);
    QCOMPARE(row->inNavigation, libraryId != kMusic);
    // Nothing was excluded from the latest items, so this is true even for box sets and playlists,
    // where the switch itself is not offered.
    QVERIFY(row->inLatest);
}

void TestLibrarySettings::hidingTwiceKeepsOneIdAndKeepsOutsideChanges()
{
    LibraryWorld world;
    LibraryVisibilityScreenModel model(world.services, &world.bus);
    model.load();
    waitLoaded(model);
    // Another app orders the libraries after the page loaded.
    world.storeElsewhere({kShows, kMovies}, {});
    model.setShownInNavigation(kShows, false);
    model.setShownInNavigation(kShows, true);
    model.setShownInNavigation(kShows, false);
    model.setShownInLatest(kMovies, false);
    // The clock is never advanced here: unlike moves, visibility changes are not collected, and
    // the four calls give four saves.
    QTRY_COMPARE_WITH_TIMEOUT(world.saves().size(), 4, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(world.bus.pending(), 20000);
    const json saved = world.lastSaved();
    QCOMPARE(LibraryWorld::ids(saved["MyMediaExcludes"]), QStringList{kShows});
    QCOMPARE(LibraryWorld::ids(saved["LatestItemsExcludes"]), QStringList{kMovies});
    // The page loaded before this order was stored. Finding it in the last save shows that a save
    // starts from what the server holds now, not from the copy read at load.
    QCOMPARE(LibraryWorld::ids(saved["OrderedViews"]), (QStringList{kShows, kMovies}));
    QCOMPARE(model.configuration()->myMediaExcludes, QStringList{kShows});
}

void TestLibrarySettings::visibilityRevertsOnlyTheNewestFailure_data()
{
    QTest::addColumn<bool>("newestFails");
    QTest::newRow("older fails, newest saved") << false;
    QTest::newRow("newest fails") << true;
}

void TestLibrarySettings::visibilityRevertsOnlyTheNewestFailure()
{
    QFETCH(bool, newestFails);
    LibraryWorld world(false);
    FakeHttpServer &http = world.fake.server.http();
    LibraryVisibilityScreenModel model(world.services, &world.bus);
    model.load();
    waitLoaded(model);
    // The first save fails either way.
    const std::shared_ptr<FakeHold> first = http.hold("POST", kSavePath, 1);
    http.addFault("POST", kSavePath, FakeResponse::text("refused", 500), 1);
    model.setShownInNavigation(kMovies, false);
    QTRY_COMPARE_WITH_TIMEOUT(first->arrived(), 1, 20000);
    if (newestFails)
        http.addFault("POST", kSavePath, FakeResponse::text("refused", 500), 1);
    // Made while the first save is still held, which makes this the newest change when the refusal
    // arrives.
    model.setShownInLatest(kShows, false);
    first->release(0);
    QTRY_COMPARE_WITH_TIMEOUT(world.saves().size(), 2, 20000);
    // Two requests having arrived does not mean the second is answered. A refusal shows when the
    // switch goes back on, a success when a home refresh is pending.
    QTRY_VERIFY_WITH_TIMEOUT(newestFails ? model.rows().at(1).inLatest : world.bus.pending(), 20000);
    const auto movies = model.rows().at(0);
    const auto shows = model.rows().at(1);
    QCOMPARE(movies.libraryId, kMovies);
    // The first change stays on screen either way; only a failed newest change goes back.
    QVERIFY(!movies.inNavigation);
    // The switch was turned off above, so it is on again only if that save failed and was undone.
    QCOMPARE(shows.inLatest, newestFails);
    if (!newestFails) {
        // The later save carries the earlier change.
        QCOMPARE(LibraryWorld::ids(world.lastSaved()["MyMediaExcludes"]), QStringList{kMovies});
        QCOMPARE(LibraryWorld::ids(world.lastSaved()["LatestItemsExcludes"]), QStringList{kShows});
    }
}

// The class is defined in this source file, so its moc output has to be included after it; without
// that the Q_OBJECT members would be missing at link time.
TARVO_TEST_MAIN(TestLibrarySettings)
#include "test_library_settings.moc"
