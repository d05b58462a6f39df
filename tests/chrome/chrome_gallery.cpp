// Shows the navigation chrome with sample data, for screenshots:
//   chrome_gallery [--layout tv|desktop|phone] [--position top|left|bottom]
//                  [--bar dock|split|strip] [--open account|exit|messages|hub|qr] [--theme id]

#include "chrome_samples.h"

#include "design/store_themes.h"
#include "design/theme_registry.h"
#include "design/theme_system.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"
#include "util/device/platform_detection.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// Builds the chrome's objects from the command line, offers them to one QML engine and then
// creates the scene from a file on disk. Providing comes before creation, so the scene can find
// the objects as soon as its bindings run. One dialog may be opened by a timer once the event loop
// is running. The macro here pulls in the statically linked QML plugin, which the linker could
// otherwise leave out.
Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("layout"), QStringLiteral("tv, desktop or phone."), QStringLiteral("layout"), QStringLiteral("desktop")});
    parser.addOption({QStringLiteral("position"), QStringLiteral("top, left or bottom."), QStringLiteral("position"), QStringLiteral("top")});
    parser.addOption({QStringLiteral("bar"), QStringLiteral("dock, split or strip."), QStringLiteral("bar"), QStringLiteral("dock")});
    parser.addOption({QStringLiteral("open"), QStringLiteral("account, exit, messages, hub or qr."), QStringLiteral("what")});
    parser.addOption({QStringLiteral("theme"), QStringLiteral("Theme id."), QStringLiteral("id"), QStringLiteral("velkora")});
    parser.addOption({QStringLiteral("route"), QStringLiteral("The page's route."), QStringLiteral("route"), QStringLiteral("/home")});
    // Ends the program itself for --help and for an unknown option, so the code below sees a
    // parsed command line.
    parser.process(app);

    const QString layout = parser.value(QStringLiteral("layout"));
    // An unknown word falls back to desktop. The form factor passed to install below is chosen by
    // the same tests, so the two agree; a new layout has to be added in both places.
    PlatformDetection::setInterfaceLayout(layout == QLatin1String("tv") ? InterfaceLayout::tv
                                          : layout == QLatin1String("phone") ? InterfaceLayout::phone
                                                                              : InterfaceLayout::desktop);
    ThemeSystem theme;
    // The bundled themes must be registered before one of them can be picked by its id.
    registerBundledStoreThemes(theme.registry());
    theme.registry().setActiveById(parser.value(QStringLiteral("theme")));

    test::ChromeSamples samples;
    samples.install(layout == QLatin1String("tv") ? NavigationChrome::Tv
                    : layout == QLatin1String("phone") ? NavigationChrome::Phone
                                                        : NavigationChrome::Desktop,
                    parser.value(QStringLiteral("position")), parser.value(QStringLiteral("bar")));
    FocusSystem focus(&app);
    focus.inputMode().attach();

    // Declared after samples, theme and focus, so it is destroyed before the objects it was given.
    QQmlEngine engine;
    focus.provideTo(&engine);
    samples.fixture->provideTo(&engine);
    theme.provideTo(&engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    // CHROME_TEST_DATA has to be a string literal, as it is joined with the file name at compile
    // time. A local file is loaded right away, so create() can follow without waiting for a status
    // change.
    QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(CHROME_TEST_DATA "/ChromeScene.qml")));
    QObject *root = component.create();
    // A scene with errors gives null; the reasons are printed and the program ends before the
    // event loop.
    if (!root) {
        qCritical().noquote() << component.errorString();
        return 1;
    }
    root->setProperty("route", parser.value(QStringLiteral("route")));
    // A root that is no window is left as it is, and the desktop layout keeps the size the scene
    // sets.
    if (auto *window = qobject_cast<QQuickWindow *>(root)) {
        window->requestActivate();
        if (layout == QLatin1String("phone"))
            window->resize(412, 915);
        else if (layout == QLatin1String("tv"))
            window->resize(1920, 1080);
    }
    const QString open = parser.value(QStringLiteral("open"));
    AppDialogs &dialogs = samples.fixture->system.dialogs();
    // With root as the context, the call is dropped if the scene is gone by then. dialogs is
    // captured by reference, which holds because samples lives until exec() has returned. Without
    // --open no branch matches and nothing opens.
    QTimer::singleShot(600, root, [open, root, &dialogs] {
        if (open == QLatin1String("account"))
            dialogs.showAccountMenu();
        else if (open == QLatin1String("exit"))
            dialogs.showExitConfirmation();
        else if (open == QLatin1String("messages"))
            dialogs.showServerMessages();
        else if (open == QLatin1String("hub"))
            QMetaObject::invokeMethod(root, "openHub");
        else if (open == QLatin1String("qr"))
            dialogs.showQrOrLaunch(QStringLiteral("Support upstream project"), AppDialogs::supportAddress());
    });
    return app.exec();
}
