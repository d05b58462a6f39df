// What the settings screens do beyond storing a setting: the update check
// (one at a time, its outcome as a message), the image cache's budget and
// emptying, the companion plugin's refresh; nothing is said once the
// screen is gone.
#include "data/services/custom_external_lists_service.h"
#include "data/services/plugin_sync_service.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "ui/screens/settings/settings_screen_actions.h"

#include "await_task.h"
#include "fakes/held_answers.h"
#include "plugin_lists_world.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using nlohmann::json;

namespace {

using ListsWorld = test::PluginListsWorld;

} // namespace

// Drives the settings actions through fakes and watches their signals for what the user is told.
// The fakes for the update check, cache clearing and plugin refresh can hold an answer back, so a
// test can act while a request is still running, for instance press again or destroy the actions
// object. The chart and list refresh tests use a ListsWorld instead, which provides a server
// answer, a cache folder and counters for requests and reloads. Signal spies are attached before
// an action starts, because a spy records only what is emitted after its creation.
class TestScreenActions : public QObject {
    Q_OBJECT

private slots:
    void updateCheckRunsOnceAndSaysItsOutcome()
    {
        SettingsServices services(nullptr);
        const auto updates = std::make_shared<test::FakeSettingsUpdates>();
        // The check stays pending until answer() is called, which leaves time for the second press
        // below.
        test::HeldAnswers<DesktopUpdateCheckResult> &answers = updates->answers;
        services.updates = updates;
        SettingsScreenActions actions(services);
        QSignalSpy said(&actions, &SettingsScreenActions::snackBarRequested);
        actions.checkForUpdates();
        QVERIFY(actions.checkingForUpdates());
        actions.checkForUpdates();
        // The second press made no request of its own, because one check was still running.
        QCOMPARE(answers.asked(), 1);
        // Index 0 is the first question asked. A default-constructed result leads to the "not
        // supported" message.
        answers.answer(0, DesktopUpdateCheckResult{});
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Update checks are not supported on this platform."));
        // Once the message is out the flag must be down again, so that a new check can start.
        QVERIFY(!actions.checkingForUpdates());
    }

