// The widget gallery page with artwork from the fake server through the
// artwork pipeline, for screenshots:
//   widgets_gallery [--layout tv|desktop|phone] [--theme id] [--dialog] [--scroll y]
// One card's artwork is held back by the server and stays loading.

#include "data/artwork/artwork_stack.h"
#include "data/repositories/anime_marker_repository.h"
#include "data/models/aggregated_item.h"
#include "design/store_themes.h"
#include "design/theme_registry.h"
#include "design/theme_system.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/components/images/artwork_service.h"
#include "ui/components/media/media_services.h"
#include "ui/components/settings/preferences_qml.h"
#include "util/device/platform_detection.h"
#include "util/focus/focus_system.h"

#include <fakes/fake_anime_markers.h>
#include <fakes/fake_media_server.h>
#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// In a static build nothing refers to the plugin class by name, so without this import the linker
// may drop it and "import TarvoTV" in the inline QML below would fail.
Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;
using namespace tarvo::test;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("layout"), QStringLiteral("tv, desktop or phone."), QStringLiteral("layout"),
                      QStringLiteral("desktop")});
    parser.addOption({QStringLiteral("theme"), QStringLiteral("Theme id."), QStringLiteral("id"), QStringLiteral("velkora")});
    parser.addOption({QStringLiteral("dialog"), QStringLiteral("Open the poster size dialog.")});
    parser.addOption({QStringLiteral("scroll"), QStringLiteral("Scroll the page down by y."), QStringLiteral("y"),
                      QStringLiteral("0")});
    // Prints the help or an error for an unknown option and exits from inside this call, so the
    // code below sees parsed options.
    parser.process(app);
    const QString layout = parser.value(QStringLiteral("layout"));
    // Any layout value other than tv or phone, a mistyped one included, falls through to desktop.
    PlatformDetection::setInterfaceLayout(layout == QLatin1String("tv")      ? InterfaceLayout::tv
                                          : layout == QLatin1String("phone") ? InterfaceLayout::phone
                                                                              : InterfaceLayout::desktop);

    FakeMediaServer server;
    if (!server.start())
        return 1;
    // Placed before any QML exists, so the loadingImage request made further down meets the hold
    // from the start.
    const auto held = server.http().hold("GET", QStringLiteral("/Items/held/Images/"));

    // Declared ahead of the artwork stack and the preference store that keep files in it: locals
    // are destroyed in reverse order, so the folder is removed after both are gone. Each run
    // starts with an empty image cache.
    QTemporaryDir dir;
    ArtworkStack::Options options;
    options.folder = dir.filePath(QStringLiteral("libCachedImageData"));
    options.userAgent = "widgets_gallery";
    ArtworkStack stack(std::move(options));
    ArtworkService artwork(&stack.pipeline());

    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    UserPreferences preferences(store, std::make_shared<MemorySecretStore>());
    // Runs the coroutine to its end here, so the setting is in place before a card is created.
    QCoro::waitFor(preferences.set(PreferenceDeclarations::enableAdditionalRatings, true));
    PreferencesQml preferencesQml(&preferences);

    // The companion plugin's anime markers, asked as the signed-in demo user.
    FakeAnimeMarkers animeMarkers(server);
    animeMarkers.setGallerySamples();
    auto client = std::make_shared<JellyfinMediaServerClient>(
        server.baseUrl(), DeviceInfo{QStringLiteral("gallery"), QStringLiteral("Gallery"), QStringLiteral("TarvoTV"),
                                     QStringLiteral("0.1.0")});
    // The token is issued for the same demo user that is set as the user id on the next line.
    client->setAccessToken(server.issueToken(server.demoUserId()));
    client->setUserId(server.demoUserId());
    auto markers = std::make_shared<AnimeMarkerRepository>(client);

    MediaServiceHooks hooks;
    // The lambda holds its own shared pointer, so the repository lives as long as the hook does.
    hooks.animeMarkers = [markers] { return markers; };
    // Gives each item the same two ratings without a request. The lambda captures nothing, so the
    // coroutine doesn't depend on the lambda object staying alive.
    hooks.externalRatings = [](AggregatedItem, bool) -> QCoro::Task<QMap<QString, double>> {
        co_return QMap<QString, double>{{QStringLiteral("imdb"), 7.8}, {QStringLiteral("tmdb"), 79}};
    };
    MediaServices services(std::move(hooks));

    ThemeSystem theme;
    // The bundled themes have to be registered before one can be picked by its id.
    registerBundledStoreThemes(theme.registry());
    theme.registry().setActiveById(parser.value(QStringLiteral("theme")));
    FocusSystem focus(&app);

    // Declared after the objects provided to it, so it is destroyed before them and its QML
    // doesn't outlive what it uses.
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    provideQmlSingleton(&engine, &artwork);
    artwork.installInto(&engine);
    provideQmlSingleton(&engine, &preferencesQml);
    provideQmlSingleton(&engine, &services);
    engine.addImportPath(QStringLiteral("qrc:/"));

    QStringList images;
    const QStringList movies = server.itemIds(QStringLiteral("Movie"));
    // Cycles through the server's films, which needs at least one. The width keeps repeated films
    // on distinct URLs: with three films, cards 0 and 3 show the same one, asked at widths 300 and
    // 303.
    for (int i = 0; i < 14; ++i)
        images << server.origin() + QStringLiteral("/Items/") + movies.value(i % movies.size())
                      + QStringLiteral("/Images/Primary?maxWidth=%1").arg(300 + i);

    QQmlComponent component(&engine);
    // The window declares images and loadingImage itself because initial properties are set on the
    // root object; the page binds to them, and the alias lets the code below reach the page.
    component.setData("import QtQuick\nimport TarvoTV\nWindow { id: w; visible: true; width: 1280; height: 800\n"
                      "  property alias page: page\n  property var images: []\n  property string loadingImage\n"
                      "  WidgetGalleryScreen { id: page; anchors.fill: parent; images: w.images;"
                      " loadingImage: w.loadingImage } }",
                      QUrl());
    // The values are set before creation completes, so the page doesn't finish loading with an
    // empty image list.
    QObject *root = component.createWithInitialProperties(
        {{QStringLiteral("images"), images},
         {QStringLiteral("loadingImage"), server.origin() + QStringLiteral("/Items/held/Images/Primary?maxWidth=300")}});
    if (!root) {
        qCritical().noquote() << component.errorString();
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(root);
    // Desktop keeps the 1280 by 800 set in the QML above.
    if (layout == QLatin1String("phone"))
        window->resize(412, 915);
    else if (layout == QLatin1String("tv"))
        window->resize(1920, 1080);
    QObject *page = root->property("page").value<QObject *>();
    if (parser.isSet(QStringLiteral("dialog")))
        QMetaObject::invokeMethod(page, "openPosterDialog");
    // Text that isn't a number reads as 0, which like a negative value leaves the page at its top.
    const int scroll = parser.value(QStringLiteral("scroll")).toInt();
    // The delay gives the page time to lay out, since there is nothing to scroll before it has a
    // height. With the page as context object, the call is dropped if the page is gone by then.
    if (scroll > 0)
        QTimer::singleShot(300, page, [page, scroll] { QMetaObject::invokeMethod(page, "scrollTo", Q_ARG(QVariant, scroll)); });
    window->requestActivate();
    return app.exec();
}
