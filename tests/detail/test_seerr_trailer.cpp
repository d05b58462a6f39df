// A request-service title's trailer candidates in turn: the trailer page is
// pushed with whether more follow, the next one only after it closed with
// false; a link that is not a video-site link goes to the browser first when
// the viewer wants that, and the page is pushed when the browser refuses.

#include "ui/screens/detail/seerr_trailer.h"

#include "ui/navigation/destinations.h"

#include "await_task.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

QCoro::Task<QVariant> closedWith(QVariant result) { co_return result; }
QCoro::Task<bool> browserAnswers(bool taken) { co_return taken; }

const QString kFirst = QStringLiteral("https://www.youtube.com/watch?v=aaaaaaaaaaa");
const QString kSecond = QStringLiteral("https://www.youtube.com/watch?v=bbbbbbbbbbb");
const QString kElsewhere = QStringLiteral("https://videos.example/trailer.mp4");

} // namespace

class SeerrTrailerTest : public QObject {
    Q_OBJECT

private slots:
    // Each push as "location|extra"; a result of -1 closes without a value.
    void candidatesInTurn_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QList<int>>("results"); // 0 false, 1 true, -1 none
        QTest::addColumn<bool>("external");       // the viewer's setting
        QTest::addColumn<bool>("browserTakes");
        QTest::addColumn<QStringList>("pushes");
        const QString first = Destinations::trailer(kFirst);
        const QString second = Destinations::trailer(kSecond);
        const QString elsewhere = Destinations::trailer(kElsewhere);
        QTest::newRow("second after false") << QStringList{kFirst, kSecond} << QList<int>{0, 1} << false << false
                                            << QStringList{first + "|true", second + "|false"};
        QTest::newRow("played: no second") << QStringList{kFirst, kSecond} << QList<int>{1} << false << false
                                           << QStringList{first + "|true"};
        QTest::newRow("left: no second") << QStringList{kFirst, kSecond} << QList<int>{-1} << false << false
                                         << QStringList{first + "|true"};
        QTest::newRow("none") << QStringList{} << QList<int>{} << true << true << QStringList{};
        QTest::newRow("browser takes it") << QStringList{kElsewhere} << QList<int>{} << true << true << QStringList{};
        QTest::newRow("browser refuses") << QStringList{kElsewhere} << QList<int>{1} << true << false
                                         << QStringList{elsewhere + "|false"};
        QTest::newRow("not outside") << QStringList{kElsewhere} << QList<int>{1} << false << true
                                     << QStringList{elsewhere + "|false"};
    }
    void candidatesInTurn()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QList<int>, results);
        QFETCH(bool, external);
        QFETCH(bool, browserTakes);
        QFETCH(QStringList, pushes);
        QStringList pushed;
        QStringList opened;
        SeerrTrailerSteps steps;
        steps.opensExternally = [external](const QString &candidate) { return external && !candidate.contains(u"youtube"); };
        steps.openExternally = [&opened, browserTakes](QString candidate) {
            opened << candidate;
            return browserAnswers(browserTakes);
        };
        steps.push = [&pushed, &results](QString location, QVariant extra) {
            const int at = int(pushed.size());
            pushed << location + QStringLiteral("|") + (extra.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            const int result = at < results.size() ? results.at(at) : -1;
            return closedWith(result < 0 ? QVariant() : QVariant(result == 1));
        };
        steps.screenAlive = [] { return true; };
        awaitTask(playSeerrTrailer(candidates, steps));
        QCOMPARE(pushed, pushes);
        QCOMPARE(opened.size(), external && candidates.value(0) == kElsewhere ? 1 : 0);
    }

    // The page that asked is gone after a failed candidate: nothing more.
    void stopsWhenTheScreenIsGone()
    {
        bool alive = true;
        int pushes = 0;
        SeerrTrailerSteps steps;
        steps.push = [&](QString, QVariant) {
            ++pushes;
            alive = false;
            return closedWith(QVariant(false));
        };
        steps.screenAlive = [&alive] { return alive; };
        awaitTask(playSeerrTrailer({kFirst, kSecond}, steps));
        QCOMPARE(pushes, 1);
    }
};

TARVO_TEST_MAIN(SeerrTrailerTest)
#include "test_seerr_trailer.moc"
