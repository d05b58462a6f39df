// Request notifications: what a notification's payload names, the text of a
// failed action, the request-action port with its 3 s answer (on the fake
// clock), and the banners of the plugin's request events.

#include "data/services/seerr_notifications.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "seerr_fixture.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using namespace std::chrono_literals;

namespace {

// Joins a real bootstrap to the fake service, the fake clock and a port registry of its own. Since
// the registry belongs to the rig, two rigs in one test can use the same port name without
// meeting.
struct NotificationRig : SignedInSeerr {
    std::shared_ptr<SeerrPortRegistry> ports = std::make_shared<SeerrPortRegistry>();
    // Read through the callback at the time of the question, so a test can change it after the
    // bootstrap is built.
    bool repositoryRegistered = true;
    QStringList navigated;
    // Its callbacks point back into the rig. Declared last, it is released first, while the
    // members they use still exist.
    std::shared_ptr<LocalNotificationBootstrap> bootstrap;

    NotificationRig()
    {
        LocalNotificationBootstrap::Collaborators c;
        c.ports = ports;
        c.clock = clock;
        c.hasRepository = [this] { return repositoryRegistered; };
        // The callback keeps its own share of the repository and does not depend on the rig for
        // it.
        std::shared_ptr<SeerrRepository> live = repo;
        c.repository = [live]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return live; };
        c.navigate = [this](const QString &route) { navigated << route; };
        bootstrap = std::make_shared<LocalNotificationBootstrap>(std::move(c));
    }
    int approvals(qint64 id) const { return service.count(QStringLiteral("/Api/request/%1/approve$").arg(id), "POST"); }
};

} // namespace

