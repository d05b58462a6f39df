// Companion-plugin sections against both fake server flavours: playlists,
// collections (with the plugin's own order and with their series expanded to
// episodes), genres and external lists; every failure is an empty row.
#include "rows_fixture.h"
#include "data/services/section_row_loader.h"

#include "data/repositories/companion_plugin_items.h"
#include "data/services/custom_external_lists_service.h"
#include "preference/preference_enums.h"

#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using D = PreferenceDeclarations;
using Source = pref::HomeSectionPluginSource;

// The row loader of a harness with the plugin's collection order and the
// external lists (cached in a folder of its own) as the composition root gives them.
struct SectionsHarness {
    // Declared first because plugin is built from h.client and the constructor uses its
    // preferences and clock. Members are destroyed in reverse order, so the row loader and the
    // list service go before the client they use.
    RowsHarness h;
    QTemporaryDir folder;
    std::shared_ptr<CompanionPluginItems> plugin = std::make_shared<CompanionPluginItems>(h.client);
    std::shared_ptr<CustomExternalListsService> lists;
    // Read anew by the customLists callback at each call, so a test can take the list service
    // away, and give it back, after the row loader was built.
    bool listsRegistered = true;
    std::shared_ptr<RowDataSource> rows;

    explicit SectionsHarness(FakeFlavour flavour)
        : h(flavour)
    {
        CustomExternalListsService::Collaborators c;
        // This callback and customLists capture the harness itself, so a harness must stay where
        // it was built; a copy would still refer to the first one.
        c.activeClient = [this] { return h.client; };
        // A folder for each harness, so a list cached by one test cannot answer in another.
        c.cacheFolder = folder.path();
        lists = CustomExternalListsService::create(std::move(c));
        RowDataSource::Collaborators rc{h.client, h.preferences, {}, {}, h.clock};
        // Holds its own share of the plugin object, so the callback does not depend on the harness
        // for it.
        rc.pluginCollectionOrder = [p = plugin](QString id) { return p->collectionOrder(std::move(id)); };
        rc.customLists = [this] { return listsRegistered ? lists : nullptr; };
        rows = RowDataSource::create(std::move(rc));
    }

    // Loads one section with fixed ids and title. The tests look for them in the result: "row-1"
    // as the id of the row, "srv" as the server of a series card, "Title" on a row that stayed
    // empty. The same ids on every call also let a repeated external list find its cached copy.
    HomeRow section(Source source, std::optional<QString> data, bool force = false)
    {
        return h.await(rows->sections().loadDynamicSection(std::move(data), force, source, QStringLiteral("row-1"),
                                                QStringLiteral("section"), QStringLiteral("srv"), QStringLiteral("Title")));
    }
    FakeContentPlugin &plugin_() { return h.server.contentPlugin(); }
};

// An episode that names its series, which is what lets the loader collapse it into a series card.
// Fields in extra are set last and replace those of the same name; a nested object is replaced as
// a whole, not merged.
json episode(const char *id, const char *series, json extra = json::object())
{
    json e = item(QString::fromLatin1(id), QStringLiteral("Episode"),
                  {{"SeriesId", series}, {"SeriesName", std::string("Show ") + series}});
    for (auto it = extra.begin(); it != extra.end(); ++it)
        e[it.key()] = it.value();
    return e;
}

QStringList typesOf(const AggregatedItemList &items)
{
    QStringList out;
    // The length is passed along with the characters, so the conversion does not rely on a closing
    // zero byte.
    for (const auto &i : items)
        out << QString::fromUtf8(i.rawType().data(), qsizetype(i.rawType().size()));
    return out;
}

} // namespace

