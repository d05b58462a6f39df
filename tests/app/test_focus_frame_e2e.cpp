// One focus frame where the keys are, as main composes the application
// against the loopback fake server: on home, an item page, a library grid
// and search, after every key of a scripted walk, exactly one control shows
// a focus frame a viewer can see and it is the control holding the keyboard
// focus; so too in a dialog or a page the navigation bar opens, and on home
// again once Back or Escape leaves it. TARVO_E2E_LAYOUT picks the form (tv by default); TARVO_E2E_SHOTS a
// folder for a screenshot after each walk.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "focus_frames.h"
#include "preference/user_preferences.h"
#include "settings_keys.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QDir>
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

const QString kFramedFilms = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");

using FrameWalkKeys = QList<int>;

} // namespace

class FocusFrameEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    bool tv() const { return m_layout == QLatin1String("tv"); }
    bool goTo(const QString &location) { return goViaHome(router(), location); }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            saveSettledShot(m_window, folder, QStringLiteral("frame-%1-%2.png").arg(m_layout, name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("tv"));
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        json films = json::array();
        for (int i = 0; i < 6; ++i) {
            films.push_back(json{{"Id", QStringLiteral("ff%1").arg(i).toStdString()},
                                 {"Name", QStringLiteral("Zephyr Film %1").arg(i + 1).toStdString()},
                                 {"Type", "Movie"}, {"ParentId", kFramedFilms.toStdString()},
                                 {"ProductionYear", 2001 + i}, {"RunTimeTicks", 54'000'000'000LL}});
        }
        m_server->putItems(films);
        const ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout == QLatin1String("desktop") ? QString() : m_layout);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = openAtHomeInLayout(*m_app, m_layout);
        QVERIFY(m_window);
        QTest::mouseMove(m_window, QPoint(-50, -50));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        m_server.reset();
    }

    // After each key of the walk the one frame is where the keys are.
    void oneFrameWhereTheKeysAre_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("firstFocus");
        QTest::addColumn<QString>("query");
        QTest::addColumn<FrameWalkKeys>("keys");
        const int down = Qt::Key_Down, up = Qt::Key_Up, left = Qt::Key_Left, right = Qt::Key_Right;
        QTest::newRow("home") << QStringLiteral("/home") << QString() << QString()
                              << FrameWalkKeys{down, down, down, right, right, left, down, up, up, up, up};
        QTest::newRow("item") << QStringLiteral("/item/ff2") << QStringLiteral("detailPlayButton") << QString()
                              << FrameWalkKeys{right, right, left, down, down, up, up, up};
        QTest::newRow("library") << QStringLiteral("/library/") + kFramedFilms << QStringLiteral("libraryFirstButton") << QString()
                                 << FrameWalkKeys{down, right, right, down, left, up, up};
        QTest::newRow("search") << QStringLiteral("/search") << QStringLiteral("searchField") << QStringLiteral("zephyr")
                                << FrameWalkKeys{down, down, right, right, left, up, up};
    }
    void oneFrameWhereTheKeysAre()
    {
        QFETCH(QString, location);
        QFETCH(QString, firstFocus);
        QFETCH(QString, query);
        QFETCH(FrameWalkKeys, keys);
        // A walk that fails leaves a picture of what the window showed.
        const auto failedShot = qScopeGuard([this] {
            if (QTest::currentTestFailed())
                shot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-failed"));
        });
        QVERIFY(goTo(location));
        if (!firstFocus.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), firstFocus, 20000);
        if (!query.isEmpty()) {
            // The TV field opens its keyboard on select and takes the text there.
            if (tv())
                QTest::keyClick(m_window, Qt::Key_Return);
            for (const QChar c : query)
                QTest::keyClick(m_window, c.toLatin1());
            if (tv())
                QTest::keyClick(m_window, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("searchCard_Movie_0")), 20000);
        }
        if (tv() || !firstFocus.isEmpty()) {
            settleFrames(m_window, SettleQuiet::byPace);
            QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        }
        int step = 0;
        for (const int k : keys) {
            ++step;
            QTest::keyClick(m_window, Qt::Key(k));
            settleFrames(m_window, SettleQuiet::byPace);
            QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(),
                                      qPrintable(QStringLiteral("after key %1 of %2: %3")
                                                     .arg(step)
                                                     .arg(QTest::currentDataTag(), focusFrameFault(m_window))),
                                      5000);
        }
        shot(QString::fromLatin1(QTest::currentDataTag()));
    }

    // A dialog or page opened from the navigation bar shows the one frame,
    // and so does home once Escape leaves it, also after the next key.
    void oneFrameAfterLeavingWhatTheBarOpened_data()
    {
        QTest::addColumn<QString>("navbar");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("opened");
        QTest::newRow("switch user") << QStringLiteral("top") << QStringLiteral("toolbarAccount") << QStringLiteral("accountPanel");
        QTest::newRow("settings") << QStringLiteral("top") << QStringLiteral("toolbar_settings")
                                  << QStringLiteral("settingsPanelPage");
        QTest::newRow("search") << QStringLiteral("top") << QStringLiteral("toolbar_search") << QStringLiteral("searchField");
        QTest::newRow("sidebar search") << QStringLiteral("left") << QStringLiteral("sidebar-search")
                                        << QStringLiteral("searchField");
    }
    void oneFrameAfterLeavingWhatTheBarOpened()
    {
        if (!tv())
            QSKIP("the TV layout's bars");
        QFETCH(QString, navbar);
        QFETCH(QString, entry);
        QFETCH(QString, opened);
        const auto failedShot = qScopeGuard([this] {
            if (QTest::currentTestFailed())
                shot(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + QStringLiteral("-failed"));
        });
        const auto preferences = m_app->registry().get<UserPreferences>();
        const bool sidebar = navbar == QLatin1String("left");
        if (sidebar)
            awaitTask(preferences->set(UserPreferences::navbarPosition, pref::NavbarPosition::left));
        const auto restore = qScopeGuard([&] {
            if (sidebar)
                awaitTask(preferences->set(UserPreferences::navbarPosition, pref::NavbarPosition::top));
        });
        QVERIFY(goTo(QStringLiteral("/home")));
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 10000);
        if (sidebar) {
            QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("LeftSidebar")), 10000);
            for (int i = 0; i < 6 && !focusedName().startsWith(QLatin1String("sidebar")); ++i) {
                const QQuickItem *before = m_window->activeFocusItem();
                QTest::keyClick(m_window, Qt::Key_Left);
                (void)QTest::qWaitFor([&] { return m_window->activeFocusItem() != before; }, 2000);
            }
            QVERIFY2(focusedName().startsWith(QLatin1String("sidebar")), qPrintable(focusedName()));
            QVERIFY(pressUntilFocused(m_window, Qt::Key_Down, entry));
        } else if (entry == QLatin1String("toolbarAccount")) {
            // The avatar stands before the bar's entries.
            QVERIFY2(focusToolbarEntry(m_window, QStringLiteral("toolbar_home")), qPrintable(focusedName()));
            QVERIFY(pressUntilFocused(m_window, Qt::Key_Left, entry));
        } else {
            QVERIFY2(focusToolbarEntry(m_window, entry), qPrintable(focusedName()));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), opened), 10000);
        settleFrames(m_window, SettleQuiet::byPace);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(),
                                  qPrintable(QStringLiteral("opened: ") + focusFrameFault(m_window)), 10000);
        shot(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + QStringLiteral("-open"));
        // Escape until home is back with nothing open over it.
        for (int i = 0; i < 3 && (findVisibleNamedItem(m_window->contentItem(), opened) || router().path() != u"/home"); ++i) {
            QTest::keyClick(m_window, Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return !findVisibleNamedItem(m_window->contentItem(), opened) && router().path() == u"/home"; },
                                  3000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_window->contentItem(), opened) && router().path() == u"/home", 10000);
        settleFrames(m_window, SettleQuiet::byPace);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(),
                                  qPrintable(QStringLiteral("closed: ") + focusFrameFault(m_window)), 10000);
        shot(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + QStringLiteral("-closed"));
        // The next key keeps one frame, wherever it goes.
        QTest::keyClick(m_window, Qt::Key_Down);
        settleFrames(m_window, SettleQuiet::byPace);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(),
                                  qPrintable(QStringLiteral("after Down: ") + focusFrameFault(m_window)), 10000);
    }

    // Settings opened from the bar over an item page and left with Escape
    // give the one frame back on that page: on the control that opened
    // them, or on the page's first control.
    void oneFrameBackOnTheItemPageAfterSettings()
    {
        if (m_layout == QLatin1String("phone"))
            QSKIP("the bars of the TV and desktop layouts");
        const auto failedShot = qScopeGuard([this] {
            if (QTest::currentTestFailed())
                shot(QStringLiteral("item-settings-failed"));
        });
        QVERIFY(goTo(QStringLiteral("/item/ff3")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        // A key first, so the desktop draws frames for the keyboard.
        QTest::keyClick(m_window, Qt::Key_Right);
        settleFrames(m_window, SettleQuiet::byPace);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        QVERIFY2(focusToolbarEntry(m_window, QStringLiteral("toolbar_settings")), qPrintable(focusedName()));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("settingsPanelPage")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("settingsCategory")), 10000);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("settingsPanelPage")), 10000);
        QCOMPARE(router().path(), QStringLiteral("/item/ff3"));
        settleFrames(m_window, SettleQuiet::byPace);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(),
                                  qPrintable(QStringLiteral("closed: ") + focusFrameFault(m_window)), 10000);
        shot(QStringLiteral("item-settings-closed"));
        // Down from the bar (or along the page) keeps one frame on the page.
        QTest::keyClick(m_window, Qt::Key_Down);
        settleFrames(m_window, SettleQuiet::byPace);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(),
                                  qPrintable(QStringLiteral("after Down: ") + focusFrameFault(m_window)), 10000);
    }

    // A page the settings lead to (their SyncPlay groups) closes the panel
    // and opens over home; Escape from it gives home back with its rows and
    // the one frame, without a key pressed first.
    void oneFrameOnHomeAfterAPageTheSettingsOpened()
    {
        if (!tv())
            QSKIP("the TV layout's return to home");
        const auto failedShot = qScopeGuard([this] {
            if (QTest::currentTestFailed())
                shot(QStringLiteral("settings-page-failed"));
        });
        QVERIFY(goTo(QStringLiteral("/home")));
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 10000);
        const SettingsKeys keys(*m_app, m_window, m_layout);
        QVERIFY2(keys.openFromPlayback(QStringLiteral("syncPlayEntry")), qPrintable(focusedName()));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("openGroupsTile"), 10000);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("syncPlayScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("settingsPanelPage")), 10000);
        settleFrames(m_window, SettleQuiet::byPace);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("syncPlayScreen")), 10000);
        QCOMPARE(router().path(), QStringLiteral("/home"));
        settleFrames(m_window, SettleQuiet::byPace);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(),
                                  qPrintable(QStringLiteral("back on home: ") + focusFrameFault(m_window)), 10000);
        shot(QStringLiteral("settings-page-closed"));
        // Down reaches the rows, in sight, with their frame.
        QTest::keyClick(m_window, Qt::Key_Down);
        settleFrames(m_window, SettleQuiet::byPace);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(),
                                  qPrintable(QStringLiteral("after Down: ") + focusFrameFault(m_window)), 10000);
    }
};

TARVO_TEST_MAIN(FocusFrameEndToEndTest)
#include "test_focus_frame_e2e.moc"
