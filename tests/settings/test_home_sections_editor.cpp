// The home sections editor over real preferences: the normalisation of a
// first visit and of stored lists, moves of single entries and of merged
// pairs, switches with the rows' own preferences and the request service's
// rows, the merge of discovered rows and the order in which writes land.
#include "home_sections_world.h"

#include "preference/seerr_row_config.h"

#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using pref::HomeSectionType;
using D = PreferenceDeclarations;

namespace {

// Uses the enum's value as an index into the names table. typeNamed() turns the index back into a
// value, so both depend on the table following the order of the enum.
QString typeName(HomeSectionType type)
{
    return QString::fromLatin1(EnumTraits<HomeSectionType>::names[std::size_t(type)]);
}

// Turns a name from a data table into its type. A mistyped name stops the whole run through qFatal
// instead of passing as some other type; the return after it is not reached.
HomeSectionType typeNamed(const QString &name)
{
    const auto &names = EnumTraits<HomeSectionType>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1String(names[i]))
            return HomeSectionType(i);
    }
    qFatal("no section type %s", qPrintable(name));
    return HomeSectionType::none;
}

// Gives the first count entries in a form that reads well in a failed comparison: the type's name
// for a built-in section, the display text for a discovered row. A list shorter than count gives
// fewer names, since mid() stops at the end, and so fails the comparison instead of reading past
// it.
QStringList namesOf(const QList<HomeSectionConfig> &sections, int count)
{
    QStringList out;
    for (const HomeSectionConfig &s : sections.mid(0, count))
        out.append(s.kind == pref::HomeSectionKind::builtin ? typeName(s.type) : s.pluginDisplayText.value_or(QString()));
    return out;
}

QList<HomeSectionType> typesNamed(const QStringList &names)
{
    QList<HomeSectionType> out;
    for (const QString &name : names)
        out.append(typeNamed(name));
    return out;
}

DiscoveredRow discovered(const char *id, const char *name)
{
    return {QString::fromLatin1(id), QString::fromLatin1(name)};
}

} // namespace

// A test sets up its own world, so no stored list or preference carries over to the next. What the
// page should find is put in before open(), because opening is when the editor reads the list and
// brings it into shape; a change made afterwards is meant as part of the test.
class TestHomeSectionsEditor : public QObject {
    Q_OBJECT
private slots:
    // Nothing is stored before the page opens, so the editor has to build the complete list
    // itself. The two preferences set first show that entries with a preference of their own take
    // their switch from it instead of starting off.
    void firstVisitStoresEveryTypeByCategory()
    {
        test::HomeSectionsWorld world;
        test::awaitTask(world.prefs->set(D::imdbTop250MoviesEnabled, true));
        test::awaitTask(world.prefs->set(D::seasonalRowEnabled, true));
        world.open();
        const QList<HomeSectionConfig> stored = world.stored();

        QSet<HomeSectionType> seen;
        for (const HomeSectionConfig &s : stored) {
            QVERIFY2(!seen.contains(s.type), qPrintable(pref::serializedId(s.type)));
            seen.insert(s.type);
        }
        QCOMPARE(seen.size(), int(HomeSectionType::none) - 1); // every type but none and the media bar
        QVERIFY(!seen.contains(HomeSectionType::mediaBar));

        QSet<HomeSectionType> defaults;
        for (const HomeSectionConfig &s : HomeSectionConfig::defaults())
            defaults.insert(s.type);
        // Two rules are checked in one pass. Once an entry that is off has been met, no entry that
        // is on may follow. Among the entries that are off and not part of the defaults, the
        // category may stay or rise but not fall: 1, 1, 3 passes, while 1, 3, 2 fails at the 2.
        // Added entries that a preference switched on are left out, as they stand with the ones
        // that are on.
        bool disabledSeen = false;
        int lastAddedCategory = 0;
        for (const HomeSectionConfig &s : stored) {
            QVERIFY2(!(disabledSeen && s.enabled), qPrintable(pref::serializedId(s.type)));
            disabledSeen = disabledSeen || !s.enabled;
            if (!defaults.contains(s.type) && !s.enabled) {
                QVERIFY2(home_sections::categoryOf(s) >= lastAddedCategory, qPrintable(pref::serializedId(s.type)));
                lastAddedCategory = home_sections::categoryOf(s);
            }
        }
        // Dereferences the result of the search without comparing it with end(). That holds
        // because the count above has already proved that each type asked for here is in the list.
        const auto enabledOf = [&](HomeSectionType type) {
            return std::find_if(stored.begin(), stored.end(), [type](auto &s) { return s.type == type; })->enabled;
        };
        QVERIFY(enabledOf(HomeSectionType::imdbTop250Movies));
        QVERIFY(enabledOf(HomeSectionType::seasonal));
        QVERIFY(!enabledOf(HomeSectionType::imdbTop250TvShows));
        QVERIFY(!enabledOf(HomeSectionType::tmdbPopularMovies));
        for (int i = 0; i < stored.size(); ++i)
            QCOMPARE(stored[i].order, i);
        // Storing the first list is not a change by the user, so it must not be pushed. Otherwise
        // merely opening the page would send its list out.
        QCOMPARE(world.pushes, 0);
    }

