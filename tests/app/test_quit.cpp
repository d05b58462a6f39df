// Ending the real application while its last preference changes are still
// being written to a slow disk, through the exit dialog and through SIGTERM.
// Each run is a child process of this test running the application's own
// main. Before it quits, a run goes through the quit's last preference write
// (the blocking flush of the shutdown) several times while it keeps running:
// each time a burst of changes is still on the disk, and the file must hold the
// last change after it. Then it quits for real, and the parent checks that it
// ends and that the last change is in the file. Ten runs of ten rounds give a
// hundred quit writes per way out, at a tenth of the cost of a hundred starts.
// A second start while the first instance is stopped (SIGSTOP) must run.
#include "app/application_main.h"
#include "app/static_qml_plugins.h"
#include "app/tarvo_application.h"
#include "util/services/service_registry.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"

#include <typed_preference_store/preference_store.h>

#include "test_registry.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

using namespace tarvo;
using namespace std::chrono_literals;

// Runs per mode, each with this many rounds of the quit's last write before
// its own quit.
constexpr int kQuitRuns = 10;
constexpr int kFlushRounds = 10;

// The slow disk: every fsync of this process (the preference writer's among
// them) takes TARVO_SLOW_FSYNC_MS longer.
extern "C" int fsync(int fd)
{
    static const int delayMs = qEnvironmentVariableIntValue("TARVO_SLOW_FSYNC_MS");
    if (delayMs > 0)
        ::usleep(useconds_t(delayMs) * 1000);
    return int(::syscall(SYS_fsync, fd));
}

namespace {

const char kMarkerKey[] = "quit_test_marker";

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString storedMarker(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file %1>").arg(file.fileName());
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(kMarkerKey)).toString();
}

// One change of the marker, announced before it is made.
void changeMarker(PreferenceStore &store, int &count)
{
    ++count;
    say("set " + QByteArray::number(count));
    store.setString(QLatin1String(kMarkerKey), QString::number(count));
}

// The rounds before the quit: twenty changes a millisecond apart start writes
// that each take the slow disk's time, then the shutdown's blocking flush runs
// and the child says what the file holds ("on disk N"). "dialog" stops
// changing first and flushes at a later point of the running write each round
// (the exit dialog takes some key presses after the last change); "term"
// flushes right after a change, as a signal can come at any time.
QCoro::Task<> flushRounds(std::shared_ptr<PreferenceStore> store, QByteArray mode, std::shared_ptr<int> count)
{
    for (int round = 0; round < kFlushRounds; ++round) {
        for (int i = 0; i < 20; ++i) {
            co_await QCoro::sleepFor(1ms);
            changeMarker(*store, *count);
        }
        if (mode == "dialog")
            co_await QCoro::sleepFor(std::chrono::milliseconds(round * 50 / kFlushRounds));
        store->flushBlocking();
        say("on disk " + storedMarker(store->filePath()).toUtf8());
    }
}

// The quit itself, after twenty more changes: "dialog" presses Exit in the exit
// dialog by keys; "term" says "ready" and goes on changing until the parent's
// SIGTERM ends it.
void quitAfterBurst(TarvoApplication &application, std::shared_ptr<PreferenceStore> store, QByteArray mode,
                    std::shared_ptr<int> count)
{
    auto *timer = new QTimer(&application);
    timer->setInterval(1);
    const int ready = *count + 20;
    QObject::connect(timer, &QTimer::timeout, &application, [=, &application] {
        changeMarker(*store, *count);
        if (*count == ready && mode == "term")
            say("ready");
        if (*count < ready || mode != "dialog")
            return;
        timer->stop();
        application.registry().get<ChromeSystem>()->dialogs().showExitConfirmation();
        QQuickWindow *window = application.rootWindow();
        auto *press = new QTimer(&application);
        press->setInterval(20);
        QObject::connect(press, &QTimer::timeout, &application, [window, press] {
            // Cancel has the focus first; Exit is to its right.
            QQuickItem *focused = window->activeFocusItem();
            const QString name = focused ? focused->objectName() : QString();
            if (name == QLatin1String("ExitDialogCancel")) {
                QTest::keyClick(window, Qt::Key_Right);
            } else if (name == QLatin1String("ExitDialogExit")) {
                press->stop();
                QTest::keyClick(window, Qt::Key_Return);
            }
        });
        press->start();
    });
    timer->start();
}

