// Opening the home sections page of the whole application, against bare Qt.
//
// Ours: the application as main composes it, against the loopback fake server
// (on a thread of its own) in a 1920x1080 window, the guest signed in, the
// playlists rows switched on and 400 playlists on the server. The settings
// route is shown; the page is pushed onto the settings stack as its entry
// pushes it, and timed until the first frame that shows it with all its rows
// (every built-in row and the 400 playlists, known from the list a first,
// untimed opening stored). Back closes it.
// Bare: in the same program, on the same stack, a ListView of 468 rows of
// plain Rectangle + Text delegates of the page's row height, pushed the same
// way and timed until its first frame.
// The two sides alternate; the medians are printed (and, apart, the time of
// the page's model alone, without QML), and the last line is
// "ratio page/bare: X".
//
// Usage: home_sections [runs]
#include "app/tarvo_application.h"
#include "preference/home_section_config.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/settings/home_sections_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/services/service_registry.h"

#include "app_bench.h"
#include "await_task.h"
#include "bench_figures.h"
#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "frame_bench_platform.h"
#include "page_open.h"

#include <nlohmann/json.hpp>
#include <qml_singletons/qml_singletons.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kPlaylists = 400;
constexpr int kBareRows = 468;

const char *kBare = R"(
import QtQuick
ListView {
    objectName: "bareRows"
    property real rowHeight: 60
    clip: true
    model: 468
    spacing: 8
    delegate: Rectangle {
        required property int index
        x: 16
        width: ListView.view.width - 32
        height: ListView.view.rowHeight
        radius: 16
        color: "#2a2f3a"
        Text { x: 16; y: 10; width: parent.width - 32; text: "Row " + (parent.index + 1); color: "white"
               elide: Text.ElideRight; font.pixelSize: 20; textFormat: Text.PlainText }
    }
}
)";

nlohmann::json playlists()
{
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < kPlaylists; ++i) {
        const std::string n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
        items.push_back({{"Id", "bench-pl-" + n}, {"Name", "Playlist " + n}, {"Type", "Playlist"}, {"MediaType", "Video"}});
    }
    return items;
}

// The settings page's own stack, which its entries push their pages onto.
QQuickItem *stackOf(QQuickItem *panel)
{
    for (QQuickItem *item : panel->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickStackView"))
            return item;
    }
    return nullptr;
}