// Each test sets preferences and canned answers first, then loads a section and checks two sides:
// the row that came back and the requests the fake server saw. The requests matter because limits,
// sorting and the choice of endpoint cannot be read from the row.
class TestPluginSections : public QObject {
    Q_OBJECT

private slots:
    void playlists_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("playlistOrder");
        QTest::addColumn<bool>("showEpisodes");
        QTest::addColumn<QStringList>("expected");
        // The callback runs once per flavour and gets the start of the row's name with it, so each
        // case below stands for two test rows.
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // Collapsed, the entries e1, film, e2, e3, e4 become s1, film, e4: the card takes the
            // place of the first episode, e2 and e3 of the same series vanish into it, and e4,
            // which is given no series, stays an episode.
            QTest::newRow(qPrintable(n + "playlist order, series collapsed"))
                << f << true << false << QStringList{"s1", "film", "e4"};
            QTest::newRow(qPrintable(n + "by name, episodes shown"))
                << f << false << true << QStringList{"e1", "film", "e2", "e3", "e4"};
        });
    }

    void playlists()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, playlistOrder);
        QFETCH(bool, showEpisodes);
        QFETCH(QStringList, expected);
        SectionsHarness s(flavour);
        // Set only for sorting by name. Playlist order is what the loader uses when nothing was
        // chosen, and the first case tests it that way.
        if (!playlistOrder)
            s.h.await(s.h.preferences->set(D::playlistsRowSortBy, pref::LibrarySortBy::name));
        s.h.await(s.h.preferences->set(D::playlistsRowShowEpisodes, showEpisodes));
        // Only the first episode carries image tags, and it is the one the series card is made
        // from.
        const json entries = json::array(
            {episode("e1", "s1", {{"SeriesPrimaryImageTag", "sp"}, {"ParentBackdropImageTags", {"b1"}}}), item("film"),
             episode("e2", "s1"), episode("e3", "s1"), item("e4", QStringLiteral("Episode"))});
        // Both endpoints give the same entries, so the row alone cannot tell which was asked; the
        // request checks below do that.
        s.h.answer(QStringLiteral("playlistItems"), listOf(entries, 5));
        s.h.answer(QStringLiteral("items"), listOf(entries, 5));

        // The spaces round the id are there to be trimmed: the request has to go to pl1.
        const HomeRow row = s.section(Source::playlists, QStringLiteral("  pl1 "));
        QCOMPARE(ids(row.items), expected);
        QCOMPARE(row.rowType, HomeRowType::playlists);
        // The total counts what is shown, not what the server reported: 3 after collapsing,
        // although the answer said 5.
        QCOMPARE(row.totalCount, qint64(expected.size()));
        QCOMPARE(row.id, QStringLiteral("row-1"));
        if (playlistOrder) {
            // The playlist's own endpoint keeps its order. The high limit is needed because
            // collapsing shrinks the list, so a short page could leave too few cards.
            const QList<FakeRequest> asked = s.h.requests(QStringLiteral("/Playlists/pl1/Items$"));
            QCOMPARE(asked.size(), 1);
            QCOMPARE(query(asked.first(), QStringLiteral("Limit")), QStringLiteral("500"));
            // The series card of the first episode.
            const AggregatedItem &card = row.items.front();
            QCOMPARE(card.serverId(), QStringLiteral("srv"));
            // Compared as a whole, so a field too many fails as well. The episode's
            // SeriesPrimaryImageTag turns into the card's Primary image and its
            // ParentBackdropImageTags into the card's backdrops.
            QCOMPARE(card.rawData(), json({{"Id", "s1"}, {"Name", "Show s1"}, {"Type", "Series"},
                                          {"ImageTags", {{"Primary", "sp"}}}, {"BackdropImageTags", {"b1"}}}));
        } else {
            // Sorted by name, the request goes to the general items endpoint with the playlist as
            // parent, where the server does the sorting.
            const QList<FakeRequest> asked = s.h.requests(QStringLiteral("/Items$"));
            QCOMPARE(asked.size(), 1);
            QCOMPARE(query(asked.first(), QStringLiteral("ParentId")), QStringLiteral("pl1"));
            QCOMPARE(query(asked.first(), QStringLiteral("Limit")), QStringLiteral("500"));
            QCOMPARE(query(asked.first(), QStringLiteral("SortBy")), QStringLiteral("SortName"));
            // Put in lower case first, so the check holds whether the flag is written "False" or
            // "false".
            QCOMPARE(query(asked.first(), QStringLiteral("Recursive")).toLower(), QStringLiteral("false"));
        }
    }

    void collectionsInThePluginsOrder_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("withOrder");
        QTest::addColumn<QStringList>("expected");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            // "c" is listed twice and takes its last place.
            QTest::newRow(qPrintable(n + "listed first, in the listed order"))
                << f << true << QStringList{"a", "c", "b", "d"};
            QTest::newRow(qPrintable(n + "no order: the server's")) << f << false << QStringList{"a", "b", "c", "d"};
        });
    }

    void collectionsInThePluginsOrder()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, withOrder);
        QFETCH(QStringList, expected);
        SectionsHarness s(flavour);
        // With the order c, x, a, c the last place of each id counts: a is third and c fourth, so
        // a comes before c. x is not in the collection and is passed over; b and d are not listed
        // and follow in the server's order.
        if (withOrder)
            s.plugin_().collectionOrders.insert(QStringLiteral("box"), json::array({"c", "x", "a", "c"}));
        // Four items under a total of 40, so the check of the total below can tell the server's
        // number from the number of items received.
        s.h.answer(QStringLiteral("items"), listOf(json::array({item("a"), item("b"), item("c"), item("d")}), 40));

        const HomeRow row = s.section(Source::collections, QStringLiteral("box"));
        QCOMPARE(ids(row.items), expected);
        QCOMPARE(row.rowType, HomeRowType::collections);
        const FakeRequest asked = s.h.requests(QStringLiteral("/Items$")).first();
        QCOMPARE(query(asked, QStringLiteral("ParentId")), QStringLiteral("box"));
        // No sort is expected in either case: the plugin's order is applied after the answer, and
        // without one the server's own order stands.
        QCOMPARE(query(asked, QStringLiteral("SortBy")), QStringLiteral("<none>"));
        // With a plugin order the collection is fetched up to 500 items, since an item listed
        // first may stand beyond the first 15 on the server. Without one, a normal page of 15 is
        // enough.
        QCOMPARE(query(asked, QStringLiteral("Limit")), withOrder ? QStringLiteral("500") : QStringLiteral("15"));
        // After reordering, the row is complete in itself and counts its own 4 items. Without an
        // order it is a first page, and the server's 40 tell that more can be loaded.
        QCOMPARE(row.totalCount, withOrder ? qint64(4) : qint64(40)); // the server's total pages on
        // Asked in both cases: whether the plugin keeps an order is known only from its answer.
        // The request has to carry the sign-in of the client, as the next checks show.
        const FakeRequest order = s.h.requests(QStringLiteral("/Velkora/Collections/box/Order$")).first();
        QVERIFY(order.header("Authorization").startsWith("MediaBrowser Client=\""));
        QVERIFY(order.header("Authorization").contains(", Token=\""));
    }

    // Five members, each taking a different way through the expansion: a film, a series with
    // episodes, one without, one whose episodes cannot be loaded, and one whose only episode is
    // blocked.
    void collectionsExpandSeriesToEpisodes()
    {
        SectionsHarness s(FakeFlavour::jellyfin);
        // Any order but the plugin's, so that the loader has no reason to ask the plugin; the last
        // check counts on it.
        s.h.await(s.h.preferences->set(D::collectionsRowSortBy, pref::LibrarySortBy::premiereDate));
        s.h.await(s.h.preferences->set(D::collectionsRowShowEpisodes, true));
        s.h.await(s.h.preferences->set(D::blockedParentalRatings, QStringLiteral("TV-MA")));
        s.h.answer(QStringLiteral("items"),
                   listOf(json::array({item("blocked", QStringLiteral("Series")),
                                       item("film"), item("empty", QStringLiteral("Series")),
                                       item("show", QStringLiteral("Series")), item("broken", QStringLiteral("Series"))})));
        s.h.answer(QStringLiteral("episodes"), RowsHarness::Answer([](const FakeRequest &r) {
            // The id of the series is the last but one part of the path, just before the
            // endpoint's own name.
            const QString series = r.path.section(QLatin1Char('/'), -2, -2);
            if (series == QLatin1String("broken"))
                return FakeResponse::json(json::object(), 500);
            if (series == QLatin1String("empty"))
                return FakeResponse::json(listOf(json::array()));
            // The rating sits on the episode and not on the series, so the block can take effect
            // only after the expansion.
            if (series == QLatin1String("blocked"))
                return FakeResponse::json(listOf(json::array({item("b1", QStringLiteral("Episode"), {{"OfficialRating", "TV-MA"}})})));
            // Out of order on purpose, with the special of season 0 first: the loader has to sort
            // them itself.
            return FakeResponse::json(listOf(json::array(
                {item("special", QStringLiteral("Episode"), {{"ParentIndexNumber", 0}, {"IndexNumber", 1}}),
                 item("s2e1", QStringLiteral("Episode"), {{"ParentIndexNumber", 2}, {"IndexNumber", 1}}),
                 item("s1e2", QStringLiteral("Episode"), {{"ParentIndexNumber", 1}, {"IndexNumber", 2}}),
                 item("s1e1", QStringLiteral("Episode"), {{"ParentIndexNumber", 1}, {"IndexNumber", 1}})})));
        }));

        const HomeRow row = s.section(Source::collections, QStringLiteral("box"));
        // Each series is replaced in its own place. Its episodes run by season and number, with
        // the special of season 0 last, not first. A failed load leaves the card of "broken" in
        // place, while "blocked" is gone altogether and does not fall back to a card.
        QCOMPARE(ids(row.items), (QStringList{"film", "empty", "s1e1", "s1e2", "s2e1", "special", "broken"}));
        QCOMPARE(typesOf(row.items).mid(1, 1), QStringList{"Series"}); // a series without episodes stays a card
        // The film, two series cards and four episodes; the total counts the expanded row, not the
        // five members the server sent.
        QCOMPARE(row.totalCount, qint64(7));
        const FakeRequest asked = s.h.requests(QStringLiteral("/Items$")).first();
        QCOMPARE(query(asked, QStringLiteral("Limit")), QStringLiteral("100"));
        QCOMPARE(query(asked, QStringLiteral("SortBy")), QStringLiteral("PremiereDate,SortName"));
        QCOMPARE(s.h.count(QStringLiteral("/Velkora/Collections/")), 0); // not asked without the plugin order option
    }

    void genres_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("withPreferences");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "settings")) << f << true;
            QTest::newRow(qPrintable(n + "no preference store")) << f << false;
        });
    }

    void genres()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, withPreferences);
        // The plain harness is used, because the row loader has to be built here with or without a
        // preference store.
        RowsHarness h(flavour);
        // Both settings are stored in either case. Without a store the loader cannot see them, and
        // the checks below expect its fallbacks: no filter by type and sorting by name.
        h.await(h.preferences->set(D::genresRowItemFilter, pref::GenresRowItemFilter::movies));
        h.await(h.preferences->set(D::genresRowSortBy, pref::LibrarySortBy::communityRating));
        const auto rows = RowDataSource::create({h.client, withPreferences ? h.preferences : nullptr, {}, {}, h.clock});
        h.answer(QStringLiteral("items"), listOf(json::array({item("a"), item("b")}), 33));
        const HomeRow row = h.await(rows->sections().loadDynamicSection(QStringLiteral("g1"), false, Source::genres, QStringLiteral("r"),
                                                             QStringLiteral("s"), QStringLiteral("srv"), QStringLiteral("Drama")));
        QCOMPARE(row.rowType, HomeRowType::genres);
        // Two items arrived, but the row keeps the server's total of 33, so it can be paged
        // further.
        QCOMPARE(row.totalCount, qint64(33));
        QCOMPARE(row.title, QStringLiteral("Drama"));
        const FakeRequest asked = h.requests(QStringLiteral("/Items$")).first();
        QCOMPARE(query(asked, QStringLiteral("GenreIds")), QStringLiteral("g1"));
        QCOMPARE(query(asked, QStringLiteral("Limit")), QStringLiteral("15"));
        // Episodes are left out with and without settings; only the filter on included types
        // depends on the preference.
        QCOMPARE(query(asked, QStringLiteral("ExcludeItemTypes")), QStringLiteral("Episode"));
        QCOMPARE(query(asked, QStringLiteral("IncludeItemTypes")), withPreferences ? QStringLiteral("Movie") : QStringLiteral("<none>"));
        // Only the first sort key is compared; what follows after a comma to break ties is left
        // open.
        QCOMPARE(query(asked, QStringLiteral("SortBy")).section(QLatin1Char(','), 0, 0),
                 withPreferences ? QStringLiteral("CommunityRating") : QStringLiteral("SortName"));
    }

    void brokenSectionsAreEmptyRows_data()
    {
        // Enums are passed as ints and cast back in the test. serverFails has a second use: it
        // also tells whether any request is expected.
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("serverFails");
        QTest::addColumn<int>("rowType");
        const int collections = int(HomeRowType::collections), genres = int(HomeRowType::genres),
                  playlists = int(HomeRowType::playlists);
        // Three kinds of blank, spaces, an empty text and a tab, all count as no id.
        QTest::newRow("blank collection id") << int(Source::collections) << "  " << false << collections;
        QTest::newRow("blank genre id") << int(Source::genres) << "" << false << genres;
        QTest::newRow("blank playlist id") << int(Source::playlists) << "\t" << false << playlists;
        QTest::newRow("failing collection") << int(Source::collections) << "c" << true << collections;
        QTest::newRow("failing genre") << int(Source::genres) << "g" << true << genres;
        QTest::newRow("failing playlist") << int(Source::playlists) << "p" << true << playlists;
    }

    void brokenSectionsAreEmptyRows()
    {
        QFETCH(int, source);
        QFETCH(QString, data);
        QFETCH(bool, serverFails);
        QFETCH(int, rowType);
        SectionsHarness s(FakeFlavour::emby);
        // Set up for the blank ids too: if one of them did reach the server, the request log would
        // show it.
        const RowsHarness::Answer failing = [](const FakeRequest &) { return FakeResponse::json(json::object(), 403); };
        s.h.answer(QStringLiteral("items"), failing);
        s.h.answer(QStringLiteral("playlistItems"), failing);
        // Drops what the setup may have sent, so the last check sees only requests made for the
        // section.
        s.h.clearRequests();
        const HomeRow row = s.section(Source(source), data);
        QVERIFY(row.items.empty());
        // An empty row still keeps its type and title, so it can be told apart from the others;
        // only the items and the total are missing.
        QCOMPARE(int(row.rowType), rowType);
        QCOMPARE(row.totalCount, qint64(0));
        QCOMPARE(row.title, QStringLiteral("Title"));
        // A blank id must be caught before a request goes out, as an empty parent or genre would
        // not narrow the query. A failing section, in contrast, must have asked.
        QCOMPARE(s.h.server.http().requests().isEmpty(), !serverFails);
    }

    void externalLists()
    {
        SectionsHarness s(FakeFlavour::jellyfin);
        const QString options = QStringLiteral(R"({"source":"imdb","type":"chart","params":{},"show_user_ratings":true})");
        // The two entries leave out different things: the first has a poster but no backdrop, the
        // second a backdrop but no poster, no year and no ratings. The checks below follow how
        // each gap is filled.
        s.plugin_().customRows["items"] = json::array(
            {{{"providerIds", {{"Imdb", "tt1"}, {"Tmdb", "11"}}}, {"name", "Heat"}, {"type", "Movie"}, {"year", 1995},
              {"posterUrl", "http://img/p1"}, {"userRating", "8"}, {"officialRating", "R"}},
             {{"providerIds", {{"Tmdb", "22"}}}, {"name", "Dark"}, {"type", "Series"}, {"backdropUrl", "http://img/b2"}}});

        HomeRow row = s.section(Source::custom, options);
        QCOMPARE(row.rowType, HomeRowType::pluginDynamic);
        // The total stays 0 although the row has two items; the list carries no server total to
        // page by.
        QCOMPARE(row.totalCount, qint64(0));
        // The first entry has both ids and the Imdb one is taken, tt1 and not 11. The second has
        // only a Tmdb id, so that one is used.
        QCOMPARE(ids(row.items), (QStringList{"tt1", "22"}));
        // Not the "srv" given to the section: these titles come from an outside list and need not
        // exist on the server.
        QCOMPARE(row.items[0].serverId(), QStringLiteral("seerr"));
        const json &heat = row.items[0].rawData();
        QCOMPARE(heat["SeerrMediaType"], json("movie"));
        // Without a backdrop the poster takes its place. It does not work the other way round:
        // "Dark" has only a backdrop, and its PosterPath stays empty.
        QCOMPARE(heat["BackdropPath"], json("http://img/p1"));
        QCOMPARE(heat["ProductionYear"], json(1995));
        QCOMPARE(heat["UserRating"], json("8"));
        QCOMPARE(heat["ShowUserRatings"], json(true));
        // Missing texts become an empty string, while a missing year or official rating becomes
        // null, so that it cannot be taken for a value.
        QCOMPARE(heat["Overview"], json(""));
        const json &dark = row.items[1].rawData();
        QCOMPARE(dark["ProviderIds"], json({{"Tmdb", "22"}}));
        QCOMPARE(dark["SeerrMediaType"], json("tv"));
        QCOMPARE(dark["PosterPath"], json(""));
        QCOMPARE(dark["ProductionYear"], json(nullptr));
        QCOMPARE(dark["OfficialRating"], json(nullptr));
        QCOMPARE(s.h.count(QStringLiteral("/Velkora/CustomRows/Items$")), 1);

        // A fresh cached copy answers; a forced refresh asks again.
        s.plugin_().customRows["items"] = json::array({{{"providerIds", {{"Imdb", "tt9"}}}, {"name", "New"}}});
        // The plugin already holds tt9, but the same section and options find the cached copy, and
        // the request count stays at 1.
        QCOMPARE(ids(s.section(Source::custom, options).items), (QStringList{"tt1", "22"}));
        QCOMPARE(s.h.count(QStringLiteral("/Velkora/CustomRows/Items$")), 1);
        // The third argument forces the refresh, which passes over the cached copy and replaces
        // the row by the new list.
        QCOMPARE(ids(s.section(Source::custom, options, true).items), QStringList{"tt9"});
        QCOMPARE(s.h.count(QStringLiteral("/Velkora/CustomRows/Items$")), 2);

        // The blocked ratings keep only rated entries that are not blocked.
        s.plugin_().customRows["items"] = json::array({{{"providerIds", {{"Imdb", "a"}}}, {"officialRating", "PG"}},
                                                       {{"providerIds", {{"Imdb", "b"}}}, {"officialRating", "R"}},
                                                       {{"providerIds", {{"Imdb", "c"}}}}});
        // With R blocked, "a" (PG) stays and "b" (R) goes. "c" has no rating and goes too, since
        // it cannot be shown to be allowed; without a block such entries are kept, as "Dark" was
        // above.
        s.h.await(s.h.preferences->set(D::blockedParentalRatings, QStringLiteral("R")));
        QCOMPARE(ids(s.section(Source::custom, options, true).items), QStringList{"a"});

        // No external list service, or a failing plugin without a kept copy: an empty row.
        s.listsRegistered = false;
        // Not forced, and a cached copy exists, yet the row is empty: without the service there is
        // nothing that could read the copy.
        row = s.section(Source::custom, options);
        QVERIFY(row.items.empty());
        QCOMPARE(row.rowType, HomeRowType::pluginDynamic);
        s.listsRegistered = true;
        // From here on the plugin answers with an error. The load below uses other row and section
        // ids and an empty server id, so the copies kept for "row-1" do not stand in for the
        // failed answer.
        s.plugin_().customRowsStatus = 500;
        QVERIFY(s.h.await(s.rows->sections().loadDynamicSection(options, true, Source::custom, QStringLiteral("other"),
                                                     QStringLiteral("other"), QString(), QStringLiteral("T")))
                    .items.empty());
    }

    void userRatingsShowOnlyForTheBooleanOption_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("shown");
        // The second case holds the text "true" in quotes, which is a JSON string and not a
        // boolean, so it counts as off, just like a missing option.
        QTest::newRow("true") << R"({"source":"s","type":"t","show_user_ratings":true})" << true;
        QTest::newRow("text true") << R"({"source":"s","type":"t","show_user_ratings":"true"})" << false;
        QTest::newRow("absent") << R"({"source":"s","type":"t"})" << false;
    }

    void userRatingsShowOnlyForTheBooleanOption()
    {
        QFETCH(QString, options);
        QFETCH(bool, shown);
        SectionsHarness s(FakeFlavour::emby);
        // An entry with nothing but an id: the flag has to come from the options and not from a
        // rating in the entry.
        s.plugin_().customRows["items"] = json::array({{{"providerIds", {{"Imdb", "tt1"}}}}});
        const HomeRow row = s.section(Source::custom, options, true);
        QCOMPARE(row.items.size(), std::size_t(1));
        // The flag is written in each case, as false and not left out, so readers of the item can
        // rely on the key being there.
        QCOMPARE(row.items[0].rawData()["ShowUserRatings"], json(shown));
    }
};

TARVO_TEST_MAIN(TestPluginSections)
#include "test_plugin_sections.moc"
