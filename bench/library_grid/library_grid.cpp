// The library grid page against a bare grid of the same cells.
//
// Ours: the library page over a loopback fake server holding 10,000 films,
// opened as a route opens it (its screen model makes the view model, which
// loads 75 films, then pages of 48 as the grid nears its end); the time from
// opening until the first frame that shows cards, then a scripted scroll
// from the top by a fixed distance every frame until the end of the library
// or the frame budget, paging on the way. Bare: a GridView of the same cells
// (size, columns and top margin read from ours), at the same place of the
// window, over 10,000 rows whose delegates are a Rectangle of the card's
// artwork size and two Texts, its first frame and the same scroll. Frame intervals after a warm-up: median
// and 95th percentile of each, of the UI thread's work in them, and the
// growth of the resident set of each run. Run under Xvfb (QT_QPA_PLATFORM=xcb); without a display it falls
// back to the offscreen platform.
//
// Usage: library_grid [frames per run]
#include "data/viewmodels/library_browse_view_model.h"
#include "design/theme_system.h"
#include "design/theme_tokens.h"
#include "preference/user_preferences.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/browse/library_browse_screen_model.h"
#include "util/focus/focus_system.h"

#include <fakes/threaded_fake_server.h>
#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <nlohmann/json.hpp>

#include "../support/frame_bench_platform.h"
#include "../support/bench_figures.h"
#include "../support/grid_scroll.h"

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

constexpr int kFilms = 10000;
constexpr double kStep = 160; // pixels per frame

const char *kPage = R"(
import QtQuick
import TarvoTV
LibraryBrowseScreen { }
)";

// The bare grid over the same cells as ours, in the same place of the
// window: its cell size, top margin and card size are filled in from our
// grid once it has laid out its first page.
const char *kBare = R"(
import QtQuick
GridView {
    cellWidth: %1; cellHeight: %2
    topMargin: %3
    model: 10000
    delegate: Item {
        required property int index
        width: %4; height: %5
        Rectangle { width: %4; height: %6; color: Qt.hsla((index % 12) / 12, 0.5, 0.4, 1) }
        Text { y: %6 + 5; width: %4; text: "Title " + index; color: "white"; elide: Text.ElideRight; textFormat: Text.PlainText }
        Text { y: %6 + 23; width: %4; text: String(1950 + index % 70); color: "#bbbbbb"; textFormat: Text.PlainText }
    }
})";

QString bareSource(const bench::GridPlace &place)
{
    return QString::fromUtf8(kBare).arg(place.cellWidth).arg(place.cellHeight).arg(place.topMargin).arg(place.cardWidth)
        .arg(place.cellHeight).arg(place.artHeight);
}

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1500;

    // The fake server with a library of 10,000 films, on a thread of its own.
    test::ThreadedFakeServer host;
    if (!host.start())
        return 1;
    QString baseUrl, userId, token;
    host.run([&] {
        test::FakeMediaServer &server = host.server();
        nlohmann::json items = nlohmann::json::array();
        items.push_back({{"Id", "films"}, {"Name", "Films"}, {"Type", "CollectionFolder"}, {"CollectionType", "movies"},
                         {"IsFolder", true}});
        for (int i = 0; i < kFilms; ++i) {
            const std::string name = QStringLiteral("Title %1").arg(i, 5, 10, QLatin1Char('0')).toStdString();
            items.push_back({{"Id", "film-" + std::to_string(i)}, {"Name", name}, {"SortName", name}, {"Type", "Movie"},
                             {"ParentId", "films"}, {"ProductionYear", 1950 + i % 70}});
        }
        server.putItems(items);
        baseUrl = server.baseUrl();
        userId = server.demoUserId();
        token = server.issueToken(userId);
    });

    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    auto preferences = std::make_shared<UserPreferences>(store);
    auto client = std::make_shared<JellyfinMediaServerClient>(
        baseUrl, DeviceInfo{QStringLiteral("bench-1"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")});
    client->setUserId(userId);
    client->setAccessToken(token);

    ThemeSystem theme;
    FocusSystem focus(&app);
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    LibraryBrowseServices services(nullptr);
    services.preferences = preferences;
    services.makeViewModel = [client, preferences](const LibraryScreenRoute &route) {
        LibraryBrowseCollaborators c;
        c.client = client;
        c.preferences = preferences;
        LibraryBrowseRoute browse;
        browse.libraryId = route.libraryId;
        return std::make_unique<LibraryBrowseViewModel>(std::move(c), std::move(browse));
    };
    provideQmlSingleton(&engine, &services);
    engine.addImportPath(QStringLiteral("qrc:/"));

    // Both grids lie in a window of the theme's background colour, as the
    // application's root window is.
    const QColor background = theme.tokens().colors()->background();

    RoutePage::Data data;
    data.screen = QStringLiteral("LibraryBrowseScreen");
    data.path = data.location = QStringLiteral("/library/films");
    data.args = {{QStringLiteral("libraryId"), QStringLiteral("films")}, {QStringLiteral("favoritesOnly"), false}};

    bench::GridScrollPage page;
    page.engine = &engine;
    page.pageQml = kPage;
    page.route = data;
    page.how.rect = QRectF(0, 0, 1280, 800);
    page.how.gridName = QStringLiteral("libraryVerticalGrid");
    page.how.frames = frames;
    page.how.step = kStep;
    page.how.allCells = kFilms;
    page.how.background = background;
    page.cellsOf = [](QQuickItem *screen) -> std::function<int()> {
        auto *model = screen->findChild<LibraryBrowseScreenModel *>();
        return [model] { return model ? model->cardModel()->count() : 0; };
    };
    page.completePlace = [](QQuickItem *screen, bench::GridPlace &place) {
        if (auto *model = screen->findChild<LibraryBrowseScreenModel *>())
            place.artHeight = place.cardWidth / model->grids()->baseRatio();
    };
    page.bareSource = bareSource;
    const bench::GridScrollComparison result = bench::compareGridScroll(page);
    if (!result.ok)
        return 1;
    const bench::GridPlace &place = result.place;
    std::printf("platform: %s, allocator: %s, %d films, %g px per frame\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()), kFilms, kStep);
    std::printf("cells: %g x %g px (cards %g px wide), grid %g x %g px at (%g, %g)\n", place.cellWidth, place.cellHeight,
                place.cardWidth, place.rect.width(), place.rect.height(), place.rect.x(), place.rect.y());
    bench::printGridScrollFigures(result, "grid");
    return 0;
}
