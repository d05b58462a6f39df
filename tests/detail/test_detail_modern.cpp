// The modern detail layout's rules, without a window: the tabs each item
// type gets and the selection as they change, the hero's width, the facts
// row and version badge, the up-next card's choice and its time left, and
// the tab bar's keys.

#include "detail_fixture.h"

#include "l10n/app_localizations.h"
#include "data/catalogue/studio_logos.h"
#include "ui/screens/detail/detail_hero_texts.h"
#include "ui/screens/detail/modern/modern_crew.h"
#include "ui/screens/detail/modern/modern_grids.h"
#include "ui/screens/detail/modern/modern_detail_page.h"
#include "ui/screens/detail/modern/modern_episodes_tab.h"
#include "ui/screens/detail/modern/modern_season_grid.h"
#include "ui/screens/detail/modern/modern_detail_tabs.h"
#include "ui/screens/detail/modern/modern_detail_texts.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QTest>

// QTest::addColumn and QFETCH carry column values through Qt's meta-type system, so a type used as
// a test column has to be registered. The macro belongs at global scope, ahead of the first use,
// with the namespace spelled out.
Q_DECLARE_METATYPE(tarvo::ModernTabFacts)
Q_DECLARE_METATYPE(QList<tarvo::AggregatedItem>)

using namespace tarvo;
using namespace tarvo::test;
using pref::DetailSection;

