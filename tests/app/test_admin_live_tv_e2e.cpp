// The live TV administration page as main composes it, against the loopback
// fake server, by keys: the demo administrator walks the drawer to Live TV,
// opens the recording settings, types a movie recording path and saves —
// the server keeps every key the dialog does not show, the paddings and the
// guide days as stored; the tuner dialog opens on the stored tuner and
// Cancel sends nothing; the guide provider goes only after Delete is
// confirmed (Cancel first). With TARVO_E2E_SHOTS naming a folder the page
// and its dialogs are saved as screenshots, in the form TARVO_E2E_LAYOUT
// names.

#include "app/tarvo_application.h"
#include "admin_e2e_base.h"
#include "application_start.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/admin/shell/admin_shell_model.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

class AdminLiveTvEndToEndTest : public AdminEndToEndBase {
    Q_OBJECT

public:
    AdminLiveTvEndToEndTest() : AdminEndToEndBase(QStringLiteral("admin-livetv")) {}

private:
    // Down until the named field (a text field or a control) holds the keys.
    bool downToField(const QString &name, int times = 30)
    {
        for (int i = 0; i < times; ++i) {
            QQuickItem *item = named(name);
            if (item && item->hasActiveFocus())
                return true;
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([this, name] { QQuickItem *it = named(name); return it && it->hasActiveFocus(); }, 300);
        }
        QQuickItem *item = named(name);
        return item && item->hasActiveFocus();
    }
    json &liveTv() { return m_admin->namedConfiguration(QStringLiteral("livetv")); }
    int posts(const QString &path) const
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == "POST" && r.path == path;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startServers());
        QVERIFY(startAdministrator());
    }

    void cleanupTestCase() { stopApplication(); }

    void liveTvByKeys()
    {
        router().push(QStringLiteral("/admin"));
        QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
        const bool wide = shellModel()->wide();
        if (!wide) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 10000);
            key(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer_")), 10000);
        // Down the drawer (the dashboard behind it may take the keys once it
        // has loaded: Left gives them back to the drawer, on its selected
        // entry at the top, so the walk may start again from there: room for
        // two starts over the drawer's 21 entries).
        for (int i = 0; i < 80 && focusedName() != QLatin1String("adminDrawer_live-tv"); ++i) {
            const QString at = focusedName();
            key(at.startsWith(QLatin1String("adminDrawer_")) ? Qt::Key_Down : Qt::Key_Left);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 500);
        }
        QCOMPARE(focusedName(), QStringLiteral("adminDrawer_live-tv"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/live-tv"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLiveTvTunerEdit_0")), 10000);
        QVERIFY(named(QStringLiteral("adminLiveTvProviderEdit_0")));

        // Down from the menu button: the page at its first row, the
        // header's Refresh, never a row below the tuners.
        if (!wide) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 5000);
            key(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLiveTvRefresh"), 5000);
        }
        // Into the page: the first card's button.
        for (int i = 0; i < 3 && !focusedName().startsWith(QLatin1String("adminLiveTv")); ++i) {
            const QString at = focusedName();
            key(wide ? Qt::Key_Right : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 1000);
        }
        QVERIFY2(focusedName().startsWith(QLatin1String("adminLiveTv")), qPrintable(focusedName()));
        QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(named(QStringLiteral("adminLiveTvTunerEdit_0")));
        QVERIFY(edit);
        QCOMPARE(edit->role(), QAccessible::Button);
        QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Edit: Living room tuner"));
        shot(QStringLiteral("page"));

        // The stored tuner's dialog; Cancel sends nothing. (Where the keys
        // came into the page, the tuner's row may lie above: Up and Down stop
        // at the page's ends.)
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminLiveTvTunerEdit_0"))
                     || keyTo(Qt::Key_Up, QStringLiteral("adminLiveTvTunerEdit_0")),
                 qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLiveTvTunerDialog")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLiveTvTunerType"))->hasActiveFocus(), 5000);
        shot(QStringLiteral("tuner-dialog"));
        QVERIFY(downToField(QStringLiteral("adminLiveTvTunerDialogCancel")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminLiveTvTunerDialog")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLiveTvTunerEdit_0"), 5000);
        QCOMPARE(posts(QStringLiteral("/LiveTv/TunerHosts")), 0);
        // Down from the tuner's Edit is the next row, never its Reset or
        // Delete beside it; Up comes back to the row's start.
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != QLatin1String("adminLiveTvTunerEdit_0"), 5000);
        QVERIFY2(!focusedName().startsWith(QLatin1String("adminLiveTvTunerReset"))
                     && !focusedName().startsWith(QLatin1String("adminLiveTvTunerDelete")),
                 qPrintable(focusedName()));
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLiveTvTunerEdit_0"), 5000);

        // Recording settings: a movie path typed and saved.
        const json before = liveTv();
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminLiveTvEditRecording")), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLiveTvRecordingDialog")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLiveTvPrePadding"))->hasActiveFocus(), 5000);
        shot(QStringLiteral("recording-dialog"));
        QVERIFY(downToField(QStringLiteral("adminLiveTvMoviePath")));
        for (const char c : std::string("/recordings/movies"))
            QTest::keyClick(m_window, c);
        QVERIFY(downToField(QStringLiteral("adminLiveTvRecordingDialogConfirm")));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(liveTv().value("MovieRecordingPath", ""), std::string("/recordings/movies"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("Recording settings saved"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminLiveTvRecordingDialog")), 5000);
        json expected = before;
        expected["MovieRecordingPath"] = "/recordings/movies";
        QCOMPARE(QString::fromStdString(liveTv().dump()), QString::fromStdString(expected.dump()));
        QVERIFY(liveTv()["PrePaddingSeconds"] == json(90));
        QVERIFY(liveTv()["GuideDays"] == json(4));
        QVERIFY(liveTv()["TunerHosts"][0].value("IgnoreDts", false));
        shot(QStringLiteral("recording-saved"));

        // The guide provider: Cancel first keeps it, Delete removes it.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLiveTvEditRecording"), 5000);
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminLiveTvProviderEdit_0")), qPrintable(focusedName()));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLiveTvProviderDelete_0"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLiveTvConfirmCancel"), 5000);
        shot(QStringLiteral("confirm"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLiveTvProviderDelete_0"), 5000);
        QTest::qWait(200);
        QCOMPARE(liveTv()["ListingProviders"].size(), std::size_t(1));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLiveTvConfirmCancel"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLiveTvConfirmConfirm"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(liveTv()["ListingProviders"].empty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminLiveTvProviderEdit_0")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLiveTvTunerEdit_0")), 10000);
        shot(QStringLiteral("provider-removed"));

        // The other dialogs, for the screenshots.
        if (!qEnvironmentVariableIsEmpty("TARVO_E2E_SHOTS")) {
            QQuickItem *page = named(QStringLiteral("adminLiveTvScreen"));
            QVERIFY(page);
            QObject *model = page->property("liveTvModel").value<QObject *>();
            QVERIFY(model);
            QMetaObject::invokeMethod(model, "openProvider", Q_ARG(int, -1));
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLiveTvProviderDialog")), 10000);
            shot(QStringLiteral("provider-dialog"));
            QMetaObject::invokeMethod(model, "closeProvider");
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminLiveTvProviderDialog")), 5000);
            QMetaObject::invokeMethod(model, "openMapping");
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLiveTvMappingDialog")), 10000);
            shot(QStringLiteral("mapping-dialog"));
            QMetaObject::invokeMethod(model, "closeMapping");
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminLiveTvMappingDialog")), 5000);
        }
    }
};

TARVO_TEST_MAIN(AdminLiveTvEndToEndTest)
#include "test_admin_live_tv_e2e.moc"