QCoro::Task<> childScenario(TarvoApplication &application, QByteArray mode)
{
    auto store = application.registry().get<PreferenceStore>();
    auto count = std::make_shared<int>(0);
    co_await flushRounds(store, mode, count);
    quitAfterBurst(application, store, mode, count);
}

// The child: the application's main, and once the first frame is up the
// rounds and the quit.
int runChild(int argc, char *argv[], const QByteArray &mode)
{
    return runApplication(argc, argv, [mode](TarvoApplication &application) {
        QObject::connect(&application, &TarvoApplication::firstFrameRecorded, &application,
                         [mode, &application] { childScenario(application, mode); }, Qt::SingleShotConnection);
    });
}

struct Child {
    QProcess process;
    QTemporaryDir home;
    QByteArray output;
    QString lastSet;
};

QProcessEnvironment childEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("TARVO_SLOW_FSYNC_MS"), QStringLiteral("40"));
    env.remove(QStringLiteral("TARVO_SERVER_URL"));
    return env;
}

QString storedMarker(const QTemporaryDir &home)
{
    return storedMarker(home.filePath(QStringLiteral("data/TarvoTV/TarvoTV/preferences.json")));
}

// The rounds' reports, each against the change made last before it: an
// empty text when all kFlushRounds came and matched.
QString checkFlushRounds(const QByteArray &output)
{
    QByteArray last;
    int rounds = 0;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("set ")) {
            last = line.mid(4);
        } else if (line.startsWith("on disk ")) {
            ++rounds;
            if (line.mid(8) != last)
                return QStringLiteral("round %1: the file holds %2, the last change was %3")
                    .arg(rounds)
                    .arg(QString::fromLatin1(line.mid(8)), QString::fromLatin1(last));
        }
    }
    if (rounds != kFlushRounds)
        return QStringLiteral("%1 of %2 rounds reported").arg(rounds).arg(kFlushRounds);
    return {};
}

QString lastSet(const QByteArray &output)
{
    QString last;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("set "))
            last = QString::fromLatin1(line.mid(4));
    }
    return last;
}

} // namespace

class TestQuit : public QObject {
    Q_OBJECT

