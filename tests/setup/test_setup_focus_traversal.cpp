/*
 * Checks how focus moves on a made-up wizard page, by number for Tab and by geometry for the arrow
 * keys. Both lookups take a list of candidates and the index of the current one, and return an
 * index into that list or -1, so no window or real item is needed. The expected values are
 * therefore list positions, not Tab numbers, and they depend on the order in which page() appends.
 */
#include "ui/screens/setup/setup_focus_traversal.h"

#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using C = SetupFocusTraversal::Candidate;
using D = SetupFocusTraversal::Direction;

Q_DECLARE_METATYPE(QList<tarvo::SetupFocusTraversal::Candidate>)

namespace {

// A wizard page: four cards in a row over three, then Skip (top right),
// Back (bottom left) and Next (bottom right), listed in tree order.
QList<C> page()
{
    QList<C> out;
    out.append({90, QRectF(900, 0, 80, 30)}); // 0: Skip
    for (int i = 0; i < 4; ++i)
        out.append({i, QRectF(i * 220, 100, 200, 150)}); // 1..4
    // Three cards under four: the top card at x 660 has nothing straight below it. Next is also
    // listed before Back although its number is higher, so following list order would fail the Tab
    // rows.
    for (int i = 0; i < 3; ++i)
        out.append({4 + i, QRectF(i * 220, 300, 200, 150)}); // 5..7
    out.append({93, QRectF(900, 600, 80, 30)}); // 8: Next
    out.append({91, QRectF(0, 600, 60, 30)});   // 9: Back
    return out;
}

} // namespace

class TestSetupFocusTraversal : public QObject {
    Q_OBJECT

private slots:
    void tabFollowsTheNumbers_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<int>("expected");
        QTest::newRow("card 0 to card 1") << 1 << false << 2;
        QTest::newRow("last card to Skip") << 7 << false << 0;
        // Skip has number 90; the next higher is 91 at index 9, although 93 comes earlier in the
        // list.
        QTest::newRow("Skip to Back, not Next") << 0 << false << 9;
        QTest::newRow("Back to Next") << 9 << false << 8;
        QTest::newRow("Next wraps to card 0") << 8 << false << 1;
        QTest::newRow("backward from card 0 wraps to Next") << 1 << true << 8;
        QTest::newRow("backward from Skip to the last card") << 0 << true << 7;
        QTest::newRow("nothing focused: the first") << -1 << false << 1;
    }
    void tabFollowsTheNumbers()
    {
        QFETCH(int, current);
        QFETCH(bool, backward);
        QFETCH(int, expected);
        QCOMPARE(SetupFocusTraversal::nextIndex(page(), current, backward), expected);
    }

    void directionsGoToTheNearest_data()
    {
        QTest::addColumn<int>("current");
        // Carried as an int and cast back to the enum in the test.
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("expected");
        QTest::newRow("right along the row") << 1 << int(D::Right) << 2;
        QTest::newRow("down to the card below") << 2 << int(D::Down) << 6;
        QTest::newRow("down from the last of the top row to the nearest below") << 4 << int(D::Down) << 7;
        QTest::newRow("up from a card to Skip") << 4 << int(D::Up) << 0;
        // Back spans x 0 to 60, under this card, and Next starts at x 900, yet Next is expected:
        // the choice is not simply the closest centre.
        QTest::newRow("down from a card over Back to Next") << 5 << int(D::Down) << 8;
        QTest::newRow("down from the last card to Next") << 7 << int(D::Down) << 8;
        QTest::newRow("right from Back to Next") << 9 << int(D::Right) << 8;
        QTest::newRow("left from Next to Back") << 8 << int(D::Left) << 9;
        QTest::newRow("left at the edge: nothing") << 1 << int(D::Left) << -1;
        QTest::newRow("down at the bottom: nothing") << 8 << int(D::Down) << -1;
        QTest::newRow("up at the top: nothing") << 0 << int(D::Up) << -1;
    }
    void directionsGoToTheNearest()
    {
        QFETCH(int, current);
        QFETCH(int, direction);
        QFETCH(int, expected);
        QCOMPARE(SetupFocusTraversal::nearestIndex(page(), current, D(direction)), expected);
    }

    void tiesKeepTreeOrder()
    {
        const QList<C> same{{5, QRectF(0, 0, 10, 10)}, {5, QRectF(20, 0, 10, 10)}, {1, QRectF(40, 0, 10, 10)}};
        QCOMPARE(SetupFocusTraversal::nextIndex(same, 2, false), 0);
        // From the first 5 the step goes to its equal at index 1 and does not wrap to number 1, so
        // duplicates are all reached.
        QCOMPARE(SetupFocusTraversal::nextIndex(same, 0, false), 1);
        QCOMPARE(SetupFocusTraversal::nextIndex({}, -1, false), -1);
    }
};

TARVO_TEST_APPLESS_MAIN(TestSetupFocusTraversal)
#include "test_setup_focus_traversal.moc"
