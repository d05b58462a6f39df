// Casting and remote control as main composes them, against the loopback
// fake server, whose "/Sessions" lists the clients holding its socket open,
// and a second client connected to it as another device, after a sign-in by
// keys: the item page's Cast opens the play-to sheet with that session and
// the film reaches the second client's socket, the cast mini player then
// shows on home with its controls sheet, and the account menu's remote
// control opens the sheet whose pad sends arrow keys that the second client
// receives. One application per process.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "detail_row_walk.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/cast/cast_services.h"

#include "fakes/fake_media_server.h"
#include <async_support/detached_task.h>
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

Q_LOGGING_CATEGORY(lcCastTest, "tarvotv.test.cast")

const char kCastFilm[] = "c4a5c4a5c4a5c4a5c4a5c4a5c4a5c4a5";

json castFilm()
{
    json streams = json::array({{{"Type", "Video"}, {"Index", 0}, {"Codec", "h264"}},
                                {{"Type", "Audio"}, {"Index", 1}, {"Language", "eng"}, {"DisplayTitle", "English"}}});
    // More audio tracks than the track sheet shows at once.
    for (int i = 2; i <= 14; ++i)
        streams.push_back({{"Type", "Audio"}, {"Index", i}, {"DisplayTitle", "Commentary " + std::to_string(i)}});
    return {{"Id", kCastFilm}, {"Name", "Harbour Lights"}, {"Type", "Movie"}, {"MediaType", "Video"},
            {"RunTimeTicks", 72'000'000'000LL}, {"MediaStreams", streams},
            {"MediaSources", json::array({{{"Id", "v1"}, {"Container", "mkv"}, {"MediaStreams", streams}}})}};
}

FakeRemoteClient::Device livingRoom()
{
    FakeRemoteClient::Device device;
    device.deviceName = QStringLiteral("<b>Evil</b> TV");
    device.supportedCommands = {"MoveUp", "MoveDown", "MoveLeft", "MoveRight", "Select", "Back", "GoHome", "GoToSearch",
                                "SendString", "SetVolume", "ToggleMute"};
    return device;
}

} // namespace

class CastEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_sockets;
    std::unique_ptr<FakeRemoteClient> m_livingRoom;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *anywhere(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_CAST_SHOTS");
        if (!folder.isEmpty())
            saveSettledShot(m_window, folder, m_form + QLatin1Char('_') + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_server->putItems(json::array({castFilm()}));
        m_sockets = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_sockets->serveSessionsOf(*m_server);
        // The guest may control other users' sessions, such as this one.
        m_server->mergeUserPolicy(QStringLiteral("guest"), json{{"EnableRemoteControlOfOtherUsers", true}});
        m_livingRoom = std::make_unique<FakeRemoteClient>(*m_server, m_server->addHiddenUser(QStringLiteral("<b>Evil</b>")),
                                                          livingRoom());
        QVERIFY(m_livingRoom->connectAndWait());
        m_form = formFromEnvironment("TARVO_CAST_SHOT_FORM");
        const ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        if (qEnvironmentVariableIsSet("TARVO_CAST_SHOT_FORM"))
            QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        m_livingRoom.reset();
        m_sockets.reset();
    }

    // Cast on the item page lists the second session (its name as text) and
    // Select sends it the film at its position; home then shows the mini
    // player, whose controls sheet opens by keys.
    void castFromTheItemPage()
    {
        if (m_form == QLatin1String("tv"))
            QSKIP("the TV layout offers no Cast button");
        // The chosen sheet is gone before its overlay finishes closing: the
        // overlay must not call into it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError")));
        router().go(QStringLiteral("/item/%1").arg(QLatin1String(kCastFilm)));
        DetailRowWalk walk(m_window, router());
        QTRY_VERIFY_WITH_TIMEOUT(walk.allKeys().contains(QStringLiteral("cast")), 20000);
        QVERIFY(walk.focusEntry(QStringLiteral("cast")));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("castTargetSheet")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("castTarget_0")), 10000);
        QQuickItem *card = anywhere(QStringLiteral("castTarget_0"));
        QCOMPARE(card->property("modelData").toMap().value("title").toString(), QStringLiteral("<b>Evil</b>"));
        // The server lists this application's own session too; it is never offered.
        QTRY_COMPARE_WITH_TIMEOUT(m_sockets->openCount(), 2, 10000);
        QVERIFY(!anywhere(QStringLiteral("castTarget_1")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("castTarget_0"), 5000);
        shot(QStringLiteral("picker"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_livingRoom->framesOfType(QStringLiteral("Play")).size(), 1, 10000);
        const json play = m_livingRoom->framesOfType(QStringLiteral("Play")).first()["Data"];
        QCOMPARE(QString::fromStdString(play.value("PlayCommand", std::string())), QStringLiteral("PlayNow"));
        QVERIFY(play["ItemIds"] == json::array({kCastFilm}));
        QTRY_VERIFY_WITH_TIMEOUT(!anywhere(QStringLiteral("castTargetSheet")), 5000);

        router().go(QStringLiteral("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("castMiniPlayer")), 10000);
        shot(QStringLiteral("mini_player"));
        QQuickItem *more = anywhere(QStringLiteral("castMore"));
        QVERIFY(more);
        more->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("castControlsSheet")), 5000);
        shot(QStringLiteral("cast_controls"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!anywhere(QStringLiteral("castControlsSheet")), 5000);
    }

    // The mini player's audio button opens the track sheet, which stays
    // inside the overlay it is shown in (on TV the overlay has fewer units
    // than the window has pixels) and scrolls its rows within itself. The
    // TV layout has no Cast button: there the test starts the cast as the
    // buttons do, through the play-to sheet, chosen by keys.
    void trackSheetFitsTheOverlay()
    {
        auto cast = m_app->registry().get<CastServices>();
        if (!cast->active()) {
            router().go(QStringLiteral("/home"));
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
            CastPlayArguments arguments{AggregatedItem(QString::fromLatin1(kCastFilm), m_server->serverId(), castFilm())};
            // From home, which stays shown while the cast starts.
            runDetached(cast->showPlayTo(std::move(arguments), QPointer<QObject>(router().currentPage())), lcCastTest, "play to");
            QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("castTarget_0")), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("castTarget_0"), 5000);
            QTest::keyClick(m_window, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(cast->active(), 10000);
            // Closed, with the focus given back, before the next sheet opens.
            QTRY_VERIFY_WITH_TIMEOUT(!anywhere(QStringLiteral("castTargetSheet")), 5000);
        }
        router().go(QStringLiteral("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("castAudio")), 10000);
        anywhere(QStringLiteral("castAudio"))->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_Return);
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sheet = anywhere(QStringLiteral("castTrackSheet"))), 5000);
        QQuickItem *overlay = sheet->parentItem()->parentItem()->parentItem();
        QTRY_VERIFY_WITH_TIMEOUT(qFuzzyCompare(overlay->opacity(), 1.0), 5000); // slid in
        const auto box = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        QVERIFY(sheet->height() <= overlay->height() * 0.8 + 0.5);
        QVERIFY(box(overlay).contains(box(sheet)));
        QQuickItem *list = anywhere(QStringLiteral("castTrackList"));
        QVERIFY(list);
        QVERIFY(box(sheet).contains(box(list)));
        QVERIFY(list->property("contentHeight").toReal() > list->height()); // the rest scrolls
        // The first row holds the focus.
        QTRY_VERIFY_WITH_TIMEOUT(list->hasActiveFocus() && m_window->activeFocusItem()->parentItem()
                                     && m_window->activeFocusItem()->parentItem()->parentItem() == list, 5000);
        shot(QStringLiteral("track_sheet"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!anywhere(QStringLiteral("castTrackSheet")), 5000);
    }

    // The account menu's remote control: the second session's tile, Select
    // opens its panel, the pad's buttons reach that session, and the keys
    // leave the pad for Back, Home and Search, whose field takes the focus.
    void remoteControlByKeys()
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        m_app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("remoteControl"));
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("remoteSession_0")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("remoteSession_0"), 5000);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("remotePanel")), 5000);
        QTest::keyClick(m_window, Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("remote-Select"), 5000);
        shot(QStringLiteral("remote_panel"));
        // The arrows walk the pad's buttons; Return sends the focused one's command.
        const qsizetype before = m_livingRoom->generalCommands().size();
        const auto step = [this](Qt::Key key, const char *expected) {
            QTest::keyClick(m_window, key);
            return QTest::qWaitFor([&] { return focusedName() == QLatin1String(expected); }, 5000);
        };
        QVERIFY(step(Qt::Key_Up, "remote-MoveUp"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QVERIFY(step(Qt::Key_Down, "remote-Select"));
        QVERIFY(step(Qt::Key_Right, "remote-MoveRight"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QVERIFY(step(Qt::Key_Left, "remote-Select"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_livingRoom->generalCommands().mid(before),
                                  (QStringList{"MoveUp", "MoveRight", "Select"}), 10000);
        // Out of the pad at its bottom to Back, Home and Search, and back in.
        QVERIFY(step(Qt::Key_Down, "remote-MoveDown"));
        QVERIFY(step(Qt::Key_Down, "remote-Back"));
        QVERIFY(step(Qt::Key_Up, "remote-MoveDown"));
        QVERIFY(step(Qt::Key_Down, "remote-Back"));
        QVERIFY(step(Qt::Key_Right, "remote-GoHome"));
        QVERIFY(step(Qt::Key_Right, "remote-Search"));
        shot(QStringLiteral("remote_search_button"));
        // Search, its field takes the typing; then the second client goes
        // away: the search says so.
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("remoteSearchField")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("remoteSearchField"), 5000);
        m_livingRoom->disconnectSocket();
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("remoteSearchGone")), 10000);
        shot(QStringLiteral("remote_search_gone"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!anywhere(QStringLiteral("remoteControlSheet")), 5000);
    }
};

TARVO_TEST_MAIN(CastEndToEndTest)
#include "test_cast_e2e.moc"
