// The browse grid's screen model over its view model on the loopback fake:
// what the route opens, the cards as drawn, the three ways more titles are
// asked for, the error with Retry, and its two dialogs (sort rows and their
// direction, the filter sections, one closing choice an opening; the poster
// size written once).

#include "ui/screens/seerr/seerr_browse_dialogs.h"
#include "ui/screens/seerr/seerr_browse_screen_model.h"

#include "preference/user_preferences.h"

#include "seerr_screen_fixture.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

struct BrowseScreenRig : SeerrScreenRig {
    RoutePage page{RoutePage::Data{}};
    std::unique_ptr<SeerrBrowseScreenModel> model;
    std::shared_ptr<UserPreferences> preferences;
    int totalPages = 3;
    bool failing = false;

    BrowseScreenRig()
    {
        // A signed-in profile: the poster size is kept per profile.
        awaitTask(store->setString(QStringLiteral("pref_last_server_id"), QStringLiteral("s1")));
        awaitTask(store->setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u1")));
        preferences = std::make_shared<UserPreferences>(*store);
        services->preferences = preferences;
        service.answers[QStringLiteral("GET request")] = {{"results", json::array()}};
        service.answers[QStringLiteral("GET discover/genreslider/movie")] = json::array(
            {{{"id", 28}, {"name", "Action"}}, {{"id", 35}, {"name", "Comedy"}}});
        service.answers[QStringLiteral("GET discover/genreslider/tv")] = json::array({{{"id", 18}, {"name", "Drama"}}});
        service.answers[QStringLiteral("GET languages")] = json::array(
            {{{"iso_639_1", "fi"}, {"english_name", "Finnish"}}, {{"iso_639_1", "en"}, {"english_name", "English"}}});
        // Twenty titles a page.
        service.route = [this](const QString &key, const FakeRequest &r) -> std::optional<std::pair<int, json>> {
            const bool tv = key.startsWith(QStringLiteral("GET discover/tv"));
            if (!key.startsWith(QStringLiteral("GET discover/movies")) && !tv)
                return std::nullopt;
            if (key.contains(QStringLiteral("genreslider")))
                return std::nullopt;
            if (failing)
                return std::pair<int, json>{500, json{{"message", "down"}}};
            const int number = r.queryValue(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt();
            json results = json::array();
            for (int i = 0; i < 20; ++i) {
                const qint64 id = number * 100 + i;
                json entry = FakeSeerrService::discoverEntry(id, tv ? "tv" : "movie", "Title " + std::to_string(id));
                entry["posterPath"] = "/p" + std::to_string(id) + ".jpg";
                entry["releaseDate"] = "2024-05-01";
                entry["voteAverage"] = 7.3;
                results.push_back(entry);
            }
            return std::pair<int, json>{200, FakeSeerrService::discoverPage(results, number, totalPages)};
        };
    }
    void open(QVariantMap args)
    {
        RoutePage::Data data;
        data.args = std::move(args);
        page.update(data);
        page.setActive(true);
        model = std::make_unique<WithSeerrServices<SeerrBrowseScreenModel>>(services.get());
        model->setRoute(&page);
        QTRY_VERIFY_WITH_TIMEOUT(model->hasViewModel() && !model->showSkeleton(), 10000);
    }
    int reads(const char *type = "movies") const
    {
        return service.count(QStringLiteral("/Api/discover/%1$").arg(QLatin1String(type)), "GET");
    }
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!model->viewModel()->state().isLoading && !model->loadingMore(), 10000); }
};

} // namespace

