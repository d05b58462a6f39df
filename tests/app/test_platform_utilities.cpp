/*
 * Checks small, mostly independent helpers with Qt Test: beta labels, distribution channels, load
 * metrics, remote keys, window placement, resume positions, retries and exit preparation. A slot
 * whose name ends in _data fills a table, and Qt then runs the slot of the same name once per row,
 * with QTEST comparing a result to the named column. The beta, metrics and exit helpers keep their
 * state in static members, so their tests call resetForTesting to keep one case from colouring the
 * next. The retry and exit tests drive coroutines to their end through awaitTask.
 */
#include "playback/services/resume_step_back.h"
#include "platform/app_distribution.h"
#include "platform/app_exit.h"
#include "platform/load_metrics.h"
#include "platform/platform_info.h"
#include "platform/remote_activation.h"
#include "platform/transient_failures.h"
#include "server_core/http_client_exception.h"
#include "platform/web_diagnostics.h"
#include "util/window/window_geometry.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include "await_task.h"

#include "test_registry.h"

using namespace tarvo;

class PlatformUtilitiesTest : public QObject {
    Q_OBJECT
private slots:
    void betaManifest_data()
    {
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<QString>("label");
        // The flag is read without regard to case, and a beta without a number counts as number 1.
        QTest::newRow("beta TRUE without number") << "name: x\nvelkora:\n  beta: TRUE\n" << "1.2.0 beta 1";
        // The trailing comment must not spoil the value, and the later section's "beta: false"
        // must not overwrite the one read under velkora.
        QTest::newRow("beta with number and comment")
            << "velkora:\n  beta: true # pre-release\n  beta_number: 7\nother:\n  beta: false\n" << "1.2.0 beta 7";
        QTest::newRow("keys outside the section") << "beta: true\nbeta_number: 3\nother:\n  beta: true\n" << "1.2.0";
        // A number alone does not make a beta: the flag decides, so the plain version comes back.
        QTest::newRow("beta false") << "velkora:\n  beta: false\n  beta_number: 4\n" << "1.2.0";
        QTest::newRow("non-numeric number keeps 1") << "velkora:\n  beta: true\n  beta_number: x\n" << "1.2.0 beta 1";
        QTest::newRow("empty") << "" << "1.2.0";
    }
    void betaManifest()
    {
        QFETCH(QString, manifest);
        // Loading must come before label(), which takes only the version and reads the beta state
        // this call stored.
        AppBeta::loadFromText(manifest);
        QTEST(AppBeta::label(QStringLiteral("1.2.0")), "label");
        AppBeta::resetForTesting();
    }

    void distributionChannel()
    {
        // Names are trimmed and compared without regard to case.
        QCOMPARE(AppDistribution::channelFrom(QStringLiteral(" MSStore ")), DistributionChannel::MicrosoftStore);
        QCOMPARE(AppDistribution::channelFrom(QStringLiteral("linux_aur")), DistributionChannel::LinuxAur);
        QCOMPARE(AppDistribution::channelFrom(QStringLiteral("tarvotv-windows")), DistributionChannel::Windows);
        QCOMPARE(AppDistribution::channelFrom(QStringLiteral("tarvotv-linux")), DistributionChannel::Linux);
        // An unknown name is the platform's own channel; this build's is Linux's.
        QCOMPARE(AppDistribution::channelFrom(QStringLiteral("sideloaded")), DistributionChannel::Linux);
        QCOMPARE(AppDistribution::channel(), DistributionChannel::Linux);
        QVERIFY(AppDistribution::supportsInAppUpdates(DistributionChannel::Windows));
        QVERIFY(!AppDistribution::supportsInAppUpdates(DistributionChannel::MicrosoftStore));
    }

