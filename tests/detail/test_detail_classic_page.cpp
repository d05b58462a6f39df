// The classic layout's model over the real view model against the loopback
// fake server: what the header of a film says, the sections and cards of a
// film, a series, a season and an episode of the demo library, and the
// screen model's backdrop that follows the focused card after 80 ms.

#include <async_support/clock.h>
#include "data/services/background_service.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/classic_detail_page.h"
#include "ui/screens/detail/detail_page.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include "detail_fixture.h"
#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Reads the page's section list afresh at every call, so a polled condition built on it sees the
// sections as they stand at that moment and not an earlier copy.
QStringList sectionIds(const ClassicDetailPage &page)
{
    QStringList out;
    for (const ClassicSection &section : page.sectionList())
        out << section.id;
    return out;
}

// The pointer is tested in the loop condition, before rowCount, so a section the page does not
// have gives an empty list. A missing section then shows up as a failed comparison of titles
// instead of a crash.
QStringList cardTitles(const ClassicDetailPage &page, const QString &section)
{
    QStringList out;
    const RecordListModel<DetailCard> *cards = page.cardsOf(section);
    for (int i = 0; cards && i < cards->rowCount(); ++i)
        out << cards->at(i).title;
    return out;
}

} // namespace

class DetailClassicPageTest : public QObject {
    Q_OBJECT

private slots:
    void filmPage()
    {
        DetailRig rig;
        auto vm = rig.page(rig.first(QStringLiteral("Movie")));
        ClassicDetailPage page;
        page.setMovieDatabaseImageRoot(QStringLiteral("http://127.0.0.1:9"));
        // The tester has to be attached before setViewModel and load. It checks the row signals
        // while the model changes, so the first fill, the hidden cast and every other change of
        // this test pass under its eyes.
        QAbstractItemModelTester tester(qobject_cast<QAbstractItemModel *>(page.sectionsObject()));
        page.setViewModel(vm.get());
        vm->load();
        QTRY_COMPARE_WITH_TIMEOUT(vm->state(), ItemDetailState::ready, 10000);
        // Similar titles are waited for apart from the ready state. They add to the section list,
        // so without this wait the order and the Up and Down links checked below could change
        // between two checks.
        QTRY_VERIFY_WITH_TIMEOUT(vm->sections().similarLoaded(), 10000);

        QCOMPARE(page.pageKindName(), QStringLiteral("movie"));
        QCOMPARE(page.hero()->title(), QStringLiteral("Night Train to Lisbon"));
        QVERIFY(page.hero()->logoUrl().contains(QStringLiteral("/Images/Logo")));
        QCOMPARE(page.hero()->tagline(), QStringLiteral("A drama like no other."));
        QVERIFY(page.hero()->factsLine().startsWith(QStringLiteral("2013 • PG • 1h 51m")));
        QVERIFY(page.hero()->ratingRows().rowCount() > 0);
        QCOMPARE(page.hero()->ratingRows().at(0).source, QStringLiteral("stars"));
        QCOMPARE(page.hero()->ratingRows().at(0).valueText, QStringLiteral("7.1"));
        // The row's look follows the rating settings.
        QVERIFY(page.hero()->ratingLabels() && page.hero()->ratingBadges());
        // Nothing reloads the film after this point. Labels, badges and rating rows must therefore
        // follow the preferences by themselves, and the rows that kids mode removes must come back
        // from the item already loaded.
        QVERIFY(rig.preferences->setValue(QStringLiteral("showRatingLabels"), false));
        QVERIFY(rig.preferences->setValue(QStringLiteral("showRatingBadges"), false));
        QTRY_VERIFY(!page.hero()->ratingLabels() && !page.hero()->ratingBadges());
        // Kids mode shows no ratings.
        QVERIFY(rig.preferences->setValue(QStringLiteral("pref_kids_mode"), true));
        QTRY_COMPARE(page.hero()->ratingRows().rowCount(), 0);
        QVERIFY(rig.preferences->setValue(QStringLiteral("pref_kids_mode"), false));
        QTRY_VERIFY(page.hero()->ratingRows().rowCount() > 0);
        QVERIFY(page.overviewFocusable());
        QCOMPARE(sectionIds(page).mid(0, 3),
                 (QStringList{"detailMovieMetadata", "detailFirstChapter", "detailMovieCast"}));
        QCOMPARE(page.firstStop(), QStringLiteral("detailMovieMetadata"));
        // The value with the at sign is no section id: Up from the first stop leaves the sections
        // for the action row. Down names the next section, here the chapters at index 1.
        QCOMPARE(page.upOf(QStringLiteral("detailMovieMetadata")), QStringLiteral("@primary"));
        QCOMPARE(page.downOf(QStringLiteral("detailMovieMetadata")), QStringLiteral("detailFirstChapter"));

        // Chapters: cleaned captions, images asked of the server through the artwork path.
        QCOMPARE(cardTitles(page, QStringLiteral("detailFirstChapter")),
                 (QStringList{"Opening - 0:00", "Chapter 2 - 10:00"}));
        const RecordListModel<DetailCard> *chapters = page.cardsOf(QStringLiteral("detailFirstChapter"));
        // Chapter starts are kept in milliseconds: the caption's 10:00 is 10 x 60 x 1000 = 600000.
        QCOMPARE(chapters->at(1).startMs, 600000);
        QVERIFY(chapters->at(0).imageUrl.contains(QStringLiteral("/Images/Chapter/0")));
        QVERIFY(chapters->at(0).imageUrl.contains(QStringLiteral("527408b11f9e")));
        // The second chapter's address must carry no tag parameter at all, not even an empty one.
        QVERIFY(!chapters->at(1).imageUrl.contains(QStringLiteral("tag=")));

        // Cast and the metadata groups.
        const RecordListModel<DetailCard> *cast = page.cardsOf(QStringLiteral("detailMovieCast"));
        QCOMPARE(cast->at(0).title, QStringLiteral("Alex Demo"));
        QCOMPARE(cast->at(0).subtitle, QStringLiteral("Lead"));
        QVERIFY(cast->at(0).route.startsWith(QStringLiteral("/item/")));
        auto *groups = qobject_cast<QAbstractItemModel *>(page.metadataGroupsObject());
        QCOMPARE(groups->rowCount(), 2);
        QCOMPARE(groups->property("count").toInt(), 2);

        // Hiding the cast in the settings drops it from the chain at once.
        QVERIFY(rig.preferences->setValue(QStringLiteral("hiddenDetailSectionsDesktop"), QStringLiteral("cast")));
        QVERIFY(rig.preferences->setValue(QStringLiteral("hiddenDetailSectionsMobile"), QStringLiteral("cast")));
        QTRY_VERIFY(!sectionIds(page).contains(QStringLiteral("detailMovieCast")));
        // With the cast gone the metadata is at 0 and the chapters at 1, so Down from the chapters
        // must lead to whatever now stands at 2. The value call gives an empty string if nothing
        // follows, where at would assert.
        QCOMPARE(page.downOf(QStringLiteral("detailFirstChapter")), sectionIds(page).value(2));
    }