    void startChild(Child &child, const QByteArray &mode)
    {
        child.process.setProcessEnvironment(childEnvironment(child.home));
        child.process.setProcessChannelMode(QProcess::SeparateChannels);
        child.process.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--child"), QString::fromLatin1(mode)});
    }

private slots:
    void lastChangeIsOnDiskAfterEveryQuit_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("exit dialog") << QByteArray("dialog");
        QTest::newRow("SIGTERM") << QByteArray("term");
    }
    void lastChangeIsOnDiskAfterEveryQuit()
    {
        QFETCH(QByteArray, mode);
        constexpr int kRuns = kQuitRuns;
        constexpr int kParallel = 4;
        int started = 0;
        int finished = 0;
        std::vector<std::unique_ptr<Child>> running;
        while (finished < kRuns) {
            while (started < kRuns && int(running.size()) < kParallel) {
                auto child = std::make_unique<Child>();
                startChild(*child, mode);
                QVERIFY(child->process.waitForStarted(10000));
                running.push_back(std::move(child));
                ++started;
            }
            // Until a child writes or ends (at most a second, for the hang check).
            (void)QTest::qWaitFor(
                [&running] {
                    return std::any_of(running.begin(), running.end(), [](const std::unique_ptr<Child> &c) {
                        return c->process.bytesAvailable() > 0 || c->process.state() == QProcess::NotRunning;
                    });
                },
                1000);
            for (auto it = running.begin(); it != running.end();) {
                Child &child = **it;
                child.output += child.process.readAllStandardOutput();
                if (mode == "term" && child.output.contains("\nready\n") && !child.process.property("signalled").toBool()) {
                    child.process.setProperty("signalled", true);
                    ::kill(pid_t(child.process.processId()), SIGTERM);
                }
                if (child.process.state() != QProcess::NotRunning) {
                    // No run may hang: 60 s is far beyond a start and an exit.
                    if (child.process.property("clock").isNull())
                        child.process.setProperty("clock", QDateTime::currentMSecsSinceEpoch());
                    if (QDateTime::currentMSecsSinceEpoch() - child.process.property("clock").toLongLong() > 60000) {
                        child.process.kill();
                        QFAIL(qPrintable(QStringLiteral("run %1 hung; output:\n%2\nstderr:\n%3")
                                             .arg(finished)
                                             .arg(QString::fromLocal8Bit(child.output.right(2000)),
                                                  QString::fromLocal8Bit(child.process.readAllStandardError().right(4000)))));
                    }
                    ++it;
                    continue;
                }
                child.output += child.process.readAllStandardOutput();
                const QByteArray errors = child.process.readAllStandardError();
                QVERIFY2(child.process.exitStatus() == QProcess::NormalExit && child.process.exitCode() == 0,
                         qPrintable(QStringLiteral("exit %1; stderr:\n%2")
                                        .arg(child.process.exitCode())
                                        .arg(QString::fromLocal8Bit(errors.right(2000)))));
                const QString rounds = checkFlushRounds(child.output);
                QVERIFY2(rounds.isEmpty(), qPrintable(rounds));
                const QString last = lastSet(child.output);
                QVERIFY2(!last.isEmpty(), "the child made no preference change");
                QCOMPARE(storedMarker(child.home), last);
                ++finished;
                it = running.erase(it);
            }
        }
    }

    void secondStartRunsWhileTheFirstIsStopped()
    {
        QTemporaryDir home;
        QProcess first;
        first.setProcessEnvironment(childEnvironment(home));
        first.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("term")});
        QVERIFY(first.waitForStarted(10000));
        QByteArray output;
        QDeadlineTimer deadline(60000);
        while (!output.contains("\nready\n") && !deadline.hasExpired()) {
            first.waitForReadyRead(200);
            output += first.readAllStandardOutput();
        }
        QVERIFY2(output.contains("\nready\n"), output.right(2000).constData());
        ::kill(pid_t(first.processId()), SIGSTOP);

        QProcess second;
        second.setProcessEnvironment(childEnvironment(home));
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("term")});
        QVERIFY(second.waitForStarted(10000));
        QByteArray secondOutput;
        deadline = QDeadlineTimer(60000);
        while (!secondOutput.contains("\nready\n") && second.state() == QProcess::Running && !deadline.hasExpired()) {
            second.waitForReadyRead(200);
            secondOutput += second.readAllStandardOutput();
        }
        const bool secondRuns = secondOutput.contains("\nready\n");
        ::kill(pid_t(first.processId()), SIGCONT);
        ::kill(pid_t(second.processId()), SIGTERM);
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(second.waitForFinished(30000));
        QVERIFY(first.waitForFinished(30000));
        QVERIFY2(secondRuns, second.readAllStandardError().right(2000).constData());
    }
};

namespace {

// The program's main (tests/support) runs this, the program's only class: the
// test itself, or with "--child MODE" the application it quits.
int runQuitTest(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0) {
        const QByteArray mode = argv[2];
        // The application's own parser sees only the program name.
        char *childArgv[] = {argv[0], nullptr};
        int childArgc = 1;
        return runChild(childArgc, childArgv, mode);
    }
    QCoreApplication app(argc, argv);
    TestQuit test;
    return QTest::qExec(&test, argc, argv);
}

const tarvo::test::TestClassRegistration quitRegistration("TestQuit", &QTest::Internal::callInitMain<TestQuit>,
                                                          &tarvo::test::noTestApp, &runQuitTest);

} // namespace

#include "test_quit.moc"
