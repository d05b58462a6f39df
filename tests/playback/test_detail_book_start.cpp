// A book pressed on a detail page: a format the reader cannot open is told
// on the page and nothing opens, any other book (or one whose format nothing
// tells) opens the reader, and the start lasts until it closed. (How the
// format is read: tests/books.)
#include "app/adapters/manager_launch_target.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/detail_play_start.h"

#include "await_task.h"
#include "playback_rig.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class TestDetailBookStart : public QObject {
    Q_OBJECT

private slots:
    void unreadableIsToldReadableOpens()
    {
        Rig rig(FakeFlavour::jellyfin);
        const std::shared_ptr<PlaybackManager> manager(rig.manager.get(), [](PlaybackManager *) {});
        AppRouter router;
        NavigationEnvironment environment;
        environment.currentUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        router.setEnvironment(environment);
        router.go(QStringLiteral("/home"));
        RoutePage *page = router.push(Destinations::item(QStringLiteral("b")));
        QStringList told;
        DetailPlaybackStarter::Collaborators c;
        c.manager = manager;
        c.playStart = std::make_shared<PlayStartService>(manager);
        c.launchTarget = std::make_shared<ManagerLaunchTarget>(manager);
        c.router = &router;
        c.clientFor = [&rig](const QString &) { return rig.client; };
        c.showMessage = [&told](const QString &text) { told << text; };
        DetailPlaybackStarter starter(std::move(c));

        const auto book = [](const char *path) {
            return AggregatedItem(QStringLiteral("b"), QStringLiteral("s1"),
                                  json{{"Type", "Book"}, {"MediaType", "Book"}, {"Path", path}});
        };
        awaitTask(starter.play(page, book("/books/x.djvu"), {}));
        QCOMPARE(told, QStringList{QStringLiteral("Unsupported book format: .djvu")});
        QCOMPARE(router.currentPage(), page);

        QCoro::Task<void> reading = starter.play(page, book("/books/x.epub"), {});
        QCOMPARE(router.location(), Destinations::book(QStringLiteral("b"), QStringLiteral("s1")));
        QVERIFY(!reading.isReady());
        router.pop();
        awaitTask(std::move(reading));
        QCOMPARE(told.size(), 1);
    }
};

TARVO_TEST_MAIN(TestDetailBookStart)
#include "test_detail_book_start.moc"
