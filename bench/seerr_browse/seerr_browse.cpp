// The request service's browse grid against a bare grid of the same cells.
//
// Ours: the browse page over the loopback fake of the companion plugin's
// request-service proxy, which discovers 600 films in pages of 20, opened as
// its route opens it ("/seerr/browse?filterName=Films&mediaType=movie": its
// screen model waits for the repository, makes the browse view model and
// loads the first page, then one more page each time the grid nears its end);
// the time from opening until the first frame that shows cards, then a
// scripted scroll from the top by a fixed distance every frame until all 600
// titles have loaded and the grid stands at its end, paging on the way.
// Bare: a GridView of the same cells (size, margins and card size read from
// ours), at the same place of the window, over 600 rows whose delegates are a
// Rectangle of the card's poster size and two Texts, its first frame and the
// same scroll. The titles carry no poster path, so both sides draw no
// pictures (ours its placeholder). Frame intervals after a warm-up: median
// and 95th percentile of each, of the UI thread's work in them, and the
// growth of the resident set of each run. Run under Xvfb (QT_QPA_PLATFORM=xcb);
// without a display it falls back to the offscreen platform.
//
// Usage: seerr_browse [frames per run]
#include "data/repositories/seerr_repository.h"
#include "design/theme_system.h"
#include "design/theme_tokens.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/seerr/seerr_browse_screen_model.h"
#include "ui/components/seerr/seerr_services.h"
#include "util/focus/focus_system.h"

#include <fakes/await_task.h>
#include <fakes/fake_seerr_service.h>
#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <nlohmann/json.hpp>

#include "../support/bench_figures.h"
#include "../support/frame_bench_platform.h"
#include "../support/grid_scroll.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

constexpr int kTitles = 600;
constexpr int kPageSize = 20;
constexpr int kPages = kTitles / kPageSize;
constexpr double kStep = 160; // pixels per frame

const char *kPage = R"(
import QtQuick
import TarvoTV
SeerrBrowseScreen { }
)";

// The bare grid over the same cells as ours, in the same place of the
// window: its cell size, margins and card size are filled in from our grid
// once it has laid out its first page.
const char *kBare = R"(
import QtQuick
GridView {
    cellWidth: %1; cellHeight: %2
    topMargin: %3; leftMargin: %6
    model: 600
    delegate: Item {
        required property int index
        width: %1; height: %2
        Rectangle { width: %4; height: %5; color: Qt.hsla((index % 12) / 12, 0.5, 0.4, 1) }
        Text { y: %5 + 5; width: %4; text: "Title " + index; color: "white"; elide: Text.ElideRight; textFormat: Text.PlainText }
        Text { y: %5 + 23; width: %4; text: "2024  \u2605 7.3"; color: "#bbbbbb"; textFormat: Text.PlainText }
    }
})";

QString bareSource(const bench::GridPlace &place)
{
    return QString::fromUtf8(kBare).arg(place.cellWidth).arg(place.cellHeight).arg(place.topMargin).arg(place.cardWidth)
        .arg(place.artHeight).arg(place.leftMargin);
}