class TestSeerrNotifications : public QObject {
    Q_OBJECT

private slots:
    // A route is trimmed, and a payload without a usable route field is itself the route, even
    // when it is an object or an array. A request id counts only as text: " 42 " gives 42, while
    // the number 42 gives none.
    void payloads_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("route"); // "-": none
        QTest::addColumn<QString>("requestId");
        QTest::newRow("plain route") << "/seerr/requests" << "/seerr/requests" << "-";
        QTest::newRow("object route") << R"({"route": " /home ", "requestId": " 42 "})" << "/home" << "42";
        QTest::newRow("object without route") << R"({"requestId": "7"})" << R"({"requestId": "7"})" << "7";
        QTest::newRow("numeric request id") << R"({"route": "/x", "requestId": 42})" << "/x" << "-";
        QTest::newRow("blank") << "   " << "-" << "-";
        QTest::newRow("other JSON") << "[1, 2]" << "[1, 2]" << "-";
    }
    void payloads()
    {
        QFETCH(QString, payload);
        QFETCH(QString, route);
        QFETCH(QString, requestId);
        QCOMPARE(seerrNotificationRoute(payload).value_or(QStringLiteral("-")), route);
        QCOMPARE(seerrNotificationRequestId(payload).value_or(QStringLiteral("-")), requestId);
    }

    // The prefix of the error kind and the outer blanks go first. A text of 140 characters stays
    // whole; one of 141 keeps its first 140 and gets three dots, 143 in all.
    void failureTexts_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("state error") << "Bad state: no stored access token" << "no stored access token";
        QTest::newRow("exception") << "Exception:   gone " << "gone";
        QTest::newRow("140 kept") << QString(140, QLatin1Char('a')) << QString(140, QLatin1Char('a'));
        QTest::newRow("141 cut") << QString(141, QLatin1Char('a')) << QString(140, QLatin1Char('a')) + QStringLiteral("...");
    }
    void failureTexts()
    {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        QCOMPARE(seerrActionFailureText(failure), text);
    }

    // The bootstrap refuses to initialise here; the launch route needs it.
    void theFacilityRefusesOnThisPlatform()
    {
        NotificationRig rig;
        // The refusal is an exception, not a false result, so a caller of initialize has to be
        // ready to catch it.
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(rig.bootstrap->initialize()));
        QVERIFY(!rig.bootstrap->isInitialized());
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(rig.bootstrap->getLaunchRoute()));
    }

    // The main context answers true at once and approves; a message it cannot
    // take is answered false; no port, or no answer within 3 s, is false.
    void forwardedActions()
    {
        NotificationRig rig;
        // Nobody moves the fake clock here, so a missing port has to be answered without waiting
        // out the 3 s.
        QVERIFY(!awaitTask(rig.bootstrap->forwardToMainIsolate(true, 42, 3))); // no port yet
        rig.bootstrap->attachMainIsolateActionHandler();
        rig.bootstrap->attachMainIsolateActionHandler(); // replaces the first
        QVERIFY(rig.ports->lookupPortByName(QString::fromLatin1(LocalNotificationBootstrap::kActionPortName)));
        QVERIFY(awaitTask(rig.bootstrap->forwardToMainIsolate(true, 42, 3)));
        // The answer says that the message was taken, not that the approval is done, so the
        // approval may reach the service a little later.
        QTRY_COMPARE(rig.approvals(42), 1);

        // The handler stays attached and still answers, but without a repository it has to decline
        // and send nothing to the service.
        rig.repositoryRegistered = false;
        QVERIFY(!awaitTask(rig.bootstrap->forwardToMainIsolate(true, 43, std::nullopt)));
        QCOMPARE(rig.approvals(43), 0);
    }

    void unansweredMessages()
    {
        NotificationRig rig;
        rig.bootstrap->attachMainIsolateActionHandler();
        SeerrMessagePort *main = rig.ports->lookupPortByName(QString::fromLatin1(LocalNotificationBootstrap::kActionPortName));
        SeerrMessagePort reply;
        // Set up before the first message, so that no answer can be missed.
        QSignalSpy answers(&reply, &SeerrMessagePort::received);
        // A text request id: false.
        main->send(QVariantMap{{QStringLiteral("approve"), true},
                               {QStringLiteral("requestId"), QStringLiteral("42")},
                               {QStringLiteral("ack"), SeerrMessagePort::asValue(&reply)}});
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(answers.at(0).at(0), QVariant(false));
        // Not a map: no answer at all.
        main->send(QStringLiteral("approve 42"));
        // There is no event to wait for when nothing should come, so a short real wait gives a
        // wrong answer time to show. The count stays at the 1 from the message before.
        QTest::qWait(50);
        QCOMPARE(answers.count(), 1);

        // A main context that never answers: the offer gives up after 3 s.
        NotificationRig silent;
        // Registered under the real port's name with no handler behind it, so the message finds a
        // port but gets no reply.
        SeerrMessagePort deaf;
        silent.ports->registerPortWithName(&deaf, QString::fromLatin1(LocalNotificationBootstrap::kActionPortName));
        bool done = false;
        // Starts as true, so the false checked at the end must have come from the callback.
        bool taken = true;
        const bool approve = true;
        const qint64 id = 44;
        const std::optional<int> notification = 1;
        QCoro::connect(silent.bootstrap->forwardToMainIsolate(approve, id, notification), &deaf, [&](bool answer) {
            taken = answer;
            done = true;
        });
        // Real time, so that the offer can start its wait on the fake clock. If the clock moved
        // first, the 2900 ms would be lost and the 3 s not reached below.
        QTest::qWait(50);
        silent.clock->advance(2900ms);
        QTest::qWait(50);
        QVERIFY(!done);
        // 2900 and 100 ms make exactly 3 s, the moment at which the offer has to give up.
        silent.clock->advance(100ms);
        QTRY_VERIFY(done);
        QVERIFY(!taken);
    }

    // A tap opens the payload's route; "approve" with a request id approves
    // through the live repository; an id that is no number does nothing.
    void responses()
    {
        NotificationRig rig;
        const QString tap = QString();
        const QString approve = QStringLiteral("approve");
        const QString plain = QStringLiteral(" /seerr/requests ");
        const QString withId = QStringLiteral(R"({"requestId": "42", "route": "/seerr/requests"})");
        const QString badId = QStringLiteral(R"({"requestId": "abc"})");
        // A numeric id does not count as a request id, so "approve" finds none here and falls back
        // to opening the route.
        const QString numeric = QStringLiteral(R"({"requestId": 42, "route": "/home"})");
        const std::optional<int> none;
        awaitTask(rig.bootstrap->handleNotificationResponse(tap, plain, none));
        awaitTask(rig.bootstrap->handleNotificationResponse(approve, withId, none));
        awaitTask(rig.bootstrap->handleNotificationResponse(approve, badId, none));
        awaitTask(rig.bootstrap->handleNotificationResponse(approve, numeric, none));
        // Two of the four responses navigate: the tap, with its route trimmed, and the one with
        // the numeric id. The approval of 42 does not open its route, and "abc" neither approves
        // nor opens anything.
        QCOMPARE(rig.navigated, (QStringList{QStringLiteral("/seerr/requests"), QStringLiteral("/home")}));
        QCOMPARE(rig.approvals(42), 1);
    }

    // A banner opens only a request-service route, trimmed; without a
    // window nothing is shown.
    void banners()
    {
        NotificationRig rig;
        QStringList opened;
        // The callback refers to the list above, which is declared first and so outlives the
        // service.
        SeerrNotificationService service({rig.bootstrap, [&](const QString &route) { opened << route; }});
        // No sink is set yet. This banner is dropped and not kept for later, which is why three
        // and not four are counted below.
        service.show(QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("/seerr/requests"), true, std::nullopt);
        struct Banner {
            QString title;
            std::function<void()> onTap;
        };
        QList<Banner> shown;
        // Records the banner and keeps its tap action, so that the test can play the tap itself.
        service.setBannerSink([&](const QString &title, const QString &, std::function<void()> onTap) {
            shown.append({title, std::move(onTap)});
            return true;
        });
        service.show(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("  /seerr/requests "), true, QStringLiteral("4"));
        service.show(QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("/settings"), false, std::nullopt);
        service.show(QStringLiteral("D"), QStringLiteral("B"), QString(), false, std::nullopt);
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown.at(0).onTap);
        // A route elsewhere, or none, leaves the action empty, yet the banner itself is still
        // shown.
        QVERIFY(!shown.at(1).onTap);
        QVERIFY(!shown.at(2).onTap);
        // The tap hands over the route without the blanks it was shown with.
        shown.at(0).onTap();
        QCOMPARE(opened, QStringList{QStringLiteral("/seerr/requests")});
    }
};

TARVO_TEST_MAIN(TestSeerrNotifications)
#include "test_seerr_notifications.moc"