int plugins(const QList<HomeSectionConfig> &sections)
{
    int n = 0;
    for (const HomeSectionConfig &s : sections)
        n += s.kind != pref::HomeSectionKind::builtin;
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::useFrameBenchPlatform();
    QGuiApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir home;
    ThreadedFakeServer server;
    if (!home.isValid() || !server.start(FakeMediaServerOptions{})) {
        std::fprintf(stderr, "no folder or fake server\n");
        return 1;
    }
    QString origin;
    server.run([&] {
        server.server().putItems(playlists());
        origin = server.server().origin();
    });

    TarvoApplication app(bench::benchApplicationOptions(home, origin));
    QQuickWindow *window = bench::openAtHome(app, QSize(1920, 1080));
    if (!window)
        return 1;
    const auto prefs = app.registry().get<UserPreferences>();
    awaitTask(prefs->set(UserPreferences::displayPlaylistsRows, true));
    AppRouter &router = app.navigation().router();
    router.push(QStringLiteral("/settings"));
    QQuickItem *panel = nullptr;
    if (!QTest::qWaitFor([&] { return (panel = bench::findNamed(window->contentItem(), QStringLiteral("settingsSidePanelPage"))); },
                         20000)) {
        std::fprintf(stderr, "the settings route did not open\n");
        return 1;
    }
    QQuickItem *stack = stackOf(panel);
    if (!stack) {
        std::fprintf(stderr, "the settings page has no stack\n");
        return 1;
    }
    const auto depth = [stack] { return stack->property("depth").toInt(); };
    const auto page = [&] { return bench::findNamed(stack, QStringLiteral("homeSectionsScreen")); };
    const auto openPage = [&] {
        QMetaObject::invokeMethod(panel, "openSection", Q_ARG(QVariant, QStringLiteral("home-sections")),
                                  Q_ARG(QVariant, QStringLiteral("Home Sections")));
    };
    const auto back = [&] { QMetaObject::invokeMethod(panel, "popScreen"); };
    const auto closed = [&] { return depth() == 1; };

    // The first opening finds the playlists and stores them with the rest.
    bench::waitUntilStill(*window, *stack);
    openPage();
    HomeSectionsScreenModel *model = nullptr;
    if (!QTest::qWaitFor([&] {
            QQuickItem *p = page();
            model = p ? p->findChild<HomeSectionsScreenModel *>() : nullptr;
            return model && !model->loading() && plugins(prefs->homeSectionsConfig()) >= kPlaylists;
        }, 60000)) {
        std::fprintf(stderr, "the page did not find the playlists (%d stored)\n", plugins(prefs->homeSectionsConfig()));
        return 1;
    }
    const int tiles = model->tiles()->rowCount();
    const QList<HomeSectionConfig> stored = prefs->homeSectionsConfig();
    const int builtins = int(stored.size()) - plugins(stored);
    double rowHeight = 60;
    if (QQuickItem *tile = bench::findNamed(page(), QStringLiteral("homeSection ") + model->tileRows().first().id))
        rowHeight = tile->height();
    back();
    bench::waitFor(closed, 5000);
    bench::waitUntilStill(*window, *stack);

    // The page shown with every tile (the page's list makes them all at once).
    const auto pageShown = [&] {
        QQuickItem *p = page();
        HomeSectionsScreenModel *m = p ? p->findChild<HomeSectionsScreenModel *>() : nullptr;
        return p && m && p->isVisible() && m->tiles()->rowCount() >= tiles;
    };

    QQmlEngine *engine = qmlEngine(panel);
    QQmlComponent bare(engine);
    bare.setData(kBare, QUrl());
    if (bare.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(bare.errorString()));
        return 1;
    }
    const auto openBare = [&] {
        QVariantMap properties{{QStringLiteral("rowHeight"), rowHeight}};
        QMetaObject::invokeMethod(panel, "pushSettingsScreen", Q_ARG(QVariant, QVariant::fromValue(&bare)),
                                  Q_ARG(QVariant, properties));
    };
    const auto bareShown = [&] {
        QQuickItem *list = bench::findNamed(stack, QStringLiteral("bareRows"));
        return list && list->isVisible() && list->property("count").toInt() == kBareRows;
    };

    std::vector<double> ours, reference, oursCpu, referenceCpu;
    for (int i = 0; i < runs; ++i) {
        const bench::OpenFigures p = bench::timedOpen(*window, *stack, openPage, pageShown, back, closed);
        const bench::OpenFigures b = bench::timedOpen(*window, *stack, openBare, bareShown, back, closed);
        if (p.wall < 0 || b.wall < 0) {
            std::fprintf(stderr, "run %d: a side did not show within 20 s\n", i + 1);
            return 1;
        }
        ours.push_back(p.wall);
        oursCpu.push_back(p.cpuBefore + p.cpuFrame);
        reference.push_back(b.wall);
        referenceCpu.push_back(b.cpuBefore + b.cpuFrame);
    }
    // The page's model alone (the editor's load of the stored list and the
    // tiles), without QML: the part of the page's time that is not its view.
    std::vector<double> modelOnly;
    SettingsServices *services = qmlSingleton<SettingsServices>(engine);
    for (int i = 0; services && i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        {
            HomeSectionsScreenModel alone(*services);
            alone.componentComplete();
            modelOnly.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        bench::waitFor([] { return false; }, 300); // the closed model's discovery answers arrive and are dropped
    }

    const double page_ = bench::median(ours);
    const double bare_ = bench::median(reference);
    std::printf("platform: %s, allocator: %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()));
    std::printf("stored rows: %d built-in, %d discovered; page tiles: %d, row height %.0f px\n", builtins,
                int(stored.size()) - builtins, tiles, rowHeight);
    std::printf("page: push to first frame median %.1f ms (UI thread CPU %.1f ms), %d runs\n", page_,
                bench::median(oursCpu), runs);
    if (!modelOnly.empty())
        std::printf("of it, the page's model alone (no QML): median %.1f ms\n", bench::median(modelOnly));
    std::printf("bare ListView of %d rows: push to first frame median %.1f ms (UI thread CPU %.1f ms)\n", kBareRows,
                bare_, bench::median(referenceCpu));
    std::printf("ratio page/bare: %.3f\n", bare_ > 0 ? page_ / bare_ : 0.0);
    app.shutdown();
    return 0;
}
