// The home row toggles page over real preferences: the since-you-watched row
// flags and sections from the row count, the rewatch and studios sections kept
// in step with their switches, and the studio dialog: film and series studios
// merged, the selection's order, select-all over hidden studios, stale ids
// kept, a malformed or failed load shown as its error text.
#include "data/home_sections/row_toggles.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "settings_fakes.h"
#include "signed_in_server.h"
#include "ui/screens/settings/home_row_toggles_screen_model.h"

#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace tarvo;
using D = PreferenceDeclarations;
using pref::HomeSectionType;
using json = nlohmann::json;

namespace {

// Checks the row toggles model over a real preference store in a temporary folder, with a scripted
// session and studio list in place of the server. A test of the model builds a RowTogglesWorld,
// seeds preferences, calls the model, waits for the writes and reads back the stored values and
// the session's push and reload counters. The model is told of a switch only after its preference
// is stored, since it works from the stored value. The section, merge and selection rules are
// tested directly on literal lists and JSON, without a world, and the last test loads studios
// through a loopback server.
struct ScriptedStudios : StudioCatalogue {
    QList<StudioRecord> answer;
    bool fail = false;
    // As a coroutine this keeps the exception in the returned task, so a scripted failure reaches
    // the caller when it awaits the task and not at the call itself.
    QCoro::Task<QList<StudioRecord>> studios() override
    {
        if (fail)
            throw std::runtime_error("the server went away");
        QList<StudioRecord> out = answer;
        co_return out;
    }
};

struct StudiosSession : test::FakeSettingsSession {
    // Null until one is assigned; the world's constructor does that before a model can ask for it.
    std::shared_ptr<StudioCatalogue> catalogue;
    std::shared_ptr<StudioCatalogue> studios() const override { return catalogue; }
};

// Member order matters: destruction runs backwards, so the preferences go before the store they
// were built over, and the store goes before the folder that holds its file.
struct RowTogglesWorld {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    SettingsServices services{nullptr};
    std::shared_ptr<StudiosSession> session = std::make_shared<StudiosSession>();
    std::shared_ptr<ScriptedStudios> catalogue = std::make_shared<ScriptedStudios>();

    RowTogglesWorld()
    {
        // The folder is new for each world, so no file exists yet and a test starts from the
        // default values, for example with the studios row off.
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        // Services and world share the same objects, so a test can still change the session or the
        // catalogue through the world's own pointers.
        services.preferences = prefs;
        session->catalogue = catalogue;
        services.session = session;
    }
    // Pending writes are finished here, before the members are destroyed and the temporary folder
    // is removed with them.
    ~RowTogglesWorld() { settle(); }
    // Tests call this after a model call whose result they don't await, so that queued writes are
    // done before values are compared.
    void settle() { test::awaitTask(store->flushPendingWrites()); }
    void sections(const QList<HomeSectionConfig> &list) { test::awaitTask(prefs->setHomeSectionsConfig(list)); }
    // Gives nullopt when no section has the type, which keeps "missing" apart from "switched off".
    // The first match wins if a type occurs twice.
    std::optional<bool> enabledOf(HomeSectionType type) const
    {
        for (const HomeSectionConfig &s : prefs->homeSectionsConfig())
            if (s.type == type)
                return s.enabled;
        return std::nullopt;
    }
};

// Resume is on at order 0, followed by the five since-you-watched rows, switched off, at orders 1
// to 5.
QList<HomeSectionConfig> sinceYouWatchedSections()
{
    QList<HomeSectionConfig> list{HomeSectionConfig::builtin(HomeSectionType::resume, true, 0)};
    // The cast relies on the five enumerators being consecutive: k = 2 gives sinceYouWatched1 + 2
    // with order 3.
    for (int k = 0; k < 5; ++k)
        list.append(HomeSectionConfig::builtin(HomeSectionType(int(HomeSectionType::sinceYouWatched1) + k), false,
                                               k + 1));
    return list;
}

StudioRecord studio(const char *id, const char *name, bool movie, bool tv)
{
    return {QString::fromLatin1(id), QString::fromLatin1(name), movie, tv};
}

json answerOf(json items) { return json{{"Items", std::move(items)}}; }

} // namespace