    void loadMetricsKeepNewest64()
    {
        TarvoLoadMetrics::resetForTesting();
        // The two figures, 2048 and 3, must come back as imageBytes and liveImages at the end of a
        // sample's text.
        TarvoLoadMetrics::setImageCacheStatsProvider([] { return TarvoLoadMetrics::ImageCacheStats{2048, 3}; });
        QElapsedTimer timer;
        timer.start();
        // One record more than the 64 kept: sample-0 drops out, leaving sample-1 first and
        // sample-64, recorded with count 64, last.
        for (int i = 0; i < 65; ++i)
            TarvoLoadMetrics::record(QStringLiteral("sample-%1").arg(i), timer, i);
        const QStringList samples = TarvoLoadMetrics::samples();
        QCOMPARE(samples.size(), 64);
        // The " ms=" belongs in the prefix: "sample-1" alone would also match sample-10 to
        // sample-19.
        QVERIFY(samples.first().startsWith(QStringLiteral("sample-1 ms=")));
        QVERIFY(samples.last().endsWith(QStringLiteral(" count=64 imageBytes=2048 liveImages=3")));
        TarvoLoadMetrics::resetForTesting();
    }

    void freeDiskSpace()
    {
        QTemporaryDir dir;
        // A missing figure becomes -1 and fails the comparison, instead of an empty optional being
        // read.
        QVERIFY(PlatformInfo::availableDiskSpaceBytes(dir.path()).value_or(-1) > 0);
        // A path that does not exist gives no value rather than 0, so a caller can tell an unknown
        // figure from a full disk.
        QVERIFY(!PlatformInfo::availableDiskSpaceBytes(QStringLiteral("/no/such/drive/here")).has_value());
        // DeviceStorage itself reports no figure, even for a directory that PlatformInfo can
        // measure.
        QVERIFY(!DeviceStorage().freeBytes(dir.path()).has_value());
    }

    void deviceNameAndVersion()
    {
        // Both parts are trimmed and joined by one space. A blank part is dropped without leaving
        // a stray space, and two blank parts give "Linux PC".
        QCOMPARE(PlatformInfo::deviceNameFrom(QStringLiteral(" den "), QStringLiteral(" Linux ")), QStringLiteral("den Linux"));
        QCOMPARE(PlatformInfo::deviceNameFrom(QString(), QStringLiteral("Product")), QStringLiteral("Product"));
        QCOMPARE(PlatformInfo::deviceNameFrom(QStringLiteral("  "), QString()), QStringLiteral("Linux PC"));
        QCOMPARE(PlatformInfo::applicationVersionFrom(QStringLiteral(" 2.0.1 ")), QStringLiteral("2.0.1"));
        QCOMPARE(PlatformInfo::applicationVersionFrom(QString()), QStringLiteral("0.1.0"));
    }

    void webDiagnosticsReason()
    {
        QCOMPARE(webDiagnosticsFailureReasonFromQuery(QStringLiteral(" CORS ")), WebDiagnosticsFailureReason::Cors);
        QCOMPARE(webDiagnosticsFailureReasonFromQuery(QStringLiteral("mixed-content")),
                 WebDiagnosticsFailureReason::MixedContent);
        // Only the hyphen is accepted in this name; the underscore spelling yields no reason at
        // all.
        QVERIFY(!webDiagnosticsFailureReasonFromQuery(QStringLiteral("mixed_content")).has_value());
        QVERIFY(webRuntimeConfig().serverAddresses.isEmpty());
    }

    void remoteActivationFiresOncePerPress()
    {
        int runs = 0;
        const auto action = [&] { ++runs; };
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Select, Qt::NoModifier);
        // The last argument marks the event as an auto-repeat, as a held key sends it.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Select, Qt::NoModifier, QString(), true);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Select, Qt::NoModifier);
        QKeyEvent other(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QVERIFY(handleRemoteActivation(down, action));
        // A repeat is reported as handled but does not run the action, so holding the key leaves
        // runs at 1. The release and the other key are reported as not handled.
        QVERIFY(handleRemoteActivation(repeat, action));
        QVERIFY(!handleRemoteActivation(up, action));
        QVERIFY(!handleRemoteActivation(other, action));
        QCOMPARE(runs, 1);
    }

