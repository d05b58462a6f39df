// The emulator cores and downloaded games pages as the whole application
// runs them, reached by keys through the settings panel's Playback
// category: a core installed from a loopback build server, its licence
// notice on the About screen's licence page, the core removed again, a core
// refused with its own reason in a notice, and a
// downloaded game removed behind the confirmation.
// TARVO_E2E_LAYOUT picks the layout (desktop by default).
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/games/core_download_service.h"
#include "data/games/game_cores.h"
#include "data/games/game_storage.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include "../games/core_archives.h"
#include "fakes/await_task.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_core_builds.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "settings_keys.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The floating notice whose body is `text`, shown; null while none is.
QQuickItem *noticeSaying(QQuickWindow *window, const QString &text)
{
    QList<QQuickItem *> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (!item->isVisible())
            continue;
        if (item->objectName() == QLatin1String("floatingNoticeBody") && item->property("text").toString() == text)
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

// Why the notice is not read whole: outside the window, cut short, or over
// the row that holds the keys; empty when it is read whole beside it.
QString noticeHidden(QQuickWindow *window, QQuickItem *body)
{
    const QRectF box = body->mapRectToScene(body->boundingRect());
    if (!QRectF(0, 0, window->width(), window->height()).contains(box))
        return QStringLiteral("the notice leaves the window");
    if (body->property("truncated").toBool())
        return QStringLiteral("the notice is cut short");
    QQuickItem *card = body;
    while (card && card->objectName() != QLatin1String("floatingNotice"))
        card = card->parentItem();
    QQuickItem *focused = window->activeFocusItem();
    if (card && focused
        && card->mapRectToScene(card->boundingRect()).intersects(focused->mapRectToScene(focused->boundingRect())))
        return QStringLiteral("the notice covers ") + focused->objectName();
    return {};
}

} // namespace

class GamesSettingsEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    FakeHttpServer m_builds;
    std::unique_ptr<FakeCoreBuilds> m_coreBuilds;
    GuestAtHome m_home;
    TarvoApplication *m_app = nullptr;
    QQuickWindow *m_window = nullptr;
    QString m_form;
    QString m_smallGame;

    std::unique_ptr<SettingsKeys> m_keys;

    QString focusedName() const { return m_keys->focusedName(); }
    QQuickItem *named(const QString &name) const { return m_keys->named(name); }
    void press(Qt::Key key) { m_keys->press(key); }
    bool pressDownUntil(const QString &name, int limit) { return m_keys->pressDownUntil(name, limit); }
    void shot(const QString &name) { saveShot(m_window, "TARVO_SHOTS", m_form + QStringLiteral("_games_") + name); }

    // The state a load of the core would find: the file and the digest
    // recorded at its install.
    games::CoreFileState coreState(const QString &coreId) const
    {
        const auto decision = m_app->registry().get<games::GameBackendDecision>();
        return awaitTask(decision->checkedCoreFile(coreId)).state;
    }

    void leaveSettings()
    {
        const auto inSettings = [this] {
            return named(QStringLiteral("SettingsPanelTrap")) || named(QStringLiteral("settingsSidePanelPage"));
        };
        for (int i = 0; i < 8 && inSettings(); ++i) {
            press(Qt::Key_Escape);
            QTest::qWait(400);
        }
    }

