// What the settings screens do beyond storing a setting: the update check
// (one at a time, its outcome as a message), the image cache's budget and
// emptying, the companion plugin's refresh; nothing is said once the
// screen is gone.
#include "ui/screens/settings/settings_panel_model.h"
#include "ui/screens/settings/settings_screen_actions.h"

#include "await_task.h"
#include "fakes/held_answers.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;

class TestScreenActions : public QObject {
    Q_OBJECT

private slots:
    void updateCheckRunsOnceAndSaysItsOutcome()
    {
        SettingsServices services(nullptr);
        test::HeldAnswers<DesktopUpdateCheckResult> answers;
        services.checkForUpdates = [&answers] { return answers.ask(); };
        SettingsScreenActions actions(services);
        QSignalSpy said(&actions, &SettingsScreenActions::snackBarRequested);
        actions.checkForUpdates();
        QVERIFY(actions.checkingForUpdates());
        actions.checkForUpdates();
        QCOMPARE(answers.asked(), 1);
        answers.answer(0, DesktopUpdateCheckResult{});
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Update checks are not supported on this platform."));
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
        test::HeldAnswers<DesktopUpdateCheckResult> updates;
        test::HeldAnswers<int> gate;
        services.checkForUpdates = [&updates] { return updates.ask(); };
        services.clearImageCache = [&gate]() -> QCoro::Task<void> { co_await gate.ask(); };
        services.refreshPlugin = [&gate]() -> QCoro::Task<std::optional<bool>> {
            co_await gate.ask();
            co_return true;
        };
        auto actions = std::make_unique<SettingsScreenActions>(services);
        QSignalSpy said(actions.get(), &SettingsScreenActions::snackBarRequested);
        if (action == QLatin1String("update"))
            actions->checkForUpdates();
        else if (action == QLatin1String("clear"))
            actions->clearImageCache();
        else
            actions->refreshPlugin();
        actions.reset();
        if (action == QLatin1String("update"))
            updates.answer(0, DesktopUpdateCheckResult{});
        else
            gate.answer(0, 0);
        QTRY_COMPARE(updates.answered() + gate.answered(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(said.size(), 0);
    }

    void imageCacheLimitTrimsAtOnce_data()
    {
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<qint64>("budget"); // -1: nothing trimmed
        QTest::newRow("no limit") << 0 << qint64(-1);
        QTest::newRow("100 MB") << 100 << qint64(104857600);
        QTest::newRow("2048 MB") << 2048 << qint64(2147483648);
    }
    void imageCacheLimitTrimsAtOnce()
    {
        QFETCH(int, megabytes);
        QFETCH(qint64, budget);
        SettingsServices services(nullptr);
        QList<std::int64_t> trims;
        services.enforceImageCacheBudget = [&trims](std::int64_t bytes) { trims.append(bytes); };
        SettingsScreenActions actions(services);
        actions.imageCacheLimitChosen(megabytes);
        QCOMPARE(trims, budget < 0 ? QList<std::int64_t>{} : QList<std::int64_t>{budget});
    }

    void clearingTheCacheAlwaysConfirms()
    {
        SettingsServices services(nullptr);
        services.clearImageCache = []() -> QCoro::Task<void> {
            throw std::runtime_error("a file in use");
            co_return;
        };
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
        int probes = 0;
        services.refreshPlugin = [&probes, answer]() -> QCoro::Task<std::optional<bool>> {
            ++probes;
            if (answer < 0)
                co_return std::nullopt;
            co_return answer == 1;
        };
        SettingsScreenActions actions(services);
        QSignalSpy said(&actions, &SettingsScreenActions::snackBarRequested);
        // Two quick presses: two probes, two messages.
        actions.refreshPlugin();
        actions.refreshPlugin();
        QTRY_COMPARE(probes, 2);
        QCoreApplication::processEvents();
        QStringList texts;
        for (const QList<QVariant> &args : said) {
            texts.append(args.at(0).toString());
            QCOMPARE(args.at(1).toInt(), 2000);
        }
        QStringList expected;
        for (const QString &m : messages)
            expected << m << m;
        QCOMPARE(texts, expected);
    }
};

TARVO_TEST_MAIN(TestScreenActions)
#include "test_screen_actions.moc"
