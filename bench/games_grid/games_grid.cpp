// A games system of 10,000 games: the browse view model's load, index, sort
// and two-word filter, then the system screen's poster grid scrolled over
// 200 rows and more against a bare grid of the same cells.
//
// Load: the plugin's answer of 10,000 games prepared in the loopback fake
// server, fetched, read, indexed and sorted by the browse view model; the
// filter: "mar wor" applied once its pause has passed, next to a reference
// filter (a plain case-insensitive substring test of both words over the
// same titles). Grid, ours: the system screen as a route opens it, with the
// signed-in server's manifest and every box art already in the retro
// artwork byte cache, so each poster loads, decodes and draws its image.
// Bare: a GridView of the same cells whose delegates are an Image of the
// same box art read from files and a Text. Frame intervals after a warm-up
// (median and 95th percentile), artwork requests sent to the server, the
// most transfers running at once, and the loads made while the gate is
// closed. Run under Xvfb (QT_QPA_PLATFORM=xcb).
//
// Usage: games_grid [frames per run, 320 by default: about 200 rows]
#include "data/games/game_browse.h"
#include "data/games/games_source.h"
#include "data/games/retro_artwork_cache.h"
#include "data/games/retro_artwork_disk_cache.h"
#include "data/games/retro_artwork_gate.h"
#include "data/games/retro_artwork_sources.h"
#include "data/games/retro_artwork_transport.h"
#include "design/theme_system.h"
#include "design/theme_tokens.h"
#include "preference/user_preferences.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/games/game_artwork.h"
#include "ui/screens/games/game_system_screen_model.h"
#include "ui/screens/games/games_screen_services.h"
#include "util/focus/focus_system.h"

#include <async_support/clock.h>
#include <fakes/fake_clock.h>
#include <fakes/fake_games_plugin.h>
#include <fakes/threaded_fake_server.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/api/games_api.h>
#include <typed_preference_store/preference_store.h>

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include "../support/bench_figures.h"
#include "../support/frame_bench_platform.h"
#include "../support/grid_scroll.h"

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

constexpr int kGames = 10000;
constexpr int kLooks = 12;
constexpr double kStep = 160; // pixels per frame

const char *const kFirst[] = {"Super", "Mega", "Tiny", "Dark", "Neon", "Royal", "Lost", "Hyper", "Pixel", "Iron", "Sky",
                              "Mario", "Ocean"};
const char *const kSecond[] = {"World", "Quest", "Racer", "Legend", "Storm", "Forest", "Temple", "Circuit", "Knights",
                               "Harbor", "Worm", "Runner", "Saga", "Galaxy", "Island", "Kart", "Tactics"};

QString titleOf(int i)
{
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(kFirst[i % 13]), QLatin1String(kSecond[(i / 13) % 17])).arg(i);
}

QByteArray boxArt(int look)
{
    QImage image(240, 322, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 240, 322);
    gradient.setColorAt(0, QColor::fromHsl(look * 30, 160, 110));
    gradient.setColorAt(1, QColor::fromHsl((look * 30 + 140) % 360, 140, 40));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(120, 130), 70, 70);
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Every box art held in memory, as the disk cache holds it after a visit; reads counted.
class HeldArtwork : public games::RetroArtworkByteCache {
public:
    QHash<QString, QByteArray> held;
    int reads = 0;
    QCoro::Task<std::optional<QByteArray>> get(games::RetroArtworkCacheKey key) override
    {
        ++reads;
        const auto it = held.constFind(key.storageKey());
        co_return it == held.cend() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    QCoro::Task<bool> put(games::RetroArtworkCacheKey key, QByteArray bytes) override
    {
        held.insert(key.storageKey(), bytes);
        co_return true;
    }
    QCoro::Task<std::optional<QByteArray>> remove(games::RetroArtworkCacheKey key) override
    {
        held.remove(key.storageKey());
        co_return std::nullopt;
    }
    QCoro::Task<void> dispose() override { co_return; }
};

QCoro::Task<RetroArtworkParts> pageArtwork(std::shared_ptr<games::RetroArtworkActivityGate> gate,
                                           std::shared_ptr<HeldArtwork> cache,
                                           std::shared_ptr<games::RetroArtworkDataSourceFactory> factory,
                                           std::shared_ptr<MediaServerClient> client, bool withSource)
{
    RetroArtworkParts parts;
    parts.transport = games::RetroArtworkTransport::forServer(gate, cache, *client);
    parts.serverIdentity = games::normalizeRetroArtworkServerIdentity(client->baseUrl());
    if (withSource)
        parts.source = co_await factory->create(gate, client, parts.transport);
    co_return parts;
}

const char *kPage = R"(
import QtQuick
import TarvoTV
GameSystemScreen { }
)";