private slots:
    void initTestCase()
    {
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        QVERIFY(m_builds.listen());
        m_coreBuilds = std::make_unique<FakeCoreBuilds>(m_builds, elfBytes());
        const QString builds = m_coreBuilds->base();
        m_home.adjustOptions = [builds](ApplicationOptions &options) { options.coreBuildServerBase = builds; };
        QVERIFY(m_home.start(m_server->origin(), m_form));
        m_app = m_home.app.get();
        m_window = m_home.window;
        m_keys = std::make_unique<SettingsKeys>(*m_app, m_window, m_form);
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));
        QVERIFY(m_app->registry().get<UserPreferences>()->get(UserPreferences::useNativeEmulator));

        // Two downloaded games, the larger one with its title and system.
        const auto storage = m_app->registry().get<games::GameStorage>();
        storage->removeAll(); // this test's folders outlive a run
        const QString big = storage->romDir(QStringLiteral("lib"), QStringLiteral("big"));
        QFile rom(big + QStringLiteral("/rom.sfc"));
        QVERIFY(rom.open(QIODevice::WriteOnly));
        rom.write(QByteArray(3 * 1024 * 1024, 'x'));
        rom.close();
        storage->writeMeta(big, QStringLiteral("Star <b>Quest</b>"), QStringLiteral("SNES"));
        m_smallGame = storage->romDir(QStringLiteral("lib"), QStringLiteral("small"));
        QFile small(m_smallGame + QStringLiteral("/rom.nes"));
        QVERIFY(small.open(QIODevice::WriteOnly));
        small.write(QByteArray(40 * 1024, 'y'));
    }

    void cleanupTestCase() { m_home.stop(); }

    // Emulator Cores: the first core switched on downloads and installs it.
    void aCoreInstalled()
    {
        QVERIFY2(m_keys->openFromPlayback(QStringLiteral("emulatorCoresEntry")), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("emulatorCoresScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("first_core_tile"), 10000);
        QQuickItem *first = named(QStringLiteral("first_core_tile"));
        QCOMPARE(first->property("coreId").toString(), QStringLiteral("fceumm"));
        QVERIFY(!first->property("switchedOn").toBool());
        shot(QStringLiteral("cores"));
        QTest::qWait(200);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("first_core_tile"))->property("installed").toBool(), 30000);
        QCOMPARE(coreState(QStringLiteral("fceumm")), games::CoreFileState::verified);
        QVERIFY(games::installedCoreIds(*m_app->registry().get<UserPreferences>()).contains(QStringLiteral("fceumm")));
        shot(QStringLiteral("core_installed"));
        leaveSettings();
    }

    // About, Licenses: the application's notices first, then the installed
    // core's notice as plain text, reached by keys.
    void theInstalledCoreOnTheLicencePage()
    {
        QVERIFY2(m_keys->openCategory(5), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("aboutScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("sourceCodeTile")), 5000);
        QCOMPARE(named(QStringLiteral("sourceCodeTile"))->property("subtitle").toString(),
                 QStringLiteral("https://tarvotv.example.org/source"));
        QTest::qWait(300);
        QVERIFY2(pressDownUntil(QStringLiteral("licensesTile"), 20), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("licencesScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("appLicencesTile"), 10000);
        QTest::qWait(300);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("coreLicence_0"), 5000);
        QQuickItem *notice = named(QStringLiteral("coreLicence_0"));
        QCOMPARE(notice->findChild<QQuickItem *>(QStringLiteral("coreLicencePackage"))->property("text").toString(),
                 QStringLiteral("fceumm (NES core)"));
        QQuickItem *text = notice->findChild<QQuickItem *>(QStringLiteral("coreLicenceText"));
        QVERIFY(text->property("text").toString().contains(QLatin1String("GNU General Public License, version 2")));
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!named(QStringLiteral("coreLicence_1")));
        shot(QStringLiteral("licences"));
        leaveSettings();
    }

    // Switched off, the core is removed.
    void aCoreRemoved()
    {
        QVERIFY2(m_keys->openFromPlayback(QStringLiteral("emulatorCoresEntry")), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("emulatorCoresScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("first_core_tile"), 10000);
        QVERIFY(named(QStringLiteral("first_core_tile"))->property("switchedOn").toBool());
        QTest::qWait(200);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("first_core_tile"))->property("switchedOn").toBool(), 10000);
        QCOMPARE(coreState(QStringLiteral("fceumm")), games::CoreFileState::missing);
        // Back to the Playback page (a key that came while the panel was
        // still settling is given again).
        for (int i = 0; i < 3 && named(QStringLiteral("emulatorCoresScreen")); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return !named(QStringLiteral("emulatorCoresScreen")); }, 3000);
        }
        QVERIFY2(!named(QStringLiteral("emulatorCoresScreen")), qPrintable(focusedName()));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("emulatorCoresEntry"), 5000);
    }

    // A core whose download or support archive is refused: the switch
    // stays off and a notice says why in the refusal's own words, beside the
    // rows; a core library written before its support files stays on disk
    // with its digest, not counted as installed.
    void aRefusedCoreLeavesItOff_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<int>("supportSize"); // 0: an archive without its marker file
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("libraryKept");
        const AppLocalizations &l = currentAppLocalizations();
        QTest::newRow("a core that is not a library")
            << QByteArray("#!/bin/sh\necho not a library\n") << 0 << l.emulatorCoreNotLibrary() << false;
        QTest::newRow("support archive past its size")
            << elfBytes() << 200 * 1024 * 1024 << l.emulatorCoreSupportTooLarge() << true;
        QTest::newRow("support files incomplete") << elfBytes() << 0 << l.emulatorCoreSupportIncomplete() << true;
    }
    void aRefusedCoreLeavesItOff()
    {
        QFETCH(QByteArray, library);
        QFETCH(int, supportSize);
        QFETCH(QString, sentence);
        QFETCH(bool, libraryKept);
        const auto storage = m_app->registry().get<games::GameStorage>();
        const QString path = storage->coresDirectory() + QLatin1Char('/') + games::coreFileName(QStringLiteral("ppsspp"));
        QFile::remove(path); // what a row before, or a run before, wrote
        m_builds.route("GET", QStringLiteral("/nightly/linux/x86_64/latest/ppsspp_libretro.so.zip"),
                       [library](const FakeRequest &) {
                           return FakeResponse::text(zipOf({{"ppsspp_libretro.so", library}}), 200, "application/zip");
                       });
        m_builds.route("GET", QStringLiteral("/assets/system/PPSSPP.zip"), [supportSize](const FakeRequest &) {
            if (supportSize > 0)
                return FakeResponse::generated(supportSize, false);
            return FakeResponse::text(zipOf({{"PPSSPP/other.ini", "x"}})); // without its marker file
        });
        // From the Playback page, where the step before left the keys.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("emulatorCoresEntry"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("emulatorCoresScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("first_core_tile"), 10000);
        QVERIFY2(pressDownUntil(QStringLiteral("coreTile_ppsspp"), 40), qPrintable(focusedName()));
        QTest::qWait(200);
        press(Qt::Key_Return);
        QQuickItem *notice = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((notice = noticeSaying(m_window, sentence)) != nullptr, 30000);
        QQuickItem *tile = named(QStringLiteral("coreTile_ppsspp"));
        QVERIFY(tile);
        QTRY_VERIFY_WITH_TIMEOUT(!tile->property("switchedOn").toBool(), 5000);
        QVERIFY(!tile->property("installed").toBool());
        // Once it has slid in.
        QQuickItem *card = notice;
        while (card && card->objectName() != QLatin1String("floatingNotice"))
            card = card->parentItem();
        QVERIFY(card);
        QTRY_VERIFY_WITH_TIMEOUT(card->opacity() >= 1 && card->property("slide").toDouble() == 0, 5000);
        const QString hidden = noticeHidden(m_window, notice);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden));
        shot(QStringLiteral("core_refused_") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        QCOMPARE(QFileInfo::exists(path), libraryKept);
        if (libraryKept) {
            QVERIFY(!games::recordedCoreDigest(*m_app->registry().get<UserPreferences>(), QStringLiteral("ppsspp")).isEmpty());
            QCOMPARE(coreState(QStringLiteral("ppsspp")), games::CoreFileState::verified);
        }
        QVERIFY(!games::installedCoreIds(*m_app->registry().get<UserPreferences>()).contains(QStringLiteral("ppsspp")));
        for (int i = 0; i < 3 && named(QStringLiteral("emulatorCoresScreen")); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return !named(QStringLiteral("emulatorCoresScreen")); }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("emulatorCoresEntry"), 5000);
    }

    // Downloaded Games: largest first with the total; the smaller game
    // removed after a yes; its folder gone, the other kept.
    void aDownloadedGameRemoved()
    {
        QVERIFY2(pressDownUntil(QStringLiteral("downloadedGamesEntry"), 4), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("downloadedGamesScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("first_game_tile"), 10000);
        QCOMPARE(named(QStringLiteral("first_game_tile"))->property("title").toString(), QStringLiteral("Star <b>Quest</b>"));
        QCOMPARE(named(QStringLiteral("first_game_tile"))->property("subtitle").toString(), QStringLiteral("SNES  •  3 MB"));
        QVERIFY(named(QStringLiteral("downloadedGamesTotal"))->property("text").toString().startsWith(QStringLiteral("2 games, 3 MB")));
        shot(QStringLiteral("downloaded"));

        QVERIFY2(pressDownUntil(QStringLiteral("downloadedGame_1"), 3), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("downloadedGamesConfirmCancel"), 5000);
        QTest::qWait(300);
        shot(QStringLiteral("confirm"));
        for (int i = 0; i < 3 && focusedName() != QLatin1String("downloadedGamesConfirmConfirm"); ++i) {
            press(Qt::Key_Right);
            QTest::qWait(100);
        }
        QCOMPARE(focusedName(), QStringLiteral("downloadedGamesConfirmConfirm"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(m_smallGame), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("downloadedGame_1")), 10000);
        QVERIFY(named(QStringLiteral("first_game_tile")));
        QTRY_VERIFY(named(QStringLiteral("downloadedGamesTotal"))->property("text").toString().startsWith(QStringLiteral("1 game, ")));
        leaveSettings();
    }
};

TARVO_TEST_MAIN(GamesSettingsEndToEndTest)
#include "test_games_settings_e2e.moc"
