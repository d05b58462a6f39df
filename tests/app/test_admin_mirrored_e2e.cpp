// The administration area in a right-to-left language (Hebrew), as main
// composes it, against the loopback fake server, by keys, in the phone form
// unless TARVO_E2E_LAYOUT names another: on the dashboard the media overview's
// heading and its Analytics button, and a running task's bar and its stop
// button, stand apart; the libraries' cards show their names and menu
// buttons beside their icons, and a library's page its whole heading; the
// exit button leads home with the keys on the cover in front. The
// attention card's heading and lines, a running task's name and share, and
// the user search's label read from the right, and the bar fills from the
// right. With
// TARVO_E2E_SHOTS naming a folder the pages are saved as screenshots.

#include "app/tarvo_application.h"
#include "admin_e2e_base.h"
#include "application_start.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/admin/shell/admin_shell_model.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "focus_frames.h"
#include "quick_items.h"
#include "screen_sweep_checks.h"
#include "test_registry.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

QRectF sceneBox(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QString describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The visible text item under `root` that shows `text`.
QQuickItem *textShowing(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->inherits("QQuickText") && root->property("text").toString() == text)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = textShowing(child, text))
            return found;
    return nullptr;
}

} // namespace

class AdminMirroredEndToEndTest : public AdminEndToEndBase {
    Q_OBJECT

public:
    AdminMirroredEndToEndTest() : AdminEndToEndBase(QStringLiteral("admin-mirrored"), QStringLiteral("phone")) {}

private:
    QRectF windowBox() const { return QRectF(0, 0, m_window->width(), m_window->height()); }
    // From the open frame, the drawer's entry chosen by keys.
    void openDrawerEntry(const QString &id, const QString &path)
    {
        if (!shellModel()->wide()) {
            QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminMenu"), 40), qPrintable(focusedName()));
            key(Qt::Key_Return);
        }
        const QString entry = QStringLiteral("adminDrawer_") + id;
        const int toDrawer = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left;
        for (int i = 0; i < 40 && focusedName() != entry; ++i) {
            const QString at = focusedName();
            key(at.startsWith(QLatin1String("adminDrawer_")) ? Qt::Key_Down : toDrawer);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 1000);
        }
        QCOMPARE(focusedName(), entry);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), path, 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startServers());
        // A library scan runs, with its bar and stop button on the dashboard.
        QVERIFY(m_admin->tasks().is_array() && !m_admin->tasks().empty());
        m_admin->tasks()[0]["State"] = "Running";
        m_admin->tasks()[0]["CurrentProgressPercentage"] = 42.5;
        QVERIFY(startAdministrator());
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("he")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 5000);
    }

    void cleanupTestCase() { stopApplication(); }

    // The dashboard's rows keep their parts apart, each at its own side.
    void dashboardRowsStandApart()
    {
        router().push(QStringLiteral("/admin"));
        QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminAnalyticsButton")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminTaskStop0")), 10000);
        for (const char *part : {"adminMediaOverviewTitle", "adminTaskProgress0"})
            QVERIFY2(named(QLatin1String(part)), part);
        const QRectF heading = sceneBox(named(QStringLiteral("adminMediaOverviewTitle")));
        const QRectF analytics = sceneBox(named(QStringLiteral("adminAnalyticsButton")));
        QVERIFY2(!heading.intersects(analytics), qPrintable(describe(heading) + u' ' + describe(analytics)));
        // Right to left the heading leads at the right, the button follows at the left.
        QVERIFY2(analytics.right() <= heading.left(), qPrintable(describe(heading) + u' ' + describe(analytics)));
        const QRectF bar = sceneBox(named(QStringLiteral("adminTaskProgress0")));
        const QRectF stop = sceneBox(named(QStringLiteral("adminTaskStop0")));
        QVERIFY2(!bar.intersects(stop) && stop.right() <= bar.left(), qPrintable(describe(bar) + u' ' + describe(stop)));
        QVERIFY2(windowBox().contains(bar) && windowBox().contains(stop), qPrintable(describe(bar) + u' ' + describe(stop)));

        // The attention card reads from the right: its heading, its
        // translated lines and the fixed English "Latest alert: ..." line.
        QQuickItem *heading0 = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((heading0 = named(QStringLiteral("adminAttentionHeading"))), 10000);
        const QRectF column = sceneBox(heading0->parentItem());
        QVERIFY2(std::abs(sceneBox(heading0).right() - column.right()) <= 2,
                 qPrintable(describe(sceneBox(heading0)) + u' ' + describe(column)));
        QStringList lines;
        for (int i = 0; QQuickItem *line = named(QStringLiteral("adminAttentionLine%1").arg(i)); ++i) {
            lines << line->property("text").toString();
            const QRectF drawn = drawnTextBox(line);
            QVERIFY2(std::abs(drawn.right() - column.right()) <= 2,
                     qPrintable(lines.constLast() + u' ' + describe(drawn) + u' ' + describe(column)));
        }
        QVERIFY2(lines.size() >= 2 && lines.constLast().startsWith(QLatin1String("Latest alert: ")), qPrintable(lines.join(u'|')));
        // The task's name and its share stand at the right of their room
        // (the share's beside the bar), and the bar fills from the right (the
        // card above has moved them down meanwhile).
        const QRectF taskBar = sceneBox(named(QStringLiteral("adminTaskProgress0")));
        for (const char *part : {"adminTaskTitle0", "adminTaskStatus0"}) {
            QQuickItem *text = named(QLatin1String(part));
            QVERIFY2(text && !text->property("text").toString().isEmpty(), part);
            QVERIFY2(std::abs(drawnTextBox(text).right() - sceneBox(text).right()) <= 1,
                     qPrintable(QLatin1String(part) + u' ' + describe(drawnTextBox(text)) + u' ' + describe(sceneBox(text))));
        }
        QQuickItem *fill = findVisibleNamedItem(named(QStringLiteral("adminTaskProgress0")), QStringLiteral("adminProgressFill"));
        QVERIFY(fill);
        const QRectF filled = sceneBox(fill);
        QVERIFY2(filled.width() > taskBar.width() / 4 && std::abs(filled.right() - taskBar.right()) <= 1,
                 qPrintable(describe(filled) + u' ' + describe(taskBar)));
        // The server's details stand beside their labels, none over one
        // (Hebrew's "operating system" is wider than the labels' column).
        QQuickItem *details = named(QStringLiteral("adminServerInfo"));
        QVERIFY(details);
        const QStringList overlaps = overlappingTexts(details);
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
        shot(QStringLiteral("dashboard"));
    }

    // The user search's floating label stands at the right, where its hint
    // and what is typed begin.
    void userSearchLabelStartsAtTheRight()
    {
        openDrawerEntry(QStringLiteral("users"), QStringLiteral("/admin/users"));
        QQuickItem *field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = named(QStringLiteral("adminUsersSearch"))), 10000);
        QQuickItem *label = findVisibleNamedItem(field, QStringLiteral("adminFieldLabel"));
        QQuickItem *input = findVisibleNamedItem(field, QStringLiteral("adminTextInput"));
        QVERIFY(label && input);
        // In the field's own units (a TV scales the whole window).
        QQuickItem *frame = label->parentItem();
        const QRectF drawn = frame->mapRectFromScene(drawnTextBox(label));
        const QRectF room = frame->mapRectFromItem(input, QRectF(0, 0, input->width(), input->height()));
        QVERIFY2(std::abs(drawn.right() - (frame->width() - 16)) <= 2, qPrintable(describe(drawn) + u' ' + QString::number(frame->width())));
        QVERIFY2(std::abs(room.right() - (frame->width() - 16)) <= 2, qPrintable(describe(room) + u' ' + QString::number(frame->width())));
        shot(QStringLiteral("users"));
    }

    // Every library's card shows its name between its icon and its menu
    // button; the films' page shows its whole heading.
    void libraryCardsShowTheirNames()
    {
        openDrawerEntry(QStringLiteral("libraries"), QStringLiteral("/admin/libraries"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLibraryCard_Movies")), 10000);
        for (const QString &library : {QStringLiteral("Movies"), QStringLiteral("Shows")}) {
            QQuickItem *card = named(QStringLiteral("adminLibraryCard_") + library);
            QVERIFY2(card, qPrintable(library));
            QQuickItem *name = textShowing(card, library);
            QQuickItem *menu = named(QStringLiteral("adminLibraryMenu_") + library);
            QVERIFY2(name && menu, qPrintable(library));
            const QRectF cardBox = sceneBox(card);
            const QRectF nameBox = sceneBox(name);
            const QRectF menuBox = sceneBox(menu);
            QVERIFY2(nameBox.width() >= name->property("contentWidth").toReal() && cardBox.contains(nameBox),
                     qPrintable(library + u' ' + describe(nameBox) + u' ' + describe(cardBox)));
            QVERIFY2(cardBox.contains(menuBox) && !menuBox.intersects(nameBox),
                     qPrintable(library + u' ' + describe(menuBox) + u' ' + describe(nameBox)));
            // The name leads at the right, the menu button at the left.
            QVERIFY2(menuBox.right() <= nameBox.left(), qPrintable(library + u' ' + describe(menuBox) + u' ' + describe(nameBox)));
        }
        shot(QStringLiteral("libraries"));

        for (int i = 0; i < 3 && !focusedName().startsWith(QLatin1String("adminLibrary")); ++i) {
            const QString at = focusedName();
            key(shellModel()->wide() ? Qt::Key_Left : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 5000);
        }
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminLibraryCard_Movies"), 8), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QLatin1String("/admin/libraries/")), 5000);
        QQuickItem *header = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((header = named(QStringLiteral("adminLibraryEditHeader"))), 10000);
        QQuickItem *title = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((title = textShowing(header, QStringLiteral("Movies"))), 10000);
        const QRectF titleBox = sceneBox(title);
        QVERIFY2(titleBox.width() >= title->property("contentWidth").toReal() && windowBox().contains(titleBox),
                 qPrintable(describe(titleBox)));
        shot(QStringLiteral("library"));
    }

    // The exit button leads home: the keys on the cover in front, the
    // caption naming it, one frame.
    void leavingReturnsToTheCoverInFront()
    {
        // Up reaches the frame's bar: its back arrow first on a page below
        // another, the close button along the bar from there.
        const QString exit = QStringLiteral("adminExit");
        const QString back = QStringLiteral("adminBack");
        for (int i = 0; i < 40 && focusedName() != exit && focusedName() != back; ++i) {
            const QString at = focusedName();
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 2000);
        }
        // Up stops at the back arrow (every further Up waited in vain).
        if (focusedName() == back && !keyTo(Qt::Key_Up, exit, 1))
            QVERIFY2(keyTo(Qt::Key_Left, exit, 4) || keyTo(Qt::Key_Right, exit, 4), qPrintable(focusedName()));
        QCOMPARE(focusedName(), exit);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminShell")), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 10000);
        QQuickItem *covers = named(QStringLiteral("mediaBarCoverflow"));
        if (covers) {
            const QRectF view = sceneBox(covers);
            QQuickItem *current = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((current = covers->property("currentItem").value<QQuickItem *>()), 5000);
            QTRY_VERIFY2_WITH_TIMEOUT(qAbs(sceneBox(current).center().x() - view.center().x()) < view.width() * 0.05,
                                      qPrintable(describe(sceneBox(current)) + u' ' + describe(view)), 5000);
        }
        shot(QStringLiteral("home"));
    }
};

TARVO_TEST_MAIN(AdminMirroredEndToEndTest)
#include "test_admin_mirrored_e2e.moc"
