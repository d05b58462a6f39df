#include "app/application_main.h"

#include "app/log_message_masking.h"
#include "app/tarvo_application.h"
#include "design/font_preparation.h"
#include "platform/app_exit.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"

#include <async_support/clock.h>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <clocale>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace tarvo {

int runApplication(int argc, char *argv[], const std::function<void(TarvoApplication &)> &started,
                   const ExecutableParts &parts)
{
    installSecretMaskingMessageHandler();
    QCoreApplication::setOrganizationName(QStringLiteral("TarvoTV"));
    QCoreApplication::setApplicationName(QStringLiteral("TarvoTV"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION));
    // The video surface renders through OpenGL; choose it before any window exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    QGuiApplication app(argc, argv);
    // The font database fills on a worker while the start-up goes on.
    const FontPreparation fonts;
    if (parts.applicationMade)
        parts.applicationMade();
    // libmpv refuses to start under locales with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TarvoTV media client"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption exitAfterFirstFrame(QStringLiteral("exit-after-first-frame"),
                                           QStringLiteral("Quit once the first frame is shown."));
    QCommandLineOption server(QStringLiteral("server"),
                              QStringLiteral("Connect to the server at URL (also TARVO_SERVER_URL)."),
                              QStringLiteral("URL"));
    parser.addOption(exitAfterFirstFrame);
    parser.addOption(server);
    parser.addPositionalArgument(QStringLiteral("link"), QStringLiteral("A tarvotv:// or velkora:// link to open."),
                                 QStringLiteral("[link...]"));
    parser.process(app);

    ApplicationOptions options;
    options.exitAfterFirstFrame = parser.isSet(exitAfterFirstFrame);
    options.serverAddress = parser.isSet(server) ? parser.value(server)
                                                 : qEnvironmentVariable("TARVO_SERVER_URL");
    // One address for all of the discover tab's public catalogues (the demo's stand-ins).
    if (const QString catalogues = qEnvironmentVariable("TARVO_BOOK_CATALOGUES_URL"); !catalogues.isEmpty())
        options.bookDiscovery = {catalogues, catalogues, catalogues, catalogues, catalogues};
    // Another image host for the movie database's artwork (the demo's own, on loopback).
    if (const QString images = qEnvironmentVariable("TARVO_MOVIEDB_IMAGES_URL"); !images.isEmpty())
        options.dependencies.movieDatabaseImageRoot = images;
    // Another build server for the emulator cores (the demo's stand-in).
    if (const QString builds = qEnvironmentVariable("TARVO_CORE_BUILDS_URL"); !builds.isEmpty())
        options.coreBuildServerBase = builds.endsWith(QLatin1Char('/')) ? builds : builds + QLatin1Char('/');
    if (parts.moduleFolders)
        options.qmlModuleFolders = parts.moduleFolders();
    options.beforeWindowShows = parts.beforeWindowShows;
    const QStringList links = parser.positionalArguments();

    // A second start hands its links to the running instance and leaves; an
    // instance that does not answer is taken over.
    const QString instanceName = SingleInstance::defaultName();
    std::unique_ptr<SingleInstance> instance;
    if (!options.exitAfterFirstFrame) {
        if (SingleInstance::sendToRunning(instanceName, links, *Clock::system()))
            return 0;
        instance = std::make_unique<SingleInstance>(instanceName);
        if (!instance->listen())
            qCWarning(lcStartup) << "Other starts cannot reach this instance: its socket could not be created";
    }

    TarvoApplication application(options);
    if (instance)
        QObject::connect(instance.get(), &SingleInstance::linkReceived, &application, &TarvoApplication::openLink);
    for (const QString &link : links) {
        if (SingleInstance::isApplicationLink(link))
            application.openLink(link);
    }
    // A failed start-up ends once the user closed the window that says why.
    QObject::connect(&application, &TarvoApplication::startupFailureDismissed, &app, [] { QCoreApplication::exit(1); });

    // SIGTERM and SIGINT leave the way the exit dialog does.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, &application,
                     [&application] { AppExit::closeApp(application.rootWindow()); });
    termination.install();

    application.start();
    if (started)
        started(application);
    const int status = app.exec();
    application.shutdown();
    return status;
}

} // namespace tarvo
