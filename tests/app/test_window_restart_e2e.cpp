// The window across a restart, in the application as main composes it: the
// size, place and layout it had when it closed are the ones it opens with
// next time; bounds too small to be usable open at the standard size.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "platform/app_exit.h"
#include "util/device/platform_detection.h"

#include "fakes/fake_media_server.h"
#include "test_registry.h"

#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class WindowRestartEndToEndTest : public QObject {
    Q_OBJECT

    FakeMediaServer m_server;

    // Leaves as the window's close does.
    static void leave(GuestAtHome &run)
    {
        awaitTask(AppExit::prepareForExit());
        run.stop();
        AppExit::resetForTesting();
    }

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    void cleanup() { PlatformDetection::setInterfaceLayout(InterfaceLayout::automatic); }

    void sizePlaceAndLayoutKept_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("next");
        QTest::newRow("desktop") << QStringLiteral("desktop") << QSize(1100, 660) << QSize(1100, 660);
        QTest::newRow("tv") << QStringLiteral("tv") << QSize(1600, 900) << QSize(1600, 900);
        // Narrower than 800 (a phone's window) is not usable bounds.
        QTest::newRow("phone") << QStringLiteral("phone") << QSize(430, 932) << QSize(1280, 720);
    }
    void sizePlaceAndLayoutKept()
    {
        QFETCH(QString, layout);
        QFETCH(QSize, size);
        QFETCH(QSize, next);
        GuestAtHome run;
        presetInterfaceLayout(run.dir.filePath(QStringLiteral("preferences.json")), layout);
        QVERIFY(run.start(m_server.origin()));
        QCOMPARE(run.window->size(), QSize(1280, 720));
        run.window->resize(size);
        run.window->setPosition(60, 40);
        // (The window may round a size to its own steps.)
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(run.window->width() - size.width()) <= 2 && run.window->height() == size.height(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(run.window->position(), QPoint(60, 40), 5000);
        const QSize had = run.window->size();
        leave(run);

        // The next run, over the same files: its user picker shows the user
        // signed in last first.
        run.app = std::make_unique<TarvoApplication>(applicationOptions(run.dir, m_server.origin()));
        run.window = startApplicationWindow(*run.app);
        QVERIFY(run.window);
        QCOMPARE(PlatformDetection::interfaceLayout(), *PlatformDetection::parseInterfaceLayout(layout));
        QCOMPARE(run.window->size(), next == size ? had : next);
        if (next == size)
            QCOMPARE(run.window->position(), QPoint(60, 40));
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(run.window), QStringLiteral("userCard_0"), 20000);
        leave(run);
    }
};

TARVO_TEST_MAIN(WindowRestartEndToEndTest)
#include "test_window_restart_e2e.moc"
