// The genre grids against the loopback fake server: the server's genres read
// 200 at a time, genres whose count or sample is empty removed, borrowed
// artwork, one library's genres, and where a card leads.

#include "data/viewmodels/genre_grid_view_model.h"
#include "ui/screens/browse/genre_grid_screen_model.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QTest>

#include <algorithm>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The tests need the fake server to know this id already as a library named "Movies": nothing here
// creates that library, yet libraryPage() waits for its name in the title.
const QString kGenreFilms = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");

// Adds a film catalogue and a view model factory to the signed-in fake server. Test items go in
// before load() or start(), since the genre list is read from whatever the server holds then.
struct GenreRig : SignedInFakeServer {
    GenreRig() : SignedInFakeServer(FakeFlavour::jellyfin) {}
    // With no library id the view model covers the whole server. It talks through the rig's own
    // client, so its calls show up in requests().
    std::unique_ptr<GenreGridViewModel> viewModel(std::optional<QString> libraryId = std::nullopt)
    {
        GenreGridCollaborators c;
        c.client = client;
        c.libraryId = std::move(libraryId);
        return std::make_unique<GenreGridViewModel>(std::move(c));
    }
    // Films of the films library, each of the genres named.
    void films(const QList<QStringList> &genresOfEach)
    {
        json items = json::array();
        // Ids come from the position, gf0, gf1 and so on, so a second call in the same test would
        // use the same ids again. The backdrop tag differs per film as well (bd0, bd1), which
        // makes borrowed pictures tell apart by address.
        int i = 0;
        for (const QStringList &genres : genresOfEach) {
            json g = json::array();
            for (const QString &name : genres)
                g.push_back(name.toStdString());
            items.push_back(json{{"Id", QStringLiteral("gf%1").arg(i).toStdString()},
                                 {"Name", QStringLiteral("Film %1").arg(i).toStdString()}, {"Type", "Movie"},
                                 {"ParentId", kGenreFilms.toStdString()}, {"Genres", g},
                                 {"BackdropImageTags", json::array({"bd" + std::to_string(i)})}});
            ++i;
        }
        server.putItems(items);
    }
    QStringList names(const GenreGridViewModel &vm) const
    {
        QStringList out;
        for (const GenreCardData &card : vm.cards())
            out << card.name;
        return out;
    }
};

} // namespace

