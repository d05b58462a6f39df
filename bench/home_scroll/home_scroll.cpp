// Key-driven scrolling of the home rows against a bare list of lists.
//
// Ours: the home screen's row list (its model over the home view model of a
// loopback fake server, cards with their artwork), first focus on the first
// row, then Down twelve times and Right thirty times, one key every 150 ms
// (the rows take at most one vertical move per 140 ms), each move animated.
// Bare: a vertical ListView of horizontal ListViews with the same row heights
// and card widths, whose delegates are a Rectangle and two Texts, moved by the
// same keys with the same 220 ms animations. Each runs in its own window of
// the same size, in turns (ours made as the application makes its window, the
// bare one as Qt makes one); the window redraws every frame and the intervals
// between frames are collected, their median and 95th percentile printed.
// Run under Xvfb (QT_QPA_PLATFORM=xcb); without a display it falls back to
// the offscreen platform.
//
// Usage: home_scroll [turns]
#include "bench_figures.h"
#include "demo_server.h"

#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/services/row_data_source.h"
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "design/theme_system.h"
#include "preference/home_section_config.h"
#include "preference/user_preferences.h"
#include "ui/components/images/artwork_service.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"
#include "util/device/platform_detection.h"
#include "util/focus/focus_system.h"
#include "util/window/window_surface.h"
#include "../support/frame_bench_platform.h"
#include "../../tests/home/home_session_fake.h"

#include <qml_singletons/qml_singletons.h>
#include <server_core/device_info.h>
#include <server_jellyfin/jellyfin_media_server_client.h>
#include <typed_preference_store/preference_store.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

// The module's plugin is linked in statically, and this reference makes the linker keep it.
// Without it the import of TarvoTV in the QML below would fail.
Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

// The media bar stays out of these figures: it answers at once with nothing.
struct NoMediaBar final : tarvo::MediaBarSource {
    QCoro::Task<tarvo::MediaBarState> loadItems(EarlyResult) override { co_return tarvo::MediaBarDisabled{}; }
    std::chrono::milliseconds timeBudget() const override { return std::chrono::minutes(1); }
};

using T = pref::HomeSectionType;

// Twelve Downs from the first row end on the thirteenth, so the lists need thirteen rows for each
// Down to count.
constexpr int kDowns = 12;
constexpr int kRights = 30;
// Must stay above the 140 ms the home rows need between vertical moves; with a shorter gap they
// would drop Downs that the bare list takes, and the two runs would no longer do the same work. It
// is also shorter than the 220 ms animation, so a key usually arrives while the last move is still
// running.
constexpr qint64 kKeyGapMs = 150;

// The viewport given to the model is the size keyRun gives the window and the item; change them
// together.
const char *kOurs = R"(
import QtQuick
import TarvoTV
HomeRowList {
    homeModel: HomeScreenModel { listLayout.viewportWidth: 1920; listLayout.viewportHeight: 1080 }
})";

// The three arrays run in parallel, one entry a row. The views do not follow their current item,
// so the two animations alone move the content. A Down puts the new row's top 77 px below the
// view's top, or stops at 0: a row at 600 scrolls to 523, one at 50 to 0. A Right works the same
// way with 64 px: card 3 at a width of 200 and a spacing of 12 gives 3 * 212 - 64 = 572. restart()
// sets out from wherever the content is, so a key during an animation causes no jump.
const char *kBare = R"(
import QtQuick
ListView {
    id: outer
    property var heights: []
    property var widths: []
    property var counts: []
    property real spacing: 12
    focus: true
    model: heights.length
    cacheBuffer: 600
    interactive: false
    highlightFollowsCurrentItem: false
    function moveDown() {
        if (currentIndex + 1 >= count) return
        currentIndex += 1
        scroll.to = Math.max(0, currentItem.y - 77)
        scroll.restart()
    }
    NumberAnimation { id: scroll; target: outer; property: "contentY"; duration: 220; easing.type: Easing.InOutCubic }
    Keys.onDownPressed: moveDown()
    Keys.onRightPressed: if (currentItem) currentItem.moveRight()
    delegate: Item {
        id: row
        required property int index
        width: outer.width
        height: outer.heights[index]
        function moveRight() {
            if (inner.currentIndex + 1 >= inner.count) return
            inner.currentIndex += 1
            slide.to = Math.max(0, inner.currentIndex * (outer.widths[index] + outer.spacing) - 64)
            slide.restart()
        }
        Text { x: 80; y: 16; text: "Row " + row.index; color: "white"; font.pixelSize: 20; textFormat: Text.PlainText }
        ListView {
            id: inner
            x: 64; y: 48
            width: row.width - 64
            height: row.height - 48
            orientation: ListView.Horizontal
            spacing: outer.spacing
            interactive: false
            highlightFollowsCurrentItem: false
            model: outer.counts[row.index]
            NumberAnimation { id: slide; target: inner; property: "contentX"; duration: 220; easing.type: Easing.InOutCubic }
            delegate: Item {
                required property int index
                width: outer.widths[row.index]
                height: inner.height
                Rectangle {
                    width: parent.width; height: parent.width * 1.5
                    color: Qt.hsla((index % 12) / 12, 0.5, 0.4, 1)
                    border.width: inner.currentIndex === index && outer.currentIndex === row.index ? 2 : 0
                    border.color: "white"
                }
                Text { y: parent.width * 1.5 + 6; width: parent.width; text: "Title " + index; color: "white"; elide: Text.ElideRight; textFormat: Text.PlainText }
                Text { y: parent.width * 1.5 + 24; width: parent.width; text: String(1990 + index % 30); color: "#bbbbbb"; textFormat: Text.PlainText }
            }
        }
    }
})";

