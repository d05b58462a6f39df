// The item page's action row by keys, as main composes it, against the
// loopback fake Jellyfin or Emby server (TARVO_E2E_FLAVOUR=emby) in the
// desktop, TV or phone layout (TARVO_E2E_LAYOUT).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "detail_row_walk.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "fakes/fake_media_server.h"
#include "fakes/await_task.h"

#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

const char *const kRowFilm = "c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3";

json rowFilm()
{
    const json streams = json::array({{{"Type", "Video"}, {"Index", 0}, {"Width", 1920}, {"Codec", "h264"}},
                                      {{"Type", "Audio"}, {"Index", 1}, {"Language", "eng"}, {"IsDefault", true},
                                       {"DisplayTitle", "English"}, {"Codec", "aac"}},
                                      {{"Type", "Audio"}, {"Index", 2}, {"Language", "fra"}, {"DisplayTitle", "Français"},
                                       {"Codec", "ac3"}},
                                      {{"Type", "Subtitle"}, {"Index", 3}, {"Language", "eng"}, {"DisplayTitle", "English"},
                                       {"Codec", "srt"}, {"IsExternal", true}}});
    return {{"Id", kRowFilm},
            {"Name", "Quiet Harbour"},
            {"Type", "Movie"},
            {"MediaType", "Video"},
            {"CanDelete", true},
            {"ProductionYear", 2019},
            {"RunTimeTicks", 72'000'000'000LL},
            {"UserData", {{"Played", false}, {"PlaybackPositionTicks", 12'000'000'000LL}}},
            {"MediaStreams", streams},
            {"MediaSources", json::array({{{"Id", "v1"}, {"Name", "1080p"}, {"Container", "mkv"}, {"MediaStreams", streams}},
                                          {{"Id", "v2"}, {"Container", "mp4"}, {"MediaStreams", streams}}})}};
}

} // namespace

class DetailRowKeysEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    bool m_emby = false;

    AppRouter &router() { return m_app->navigation().router(); }
    DetailRowWalk walk() { return DetailRowWalk(m_window, router()); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    void openPage(const QString &itemId)
    {
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + itemId);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + itemId, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
    }
    void dump(const char *what)
    {
        QQuickItem *f = m_window->activeFocusItem();
        qWarning() << what << focusedName() << f << (f ? f->isVisible() : false)
                   << (f ? f->mapToScene(QPointF()) : QPointF()) << (f ? f->property("highlighted") : QVariant());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_emby = qEnvironmentVariable("TARVO_E2E_FLAVOUR") == u"emby";
        FakeMediaServerOptions serverOptions;
        serverOptions.flavour = m_emby ? FakeFlavour::emby : FakeFlavour::jellyfin;
        m_server = std::make_unique<FakeMediaServer>(serverOptions);
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_server->mergeUserPolicy(QStringLiteral("guest"), {{"IsAdministrator", true}});
        m_server->putItems(json::array({rowFilm()}));
        ApplicationOptions options = applicationOptions(m_dir, m_server->baseUrl());
        m_layout = formFromEnvironment("TARVO_E2E_LAYOUT");
        presetInterfaceLayout(options.dependencies.preferenceFile,
                              qEnvironmentVariableIsSet("TARVO_E2E_LAYOUT") ? m_layout : QString());
        if (qEnvironmentVariableIsSet("PROBE_NAV")) {
            PreferenceStore store(options.dependencies.preferenceFile);
            store.initBlocking();
            awaitTask(store.setString(QStringLiteral("pref_navbar_position"), qEnvironmentVariable("PROBE_NAV")));
            if (qEnvironmentVariableIsSet("PROBE_CLASSIC"))
                awaitTask(store.setString(QStringLiteral("pref_detail_screen_style"), QStringLiteral("classic")));
            store.flushBlocking();
        }
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_layout));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void probe()
    {
        openPage(QString::fromLatin1(kRowFilm));
        qWarning() << walk().keysOf("firstRow") << walk().keysOf("overflow");
        dump("start");
        key(Qt::Key_Left);
        QTest::qWait(500);
        dump("after left");
        m_window->grabWindow().save(QStringLiteral("/tmp/dpshots/probe-left-") + m_layout + QStringLiteral(".png"));
        openPage(QString::fromLatin1(kRowFilm));
        key(Qt::Key_Down);
        QTest::qWait(500);
        dump("after down");
        m_window->grabWindow().save(QStringLiteral("/tmp/dpshots/probe-down-") + m_layout + QStringLiteral(".png"));
        key(Qt::Key_Down);
        QTest::qWait(500);
        dump("after down 2");
        m_window->grabWindow().save(QStringLiteral("/tmp/dpshots/probe-") + m_layout + QStringLiteral(".png"));
    }
};

TARVO_TEST_MAIN(DetailRowKeysEndToEndTest)
#include "test_detail_row_keys_e2e.moc"