    // The stored list has the IMDb entry in front, while its preference keeps its default. The
    // preference wins: the entry is switched off and sinks, so latestMedia comes first. Unlike the
    // placing of a merged pair, this correction is written on opening, but still without a push.
    void imdbEntryFollowsItsPreferenceOnOpen()
    {
        test::HomeSectionsWorld world;
        world.store_(test::HomeSectionsWorld::fullList({HomeSectionType::imdbTop250Movies, HomeSectionType::latestMedia}));
        HomeSectionsEditor &editor = world.open();
        QCOMPARE(namesOf(editor.sections(), 1), QStringList{QStringLiteral("latestMedia")});
        QVERIFY(!editor.sections()[editor.indexOf(HomeSectionConfig::builtin(HomeSectionType::imdbTop250Movies, true, 0).stableId())].enabled);
        QCOMPARE(world.stored().first().type, HomeSectionType::latestMedia);
        QCOMPARE(world.pushes, 0);
    }

    void onlyTheFirstMediaBarEntryIsKept()
    {
        test::HomeSectionsWorld world;
        QList<HomeSectionConfig> list = test::HomeSectionsWorld::fullList({HomeSectionType::latestMedia});
        // The two media bar entries differ in both switch and order (on with 5, off with 9), so
        // the values found at the end tell which of them survived.
        list.prepend(HomeSectionConfig::builtin(HomeSectionType::mediaBar, true, 5));
        list.append(HomeSectionConfig::builtin(HomeSectionType::mediaBar, false, 9));
        world.store_(list);
        HomeSectionsEditor &editor = world.open();
        // Any change makes the editor save its list; this one is made to see how the media bar is
        // written back.
        editor.toggle(0, false);
        const QList<HomeSectionConfig> stored = world.stored();
        QCOMPARE(std::count_if(stored.begin(), stored.end(), [](auto &s) { return s.type == HomeSectionType::mediaBar; }),
                 1);
        // The media bar is stored behind the other sections and keeps its own order of 5 instead
        // of being numbered by its place, so order and index do not agree for this entry.
        QCOMPARE(stored.last().type, HomeSectionType::mediaBar);
        QCOMPARE(stored.last().order, 5);
        QVERIFY(stored.last().enabled);
    }

    // A pair that is apart is joined at one particular half: nextUp goes to resume, even when
    // nextUp stood first. In the second case nextUp leaves index 0 and lands right after resume at
    // the end of the head, while latestMedia and liveTv each move up by one.
    void mergedPairIsAdjacentOnOpenButNotStoredAlone_data()
    {
        QTest::addColumn<QString>("mergeKey");
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("continue watching") << D::mergeContinueWatchingNextUp.key()
                                           << QStringList{"resume", "latestMedia", "nextUp"}
                                           << QStringList{"resume", "nextUp", "latestMedia"};
        QTest::newRow("next up above") << D::mergeContinueWatchingNextUp.key()
                                       << QStringList{"nextUp", "latestMedia", "liveTv", "resume"}
                                       << QStringList{"latestMedia", "liveTv", "resume", "nextUp"};
        QTest::newRow("calendars") << D::mergeRadarrSonarrCalendars.key()
                                   << QStringList{"radarrCalendar", "latestMedia", "sonarrCalendar"}
                                   << QStringList{"radarrCalendar", "sonarrCalendar", "latestMedia"};
    }
    void mergedPairIsAdjacentOnOpenButNotStoredAlone()
    {
        QFETCH(QString, mergeKey);
        QFETCH(QStringList, head);
        QFETCH(QStringList, shown);
        test::HomeSectionsWorld world;
        // Switches the calendar merge on for its own case and off for the others. The merge of
        // resume and nextUp is not set here, so the first two cases rely on it being on by
        // default.
        test::awaitTask(world.prefs->set(D::mergeRadarrSonarrCalendars, mergeKey == D::mergeRadarrSonarrCalendars.key()));
        world.store_(test::HomeSectionsWorld::fullList(typesNamed(head)));
        // The raw text is kept, not the parsed list, so that any write on opening would show, even
        // one that changed nothing but an order number.
        const QString before = world.storedText();
        HomeSectionsEditor &editor = world.open();
        QCOMPARE(namesOf(editor.sections(), int(shown.size())), shown);
        QCOMPARE(world.storedText(), before);
        editor.toggle(int(editor.sections().size()) - 1, false); // a save of anything stores the pair too
        QCOMPARE(namesOf(world.stored(), int(shown.size())), shown);
    }

