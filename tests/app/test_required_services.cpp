// The application started as main starts it, with one service a screen
// requires taken out of the wiring: start-up stops before the root window
// exists, with a message naming the missing service and the screen that
// needs it, instead of a screen that silently does nothing.
#include "app/tarvo_application.h"
#include "l10n/app_localizations.h"
#include "data/services/user_data_sync.h"
#include "playback/services/last_playback_session_store.h"
#include "ui/components/chrome/chrome_system.h"
#include "playback/services/play_start_service.h"
#include "util/services/service_registry.h"

#include "quick_items.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tarvo;

namespace required_services_test {

// The application with one registration undone once the services are configured.
class ApplicationWithout : public TarvoApplication {
public:
    ApplicationWithout(ApplicationOptions options, std::function<void(ServiceRegistry &)> remove)
        : TarvoApplication(std::move(options)), m_remove(std::move(remove))
    {
    }

protected:
    QCoro::Task<> configureDependencies() override
    {
        co_await TarvoApplication::configureDependencies();
        m_remove(registry());
    }

private:
    std::function<void(ServiceRegistry &)> m_remove;
};

using Removal = std::function<void(ServiceRegistry &)>;

} // namespace required_services_test

Q_DECLARE_METATYPE(required_services_test::Removal)

using namespace required_services_test;

class RequiredServicesTest : public QObject {
    Q_OBJECT

private slots:
    // One application per process (its window state is process-wide): the
    // ctest entry names the service to take out in TARVO_REMOVED_SERVICE
    // (the first row when none); the registry's own tests cover the other kinds.
    void aMissingRequiredServiceStopsStartUp_data()
    {
        QTest::addColumn<Removal>("remove");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("neededBy"); // empty: any
        const QString chosen = qEnvironmentVariable("TARVO_REMOVED_SERVICE", QStringLiteral("PlayStartService"));
        const auto row = [&](const char *service, Removal remove, const char *neededBy = "") {
            if (chosen == QLatin1String(service))
                QTest::newRow(service) << std::move(remove) << QStringLiteral("tarvo::") + QLatin1String(service)
                                       << QString::fromLatin1(neededBy);
        };
        row("PlayStartService", [](ServiceRegistry &r) { r.unregister<PlayStartService>(); });
        // What the card menu and the item page change an item's user data through.
        row("UserDataSync", [](ServiceRegistry &r) { r.unregister<UserDataSync>(); });
        // What the session's hooks and its remote control take when the session is made.
        row("LastPlaybackSessionStore", [](ServiceRegistry &r) { r.unregister<LastPlaybackSessionStore>(); },
            "The session hooks");
        row("ChromeSystem", [](ServiceRegistry &r) { r.unregister<ChromeSystem>(); }, "Remote control");
    }
    void aMissingRequiredServiceStopsStartUp()
    {
        QFETCH(Removal, remove);
        QFETCH(QString, named);
        QFETCH(QString, neededBy);
        QTemporaryDir dir;
        ApplicationOptions options;
        options.dependencies.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        options.imageCacheRoot = dir.filePath(QStringLiteral("cache"));
        ApplicationWithout app(options, remove);
        QSignalSpy failed(&app, &TarvoApplication::startupFailed);
        app.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        const QString reason = failed.first().first().toString();
        QVERIFY2(reason.contains(named + QStringLiteral(", which is not registered")), qPrintable(reason));
        QVERIFY2(reason.contains(QStringLiteral(" needs ")), qPrintable(reason));
        QVERIFY2(neededBy.isEmpty() || reason.contains(neededBy + QStringLiteral(" needs ") + named), qPrintable(reason));
        QVERIFY(!app.rootWindow());
        QQuickWindow *window = app.startupFailureWindow();
        QVERIFY(window);
        // The window says it in the catalogue's words.
        const QQuickItem *message = test::findNamedItem(window->contentItem(), QStringLiteral("startupFailureMessage"));
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(), currentAppLocalizations().startupFailed(reason));
        app.shutdown();
    }
};

TARVO_TEST_MAIN(RequiredServicesTest)
#include "test_required_services.moc"
