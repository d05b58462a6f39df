// The demo server's request service in the application as main composes it:
// the requests hub opens on request cards with the focus on its first tab,
// a series being fetched among them with its download's progress, and its
// Issues tab on issue cards; the collection that a film of the demo
// belongs to offers its missing title in the request sheet, whose advanced
// panel opens on the film server's choices; once requested there by keys,
// the collection offers it no more, and the hub lists its request first.
// Its discover page shows film and series genre rows from the first run; the
// request sheet says how many of the user's film requests are left.

#include "ui/screens/seerr/seerr_browse_screen_model.h"
#include "ui/screens/seerr/seerr_collection_screen_model.h"
#include "ui/screens/seerr/seerr_discover_screen_model.h"
#include "ui/screens/seerr/seerr_requests_screen_model.h"

#include "demo/demo_services.h"
#include "fakes/fake_admin_server.h"
#include "compare_eq.h"
#include "seerr_app_rig.h"
#include "test_registry.h"

#include <QAbstractItemModel>

using namespace tarvo;
using namespace tarvo::test;

class SeerrDemoEndToEndTest : public QObject {
    Q_OBJECT

    SeerrAppRig m_rig;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<DemoServices> m_demo;

    SeerrDiscoverScreenModel *discoverModel()
    {
        return m_rig.pageModel<SeerrDiscoverScreenModel>(QStringLiteral("seerrDiscoverScreen"));
    }
    SeerrBrowseScreenModel *browseModel() { return m_rig.pageModel<SeerrBrowseScreenModel>(QStringLiteral("seerrBrowseScreen")); }
    // The discover row holding the focus; -1 when none does.
    int focusedRow() const
    {
        for (QQuickItem *p = m_rig.window->activeFocusItem(); p; p = p->parentItem())
            if (p->objectName().startsWith(QLatin1String("seerrDiscoverRow_")))
                return p->objectName().mid(QStringLiteral("seerrDiscoverRow_").size()).toInt();
        return -1;
    }
    // The rows of genre tiles the page shows, by index.
    QList<int> genreRows()
    {
        QList<int> rows;
        if (SeerrDiscoverScreenModel *model = discoverModel())
            for (const SeerrDiscoverRowEntry &row : model->entries())
                if (row.kind == int(SeerrDiscoverRowKind::Genres) && !row.hidden && row.hasItems && row.tiles
                    && static_cast<QAbstractItemModel *>(row.tiles)->rowCount() >= 4)
                    rows << row.index;
        return rows;
    }

