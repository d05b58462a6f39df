// The request service's settings page against the loopback fake server and
// a real sync service: the unavailable and off forms, the stored rows put in
// order on opening, toggles and moves with the focus they leave, the reset
// to the 13 default rows, the user's switch written per user and per
// profile, and the notification choices sent all four together.
#include "seerr_settings_world.h"
#include "ui/screens/settings/seerr_config_screen_model.h"

#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
using D = PreferenceDeclarations;
using Kind = pref::SeerrRowType;

namespace {

// Lets a test seed the row list before its page opens. The inherited constructors are used either
// without arguments or with two flags: whether the plugin offers the request service, then whether
// the user's switch is on.
struct SeerrWorld : SeerrSettingsWorld {
    using SeerrSettingsWorld::SeerrSettingsWorld;
    void storeRows(const QList<std::pair<Kind, bool>> &rows)
    {
        QList<SeerrRowConfig> configs;
        // size() is read before the append grows the list, so the first row gets order 0, the next
        // 1, and so on.
        for (const auto &[kind, enabled] : rows)
            configs.append({kind, enabled, int(configs.size())});
        // Awaited, so the rows are stored before the test goes on to build its page.
        awaitTask(seerr->setRowsConfig(configs));
    }
};

// "kind+" for an enabled row, "kind-" for a hidden one, the first n.
QString rowsOf(const QList<SeerrRowConfig> &rows, int n)
{
    QStringList out;
    // The bound on rows.size() lets a short list give a shorter string, which fails the comparison
    // instead of reading past the end.
    for (int i = 0; i < n && i < rows.size(); ++i)
        out << QString::number(int(rows.at(i).type)) + (rows.at(i).enabled ? QLatin1Char('+') : QLatin1Char('-'));
    return out.join(QLatin1Char(' '));
}

// A moved row changes its index but not, by itself, its order field, so a list can look right and
// still carry old numbers. An empty list passes, which is why the callers compare contents too.
bool ordersFollowPositions(const QList<SeerrRowConfig> &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).order != i)
            return false;
    }
    return true;
}

} // namespace

class TestSeerrConfig : public QObject {
    Q_OBJECT

private slots:
    void formsByPluginAndSwitch_data();
    void formsByPluginAndSwitch();
    void openingPutsEnabledRowsFirstAndSaves();
    void togglesMoveTheFocus_data();
    void togglesMoveTheFocus();
    void movesOutsideTheListSaveNothing();
    void resetGivesTheThirteenDefaults();
    void switchWritesUserThenProfile();
    void notificationChoicesTravelTogether();
    void canManageFromPermissions_data();
    void canManageFromPermissions();
};

void TestSeerrConfig::formsByPluginAndSwitch_data()
{
    QTest::addColumn<bool>("pluginSeerr");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("serviceOn");
    // The user's switch is on here, yet the service must read as off: without plugin support the
    // switch alone does not count.
    QTest::newRow("plugin without request service") << false << true << false << false;
    QTest::newRow("ready, off") << true << false << true << false;
    QTest::newRow("ready, on") << true << true << true << true;
}

void TestSeerrConfig::formsByPluginAndSwitch()
{
    QFETCH(bool, pluginSeerr);
    QFETCH(bool, on);
    QFETCH(bool, ready);
    QFETCH(bool, serviceOn);
    SeerrWorld world(pluginSeerr, on);
    SeerrConfigScreenModel page(world.services);
    page.open();
    QCOMPARE(page.pluginReady(), ready);
    QCOMPARE(page.serviceOn(), serviceOn);
    QCOMPARE(page.title(), QStringLiteral("Seerr"));
    QVERIFY(!page.canManageRequests());
}

