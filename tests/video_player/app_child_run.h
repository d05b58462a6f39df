#pragma once

// A test that runs the real application as a child process of its own
// program: "<Class> --child MODE SERVER FILM" starts the application's own
// main against SERVER (as "--server SERVER") and runs the test's scenario
// once the first frame is up. The child tells the test where it is by lines
// on its output; "failed <why>" ends it with status 3.

#include "app/application_main.h"
#include "app/tarvo_application.h"
#include "../app/application_start.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace tarvo::test {

inline void childSay(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

inline void childGiveUp(const QByteArray &why)
{
    childSay("failed " + why);
    QCoreApplication::exit(3);
}

using ChildScenario = void (*)(TarvoApplication &application, const QByteArray &mode, const QString &film);

// The environment of a child: its settings, data, cache and documents in `home`.
inline QProcessEnvironment appChildEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.remove(QStringLiteral("TARVO_SERVER_URL"));
    return env;
}

// The program's run of the class: the child when asked for one, else the test.
template <typename Test>
int runTestOrAppChild(int argc, char **argv, ChildScenario scenario)
{
    if (argc > 4 && qstrcmp(argv[1], "--child") == 0) {
        const QByteArray mode = argv[2];
        const QString film = QString::fromLocal8Bit(argv[4]);
        // The application's own parser sees the program name and its server.
        QByteArray serverOption = "--server";
        char *childArgv[] = {argv[0], serverOption.data(), argv[3], nullptr};
        int childArgc = 3;
        return runApplication(childArgc, childArgv, [scenario, mode, film](TarvoApplication &application) {
            QObject::connect(
                &application, &TarvoApplication::firstFrameRecorded, &application,
                [scenario, mode, film, &application] {
                    letSetupWizardStepAside(application);
                    QTimer::singleShot(0, &application,
                                       [scenario, mode, film, &application] { scenario(application, mode, film); });
                },
                Qt::SingleShotConnection);
        });
    }
    QCoreApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace tarvo::test
