// The discover page's screen model over the discover view model on the
// loopback fake, in virtual time: the rows it lists and the tiles they hold,
// the panel and backdrop following the focus after their pauses, where a
// tile and a vertical key lead, the requests button's count and its hand-off
// to the navigation bar.

#include "ui/screens/seerr/seerr_discover_screen_model.h"

#include "seerr_screen_fixture.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;
using pref::SeerrRowType;

namespace {

json discoverTitleWithArt(qint64 id, const std::string &type, const std::string &title)
{
    json entry = FakeSeerrService::discoverEntry(id, type, title, "About " + title);
    entry["posterPath"] = "/p" + std::to_string(id) + ".jpg";
    entry["backdropPath"] = "/b" + std::to_string(id) + ".jpg";
    return entry;
}

struct DiscoverScreenRig : SeerrScreenRig {
    RoutePage page{RoutePage::Data{}};
    std::unique_ptr<SeerrDiscoverScreenModel> model;

    DiscoverScreenRig()
    {
        json trending = json::array({discoverTitleWithArt(11, "movie", "First"), discoverTitleWithArt(12, "tv", "Second")});
        trending[1].erase("mediaType");
        service.answers[QStringLiteral("GET discover/trending")] = FakeSeerrService::discoverPage(trending);
        service.answers[QStringLiteral("GET request/count")] = {{"total", 3}, {"pending", 3}};
        service.answers[QStringLiteral("GET issue/count")] = {{"total", 1}, {"open", 1}};
        configure({SeerrRowType::shortcuts, SeerrRowType::trending, SeerrRowType::popularMovies, SeerrRowType::studios});
    }
    void open()
    {
        page.setActive(true);
        model = std::make_unique<WithSeerrServices<SeerrDiscoverScreenModel>>(services.get());
        model->setRoute(&page);
        QTRY_VERIFY_WITH_TIMEOUT(model->entries().size() == 4 && !discover->isLoading(), 10000);
    }
    const SeerrDiscoverRowEntry &row(int i) const { return model->entries().at(i); }
    QVariantMap tile(int row, int index) const
    {
        return static_cast<SeerrDiscoverTileModel *>(model->entries().at(row).tiles)->get(index);
    }
};

} // namespace

class TestSeerrDiscoverScreen : public QObject {
    Q_OBJECT

private slots:
    void rowsAndTiles()
    {
        DiscoverScreenRig rig;
        rig.open();
        // The shortcuts show at once; the empty popular row takes no space.
        QCOMPARE(rig.row(0).kind, int(SeerrDiscoverRowKind::Shortcuts));
        QVERIFY(rig.row(0).hasItems);
        QCOMPARE(rig.tile(0, 0)["title"].toString(), QStringLiteral("Movies"));
        QCOMPARE(rig.tile(0, 3)["icon"].toString(), QStringLiteral("report_problem"));
        // The shortcuts take the trending titles' backdrops, films for films.
        QCOMPARE(rig.tile(0, 0)["imageUrl"].toString(), QStringLiteral("http://127.0.0.1:9/img/t/p/w1280/b11.jpg"));
        QCOMPARE(rig.row(1).hubKey, QStringLiteral("seerr_discover_media_1_trending"));
        QCOMPARE(rig.tile(1, 0)["imageUrl"].toString(), QStringLiteral("http://127.0.0.1:9/img/t/p/w300/p11.jpg"));
        QCOMPARE(rig.tile(1, 0)["subtitle"].toString(), QStringLiteral("2020"));
        QVERIFY(rig.row(2).hidden);
        QCOMPARE(rig.row(3).kind, int(SeerrDiscoverRowKind::Studios));
        QCOMPARE(static_cast<SeerrDiscoverTileModel *>(rig.row(3).tiles)->count(), 11);
        // The logos come from the image service the page was given.
        QVERIFY2(rig.tile(3, 0)["imageUrl"].toString().startsWith(QLatin1String("http://127.0.0.1:9/img/")),
                 qPrintable(rig.tile(3, 0)["imageUrl"].toString()));
        QCOMPARE(rig.model->initialRow(), 0);
        QVERIFY(!rig.model->showError());
        QVERIFY(!rig.model->showSkeleton());
    }

    // The panel follows 150 ms after the focus settles, the backdrop 200 ms
    // after that; tiles that are no titles change neither.
    void selectionFollowsFocus()
    {
        DiscoverScreenRig rig;
        rig.open();
        rig.model->tileFocused(1, 0);
        rig.clock->advance(100);
        rig.model->tileFocused(1, 1);
        rig.model->tileFocused(0, 2); // a shortcut
        rig.clock->advance(149);
        QVERIFY(!rig.model->hasSelection());
        rig.clock->advance(1);
        QCOMPARE(rig.model->selectedKey(), QStringLiteral("12"));
        QCOMPARE(rig.model->selectedTitle(), QStringLiteral("Second"));
        QCOMPARE(rig.model->selectedYear(), QStringLiteral("2020"));
        QCOMPARE(rig.model->selectedVote(), QStringLiteral("7.5"));
        QCOMPARE(rig.model->selectedKind(), QStringLiteral("Movie")); // no media type: a film
        QVERIFY(rig.model->backdropUrl().isEmpty());
        rig.clock->advance(199);
        QVERIFY(rig.model->backdropUrl().isEmpty());
        rig.clock->advance(1);
        QCOMPARE(rig.model->backdropUrl(), QStringLiteral("http://127.0.0.1:9/img/t/p/w1280/b12.jpg"));
    }