class TestSeerrBrowseScreen : public QObject {
    Q_OBJECT

private slots:
    void route_data()
    {
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        QTest::newRow("series shortcut") << QVariantMap{{"filterName", "Series"}, {"mediaType", "tv"}} << "Series" << "tv";
        QTest::newRow("no media type: films") << QVariantMap{{"filterName", "Series"}} << "Series" << "movies";
        QTest::newRow("no name") << QVariantMap{{"filterName", QVariant()}} << "Browse" << "movies";
    }
    // What the route opens, and the cards as the grid draws them.
    void route()
    {
        QFETCH(QVariantMap, args);
        QFETCH(QString, title);
        QFETCH(QString, type);
        BrowseScreenRig rig;
        rig.open(args);
        QCOMPARE(rig.model->title(), title);
        QCOMPARE(rig.reads(type == QLatin1String("tv") ? "tv" : "movies"), 1);
        QCOMPARE(rig.model->itemCount(), 20);
        const SeerrBrowseCard &card = rig.model->cardRows().at(0);
        QCOMPARE(card.key, QStringLiteral("100"));
        QCOMPARE(card.subtitle, QString::fromUtf8("2024  ★ 7.3"));
        QCOMPARE(card.imageUrl, QStringLiteral("http://127.0.0.1:9/img/t/p/w342/p100.jpg"));
        QCOMPARE(rig.model->activate(0), QStringLiteral("/seerr/media/100?mediaType=") + (type == QLatin1String("tv") ? "tv" : "movie"));
        // Subtitles give every card two label lines.
        rig.model->setGridWidth(1280);
        QCOMPARE(rig.model->labelHeight(), 42.0);
    }

