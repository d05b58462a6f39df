// The API key, backup and log pages: records read tolerantly, masks, the
// new key found by difference, backups ordered and a missing endpoint worded;
// log lines alike for CR LF and LF, level and search filters, saved names
// and ages. Against the loopback fake: a key created is shown once and
// copied, a revoke sends nothing until confirmed; a restore needs four
// yeses; the log viewer filters on its worker after a pause in typing and
// saves the whole text.

#include "data/admin/admin_maintenance_records.h"
#include "ui/screens/admin/backups/admin_backups_screen_model.h"
#include "ui/screens/admin/keys/admin_api_keys_screen_model.h"
#include "ui/screens/admin/logs/admin_logs_screen_model.h"

#include "admin_fixtures.h"
#include "admin_maintenance_rig.h"

#include <server_core/http_client_exception.h>

#include <nlohmann/json.hpp>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Builds the failure by hand, in the exception_ptr form that backupFailureText takes, so a wording
// can be checked for a status without a server having to answer with it.
std::exception_ptr statusFailure(int status)
{
    return std::make_exception_ptr(HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("answer"), status));
}

// Reads through the model's own rows, so the result is what is left after filtering, in the order
// shown, and not the text of the whole file.
QStringList shownLines(const AdminLogLinesModel &lines)
{
    QStringList out;
    for (int i = 0; i < lines.rowCount(); ++i)
        out << lines.lineAt(i);
    return out;
}

} // namespace