namespace {

// Works by exclusion: the sections passed in are turned into their layout ids, and that set is
// handed over as the hidden ones. A section left out of the list stays visible, so a row names
// just what it wants gone.
DetailSectionVisibility modernHiding(std::initializer_list<DetailSection> sections)
{
    QSet<QString> ids;
    for (DetailSection section : sections)
        ids.insert(pref::layoutId(section));
    return DetailSectionVisibility(ids);
}

// Every list of a page filled, so that the type alone decides.
ModernTabFacts modernFullFacts(const QString &type)
{
    // The counts for a person's credits and for a box set's contents are not filled here, since
    // they would open tabs for those two types. Rows for Person and BoxSet set them by hand.
    ModernTabFacts f;
    f.type = type;
    f.actorCount = 3;
    f.directorCount = 1;
    f.writerCount = 1;
    f.studioCount = 2;
    f.chapterCount = 4;
    // Given with trailers first on purpose. The expected lists have extra_extras before
    // extra_trailers, so a row fails if the tabs merely copy the input order.
    f.featureCategories = {QStringLiteral("trailers"), QStringLiteral("extras")};
    f.parentCollectionCount = 1;
    f.similarCount = 5;
    f.seerrPieces = true;
    f.trackCount = 8;
    f.albumCount = 2;
    return f;
}

// Reduces tabs to their ids, so that a failing row prints a readable list and does not depend on
// labels or kinds.
QStringList modernTabIds(const QList<ModernTab> &tabs)
{
    QStringList ids;
    for (const ModernTab &tab : tabs)
        ids << tab.id;
    return ids;
}

// Builds tabs for the selection tests. The selection is checked by id and position, so the kind is
// the same placeholder for all of them and the id doubles as the label.
QList<ModernTab> modernTabsOf(const QStringList &ids)
{
    QList<ModernTab> tabs;
    for (const QString &id : ids)
        tabs.append({id, ModernTabKind::cast, id, {}});
    return tabs;
}

// An episode with a runtime of 42 minutes. Position and percentage are separate on purpose: the
// up-next rows need an episode with a percentage but no position, which counts as touched yet has
// nothing to resume from.
AggregatedItem modernEpisode(const QString &id, int season, int episode, bool played, qint64 positionTicks = 0,
                             std::optional<double> percentage = std::nullopt)
{
    nlohmann::json raw = {{"Type", "Episode"},
                          {"Name", "Ep " + id.toStdString()},
                          {"ParentIndexNumber", season},
                          {"IndexNumber", episode},
                          {"RunTimeTicks", 42LL * 60 * 10000000}};
    // The position key is written just for values above zero and the percentage just when one is
    // given, so an untouched episode carries no progress keys at all instead of zeros.
    nlohmann::json user = {{"Played", played}};
    if (positionTicks > 0)
        user["PlaybackPositionTicks"] = positionTicks;
    if (percentage)
        user["PlayedPercentage"] = *percentage;
    raw["UserData"] = user;
    return detailItem(raw, id);
}

// A tick is 100 nanoseconds, which makes 10,000,000 a second and 600,000,000 a minute. The LL
// suffix keeps the products below in 64 bits: 120 minutes is 72,000,000,000 ticks, far past a
// 32-bit int.
constexpr qint64 kModernTicksPerMinute = 60LL * 10000000;

// The same reduction as for tabs: items are compared by id and order, which is what the sorting
// and filtering tests care about.
QStringList modernIdsOf(const QList<AggregatedItem> &items)
{
    QStringList ids;
    for (const AggregatedItem &item : items)
        ids << item.id();
    return ids;
}

ItemPerson modernPerson(const QString &id, const QString &name, const QString &role)
{
    ItemPerson person;
    person.id = id;
    person.name = name;
    person.role = role;
    return person;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row. Renaming one of
// a pair without the other leaves the test without its rows.
class DetailModernTest : public QObject {
    Q_OBJECT

private slots:
    void tabLists_data()
    {
        QTest::addColumn<ModernTabFacts>("facts");
        QTest::addColumn<QStringList>("expected");
        // Shared by two rows, so a music video is held to exactly the film's tabs. The full facts
        // also contain tracks and albums, and their absence here shows that the type filters the
        // facts before the counts matter.
        const QStringList film{"cast", "crew", "studios", "chapters", "details", "extra_extras", "extra_trailers",
                               "collections", "similar", "seerr"};
        QTest::newRow("film") << modernFullFacts("Movie") << film;
        QTest::newRow("music video, as a film") << modernFullFacts("MusicVideo") << film;
        QTest::newRow("series") << modernFullFacts("Series")
                                << QStringList{"seasons", "episodes", "cast", "crew", "studios", "chapters",
                                               "extra_extras", "extra_trailers", "collections", "similar", "seerr"};
        // The lambda is called on the spot, giving the row its own facts with nothing but a type.
        // Seasons and episodes still appear, so for a series those two tabs do not wait for any
        // list to be filled.
        QTest::newRow("series without lists") << [] {
            ModernTabFacts f;
            f.type = QStringLiteral("Series");
            return f;
        }() << QStringList{"seasons", "episodes"};
        // Details, collections, similar and the seerr tab are missing although their facts are
        // filled: a season does not offer them.
        QTest::newRow("season") << modernFullFacts("Season")
                                << QStringList{"episodes", "cast", "crew", "studios", "chapters", "extra_extras",
                                               "extra_trailers"};
        // Compared with a season, an episode adds details and similar, but still has no
        // collections or seerr tab.
        QTest::newRow("episode") << modernFullFacts("Episode")
                                 << QStringList{"episodes", "cast", "crew", "studios", "chapters", "details",
                                                "extra_extras", "extra_trailers", "similar"};
        // Hiding moreEpisodes takes away the episodes tab of an episode page, and hiding crew the
        // crew tab. The remaining tabs keep their relative order.
        ModernTabFacts episodeHidden = modernFullFacts("Episode");
        episodeHidden.visibility = modernHiding({DetailSection::moreEpisodes, DetailSection::crew});
        QTest::newRow("episode, more episodes hidden")
            << episodeHidden
            << QStringList{"cast", "studios", "chapters", "details", "extra_extras", "extra_trailers", "similar"};
        QTest::newRow("album") << modernFullFacts("MusicAlbum") << QStringList{"tracks", "details", "similar"};
        // With a track count of 0 the tracks tab goes, and details and similar move up. A playlist
        // otherwise shares the album's treatment.
        ModernTabFacts emptyPlaylist = modernFullFacts("Playlist");
        emptyPlaylist.trackCount = 0;
        QTest::newRow("playlist without tracks") << emptyPlaylist << QStringList{"details", "similar"};
        QTest::newRow("artist") << modernFullFacts("MusicArtist") << QStringList{"albums", "similar"};
        // The facts are as full as the film's, yet the flag cuts the list down to cast and seerr.
        // It therefore outranks the counts for crew, studios, chapters and the rest.
        ModernTabFacts seerrOnly = modernFullFacts("Movie");
        seerrOnly.seerrOnly = true;
        QTest::newRow("request-only") << seerrOnly << QStringList{"cast", "seerr"};
        // Details has no count among the facts, so hiding mediaInfo is how a film gets rid of it.
        // Without any list filled, the result is a page with no tabs, which callers must be able
        // to handle.
        ModernTabFacts bare;
        bare.type = QStringLiteral("Movie");
        bare.visibility = modernHiding({DetailSection::mediaInfo});
        QTest::newRow("film with nothing and details hidden") << bare << QStringList{};
        // The seerr tab is switched by seerrPieces and not by one of the sections hidden here, so
        // the row has to clear that fact as well to reach an empty list.
        ModernTabFacts hidden = modernFullFacts("Movie");
        hidden.seerrPieces = false;
        hidden.visibility = modernHiding({DetailSection::cast, DetailSection::crew, DetailSection::studios,
                                          DetailSection::chapters, DetailSection::mediaInfo, DetailSection::extras,
                                          DetailSection::collections, DetailSection::moreLikeThis});
        QTest::newRow("film with every section hidden") << hidden << QStringList{};
        // Details is hidden to leave the extras alone in the result. The categories go in as
        // trailers, featurettes, extras and must come out as extras, featurettes, trailers.
        ModernTabFacts extras;
        extras.type = QStringLiteral("Movie");
        extras.visibility = modernHiding({DetailSection::mediaInfo});
        extras.featureCategories = {QStringLiteral("trailers"), QStringLiteral("featurettes"), QStringLiteral("extras")};
        QTest::newRow("extras in fixed order")
            << extras << QStringList{"extra_extras", "extra_featurettes", "extra_trailers"};

        // The filmography count of 3 is made up of the 2 films and 1 series that already have
        // tabs, so no appearances tab is added for it.
        ModernTabFacts person;
        person.type = QStringLiteral("Person");
        person.movieCount = 2;
        person.seriesCount = 1;
        person.filmographyCount = 3;
        QTest::newRow("person") << person << QStringList{"movies", "series"};
        ModernTabFacts seerrPerson;
        seerrPerson.type = QStringLiteral("Person");
        seerrPerson.seerrAppearanceCount = 4;
        seerrPerson.seerrCrewCount = 2;
        QTest::newRow("person with only request-service credits")
            << seerrPerson << QStringList{"seerrAppearances", "seerrCrewContributions"};
        // The object is changed and used again for the next row. That is fine because operator<<
        // stores a copy of the value in the row, so the previous row keeps its full visibility.
        seerrPerson.visibility = modernHiding({DetailSection::seerrPersonCrew});
        QTest::newRow("person, request-service crew hidden") << seerrPerson << QStringList{"seerrAppearances"};
        // The counterpart of the person row above: 2 credits in the filmography with no film or
        // series among them. Without the appearances tab these credits would have no place on the
        // page.
        ModernTabFacts musicVideos;
        musicVideos.type = QStringLiteral("Person");
        musicVideos.filmographyCount = 2;
        QTest::newRow("person with music videos only") << musicVideos << QStringList{"appearances"};
        ModernTabFacts nobody;
        nobody.type = QStringLiteral("Person");
        QTest::newRow("person without credits") << nobody << QStringList{};

        // The full facts also hold chapters, extras, collections, similar titles and seerr pieces.
        // None of them shows up for a box set, while cast, crew and studios do.
        ModernTabFacts boxSet = modernFullFacts("BoxSet");
        boxSet.collectionMovieCount = 2;
        boxSet.collectionSeriesCount = 1;
        boxSet.playlistEntryCount = 3;
        QTest::newRow("box set")
            << boxSet << QStringList{"movies", "series", "cast", "crew", "studios", "playlist"};
        // Members that are neither films nor series get a tab of their own, so a box set of loose
        // episodes is not shown as empty.
        ModernTabFacts episodesOnly;
        episodesOnly.type = QStringLiteral("BoxSet");
        episodesOnly.collectionOtherCount = 2;
        QTest::newRow("box set of episodes") << episodesOnly << QStringList{"other"};
        // A count of missing films is enough to open the movies tab, even with no film present.
        // This row leaves showMissingCollectionItems at its default and so also pins that default
        // to on.
        ModernTabFacts missing;
        missing.type = QStringLiteral("BoxSet");
        missing.missingMovieCount = 1;
        QTest::newRow("box set with a missing film") << missing << QStringList{"movies"};
        missing.showMissingCollectionItems = false;
        QTest::newRow("box set, missing titles not shown") << missing << QStringList{};
        // No playlist entries are known yet, but the tab is already offered while the index
        // builds. It thus does not pop in later and shift the tabs.
        ModernTabFacts building;
        building.type = QStringLiteral("BoxSet");
        building.buildingPlaylistIndex = true;
        QTest::newRow("box set while its playlist index builds") << building << QStringList{"playlist"};
    }
    void tabLists()
    {
        QFETCH(ModernTabFacts, facts);
        QFETCH(QStringList, expected);
        // The function works from the facts and the localizations alone, so no window or page is
        // needed. Only ids are compared here, and tabLabels checks the wording.
        const QList<ModernTab> tabs = modernTabsFor(facts, currentAppLocalizations());
        TARVO_COMPARE_EQ(modernTabIds(tabs), expected);
    }

    void tabLabels()
    {
        ModernTabFacts facts = modernFullFacts("Movie");
        // A label of nothing but spaces must count as missing. The expected last label is then the
        // default name and not a blank tab.
        facts.seerrLabel = QStringLiteral("  ");
        const QList<ModernTab> tabs = modernTabsFor(facts, currentAppLocalizations());
        QStringList labels;
        for (const ModernTab &tab : tabs)
            labels << tab.label;
        // The list sits in extra parentheses because the preprocessor does not treat braces as
        // grouping: the commas inside would otherwise be read as more macro arguments.
        TARVO_COMPARE_EQ(labels, (QStringList{"Cast", "Crew", "Studios", "Chapters", "Details", "Extras", "Trailers",
                                              "Collections", "Similar", "Seerr"}));
        facts.seerrLabel = QStringLiteral(" Requests ");
        // The custom label is trimmed before use. last() finds the right tab because the seerr tab
        // ends a film's list.
        QCOMPARE(modernTabsFor(facts, currentAppLocalizations()).last().label, QStringLiteral("Requests"));
    }

    // A new item opens no tab (its first one for seasons, track lists and
    // in expanded mode); a picked tab follows its id; a vanished one falls back.
    void selectionFollowsTheTabs_data()
    {
        // The rows differ in what happens without a pick. A film in normal mode stays closed at
        // -1, while expanded mode and a season page open index 0, both at first and as the
        // fallback.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("opened");     // index on first show
        QTest::addColumn<int>("fallback");   // index once the picked tab vanished
        QTest::newRow("film") << "Movie" << false << -1 << -1;
        QTest::newRow("film, expanded tabs") << "Movie" << true << 0 << 0;
        QTest::newRow("season") << "Season" << false << 0 << 0;
    }
    void selectionFollowsTheTabs()
    {
        QFETCH(QString, type);
        QFETCH(bool, expanded);
        QFETCH(int, opened);
        QFETCH(int, fallback);
        ModernTabSelection selection;
        // reconcile is the step that fits the selection to a new tab list. It must run for an item
        // before select, and again whenever the tabs change, since the index refers to the list
        // last given.
        selection.reconcile("a", type, modernTabsOf({"cast", "crew", "similar"}), expanded);
        QCOMPARE(selection.index(), opened);
        QCOMPARE(selection.userPicked(), false);

        // The user opens the third tab; a tab arrives in front of it.
        selection.select(2, modernTabsOf({"cast", "crew", "similar"}), expanded);
        // The pick was "similar" at index 2. With "studios" inserted before it, the same id sits
        // at index 3, and keeping the plain number would have switched the user to another tab.
        selection.reconcile("a", type, modernTabsOf({"cast", "crew", "studios", "similar"}), expanded);
        QCOMPARE(selection.index(), 3);
        QCOMPARE(selection.selectedId(), std::optional<QString>("similar"));
        // It is no longer offered.
        selection.reconcile("a", type, modernTabsOf({"cast", "crew"}), expanded);
        // With the picked id gone, the selection goes back to what an untouched page would have:
        // -1 and no id for the film, or 0 and "cast" where a first tab is kept open.
        QCOMPARE(selection.index(), fallback);
        QCOMPARE(selection.selectedId(), fallback == 0 ? std::optional<QString>("cast") : std::nullopt);
        // An empty list closes the area; another item starts afresh.
        selection.reconcile("a", type, {}, expanded);
        QCOMPARE(selection.index(), -1);
        // The new item id is what resets the state. The earlier pick on "a" must not leak into
        // "b", which is why userPicked is false again and the index equals that of the first show.
        selection.reconcile("b", type, modernTabsOf({"cast"}), expanded);
        QCOMPARE(selection.index(), opened);
        QCOMPARE(selection.userPicked(), false);
    }

    // Following a tab by its id is for picks made by the user. Here nobody picked, so when "crew"
    // arrives in front the selection stays at index 0 and changes to "crew" instead of moving
    // along with "cast" to index 1.
    void untouchedFirstTabStaysFirst()
    {
        ModernTabSelection selection;
        selection.reconcile("a", "Movie", modernTabsOf({"cast", "similar"}), true);
        selection.reconcile("a", "Movie", modernTabsOf({"crew", "cast", "similar"}), true);
        QCOMPARE(selection.index(), 0);
        QCOMPARE(selection.selectedId(), std::optional<QString>("crew"));
    }

    // A track list differs from a season page here: the second tab is selected, yet the next
    // reconcile with the very same tabs returns to index 0. The pick does not survive a refresh.
    void trackListsAlwaysOpenTheirFirstTab()
    {
        ModernTabSelection selection;
        selection.reconcile("a", "MusicAlbum", modernTabsOf({"tracks", "details"}), false);
        QCOMPARE(selection.index(), 0);
        selection.select(1, modernTabsOf({"tracks", "details"}), false);
        selection.reconcile("a", "MusicAlbum", modernTabsOf({"tracks", "details"}), false);
        QCOMPARE(selection.index(), 0);
    }

    // select both changes the selection and returns where the page should scroll, so the caller
    // does not need to compare the state before and after.
    void selectOpensAndCloses()
    {
        using Scroll = ModernTabSelection::Scroll;
        const QList<ModernTab> tabs = modernTabsOf({"cast", "crew"});
        ModernTabSelection collapsed;
        collapsed.reconcile("a", "Movie", tabs, false);
        QCOMPARE(collapsed.select(1, tabs, false), Scroll::toBody); // opened from a closed area
        QCOMPARE(collapsed.index(), 1);
        // The area is already open, so swapping its content leaves the scroll position alone. The
        // request to scroll to the body is kept for the moment it opens.
        QCOMPARE(collapsed.select(0, tabs, false), Scroll::none);
        QCOMPARE(collapsed.select(0, tabs, false), Scroll::toTop); // the open one again closes
        QCOMPARE(collapsed.index(), -1);
        QCOMPARE(collapsed.selectedId(), std::nullopt);

        ModernTabSelection expanded;
        expanded.reconcile("a", "Movie", tabs, true);
        // In expanded mode the area cannot be closed by choosing the open tab again: the index
        // stays 0 where the collapsed mode went to -1, and there is no scrolling either.
        QCOMPARE(expanded.select(0, tabs, true), Scroll::none);
        QCOMPARE(expanded.index(), 0);
        QCOMPARE(expanded.select(1, tabs, true), Scroll::none);
        QCOMPARE(expanded.index(), 1);
        QVERIFY(expanded.userPicked());
        // 260 times 1.25 gives the expected 325.
        QCOMPARE(modernTabBodyScroll(1.25), 325.0);
    }

    // The 1280 row shows the plain shares: 85% is 1088, 50% is 640 and 70% is 896. At 1920 they
    // would give 1632, 960 and 1344, so that row tests the upper limits. At 480 they would give
    // 408, 240 and 336, less than expected, so that row tests the narrow end.
    void heroWidth_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("plain");
        QTest::addColumn<double>("card");
        QTest::addColumn<double>("boxSetCard");
        QTest::newRow("1920") << 1920.0 << 1100.0 << 680.0 << 950.0;
        QTest::newRow("1280") << 1280.0 << 1088.0 << 640.0 << 896.0;
        QTest::newRow("480") << 480.0 << 450.0 << 360.0 << 450.0;
    }
    void heroWidth()
    {
        QFETCH(double, screen);
        QFETCH(double, plain);
        QFETCH(double, card);
        QFETCH(double, boxSetCard);
        QCOMPARE(modernHeroWidthFor(screen, false, false), plain);
        QCOMPARE(modernHeroWidthFor(screen, true, false), card);
        QCOMPARE(modernHeroWidthFor(screen, true, true), boxSetCard);
        // The box set flag widens the hero only together with the card. Without a card the result
        // has to equal the plain width at all three sizes.
        QCOMPARE(modernHeroWidthFor(screen, false, true), plain);
    }

    void facts_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("use24");
        QTest::addColumn<QString>("expected");
        // The default order, which lists the facts to show as well as their sequence. Rows passing
        // their own list replace both.
        const QStringList all = modernFactOrder();
        // 75,000,000,000 ticks are 7500 seconds, or 2h 5m, and counted from 23:30 that ends at
        // 01:35 the next day. Four genres go in and three come out. The invisible characters
        // U+2066 and U+2069 isolate the time as left-to-right text, so it stays intact inside a
        // right-to-left line.
        QTest::newRow("film") << R"({"Type":"Movie","ProductionYear":2019,"OfficialRating":"PG-13",
            "RunTimeTicks":75000000000,"Genres":["A","B","C","D"]})" << all << true
                              << QString::fromUtf8("2019 · PG-13 · ⏱ 2h 5m · Ends at \u206601:35\u2069 · A · B · C");
        QTest::newRow("12-hour clock") << R"({"Type":"Movie","RunTimeTicks":27000000000})" << all << false
                                       << "⏱ 45m · Ends at \u206612:15 AM\u2069";
        // The runtime stays the full 2 hours, but the end time counts just the remaining half:
        // 23:30 plus 1 hour is 00:30.
        QTest::newRow("half watched ends sooner")
            << R"({"Type":"Movie","RunTimeTicks":72000000000,"UserData":{"PlayedPercentage":50}})" << all << true
            << QString::fromUtf8("⏱ 2h · Ends at \u206600:30\u2069");
        QTest::newRow("episode") << R"({"Type":"Episode","ParentIndexNumber":2,"IndexNumber":5,"RunTimeTicks":27000000000})"
                                 << all << true << QString::fromUtf8("S2:E5 · ⏱ 45m · Ends at \u206600:15\u2069");
        // The runtime is given and must not appear: a series shows neither a length nor an end
        // time. The season count comes from ChildCount.
        QTest::newRow("series") << R"({"Type":"Series","ChildCount":3,"Status":"Ended","RunTimeTicks":27000000000,
            "ProductionYear":2001})" << all << true << QString::fromUtf8("2001 · 3 Seasons · Ended");
        // The reversed order shows that the sequence follows the list and not the code. A fact
        // missing from the list is dropped, which is how the empty list in the next row hides
        // everything.
        QTest::newRow("user order") << R"({"Type":"Movie","ProductionYear":2019,"OfficialRating":"R"})"
                                    << QStringList{"parentalRating", "year"} << true << QString::fromUtf8("R · 2019");
        QTest::newRow("everything hidden") << R"({"Type":"Movie","ProductionYear":2019})" << QStringList{} << true
                                           << "";
    }
    void facts()
    {
        QFETCH(QString, raw);
        QFETCH(QStringList, order);
        QFETCH(bool, use24);
        QFETCH(QString, expected);
        // The inputs hold a pointer to this item and not a copy, so it has to be a named variable
        // that outlives the call.
        const AggregatedItem item = detailItem(nlohmann::json::parse(raw.toStdString()));
        ModernFactInputs in;
        in.item = &item;
        in.order = order;
        in.use24HourClock = use24;
        // The clock is passed in and fixed, which makes the end times repeatable. The late hour is
        // chosen so that every end time falls past midnight.
        in.now = QDateTime(QDate(2026, 3, 1), QTime(23, 30));
        const QList<ModernFact> facts = modernFacts(in, currentAppLocalizations());
        TARVO_COMPARE_EQ(modernFactsLine(facts), expected);
        // The text alone cannot show whether the status is marked as ended, so the fact itself is
        // checked. It must also come last, as in the expected line.
        if (item.type() == u"Series")
            QVERIFY(facts.last().kind == ModernFact::Kind::status && facts.last().ended);
    }

    void seasonFacts()
    {
        // No episode is loaded at first, so the count has to come from ChildCount, and there is no
        // runtime to show.
        const AggregatedItem season = detailItem({{"Type", "Season"}, {"ChildCount", 9}});
        ModernFactInputs in;
        in.item = &season;
        in.order = modernFactOrder();
        in.use24HourClock = true;
        in.now = QDateTime(QDate(2026, 3, 1), QTime(20, 0));
        TARVO_COMPARE_EQ(modernFactsLine(modernFacts(in, currentAppLocalizations())), QStringLiteral("9 episodes"));
        // Loaded episodes take over from the child count: the line says 2 and no longer 9. Their
        // runtimes add up, 40 + 45 = 85 minutes or 1h 25m, and 20:00 plus that is 21:25.
        in.seasonEpisodes = {detailItem({{"RunTimeTicks", 40 * kModernTicksPerMinute}}, "e1"),
                             detailItem({{"RunTimeTicks", 45 * kModernTicksPerMinute}}, "e2")};
        TARVO_COMPARE_EQ(modernFactsLine(modernFacts(in, currentAppLocalizations())),
                         QString::fromUtf8("2 episodes · ⏱ 1h 25m · Ends at \u206621:25\u2069"));
    }

    void versionBadge_data()
    {
        QTest::addColumn<QString>("sources");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("expected"); // "-" for none
        // A single source gives no badge even though it has a name, since there is nothing to tell
        // it apart from.
        QTest::newRow("one source") << R"([{"Id":"a","Name":"4K"}])" << 0 << true << "-";
        QTest::newRow("two, chosen named") << R"([{"Id":"a","Name":"4K"},{"Id":"b","Name":"1080p"}])" << 1 << true
                                           << "1080p";
        QTest::newRow("two, unnamed") << R"([{"Id":"a"},{"Id":"b"}])" << 0 << true << "Default";
        // The first source is named 4K, but with none chosen the badge must not borrow that name.
        // It falls back to the same word as for an unnamed source.
        QTest::newRow("two, none chosen") << R"([{"Id":"a","Name":"4K"},{"Id":"b"}])" << -1 << true << "Default";
        QTest::newRow("hidden") << R"([{"Id":"a","Name":"4K"},{"Id":"b"}])" << 0 << false << "-";
    }
    void versionBadge()
    {
        QFETCH(QString, sources);
        QFETCH(int, chosen);
        QFETCH(bool, shown);
        QFETCH(QString, expected);
        const AggregatedItem item = detailItem({{"Type", "Movie"}, {"MediaSources", nlohmann::json::parse(sources.toStdString())}});
        // An index of -1 in the table stands for no choice and becomes a null pointer, which the
        // badge function has to accept. The index is tested first because converting -1 to size_t
        // would give a huge position.
        const MediaSource *source = chosen >= 0 ? &item.mediaSources().at(size_t(chosen)) : nullptr;
        // The dash stands in for an empty optional, so one string column can express both a
        // missing badge and its text.
        QCOMPARE(modernVersionBadge(item, source, shown).value_or(QStringLiteral("-")), expected);
    }

    // Music and book pages show a cover in the hero, shaped by the kind.
    void heroCover_data()
    {
        // The shape travels as an int, which spares the enum a meta-type registration. The values
        // are cast back to the same scale when compared.
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("shape");
        QTest::newRow("album") << R"({"Type":"MusicAlbum"})" << int(DetailHeroTexts::SquareCover);
        QTest::newRow("playlist") << R"({"Type":"Playlist"})" << int(DetailHeroTexts::SquareCover);
        QTest::newRow("audiobook") << R"({"Type":"AudioBook"})" << int(DetailHeroTexts::BookCover);
        QTest::newRow("book") << R"({"Type":"Book"})" << int(DetailHeroTexts::BookCover);
        // A single song gets the book shape and not the square of an album, which is easy to get
        // wrong when regrouping the music types.
        QTest::newRow("song") << R"({"Type":"Audio"})" << int(DetailHeroTexts::BookCover);
        QTest::newRow("film") << R"({"Type":"Movie"})" << int(DetailHeroTexts::NoCover);
        QTest::newRow("series") << R"({"Type":"Series"})" << int(DetailHeroTexts::NoCover);
    }
    void heroCover()
    {
        QFETCH(QString, raw);
        QFETCH(int, shape);
        QCOMPARE(int(heroCoverShape(detailItem(nlohmann::json::parse(raw.toStdString())))), shape);
    }

    void upNextChoice_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<AggregatedItem>>("episodes");
        QTest::addColumn<QList<AggregatedItem>>("nextUp"); // none or one
        QTest::addColumn<QString>("title");              // empty: no card
        QTest::addColumn<bool>("resume");
        // The first episode is number 3 of season 2, while the rewatch titles below say E1. The
        // number in a rewatch label is thus not read from the episode, and only the name "Ep e3"
        // comes from it.
        const QList<AggregatedItem> allPlayed{modernEpisode("e3", 2, 3, true), modernEpisode("e4", 2, 4, true)};
        QTest::newRow("season all played") << R"({"Type":"Season","IndexNumber":2})" << allPlayed
                                           << QList<AggregatedItem>{} << "Rewatch S2:E1 - Ep e3" << false;
        // Nothing has been played or started, so a season offers no card at all, although an
        // unwatched first episode exists.
        QTest::newRow("season untouched") << R"({"Type":"Season","IndexNumber":2})"
                                          << QList<AggregatedItem>{modernEpisode("a", 2, 1, false),
                                                                   modernEpisode("b", 2, 2, false)}
                                          << QList<AggregatedItem>{} << "" << false;
        // The second episode has a percentage of 10 but no position. It is therefore offered as
        // next up and not as something to resume.
        QTest::newRow("season with one started")
            << R"({"Type":"Season","IndexNumber":2})"
            << QList<AggregatedItem>{modernEpisode("a", 2, 1, true), modernEpisode("b", 2, 2, false, 0, 10.0)}
            << QList<AggregatedItem>{} << "Next Up - S2:E2 - Ep b" << false;
        // The same season with a position of 5 minutes on the second episode. That position turns
        // the label into Resume and sets the flag playback goes by.
        QTest::newRow("season, next one in progress")
            << R"({"Type":"Season","IndexNumber":2})"
            << QList<AggregatedItem>{modernEpisode("a", 2, 1, true), modernEpisode("b", 2, 2, false, 5 * kModernTicksPerMinute, 12.0)}
            << QList<AggregatedItem>{} << "Resume - S2:E2 - Ep b" << true;
        // The page has no loaded episodes here, so the choice rests entirely on the next-up
        // episode passed in.
        QTest::newRow("series next up started")
            << R"({"Type":"Series"})" << QList<AggregatedItem>{}
            << QList<AggregatedItem>{modernEpisode("n", 1, 4, false, 3 * kModernTicksPerMinute)} << "Resume - S1:E4 - Ep n"
            << true;
        // With no season or episode number the title shrinks to the name, without a dangling S:E
        // part.
        QTest::newRow("series next up without a number")
            << R"({"Type":"Series"})" << QList<AggregatedItem>{}
            << QList<AggregatedItem>{detailItem({{"Type", "Episode"}, {"Name", "Pilot"}}, "n")} << "Next Up - Pilot"
            << false;
        // The episode carries no numbers, and the label still reads S1:E1. A series rewatch starts
        // at the beginning whatever the first loaded episode says about itself.
        QTest::newRow("series all played, no next up")
            << R"({"Type":"Series"})" << QList<AggregatedItem>{detailItem({{"Name", "First"}, {"UserData", {{"Played", true}}}}, "f")}
            << QList<AggregatedItem>{} << "Rewatch S1:E1 - First" << false;
        QTest::newRow("series with nothing") << R"({"Type":"Series"})" << QList<AggregatedItem>{}
                                             << QList<AggregatedItem>{} << "" << false;
        // A next-up episode is supplied on purpose: the page type must rule the card out before
        // that episode is looked at.
        QTest::newRow("film") << R"({"Type":"Movie"})" << QList<AggregatedItem>{}
                              << QList<AggregatedItem>{modernEpisode("n", 1, 4, false)} << "" << false;
        // The next-up item given is itself already played, and the card offers the whole playlist
        // again instead. A box set is also the one type here whose card is marked minimal.
        QTest::newRow("box set all played")
            << R"({"Type":"BoxSet"})" << allPlayed << QList<AggregatedItem>{allPlayed.first()}
            << "Rewatch Playlist - Ep e3" << false;
    }
    void upNextChoice()
    {
        QFETCH(QString, page);
        QFETCH(QList<AggregatedItem>, episodes);
        QFETCH(QList<AggregatedItem>, nextUp);
        QFETCH(QString, title);
        QFETCH(bool, resume);
        const AggregatedItem item = detailItem(nlohmann::json::parse(page.toStdString()), "page");
        UpNextInputs in;
        in.page = &item;
        if (!nextUp.isEmpty())
            in.nextUp = nextUp.first();
        // The single episodes column is routed to the input that belongs to the page type and the
        // others stay empty. A choice drawn from the wrong list would therefore come out empty.
        in.seasonEpisodes = item.type() == u"Season" ? episodes : QList<AggregatedItem>();
        in.seriesEpisodes = item.type() == u"Series" ? episodes : QList<AggregatedItem>();
        in.boxSetChildren = item.type() == u"BoxSet" ? episodes : QList<AggregatedItem>();
        const std::optional<UpNextChoice> choice = chooseUpNext(in, currentAppLocalizations());
        // An empty title in the table means that no card is expected. Those rows stop below,
        // before the optional is dereferenced.
        QCOMPARE(choice.has_value(), !title.isEmpty());
        if (!choice)
            return;
        TARVO_COMPARE_EQ(choice->title, title);
        // The label and the start come from one decision.
        QCOMPARE(choice->resume, resume);
        QCOMPARE(choice->title.startsWith(u"Resume"), choice->resume);
        QCOMPARE(choice->minimal, item.type() == u"BoxSet");
        // Repeats the call with the same inputs and just the setting off. Rows that reach this
        // point have produced a card, so an empty result can come from nothing but the setting.
        in.shown = false;
        QVERIFY(!chooseUpNext(in, currentAppLocalizations()));
    }

    void remainingLabel_data()
    {
        QTest::addColumn<qint64>("runtimeTicks");
        QTest::addColumn<qint64>("positionTicks");
        QTest::addColumn<QString>("expected"); // "-" for none
        // 42 minutes less 41:30 leaves 30 seconds, which rounds down to 0 minutes and gives no
        // label instead of "0m".
        QTest::newRow("under a minute left") << 42 * kModernTicksPerMinute << 41 * kModernTicksPerMinute + 30 * 10000000LL << "-";
        // 42 minutes less 40:30 leaves 90 seconds. Whole minutes are counted downwards, so the
        // label says 1m and not 2m.
        QTest::newRow("one minute left") << 42 * kModernTicksPerMinute << 40 * kModernTicksPerMinute + 30 * 10000000LL
                                         << "1m remaining";
        QTest::newRow("two hours") << 120 * kModernTicksPerMinute << 0LL << "2h remaining";
        // The position lies 8 minutes behind the end. The negative remainder must give no label,
        // not a negative time.
        QTest::newRow("past the end") << 42 * kModernTicksPerMinute << 50 * kModernTicksPerMinute << "-";
        QTest::newRow("no runtime") << 0LL << 0LL << "-";
    }
    void remainingLabel()
    {
        QFETCH(qint64, runtimeTicks);
        QFETCH(qint64, positionTicks);
        QFETCH(QString, expected);
        nlohmann::json raw = {{"Type", "Episode"}, {"UserData", {{"PlaybackPositionTicks", positionTicks}}}};
        // A runtime of 0 in the table leaves the key out altogether, so that row tests an item
        // whose runtime is unknown.
        if (runtimeTicks > 0)
            raw["RunTimeTicks"] = runtimeTicks;
        QCOMPARE(upNextRemainingLabel(detailItem(raw), currentAppLocalizations()).value_or(QStringLiteral("-")),
                 expected);
    }

    void seasonGrid_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("cardWidth");
        // The widths follow from gaps of 12 px and rounding down: 1000 less 5 gaps is 940, divided
        // by 6 is 156.67, so 156. In the same way 1840 less 7 gaps over 8 columns is 219.5, so
        // 219.
        QTest::newRow("landscape 1000") << 1000.0 << true << 6 << 156;
        QTest::newRow("landscape wide, at most 8") << 1840.0 << true << 8 << 219;
        QTest::newRow("landscape narrow, at least 3") << 300.0 << true << 3 << 92;
        // 372 less 2 gaps is 348, which makes exactly 116 for each of 3 columns. The next row has
        // the same width as the first landscape one and stops at 6 columns.
        QTest::newRow("portrait 372") << 372.0 << false << 3 << 116;
        QTest::newRow("portrait wide, at most 6") << 1000.0 << false << 6 << 156;
    }
    void seasonGrid()
    {
        QFETCH(double, width);
        QFETCH(bool, landscape);
        QFETCH(int, columns);
        QFETCH(int, cardWidth);
        const ModernSeasonGrid grid = modernSeasonGrid(width, landscape);
        QCOMPARE(grid.columns, columns);
        QCOMPARE(grid.cardWidth, cardWidth);
        // The height is taken from the rounded width, keeping posters at 2:3. For 156 that is 234.
        QCOMPARE(grid.cardHeight, 1.5 * cardWidth);
    }

    // Counts, artwork, the current season and the badges by the setting.
    void seasonCards_data()
    {
        QTest::addColumn<int>("badges");
        QTest::addColumn<QList<bool>>("watched");
        QTest::addColumn<QList<int>>("unwatched");
        using B = pref::WatchedIndicatorBehavior;
        // -1 means no count badge. Season 1 is fully played and shows the check mark, season 2 has
        // 1 episode left, and the specials report 4. The other two settings first drop the counts
        // and then the check marks as well.
        QTest::newRow("always") << int(B::always) << QList<bool>{true, false, false} << QList<int>{-1, 1, 4};
        QTest::newRow("hide unwatched") << int(B::hideUnwatched) << QList<bool>{true, false, false}
                                        << QList<int>{-1, -1, -1};
        QTest::newRow("never") << int(B::never) << QList<bool>{false, false, false} << QList<int>{-1, -1, -1};
    }
    void seasonCards()
    {
        QFETCH(int, badges);
        QFETCH(QList<bool>, watched);
        QFETCH(QList<int>, unwatched);
        ModernSeasonInputs in;
        // The three seasons differ in what they lack: the first has its own artwork, the second
        // none, and the third has no loaded episodes, so its numbers must come from the item
        // itself.
        in.seasons = {detailItem({{"Name", "Season 1"}, {"IndexNumber", 1}, {"ImageTags", {{"Primary", "p"}}}}, "s1"),
                      detailItem({{"Name", "Season 2"}, {"IndexNumber", 2}}, "s2"),
                      detailItem({{"Name", "Specials"}, {"ChildCount", 5}, {"UserData", {{"UnplayedItemCount", 4}}}}, "s0")};
        // The episodes are tied to a season by both its id and its number, as season pages and
        // series lists may rely on either.
        const auto episode = [](const char *id, const char *season, int number, bool played) {
            return detailItem({{"SeasonId", season}, {"ParentIndexNumber", number}, {"UserData", {{"Played", played}}}},
                              QString::fromLatin1(id));
        };
        in.seriesEpisodes = {episode("e1", "s1", 1, true), episode("e2", "s1", 1, true), episode("e3", "s2", 2, false)};
        in.badges = pref::WatchedIndicatorBehavior(badges);
        // An empty string tells the cards that a season has no artwork of its own. The cards then
        // use the series image and show the title, since otherwise such seasons would look alike.
        in.imageOf = [](const AggregatedItem &season) {
            return season.primaryImageTag() ? QStringLiteral("own/") + season.id() : QString();
        };
        in.seriesImage = QStringLiteral("series");
        const QList<ModernSeasonCard> cards = modernSeasonCards(in, currentAppLocalizations());
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0].subtitle, QStringLiteral("2 episodes"));
        QCOMPARE(cards[1].subtitle, QStringLiteral("1 episode"));
        QCOMPARE(cards[2].subtitle, QStringLiteral("5 episodes")); // none loaded: its child count
        QCOMPARE(cards[0].imageUrl, QStringLiteral("own/s1"));
        QVERIFY(!cards[0].showTitle);
        QCOMPARE(cards[1].imageUrl, QStringLiteral("series"));
        QVERIFY(cards[1].showTitle);
        // Without a next-up episode, the season of the first unplayed one.
        QCOMPARE(cards[1].current, true);
        QCOMPARE(cards[0].current, false);
        QList<bool> gotWatched;
        QList<int> gotUnwatched;
        for (const ModernSeasonCard &card : cards) {
            gotWatched << card.watched;
            gotUnwatched << card.unwatchedCount;
        }
        QCOMPARE(gotWatched, watched);
        QCOMPARE(gotUnwatched, unwatched);
    }

    // The series episodes tab: the season opened first, the episode to
    // watch next, and what the open season lists.
    void seriesEpisodes_data()
    {
        QTest::addColumn<QList<AggregatedItem>>("episodes");
        QTest::addColumn<QString>("nextUp"); // empty: none
        QTest::addColumn<int>("season");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("shown");
        // Given out of order: sorted by season, then episode.
        const AggregatedItem s1e2 = modernEpisode("s1e2", 1, 2, false);
        const AggregatedItem s1e1 = modernEpisode("s1e1", 1, 1, true);
        const AggregatedItem s2e1 = modernEpisode("s2e1", 2, 1, false);
        // This episode has no ParentIndexNumber at all, which is the case that has to end up in
        // season 0.
        const AggregatedItem special = detailItem({{"Type", "Episode"}, {"IndexNumber", 1}}, "special");
        // Season 0 sorts before season 1, so it is the one opened, and its unwatched episode is
        // also the first unwatched one overall.
        QTest::newRow("no season number is season 0, opened first")
            << QList<AggregatedItem>{s1e2, special, s1e1} << QString() << 0 << QStringLiteral("special")
            << QStringList{"special"};
        // The next-up episode decides both the season and the target, although season 1 has an
        // earlier unwatched episode.
        QTest::newRow("the next-up episode's season")
            << QList<AggregatedItem>{s2e1, s1e2, s1e1} << QStringLiteral("s2e1") << 2 << QStringLiteral("s2e1")
            << QStringList{"s2e1"};
        // The next-up id matches none of the loaded episodes. The view must then not point at
        // something it cannot list, and falls back to s1e2, since s1e1 is played.
        QTest::newRow("next up not loaded: lowest season, first unwatched")
            << QList<AggregatedItem>{s2e1, s1e2, s1e1} << QStringLiteral("gone") << 1 << QStringLiteral("s1e2")
            << QStringList{"s1e1", "s1e2"};
        QTest::newRow("all played: no target")
            << QList<AggregatedItem>{s1e1} << QString() << 1 << QString() << QStringList{"s1e1"};
    }
    void seriesEpisodes()
    {
        QFETCH(QList<AggregatedItem>, episodes);
        QFETCH(QString, nextUp);
        QFETCH(int, season);
        QFETCH(QString, target);
        QFETCH(QStringList, shown);
        std::optional<AggregatedItem> next;
        if (!nextUp.isEmpty())
            next = modernEpisode(nextUp, season, 1, false);
        // The state starts empty and is changed by the call: the season opened at first display is
        // recorded in it. It has to be kept between calls, or the season would open anew each
        // time.
        ModernEpisodesState state;
        const ModernSeriesEpisodes view = modernSeriesEpisodes(episodes, next, state);
        QCOMPARE(view.selectedSeason, std::optional(season));
        QVERIFY(view.expanded);
        // The target may be absent, which is compared as an empty id to match the table.
        QCOMPARE(view.target ? view.target->id() : QString(), target);
        QCOMPARE(modernIdsOf(view.shown), shown);
        QCOMPARE(state.expandedSeasons, QSet<int>{season});
    }

    void episodeChoices()
    {
        // Season 1 has 8 untouched episodes. Season 2 has one played, one started and one
        // untouched, so each filter gives a different answer there.
        QList<AggregatedItem> episodes;
        for (int i = 1; i <= 8; ++i)
            episodes << modernEpisode(QStringLiteral("a%1").arg(i), 1, i, false);
        episodes << modernEpisode("b1", 2, 1, true) << modernEpisode("b2", 2, 2, false, 5 * kModernTicksPerMinute)
                 << modernEpisode("b3", 2, 3, false);
        const AppLocalizations l10n = currentAppLocalizations();
        ModernEpisodesState state;
        // The view is a result for one moment and does not follow the state. After every change to
        // the state below it has to be computed again before it is checked.
        ModernSeriesEpisodes view = modernSeriesEpisodes(episodes, std::nullopt, state);
        QCOMPARE(view.seasons.size(), 2);
        QCOMPARE(episodeSeasonChoice(view.seasons[1], l10n), QStringLiteral("Season 2 - 1/3 watched"));
        // In progress on a season without started episodes: nothing listed, full counts kept.
        chooseEpisodeFilter(state, EpisodeFilter::inProgress);
        view = modernSeriesEpisodes(episodes, std::nullopt, state);
        QVERIFY(view.shown.isEmpty());
        // The counts cover all 8 episodes of the season and not the filtered list, which is empty
        // at this point.
        QCOMPARE(episodeSeasonWatched(view.seasons[0]), QStringLiteral("0/8 watched"));
        // Another season keeps the filter and opens that season alone.
        chooseEpisodeSeason(state, 2);
        view = modernSeriesEpisodes(episodes, std::nullopt, state);
        QCOMPARE(state.filter, EpisodeFilter::inProgress);
        // Only b2 has a position, so it is the one in progress. b1 is played and b3 is untouched.
        QCOMPARE(modernIdsOf(view.shown), QStringList{"b2"});
        QCOMPARE(state.expandedSeasons, QSet<int>{2});
        // Closing the season lists nothing; a filter opens it again.
        toggleEpisodeSeason(state, 2);
        view = modernSeriesEpisodes(episodes, std::nullopt, state);
        QVERIFY(!view.expanded && view.shown.isEmpty());
        chooseEpisodeFilter(state, EpisodeFilter::unwatched);
        view = modernSeriesEpisodes(episodes, std::nullopt, state);
        // Unwatched means not played, so the started b2 belongs here as well as b3.
        QCOMPARE(modernIdsOf(view.shown), (QStringList{"b2", "b3"}));
        // The jump: the target's season alone, the filter back to all.
        QCOMPARE(view.target->id(), QStringLiteral("a1"));
        // The target is a1 even while season 2 is open and a filter is set, because it is looked
        // up among all episodes. The jump must therefore change both season and filter, or a1
        // could stay out of sight.
        jumpToEpisodeTarget(state, *view.target);
        view = modernSeriesEpisodes(episodes, std::nullopt, state);
        QCOMPARE(view.selectedSeason, std::optional(1));
        QCOMPARE(state.filter, EpisodeFilter::all);
        QCOMPARE(view.shown.size(), 8);
        // The first display opened a season once; a season chosen that
        // vanished falls back and opens.
        state.selectedSeason = 7;
        // Season 7 does not exist in the list. The view corrects the selection instead of showing
        // nothing, going back to season 1, where the first unwatched episode is.
        view = modernSeriesEpisodes(episodes, std::nullopt, state);
        QCOMPARE(view.selectedSeason, std::optional(1));
    }

    void episodeListTarget_data()
    {
        QTest::addColumn<QList<bool>>("played");
        QTest::addColumn<bool>("nextUp");
        QTest::addColumn<QString>("target");
        // The ids count from 0, so e1 is the second episode, the first one with played set to
        // false.
        QTest::newRow("first unwatched") << QList<bool>{true, false, false} << false << QStringLiteral("e1");
        QTest::newRow("all played") << QList<bool>{true, true} << false << QString();
        // The next-up episode belongs to another season and is not in the list, yet its id is
        // returned. Whoever uses the target must expect an id that matches none of the listed
        // episodes.
        QTest::newRow("next up wins") << QList<bool>{false, false} << true << QStringLiteral("elsewhere");
    }
    void episodeListTarget()
    {
        QFETCH(QList<bool>, played);
        QFETCH(bool, nextUp);
        QFETCH(QString, target);
        QList<AggregatedItem> episodes;
        for (int i = 0; i < played.size(); ++i)
            episodes << modernEpisode(QStringLiteral("e%1").arg(i), 1, i + 1, played[i]);
        const std::optional<AggregatedItem> next =
            nextUp ? std::optional(modernEpisode("elsewhere", 3, 1, false)) : std::nullopt;
        // The qualified name is required. Inside the class, the plain name would find this test
        // slot and hide the free function.
        QCOMPARE(tarvo::episodeListTarget(episodes, next).value_or(QString()), target);
    }

    // The crew tab: one card per person, every credit once per line.
    void crewList()
    {
        const AppLocalizations l10n = currentAppLocalizations();
        // Covers the awkward entries: an empty role, which becomes "Director", an entry with
        // neither id nor name, and the same id twice. The second d2 entry replaces the first, so
        // its "screenplay" is lost from the result.
        const ItemPersonList directors{modernPerson("d1", "Dana", ""), modernPerson("", "", "Director"),
                                       modernPerson("d2", "Ed", "DIRECTOR; screenplay"),
                                       modernPerson("d2", "Ed", "Director")};
        // Dana is already a director under d1, so her writing credits are added to that card. Wren
        // has no id and is kept by name, and Yan's empty role becomes "Writer".
        const ItemPersonList writers{modernPerson("d1", "Dana", "Screenplay, Story"),
                                     modernPerson("", "Wren", "SCREENPLAY, Story"), modernPerson("w2", "Xu", "X"),
                                     modernPerson("w3", "Yan", "")};
        const ItemPersonList crew = modernCrewList(directors, writers, l10n);
        QStringList names;
        QStringList roles;
        for (const ItemPerson &person : crew) {
            names << person.name;
            roles << person.role;
        }
        // The one without id and name is left out; a later director of the same key replaces the first.
        QCOMPARE(names, (QStringList{"Dana", "Ed", "Wren", "Xu", "Yan"}));
        QCOMPARE(roles, (QStringList{"Director\nScreenplay\nStory", "Director", "Screenplay\nStory", "X", "Writer"}));
        // Roles are split at semicolons as well as commas. A word in capitals is recased, while
        // "screenplay" in small letters is left as it is.
        QCOMPARE(normalizedCrewRoleLines(QStringLiteral("DIRECTOR; screenplay")), (QStringList{"Director", "screenplay"}));
        QVERIFY(normalizedCrewRoleLines(QStringLiteral("  ")).isEmpty());
    }

    // A box set's crew tab, per title: directors and writers in the
    // server's order, one card per person with every credit once per line.
    void boxSetTitleCrew_data()
    {
        QTest::addColumn<QList<QStringList>>("entries"); // id, name, type, role
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("roles");
        // Both roles are empty and are filled from the person's type. Writer stays first because
        // it came first, unlike the crew tab above, which puts directors ahead.
        QTest::newRow("director and writer without roles")
            << QList<QStringList>{{"p1", "Ann", "Writer", ""}, {"p1", "Ann", "Director", ""}}
            << QStringList{"Ann"} << QStringList{"Writer\nDirector"};
        QTest::newRow("split and recased")
            << QList<QStringList>{{"p1", "Ann", "Writer", "SCREENPLAY, Story"}, {"p2", "Bo", "Director", "X"}}
            << QStringList{"Ann", "Bo"} << QStringList{"Screenplay\nStory", "X"};
        // The second entry is merged and not swapped in: its DIRECTOR is recased, found to be
        // there already and skipped, and just screenplay is added.
        QTest::newRow("same role twice, then a new line")
            << QList<QStringList>{{"p1", "Ann", "Director", "Director"}, {"p1", "Ann", "Director", "DIRECTOR; screenplay"}}
            << QStringList{"Ann"} << QStringList{"Director\nscreenplay"};
        // Cy has no id in either entry, so the name joins them into one card. The entry with a
        // role but no id and no name is dropped, as no card could be made for it.
        QTest::newRow("no id: by name; neither: dropped; actors ignored")
            << QList<QStringList>{{"", "Cy", "Writer", ""}, {"", "", "Director", "Lost"}, {"p9", "Di", "Actor", "Hero"},
                                  {"", "Cy", "Writer", "Story"}}
            << QStringList{"Cy"} << QStringList{"Writer\nStory"};
    }
    void boxSetTitleCrew()
    {
        QFETCH(QList<QStringList>, entries);
        QFETCH(QStringList, names);
        QFETCH(QStringList, roles);
        ItemPersonList people;
        // Column order and argument order differ: the type is third in the table and is set
        // separately, and the role is fourth.
        for (const QStringList &entry : entries) {
            ItemPerson person = modernPerson(entry.at(0), entry.at(1), entry.at(3));
            person.type = entry.at(2);
            people.push_back(person);
        }
        QStringList gotNames;
        QStringList gotRoles;
        // The qualified name again reaches the free function, which the test slot of the same name
        // would hide.
        for (const ItemPerson &person : tarvo::boxSetTitleCrew(people, currentAppLocalizations())) {
            gotNames << person.name;
            gotRoles << person.role;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotRoles, roles);
    }

    // The cast tab keeps every actor and guest star, even unnamed ones; the
    // titles follow the collection's play list (a series by its episodes),
    // the ones not in it after.
    void boxSetTitleCastAndOrder()
    {
        ItemPersonList people;
        // The first element spells out std::pair so that the list's element type can be deduced,
        // and the other braces then convert to it. The deduced pair holds const char pointers, so
        // names of different lengths fit.
        for (const auto &[name, type] : {std::pair{"Ann", "Actor"}, {"Bo", "Director"}, {"", "GuestStar"}, {"Ann", "Actor"}}) {
            ItemPerson person = modernPerson(QString(), QString::fromUtf8(name), QString());
            person.type = QString::fromUtf8(type);
            people.push_back(person);
        }
        // Of four people only the director goes. Ann stays twice and the guest star without a name
        // is kept, so unlike the crew there is no merging here.
        QCOMPARE(tarvo::boxSetTitleCast(people).size(), size_t(3));

        // The play list names no series, just an episode with the SeriesId "show", and that
        // episode's place decides where the series goes. "loose" appears nowhere in it and lands
        // at the end.
        const QList<AggregatedItem> children{detailItem({{"Type", "Movie"}}, "late"), detailItem({{"Type", "Series"}}, "show"),
                                             detailItem({{"Type", "Movie"}}, "first"), detailItem({{"Type", "Movie"}}, "loose")};
        const QList<AggregatedItem> ordered{detailItem({{"Type", "Movie"}}, "first"),
                                            detailItem({{"Type", "Episode"}, {"SeriesId", "show"}}, "ep1"),
                                            detailItem({{"Type", "Movie"}}, "late")};
        QCOMPARE(modernIdsOf(inCollectionOrder(children, ordered)), (QStringList{"first", "show", "late", "loose"}));
    }

    // The media and item grids' columns and sizes at a width.
    void cardGrids_data()
    {
        QTest::addColumn<bool>("media");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("expansion");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("gap");
        // Media cards are rounded down: 1000 less 5 gaps of 12 over 6 columns is 156.67, so 156.
        // With gaps of 15.9 it is 153.4, so 153. The aspect is 0 in these rows because the media
        // grid does not take one.
        QTest::newRow("media 1000 landscape") << true << 1000.0 << true << false << 0.0 << 6 << 156.0 << 12.0;
        QTest::newRow("media 1000 expanded") << true << 1000.0 << true << true << 0.0 << 6 << 153.0 << 15.9;
        QTest::newRow("media 400 portrait") << true << 400.0 << false << false << 0.0 << 3 << 125.0 << 12.0;
        // 10 columns would leave 389.2 px for a card, but the width stops at 260, so the row no
        // longer fills the page.
        QTest::newRow("media 4000 capped") << true << 4000.0 << true << false << 0.0 << 10 << 260.0 << 12.0;
        // Item cards keep their fractions: 800 less 4 gaps of 12 is 752, over 5 columns 150.4. At
        // 200 px two columns of 94 remain.
        QTest::newRow("item 800") << false << 800.0 << true << false << 2.0 / 3.0 << 5 << 150.4 << 12.0;
        QTest::newRow("item 200") << false << 200.0 << true << false << 2.0 / 3.0 << 2 << 94.0 << 12.0;
        QTest::newRow("album 800 square") << false << 800.0 << true << false << 1.0 << 5 << 150.4 << 12.0;
    }
    void cardGrids()
    {
        QFETCH(bool, media);
        QFETCH(double, width);
        QFETCH(bool, landscape);
        QFETCH(bool, expansion);
        QFETCH(double, aspect);
        QFETCH(int, columns);
        QFETCH(double, cardWidth);
        QFETCH(double, gap);
        // The two grids share the table but not their arguments: the item grid takes no
        // orientation, so the landscape column has no effect in its rows.
        const ModernGrid grid = media ? modernMediaGrid(width, landscape, expansion, false, 1)
                                      : modernItemGrid(width, aspect, expansion, false);
        QCOMPARE(grid.columns, columns);
        // The sizes are compared with a tolerance because the divisions give fractions, and the
        // message prints the actual value, which QVERIFY alone would not.
        QVERIFY2(qAbs(grid.cardWidth - cardWidth) < 0.01, qPrintable(QString::number(grid.cardWidth)));
        QVERIFY2(qAbs(grid.horizontalGap - gap) < 0.01, qPrintable(QString::number(grid.horizontalGap)));
        // For 150.4 wide at 2:3 that is 225.6 + 44 = 269.6, and for a square album cover 150.4 +
        // 44 = 194.4.
        if (!media) // the image and 44 px for the title lines
            QVERIFY(qAbs(grid.cardHeight - (cardWidth / aspect + 44)) < 0.01);
    }

    // A studio finds its company's logo exactly, without punctuation, or
    // by the longest prefix; a name of other letters only exactly.
    void studioLogos_data()
    {
        QTest::addColumn<QString>("studio");
        QTest::addColumn<QString>("logo");
        QTest::newRow("exact after trimming") << QStringLiteral("acme pictures ") << QStringLiteral("pictures.png");
        // Here the studio is the shorter name and the company, with its "Ltd.", the longer one.
        // "Acme" is a prefix too, but the match with films.png is longer and wins.
        QTest::newRow("prefix of a longer company") << QStringLiteral("Acme Films") << QStringLiteral("films.png");
        // The other direction: both "Acme" and "Acme Studios" are prefixes of the studio's name,
        // and the longer one has to be taken whatever the order of the companies.
        QTest::newRow("the longer prefix wins") << QStringLiteral("Acme Studios Animation") << QStringLiteral("studios.png");
        QTest::newRow("non-Latin exact") << QStringLiteral("\u6771\u5b9d") << QStringLiteral("toho.png");
        QTest::newRow("non-Latin unknown") << QStringLiteral("\u677e\u7af9") << QString();
        // The company is in the list under exactly this name but without a logo, so the result
        // stays empty.
        QTest::newRow("no logo never matches") << QStringLiteral("Plain House") << QString();
    }
    void studioLogos()
    {
        QFETCH(QString, studio);
        QFETCH(QString, logo);
        const StudioLogoIndex index = studioLogoIndex({{QStringLiteral("pictures.png"), QStringLiteral("Acme Pictures")},
                                                       {QStringLiteral("films.png"), QStringLiteral("Acme Films Ltd.")},
                                                       {QStringLiteral("acme.png"), QStringLiteral("Acme")},
                                                       {QStringLiteral("studios.png"), QStringLiteral("Acme Studios")},
                                                       {QStringLiteral("toho.png"), QStringLiteral("\u6771\u5b9d")},
                                                       {std::nullopt, QStringLiteral("Plain House")}});
        QCOMPARE(studioLogoUrlFor(studio, index).value_or(QString()), logo);
        // Lower case, with spaces and the full stop removed. This form lets spellings with
        // different punctuation meet.
        QCOMPARE(normalizeStudioName(QStringLiteral("Acme Films Ltd.")), QStringLiteral("acmefilmsltd"));
    }

    // The random draw is passed in as a function, so the test can decide the pick and also see
    // which bound was asked for.
    void personBackdrop()
    {
        const QStringList candidates{"a", "b", "c"};
        quint32 asked = 0;
        // draw(n) builds a generator that notes the bound and returns n whatever the bound is. The
        // inner lambda copies n but refers to the outer variable, which must therefore outlive it.
        const auto draw = [&asked](quint32 pick) {
            return [&asked, pick](quint32 bound) {
                asked = bound;
                return pick;
            };
        };
        QCOMPARE(pickPersonBackdrop(candidates, draw(1)), std::optional<QString>("b"));
        // The bound is the number of candidates, so a generator that stays below it yields the
        // indexes 0 to 2.
        QCOMPARE(asked, 3u);
        // A generator that breaks its bound is cut to the last index: 7 becomes 2, which is "c".
        QCOMPARE(pickPersonBackdrop(candidates, draw(7)), std::optional<QString>("c")); // never past the end
        // With no candidates there is no index to draw, and the answer is empty rather than a read
        // from an empty list.
        QCOMPARE(pickPersonBackdrop({}, draw(0)), std::nullopt);
    }

    // The offsets a page scrolls through, and what it tells its screen of
    // the navigation bar on the way ("hide", "show"; nothing while it holds).
    void navbarScrollReports_data()
    {
        QTest::addColumn<QList<double>>("offsets");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QStringList>("reports");
        // The bar counts as shown at the start, so 0 and 30 say nothing. 51 is the first offset
        // past the limit and reports, and 80 and 400 change nothing.
        QTest::newRow("past 50 hides once") << QList<double>{0, 30, 51, 80, 400} << false << QStringList{"hide"};
        QTest::newRow("50 itself is the top") << QList<double>{50, 20} << false << QStringList{};
        // 50.5 is still past the limit and silent, as the bar is hidden already. 50 is back on the
        // near side and reports once.
        QTest::newRow("back to 50 shows once")
            << QList<double>{120, 50.5, 50, 10, 0} << false << QStringList{"hide", "show"};
        QTest::newRow("down and up again") << QList<double>{60, 40, 70, 0} << false
                                           << QStringList{"hide", "show", "hide", "show"};
        QTest::newRow("tv tells nothing") << QList<double>{0, 51, 400, 0} << true << QStringList{};
    }
    void navbarScrollReports()
    {
        QFETCH(QList<double>, offsets);
        QFETCH(bool, tv);
        QFETCH(QStringList, reports);
        // One object has to serve the whole sequence, because it remembers what it last told. A
        // new one per offset would report hide again at each offset past 50.
        ModernNavbarScrollReport report;
        QStringList told;
        for (double offset : offsets) {
            // An empty optional means nothing changed. The value inside is the new visibility, so
            // the outer test must check for presence and not for true.
            if (const std::optional<bool> shown = report.scrolled(offset, tv))
                told << (*shown ? QStringLiteral("show") : QStringLiteral("hide"));
        }
        QCOMPARE(told, reports);
    }

    void tabKeys_data()
    {
        using Move = ModernDetailPage::TabMove;
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<Move>("move");
        // Rows assume the 3 tabs passed in the test below, so index 2 is the last. Moving on works
        // with a held key too, as the next row shows.
        QTest::newRow("right") << int(Qt::Key_Right) << false << 0 << false << Move::Next;
        QTest::newRow("right held") << int(Qt::Key_Right) << true << 1 << false << Move::Next;
        QTest::newRow("right on the last") << int(Qt::Key_Right) << false << 2 << false << Move::Consumed;
        // The two ends are not alike: left on the first tab gives a result of its own, which lets
        // the page react, while right on the last is just consumed.
        QTest::newRow("left on the first") << int(Qt::Key_Left) << false << 0 << false << Move::LeftEdge;
        QTest::newRow("left") << int(Qt::Key_Left) << false << 2 << false << Move::Previous;
        // In a right-to-left layout the arrows swap roles, so left moves on to the next tab.
        QTest::newRow("rtl left on the first") << int(Qt::Key_Left) << false << 0 << true << Move::Next;
        // The start of a right-to-left bar lies on the right. Pressing towards it is consumed and
        // does not count as the left edge.
        QTest::newRow("rtl right on the first") << int(Qt::Key_Right) << false << 0 << true << Move::Consumed;
        QTest::newRow("enter") << int(Qt::Key_Return) << false << 1 << false << Move::Activate;
        // A repeat of the held key must not activate again. Choosing the open tab closes it in
        // normal mode, so repeats would open and close the area in turn.
        QTest::newRow("enter held") << int(Qt::Key_Return) << true << 1 << false << Move::Consumed;
        QTest::newRow("select") << int(Qt::Key_Select) << false << 1 << false << Move::Activate;
        // Space and the keypad's Enter are left alone: None differs from Consumed in that the bar
        // does not claim the key.
        QTest::newRow("space") << int(Qt::Key_Space) << false << 1 << false << Move::None;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << false << 1 << false << Move::None;
        QTest::newRow("down") << int(Qt::Key_Down) << false << 1 << false << Move::Down;
        // Up is accepted as a repeat, unlike Enter, so holding it still leaves the tab bar.
        QTest::newRow("up") << int(Qt::Key_Up) << true << 1 << false << Move::Up;
    }
    void tabKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, repeat);
        QFETCH(int, index);
        QFETCH(bool, rtl);
        QFETCH(ModernDetailPage::TabMove, move);
        // A static function of plain values, so the key rules can be checked without building a
        // page.
        QCOMPARE(ModernDetailPage::tabMove(key, repeat, true, index, 3, rtl), move);
    }
};

// The class is declared in a .cpp, so the moc output has to be included at the end of it. Without
// that include the Q_OBJECT class would lack its meta-object and fail to link.
TARVO_TEST_GUILESS_MAIN(DetailModernTest)
#include "test_detail_modern.moc"
