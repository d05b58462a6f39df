// The dashboard's running-task row: Stop asks the server to stop that task
// and reads the list again (the row goes); a stop the server refuses is told
// as "Failed to stop task: " and the reason.

#include "data/admin/admin_data_hub.h"
#include "data/admin/dashboard_load.h"
#include "l10n/app_localizations.h"
#include "ui/screens/admin/dashboard/admin_dashboard_model.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <server_core/media_server_client.h>

#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

class TestDashboardActions : public QObject {
    Q_OBJECT

private slots:
    // The notice is compared with its English text, so the language must not depend on the
    // machine.
    void initTestCase() { setLanguageOverride(QStringLiteral("en")); }

    void stopTask_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("running task") << true;
        QTest::newRow("task the server does not know") << false;
    }
    void stopTask()
    {
        QFETCH(bool, known);
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        // Changed in the fake before the model exists, because the model's first read of the task
        // list must already find this task running at 40 percent.
        admin.tasks()[0]["State"] = "Running";
        admin.tasks()[0]["CurrentProgressPercentage"] = 40;
        const QString id = QString::fromStdString(admin.tasks()[0]["Id"].get<std::string>());
        auto source = std::make_shared<AdminDashboardSource>();
        source->activeClient = [&fake] { return fake.client; };
        source->clock = std::make_shared<FakeClock>(QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
        // The hub and the source use the same function to get the client, so both talk to the one
        // fake server.
        auto hub = std::make_shared<AdminDataHub>(AdminDataHub::Collaborators{source->activeClient, nullptr});
        AdminCollaborators parts;
        parts.dashboard = source;
        parts.hub = [hub] { return hub; };
        WithAdminServices<AdminDashboardModel> model(parts);
        model.componentComplete();
        // The list arrives over HTTP after componentComplete() has returned, so the row can be
        // read only after this wait.
        QTRY_COMPARE_WITH_TIMEOUT(model.runningTasks().size(), 1, 10000);
        const QVariantMap row = model.runningTasks().at(0).toMap();
        QCOMPARE(row.value("taskId").toString(), id);
        QCOMPARE(row.value("status").toString(), QStringLiteral("40%"));
        QCOMPARE(row.value("cancelling").toBool(), false);

        QSignalSpy notices(&model, &AdminDashboardModel::notice);
        // Taken before the stop, so that only a later read of the list can pass the check below.
        // The pattern is anchored at both ends, which keeps the DELETE path under
        // /ScheduledTasks/Running/ from matching.
        const int listed = fake.count(QStringLiteral("^/ScheduledTasks$"), "GET");
        model.stopTask(known ? id : QStringLiteral("missing"));
        const QString path = QStringLiteral("^/ScheduledTasks/Running/") + (known ? id : QStringLiteral("missing")) + u'$';
        QTRY_COMPARE_WITH_TIMEOUT(fake.count(path, "DELETE"), 1, 10000);
        // The list is read again after a refused stop too, so both rows wait for it.
        QTRY_VERIFY_WITH_TIMEOUT(fake.count(QStringLiteral("^/ScheduledTasks$"), "GET") > listed, 10000);
        if (known) {
            QTRY_COMPARE_WITH_TIMEOUT(model.runningTasks().size(), 0, 10000);
            QCOMPARE(notices.size(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 10000);
            QVERIFY2(notices.at(0).at(0).toString().startsWith(QStringLiteral("Failed to stop task: ")),
                     qPrintable(notices.at(0).at(0).toString()));
            // The refused stop named another id, so the task that is really running keeps its row
            // after the new read.
            QCOMPARE(model.runningTasks().size(), 1);
        }
    }
};

TARVO_TEST_MAIN(TestDashboardActions)
#include "test_dashboard_actions.moc"
