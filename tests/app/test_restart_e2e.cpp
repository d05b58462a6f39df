// The application shut down and started again in one process, as main does
// against the loopback fake server: what the first run still had under way at
// its shutdown (home's media bar waiting for its catalogue, home's rows)
// ends with it without touching its closed settings and the media bar asks
// the server nothing more; the second run signs in and shows home's media bar
// over the same files.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "auth/repositories/server_repository.h"
#include "data/repositories/media_bar_repository.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/home/home_screen_model.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The media bar's first question about a library: how many titles it holds.
bool isCatalogueCount(const FakeRequest &request)
{
    return request.queryValue(QStringLiteral("Limit")) == QLatin1String("1")
           && request.queryValue(QStringLiteral("EnableTotalRecordCount")) == QLatin1String("true");
}

// A question of the media bar's catalogue: a count, or candidates with the
// fields the bar reads.
bool isCatalogueQuery(const FakeRequest &request)
{
    return isCatalogueCount(request) || request.queryValue(QStringLiteral("Fields")) == MediaBarRepository::itemFields();
}

MediaBarController *mediaBarOf(QQuickWindow *window)
{
    QQuickItem *home = findNamedItem(window->contentItem(), QStringLiteral("homeScreen"));
    auto *model = home ? qobject_cast<HomeScreenModel *>(home->property("homeModel").value<QObject *>()) : nullptr;
    return model ? model->mediaBar() : nullptr;
}

} // namespace

class RestartEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void theSecondRunFindsNothingOfTheFirst()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeMediaServer server;
        QVERIFY(server.start());
        const ApplicationOptions options = applicationOptions(dir, server.origin());

        const std::shared_ptr<FakeHold> held = server.http().holdWhen("GET", QStringLiteral("/Items$"), isCatalogueCount, 1);
        auto first = std::make_unique<TarvoApplication>(options);
        QQuickWindow *window = startApplicationWindow(*first);
        QVERIFY(window);
        QVERIFY(signInGuestAtHome(*first, window));
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 20000);
        const std::weak_ptr<MediaBarRepository> firstBar = first->registry().get<MediaBarRepository>();
        first->shutdown();
        first.reset();
        // A request the first run wrote before it ended is read in the rounds
        // of the event loop that follow: let the fake read them all first.
        for (int quiet = 0, round = 0; quiet < 3 && round < 200; ++round) {
            const qsizetype before = server.http().requests().size();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            quiet = server.http().requests().size() == before ? quiet + 1 : 0;
        }

        // The answer reaches the first run's flow only now: it ends there.
        const qsizetype asked = server.http().requests().size();
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(firstBar.expired(), 20000);
        QStringList after;
        for (qsizetype i = asked; i < server.http().requests().size(); ++i) {
            if (isCatalogueQuery(server.http().requests().at(i)))
                after.append(QString::fromLatin1(server.http().requests().at(i).target));
        }
        QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char(' '))));

        auto second = std::make_unique<TarvoApplication>(options);
        window = startApplicationWindow(*second);
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(window), QStringLiteral("userCard_0"), 20000);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(second->navigation().router().path(), QStringLiteral("/home"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(mediaBarOf(window) && mediaBarOf(window)->state() == MediaBarController::Ready, 30000);
        second->shutdown();
    }

    // A run ended at its first frame, while the services it starts after that
    // frame are still coming up, or while the address it was started with is
    // still being probed: they finish without it (the probe's late answer
    // stores nothing), and the next run in the same process starts and signs
    // in.
    void aRunEndedAtItsFirstFrameLeavesItsLateServicesBehind_data()
    {
        QTest::addColumn<bool>("probeHeld");
        QTest::newRow("late start-up services") << false;
        QTest::newRow("start address still probed") << true;
    }
    void aRunEndedAtItsFirstFrameLeavesItsLateServicesBehind()
    {
        QFETCH(bool, probeHeld);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeMediaServer server;
        QVERIFY(server.start());
        const ApplicationOptions options = applicationOptions(dir, server.origin());
        const std::shared_ptr<FakeHold> probe =
            probeHeld ? server.http().hold("GET", QStringLiteral("^/System/Info/Public$"), 1) : nullptr;
        auto first = std::make_unique<TarvoApplication>(options);
        QVERIFY(startApplicationWindow(*first));
        std::weak_ptr<ServerRepository> firstServers;
        if (probe) {
            QTRY_COMPARE_WITH_TIMEOUT(probe->arrived(), 1, 20000);
            firstServers = first->registry().get<ServerRepository>();
        }
        first->shutdown();
        first.reset();
        if (probe) {
            // The server answers the first run's probe only now: the add
            // ends there, and the first run's server list goes with it.
            probe->releaseAll();
            QTRY_VERIFY_WITH_TIMEOUT(firstServers.expired(), 20000);
        }

        auto second = std::make_unique<TarvoApplication>(options);
        QQuickWindow *window = startApplicationWindow(*second);
        QVERIFY(window);
        QVERIFY(signInGuestAtHome(*second, window));
        second->shutdown();
    }
};

TARVO_TEST_MAIN(RestartEndToEndTest)
#include "test_restart_e2e.moc"
