// The traffic of a whole main road, checked against the servers' published
// API descriptions: the application as main composes it, against the
// loopback fake server (Jellyfin, or Emby with TARVO_E2E_FLAVOUR=emby), is
// walked by keys in the TV layout — sign-in, home with its rows and media
// bar, a library, a film's page, the film played briefly, search, home
// again — while the companion plugin's ping runs. Afterwards every request
// the server logged has a published method and path template and sends no
// query key its operation does not declare, except the keys named below;
// item reads carry the token in the authorization header, never only as
// "api_key"; the ping carries the whole client identity in the MediaBrowser
// scheme.

#include "app/tarvo_application.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"
#include "ui/screens/search/search_screen_model.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "../server/conformance_check.h"
#include "../server/held_routes.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using conformance::Held;
using json = nlohmann::json;

namespace {

// Query keys the published descriptions do not declare for an operation,
// sent because the client's behaviour asks for them.
const QList<Held> &askedUndeclaredKeys()
{
    using K = ApiCatalog::Kind;
    static const QList<Held> keys = {
        {K::jellyfin, "GET", "^/Persons$", {"EnableTotalRecordCount"}},
        {K::jellyfin, "GET", "^/LiveTv/Channels$", {"EnableTotalRecordCount"}},
        {K::jellyfin, "GET", "^/Genres$", {"Recursive"}},
        {K::emby, "GET", "^/LiveTv/Channels$", {"EnableTotalRecordCount"}},
        {K::emby, "GET", "^/Shows/NextUp$", {"EnableResumable", "LegacyNextUp"}},
        {K::emby, "GET", "^/Users/[^/]+/Items$", {"EnableTotalRecordCount", "CollapseBoxSetItems"}},
        {K::emby, "GET", "^/Users/[^/]+/Items/[^/]+$", {"Fields"}},
        {K::emby, "POST", "^/Items/[^/]+/PlaybackInfo$", {"userId"}},
        {K::emby, "GET", "^/Videos/[^/]+/stream$", {"MediaSourceId"}},
        {K::emby, "GET", "^/Items/[^/]+/ThumbnailSet$", {"MediaSourceId"}},
    };
    return keys;
}

// Routes outside the descriptions that the road uses: the companion plugin's,
// the achievements plugin's and the server's socket.
bool outsideTheDescriptions(const FakeRequest &r, const QString &path)
{
    if (path == u"/socket" || path == u"/embywebsocket")
        return true;
    // The plugin's routes (its content, settings, games and the request
    // service's proxy) live beside the server's own.
    return matchesHeldRoute(kContentPluginRoutes, r.method, path) || path.startsWith(QLatin1String("/Velkora/"))
           || path.startsWith(QLatin1String("/Plugins/Plaudex/"));
}

// The held routes of the client (paths only): their query keys must be
// named by askedUndeclaredKeys(), which comes first, to pass here.
QList<Held> heldRoutesOnly()
{
    QList<Held> out;
    for (Held h : conformance::clientHeld()) {
        h.keys.clear();
        out << h;
    }
    return out;
}

// An item read that may carry a header: a path under /Items or
// /Users/{id}/Items that is not an image, a download or a file.
bool itemReadWithHeader(const QString &path)
{
    static const QRegularExpression items(QStringLiteral("^/(Users/[^/]+/)?Items(/|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fileLike(QStringLiteral("/(Images|Download|File)(/|$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return items.match(path).hasMatch() && !fileLike.match(path).hasMatch();
}

} // namespace

class TestMainRoadConformanceApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    bool m_emby = false;
    ApiCatalog m_api;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { pressKey(m_window, k); }
    QQuickItem *top() { return topPageItem(*m_app); }
    HomeScreenModel *home()
    {
        QQuickItem *page = findNamedItem(m_window->contentItem(), QStringLiteral("homeScreen"));
        return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
    }
    SearchScreenModel *search()
    {
        QQuickItem *page = findNamedItem(top(), QStringLiteral("searchScreen"));
        return page ? page->findChild<SearchScreenModel *>() : nullptr;
    }
    // Presses `k` until `done` holds, each press once the one before it had
    // its time; false after `times` presses.
    template <typename Done>
    bool pressUntil(int k, Done done, int times = 12)
    {
        for (int i = 0; i < times && !done(); ++i) {
            key(k);
            (void)QTest::qWaitFor(done, 1500);
        }
        return done();
    }
    bool backHome()
    {
        return pressUntil(Qt::Key_Escape, [this] { return router().path() == QLatin1String("/home"); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_api.load(apiDescriptionFolder()), qPrintable(m_api.error()));
        m_emby = qEnvironmentVariable("TARVO_E2E_FLAVOUR") == u"emby";
        const QString media = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        FakeMediaServerOptions options;
        options.flavour = m_emby ? FakeFlavour::emby : FakeFlavour::jellyfin;
        options.mediaDir = media;
        m_server = std::make_unique<FakeMediaServer>(options);
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        // The companion plugin is installed with settings sync on.
        m_server->contentPlugin().ping = {{"Installed", true}, {"settingsSyncEnabled", true}, {"version", "1.4.0"}};
        // Every film plays the same clip.
        QVERIFY(makeVideoClip(media + QStringLiteral("/default.mp4"), 640, 360, 20));
        m_app = makePlayerApplication(m_dir, QStringLiteral("tv"), m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, QStringLiteral("tv"), *m_socket);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void walkTheMainRoadByKeys()
    {
        // Home: the media bar and the rows; Down to the rows, Right along one.
        QTRY_VERIFY_WITH_TIMEOUT(home() && home()->mediaBar() && home()->mediaBar()->state() == MediaBarController::Ready,
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(home()->rows()->entries().size() >= 2, 30000);
        // The focus starts on the media bar or the first row, once home took it.
        const auto focusOnHome = [this] {
            QQuickItem *screen = findNamedItem(m_window->contentItem(), QStringLiteral("homeScreen"));
            QQuickItem *focused = m_window->activeFocusItem();
            return screen && focused && screen->isAncestorOf(focused);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(focusOnHome(), qPrintable(focusedName()), 30000);
        const int rowBefore = home()->activeRow();
        QVERIFY2(pressUntil(Qt::Key_Down, [&] {
                     return home()->activeRow() > rowBefore && focusedName().startsWith(QLatin1String("LockedFocusRow"));
                 }, 4),
                 qPrintable(focusedName()));
        const auto cardIndex = [this] {
            QQuickItem *item = m_window->activeFocusItem();
            return item ? item->property("focusedIndex").toInt() : -1;
        };
        QVERIFY2(pressUntil(Qt::Key_Right, [&] { return cardIndex() >= 1; }, 4),
                 qPrintable(QStringLiteral("focused: %1, row %2, card %3")
                                .arg(focusedName())
                                .arg(home()->activeRow())
                                .arg(cardIndex())));

        // A library, from the toolbar's libraries menu.
        QVERIFY2(focusToolbarEntry(m_window, QStringLiteral("toolbar_libraries")), qPrintable(focusedName()));
        QVERIFY(pressUntil(Qt::Key_Return, [this] { return router().path().startsWith(QLatin1String("/library/")); }, 3));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 20000);
        QVERIFY(pressUntil(Qt::Key_Down, [this] { return focusedName() == QLatin1String("libraryCard_0"); }, 4));

        // A film's page, and the film played briefly.
        QVERIFY(pressUntil(Qt::Key_Return, [this] { return router().path().startsWith(QLatin1String("/item/")); }, 3));
        const QString film = router().path().section(u'/', 2).section(u'?', 0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(topPagePrimaryFocused(*m_app, m_window), 30000);
        const QPointer<QQuickItem> playButton = m_window->activeFocusItem();
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        PlayerState &player = m_app->registry().get<PlaybackManager>()->state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 1500, 30000);
        QVERIFY(pressUntil(Qt::Key_Escape, [this] { return router().path() != QLatin1String("/player/video"); }, 4));
        QTRY_COMPARE_WITH_TIMEOUT(router().path().section(u'?', 0, 0), QStringLiteral("/item/") + film, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->playbackReports().isEmpty()
                                     && m_server->playbackReports().last().kind == QLatin1String("stopped"),
                                 20000);
        // Back from the player the page loads its item again behind its
        // skeleton (keys pressed meanwhile reach nothing), then its new play
        // button takes the focus.
        QTRY_VERIFY_WITH_TIMEOUT(topPagePrimaryFocused(*m_app, m_window) && m_window->activeFocusItem() != playButton.data(),
                                 30000);

        // Search, from the toolbar: a query typed, its results.
        QVERIFY2(focusToolbarEntry(m_window, QStringLiteral("toolbar_search")), qPrintable(focusedName()));
        QVERIFY(pressUntil(Qt::Key_Return, [this] { return search() != nullptr; }, 3));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchField"), 20000);
        // The TV field takes its text once select opened it.
        key(Qt::Key_Return);
        for (const QChar c : QStringLiteral("harbour"))
            QTest::keyClick(m_window, c.toLatin1());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(search()->body() == SearchScreenModel::Body::Results && !search()->isSearching(), 20000);

        // Home again.
        QVERIFY2(backHome(), qPrintable(router().path()));
        QTRY_VERIFY_WITH_TIMEOUT(home() && home()->rows()->entries().size() >= 2, 30000);
        // The plugin's ping ran.
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->http().requestsTo(QStringLiteral("/Velkora/Ping")).isEmpty(), 20000);
    }

    // Every request of the road against the published descriptions.
    void requestsMatchTheDescriptions()
    {
        const auto kind = m_emby ? ApiCatalog::Kind::emby : ApiCatalog::Kind::jellyfin;
        const QList<Held> held = askedUndeclaredKeys() + heldRoutesOnly();
        QStringList problems;
        QStringList tokenOnlyInQuery;
        QSet<QString> seen;
        int checked = 0;
        for (const FakeRequest &r : m_server->http().requests()) {
            QString path = r.path;
            if (path.startsWith(QLatin1String("/emby/"), Qt::CaseInsensitive))
                path = path.mid(5);
            const bool queryToken = r.queryValue(QStringLiteral("api_key")) || r.queryValue(QStringLiteral("ApiKey"));
            if (queryToken && r.header("Authorization").isEmpty() && r.header("X-Emby-Token").isEmpty()
                && itemReadWithHeader(path))
                tokenOnlyInQuery << QString::fromLatin1(r.method) + QLatin1Char(' ') + path;
            if (outsideTheDescriptions(r, path))
                continue;
            ++checked;
            const QString where = QString::fromLatin1(r.method) + QLatin1Char(' ') + path + QLatin1Char('?')
                                  + r.queryKeys().join(QLatin1Char('&'));
            const QString problem = conformance::problemWith(m_api, kind, r.method, path, r.queryKeys(), held, where);
            if (!problem.isEmpty() && !seen.contains(problem)) {
                seen.insert(problem);
                problems << problem;
                qWarning().noquote() << problem;
            }
        }
        QVERIFY2(checked > 30, qPrintable(QString::number(checked)));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY2(tokenOnlyInQuery.isEmpty(), qPrintable(tokenOnlyInQuery.join(QLatin1Char('\n'))));
    }

    // The ping carries the whole client identity in the MediaBrowser scheme,
    // on both kinds.
    void pingCarriesTheWholeIdentity()
    {
        const QList<FakeRequest> pings = m_server->http().requestsTo(QStringLiteral("/Velkora/Ping"));
        QVERIFY(!pings.isEmpty());
        const QString header = QString::fromUtf8(pings.first().header("Authorization"));
        static const QRegularExpression identity(
            QStringLiteral("^MediaBrowser Client=\"[^\"]+\", Device=\"[^\"]+\", DeviceId=\"[^\"]+\", "
                           "Version=\"[^\"]+\", Token=\"[^\"]+\"$"));
        QVERIFY2(identity.match(header).hasMatch(), qPrintable(header.section(QStringLiteral("Token="), 0, 0)));
    }
};

TARVO_TEST_MAIN(TestMainRoadConformanceApp)
#include "test_main_road_conformance_app.moc"
