// Casting and remote control as main composes them, against the loopback
// fake server whose "/Sessions" lists a second client, after a sign-in by
// keys: the item page's Cast opens the play-to sheet with that session and
// sends it the film, the cast mini player then shows on home with its
// controls sheet, and the account menu's remote control opens the sheet
// whose pad sends arrow keys to the second session. One application per
// process.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "detail_row_walk.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

const char kCastFilm[] = "c4a5c4a5c4a5c4a5c4a5c4a5c4a5c4a5";

json castFilm()
{
    const json streams = json::array({{{"Type", "Video"}, {"Index", 0}, {"Codec", "h264"}},
                                      {{"Type", "Audio"}, {"Index", 1}, {"Language", "eng"}, {"DisplayTitle", "English"}}});
    return {{"Id", kCastFilm}, {"Name", "Harbour Lights"}, {"Type", "Movie"}, {"MediaType", "Video"},
            {"RunTimeTicks", 72'000'000'000LL}, {"MediaStreams", streams},
            {"MediaSources", json::array({{{"Id", "v1"}, {"Container", "mkv"}, {"MediaStreams", streams}}})}};
}

json castLivingRoom()
{
    return {{"Id", "session-2"}, {"UserName", "<b>Evil</b>"}, {"DeviceName", "<b>Evil</b> TV"}, {"DeviceId", "living-room"},
            {"Client", "Velkora for Linux"}, {"SupportsRemoteControl", true}, {"SupportsMediaControl", true},
            {"SupportedCommands", {"MoveUp", "MoveDown", "MoveLeft", "MoveRight", "Select", "Back", "GoHome", "GoToSearch",
                                   "SendString", "SetVolume", "ToggleMute"}}};
}

} // namespace

class CastEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *anywhere(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    QStringList commandsTo(const QString &session) const
    {
        QStringList names;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == "POST" && r.path == QStringLiteral("/Sessions/%1/Command").arg(session))
                names << QString::fromStdString(json::parse(r.body.toStdString()).value("Name", ""));
        return names;
    }
    QList<FakeRequest> playsTo(const QString &session) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == "POST" && r.path == QStringLiteral("/Sessions/%1/Playing").arg(session))
                out << r;
        return out;
    }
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
        m_server->setSessions(json::array({castLivingRoom()}));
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
    }

    // Cast on the item page lists the second session (its name as text) and
    // Select sends it the film at its position; home then shows the mini
    // player, whose controls sheet opens by keys.
    void castFromTheItemPage()
    {
        if (m_form == QLatin1String("tv"))
            QSKIP("the TV layout offers no Cast button");
        router().go(QStringLiteral("/item/%1").arg(QLatin1String(kCastFilm)));
        DetailRowWalk walk(m_window, router());
        QTRY_VERIFY_WITH_TIMEOUT(walk.allKeys().contains(QStringLiteral("cast")), 20000);
        QVERIFY(walk.focusEntry(QStringLiteral("cast")));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("castTargetSheet")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("castTarget_0")), 10000);
        QQuickItem *card = anywhere(QStringLiteral("castTarget_0"));
        QCOMPARE(card->property("modelData").toMap().value("title").toString(), QStringLiteral("<b>Evil</b>"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("castTarget_0"), 5000);
        shot(QStringLiteral("picker"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(playsTo(QStringLiteral("session-2")).size(), 1, 10000);
        const FakeRequest play = playsTo(QStringLiteral("session-2")).first();
        QCOMPARE(play.queryValue(QStringLiteral("playCommand")), std::optional<QString>(QStringLiteral("PlayNow")));
        QCOMPARE(play.queryValue(QStringLiteral("itemIds")), std::optional<QString>(QString::fromLatin1(kCastFilm)));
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

    // The account menu's remote control: the second session's tile, Select
    // opens its panel, and the arrow keys on the pad reach that session.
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
        const qsizetype before = commandsTo(QStringLiteral("session-2")).size();
        QTest::keyClick(m_window, Qt::Key_Up);
        QTest::keyClick(m_window, Qt::Key_Right);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(commandsTo(QStringLiteral("session-2")).mid(before),
                                  (QStringList{"MoveUp", "MoveRight", "Select"}), 10000);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!anywhere(QStringLiteral("remoteControlSheet")), 5000);
    }
};

TARVO_TEST_MAIN(CastEndToEndTest)
#include "test_cast_e2e.moc"
