// The value sections of the library filter dialog, through the page's screen
// model without a window: which sections a library gets, the search field of
// long lists with its accent folding, chosen values the list no longer holds,
// the server kind's own qualities, a choice reaching the page query, and the
// playlist sections with their category filter.

#include "library_fixture.h"

#include "ui/navigation/route_page.h"
#include "ui/screens/browse/library_browse_screen_model.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The number of entries matters: ten is the smallest list that gets a search field. "Émile" is
// there for the accent folding, and "Jazz" has no e in it, so a search for that letter must drop
// it.
const QStringList kTenGenres{"Action", "Drama", "Émile", "Epic", "Horror", "Jazz", "Noir", "Romance", "Sport", "War"};

// Members are destroyed in reverse order, so the page goes first, while the services and the
// server rig it works with still exist. Keep the page declared last.
struct FilterScreenRig {
    LibraryRig rig;
    LibraryBrowseServices services{nullptr};
    RoutePage *route = nullptr;
    std::unique_ptr<LibraryBrowseScreenModel> page;

    explicit FilterScreenRig(FakeFlavour flavour = FakeFlavour::jellyfin) : rig(flavour)
    {
        services.preferences = rig.preferences;
        // The function captures this, so the rig has to stay where it was built. It carries over
        // only the library, the genre and the genre's name, which becomes the filter title.
        services.makeViewModel = [this](const LibraryScreenRoute &r) {
            LibraryBrowseRoute browse;
            browse.libraryId = r.libraryId;
            browse.genreId = r.genreId;
            browse.filterTitle = r.genreName;
            return rig.grid(browse);
        };
    }

    // Genres and ratings of the given counts spread over the titles of "lib".
    void fill(int genres, int ratings)
    {
        // There are always 20 titles, and the values go round by index: with 10 genres each one is
        // on two titles, and with 3 ratings they run from "R-0" to "R-2".
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 20,
                                             [genres, ratings](json &item, int i) {
                                                 // A count of 0 leaves the key out of the items and
                                                 // also avoids a division by zero in the remainder.
                                                 if (genres > 0)
                                                     item["Genres"] = json::array({kTenGenres.value(i % genres).toStdString()});
                                                 if (ratings > 0)
                                                     item["OfficialRating"] = "R-" + std::to_string(i % ratings);
                                             }));
    }

    // What a test stores in the preferences or puts on the server for the first load has to be
    // there before this call, because setting the route starts the page.
    LibraryBrowseScreenModel &open(QVariantMap args)
    {
        RoutePage::Data data;
        data.screen = QStringLiteral("LibraryBrowseScreen");
        data.args = std::move(args);
        route = new RoutePage(data, &services);
        page = std::make_unique<LibraryBrowseScreenModel>(&services);
        page->setRoute(route);
        return *page;
    }

    // Reads the rows of the section shown last, so filters()->show() has to come first. The result
    // also reflects the search text given there.
    QStringList labels() const
    {
        QStringList out;
        for (const LibraryFilterValueRow &row : page->filters()->valueModel()->rows())
            out << row.label;
        return out;
    }
};

} // namespace

