// The web diagnostics page's model: failure card from the route's query and
// the runtime context of a desktop build.
#include "ui/screens/auth/diagnostics/web_diagnostics_screen_model.h"
#include "util/net/server_url.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "test_registry.h"

using namespace tarvo;

class TestWebDiagnostics : public QObject {
    Q_OBJECT

private slots:
    void failureCard_data()
    {
        QTest::addColumn<QVariant>("reason");
        QTest::addColumn<QVariant>("url");
        QTest::addColumn<QVariant>("detail");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("detailLine");
        // An invalid QVariant stands for a query parameter that is absent, as opposed to one that
        // is present but empty.
        const QVariant none;
        QTest::newRow("no query") << none << none << none << int(WebDiagnosticsScreenModel::NoFailure) << "" << ""
                                  << "";
        // The reason is matched without regard to case, and a detail of blanks only gives no
        // detail line. The expected target goes through normalizeServerBaseUrl, so these rows
        // check the line's wording and not the rules of normalising.
        QTest::newRow("cors, blank detail")
            << QVariant("CORS") << QVariant("nas:8096/") << QVariant(" ")
            << int(WebDiagnosticsScreenModel::Cors) << "Detected CORS/Preflight Failure"
            << "Target URL: " + normalizeServerBaseUrl("nas:8096/") << "";
        // Surrounding spaces are dropped from all three values before use: " blocked " is shown as
        // "Detail: blocked".
        QTest::newRow("mixed content")
            << QVariant(" Mixed-Content ") << QVariant(" http://nas:8096 ") << QVariant(" blocked ")
            << int(WebDiagnosticsScreenModel::MixedContent) << "Detected Mixed-Content Failure"
            << "Target URL: " + normalizeServerBaseUrl("http://nas:8096") << "Detail: blocked";
        // An unknown reason gives no title and no body, but the target and detail lines are still
        // filled in, since they do not depend on the kind of failure.
        QTest::newRow("other reason") << QVariant("timeout") << QVariant("nas") << QVariant("x")
                                      << int(WebDiagnosticsScreenModel::NoFailure) << "" << "Target URL: "
                                             + normalizeServerBaseUrl("nas") << "Detail: x";
    }
    void failureCard()
    {
        QFETCH(QVariant, reason);
        QFETCH(QVariant, url);
        QFETCH(QVariant, detail);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, target);
        QFETCH(QString, detailLine);
        WebDiagnosticsScreenModel vm;
        vm.setReason(reason);
        vm.setUrl(url);
        vm.setDetail(detail);
        QCOMPARE(int(vm.failureKind()), kind);
        QCOMPARE(vm.failureTitle(), title);
        // The body must be empty exactly when the title is, so a card is never half filled.
        QCOMPARE(vm.failureBody().isEmpty(), title.isEmpty());
        QCOMPARE(vm.targetLine(), target);
        QCOMPARE(vm.detailLine(), detailLine);
        QCOMPARE(vm.reason(), reason); // kept as given
    }

    void runtimeContext()
    {
        WebDiagnosticsScreenModel vm;
        // Checks the model's consistency now and on its later signals, and reports a breach as a
        // test failure. Declared after the model's owner, it is destroyed first.
        QAbstractItemModelTester tester(vm.runtimeLines(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const RecordListModelBase &lines = *vm.runtimeLines();
        QCOMPARE(lines.rowCount(), 7);
        // Until a base address is set, the origin reads "null" and the scheme "file".
        QCOMPARE(lines.get(0).value("label").toString(), QString("Origin"));
        QCOMPARE(lines.get(0).value("value").toString(), QString("null"));
        QCOMPARE(lines.get(1).value("value").toString(), QString("file"));
        QCOMPARE(lines.get(2).value("value").toString(), QString("Disabled"));
        QCOMPARE(lines.get(3).value("value").toString(), QString("Enabled"));
        for (int i = 4; i < 7; ++i)
            QCOMPARE(lines.get(i).value("value").toString(), QString("not configured"));

        QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
        // The origin keeps scheme, host and port and drops path and query, so /app/index.html?x=1
        // must not show up in row 0.
        vm.setBaseUri(QUrl("https://tv.example.org:8443/app/index.html?x=1"));
        QCOMPARE(lines.get(0).value("value").toString(), QString("https://tv.example.org:8443"));
        QCOMPARE(lines.get(1).value("value").toString(), QString("https"));
        QCOMPARE(changed.count(), 1); // the origin and scheme rows, in one range
    }

    void propertiesNotifyOnTheirOwn()
    {
        WebDiagnosticsScreenModel vm;
        QSignalSpy reason(&vm, &WebDiagnosticsScreenModel::reasonChanged);
        QSignalSpy url(&vm, &WebDiagnosticsScreenModel::urlChanged);
        QSignalSpy detail(&vm, &WebDiagnosticsScreenModel::detailChanged);
        vm.setUrl(QString("http://tv.example.org"));
        // Setting an equal value again sends no signal, so the count stays at 1.
        vm.setUrl(QString("http://tv.example.org"));
        QCOMPARE(url.count(), 1);
        vm.setReason(QString("cors"));
        QCOMPARE(reason.count(), 1);
        // The sum is still the single url signal from above: changing the reason notified neither
        // of the others.
        QCOMPARE(url.count() + detail.count(), 1);
        // Absent and empty are different values of a route query.
        vm.setDetail(QString());
        // The call before put in a valid variant holding a null string, and this one goes back to
        // an invalid variant. Each is a change, hence two signals; comparing the values as strings
        // would miss them.
        vm.setDetail(QVariant());
        QCOMPARE(detail.count(), 2);
    }

    void snippet()
    {
        const QStringList lines = WebDiagnosticsScreenModel::headerSnippet().split('\n');
        // One comment line, five headers and the OPTIONS rule. The text must not end in a newline,
        // or split would add an eighth, empty entry.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.first(), QString("# Example reverse-proxy headers for Velkora web"));
        for (int i = 1; i < 6; ++i) {
            QVERIFY(lines.at(i).startsWith("add_header Access-Control-"));
            // In nginx, "always" sends the header with error responses too; without it they would
            // go out bare and the browser would report a CORS failure in place of the real error.
            QVERIFY(lines.at(i).endsWith("\" always;"));
        }
        QCOMPARE(lines.last(), QString("if ($request_method = OPTIONS) { return 204; }"));
    }
};

TARVO_TEST_MAIN(TestWebDiagnostics)
#include "test_web_diagnostics.moc"