class TestRowToggles : public QObject {
    Q_OBJECT

private slots:
    // flags[k] belongs to row k + 1. With the switch on, the count word decides how many leading
    // flags are true, so "three" gives true, true, true, false, false. With the switch off the
    // count has no effect.
    void sinceYouWatchedRowsFollowTheCount_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QList<bool>>("flags");
        QTest::newRow("on, 3 rows") << true << "three" << QList<bool>{true, true, true, false, false};
        QTest::newRow("on, 1 row") << true << "one" << QList<bool>{true, false, false, false, false};
        QTest::newRow("on, 5 rows") << true << "five" << QList<bool>{true, true, true, true, true};
        QTest::newRow("off, 5 rows") << false << "five" << QList<bool>{false, false, false, false, false};
    }
    void sinceYouWatchedRowsFollowTheCount()
    {
        QFETCH(bool, on);
        QFETCH(QString, count);
        QFETCH(QList<bool>, flags);
        RowTogglesWorld world;
        // These rows start switched off, so a true found later must have been written by the
        // model.
        world.sections(sinceYouWatchedSections());
        test::awaitTask(world.prefs->set(D::displaySinceYouWatchedRows, on));
        // The count is stored under its raw key as a word such as "three", not as a number.
        world.prefs->setValue(QStringLiteral("pref_since_you_watched_num_rows"), count);
        HomeRowTogglesScreenModel model(world.services);
        model.sinceYouWatchedChanged();
        world.settle();
        // Listed in row order, so that index k picks the same row here, in flags and in the
        // section type.
        const Preference<bool> *stored[] = {&D::sinceYouWatched1Enabled, &D::sinceYouWatched2Enabled,
                                            &D::sinceYouWatched3Enabled, &D::sinceYouWatched4Enabled,
                                            &D::sinceYouWatched5Enabled};
        // Each row is kept twice, as a flag of its own and as an entry in the section list, and
        // the two must agree.
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(world.prefs->get(*stored[k]), flags[k]);
            // A missing section would give nullopt, which equals neither true nor false, so it
            // fails here too.
            QCOMPARE(world.enabledOf(HomeSectionType(int(HomeSectionType::sinceYouWatched1) + k)), flags[k]);
        }
        QCOMPARE(world.enabledOf(HomeSectionType::resume), true); // untouched
        // The whole change costs one push and one reload, however many flags and sections were
        // written.
        QCOMPARE(world.session->pushes, 1);
        QCOMPARE(world.session->reloads, 1);
    }

    // Sections already as wanted are not written again; the push and reload still happen.
    void unchangedSectionsAreNotWritten()
    {
        QList<HomeSectionConfig> list = sinceYouWatchedSections();
        // The callback answers false for the since-you-watched rows and nullopt, meaning "leave
        // alone", for others. The rows are off already, so nothing differs and no new list is
        // returned.
        QVERIFY(!row_toggles::withSectionsEnabled(list, [](HomeSectionType t) {
                     return pref::sinceYouWatchedRow(t) > 0 ? std::optional<bool>(false) : std::nullopt;
                 }).has_value());
        // The rewatch switch as its entry already is: the stored text stays.
        RowTogglesWorld world;
        world.sections(list);
        // The list stored above has no rewatch entry, yet one must be found here: the preferences
        // supply it. Its state is read instead of assumed, so the test holds for either default.
        const std::optional<bool> rewatch = world.enabledOf(HomeSectionType::rewatch);
        QVERIFY(rewatch);
        // The stored text is compared, not the parsed list, so a rewrite that only changed the
        // formatting would show as well.
        const QString before = world.prefs->get(D::homeSectionsJson);
        test::awaitTask(world.prefs->set(D::displayRewatchRow, *rewatch));
        HomeRowTogglesScreenModel model(world.services);
        model.rewatchToggled();
        world.settle();
        QCOMPARE(world.prefs->get(D::homeSectionsJson), before);
        QCOMPARE(world.session->pushes, 1);
        QCOMPARE(world.session->reloads, 1);
        // Switched the other way only the rewatch entry changes.
        test::awaitTask(world.prefs->set(D::displayRewatchRow, !*rewatch));
        model.rewatchToggled();
        world.settle();
        // The expected list comes from the earlier text with one flag turned over, so a change to
        // the order or state of another section would fail the comparison.
        QList<HomeSectionConfig> expected = HomeSectionConfig::fromJsonString(before);
        for (HomeSectionConfig &s : expected)
            if (s.type == HomeSectionType::rewatch)
                s = s.copyWith(!*rewatch);
        QCOMPARE(world.prefs->homeSectionsConfig(), expected);
    }

    void studiosSwitchAppendsOrUpdatesItsEntry()
    {
        const QList<HomeSectionConfig> two{HomeSectionConfig::builtin(HomeSectionType::resume, true, 0),
                                           HomeSectionConfig::builtin(HomeSectionType::nextUp, true, 1)};
        // Without a studios entry one is added at the end, with the next order: after 0 and 1 it
        // gets 2.
        const auto appended = row_toggles::withStudiosEnabled(two, true);
        QVERIFY(appended);
        QCOMPARE(appended->size(), 3);
        QCOMPARE(appended->last(), HomeSectionConfig::builtin(HomeSectionType::studios, true, 2));
        // Now the entry exists, so it is updated where it stands: still three sections, and its
        // order stays 2.
        const auto off = row_toggles::withStudiosEnabled(*appended, false);
        QVERIFY(off);
        QCOMPARE(off->size(), 3);
        QCOMPARE(off->last().enabled, false);
        QCOMPARE(off->last().order, 2);
        // Asking for the state it already has returns nullopt, which tells the caller there is
        // nothing to store.
        QVERIFY(!row_toggles::withStudiosEnabled(*off, false));
    }

    void studiosMerge_data()
    {
        QTest::addColumn<QString>("films");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QList<StudioRecord>>("merged");
        // Studio x occurs in both answers and gets both flags with the film name "Xeno". Comparing
        // by character code would put "alpha" last, as lower-case letters follow capitals.
        QTest::newRow("both kinds keep the film name, case-insensitive order")
            << R"({"Items":[{"Id":"b","Name":"Beta"},{"Id":"x","Name":"Xeno"}]})"
            << R"({"Items":[{"Id":"x","Name":"XENO TV"},{"Id":"a","Name":"alpha"}]})"
            << QList<StudioRecord>{studio("a", "alpha", false, true), studio("b", "Beta", true, false),
                                   studio("x", "Xeno", true, true)};
        // Only k has both an id and a name. The series answer has no "Items" at all and counts as
        // an empty list.
        QTest::newRow("items without id or name are skipped, missing lists are empty")
            << R"({"Items":[{"Name":"No id"},{"Id":"n"},{"Id":"k","Name":"Kept"}]})" << R"({})"
            << QList<StudioRecord>{studio("k", "Kept", true, false)};
        // Two films entries with id d give one record, and the later name "New" wins.
        QTest::newRow("a repeated film id replaces its record in place")
            << R"({"Items":[{"Id":"d","Name":"Old"},{"Id":"d","Name":"New"}]})" << R"({"Items":[]})"
            << QList<StudioRecord>{studio("d", "New", true, false)};
    }
    void studiosMerge()
    {
        QFETCH(QString, films);
        QFETCH(QString, series);
        QFETCH(QList<StudioRecord>, merged);
        // The argument order matters: films come first, and their name is kept for a studio found
        // in both.
        QCOMPARE(studios::merge(json::parse(films.toStdString()), json::parse(series.toStdString())), merged);
    }

    // A missing field only drops its item, as in the merge cases, but a field or list of the wrong
    // JSON type fails the whole load.
    void malformedStudiosFailTheLoad_data()
    {
        QTest::addColumn<QString>("films");
        QTest::newRow("numeric Id") << R"({"Items":[{"Id":42,"Name":"Numbers"}]})";
        QTest::newRow("numeric Name") << R"({"Items":[{"Id":"n","Name":7}]})";
        QTest::newRow("Items not a list") << R"({"Items":{"Id":"n"}})";
        QTest::newRow("item not an object") << R"({"Items":["studio"]})";
    }
    void malformedStudiosFailTheLoad()
    {
        QFETCH(QString, films);
        // The empty object is a valid series answer, so the exception can only come from the
        // films.
        QVERIFY_THROWS_EXCEPTION(std::exception, studios::merge(json::parse(films.toStdString()), json::object()));
    }

    void selectionKeepsOrderAndStaleIds()
    {
        // Ids are split at commas and trimmed, the blank one is dropped, and the second b is
        // ignored, which leaves gone, b, a.
        StudioSelection selection(QStringLiteral(" gone , b,,a, b "));
        QCOMPARE(selection.selectedIds(), (QStringList{"gone", "b", "a"}));
        selection.setStudios({studio("a", "A", true, false), studio("b", "B", false, true), studio("c", "C", true, true)});
        // Studio c is not selected yet. The id "gone" matches no listed studio.
        QVERIFY(!selection.allSelected());
        selection.setSelected(QStringLiteral("b"), false);
        // Selecting again appends: removing b leaves gone, a, and adding it back gives gone, a, b.
        selection.setSelected(QStringLiteral("b"), true);
        QCOMPARE(selection.result(), QStringLiteral("gone,a,b"));
        // Select-all reaches the studios the filters hide.
        selection.showMovies = false;
        selection.showTv = false;
        QVERIFY(selection.filtered().isEmpty());
        // As c is still unselected, the toggle selects instead of clearing. It adds c at the end
        // and leaves the existing order alone.
        selection.toggleAll();
        QVERIFY(selection.allSelected());
        QCOMPARE(selection.result(), QStringLiteral("gone,a,b,c"));
        // Deselect-all clears the listed ones; the stale id stays.
        selection.toggleAll();
        QCOMPARE(selection.result(), QStringLiteral("gone"));
        // With no studios loaded the answer is false, so an empty list does not count as fully
        // selected.
        QVERIFY(!StudioSelection().allSelected());
    }

    // The kind filters join with "or", so "both" shows when either is on. The selection filters
    // then narrow that result, and with both of them off nothing is left.
    void filtersByKindAndSelection_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("movies");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("unselected");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << true << true << true << true << QStringList{"m", "t", "both"};
        QTest::newRow("tv only") << true << false << true << true << QStringList{"t", "both"};
        QTest::newRow("movies only") << false << true << true << true << QStringList{"m", "both"};
        QTest::newRow("selected only") << true << true << true << false << QStringList{"t"};
        QTest::newRow("unselected only") << true << true << false << true << QStringList{"m", "both"};
        QTest::newRow("neither selection state") << true << true << false << false << QStringList{};
    }
    void filtersByKindAndSelection()
    {
        QFETCH(bool, tv);
        QFETCH(bool, movies);
        QFETCH(bool, selected);
        QFETCH(bool, unselected);
        QFETCH(QStringList, shown);
        // Only t is selected; the expected ids for the selected and unselected cases depend on it.
        StudioSelection selection(QStringLiteral("t"));
        selection.setStudios({studio("m", "M", true, false), studio("t", "T", false, true), studio("both", "X", true, true)});
        selection.showTv = tv;
        selection.showMovies = movies;
        selection.showSelected = selected;
        selection.showUnselected = unselected;
        QStringList ids;
        for (const StudioRecord &s : selection.filtered())
            ids.append(s.id);
        QCOMPARE(ids, shown);
    }

    // The dialog's Save stores the ids, turns the studios row on and adds its section.
    void savingStudiosTurnsTheRowOn()
    {
        RowTogglesWorld world;
        world.sections({HomeSectionConfig::builtin(HomeSectionType::resume, true, 0)});
        // This id is not in the catalogue's answer, so it stands for a studio the server no longer
        // lists.
        test::awaitTask(world.prefs->set(D::studiosRowSelectedIds, QStringLiteral("gone")));
        world.catalogue->answer = {studio("a", "Alpha", true, false), studio("b", "Beta", false, true)};
        HomeRowTogglesScreenModel model(world.services);
        test::awaitTask(model.loadStudios());
        QVERIFY(!model.studiosLoading());
        // The stale id counts as selected: the 1 is "gone", while neither of the 2 listed studios
        // is chosen.
        QCOMPARE(model.countLine(), QStringLiteral("1 of 2 selected (2 visible)"));
        model.setStudioSelected(QStringLiteral("b"), true);
        // This hides b from the rows but must not drop it from the selection that is saved below.
        model.setFilter(HomeRowTogglesScreenModel::SelectedFilter, false);
        QCOMPARE(model.rows(), (QList<StudioRow>{{QStringLiteral("a"), QStringLiteral("Alpha"), false}}));
        model.finishStudios(true);
        // The save goes on after finishStudios returns, so its results are polled for.
        QTRY_COMPARE(world.prefs->get(D::displayStudiosRows), true);
        QTRY_COMPARE(world.enabledOf(HomeSectionType::studios), std::optional<bool>(true));
        // Read once without polling: the ids must be stored by the time the row and its section
        // are on. The new id follows the stale one.
        QCOMPARE(world.prefs->get(D::studiosRowSelectedIds), QStringLiteral("gone,b"));
        QTRY_COMPARE(world.session->pushes, 1);
    }

    void cancelOrUnchangedSaveWritesNothing_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("cancel") << false;
        QTest::newRow("unchanged save") << true;
    }
    void cancelOrUnchangedSaveWritesNothing()
    {
        QFETCH(bool, save);
        RowTogglesWorld world;
        test::awaitTask(world.prefs->set(D::studiosRowSelectedIds, QStringLiteral("a")));
        world.catalogue->answer = {studio("a", "Alpha", true, false), studio("b", "Beta", true, false)};
        HomeRowTogglesScreenModel model(world.services);
        test::awaitTask(model.loadStudios());
        // Cancel needs a changed selection to discard. For the save case the selection stays as
        // stored, so there is nothing to write.
        if (!save)
            model.setStudioSelected(QStringLiteral("b"), true);
        model.finishStudios(save);
        world.settle();
        QCOMPARE(world.prefs->get(D::studiosRowSelectedIds), QStringLiteral("a"));
        // An unchanged save does not switch the row on either, unlike a save with a new selection.
        QCOMPARE(world.prefs->get(D::displayStudiosRows), false);
        QCOMPARE(world.session->pushes, 0);
    }

    void failedLoadShowsItsError()
    {
        RowTogglesWorld world;
        world.catalogue->fail = true;
        HomeRowTogglesScreenModel model(world.services);
        test::awaitTask(model.loadStudios());
        QVERIFY(!model.studiosLoading());
        // A failed load must not look like a server without studios.
        QVERIFY(!model.noStudios());
        // The expected text is made from an equal exception by the same function, so the test does
        // not depend on its wording.
        const QString expected = describeError(std::make_exception_ptr(std::runtime_error("the server went away")),
                                               currentAppLocalizations());
        QCOMPARE(model.studiosError(), expected);
        // Saving after a failed load must leave the stored ids as they were.
        model.finishStudios(true);
        world.settle();
        QCOMPARE(world.prefs->get(D::studiosRowSelectedIds), QString());
    }

    // The loopback server tells film studios from series studios.
    void serverStudiosAreAskedByKind()
    {
        test::SignedInFakeServer signedIn{test::FakeFlavour::jellyfin};
        // "Both" is named by a film and by a series, so it must come back with both flags.
        signedIn.server.putItems(json::array({
            {{"Id", "m1"}, {"Name", "Film"}, {"Type", "Movie"}, {"Studios", json::array({{{"Name", "north"}}, {{"Name", "Both"}}})}},
            {{"Id", "s1"}, {"Name", "Show"}, {"Type", "Series"}, {"Studios", json::array({{{"Name", "Both"}}, {{"Name", "South"}}})}},
        }));
        const QList<StudioRecord> loaded = test::awaitTask(studios::serverCatalogue(signedIn.client)->studios());
        QStringList names;
        for (const StudioRecord &s : loaded)
            names.append(QStringLiteral("%1:%2%3").arg(s.name, s.hasMovie ? "M" : "", s.hasTv ? "T" : ""));
        // Demo Pictures is not among the items put above, so the fake server brings it along.
        // "north" before "South" shows that case is ignored in the order.
        QCOMPARE(names, (QStringList{"Both:MT", "Demo Pictures:M", "north:M", "South:T"}));
    }
};

TARVO_TEST_MAIN(TestRowToggles)
#include "test_row_toggles.moc"