    void nothingIsSaidAfterTheScreenClosed_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("update check") << "update";
        QTest::newRow("clearing the image cache") << "clear";
        QTest::newRow("plugin refresh") << "plugin";
    }
    void nothingIsSaidAfterTheScreenClosed()
    {
        QFETCH(QString, action);
        SettingsServices services(nullptr);
        const auto checks = std::make_shared<test::FakeSettingsUpdates>();
        test::HeldAnswers<DesktopUpdateCheckResult> &updates = checks->answers;
        // One gate serves both the cache and the session, as a data row starts only one action. It
        // is declared before the objects that point to it and so outlives them.
        test::HeldAnswers<int> gate;
        const auto cache = std::make_shared<test::FakeSettingsImageCache>();
        cache->gate = &gate;
        const auto session = std::make_shared<test::FakeSettingsSession>();
        session->pluginGate = &gate;
        // With a real answer the refresh would have something to say, so silence can only come
        // from the closed screen.
        session->pluginAnswer = true;
        services.updates = checks;
        services.imageCache = cache;
        services.session = session;
        // Held by pointer so that the test can destroy it while its request is still open.
        auto actions = std::make_unique<SettingsScreenActions>(services);
        QSignalSpy said(actions.get(), &SettingsScreenActions::snackBarRequested);
        if (action == QLatin1String("update"))
            actions->checkForUpdates();
        else if (action == QLatin1String("clear"))
            actions->clearImageCache();
        else
            actions->refreshPlugin();
        // The object goes first and the answer comes afterwards; the other order would not test a
        // late answer.
        actions.reset();
        if (action == QLatin1String("update"))
            updates.answer(0, DesktopUpdateCheckResult{});
        else
            gate.answer(0, 0);
        // Only one of the two holders was asked, so the sum reaches 1 when the late answer has
        // been taken.
        QTRY_COMPARE(updates.answered() + gate.answered(), 1);
        // One more round of events gives a late message the chance to appear before the count is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(said.size(), 0);
    }

    void imageCacheLimitTrimsAtOnce_data()
    {
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<qint64>("budget"); // -1: nothing trimmed
        // Zero means no limit, so no trim may be requested; the budget of -1 marks that case for
        // the comparison.
        QTest::newRow("no limit") << 0 << qint64(-1);
        // The limit is converted with 1024 * 1024 bytes per megabyte: 100 * 1048576 = 104857600.
        QTest::newRow("100 MB") << 100 << qint64(104857600);
        // 2048 * 1048576 = 2147483648 is one more than a signed 32-bit integer can hold, so the
        // product must be computed in 64 bits.
        QTest::newRow("2048 MB") << 2048 << qint64(2147483648);
    }
    void imageCacheLimitTrimsAtOnce()
    {
        QFETCH(int, megabytes);
        QFETCH(qint64, budget);
        SettingsServices services(nullptr);
        const auto cache = std::make_shared<test::FakeSettingsImageCache>();
        const QList<std::int64_t> &trims = cache->trims;
        services.imageCache = cache;
        SettingsScreenActions actions(services);
        actions.imageCacheLimitChosen(megabytes);
        // Compared without waiting, so the trim must be requested within the call itself.
        QCOMPARE(trims, budget < 0 ? QList<std::int64_t>{} : QList<std::int64_t>{budget});
    }

    void clearingTheCacheAlwaysConfirms()
    {
        SettingsServices services(nullptr);
        const auto cache = std::make_shared<test::FakeSettingsImageCache>();
        // The fake's clearing fails, and the user still gets the same confirmation.
        cache->clearFails = true;
        services.imageCache = cache;
        SettingsScreenActions actions(services);
        QSignalSpy said(&actions, &SettingsScreenActions::snackBarRequested);
        actions.clearImageCache();
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Image cache cleared"));
    }

    void pluginRefreshSaysWhatItFound_data()
    {
        QTest::addColumn<int>("answer"); // -1: no signed-in client
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("detected") << 1 << QStringList{QStringLiteral("Plugin Detected")};
        QTest::newRow("not detected") << 0 << QStringList{QStringLiteral("Plugin Not Detected")};
        QTest::newRow("no client") << -1 << QStringList{};
    }
    void pluginRefreshSaysWhatItFound()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        SettingsServices services(nullptr);
        const auto session = std::make_shared<test::FakeSettingsSession>();
        // For -1 the fake's answer is left unset, which plays the case without a client.
        if (answer >= 0)
            session->pluginAnswer = answer == 1;
        const int &probes = session->pluginProbes;
        services.session = session;
        SettingsScreenActions actions(services);
        QSignalSpy said(&actions, &SettingsScreenActions::snackBarRequested);
        // Two quick presses: two probes, two messages.
        actions.refreshPlugin();
        // Unlike the update check, a second press is not held back while the first one runs.
        actions.refreshPlugin();
        // The wait is on the probes, not the messages, because the case without a client probes
        // twice and says nothing.
        QTRY_COMPARE(probes, 2);
        QCoreApplication::processEvents();
        QStringList texts;
        for (const QList<QVariant> &args : said) {
            texts.append(args.at(0).toString());
            QCOMPARE(args.at(1).toInt(), 2000);
        }
        QStringList expected;
        // Two presses double the expected text: "Plugin Detected" is wanted twice, and an empty
        // list stays empty.
        for (const QString &m : messages)
            expected << m << m;
        QCOMPARE(texts, expected);
    }

    // A chart is switched on only when the plugin delivered items; the
    // download is kept in the chart's cache file.
    void chartDownloadDecidesTheSwitch_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("withItems");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("items") << 200 << true << true << QString();
        QTest::newRow("no items") << 200 << false << false
                                  << "Failed to fetch IMDb Top 250 Movies from Quorvane: Server returned no items.";
        // The answer does contain items here, so the status alone makes the download fail, and it
        // gives the same message as an empty list.
        QTest::newRow("server error, nothing cached") << 500 << true << false
                                                      << "Failed to fetch IMDb Top 250 Movies from Quorvane: Server returned no items.";
    }
    void chartDownloadDecidesTheSwitch()
    {
        QFETCH(int, status);
        QFETCH(bool, withItems);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        ListsWorld world;
        world.status() = status;
        // "success" is true even without items, so the item count has to decide and not that
        // field.
        world.answer() = {{"success", true}, {"items", withItems ? json::array({ListsWorld::entry("tt1"), ListsWorld::entry("tt2")}) : json::array()}};
        SettingsScreenActions actions(world.services);
        QSignalSpy fetched(&actions, &SettingsScreenActions::chartFetched);
        QSignalSpy said(&actions, &SettingsScreenActions::snackBarRequested);
        actions.fetchChart(QStringLiteral("imdbTop250Movies"), QStringLiteral("IMDb Top 250 Movies"));
        // Busy must be set by the time the call returns, or the second fetch below would get
        // through.
        QVERIFY(actions.busy());
        // One download at a time.
        actions.fetchChart(QStringLiteral("imdbTop250TvShows"), QStringLiteral("IMDb Top 250 TV Shows"));
        QTRY_COMPARE(fetched.size(), 1);
        QCOMPARE(fetched.at(0).at(0).toString(), QStringLiteral("imdbTop250Movies"));
        QCOMPARE(fetched.at(0).at(1).toBool(), ok);
        // The download is over when chartFetched arrives, so busy must be false again by then.
        QVERIFY(!actions.busy());
        // The TV chart was dropped, not queued: one request went out in total.
        QCOMPARE(world.asked().size(), 1);
        // The chart's key is turned into snake case for the server: imdbTop250Movies is requested
        // as imdb_top_250_movies.
        QVERIFY(QString::fromUtf8(world.signedIn.requests(QStringLiteral("/Velkora/CustomRows/Items$")).at(0).target)
                    .contains(QStringLiteral("imdb_top_250_movies")));
        // A successful download shows no message; the signal alone reports it.
        QCOMPARE(said.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(said.at(0).at(0).toString(), message);
        // The cache file exists only after a successful download, so an empty or failed answer
        // leaves none behind. Its name is "custom_chart_" plus the snake-case key.
        QCOMPARE(QFile::exists(QDir(world.cache.path()).filePath(QStringLiteral("custom_chart_imdb_top_250_movies.json"))), ok);
    }

    // The refresh asks again for every enabled custom row at once, goes on
    // past a row that fails, stores when it ran and reloads home.
    void refreshAllAsksEveryEnabledCustomRow()
    {
        ListsWorld world;
        world.answer() = {{"success", true}, {"items", json::array({ListsWorld::entry("tt9")})}};
        const auto custom = [](const char *id, bool enabled) {
            return HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::custom, QStringLiteral("custom"),
                                                    QString::fromLatin1(id),
                                                    QStringLiteral(R"({"source":"tmdb","type":"user_list","params":{"id":"7"}})"),
                                                    QStringLiteral("Row"), enabled);
        };
        QList<HomeSectionConfig> sections = HomeSectionConfig::defaults();
        // Rows 1 and 3 are enabled and row 2 is not, so two requests are expected. The default
        // sections ahead of them must add none.
        sections << custom("custom_row_1", true) << custom("custom_row_2", false) << custom("custom_row_3", true);
        test::awaitTask(world.signedIn.preferences->setHomeSectionsConfig(sections));
        SettingsScreenActions actions(world.services);
        QSignalSpy done(&actions, &SettingsScreenActions::refreshDone);
        QSignalSpy said(&actions, &SettingsScreenActions::snackBarRequested);
        // Taken before the refresh starts, so a stored time at or after it must come from this
        // run.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        actions.refreshAllLists();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(world.asked().size(), 2);
        // Home is reloaded once for the whole refresh, not once per row.
        QCOMPARE(world.reloads, 1);
        QVERIFY(world.signedIn.preferences->get(UserPreferences::lastExternalRowsRefreshTime) >= before);
        QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Successfully refreshed all enabled lists."));
        // The file of the last row shows that the refresh went past the first one and the disabled
        // one.
        QVERIFY(QFile::exists(QDir(world.cache.path()).filePath(QStringLiteral("custom_chart_custom_row_3.json"))));
    }

    void refreshAllWithoutCustomRowsStillFinishes()
    {
        ListsWorld world;
        // A request would fail with this status, but without custom rows none is sent; the refresh
        // still reloads home and reports success.
        world.status() = 500;
        SettingsScreenActions actions(world.services);
        QSignalSpy done(&actions, &SettingsScreenActions::refreshDone);
        QSignalSpy said(&actions, &SettingsScreenActions::snackBarRequested);
        actions.refreshAllLists();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(world.asked().size(), 0);
        QCOMPARE(world.reloads, 1);
        QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Successfully refreshed all enabled lists."));
    }
};

TARVO_TEST_MAIN(TestScreenActions)
#include "test_screen_actions.moc"