class LibraryFilterSectionsTest : public QObject {
    Q_OBJECT

private slots:
    void sectionsAndSearch()
    {
        FilterScreenRig s;
        s.fill(10, 3); // the values of "lib" alone, as the server gives them
        // "Gone" is not one of the ten genres. It is stored before the page opens, as if it had
        // been chosen when the library still had it.
        awaitTask(s.rig.preferences->set(UserPreferences::libraryGenreFilters(QStringLiteral("lib")), QStringList{"Gone"}));
        LibraryBrowseScreenModel &page = s.open({{"libraryId", "lib"}});
        QTRY_COMPARE_WITH_TIMEOUT(page.viewModel()->state(), LibraryBrowseState::ready, 10000);
        page.filters()->load();
        // The values arrive some time after load() returns, so the test waits for the genres
        // section before it compares the whole list.
        QTRY_VERIFY_WITH_TIMEOUT(page.filters()->sections().contains(QStringLiteral("genres")), 10000);
        QCOMPARE(page.filters()->sections(), (QStringList{"features", "quality", "source", "genres", "ratings", "years"}));

        // A list of ten or more gets a search field, a shorter one none.
        QVERIFY(page.filters()->searchable(QStringLiteral("genres")));
        QVERIFY(!page.filters()->searchable(QStringLiteral("ratings")));
        QVERIFY(!page.filters()->searchable(QStringLiteral("features")));

        // A chosen genre the list no longer holds shows the clear row but is not counted.
        QVERIFY(page.filters()->chosen(QStringLiteral("genres")));
        // The two answers have different bases: chosen() looks at the stored set, which holds
        // "Gone", while the summary counts only stored values that are in the list.
        QCOMPARE(page.filters()->summary(QStringLiteral("genres")), QString());

        // The text is trimmed and folded before the comparison. With its blanks kept it would
        // match no genre, and without the folding it would miss "Émile".
        page.filters()->show(QStringLiteral("genres"), QStringLiteral(" e "));
        QVERIFY(s.labels().contains(QStringLiteral("Émile")));
        QVERIFY(s.labels().contains(QStringLiteral("Epic")));
        QVERIFY(!s.labels().contains(QStringLiteral("Jazz")));
        page.filters()->show(QStringLiteral("genres"), QStringLiteral("zzz"));
        QCOMPARE(page.filters()->valueModel()->count(), 0);

        // A choice is counted, checked, persisted and sent with the next page.
        page.filters()->show(QStringLiteral("genres"), QString());
        // Drops the page requests made so far, so the last one seen below must come from the
        // choice.
        s.rig.forget();
        page.filters()->choose(QStringLiteral("genres"), QStringLiteral("Jazz"));
        QTRY_COMPARE_WITH_TIMEOUT(page.filters()->summary(QStringLiteral("genres")), QStringLiteral("1"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!s.rig.pageRequests().isEmpty(), 10000);
        // The stale value is still sent along with the new one. Only the summary leaves it out,
        // showing 1 for a stored set of two.
        QCOMPARE(s.rig.pageRequests().last().queryValue(QStringLiteral("Genres")),
                 std::optional<QString>(QStringLiteral("Gone|Jazz")));
        // The section was shown again with an empty search text before the choice, so all ten
        // genres are in the list and "Jazz" is among them.
        const auto jazz = std::find_if(s.page->filters()->valueModel()->rows().begin(), s.page->filters()->valueModel()->rows().end(),
                                       [](const LibraryFilterValueRow &r) { return r.label == QLatin1String("Jazz"); });
        QVERIFY(jazz->checked);

        // The clear row empties the set, the stale value with it.
        page.filters()->clear(QStringLiteral("genres"));
        QTRY_VERIFY_WITH_TIMEOUT(!page.filters()->chosen(QStringLiteral("genres")), 10000);
        // Clearing removes the whole stored set, including "Gone", which has no row of its own
        // that could be switched off.
        QCOMPARE(s.rig.preferences->get(UserPreferences::libraryGenreFilters(QStringLiteral("lib"))), QStringList());
    }

    // The two kinds of server differ only in 4K, which is offered on Jellyfin and absent on Emby.
    // The page's ultraHdFilter() has to agree with the list.
    void serverKinds_data()
    {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<QStringList>("qualities");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin) << QStringList{"SD", "HD", "4K", "3D"};
        QTest::newRow("emby") << int(FakeFlavour::emby) << QStringList{"SD", "HD", "3D"};
    }

    void serverKinds()
    {
        QFETCH(int, flavour);
        QFETCH(QStringList, qualities);
        FilterScreenRig s{static_cast<FakeFlavour>(flavour)};
        s.fill(0, 0);
        LibraryBrowseScreenModel &page = s.open({{"libraryId", "lib"}});
        QTRY_COMPARE_WITH_TIMEOUT(page.viewModel()->state(), LibraryBrowseState::ready, 10000);
        QCOMPARE(page.ultraHdFilter(), FakeFlavour(flavour) == FakeFlavour::jellyfin);
        page.filters()->show(QStringLiteral("quality"), QString());
        QCOMPARE(s.labels(), qualities);
    }

