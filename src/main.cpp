#include "app/log_message_masking.h"
#include "app/static_qml_plugins.h"
#include "app/tarvo_application.h"
#include "platform/single_instance.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickWindow>

#include <clocale>
#include <memory>


int main(int argc, char *argv[])
{
    tarvo::installSecretMaskingMessageHandler();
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
    parser.addPositionalArgument(QStringLiteral("link"), QStringLiteral("A tarvotv:// or velkora:// link to open."),
                                 QStringLiteral("[link...]"));
    parser.process(app);

    tarvo::ApplicationOptions options;
    options.exitAfterFirstFrame = parser.isSet(exitAfterFirstFrame);
    const QStringList links = parser.positionalArguments();

    // A second start hands its links to the running instance and leaves.
    const QString instanceName = tarvo::SingleInstance::defaultName();
    std::unique_ptr<tarvo::SingleInstance> instance;
    if (!options.exitAfterFirstFrame) {
        if (tarvo::SingleInstance::sendToRunning(instanceName, links))
            return 0;
        instance = std::make_unique<tarvo::SingleInstance>(instanceName);
        instance->listen();
    }

    tarvo::TarvoApplication application(options);
    if (instance)
        QObject::connect(instance.get(), &tarvo::SingleInstance::linkReceived, &application,
                         &tarvo::TarvoApplication::openLink);
    for (const QString &link : links) {
        if (tarvo::SingleInstance::isApplicationLink(link))
            application.openLink(link);
    }
    QObject::connect(&application, &tarvo::TarvoApplication::startupFailed, &app, [] { QCoreApplication::exit(1); });
    application.start();
    const int status = app.exec();
    application.shutdown();
    return status;
}