    void seriesSeasonAndEpisodePages()
    {
        DetailRig rig;
        auto series = rig.page(rig.first(QStringLiteral("Series")));
        ClassicDetailPage page;
        page.setViewModel(series.get());
        series->load();
        // The loaded flag alone is not enough here: at(0) further down asserts on an empty list,
        // so the wait also asks for at least one season.
        QTRY_VERIFY_WITH_TIMEOUT(series->series().seasonsLoaded() && !series->series().seasons().isEmpty(), 10000);
        QCOMPARE(page.pageKindName(), QStringLiteral("series"));
        QVERIFY(sectionIds(page).contains(QStringLiteral("detailSeriesSeasons")));
        const RecordListModel<DetailCard> *seasons = page.cardsOf(QStringLiteral("detailSeriesSeasons"));
        QCOMPARE(seasons->rowCount(), series->series().seasons().size());
        QVERIFY(seasons->at(0).route.startsWith(QStringLiteral("/item/") + series->series().seasons().at(0).id()));

        // Each level takes its id from the view model above it, series to season to episode, so
        // the three parts run in this order and the earlier view models stay alive to the end of
        // the test.
        auto season = rig.page(series->series().seasons().at(0).id());
        ClassicDetailPage seasonPage;
        seasonPage.setViewModel(season.get());
        season->load();
        QTRY_VERIFY_WITH_TIMEOUT(season->series().episodesLoaded() && !season->series().episodes().isEmpty(), 10000);
        QCOMPARE(seasonPage.pageKindName(), QStringLiteral("season"));
        QCOMPARE(sectionIds(seasonPage).value(0), QStringLiteral("detailSeasonEpisodes"));
        // The season page lists its episodes as a section and still names no first stop, unlike
        // the film page, where the first section is also the first stop.
        QCOMPARE(seasonPage.firstStop(), QString());
        // A class template cannot carry Q_OBJECT, so qobject_cast has no meta object to go by and
        // dynamic_cast does the work. It gives null for another type, hence the check before use.
        auto *episodes = dynamic_cast<RecordListModel<DetailCard> *>(seasonPage.episodesObject());
        QVERIFY(episodes);
        QCOMPARE(episodes->rowCount(), season->series().episodes().size());
        QVERIFY(episodes->at(0).title.startsWith(QStringLiteral("E1: ")));

        const QString firstEpisode = season->series().episodes().at(0).id();
        auto episode = rig.page(firstEpisode);
        ClassicDetailPage episodePage;
        episodePage.setViewModel(episode.get());
        episode->load();
        QTRY_VERIFY_WITH_TIMEOUT(episode->series().episodesLoaded() && !episode->series().episodes().isEmpty(), 10000);
        QCOMPARE(episodePage.pageKindName(), QStringLiteral("episode"));
        QVERIFY(!episodePage.hero()->seriesName().isEmpty());
        QVERIFY(episodePage.posterIsThumbnail());
        const QStringList ids = sectionIds(episodePage);
        QVERIFY(ids.indexOf(QStringLiteral("detailNextEpisode")) < ids.indexOf(QStringLiteral("detailEpisodeSeasonEpisodes")));
        const RecordListModel<DetailCard> *row = episodePage.cardsOf(QStringLiteral("detailEpisodeSeasonEpisodes"));
        QVERIFY(row->at(0).current);
        QVERIFY(!row->at(1).current);
        // The page shows the first episode of the season, so its own card at 0 is the current one
        // and the next episode is the one at 1. The season in the demo library must hold at least
        // two episodes for this.
        QCOMPARE(episodePage.cardsOf(QStringLiteral("detailNextEpisode"))->at(0).id, episode->series().episodes().at(1).id());
    }

