// Opening a person's page of the nouveau detail layout by its route, against
// a bare page opened the same way.
//
// Ours: "/item/<person>" pushed on the router of a window, until the first
// frame that shows the person hero (the name) and the rail of the selected
// tab with its cards, the request service's tabs among the tabs. The fake
// server's person has 300 films (the page lists the newest 100, as the view
// model loads them) and the request service 200 credits (100 appearances,
// 100 crew credits); the answers are fetched once and then served from
// memory, and the artwork is in the image caches. Bare: a collection route
// pushed the same way, its page replaced by a Flickable of the same tab
// labels over a row of 300 plain images of one local file. The two
// alternate; each pops back to the same plain page below and waits there
// until the window is still; the medians are printed. Run it under Xvfb
// (QT_QPA_PLATFORM=xcb); without a display it falls back to offscreen.
//
// Usage: nouveau_person [runs]
#include "data/repositories/seerr_repository.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/page_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "fakes/threaded_fake_server.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroTask>

#include "../support/bench_figures.h"
#include "../support/detail_page_rig.h"
#include "../support/frame_bench_platform.h"
#include "../support/page_open.h"

#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;
using tarvo::bench::OpenFigures;
using tarvo::bench::openRun;
using tarvo::bench::waitFor;
using tarvo::bench::waitUntilStill;
using tarvo::bench::jsArray;
using tarvo::bench::layoutPageOf;
using nlohmann::json;

namespace {

// %1: the tab labels (a JavaScript array), %2: the image's address.
const char *kBare = R"(
import QtQuick
Flickable {
    property var route
    readonly property var labels: %1
    contentHeight: column.height
    clip: true
    Rectangle { anchors.fill: parent; color: "black" }
    Column {
        id: column
        x: 88
        y: 500
        spacing: 12
        Row {
            spacing: 16
            Repeater {
                model: labels
                delegate: Text {
                    required property string modelData
                    text: modelData
                    color: "white"
                    font.pixelSize: 16
                    textFormat: Text.PlainText
                }
            }
        }
        Row {
            spacing: 40
            Repeater {
                model: 300
                delegate: Image {
                    width: 233
                    height: 350
                    source: "%2"
                    fillMode: Image.PreserveAspectCrop
                }
            }
        }
    }
})";

const QString kPerson = QStringLiteral("e1000000000000000000000000000001");
constexpr qint64 kPersonTmdb = 77;

// The person and 300 films with their posters.
void fillPerson(test::FakeMediaServer &server)
{
    json items = json::array();
    items.push_back({{"Id", kPerson.toStdString()}, {"Name", "Ada Lane"}, {"Type", "Person"},
                     {"Overview", "Ada Lane has acted in three hundred films of the bench's library."},
                     {"PremiereDate", "1971-04-02T00:00:00.0000000Z"},
                     {"ProductionLocations", json::array({"Porto, Portugal"})},
                     {"ProviderIds", {{"Tmdb", std::to_string(kPersonTmdb)}}}, {"ImageTags", {{"Primary", "face"}}}});
    for (int i = 0; i < 300; ++i) {
        char id[33];
        std::snprintf(id, sizeof id, "f2%030d", i);
        items.push_back({{"Id", id}, {"Name", "Film " + std::to_string(i + 1)}, {"Type", "Movie"},
                         {"MediaType", "Video"}, {"ProductionYear", 1950 + i % 70},
                         {"PremiereDate", std::to_string(1950 + i % 70) + "-01-01T00:00:00.0000000Z"},
                         {"People", json::array({{{"Id", kPerson.toStdString()}, {"Name", "Ada Lane"}, {"Type", "Actor"},
                                                  {"Role", "Keeper"}}})},
                         {"ImageTags", {{"Primary", "p" + std::to_string(i)}}}});
    }
    server.putItems(items);
}

// The request service on a thread of its own, with the person's credits.
class ThreadedRequests {
public:
    ThreadedRequests()
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        run([this] { m_service = std::make_unique<test::FakeSeerrService>(); });
    }
    ~ThreadedRequests()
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
    test::FakeSeerrService &service() { return *m_service; }

private:
    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<test::FakeSeerrService> m_service;
};

QObject *personPage(AppRouter &router)
{
    QObject *page = layoutPageOf(router, QStringLiteral("nouveauDetailContent"));
    return page ? page->property("person").value<QObject *>() : nullptr;
}

