#include "app/tarvo_application.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)
Q_IMPORT_QML_PLUGIN(TarvoTV_DesignPlugin)
Q_IMPORT_QML_PLUGIN(TarvoTV_L10nPlugin)
Q_IMPORT_QML_PLUGIN(TarvoTV_TvTextFieldPlugin)

int main(int argc, char *argv[])
{
    QElapsedTimer processClock;
    processClock.start();
    QCoreApplication::setOrganizationName(QStringLiteral("TarvoTV"));
    QCoreApplication::setApplicationName(QStringLiteral("TarvoTV"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION));
    // The video surface renders through OpenGL; choose it before any window exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    QGuiApplication app(argc, argv);
    // libmpv refuses to start under locales with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TarvoTV media client"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption exitAfterFirstFrame(QStringLiteral("exit-after-first-frame"),
                                           QStringLiteral("Quit once the first frame is shown."));
    parser.addOption(exitAfterFirstFrame);
    parser.process(app);

    tarvo::ApplicationOptions options;
    options.exitAfterFirstFrame = parser.isSet(exitAfterFirstFrame);
    tarvo::TarvoApplication application(options);
    QObject::connect(&application, &tarvo::TarvoApplication::startupFailed, &app, [] { QCoreApplication::exit(1); });
    application.start();
    return app.exec();
}