    void backdropFollowsTheLastFocusedCard()
    {
        DetailRig rig;
        // One fake clock serves both the background service and the screen model, so no real time
        // passes and every timer either of them makes can be found in it.
        auto timers = std::make_shared<FakeClock>();
        BackgroundService::Collaborators bc;
        const std::shared_ptr<MediaServerClient> client = rig.client;
        bc.clientFor = [client](const QString &) { return client; };
        bc.timers = timers;
        auto background = std::make_shared<BackgroundService>(std::move(bc));
        ItemDetailServices services(nullptr);
        const QString series = rig.first(QStringLiteral("Series"));
        // A series without backdrops: its seasons inherit none.
        nlohmann::json bare = rig.server.storedItem(series);
        bare.erase("BackdropImageTags");
        // The stripped series must be back on the server before setRoute, because that call makes
        // and loads the view model; a later change would not reach the page.
        rig.server.putItems(nlohmann::json::array({bare}));
        // The lambda keeps a reference to the rig. The rig is declared first and so destroyed
        // last, after the services and the screen that may still call it.
        services.makeViewModel = [&rig](const ItemDetailRoute &route) { return rig.page(route.itemId); };
        services.background = background;
        services.timers = timers;

        RoutePage::Data data;
        data.args = {{QStringLiteral("itemId"), series}};
        RoutePage route(data);
        ItemDetailScreenModel screen(&services);
        screen.setRoute(&route);
        ItemDetailViewModel *vm = screen.viewModel();
        QVERIFY(vm);
        QTRY_VERIFY_WITH_TIMEOUT(vm->series().seasonsLoaded() && vm->series().seasons().size() >= 2, 10000);
        const QString pageBackdrop = screen.backdropUrl();
        QCOMPARE(pageBackdrop, QString()); // the series has none to show

        FakeTimer *debounce = nullptr;
        screen.backdropItemFocused(vm->series().seasons().at(0).id());
        // Focus goes to season 0, 1 and back to 0 without a pause. The backdrop must not move for
        // any of them until the timer fires, and then it shows the last one.
        screen.backdropItemFocused(vm->series().seasons().at(1).id());
        screen.backdropItemFocused(vm->series().seasons().at(0).id());
        // The clock also holds timers of other purposes, so the debounce is picked by its interval
        // and by being active.
        for (FakeTimer *timer : timers->timers()) {
            if (timer->interval() == ItemDetailScreenModel::kBackdropDebounce && timer->isActive())
                debounce = timer;
        }
        QVERIFY(debounce);
        QCOMPARE(screen.backdropUrl(), pageBackdrop);
        debounce->fire();
        // The season has no backdrop of its own but a primary image: that
        // image, at most 1080 high, is the backdrop.
        QVERIFY(screen.backdropUrl().contains(vm->series().seasons().at(0).id()));
        QVERIFY(screen.backdropUrl().contains(QStringLiteral("maxHeight=1080")));

        // A back key that collapsed a text keeps the page for 350 ms.
        QVERIFY(route.allowsPop());
        screen.noteBackCollapse();
        // 200 ms after the collapse the page still refuses to pop; at 200 + 150 = 350 ms exactly
        // it allows it again, so the limit itself already counts as over.
        timers->advance(200);
        QVERIFY(!route.allowsPop());
        timers->advance(150);
        QVERIFY(route.allowsPop());
    }
};

TARVO_TEST_MAIN(DetailClassicPageTest)
#include "test_detail_classic_page.moc"
