// Cards, a full-screen backdrop and an avatar loaded from the fake server
// through the artwork pipeline, for screenshots of each state:
//   artwork_gallery --state loading|loaded|failed|fading
// fading switches the backdrop 1.5 s after start, with a 6 s cross-fade.

#include "data/artwork/artwork_stack.h"
#include "ui/components/images/artwork_service.h"

#include <fakes/fake_media_server.h>
#include <qml_singletons/qml_singletons.h>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// The module is linked in statically, so the engine can find it only if its plugin is imported
// here, at global scope and once per program.
Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;
using namespace tarvo::test;

// The locals are declared in order of dependence: the scene goes first at exit, then the engine,
// the service, the stack, its cache folder and the server, so nothing outlives what it uses.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("state"), QStringLiteral("loading, loaded, failed or fading."),
                      QStringLiteral("state"), QStringLiteral("loaded")});
    parser.process(app);
    const QString state = parser.value(QStringLiteral("state"));

    FakeMediaServer server;
    if (!server.start())
        return 1;
    // Set before the scene exists, since its images may be asked for as soon as it is created. The
    // avatar's address has /Users/ in place of /Items/, so the 404 is not aimed at it. Any other
    // state runs against the plain server, and an unknown name looks like loaded.
    if (state == QLatin1String("loading"))
        server.http().setLatency(15'000);
    else if (state == QLatin1String("failed"))
        server.http().addFault("GET", QStringLiteral("/Items/"), FakeResponse::text("gone", 404));

    QTemporaryDir dir;
    ArtworkStack::Options options;
    options.folder = dir.filePath(QStringLiteral("libCachedImageData"));
    options.userAgent = "artwork_gallery";
    ArtworkStack stack(std::move(options));
    ArtworkService service(&stack.pipeline());

    const QStringList movies = server.itemIds(QStringLiteral("Movie"));
    QStringList posters;
    // The index wraps, so with 3 movies the five cards show 0, 1, 2, 0, 1. The widths 280 to 284
    // keep the addresses distinct even then, so a repeated movie is not served from another card's
    // cache entry.
    for (int i = 0; i < 5; ++i)
        posters << server.origin() + QStringLiteral("/Items/") + movies.value(i % movies.size())
                       + QStringLiteral("/Images/Primary?maxWidth=%1").arg(280 + i);
    auto backdrop = [&](int i) {
        return server.origin() + QStringLiteral("/Items/") + movies.value(i) + QStringLiteral("/Images/Backdrop?maxWidth=400");
    };
    const QString avatar =
        server.origin() + QStringLiteral("/Users/") + server.demoUserId() + QStringLiteral("/Images/Primary?maxWidth=200");

    QQmlEngine engine;
    provideQmlSingleton(&engine, &service);
    service.installInto(&engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(ARTWORK_TEST_DATA "/ArtworkScene.qml")));
    // Handed over at creation, so the scene's bindings start from these values and not from empty
    // ones.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("posters"), posters},
         {QStringLiteral("backdrop"), backdrop(0)},
         {QStringLiteral("avatar"), avatar},
         {QStringLiteral("fadeDuration"), state == QLatin1String("fading") ? 6000 : 800}}));
    if (!root) {
        qWarning().noquote() << component.errorString();
        return 1;
    }
    // The root is the timer's context, so the call is dropped if the scene is gone. The captured
    // locals stay valid because main is still inside exec.
    if (state == QLatin1String("fading"))
        QTimer::singleShot(1500, root.get(), [&] { root->setProperty("backdrop", backdrop(1)); });
    return app.exec();
}
