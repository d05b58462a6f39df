// The downloads screens as main composes them, against the loopback fake
// server: with a film and two episodes of a series downloaded, the
// toolbar's downloads entry opens the downloads home in the settings panel
// by keys; Down walks the storage strip, the tabs and the rows; the series'
// row opens its saved show, whose row menu opens from the menu button; Back
// walks out again and gives focus back to the entry. The offline banner's
// tap opens the same home. Names from the server show as plain text. With
// TARVO_DOWNLOADS_SHOTS naming a folder, the window is saved at each step;
// TARVO_DOWNLOADS_FORM picks the layout (desktop or phone) and
// TARVO_DOWNLOADS_LANGUAGE the language (a right-to-left one mirrors the
// panel's headers).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/downloads/active_download_service.h"
#include "data/repositories/offline_repository.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/screens/downloads/downloads_screen_models.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_player_media.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

QByteArray matroskaBytes(int size)
{
    QByteArray out = QByteArray::fromHex("1A45DFA3");
    while (out.size() < size)
        out.append(char(out.size() * 13 % 251));
    return out;
}

} // namespace

class DownloadsEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    bool phone() const { return m_form == QLatin1String("phone"); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    void press(Qt::Key key)
    {
        QTest::keyClick(m_window, key);
        QTest::qWait(80);
    }
    void shot(const QString &name)
    {
        saveShot(m_window, "TARVO_DOWNLOADS_SHOTS", QStringLiteral("downloads_") + m_form + QLatin1Char('_') + name);
    }
    QString mediaFolder() const { return m_dir.filePath(QStringLiteral("media")); }
    AggregatedItem put(json item, int size)
    {
        const QString id = QString::fromStdString(item["Id"].get<std::string>());
        item["MediaSources"] = json::array({{{"Id", "ms-" + id.toStdString()}, {"Container", "mkv"}, {"Size", size}}});
        m_server->putItems(json::array({item}));
        QFile file(mediaFolder() + QLatin1Char('/') + id + QStringLiteral(".mkv"));
        if (!file.open(QIODevice::WriteOnly) || file.write(matroskaBytes(size)) != size)
            qFatal("cannot write a media file");
        return AggregatedItem(id, m_server->serverId(), item);
    }
    bool homeOpen() const { return named(QStringLiteral("downloadsHome")) != nullptr; }
    // Once the item holds still where the press reaches it (the strip
    // changes its height and place as downloads start and end).
    [[nodiscard]] bool tap(QQuickItem *item) { return item && tapWhenStill(m_window, item); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir().mkpath(mediaFolder());
        m_server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{FakeFlavour::jellyfin, false, mediaFolder()});
        QVERIFY(m_server->start());
        m_form = formFromEnvironment("TARVO_DOWNLOADS_FORM");
        const QString preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        if (m_form != QLatin1String("desktop"))
            presetInterfaceLayout(preferenceFile, m_form);
        presetLanguage(preferenceFile, qEnvironmentVariable("TARVO_DOWNLOADS_LANGUAGE"));
        m_app = std::make_unique<TarvoApplication>(applicationOptions(m_dir, m_server->origin()));
        m_window = openAtHomeInLayout(*m_app, m_form);
        QVERIFY(m_window);
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));

        // The offline store of an earlier run (the test's home is kept) goes first.
        const std::shared_ptr<ActiveDownloadService> downloads = m_app->registry().get<ActiveDownloadService>();
        awaitTask(downloads->clearAllDownloads());
        const AggregatedItem film = put(json{{"Id", "dl-film"}, {"Name", "<img src=x>Evil"}, {"Type", "Movie"},
                                             {"ProductionYear", 2003}},
                                        64 * 1024);
        downloads->downloadItem(film, DownloadQuality::original);
        for (int number : {1, 2}) {
            const std::string id = "dl-ep-" + std::to_string(number);
            const AggregatedItem episode = put(
                json{{"Id", id}, {"Name", "Harbor " + std::to_string(number)}, {"Type", "Episode"},
                     {"SeriesId", "dl-series"}, {"SeriesName", "Harbor <b>Lights</b>"}, {"SeasonId", "dl-season"},
                     {"ParentIndexNumber", 1}, {"IndexNumber", number}},
                128 * 1024);
            downloads->downloadItem(episode, DownloadQuality::original);
        }
        const std::shared_ptr<OfflineRepository> repository = m_app->registry().get<OfflineRepository>();
        QTRY_VERIFY_WITH_TIMEOUT(awaitTask(repository->getItems(true)).size() >= 3, 30000);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void homeShowAndMenuByKeys()
    {
        if (m_form != QLatin1String("desktop"))
            QSKIP("the phone opens the panel from the bottom bar's hub, and a TV has no downloads entry");
        // The entry shows once something is saved.
        QTRY_VERIFY_WITH_TIMEOUT(focusToolbarEntry(m_window, QStringLiteral("toolbar_downloads")), 20000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(homeOpen(), 5000);
        QQuickItem *home = named(QStringLiteral("downloadsHome"));
        auto *model = home->property("model").value<DownloadsHomeScreenModel *>();
        QVERIFY(model);
        QTRY_COMPARE_WITH_TIMEOUT(model->tabLabels(),
                                  (QStringList{"All", "Movies", "TV Shows", "Episodes", "Active Downloads"}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaBack"), 5000);
        shot(QStringLiteral("home"));
        // The film's name from the server is text, not markup.
        QQuickItem *evil = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((evil = findVisibleText(home, QStringLiteral("<img src=x>Evil"))), 5000);
        QCOMPARE(evil->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(findVisibleText(home, QStringLiteral("Harbor <b>Lights</b>")));

        // Down: the storage strip, the tabs, then the first row (the show, the largest).
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaStorage"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedMediaStorageLegend")), 10000);
        shot(QStringLiteral("storage"));
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaTabs"), 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaRowBody"), 5000);
        QVERIFY(findVisibleText(named(QStringLiteral("savedMediaRow_0")), QStringLiteral("Harbor <b>Lights</b>")));
        shot(QStringLiteral("rows"));

        // The show's own screen: its episodes, one season, no tabs.
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedShowScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedShowRow_1")), 5000);
        QVERIFY(!named(QStringLiteral("savedShowSeasonTabs")));
        QVERIFY(findVisibleText(named(QStringLiteral("savedShowRow_0")), QStringLiteral("S1 E1 • original")));
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == u"savedShowBack" || focusedName() == u"savedMediaRowBody", 5000);
        if (focusedName() == u"savedShowBack")
            press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaRowBody"), 5000);
        shot(QStringLiteral("show"));
        // Right to the play button, Right to the menu button, which opens the menu.
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaRowPlay"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaRowMenu"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedMediaMenu")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaMenuAction_%1").arg(int(SavedMediaScreenBase::Play)),
                                  5000);
        QVERIFY(named(QStringLiteral("savedMediaMenuAction_%1").arg(int(SavedMediaScreenBase::Delete))));
        shot(QStringLiteral("row_menu"));
        // Back closes the menu, focus back on its button; Back again leaves
        // the show for the home, its row focused; Back closes the panel.
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("savedMediaMenu")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaRowMenu"), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("savedShowScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaRowBody"), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!homeOpen(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("toolbar_downloads"), 5000);
    }

    // The headers of the home and of a saved show read from the reading
    // side: the back arrow points away from the page (to the right in right
    // to left), Left and Right move the focus the way they point, and a size
    // inside their lines reads as one whole, its figure before its unit.
    void headersFollowTheReadingSide()
    {
        const auto sizeWhole = [](const QString &line, const QString &size) {
            return line.contains(QChar(0x2066) + size + QChar(0x2069));
        };
        if (m_form != QLatin1String("desktop"))
            QSKIP("the phone opens the panel from the bottom bar's hub, and a TV has no downloads entry");
        const bool mirrored = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        const QString backIcon = mirrored ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back");
        const Qt::Key onward = mirrored ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key backward = mirrored ? Qt::Key_Right : Qt::Key_Left;
        const auto walk = [&](Qt::Key key, const QStringList &names) {
            for (const QString &name : names) {
                if (!keyPointsTowards(m_window, key, name)) {
                    qWarning() << "the key does not point from" << focusedName() << "to" << name;
                    return false;
                }
                press(key);
                if (!QTest::qWaitFor([&] { return focusedName() == name; }, 5000)) {
                    qWarning() << "the key took the focus to" << focusedName() << "instead of" << name;
                    return false;
                }
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(focusToolbarEntry(m_window, QStringLiteral("toolbar_downloads")), 20000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(homeOpen(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaBack"), 5000);
        QCOMPARE(named(QStringLiteral("savedMediaBack"))->property("icon").toString(), backIcon);
        auto *homeModel = named(QStringLiteral("downloadsHome"))->property("model").value<DownloadsHomeScreenModel *>();
        QVERIFY(homeModel);
        QTRY_VERIFY2_WITH_TIMEOUT(sizeWhole(homeModel->storageText(), QStringLiteral("320.0 KB")),
                                  qPrintable(homeModel->storageText()), 5000);
        QVERIFY(walk(onward, {QStringLiteral("savedMediaSearchToggle"), QStringLiteral("savedMediaSettings"),
                              QStringLiteral("savedMediaMore")}));
        press(onward);
        QCOMPARE(focusedName(), QStringLiteral("savedMediaMore"));
        QVERIFY(walk(backward, {QStringLiteral("savedMediaSettings"), QStringLiteral("savedMediaSearchToggle"),
                                QStringLiteral("savedMediaBack")}));
        shot(QStringLiteral("header"));

        // The series' row (the first, the largest) opens its saved show.
        for (const char *name : {"savedMediaStorage", "savedMediaTabs", "savedMediaRowBody"}) {
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QString::fromLatin1(name), 5000);
        }
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedShowScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == u"savedShowBack" || focusedName() == u"savedMediaRowBody", 5000);
        if (focusedName() != u"savedShowBack")
            press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedShowBack"), 5000);
        QCOMPARE(named(QStringLiteral("savedShowBack"))->property("icon").toString(), backIcon);
        auto *showModel = named(QStringLiteral("savedShowScreen"))->property("model").value<SavedShowScreenModel *>();
        QVERIFY(showModel);
        QVERIFY2(sizeWhole(showModel->headerText(), QStringLiteral("256.0 KB")), qPrintable(showModel->headerText()));
        QVERIFY(walk(onward, {QStringLiteral("savedShowMore")}));
        QVERIFY(walk(backward, {QStringLiteral("savedShowBack")}));
        shot(QStringLiteral("show_header"));

        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("savedShowScreen")), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!homeOpen(), 5000);
    }

    // While a film downloads, the strip under the page names it; a tap
    // opens the downloads home.
    void stripShowsTheCurrentDownload()
    {
        if (m_form == QLatin1String("tv"))
            QSKIP("a TV offers no downloads unless the setting allows them");
        const std::shared_ptr<FakeHold> held = m_server->http().hold("GET", QStringLiteral("^/Items/dl-held/Download$"));
        // Held past a failed step, the download would keep the queue's one place from the next test.
        const auto release = qScopeGuard([&held] { held->releaseAll(); });
        const AggregatedItem film = put(json{{"Id", "dl-held"}, {"Name", "Slow <i>Boat</i>"}, {"Type", "Movie"}}, 32 * 1024);
        m_app->registry().get<ActiveDownloadService>()->downloadItem(film, DownloadQuality::original);
        QQuickItem *strip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((strip = named(QStringLiteral("downloadProgressBar"))), 10000);
        // Its name while queued, its file's name once running: as text.
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(strip, QStringLiteral("Downloading Slow "), true), 5000);
        QCOMPARE(findVisibleText(strip, QStringLiteral("Downloading Slow "), true)->property("textFormat").toInt(),
                 int(Qt::PlainText));
        shot(QStringLiteral("strip"));
        QVERIFY(tap(strip));
        QTRY_VERIFY_WITH_TIMEOUT(homeOpen(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(held->arrived() >= 1, 10000);
        held->releaseAll();
        const std::shared_ptr<OfflineRepository> repository = m_app->registry().get<OfflineRepository>();
        QTRY_VERIFY_WITH_TIMEOUT(awaitTask(repository->getItem(QStringLiteral("dl-held")))
                                     && awaitTask(repository->getItem(QStringLiteral("dl-held")))->downloadStatus
                                            == OfflineRepository::kCompleted,
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("downloadProgressBar")), 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!homeOpen(), 5000);
    }

    // On TV the home opens from the download strip; here asked for directly.
    void tvHome()
    {
        if (m_form != QLatin1String("tv"))
            QSKIP("the desktop and phone walks cover the entries");
        m_app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("downloads"));
        QTRY_VERIFY_WITH_TIMEOUT(homeOpen(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedMediaRow_1")), 10000);
        // Focus lands inside the panel, where the keys walk on.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("savedMedia")), 5000);
        for (int i = 0; i < 6 && focusedName() != u"savedMediaRowBody"; ++i)
            press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaRowBody"), 5000);
        shot(QStringLiteral("home"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!homeOpen(), 5000);
    }

    // The offline banner's tap (with the server down it leads to the
    // server choice instead) opens the same home.
    void offlineBannerOpensTheHome()
    {
        if (m_form == QLatin1String("tv"))
            QSKIP("the TV's banner offers no action");
        QQuickItem *banner = findNamedItem(m_window->contentItem(), QStringLiteral("offlineBanner"));
        QVERIFY(banner);
        banner->setProperty("online", false);
        QQuickItem *action = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((action = findVisibleText(banner, currentAppLocalizations().offlineBannerAction())), 5000);
        // The capsule that holds the label and takes the press, once the banner has slid in.
        QVERIFY(tap(action->parentItem()));
        QTRY_VERIFY_WITH_TIMEOUT(homeOpen(), 5000);
        shot(QStringLiteral("from_banner"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!homeOpen(), 5000);
        banner->setProperty("online", true);
    }

    // The active tab while one film transfers (its server goes silent half
    // way) and one waits its turn; a failed one is not among them. Then the
    // list in selection mode with a row chosen.
    void activeTabAndSelection()
    {
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        // A TV offers downloads once its setting allows them.
        if (m_form == QLatin1String("tv"))
            awaitTask(preferences->set(PreferenceDeclarations::tvOfflineDownloads, true));
        const qint64 one = 1;
        awaitTask(preferences->set(PreferenceDeclarations::downloadConcurrentCount, one));
        m_server->http().addFault("GET", QStringLiteral("^/(Items|Videos|Audio)/dl-bad/(Download|File|stream)"), FakeResponse::text("gone", 404));
        m_server->playerMedia().silentFromByte.insert(QStringLiteral("dl-run"), 1536 * 1024);
        const std::shared_ptr<ActiveDownloadService> downloads = m_app->registry().get<ActiveDownloadService>();
        downloads->downloadItem(put(json{{"Id", "dl-bad"}, {"Name", "Lost <u>Reel</u>"}, {"Type", "Movie"}}, 32 * 1024),
                                DownloadQuality::original);
        downloads->downloadItem(put(json{{"Id", "dl-run"}, {"Name", "Long Voyage"}, {"Type", "Movie"}}, 4 * 1024 * 1024),
                                DownloadQuality::original);
        downloads->downloadItem(put(json{{"Id", "dl-wait"}, {"Name", "Next In Line"}, {"Type", "Movie"}}, 64 * 1024),
                                DownloadQuality::original);
        QTRY_VERIFY_WITH_TIMEOUT(downloads->activeDownloads().value(QStringLiteral("dl-run")).progress > 0.3, 20000);
        const std::shared_ptr<OfflineRepository> repository = m_app->registry().get<OfflineRepository>();
        QTRY_VERIFY_WITH_TIMEOUT(awaitTask(repository->getItem(QStringLiteral("dl-bad")))
                                     && awaitTask(repository->getItem(QStringLiteral("dl-bad")))->downloadStatus == 3,
                                 20000);

        m_app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("downloads"));
        QTRY_VERIFY_WITH_TIMEOUT(homeOpen(), 5000);
        auto *model = named(QStringLiteral("downloadsHome"))->property("model").value<DownloadsHomeScreenModel *>();
        QVERIFY(model);
        model->chooseTab(int(model->tabLabels().size()) - 1);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("activeDownload_dl-run")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("activeDownload_dl-wait")), 5000);
        QVERIFY(!named(QStringLiteral("activeDownload_dl-bad")));
        QVERIFY(findVisibleText(named(QStringLiteral("activeDownload_dl-wait")), currentAppLocalizations().queuedDownload()));
        shot(QStringLiteral("active"));

        model->chooseTab(0);
        QVERIFY(tap(named(QStringLiteral("savedMediaMore"))));
        const QString selectEntry = QStringLiteral("savedMediaMenuAction_%1").arg(int(SavedMediaScreenBase::SelectItems));
        QTRY_VERIFY_WITH_TIMEOUT(named(selectEntry), 5000);
        QVERIFY(tap(named(selectEntry)));
        QTRY_VERIFY_WITH_TIMEOUT(model->selectionMode(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("savedMediaMenu")), 5000);
        model->setRowSelected(0, true);
        QTRY_VERIFY_WITH_TIMEOUT(model->selectedCount() >= 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedMediaDeleteSelected")), 5000);
        shot(QStringLiteral("selection"));

        downloads->cancelAll();
        m_server->playerMedia().silentFromByte.remove(QStringLiteral("dl-run"));
        m_server->http().clearFaults();
        const qint64 two = 2;
        awaitTask(preferences->set(PreferenceDeclarations::downloadConcurrentCount, two));
        for (int i = 0; i < 4 && homeOpen(); ++i)
            press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!homeOpen(), 5000);
        if (m_form == QLatin1String("tv"))
            awaitTask(preferences->set(PreferenceDeclarations::tvOfflineDownloads, false));
    }
};

TARVO_TEST_MAIN(DownloadsEndToEndTest)
#include "test_downloads_e2e.moc"