// The fake proxy on a thread of its own, so that its answers cost the UI
// thread nothing but reading them.
class ThreadedSeerrService {
public:
    ThreadedSeerrService()
    {
        m_thread.setObjectName(QStringLiteral("fake-seerr"));
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        run([this] { m_service = std::make_unique<test::FakeSeerrService>(); });
    }
    ~ThreadedSeerrService()
    {
        run([this] { m_service.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    template <typename F>
    void run(F &&f)
    {
        QMetaObject::invokeMethod(&m_anchor, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }
    // Only to be touched inside run().
    test::FakeSeerrService &service() { return *m_service; }

private:
    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<test::FakeSeerrService> m_service;
};

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1500;
    const QString loadBefore = loadAverage();

    // The proxy, signed in, discovering 600 films in pages of 20.
    ThreadedSeerrService host;
    QString baseUrl, token;
    host.run([&] {
        test::FakeSeerrService &service = host.service();
        service.authenticated = true;
        service.answers[QStringLiteral("GET auth/me")] = test::FakeSeerrService::user(7, 2);
        service.answers[QStringLiteral("GET request")] = {{"results", nlohmann::json::array()}};
        service.route = [](const QString &key, const test::FakeRequest &r) -> std::optional<std::pair<int, nlohmann::json>> {
            if (!key.startsWith(QStringLiteral("GET discover/movies")) || key.contains(QStringLiteral("genreslider")))
                return std::nullopt;
            const int number = std::clamp(r.queryValue(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt(), 1, kPages);
            nlohmann::json results = nlohmann::json::array();
            for (int i = 0; i < kPageSize; ++i) {
                const qint64 id = 1000 + (number - 1) * kPageSize + i;
                nlohmann::json entry = test::FakeSeerrService::discoverEntry(id, "movie", "Title " + std::to_string(id));
                entry["releaseDate"] = "2024-05-01";
                entry["voteAverage"] = 7.3;
                results.push_back(entry);
            }
            return std::pair<int, nlohmann::json>{200, test::FakeSeerrService::discoverPage(results, number, kPages)};
        };
        baseUrl = service.baseUrl();
        token = service.token;
    });

    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    auto preferences = std::make_shared<UserPreferences>(store);
    const auto currentUser = []() -> std::optional<QString> { return QStringLiteral("u1"); };
    auto seerrPreferences = std::make_shared<SeerrPreferences>(store, [] { return QStringLiteral("u1"); });
    auto client = std::make_shared<JellyfinMediaServerClient>(
        baseUrl, DeviceInfo{QStringLiteral("bench-1"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")});
    client->setUserId(QStringLiteral("u1"));
    client->setAccessToken(token);
    auto repository = std::make_shared<SeerrRepository>(store, currentUser, client);
    test::awaitTask(repository->ensureInitialized());
    if (!repository->isSignedIn()) {
        std::fprintf(stderr, "the request service did not sign in\n");
        return 1;
    }

    ThemeSystem theme;
    FocusSystem focus(&app);
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    SeerrServices services(nullptr);
    services.preferences = preferences;
    services.seerrPreferences = [seerrPreferences] { return seerrPreferences; };
    services.repository = [repository]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return repository; };
    services.movieDatabaseImageRoot = QStringLiteral("http://127.0.0.1:9/img");
    provideQmlSingleton(&engine, &services);
    engine.addImportPath(QStringLiteral("qrc:/"));

    // Both grids lie in a window of the theme's background colour, as the
    // application's root window is.
    const QColor background = theme.tokens().colors()->background();

    RoutePage::Data data;
    data.screen = QStringLiteral("SeerrBrowseScreen");
    data.path = QStringLiteral("/seerr/browse");
    data.location = QStringLiteral("/seerr/browse?filterName=Films&mediaType=movie");
    data.args = {{QStringLiteral("filterId"), QVariant()}, {QStringLiteral("filterName"), QStringLiteral("Films")},
                 {QStringLiteral("mediaType"), QStringLiteral("movie")}, {QStringLiteral("filterType"), QVariant()}};

    bench::GridScrollPage page;
    page.engine = &engine;
    page.pageQml = kPage;
    page.route = data;
    page.how.rect = QRectF(0, 0, 1280, 800);
    page.how.gridName = QStringLiteral("seerrBrowseGrid");
    page.how.frames = frames;
    page.how.step = kStep;
    page.how.allCells = kTitles;
    page.how.background = background;
    const auto modelOf = [](QQuickItem *screen) {
        return qobject_cast<SeerrBrowseScreenModel *>(screen->property("screenModel").value<QObject *>());
    };
    page.cellsOf = [modelOf](QQuickItem *screen) -> std::function<int()> {
        SeerrBrowseScreenModel *model = modelOf(screen);
        return [model] { return model ? model->itemCount() : 0; };
    };
    page.completePlace = [modelOf](QQuickItem *screen, bench::GridPlace &place) {
        if (SeerrBrowseScreenModel *model = modelOf(screen)) {
            place.cardWidth = model->cardWidth();
            place.artHeight = model->posterHeight();
        }
    };
    page.bareSource = bareSource;
    const bench::GridScrollComparison result = bench::compareGridScroll(page);
    if (!result.ok)
        return 1;
    const bench::GridPlace &place = result.place;
    std::printf("platform: %s, allocator: %s, %d titles in pages of %d, %g px per frame\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), kTitles, kPageSize, kStep);
    std::printf("load average: %s before, %s after\n", qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("cells: %g x %g px (cards %g px wide, posters %g px high), grid %g x %g px at (%g, %g)\n", place.cellWidth,
                place.cellHeight, place.cardWidth, place.artHeight, place.rect.width(), place.rect.height(), place.rect.x(),
                place.rect.y());
    bench::printGridScrollFigures(result, "browse");
    return 0;
}