// The pure functions are tested first, from data rows and literals. The later tests each build
// their own MaintenanceRig, so keys, backups, logs and faults set up in one do not reach the next.
class TestAdminMaintenancePages : public QObject {
    Q_OBJECT

private slots:
    void keyRecords_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("names");
        // The app name comes from either AppName or Client, and is trimmed: " Kodi " is expected
        // as "Kodi".
        QTest::newRow("Items with a count")
            << R"({"Items":[{"AccessToken":"a","AppName":" Kodi "},{"Key":"b","Client":"TV"}],"TotalRecordCount":2})"
            << QStringList{"Kodi", "TV"};
        QTest::newRow("a bare list, as the binding wraps it")
            << R"({"Items":[{"Token":"a","App":"One"},{"Id":7,"Name":"Two"}]})" << QStringList{"One", "Two"};
        // The one object still makes a record, with an empty name since it carries no app name.
        // The text and the number make none, so the expected list has one empty entry, not three.
        QTest::newRow("Keys with a text and a number") << R"({"Keys":[{"AccessToken":"a"},"text",3]})" << QStringList{""};
        // A non-null "Items" settles where to look even when it is no list: the "keys" list beside
        // it is not read and the result is empty. A null "Items", as in the next row, counts as
        // absent and the search goes on to "items".
        QTest::newRow("Items not a list") << R"({"Items":"none","keys":[{"AccessToken":"x"}]})" << QStringList{};
        QTest::newRow("null Items, then items") << R"({"Items":null,"items":[{"AppName":"Later"}]})" << QStringList{"Later"};
    }
    void keyRecords()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, names);
        QStringList got;
        for (const ApiKeyRecord &k : apiKeysFromAnswer(json::parse(answer.toStdString())))
            got << k.appName;
        QCOMPARE(got, names);
    }

    void masksAndNewTokens()
    {
        // Eight characters is the longest token shown as it is. From nine on the first four and
        // last four stay around four stars; for "abcdefghi" the stars cover the single "e", so
        // their number says nothing about the token's length.
        QCOMPARE(maskApiToken(QStringLiteral("abcdefgh")), QStringLiteral("abcdefgh"));
        QCOMPARE(maskApiToken(QStringLiteral("abcdefghi")), QStringLiteral("abcd****fghi"));
        QCOMPARE(maskApiToken(QString()), QString());
        const auto key = [](const char *token) { ApiKeyRecord k; k.token = QString::fromLatin1(token); return k; };
        const QSet<QString> before = {QStringLiteral("old")};
        // A token is returned when exactly one non-empty token was not there before. With none new
        // there is nothing to show, and with two ("new" and "other") there is no telling which one
        // this call made, so both cases give nullopt. The empty token in the middle case is not
        // counted as new.
        QCOMPARE(newApiToken(before, {key("old")}), std::nullopt);
        QCOMPARE(newApiToken(before, {key("old"), key("new"), key("")}), std::optional<QString>(QStringLiteral("new")));
        QCOMPARE(newApiToken(before, {key("old"), key("new"), key("other")}), std::nullopt);
    }

    void backupRecords()
    {
        // In the JSON text each pair of backslashes stands for one. The server's Name holds a
        // whole Windows path here: name() cuts it after the last backslash, while path keeps it
        // complete, as a restore needs it. The size 12.9 loses its fraction.
        const BackupRecord windows = BackupRecord::fromJson(json::parse(R"({"Name":"C:\\backups\\jf-2024.zip","Size":12.9})"));
        QCOMPARE(windows.name(), QStringLiteral("jf-2024.zip"));
        QCOMPARE(windows.path, QStringLiteral("C:\\backups\\jf-2024.zip"));
        QCOMPARE(windows.size, 12);
        // A size given as text is not converted but read as 0, and a record with neither name nor
        // path has an empty name. Neither case throws.
        QCOMPARE(BackupRecord::fromJson(json::parse(R"({"Path":"/a/b.zip","Size":"12"})")).size, 0);
        QCOMPARE(BackupRecord::fromJson(json::parse(R"({"FileSize":4096})")).name(), QString());
        QList<BackupRecord> list;
        // The date is found under DateCreated or Date, and "yesterday" cannot be read as one. The
        // two dated records must come first, newest before oldest.
        for (const char *text : {R"({"Path":"undated"})", R"({"Path":"old","DateCreated":"2024-01-01T00:00:00.0000000Z"})",
                                 R"({"Path":"bad","Created":"yesterday"})", R"({"Path":"new","Date":"2024-03-05T07:09:00Z"})"})
            list.append(BackupRecord::fromJson(json::parse(text)));
        QStringList order;
        for (const BackupRecord &b : sortedBackups(list))
            order << b.path;
        QCOMPARE(order.mid(0, 2), (QStringList{"new", "old"}));
        // The undated and the unreadable one share the end of the list. Their order between
        // themselves is left open, so the check asks for presence and not for position.
        QVERIFY(order.mid(2).contains(QStringLiteral("undated")) && order.mid(2).contains(QStringLiteral("bad")));

        const AppLocalizations en = englishTexts();
        // These three statuses are taken to mean that the server has no such endpoint. A 500 comes
        // from an endpoint that exists, so it must get a different text.
        for (int status : {404, 405, 501})
            QCOMPARE(backupFailureText(statusFailure(status), en), en.adminBackupsNotAvailable());
        QVERIFY(backupFailureText(statusFailure(500), en) != en.adminBackupsNotAvailable());
    }

    void logLines_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("level");
        // The numbers are zero-based line indexes into the five-line sample in logLines(), not the
        // line numbers a reader would count.
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("everything") << "" << "" << QList<int>{0, 1, 2, 3, 4};
        // Spaces alone count as no query. Searched for literally, three spaces in a row would
        // match none of the sample lines.
        QTest::newRow("blank query") << "   " << "" << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("WRN keeps the lower-case tag") << "" << "WRN" << QList<int>{1, 2, 3};
        QTest::newRow("any case query") << "DISK" << "" << QList<int>{1, 2};
        QTest::newRow("query and level") << " disk " << "ERR" << QList<int>{2};
        QTest::newRow("nothing") << "zebra" << "" << QList<int>{};
    }
    void logLines()
    {
        QFETCH(QString, query);
        QFETCH(QString, level);
        QFETCH(QList<int>, shown);
        // Four line ends make five lines, the last without an end of its own. Every tag spelling
        // that the data rows rely on is in this sample, so changing it shifts their expected
        // indexes.
        const QString lf = QStringLiteral("[INF] start\n[WRN] slow disk\n[ERR] disk full [WRN]\n[wrn] retry\nplain");
        QString crlf = lf;
        crlf.replace(u'\n', QStringLiteral("\r\n"));
        const LogText a(lf), b(crlf);
        QCOMPARE(a.lineCount(), 5);
        QCOMPARE(b.lineCount(), 5);
        // A carriage return left at the end of a line would show up here, as the CR LF copy must
        // give the very same lines.
        for (qsizetype i = 0; i < a.lineCount(); ++i)
            QCOMPARE(b.line(i), a.line(i));
        // filter() returns indexes as qsizetype, so the int column is copied into a vector of that
        // type before comparing.
        std::vector<qsizetype> expected(shown.begin(), shown.end());
        QCOMPARE(a.filter(query, level), expected);
        QCOMPARE(b.filter(query, level), expected);
        QCOMPARE(logLineTone(a.line(2)), LogLineTone::error); // both tags: an error
        QCOMPARE(logLineTone(a.line(3)), LogLineTone::warning);
        QCOMPARE(logLineTone(a.line(4)), LogLineTone::plain);
    }

    void lineHighlights()
    {
        // The parts alternate between plain text and match, beginning with plain text, so the
        // matches sit at odd positions. The empty strings at both ends keep that order when the
        // line starts or ends with a match. A match keeps the line's own letter case, not the
        // query's.
        QCOMPARE(logLineParts(u"Disk full, disk", QStringLiteral("DISK")),
                 (QStringList{"", "Disk", " full, ", "disk", ""}));
        // Matches do not overlap: after the one at 0 the search goes on at 2, giving two matches
        // with an empty plain part between them, not three.
        QCOMPARE(logLineParts(u"aaaa", QStringLiteral("aa")), (QStringList{"", "aa", "", "aa", ""}));
        // A blank query highlights nothing and leaves the line in one plain part, although the
        // alternation would otherwise give at least a match.
        QCOMPARE(logLineParts(u"line", QStringLiteral("  ")), QStringList{"line"});
    }

    void fileNamesAndAges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        // The .log ending is recognised in any letter case and replaced, not followed by a second
        // ending. An existing .txt ending keeps its own spelling, and a blank name falls back to
        // "log.txt".
        QTest::newRow("capital .LOG") << "Jellyfin.LOG" << "Jellyfin.txt";
        QTest::newRow(".txt kept") << "a.TXT" << "a.TXT";
        QTest::newRow("no ending") << "log_2024" << "log_2024.txt";
        QTest::newRow("blank") << "  " << "log.txt";
    }
    void fileNamesAndAges()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QCOMPARE(logSaveFileName(name), saved);
        const AppLocalizations en = englishTexts();
        // A fixed time is passed in, so the ages do not depend on when the test runs. The cases
        // sit inside each unit: 30 seconds, 59 minutes, 5 hours and 6 days. From the seventh day
        // the age gives way to a date.
        const QDateTime now(QDate(2024, 5, 8), QTime(12, 0), Qt::UTC);
        QCOMPARE(logFileAge(now.addSecs(-30), now, en), en.adminLogsJustNow());
        QCOMPARE(logFileAge(now.addSecs(-59 * 60), now, en), en.adminLogsMinutesAgo(59));
        QCOMPARE(logFileAge(now.addSecs(-5 * 3600), now, en), en.adminLogsHoursAgo(5));
        QCOMPARE(logFileAge(now.addDays(-6), now, en), en.adminLogsDaysAgo(6));
        QCOMPARE(logFileAge(now.addDays(-7), now, en), adminShortDateTime(now.addDays(-7)));
    }

    // Create: the new key shown once and copied; with no token found the
    // text says so. Revoke: Cancel first sends nothing, then a yes does.
    void keysCreatedAndRevoked()
    {
        MaintenanceRig rig;
        WithAdminServices<AdminApiKeysScreenModel> page(rig.parts(), &rig.snackBars);
        // The tester listens to the model's signals for the rest of this test, so a wrong row
        // insertion or removal during the creates and revokes below fails here too, even where no
        // line checks for it.
        QAbstractItemModelTester tester(page.keys());
        QTRY_VERIFY_WITH_TIMEOUT(!page.loading(), 10000);
        QCOMPARE(page.rows().count(), 2);
        QCOMPARE(page.rows().at(0).appName, QStringLiteral("Existing"));
        // The row carries the masked token. The full one is not needed for display, and the check
        // after the create makes sure that it does not slip into the subtitle.
        QVERIFY(page.rows().at(0).subtitle.startsWith(QStringLiteral("Token: 0123****cdef\nCreated: ")));

        page.create(QStringLiteral("  Kodi Box "));
        QTRY_VERIFY_WITH_TIMEOUT(page.showingCreated(), 10000);
        // The name went in with blanks around it and must arrive trimmed, as the app query value
        // of the POST.
        QCOMPARE(rig.fake.requests(QStringLiteral("^/Auth/Keys$"), "POST").last().queryValue(QStringLiteral("app")),
                 std::optional<QString>(QStringLiteral("Kodi Box")));
        // The fake server puts a new key at the end of its list, so back() is the key just created
        // and its token is what the page must have worked out by comparing the two lists.
        const QString token = QString::fromStdString(rig.admin.apiKeys().back()["AccessToken"].get<std::string>());
        QCOMPARE(page.createdToken(), token);
        QCOMPARE(page.rows().count(), 3);
        QVERIFY(!page.rows().at(2).subtitle.contains(token));
        // Cleared so that the text compared below can only come from the copy and not from an
        // earlier message.
        rig.snackBars.clear();
        page.copyCreated();
        QCOMPARE(rig.clipboard->texts, QStringList{token});
        QCOMPARE(rig.snackBars.text(), englishTexts().adminKeyCopied());
        page.closeCreated();
        // Closing must drop the token itself and not just hide the panel, since the page shows it
        // a single time.
        QCOMPARE(page.createdToken(), QString());

        // Another key appears between the two lists: no token is shown.
        rig.fake.server.http().addFault("POST", QStringLiteral("^/Auth/Keys$"), FakeResponse::text("", 204), 1);
        // The answer set up above replaces the fake's own handling, so the POST adds no key and
        // both are added by hand. Two unknown tokens then stand against the earlier list. The name
        // "Mine" would fit one of them, but names do not decide: the token stays empty.
        rig.admin.apiKeys().push_back({{"AccessToken", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}, {"AppName", "Other"}});
        rig.admin.apiKeys().push_back({{"AccessToken", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"}, {"AppName", "Mine"}});
        page.create(QStringLiteral("Mine"));
        QTRY_VERIFY_WITH_TIMEOUT(page.showingCreated(), 10000);
        QCOMPARE(page.createdToken(), QString());
        QCOMPARE(page.createdText(), englishTexts().adminApiKeyCreatedNoToken());
        page.closeCreated();
        page.create(QStringLiteral("   ")); // blank: nothing
        // A request that must not be sent cannot be waited for, so the test leaves it 100 ms to
        // arrive before counting. The two POSTs counted are the earlier creates.
        QTest::qWait(100);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Auth/Keys$"), "POST"), 2);

        QSignalSpy asked(&page, &AdminApiKeysScreenModel::revokeRequested);
        page.requestRevoke(1);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(page.revokeMessage(), QStringLiteral("Revoke key for Home Assistant?"));
        page.cancelRevoke();
        // Cancel has to forget the chosen key: a confirmation that comes after it finds nothing to
        // revoke.
        page.confirmRevoke();
        QTest::qWait(100);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Auth/Keys/"), "DELETE"), 0);
        page.requestRevoke(1);
        rig.snackBars.clear();
        page.confirmRevoke();
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), englishTexts().adminApiKeyRevoked(), 10000);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Auth/Keys/f00dfeedcafe4b1d8e2a9c3b7d6e5f41$"), "DELETE"), 1);
        // Three keys and the two added by hand made five, and the revoke leaves four. This is
        // compared without waiting, so the list must already be up to date when the message
        // appears.
        QCOMPARE(page.rows().count(), 4);

        // A key without any token is refused before any question.
        rig.admin.apiKeys().push_back({{"AppName", "Tokenless"}});
        page.reload();
        QTRY_COMPARE_WITH_TIMEOUT(page.rows().count(), 5, 10000);
        rig.snackBars.clear();
        page.requestRevoke(4);
        // Two is the count from the two questions asked before; the refused request adds no third.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(rig.snackBars.text(), englishTexts().adminKeyTokenMissing());
    }

    // Restore: four yeses send the path as the server gave it; Cancel at the
    // third sends nothing. Create reloads the list; a refusal says why.
    void backupsRestoredAndCreated()
    {
        MaintenanceRig rig;
        // Added before the page exists, because the page loads its list without being told to. The
        // record has no date, which puts it after the dated backup, at row 1.
        rig.admin.backups().push_back({{"Name", "C:\\backups\\old.zip"}});
        WithAdminServices<AdminBackupsScreenModel> page(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(!page.loading(), 10000);
        QCOMPARE(page.rows().count(), 2);
        QCOMPARE(page.rows().at(0).name, QStringLiteral("jellyfin-backup-1.zip"));
        QCOMPARE(page.rows().at(1).name, QStringLiteral("old.zip"));
        QVERIFY(page.rows().at(1).subtitle.startsWith(englishTexts().adminUnknownDate()));
        const QString restorePath = QStringLiteral("^/Backup/Restore$");

        page.requestRestore(1);
        QCOMPARE(page.restoreStep(), 1);
        // Steps count from 1, so two yeses lead to the third warning, which is where the cancel
        // happens.
        page.confirmRestoreStep();
        page.confirmRestoreStep();
        QCOMPARE(page.restoreMessage(), englishTexts().adminRestoreWarning3());
        page.cancelRestore();
        QTest::qWait(100);
        QCOMPARE(rig.fake.count(restorePath, "POST"), 0);

        page.requestRestore(1);
        // Asking again starts from the first step, whatever was confirmed before the cancel. Three
        // yeses only move on; the button changes from "continue" to "restore" for the fourth, the
        // one that sends.
        for (int step = 1; step <= 3; ++step) {
            QCOMPARE(page.restoreConfirmLabel(), englishTexts().continueAction());
            page.confirmRestoreStep();
        }
        QCOMPARE(page.restoreMessage(), QStringLiteral("Restore backup old.zip now?"));
        QCOMPARE(page.restoreConfirmLabel(), englishTexts().restore());
        // The restore tries its main path and then three older ones. All four must answer 404
        // before it gives up, hence one fault here and three on the next pattern. The message is
        // then the general one, not the "Backup not found" of the first answer.
        rig.fake.server.http().addFault("POST", restorePath, FakeResponse::text("Backup not found", 404), 1);
        rig.fake.server.http().addFault("POST", QStringLiteral("^/(System/Backups|Backups|Environment/Backups)/Restore$"),
                                        FakeResponse::text("", 404), 3);
        page.confirmRestoreStep();
        // Checked straight after the call with no event processed in between, so the progress text
        // has to be set before the request is answered.
        QCOMPARE(page.progressText(), englishTexts().adminRestoringBackup());
        QTRY_VERIFY_WITH_TIMEOUT(page.progressText().isEmpty(), 10000);
        QCOMPARE(rig.snackBars.text(), englishTexts().adminRestoreFailed(englishTexts().adminBackupsNotAvailable()));
        // The server needs the path exactly as it listed it, backslashes included; the short name
        // "old.zip" is for display.
        QCOMPARE(QString::fromStdString(rig.fake.requests(restorePath, "POST").last().json()["ArchiveFileName"].get<std::string>()),
                 QStringLiteral("C:\\backups\\old.zip"));

        page.viewManifest(0);
        QTRY_VERIFY_WITH_TIMEOUT(!page.manifestText().isEmpty(), 10000);
        QCOMPARE(page.manifestTitle(), QStringLiteral("Manifest: jellyfin-backup-1.zip"));
        // The line break and the two blanks show that the manifest is laid out again for reading
        // and not shown as one raw line.
        QVERIFY(page.manifestText().contains(QStringLiteral("\n  \"BackupEngineVersion\": \"0.2.0\"")));

        rig.snackBars.clear();
        // The flags stand for metadata, subtitles and trickplay, in that order. The one false
        // value in the middle would expose a swap with either neighbour in the JSON compared
        // below.
        page.create(true, false, true);
        QVERIFY(page.creating());
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), englishTexts().adminBackupCreated(), 10000);
        QVERIFY(!page.creating());
        QVERIFY(rig.fake.requests(QStringLiteral("^/Backup/Create$"), "POST").last().json()
                == json::parse(R"({"Metadata":true,"Subtitles":false,"Trickplay":true})"));
        // Two backups and the new one. As nothing waits here, the reload has to be finished before
        // the success message shows.
        QCOMPARE(page.rows().count(), 3);

        rig.fake.server.http().addFault("POST", QStringLiteral("^/Backup/Create$"), FakeResponse::text("Disk full", 500), 1);
        rig.snackBars.clear();
        page.create(true, true, true);
        QTRY_VERIFY_WITH_TIMEOUT(!page.creating(), 10000);
        QCOMPARE(rig.snackBars.text(), QStringLiteral("Failed to create backup: Disk full"));
        QVERIFY(page.progressText().isEmpty());

        // "/Backup" failing with 500 is told at once; no other path is tried.
        rig.fake.server.http().addFault("GET", QStringLiteral("^/Backup$"), FakeResponse::text("Broken", 500), 1);
        // Counted before the reload, so that the comparison at the end tells whether this reload
        // went on to the older path.
        const int legacy = rig.fake.count(QStringLiteral("^/System/Backups$"), "GET");
        page.reload();
        QTRY_VERIFY_WITH_TIMEOUT(page.failed(), 10000);
        QCOMPARE(page.errorText(), QStringLiteral("Broken"));
        QCOMPARE(rig.fake.count(QStringLiteral("^/System/Backups$"), "GET"), legacy);
    }

    // The list newest first with the live file; the viewer filters after a
    // pause in typing (on a worker), at once for a level, and saves whole.
    void logsFilteredAndSaved()
    {
        MaintenanceRig rig;
        WithAdminServices<AdminLogsScreenModel> list(rig.parts());
        QTRY_VERIFY_WITH_TIMEOUT(!list.loading(), 10000);
        QCOMPARE(list.rows().count(), 2);
        QCOMPARE(list.rows().at(0).name, QStringLiteral("log_20240501.log"));
        // The newest file is marked live in the newest-first order. After the order is turned
        // round neither row carries the mark, not even the same file at its new place.
        QVERIFY(list.rows().at(0).live && !list.rows().at(1).live);
        list.toggleOrder();
        QCOMPARE(list.rows().at(0).name, QStringLiteral("log_20240430.log"));
        QVERIFY(!list.rows().at(0).live && !list.rows().at(1).live);

        WithAdminServices<AdminLogViewerScreenModel> viewer(rig.parts(), &rig.snackBars);
        QAbstractItemModelTester tester(viewer.lines());
        viewer.setFileName(QStringLiteral("log_20240430.log"));
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.loading(), 10000);
        QCOMPARE(viewer.lines()->rowCount(), 6); // five lines and the empty one after the last line end
        QVERIFY(!viewer.lines()->lineAt(0).endsWith(u'\r'));
        // A level takes effect without the typing pause, so the clock is not moved here; the wait
        // is for the worker's result.
        viewer.setLevel(QStringLiteral("ERR"));
        QTRY_VERIFY_WITH_TIMEOUT(viewer.filterSettled(), 10000);
        QCOMPARE(shownLines(*viewer.lines()).size(), 1);
        QVERIFY(shownLines(*viewer.lines()).at(0).contains(QStringLiteral("Refresh Guide failed")));
        QCOMPARE(viewer.lines()->data(viewer.lines()->index(0), AdminLogLinesModel::NumberRole).toInt(), 1);
        viewer.setLevel(QString());
        viewer.setQuery(QStringLiteral("MAIN:"));
        // The pause runs on the rig's clock, which moves when the test advances it. The 50 ms of
        // real time therefore cannot end it, however slow the machine is.
        QTest::qWait(50);
        QVERIFY(!viewer.filterSettled()); // waits for the pause in typing
        rig.clock->advance(AdminLogViewerScreenModel::kSearchPauseMs);
        QTRY_VERIFY_WITH_TIMEOUT(viewer.filterSettled(), 10000);
        QCOMPARE(viewer.lines()->rowCount(), 3);
        QCOMPARE(viewer.matchesText(), QStringLiteral("3 matches"));

        viewer.copyAll();
        // The query still hides lines at this point, so equality with the server's text shows that
        // copying ignores the filter and keeps the original line ends.
        QCOMPARE(rig.clipboard->texts.last(), QString::fromUtf8(rig.admin.logs().value(QStringLiteral("log_20240430.log"))));
        QCOMPARE(viewer.suggestedFileName(), QStringLiteral("log_20240430.txt"));
        QTemporaryDir dir;
        const QString target = dir.filePath(viewer.suggestedFileName());
        rig.snackBars.clear();
        // The target is given as a file URL here and as a plain path in the failing case below;
        // both forms are accepted.
        viewer.saveTo(QUrl::fromLocalFile(target).toString());
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), englishTexts().adminSavedTo(target), 10000);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), rig.admin.logs().value(QStringLiteral("log_20240430.log")));
        rig.snackBars.clear();
        // The parent folders do not exist and are not created for the user, so the save fails and
        // the message says so.
        viewer.saveTo(dir.filePath(QStringLiteral("missing/folder/x.txt")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QStringLiteral("Failed to save: ")), 10000);

        // A file the server does not know: its error; retry asks again.
        WithAdminServices<AdminLogViewerScreenModel> unknown(rig.parts(), &rig.snackBars);
        unknown.setFileName(QStringLiteral("gone.log"));
        QTRY_VERIFY_WITH_TIMEOUT(unknown.failed(), 10000);
        QCOMPARE(unknown.failureTitle(), QStringLiteral("Failed to load gone.log"));
        rig.admin.logs()[QStringLiteral("gone.log")] = "[INF] back\n";
        unknown.reload();
        QVERIFY(!unknown.failed()); // cleared before the request
        QTRY_VERIFY_WITH_TIMEOUT(!unknown.loading() && !unknown.failed(), 10000);
        QCOMPARE(unknown.lines()->lineAt(0), QStringLiteral("[INF] back"));
    }

    // A 20 MB log opens whole (the ordinary answer limit is 8 MiB).
    void bigLogOpens()
    {
        MaintenanceRig rig;
        QByteArray big;
        big.reserve(21 * 1024 * 1024);
        const QByteArray line = "[2024-05-01 12:00:00.000 +00:00] [INF] [12] Main: a line of a big log file, padded\r\n";
        // Whole lines are added until 20 MiB is reached, so the text ends with a line end and its
        // size divides evenly by the line's length.
        while (big.size() < 20 * 1024 * 1024)
            big += line;
        rig.admin.logs()[QStringLiteral("big.log")] = big;
        WithAdminServices<AdminLogViewerScreenModel> viewer(rig.parts(), &rig.snackBars);
        viewer.setFileName(QStringLiteral("big.log"));
        // Fetching and splitting this much text takes longer than the other cases, hence a minute
        // instead of ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.loading(), 60000);
        QVERIFY2(!viewer.failed(), qPrintable(viewer.errorText()));
        // One more than the lines written, for the empty line after the last line end.
        QCOMPARE(viewer.lines()->rowCount(), int(big.size() / line.size()) + 1);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included after the class
// definition; without it the meta-object code would be missing at link time.
TARVO_TEST_GUILESS_MAIN(TestAdminMaintenancePages)
#include "test_admin_maintenance_pages.moc"
