// What the user is told about the settings file at start-up, with the
// application started as main starts it: a folder the settings cannot be
// written to ends start-up with a window naming the folder (no silent exit),
// and a damaged settings file is set aside with a dialog saying that the
// settings were reset and why.
#include "app/tarvo_application.h"
#include "application_start.h"

#include "test_registry.h"

#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tarvo;
using namespace tarvo::test;

class SettingsFileEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void anUnwritableDataFolderEndsStartUpWithAWindowNamingIt()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("blocker")); // a file where a folder should be
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString folder = blocker + QStringLiteral("/data");
        ApplicationOptions options;
        options.dependencies.preferenceFile = folder + QStringLiteral("/preferences.json");
        options.imageCacheRoot = dir.filePath(QStringLiteral("cache"));
        TarvoApplication app(options);
        QSignalSpy failed(&app, &TarvoApplication::startupFailed);
        QSignalSpy dismissed(&app, &TarvoApplication::startupFailureDismissed);
        app.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QQuickWindow *window = app.startupFailureWindow();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->isExposed(), 20000);
        QQuickItem *message = findNamedItem(window->contentItem(), QStringLiteral("startupFailureMessage"));
        QVERIFY(message);
        const QString text = message->property("text").toString();
        QVERIFY2(text.contains(folder), qPrintable(text));
        QCOMPARE(dismissed.count(), 0); // it waits for the user
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 1, 20000);
        app.shutdown();
    }

    void aDamagedSettingsFileIsToldToTheUser()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{damaged");
        file.close();
        ApplicationOptions options;
        options.dependencies.preferenceFile = path;
        options.imageCacheRoot = dir.filePath(QStringLiteral("cache"));
        TarvoApplication app(options);
        QQuickWindow *window = startApplicationWindow(app);
        QVERIFY(window);
        QObject *alert = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((alert = window->findChild<QObject *>(QStringLiteral("alertDialog"))), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(alert->property("opened").toBool(), 20000);
        QCOMPARE(alert->property("title").toString(), QStringLiteral("Settings were reset"));
        const QString message = alert->property("message").toString();
        QVERIFY2(message.contains(path + QStringLiteral(".corrupt")), qPrintable(message));
        QVERIFY(QFile::exists(path + QStringLiteral(".corrupt")));
        app.shutdown();
    }
};

TARVO_TEST_MAIN(SettingsFileEndToEndTest)
#include "test_settings_file_e2e.moc"
