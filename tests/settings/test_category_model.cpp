// The settings category screens' model over real preferences: the rows it
// shows follow the settings, and what its rows do after their tile wrote
// (home sections, the seasonal row, holidays, the navigation bar's repair,
// the bottom tabs, the passthrough mode) lands in the store with one push.
#include "data/services/library_grouping.h"
#include "data/services/plugin_sync_service.h"
#include "preference/button_layout.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/bottom_nav_tabs_screen_model.h"
#include "ui/screens/settings/settings_category_model.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "settings_fakes.h"
#include "util/device/platform_detection.h"

#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tarvo;

namespace {

// Real preferences and plugin service over a temporary store, with a fake session that records the
// pushes. The store is declared before the preferences and services that use it, so it is
// destroyed after them; a test declares its model after the world for the same reason.
struct CategoryWorld {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    std::shared_ptr<PluginSyncService> plugin;
    SettingsServices services{nullptr};
    // Keeps the sections as the push saw them.
    struct Session : test::FakeSettingsSession {
        std::shared_ptr<UserPreferences> prefs;
        QList<HomeSectionConfig> pushedSections;
        // Takes a snapshot at the moment of the push, after the base class has recorded it. A
        // model that pushed first and wrote later would leave the old list here, even though the
        // preferences look right at the end of the test.
        void pushPersonalizationSync() override
        {
            FakeSettingsSession::pushPersonalizationSync();
            pushedSections = prefs->homeSectionsConfig();
        }
    };
    std::shared_ptr<Session> session = std::make_shared<Session>();
    // A reference into the session, as is the next member, so tests read the live values through
    // the world. Both bind during initialization, so the session must stay declared above them.
    int &pushes = session->pushes;
    QList<HomeSectionConfig> &pushedSections = session->pushedSections;

    CategoryWorld()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath("prefs.json"));
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        // Only the preferences are supplied; the other two collaborators are left empty, so these
        // tests must not depend on what they would do.
        plugin = std::make_shared<PluginSyncService>(PluginSyncService::Collaborators{prefs, {}, {}});
        services.preferences = prefs;
        services.plugin = plugin;
        // The session needs the preferences before the first push, because its override reads the
        // sections through this pointer.
        session->prefs = prefs;
        services.session = session;
    }
    ~CategoryWorld() { test::awaitTask(store->flushPendingWrites()); }
    // Waits until the pending writes are done. Tests call it before they start to count signals,
    // so that an earlier write is not counted, and before they check that nothing was written, so
    // that a late one is not missed.
    void settle() { test::awaitTask(store->flushPendingWrites()); }
    // The position in the stored list, not the entry's order field; the first match counts, and -1
    // means the type is absent. The list is fetched once, so the loop runs over a single snapshot.
    qsizetype indexOf(pref::HomeSectionType type) const
    {
        const QList<HomeSectionConfig> sections = prefs->homeSectionsConfig();
        for (qsizetype i = 0; i < sections.size(); ++i) {
            if (sections.at(i).type == type)
                return i;
        }
        return -1;
    }
};

} // namespace

