// The nouveau page's box-set section: its measures per form factor, the
// posters' subtitles, and over the loopback fake server a box set's titles
// and play list, the play list re-sorted through the section (its entries
// kept on screen until the new order's first page) and a failing change
// that keeps the order in force and tells why on a snack bar.

#include "detail_fixture.h"
#include "l10n/app_localizations.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/nouveau/nouveau_collection.h"
#include "ui/screens/detail/nouveau/nouveau_page_model.h"
#include "data/viewmodels/item_detail_view_model.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

const char *const kSagaId = "c011ec7105a9a0000000000000000001";

// A box set of three films, released Charlie, Alpha, Bravo.
void putSaga(FakeMediaServer &server)
{
    json items = json::array({{{"Id", kSagaId}, {"Name", "Saga"}, {"Type", "BoxSet"}, {"IsFolder", true},
                               {"ChildCount", 3}}});
    const char *names[] = {"Charlie", "Alpha", "Bravo"};
    for (int i = 0; i < 3; ++i)
        items.push_back({{"Id", "saga-film-" + std::to_string(i)}, {"Name", std::string("Saga ") + names[i]},
                         {"Type", "Movie"}, {"MediaType", "Video"}, {"ParentId", kSagaId},
                         {"ProductionYear", 2001 + i},
                         {"PremiereDate", std::to_string(2001 + i) + "-01-01T00:00:00.0000000Z"}});
    server.putItems(items);
}

QStringList titlesOf(const RecordListModel<DetailCard> &cards)
{
    QStringList out;
    for (const DetailCard &card : cards.rows())
        out << card.title;
    return out;
}

struct SagaRig : DetailScreenRig {
    SnackBarQueue snackBars{Clock::system(), nullptr};
    std::unique_ptr<NouveauPageModel> page = std::make_unique<NouveauPageModel>();

    NouveauCollectionRail *open()
    {
        putSaga(rig.server);
        services.snackBars = &snackBars;
        page->setScreenWidth(1920);
        page->setScreenHeight(1080);
        page->setScreenModel(openScreen(QString::fromLatin1(kSagaId)));
        return page->collection();
    }
};

} // namespace

class NouveauCollectionTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<double>("poster");
        QTest::addColumn<double>("card");
        QTest::addColumn<double>("playlistHeight");
        QTest::addColumn<int>("placeholders");
        // (1600 − 4 × 40) / 4.5 and (1600 − 4 × 40) / 4.15; details 82 + 16.
        QTest::newRow("desktop") << 1600.0 << false << false << 320.0 << 1440 / 4.15 << 82 + 16 + 9 * (1440 / 4.15) / 16
                                 << 6;
        // (1600 − 5 × 32) / 5.5 and (1600 − 3 × 32) / 3.25.
        QTest::newRow("tv") << 1600.0 << true << false << 1440 / 5.5 << 1504 / 3.25 << 82 + 16 + 9 * (1504 / 3.25) / 16
                            << 7;
        // A phone: two posters and 22 % of a third (126 to 172 px), one
        // card and a peek (240 to 340 px), details 92.
        QTest::newRow("phone") << 380.0 << false << true << 356 / 2.22 << 366 / 1.22 << 10 + 9 * (366 / 1.22) / 16 + 92 + 6 << 4;
        QTest::newRow("tv is never compact") << 1600.0 << true << true << 1440 / 5.5 << 1504 / 3.25
                                             << 82 + 16 + 9 * (1504 / 3.25) / 16 << 7;
    }
    void layout()
    {
        QFETCH(double, width);
        QFETCH(bool, tv);
        QFETCH(bool, phone);
        const NouveauCollectionLayout l = nouveauCollectionLayout(width, tv, phone, 1);
        QFETCH(double, poster);
        QFETCH(double, card);
        QFETCH(double, playlistHeight);
        QFETCH(int, placeholders);
        QCOMPARE(l.posterWidth, poster);
        QCOMPARE(l.posterHeight, 1.5 * poster);
        QCOMPARE(l.cardWidth, card);
        QCOMPARE(l.artworkHeight, 9 * card / 16);
        QCOMPARE(l.playlistHeight, playlistHeight);
        QCOMPARE(l.placeholders, placeholders);
    }

    // A large text scale grows the details part, up to its limit.
    void textScale()
    {
        const NouveauCollectionLayout plain = nouveauCollectionLayout(1600, false, false, 1);
        const NouveauCollectionLayout large = nouveauCollectionLayout(1600, false, false, 1.3);
        const NouveauCollectionLayout huge = nouveauCollectionLayout(1600, false, false, 3);
        QCOMPARE(large.playlistHeight - plain.playlistHeight, 82 * 1.3 - 82);
        QCOMPARE(huge.playlistHeight - plain.playlistHeight, 118.0 - 82);
    }

    void subtitle_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("film and year") << R"({"Type":"Movie","ProductionYear":2001})" << "Movie · 2001";
        QTest::newRow("series alone") << R"({"Type":"Series"})" << "Series";
        QTest::newRow("year alone") << R"({"Type":"Video","ProductionYear":1999})" << "1999";
        QTest::newRow("box set") << R"({"Type":"BoxSet"})" << "Collection";
        QTest::newRow("nothing") << R"({"Type":"Episode"})" << "";
    }
    void subtitle()
    {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        const AggregatedItem entry = detailItem(json::parse(raw.toStdString()));
        QCOMPARE(nouveauCollectionSubtitle(entry, currentAppLocalizations()), expected);
    }

    // The box set's titles in the server's order and its play list by
    // release; alphabetical through the section: the old entries stay until
    // the new order's first page, which brings the rail back to its start.
    void sortChange()
    {
        SagaRig r;
        NouveauCollectionRail *rail = r.open();
        QTRY_COMPARE_WITH_TIMEOUT(rail->entryCount(), 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(rail->titleCount(), 3, 20000);
        QVERIFY(r.page->sectionRows().rows().size() > 0);
        QCOMPARE(r.page->sectionRows().rows().first().kind, int(NouveauPageModel::Section::collection));
        QCOMPARE(titlesOf(rail->entries()), (QStringList{"Saga Charlie", "Saga Alpha", "Saga Bravo"}));
        QCOMPARE(rail->sort(), int(CollectionSortOption::releaseAscending));
        QCOMPARE(rail->entries().rows().first().current, true); // nothing played: the first is next
        QCOMPARE(rail->titles().rows().first().subtitle, QStringLiteral("Movie · 2001"));

        QSignalSpy applied(rail, &NouveauCollectionRail::sortApplied);
        rail->chooseSort(int(CollectionSortOption::alphabetical));
        QVERIFY(rail->sortLoading());
        QCOMPARE(rail->entryCount(), 3); // the old entries while the new order loads
        QTRY_COMPARE_WITH_TIMEOUT(applied.size(), 1, 20000);
        QVERIFY(!rail->sortLoading());
        QCOMPARE(titlesOf(rail->entries()), (QStringList{"Saga Alpha", "Saga Bravo", "Saga Charlie"}));
        QCOMPARE(rail->sortLabel(), QStringLiteral("Alphabetical"));
        QVERIFY(!r.snackBars.showing());

        // The option in force changes nothing.
        rail->chooseSort(int(CollectionSortOption::alphabetical));
        QVERIFY(!rail->sortLoading());
    }

    // The server refuses the new order's page: the order in force and its
    // entries stay, and the snack bar tells the server's failure.
    void failingSortChange()
    {
        SagaRig r;
        NouveauCollectionRail *rail = r.open();
        QTRY_COMPARE_WITH_TIMEOUT(rail->entryCount(), 3, 20000);
        FakeHttpServer::Fault fault;
        fault.method = "GET";
        fault.path = QRegularExpression(QStringLiteral("/Items$"));
        fault.response = FakeResponse::text("boom", 500);
        fault.when = [](const FakeRequest &request) {
            return std::any_of(request.query.begin(), request.query.end(),
                               [](const auto &pair) { return pair.first.compare(u"ids", Qt::CaseInsensitive) == 0; });
        };
        r.rig.server.http().addFault(fault);
        QSignalSpy applied(rail, &NouveauCollectionRail::sortApplied);
        rail->chooseSort(int(CollectionSortOption::releaseDescending));
        QTRY_VERIFY_WITH_TIMEOUT(r.snackBars.showing(), 20000);
        QTRY_VERIFY(!rail->sortLoading());
        QCOMPARE(r.snackBars.tone(), SnackBarQueue::Tone::Error);
        QVERIFY(!r.snackBars.text().isEmpty());
        QCOMPARE(applied.size(), 0);
        QCOMPARE(rail->sort(), int(CollectionSortOption::releaseAscending));
        QCOMPARE(titlesOf(rail->entries()), (QStringList{"Saga Charlie", "Saga Alpha", "Saga Bravo"}));
    }

    // The next page is asked for within 8 entries of a list's end.
    void paging()
    {
        SagaRig r;
        NouveauCollectionRail *rail = r.open();
        QTRY_COMPARE_WITH_TIMEOUT(rail->entryCount(), 3, 20000);
        QVERIFY(nouveauWantsNextPage(42, 50));
        QVERIFY(!nouveauWantsNextPage(41, 50));
        // All three loaded: asking again changes nothing and fails nothing.
        rail->focusedAt(true, 2);
        rail->focusedAt(false, 2);
        QCOMPARE(rail->entryCount(), 3);
    }
};

TARVO_TEST_MAIN(NouveauCollectionTest)
#include "test_nouveau_collection.moc"
