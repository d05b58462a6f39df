// The application's binary started with --exit-after-first-frame, as the
// start-up benchmark and scripts run it, ends by itself every time: on its
// start screen with no server, and pointed at a loopback fake server. Each
// start is a process of the real binary with its own home folders; two run at
// a time, and each must end within a limit far beyond a start and an exit.
#include "test_registry.h"

#include <fakes/threaded_fake_server.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kStarts = 8;
constexpr int kParallel = 2;
// A start and an exit take seconds, even under the sanitizers on two cores.
constexpr int kLimitMs = 90000;

struct Start {
    QProcess process;
    QTemporaryDir home;
    QDeadlineTimer deadline{kLimitMs};
};

QProcessEnvironment startEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("TARVO_SERVER_URL"));
    return env;
}

// Where a start that does not end is stuck: every thread's stack, when a
// debugger is at hand.
QString stacksOf(const QProcess &process)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return QStringLiteral("(no debugger to show the stacks)");
    QProcess debugger;
    debugger.start(gdb, {QStringLiteral("-p"), QString::number(process.processId()), QStringLiteral("-batch"),
                         QStringLiteral("-ex"), QStringLiteral("thread apply all bt 40")});
    if (!debugger.waitForFinished(60000))
        debugger.kill();
    return QString::fromLocal8Bit(debugger.readAllStandardOutput().right(30000));
}

QString outputOf(QProcess &process)
{
    return QString::fromLocal8Bit(process.readAllStandardOutput().right(2000) + "\n--- stderr:\n"
                                  + process.readAllStandardError().right(4000));
}

} // namespace

class FirstFrameExitTest : public QObject {
    Q_OBJECT

private slots:
    void everyStartEnds_data()
    {
        QTest::addColumn<bool>("withServer");
        QTest::newRow("start screen") << false;
        QTest::newRow("fake server") << true;
    }
    void everyStartEnds()
    {
        QFETCH(bool, withServer);
        tarvo::test::ThreadedFakeServer host;
        QStringList args{QStringLiteral("--exit-after-first-frame")};
        if (withServer) {
            QVERIFY(host.start());
            QString url;
            host.run([&] { url = host.server().baseUrl(); });
            args << QStringLiteral("--server") << url;
        }
        int started = 0;
        int ended = 0;
        std::vector<std::unique_ptr<Start>> running;
        while (ended < kStarts) {
            while (started < kStarts && int(running.size()) < kParallel) {
                auto start = std::make_unique<Start>();
                QVERIFY(start->home.isValid());
                start->process.setProcessEnvironment(startEnvironment(start->home));
                start->process.start(QStringLiteral(TARVO_APP_BINARY), args);
                QVERIFY2(start->process.waitForStarted(30000), qPrintable(start->process.errorString()));
                start->deadline = QDeadlineTimer(kLimitMs);
                running.push_back(std::move(start));
                ++started;
            }
            // The oldest start first: it ends or its time runs out.
            Start &oldest = *running.front();
            const bool finished = oldest.process.waitForFinished(int(std::max<qint64>(1, oldest.deadline.remainingTime())));
            if (!finished) {
                const QString output = outputOf(oldest.process) + QStringLiteral("\n--- stacks:\n")
                    + stacksOf(oldest.process);
                oldest.process.kill();
                oldest.process.waitForFinished(10000);
                QFAIL(qPrintable(QStringLiteral("start %1 of %2 did not end within %3 s:\n%4")
                                     .arg(ended + 1)
                                     .arg(kStarts)
                                     .arg(kLimitMs / 1000)
                                     .arg(output)));
            }
            const QString output = outputOf(oldest.process);
            QVERIFY2(oldest.process.exitStatus() == QProcess::NormalExit && oldest.process.exitCode() == 0,
                     qPrintable(QStringLiteral("exit code %1:\n%2").arg(oldest.process.exitCode()).arg(output)));
            QVERIFY2(output.contains(QLatin1String("startup-first-frame")), qPrintable(output));
            running.erase(running.begin());
            ++ended;
        }
    }
};

TARVO_TEST_GUILESS_MAIN(FirstFrameExitTest)

#include "test_first_frame_exit.moc"
