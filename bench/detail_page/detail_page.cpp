// Opening a classic series page against a bare page.
//
// Ours: the classic detail layout (ClassicDetailContent) of a series whose
// view model was loaded once from the loopback fake server, with its
// backdrop, header, action row and every section (next up, seasons, cast,
// similar titles, extras), its artwork already in the image caches. Bare: a
// Flickable of the same size holding as many plain rows (a Rectangle and a
// Text each) as the page has sections plus its header. Each run creates the
// page in a window and measures until the first frame that shows it; the
// two alternate, and the medians are printed. Run under Xvfb
// (QT_QPA_PLATFORM=xcb); without a display it falls back to offscreen.
//
// Usage: detail_page [runs]
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_lru.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "design/theme_system.h"
#include "preference/user_preferences.h"
#include "ui/components/images/artwork_service.h"
#include "util/focus/focus_system.h"

#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroTask>

#include "../support/frame_bench_platform.h"
#include "../support/bench_figures.h"

#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

const char *kPage = R"(
import QtQuick
import TarvoTV
ClassicDetailContent {
    compact: false
    tv: true
})";

const char *kBare = R"(
import QtQuick
Flickable {
    property int rows: 8
    contentHeight: column.height
    clip: true
    Column {
        id: column
        width: parent.width
        Rectangle { width: parent.width; height: 420; color: "#202020"
            Text { x: 48; y: 300; text: "Series title"; color: "white"; font.pixelSize: 32; textFormat: Text.PlainText } }
        Repeater {
            model: rows
            delegate: Item {
                required property int index
                width: column.width; height: 300
                Rectangle { x: 48; y: 32; width: column.width - 96; height: 240; color: Qt.hsla(index / 8, 0.4, 0.3, 1) }
                Text { x: 48; y: 8; text: "Section " + index; color: "white"; font.pixelSize: 22; textFormat: Text.PlainText }
            }
        }
    }
})";

bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Creates the QML page in the window and waits for the frame that shows it:
// the milliseconds from the start of the creation to that frame.
double openRun(QQmlEngine &engine, QQuickWindow &window, const char *qml, const QVariantMap &properties)
{
    QElapsedTimer clock;
    clock.start();
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return -1;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    double shown = -1;
    QEventLoop loop;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        shown = double(clock.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    window.update();
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    page.reset();
    QCoreApplication::processEvents();
    return shown;
}

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    tarvo::test::ThreadedFakeServer host;
    if (!host.start())
        return 1;
    QString baseUrl, userId, token, seriesId;
    host.run([&]() {
        tarvo::test::FakeMediaServer &server = host.server();
        baseUrl = server.baseUrl();
        userId = server.demoUserId();
        token = server.issueToken(userId);
        seriesId = server.itemIds(QStringLiteral("Series")).value(0);
    });
    if (seriesId.isEmpty())
        return 1;

    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    auto preferences = std::make_shared<UserPreferences>(store);
    const DeviceInfo device{QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                            QStringLiteral("0.1.0")};
    auto client = std::make_shared<JellyfinMediaServerClient>(baseUrl, device);
    client->setUserId(userId);
    client->setAccessToken(token);
    UserDataSync userData;
    ItemDetailCollaborators c;
    c.client = client;
    c.userData = &userData;
    c.preferences = preferences;
    c.mutations = std::make_shared<ItemMutationRepository>(client, userData, preferences.get());
    ItemDetailViewModel viewModel(std::move(c), ItemDetailRoute{seriesId, std::nullopt, std::nullopt, std::nullopt});
    viewModel.load();
    if (!waitFor([&] { return viewModel.seasonsLoaded() && viewModel.similarLoaded(); }, 20000))
        return 1;

    const QString folder = dir.filePath(QStringLiteral("libCachedImageData"));
    ArtworkStack::Options options;
    options.folder = folder;
    options.userAgent = "detail_page bench";
    ArtworkStack stack(std::move(options));
    QCoro::waitFor(stack.index().open());

    ThemeSystem theme;
    FocusSystem focus(&app);
    ArtworkService artwork(&stack.pipeline());
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    provideQmlSingleton(&engine, &artwork);
    artwork.installInto(&engine);
    engine.addImportPath(QStringLiteral("qrc:/"));

    QQuickWindow window;
    window.resize(1920, 1080);
    window.setColor(Qt::black);
    window.show();

    const QVariantMap pageProperties{{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(&viewModel)}};
    // A first page loads the artwork into the caches; the runs then find it there.
    if (openRun(engine, window, kPage, pageProperties) < 0)
        return 1;
    waitFor([] { return false; }, 1500);
    int sections = 8;
    {
        QQmlComponent probe(&engine);
        probe.setData(kPage, QUrl());
        std::unique_ptr<QObject> page(probe.createWithInitialProperties(pageProperties));
        if (QObject *model = page ? page->property("page").value<QObject *>() : nullptr) {
            if (QObject *rows = model->property("sections").value<QObject *>())
                sections = rows->property("count").toInt();
        }
    }
    const QVariantMap bareProperties{{QStringLiteral("rows"), sections}};

    std::vector<double> ours, bare;
    for (int run = 0; run < runs; ++run) {
        const double page = openRun(engine, window, kPage, pageProperties);
        const double reference = openRun(engine, window, kBare, bareProperties);
        if (page < 0 || reference < 0)
            return 1;
        ours.push_back(page);
        bare.push_back(reference);
    }
    const double pageMedian = bench::median(ours);
    const double bareMedian = bench::median(bare);
    std::printf("platform: %s, allocator: %s, %d runs, %d sections\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), runs, sections);
    std::printf("series page to first frame: median %.2f ms\n", pageMedian);
    std::printf("bare page to first frame: median %.2f ms\n", bareMedian);
    std::printf("ratio page/bare: %.2f\n", pageMedian / bareMedian);
    return 0;
}
