// The whole application as main composes it, against the loopback fake
// server (with its realtime socket) and a network that the test can take
// away: signed-out guards, sign-in by keys, a link that arrives before
// sign-in, administrator pages, the server going away and coming back, and
// the network going away and coming back. The server calls itself by a name
// full of markup, which every screen must show as the literal text.
// One application per process: the test functions run in order on it.
// With TARVO_E2E_SHOTS=<folder> the banner and notices are saved as PNGs.
#include "app/tarvo_application.h"
#include "auth/repositories/session_repository.h"
#include "application_start.h"
#include "auth/repositories/server_repository.h"
#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_disk_cache.h"
#include "data/services/connectivity_service.h"
#include "di/app_state_providers.h"
#include "server_core/authorization.h"
#include "server_core/media_server_client.h"
#include "util/services/service_registry.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_observers.h"
#include "preference/user_preferences.h"

#include "fakes/await_task.h"
#include "fakes/fake_anime_markers.h"
#include "fakes/fake_media_server.h"
#include "server_core/http_client_exception.h"
#include "session_fakes/session_fakes.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include "quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Text.PlainText
constexpr int kPlainTextFormat = Qt::PlainText;
const QString kHostileName = QStringLiteral("<img src=http://127.0.0.1:1/x>Evil");

// The machine's network as the test sets it.
class SwitchableNetwork : public NetworkMonitor {
public:
    QList<ConnectionKind> current() override { return m_kinds; }
    void set(QList<ConnectionKind> kinds)
    {
        m_kinds = std::move(kinds);
        emit changed(m_kinds);
    }

private:
    QList<ConnectionKind> m_kinds{ConnectionKind::ethernet};
};

// Text and Label items (QQuickText and what derives from it).
void collectTexts(QQuickItem *item, const QString &needle, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    if (item->inherits("QQuickText") && item->property("text").toString().contains(needle))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, needle, out);
}

} // namespace

class AppEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<FakeAnimeMarkers> m_animeMarkers;
    std::shared_ptr<SwitchableNetwork> m_network = std::make_shared<SwitchableNetwork>();
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_itemId;

    AppRouter &router() { return m_app->navigation().router(); }
    QString path() { return router().path(); }
    bool onSignIn()
    {
        return path() == QLatin1String("/server") || path() == QLatin1String("/server-select")
            || path() == QLatin1String("/login");
    }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(Qt::Key k)
    {
        QTest::keyClick(m_window, k);
    }
    bool bannerShown()
    {
        QQuickItem *banner = findNamedItem(m_window->contentItem(), QStringLiteral("offlineBanner"));
        return banner && banner->isVisible() && banner->height() > 0;
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            m_window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // Every visible text that shows the hostile name shows it as typed.
    void verifyHostileNameIsLiteral(const char *screen)
    {
        QList<QQuickItem *> texts;
        QTRY_VERIFY2_WITH_TIMEOUT((texts.clear(), collectTexts(m_window->contentItem(), QStringLiteral("Evil"), texts),
                                   !texts.isEmpty()),
                                  screen, 10000);
        for (QQuickItem *text : std::as_const(texts)) {
            const QString shown = text->property("text").toString();
            QVERIFY2(text->property("textFormat").toInt() == kPlainTextFormat,
                     qPrintable(QString::fromLatin1(screen) + QStringLiteral(": ") + shown));
            QVERIFY(shown.contains(QStringLiteral("<img")));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        FakeMediaServerOptions serverOptions;
        serverOptions.serverName = kHostileName;
        m_server = std::make_unique<FakeMediaServer>(serverOptions);
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_animeMarkers = std::make_unique<FakeAnimeMarkers>(*m_server);
        m_animeMarkers->setGallerySamples();
        m_itemId = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!m_itemId.isEmpty());

        ApplicationOptions options;
        options.dependencies.preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        options.dependencies.networkMonitor = m_network;
        options.serverAddress = m_server->origin();
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // The server given at start opens its user picker; the guarded home page
    // sends a signed-out user back to sign-in.
    void signedOutHomeLandsOnSignIn()
    {
        QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/server"), 20000);
        verifyHostileNameIsLiteral("user screen");
        QVERIFY(!AppStateProviders::instance()->hasCurrentUser());

        router().go(QStringLiteral("/home"));
        QVERIFY(path() != QLatin1String("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(onSignIn(), 20000);
        QVERIFY(path() != QLatin1String("/home"));
        if (path() == QLatin1String("/server-select")) {
            QTRY_COMPARE(focusedName(), QStringLiteral("savedServer_0"));
            verifyHostileNameIsLiteral("server screen");
            key(Qt::Key_Return);
        }
        QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/server"), 15000);
    }

    // The user picker's avatars come through the artwork pipeline: with the
    // client's user agent, kept in the image disk cache.
    void userPickerAvatarThroughArtwork()
    {
        // The picker may build its cards again: the avatar is looked up each
        // time (the card of the user with a picture).
        const auto readyAvatar = [this]() -> QQuickItem * {
            QList<QQuickItem *> items{m_window->contentItem()};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                if (item->objectName() == QLatin1String("userAvatar")
                    && !item->property("source").toUrl().isEmpty()
                    && item->property("status").toInt() == 2 /* CircularImage.Ready */)
                    return item;
                items.append(item->childItems());
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readyAvatar() != nullptr, 20000);
        QQuickItem *avatar = readyAvatar();
        QVERIFY(avatar);
        QList<FakeRequest> images;
        for (const FakeRequest &r : m_server->http().requests()) {
            if (r.path.startsWith(QLatin1String("/Users/")) && r.path.contains(QLatin1String("/Images/")))
                images << r;
        }
        QVERIFY(!images.isEmpty());
        for (const FakeRequest &r : std::as_const(images))
            QCOMPARE(r.header("User-Agent"), serverUserAgent().toUtf8());
        const QString url = avatar->property("source").toUrl().toString();
        const auto cached = m_app->artwork()->disk().freshFile(url);
        QVERIFY(cached);
        QVERIFY(cached->startsWith(m_dir.filePath(QStringLiteral("cache/libCachedImageData/"))));
    }

    // A link that arrives while nobody is signed in waits, and opens once the
    // user signed in by keys reaches home.
    void deepLinkBeforeSignInOpensAfterIt()
    {
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + m_itemId);
        QTRY_COMPARE(focusedName(), QStringLiteral("userCard_0"));
        QVERIFY(onSignIn());

        // The guest, who has no password. The cards take keys once the
        // screen has settled: a press that came too early is pressed again.
        for (int i = 0; i < 10 && focusedName() != QStringLiteral("userCard_1"); ++i) {
            if (focusedName() == QStringLiteral("userCard_0"))
                key(Qt::Key_Right);
            (void)QTest::qWaitFor([this] { return focusedName() == QStringLiteral("userCard_1"); }, 2000);
        }
        QCOMPARE(focusedName(), QStringLiteral("userCard_1"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(AppStateProviders::instance()->hasCurrentUser(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/item/") + m_itemId, 20000);
        QCOMPARE(AppStateProviders::instance()->currentUser().value(QStringLiteral("name")).toString(),
                 QStringLiteral("guest"));
        auto active = m_app->registry().get<ActiveServerClientProvider>()->current();
        QVERIFY(active);
        QCOMPARE(active->baseUrl(), m_server->origin());
    }

    // Back on a page with nothing below it goes where the page belongs, not
    // to "Exit TarvoTV?": the film the link opened goes home; the sign-in
    // page, reached by replacing the location as a sign-out does, goes to
    // its server's user picker. Only home asks.
    void backFromAPageWithNothingBelowIt()
    {
        QCOMPARE(path(), QStringLiteral("/item/") + m_itemId);
        QCOMPARE(router().depth(), 1);
        AppDialogs &dialogs = m_app->registry().get<ChromeSystem>()->dialogs();
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/home"), 10000);
        QVERIFY(!dialogs.exitConfirmationOpen());

        const QString serverId = m_app->registry().get<SessionRepository>()->currentServerId().value_or(QString());
        QVERIFY(!serverId.isEmpty());
        router().go(QStringLiteral("/login?serverId=") + serverId + QStringLiteral("&username=demo"));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("loginBack")), 10000);
        // The form has loaded once one of its controls has the focus.
        QTRY_VERIFY_WITH_TIMEOUT(!focusedName().isEmpty(), 10000);
        key(Qt::Key_Escape);
        QTRY_VERIFY2_WITH_TIMEOUT(path() == QLatin1String("/server"), qPrintable(focusedName()), 10000);
        QVERIFY(!dialogs.exitConfirmationOpen());

        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/home"), 10000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(dialogs.exitConfirmationOpen(), 10000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialogs.exitConfirmationOpen(), 10000);
        QCOMPARE(path(), QStringLiteral("/home"));
    }

    void ordinaryUserIsRefusedAdministration()
    {
        QVERIFY(!AppStateProviders::instance()->isAdmin());
        router().go(QStringLiteral("/admin/users"));
        QCOMPARE(path(), QStringLiteral("/home"));
        router().go(QStringLiteral("/item/") + m_itemId);
        QCOMPARE(path(), QStringLiteral("/item/") + m_itemId);
        router().go(QStringLiteral("/home"));
    }

    // The item context menu, in the application's engine and driven by keys,
    // runs its actions through the composition root's runner: watched and
    // favourite reach the server, hiding lands in the preferences, and "Go to
    // Series" opens the series.
    void contextMenuActionsReachServerAndPreferences()
    {
        const QString seriesId = m_server->itemIds(QStringLiteral("Series")).value(0);
        QVERIFY(!seriesId.isEmpty());
        const QString serverId = m_app->registry().get<ActiveServerClientProvider>()->current()->baseUrl();
        const QVariantMap film{{"id", m_itemId}, {"serverId", serverId}, {"name", "Film"}, {"type", "Movie"},
                               {"playbackPositionTicks", 1000}};
        const QVariantMap episode{{"id", m_itemId}, {"serverId", serverId}, {"name", "Pilot"}, {"type", "Episode"},
                                  {"seriesId", seriesId}, {"seriesName", "Show"}};
        // Chooses the action `downs` rows below the first.
        const auto choose = [this](const QVariantMap &item, int downs, const QString &label) {
            QQmlComponent component(m_app->engine());
            component.setData("import QtQuick\nimport TarvoTV\nItemContextMenu { z: 1000 }", QUrl());
            std::unique_ptr<QQuickItem> menu(qobject_cast<QQuickItem *>(component.create()));
            QVERIFY2(menu, qPrintable(component.errorString()));
            menu->setParentItem(m_window->contentItem());
            menu->setProperty("item", item);
            menu->forceActiveFocus();
            auto *actions = menu->property("actions").value<QAbstractItemModel *>();
            QVERIFY(actions && actions->rowCount() > downs);
            QCOMPARE(actions->index(downs, 0).data(actions->roleNames().key("label")).toString(), label);
            // The pointer rests off the menu (a row under it takes the focus
            // on hover), and the keys start from the first row once it has them.
            QTest::mouseMove(m_window, QPoint(m_window->width() - 2, m_window->height() - 2));
            const auto onRow = [this] {
                QQuickItem *focused = m_window->activeFocusItem();
                return focused ? focused->objectName() : QString();
            };
            // A page still taking its first focus on a loaded machine may take
            // it from this bare menu (the app's menus stand in a sheet of
            // their own): the menu takes it back until a row holds it.
            const auto rowFocused = [&] {
                if (!menu->hasActiveFocus())
                    menu->forceActiveFocus();
                return menu->hasActiveFocus() && onRow().startsWith(QLatin1String("contextAction_"));
            };
            QTRY_VERIFY2_WITH_TIMEOUT(rowFocused(), qPrintable(onRow()), 10000);
            for (int i = 0; i < downs; ++i) {
                const QString before = onRow();
                key(Qt::Key_Down);
                QTRY_VERIFY2(onRow() != before, qPrintable(before));
            }
            key(Qt::Key_Return);
        };
        const auto requested = [this](const QByteArray &method, const QString &pathEnd) {
            for (const FakeRequest &r : m_server->http().requests()) {
                if (r.method == method && r.path.endsWith(pathEnd))
                    return true;
            }
            return false;
        };
        auto preferences = m_app->registry().get<UserPreferences>();

        choose(film, 1, QStringLiteral("Mark as Watched"));
        QTRY_VERIFY_WITH_TIMEOUT(requested("POST", QStringLiteral("PlayedItems/") + m_itemId), 10000);
        choose(film, 3, QStringLiteral("Add to Favorites"));
        QTRY_VERIFY_WITH_TIMEOUT(requested("POST", QStringLiteral("FavoriteItems/") + m_itemId), 10000);
        choose(film, 2, QStringLiteral("Hide from Continue Watching"));
        QTRY_VERIFY(preferences->getHiddenContinueWatchingItems().contains(m_itemId));
        choose(episode, 2, QStringLiteral("Hide from Next Up"));
        QTRY_VERIFY(preferences->getHiddenNextUpSeries().contains(seriesId));
        // This user may not manage collections: no "Add to Collection" row.
        choose(episode, 5, QStringLiteral("Go to Series"));
        QTRY_COMPARE(path(), QStringLiteral("/item/") + seriesId);

        // The debug gallery of the shared widgets opens by its link; its anime
        // badges ask the companion plugin through the session's repository.
        router().go(QStringLiteral("/_widgets"));
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(m_window->contentItem(), QStringLiteral("galleryMarquee")), 20000);
        QQuickItem *anime = findNamedItem(m_window->contentItem(), QStringLiteral("galleryAnime_1"));
        QVERIFY(anime);
        QTRY_COMPARE_WITH_TIMEOUT(anime->property("pills").toStringList(), (QStringList{"filler", "recap"}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_animeMarkers->itemRequests() > 0, 10000);
        QCOMPARE(m_animeMarkers->seriesRequests(), 2); // the marked series and the one being prepared
        shot(QStringLiteral("widget-gallery"));
        router().go(QStringLiteral("/home"));
    }

    // The server going away shows the banner; its return hides it and asks
    // home to refresh.
    void serverGoneAndBack()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_socket->openCount() > 0, 20000);
        HomeRefreshBus &bus = m_app->navigation().homeRefresh();
        const int refreshes = bus.counter();
        const quint16 port = m_server->http().port();

        m_server->http().stop();
        m_socket->closeAll();
        QTRY_VERIFY_WITH_TIMEOUT(!AppStateProviders::instance()->activeServerReachable(), 20000);
        QVERIFY(AppStateProviders::instance()->isOnline());
        QTRY_VERIFY(bannerShown());
        shot(QStringLiteral("server-unreachable-banner"));
        QTRY_VERIFY(bus.counter() > refreshes || bus.pending());
        // Pages that need the server are refused meanwhile.
        router().go(QStringLiteral("/admin"));
        QCOMPARE(path(), QStringLiteral("/home"));

        const int beforeReturn = bus.counter();
        bus.consumePending();
        QVERIFY(m_server->http().listen(port));
        QTRY_VERIFY_WITH_TIMEOUT(AppStateProviders::instance()->activeServerReachable(), 45000);
        QTRY_VERIFY(!bannerShown());
        QTRY_VERIFY(bus.counter() > beforeReturn || bus.pending());
    }

    // Losing the network says so once; regaining it clears that notice and
    // says the device is back.
    void networkGoneAndBack()
    {
        SnackBarQueue &snacks = m_app->registry().get<ChromeSystem>()->snackBars();
        m_network->set({ConnectionKind::none});
        QTRY_COMPARE_WITH_TIMEOUT(snacks.text(), QStringLiteral("You are offline."), 10000);
        QVERIFY(!AppStateProviders::instance()->isOnline());
        QTRY_VERIFY(bannerShown());
        shot(QStringLiteral("offline-notice-and-banner"));

        m_network->set({ConnectionKind::ethernet});
        QTRY_COMPARE_WITH_TIMEOUT(snacks.text(), QStringLiteral("Back online. Syncing progress..."), 10000);
        shot(QStringLiteral("online-notice"));
        QTRY_VERIFY_WITH_TIMEOUT(AppStateProviders::instance()->activeServerReachable(), 20000);
    }

    // The server's return while the window is hidden leaves the offline
    // replay for the moment the window is shown again.
    void replayWaitsForTheHiddenWindow()
    {
        auto connectivity = m_app->registry().get<ConnectivityService>();
        // The replay the network's return started in the test before may
        // still run; its end is not this test's.
        QTRY_VERIFY_WITH_TIMEOUT(!connectivity->isReplayRunning(), 20000);
        QSignalSpy replays(connectivity.get(), &ConnectivityService::replayFinished);
        m_window->hide();
        QTRY_VERIFY(!m_window->isVisible());
        m_network->set({ConnectionKind::none});
        QTRY_VERIFY(!connectivity->isServerReachable());
        m_network->set({ConnectionKind::wifi});
        QTRY_VERIFY_WITH_TIMEOUT(connectivity->isReplayDeferred(), 20000);
        QCOMPARE(replays.count(), 0);

        m_window->show();
        QTRY_COMPARE_WITH_TIMEOUT(replays.count(), 1, 20000);
        QVERIFY(!connectivity->isReplayDeferred());
        m_window->requestActivate();
    }

    // A server added with its self-signed certificate confirmed serves its
    // images too: the artwork pipeline trusts what the server client trusts.
    void confirmedCertificateServesImages()
    {
        const auto certificate = SelfSignedCertificate::generate();
        if (!certificate)
            QSKIP("no openssl program to make a certificate");
        FakeMediaServer tls;
        QVERIFY(tls.startTls(*certificate));
        const QByteArray pin = certificate->sha256Hex();
        ArtworkRequest request;
        request.source = tls.origin() + QStringLiteral("/Items/") + tls.itemIds(QStringLiteral("Movie")).value(0)
                         + QStringLiteral("/Images/Primary?maxWidth=100");
        request.width = 60;
        ArtworkPipeline &pipeline = m_app->artwork()->pipeline();
        // Not yet confirmed: refused.
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(pipeline.load(request)));

        const auto servers = m_app->registry().maybeGet<ServerRepository>();
        QVERIFY(servers);
        const auto added = awaitTask(servers->addServer(tls.origin(), pin));
        QVERIFY(added);
        QVERIFY(!awaitTask(pipeline.load(request)).isNull());
        awaitTask(servers->deleteServer(added->id));
    }
};

TARVO_TEST_MAIN(AppEndToEndTest)
#include "test_app_e2e.moc"