// Qt Test runs each private slot as a test and finds gridColumns_data() by its name, so the two
// must be renamed together. Tests on the view model await load(), while tests on the screen model
// poll, because start() hands back no task.
class TestGenreGrid : public QObject {
    Q_OBJECT

private slots:
    // 450 genres: three requests of 200, 200 and 50.
    void readInPagesOf200()
    {
        GenreRig rig;
        QList<QStringList> genres;
        // The number is padded to three digits, as in "Genre 007". Each film has one genre of its
        // own, so 450 films add exactly 450 names.
        for (int i = 0; i < 450; ++i)
            genres << QStringList{QStringLiteral("Genre %1").arg(i, 3, 10, QLatin1Char('0'))};
        rig.films(genres);
        // Every sample comes back empty at once: the artwork step ends quickly.
        rig.server.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(json{{"Items", json::array()}}));
        auto vm = rig.viewModel();
        // The full count exists only in the middle of load(): it is taken at the first change
        // signal after loading ends, before the artwork step removes the genres. The -1 marks "not
        // taken yet" and keeps later signals from overwriting the count.
        qsizetype listed = -1;
        connect(vm.get(), &GenreGridViewModel::changed, this, [&] {
            if (listed < 0 && !vm->isLoading())
                listed = vm->cards().size();
        });
        awaitTask(vm->load());
        const QList<FakeRequest> asked = rig.requests(QStringLiteral("^/Genres$"));
        QCOMPARE(asked.size(), 3);
        QStringList starts;
        for (const FakeRequest &r : asked) {
            // A missing parameter becomes an empty string, so it fails the comparison instead of
            // reading an empty optional.
            starts << r.queryValue(QStringLiteral("StartIndex")).value_or(QString());
            QCOMPARE(r.queryValue(QStringLiteral("Limit")).value_or(QString()), QStringLiteral("200"));
            QCOMPARE(r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString()), QStringLiteral("Movie,Series"));
        }
        // The demo library's own genres come on top of the 450.
        QCOMPARE(starts, (QStringList{"0", "200", "400"}));
        // The upper bound goes with the three requests: fewer than 600 genres leave the third
        // page, starting at 400, partly filled, so no fourth is due.
        QVERIFY(listed >= 450 && listed < 600);
        // Empty samples remove every genre.
        QCOMPARE(vm->cards().size(), 0);
    }

    // Genres without a picture borrow one from their items; an empty genre goes.
    void artworkAndEmptyGenres()
    {
        GenreRig rig;
        // Zdrama is on gf0 and gf1, Znoir on gf1 and gf2. Each therefore counts 2 items, and the
        // shared gf1 is the one picture both could pick.
        rig.films({{"Zdrama"}, {"Zdrama", "Znoir"}, {"Znoir"}});
        // "Ghost" is listed by the server but holds nothing: its sample comes back empty.
        rig.server.putItems(json::array({json{{"Id", "series-x"}, {"Name", "Show"}, {"Type", "Episode"},
                                              {"Genres", json::array({"Ghost"})}}}));
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        const QStringList names = rig.names(*vm);
        QVERIFY(names.contains(QStringLiteral("Zdrama")) && names.contains(QStringLiteral("Znoir")));
        // Ghost's only item is an episode, a type the sample request excludes, as the last check
        // of this test shows.
        QVERIFY(!names.contains(QStringLiteral("Ghost")));
        // Filtering by name leaves out the demo library's genres. The names check above ensures
        // that both cards are present before ours[0] and ours[1] are read.
        QList<GenreCardData> ours;
        for (const GenreCardData &card : vm->cards())
            if (card.name == QLatin1String("Zdrama") || card.name == QLatin1String("Znoir"))
                ours << card;
        for (const GenreCardData &card : ours) {
            // The flag stays set after a picture has been borrowed: it says that the genre had
            // none of its own.
            QVERIFY(card.needsFallback);
            QVERIFY2(card.imageUrl.contains(QStringLiteral("/Images/Backdrop/0")), qPrintable(card.imageUrl));
            QCOMPARE(card.itemCount, 2);
        }
        // Two genres sharing items take different pictures when they can.
        QVERIFY(ours[0].imageUrl != ours[1].imageUrl);
        for (const FakeRequest &r : rig.requests(QStringLiteral("/Users/[^/]+/Items$")))
            QCOMPARE(r.queryValue(QStringLiteral("ExcludeItemTypes")).value_or(QString()), QStringLiteral("Playlist,Episode,Season,Folder"));
    }

    // A failed list: the failure state, kept cards none.
    void failedList()
    {
        GenreRig rig;
        rig.server.http().addFault("GET", QStringLiteral("^/Genres$"), FakeResponse::json(json::object(), 500));
        GenreGridServices services(nullptr);
        // The factory hands the screen a view model wired to the fake server and ignores the
        // second argument. It holds the rig by reference, so the rig is declared first and
        // outlives the screen.
        services.makeViewModel = [&rig](const std::optional<QString> &id, int) { return rig.viewModel(id); };
        GenreGridScreenModel screen(&services);
        screen.start({});
        QTRY_COMPARE_WITH_TIMEOUT(screen.body(), GenreGridScreenModel::Body::Failed, 20000);
        // No library id was passed to start(), so the title is the general one, and a failed list
        // does not change it.
        QCOMPARE(screen.title(), QStringLiteral("All Genres"));
    }

    // One library: its name in the title, and cards open the genre in that library.
    void libraryPage()
    {
        GenreRig rig;
        rig.films({{"Drama"}, {"Drama"}});
        GenreGridServices services(nullptr);
        services.makeViewModel = [&rig](const std::optional<QString> &id, int) { return rig.viewModel(id); };
        GenreGridScreenModel screen(&services);
        screen.start({{QStringLiteral("libraryId"), kGenreFilms}});
        QTRY_COMPARE_WITH_TIMEOUT(screen.body(), GenreGridScreenModel::Body::Grid, 20000);
        // The title is waited for separately, so the test does not depend on whether the library's
        // name arrives before or after the cards.
        QTRY_COMPARE_WITH_TIMEOUT(screen.title(), QStringLiteral("Movies — Genres"), 5000);
        GenreCardRow drama;
        // The condition is evaluated again until the row turns up. The match is copied into drama,
        // so the checks below do not point into a model that may still change.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(screen.cardModel()->rows().cbegin(), screen.cardModel()->rows().cend(),
                                             [&](const GenreCardRow &row) {
                                                 if (row.name != QLatin1String("Drama"))
                                                     return false;
                                                 drama = row;
                                                 return true;
                                             }),
                                 10000);
        QVERIFY2(drama.location.startsWith(QStringLiteral("/genre/Drama?genreId=")), qPrintable(drama.location));
        // The value of genreId is left open; only what surrounds it is checked. The card has to
        // carry the library id along, or the genre would open without its library.
        QVERIFY(drama.location.endsWith(QStringLiteral("&parentId=") + kGenreFilms + QStringLiteral("&includeType=Movie")));
        const FakeRequest asked = rig.requests(QStringLiteral("^/Genres$")).first();
        QCOMPARE(asked.queryValue(QStringLiteral("ParentId")).value_or(QString()), kGenreFilms);
        // A single library is asked for without a limit, unlike the whole server, which is read in
        // pages of 200.
        QVERIFY(!asked.queryValue(QStringLiteral("Limit")));
    }

    // Each row expects one of its own bounds: 1 from 1 to 4, 2 from 2 to 8, and 8 from 2 to 8.
    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("columns");
        QTest::newRow("banner on a narrow window") << 500.0 << 1 << 4 << 1;
        QTest::newRow("never fewer than the fewest") << 300.0 << 2 << 8 << 2;
        QTest::newRow("never more than the most") << 5000.0 << 2 << 8 << 8;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, fewest);
        QFETCH(int, most);
        QFETCH(int, columns);
        QCOMPARE(GenreGridScreenModel::gridColumns(width, 16, 16, 594.6, fewest, most), columns);
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc include has to follow it or the test will not
// link.
TARVO_TEST_MAIN(TestGenreGrid)
#include "test_genre_grid.moc"
