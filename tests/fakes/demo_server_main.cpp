// A fake Jellyfin (or Emby) server with a small demo library on 127.0.0.1,
// for trying the application without a real server. Its films and episodes
// play: the clips are made with ffmpeg on the first start and kept in its
// data folder.
#include "fakes/demo_media.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include <QCommandLineParser>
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
    parser.addOptions({portOption, embyOption, mediaOption, dataOption, userOption, passwordOption, serverNameOption,
                       discoveryOption});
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
    FakeMediaServer server(options);
    // Administration (Jellyfin only) and the companion plugin's games library.
    std::unique_ptr<FakeAdminServer> admin;
    if (options.flavour == FakeFlavour::jellyfin)
        admin = std::make_unique<FakeAdminServer>(server);
    FakeGamesPlugin games(server);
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
    QTextStream out(stdout);
    out << "TarvoTV demo server (" << (options.flavour == FakeFlavour::emby ? "Emby" : "Jellyfin") << ") at "
        << server.baseUrl() << " - sign in as \"" << options.userName << "\"" << Qt::endl;
    // The server answers at once; films play once their clips exist (the
    // first start makes them, which takes a little while).
    DemoMedia media(server, dataDir);
    if (demoClips) {
        out << "Demo clips: " << dataDir << Qt::endl;
        media.prepare([&out, &err](bool ready, const QString &message) {
            if (ready)
                out << "Demo clips ready: " << message << Qt::endl;
            else
                err << "Demo clips not ready: " << message << Qt::endl;
        });
    }
    return app.exec();
}
