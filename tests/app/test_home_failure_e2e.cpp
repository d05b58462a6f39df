// Home when its rows cannot be loaded, as main composes the application,
// against the loopback fake server: the guest signs in by keys and home
// opens; then the server answers every row's request with a fault (a bare
// 500, an HTML error page, malformed JSON, an answer far past the size
// limit, an answer whose connection closes part-way). Home then says why in
// its failed state, in the catalogue's words, with Retry focused; Retry
// pressed by keys once the server recovers brings the rows back. A single section that fails says so in its row's place
// while the other rows stay. TARVO_E2E_LAYOUT picks the layout (desktop by
// default); TARVO_E2E_SHOTS a folder for screenshots of the failed state.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/services/connectivity_service.h"
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "preference/user_preferences.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "focus_frames.h"
#include "await_task.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

Q_DECLARE_METATYPE(tarvo::test::FakeResponse)

namespace {

// Every request that fills a home row or the media bar.
const QString kRowRoutes = QStringLiteral("^/(Users/[^/]+/)?Items(/Latest|/Resume)?$|^/UserItems/Resume$|^/Shows/NextUp$"
                                          "|^/UserViews$|^/Users/[^/]+/Views$");

} // namespace

class HomeFailureEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    QQuickItem *screen() { return findNamedItem(m_window->contentItem(), QStringLiteral("homeScreen")); }
    HomeScreenModel *model()
    {
        QQuickItem *page = screen();
        return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
    }
    QQuickItem *named(const QString &name) { return findVisibleNamedItem(screen(), name); }
    bool rowsShown()
    {
        HomeScreenModel *m = model();
        if (!m || m->loading())
            return false;
        for (const HomeRowEntry &entry : m->rows()->entries())
            if (entry.hasItems)
                return true;
        return false;
    }
    // Home loads again from scratch, as Retry does.
    void reload()
    {
        auto home = m_app->registry().get<HomeViewModel>();
        QSignalSpy loading(home.get(), &HomeViewModel::isLoadingChanged);
        model()->retry();
        QTRY_VERIFY_WITH_TIMEOUT(loading.count() >= 2 && !home->isLoading(), 40000);
    }
    // The media bar's slides: none unless it is ready.
    int slides()
    {
        const std::shared_ptr<MediaBarViewModel> bar = m_app->registry().get<MediaBarViewModel>();
        const auto *ready = std::get_if<MediaBarReady>(&bar->state());
        return ready ? int(ready->items.size()) : 0;
    }
    // A bar setting of its own changes: the bar loads afresh, with no slides
    // kept. Gives the setting's earlier value.
    QString changeMediaBarSetting()
    {
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        const QString count = preferences->get(PreferenceDeclarations::mediaBarItemCount);
        awaitTask(preferences->set(PreferenceDeclarations::mediaBarItemCount,
                                   count == u"7" ? QStringLiteral("8") : QStringLiteral("7")));
        return count;
    }
    void shot(const QString &name)
    {
        saveShot(m_window, "TARVO_E2E_SHOTS", m_form + QStringLiteral("_home_") + name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
        QTRY_VERIFY_WITH_TIMEOUT(model() && rowsShown(), 30000);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void failedLoadSaysWhyAndRetries_data()
    {
        QTest::addColumn<FakeResponse>("fault");
        QTest::addColumn<QString>("sentence");
        const AppLocalizations l10n = currentAppLocalizations();
        QTest::newRow("500") << FakeResponse::text("", 500) << l10n.failureServerProblem();
        QTest::newRow("html page") << FakeResponse::text("<html><body><h1>500 Internal Server Error</h1></body></html>",
                                                         500, "text/html")
                                   << l10n.failureServerProblem();
        QTest::newRow("malformed json") << FakeResponse::text(R"({"Items": [{"Id": "x", "Name": )", 200, "application/json")
                                        << l10n.failureBadAnswer();
        QTest::newRow("300 MB answer") << FakeResponse::generated(300LL * 1024 * 1024, false)
                                       << l10n.failureAnswerTooLarge();
        // The server closes the connection a few bytes into its answer.
        FakeResponse reset = FakeResponse::text(QByteArray(R"({"Items": [)") + QByteArray(4000, ' ') + "]}", 200,
                                                "application/json");
        reset.closeAfterBytes = 64;
        QTest::newRow("closed in the middle of the answer") << reset << l10n.unableToConnectToServer();
    }

    void failedLoadSaysWhyAndRetries()
    {
        QFETCH(FakeResponse, fault);
        QFETCH(QString, sentence);
        m_server->http().addFault("GET", kRowRoutes, fault);
        reload();
        HomeScreenModel *m = model();
        QTRY_COMPARE_WITH_TIMEOUT(m->failureText(), sentence, 30000);
        QVERIFY(m->showEmpty());
        QQuickItem *hint = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((hint = named(QStringLiteral("homeEmptyHint"))) != nullptr, 10000);
        QCOMPARE(hint->property("text").toString(), sentence);
        QCOMPARE(hint->property("textFormat").toInt(), int(Qt::PlainText));
        QQuickItem *retry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((retry = named(QStringLiteral("homeRetry"))) && retry->hasActiveFocus(), 10000);
        QVERIFY(!named(QStringLiteral("homeRows")));
        // Its frame shows, at once on a TV, after the first key elsewhere;
        // Down keeps the keys on Retry, never on the navigation bar.
        if (m_form != QLatin1String("tv"))
            QTest::keyClick(m_window, Qt::Key_Down);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 10000);
        QTest::keyClick(m_window, Qt::Key_Down);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty() && retry->hasActiveFocus(),
                                  qPrintable(focusedItemName(m_window) + u' ' + focusFrameFault(m_window)), 10000);
        shot(QStringLiteral("failed_") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));

        // The server recovers; Retry by keys brings the rows back.
        m_server->http().clearFaults();
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(rowsShown(), 40000);
        QVERIFY(m->failureText().isEmpty());
        QVERIFY(!m->showEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeRows")), 10000);
    }

    // A start whose rows and media bar both failed (the bar left in its
    // failed state, as a first load leaves it): Retry by keys brings the
    // bar back with the rows, and the keys' focus frame shows at once on
    // where the keys went, without an arrow key first.
    void retryAfterAFailedStartBringsTheMediaBarBack()
    {
        const std::shared_ptr<MediaBarViewModel> bar = m_app->registry().get<MediaBarViewModel>();
        QTRY_VERIFY_WITH_TIMEOUT(slides() > 0, 30000);
        m_server->http().addFault("GET", kRowRoutes, FakeResponse::text("", 500));
        const QString count = changeMediaBarSetting();
        reload();
        HomeScreenModel *m = model();
        // Settled without slides: an error, or none found.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isLoading() && !std::holds_alternative<MediaBarLoading>(bar->state())
                                     && slides() == 0,
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m->failureText().isEmpty() && m->showEmpty(), 30000);
        QQuickItem *retry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((retry = named(QStringLiteral("homeRetry"))) && retry->hasActiveFocus(), 10000);

        m_server->http().clearFaults();
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(rowsShown(), 40000);
        QTRY_VERIFY_WITH_TIMEOUT(slides() > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("mediaBar")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->activeFocusItem() && focusFrameFault(m_window).isEmpty(), 10000);
        QVERIFY2(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)));
        QQuickItem *rowsList = findNamedItem(screen(), QStringLiteral("homeRowList"));
        QVERIFY(rowsList && rowsList->hasActiveFocus());
        shot(QStringLiteral("after_retry"));
        awaitTask(m_app->registry().get<UserPreferences>()->set(PreferenceDeclarations::mediaBarItemCount, count));
    }

    // The server goes away and its media bar is loaded again meanwhile (a
    // bar setting changed), so the bar has no slides; once a check finds the
    // server again, the rows and the bar both come back, without Retry.
    void mediaBarComesBackWithTheServer()
    {
        const std::shared_ptr<MediaBarViewModel> bar = m_app->registry().get<MediaBarViewModel>();
        QTRY_VERIFY_WITH_TIMEOUT(slides() > 0, 30000);
        const std::shared_ptr<ConnectivityService> connectivity = m_app->registry().get<ConnectivityService>();
        const quint16 port = m_server->http().port();
        m_server->http().stop();
        awaitTask(connectivity->probe(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(model()->offline(), 30000);
        const QString count = changeMediaBarSetting();
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isLoading() && !std::holds_alternative<MediaBarLoading>(bar->state())
                                     && slides() == 0,
                                 30000);

        QVERIFY(m_server->http().listen(port));
        awaitTask(connectivity->probe(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!model()->offline(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(rowsShown(), 40000);
        QTRY_VERIFY_WITH_TIMEOUT(slides() > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("mediaBar")), 10000);
        awaitTask(m_app->registry().get<UserPreferences>()->set(PreferenceDeclarations::mediaBarItemCount, count));
    }

    // The server stops answering, its port closed or its answers never
    // coming: home loaded again says it cannot reach the server in the
    // catalogue's words within seconds, not an empty page until the
    // requests time out; the rows come back with the server.
    void unreachableServerSaysSoPromptly_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("port closed") << false;
        QTest::newRow("answers never come") << true;
    }
    void unreachableServerSaysSoPromptly()
    {
        QFETCH(bool, silent);
        QTRY_VERIFY_WITH_TIMEOUT(rowsShown(), 40000);
        const quint16 port = m_server->http().port();
        FakeResponse never = FakeResponse::text("{}", 200, "application/json");
        never.delayMs = 600000;
        if (silent)
            m_server->http().addFault("GET", QStringLiteral(".*"), never);
        else
            m_server->http().stop();
        // The server back for the next case, however this one ends.
        bool restored = false;
        const auto back = qScopeGuard([&] {
            m_server->http().clearFaults();
            if (!silent && !restored)
                (void)m_server->http().listen(port);
        });
        QElapsedTimer took;
        took.start();
        model()->retry();
        QQuickItem *hint = nullptr;
        const QString sentence = currentAppLocalizations().unableToConnectToServer();
        QTRY_VERIFY2_WITH_TIMEOUT((hint = named(QStringLiteral("homeEmptyHint"))) && hint->property("text").toString() == sentence,
                                  qPrintable(hint ? hint->property("text").toString() : QStringLiteral("no hint")), 25000);
        qInfo() << "said after" << took.elapsed() << "ms";
        shot(silent ? QStringLiteral("unreachable_silent") : QStringLiteral("unreachable_closed"));
        m_server->http().clearFaults();
        restored = true;
        if (!silent)
            QVERIFY(m_server->http().listen(port));
        const std::shared_ptr<ConnectivityService> connectivity = m_app->registry().get<ConnectivityService>();
        awaitTask(connectivity->probe(), 60000);
        model()->retry();
        QTRY_VERIFY_WITH_TIMEOUT(rowsShown(), 40000);
    }

    // The sections of the libraries fail (their list of libraries does not
    // come): each says why in its place, the progress row stays, and each
    // failed row's Retry is on the keys' way up and down, its focus shown.
    // Retry once the server answers again brings the row's cards back, the
    // keys on its first card.
    void failedSectionSaysSoInItsPlace()
    {
        m_server->http().addFault("GET", QStringLiteral("^/UserViews$|^/Users/[^/]+/Views$"), FakeResponse::text("", 503));
        reload();
        HomeScreenModel *m = model();
        const auto failedRow = [m] {
            const int row = m->rows()->indexOf(QStringLiteral("latestMedia"));
            return row >= 0 && m->rows()->entries()[size_t(row)].kind == HomeRowKind::Failed ? row : -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(failedRow() >= 0 && !m->loading(), 30000);
        const std::vector<HomeRowEntry> &entries = m->rows()->entries();
        const int failed = failedRow();
        bool others = false;
        for (size_t i = 0; i < entries.size(); ++i)
            others = others || entries[i].hasItems;
        QVERIFY(others);
        QCOMPARE(entries[size_t(failed)].subtitle, currentAppLocalizations().failureServerProblem());
        QVERIFY(m->failureText().isEmpty());
        QVERIFY(!m->showEmpty());

        // By keys, from wherever home holds them, to each failed row's Retry.
        const auto rowOfFocus = [this]() -> int {
            for (QQuickItem *at = m_window->activeFocusItem(); at; at = at->parentItem())
                if (at->objectName().startsWith(QLatin1String("homeRow_")))
                    return at->objectName().mid(8).toInt();
            return -1; // the media bar, the navigation bar
        };
        const QString retry = QStringLiteral("homeRowRetry_%1").arg(failed);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->activeFocusItem(), 10000);
        for (int step = 0; step < 20 && m_window->activeFocusItem()->objectName() != retry; ++step) {
            QQuickItem *before = m_window->activeFocusItem();
            const int at = rowOfFocus();
            QTest::keyClick(m_window, at >= 0 && at > failed ? Qt::Key_Up : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return m_window->activeFocusItem() != before; }, 3000);
        }
        QCOMPARE(m_window->activeFocusItem()->objectName(), retry);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 10000);
        QCOMPARE(m->activeRow(), failed);
        shot(QStringLiteral("failed_row_retry"));
        // Away and back: Down leaves it (or stays on the last row), Up comes back.
        QTest::keyClick(m_window, Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->activeFocusItem()->objectName() != retry || failed == int(entries.size()) - 1, 5000);
        if (m_window->activeFocusItem()->objectName() != retry) {
            QTest::keyClick(m_window, Qt::Key_Up);
            QTRY_COMPARE_WITH_TIMEOUT(m_window->activeFocusItem()->objectName(), retry, 5000);
        }

        m_server->http().clearFaults();
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(failedRow() < 0 && !m->loading(), 30000);
        for (const HomeRowEntry &entry : m->rows()->entries())
            QVERIFY2(entry.kind != HomeRowKind::Failed, qPrintable(entry.id));
        const int shown = m->rows()->indexOf(QStringLiteral("latestMedia"));
        QTRY_COMPARE_WITH_TIMEOUT(rowOfFocus(), shown, 10000);
        QVERIFY(m_window->activeFocusItem()->objectName() != retry);
    }
};

TARVO_TEST_MAIN(HomeFailureEndToEndTest)
#include "test_home_failure_e2e.moc"