    void fitBounds_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QList<QRectF>>("areas");
        QTest::addColumn<QRectF>("expected");
        const QRectF primary(0, 0, 1920, 1040);
        const QRectF second(1920, 0, 1280, 1000);
        QTest::newRow("no areas") << QRectF(5, 5, 900, 600) << QList<QRectF>{} << QRectF(5, 5, 900, 600);
        // The size is cut to the area first, 3000x2000 to 1920x1040, which leaves no room to move
        // and puts the origin at 0,0.
        QTest::newRow("too large") << QRectF(100, 100, 3000, 2000) << QList<QRectF>{primary} << QRectF(0, 0, 1920, 1040);
        // Only the axis that is outside moves: x becomes 1920 - 1000 = 920, while y stays 200
        // because 200 + 700 fits within 1040.
        QTest::newRow("monitor gone") << QRectF(4000, 200, 1000, 700) << QList<QRectF>{primary}
                                      << QRectF(920, 200, 1000, 700);
        // The window spans x 1800 to 2800, 120 wide on the primary area and 880 on the second. The
        // larger share wins, so x moves to 1920, the second area's left edge.
        QTest::newRow("mostly on second") << QRectF(1800, 100, 1000, 700) << QList<QRectF>{primary, second}
                                          << QRectF(1920, 100, 1000, 700);
        QTest::newRow("inside stays") << QRectF(10, 20, 800, 500) << QList<QRectF>{primary, second}
                                      << QRectF(10, 20, 800, 500);
    }
    void fitBounds()
    {
        QFETCH(QRectF, bounds);
        QFETCH(QList<QRectF>, areas);
        QTEST(fitBoundsToWorkAreas(bounds, areas), "expected");
    }

    void restorePlan()
    {
        const QList<QRectF> areas{QRectF(0, 0, 1920, 1040)};
        // The values are width, height, x, y, maximized and fullscreen. A width of 799 is just
        // under the 800 minimum, so the saved bounds are dropped, position included, for a centred
        // 1280x720.
        auto plan = planWindowRestore({799, 600, 10, 10, false, false}, areas);
        QCOMPARE(plan.size, QSizeF(1280, 720));
        QVERIFY(plan.centered);
        QVERIFY(!plan.position);
        // The maximized flag still counts when the saved size is too small, and it takes the place
        // of centring.
        plan = planWindowRestore({799, 600, 10, 10, true, false}, areas);
        QVERIFY(plan.maximize);
        QVERIFY(!plan.centered);
        // With both flags set, fullscreen wins over maximize and is put off until after the first
        // frame. The usable saved size and position are kept.
        plan = planWindowRestore({1000, 700, 50, 60, true, true}, areas);
        QVERIFY(!plan.maximize);
        QVERIFY(plan.fullscreenAfterFirstFrame);
        QCOMPARE(plan.position.value(), QPointF(50, 60));
        QCOMPARE(plan.size, QSizeF(1000, 700));
    }

    // A screen smaller than the default window shows all of it: the window and
    // its minimum shrink to the screen, so centring never pushes it off an edge.
    void restorePlanOnSmallScreen_data()
    {
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSizeF>("minimum");
        // Each axis is limited by itself: the width falls from 1280 to 430 and the minimum width
        // from 800 to 430, while the heights 720 and 500 already fit in 932.
        QTest::newRow("phone portrait") << QRectF(0, 0, 430, 932) << QSizeF(430, 720) << QSizeF(430, 500);
        QTest::newRow("low landscape") << QRectF(0, 0, 1024, 400) << QSizeF(1024, 400) << QSizeF(800, 400);
        QTest::newRow("large screen") << QRectF(0, 0, 1920, 1080) << QSizeF(1280, 720) << QSizeF(800, 500);
    }
    void restorePlanOnSmallScreen()
    {
        QFETCH(QRectF, area);
        // Empty braces stand for a window with nothing saved, which takes the default size and is
        // centred.
        const WindowRestorePlan plan = planWindowRestore({}, {area});
        QTEST(plan.size, "size");
        QTEST(plan.minimumSize, "minimum");
        QVERIFY(plan.centered);
    }

    void resumeOffset_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<qint64>("start");
        // The position is in milliseconds and the setting is text in seconds: 25000 - 30 * 1000
        // would be -5000, so the start is held at 0.
        QTest::newRow("subtract more than position") << qint64(25000) << "30" << qint64(0);
        QTest::newRow("subtract 10") << qint64(25000) << "10" << qint64(15000);
        QTest::newRow("zero") << qint64(25000) << "0" << qint64(25000);
        QTest::newRow("empty") << qint64(25000) << "" << qint64(25000);
        // Text that is not a number steps back by nothing, as an empty setting does, rather than
        // failing the start.
        QTest::newRow("not a number") << qint64(25000) << "abc" << qint64(25000);
        QTest::newRow("equal") << qint64(30000) << "30" << qint64(0);
    }
    void resumeOffset()
    {
        QFETCH(qint64, position);
        QFETCH(QString, setting);
        // QTEST reads the column as the type of its first argument, so the cast must match the
        // qint64 declared for "start".
        QTEST(qint64(resumeStartPositionMs(position, setting)), "start");
    }

    void settingsSaveRetries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("attempts");
        using Kind = HttpClientException::Kind;
        QTest::newRow("404 is final") << int(Kind::badResponse) << 404 << 1;
        // Four attempts are the first one plus one for each of the three delays passed below.
        QTest::newRow("503 retried three times") << int(Kind::badResponse) << 503 << 4;
        QTest::newRow("429 retried") << int(Kind::badResponse) << 429 << 4;
        // A status of -1 means that no response arrived; the test turns it into an empty optional.
        QTest::newRow("time-out retried") << int(Kind::receiveTimeout) << -1 << 4;
        QTest::newRow("certificate is final") << int(Kind::badCertificate) << -1 << 1;
    }
    void settingsSaveRetries()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        int attempts = 0;
        auto failing = [&]() -> QCoro::Task<int> {
            ++attempts;
            throw HttpClientException(HttpClientException::Kind(kind), QStringLiteral("failed"),
                                      status < 0 ? std::nullopt : std::optional<int>(status));
            // Never reached, but the co_return makes this lambda a coroutine, so the exception is
            // kept in the task and comes out when it is awaited, not at the call.
            co_return 0;
        };
        using namespace std::chrono_literals;
        // Once the delays are used up, or at once for a final failure, the last exception must
        // reach the caller. The waits run on the system clock, hence the 1 ms steps.
        QVERIFY_THROWS_EXCEPTION(HttpClientException,
                                 tarvo::test::awaitTask(retryOnTransientFailure<int>(Clock::system(), failing, {1ms, 1ms, 1ms})));
        QTEST(attempts, "attempts");
    }

    void settingsSaveSucceedsAfterARetry()
    {
        int attempts = 0;
        auto flaky = [&]() -> QCoro::Task<int> {
            // Only the first call throws, so the single delay passed below is enough for the
            // second to return 42.
            if (++attempts == 1)
                throw HttpClientException(HttpClientException::Kind::connectionError, QStringLiteral("reset"));
            co_return 42;
        };
        using namespace std::chrono_literals;
        QCOMPARE(tarvo::test::awaitTask(retryOnTransientFailure<int>(Clock::system(), flaky, {1ms})), 42);
        QCOMPARE(attempts, 2);
        QVERIFY(isNetworkException(std::make_exception_ptr(
            HttpClientException(HttpClientException::Kind::sendTimeout, QStringLiteral("slow")))));
        // An exception of another type must not count as a network failure.
        QVERIFY(!isNetworkException(std::make_exception_ptr(std::runtime_error("other"))));
    }

    void exitPreparesOnce()
    {
        AppExit::resetForTesting();
        int closes = 0;
        // The hook counts into a local variable by reference, so it must not run after this test
        // has returned.
        AppExit::setCloseHook([&]() -> QCoro::Task<> {
            ++closes;
            co_return;
        });
        tarvo::test::awaitTask(AppExit::prepareForExit());
        // The second call finds the exit already prepared and finishes without running the hook
        // again, so closes stays at 1.
        tarvo::test::awaitTask(AppExit::prepareForExit());
        QCOMPARE(closes, 1);
        QVERIFY(AppExit::exitPrepared());
        AppExit::resetForTesting();
    }
};

TARVO_TEST_GUILESS_MAIN(PlatformUtilitiesTest)
#include "test_platform_utilities.moc"