// The hero shows the name and the rail its cards, the request service's tabs there.
bool personShown(AppRouter &router)
{
    QObject *person = personPage(router);
    RoutePage *top = router.currentPage();
    if (!person || !top || !top->item() || !person->property("shown").toBool())
        return false;
    QQuickItem *card = bench::findNamed(top->item(), QStringLiteral("nouveauFilmographyCard_0"));
    QQuickItem *name = bench::findNamed(top->item(), QStringLiteral("nouveauPersonName"));
    return person->property("tabs").toList().size() >= 2 && card && card->isVisible() && card->width() > 0 && name
           && !name->property("text").toString().isEmpty();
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
    const tarvo::bench::FakeServerLogin login = tarvo::bench::signInTo(host, fillPerson);

    ThreadedRequests requests;
    QString seerrBase;
    QString seerrToken;
    requests.run([&] {
        test::FakeSeerrService &service = requests.service();
        service.authenticated = true;
        service.answers[QStringLiteral("GET auth/me")] = test::FakeSeerrService::user(7, 2);
        json cast = json::array();
        json crew = json::array();
        for (int i = 0; i < 100; ++i) {
            const json credit = {{"id", 9000 + i}, {"mediaType", "movie"}, {"title", "Credit " + std::to_string(i + 1)},
                                 {"posterPath", "/credit-" + std::to_string(i) + ".jpg"},
                                 {"releaseDate", std::to_string(1960 + i % 60) + "-05-01"}};
            json appearance = credit;
            appearance["character"] = "Role " + std::to_string(i + 1);
            cast.push_back(appearance);
            json job = credit;
            job["id"] = 9500 + i;
            job["job"] = i % 2 ? "Writer" : "Producer";
            crew.push_back(job);
        }
        service.answers[QStringLiteral("GET person/%1/combined_credits").arg(kPersonTmdb)] = {
            {"id", kPersonTmdb}, {"cast", cast}, {"crew", crew}};
        seerrBase = service.baseUrl();
        seerrToken = service.token;
    });

    tarvo::bench::DetailPageRig rig(app, login, "nouveau_person bench");
    QCoro::waitFor(rig.preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::nouveau));
    QTemporaryDir seerrDir;
    PreferenceStore seerrStore(seerrDir.filePath(QStringLiteral("preferences.json")));
    seerrStore.initBlocking();
    auto seerrPreferences = std::make_shared<SeerrPreferences>(seerrStore, [] { return QStringLiteral("u1"); });
    auto seerrClient = std::make_shared<JellyfinMediaServerClient>(
        seerrBase, DeviceInfo{QStringLiteral("bench-1"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                              QStringLiteral("0.1.0")});
    seerrClient->setUserId(QStringLiteral("u1"));
    seerrClient->setAccessToken(seerrToken);
    // The request service's answers too are fetched once, then served from memory.
    seerrClient->http().setAdapter(
        std::make_shared<bench::RememberingAdapter>(std::make_shared<NetworkAdapter>(seerrClient->http().sharedClock())));
    auto repository = std::make_shared<SeerrRepository>(
        seerrStore, []() -> std::optional<QString> { return QStringLiteral("u1"); }, seerrClient);
    test::awaitTask(repository->ensureInitialized());
    if (!repository->isSignedIn()) {
        std::fprintf(stderr, "the request service did not sign in\n");
        return 1;
    }
    rig.adjustCollaborators = [repository, seerrPreferences](ItemDetailCollaborators &c) {
        c.seerr = [repository]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return repository; };
        c.seerrPreferences = seerrPreferences;
        c.plugin.seerrAvailable = [] { return true; };
    };
    if (!rig.show())
        return 1;
    AppRouter &router = rig.router();
    QQuickWindow &window = rig.window;
    QQuickItem *scene = rig.scene.get();

    // A first page fetches the answers and loads the artwork into the caches,
    // and gives the tab labels for the bare page.
    const QString personRoute = QStringLiteral("/item/") + kPerson;
    QStringList labels;
    int works = 0;
    {
        router.push(personRoute);
        const bool seen = waitFor([&] { return personShown(router); }, 20000);
        waitFor([&] { return false; }, 3000);
        if (QObject *person = personPage(router)) {
            for (const QVariant &tab : person->property("tabs").toList()) {
                QString label;
                QMetaObject::invokeMethod(person, "tabLabel", Q_RETURN_ARG(QString, label), Q_ARG(int, tab.toInt()));
                labels << label;
            }
            works = person->property("count").toInt();
        }
        router.pop();
        waitFor([&router] { return router.depth() == 1; }, 5000);
        waitUntilStill(window, *scene);
        if (!seen || labels.size() < 3) {
            std::fprintf(stderr, "the person page showed no hero, rail or request-service tabs\n");
            return 1;
        }
    }
    QImage poster(233, 350, QImage::Format_RGB32);
    poster.fill(QColor(60, 70, 90));
    const QString posterFile = QDir(seerrDir.path()).filePath(QStringLiteral("poster.png"));
    if (!poster.save(posterFile))
        return 1;
    const QUrl bareUrl = rig.writeQml(
        "BarePage.qml", QString::fromLatin1(kBare).arg(jsArray(labels), QUrl::fromLocalFile(posterFile).toString()));
    if (bareUrl.isEmpty())
        return 1;
    router.pageRegistry().registerRoute(QStringLiteral("/collection/:collectionId"), bareUrl);

    std::vector<double> ours, bare, oursBefore, bareBefore;
    for (int run = 0; run < runs; ++run) {
        const OpenFigures page = openRun(router, window, *scene, personRoute, [&] { return personShown(router); });
        const OpenFigures reference = openRun(router, window, *scene, QStringLiteral("/collection/bare"), [&router] {
            RoutePage *top = router.currentPage();
            return top && top->item() && top->item()->isVisible();
        });
        if (page.wall < 0 || reference.wall < 0)
            return 1;
        ours.push_back(page.wall);
        bare.push_back(reference.wall);
        oursBefore.push_back(page.cpuBefore);
        bareBefore.push_back(reference.cpuBefore);
    }

    const double pageMedian = bench::median(ours);
    const double bareMedian = bench::median(bare);
    std::printf("platform: %s, allocator: %s, %d runs, a person of 300 films (%d listed) and 200 request-service "
                "credits, tabs: %s\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), runs, works,
                qPrintable(labels.join(QStringLiteral(", "))));
    std::printf("person page, route push to first frame with hero and rail: median %.2f ms\n", pageMedian);
    std::printf("bare page (tab labels, 300 plain images), route push to first frame: median %.2f ms\n", bareMedian);
    std::printf("UI-thread CPU before the first frame: person %.2f ms, bare %.2f ms (medians)\n",
                bench::median(oursBefore), bench::median(bareBefore));
    std::printf("ratio page/bare: %.2f\n", pageMedian / bareMedian);
    return 0;
}