void TestSeerrConfig::openingPutsEnabledRowsFirstAndSaves()
{
    SeerrWorld world;
    world.storeRows({{Kind::trending, false}, {Kind::networks, true}, {Kind::studios, true}});
    SeerrConfigScreenModel page(world.services);
    // The page's own list is compared right after open() without waiting, so the new order has to
    // be there before the save has finished.
    page.open();
    // The stored three, then the kinds the store appended.
    QCOMPARE(rowsOf(page.rowConfigs(), 2), QStringLiteral("%1+ %2+").arg(int(Kind::networks)).arg(int(Kind::studios)));
    QTRY_VERIFY(!page.saving());
    const QList<SeerrRowConfig> stored = world.seerr->rowsConfig();
    // Three rows were stored, so the other 10 kinds have to be filled in to reach 13.
    QCOMPARE(stored.size(), 13);
    QCOMPARE(rowsOf(stored, 13), rowsOf(page.rowConfigs(), 13));
    QVERIFY(ordersFollowPositions(stored));
    // Section 2 is the third row. Finding an enabled, appended kind there shows that trending,
    // stored first but hidden, sank below the appended rows and not merely below the two stored
    // enabled ones.
    QCOMPARE(rowsOf(stored, 3).section(QLatin1Char(' '), 2, 2), QStringLiteral("%1+").arg(int(Kind::shortcuts)));
}

void TestSeerrConfig::togglesMoveTheFocus_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("firstThree");
    QTest::addColumn<int>("focus");
    // a, b and c are the first three default kinds. The test enables the first two, so the border
    // between enabled and hidden rows lies between b and c.
    const QString a = QString::number(int(Kind::shortcuts));
    const QString b = QString::number(int(Kind::recentRequests));
    const QString c = QString::number(int(Kind::yourWatchlist));
    QTest::newRow("B off: it stays, the focus goes to A") << 1 << a + "+ " + b + "- " + c + "-" << 0;
    // With A and B enabled, hiding index 0 gives B+ A- C-: the hidden row moves to the top of the
    // hidden block, and index 0 now holds B. Hiding B or showing C needs no move, as both already
    // touch the border.
    QTest::newRow("A off: it goes below B, the focus stays on index 0") << 0 << b + "+ " + a + "- " + c + "-" << 0;
    QTest::newRow("C on: it stays, the focus goes up") << 2 << a + "+ " + b + "+ " + c + "+" << 1;
}

void TestSeerrConfig::togglesMoveTheFocus()
{
    QFETCH(int, index);
    QFETCH(QString, firstThree);
    QFETCH(int, focus);
    SeerrWorld world;
    QList<std::pair<Kind, bool>> rows;
    const QList<SeerrRowConfig> defaults = SeerrRowConfig::defaults();
    for (int i = 0; i < defaults.size(); ++i)
        rows.append({defaults.at(i).type, i < 2});
    world.storeRows(rows);
    SeerrConfigScreenModel page(world.services);
    page.open();
    // The spy is attached after open(), so its count covers the toggle alone.
    QSignalSpy focusSpy(&page, &SeerrConfigScreenModel::focusRequested);
    page.toggleRow(index);
    QCOMPARE(rowsOf(page.rowConfigs(), 3), firstThree);
    QCOMPARE(focusSpy.count(), 1);
    QCOMPARE(focusSpy.first().first().toInt(), focus);
    QTRY_VERIFY(!page.saving());
    QCOMPARE(rowsOf(world.seerr->rowsConfig(), 3), firstThree);
    QVERIFY(ordersFollowPositions(world.seerr->rowsConfig()));
}

void TestSeerrConfig::movesOutsideTheListSaveNothing()
{
    SeerrWorld world;
    SeerrConfigScreenModel page(world.services);
    page.open();
    // Opening may save by itself. That save has to end before the snapshot, or it could be
    // mistaken for one caused by the moves below.
    QTRY_VERIFY(!page.saving());
    const QList<SeerrRowConfig> stored = world.seerr->rowsConfig();
    // With 13 rows the valid indexes are 0 to 12, so -1 and 13 fall just outside at either end; 3
    // to 3 is inside but changes nothing.
    page.moveRow(0, -1);
    page.moveRow(12, 13);
    page.moveRow(3, 3);
    // Checked at once, without waiting: a save started by one of the three calls would still be
    // running here.
    QVERIFY(!page.saving());
    QCOMPARE(world.seerr->rowsConfig(), stored);
    // Two quick moves: the list stored last is the newest.
    page.moveRow(4, 0);
    // This starts before the first move's save was waited for. The row from index 4 goes to 0 and
    // then to 2, and the store has to end with that last state.
    page.moveRow(0, 2);
    QTRY_VERIFY(!page.saving());
    QCOMPARE(rowsOf(world.seerr->rowsConfig(), 13), rowsOf(page.rowConfigs(), 13));
}

