// Shows the PIN dialog, the Emby Connect screen and the diagnostics page for
// screenshots, against loopback fakes:
//   auth_screens_gallery [--layout tv|desktop|phone]
//       [--show pin|pin-set|pin-error|emby|emby-error|emby-list|diag|diag-cors]

#include "auth_screens_world.h"

#include "ui/components/pin/pin_entry_state.h"
#include "ui/components/pin/pin_prompts.h"
#include "util/focus/focus_system.h"
#include <qml_singletons/qml_singletons.h>
#include "util/focus/input_mode_tracker.h"
#include "util/device/platform_detection.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// References the statically linked QML plugin by name. No other code here does, so without this
// line the linker could drop it and the module's types would not resolve through the qrc:/ import
// path.
Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

// Picks one state from the command line, drives the real screens into it and then stays in the
// event loop so it can be captured. Returns 1 when the fakes do not start or the scene fails to
// load.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("layout"), QStringLiteral("tv, desktop or phone."), QStringLiteral("layout"),
                      QStringLiteral("desktop")});
    parser.addOption({QStringLiteral("show"), QStringLiteral("What to show."), QStringLiteral("what"),
                      QStringLiteral("pin")});
    parser.process(app);
    const QString layout = parser.value(QStringLiteral("layout"));
    const QString show = parser.value(QStringLiteral("show"));
    // A value other than tv or phone, a misspelt one included, falls through to desktop. This has
    // to precede the scene, so the QML is created under the chosen layout.
    PlatformDetection::setInterfaceLayout(layout == QLatin1String("tv")      ? InterfaceLayout::tv
                                          : layout == QLatin1String("phone") ? InterfaceLayout::phone
                                                                             : InterfaceLayout::desktop);
    FocusSystem focus(&app);
    focus.inputMode().attach();

    // Declared before the engine: locals are destroyed in reverse order, so the engine goes first,
    // while the service object it was given still exists.
    test::AuthScreensWorld world;
    if (!world.start())
        return 1;
    // Has to follow start(), which links a single server. An account with one server signs in
    // straight away; the second is what makes the list appear.
    if (show == QLatin1String("emby-list"))
        world.linkTwoServers();

    QQmlEngine engine;
    focus.provideTo(&engine);
    world.provideTo(&engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(AUTH_TEST_DATA "/AuthScene.qml")));
    QObject *root = component.create();
    if (!root) {
        qCritical().noquote() << component.errorString();
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(root);
    if (layout == QLatin1String("phone"))
        window->resize(412, 915);
    else if (layout == QLatin1String("tv"))
        window->resize(1920, 1080);
    window->requestActivate();

    // Modes other than pin-set get a verifying dialog.
    PinEntryState pin(show == QLatin1String("pin-set") ? PinEntryState::Set : PinEntryState::Verify);
    PinEntryCallbacks callbacks;
    // Refuses whatever is entered, so the four digits of pin-error end in the rejected state
    // instead of closing the dialog.
    callbacks.onVerify = [](const QString &) { return false; };
    callbacks.onForgotPin = [] {};
    pin.setCallbacks(callbacks);

    if (show.startsWith(QLatin1String("pin"))) {
        root->setProperty("screen", QStringLiteral("emby_connect/EmbyConnectScreen"));
        // The delay lets the scene settle before the dialog takes over. Both objects captured by
        // reference live in main until exec() returns.
        QTimer::singleShot(400, &pin, [&pin, &engine, show] {
            qmlSingleton<PinPrompts>(&engine)->show(&pin);
            // The fourth digit completes an entry, so 1234 triggers the check while 12 leaves the
            // dialog half filled.
            const QString digits = show == QLatin1String("pin-error") ? QStringLiteral("1234") : QStringLiteral("12");
            for (const QChar c : digits)
                pin.handleKey(Qt::Key_0 + (c.unicode() - '0'), QString(c), 0);
        });
    } else if (show.startsWith(QLatin1String("emby"))) {
        root->setProperty("screen", QStringLiteral("emby_connect/EmbyConnectScreen"));
        if (show != QLatin1String("emby")) {
            // The page is looked up inside the timer because it belongs to the screen chosen just
            // above and may not be loaded yet.
            QTimer::singleShot(400, root, [root, show] {
                QObject *page = root->property("page").value<QObject *>();
                auto *name = page->findChild<QObject *>(QStringLiteral("accountField"));
                auto *password = page->findChild<QObject *>(QStringLiteral("passwordField"));
                name->setProperty("text", QStringLiteral("amy@example.org"));
                password->setProperty("text", show == QLatin1String("emby-error") ? QStringLiteral("wrong")
                                                                                   : QString::fromLatin1(test::kWorldPassword));
                QMetaObject::invokeMethod(page, "signIn");
            });
        }
    } else {
        // An unknown --show value also ends up here. The arguments are set before the screen name,
        // so they are in place when the screen is chosen.
        if (show == QLatin1String("diag-cors"))
            root->setProperty("routeArgs", QVariantMap{{QStringLiteral("reason"), QStringLiteral("cors")},
                                                       {QStringLiteral("url"), QStringLiteral("nas:8096/")},
                                                       {QStringLiteral("detail"), QStringLiteral("preflight refused")}});
        root->setProperty("screen", QStringLiteral("diagnostics/WebDiagnosticsScreen"));
    }
    return app.exec();
}