    // The three ways count differently. "move" takes two list indices. "reorder" takes an index
    // and the gap to drop into, counted before the entry is lifted out. "position" takes the place
    // among the tiles, where a merged pair counts as one, and a step of 1 or -1.
    void moves_data()
    {
        QTest::addColumn<bool>("merged");
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("after");
        const QStringList pairFirst{"resume", "nextUp", "latestMedia", "liveTv"};
        QTest::newRow("pair moves down as a block")
            << true << pairFirst << "move" << 0 << 3 << QStringList{"latestMedia", "liveTv", "resume", "nextUp"};
        // Index 2 is resume, the lower half here. Dragging it takes nextUp along, and the two keep
        // the order they had, so a pair may stand either way round; it is not turned to put resume
        // first.
        QTest::newRow("pair moved by its second half keeps its order")
            << true << QStringList{"latestMedia", "nextUp", "resume", "liveTv"} << "move" << 2 << 0
            << QStringList{"nextUp", "resume", "latestMedia", "liveTv"};
        // Index 2 lies inside the pair. Landing there would part the halves, so liveTv ends at
        // index 3 instead.
        QTest::newRow("single dropped on the pair's second half lands after it")
            << true << QStringList{"latestMedia", "resume", "nextUp", "studios", "liveTv"} << "move" << 4 << 2
            << QStringList{"latestMedia", "resume", "nextUp", "liveTv", "studios"};
        // The target 1 is the pair's first half, and latestMedia comes from above, so it goes past
        // both halves and ends at index 2. The next case makes the same move without the merge,
        // and it ends at index 1.
        QTest::newRow("single from above passes the whole pair")
            << true << QStringList{"latestMedia", "resume", "nextUp", "liveTv"} << "move" << 0 << 1
            << QStringList{"resume", "nextUp", "latestMedia", "liveTv"};
        QTest::newRow("without the merge the halves are plain entries")
            << false << QStringList{"latestMedia", "resume", "nextUp", "liveTv"} << "move" << 0 << 1
            << QStringList{"resume", "latestMedia", "nextUp", "liveTv"};
        QTest::newRow("onto itself") << true << pairFirst << "move" << 2 << 2 << pairFirst;
        QTest::newRow("from outside") << true << pairFirst << "move" << -1 << 2 << pairFirst;
        QTest::newRow("to beyond the end") << true << pairFirst << "move" << 0 << 999 << pairFirst;
        // Gap 2 lies between liveTv and studios. Once latestMedia is lifted out, everything below
        // it moves up by one, so it ends at index 1, not 2.
        QTest::newRow("drag from 0 to after 1")
            << true << QStringList{"latestMedia", "liveTv", "studios"} << "reorder" << 0 << 2
            << QStringList{"liveTv", "latestMedia", "studios"};
        // A gap of 999 lies outside the list and the order stays as it is. As after equals head,
        // moves() also demands that nothing is stored or pushed.
        QTest::newRow("drag to the end") << true << QStringList{"latestMedia", "liveTv"} << "reorder" << 0 << 999
                                         << QStringList{"latestMedia", "liveTv"};
        QTest::newRow("merged tile one place down")
            << true << QStringList{"resume", "nextUp", "latestMedia"} << "position" << 0 << 1
            << QStringList{"latestMedia", "resume", "nextUp"};
        // Tile 1 is the whole pair, because latestMedia is tile 0. The list indices of its halves
        // are 1 and 2, so a tile number must not be used as a list index once a pair lies above
        // it.
        QTest::newRow("merged tile one place up")
            << true << QStringList{"latestMedia", "resume", "nextUp"} << "position" << 1 << -1
            << QStringList{"resume", "nextUp", "latestMedia"};
        QTest::newRow("single one place down skips the pair's halves")
            << true << QStringList{"latestMedia", "resume", "nextUp", "liveTv"} << "position" << 0 << 1
            << QStringList{"resume", "nextUp", "latestMedia", "liveTv"};
        QTest::newRow("first tile up does nothing")
            << true << QStringList{"latestMedia", "liveTv"} << "position" << 0 << -1 << QStringList{"latestMedia", "liveTv"};
    }
    void moves()
    {
        QFETCH(bool, merged);
        QFETCH(QStringList, head);
        QFETCH(QString, how);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, after);
        test::HomeSectionsWorld world;
        test::awaitTask(world.prefs->set(D::mergeContinueWatchingNextUp, merged));
        world.store_(test::HomeSectionsWorld::fullList(typesNamed(head)));
        HomeSectionsEditor &editor = world.open();
        // Makes sure that opening has not rearranged the head already; otherwise the indices of
        // the case would point at other entries.
        QCOMPARE(namesOf(editor.sections(), int(head.size())), head);
        const QString before = world.storedText();
        QSignalSpy focus(&editor, &HomeSectionsEditor::focusRequested);
        if (how == QLatin1String("move"))
            editor.move(from, to);
        else if (how == QLatin1String("reorder"))
            editor.reorder(from, to);
        else
            editor.moveByPosition(from, to);
        QCOMPARE(namesOf(editor.sections(), int(after.size())), after);
        // A move that changes nothing must leave no trace. The raw text covers the whole list, so
        // a change below the compared head would be noticed too.
        if (after == head) {
            QCOMPARE(world.storedText(), before);
            QCOMPARE(world.pushes, 0);
            return;
        }
        QCOMPARE(namesOf(world.stored(), int(after.size())), after);
        // One move counts as one change, also when it carries both halves of a pair: a single push
        // and a single request for the focus.
        QCOMPARE(world.pushes, 1);
        QCOMPARE(focus.size(), 1);
    }

    // The second case leaves trending out of the request service's rows. Since a missing row reads
    // as on, switching it off cannot just edit an entry; a row marked off has to be added, or the
    // section would come back on.
    void switchingASeerrRowOffTurnsItsRequestRowOff_data()
    {
        QTest::addColumn<bool>("rowStored");
        QTest::newRow("row in the configuration") << true;
        QTest::newRow("row appended") << false;
    }
    void switchingASeerrRowOffTurnsItsRequestRowOff()
    {
        QFETCH(bool, rowStored);
        test::HomeSectionsWorld world;
        QList<SeerrRowConfig> rows{SeerrRowConfig{pref::SeerrRowType::popularMovies, true, 0}};
        if (rowStored)
            rows.prepend(SeerrRowConfig{pref::SeerrRowType::trending, true, 0});
        test::awaitTask(world.seerr->setEnabled(true));
        test::awaitTask(world.seerr->setHomeRowsConfig(rows));
        world.store_(test::HomeSectionsWorld::fullList({HomeSectionType::seerrTrending, HomeSectionType::latestMedia}));
        HomeSectionsEditor &editor = world.open();
        // A row missing from the stored rows reads as on.
        QVERIFY(editor.visibleIndices().contains(0));
        editor.toggle(0, false);
        // The switch starts its writes without waiting for them, so they have to finish before the
        // store is read directly.
        world.settle();
        // The stored rows as written, before any reader fills in the missing ones.
        const QString text = world.store->get(Preference<QString>(QStringLiteral("seerr_home_rows_config_user-1"), QString()));
        const nlohmann::json now = nlohmann::json::parse(text.toStdString());
        const auto trending = std::find_if(now.begin(), now.end(), [](const nlohmann::json &row) {
            return QString::fromStdString(row.value("type", std::string())) == pref::serializedId(pref::SeerrRowType::trending);
        });
        QVERIFY(trending != now.end());
        // The fallback is true, so a row written without the field fails here too: off has to be
        // stored explicitly.
        QVERIFY(!trending->value("enabled", true));
        QVERIFY(world.seerr->isSeerrHomeRowEnabled(HomeSectionType::seerrPopularMovies));
        // The entry may have moved when it was switched off, so it is looked up again. Its id does
        // not depend on the switch or the order given here, which is why a freshly built entry
        // finds it.
        const int index = editor.indexOf(HomeSectionConfig::builtin(HomeSectionType::seerrTrending, false, 0).stableId());
        QVERIFY(!editor.visibleIndices().contains(index));
    }

    void switchingTmdbOffWritesItsPreference()
    {
        test::HomeSectionsWorld world;
        test::awaitTask(world.prefs->set(D::tmdbPopularMoviesEnabled, true));
        world.store_(test::HomeSectionsWorld::fullList({HomeSectionType::tmdbPopularMovies, HomeSectionType::latestMedia}));
        HomeSectionsEditor &editor = world.open();
        QVERIFY(editor.visibleIndices().contains(0));
        editor.toggle(0, false);
        QVERIFY(!world.prefs->get(D::tmdbPopularMoviesEnabled));
        const int index = editor.indexOf(HomeSectionConfig::builtin(HomeSectionType::tmdbPopularMovies, false, 0).stableId());
        QVERIFY(!editor.visibleIndices().contains(index));
        // The switch touches the list and a preference, yet the page pushes and reloads once for
        // the user's single action.
        QCOMPARE(world.pushes, 1);
        QCOMPARE(world.reloads, 1);
    }

    void switchingPlacesTheFocus_data()
    {
        QTest::addColumn<QString>("switched");
        QTest::addColumn<QString>("focused");
        // studios keeps its place (first of the switched-off ones): the one above.
        QTest::newRow("keeps its place") << "studios" << "liveTv";
        // latestMedia moves down: the same place, now liveTv.
        QTest::newRow("moves away") << "latestMedia" << "liveTv";
    }
    void switchingPlacesTheFocus()
    {
        QFETCH(QString, switched);
        QFETCH(QString, focused);
        test::HomeSectionsWorld world;
        world.store_(test::HomeSectionsWorld::fullList(typesNamed({"latestMedia", "liveTv", "studios"})));
        HomeSectionsEditor &editor = world.open();
        // Created after opening, so a focus request made while the page is set up would not be
        // counted.
        QSignalSpy focus(&editor, &HomeSectionsEditor::focusRequested);
        // Switched off, studios stays at index 2, so the focus goes to index 1. latestMedia leaves
        // index 0, so the focus stays at 0, where liveTv has moved up. Both end on liveTv, but by
        // different rules.
        editor.toggle(editor.indexOf(HomeSectionConfig::builtin(typeNamed(switched), true, 0).stableId()), false);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().first().toString(), HomeSectionConfig::builtin(typeNamed(focused), true, 0).stableId());
    }

    void returningTakesTheSeasonalPreferenceWithoutSaving()
    {
        test::HomeSectionsWorld world;
        world.store_(test::HomeSectionsWorld::fullList({HomeSectionType::latestMedia, HomeSectionType::liveTv}));
        HomeSectionsEditor &editor = world.open();
        const QString before = world.storedText();
        test::awaitTask(world.prefs->set(D::seasonalRowEnabled, true));
        // Coming back takes the changed preference into the shown list but writes nothing, as the
        // user has not changed anything on this page. The move below saves the whole list, and the
        // seasonal switch is stored along with it.
        editor.returned();
        const int seasonal = editor.indexOf(HomeSectionConfig::builtin(HomeSectionType::seasonal, true, 0).stableId());
        QVERIFY(editor.sections()[seasonal].enabled);
        QCOMPARE(world.storedText(), before);
        editor.move(0, 1);
        const QList<HomeSectionConfig> stored = world.stored();
        QVERIFY(std::find_if(stored.begin(), stored.end(), [](auto &s) { return s.type == HomeSectionType::seasonal; })->enabled);
    }

    // The merge is switched off first to show that a reset restores this preference as well as the
    // list, with resume and nextUp side by side again. The list then has exactly the size of the
    // defaults: types outside them are not added, as they are on a first visit.
    void resetStoresTheDefaultsAndMergesAgain()
    {
        test::HomeSectionsWorld world;
        test::awaitTask(world.prefs->set(D::mergeContinueWatchingNextUp, false));
        HomeSectionsEditor &editor = world.open();
        editor.reset();
        QVERIFY(world.prefs->get(D::mergeContinueWatchingNextUp));
        QCOMPARE(namesOf(editor.sections(), 3), (QStringList{"libraryTilesSmall", "resume", "nextUp"}));
        QCOMPARE(editor.sections().size(), HomeSectionConfig::defaults().size());
        QCOMPARE(world.pushes, 1);
    }

    // Writes are not awaited: the list written last is the one kept.
    void writesLandInTheOrderMade()
    {
        test::HomeSectionsWorld world;
        world.store_(test::HomeSectionsWorld::fullList(typesNamed({"latestMedia", "liveTv", "studios"})));
        HomeSectionsEditor &editor = world.open();
        // Each step puts another entry in front: liveTv after the first move, studios once liveTv
        // is off, latestMedia after the last. An earlier write landing late would therefore leave
        // a different order in the file.
        editor.move(0, 2);
        editor.toggle(0, false);
        editor.move(1, 0);
        const QStringList expected = namesOf(editor.sections(), 5);
        world.settle();
        // A second store reads the file from disk, so the comparison is with what was really
        // written and not with what the first store holds in memory.
        PreferenceStore again(world.dir.filePath(QStringLiteral("prefs.json")));
        again.initBlocking();
        UserPreferences reread(again, std::make_shared<MemorySecretStore>());
        QCOMPARE(namesOf(reread.homeSectionsConfig(), 5), expected);
    }

    void discoveredRowsMerge()
    {
        test::HomeSectionsWorld world;
        test::awaitTask(world.prefs->set(D::displayPlaylistsRows, true));
        world.source->playlists = QList<DiscoveredRow>{discovered("p1", "Road trip"), discovered("p2", "Rainy days")};
        HomeSectionsEditor &editor = world.open(true);
        const QString road = HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::playlists, world.source->url,
                                                              QStringLiteral("playlist"), QStringLiteral("p1"), {})
                                 .stableId();
        QVERIFY(editor.indexOf(road) >= 0);
        // A discovered row arrives switched off, and adding it is no change by the user, hence no
        // push.
        QVERIFY(!editor.sections()[editor.indexOf(road)].enabled);
        QCOMPARE(world.pushes, 0);
        // The server's rows join together, in its order, where their category goes.
        const int rainy = editor.indexOf(HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::playlists,
                                                                          world.source->url, QStringLiteral("playlist"),
                                                                          QStringLiteral("p2"), {})
                                             .stableId());
        QCOMPARE(rainy, editor.indexOf(road) + 1);
        // The rows close their category: either nothing follows them, or the next entry belongs to
        // a later category. The first half of the condition also keeps rainy + 1 from reading past
        // the end.
        QVERIFY(rainy + 1 == editor.sections().size()
                || home_sections::categoryOf(editor.sections()[rainy + 1]) > home_sections::categoryOf(editor.sections()[rainy]));
        // Switched on and renamed on the server: switch and place stay.
        editor.toggle(editor.indexOf(road), true);
        // Taken after the switch, which may move the row; from here on neither a rename nor a
        // failure may change it.
        const int place = editor.indexOf(road);
        world.source->playlists = QList<DiscoveredRow>{discovered("p1", "Road trip 2025")};
        test::awaitTask(editor.refresh());
        QCOMPARE(editor.indexOf(road), place);
        QVERIFY(editor.sections()[place].enabled);
        QCOMPARE(editor.sections()[place].pluginDisplayText.value_or(QString()), QStringLiteral("Road trip 2025"));
        QCOMPARE(world.stored()[place].pluginDisplayText.value_or(QString()), QStringLiteral("Road trip 2025"));
        // p2 left the server: its row goes.
        QVERIFY(!world.storedText().contains(QStringLiteral("Rainy days")));
        // A failed discovery keeps the rows and their switches.
        world.source->playlists.reset();
        test::awaitTask(editor.refresh());
        QCOMPARE(editor.indexOf(road), place);
        QVERIFY(editor.sections()[place].enabled);
        // Rows of another address are left alone; the switch off removes this address's rows.
        world.source->url = QStringLiteral("http://127.0.0.1:2");
        test::awaitTask(world.prefs->set(D::displayPlaylistsRows, false));
        // Forgets the questions of the earlier refreshes, so the check below speaks of the last
        // one: with the preference off, the source is not even asked for playlists.
        world.source->asked.clear();
        test::awaitTask(editor.refresh());
        QVERIFY(!world.source->asked.contains(pref::HomeSectionPluginSource::playlists));
        // The row was made under the former address and the source now has another one. A row's
        // address is part of what identifies it, so clearing the rows of the present server must
        // not touch it.
        QCOMPARE(editor.indexOf(road), place);
    }

    // The page counts as loading from the moment it opens, before any refresh. Both empty sections
    // arrive in one signal, and loadingChanged comes once, for the end of loading; a second signal
    // would mean the state had flickered.
    void probesLandInOneUpdateAndLoadingEnds()
    {
        test::HomeSectionsWorld world;
        world.source->empty = {HomeSectionConfig::builtin(HomeSectionType::studios, true, 0).stableId(),
                               HomeSectionConfig::builtin(HomeSectionType::liveTv, true, 0).stableId()};
        HomeSectionsEditor &editor = world.open();
        QVERIFY(editor.loading());
        QSignalSpy empty(&editor, &HomeSectionsEditor::emptyChanged);
        QSignalSpy loading(&editor, &HomeSectionsEditor::loadingChanged);
        test::awaitTask(editor.refresh());
        QCOMPARE(empty.size(), 1);
        QCOMPARE(editor.emptyIds(), world.source->empty);
        QVERIFY(!editor.loading());
        QCOMPARE(loading.size(), 1);
    }

    void aClosedPageAppliesNothing()
    {
        test::HomeSectionsWorld world;
        test::awaitTask(world.prefs->set(D::displayPlaylistsRows, true));
        world.source->playlists = QList<DiscoveredRow>{discovered("p1", "Road trip")};
        HomeSectionsEditor &editor = world.open();
        const QString before = world.storedText();
        test::HeldAnswers<int> gate;
        world.source->gate = &gate;
        // A QCoro task starts running when it is called, so the refresh gets as far as the held
        // question and waits there. Closing the page now falls between question and answer, which
        // is the case under test. The task is kept so that it can be awaited to its end.
        QCoro::Task<void> refresh = editor.refresh();
        editor.close();
        QCOMPARE(gate.asked(), 1);
        gate.answer(0, 0);
        test::awaitTask(std::move(refresh));
        QCOMPARE(world.storedText(), before);
        // Even the end of loading is not reported once the page is closed: the late answer changes
        // neither the stored list nor the editor's state.
        QVERIFY(editor.loading());
    }

    // An empty key means that no preference is written and the case tests the defaults; value is
    // then unused. That is how "favourites off" works, while "favourites on" has to set its key.
    void gates_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("since you watched 3 at one row") << "sinceYouWatched3" << "" << false << true;
        QTest::newRow("since you watched 1 at one row") << "sinceYouWatched1" << "" << false << false;
        QTest::newRow("rewatch off") << "rewatch" << D::displayRewatchRow.key() << false << true;
        QTest::newRow("favourites off") << "favoriteMovies" << "" << false << true;
        QTest::newRow("favourites on") << "favoriteMovies" << D::displayFavoritesRows.key() << true << false;
        QTest::newRow("audio off") << "audioAlbums" << "" << false << true;
        QTest::newRow("studios never") << "studios" << "" << false << false;
        QTest::newRow("seasonal without its switch") << "seasonal" << "" << false << true;
        QTest::newRow("seasonal with its switch") << "seasonal" << D::seasonalRowEnabled.key() << true << false;
    }
    void gates()
    {
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(bool, value);
        QFETCH(bool, hidden);
        test::HomeSectionsWorld world;
        // A refused write fails right here, so it cannot pass for a wrong answer of the gate
        // below.
        if (!key.isEmpty())
            QVERIFY(world.prefs->setValue(key, value));
        HomeSectionsEditor &editor = world.open();
        // The entry is built as switched on, so a hidden result comes from the gate and not from
        // the entry's own switch.
        const HomeSectionConfig entry = HomeSectionConfig::builtin(typeNamed(type), true, 0);
        QCOMPARE(editor.isHidden(entry), hidden);
    }
};

TARVO_TEST_MAIN(TestHomeSectionsEditor)
#include "test_home_sections_editor.moc"