    SeerrRequestsScreenModel *hubModel() { return m_rig.pageModel<SeerrRequestsScreenModel>(QStringLiteral("seerrRequestsScreen")); }
    SeerrCollectionScreenModel *collectionModel()
    {
        return m_rig.pageModel<SeerrCollectionScreenModel>(QStringLiteral("seerrCollectionScreen"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.dir.isValid());
        m_rig.server = std::make_unique<FakeMediaServer>();
        m_admin = std::make_unique<FakeAdminServer>(*m_rig.server);
        m_demo = std::make_unique<DemoServices>(*m_rig.server, *m_admin, QString());
        QVERIFY(m_rig.server->start());
        QVERIFY(m_rig.start());
    }
    void cleanupTestCase() { m_rig.stop(); }

    void theHubShowsRequestAndIssueCards()
    {
        m_rig.router().push(QStringLiteral("/seerr/requests"));
        QTRY_VERIFY_WITH_TIMEOUT(hubModel() && !hubModel()->requestCards().isEmpty(), 20000);
        SeerrRequestsScreenModel *hub = hubModel();
        QVERIFY2(hub->requestsError().isEmpty(), qPrintable(hub->requestsError()));
        // The series the service is fetching is the one request the hub
        // shows as processing, with how far its download is.
        const int openedChip = hub->requestFilter();
        const int processingChip = 3;
        hub->setRequestFilter(processingChip);
        QTRY_VERIFY_WITH_TIMEOUT(hub->requestCards().size() == 1 && hub->requestCards().constFirst().downloading, 10000);
        QCOMPARE(qRound(hub->requestCards().constFirst().progress * 100), 70);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrRequestDownload")), 10000);
        QCOMPARE(findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrDownloadCaptionPercent"))->property("text").toString(),
                 QStringLiteral("70%"));
        if (!m_rig.phone())
            QCOMPARE(findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrDownloadCaptionLeading"))->property("text").toString(),
                     QStringLiteral("\u20663.5 GB\u2069 / \u20665.0 GB\u2069"));
        m_rig.shot(QStringLiteral("demo-requests-processing"));
        hub->setRequestFilter(openedChip);
        QTRY_VERIFY_WITH_TIMEOUT(!hub->requestCards().isEmpty() && !hub->requestCards().constFirst().downloading, 10000);
        // Opened with the focus on its first control, framed.
        if (!m_rig.phone())
            QTRY_COMPARE_WITH_TIMEOUT(m_rig.focusedName(), QStringLiteral("seerrRequestsTab"), 10000);
        m_rig.shot(QStringLiteral("demo-requests"));
        hub->selectTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(!hub->issueCards().isEmpty(), 10000);
        QVERIFY2(hub->issuesError().isEmpty(), qPrintable(hub->issuesError()));
        m_rig.shot(QStringLiteral("demo-issues"));
    }

    // The discover page of a first run shows its film and series genre rows;
    // by keys, a film genre's tile opens the titles of that genre.
    void theDiscoverPageShowsGenreRows()
    {
        m_rig.router().push(QStringLiteral("/seerr/discover"));
        QTRY_VERIFY_WITH_TIMEOUT(discoverModel() && discoverModel()->initialRow() >= 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(genreRows().size(), 2, 30000);
        const int movieGenres = genreRows().constFirst();
        m_rig.shot(QStringLiteral("demo-discover"));
        if (m_rig.phone())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(focusedRow() >= 0, 10000);
        for (int i = 0; i < 12 && focusedRow() != movieGenres; ++i) {
            const int from = focusedRow();
            m_rig.key(from < movieGenres ? Qt::Key_Down : Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return focusedRow() != from; }, 1500);
        }
        QCOMPARE(focusedRow(), movieGenres);
        m_rig.shot(QStringLiteral("demo-discover-genres"));
        m_rig.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.router().path().startsWith(QStringLiteral("/seerr/browse")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(browseModel() && browseModel()->itemCount() > 0, 20000);
        QCOMPARE(browseModel()->title(), QStringLiteral("Action"));
        m_rig.key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig.router().path(), QStringLiteral("/seerr/discover"), 10000);
    }

    void theCollectionSheetOffersTheAdvancedPanel()
    {
        m_rig.router().push(QStringLiteral("/seerr/collection/9100"));
        QTRY_VERIFY_WITH_TIMEOUT(collectionModel() && collectionModel()->partCount() == 3, 20000);
        m_rig.shot(QStringLiteral("demo-collection"));
        if (m_rig.phone())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_rig.focusedName(), QStringLiteral("seerrRequestCollection"), 5000);
        m_rig.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig.focusedName(), QStringLiteral("seerrCollectionSelectAll"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrCollectionAdvanced")),
                                 10000);
        // The demo user's film allowance, partly used.
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrCollectionQuota")),
                                 10000);
        QCOMPARE(findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrCollectionQuota"))->property("text").toString(),
                 QStringLiteral("7 of 10 movie requests remaining"));
        // Down to its header, Select opens the film server's choices.
        for (int i = 0; i < 10 && m_rig.focusedName() != u"seerrAdvancedHeader"; ++i) {
            const QString from = m_rig.focusedName();
            m_rig.key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return m_rig.focusedName() != from; }, 1500);
        }
        QCOMPARE(m_rig.focusedName(), QStringLiteral("seerrAdvancedHeader"));
        m_rig.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrAdvancedProfile")), 10000);
        QVERIFY(!findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrAdvancedNoServers")));
        m_rig.shot(QStringLiteral("demo-collection-sheet"));
    }

    void aRequestedFilmLeavesTheCollectionsOffer()
    {
        if (m_rig.phone())
            return;
        // The sheet of the case before, closed and opened again.
        m_rig.key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig.focusedName(), QStringLiteral("seerrRequestCollection"), 10000);
        m_rig.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig.focusedName(), QStringLiteral("seerrCollectionSelectAll"), 5000);
        const auto atButtons = [this] {
            return m_rig.focusedName() == u"seerrCollectionCancel" || m_rig.focusedName() == u"seerrCollectionSubmit";
        };
        for (int i = 0; i < 12 && !atButtons(); ++i) {
            const QString from = m_rig.focusedName();
            m_rig.key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return m_rig.focusedName() != from; }, 1500);
        }
        QVERIFY2(atButtons(), qPrintable(m_rig.focusedName()));
        if (m_rig.focusedName() == u"seerrCollectionCancel")
            m_rig.key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig.focusedName(), QStringLiteral("seerrCollectionSubmit"), 5000);
        m_rig.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrCollectionSheetParts")),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(collectionModel() && !collectionModel()->requesting(), 10000);
        m_rig.shot(QStringLiteral("demo-collection-requested"));
        // Its sheet offers the films no more (the administrator may still ask
        // for them in 4K).
        QTRY_COMPARE_WITH_TIMEOUT(m_rig.focusedName(), QStringLiteral("seerrRequestCollection"), 10000);
        m_rig.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrCollectionSheetPart_5007")),
                                 10000);
        QQuickItem *part = findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrCollectionSheetPart_5007"));
        QVERIFY(part);
        QCOMPARE(part->property("modelData").toMap().value(QStringLiteral("requestable")).toBool(), false);
        QCOMPARE(part->property("value").toBool(), false);
        m_rig.shot(QStringLiteral("demo-collection-sheet-requested"));
        m_rig.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_rig.window->contentItem(), QStringLiteral("seerrCollectionSheetParts")),
                                 10000);

        // The newest request first.
        m_rig.router().push(QStringLiteral("/seerr/requests"));
        const auto titles = [this] {
            QStringList out;
            for (const SeerrRequestCard &card : hubModel() ? hubModel()->requestCards() : QList<SeerrRequestCard>())
                out << card.title;
            return out;
        };
        // The two films the sheet asked for, one after the other, above the
        // request the demo starts with.
        QTRY_VERIFY2_WITH_TIMEOUT(titles().size() == 3, qPrintable(titles().join(u',')), 20000);
        TARVO_COMPARE_EQ(titles(), QStringList({QStringLiteral("Harbour Lights Returns"), QStringLiteral("The Last Tram"),
                                                QStringLiteral("North of Noon")}));
    }
};

TARVO_TEST_MAIN(SeerrDemoEndToEndTest)
#include "test_seerr_demo_e2e.moc"