    void tileLeadsTo_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("location");
        QTest::newRow("film") << 1 << 0 << "/seerr/media/11?mediaType=movie";
        QTest::newRow("title without a media type") << 1 << 1 << "/seerr/media/12?mediaType=movie";
        QTest::newRow("films shortcut") << 0 << 0 << "/seerr/browse?filterName=Movies&mediaType=movie";
        QTest::newRow("requests shortcut") << 0 << 2 << "/seerr/requests";
        QTest::newRow("studio") << 3 << 0 << "";
        QTest::newRow("past the end") << 1 << 5 << "";
    }
    void tileLeadsTo()
    {
        QFETCH(int, row);
        QFETCH(int, index);
        QFETCH(QString, location);
        DiscoverScreenRig rig;
        rig.open();
        const QString got = rig.model->activate(row, index);
        if (location.isEmpty() && row == 3)
            QVERIFY2(got.startsWith(QLatin1String("/seerr/browse?filterId=")) && got.endsWith(QLatin1String("&mediaType=movie&filterType=studio")),
                     qPrintable(got));
        else
            QCOMPARE(got, location);
    }

    // Down passes over the hidden row; up from the first row goes to the
    // requests button; down from the last row is left to the window.
    void verticalKeys()
    {
        DiscoverScreenRig rig;
        rig.open();
        QCOMPARE(rig.model->verticalMove(0, false), int(SeerrDiscoverScreenModel::Move::Row));
        QCOMPARE(rig.model->moveTarget(), 1);
        QCOMPARE(rig.model->verticalMove(1, false), int(SeerrDiscoverScreenModel::Move::Row));
        QCOMPARE(rig.model->moveTarget(), 3);
        QCOMPARE(rig.model->verticalMove(3, true), int(SeerrDiscoverScreenModel::Move::Row));
        QCOMPARE(rig.model->moveTarget(), 1);
        QCOMPARE(rig.model->verticalMove(0, true), int(SeerrDiscoverScreenModel::Move::RequestsEntry));
        QCOMPARE(rig.model->verticalMove(3, false), int(SeerrDiscoverScreenModel::Move::NotHandled));
    }

    // The count shows pending requests and open issues; coming back from the
    // hub asks again past the repository's minute-long cache.
    void badgeCount()
    {
        DiscoverScreenRig rig;
        rig.open();
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->badgeCount(), 4, 10000);
        rig.service.answers[QStringLiteral("GET request/count")] = {{"total", 5}, {"pending", 5}};
        rig.page.setActive(false);
        rig.page.setActive(true); // another page closed without the hub
        const int before = rig.service.count(QStringLiteral("request/count$"));
        QTest::qWait(50);
        QCOMPARE(rig.service.count(QStringLiteral("request/count$")), before);
        QCOMPARE(rig.model->openRequests(), QStringLiteral("/seerr/requests"));
        rig.page.setActive(false);
        rig.page.setActive(true);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->badgeCount(), 6, 10000);
    }

    // Up on the requests button asks the bar four times, a frame apart, and
    // then moves up itself; a bar that took the focus ends the tries.
    void requestsButtonHandsOff()
    {
        DiscoverScreenRig rig;
        rig.open();
        QSignalSpy asked(rig.model.get(), &SeerrDiscoverScreenModel::navigationBarWanted);
        QSignalSpy upward(rig.model.get(), &SeerrDiscoverScreenModel::focusUpwardWanted);
        rig.model->setProperty("entryFocused", true);
        rig.model->entryUp();
        for (int i = 0; i < 6; ++i)
            rig.clock->advance(SeerrDiscoverScreenModel::kFrameMs);
        QCOMPARE(asked.count(), 4);
        QCOMPARE(upward.count(), 1);

        asked.clear();
        upward.clear();
        rig.model->entryUp();
        rig.model->setProperty("entryFocused", false); // the bar took it
        for (int i = 0; i < 6; ++i)
            rig.clock->advance(SeerrDiscoverScreenModel::kFrameMs);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(upward.count(), 0);
    }

    void signedOutShowsItsError()
    {
        DiscoverScreenRig rig;
        rig.service.authenticated = false;
        rig.page.setActive(true);
        rig.model = std::make_unique<WithSeerrServices<SeerrDiscoverScreenModel>>(rig.services.get());
        rig.model->setRoute(&rig.page);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model->showError(), 10000);
        QCOMPARE(rig.model->errorText(), QStringLiteral("Sign in to Seerr to see recommendations"));
        QVERIFY(!rig.model->showSkeleton());
    }
};

TARVO_TEST_MAIN(TestSeerrDiscoverScreen)
#include "test_seerr_discover_screen.moc"