// Fourteen types are enabled, one more than the thirteen rows the Downs need. A type may still end
// up without a row, which is why main checks the number after loading.
QList<HomeSectionConfig> manySections()
{
    const T shown[] = {T::resume,      T::nextUp,     T::latestMedia, T::recentlyReleased, T::libraryButtons,
                       T::favoriteMovies, T::favoriteSeries, T::collections, T::genres, T::studios,
                       T::playlists,   T::sinceYouWatched1, T::sinceYouWatched2, T::rewatch};
    QList<HomeSectionConfig> sections;
    int order = 0;
    for (T type : shown)
        sections.append(HomeSectionConfig::builtin(type, true, order++));
    // The remaining types are added as disabled, with orders from 14 on. This relies on the
    // enumeration's values running without gaps from 0 to none.
    for (int t = 0; t <= int(T::none); ++t) {
        if (std::find(std::begin(shown), std::end(shown), T(t)) == std::end(shown))
            sections.append(HomeSectionConfig::builtin(T(t), false, order++));
    }
    return sections;
}

// sendEvent delivers at once and takes no ownership, so the events can live on the stack and the
// list has handled the key when this returns. The window passes it to the item that has the focus.
// The release keeps the next press from looking like a held key.
void sendKey(QQuickWindow &window, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QGuiApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QGuiApplication::sendEvent(&window, &release);
}

