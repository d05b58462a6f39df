// A fake Jellyfin (or Emby) server with a demo library on 127.0.0.1, for
// trying the application without a real server: films and series, music,
// books, an audiobook, photos, people, live TV, the realtime socket, the
// companion plugin and the request service. Its media is made on the first
// start (ffmpeg, QPainter) and kept in its data folder.
#include "demo/demo_identity.h"
#include "demo/demo_library.h"
#include "demo/demo_services.h"
#include "fakes/demo_media.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_book_catalogues.h"
#include "fakes/fake_core_builds.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>

using namespace tarvo::test;

int main(int argc, char **argv)
{
    // QImage needs the GUI module for PNG output but no display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvotv-demo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo media server on 127.0.0.1 for TarvoTV."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("Port to listen on (default 8096)."));
    QCommandLineOption portOption({QStringLiteral("p"), QStringLiteral("port")}, QStringLiteral("Port to listen on."),
                                  QStringLiteral("port"), QStringLiteral("8096"));
    QCommandLineOption embyOption(QStringLiteral("emby"), QStringLiteral("Answer as an Emby server."));
    QCommandLineOption mediaOption(QStringLiteral("media"),
                                   QStringLiteral("Folder of media files named after item ids, served instead of the demo clips."),
                                   QStringLiteral("dir"));
    QCommandLineOption dataOption(QStringLiteral("data"),
                                  QStringLiteral("Folder where the demo clips are made and kept (default: %1).")
                                      .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
                                  QStringLiteral("dir"));
    QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Demo user name."), QStringLiteral("name"),
                                  QStringLiteral("demo"));
    QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Demo user password."),
                                      QStringLiteral("password"), QStringLiteral("demo"));
    QCommandLineOption serverNameOption(QStringLiteral("server-name"), QStringLiteral("Server name it reports."),
                                        QStringLiteral("name"));
    QCommandLineOption discoveryOption(QStringLiteral("discovery-port"),
                                       QStringLiteral("Answer discovery questions on this port of 127.0.0.1 (0: off)."),
                                       QStringLiteral("port"), QStringLiteral("7359"));
    QCommandLineOption catalogueOption(QStringLiteral("catalogue-port"),
                                       QStringLiteral("Serve stand-ins of the public book catalogues and of the emulator cores' "
                                                      "build server on this port of 127.0.0.1 (0: off)."),
                                       QStringLiteral("port"), QStringLiteral("0"));
    parser.addOptions({portOption, embyOption, mediaOption, dataOption, userOption, passwordOption, serverNameOption,
                       discoveryOption, catalogueOption});
    QCommandLineOption legacyGamesOption(QStringLiteral("games-without-manifests"),
                                         QStringLiteral("The games plugin answers as one without artwork manifests: "
                                                        "plain thumbnail addresses only."));
    parser.addOption(legacyGamesOption);
    QCommandLineOption clipOption(QStringLiteral("clip-seconds"),
                                  QStringLiteral("Length of the film and the episode clip a first start makes "
                                                 "(default: %1 and %2 seconds; a data folder keeps the clips it has).")
                                      .arg(DemoMedia::film().seconds)
                                      .arg(DemoMedia::episode().seconds),
                                  QStringLiteral("seconds"));
    parser.addOption(clipOption);
    parser.process(app);

    QString portText = parser.value(portOption);
    if (!parser.positionalArguments().isEmpty())
        portText = parser.positionalArguments().constFirst();
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    QTextStream err(stderr);
    if (!ok || port > 65535) {
        err << "Not a port number: " << portText << Qt::endl;
        return 2;
    }

    DemoClip film = DemoMedia::film();
    DemoClip episode = DemoMedia::episode();
    if (parser.isSet(clipOption)) {
        const int seconds = parser.value(clipOption).toInt(&ok);
        // Each of the film's chapters at least a second long.
        if (!ok || seconds < int(film.chapters.size())) {
            err << "Not a clip length: " << parser.value(clipOption) << Qt::endl;
            return 2;
        }
        film.seconds = seconds;
        episode.seconds = seconds;
    }

    FakeMediaServerOptions options;
    options.flavour = parser.isSet(embyOption) ? FakeFlavour::emby : FakeFlavour::jellyfin;
    const QString dataDir = parser.isSet(dataOption) ? parser.value(dataOption)
                                                      : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const bool demoClips = !parser.isSet(mediaOption);
    options.mediaDir = demoClips ? dataDir : parser.value(mediaOption);
    options.userName = parser.value(userOption);
    options.password = parser.value(passwordOption);
    if (parser.isSet(serverNameOption))
        options.serverName = parser.value(serverNameOption);
    // Demo servers of different kinds or data folders are different servers.
    options.serverId = demoServerId(options.flavour, dataDir);
    FakeMediaServer server(options);
    if (options.flavour == FakeFlavour::emby)
        giveEmbyDemoItsOwnTitles(server);
    countSeriesFromEpisodes(server);
    // Administration (Jellyfin only) and the companion plugin's games library.
    std::unique_ptr<FakeAdminServer> admin;
    if (options.flavour == FakeFlavour::jellyfin)
        admin = std::make_unique<FakeAdminServer>(server);
    FakeGamesPlugin games(server);
    games.addLibraryFolder();
    games.seedDemoLibrary();
    games.setCapabilitiesMissing(parser.isSet(legacyGamesOption));
    // The achievements plugin, a Jellyfin plugin: badges, rank, shop, friends and chats.
    std::unique_ptr<FakeAchievementsPlugin> achievements;
    if (options.flavour == FakeFlavour::jellyfin) {
        achievements = std::make_unique<FakeAchievementsPlugin>(server);
        achievements->seedDemo();
        achievements->seedSpendingAndStats();
        // A user renamed in the administration shows the new name among the friends.
        if (admin) {
            FakeAdminServer *users = admin.get();
            achievements->followUserNames([users](const QString &userId) {
                const nlohmann::json *user = users->user(userId);
                return user ? QString::fromStdString(user->value("Name", std::string())) : QString();
            });
        }
    }
    // The socket, SyncPlay, Quick Connect, the plugin, the request service
    // and live TV, on Jellyfin.
    std::unique_ptr<DemoServices> services;
    if (admin)
        services = std::make_unique<DemoServices>(server, *admin, demoClips ? dataDir : QString());
    // Emby's socket: it opens as Emby's does, and the server asks each new
    // connection to keep itself alive within a minute.
    std::unique_ptr<FakeSocketEndpoint> embySocket;
    if (options.flavour == FakeFlavour::emby) {
        embySocket = std::make_unique<FakeSocketEndpoint>(server.http());
        FakeSocketEndpoint *socket = embySocket.get();
        QObject::connect(socket, &FakeSocketEndpoint::clientConnected, socket, [socket] {
            const QList<FakeSocketEndpoint::Connection> open = socket->connections();
            if (!open.isEmpty())
                socket->sendTo(open.last().id, QStringLiteral(R"({"MessageType":"ForceKeepAlive","Data":60})"));
        });
    }
    if (!server.start(quint16(port))) {
        err << "Could not listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    // Discovery answers only on loopback: the application finds the demo server
    // when its discovery target is 127.0.0.1 (TARVO_DISCOVERY_BROADCAST).
    FakeDiscoveryResponder discovery;
    const uint discoveryPort = parser.value(discoveryOption).toUInt();
    if (discoveryPort > 0 && discoveryPort <= 65535) {
        const QJsonObject answer{{QStringLiteral("Address"), server.baseUrl()},
                                 {QStringLiteral("Id"), server.serverId()},
                                 {QStringLiteral("Name"), server.serverName()}};
        discovery.setAnswers({QJsonDocument(answer).toJson(QJsonDocument::Compact)});
        if (!discovery.start(quint16(discoveryPort)))
            err << "Discovery port " << discoveryPort << " is taken; discovery answers are off" << Qt::endl;
    }
    // The book library's discover tab reads these when the application is
    // pointed at them (TARVO_BOOK_CATALOGUES_URL), and the emulator cores
    // come from the build server's stand-in (TARVO_CORE_BUILDS_URL): every
    // core is the test core, whose options the core settings page shows.
    FakeHttpServer catalogueServer;
    std::unique_ptr<FakeBookCatalogues> catalogues;
    std::unique_ptr<FakeCoreBuilds> coreBuilds;
    const uint cataloguePort = parser.value(catalogueOption).toUInt();
    if (cataloguePort > 0 && cataloguePort <= 65535) {
        if (catalogueServer.listen(quint16(cataloguePort))) {
            catalogues = std::make_unique<FakeBookCatalogues>(catalogueServer);
            QFile core(QStringLiteral(TARVO_DEMO_CORE));
            if (core.open(QIODevice::ReadOnly))
                coreBuilds = std::make_unique<FakeCoreBuilds>(catalogueServer, core.readAll());
            else
                err << "The test core " << core.fileName() << " cannot be read; no emulator core can be installed" << Qt::endl;
        } else {
            err << "Catalogue port " << cataloguePort << " is taken; the discover tab's rows will fail" << Qt::endl;
        }
    }
    QTextStream out(stdout);
    out << "TarvoTV demo server (" << (options.flavour == FakeFlavour::emby ? "Emby" : "Jellyfin") << ") at "
        << server.baseUrl() << " - sign in as \"" << options.userName << "\"" << Qt::endl;
    // The server answers at once; the media plays once it exists (the first
    // start makes it, which takes a little while).
    QElapsedTimer started;
    started.start();
    DemoMedia media(server, dataDir, film, episode);
    DemoLibrary library(server, dataDir);
    int waiting = demoClips ? 2 : 1;
    bool allReady = true;
    const auto report = [&](const char *what, bool ready, const QString &message) {
        if (ready)
            out << what << " ready: " << message << Qt::endl;
        else
            err << what << " not ready: " << message << Qt::endl;
        allReady = allReady && ready;
        if (--waiting == 0) {
            out << "Demo library " << (allReady ? "ready" : "partly ready") << " after " << started.elapsed() << " ms"
                << Qt::endl;
            // Administration lists the libraries the server holds.
            if (admin)
                admin->listServerLibraries();
            if (services)
                services->announceItemsAdded(DemoLibrary::idsOf(QStringLiteral("Audio")));
        }
    };
    if (demoClips) {
        out << "Demo clips: " << dataDir << Qt::endl;
        media.prepare([&report](bool ready, const QString &message) { report("Demo clips", ready, message); });
    }
    library.prepare([&report](bool ready, const QString &message) { report("Demo media", ready, message); });
    return app.exec();
}