class TestCategoryModel : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row. The interface layout is set
    // through a static call and is not part of a world, so a phone or TV layout would otherwise
    // leak into the next test.
    void cleanup() { PlatformDetection::setInterfaceLayout(InterfaceLayout::desktop); }

    // Without the request service its buttons, metadata item and section
    // group are not offered; the sections follow the stored style.
    void detailLayoutsOfferWhatThePageCanShow()
    {
        CategoryWorld world;
        SettingsCategoryModel model(world.services);
        const auto ids = [](const QVariantList &entries) {
            QStringList out;
            for (const QVariant &e : entries)
                out.append(e.toMap().value(QStringLiteral("id")).toString());
            return out;
        };
        const QStringList buttons = ids(model.detailButtonEntries());
        QVERIFY(buttons.contains(QStringLiteral("restart")));
        QVERIFY(!buttons.contains(QStringLiteral("seerrRequest")));
        QVERIFY(!ids(model.detailMetadataEntries()).contains(QStringLiteral("seerrAvailability")));
        QCOMPARE(ids(model.detailMetadataEntries()).first(), QStringLiteral("year"));
        // A lambda, so each use asks the model again instead of comparing against an earlier
        // answer.
        const auto groupKeys = [&] {
            QStringList keys;
            for (const QVariant &g : model.detailSectionGroups())
                keys.append(g.toMap().value(QStringLiteral("key")).toString());
            return keys;
        };
        QVERIFY(!groupKeys().contains(QStringLiteral("detailSections:seerr")));
        QVERIFY(groupKeys().contains(QStringLiteral("detailSections:header")));
        // Joins the entries of all groups into one list in page order, since the style may change
        // both the groups and what they contain.
        const auto sectionIds = [&] {
            QStringList all;
            for (const QVariant &g : model.detailSectionGroups())
                all += ids(g.toMap().value(QStringLiteral("entries")).toList());
            return all;
        };
        const QStringList modern = sectionIds();
        // The model is kept and only the preference changes, so the second list shows that the
        // sections are worked out from the stored style at each call.
        test::awaitTask(world.prefs->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::minimalist));
        const QStringList minimalist = sectionIds();
        QVERIFY(!minimalist.isEmpty());
        // Each id is turned back into its enum value and tested against the style's own rule. The
        // result of enumNamed is dereferenced unchecked, so the ids have to be the enum names.
        for (const QString &id : minimalist)
            QVERIFY2(pref::isAvailableIn(*settings_rules::enumNamed<pref::DetailSection>(id), pref::DetailScreenStyle::minimalist), qPrintable(id));
        // Without this a model that ignored the style could still pass, provided its fixed list
        // happened to fit the minimalist style.
        QVERIFY(modern != minimalist);
    }

    void chartSwitchWritesItsSectionBeforeThePush()
    {
        CategoryWorld world;
        SettingsCategoryModel model(world.services);
        QList<HomeSectionConfig> without = world.prefs->homeSectionsConfig();
        // Takes the section out first, so that switching it on has to append an entry and cannot
        // just flip a flag.
        without.removeIf([](const HomeSectionConfig &s) { return s.type == pref::HomeSectionType::tmdbPopularMovies; });
        world.settle();
        test::awaitTask(world.prefs->setHomeSectionsConfig(without));
        // Counted on the list as read back, so anything the preferences do to a list when storing
        // it is already part of the number.
        const qsizetype length = world.prefs->homeSectionsConfig().size();

        model.syncHomeSection(QStringLiteral("tmdbPopularMovies"), true);
        QCOMPARE(world.pushes, 1);
        // The push already saw the new list.
        QCOMPARE(world.pushedSections.size(), length + 1);
        // The new entry goes to the end with the old length as its order: a list of 5 becomes 6
        // long, and the entry at index 5 has order 5.
        QCOMPARE(world.pushedSections.last().type, pref::HomeSectionType::tmdbPopularMovies);
        QCOMPARE(world.pushedSections.last().order, int(length));
        QVERIFY(world.pushedSections.last().enabled);

        // Already on: nothing written, still pushed.
        world.settle();
        // The spy starts once the first write has settled, so its count belongs to the second call
        // alone.
        QSignalSpy writes(world.prefs.get(), &UserPreferences::keysChanged);
        model.syncHomeSection(QStringLiteral("tmdbPopularMovies"), true);
        QCOMPARE(world.pushes, 2);
        world.settle();
        QCOMPARE(writes.count(), 0);
        // An unknown type changes nothing and pushes nothing.
        model.syncHomeSection(QStringLiteral("bogus"), true);
        // Still the count from the two valid calls: an unknown name ends before the push, unlike a
        // known section that is already in the wanted state.
        QCOMPARE(world.pushes, 2);
    }

    void seasonalRowMovesBehindResumeWhenSwitchedOn()
    {
        CategoryWorld world;
        SettingsCategoryModel model(world.services);
        model.syncSeasonalSection(true);
        world.settle();
        const qsizetype seasonal = world.indexOf(pref::HomeSectionType::seasonal);
        // The later of the two rows decides: with resume at 1 and next-up at 2 the seasonal row
        // belongs at 3. If both were missing, the maximum would be -1 and the expected place 0,
        // which is the rule for that case too.
        const qsizetype last = std::max(world.indexOf(pref::HomeSectionType::resume),
                                        world.indexOf(pref::HomeSectionType::nextUp));
        QCOMPARE(seasonal, last + 1);
        const QList<HomeSectionConfig> sections = world.prefs->homeSectionsConfig();
        // The whole list is renumbered after the move, so each order equals its index without gaps
        // or repeats.
        for (qsizetype i = 0; i < sections.size(); ++i)
            QCOMPARE(sections.at(i).order, int(i));
        QCOMPARE(world.pushes, 1);
    }

    void holidaysToggleInTheirOrder()
    {
        CategoryWorld world;
        SettingsCategoryModel model(world.services);
        model.toggleHoliday(QStringLiteral("diwali"));
        // The second toggle works on the stored text, so the first one has to be written before it
        // runs.
        world.settle();
        model.toggleHoliday(QStringLiteral("easter"));
        world.settle();
        // Switched in the order diwali, easter, but stored in the fixed order of the holidays, so
        // the text does not depend on the order of the clicks.
        QCOMPARE(world.prefs->get(UserPreferences::seasonalRowHiddenHolidays), QStringLiteral("easter,diwali"));
        const QVariantList holidays = model.seasonalHolidays();
        // Hidden holidays stay in the list and are marked by a flag, since the page needs their
        // rows to bring them back.
        QCOMPARE(holidays.size(), 9);
        QVERIFY(holidays.at(2).toMap().value(QStringLiteral("hidden")).toBool());
        QVERIFY(!holidays.at(0).toMap().value(QStringLiteral("hidden")).toBool());
    }

    void rowsFollowTheSettingsAtOnce()
    {
        CategoryWorld world;
        SettingsCategoryModel model(world.services);
        QSignalSpy revisions(&model, &SettingsCategoryModel::revisionChanged);
        QVERIFY(!model.shows(SettingsRows::Row::PassthroughSection));
        model.applyPassthroughMode(QStringLiteral("manual"));
        // The mode is written asynchronously, so the row may appear only after some event loop
        // turns; the test polls for it.
        QTRY_VERIFY(model.shows(SettingsRows::Row::PassthroughSection));
        QTRY_VERIFY(revisions.count() > 0);
        // Manual seeds the switches never stored.
        QVERIFY(world.prefs->contains(QStringLiteral("pref_passthrough_ac3")));
        QCOMPARE(model.passthroughModes(), (QVariantList{"auto", "manual", "disabled"}));

        test::awaitTask(world.prefs->set(UserPreferences::trickPlayMode, pref::TrickplayMode::disabled));
        // No polling needed: the write was awaited, and shows() has to answer from the present
        // value at once.
        QVERIFY(!model.shows(SettingsRows::Row::TrickplayDetails));
    }

    void segmentRowsOfferWholeTexts()
    {
        CategoryWorld world;
        SettingsCategoryModel model(world.services);
        // Each option's value is the complete text for all segment types with just the recap part
        // changed, so the tile can store the chosen value as it is, without merging.
        const QVariantList options = model.segmentActionOptions(QStringLiteral("recap"));
        QCOMPARE(options.size(), 3);
        // The stored default has no pair for recap. Choosing skip adds one between intro and
        // outro, and the other two pairs are carried over unchanged.
        QCOMPARE(options.at(1).toMap().value(QStringLiteral("value")).toString(),
                 QStringLiteral("intro:askToSkip,recap:skip,outro:askToSkip"));
        // The current choice (a type without a pair does nothing) is the stored text.
        QCOMPARE(options.at(2).toMap().value(QStringLiteral("value")).toString(),
                 QStringLiteral("intro:askToSkip,outro:askToSkip"));
    }

    void bottomPositionIsRepairedOffThePhone_data()
    {
        QTest::addColumn<InterfaceLayout>("layout");
        QTest::addColumn<bool>("repaired");
        QTest::newRow("desktop") << InterfaceLayout::desktop << true;
        QTest::newRow("tv") << InterfaceLayout::tv << true;
        QTest::newRow("phone") << InterfaceLayout::phone << false;
    }
    void bottomPositionIsRepairedOffThePhone()
    {
        QFETCH(InterfaceLayout, layout);
        QFETCH(bool, repaired);
        // Set before the world and the model are built, so both start out under the layout of this
        // data row.
        PlatformDetection::setInterfaceLayout(layout);
        CategoryWorld world;
        test::awaitTask(world.prefs->set(UserPreferences::navbarPosition, pref::NavbarPosition::bottom));
        SettingsCategoryModel model(world.services);
        QCOMPARE(model.repairNavbarPosition(), repaired);
        // The repair moves the bar to the top, not to the left, which would be the other position
        // offered off the phone.
        QCOMPARE(world.prefs->get(UserPreferences::navbarPosition),
                 repaired ? pref::NavbarPosition::top : pref::NavbarPosition::bottom);
        // A push follows a repair that changed something; on the phone the setting is left alone
        // and nothing is sent.
        QCOMPARE(world.pushes, repaired ? 1 : 0);
        QCOMPARE(model.navbarPositions().size(), layout == InterfaceLayout::phone ? 3 : 2);
    }

    void bottomTabsEditing()
    {
        PlatformDetection::setInterfaceLayout(InterfaceLayout::phone);
        CategoryWorld world;
        BottomNavTabsScreenModel tabs(world.services);
        QVERIFY(tabs.automatic());
        // The automatic choice already fills all three places, so the limit counts the tabs shown,
        // not just those stored by the user.
        QVERIFY(tabs.limitReached());
        QCOMPARE(tabs.pinnedRows().size(), 3);
        QCOMPARE(tabs.pinnedRows().at(2).tab, QStringLiteral("favorites"));
        // Pinning beyond three does nothing.
        tabs.pin(QStringLiteral("genres"));
        // The refused pin also must not turn the automatic choice into a stored one.
        QVERIFY(tabs.automatic());
        tabs.remove(2);
        // Removing one of the automatic tabs stores the remaining two by name, and this is what
        // ends the automatic mode.
        QTRY_COMPARE(world.prefs->get(UserPreferences::bottomNavbarTabs), QStringLiteral("search,libraries"));
        QVERIFY(!tabs.automatic());
        QVERIFY(!tabs.limitReached());
        // One push in all up to here, so the refused pin sent nothing.
        QCOMPARE(world.pushes, 1);
        // A tab switched off is offered nowhere.
        const auto liveTv = std::find_if(tabs.availableRows().begin(), tabs.availableRows().end(),
                                         [](const BottomNavTabRow &r) { return r.tab == QLatin1String("liveTv"); });
        QVERIFY(liveTv != tabs.availableRows().end());
        // The row is present but not offered. Two pins are stored at this point, so it is the
        // switched-off tab that makes the next pin fail, not the limit of three.
        QVERIFY(!liveTv->offered);
        tabs.pin(QStringLiteral("liveTv"));
        QCOMPARE(world.prefs->get(UserPreferences::bottomNavbarTabs), QStringLiteral("search,libraries"));
        tabs.move(0, 1);
        QTRY_COMPARE(world.prefs->get(UserPreferences::bottomNavbarTabs), QStringLiteral("libraries,search"));
        tabs.reset();
        QTRY_VERIFY(tabs.automatic());
        QCOMPARE(tabs.pinnedRows().size(), 3);
        // One pin left cannot be removed.
        test::awaitTask(world.prefs->set(UserPreferences::bottomNavbarTabs, QStringLiteral("genres")));
        // Removing the last pin would store an empty text, which means automatic and would bring
        // three tabs back instead of none.
        tabs.remove(0);
        QCOMPARE(world.prefs->get(UserPreferences::bottomNavbarTabs), QStringLiteral("genres"));
    }

    void groupingNoticeWhenTheServerDoesNotGroup_data()
    {
        QTest::addColumn<bool>("grouping");
        QTest::addColumn<bool>("serverGroups");
        QTest::addColumn<bool>("notice");
        QTest::newRow("off: nothing asked") << false << false << false;
        QTest::newRow("on, server groups both") << true << true << false;
        QTest::newRow("on, server does not (or refused)") << true << false << true;
    }
    void groupingNoticeWhenTheServerDoesNotGroup()
    {
        QFETCH(bool, grouping);
        QFETCH(bool, serverGroups);
        QFETCH(bool, notice);
        CategoryWorld world;
        world.session->serverGroups = serverGroups;
        // A reference to the fake's counter, so the check below sees the value after the run.
        const int &asked = world.session->groupingAsked;
        test::awaitTask(world.prefs->set(UserPreferences::groupItemsIntoCollections, grouping));
        SettingsCategoryModel model(world.services);
        QSignalSpy notices(&model, &SettingsCategoryModel::groupingNoticeRequested);
        test::awaitTask(model.runGroupingCheck());
        // The push takes place in every row, whether grouping is on or off; the setting decides
        // only about the question to the server.
        QCOMPARE(world.pushes, 1);
        // With grouping off the server is not even asked, so a server without grouping cannot
        // cause a notice then.
        QCOMPARE(asked, grouping ? 1 : 0);
        QCOMPARE(notices.count(), notice ? 1 : 0);
    }

    void serverGroupingOptions_data()
    {
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<bool>("both");
        QTest::newRow("both own options") << R"({"EnableGroupingMoviesIntoCollections":true,"EnableGroupingShowsIntoCollections":true})" << true;
        // Films alone are not enough: the answer is true when both kinds are grouped.
        QTest::newRow("only films") << R"({"EnableGroupingMoviesIntoCollections":true,"EnableGroupingShowsIntoCollections":false})" << false;
        QTest::newRow("the shared option") << R"({"EnableGroupingIntoCollections":true})" << true;
        // The shared option stands in for an own option that is missing. Films fall back to it and
        // are grouped, while shows have their own false, so the result is false.
        QTest::newRow("own option wins over shared") << R"({"EnableGroupingIntoCollections":true,"EnableGroupingShowsIntoCollections":false})" << false;
        QTest::newRow("none") << "{}" << false;
    }
    void serverGroupingOptions()
    {
        QFETCH(QString, configuration);
        QFETCH(bool, both);
        QCOMPARE(groupsBothIntoCollections(nlohmann::json::parse(configuration.toStdString())), both);
    }
    void serverGroupingOfAnotherType()
    {
        // The JSON library's own type errors derive from std::exception but not from
        // std::runtime_error, so a wrongly typed option has to be reported as a runtime_error by
        // the function; an exception passed on from the library would fail here.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 groupsBothIntoCollections(nlohmann::json::parse(R"({"EnableGroupingIntoCollections":"yes"})")));
    }

    void timePreviewWithTheDefaults()
    {
        CategoryWorld world;
        SettingsCategoryModel model(world.services);
        QCOMPARE(model.timePreview(QStringLiteral("playback_time_below_left")), QStringLiteral("42:10"));
        QCOMPARE(model.timePreview(QStringLiteral("playback_time_below_right")), QStringLiteral("1:58:33"));
        QCOMPARE(model.timePreview(QStringLiteral("playback_time_above_left")), QString());
        // Only the start is compared, because the end time depends on the clock at the moment of
        // the run.
        QVERIFY(model.timePreview(QStringLiteral("playback_time_above_right")).startsWith(QStringLiteral("Ends at ")));
    }
};

TARVO_TEST_GUILESS_MAIN(TestCategoryModel)
#include "test_category_model.moc"
