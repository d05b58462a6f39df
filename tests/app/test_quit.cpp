// Ending the real application, many times, while its last preference change
// is still being written to a slow disk: through the exit dialog and through
// SIGTERM. Each run is a child process of this test running the application's
// own main; the parent checks that it ends and that the last change is in the
// file. A second start while the first instance is stopped (SIGSTOP) must run.
#include "app/application_main.h"
#include "app/static_qml_plugins.h"
#include "app/tarvo_application.h"
#include "util/services/service_registry.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"

#include <typed_preference_store/preference_store.h>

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

// Quits per mode. A sanitizer build starts the application several times
// slower, and its build sets fewer.
#ifndef TARVO_QUIT_RUNS
#define TARVO_QUIT_RUNS 100
#endif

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

// The child: the application's main, and once the first frame is up a burst
// of preference changes, each announced before it is made. "dialog" then
// presses Exit in the exit dialog by keys; "term" says "ready" and goes on
// changing until the parent's SIGTERM ends it.
int runChild(int argc, char *argv[], const QByteArray &mode)
{
    return runApplication(argc, argv, [mode](TarvoApplication &application) {
        QObject::connect(&application, &TarvoApplication::firstFrameRecorded, &application, [mode, &application] {
            auto store = application.registry().get<PreferenceStore>();
            auto *timer = new QTimer(&application);
            timer->setInterval(1);
            auto count = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, &application, [=, &application] {
                const int n = ++*count;
                say("set " + QByteArray::number(n));
                store->setString(QLatin1String(kMarkerKey), QString::number(n));
                if (n == 20 && mode == "term")
                    say("ready");
                if (n < 20 || mode != "dialog")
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
        }, Qt::SingleShotConnection);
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
    QFile file(home.filePath(QStringLiteral("data/TarvoTV/TarvoTV/preferences.json")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file %1>").arg(file.fileName());
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(kMarkerKey)).toString();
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
        constexpr int kRuns = TARVO_QUIT_RUNS;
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
                        QFAIL(qPrintable(QStringLiteral("run %1 hung; output:\n%2")
                                             .arg(finished)
                                             .arg(QString::fromLocal8Bit(child.output.right(2000)))));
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

int main(int argc, char *argv[])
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

#include "test_quit.moc"
