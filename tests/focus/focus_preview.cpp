// Shows a QML scene from tests/focus/data for screenshots, optionally
// pressing keys first: focus_preview Scene.qml [Key ...] (Qt key names
// without "Key_", e.g. Return Down Right, or single characters).
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>

#ifdef FOCUS_PREVIEW_APP
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"
#include <QtQml/qqmlextensionplugin.h>
// A statically linked QML plugin needs this reference, or the linker may drop it and the scene's
// import fails.
Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)
#endif

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    QQuickView view;
#ifdef FOCUS_PREVIEW_APP
    // Set up before setSource, because loading the scene creates its items and they may need the
    // focus system straight away.
    tarvo::FocusSystem focus(&app);
    focus.inputMode().attach();
    focus.provideTo(view.engine());
#endif
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setSource(QUrl::fromLocalFile(args.at(1)));
    // A local file is loaded synchronously, so the status is already final here.
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();
    view.requestActivate();
    const QStringList keys = args.mid(2);
    // The keys wait until the event loop runs and the window has had 400 ms to appear.
    QTimer::singleShot(400, &view, [&view, keys] {
        const QMetaEnum keyEnum = QMetaEnum::fromType<Qt::Key>();
        for (QString name : keys) {
            // HoldReturn sends a press and one auto-repeat of Return, without a release, so the
            // scene stays in its held state.
            const bool hold = name.startsWith(QLatin1String("Hold"));
            if (hold)
                name = name.mid(4);
            int key = keyEnum.keyToValue(("Key_" + name).toLatin1());
            QString text;
            if (name.size() == 1) {
                // Qt's codes for basic letters equal their capitals: "a" gives Key_A with the text
                // "a".
                key = name.toUpper().at(0).unicode();
                text = name;
            }
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(&view, &press);
            if (hold) {
                QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, text, true);
                QCoreApplication::sendEvent(&view, &repeat);
                continue;
            }
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(&view, &release);
        }
    });
    return app.exec();
}