// Shows `item` in a window (made as the application makes its own when
// `asTheApplication`), waits until `prepare` says it has the focus it starts
// from (at most 20 s), then presses the keys one every 150 ms while redrawing
// every frame; the frame intervals in ms, none when the focus never came or
// the keys moved it nowhere.
std::vector<double> keyRun(QQuickItem *item, bool asTheApplication, const std::function<bool()> &prepare)
{
    QQuickWindow window;
    // Has to come before show(): a window's surface format counts only when its native window is
    // created.
    if (asTheApplication)
        WindowSurface::prepare(window);
    window.resize(1920, 1080);
    window.setColor(Qt::black);
    // This sets the visual parent only. The caller keeps ownership, so each way out of the
    // function takes the item off again before the local window is destroyed.
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(1920, 1080));
    window.show();
    window.requestActivate();
    bool prepared = false;
    {
        QEventLoop wait;
        QElapsedTimer limit;
        limit.start();
        QTimer poll;
        // The check runs from a timer inside an event loop because the window is exposed and
        // activated, and the list built, only while events are handled. It may act as well as
        // look: the bare list asks for the focus in it. It is called every 20 ms until it first
        // returns true.
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            prepared = prepare();
            if (prepared || limit.elapsed() > 20000)
                wait.quit();
        });
        poll.start(20);
        wait.exec();
    }
    if (!prepared) {
        std::fprintf(stderr, "the list never took its first focus\n");
        item->setParentItem(nullptr);
        return {};
    }
    // Taken after the preparation, so that the first focus itself does not count as a move. The
    // pointer is only compared later and not followed, so the item may be gone by then.
    QQuickItem *const startFocus = window.activeFocusItem();
    std::vector<double> intervals;
    QElapsedTimer frameClock, keyClock;
    QEventLoop loop;
    int keys = 0;
    int tail = 0;
    keyClock.start();
    // With a threaded render loop this signal comes from the render thread. The queued connection
    // with the loop as context brings the handler to this thread, where keys may be sent and items
    // touched.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        // The first frame only starts the clock, so n frames give n - 1 intervals.
        if (frameClock.isValid())
            intervals.push_back(double(frameClock.nsecsElapsed()) / 1e6);
        frameClock.restart();
        // Keys go out from the frame handler, at most one a frame, so the gap is rounded up to a
        // frame: at 20 ms a frame the next key leaves on the eighth, after 160 ms.
        if (keys < kDowns + kRights && keyClock.elapsed() >= kKeyGapMs) {
            // Keys 0 to 11 are Downs and 12 to 41 are Rights, so all the Rights move along the row
            // the Downs ended on.
            sendKey(window, keys < kDowns ? Qt::Key_Down : Qt::Key_Right);
            ++keys;
            keyClock.restart();
        }
        // The key clock was restarted by the last key, and 400 ms is longer than the 220 ms
        // animation, so the last move is measured whole. The tail counts only from then on, and
        // the sixth such frame ends the run.
        if (keys == kDowns + kRights && keyClock.elapsed() > 400 && ++tail > 5) {
            loop.quit();
            return;
        }
        // Asks for the next frame. Without it a scene at rest would stop drawing, and with the
        // frames the keys would stop too.
        window.update();
    }, Qt::QueuedConnection);
    window.update();
    // Everything else that ends this loop hangs on frames being drawn, so this timer ends it if
    // they stop coming. A normal run needs a little over 6 s: 42 keys at 150 ms or more.
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    // Frames of a list that ignored its keys would look smooth and say nothing about scrolling, so
    // such a run returns no intervals.
    const bool moved = window.activeFocusItem() != startFocus;
    item->setParentItem(nullptr);
    if (!moved) {
        std::fprintf(stderr, "the keys moved the focus nowhere\n");
        return {};
    }
    return intervals;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the application object, whose constructor picks the platform plugin.
    tarvo::bench::useFrameBenchPlatform();
    PlatformDetection::setInterfaceLayout(InterfaceLayout::tv);
    QGuiApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;

    test::ThreadedFakeServer host;
    const auto demo = bench::startDemoServer(host);
    if (!demo) {
        std::printf("fake server did not start\n");
        return 1;
    }
    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    auto preferences = std::make_shared<UserPreferences>(store);
    auto client = std::make_shared<JellyfinMediaServerClient>(
        demo->baseUrl, DeviceInfo{QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                                  QStringLiteral("0.1.0")});
    client->setUserId(demo->userId);
    client->setAccessToken(demo->token);
    {
        // The preferences are written before the view model is made and loaded, since they decide
        // which rows it builds.
        QEventLoop settle;
        auto configure = [&]() -> QCoro::Task<void> {
            co_await preferences->setHomeSectionsConfig(manySections());
            co_await preferences->set(PreferenceDeclarations::mergeContinueWatchingNextUp, false);
            co_await preferences->set(PreferenceDeclarations::mediaBarMode(), QStringLiteral("off"));
            for (const auto *flag : {&PreferenceDeclarations::displayFavoritesRows,
                                     &PreferenceDeclarations::displayCollectionsRows,
                                     &PreferenceDeclarations::displayGenresRows,
                                     &PreferenceDeclarations::displayStudiosRows,
                                     &PreferenceDeclarations::displayPlaylistsRows})
                co_await preferences->set(*flag, true);
            settle.quit();
        };
        auto configured = configure();
        settle.exec();
    }

    HomeViewModel::Collaborators c;
    c.client = client;
    c.preferences = preferences;
    c.mediaBar = std::make_shared<MediaBarViewModel>(
        MediaBarViewModel::Collaborators{std::make_shared<NoMediaBar>(), preferences, {}, {}, {}, {}});
    c.rows = RowDataSource::create({client, preferences});
    c.dataFolder = dir.path();
    auto home = std::make_shared<HomeViewModel>(std::move(c));
    {
        QEventLoop loaded;
        // The home is loaded once, ahead of the turns, and each turn shows the same rows. Fetching
        // them is therefore no part of the frame intervals.
        auto run = [&]() -> QCoro::Task<void> {
            co_await home->load();
            loaded.quit();
        };
        auto task = run();
        QTimer::singleShot(60'000, &loaded, &QEventLoop::quit);
        loaded.exec();
    }
    // Too few rows do not end the run: the last Downs then find no row to move to, and the note
    // tells the reader of the figures.
    if (home->rows().size() < size_t(kDowns + 1))
        std::printf("note: the demo library gives %zu rows\n", home->rows().size());

    const QString cacheFolder = dir.filePath(QStringLiteral("libCachedImageData"));
    // The cache lies in the temporary directory, so the artwork does not come from an earlier run
    // of the program. The turns of one run share it.
    ArtworkStack::Options options;
    options.folder = cacheFolder;
    options.userAgent = "home_scroll bench";
    ArtworkStack stack(std::move(options));
    QCoro::waitFor(stack.index().open());

    HomeScreenServices services(nullptr);
    services.session = std::make_shared<tarvo::test::FakeHomeSession>(home, preferences);
    ThemeSystem theme;
    FocusSystem focus(&app);
    ArtworkService artwork(&stack.pipeline());
    // Declared after the services, theme, focus and artwork objects, so it is destroyed before
    // them and its QML does not outlive what it uses. All of them are provided before the first
    // component is created.
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    provideQmlSingleton(&engine, &artwork);
    provideQmlSingleton(&engine, &services);
    artwork.installInto(&engine);
    engine.addImportPath(QStringLiteral("qrc:/"));

    std::vector<double> ours, bare;
    std::size_t rows = 0;
    for (int turn = 0; turn < turns; ++turn) {
        QQmlComponent oursComponent(&engine);
        oursComponent.setData(kOurs, QUrl());
        std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem *>(oursComponent.create()));
        if (!list) {
            std::fprintf(stderr, "%s\n", qPrintable(oursComponent.errorString()));
            return 1;
        }
        // The model is created by the list's own QML and goes with it, so this pointer is good
        // only as long as the list is, which is to the end of the turn.
        auto *model = list->property("homeModel").value<HomeScreenModel *>();
        if (!model)
            return 1;
        // The same sizes for the bare list.
        QVariantList heights, widths, counts;
        // Read as soon as the list is created, before it has a window, so the model must have its
        // entries by then. Entry i gives the height, card width and card count of bare row i.
        for (const HomeRowEntry &entry : model->rows()->entries()) {
            heights << entry.extent;
            widths << entry.itemExtent;
            counts << int(entry.cards.size());
        }
        rows = model->rows()->entries().size();
        // The list places its first focus itself, on the first row's first
        // card, once its rows are built: the keys start from there.
        const auto ourRun = keyRun(list.get(), true, [&list, model] {
            // Looked up anew at each poll, because the list has no window until keyRun puts it
            // into one.
            QQuickWindow *window = list->window();
            QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
            // All four must hold before the first key. The model alone could report its placement
            // as done while the window's focus is still elsewhere, and the keys would then go to
            // another item.
            return model->placement()->initialFocusDone() && focused && list->isAncestorOf(focused)
                   && model->placement()->contentFocused();
        });

        QQmlComponent bareComponent(&engine);
        bareComponent.setData(kBare, QUrl());
        // The arrays are passed as initial properties, so the first bindings already see them and
        // the list is not first laid out empty.
        std::unique_ptr<QQuickItem> reference(qobject_cast<QQuickItem *>(bareComponent.createWithInitialProperties(
            {{QStringLiteral("heights"), heights}, {QStringLiteral("widths"), widths}, {QStringLiteral("counts"), counts}})));
        if (!reference) {
            std::fprintf(stderr, "%s\n", qPrintable(bareComponent.errorString()));
            return 1;
        }
        // The bare list places no focus by itself, so each poll asks for it again until the list
        // has it.
        const auto bareRun = keyRun(reference.get(), false, [&reference] {
            reference->forceActiveFocus();
            return reference->hasActiveFocus();
        });
        // One failed run ends the program without figures, so the totals hold whole turns only,
        // with as many runs of one list as of the other.
        if (ourRun.empty() || bareRun.empty())
            return 1;
        // The intervals of all turns are pooled and the percentiles taken over the pool, not
        // averaged by turn. Each run has its own frame clock, so the pause between two runs is not
        // among them.
        ours.insert(ours.end(), ourRun.begin(), ourRun.end());
        bare.insert(bare.end(), bareRun.begin(), bareRun.end());
    }
    home->dispose();
    const double oursP50 = bench::percentile(ours, 0.5), oursP95 = bench::percentile(ours, 0.95);
    const double bareP50 = bench::percentile(bare, 0.5), bareP95 = bench::percentile(bare, 0.95);
    std::printf("platform: %s, allocator: %s, %zu rows, %d downs and %d rights a run, %d turns\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), rows, kDowns, kRights,
                turns);
    const QString renderer = WindowSurface::openGLRenderer();
    std::printf("renderer: %s; home's window %s\n", renderer.isEmpty() ? "unknown" : qPrintable(renderer),
                WindowSurface::isSoftwareRasterizer(renderer) ? "without depth and stencil buffers, as the application's"
                                                             : "as Qt makes one, as the application's");
    std::printf("home: p50 %.2f ms, p95 %.2f ms (%zu frames)\n", oursP50, oursP95, ours.size());
    std::printf("bare: p50 %.2f ms, p95 %.2f ms (%zu frames)\n", bareP50, bareP95, bare.size());
    // Compares the slow frames, not the typical ones: 20 ms against 16 ms prints 1.25. A bare
    // figure of 0 prints 0.00 in place of a division by zero.
    std::printf("ratio home/bare: %.2f\n", bareP95 > 0 ? oursP95 / bareP95 : 0.0);
    return 0;
}
