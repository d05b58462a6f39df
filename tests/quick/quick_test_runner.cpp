// Runs the QML test files (Qt Quick Test) against the application's QML
// module, with the focus machinery the application gives its engine: each
// file's window gets the key filter, the focus environment and the input-mode
// tracker, so keys move focus as they do in the application.
//
//     tarvo_tests QuickTests -input tests/quick/tst_book_scope_filter.qml

#include <async_support/clock.h>
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

#include "test_registry.h"

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

namespace {

class QuickTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_focus = std::make_unique<tarvo::FocusSystem>(QCoreApplication::instance(), tarvo::Clock::system());
        m_focus->inputMode().attach(); // keys and the pointer switch the input mode, as in the application
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        m_focus->provideTo(engine);
        engine->addImportPath(QStringLiteral("qrc:/"));
    }
    void cleanupTestCase()
    {
        m_focus->inputMode().detach();
        m_focus.reset();
    }

private:
    std::unique_ptr<tarvo::FocusSystem> m_focus;
};

int runQuickTests(int argc, char **argv)
{
    QuickTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "tarvo_quick", TARVO_QUICK_TEST_DIR, &setup);
}

void noInitMain() {}

const tarvo::test::TestClassRegistration quickTestsRegistration(
    "QuickTests", &noInitMain, &tarvo::test::makeTestApp<QGuiApplication>, &runQuickTests);

} // namespace

#include "quick_test_runner.moc"