const char *kBare = R"(
import QtQuick
GridView {
    cellWidth: %1; cellHeight: %2
    topMargin: %3
    model: 10000
    delegate: Item {
        required property int index
        width: %4; height: %5
        Rectangle { width: %4; height: %6; radius: 8; color: Qt.hsla((index % 12) / 12, 0.5, 0.4, 1) }
        Image {
            width: %4; height: %6
            source: "%7/look" + (index % 12) + ".png"
            sourceSize.width: Math.round(%4)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        Text { y: %6 + 6; width: %4; text: "Game " + index; color: "white"; elide: Text.ElideRight; textFormat: Text.PlainText }
    }
})";

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    // About 200 rows of posters by default.
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 320;
    const QString libraryId = QString::fromLatin1(test::FakeGamesPlugin::kLibraryId);

    // The plugin's answer of 10,000 games of one system, prepared on the fake server's thread.
    test::ThreadedFakeServer host;
    if (!host.start())
        return 1;
    QString baseUrl, userId, token;
    std::unique_ptr<test::FakeGamesPlugin> plugin;
    host.run([&] {
        test::FakeMediaServer &server = host.server();
        plugin = std::make_unique<test::FakeGamesPlugin>(server);
        plugin->addLibraryFolder();
        nlohmann::json &games = plugin->games();
        for (int i = 0; i < kGames; ++i) {
            const std::string title = titleOf(i).toStdString();
            games.push_back({{"id", "big-" + std::to_string(i)}, {"title", title}, {"system", "big"}, {"core", "snes9x"},
                             {"fileName", title + " (USA).sfc"}, {"sizeBytes", 524288}, {"bios", nlohmann::json::array()}});
        }
        baseUrl = server.baseUrl();
        userId = server.demoUserId();
        token = server.issueToken(userId);
    });
    auto client = std::make_shared<JellyfinMediaServerClient>(
        baseUrl, DeviceInfo{QStringLiteral("bench-1"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")});
    client->setUserId(userId);
    client->setAccessToken(token);
    const std::shared_ptr<GamesApi> api(client, &client->gamesApi());

    // Load, index and sort; then the two-word filter once its pause has passed.
    std::vector<double> loads, filters, references;
    int found = 0;
    for (int turn = 0; turn < 5; ++turn) {
        auto clock = std::make_shared<test::FakeClock>();
        games::GameSystemBrowseViewModel browse({api, clock, libraryId, QStringLiteral("big"), QStringLiteral("Big")});
        QElapsedTimer t;
        t.start();
        QCoro::waitFor(browse.load());
        loads.push_back(double(t.nsecsElapsed()) / 1e6);
        if (browse.allGames().size() != kGames) {
            std::fprintf(stderr, "loaded %lld games\n", qlonglong(browse.allGames().size()));
            return 1;
        }
        browse.updateSearch(QStringLiteral("mar wor"));
        t.restart();
        clock->advance(150);
        filters.push_back(double(t.nsecsElapsed()) / 1e6);
        found = int(browse.visibleGames().size());
        t.restart();
        int plain = 0;
        for (const GameSummary &game : browse.allGames()) {
            const QString text = game.title + QLatin1Char(' ') + game.fileName;
            plain += text.contains(QLatin1String("mar"), Qt::CaseInsensitive)
                && text.contains(QLatin1String("wor"), Qt::CaseInsensitive);
        }
        references.push_back(double(t.nsecsElapsed()) / 1e6);
        if (plain < found)
            return 1;
        browse.dispose();
    }

    // Every box art in the byte cache, and the same images as files for the bare grid.
    QTemporaryDir dir;
    QList<QByteArray> looks;
    for (int look = 0; look < kLooks; ++look) {
        looks.append(boxArt(look));
        QFile file(dir.filePath(QStringLiteral("look%1.png").arg(look)));
        if (!file.open(QIODevice::WriteOnly) || file.write(looks.last()) != looks.last().size())
            return 1;
    }
    auto cache = std::make_shared<HeldArtwork>();
    const QString identity = games::normalizeRetroArtworkServerIdentity(baseUrl);
    for (int i = 0; i < kGames; ++i) {
        const games::RetroArtworkCacheKey key{identity, libraryId, QStringLiteral("big-%1").arg(i), QStringLiteral("boxart"),
                                              QStringLiteral("r1")};
        cache->held.insert(key.storageKey(), looks.at(i % kLooks));
    }

    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    auto preferences = std::make_shared<UserPreferences>(store);
    auto gate = games::RetroArtworkActivityGate::create();
    auto factory = games::RetroArtworkDataSourceFactory::create(Clock::system());
    GamesScreenServices services(nullptr);
    services.preferences = preferences;
    services.clock = Clock::system();
    services.gate = gate;
    services.source = [api] { return std::make_shared<games::GamesSource>(api); };
    services.artwork = [gate, cache, factory, client](bool withSource) {
        return pageArtwork(gate, cache, factory, client, withSource);
    };

    ThemeSystem theme;
    FocusSystem focus(&app);
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    provideQmlSingleton(&engine, &services);
    engine.addImportPath(QStringLiteral("qrc:/"));

    RoutePage::Data data;
    data.screen = QStringLiteral("GameSystemScreen");
    data.path = data.location = QStringLiteral("/games/lib/system/big");
    data.args = {{QStringLiteral("libraryId"), libraryId}, {QStringLiteral("systemId"), QStringLiteral("big")},
                 {QStringLiteral("name"), QStringLiteral("Big")}};

    // The most transfers running at once, sampled while the grids scroll.
    int mostRunning = 0;
    // The page's artwork part; gone with its page.
    std::vector<QPointer<GameArtwork>> pages;
    QTimer sampler;
    sampler.setInterval(2);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        for (const QPointer<GameArtwork> &artwork : pages) {
            if (auto transport = artwork ? artwork->transport() : nullptr)
                mostRunning = std::max(mostRunning, transport->runningTransfers());
        }
    });
    sampler.start();

    bench::GridScrollPage page;
    page.engine = &engine;
    page.pageQml = kPage;
    page.route = data;
    page.how.rect = QRectF(0, 0, 1280, 800);
    page.how.gridName = QStringLiteral("gamePosterGrid");
    page.how.frames = frames;
    page.how.step = kStep;
    page.how.allCells = kGames;
    page.how.background = theme.tokens().colors()->background();
    page.cellsOf = [&pages](QQuickItem *screen) -> std::function<int()> {
        auto *model = screen->findChild<GameSystemScreenModel *>();
        pages.assign(1, model ? model->artwork() : nullptr);
        return [model] { return model ? model->gameCount() : 0; };
    };
    page.completePlace = [](QQuickItem *, bench::GridPlace &place) {
        place.cardWidth = place.cellWidth - 12;
        place.artHeight = place.cardWidth * 1.34;
    };
    const QString folder = QUrl::fromLocalFile(dir.path()).toString();
    page.bareSource = [folder](const bench::GridPlace &place) {
        return QString::fromUtf8(kBare).arg(place.cellWidth).arg(place.cellHeight).arg(place.topMargin)
            .arg(place.cardWidth).arg(place.cellHeight).arg(place.artHeight).arg(folder);
    };
    const int readsBefore = cache->reads;
    const bench::GridScrollComparison result = bench::compareGridScroll(page);
    pages.clear();
    if (!result.ok)
        return 1;
    const int readsScrolling = cache->reads - readsBefore;

    // The gate closed (a game plays): a page opened and scrolled loads no artwork.
    int gatedLoads = 0;
    {
        int player = 0;
        gate->setRouteCovered(true, &player);
        RoutePage route(data);
        QQmlComponent component(&engine);
        component.setData(kPage, QUrl());
        std::unique_ptr<QQuickItem> screen(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("route"), QVariant::fromValue(&route)}})));
        QQuickWindow window;
        window.resize(1280, 800);
        screen->setParentItem(window.contentItem());
        screen->setSize(QSizeF(1280, 800));
        window.show();
        const int before = cache->reads;
        QQuickItem *grid = test::findNamedItem(screen.get(), QStringLiteral("gamePosterGrid"));
        for (int i = 0; i < 60 && grid; ++i) {
            grid->setProperty("contentY", grid->property("contentY").toDouble() + kStep);
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 20)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        gatedLoads = cache->reads - before;
        screen.reset();
        gate->setRouteCovered(false, &player);
    }
    int serverRequests = 0;
    host.run([&] {
        for (const test::FakeRequest &r : host.server().http().requests())
            serverRequests += r.path.contains(QLatin1String("/Thumb/")) ? 1 : 0;
    });
    host.run([&] { plugin.reset(); });

    std::printf("platform: %s, allocator: %s, %d games, %g px per frame\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()), kGames, kStep);
    std::printf("load, index and sort: %.1f ms (median of %zu)\n", bench::median(loads), loads.size());
    std::printf("filter \"mar wor\": ours %.2f ms (%d games), reference substring test %.2f ms (medians)\n",
                bench::median(filters), found, bench::median(references));
    std::printf("cells: %g x %g px (posters %g px wide)\n", result.place.cellWidth, result.place.cellHeight,
                result.place.cardWidth);
    std::printf("artwork: %d cache reads while scrolling, %d requests to the server, at most %d transfers running, "
                "%d loads while gated\n",
                readsScrolling, serverRequests, mostRunning, gatedLoads);
    bench::printGridScrollFigures(result, "grid");
    return 0;
}