    // More titles come when the focus reaches one of the last eight cards,
    // when the grid scrolls within 600 pixels of its end, and when the cards
    // do not fill the page; never past the last page.
    void loadMoreTriggers()
    {
        BrowseScreenRig rig;
        rig.open({});
        rig.model->setWindowWidth(1280);
        QCOMPARE(rig.reads(), 1);
        rig.model->cardFocused(20 - 9);
        QCOMPARE(rig.model->focusedTitle(), QStringLiteral("Title 111"));
        QCOMPARE(rig.model->focusedYear(), QStringLiteral("2024"));
        QCOMPARE(rig.model->focusedVote(), QStringLiteral("7.3"));
        QCOMPARE(rig.model->focusedKind(), QStringLiteral("Movie"));
        QTest::qWait(50);
        QCOMPARE(rig.reads(), 1);
        rig.model->cardFocused(20 - 8);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->itemCount(), 40, 10000);
        rig.settle();
        rig.model->scrolled(1000, 1700);
        rig.model->checkFill(50);
        QTest::qWait(50);
        QCOMPARE(rig.reads(), 2);
        rig.model->scrolled(1100, 1700);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->itemCount(), 60, 10000);
        rig.settle();
        // The last page is read: nothing more is asked for.
        rig.model->checkFill(0);
        rig.model->cardFocused(59);
        QTest::qWait(50);
        QCOMPARE(rig.reads(), 3);

        // A grid that does not fill the page asks for more after a change.
        BrowseScreenRig other;
        other.open({});
        other.model->checkFill(0);
        QTRY_COMPARE_WITH_TIMEOUT(other.model->itemCount(), 40, 10000);
        // In the compact layout focus asks for nothing and shows nothing.
        other.settle();
        other.model->setWindowWidth(500);
        other.model->cardFocused(39);
        QTest::qWait(50);
        QCOMPARE(other.reads(), 2);
        QVERIFY(other.model->focusedKey().isEmpty());
    }

    // A page of titles arriving adds its cards after the others, which stay
    // as they were, and tells only what moved: the count and the loading
    // state, not the title, the filter or the letter the header shows.
    void aPageArrivingTellsOnlyWhatMoved()
    {
        BrowseScreenRig rig;
        rig.open({});
        rig.model->setWindowWidth(1280);
        const QList<SeerrBrowseCard> first = rig.model->cardRows();
        auto *cards = qobject_cast<QAbstractItemModel *>(rig.model->cards());
        QVERIFY(cards);
        QSignalSpy inserted(cards, &QAbstractItemModel::rowsInserted);
        QSignalSpy dataChanged(cards, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(cards, &QAbstractItemModel::modelReset);
        QSignalSpy count(rig.model.get(), &SeerrBrowseScreenModel::itemCountChanged);
        QSignalSpy loading(rig.model.get(), &SeerrBrowseScreenModel::loadingMoreChanged);
        std::vector<std::unique_ptr<QSignalSpy>> quiet;
        for (const auto signal : {&SeerrBrowseScreenModel::titleChanged, &SeerrBrowseScreenModel::filterChanged,
                                  &SeerrBrowseScreenModel::filterLabelChanged, &SeerrBrowseScreenModel::letterChanged,
                                  &SeerrBrowseScreenModel::hasViewModelChanged, &SeerrBrowseScreenModel::showSkeletonChanged,
                                  &SeerrBrowseScreenModel::errorTextChanged, &SeerrBrowseScreenModel::noResultsChanged,
                                  &SeerrBrowseScreenModel::gridChanged})
            quiet.push_back(std::make_unique<QSignalSpy>(rig.model.get(), signal));
        rig.model->scrolled(1100, 1700);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->itemCount(), 40, 10000);
        rig.settle();
        QCOMPARE(count.count(), 1);
        QCOMPARE(loading.count(), 2); // on, then off
        for (const auto &spy : quiet)
            QCOMPARE(spy->count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(dataChanged.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 20);
        QCOMPARE(inserted.at(0).at(2).toInt(), 39);
        QCOMPARE(rig.model->cardRows().mid(0, 20), first);
        QCOMPARE(rig.model->cardRows().at(20).key, QStringLiteral("200"));
        QCOMPARE(rig.model->cardRows().at(39).subtitle, QString::fromUtf8("2024  ★ 7.3"));
    }

    // A failing first load shows the error and Retry; Retry loads again.
    void errorAndRetry()
    {
        BrowseScreenRig rig;
        rig.failing = true;
        rig.open({});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->errorText().isEmpty(), 10000);
        QVERIFY(!rig.model->noResults());
        rig.failing = false;
        rig.model->retry();
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->itemCount(), 20, 10000);
        QVERIFY(rig.model->errorText().isEmpty());
        // The chips and letters go to the view model; an unmatched letter shows no results.
        rig.model->setLetter(QStringLiteral("Z"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.model->noResults(), 10000);
        QCOMPARE(rig.model->letter(), QStringLiteral("Z"));
        rig.model->setFilter(2);
        QCOMPARE(rig.model->filterLabel(), QStringLiteral("Requested"));
    }

    void sortRows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("tvStatuses");
        QTest::newRow("films") << "movie" << 5 << 0;
        QTest::newRow("series") << "tv" << 4 << 6;
    }
    // The sort rows of the media type; the selected one flips its direction,
    // another comes with its own; one choice an opening closes the dialog.
    void sortRows()
    {
        QFETCH(QString, type);
        QFETCH(int, rows);
        QFETCH(int, tvStatuses);
        BrowseScreenRig rig;
        rig.open({{"mediaType", type}});
        auto dialog = std::make_unique<SeerrSortDialogModel>();
        QSignalSpy closes(dialog.get(), &SeerrSortDialogModel::closeWanted);
        dialog->setBrowse(rig.model.get());
        QCOMPARE(dialog->sortRows().size(), rows);
        QCOMPARE(dialog->tvStatusRows().size(), tvStatuses);
        QCOMPARE(dialog->series(), type == QLatin1String("tv"));
        const int title = 3;
        QCOMPARE(dialog->sortRows().at(title).toMap().value("label").toString(), QStringLiteral("Title"));
        dialog->tapSort(title);
        dialog->tapSort(1); // a second quick tap does nothing
        QCOMPARE(closes.size(), 1);
        const QString asc = type == QLatin1String("tv") ? QStringLiteral("name.asc") : QStringLiteral("original_title.asc");
        QCOMPARE(rig.model->viewModel()->state().sortBy.value, asc);
        rig.settle();

        auto again = std::make_unique<SeerrSortDialogModel>();
        again->setBrowse(rig.model.get());
        QVariantMap row = again->sortRows().at(title).toMap();
        QVERIFY(row.value("selected").toBool());
        QVERIFY(row.value("ascending").toBool());
        again->tapSort(title);
        QCOMPARE(rig.model->viewModel()->state().sortBy.value, asc.section('.', 0, 0) + QStringLiteral(".desc"));
        rig.settle();
        auto third = std::make_unique<SeerrSortDialogModel>();
        third->setBrowse(rig.model.get());
        QVERIFY(!third->sortRows().at(title).toMap().value("ascending").toBool());
        third->tapSort(1); // Rating, not selected: its own direction
        QCOMPARE(rig.model->viewModel()->state().sortBy.value, QStringLiteral("vote_average.desc"));
    }

    // The genre and language sections appear once their lists arrive; the
    // filter choices keep the dialog open; the clear row shows with a filter
    // set and closes it.
    void filterSections()
    {
        BrowseScreenRig rig;
        const std::shared_ptr<FakeHold> held = rig.service.http().hold("GET", QStringLiteral("/Api/languages$"), 1);
        rig.open({});
        SeerrSortDialogModel dialog;
        QSignalSpy closes(&dialog, &SeerrSortDialogModel::closeWanted);
        dialog.setBrowse(rig.model.get());
        QVERIFY(dialog.genreRows().isEmpty());
        QVERIFY(dialog.languageRows().isEmpty());
        QVERIFY(!dialog.showClear());
        QCOMPARE(dialog.releasedRows().size(), 7);
        QCOMPARE(dialog.minRatingRows().at(0).toMap().value("label").toString(), QStringLiteral("Any"));
        QCOMPARE(dialog.minRatingRows().at(3).toMap().value("label").toString(), QStringLiteral("7+"));
        QCOMPARE(dialog.runtimeRows().size(), 5);
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 5000);
        QVERIFY(dialog.languageRows().isEmpty());
        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.languageRows().size(), 3, 10000);
        QCOMPARE(dialog.genreRows().size(), 2);
        // Sorted by English name, after All.
        QCOMPARE(dialog.languageRows().at(1).toMap().value("label").toString(), QStringLiteral("English"));
        QVERIFY(dialog.languageRows().at(0).toMap().value("selected").toBool());

        dialog.setMinRating(3);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.showClear(), 5000);
        QVERIFY(dialog.minRatingRows().at(3).toMap().value("selected").toBool());
        dialog.toggleGenre(28);
        dialog.toggleGenre(35);
        QCOMPARE(dialog.genreCount(), 2);
        QVERIFY(!dialog.genresExpanded());
        dialog.setLanguage(QStringLiteral("fi"));
        QCOMPARE(dialog.languageCount(), 1);
        QCOMPARE(closes.size(), 0);
        rig.settle();
        const FakeRequest sent = rig.service.requests(QStringLiteral("/Api/discover/movies$")).constLast();
        QCOMPARE(sent.queryValue(QStringLiteral("voteAverageGte")), std::optional<QString>(QStringLiteral("7.0")));
        QCOMPARE(sent.queryValue(QStringLiteral("genre")), std::optional<QString>(QStringLiteral("28,35")));

        dialog.clearFilters();
        dialog.clearFilters();
        QCOMPARE(closes.size(), 1);
        QVERIFY(!rig.model->viewModel()->state().hasDiscoverFilters());
        QCOMPARE(dialog.genreCount(), 0);
    }

    // Two fast taps write the poster size once; the dialog closes when written.
    void settingsWriteOnce()
    {
        BrowseScreenRig rig;
        rig.open({});
        rig.model->setGridWidth(1280);
        const int columns = rig.model->columns();
        SeerrSettingsDialogModel dialog;
        dialog.setBrowse(rig.model.get());
        QCOMPARE(dialog.selectedSize(), int(pref::PosterSize::medium));
        QSignalSpy closes(&dialog, &SeerrSettingsDialogModel::closeWanted);
        QSignalSpy writes(rig.preferences.get(), &UserPreferences::keysChanged);
        dialog.choose(int(pref::PosterSize::extraLarge));
        dialog.choose(int(pref::PosterSize::small));
        QTRY_COMPARE_WITH_TIMEOUT(closes.size(), 1, 5000);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(rig.preferences->get(UserPreferences::libraryPosterSize), pref::PosterSize::extraLarge);
        QCOMPARE(dialog.selectedSize(), int(pref::PosterSize::extraLarge));
        // The grid lays itself out again for the new size, without reloading.
        QCOMPARE(rig.model->posterWidth(), 140.0);
        QVERIFY(rig.model->columns() < columns);
        QCOMPARE(rig.reads(), 1);
    }
};

TARVO_TEST_MAIN(TestSeerrBrowseScreen)
#include "test_seerr_browse_screen.moc"
