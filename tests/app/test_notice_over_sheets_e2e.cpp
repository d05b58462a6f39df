// Floating notices over open sheets, in the application as main composes it
// against the loopback fake server: a notice that arrives while a session's
// sheet of the administration dashboard is open is drawn above the sheet and
// its dimming and takes the mouse where it shows, while the mouse's back
// button still closes the sheet; a notice over the settings panel leaves the
// wheel to the language picker's list beside it.

#include "app/tarvo_application.h"
#include "admin_e2e_start.h"
#include "application_start.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The item drawn uppermost at `scenePos` among those that draw anything:
// children in their stacking order (z, then their order), hidden, fully
// transparent and clipped-away items skipped.
QQuickItem *uppermostDrawnAt(QQuickItem *item, const QPointF &scenePos)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    const QPointF local = item->mapFromScene(scenePos);
    if (item->clip() && !item->contains(local))
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (QQuickItem *hit = uppermostDrawnAt(*it, scenePos))
            return hit;
    return item->flags().testFlag(QQuickItem::ItemHasContents) && item->contains(local) ? item : nullptr;
}

QString drawnItemChain(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    QStringList chain;
    for (; item && chain.size() < 6; item = item->parentItem())
        chain << QString::fromLatin1(item->metaObject()->className()) + u':' + item->objectName();
    return chain.join(QStringLiteral(" < "));
}

} // namespace

class NoticeOverSheetsEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;

    AppRouter &router() { return m_app->navigation().router(); }
    FloatingNotifications &notices() { return m_app->registry().get<ChromeSystem>()->notifications(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    bool keyTo(int k, const QString &name, int times = 30) { return pressUntilFocused(m_window, k, name, times); }
    QPointF centreOf(const QQuickItem *item) const { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

    // The mouse's back button pressed and let go at `at`, as the window
    // receives it.
    void backButtonClick(const QPointF &at)
    {
        const QPointF global = m_window->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::BackButton, Qt::BackButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::BackButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &release);
    }
    // A notice shows, slid in to its place inside the window.
    QQuickItem *awaitNotice()
    {
        QQuickItem *notice = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                notice = named(QStringLiteral("floatingNotice"));
                if (!notice || notice->opacity() < 1)
                    return false;
                const QRectF r = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
                return r.top() >= 0 && r.left() >= 0 && r.right() <= m_window->width() && r.bottom() < m_window->height() / 3.0;
            },
            5000);
        return shown ? notice : nullptr;
    }
    // The notice is what the window draws at its centre.
    void verifyDrawnOnTop(QQuickItem *notice)
    {
        QQuickItem *top = uppermostDrawnAt(m_window->contentItem(), centreOf(notice));
        QVERIFY2(top && (top == notice || notice->isAncestorOf(top)), qPrintable(drawnItemChain(top)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_admin = std::make_unique<FakeAdminServer>(*m_server);
        m_server->setSessions(nlohmann::json::array(
            {{{"Id", "s1"}, {"UserName", "demo"}, {"Client", "Jellyfin Web"}, {"DeviceName", "Firefox"},
              {"NowPlayingItem", {{"Name", "Big Buck Bunny"}, {"RunTimeTicks", 6'000'000'000LL}}},
              {"PlayState", {{"PositionTicks", 1'800'000'000LL}}}}}));
        QVERIFY(startAdministratorAtHome(m_dir, *m_server, QString(), m_app, m_window));
    }
    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // The dashboard's session row, Return: the sheet with its dimming. A
    // notice that comes then is drawn above both and takes a click on it
    // (the sheet stays open); the back button closes the sheet, not the
    // notice, and the keys are on the row again.
    void noticeOverSessionSheet()
    {
        router().push(QStringLiteral("/admin"));
        QQuickItem *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = named(QStringLiteral("adminDashboardScreen"))), 10000);
        QObject *dashboard = screen->property("model").value<QObject *>();
        QVERIFY(dashboard);
        QTRY_COMPARE_WITH_TIMEOUT(dashboard->property("sessionCount").toInt(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer_")) || focusedName() == QLatin1String("adminRestartButton"), 10000);
        const int toContent = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        if (focusedName() != QLatin1String("adminRestartButton"))
            QVERIFY2(keyTo(toContent, QStringLiteral("adminRestartButton"), 3), qPrintable(focusedName()));
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSessionRow0"), 20), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSessionPlayPause"), 10000);
        QObject *sheet = m_window->findChild<QObject *>(QStringLiteral("adminSessionSheet"));
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), 5000);

        int taps = 0;
        notices().show(QStringLiteral("Message"), QStringLiteral("Hello from the server"), QString(), [&taps] { ++taps; });
        QQuickItem *notice = awaitNotice();
        QVERIFY(notice);
        verifyDrawnOnTop(notice);
        if (QTest::currentTestFailed())
            return;
        // The keys stay in the sheet.
        QCOMPARE(focusedName(), QStringLiteral("adminSessionPlayPause"));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(notice).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(taps, 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("floatingNotice")), 5000);
        QVERIFY(sheet->property("opened").toBool());

        // Another notice; the back button over the sheet closes the sheet.
        notices().show(QStringLiteral("Message"), QStringLiteral("Still here"), QString());
        QVERIFY((notice = awaitNotice()));
        const QString page = router().path();
        backButtonClick(QPointF(m_window->width() / 2.0, 40));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSessionRow0"), 5000);
        QCOMPARE(router().path(), page);
        QVERIFY(named(QStringLiteral("floatingNotice")));
        notices().clear();
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("floatingNotice")), 5000);
    }

    // Settings panel › Account › Interface Language: a notice over the panel
    // is drawn above it, and the wheel over the picker's list beside the
    // notice scrolls the list.
    void wheelReachesPickerBesideNotice()
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        bool open = false;
        for (int attempt = 0; attempt < 3 && !open; ++attempt) {
            if (!focusToolbarEntry(m_window, QStringLiteral("toolbar_settings")))
                continue;
            key(Qt::Key_Return);
            open = QTest::qWaitFor([this] { return named(QStringLiteral("settingsPanelPage")) != nullptr; }, 5000);
        }
        QVERIFY2(open, qPrintable(focusedName()));
        QObject *panel = m_window->findChild<QObject *>(QStringLiteral("settingsSheet"));
        QVERIFY(panel);
        const auto settled = [panel] {
            QObject *navigator = panel->property("navigator").value<QObject *>();
            return panel->property("opened").toBool() && navigator && !navigator->property("busy").toBool();
        };
        QQuickItem *page = named(QStringLiteral("settingsPanelPage"));
        QVERIFY(page);
        QMetaObject::invokeMethod(page, "openSection", Q_ARG(QVariant, QStringLiteral("account")),
                                  Q_ARG(QVariant, QStringLiteral("account")));
        QQuickItem *tile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tile = named(QStringLiteral("interfaceLanguageTile"))) && settled(), 5000);
        tile->forceActiveFocus();
        QTRY_VERIFY_WITH_TIMEOUT(tile->hasActiveFocus(), 5000);
        key(Qt::Key_Return);
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = named(QStringLiteral("settingsPickerList"))), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("contentHeight").toDouble() > list->height() && !list->property("moving").toBool(), 5000);

        notices().show(QStringLiteral("Message"), QStringLiteral("Hello"), QString());
        QQuickItem *notice = awaitNotice();
        QVERIFY(notice);
        verifyDrawnOnTop(notice);
        if (QTest::currentTestFailed())
            return;
        // A point of the list clear of the notice.
        const QRectF noticeRect = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
        const QRectF listRect = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        QPointF at = listRect.center();
        if (noticeRect.contains(at))
            at.setY(std::min(listRect.bottom() - 10, noticeRect.bottom() + 20));
        QVERIFY(!noticeRect.contains(at));
        // The list may be made anew (back at its top) when the language's
        // catalogue comes: the wheel turns again then.
        bool scrolled = false;
        for (int attempt = 0; attempt < 4 && !scrolled; ++attempt) {
            const double before = list->property("contentY").toDouble();
            for (int i = 0; i < 3; ++i) {
                QWheelEvent wheel(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(m_window, &wheel);
            }
            scrolled = QTest::qWaitFor([&] { return list->property("contentY").toDouble() > before + 40; }, 2500);
        }
        QVERIFY2(scrolled, qPrintable(QStringLiteral("contentY %1").arg(list->property("contentY").toDouble())));
        // Escape still reaches the picker (the notice keeps no keys).
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("settingsPickerList")), 5000);
        notices().clear();
    }
};

TARVO_TEST_MAIN(NoticeOverSheetsEndToEndTest)
#include "test_notice_over_sheets_e2e.moc"