void TestSeerrConfig::resetGivesTheThirteenDefaults()
{
    SeerrWorld world;
    SeerrConfigScreenModel page(world.services);
    page.open();
    // Both changes give the reset something to undo. Neither save is awaited, so an older list
    // arriving late would show up in the stored rows.
    page.toggleRow(0);
    page.moveRow(5, 1);
    page.resetRows();
    QCOMPARE(page.rowConfigs(), SeerrRowConfig::defaults());
    QTRY_VERIFY(!page.saving());
    QCOMPARE(world.seerr->rowsConfig(), SeerrRowConfig::defaults());
}

void TestSeerrConfig::switchWritesUserThenProfile()
{
    SeerrWorld world(true, false);
    SeerrConfigScreenModel page(world.services);
    page.open();
    awaitTask(page.runSetEnabled(true));
    QVERIFY(world.seerr->enabled());
    // The service's state and the user's preference are read separately, so a write that reaches
    // one and misses the other fails.
    QVERIFY(world.fake.preferences->get(D::seerrEnabled));
    QVERIFY(page.serviceOn());
    awaitTask(page.runSetEnabled(false));
    QVERIFY(!world.seerr->enabled());
    QVERIFY(!world.fake.preferences->get(D::seerrEnabled));
}

void TestSeerrConfig::notificationChoicesTravelTogether()
{
    SeerrWorld world;
    SeerrConfigScreenModel page(world.services);
    page.open();
    awaitTask(page.runSetOption(SeerrConfigScreenModel::NotifyIssues, false));
    // A reference to the fake server's own list, so the size check after the second option sees
    // later posts without fetching it again.
    const QList<json> &posted = world.fake.server.contentPlugin().notificationPrefs;
    QCOMPARE(posted.size(), 1);
    // One choice was changed, but the other three go along with their current values: true, true
    // and false.
    const json expected = {{"notifyOnNewRequests", true}, {"notifyOnLibraryAdded", true}, {"notifyOnIssues", false},
                           {"notifyOnNewMedia", false}};
    QVERIFY2(posted.first() == expected, posted.first().dump().c_str());
    QVERIFY(!page.notifyIssues());
    // A content option sends no notification choices.
    awaitTask(page.runSetOption(SeerrConfigScreenModel::BlockNsfw, false));
    QCOMPARE(posted.size(), 1);
    QVERIFY(!world.seerr->blockNsfw());
}

void TestSeerrConfig::canManageFromPermissions_data()
{
    QTest::addColumn<qint64>("permissions");
    QTest::addColumn<bool>("manage");
    QTest::newRow("none") << qint64(0) << false;
    QTest::newRow("administrator") << qint64(2) << true;
    QTest::newRow("manage requests") << qint64(16) << true;
    QTest::newRow("request only") << qint64(32) << false;
    // 2 | 16 | 64 is 82, equal to neither granting value, so the bits have to be tested one by one
    // and not by comparing the whole number.
    QTest::newRow("both with others") << qint64(2 | 16 | 64) << true;
}

void TestSeerrConfig::canManageFromPermissions()
{
    QFETCH(qint64, permissions);
    QFETCH(bool, manage);
    QCOMPARE(seerrCanManageRequests(permissions), manage);
}

TARVO_TEST_MAIN(TestSeerrConfig)
#include "test_seerr_config.moc"