    void genreChoosesItsLibrary()
    {
        FilterScreenRig s;
        s.fill(3, 0);
        // The second library is of another kind, so the item types in the later request show which
        // library decided them.
        s.rig.server.putItems(generatedLibrary(QStringLiteral("shows"), QStringLiteral("tvshows"), QStringLiteral("Series"), 5));
        // With an empty library id the page starts from the genre across all libraries, and only
        // then is there a section for choosing one.
        LibraryBrowseScreenModel &page = s.open({{"libraryId", QString()}, {"genreId", "g1"}, {"genreName", "Jazz"}});
        QTRY_COMPARE_WITH_TIMEOUT(page.viewModel()->state(), LibraryBrowseState::ready, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page.filters()->sections().contains(QStringLiteral("library")), 10000);
        QCOMPARE(page.filters()->summary(QStringLiteral("library")), QString());
        page.filters()->show(QStringLiteral("library"), QString());
        QCOMPARE(s.labels().first(), QStringLiteral("All Libraries"));
        QVERIFY(page.filters()->valueModel()->rows().first().checked);
        // The row for all libraries comes first, so a library's row number is one higher than its
        // index. If "Library shows" is in row 2, its value is "1".
        const int shows = int(s.labels().indexOf(QStringLiteral("Library shows")));
        // Rejects 0 and also -1, which indexOf returns when the label is missing.
        QVERIFY(shows > 0);

        s.rig.forget();
        page.filters()->choose(QStringLiteral("library"), QString::number(shows - 1));
        QTRY_COMPARE_WITH_TIMEOUT(page.filters()->summary(QStringLiteral("library")), QStringLiteral("Library shows"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!s.rig.pageRequests().isEmpty(), 10000);
        // The request is recorded before its answer has been worked in, so the test also waits for
        // the page to be ready again before it goes on.
        QTRY_COMPARE_WITH_TIMEOUT(page.viewModel()->state(), LibraryBrowseState::ready, 10000);
        const FakeRequest last = s.rig.pageRequests().last();
        QCOMPARE(last.queryValue(QStringLiteral("ParentId")), std::optional<QString>(QStringLiteral("shows")));
        // The chosen library's kind decides the genre's item types.
        QCOMPARE(last.queryValue(QStringLiteral("IncludeItemTypes")), std::optional<QString>(QStringLiteral("Series")));

        // The value -1 belongs to the row for all libraries and takes the choice back, so the
        // scope holds no chosen library afterwards.
        page.filters()->choose(QStringLiteral("library"), QStringLiteral("-1"));
        QTRY_COMPARE_WITH_TIMEOUT(page.viewModel()->libraryScope().chosen(), std::nullopt, 10000);
    }

    void playlistSectionsAndCategories()
    {
        FilterScreenRig s;
        // Books and photos by their own media type, an empty playlist mixed.
        s.rig.server.putItems(generatedLibrary(QStringLiteral("pl"), QStringLiteral("playlists"), QStringLiteral("Playlist"), 5,
                                               [](json &item, int i) {
                                                   // Indexes 1 and 3 become books, 0, 2 and 4 photos.
                                                   // Number 4 has no children and is therefore listed
                                                   // as mixed, whatever its media type says.
                                                   item["MediaType"] = i % 2 ? "Book" : "Photo";
                                                   item["ChildCount"] = i == 4 ? 0 : 3;
                                               }));
        LibraryBrowseScreenModel &page = s.open({{"libraryId", "pl"}});
        LibraryBrowseViewModel &vm = *page.viewModel();
        QTRY_COMPARE_WITH_TIMEOUT(vm.state(), LibraryBrowseState::ready, 10000);
        QVERIFY(vm.isPlaylistBrowse());
        QCOMPARE(page.layout(), LibraryBrowseScreenModel::Layout::Sections);
        QList<QStringList> sections;
        // The cast is not checked at run time, so it holds only as long as categories() returns a
        // model of exactly this row type.
        for (const LibraryCategoryRow &row : static_cast<RecordListModel<LibraryCategoryRow> *>(page.categories())->rows())
            sections << QStringList{row.name, row.label, QString::number(row.count), QString::number(row.firstIndex)};
        // The last number is the index of the section's first card in the joined list, the sum of
        // the counts before it: 0, then 2, then 2 + 2 = 4.
        QCOMPARE(sections, (QList<QStringList>{{"Book", "Book Playlists", "2", "0"},
                                               {"Photo", "Photo Playlists", "2", "2"},
                                               {"Mixed", "Mixed Playlists", "1", "4"}}));

        // Hiding a category hides its cards; the last category shown stays.
        vm.togglePlaylistTypeFilter(QStringLiteral("Photo"));
        // Two of the five playlists are photos, so three cards are left.
        QCOMPARE(page.cardModel()->count(), 3);
        // Categories can be switched off even when no playlist belongs to them. After this loop
        // only "Mixed" is left in the filter.
        for (const char *category : {"Video", "MusicVideo", "Audio", "AudioBook", "Book"})
            vm.togglePlaylistTypeFilter(category);
        QCOMPARE(vm.playlistTypeFilter(), QStringList{QStringLiteral("Mixed")});
        // Switching off the last category changes nothing, so the filter can never hide every
        // card. The one card left is the empty playlist.
        vm.togglePlaylistTypeFilter(QStringLiteral("Mixed"));
        QCOMPARE(vm.playlistTypeFilter(), QStringList{QStringLiteral("Mixed")});
        QCOMPARE(page.cardModel()->count(), 1);

        // Without grouping by type the grid is plain, and the choice is kept for every library.
        vm.setGroupByType(false);
        QCOMPARE(page.layout(), LibraryBrowseScreenModel::Layout::Vertical);
        // The preference is read without a library id, unlike the genre filter above, whose key is
        // made for one library.
        QCOMPARE(s.rig.preferences->get(PreferenceDeclarations::playlistsGroupByType), false);
    }
};

TARVO_TEST_GUILESS_MAIN(LibraryFilterSectionsTest)
#include "test_library_filters.moc"
